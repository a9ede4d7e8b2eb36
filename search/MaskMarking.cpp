/*
 * Applies the file list's marking rules to a vector of selection flags, one per row. Names and the
 * excluded test are read through the MarkRows callbacks. Mask operations compile a CNamePattern
 * with exact case, reporting a compile problem through CompileAndReport before any row is tested.
 */
#include "search/MaskMarking.h"

#include "search/NamePattern.h"

namespace qv {
namespace {

void Compile(CNamePattern& pattern, const std::string& mask, int kind) {
  NamePatternSpec patternSpec;
  patternSpec.text = mask;
  patternSpec.kind = kind;
  patternSpec.caseMode = CaseMode::kExact;
  pattern.CompileAndReport(patternSpec);
}

// An empty excluded function means no row is excluded.
bool Excluded(const MarkRows& rows, int i) { return rows.excluded && rows.excluded(i); }

}  // namespace

void MarkByMask(const MarkRows& rows, const std::string& mask, int kind,
                std::vector<bool>* selected) {
  CNamePattern pattern;
  Compile(pattern, mask, kind);
  // assign drops every earlier selection before the matching rows are marked.
  selected->assign(size_t(rows.count), false);
  for (int i = 0; i < rows.count; ++i)
    if (!Excluded(rows, i) && pattern.Matches(rows.name(i))) (*selected)[size_t(i)] = true;
}

void UnmarkByMask(const MarkRows& rows, const std::string& mask, int kind,
                  std::vector<bool>* selected) {
  CNamePattern pattern;
  Compile(pattern, mask, kind);
  // resize keeps the existing flags and adds unselected ones for new rows; only selected rows are
  // tested, so excluded rows need no check.
  selected->resize(size_t(rows.count), false);
  for (int i = 0; i < rows.count; ++i)
    if ((*selected)[size_t(i)] && pattern.Matches(rows.name(i))) (*selected)[size_t(i)] = false;
}

void InvertMarks(const MarkRows& rows, std::vector<bool>* selected) {
  selected->resize(size_t(rows.count), false);
  for (int i = 0; i < rows.count; ++i) (*selected)[size_t(i)] = !(*selected)[size_t(i)];
}

void MarkOrUnmarkAll(const MarkRows& rows, std::vector<bool>* selected) {
  selected->resize(size_t(rows.count), false);
  bool all = true;
  // Stops at the first selectable row that is unselected. With no rows or only excluded rows, all
  // stays true and every flag ends false.
  for (int i = 0; i < rows.count && all; ++i)
    if (!Excluded(rows, i) && !(*selected)[size_t(i)]) all = false;
  for (int i = 0; i < rows.count; ++i) (*selected)[size_t(i)] = !all && !Excluded(rows, i);
}

}  // namespace qv
