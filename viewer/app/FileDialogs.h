// File dialogs with the string table's filters ("Text (*.x)|*.x|All (*.*)|*.*|").
#pragma once

#include <QString>
#include <functional>
#include <string>

class QWidget;

namespace qv {

// "Desc (*.a)|*.a|..." (ANSI) -> Qt's "Desc (*.a);;..." form.
QString FilterFromTable(const std::string& ansiFilter);
// A save dialog with an overwrite prompt; empty when cancelled. `defaultSuffix`
// without the dot.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposed,
                        const std::string& ansiFilter, const QString& defaultSuffix = {});

// A save dialog that opens in `folder` with no name proposed. `refuse` sees the chosen
// path before the overwrite question: true (it has told the user why) ends the dialog
// with an empty result.
QString AskSaveFileNameIn(QWidget* parent, const QString& title, const QString& folder,
                          const std::string& ansiFilter, const QString& defaultSuffix,
                          const std::function<bool(const QString&)>& refuse);

}  // namespace qv
