#include "viewer/frame/OptionsCommand.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "viewer/app/COptionsPropertySheet.h"
#include "viewer/app/DialogFont.h"
#include "viewer/app/OptionChanges.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/Commands.h"

namespace qv {
namespace {

int StyleCommand(uint32_t viewType) {
  switch (viewType) {
    case 0:
      return cmd::kViewLargeIcons;
    case 1:
      return cmd::kViewSmallIcons;
    case 2:
      return cmd::kViewList;
    default:
      return cmd::kViewDetails;
  }
}

}  // namespace

void ApplyOptionsToWindow(CChildFrame* frame, const OptionChanges& changes) {
  const ViewerSettings& s = Settings();
  CQuorvaneView* list = frame->GetListView();
  CLeftView* tree = frame->VolumeTree();
  list->ViewSettings().showTooltips = s.showTooltips != 0;
  if (changes.views) {
    // The show values first: the style command refills the list from its tree and
    // keeps the selection.
    list->ApplySettings(s);
    frame->OnCommand(StyleCommand(s.viewType));
    list->Resort();
  }
  if (changes.treeStyles) {
    tree->setMouseTracking(s.oneClickActivate != 0);
    tree->viewport()->setAttribute(Qt::WA_Hover, s.oneClickActivate != 0);
  }
  if (changes.trees) {
    // Volume folders are read again, with the new letter case and "Hide Trash", when
    // a volume is next selected.
    tree->TreeModel()->SetShow(s.show);
    tree->collapseAll();
    tree->setCurrentIndex(tree->TreeModel()->index(0, 0));
    tree->expand(tree->TreeModel()->index(0, 0));
  }
}

void OnOptions(CMainFrame* main) {
  COptionsPropertySheet sheet(main);
  if (DoModalWithDialogFont(&sheet) != QDialog::Accepted) return;
  const OptionChanges changes = ApplyEditedSettings(sheet.Edited(), &Settings());
  SaveSettings(Settings());
  SetDialogFontEnabled(Settings().standardDialogFont == 0);
  QMdiArea* mdi = main->MdiArea();
  QMdiSubWindow* active = mdi->activeSubWindow();
  for (CChildFrame* frame : main->Children()) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(frame->parentWidget()))
      mdi->setActiveSubWindow(sub);
    ApplyOptionsToWindow(frame, changes);
  }
  if (active) mdi->setActiveSubWindow(active);
}

}  // namespace qv
