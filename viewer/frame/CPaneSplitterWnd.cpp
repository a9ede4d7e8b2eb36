/*
 * Implements a splitter of two panes, each a stack of views showing one at a time, with at most
 * one pane hidden at once. The hidden pane's index lives in m_hidden (-1 while both show). The
 * layout is read from and written to the profile as four comma-separated integers keyed by the
 * splitter's identifier.
 */
#include "viewer/frame/CPaneSplitterWnd.h"

#include <QStackedWidget>
#include <algorithm>
#include <cstdio>

#include "platform/StringTable.h"
#include "catalogue/Profile.h"

namespace qv {

namespace {
// Minimum size of each pane, and the floor for any size read back from the profile.
constexpr int kMinPane = 10;
// Size written for a pane whose current size is not positive or is not read.
constexpr int kDefaultPane = 250;
}  // namespace

std::optional<SplitterState> ParseSplitterState(const std::string& text) {
  SplitterState s;
  // All four fields must convert, so a value such as "1,300" gives no state.
  if (std::sscanf(text.c_str(), "%d,%d,%d,%d", &s.hidden, &s.size0, &s.hiddenRow, &s.size1) != 4)
    return std::nullopt;
  return s;
}

std::string FormatSplitterState(const SplitterState& s) {
  return Format("%d,%d,%d,%d", s.hidden, s.size0, s.hiddenRow, s.size1);
}

CPaneSplitterWnd::CPaneSplitterWnd(int identifier, Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent), m_id(identifier) {
  setChildrenCollapsible(false);
  setOpaqueResize(false);  // the bar is tracked and the sizes applied on release
  for (int i = 0; i < 2; ++i) {
    m_panes[i] = new QStackedWidget(this);
    m_panes[i]->setMinimumSize(kMinPane, kMinPane);
    addWidget(m_panes[i]);
  }
  // Pane 1 takes the extra space when the splitter grows.
  setStretchFactor(1, 1);
}

int CPaneSplitterWnd::AddView(int pane, QWidget* view) {
  QStackedWidget* stack = m_panes[pane];
  const int index = stack->addWidget(view);
  stack->setCurrentIndex(index);
  return index;
}

void CPaneSplitterWnd::SwitchView(int pane, int index) {
  QStackedWidget* stack = m_panes[pane];
  if (stack->count() == 0) return;
  // -1 advances and wraps: with three views and view 2 current, (2 + 1) % 3 shows view 0.
  if (index < 0) index = (stack->currentIndex() + 1) % stack->count();
  if (index >= stack->count()) return;
  stack->setCurrentIndex(index);
  stack->update();
}

QWidget* CPaneSplitterWnd::CurrentView(int pane) const { return m_panes[pane]->currentWidget(); }
int CPaneSplitterWnd::CurrentIndex(int pane) const { return m_panes[pane]->currentIndex(); }

void CPaneSplitterWnd::HideColumn(int column) {
  // Only column 0 or 1, and only while none is hidden; a second hide is ignored until ShowColumn
  // runs.
  if (column < 0 || column > 1 || m_hidden != -1) return;
  m_panes[column]->hide();
  m_hidden = column;
}

void CPaneSplitterWnd::ShowColumn() {
  if (m_hidden == -1) return;
  m_panes[m_hidden]->show();
  m_hidden = -1;
}

void CPaneSplitterWnd::ToggleHide(int column) {
  // Hides `column` when nothing is hidden and shows it again when it is the hidden one; while the
  // other column is hidden nothing happens.
  if (m_hidden == -1) HideColumn(column);
  else if (m_hidden == column) ShowColumn();
}

void CPaneSplitterWnd::LoadSplitterState() {
  const std::string text = GetProfileString("Splitters", Format("%d", m_id), "-1,250,-1,250");
  // An unparsable value falls back to the struct's defaults, which equal the default string.
  SplitterState s = ParseSplitterState(text).value_or(SplitterState{});
  // Sizes are raised to the minimum, so a stored 0 becomes 10.
  setSizes({std::max(s.size0, kMinPane), std::max(s.size1, kMinPane)});
  if (s.hidden == 0 || s.hidden == 1) HideColumn(s.hidden);
}

void CPaneSplitterWnd::SaveSplitterState() const {
  SplitterState s;
  s.hidden = m_hidden;
  // While a column is hidden its sizes are not read, so 250 is written for both: hidden column 1
  // gives "1,250,-1,250".
  if (m_hidden == -1) {
    const QList<int> now = sizes();
    s.size0 = now.size() > 0 && now[0] > 0 ? now[0] : kDefaultPane;
    s.size1 = now.size() > 1 && now[1] > 0 ? now[1] : kDefaultPane;
  }
  WriteProfileString("Splitters", Format("%d", m_id), FormatSplitterState(s));
}

}  // namespace qv
