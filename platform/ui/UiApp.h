// Internal to platform/ui: the QApplication on demand and text conversion.
#pragma once

#include <QString>
#include <string>
#include <string_view>

class QWidget;

namespace qv::ui::detail {

// A QApplication for this process: the existing one, or one created on first use
// (kept for the life of the process). False when there is no display to use.
bool EnsureApplication();

QString FromAnsi(std::string_view ansi);
std::string ToAnsi(const QString& text);

inline QWidget* AsWidget(void* owner) { return static_cast<QWidget*>(owner); }

// One line on stderr saying that a box or dialog was not shown.
void ReportNotShown(const char* what, std::string_view ansiCaption, std::string_view ansiText,
                    const char* answer);

}  // namespace qv::ui::detail
