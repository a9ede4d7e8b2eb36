// qvview: the catalogue viewer.
#include <QApplication>
#include <cstdio>
#include <cstring>

#include "viewer/app/CViewerApp.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::printf(
          "Usage: qvview [CATALOGUE]\n"
          "Opens a catalogue database (.qvd) or a self-viewing copy in the viewer.\n"
          "Without a catalogue the viewer opens its own file when it carries one.\n"
          "Settings: $QV_REGISTRY_DIR (default ~/.config/quorvane).\n");
      return 0;
    }
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvane 3 Viewer"));
  QStringList args = QApplication::arguments();
  args.removeFirst();
  qv::CViewerApp viewer;
  if (!viewer.InitInstance(args)) return 1;
  return QApplication::exec();
}
