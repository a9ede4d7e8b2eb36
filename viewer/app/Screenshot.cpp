#include "viewer/app/Screenshot.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

#include "viewer/app/CViewerApp.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/CCategoryView.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/CPaneSplitterWnd.h"
#include "viewer/frame/Commands.h"
#include "viewer/search/CFindDlg.h"
#include "viewer/dialogs/CStatisticsDlg.h"

namespace qv {
namespace {

// A window the screenshot can show over the main window: `open` starts it (a modal one
// runs its own loop, so it is started from the event loop after the grab is scheduled);
// the picture is taken once `ready` holds for the window (or after kReadyTimeoutMs).
struct ScreenshotDialog {
  const char* name;
  std::function<void(CMainFrame*, const ScreenshotRequest&)> open;
  std::function<bool(QWidget*)> ready;  // empty: ready once shown
};

const std::vector<ScreenshotDialog>& Dialogs() {
  static const std::vector<ScreenshotDialog> dialogs = {
      {"information", [](CMainFrame* m, const ScreenshotRequest&) {
         m->RunCommand(cmd::kDatabaseInfo); }, {}},
      {"statistics", [](CMainFrame* m, const ScreenshotRequest&) {
         m->RunCommand(cmd::kDatabaseStats); },
       [](QWidget* w) {  // the count has finished and its rows are listed
         auto* dlg = qobject_cast<CStatisticsDlg*>(w);
         return dlg && !dlg->Counting();
       }},
      {"options", [](CMainFrame* m, const ScreenshotRequest&) {
         m->RunCommand(cmd::kOptions); }, {}},
      {"sysinfo", [](CMainFrame* m, const ScreenshotRequest&) {
         m->RunCommand(cmd::kSystemInfo); }, {}},
      {"export", [](CMainFrame* m, const ScreenshotRequest&) {
         m->RunCommand(cmd::kExportSpecial); }, {}},
      {"search", [](CMainFrame* m, const ScreenshotRequest& r) {
         CFindDlg* find = OpenFindDialog(m);
         if (r.findText.isEmpty()) return;
         find->findChild<QComboBox*>(QStringLiteral("1034"))->setEditText(r.findText);
         find->setProperty("awaitSearch", find->StartSearch());
       },
       [](QWidget* w) {  // with --find: once the search has ended and its rows are listed
         auto* find = qobject_cast<CFindDlg*>(w);
         return find && (!find->property("awaitSearch").toBool() || find->SearchDone());
       }},
  };
  return dialogs;
}

const ScreenshotDialog* FindDialog(const QString& name) {
  for (const ScreenshotDialog& d : Dialogs())
    if (name == QLatin1String(d.name)) return &d;
  return nullptr;
}

constexpr int kReadyTimeoutMs = 20000;

// Selects the volume and folders of `path` ("Volume\Folder\..."; stored names), or
// the first volume without one; a last part that is no folder selects that file's row.
void SelectPath(CChildFrame* frame, const QString& path) {
  CLeftView* tree = frame->VolumeTree();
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
    const std::string name = ToAnsi(parts[i]);
    if (tree->SelectChildFolder(name)) continue;
    CQuorvaneView* list = frame->GetListView();
    list->CurrentView()->setFocus();  // the comment window follows the focused pane
    for (int r = 0; r < list->Model()->rowCount(); ++r)
      if (list->Model()->StoredName(r) == name) list->SelectOnly(r);
    break;
  }
}

// The window opened over the main frame: the modal one, else the newest visible dialog.
QWidget* OpenedWindow(QWidget* main) {
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  QWidget* found = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != main && w->isVisible() && qobject_cast<QDialog*>(w)) found = w;
  return found;
}

// A window's picture under a plain title bar (the offscreen platform draws no frames).
QPixmap WithTitleBar(QWidget* window) {
  const QPixmap inner = window->grab();
  const int bar = window->fontMetrics().height() + 8;
  QPixmap framed(inner.width() + 2, inner.height() + bar + 1);
  framed.fill(window->palette().color(QPalette::Highlight));
  QPainter painter(&framed);
  painter.setPen(window->palette().color(QPalette::HighlightedText));
  painter.setFont(window->font());
  painter.drawText(QRect(8, 0, framed.width() - 16, bar), Qt::AlignVCenter | Qt::AlignLeft,
                   window->windowTitle());
  painter.drawPixmap(1, bar, inner);
  return framed;
}

// The main window with `window` drawn over it where it stands (centred when it stands
// outside, as on the offscreen platform before it was placed).
QPixmap Compose(QWidget* main, QWidget* window) {
  QPixmap picture = main->grab();
  if (!window) return picture;
  const QPixmap top = WithTitleBar(window);
  QPoint at = window->geometry().topLeft() - main->geometry().topLeft();
  if (!QRect(QPoint(0, 0), picture.size()).contains(QRect(at, top.size())))
    at = QPoint((picture.width() - top.width()) / 2, (picture.height() - top.height()) / 2);
  QPainter painter(&picture);
  painter.drawPixmap(QPoint(std::max(0, at.x()), std::max(0, at.y())), top);
  return picture;
}

void SaveAndExit(const QPixmap& picture, const QString& out) {
  const bool saved = picture.save(out, "PNG");
  std::fprintf(saved ? stdout : stderr, saved ? "saved %s\n" : "cannot save %s\n",
               out.toLocal8Bit().constData());
  QApplication::exit(saved ? 0 : 1);  // also ends a modal window's loop
}

// Polls every 100 ms until the opened window is there and ready, then saves.
void GrabWhenReady(CMainFrame* main, const ScreenshotDialog* dialog, const QString& out) {
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  auto* poll = new QTimer(main);
  QObject::connect(poll, &QTimer::timeout, main, [=] {
    QWidget* window = OpenedWindow(main);
    const bool timedOut = clock->elapsed() > kReadyTimeoutMs;
    if (!timedOut && (!window || (dialog->ready && !dialog->ready(window)))) return;
    poll->stop();
    if (!window) {
      std::fprintf(stderr, "the %s window did not open\n", dialog->name);
      QApplication::exit(1);
      return;
    }
    // One more pass of the event loop so the last rows and labels are painted.
    QTimer::singleShot(300, main, [=] { SaveAndExit(Compose(main, window), out); });
  });
  poll->start(100);
}

}  // namespace

QStringList ScreenshotDialogNames() {
  QStringList names;
  for (const ScreenshotDialog& d : Dialogs()) names << QLatin1String(d.name);
  return names;
}

bool ParseScreenshotArgs(QStringList* args, ScreenshotRequest* request, QString* error) {
  QStringList positional;
  for (int i = 1; i < args->size(); ++i) {
    const QString& a = (*args)[i];
    QString* value = a == QLatin1String("--view")     ? &request->view
                     : a == QLatin1String("--dialog") ? &request->dialog
                     : a == QLatin1String("--find")   ? &request->findText
                                                      : nullptr;
    if (!value) {
      positional << a;
      continue;
    }
    if (++i >= args->size()) {
      *error = a + QStringLiteral(" needs a value");
      return false;
    }
    *value = (*args)[i];
  }
  if (positional.size() < 2 || positional.size() > 3) {
    *error = QStringLiteral("--screenshot needs OUT.png and CATALOGUE");
    return false;
  }
  if (!request->view.isEmpty() && request->view != QLatin1String("categories")) {
    *error = QStringLiteral("unknown view: ") + request->view;
    return false;
  }
  if (!request->dialog.isEmpty() && !FindDialog(request->dialog)) {
    *error = QStringLiteral("unknown dialog: ") + request->dialog + QStringLiteral(" (one of ") +
             ScreenshotDialogNames().join(QStringLiteral(", ")) + QStringLiteral(")");
    return false;
  }
  request->out = positional[0];
  if (positional.size() > 2) request->path = positional[2];
  *args = QStringList{positional[1]};
  return true;
}

void ScheduleScreenshot(CViewerApp* viewer, const ScreenshotRequest& request) {
  QTimer::singleShot(1500, [viewer, request] {
    CMainFrame* main = viewer->MainFrame();
    if (CChildFrame* frame = main->ActiveChild()) {
      frame->Splitter()->setSizes({300, main->width() - 300});  // the root's full path shows
      if (request.view == QLatin1String("categories")) {
        frame->ShowCategoryTree();
        if (!frame->CategoryView()->SelectCategory(ToAnsi(request.path))) {
          std::fprintf(stderr, "no category %s\n", request.path.toLocal8Bit().constData());
          QApplication::exit(1);
          return;
        }
      } else {
        SelectPath(frame, request.path);
      }
    }
    const ScreenshotDialog* dialog = FindDialog(request.dialog);
    if (!dialog) {
      QTimer::singleShot(500, main, [main, out = request.out] {
        SaveAndExit(main->grab(), out);
      });
      return;
    }
    GrabWhenReady(main, dialog, request.out);
    QTimer::singleShot(0, main, [main, dialog, request] { dialog->open(main, request); });
  });
}

}  // namespace qv
