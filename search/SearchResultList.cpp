#include "search/SearchResultList.h"

#include <algorithm>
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

void WriteResultList(const ResultRows& rows, CBufferedWriter& out) {
  for (int c = 0; c < kResultColumns; ++c) {
    out.Write(ResultColumnTitle(c));
    out.Put('\t');
  }
  out.Put('\n');
  for (size_t i = 0; i < rows.Size(); ++i) {
    AppendRowLine(rows, i, out.Buffer());
    out.Wrote();
  }
}

void AppendRowLine(const ResultRows& rows, size_t index, std::string& line) {
  for (int c = 0; c < kResultColumns; ++c) {
    const size_t start = line.size();
    rows.AppendColumnText(index, c, line);
    // A TAB, CR or LF inside a name or comment would split the cell or the line.
    for (size_t k = start; k < line.size(); ++k)
      if (line[k] == '\t' || line[k] == '\r' || line[k] == '\n') line[k] = ' ';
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
