// qvview: the catalogue viewer.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "catalogue/OutOfMemory.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/app/Screenshot.h"
#include "viewer/frame/CMainFrame.h"

namespace {

// The viewer's command boundary: an event handler that runs out of memory ends with
// message 116 instead of taking the program down.
class CGuardedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    return qv::GuardMemory(false, [&] { return QApplication::notify(receiver, event); });
  }
};

void Usage() {
  std::printf(
      "Usage: qvview [CATALOGUE]\n"
      "       qvview --screenshot OUT.png CATALOGUE [VOLUME\\FOLDER\\...[\\FILE]]\n"
      "              [--view categories] [--dialog NAME] [--find TEXT]\n"
      "Opens a catalogue database (.qvd) or a self-viewing copy in the viewer.\n"
      "Without a catalogue the viewer opens its own file when it carries one.\n"
      "--screenshot renders the window into a PNG file and ends (works on the\n"
      "offscreen platform): with the catalogue's first volume selected, or with the\n"
      "folder of the path selected (a last part naming a file selects its row).\n"
      "--view categories shows the category tree (PATH is then a category path\n"
      "\"A/B/\"); --dialog NAME opens that window over the catalogue's window and\n"
      "takes the picture once it is filled (--find TEXT: the search dialog after\n"
      "searching for TEXT). Names: %s.\n"
      "Settings: $QV_REGISTRY_DIR (default ~/.config/quorvane).\n",
      qv::ScreenshotDialogNames().join(QStringLiteral(", ")).toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Usage();
      return 0;
    }
  }
  CGuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvane 3 Viewer"));
  QStringList args = QApplication::arguments();
  args.removeFirst();
  qv::ScreenshotRequest screenshot;
  if (!args.isEmpty() && args.front() == QStringLiteral("--screenshot")) {
    QString error;
    if (!qv::ParseScreenshotArgs(&args, &screenshot, &error)) {
      std::fprintf(stderr, "qvview: %s\n", error.toLocal8Bit().constData());
      Usage();
      return 2;
    }
  }
  qv::CViewerApp viewer;
  if (!viewer.InitInstance(args, screenshot.out.isEmpty())) return 1;
  if (!screenshot.out.isEmpty()) {
    viewer.MainFrame()->resize(1200, 680);
    qv::ScheduleScreenshot(&viewer, screenshot);
  }
  return QApplication::exec();
}
