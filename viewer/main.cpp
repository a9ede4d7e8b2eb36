// qvview: the catalogue viewer.
#include <QApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "catalogue/OutOfMemory.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/CPaneSplitterWnd.h"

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
      "Opens a catalogue database (.qvd) or a self-viewing copy in the viewer.\n"
      "Without a catalogue the viewer opens its own file when it carries one.\n"
      "--screenshot renders the window into a PNG file and ends (works on the\n"
      "offscreen platform): with the catalogue's first volume selected, or with the\n"
      "folder of the path selected (a last part naming a file selects its row).\n"
      "Settings: $QV_REGISTRY_DIR (default ~/.config/quorvane).\n");
}

// Selects the volume and folders of `path` ("Volume\Folder\..."; stored names), or
// the first volume without one; a last part that is no folder selects that file's row.
void SelectPath(qv::CChildFrame* frame, const QString& path) {
  qv::CLeftView* tree = frame->VolumeTree();
  auto* model = tree->TreeModel();
  const QModelIndex root = model->index(0, 0);
  const QStringList parts =
      path.split(QRegularExpression(QStringLiteral("[\\\\/]")), Qt::SkipEmptyParts);
  QModelIndex volume = model->index(0, 0, root);
  for (int r = 0; !parts.isEmpty() && r < model->rowCount(root); ++r)
    if (model->index(r, 0, root).data().toString() == parts.front()) volume = model->index(r, 0, root);
  if (!volume.isValid()) return;
  tree->setCurrentIndex(volume);
  tree->expand(volume);
  for (int i = 1; i < parts.size(); ++i) {
    const std::string name = qv::ToAnsi(parts[i]);
    if (tree->SelectChildFolder(name)) continue;
    qv::CQuorvaneView* list = frame->GetListView();
    list->CurrentView()->setFocus();  // the comment window follows the focused pane
    for (int r = 0; r < list->Model()->rowCount(); ++r)
      if (list->Model()->StoredName(r) == name) list->SelectOnly(r);
    break;
  }
}

void ScheduleScreenshot(qv::CViewerApp* viewer, const QString& out, const QString& path) {
  QTimer::singleShot(1500, [viewer, out, path] {
    qv::CMainFrame* main = viewer->MainFrame();
    if (qv::CChildFrame* frame = main->ActiveChild()) {
      frame->Splitter()->setSizes({300, main->width() - 300});  // the root's full path shows
      SelectPath(frame, path);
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
  CGuardedApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Quorvane 3 Viewer"));
  QStringList args = QApplication::arguments();
  args.removeFirst();
  QString screenshot, selectPath;
  if (!args.isEmpty() && args.front() == QStringLiteral("--screenshot")) {
    if (args.size() < 3) {
      Usage();
      return 2;
    }
    screenshot = args[1];
    if (args.size() > 3) selectPath = args[3];
    args = args.mid(2, 1);
  }
  qv::CViewerApp viewer;
  if (!viewer.InitInstance(args, screenshot.isEmpty())) return 1;
  if (!screenshot.isEmpty()) {
    viewer.MainFrame()->resize(1200, 680);
    ScheduleScreenshot(&viewer, screenshot, selectPath);
  }
  return QApplication::exec();
}
