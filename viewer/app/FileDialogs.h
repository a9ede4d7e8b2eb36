// File dialogs with the string table's filters ("Text (*.x)|*.x|All (*.*)|*.*|").
#pragma once

#include <QString>
#include <string>

class QWidget;

namespace qv {

// "Desc (*.a)|*.a|..." (ANSI) -> Qt's "Desc (*.a);;..." form.
QString FilterFromTable(const std::string& ansiFilter);
// A save dialog with an overwrite prompt; empty when cancelled. `defaultSuffix`
// without the dot.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& proposed,
                        const std::string& ansiFilter, const QString& defaultSuffix = {});

}  // namespace qv
