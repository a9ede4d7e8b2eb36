/*
 * Implements the per-entry tests of a search: operator comparisons for size, rating, date and
 * time, reading an entry's comment text by kind, and a folded search of stored contents.
 * MatchRecord runs them cheapest first and returns at the first failure, so catalogue reads happen
 * only for entries that passed the name and comparisons. The contents search keeps its state in a
 * ContentsScan handed to ScanChunked's callback.
 */
#include "search/MatchRecord.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "catalogue/Chunked.h"
#include "catalogue/Contents.h"
#include "catalogue/Description.h"
#include "catalogue/DescriptionBlock.h"
#include "platform/CodePage.h"
#include "platform/Format.h"

namespace qv {
namespace {

// Carried bytes in front of each decoded piece; the text searched is at most 255 bytes.
constexpr size_t kCarryBytes = 256;

// A day as yyyymmdd and a time of day in milliseconds: orderings that match the
// calendar. An entry without a usable time counts as the earliest moment a FILETIME
// holds (1 January 1601, 00:00:00).
uint32_t DayKey(unsigned year, unsigned month, unsigned day) {
  // Month and day below 100 keep the digits apart, so numeric order is calendar order: year 1601,
  // month 1, day 1 gives 16010101.
  return year * 10000u + month * 100u + day;
}

uint32_t TimeKey(unsigned hour, unsigned minute, unsigned second, unsigned ms) {
  // 01:02:03.004 gives ((1*60+2)*60+3)*1000+4 = 3723004; the largest, 23:59:59.999, is 86399999
  // and fits 32 bits.
  return ((hour * 60u + minute) * 60u + second) * 1000u + ms;
}

LocalTime LocalOrEarliest(uint64_t fileTime) {
  LocalTime t;
  if (!FileTimeToLocal(fileTime, &t)) {
    // Every field is reset first, so only the date is set and the time of day keeps LocalTime's
    // defaults.
    t = LocalTime();
    t.year = 1601, t.month = 1, t.day = 1;
  }
  return t;
}

struct ContentsScan {
  std::string_view text;
  uint8_t* piece = nullptr;  // the piece buffer; the carry area lies right before it
  size_t carried = 0;
  bool matched = false;
};

// Folds each new piece in place with the code-page lower table, then searches the carry bytes plus
// the piece as one run. Returning false ends the scan once a match is found; an empty text matches
// on the first piece.
bool ScanPiece(size_t length, const uint8_t* /*buffer*/, void* context) {
  auto* scan = static_cast<ContentsScan*>(context);
  const uint8_t* lower = CodePageLowerTable();
  for (size_t i = 0; i < length; ++i) scan->piece[i] = lower[scan->piece[i]];
  const size_t c = scan->text.size();
  uint8_t* base = scan->piece - scan->carried;
  const size_t total = scan->carried + length;
  if (c == 0 || (total >= c && memmem(base, total, scan->text.data(), c) != nullptr)) {
    scan->matched = true;
    return false;
  }
  // Every position with c bytes left was tested; the last c - 1 bytes start the next
  // round in front of the next piece.
  const size_t keep = std::min(c - 1, total);
  std::memmove(scan->piece - keep, base + total - keep, keep);
  scan->carried = keep;
  return true;
}

}  // namespace

bool CompareBy(int op, uint64_t value, uint64_t criterion) {
  switch (op) {
    case kOpGreater:
      return value > criterion;
    case kOpGreaterEqual:
      return value >= criterion;
    case kOpEqual:
      return value == criterion;
    case kOpLessEqual:
      return value <= criterion;
    case kOpLess:
      return value < criterion;
    default:
      return false;
  }
}

bool PassesSize(const SearchCriteria& c, uint64_t size) {
  return CompareBy(c.sizeOp, size, c.size);
}

bool PassesRating(const SearchCriteria& c, uint16_t rating) {
  // "At most" and "below" mean among rated entries: no rating is not a low rating.
  if ((c.ratingOp == kOpLessEqual || c.ratingOp == kOpLess) && rating == 0) return false;
  return CompareBy(c.ratingOp, rating, c.rating);
}

bool PassesDate(const SearchCriteria& c, uint64_t fileTime) {
  const LocalTime t = LocalOrEarliest(fileTime);
  return CompareBy(c.dateOp, DayKey(unsigned(t.year), unsigned(t.month), unsigned(t.day)),
                   DayKey(c.year, c.month, c.day));
}

bool PassesTime(const SearchCriteria& c, uint64_t fileTime) {
  const LocalTime t = LocalOrEarliest(fileTime);
  return CompareBy(
      c.timeOp,
      TimeKey(unsigned(t.hour), unsigned(t.minute), unsigned(t.second), unsigned(t.millisecond)),
      TimeKey(c.hour, c.minute, c.second, 0));
}

bool PassesTests(const SearchCriteria& c, const CFileItem& item) {
  // With no active test the entry passes and inverse is not applied.
  if (c.tests == 0) return true;
  bool all = true;
  if (c.tests & kTestAttributes)
    all = all && (item.m_attributes & c.requiredAttributes) == c.requiredAttributes;
  if (c.tests & kTestSize) all = all && PassesSize(c, item.m_size);
  if (c.tests & kTestRating) all = all && PassesRating(c, item.m_rating);
  if (c.tests & kTestDate) all = all && PassesDate(c, item.m_time);
  if (c.tests & kTestTime) all = all && PassesTime(c, item.m_time);
  return c.inverse ? !all : all;
}

std::optional<std::string> ReadEntryText(CCatalogueFile& file, const CVolumeRecord* volume,
                                         const CFileItem& item, EntryKind kind) {
  // An entry without text gives "" with no catalogue read.
  if (!HasEntryText(item, kind, volume)) return std::string();
  if (kind == EntryKind::kFile) {
    std::string text;
    if (!ReadDescriptionText(file, item.m_descriptionPos, item.m_descriptionLength, &text))
      return std::nullopt;
    return text;
  }
  const uint32_t slot = kind == EntryKind::kVolume ? 0 : item.m_commentSlot;
  // A volume entry with a null volume passes HasEntryText, so it ends here as unreadable.
  if (volume == nullptr) return std::nullopt;
  std::string text;
  if (ReadCommentSlotText(file, *volume, slot, &text) != CommentRead::kOk) return std::nullopt;
  return text;
}

bool ContentsContain(CCatalogueFile& file, const CFileItem& item, std::string_view folded) {
  // Texts of 256 bytes or more cannot fit in the carry area and fail.
  if (!item.HasContents() || folded.size() >= kCarryBytes) return false;
  // The layout is 256 carry bytes, then one piece of kChunkPiece bytes; scan.piece points past the
  // carry area.
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kCarryBytes + kChunkPiece]);
  ContentsScan scan;
  scan.text = folded;
  scan.piece = buffer.get() + kCarryBytes;
  CPositionKeeper keep(file);
  const int64_t end = item.m_contentsPos + int64_t(item.m_contentsLength);
  // ScanChunked's result is ignored; only matched counts, so a scan that stops early without a
  // match fails.
  ScanChunked(file, item.m_contentsPos, end, scan.piece, ScanPiece, &scan);
  return scan.matched;
}

bool MatchRecord(const CFileItem& item, EntryKind kind, SearchCriteria& criteria,
                 CCatalogueFile* file, const CVolumeRecord* volume) {
  if (!criteria.pattern.Matches(TestedName(item.m_name))) return false;
  if (!PassesTests(criteria, item)) return false;
  if (criteria.inComments) {
    if (file == nullptr) return false;
    std::optional<std::string> text = ReadEntryText(*file, volume, item, kind);
    if (!text || text->empty()) return false;
    // The comment is ASCII-folded and commentText is searched unchanged, so it must already be
    // folded the same way to match. An empty comment fails even when commentText is empty.
    if (FoldAsciiString(*text).find(criteria.commentText) == std::string::npos) return false;
  }
  if (criteria.inContents) {
    // Contents are stored only for file entries, so folders and volumes fail this test.
    if (file == nullptr || kind != EntryKind::kFile) return false;
    if (!ContentsContain(*file, item, criteria.contentsText)) return false;
  }
  return true;
}

}  // namespace qv
