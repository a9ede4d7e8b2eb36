// CPaneSplitterWnd: a splitter of two panes, each able to hold several views of
// which one is shown. Its layout is kept under "Splitters", value = identifier:
// "%d,%d,%d,%d" = hidden column, size of pane 0, hidden row, size of pane 1
// (default "-1,250,-1,250"; sizes of at least 10).
#pragma once

#include <QSplitter>
#include <optional>
#include <string>
#include <vector>

class QStackedWidget;

namespace qv {

struct SplitterState {
  int hidden = -1;  // hidden column (or row)
  int size0 = 250;
  int hiddenRow = -1;
  int size1 = 250;
};

std::optional<SplitterState> ParseSplitterState(const std::string& text);
std::string FormatSplitterState(const SplitterState& state);

class CPaneSplitterWnd : public QSplitter {
 public:
  CPaneSplitterWnd(int identifier, Qt::Orientation orientation, QWidget* parent);

  // Adds a view to a pane and shows it; returns its index in the pane.
  int AddView(int pane, QWidget* view);
  // Shows view `index` of the pane (-1: the next one, wrapping round).
  void SwitchView(int pane, int index);
  QWidget* CurrentView(int pane) const;
  int CurrentIndex(int pane) const;
  void HideColumn(int column);
  void ShowColumn();
  void ToggleHide(int column);
  int HiddenColumn() const { return m_hidden; }

  void LoadSplitterState();
  void SaveSplitterState() const;

 private:
  int m_id;
  int m_hidden = -1;
  QStackedWidget* m_panes[2];
};

}  // namespace qv
