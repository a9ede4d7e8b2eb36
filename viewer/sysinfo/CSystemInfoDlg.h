// CSystemInfoDlg: the system information window: a two-column list of the facts
// that platform/SystemInfo collects (the display's from the primary screen) and an
// OK button. Informational only; nothing is stored.
#pragma once

#include <QDialog>

#include "platform/SystemInfo.h"

class QTreeWidget;

namespace qv {

class CSystemInfoDlg : public QDialog {
 public:
  // `facts` as collected; the display facts are added here.
  CSystemInfoDlg(QWidget* parent, SystemFacts facts);
  QTreeWidget* List() const { return m_list; }

 private:
  QTreeWidget* m_list;
};

// Collects the facts (about one second for the clock rate) and shows the dialog.
void ShowSystemInfo(QWidget* parent);

}  // namespace qv
