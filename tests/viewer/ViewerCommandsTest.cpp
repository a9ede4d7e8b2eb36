// The file list's context menus, the bundled icons, save copy through the core, the
// "open with" fallback of show contents, and the type names of the statistics.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeView>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "ViewerTestEnv.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/ChunkWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Messages.h"
#include "resources/viewer/ViewerStrings.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/browse/FileCommands.h"
#include "viewer/browse/IconLists.h"
#include "viewer/dialogs/COpenWithDlg.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/Commands.h"
#include "viewer/frame/MenuTables.h"

namespace {

namespace fs = std::filesystem;

const char kStored[] = "stored bytes\n";

// Volume "Disk": folder "Docs" and the files "a.txt" and "note one;x.txt", the
// latter with stored contents.
std::string WriteCatalogue(const std::string& name) {
  qv::VolumeSpec volumeSpec;
  volumeSpec.record.m_name = "Disk";
  volumeSpec.record.m_type = 3;
  qv::CVolumeWriter v(volumeSpec);
  qv::FileSpec a;
  a.name = "a.txt";
  a.size = 10;
  v.AddFile(a);
  qv::FileSpec stored;
  stored.name = "note one;x.txt";
  stored.size = sizeof kStored - 1;
  const std::vector<uint8_t> bytes(kStored, kStored + sizeof kStored - 1);
  const auto region = qv::ChunkWriter().Stored(bytes).Take();
  stored.contents.assign(region.begin(), region.end());
  v.AddFile(stored);
  qv::FolderSpec docs;  // a folder's file list follows the files of its parent
  docs.name = "Docs";
  v.BeginFolder(docs);
  v.EndFolder();
  qv::CCatalogueWriter w;
  w.SetVolumeSlots(4);
  w.AddVolume([&v](uint32_t s) { return v.Build(s); });
  const std::string path = qvtest::ViewerTestDir() + "/" + name;
  EXPECT_TRUE(w.WriteTo(path));
  return path;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool DrawsSomething(const QPixmap& pm) {
  const QImage image = pm.toImage().convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qAlpha(image.pixel(x, y)) != 0) return true;
  return false;
}

// The ids of a menu table's items, in order.
std::vector<QString> TableIds(int menuId) {
  std::vector<QString> ids;
  for (const qv::MenuEntry& e : qv::ContextMenu(menuId))
    if (e.kind == qv::MenuKind::Item) ids.push_back(QString::number(e.id));
  return ids;
}

struct ShownMenu {
  QString name;
  std::vector<QString> ids;
};

// Sends a context-menu event and records the popup that it opens (then closes it).
ShownMenu ContextMenuOf(QWidget* target, QContextMenuEvent::Reason reason, const QPoint& pos) {
  ShownMenu shown;
  QTimer::singleShot(0, [&shown] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    shown.name = menu->objectName();
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) shown.ids.push_back(a->objectName());
    menu->close();
  });
  QContextMenuEvent event(reason, pos, target->mapToGlobal(pos), Qt::NoModifier);
  QApplication::sendEvent(target, &event);
  QApplication::processEvents();
  return shown;
}

// Answers the open-with dialog, once it shows, with a program that copies the file it
// is given into `out`; `asked` records that it showed.
void AnswerOpenWith(QTimer& poll, const std::string& out, bool& asked) {
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&poll, out, &asked] {
    auto* dlg = dynamic_cast<qv::COpenWithDlg*>(QApplication::activeModalWidget());
    if (!dlg) return;
    poll.stop();
    asked = true;
    dlg->findChild<QLineEdit*>(QStringLiteral("1000"))
        ->setText(QString::fromStdString("/bin/cp  --target-directory=" + out));
    dlg->findChild<QPushButton*>(QStringLiteral("1"))->click();
  });
  poll.start();
}

// Dispatches events until `done` holds or `limit` has passed; the last answer of `done`.
bool ProcessUntil(const std::function<bool()>& done,
                  std::chrono::milliseconds limit = std::chrono::seconds(10)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done() && std::chrono::steady_clock::now() < end)
    QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

class ViewerCommands : public ::testing::Test {
 protected:
  void SetUp() override { qvtest::ResetRegistry(); }

  qv::CChildFrame* Open(qv::CViewerApp& app, const std::string& path) {
    EXPECT_TRUE(app.OpenDocumentFile(path));
    return app.MainFrame()->ActiveChild();
  }
  // Selects the volume "Disk" in the tree: the list shows its root folder.
  static void ShowDisk(qv::CChildFrame* frame) {
    qv::CLeftView* tree = frame->VolumeTree();
    tree->setCurrentIndex(tree->TreeModel()->index(0, 0, tree->TreeModel()->index(0, 0)));
  }
  static int RowOf(qv::CQuorvaneView* list, const std::string& name) {
    for (int r = 0; r < list->Model()->rowCount(); ++r)
      if (list->Model()->StoredName(r) == name) return r;
    return -1;
  }

  // The catalogue written as `name`, opened with the file with stored contents selected;
  // null when it cannot be.
  qv::CChildFrame* OpenStoredFile(qv::CViewerApp& app, const std::string& name) {
    const std::string path = WriteCatalogue(name);
    if (!app.InitInstance({}, false)) return nullptr;
    qv::CChildFrame* frame = Open(app, path);
    if (!frame) return nullptr;
    ShowDisk(frame);
    qv::CQuorvaneView* list = frame->GetListView();
    const int row = RowOf(list, "note one;x.txt");
    if (row < 0) return nullptr;
    list->SelectOnly(row);
    return frame;
  }

  qv::CScopedRecordingMessages m_messages;
};

TEST_F(ViewerCommands, ContextMenusFollowTheListMode) {
  const std::string path = WriteCatalogue("menus.qvd");
  qv::CViewerApp app;
  ASSERT_TRUE(app.InitInstance({}, false));
  qv::CChildFrame* frame = Open(app, path);
  ASSERT_NE(frame, nullptr);
  app.MainFrame()->show();
  qv::CQuorvaneView* list = frame->GetListView();
  QTreeView* details = list->DetailsView();
  details->resize(600, 300);
  // The menus of the bar are popups: none is drawn inside the bar itself.
  for (QMenu* m : app.MainFrame()->menuBar()->findChildren<QMenu*>())
    EXPECT_TRUE(m->isWindow()) << m->title().toStdString();

  // The database root lists volumes: menu 142, by mouse and by keyboard.
  ShownMenu volumes = ContextMenuOf(details->viewport(), QContextMenuEvent::Mouse, QPoint(5, 5));
  EXPECT_EQ(volumes.name, QStringLiteral("142"));
  EXPECT_EQ(volumes.ids, TableIds(142));
  EXPECT_EQ(ContextMenuOf(details, QContextMenuEvent::Keyboard, QPoint(0, 0)).name,
            QStringLiteral("142"));

  // Folder contents: menu 141.
  ShowDisk(frame);
  ASSERT_EQ(list->Model()->Mode(), qv::ListMode::Folder);
  const int a = RowOf(list, "a.txt");
  ASSERT_GE(a, 0);
  const QPoint onA = details->visualRect(list->Model()->index(a, 0)).center();
  ShownMenu files = ContextMenuOf(details->viewport(), QContextMenuEvent::Mouse, onA);
  EXPECT_EQ(files.name, QStringLiteral("141"));
  EXPECT_EQ(files.ids, TableIds(141));

  // Ctrl + right click: the clicked row alone, then the source menu (32888) of that row.
  list->SelectRows({0, 1, 2}, 2);
  QSignalSpy requested(list, &qv::CQuorvaneView::CommandRequested);
  QString shown;
  QTimer::singleShot(0, [&shown] {
    if (QWidget* popup = QApplication::activePopupWidget()) {
      shown = popup->objectName();
      popup->close();
    }
  });
  QContextMenuEvent ctrlClick(QContextMenuEvent::Mouse, onA, details->viewport()->mapToGlobal(onA),
                              Qt::ControlModifier);
  QApplication::sendEvent(details->viewport(), &ctrlClick);
  EXPECT_EQ(list->SelectedRows(), std::vector<int>{a});
  ASSERT_EQ(requested.count(), 1);
  EXPECT_EQ(requested.front().front().toInt(), qv::cmd::kShellMenu);
  EXPECT_EQ(shown, QStringLiteral("32888"));
  app.MainFrame()->close();
}

TEST_F(ViewerCommands, BundledIconsAndArrowsAlwaysDraw) {
  qv::InitIconLists();
  for (int i = 0; i < qv::kIconCount; ++i) {
    SCOPED_TRACE(140 + i);
    const QIcon bundled = qv::BundledIcon(i);
    ASSERT_FALSE(bundled.isNull());
    EXPECT_EQ(bundled.pixmap(32, 32).size(), QSize(32, 32));
    EXPECT_TRUE(DrawsSomething(bundled.pixmap(16, 16)));
    EXPECT_TRUE(DrawsSomething(qv::ListIcon(i).pixmap(16, 16)));  // theme or bundled
  }
  EXPECT_TRUE(qv::BundledIcon(qv::kIconCount).isNull());
  EXPECT_TRUE(DrawsSomething(qv::SortArrow(true).pixmap(8, 8)));
  EXPECT_TRUE(DrawsSomething(qv::SortArrow(false).pixmap(8, 8)));
  EXPECT_NE(qv::SortArrow(true).pixmap(8, 8).toImage(),
            qv::SortArrow(false).pixmap(8, 8).toImage());

  // Without any icon theme nothing comes from the theme: the bundled pictures stand.
  const QString theme = QIcon::themeName(), fallback = QIcon::fallbackThemeName();
  QIcon::setThemeName(QStringLiteral("qv-no-such-theme"));
  QIcon::setFallbackThemeName(QStringLiteral("qv-no-such-theme"));
  EXPECT_TRUE(qv::DrawableThemeIcon(QStringLiteral("folder")).isNull());
  QIcon::setThemeName(theme);
  QIcon::setFallbackThemeName(fallback);
}

TEST_F(ViewerCommands, SaveCopyGoesThroughTheCore) {
  const std::string path = WriteCatalogue("copy.qvd");
  const std::string other = WriteCatalogue("other.qvd");
  qv::CViewerApp app;
  ASSERT_TRUE(app.InitInstance({}, false));
  qv::CChildFrame* frame = Open(app, path);
  Open(app, other);
  ASSERT_NE(frame, nullptr);
  CQuorvaneDoc& doc = *frame->Document();

  const std::string target = qvtest::ViewerTestDir() + "/copy of copy.qvd";
  EXPECT_EQ(qv::WriteCopy(doc, target), SaveCopyResult::Copied);
  EXPECT_EQ(ReadAll(target), ReadAll(path));
  EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{423});
  EXPECT_EQ(m_messages.StatusTexts().back(), qv::Str(423));

  // Any catalogue open in the program, however its path is spelled, is refused.
  struct Case {
    std::string target;
    SaveCopyResult result;
    uint32_t message;
  };
  const std::string dir = qvtest::ViewerTestDir();
  const Case cases[] = {
      {dir + "/./copy.qvd", SaveCopyResult::AlreadyOpen, 186},
      {dir + "/../" + fs::path(dir).filename().string() + "/other.qvd", SaveCopyResult::AlreadyOpen,
       186},
      {dir + "/no such folder/x.qvd", SaveCopyResult::OpenFailed, 114},
  };
  const std::string otherBytes = ReadAll(other);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    m_messages.Clear();
    EXPECT_EQ(qv::WriteCopy(doc, c.target), c.result);
    EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{c.message});
  }
  EXPECT_EQ(ReadAll(other), otherBytes);
  app.MainFrame()->close();
}

TEST(OpenWith, CommandWordsThenThePathAsOneArgument) {
  const std::string path = "/tmp/a b;rm -rf x $(id) 'q'.txt";
  const struct {
    std::string command;
    std::vector<std::string> argv;
  } cases[] = {
      {"viewer", {"viewer", path}},
      {"  gimp  --new-instance\t-a ", {"gimp", "--new-instance", "-a", path}},
      {"", {}},
      {" \t ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(qv::OpenWithArgv(c.command, path), c.argv) << c.command;
}

TEST_F(ViewerCommands, ShowContentsAsksForAProgramWhenTheDesktopHasNone) {
  qv::CViewerApp app;
  qv::CChildFrame* frame = OpenStoredFile(app, "show.qvd");
  ASSERT_NE(frame, nullptr);

  // No desktop opener can be found on an empty PATH; the program typed into the
  // dialog copies the file it is given into `out`.
  const std::string out = qvtest::ViewerTestDir() + "/opened";
  fs::create_directories(out);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", "", 1);
  QTimer poll;
  bool asked = false;
  AnswerOpenWith(poll, out, asked);
  frame->OnCommand(qv::cmd::kShowContents);
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(m_messages.Ids().empty());

  // The copy arrives with the stored bytes (the program runs on its own).
  const std::string copied = out + "/note one;x.txt";
  for (int i = 0; i < 200 && ReadAll(copied) != kStored; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadAll(copied), kStored);

  // A program that does not exist: message 2000 names it.
  EXPECT_FALSE(qv::RunOpenWith("/nonexistent/viewer -x", copied));
  EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{qv::kMsgCannotStart});
  EXPECT_NE(m_messages.Shown().front().text.find("/nonexistent/viewer\""), std::string::npos);
  app.MainFrame()->close();
}

// Stored contents open as files at their source do: the desktop's opener gets the
// written copy and is not waited for; when it ends with a failure, the open-with
// dialog asks afterwards.
TEST_F(ViewerCommands, ShowContentsOpensWithoutWaitingForTheDesktop) {
  qv::CViewerApp app;
  qv::CChildFrame* frame = OpenStoredFile(app, "opener.qvd");
  ASSERT_NE(frame, nullptr);

  // The stand-in records its arguments, then ends with the status written into
  // `release` once the test lets it (after 10 s on its own).
  const fs::path dir = fs::path(qvtest::ViewerTestDir()) / "opener";
  fs::remove_all(dir);
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "out");
  const fs::path argv = dir / "argv", release = dir / "release", ended = dir / "ended";
  const fs::path script = dir / "bin" / "xdg-open";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << argv.string() << ".part'\n"
                        << "mv '" << argv.string() << ".part' '" << argv.string() << "'\n"
                        << "i=0\nwhile [ ! -s '" << release.string()
                        << "' ] && [ $i -lt 200 ]; do sleep 0.05; i=$((i+1)); done\n"
                        << "touch '" << ended.string() << "'\nexit $(cat '" << release.string()
                        << "')\n";
  fs::permissions(script, fs::perms::owner_all);
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", ((dir / "bin").string() + ":" + savedPath).c_str(), 1);

  for (const int status : {0, 4}) {
    SCOPED_TRACE(status);
    for (const fs::path& p : {argv, release, ended}) fs::remove(p);
    const std::string out = (dir / "out").string();
    QTimer poll;
    bool asked = false;
    AnswerOpenWith(poll, out, asked);
    frame->OnCommand(qv::cmd::kShowContents);
    EXPECT_FALSE(asked);  // the command returned while the opener runs

    ASSERT_TRUE(ProcessUntil([&] { return fs::exists(argv); }));
    const std::string written = ReadAll(argv.string());
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(ReadAll(written.substr(0, written.size() - 1)), kStored);  // one argument
    std::ofstream(release) << status;

    const std::string copied = out + "/note one;x.txt";
    if (status == 0) {
      ASSERT_TRUE(ProcessUntil([&] { return fs::exists(ended); }));
      // The end's report has time to arrive.
      ProcessUntil([] { return false; }, std::chrono::milliseconds(500));
      EXPECT_FALSE(asked);
      EXPECT_FALSE(fs::exists(copied));
    } else {
      EXPECT_TRUE(ProcessUntil([&] { return asked; }));
      EXPECT_TRUE(ProcessUntil([&] { return ReadAll(copied) == kStored; }));
    }
  }
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_TRUE(m_messages.Ids().empty());
  app.MainFrame()->close();
}

}  // namespace
