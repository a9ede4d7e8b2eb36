// CSelectFilter (dialog 180 "Označit soubory / jednotky"): asks for a mask and its
// kind. History: section "Filter", values "Last Filter 0", ... (at most 23 kept);
// "Last Filter Type" holds the kind last accepted.
#pragma once

#include <QDialog>
#include <string>

#include "search/MaskGroup.h"

class QComboBox;
class QRadioButton;
class QPushButton;

namespace qv {

class CSelectFilter : public QDialog {
 public:
  explicit CSelectFilter(QWidget* parent);
  // Runs the dialog; true on OK.
  bool Run();
  std::string Mask() const { return m_mask; }
  int Kind() const { return m_kind; }

  void accept() override;
  // Takes over a mask group of the ">" menu.
  void UseMaskGroup(const MaskGroup& group);

 private:
  void ShowKind(int kind);
  int KindShown() const;
  void PopupGroups();

  QComboBox* m_combo;
  QRadioButton* m_radios[3];
  QPushButton* m_groups;
  std::string m_mask;
  int m_kind = 0;
};

}  // namespace qv
