#include "platform/ui/UiApp.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "platform/CodePage.h"
#include "platform/ui/MessageBox.h"

namespace qv::ui {
namespace {

bool EnvSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

bool HasDisplay() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
  return EnvSet("QT_QPA_PLATFORM") || EnvSet("DISPLAY") || EnvSet("WAYLAND_DISPLAY");
}

namespace detail {

bool EnsureApplication() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) return true;
  if (QCoreApplication::instance()) return false;  // a console application: no widgets
  if (!HasDisplay()) return false;
  static int argc = 1;
  static char name[] = "quorvane";
  static char* argv[] = {name, nullptr};
  // Kept for the life of the process: destroying it while plug-ins or the host still
  // hold widgets (or during static destruction) is not safe.
  static QApplication* app = new QApplication(argc, argv);
  return app != nullptr;
}

QString FromAnsi(std::string_view ansi) { return QString::fromStdString(AnsiToUtf8(ansi)); }

std::string ToAnsi(const QString& text) { return Utf8ToAnsi(text.toStdString()); }

void ReportNotShown(const char* what, std::string_view caption, std::string_view text,
                    const char* answer) {
  std::fprintf(stderr, "%s not shown (no display), answered %s: %s: %s\n", what, answer,
               AnsiToUtf8(caption).c_str(), AnsiToUtf8(text).c_str());
}

}  // namespace detail
}  // namespace qv::ui
