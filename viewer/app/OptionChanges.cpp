/*
 * Copies the options dialog's values into the live settings and reports which kinds of window
 * refresh the differences need. Values in the view list are compared one by one and written only
 * when they differ; the remaining values are copied as they are and report nothing.
 */
#include "viewer/app/OptionChanges.h"

namespace qv {

OptionChanges ApplyEditedSettings(const ViewerSettings& edited, ViewerSettings* s) {
  OptionChanges changes;
  // The values whose change refills the lists.
  uint32_t ViewerSettings::*const viewValues[] = {
      &ViewerSettings::showSystemIcons,
      &ViewerSettings::showThumbnails,
      &ViewerSettings::showArchives,
      &ViewerSettings::showFiles,
      &ViewerSettings::showFolders,
      &ViewerSettings::show,
      &ViewerSettings::viewType,
      &ViewerSettings::onlyBytes,
      &ViewerSettings::oneClickActivate,
      &ViewerSettings::hideTrash,
      &ViewerSettings::sort,
      &ViewerSettings::autoAdjustNameColumn,
      &ViewerSettings::sortType,
  };
  for (auto member : viewValues) {
    uint32_t value = edited.*member;
    // Sort values above 4 collapse to 10 before comparing, so an edited 7 against a stored 10
    // counts as unchanged.
    if (member == &ViewerSettings::sort && value > 4) value = 10;
    if (value == s->*member) continue;
    changes.views = true;
    if (member == &ViewerSettings::show || member == &ViewerSettings::hideTrash)
      changes.trees = true;
    if (member == &ViewerSettings::oneClickActivate) changes.treeStyles = true;
    s->*member = value;
  }
  s->showTooltips = edited.showTooltips;
  // The folder is cut to at most kMaxDefaultFolder bytes.
  s->defaultQvdFolder = edited.defaultQvdFolder.substr(0, kMaxDefaultFolder);
  s->reloadLastQvdAtStartup = edited.reloadLastQvdAtStartup;
  s->standardDialogFont = edited.standardDialogFont;
  s->showMaximized = edited.showMaximized;
  return changes;
}

}  // namespace qv
