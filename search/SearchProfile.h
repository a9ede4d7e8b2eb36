// Search profiles: named sets of search-dialog fields kept in "searches.cfg" in the
// configuration folder.
//
//   [header]   count=%lu
//   [search0], [search1], ...  one per profile in list order, keys in this order:
//     name what whatcomm searchcomments searchcontents wildcards where inverse
//     findinfound attribs attra attrr attrh attrs attrd attrc bsize size hsize
//     bmark mark hmark bdate hdate date btime htime time
//   integers are written "%ld"; "size" is the 32-bit size, so 2^31 and more is
//   written negative and reads back as the same 32 bits.
//
// Similar words and the duplicate bits are not stored: a profile read from the file
// has both 0. A file whose header announces more profiles than it holds, or a profile
// without a name, is refused as a whole.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct SearchProfile {
  std::string name;
  std::string what;      // search text
  std::string whatComm;  // comment text
  std::string date;      // date text as typed
  std::string time;      // time text as typed
  int32_t searchComments = 0;
  int32_t searchContents = 0;
  int32_t kind = 0;   // pattern kind 0/1/2
  int32_t scope = 0;  // 0 selected volumes, 1 whole database, 2 selected category, 3 all
  int32_t inverse = 0;
  int32_t findInFound = 0;
  int32_t attribs = 0;  // attribute test on
  int32_t attrArchive = 0;
  int32_t attrReadOnly = 0;
  int32_t attrHidden = 0;
  int32_t attrSystem = 0;
  int32_t attrFolder = 0;
  int32_t attrCompressed = 0;
  int32_t sizeTest = 0;
  uint32_t size = 0;
  int32_t sizeOp = 0;  // operator list position 0..4
  int32_t ratingTest = 0;
  int32_t rating = 0;
  int32_t ratingOp = 0;
  int32_t dateTest = 0;
  int32_t dateOp = 0;
  int32_t timeTest = 0;
  int32_t timeOp = 0;
  int32_t similar = 0;     // memory only
  int32_t duplicates = 0;  // memory only: bits 1 only duplicates, 2 same name, 4 same size

  bool operator==(const SearchProfile&) const = default;
};

enum class ProfileFileError {
  kNone,
  kUnreadable,      // the file exists but cannot be read (or is too large)
  kMissingProfile,  // the header count is larger than the profiles present
  kNoName,          // a profile has no name
  kWriteFailed,
};

// "<configuration folder>/searches.cfg".
std::string SearchProfilesPath();

// A missing file gives an empty list. On failure `profiles` is left empty and
// `failedIndex` (when given) names the profile that broke the rule.
ProfileFileError LoadSearchProfiles(const std::string& path, std::vector<SearchProfile>* profiles,
                                    uint32_t* failedIndex = nullptr);
// Rewrites the file whole.
ProfileFileError SaveSearchProfiles(const std::string& path,
                                    const std::vector<SearchProfile>& profiles);

// The same on SearchProfilesPath(), showing a message box for any failure.
bool LoadSearchProfilesOrReport(std::vector<SearchProfile>* profiles);
bool SaveSearchProfilesOrReport(const std::vector<SearchProfile>& profiles);

// The user-facing text of a failure (ANSI), for the message box.
std::string ProfileFileErrorText(ProfileFileError error, uint32_t index);

// A profile name may not be empty nor begin with a blank.
bool IsValidProfileName(const std::string& name);

}  // namespace qv
