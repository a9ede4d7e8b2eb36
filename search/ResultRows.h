// ResultRows: the rows of a search result list, compact, in list order.
//
// A row is a fixed 64-byte record of what identifies and sorts it; its name, its comment
// line and the path of its folder live in a text arena of the container, a folder's path
// once for all of its rows. Column texts are made when asked (ColumnText), so a row costs
// its record, its name and its share of a path. The engine fills a batch on the worker
// thread and hands it over whole (AppendRows); the list (qvcat, the dialog's model) reads,
// sorts and exports its own container.
//
//   column | title (string)          | text
//   0      | "Soubor" (143)          | display name (letter case of "Show")
//   1      | "#" (387)               | "[%u]" (388) of a nonzero rating; "" for a volume
//   2      | "Složka souborů" (141)  | path: volume name, "\", folders down to the entry
//   3      | "Velikost" (135)        | "Složka souborů" for a folder, "?" (449) for an
//          |                         | unknown size, else the scaled size
//   4      | "Datum" (277)           | date in the user's short format
//   5      | "Čas" (278)             | time in the user's short format
//   6      | "Atributy" (138)        | "rahsc", "-" for each absent attribute
//   7      | "Komentář" (303)        | first line of the comment, at most 255 characters
//
// Texts are addressed by a 32-bit arena reference (block << 18 | offset); a text never
// spans two blocks. When the arena or the row store cannot grow, Add* answer false and
// the caller reports that memory ran out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/CFileItem.h"
#include "platform/Format.h"
#include "search/MatchRecord.h"
#include "search/RowBlockPool.h"

class CCategoryItem;

namespace qv {

constexpr int kResultColumns = 8;
enum ResultColumn : int {
  kResName = 0,
  kResRating = 1,
  kResPath = 2,
  kResSize = 3,
  kResDate = 4,
  kResTime = 5,
  kResAttributes = 6,
  kResComment = 7,
};

// Message shown when a row's comment cannot be read.
constexpr uint32_t kMsgCommentReadError = 320;
// Longest comment text a row keeps.
constexpr size_t kResultCommentMax = 255;

// One found entry. Positions are the catalogue's; the description follows the stored
// contents (contentsPos + contentsLength), as in every file entry.
struct ResultRow {
  uint64_t size = 0;
  uint64_t time = 0;        // FILETIME
  int64_t ratingPos = 0;    // identifies the entry: the position of its rating word
  int64_t contentsPos = 0;  // files: stored contents, then the description block
  uint32_t contentsLength = 0;
  uint32_t descriptionLength = 0;
  uint32_t attributes = 0;
  uint32_t name = 0;     // arena reference of the stored name
  uint32_t folder = 0;   // index of the row's folder (path, volume slot, category)
  uint32_t comment = 0;  // arena reference of the comment line; 0: none
  uint16_t nameLength = 0;
  uint16_t rating = 0;
  uint16_t commentSlot = 0;
  uint8_t commentLength = 0;
  EntryKind kind = EntryKind::kFile;

  bool IsFolder() const { return (attributes & 0x10) != 0; }
  bool IsVolumeReference() const { return kind == EntryKind::kVolume; }
};
static_assert(sizeof(ResultRow) <= 64, "a result row stays within one cache line");

// What the rows of one folder share. A category row gets a folder of its own (the
// category entry it came from is owned by the document).
struct ResultFolder {
  uint32_t slot = 0;
  uint32_t path = 0;  // arena reference
  uint32_t pathLength = 0;
  const CCategoryItem* category = nullptr;
};

// What the rows of one volume share, by slot.
struct ResultVolume {
  bool known = false;
  uint32_t identity = 0;  // the volume's file area position
  uint16_t type = 0;      // for volume references (their icon)
  std::string name;
};

// A block of ResultRows::kRowsPerBlock row records from the row block pool. Its storage
// is not initialized: only the rows a list has pushed hold rows.
struct RowBlockFree {
  void operator()(ResultRow* rows) const { FreeRowBlock(rows); }
};
using RowBlock = std::unique_ptr<ResultRow[], RowBlockFree>;

// Frees a text block of a list: a block of the row block pool, or the heap block of one
// long text.
struct TextBlockFree {
  bool pooled = true;
  void operator()(char* bytes) const {
    if (pooled)
      FreeRowBlock(bytes);
    else
      delete[] bytes;
  }
};

// Row records in a new order (ResultRows::Arrange), not yet in their list.
struct ArrangedRows {
  std::vector<RowBlock> blocks;
  size_t count = 0;
};

class ResultRows {
 public:
  ResultRows();
  ~ResultRows();
  ResultRows(ResultRows&&) noexcept;
  ResultRows& operator=(ResultRows&&) noexcept;
  ResultRows(const ResultRows&) = delete;
  ResultRows& operator=(const ResultRows&) = delete;

  size_t Size() const { return m_count; }
  bool Empty() const { return m_count == 0; }
  void Clear();

  // Letter case of the names shown (the "Show" setting).
  void SetShow(uint32_t show) { m_show = show; }
  uint32_t Show() const { return m_show; }

  // The volume of `slot`, remembered for its rows.
  bool SetVolume(uint32_t slot, uint32_t identity, uint16_t type, const std::string& name);
  const ResultVolume* Volume(uint32_t slot) const;

  // Starts the folder of the next rows: `path` as the list shows it. A call with the
  // same slot, path and category as the current folder keeps it. False when memory
  // ran out.
  bool BeginFolder(uint32_t slot, std::string_view path, const CCategoryItem* category = nullptr);
  // Appends a row of the current folder; `item` gives every field but the comment.
  // False when memory ran out (nothing is added then).
  bool Add(const CFileItem& item, EntryKind kind, std::string_view comment = {});
  // Appends every row of `batch` (its folders and volumes with them) and empties it
  // (Recycle: the batch is filled again).
  bool AppendRows(ResultRows& batch);
  // Empties the rows but keeps one block of rows and one of texts for the next rows: a
  // batch filled again and again writes to memory it already has.
  void Recycle();

  const ResultRow& Row(size_t index) const {
    return m_blocks[index >> kRowShift][index & kRowMask];
  }
  ResultRow& Row(size_t index) { return m_blocks[index >> kRowShift][index & kRowMask]; }
  const ResultFolder& FolderOf(const ResultRow& row) const { return m_folders[row.folder]; }
  uint32_t Slot(size_t index) const { return FolderOf(Row(index)).slot; }
  const CCategoryItem* Category(size_t index) const { return FolderOf(Row(index)).category; }

  std::string_view Name(size_t index) const {
    const ResultRow& row = Row(index);
    return Text(row.name, row.nameLength);
  }
  std::string_view Path(size_t index) const {
    const ResultFolder& folder = FolderOf(Row(index));
    return Text(folder.path, folder.pathLength);
  }
  // The folders the rows refer to (ResultRow::folder), with their paths.
  size_t FolderCount() const { return m_folders.size(); }
  std::string_view FolderPath(uint32_t folder) const;
  std::string_view Comment(size_t index) const {
    const ResultRow& row = Row(index);
    return Text(row.comment, row.commentLength);
  }
  // The row as a file list item (m_folder is nullptr), for matching it again.
  CFileItem Item(size_t index) const;
  // The same into `item`, whose name keeps its buffer (no allocation per row).
  void FillItem(size_t index, CFileItem* item) const;
  // The text of `column` as the list shows it (CResultCellWriter writes it).
  std::string ColumnText(size_t index, int column) const;
  // Appends the text of `column` to `out`.
  void AppendColumnText(size_t index, int column, std::string& out) const;

  // Find in already found: mark rows to drop, then Compact() removes them all at once,
  // the others keep their order.
  void Mark(size_t index);
  void Compact();
  // Puts the rows in the order of `order` (a permutation of 0..Size()-1).
  void Permute(std::vector<uint32_t> order);
  // The row records in the order of `order` (a permutation of 0..Size()-1), made apart
  // from the list, so another thread can make them while the list is read; Adopt() puts
  // them in place at once. False when memory ran out.
  bool Arrange(const std::vector<uint32_t>& order, ArrangedRows* out) const;
  // Takes records that Arrange made from this list, unchanged since; false (and the
  // list unchanged) when their count differs.
  bool Adopt(ArrangedRows&& arranged);

  // True when a name, path or comment of the rows holds a TAB, CR or LF (one pass over
  // the texts, block by block).
  bool TextsHoldLineBreaks() const;

  // Bytes held by the rows, folders and texts (for the benchmark).
  size_t MemoryBytes() const;

  // Rows are kept in blocks of this many. A batch whose rows fill whole blocks, appended
  // to a list that ends at a block's end, hands its blocks over without a copy.
  static constexpr int kRowShift = 12;  // rows per block: 4096 (256 KB)
  static constexpr size_t kRowsPerBlock = size_t(1) << kRowShift;
  static_assert(kRowsPerBlock * sizeof(ResultRow) == kRowBlockBytes);

 private:
  static constexpr size_t kRowMask = kRowsPerBlock - 1;
  // A text block is one block of the row block pool (256 KB; up to 16384 of them): the
  // texts of a list, like its rows, go to memory the previous list left mapped.
  static constexpr int kTextShift = 18;
  static constexpr size_t kTextBlock = size_t(1) << kTextShift;
  static_assert(kTextBlock == kRowBlockBytes);
  static constexpr size_t kMaxTextBlocks = size_t(1) << (32 - kTextShift);

  // Stores `text`; its reference in `*ref` (0 for an empty text).
  bool StoreText(std::string_view text, uint32_t* ref);
  bool StoreTextInNewBlock(std::string_view text, uint32_t* ref);
  std::string_view Text(uint32_t ref, size_t length) const {
    if (ref == 0 || length == 0) return {};
    return {m_text[ref >> kTextShift].bytes.get() + (ref & (kTextBlock - 1)), length};
  }
  bool SameFolder(const ResultFolder& a, const ResultFolder& b) const;
  bool AddBlock();
  ResultRow* NextRowSlot();
  bool PushRow(const ResultRow& row);
  static RowBlock NewBlock() { return RowBlock(static_cast<ResultRow*>(AllocateRowBlock())); }

  // A text block: kTextBlock bytes of texts, or one longer text alone (at offset 0, or 1
  // in the first block).
  struct TextBlock {
    std::unique_ptr<char[], TextBlockFree> bytes;
    size_t size = 0;
    size_t used = 0;
  };

  std::vector<RowBlock> m_blocks;
  size_t m_count = 0;
  std::vector<TextBlock> m_text;
  std::vector<ResultFolder> m_folders;
  std::vector<ResultVolume> m_volumes;
  std::vector<bool> m_marks;
  uint32_t m_show = 0;
};

// Writes the column texts of rows through a pointer: the one definition of each column's
// text. What the texts of many rows share (the date and time pictures, the zone, the
// string-table texts) is taken when it is made, and whether any text of the rows holds a
// line break at its first line: make one per batch of rows written, with the rows
// complete, on the thread that writes them.
class CResultCellWriter {
 public:
  explicit CResultCellWriter(const ResultRows& rows);

  // The most bytes Write writes for `column` of row `index`.
  size_t Bound(size_t index, int column) const;
  // The most bytes of all the columns of row `index`.
  size_t RowBound(size_t index) const {
    const ResultRow& row = m_rows.Row(index);
    return m_fixedBound + row.nameLength + m_rows.FolderOf(row).pathLength + row.commentLength;
  }
  // The text of `column` of row `index` at `p` (room for Bound bytes); returns its end.
  char* Write(size_t index, int column, char* p);
  // The exported line of row `index` at `p` (room for RowBound + kResultColumns + 1
  // bytes): each column's text followed by TAB, then LF; a TAB, CR or LF inside a text
  // is written as a blank. Returns its end.
  char* WriteLine(size_t index, char* p);

 private:
  char* WriteCell(const ResultRow& row, size_t index, int column, char* p);
  // False when the text holds no TAB, CR or LF.
  bool CellMayBreak(const ResultRow& row, size_t index, int column);
  char* WriteLineCell(const ResultRow& row, size_t index, int column, char* p);

  const ResultRows& m_rows;
  CDateTimeWriter m_dates;
  const std::string& m_rating;  // the picture of a rating ("[%u]")
  std::string_view m_folder;    // the size column of a folder
  std::string_view m_unknownSize;
  size_t m_ratingBound = 0;
  size_t m_sizeBound = 0;
  size_t m_fixedBound = 0;  // of the columns other than name, path and comment
  bool m_datesBreak = false;
  // Whether any text of the rows holds a line break: -1 until the first line asks.
  int m_textsBreak = -1;
  uint32_t m_breakFolder = UINT32_MAX;  // the folder whose path was looked at last
  bool m_folderBreaks = false;
};

// The title of a result column (ANSI), "" outside 0..7.
const std::string& ResultColumnTitle(int column);
// Width of a column in average character widths (15, 4, 16, 10, 10, 9, 6, 6).
int ResultColumnWidth(int column);
// True for the right-aligned columns (size, date, time).
bool ResultColumnRightAligned(int column);

// The first line of a comment (up to the first CR LF), at most 255 characters.
std::string FirstCommentLine(std::string_view text);

}  // namespace qv
