// Texts at the GUI boundary: the program keeps ANSI bytes, Qt shows UTF-16.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {

inline QString FromAnsi(std::string_view ansi) {
  return QString::fromStdString(AnsiToUtf8(ansi));
}
inline std::string ToAnsi(const QString& text) { return Utf8ToAnsi(text.toStdString()); }
// String-table entry `id` as a QString.
inline QString QStr(uint32_t id) { return FromAnsi(Str(id)); }
// A file, volume or window name shown as a menu item: every "&" is text, not a mnemonic.
inline QString MenuEscaped(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }

}  // namespace qv
