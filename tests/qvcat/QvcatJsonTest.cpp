/*
 * Tests the --json form of qvcat's commands on the bundled sample catalogue, parsing standard
 * output with nlohmann::json. RunJson puts --json before the command and expects status 0. The
 * tests then cross-check commands against each other: ls without a path against volumes, info
 * against the volume list, and a search hit against ls of its folder.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "../catalogue/CatalogueTestUtil.h"
#include "QvcatRun.h"
#include "TestDataPath.h"

namespace {

using nlohmann::json;

std::string Sample() {
  return qvtest::TestDataPath("../../samples/sample.qvd");
}

json RunJson(const qvtest::ScopedFolder& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--json"};
  all.insert(all.end(), args.begin(), args.end());
  auto run = qvtest::RunQvcat(dir.Path(), all);
  EXPECT_EQ(run.status, 0) << run.err;
  // Parsing without exceptions turns bad output into a discarded value, so the checks that follow
  // fail instead of throwing.
  return json::parse(run.out, nullptr, false);
}

TEST(QvcatJson, VolumesLsTreeAndDescOfTheSample) {
  qvtest::ScopedFolder dir;
  const json volumes = RunJson(dir, {"volumes", Sample()});
  ASSERT_TRUE(volumes.contains("volumes")) << volumes.dump();
  ASSERT_EQ(volumes["volumes"].size(), 4u);
  const json& data = volumes["volumes"][0];
  EXPECT_EQ(data["name"], "Data 2019");
  EXPECT_EQ(data["type"], "hd");
  EXPECT_EQ(data["files"], 10);
  EXPECT_EQ(data["added"], "2019-05-01T10:00:00Z");
  EXPECT_EQ(data["serial"], "1A2B-3C4D");
  // Unlike desc in text form, the JSON comment keeps the stored CRLF line breaks.
  EXPECT_EQ(data["comment"], "Zálohy dokumentů a fotek.\r\nDruhý řádek komentáře.");
  EXPECT_TRUE(data["size"].is_number_unsigned());
  EXPECT_EQ(volumes["volumes"][1]["type"], "cd");
  // ls without a path gives the same JSON as volumes.
  EXPECT_EQ(RunJson(dir, {"ls", Sample()}), volumes);

  const json ls = RunJson(dir, {"ls", Sample(), "Data 2019/Dokumenty"});
  std::vector<std::string> entries;
  for (const json& e : ls["entries"])
    entries.push_back(e["kind"].get<std::string>() + " " + e["name"].get<std::string>());
  // The exact order is part of the expectation: the archive, then the folder, then the three
  // files.
  EXPECT_EQ(entries, (std::vector<std::string>{
                         "archive staré dopisy.zip", "folder Koš", "file Účetnictví 2018.xlsx",
                         "file zápis z porady.docx", "file poznámky k zálohám.txt"}));
  const json root = RunJson(dir, {"ls", Sample(), "Data 2019"});
  bool unknownSize = false;
  for (const json& e : root["entries"])
    unknownSize |= e["name"] == "pagefile.sys" && e["size"].is_null();
  // A size the catalogue does not record comes out as null, not as 0.
  EXPECT_TRUE(unknownSize) << root.dump();

  const json tree = RunJson(dir, {"tree", Sample(), "--volume", "0"});
  ASSERT_EQ(tree["volumes"].size(), 1u);
  // An archive node carries its own children, here a nested archive inside the first folder of
  // volume 0.
  const json& documents = tree["volumes"][0]["children"][0];
  EXPECT_EQ(documents["name"], "Dokumenty");
  EXPECT_EQ(documents["comment"], "Pracovní dokumenty");
  EXPECT_EQ(documents["children"][0]["kind"], "archive");
  EXPECT_EQ(documents["children"][0]["children"][0]["name"], "přílohy.tar.gz");

  const json info = RunJson(dir, {"info", Sample(), "--volume", "1"});
  // The version is text with two decimals, and times are ISO 8601 in UTC.
  EXPECT_EQ(info["catalogue"]["version"], "1.02");
  EXPECT_EQ(info["catalogue"]["created"], "2017-01-01T00:00:00Z");
  EXPECT_EQ(info["catalogue"]["volumeSlots"], 8);
  EXPECT_EQ(info["catalogue"]["password"], false);
  ASSERT_EQ(info["volumes"].size(), 1u);
  // info --volume 1 reports the same object for that volume as volumes does.
  EXPECT_EQ(info["volumes"][0], volumes["volumes"][1]);

  const json desc = RunJson(dir, {"desc", Sample(), "Data 2019\\čti mě.txt"});
  EXPECT_EQ(desc["kind"], "file");
  EXPECT_EQ(desc["text"], "Ukázkový popis souboru.");
}

TEST(QvcatJson, CommandsWithoutAJsonFormAndMissingPaths) {
  qvtest::ScopedFolder dir;
  auto copy = qvtest::RunQvcat(dir.Path(), {"--json", "copy", Sample(), dir.File("x.qvd")});
  // copy has no JSON form, so --json with it is a usage error with status 2.
  EXPECT_EQ(copy.status, 2);
  EXPECT_NE(copy.err.find("--json is not available for copy"), std::string::npos);
  auto missing = qvtest::RunQvcat(dir.Path(), {"--json", "ls", Sample(), "Data 2019\\nic"});
  EXPECT_EQ(missing.status, 1);
  // A path that is not found gives status 1 and no JSON at all on stdout.
  EXPECT_EQ(missing.out, "");
}

TEST(QvcatJson, StatsAndSearch) {
  qvtest::ScopedFolder dir;
  const json stats = RunJson(dir, {"stats", Sample()});
  ASSERT_TRUE(stats.contains("extensions")) << stats.dump();
  // Without --volume, every volume index is included.
  EXPECT_EQ(stats["volumes"], json({0, 1, 2, 3}));
  uint64_t files = 0, bytes = 0;
  json avi;
  // The total must equal the sum of every extension row, for files and bytes alike.
  for (const json& e : stats["extensions"]) {
    files += e["files"].get<uint64_t>();
    bytes += e["size"].get<uint64_t>();
    if (e["extension"] == ".avi") avi = e;
  }
  EXPECT_EQ(stats["total"]["files"], files);
  EXPECT_EQ(stats["total"]["size"], bytes);
  EXPECT_EQ(avi["files"], 1);
  // 31457280 bytes is 30 MiB.
  EXPECT_EQ(avi["size"], 31457280);

  const json found = RunJson(dir, {"search", Sample(), "--name", "*.avi"});
  ASSERT_EQ(found["found"], 1) << found.dump();
  const json& hit = found["results"][0];
  EXPECT_EQ(hit["name"], "průvodce.avi");
  EXPECT_EQ(hit["kind"], "file");
  EXPECT_EQ(hit["path"], "Data 2019\\Fotky\\2019 Léto");
  EXPECT_EQ(hit["volume"], 0);
  EXPECT_EQ(hit["size"], 31457280);
  EXPECT_EQ(hit["modified"], "2019-07-15T20:00:00Z");
  EXPECT_EQ(hit["hasDescription"], true);
  // The path and name lead to the same entry through ls.
  const json ls = RunJson(dir, {"ls", Sample(), hit["path"].get<std::string>()});
  bool listed = false;
  // An entry counts as listed only when both its name and its size agree with the hit.
  for (const json& e : ls["entries"]) listed |= e["name"] == hit["name"] && e["size"] == hit["size"];
  EXPECT_TRUE(listed) << ls.dump();

  // --attr d combined with --volume 0 yields at least one result, and none of kind file.
  const json folders = RunJson(dir, {"search", Sample(), "--attr", "d", "--volume", "0"});
  ASSERT_GT(folders["found"].get<int>(), 0);
  for (const json& r : folders["results"]) {
    EXPECT_NE(r["kind"], "file") << r.dump();
    EXPECT_EQ(r["volume"], 0);
  }
  auto output = qvtest::RunQvcat(dir.Path(), {"--json", "stats", Sample(), "-o", dir.File("s")});
  // -o together with --json is refused for stats with status 2.
  EXPECT_EQ(output.status, 2);
}

}  // namespace
