// MatchRecord: applies every test of a SearchCriteria to one catalogued entry.
//
// Order (cheap tests first, the reads last): the name pattern (never inverted); the
// active comparisons in the order attributes, size, rating, date, time, combined by
// "and" and, with *inverse*, inverted as a whole (the entry passes when not all of them
// pass; with no active comparison *inverse* does nothing); then the comment text and the
// stored contents, each read from the catalogue with the file position restored.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/CFileItem.h"
#include "catalogue/CVolumeRecord.h"
#include "search/SearchCriteria.h"

namespace qv {

// What an entry is; it decides where its comment text comes from.
enum class EntryKind : uint8_t {
  kFile,    // a file entry: its description text
  kFolder,  // a folder or archive entry: its comment slot
  kVolume,  // a category reference to a whole volume: the volume's comment (slot 0)
};

// Passes when `value op criterion` holds; any other operator code fails.
bool CompareBy(int op, uint64_t value, uint64_t criterion);

// The single comparisons (exposed for the dialog's tests and the benchmark).
bool PassesSize(const SearchCriteria& c, uint64_t size);
bool PassesRating(const SearchCriteria& c, uint16_t rating);
bool PassesDate(const SearchCriteria& c, uint64_t fileTime);
bool PassesTime(const SearchCriteria& c, uint64_t fileTime);
// The comparisons of `c.tests` combined (and inverted) as described above.
bool PassesTests(const SearchCriteria& c, const CFileItem& item);

// False when the entry has no comment text: ReadEntryText gives "" without a read.
// Inline: the search asks for every row it finds.
inline bool HasEntryText(const CFileItem& item, EntryKind kind, const CVolumeRecord* volume) {
  switch (kind) {
    case EntryKind::kFile:
      return item.HasDescription();
    case EntryKind::kFolder:
      return item.m_commentSlot != 0;
    default:
      return volume == nullptr || volume->HasComments();
  }
}

// The entry's comment text: a file's description text, a folder's comment, a volume's
// comment. nullopt when it cannot be read; "" when the entry has none.
std::optional<std::string> ReadEntryText(CCatalogueFile& file, const CVolumeRecord* volume,
                                         const CFileItem& item, EntryKind kind);

// True when `folded` (code-page folded, at most 255 bytes) occurs in the stored contents
// of `item`. The contents are decoded piece by piece (8192 bytes) behind a 256-byte carry
// area, so a text that spans two pieces is found and the contents are never held whole.
// Contents that cannot be decoded before a match fail the test.
bool ContentsContain(CCatalogueFile& file, const CFileItem& item, std::string_view folded);

// The part of a stored name the name pattern is tested on: its first 4095 bytes, as a
// 4096-byte buffer holds them. Inline: the walk cuts every name.
inline std::string_view TestedName(std::string_view name) {
  constexpr size_t kNameBufferBytes = 4096;
  return name.substr(0, kNameBufferBytes - 1);
}

// `file` and `volume` may be null when the criteria read nothing (no comment or contents
// test); with such a test and no file the entry fails.
bool MatchRecord(const CFileItem& item, EntryKind kind, SearchCriteria& criteria,
                 CCatalogueFile* file, const CVolumeRecord* volume);

}  // namespace qv
