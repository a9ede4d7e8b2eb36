/*
 * Tests qvcat info on catalogues built in memory with CCatalogueWriter: the catalogue rows it
 * prints, a self-viewing copy, version and read errors, passwords given by option or environment,
 * and the usage and help texts. Each case writes its bytes into a scoped folder and runs qvcat
 * there, checking exit status, stdout and stderr. Status 2 marks usage errors and status 1 marks
 * failures to open or read.
 */
#include <gtest/gtest.h>

#include "../catalogue/CatalogueTestUtil.h"
#include "QvcatRun.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/SelfViewingCopy.h"

namespace {

using Bytes = std::vector<uint8_t>;
constexpr uint64_t k2017 = 131277024000000000ULL;  // 1 January 2017 00:00:00 UTC

// Builds an empty catalogue of the given version with five volume slots, the fixed creation time
// and an optional password.
Bytes Catalogue(uint32_t version, const std::string& password = {}) {
  qv::CCatalogueWriter w;
  w.SetVersion(version).SetVolumeSlots(5).SetCreationTime(k2017).SetPassword(password);
  return *w.Build();
}

TEST(QvcatInfo, PrintsTheCatalogueRows) {
  qvtest::ScopedFolder dir;
  std::string path = dir.Write("Sbírka.qvd", Catalogue(0x102));
  auto r = qvtest::RunQvcat(dir.Path(), {"info", path});
  EXPECT_EQ(r.status, 0) << r.err;
  // The catalogue rows come first; the statistics block of the (empty) totals follows.
  const std::string rows =
      "Jméno databáze\tSbírka.qvd\n"
      "Vytvořena\t1.1.2017, 0:00:00\n"
      "Velikost\t100 B\n"
      "Počet jednotek\t0\n"
      "Maximální počet jednotek\t5\n"
      "Heslo nastaveno\tNe\n"
      "Pouze ke čtení\tAno\n";
  // Only the leading rows are compared; the statistics block after them is not fixed by this test.
  EXPECT_EQ(r.out.substr(0, rows.size()), rows);
  EXPECT_EQ(r.err, "");
}

TEST(QvcatInfo, SelfViewingCopyShowsTheEmbeddedCatalogue) {
  qvtest::ScopedFolder dir;
  // The catalogue follows 500 stub bytes. The size row counts the catalogue with its trailer, 116
  // B against 100 B for the bare file.
  std::string path = dir.Write("copy.exe", qv::MakeSelfViewingCopy(Bytes(500, 1), Catalogue(0x102)));
  auto r = qvtest::RunQvcat(dir.Path(), {"info", path});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Velikost\t116 B\n"), std::string::npos) << r.out;  // trailer included
}

struct FailCase {
  const char* name;
  Bytes bytes;
  std::vector<std::string> extraArgs;
  std::vector<std::string> env;
  int status;
  const char* stderrHas;
};

TEST(QvcatInfo, FailuresAndPasswords) {
  // Stored passwords are ANSI (Windows-1250); what the user types is UTF-8.
  const Bytes locked = Catalogue(0x102, "tajn\xE9");
  Bytes shortFile(40, 'Q');
  // Versions 0x101 and 0x103 are refused with different messages while 0x102 opens, and a 40-byte
  // file is too short to read.
  const FailCase cases[] = {
      {"newer version", Catalogue(0x103), {}, {}, 1, "Nepodporovaná verze databázového souboru!"},
      {"old version", Catalogue(0x101), {}, {}, 1, "Lituji, tato verze databáze 1.01"},
      {"short file", shortFile, {}, {}, 1, "Nastala chyba při čtení databáze!"},
      {"password option", locked, {"--password", "tajné"}, {}, 0, ""},
      {"password in environment", locked, {}, {"QV_PASSWORD=tajné"}, 0, ""},
      {"wrong password", locked, {"--password=tajne"}, {}, 1, "Neplatné heslo."},
      {"option wins over environment", locked, {"--password", "x"}, {"QV_PASSWORD=tajné"}, 1,
       "Neplatné heslo."},
      {"no password without a terminal", locked, {}, {}, 1, "password"},
  };
  // Every case rewrites the same c.qvd, so each run sees only its own bytes.
  qvtest::ScopedFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.Write("c.qvd", c.bytes);
    std::vector<std::string> args = c.extraArgs;
    args.push_back("info");
    args.push_back(path);
    auto r = qvtest::RunQvcat(dir.Path(), args, c.env);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
    // A failed run writes nothing at all to stdout.
    if (c.status == 0) EXPECT_NE(r.out.find("Heslo nastaveno\tAno"), std::string::npos);
    else EXPECT_EQ(r.out, "");
  }
}

TEST(Qvcat, UsageAndHelp) {
  qvtest::ScopedFolder dir;
  std::string path = dir.Write("a.qvd", Catalogue(0x102));
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* outHas;
    const char* errHas;
  };
  // An unknown option is a usage error whether it stands before or after the command. --help alone
  // prints the general usage with status 0, and info --help prints that command's usage.
  const Case cases[] = {
      {{}, 2, "", "Usage: qvcat"},
      {{"--help"}, 0, "info CATALOGUE", ""},
      {{"frobnicate", path}, 2, "", "unknown command frobnicate"},
      {{"--bogus", "info", path}, 2, "", "unknown option --bogus"},
      {{"info"}, 2, "", "no catalogue given"},
      {{"info", path, "extra"}, 2, "", "wrong number of arguments"},
      {{"info", "--nope", path}, 2, "", "unknown option --nope"},
      {{"info", "--help"}, 0, "Usage: qvcat [--password TEXT] [--utf8] info", ""},
      {{"info", dir.File("missing.qvd")}, 1, "", "Chyba při otevírání databáze."},
  };
  for (const auto& c : cases) {
    // Each case is traced by its first argument.
    SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0]);
    auto r = qvtest::RunQvcat(dir.Path(), c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.out.find(c.outHas), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(c.errHas), std::string::npos) << r.err;
  }
}

}  // namespace
