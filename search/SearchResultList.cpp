#include "search/SearchResultList.h"

#include <algorithm>
#include <cstddef>
#include <new>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

bool Cancelled(const std::atomic<bool>* cancel) {
  return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// A row (or a folder) being sorted: its group (folders before files), the key of the
// bytes or the value compared, and its place before the sort, which keeps rows that
// compare equal in their order.
struct SortKey {
  uint64_t key;
  uint32_t index;
  uint32_t group;
};

bool KeyBefore(const SortKey& a, const SortKey& b) {
  if (a.group != b.group) return a.group < b.group;
  if (a.key != b.key) return a.key < b.key;
  return a.index < b.index;
}

// Eight folded bytes of `text` from `offset`, the first the highest, padded with zeros;
// inverted for a descending sort.
uint64_t TextKey(std::string_view text, size_t offset, bool ascending) {
  const uint8_t* lower = CodePageLowerTable();
  uint64_t key = 0;
  for (size_t i = offset; i < offset + 8; ++i)
    key = key << 8 | (i < text.size() ? lower[uint8_t(text[i])] : 0u);
  return ascending ? key : ~key;
}

// Sorts `keys`, which hold the TextKey of the first eight bytes of text(index), as
// CompareFolded orders the texts. Runs of keys that tie take the key of their next eight
// bytes and are sorted again, until the texts of a run have ended: the padding then hid
// only their lengths, the shorter comes first.
template <typename TextOf>
bool SortByText(std::vector<SortKey>& keys, bool ascending, TextOf text,
                const std::atomic<bool>* cancel) {
  std::sort(keys.begin(), keys.end(), KeyBefore);
  struct Run {
    size_t begin, end, offset;  // the keys of [begin, end) tie on the bytes before offset
  };
  std::vector<Run> runs;
  auto pushTies = [&](size_t begin, size_t end, size_t offset) {
    for (size_t i = begin; i < end;) {
      size_t j = i + 1;
      while (j < end && keys[j].group == keys[i].group && keys[j].key == keys[i].key) ++j;
      if (j - i > 1) runs.push_back({i, j, offset});
      i = j;
    }
  };
  pushTies(0, keys.size(), 8);
  while (!runs.empty()) {
    if (Cancelled(cancel)) return false;
    const Run run = runs.back();
    runs.pop_back();
    bool ended = true;
    for (size_t i = run.begin; i < run.end; ++i) {
      const std::string_view t = text(keys[i].index);
      if (t.size() > run.offset) ended = false;
      keys[i].key = TextKey(t, run.offset, ascending);
    }
    if (ended) {
      for (size_t i = run.begin; i < run.end; ++i) {
        const uint64_t length = text(keys[i].index).size();
        keys[i].key = ascending ? length : ~length;
      }
    }
    std::sort(keys.begin() + ptrdiff_t(run.begin), keys.begin() + ptrdiff_t(run.end), KeyBefore);
    if (!ended) pushTies(run.begin, run.end, run.offset + 8);
  }
  return true;
}

// The place of each folder's path in folded order (equal paths share it).
bool RankFolders(const ResultRows& rows, std::vector<uint32_t>* rank,
                 const std::atomic<bool>* cancel) {
  const size_t count = rows.FolderCount();
  std::vector<SortKey> keys(count);
  for (size_t f = 0; f < count; ++f)
    keys[f] = {TextKey(rows.FolderPath(uint32_t(f)), 0, true), uint32_t(f), 0};
  auto path = [&rows](uint32_t f) { return rows.FolderPath(f); };
  if (!SortByText(keys, true, path, cancel)) return false;
  rank->assign(count, 0);
  uint32_t place = 0;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 && CompareFolded(path(keys[i - 1].index), path(keys[i].index)) != 0) ++place;
    (*rank)[keys[i].index] = place;
  }
  return true;
}

}  // namespace

bool ResultSortState::Click(int clicked) {
  if (clicked == column) {
    ascending = !ascending;
    return true;
  }
  if (clicked < 0 || clicked >= kResAttributes) return false;
  previous = column;
  column = clicked;
  return true;
}

int CompareResultColumn(const ResultRows& rows, size_t a, size_t b, int column) {
  const ResultRow& x = rows.Row(a);
  const ResultRow& y = rows.Row(b);
  switch (column) {
    case kResName:
      return CompareFolded(rows.Name(a), rows.Name(b));
    case kResRating:
      return Order(x.rating, y.rating);
    case kResPath:
      return x.folder == y.folder ? 0 : CompareFolded(rows.Path(a), rows.Path(b));
    case kResSize:
      return Order(x.size, y.size);
    case kResDate:
    case kResTime:
      return Order(x.time, y.time);
    default:
      return 0;
  }
}

bool ResultRowBefore(const ResultRows& rows, size_t a, size_t b, int column, bool ascending) {
  const bool folderA = rows.Row(a).IsFolder(), folderB = rows.Row(b).IsFolder();
  if (folderA != folderB) return folderA;
  const int order = CompareResultColumn(rows, a, b, column);
  return ascending ? order < 0 : order > 0;
}

bool ResultSortOrder(const ResultRows& rows, int column, bool ascending,
                     std::vector<uint32_t>* order, const std::atomic<bool>* cancel) {
  order->clear();
  const size_t count = rows.Size();
  try {
    std::vector<SortKey> keys(count);
    auto numeric = [ascending](uint64_t value) { return ascending ? value : ~value; };
    std::vector<uint32_t> folderRank;
    if (column == kResPath && !RankFolders(rows, &folderRank, cancel)) return false;
    for (size_t i = 0; i < count; ++i) {
      const ResultRow& row = rows.Row(i);
      SortKey& k = keys[i];
      k.index = uint32_t(i);
      k.group = row.IsFolder() ? 0 : 1;
      switch (column) {
        case kResName:
          k.key = TextKey(rows.Name(i), 0, ascending);
          break;
        case kResRating:
          k.key = numeric(row.rating);
          break;
        case kResPath:
          k.key = numeric(folderRank[row.folder]);
          break;
        case kResSize:
          k.key = numeric(row.size);
          break;
        case kResDate:
        case kResTime:
          k.key = numeric(row.time);
          break;
        default:
          k.key = 0;
          break;
      }
    }
    if (column == kResName) {
      if (!SortByText(
              keys, ascending, [&rows](uint32_t i) { return rows.Name(i); }, cancel))
        return false;
    } else {
      std::sort(keys.begin(), keys.end(), KeyBefore);
    }
    order->resize(count);
    for (size_t i = 0; i < count; ++i) (*order)[i] = keys[i].index;
  } catch (const std::bad_alloc&) {
    order->clear();
    return false;
  }
  return !Cancelled(cancel);
}

bool SortResultRows(ResultRows& rows, int column, bool ascending) {
  if (column < 0 || rows.Size() < 2) return true;
  std::vector<uint32_t> order;
  if (!ResultSortOrder(rows, column, ascending, &order)) return false;
  rows.Permute(std::move(order));
  return true;
}

void WriteResultTitles(CBufferedWriter& out) {
  for (int c = 0; c < kResultColumns; ++c) {
    out.Write(ResultColumnTitle(c));
    out.Put('\t');
  }
  out.Put('\n');
}

void WriteResultRows(const ResultRows& rows, CBufferedWriter& out) {
  // Lines go into one piece of the buffer while the next line's bound (its texts, a TAB
  // after each, then LF) fits in what is left of it: the buffer is sized once for many.
  constexpr size_t kPiece = 16 * 1024;
  CResultCellWriter cells(rows);
  const auto bound = [&](size_t i) { return cells.RowBound(i) + kResultColumns + 1; };
  for (size_t i = 0; i < rows.Size();) {
    const size_t room = std::max(kPiece, bound(i));
    char* p = out.Reserve(room);
    const char* const end = p + room;
    do {
      p = cells.WriteLine(i++, p);
    } while (i < rows.Size() && bound(i) <= size_t(end - p));
    out.Commit(p);
  }
}

void WriteResultList(const ResultRows& rows, CBufferedWriter& out) {
  WriteResultTitles(out);
  WriteResultRows(rows, out);
}

std::string ResultListText(const ResultRows& rows) {
  // A writer with nowhere to write keeps everything in its buffer.
  CBufferedWriter text(SIZE_MAX / 2);
  WriteResultList(rows, text);
  return std::move(text.Buffer());
}

bool ExportResultList(const std::string& path, const ResultRows& rows) {
  CBufferedWriter out;
  bool ok = out.Create(path);
  if (ok) {
    WriteResultList(rows, out);
    ok = out.Close();
  }
  if (!ok)
    ShowMessageText(kMsgExportCreateError, Str(kMsgExportCreateError), MsgButtons::Ok,
                    MsgIcon::Error);
  return ok;
}

}  // namespace qv
