// The desktop's type names: Czech wherever the MIME database has a Czech comment,
// whatever the environment's language, so qvcat, the viewer and the statistics agree.
#include "platform/DesktopTypes.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/CodePage.h"

namespace qv {
namespace {

TEST(DesktopTypes, CzechNamesInAnyLanguage) {
  for (const char* lang : {"C", "en_US.UTF-8", "cs_CZ.UTF-8"}) {
    SCOPED_TRACE(lang);
    setenv("LANG", lang, 1);
    setenv("LANGUAGE", lang, 1);
    EXPECT_EQ(AnsiToUtf8(ExtensionType(".txt").name), "prostý textový dokument");
    EXPECT_EQ(ExtensionType(".txt").mimeType, "text/plain");
    EXPECT_EQ(AnsiToUtf8(ExtensionType(".JPG").name), "obrázek JPEG");  // any letter case
    EXPECT_EQ(AnsiToUtf8(FolderType().name), "složka");
  }
  unsetenv("LANGUAGE");
  // Unknown extensions and names without one have no type; the statistics then use
  // the "Soubor" rule.
  for (const char* none : {".qvzzq", "", "."}) {
    EXPECT_EQ(ExtensionType(none).mimeType, "") << none;
    EXPECT_EQ(ExtensionType(none).name, "") << none;
  }
  CDesktopTypeNames names;
  EXPECT_EQ(names.TypeName(".txt"), ExtensionType(".txt").name);
}

}  // namespace
}  // namespace qv
