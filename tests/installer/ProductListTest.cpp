// qvpack's list: order, overrides, checksums (against gzip's own CRC) and refusals.
#include <gtest/gtest.h>

#include <cstdio>

#include "InstallFixture.h"
#include "tools/qvpack/ProductList.h"

namespace {

using namespace qv;
using namespace qv::test;

// Runs the command through the shell and returns what it writes to stdout. It returns nothing if
// popen fails, and the exit status is not looked at.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), p)) > 0) out.append(buffer, n);
    ::pclose(p);
  }
  return out;
}

TEST(ProductList, FoldersFirstOverridesLastAndGzipsChecksums) {
  CInstallFixture f;
  std::vector<PackEntry> list;
  std::string error;
  ASSERT_TRUE(BuildProductList(f.source, ReadText(QV_SOURCE_DIR "/tests/installer/product.txt"),
                               &list, &error))
      << error;
  std::vector<std::string> names;
  for (const PackEntry& e : list) names.push_back(e.name);
  // Each folder stands before its contents; the "last" entries end the list in order.
  for (size_t i = 0; i < names.size(); ++i) {
    const size_t slash = names[i].rfind('/');
    if (slash == std::string::npos) continue;
    auto parent = std::find(names.begin(), names.end(), names[i].substr(0, slash));
    ASSERT_NE(parent, names.end()) << names[i];
    EXPECT_LT(size_t(parent - names.begin()), i) << names[i];
  }
  // The two fixed final entries are the install program with its uninstall shortcut, then
  // installdata.so. Both carry size 0xFFFFFFFF, which the checksum loop below skips.
  ASSERT_GE(list.size(), 2u);
  EXPECT_EQ(list[list.size() - 2].name, "install");
  EXPECT_EQ(list[list.size() - 2].flags, 0x29u);
  EXPECT_EQ(list[list.size() - 2].shortcut, "Uninstall");
  EXPECT_EQ(list[list.size() - 2].arguments, "uninstall");
  EXPECT_EQ(list[list.size() - 2].icon, 1u);
  EXPECT_EQ(list[list.size() - 2].size, 0xFFFFFFFFu);
  EXPECT_EQ(list.back().name, "installdata.so");
  EXPECT_EQ(list.back().size, 0xFFFFFFFFu);

  // gzip -lv prints the CRC it stores (its own implementation) for each file.
  int checked = 0;
  for (const PackEntry& e : list) {
    // Entries with flags 0x02 and those with size 0xFFFFFFFF have no checksum to compare.
    if (e.flags == 0x02 || e.size == 0xFFFFFFFFu) continue;
    const std::string out =
        Output("gzip -c '" + f.source + e.name + "' | gzip -lv | awk 'NR==2 {print $2}'");
    EXPECT_EQ(std::strtoul(out.c_str(), nullptr, 16), e.checksum) << e.name;
    ++checked;
  }
  // More than three files compared, so the loop cannot pass on nothing.
  EXPECT_GT(checked, 3);
  // ProductListSource renders the list as initializer text; two of its rows are looked for in it.
  const std::string source = ProductListSource(list);
  EXPECT_NE(source.find("{0x39, \"bin/qvview\", "), std::string::npos) << source;
  EXPECT_NE(source.find("\"Uninstall\", \"uninstall\", 1},"), std::string::npos);
}

TEST(ProductList, Refusals) {
  struct Case {
    const char* what;
    std::string arrange;  // shell command run in the stage
    std::string list;
    std::string reason;
  };
  // For "260-byte name", "lang/" (5 bytes) plus 255 n's is 260 bytes.
  const Case cases[] = {
      {"absolute name", "", "/etc/passwd 0x21", "relative NAME"},
      {"dot-dot name", "", "../x 0x21", "relative NAME"},
      {"260-byte name", "mkdir -p lang && touch lang/" + std::string(255, 'n'), "",
       "name not allowed"},
      {"missing icon", "", "@icons qvpro3\nlicence.txt 0x29 \"Licence\"", "missing icon"},
      {"no prefix", "", "bin/qvview 0x39 \"Quorvane 3\"", "missing icon"},
      {"not staged", "", "nothing 0x21", "not in the stage"},
      {"bad flags", "", "licence.txt x21", "not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CInstallFixture f;
    // The arrange command runs inside the fixture's source folder before the list is built.
    if (!c.arrange.empty()) Shell("cd '" + f.source + "' && " + c.arrange);
    std::vector<PackEntry> list;
    std::string error;
    EXPECT_FALSE(BuildProductList(f.source, c.list, &list, &error));
    // Each refusal must return false and name its reason inside the error text.
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

}  // namespace
