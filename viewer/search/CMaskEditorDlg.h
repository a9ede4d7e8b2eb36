// The mask editor (dialog 204 "Upravit masky") and the group editor (dialog 205
// "Upravit masku"). The editor works on copies; OK replaces the program's list and
// rewrites "masks.cfg".
#pragma once

#include <vector>

#include "search/MaskGroup.h"
#include "viewer/app/CAnchorDialog.h"

class QListWidget;
class QPushButton;

namespace qv {

class CMaskEditorDlg : public CAnchorDialog {
 public:
  explicit CMaskEditorDlg(QWidget* parent);
  void accept() override;
  std::vector<MaskGroup>& Groups() { return m_groups; }

  void Add();
  void Edit();
  void Copy();
  void Remove();

 private:
  void Refill(int select);
  void UpdateButtons();

  std::vector<MaskGroup> m_groups;
  QListWidget* m_list;
  QPushButton* m_edit;
  QPushButton* m_copy;
  QPushButton* m_remove;
};

// Dialog 205 on one group; true on OK (the group is then replaced).
bool EditMaskGroup(QWidget* parent, MaskGroup* group);
// Runs the mask editor (placement under "Edit Masks").
void EditMaskGroups(QWidget* parent);

}  // namespace qv
