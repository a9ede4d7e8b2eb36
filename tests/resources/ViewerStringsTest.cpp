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
}

// Texts that are formatted with arguments, titled in files or compared by users, as the
// loaded table gives them to the program (converted to the code page).
TEST(ViewerStringsTest, TextsThatMatterReadAsWritten) {
  SetCodePage(1250);
  const struct {
    uint32_t id;
    const char* utf8;
  } cases[] = {
      {107, "%s z %s jednotek"},
      {111, "Označeno %s složek a %s v %s souborech"},
      {113, "Nastala chyba při čtení databáze!"},
      {132, "%s v %s souborech"},
      {134, "Jméno"},
      {138, "Atributy"},
      {141, "Složka souborů"},
      {143, "Soubor"},
      {169, "&Hledej!"},
      {186, "Tento soubor je již otevřený!"},
      {202, "Aktuální jednotka: %s"},
      {254, "Označeno %s jednotek, které obsahují %s složek a %s souborů  o velikosti %s"},
      {303, "Komentář"},
      {320, "Chyba při čtení komentáře!"},
      {388, "[%u]"},
      {449, "?"},
      {471, "Kategorie"},
  };
  for (const auto& c : cases) EXPECT_EQ(AnsiToUtf8(Str(c.id)), c.utf8) << "id " << c.id;
  EXPECT_EQ(Str(99999), "");  // an id without a text
}

}  // namespace
}  // namespace qv
