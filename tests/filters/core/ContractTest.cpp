// What every plug-in shares: its descriptor, the record checks of Process and
// FreeResult, the settings key, and the boxes of Configure and About.
#include <gtest/gtest.h>

#include <cstring>

#include "PluginFixture.h"
#include "filters/common/FilterSettings.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "platform/ui/MessageBox.h"

namespace {

using namespace qvtest;

// Expected descriptor values for one plug-in: file stem, braced GUID, masks separated by slashes,
// and the display name.
struct Expected {
  const char* name;
  const char* guid;
  const char* masks;
  const char* displayName;
};

const Expected kPlugins[] = {
    {"none", "{EF57615C-1601-458D-98AF-1001C5A3DF70}", "", "Žádný filtr"},
    {"qvdnote", "{2CE91E7C-795B-4D13-8E0B-6E45B376702F}", "*.qvd", "Info filtr Quorvane Databází"},
    {"description", "{723957AE-3E8B-4C36-A020-777D8F22046D}",
     "file_id.diz/descript.ion/_chip_cd.txt", "Filtr popisků"},
    {"htmlnote", "{B8083AD1-B429-45B6-A27B-DCAD4CEA3DEB}", "*.htm/*.html", "HTML filtr"},
    {"avinote", "{7735C469-50A5-4366-AE0A-CE97584BA045}", "*.avi/*.avs", "AVI Video Filtr"},
    {"qtnote", "{52711767-343B-45A9-99F1-9B9E8A9F8341}",
     "*.mov/*.qt/*.8bps/*.grip/*.mac/*.qif/*.qti/*.qtif/*.tpic", "QuickTime Filtr"},
    {"movie", "{6F717BE1-A861-11D5-AD39-FB5B2463662D}",
     "*.avi/*.avs/*.wmv/*.wvx/*.ivf/*.mpg/*.mpeg/*.mpe/*.m1v/*.m2p/*.m2v/*.mpv2/*.mp2v/*.asf/"
     "*.asx/*.wm/*.wmx",
     "Video Filtr"},
};

// The descriptor is checked right after Load, before Init, when settingsKey must still be empty
// and the reserved bytes zero. Init then adds a backslash and the GUID for every plug-in except
// none.
TEST(FilterContract, DescriptorBeforeAndAfterInit) {
  for (const Expected& e : kPlugins) {
    SCOPED_TRACE(e.name);
    qv::CFilterHost host;
    ASSERT_TRUE(host.Load(PluginPath(e.name))) << host.Error();
    const FilterPlugInfo* info = host.Info();
    EXPECT_EQ(info->size, sizeof(FilterPlugInfo));
    EXPECT_EQ(info->version, 0x101u);
    EXPECT_EQ(qv::filter::GuidString(info->guid), e.guid);
    EXPECT_STREQ(info->masks, e.masks);
    EXPECT_EQ(host.DisplayName(), e.displayName);
    for (uint8_t b : info->reserved) EXPECT_EQ(b, 0);
    EXPECT_STREQ(info->settingsKey, "");
    ASSERT_TRUE(host.Init("Software\\Host"));
    // none has no settings and leaves the key as the host wrote it.
    std::string expected = std::string("Software\\Host") +
                           (std::strcmp(e.name, "none") ? std::string("\\") + e.guid : "");
    EXPECT_EQ(std::string(info->settingsKey), expected);
  }
}

TEST(FilterContract, WrongRecordSizesAreRefusedUntouched) {
  for (const Expected& e : kPlugins) {
    SCOPED_TRACE(e.name);
    auto host = LoadPlugin(e.name);
    FilterRequest request{};
    // A request size other than sizeof request is refused, and the result stays zeroed.
    request.size = 263;
    std::strcpy(request.path, "/nonexistent");
    FilterResult result{};
    result.size = sizeof result;
    EXPECT_EQ(host->Info()->Process(&request, &result), 0);
    EXPECT_EQ(result.kind, 0u);
    EXPECT_EQ(result.data, nullptr);
    EXPECT_EQ(result.info, nullptr);
    request.size = sizeof request;
    result.size = 20;  // the 32-bit size: not this platform's record
    EXPECT_EQ(host->Info()->Process(&request, &result), 0);
    EXPECT_EQ(result.kind, 0u);
    // FreeResult also checks the record size and returns 0 for a wrong one. With the right size it
    // returns 1 even for an empty result, and again on a second call.
    result.size = 21;
    EXPECT_EQ(host->Info()->FreeResult(&result), 0);
    result.size = sizeof result;
    EXPECT_EQ(host->Info()->FreeResult(&result), 1);
    EXPECT_EQ(host->Info()->FreeResult(&result), 1);
    // A null request is refused as well.
    EXPECT_EQ(host->Info()->Process(nullptr, &result), 0);
  }
}

TEST(FilterContract, DescribingAMissingFileFailsAndFreesWhatWasAttached) {
  // Describe also requires FreeResult to return 1 and clear both pointers, so a failed Process
  // must leave nothing attached.
  for (const char* name : {"qvdnote", "description", "htmlnote", "avinote", "qtnote", "movie"}) {
    auto host = LoadPlugin(name);
    Described d = Describe(*host, ScratchDir() + "/missing.file");
    EXPECT_EQ(d.ok, 0) << name;
  }
}

TEST(FilterContract, NoneDescribesWithoutOpeningTheFile) {
  // Whatever the path, none returns kind 1 with a fixed message. The length counts the terminating
  // NUL, and the TextInfo holds the same length with both reserved fields zero.
  auto host = LoadPlugin("none");
  Described d = Describe(*host, "/nonexistent/file.avi");
  EXPECT_EQ(d.ok, 1);
  EXPECT_EQ(d.kind, 1u);
  EXPECT_EQ(qv::AnsiToUtf8(d.text),
            "Bylo vynuceno nefiltrovat tento soubor (byl použit Žádný filtr).");
  EXPECT_EQ(d.length, d.text.size() + 1);
  EXPECT_EQ(d.info.length, d.length);
  EXPECT_EQ(d.info.reserved1 | d.info.reserved2, 0u);
}

TEST(FilterContract, NoneTouchesNoRegistry) {
  auto host = LoadPlugin("none");
  // Loading none leaves its host key absent, while loading qvdnote creates the GUID subkey under
  // its host key.
  EXPECT_FALSE(qv::Registry(RegistryDir()).KeyExists(qv::Hive::CurrentUser, HostKey("none")));
  auto qvd = LoadPlugin("qvdnote");
  EXPECT_TRUE(qv::Registry(RegistryDir())
                  .KeyExists(qv::Hive::CurrentUser,
                             HostKey("qvdnote") + "\\{2CE91E7C-795B-4D13-8E0B-6E45B376702F}"));
}

TEST(FilterContract, AboutAndNotConfigurableBoxes) {
  std::vector<qv::ui::MessageBoxRequest> shown;
  // The script stands in for real boxes, records every request and answers Ok. Configure and About
  // each show one box for each of the two plug-ins, in that order, so four boxes are recorded and
  // every call returns 0.
  qv::ui::SetMessageBoxScript([&](const qv::ui::MessageBoxRequest& r) {
    shown.push_back(r);
    return qv::MsgAnswer::Ok;
  });
  for (const char* name : {"none", "qvdnote"}) {
    auto host = LoadPlugin(name);
    EXPECT_EQ(host->Info()->Configure(nullptr), 0);
    EXPECT_EQ(host->Info()->About(nullptr), 0);
  }
  qv::ui::SetMessageBoxScript({});
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_EQ(qv::AnsiToUtf8(shown[0].text), "Tento filtr nelze konfigurovat.");
  EXPECT_EQ(qv::AnsiToUtf8(shown[0].caption), "Žádný filtr - Konfigurace");
  EXPECT_EQ(qv::AnsiToUtf8(shown[1].caption), "O Žádném filtru");
  EXPECT_NE(qv::AnsiToUtf8(shown[1].text).find("\"!*.avi\""), std::string::npos);
  EXPECT_EQ(shown[1].icon, qv::MsgIcon::Information);
  EXPECT_EQ(qv::AnsiToUtf8(shown[2].caption), "Info filtr Quorvane Databází - Konfigurace");
  EXPECT_EQ(qv::AnsiToUtf8(shown[3].caption), "O Info filtru Quorvane Databází");
}

}  // namespace
