#include "search/SearchResultList.h"

#include <algorithm>
#include <cstdio>

#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

template <typename T>
int Order(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

std::string HeaderLine() {
  std::string line;
  for (int c = 0; c < kResultColumns; ++c) line += ResultColumnTitle(c) + '\t';
  return line + '\n';
}

std::string RowLine(const SearchResultItem& row) {
  std::string line;
  for (int c = 0; c < kResultColumns; ++c) line += row.ColumnText(c) + '\t';
  return line + '\n';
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

int CompareResultColumn(const SearchResultItem& a, const SearchResultItem& b, int column) {
  switch (column) {
    case kResName:
      return CompareFolded(a.displayName, b.displayName);
    case kResRating:
      return Order(a.item.m_rating, b.item.m_rating);
    case kResPath:
      return CompareFolded(a.path, b.path);
    case kResSize:
      return Order(a.item.m_size, b.item.m_size);
    case kResDate:
    case kResTime:
      return Order(a.item.m_time, b.item.m_time);
    default:
      return 0;
  }
}

bool ResultRowBefore(const SearchResultItem& a, const SearchResultItem& b, int column,
                     bool ascending) {
  if (a.IsFolder() != b.IsFolder()) return a.IsFolder();
  const int order = CompareResultColumn(a, b, column);
  return ascending ? order < 0 : order > 0;
}

void SortResultRows(ResultRows& rows, int column, bool ascending) {
  if (column < 0) return;
  std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
    return ResultRowBefore(*a, *b, column, ascending);
  });
}

std::string ResultListText(const ResultRows& rows) {
  std::string text = HeaderLine();
  for (const auto& row : rows) text += RowLine(*row);
  return text;
}

bool ExportResultList(const std::string& path, const ResultRows& rows) {
  bool ok = false;
  if (FILE* out = std::fopen(path.c_str(), "wb"); out != nullptr) {
    std::string line = HeaderLine();
    ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    for (size_t i = 0; ok && i < rows.size(); ++i) {
      line = RowLine(*rows[i]);
      ok = std::fwrite(line.data(), 1, line.size(), out) == line.size();
    }
    ok = std::fclose(out) == 0 && ok;
  }
  if (!ok)
    ShowMessageText(kMsgExportCreateError, Str(kMsgExportCreateError), MsgButtons::Ok,
                    MsgIcon::Error);
  return ok;
}

}  // namespace qv
