/*
 * Builds the ">" mask-group menu anew on each call from MaskGroups(), then runs it modally at the
 * button. Choosing a group calls `use` with a copy of that group. The last item opens the mask
 * editor with `owner` as its parent.
 */
#include "viewer/search/MaskGroupMenu.h"

#include <QMenu>

#include "viewer/app/QtText.h"
#include "viewer/search/CMaskEditorDlg.h"

namespace qv {

void PopupMaskGroups(QWidget* owner, QWidget* button,
                     const std::function<void(const MaskGroup&)>& use) {
  QMenu menu(owner);
  menu.setObjectName(QStringLiteral("MaskGroupMenu"));
  const std::vector<MaskGroup>& groups = MaskGroups();
  for (size_t i = 0; i < groups.size(); ++i) {
    QAction* a = menu.addAction(MenuEscaped(FromAnsi(MaskGroupMenuText(groups[i]))));
    a->setObjectName(QString::number(45001 + i));
    // The group is copied: the editor may replace the list while the menu is open.
    QObject::connect(a, &QAction::triggered, owner, [use, group = groups[i]] { use(group); });
  }
  menu.addSeparator();
  QAction* edit = menu.addAction(QStr(433));
  edit->setObjectName(QStringLiteral("45000"));
  QObject::connect(edit, &QAction::triggered, owner, [owner] { EditMaskGroups(owner); });
  // exec blocks until an item is chosen or the menu is dismissed. The point (width, 0) puts the
  // menu's top-left corner at the button's top-right corner.
  menu.exec(button->mapToGlobal(QPoint(button->width(), 0)));
}

}  // namespace qv
