// The search-profile file ("searches.cfg") and the masks file ("masks.cfg") from
// arbitrary bytes. Each loaded profile is turned into search criteria as the dialog
// would (its stored date and time texts included). What loads must load the same after
// it was saved again.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/catalogue/FuzzFile.h"
#include "platform/Messages.h"
#include "search/MaskGroup.h"
#include "search/SearchCriteria.h"
#include "search/SearchProfile.h"

namespace {

void Profiles(const std::string& path) {
  std::vector<qv::SearchProfile> profiles;
  if (qv::LoadSearchProfiles(path, &profiles) != qv::ProfileFileError::kNone) return;
  for (const qv::SearchProfile& p : profiles) {
    qv::SearchCriteria criteria;
    qv::BuildSearchCriteria(p, &criteria);
    (void)qv::DateFieldText(p.date);
    (void)qv::TimeFieldText(p.time);
  }
  const std::string again = path + ".again";
  FuzzCheck(qv::SaveSearchProfiles(again, profiles) == qv::ProfileFileError::kNone);
  std::vector<qv::SearchProfile> reloaded;
  FuzzCheck(qv::LoadSearchProfiles(again, &reloaded) == qv::ProfileFileError::kNone);
  FuzzCheck(reloaded == profiles);
}

void Masks(const std::string& path) {
  std::vector<qv::MaskGroup> groups;
  if (!qv::LoadMaskGroups(path, &groups)) return;
  const std::string again = path + ".again";
  FuzzCheck(qv::SaveMaskGroups(again, groups));
  std::vector<qv::MaskGroup> reloaded;
  FuzzCheck(qv::LoadMaskGroups(again, &reloaded));
  FuzzCheck(reloaded == groups);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::CRecordingMessages messages;
  qv::SetMessages(&messages);
  const std::string path = FuzzFolder() + "/file.cfg";
  if (WriteFuzzFile(path, data, size)) {
    Profiles(path);
    Masks(path);
  }
  messages.Clear();
  return 0;
}
