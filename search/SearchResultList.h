// The search result list as data: the sort of the list, and its export to a text file.
//
// Sorting (column clicks and the end of a run): column -1 does not sort; a folder row
// comes before a file row in both directions; columns 6 and 7 hold every row equal;
// column 0 compares names and 2 paths without regard to letter case, 1 ratings, 3 sizes,
// 4 and 5 modification times; descending reverses the column comparison only. Rows
// that compare equal keep their order.
//
// Export: the column titles each followed by TAB, LF; then per row the column texts
// each followed by TAB, LF. ANSI bytes, no CR. Written as it is made, through one
// buffered writer.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/BufferedWriter.h"
#include "search/ResultRows.h"

namespace qv {

// Message shown when the export file cannot be created or written.
constexpr uint32_t kMsgExportCreateError = 288;

struct ResultSortState {
  int column = -1;  // -1: no sorting
  int previous = -1;
  bool ascending = true;

  // A click on a column header: the current column toggles the direction; another
  // column below 6 becomes current (the direction is kept); 6 and 7 do nothing.
  // Returns true when the list should be sorted again.
  bool Click(int clicked);
};

// <0, 0, >0 by the column alone (no folder rule, no direction).
int CompareResultColumn(const ResultRows& rows, size_t a, size_t b, int column);
// True when row `a` belongs before row `b` (the rules above).
bool ResultRowBefore(const ResultRows& rows, size_t a, size_t b, int column, bool ascending);
// The order that sorts `rows` by the rules above: position i takes row (*order)[i].
// Each row's key is taken once (names and paths by their folded bytes, eight at a time,
// further bytes only for rows that tie), so a comparison touches no row. False when
// memory ran out or `cancel` was set meanwhile.
bool ResultSortOrder(const ResultRows& rows, int column, bool ascending,
                     std::vector<uint32_t>* order, const std::atomic<bool>* cancel = nullptr);
// Sorts the rows in place; false when the order could not be allocated (the rows keep
// their order then).
bool SortResultRows(ResultRows& rows, int column, bool ascending);

// Writes the title line of the export to `out`.
void WriteResultTitles(CBufferedWriter& out);
// Writes the exported lines of the rows of `rows` (no title line) to `out`
// (CResultCellWriter::WriteLine).
void WriteResultRows(const ResultRows& rows, CBufferedWriter& out);
// Writes the exported bytes of `rows` to `out`: the title line, then the rows.
void WriteResultList(const ResultRows& rows, CBufferedWriter& out);
// The exported bytes of `rows`.
std::string ResultListText(const ResultRows& rows);
// Writes the list to `path`; message 288 and false when the file cannot be created or
// written.
bool ExportResultList(const std::string& path, const ResultRows& rows);

}  // namespace qv
