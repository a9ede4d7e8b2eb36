#include "search/ResultRows.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "catalogue/CFolderNode.h"
#include "catalogue/DisplayName.h"
#include "catalogue/RowText.h"
#include "platform/ByteScan.h"
#include "platform/Format.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

constexpr uint32_t kStrRating = 388;
constexpr uint32_t kStrUnknownSize = 449;  // "?", as the file list shows it
constexpr uint32_t kStrFolder = 141;

struct ColumnSpec {
  uint32_t titleId;
  int width;
  bool right;
};
constexpr ColumnSpec kColumns[kResultColumns] = {
    {143, 15, false}, {387, 4, false}, {141, 16, false}, {135, 10, true},
    {277, 10, true},  {278, 9, true},  {138, 6, false},  {303, 6, false},
};

bool IsLineBreak(char c) { return c == '\t' || c == '\r' || c == '\n'; }

// TAB, CR and LF are among the bytes below 14: a text is looked at closely only when it
// holds one of those.
bool HasLineBreak(std::string_view text) {
  return AnyByteBelow(text, 14) && std::any_of(text.begin(), text.end(), IsLineBreak);
}

void BlankLineBreaks(char* p, char* end) { std::replace_if(p, end, IsLineBreak, ' '); }

char* WriteText(char* p, std::string_view text) {
  if (!text.empty()) std::memcpy(p, text.data(), text.size());
  return p + text.size();
}

}  // namespace

std::string FirstCommentLine(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  text = text.substr(0, text.find("\r\n"));
  return std::string(text.substr(0, kResultCommentMax));
}

const std::string& ResultColumnTitle(int column) {
  static const std::string kNone;
  return column >= 0 && column < kResultColumns ? Str(kColumns[column].titleId) : kNone;
}

int ResultColumnWidth(int column) {
  return column >= 0 && column < kResultColumns ? kColumns[column].width : 0;
}

bool ResultColumnRightAligned(int column) {
  return column >= 0 && column < kResultColumns && kColumns[column].right;
}

ResultRows::ResultRows() = default;
ResultRows::~ResultRows() = default;
ResultRows::ResultRows(ResultRows&&) noexcept = default;
ResultRows& ResultRows::operator=(ResultRows&&) noexcept = default;

void ResultRows::Clear() {
  m_blocks.clear();
  m_count = 0;
  m_text.clear();
  m_folders.clear();
  m_volumes.clear();
  m_marks.clear();
}

void ResultRows::Recycle() {
  if (m_blocks.size() > 1) m_blocks.resize(1);
  m_count = 0;
  if (!m_text.empty() && m_text[0].size > kTextBlock) m_text.clear();  // one long text: not kept
  if (m_text.size() > 1) m_text.resize(1);
  if (!m_text.empty()) m_text[0].used = 1;  // reference 0 stays "no text"
  m_folders.clear();
  m_volumes.clear();
  m_marks.clear();
}

// Most texts go after the last one, in the last block; StoreTextInNewBlock starts a block.
inline bool ResultRows::StoreText(std::string_view text, uint32_t* ref) {
  *ref = 0;
  if (text.empty()) return true;
  if (!m_text.empty()) {
    TextBlock& block = m_text.back();
    if (block.size == kTextBlock && text.size() <= kTextBlock - block.used) {
      std::memcpy(block.bytes.get() + block.used, text.data(), text.size());
      *ref = uint32_t((m_text.size() - 1) << kTextShift) | uint32_t(block.used);
      block.used += text.size();
      return true;
    }
  }
  return StoreTextInNewBlock(text, ref);
}

bool ResultRows::StoreTextInNewBlock(std::string_view text, uint32_t* ref) {
  if (m_text.size() >= kMaxTextBlocks) return false;
  TextBlock block;
  if (text.size() < kTextBlock) {
    block.size = kTextBlock;
    block.bytes.reset(static_cast<char*>(AllocateRowBlock()));
  } else {
    block.size = text.size() + 1;
    block.bytes = {new (std::nothrow) char[block.size], TextBlockFree{false}};
  }
  if (!block.bytes) return false;
  // Reference 0 means "no text": the first byte of the first block is never handed out.
  block.used = m_text.empty() ? 1 : 0;
  try {
    m_text.push_back(std::move(block));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A text as long as a block or longer gets a heap block of its own at offset 0 (1 in
  // the first block: references reach kTextBlock into a block), and nothing follows it.
  TextBlock& last = m_text.back();
  std::memcpy(last.bytes.get() + last.used, text.data(), text.size());
  *ref = uint32_t((m_text.size() - 1) << kTextShift) | uint32_t(last.used);
  last.used += text.size();
  return true;
}

bool ResultRows::SetVolume(uint32_t slot, uint32_t identity, uint16_t type,
                           const std::string& name) {
  try {
    if (slot >= m_volumes.size()) m_volumes.resize(size_t(slot) + 1);
    m_volumes[slot] = ResultVolume{true, identity, type, name};
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

const ResultVolume* ResultRows::Volume(uint32_t slot) const {
  return slot < m_volumes.size() && m_volumes[slot].known ? &m_volumes[slot] : nullptr;
}

bool ResultRows::SameFolder(const ResultFolder& a, const ResultFolder& b) const {
  return a.slot == b.slot && a.category == b.category &&
         Text(a.path, a.pathLength) == Text(b.path, b.pathLength);
}

bool ResultRows::BeginFolder(uint32_t slot, std::string_view path, const CCategoryItem* category) {
  if (!m_folders.empty()) {
    const ResultFolder& last = m_folders.back();
    if (last.slot == slot && last.category == category && Text(last.path, last.pathLength) == path)
      return true;
  }
  ResultFolder folder;
  folder.slot = slot;
  folder.category = category;
  folder.pathLength = uint32_t(path.size());
  if (path.size() > UINT32_MAX || !StoreText(path, &folder.path)) return false;
  try {
    m_folders.push_back(folder);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

bool ResultRows::AddBlock() {
  RowBlock block = NewBlock();
  if (!block) return false;
  try {
    m_blocks.push_back(std::move(block));
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// The place of the next row; nullptr when memory ran out. The block's storage is raw: a
// row is constructed there once.
inline ResultRow* ResultRows::NextRowSlot() {
  if ((m_count & kRowMask) == 0 && (m_count >> kRowShift) == m_blocks.size() && !AddBlock())
    return nullptr;
  return &Row(m_count);
}

bool ResultRows::PushRow(const ResultRow& row) {
  ResultRow* slot = NextRowSlot();
  if (slot == nullptr) return false;
  ::new (slot) ResultRow(row);
  ++m_count;
  return true;
}

bool ResultRows::Add(const CFileItem& item, EntryKind kind, std::string_view comment) {
  if (m_folders.empty() && !BeginFolder(0, {})) return false;
  const auto nameLength = uint16_t(std::min<size_t>(item.m_name.size(), UINT16_MAX));
  comment = comment.substr(0, kResultCommentMax);
  uint32_t name = 0, commentRef = 0;
  if (!StoreText({item.m_name.data(), nameLength}, &name) || !StoreText(comment, &commentRef))
    return false;
  ResultRow* slot = NextRowSlot();
  if (slot == nullptr) return false;
  // Written in place, each field once.
  ::new (slot) ResultRow{.size = item.m_size,
                         .time = item.m_time,
                         .ratingPos = item.m_ratingPos,
                         .contentsPos = item.m_contentsPos,
                         .contentsLength = item.m_contentsLength,
                         .descriptionLength = item.m_descriptionLength,
                         .attributes = item.m_attributes,
                         .name = name,
                         .folder = uint32_t(m_folders.size() - 1),
                         .comment = commentRef,
                         .nameLength = nameLength,
                         .rating = item.m_rating,
                         .commentSlot = item.m_commentSlot,
                         .commentLength = uint8_t(comment.size()),
                         .kind = kind};
  ++m_count;
  return true;
}

bool ResultRows::AppendRows(ResultRows& batch) {
  m_show = batch.m_show;
  if (m_count == 0 && m_text.empty() && m_folders.empty() && m_volumes.empty()) {
    std::swap(*this, batch);
    return true;
  }
  try {
    for (uint32_t slot = 0; slot < batch.m_volumes.size(); ++slot)
      if (const ResultVolume& v = batch.m_volumes[slot]; v.known && Volume(slot) == nullptr)
        if (!SetVolume(slot, v.identity, v.type, v.name)) return false;
    // The batch's texts come over one block at a time, each block's texts as one piece:
    // a reference into batch block b moves by the distance between the two places.
    std::vector<uint32_t> from(batch.m_text.size()), to(batch.m_text.size());
    for (size_t b = 0; b < batch.m_text.size(); ++b) {
      const TextBlock& block = batch.m_text[b];
      const size_t begin = b == 0 ? 1 : 0;
      from[b] = uint32_t(b << kTextShift) | uint32_t(begin);
      if (block.used > begin &&
          !StoreText(std::string_view(block.bytes.get() + begin, block.used - begin), &to[b]))
        return false;
    }
    const auto move = [&](uint32_t ref) {
      return ref == 0 ? 0 : ref - from[ref >> kTextShift] + to[ref >> kTextShift];
    };
    std::vector<uint32_t> folders(batch.m_folders.size());
    for (size_t f = 0; f < batch.m_folders.size(); ++f) {
      ResultFolder folder = batch.m_folders[f];
      folder.path = move(folder.path);
      if (m_folders.empty() || !SameFolder(m_folders.back(), folder)) m_folders.push_back(folder);
      folders[f] = uint32_t(m_folders.size() - 1);
    }
    const auto relink = [&](ResultRow& row) {
      row.folder = folders[row.folder];
      row.name = move(row.name);
      row.comment = move(row.comment);
    };
    // Whole blocks of the batch change hands when this list ends at a block's end.
    size_t taken = 0;
    if ((m_count & kRowMask) == 0 && m_blocks.size() == (m_count >> kRowShift)) {
      taken = batch.m_count >> kRowShift;
      m_blocks.reserve(m_blocks.size() + taken + 1);
      for (size_t b = 0; b < taken; ++b) {
        ResultRow* rows = batch.m_blocks[b].get();
        for (size_t i = 0; i < kRowsPerBlock; ++i) relink(rows[i]);
        m_blocks.push_back(std::move(batch.m_blocks[b]));
        m_count += kRowsPerBlock;
      }
    }
    for (size_t i = taken << kRowShift; i < batch.Size(); ++i) {
      ResultRow row = batch.Row(i);
      relink(row);
      if (!PushRow(row)) return false;
    }
    batch.m_blocks.erase(batch.m_blocks.begin(), batch.m_blocks.begin() + ptrdiff_t(taken));
  } catch (const std::bad_alloc&) {
    return false;
  }
  batch.Recycle();
  return true;
}

std::string_view ResultRows::FolderPath(uint32_t folder) const {
  if (folder >= m_folders.size()) return {};
  return Text(m_folders[folder].path, m_folders[folder].pathLength);
}

CFileItem ResultRows::Item(size_t index) const {
  CFileItem item;
  FillItem(index, &item);
  return item;
}

void ResultRows::FillItem(size_t index, CFileItem* out) const {
  const ResultRow& row = Row(index);
  std::string name = std::move(out->m_name);
  CFileItem& item = *out = CFileItem();
  item.m_name = std::move(name);
  item.m_name.assign(Name(index));
  item.m_attributes = row.attributes;
  item.m_time = row.time;
  item.m_size = row.size;
  item.m_contentsLength = row.contentsLength;
  item.m_descriptionLength = row.descriptionLength;
  item.m_ratingPos = row.ratingPos;
  item.m_contentsPos = row.contentsPos;
  item.m_descriptionPos = row.contentsPos + row.contentsLength;
  // A file entry: format byte, name length, name, attributes, then the rating word.
  if (row.kind == EntryKind::kFile && !row.IsFolder() && row.ratingPos != 0)
    item.m_entryPos = row.ratingPos - 5 - row.nameLength;
  item.m_rating = row.rating;
  item.m_commentSlot = row.commentSlot;
}

CResultCellWriter::CResultCellWriter(const ResultRows& rows)
    : m_rows(rows),
      m_rating(Str(kStrRating)),
      m_folder(Str(kStrFolder)),
      m_unknownSize(Str(kStrUnknownSize)) {
  m_ratingBound = m_rating.size() + 10;  // "%u" of a 16-bit rating: 5 digits at most
  m_sizeBound = std::max({kSizeTextMax, m_folder.size(), m_unknownSize.size()});
  m_fixedBound =
      m_ratingBound + m_sizeBound + m_dates.DateBound() + m_dates.TimeBound() + kAttributeLetters;
  m_datesBreak = m_dates.MayHoldLineBreaks();
}

size_t CResultCellWriter::Bound(size_t index, int column) const {
  const ResultRow& row = m_rows.Row(index);
  switch (column) {
    case kResName:
      return row.nameLength;
    case kResRating:
      return m_ratingBound;
    case kResPath:
      return m_rows.FolderOf(row).pathLength;
    case kResSize:
      return m_sizeBound;
    case kResDate:
      return m_dates.DateBound();
    case kResTime:
      return m_dates.TimeBound();
    case kResAttributes:
      return kAttributeLetters;
    case kResComment:
      return row.commentLength;
    default:
      return 0;
  }
}

// The cores of Write and WriteLine, inlined where the column is a constant.
inline char* CResultCellWriter::WriteCell(const ResultRow& row, size_t index, int column, char* p) {
  switch (column) {
    case kResName:
      return WriteDisplayName(p, m_rows.Name(index), row.IsFolder(), m_rows.Show());
    case kResRating:
      if (row.IsVolumeReference() || row.rating == 0) return p;
      return WriteText(p, std::string_view(Format(m_rating.c_str(), unsigned(row.rating)))
                              .substr(0, m_ratingBound));
    case kResPath:
      return WriteText(p, m_rows.Path(index));
    case kResSize:
      if (row.IsFolder()) return WriteText(p, m_folder);
      if (row.size == kUnknownSize) return WriteText(p, m_unknownSize);
      return WriteSize(p, row.size);
    case kResDate:
      return m_dates.WriteDate(p, row.time);
    case kResTime:
      return m_dates.WriteTime(p, row.time);
    case kResAttributes:
      return WriteAttributeLetters(p, row.attributes);
    case kResComment:
      return WriteText(p, m_rows.Comment(index));
    default:
      return p;
  }
}

inline bool CResultCellWriter::CellMayBreak(const ResultRow& row, size_t index, int column) {
  if ((column == kResName || column == kResPath || column == kResComment) && m_textsBreak == 0)
    return false;
  switch (column) {
    case kResName:  // the letter case of "Show" changes letters only
      return HasLineBreak(m_rows.Name(index));
    case kResPath:
      if (row.folder != m_breakFolder) {
        m_breakFolder = row.folder;
        m_folderBreaks = HasLineBreak(m_rows.Path(index));
      }
      return m_folderBreaks;
    case kResComment:
      return HasLineBreak(m_rows.Comment(index));
    case kResDate:
    case kResTime:
      return m_datesBreak;
    default:
      return false;  // numbers, attribute letters and the string table's texts
  }
}

char* CResultCellWriter::Write(size_t index, int column, char* p) {
  return WriteCell(m_rows.Row(index), index, column, p);
}

inline char* CResultCellWriter::WriteLineCell(const ResultRow& row, size_t index, int column,
                                              char* p) {
  char* const cell = p;
  p = WriteCell(row, index, column, p);
  // A TAB, CR or LF inside a text would split the cell or the line. (The test looks at
  // the stored texts: reading back the bytes just written would wait for the stores.)
  if (CellMayBreak(row, index, column)) BlankLineBreaks(cell, p);
  *p++ = '\t';
  return p;
}

char* CResultCellWriter::WriteLine(size_t index, char* p) {
  // Texts rarely hold a line break: one look at all of them spares a look at each cell.
  if (m_textsBreak < 0) m_textsBreak = m_rows.TextsHoldLineBreaks() ? 1 : 0;
  const ResultRow& row = m_rows.Row(index);
  // The day of a row a few lines on: its cached offset and date, likely not in the
  // first-level cache, arrive while this line is written.
  constexpr size_t kAhead = 8;
  if (index + kAhead < m_rows.Size()) m_dates.Prefetch(m_rows.Row(index + kAhead).time);
  // Each column by its number: the compiler drops the other columns' branches.
  [&]<int... kColumn>(std::integer_sequence<int, kColumn...>) {
    ((p = WriteLineCell(row, index, kColumn, p)), ...);
  }
  (std::make_integer_sequence<int, kResultColumns>());
  *p++ = '\n';
  return p;
}

void ResultRows::AppendColumnText(size_t index, int column, std::string& out) const {
  CResultCellWriter cells(*this);
  const size_t old = out.size();
  out.resize(old + cells.Bound(index, column));
  out.resize(size_t(cells.Write(index, column, out.data() + old) - out.data()));
}

std::string ResultRows::ColumnText(size_t index, int column) const {
  std::string text;
  AppendColumnText(index, column, text);
  return text;
}

void ResultRows::Mark(size_t index) {
  if (m_marks.size() != m_count) m_marks.assign(m_count, false);
  if (index < m_count) m_marks[index] = true;
}

void ResultRows::Compact() {
  if (m_marks.empty()) return;
  size_t kept = 0;
  for (size_t i = 0; i < m_count; ++i) {
    if (i < m_marks.size() && m_marks[i]) continue;
    if (kept != i) Row(kept) = Row(i);
    ++kept;
  }
  m_count = kept;
  m_blocks.resize((m_count + kRowsPerBlock - 1) >> kRowShift);
  m_marks.clear();
}

void ResultRows::Permute(std::vector<uint32_t> order) {
  // Follows each cycle of the permutation once; a visited place is marked by setting
  // its order entry to its own index.
  for (size_t start = 0; start < order.size() && start < m_count; ++start) {
    if (order[start] == start) continue;
    const ResultRow first = Row(start);
    size_t at = start;
    while (order[at] != start) {
      const size_t from = order[at];
      Row(at) = Row(from);
      order[at] = uint32_t(at);
      at = from;
    }
    Row(at) = first;
    order[at] = uint32_t(at);
  }
}

bool ResultRows::Arrange(const std::vector<uint32_t>& order, ArrangedRows* out) const {
  out->blocks.clear();
  out->count = 0;
  if (order.size() != m_count) return false;
  try {
    out->blocks.resize(m_blocks.size());
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (size_t b = 0; b < m_blocks.size(); ++b) {
    out->blocks[b] = NewBlock();
    if (!out->blocks[b]) {
      out->blocks.clear();
      return false;
    }
  }
  for (size_t i = 0; i < m_count; ++i)
    ::new (&out->blocks[i >> kRowShift][i & kRowMask])
        ResultRow(Row(order[i] < m_count ? order[i] : i));
  out->count = m_count;
  return true;
}

bool ResultRows::Adopt(ArrangedRows&& arranged) {
  if (arranged.count != m_count || arranged.blocks.size() != m_blocks.size()) return false;
  m_blocks.swap(arranged.blocks);
  arranged.blocks.clear();
  arranged.count = 0;
  m_marks.clear();
  return true;
}

bool ResultRows::TextsHoldLineBreaks() const {
  for (size_t b = 0; b < m_text.size(); ++b) {
    const size_t begin = b == 0 ? 1 : 0;  // the first block's first byte holds no text
    const TextBlock& block = m_text[b];
    if (block.used > begin &&
        HasLineBreak(std::string_view(block.bytes.get() + begin, block.used - begin)))
      return true;
  }
  return false;
}

size_t ResultRows::MemoryBytes() const {
  size_t bytes = m_blocks.size() * kRowsPerBlock * sizeof(ResultRow);
  for (const TextBlock& block : m_text) bytes += block.size;
  bytes += m_folders.capacity() * sizeof(ResultFolder);
  return bytes + m_volumes.capacity() * sizeof(ResultVolume);
}

}  // namespace qv
