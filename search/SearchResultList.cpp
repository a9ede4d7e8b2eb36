#include "search/SearchResultList.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <numeric>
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

void BlankLineBreak(char& c) {
  if (c == '\t' || c == '\r' || c == '\n') c = ' ';
}

// TAB, CR and LF in [p, end) become blanks. Eight bytes at a time: a word is looked at
// closely only when one of its bytes is below 14 (the test is exact for any byte value).
void BlankLineBreaks(char* p, char* end) {
  constexpr uint64_t kOnes = 0x0101010101010101ULL, kHigh = 0x8080808080808080ULL;
  for (; end - p >= 8; p += 8) {
    uint64_t word = 0;
    std::memcpy(&word, p, 8);
    if (((word - kOnes * 14) & ~word & kHigh) == 0) continue;
    for (int k = 0; k < 8; ++k) BlankLineBreak(p[k]);
  }
  for (; p < end; ++p) BlankLineBreak(*p);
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

bool SortResultRows(ResultRows& rows, int column, bool ascending) {
  if (column < 0 || rows.Size() < 2) return true;
  std::vector<uint32_t> order;
  try {
    order.resize(rows.Size());
    std::iota(order.begin(), order.end(), 0u);
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return ResultRowBefore(rows, a, b, column, ascending);
    });
  } catch (const std::bad_alloc&) {
    return false;
  }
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
  for (size_t i = 0; i < rows.Size(); ++i) {
    AppendRowLine(rows, i, out.Buffer());
    out.Wrote();
  }
}

void WriteResultList(const ResultRows& rows, CBufferedWriter& out) {
  WriteResultTitles(out);
  WriteResultRows(rows, out);
}

void AppendRowLine(const ResultRows& rows, size_t index, std::string& line) {
  for (int c = 0; c < kResultColumns; ++c) {
    const size_t start = line.size();
    rows.AppendColumnText(index, c, line);
    // A TAB, CR or LF inside a name or comment would split the cell or the line.
    BlankLineBreaks(line.data() + start, line.data() + line.size());
    line += '\t';
  }
  line += '\n';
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
