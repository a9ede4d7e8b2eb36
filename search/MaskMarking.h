// The marking rules of the file list: mark by mask (unselect all, then select every
// matching row), unmark by mask (unselect the selected rows that match), invert, and
// mark or unmark all. The names tested are the stored ones.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qv {

struct MarkRows {
  std::function<std::string(int)> name;   // stored name of row i (ANSI)
  std::function<bool(int)> excluded;      // the ".." row of folder contents
  int count = 0;
};

// `selected` has one flag per row and is changed in place. The pattern is compiled
// per the select-by-mask reading (message 400 and part of name for a broken regex).
void MarkByMask(const MarkRows& rows, const std::string& mask, int kind, std::vector<bool>* selected);
void UnmarkByMask(const MarkRows& rows, const std::string& mask, int kind, std::vector<bool>* selected);
void InvertMarks(const MarkRows& rows, std::vector<bool>* selected);
// All selected (excluded rows not counted): unselect all; else select all but excluded.
void MarkOrUnmarkAll(const MarkRows& rows, std::vector<bool>* selected);

}  // namespace qv
