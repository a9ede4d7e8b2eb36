// What the options dialog's OK does to the settings record: every edited value that
// differs is copied, and the kinds of change that the open windows must follow are
// reported. Plain C++ over ViewerSettings.
#pragma once

#include "catalogue/ViewerSettings.h"

namespace qv {

struct OptionChanges {
  bool views = false;       // list contents, style, sorting or activation changed
  bool trees = false;       // "Show" or "Hide Trash": volume folders are read again
  bool treeStyles = false;  // "One Click Activate": the trees' hot tracking
};

// Copies `edited` into `settings`. A "Sort" above 4 is stored as 10. "Detect File
// Status" is not edited by the dialog and stays.
OptionChanges ApplyEditedSettings(const ViewerSettings& edited, ViewerSettings* settings);

}  // namespace qv
