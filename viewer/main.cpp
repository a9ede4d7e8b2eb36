// qvview: the catalogue viewer.
#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "viewer/app/CViewerApp.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"

namespace {

void Usage() {
  std::printf(
      "Usage: qvview [CATALOGUE]\n"
      "       qvview --screenshot OUT.png CATALOGUE\n"
      "Opens a catalogue database (.qvd) or a self-viewing copy in the viewer.\n"
      "Without a catalogue the viewer opens its own file when it carries one.\n"
      "--screenshot renders the window with the catalogue's first volume selected\n"
      "into a PNG file and ends (works on the offscreen platform).\n"
      "Settings: $QV_REGISTRY_DIR (default ~/.config/quorvane).\n");
}

// Selects the first volume of the active window, then saves a picture of the frame.
void ScheduleScreenshot(qv::CViewerApp* viewer, const QString& out) {
  QTimer::singleShot(1500, [viewer, out] {
    qv::CMainFrame* main = viewer->MainFrame();
    if (qv::CChildFrame* frame = main->ActiveChild()) {
      qv::CLeftView* tree = frame->VolumeTree();
      auto* model = tree->TreeModel();
      const QModelIndex volume = model->index(0, 0, model->index(0, 0));
      if (volume.isValid()) tree->setCurrentIndex(volume);
    }
    QTimer::singleShot(500, [main, out] {
      const bool saved = main->grab().save(out, "PNG");
      std::fprintf(saved ? stdout : stderr, saved ? "saved %s\n" : "cannot save %s\n",
                   out.toLocal8Bit().constData());
      QApplication::exit(saved ? 0 : 1);
    });
  });
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      Usage();
      return 0;
    }
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvane 3 Viewer"));
  QStringList args = QApplication::arguments();
  args.removeFirst();
  QString screenshot;
  if (!args.isEmpty() && args.front() == QStringLiteral("--screenshot")) {
    if (args.size() < 3) {
      Usage();
      return 2;
    }
    screenshot = args[1];
    args = args.mid(2);
  }
  qv::CViewerApp viewer;
  if (!viewer.InitInstance(args, screenshot.isEmpty())) return 1;
  if (!screenshot.isEmpty()) {
    viewer.MainFrame()->resize(1000, 640);
    ScheduleScreenshot(&viewer, screenshot);
  }
  return QApplication::exec();
}
