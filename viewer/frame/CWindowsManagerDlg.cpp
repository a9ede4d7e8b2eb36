/*
 * A dialog that lists the frame's MDI subwindows and acts on the selected entries. m_windows runs
 * parallel to the list rows, so Selected maps row i to m_windows[i]. Rebuild refills both together
 * and follows the actions that close or minimise windows. UpdateButtons re-enables the buttons
 * after every selection change.
 */
#include "viewer/frame/CWindowsManagerDlg.h"

#include <QGridLayout>
#include <algorithm>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "viewer/app/DialogFont.h"
#include "viewer/frame/CMainFrame.h"

namespace qv {

CWindowsManagerDlg::CWindowsManagerDlg(CMainFrame* frame) : QDialog(frame), m_frame(frame) {
  setObjectName(QStringLiteral("181"));
  setWindowTitle(QStringLiteral("Okna"));
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("1023"));
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* grid = new QGridLayout(this);
  grid->addWidget(m_list, 0, 0, 8, 1);
  struct Button {
    int id;
    const char* text;
  };
  // Object names carry the button ids. The switch below binds each id to its action, and any id it
  // does not name (here only 2) rejects the dialog.
  const Button buttons[] = {{3, "&Aktivovat"},
                            {6, "&Zavřít zvolená okna"},
                            {1095, "&Kaskáda"},
                            {1017, "Dlaždice &horizontálně"},
                            {32892, "Dlaždice &vertikálně"},
                            {1091, "&Minimalizovat"},
                            {2, "Storno"}};
  int row = 0;
  for (const Button& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    button->setObjectName(QString::number(b.id));
    grid->addWidget(button, row++, 1);
    switch (b.id) {
      case 3: m_activate = button; connect(button, &QPushButton::clicked, this, [this] { ActivateSelected(); }); break;
      case 6: connect(button, &QPushButton::clicked, this, [this] { CloseSelected(); }); break;
      case 1095: connect(button, &QPushButton::clicked, this, [this] { Arrange(0); }); break;
      case 1017: connect(button, &QPushButton::clicked, this, [this] { Arrange(1); }); break;
      case 32892: connect(button, &QPushButton::clicked, this, [this] { Arrange(2); }); break;
      case 1091: connect(button, &QPushButton::clicked, this, [this] { MinimiseSelected(); }); break;
      default: connect(button, &QPushButton::clicked, this, &QDialog::reject); break;
    }
    // Every button except Storno and Aktivovat needs at least one selected window; UpdateButtons
    // handles Aktivovat on its own.
    if (b.id != 2 && b.id != 3) m_needSelection.push_back(button);
  }
  connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { ActivateSelected(); });
  Rebuild();
}

int CWindowsManagerDlg::Run() { return DoModalWithDialogFont(this); }

void CWindowsManagerDlg::Rebuild() {
  m_list->clear();
  m_windows.clear();
  QMdiArea* mdi = m_frame->MdiArea();
  for (QMdiSubWindow* sub : mdi->subWindowList()) {
    // Skips only windows that are hidden without being minimised, so minimised windows stay
    // listed.
    if (!sub->isVisible() && sub->isHidden() && !sub->isMinimized()) continue;
    auto* item = new QListWidgetItem(sub->windowIcon(), sub->windowTitle(), m_list);
    m_windows.push_back(sub);
    // The active window starts selected, so Aktivovat is enabled on opening when there is one.
    if (sub == mdi->activeSubWindow()) item->setSelected(true);
  }
  UpdateButtons();
}

void CWindowsManagerDlg::UpdateButtons() {
  const size_t n = Selected().size();
  for (QPushButton* b : m_needSelection) b->setEnabled(n > 0);
  // Activation needs exactly one selected window, matching the check in ActivateSelected.
  m_activate->setEnabled(n == 1);
}

std::vector<QMdiSubWindow*> CWindowsManagerDlg::Selected() const {
  std::vector<QMdiSubWindow*> out;
  for (int i = 0; i < m_list->count(); ++i)
    if (m_list->item(i)->isSelected()) out.push_back(m_windows[size_t(i)]);
  return out;
}

void CWindowsManagerDlg::CloseSelected() {
  auto selected = Selected();
  // Closes from the last selected window to the first, then refills the list so that closed
  // windows leave it.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it) (*it)->close();
  Rebuild();
}

void CWindowsManagerDlg::Arrange(int how) {
  auto selected = Selected();
  QMdiArea* mdi = m_frame->MdiArea();
  // Painting is suspended while the windows change state and is resumed after arranging.
  mdi->setUpdatesEnabled(false);
  // Every listed window is changed: selected ones are restored to normal size and the rest are
  // minimised, so the arrangement lays out only the chosen windows.
  for (QMdiSubWindow* sub : m_windows) {
    const bool chosen = std::find(selected.begin(), selected.end(), sub) != selected.end();
    if (chosen) sub->showNormal();
    else sub->showMinimized();
  }
  // 0 cascades; any other value tiles, so 1 and 2 both call tileSubWindows.
  if (how == 0) mdi->cascadeSubWindows();
  else mdi->tileSubWindows();
  mdi->setUpdatesEnabled(true);
}

void CWindowsManagerDlg::MinimiseSelected() {
  for (QMdiSubWindow* sub : Selected()) sub->showMinimized();
  Rebuild();
}

void CWindowsManagerDlg::ActivateSelected() {
  auto selected = Selected();
  if (selected.size() != 1) return;
  QMdiSubWindow* sub = selected.front();
  // A minimised window is restored first so that activation shows it at normal size; the dialog
  // then closes as accepted.
  if (sub->isMinimized()) sub->showNormal();
  m_frame->MdiArea()->setActiveSubWindow(sub);
  accept();
}

}  // namespace qv
