// CInformationDlg: the database and volume information window. It shows the rows
// that BuildInformation made (label and three values, some with an icon) in a
// four-column list; resizable, its placement kept in "Database/Volume Information".
#pragma once

#include "catalogue/Information.h"
#include "viewer/app/CAnchorDialog.h"

class QTreeWidget;

namespace qv {

class CInformationDlg : public CAnchorDialog {
 public:
  CInformationDlg(QWidget* parent, const Information& info);

  QTreeWidget* List() const { return m_list; }
  void done(int result) override;

 private:
  QTreeWidget* m_list;
};

inline constexpr const char* kInformationSection = "Database/Volume Information";

}  // namespace qv
