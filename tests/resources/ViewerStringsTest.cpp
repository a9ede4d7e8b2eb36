#include "resources/viewer/ViewerStrings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/CodePage.h"

namespace qv {
namespace {

// Several files contribute to the table; an id they share must carry one text.
TEST(ViewerStringsTest, SharedIdsHaveTheSameText) {
  std::map<uint32_t, std::string> seen;
  for (const StringEntry& e : ViewerStringEntries()) {
    ASSERT_NE(e.utf8, nullptr) << e.id;
    auto [it, inserted] = seen.emplace(e.id, e.utf8);
    EXPECT_TRUE(inserted || it->second == e.utf8)
        << "id " << e.id << ": \"" << it->second << "\" and \"" << e.utf8 << "\"";
  }
}

// Every text converts to the code page without loss (a '?' would stand for a character
// the code page lacks).
TEST(ViewerStringsTest, TextsFitTheCodePage) {
  SetCodePage(1250);
  for (const StringEntry& e : ViewerStringEntries()) {
    EXPECT_EQ(AnsiToUtf8(Utf8ToAnsi(e.utf8)), e.utf8) << "id " << e.id;
  }
  for (const StringEntry& e : ViewerStringEntries()) {
    EXPECT_TRUE(ViewerStrings().Has(e.id));
  }
}

}  // namespace
}  // namespace qv
