/*
 * Loads and saves search profiles as an INI file with a header count and one section per profile.
 * One table maps each key to a member pointer of SearchProfile. ReadProfile and WriteProfile walk
 * that table in order and pick the CIniFile call by the kind of member each key holds, so a stored
 * field needs only one table row. Loading returns an error code plus the index of the failing
 * profile. The OrReport wrappers turn that code into message text through ProfileFileErrorText and
 * show it.
 */
#include "search/SearchProfile.h"

#include <variant>

#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/Registry.h"
#include "platform/StringTable.h"
#include "search/CIniFile.h"

namespace qv {
namespace {

using TextField = std::string SearchProfile::*;
using IntField = int32_t SearchProfile::*;
using SizeField = uint32_t SearchProfile::*;

// Pairs an INI key with the profile member it fills; the variant alternative held decides whether
// the value is handled as text, a signed integer or an unsigned size.
struct ProfileKey {
  const char* key;
  std::variant<TextField, IntField, SizeField> field;
};

// The keys of one "search%lu" section, in the order they are written.
const ProfileKey kProfileKeys[] = {
    {"name", &SearchProfile::name},
    {"what", &SearchProfile::what},
    {"whatcomm", &SearchProfile::whatComm},
    {"searchcomments", &SearchProfile::searchComments},
    {"searchcontents", &SearchProfile::searchContents},
    {"wildcards", &SearchProfile::kind},
    {"where", &SearchProfile::scope},
    {"inverse", &SearchProfile::inverse},
    {"findinfound", &SearchProfile::findInFound},
    {"attribs", &SearchProfile::attribs},
    {"attra", &SearchProfile::attrArchive},
    {"attrr", &SearchProfile::attrReadOnly},
    {"attrh", &SearchProfile::attrHidden},
    {"attrs", &SearchProfile::attrSystem},
    {"attrd", &SearchProfile::attrFolder},
    {"attrc", &SearchProfile::attrCompressed},
    {"bsize", &SearchProfile::sizeTest},
    {"size", &SearchProfile::size},
    {"hsize", &SearchProfile::sizeOp},
    {"bmark", &SearchProfile::ratingTest},
    {"mark", &SearchProfile::rating},
    {"hmark", &SearchProfile::ratingOp},
    {"bdate", &SearchProfile::dateTest},
    {"hdate", &SearchProfile::dateOp},
    {"date", &SearchProfile::date},
    {"btime", &SearchProfile::timeTest},
    {"htime", &SearchProfile::timeOp},
    {"time", &SearchProfile::time},
};

// Profile 3 lives in section "search3"; indices here are zero-based, while the messages show index
// + 1.
std::string SectionName(uint32_t index) { return "search" + std::to_string(index); }

// Fills only the members listed in kProfileKeys, so similar and duplicates keep whatever p already
// held.
void ReadProfile(const CIniFile& ini, const std::string& section, SearchProfile* p) {
  for (const auto& k : kProfileKeys) {
    // std::get_if yields a pointer only when the variant holds that alternative, which makes the
    // chain a dispatch on the field's type.
    if (auto* text = std::get_if<TextField>(&k.field))
      p->** text = ini.GetString(section, k.key);
    else if (auto* integer = std::get_if<IntField>(&k.field))
      p->** integer = int32_t(ini.GetInt(section, k.key));
    else
      p->*std::get<SizeField>(k.field) = ini.GetInt(section, k.key);
  }
}

// A size is cast to int32_t and written through SetInt, so 3,000,000,000 is stored as
// -1,294,967,296; ReadProfile assigns the integer back to the uint32_t member, restoring the same
// 32 bits.
void WriteProfile(CIniFile* ini, const std::string& section, const SearchProfile& p) {
  for (const auto& k : kProfileKeys) {
    if (auto* text = std::get_if<TextField>(&k.field))
      ini->Set(section, k.key, p.**text);
    else if (auto* integer = std::get_if<IntField>(&k.field))
      ini->SetInt(section, k.key, p.**integer);
    else
      ini->SetInt(section, k.key, int32_t(p.*std::get<SizeField>(k.field)));  // "%ld"
  }
}

}  // namespace

std::string SearchProfilesPath() { return Registry::Instance().Dir() + "/searches.cfg"; }

ProfileFileError LoadSearchProfiles(const std::string& path, std::vector<SearchProfile>* profiles,
                                    uint32_t* failedIndex) {
  // Clearing first means every early return, including a missing file, leaves the list empty.
  profiles->clear();
  CIniFile ini;
  const auto loaded = ini.Load(path);
  if (loaded == CIniFile::LoadResult::kMissing) return ProfileFileError::kNone;
  if (loaded != CIniFile::LoadResult::kOk) return ProfileFileError::kUnreadable;

  // The count is untrusted: the loop ends at the first section that is not there,
  // so a huge count costs nothing.
  const uint32_t count = ini.GetInt("header", "count");
  // Profiles collect in a local vector that is moved out only after all of them pass, so a failure
  // partway never hands back a partial list.
  std::vector<SearchProfile> read;
  for (uint32_t i = 0; i < count; ++i) {
    const std::string section = SectionName(i);
    ProfileFileError error = ProfileFileError::kNone;
    // Each check runs only while no error is set: a missing section skips the read, and only a
    // profile that was read is tested for a name.
    if (!ini.HasSection(section)) error = ProfileFileError::kMissingProfile;
    SearchProfile p;
    if (error == ProfileFileError::kNone) ReadProfile(ini, section, &p);
    if (error == ProfileFileError::kNone && p.name.empty()) error = ProfileFileError::kNoName;
    if (error != ProfileFileError::kNone) {
      // The index is zero-based and is written only on failure.
      if (failedIndex) *failedIndex = i;
      return error;
    }
    read.push_back(std::move(p));
  }
  *profiles = std::move(read);
  return ProfileFileError::kNone;
}

// The INI image is built fresh in memory, so sections of an earlier, longer list do not carry
// over: saving two profiles after five writes count=2 with only search0 and search1.
ProfileFileError SaveSearchProfiles(const std::string& path,
                                    const std::vector<SearchProfile>& profiles) {
  CIniFile ini;
  // The vector size is narrowed to uint32_t for the header.
  ini.SetUInt("header", "count", uint32_t(profiles.size()));
  for (size_t i = 0; i < profiles.size(); ++i)
    WriteProfile(&ini, SectionName(uint32_t(i)), profiles[i]);
  return ini.Save(path) ? ProfileFileError::kNone : ProfileFileError::kWriteFailed;
}

// The path in the text always comes from SearchProfilesPath, not from any path given to
// LoadSearchProfiles; index 0 is shown as profile 1.
std::string ProfileFileErrorText(ProfileFileError error, uint32_t index) {
  const std::string path = SearchProfilesPath();
  switch (error) {
    case ProfileFileError::kNone:
      return {};
    case ProfileFileError::kUnreadable:
      return Utf8ToAnsi(Format("Soubor profilů hledání nelze přečíst.\n\n%s", path.c_str()));
    case ProfileFileError::kMissingProfile:
      return Utf8ToAnsi(
          Format("Soubor profilů hledání je poškozen: profil č. %u v něm chybí."
                 "\n\n%s",
                 index + 1, path.c_str()));
    case ProfileFileError::kNoName:
      return Utf8ToAnsi(Format("Soubor profilů hledání je poškozen: profil č. %u nemá jméno.\n\n%s",
                               index + 1, path.c_str()));
    case ProfileFileError::kWriteFailed:
      return Utf8ToAnsi(Format("Soubor profilů hledání nelze uložit.\n\n%s", path.c_str()));
  }
  // Reached only for a value outside the enumerators that the switch covers.
  return {};
}

// Index stays 0 unless the load fails on a particular profile.
bool LoadSearchProfilesOrReport(std::vector<SearchProfile>* profiles) {
  uint32_t index = 0;
  const ProfileFileError error = LoadSearchProfiles(SearchProfilesPath(), profiles, &index);
  if (error != ProfileFileError::kNone) ShowMessageText(0, ProfileFileErrorText(error, index));
  return error == ProfileFileError::kNone;
}

bool SaveSearchProfilesOrReport(const std::vector<SearchProfile>& profiles) {
  const ProfileFileError error = SaveSearchProfiles(SearchProfilesPath(), profiles);
  // Save failures concern no particular profile, so 0 is passed and the kWriteFailed text ignores
  // it.
  if (error != ProfileFileError::kNone) ShowMessageText(0, ProfileFileErrorText(error, 0));
  return error == ProfileFileError::kNone;
}

// Only a leading space character is refused; other leading whitespace is accepted.
bool IsValidProfileName(const std::string& name) { return !name.empty() && name.front() != ' '; }

}  // namespace qv
