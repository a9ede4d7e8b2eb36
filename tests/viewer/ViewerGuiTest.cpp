// The viewer's windows under the offscreen platform, on catalogues made by catwriter.
#include <gtest/gtest.h>

#include <gtest/gtest-spi.h>

#include <QAbstractItemModelTester>
#include <QStringListModel>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QTreeView>

#include "ViewerTestEnv.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Messages.h"
#include "viewer/app/CViewerApp.h"
#include "catalogue/Profile.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/browse/CSortHeader.h"
#include "viewer/dialogs/CPasswordDlg.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/CPaneSplitterWnd.h"
#include "viewer/frame/Commands.h"
#include "viewer/frame/ControlBars.h"

namespace {

// Every file gets the same fixed timestamp, so no listing or status text depends on the clock.
qv::FileSpec File(const std::string& name, uint64_t size) {
  qv::FileSpec f;
  f.name = name;
  f.size = size;
  f.time = 132000000000000000ull;
  return f;
}

// The defaults give an unrated folder with no comment slot and attributes 0x10. WriteSample passes
// slot 1 for Docs, rating 5 for Trash and 0x8020 for pack.zip. pack.zip is the folder the browse
// test expects in the tree as "» pack.zip".
qv::FolderSpec Folder(const std::string& name, uint16_t slot = 0, uint8_t rating = 0,
                      uint16_t attrs = 0x10) {
  qv::FolderSpec f;
  f.name = name;
  f.commentSlot = slot;
  f.rating = rating;
  f.attributes = attrs;
  return f;
}

// Volume "Data": files, a commented folder, a rated-5 folder, an archive; volume
// "Pub": an FTP server with pub/sub.
std::string WriteSample(const std::string& name, const std::string& password = {}) {
  // Data has room for three comment slots of 64 bytes each. Docs points at slot 1 through
  // Folder("Docs", 1).
  qv::VolumeSpec data;
  data.record.m_name = "Data";
  data.record.m_type = 3;
  data.record.m_commentSize = 64;
  data.record.m_commentSlots = 3;
  data.comments = {"Volume note", "Docs note"};
  qv::CVolumeWriter v1(data);
  // Files go in out of name order (b before a), so the listing's sort decides row order rather
  // than insertion order. b.txt is 3 GiB and a.txt is 1 GiB; the size sort and the "4.00 GB"
  // selection total (3 + 1 GiB) rely on these sizes.
  v1.AddFile(File("b.txt", 3ull << 30));
  v1.AddFile(File("a.txt", 1ull << 30));
  v1.AddFile(File("c.doc", 10));
  v1.AddFile(File("Read.Me", 5));
  v1.BeginFolder(Folder("Docs", 1));
  v1.AddFile(File("inner.txt", 7));
  v1.EndFolder();
  v1.BeginFolder(Folder("Trash", 0, 5));
  v1.AddFile(File("junk", 1));
  v1.EndFolder();
  v1.BeginFolder(Folder("pack.zip", 0, 0, 0x8020));
  v1.AddFile(File("in.txt", 2));
  v1.EndFolder();
  qv::VolumeSpec pub;
  pub.record.m_name = "Pub";
  pub.record.m_type = 100;
  // Pub has type 100, the type whose paths the browse test expects to be joined with "/".
  qv::CVolumeWriter v2(pub);
  v2.BeginFolder(Folder("pub"));
  v2.BeginFolder(Folder("sub"));
  v2.AddFile(File("x", 1));
  v2.EndFolder();
  v2.EndFolder();
  qv::CCatalogueWriter w;
  // Eight slots with two volumes written give the "2 z 8 jednotek" status text checked at the
  // root.
  w.SetVolumeSlots(8);
  if (!password.empty()) w.SetPassword(password);
  // The lambdas capture v1 and v2 by reference, so Build has to run inside WriteTo while both
  // writers are still alive.
  w.AddVolume([&v1](uint32_t s) { return v1.Build(s); });
  w.AddVolume([&v2](uint32_t s) { return v2.Build(s); });
  const std::string path = qvtest::ViewerTestDir() + "/" + name;
  // EXPECT rather than ASSERT, because gtest's ASSERT cannot be used in a function that returns a
  // value. On failure the path is still returned, and the caller's InitInstance fails instead.
  EXPECT_TRUE(w.WriteTo(path));
  return path;
}

// Searches only the direct children of `parent` in column 0, by display text. It returns an
// invalid index when nothing matches, and callers hand that on to setCurrentIndex or test it with
// isValid.
QModelIndex FindChild(qv::CLeftView* tree, const QModelIndex& parent, const QString& text) {
  auto* m = tree->TreeModel();
  for (int r = 0; r < m->rowCount(parent); ++r) {
    QModelIndex i = m->index(r, 0, parent);
    if (m->data(i, Qt::DisplayRole).toString() == text) return i;
  }
  return {};
}

// Stored names of the list model's rows in display order, including the ".." row when the model
// has one.
std::vector<std::string> Names(qv::CQuorvaneView* list) {
  std::vector<std::string> out;
  for (int r = 0; r < list->Model()->rowCount(); ++r) out.push_back(list->Model()->StoredName(r));
  return out;
}

// The pixels of `section` that differ between two grabs of the same header, as their
// bounding box in header coordinates (empty when nothing changed).
QRect ChangedPixels(const QImage& a, const QImage& b, const QRect& section) {
  // QRect |= takes the bounding union, and a null box yields the first pixel. For example,
  // differences at (10,2) and (14,6) give a 5x5 box at (10,2).
  QRect box;
  for (int y = section.top(); y <= section.bottom(); ++y)
    for (int x = section.left(); x <= section.right(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) box |= QRect(x, y, 1, 1);
  return box;
}

// A model that breaks the rules: its parent() of a top-level row is the row itself.
class CBrokenModel : public QStringListModel {
 public:
  CBrokenModel() : QStringListModel({QStringLiteral("a"), QStringLiteral("b")}) {}
  // Returning the child as its own parent breaks the parent/child contract that
  // QAbstractItemModelTester checks.
  QModelIndex parent(const QModelIndex& child) const override { return child; }
};

// The checks object is built and destroyed inside the block, so its finding has to surface as a
// non-fatal failure whose text contains "model tester".
TEST(ModelChecks, AFindingFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        CBrokenModel broken;
        qvtest::CModelChecks checks{&broken};
      },
      "model tester");
}

class ViewerGui : public ::testing::Test {
 protected:
  // Clears the profile so values written by earlier tests, such as Hide Trash, do not leak into
  // this one.
  void SetUp() override { qvtest::ResetRegistry(); }
  // Records every message shown; tests compare its Ids() to expect either none or specific message
  // numbers.
  qv::CScopedRecordingMessages m_messages;
};

TEST_F(ViewerGui, BrowsesRootVolumesFoldersAndArchives) {
  const std::string path = WriteSample("c.qvd");
  qv::CViewerApp app;
  ASSERT_TRUE(app.InitInstance({QString::fromStdString(path)}, false));
  qv::CChildFrame* frame = app.MainFrame()->ActiveChild();
  ASSERT_NE(frame, nullptr);
  qv::CLeftView* tree = frame->VolumeTree();
  qv::CQuorvaneView* list = frame->GetListView();
  qvtest::CModelChecks checks{list->Model(), tree->TreeModel()};

  // The root lists the volumes and the count against the maximum.
  EXPECT_EQ(list->Model()->Mode(), qv::ListMode::Volumes);
  // At the root, the list shows the volumes in the order they were written.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Data", "Pub"}));
  EXPECT_EQ(frame->StatusPane(1), QString::fromUtf8("2 z 8 jednotek"));

  // A volume: "..", folders and archives, then files by name.
  const QModelIndex root = tree->TreeModel()->index(0, 0);
  // Changing the tree's current index is what refills the list; the list is never navigated
  // directly here.
  tree->setCurrentIndex(FindChild(tree, root, "Data"));
  // ".." comes first, then folders and the archive by name regardless of case (Docs, pack.zip,
  // Trash), then the files.
  EXPECT_EQ(Names(list), (std::vector<std::string>{"..", "Docs", "pack.zip", "Trash", "a.txt",
                                                   "b.txt", "c.doc", "Read.Me"}));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("c.qvd - [Data\\]"));
  EXPECT_TRUE(frame->StatusPane(1).endsWith(QString::fromUtf8("v 5 souborech")))
      << frame->StatusPane(1).toStdString();

  // Descending by size: the groups stay, the files reverse.
  frame->OnCommand(qv::cmd::kSortSize);
  // With size descending, ".." stays first and folders stay ahead of files. The files run b.txt (3
  // GiB), a.txt (1 GiB), c.doc (10 bytes), Read.Me (5 bytes).
  frame->OnCommand(qv::cmd::kSortDescending);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"..", "Trash", "pack.zip", "Docs", "b.txt",
                                                   "a.txt", "c.doc", "Read.Me"}));

  // Clicking "Jméno" moves the arrow there, at the right end of the section; a second
  // click turns it around. Only the arrow's pixels change, and the title keeps clear.
  auto* header = qobject_cast<qv::CSortHeader*>(list->DetailsView()->header());
  ASSERT_NE(header, nullptr);
  // Section 0's rectangle in header coordinates. It must be wider than 60 px so the arrow and the
  // title checks below have room.
  const QRect name(header->sectionViewportPosition(0), 0, header->sectionSize(0), header->height());
  ASSERT_GT(name.width(), 60);
  const QImage bySize = header->grab().toImage();
  // Emitting sectionClicked runs the view's sort handling without a mouse event. Moving to column
  // 0 keeps the descending direction, and a second click flips it to ascending.
  emit header->sectionClicked(0);
  EXPECT_EQ(list->SortKey(), 0);
  EXPECT_FALSE(list->Ascending());
  const QImage byName = header->grab().toImage();
  emit header->sectionClicked(0);
  EXPECT_TRUE(list->Ascending());
  const QImage byNameUp = header->grab().toImage();
  const QRect arrow = header->ArrowRect(0);
  EXPECT_EQ(arrow.size(), QSize(8, 8));
  EXPECT_TRUE(header->ArrowRect(2).isNull());
  // Each pair of grabs may differ only inside ArrowRect(0), and only in the right third of the
  // section.
  for (const QRect changed :
       {ChangedPixels(bySize, byName, name), ChangedPixels(byName, byNameUp, name)}) {
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(arrow.contains(changed))
        << changed.x() << "," << changed.y() << " " << changed.width() << "x" << changed.height();
    EXPECT_GE(changed.left(), name.left() + 2 * name.width() / 3);
  }
  // The arrow ends within 8 px of the section's right edge. The title's width plus 8 px still fits
  // to the left of the arrow.
  EXPECT_LT(name.right() - arrow.right(), 8);
  EXPECT_LE(header->fontMetrics().horizontalAdvance(QString::fromUtf8("Jméno")) + 8,
            arrow.left() - name.left());
  // Size descending is restored so that rows 3, 4 and 5 below are Docs, b.txt and a.txt.
  frame->OnCommand(qv::cmd::kSortSize);
  frame->OnCommand(qv::cmd::kSortDescending);

  // Two files and a folder selected: message 111 counts them.
  list->SelectRows({3, 4, 5}, 5);
  // One folder and two files totalling 3 + 1 = 4 GiB give "4.00 GB".
  EXPECT_EQ(frame->StatusPane(0), QString::fromUtf8("Označeno 1 složek a 4.00 GB v 2 souborech"));

  // A folder with its comment; the archive shows "» name".
  tree->setCurrentIndex(FindChild(tree, FindChild(tree, root, "Data"), "Docs"));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("c.qvd - [Data\\Docs]"));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"..", "inner.txt"}));
  tree->setFocus();
  tree->UpdateSelectionInfo();
  // The archive appears in the tree under Data with the "» " prefix.
  EXPECT_TRUE(
      FindChild(tree, FindChild(tree, root, "Data"), QString::fromUtf8("» pack.zip")).isValid());

  // ".." goes up and selects the folder that was left.
  list->SelectOnly(0);
  // Activating the ".." row moves to the parent folder.
  emit list->Activated(0);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("c.qvd - [Data\\]"));
  ASSERT_EQ(list->SelectedRows().size(), 1u);
  // After going up, only the folder that was left (Docs) is selected.
  EXPECT_EQ(list->Model()->StoredName(list->SelectedRows().front()), "Docs");

  // An FTP volume builds its paths with "/".
  tree->collapse(FindChild(tree, root, "Data"));
  const QModelIndex pubVolume = FindChild(tree, root, "Pub");
  tree->setCurrentIndex(pubVolume);
  // pub's children are only found once Pub has been made current, which loads them.
  tree->setCurrentIndex(FindChild(tree, FindChild(tree, pubVolume, "pub"), "sub"));
  EXPECT_EQ(tree->CurrentPath(), "Pub/pub/sub");
  // Data is neither current nor expanded: its folders were dropped.
  EXPECT_EQ(tree->TreeModel()->rowCount(FindChild(tree, root, "Data")), 0);
  // The whole walk through the catalogue showed no message.
  EXPECT_TRUE(m_messages.Ids().empty());
  // Closing the main frame ends the session; the restart test shows this is the step that stores
  // layout and workspace in the profile.
  app.MainFrame()->close();
}

TEST_F(ViewerGui, MarksByMaskAndInverts) {
  const std::string path = WriteSample("m.qvd");
  qv::CViewerApp app;
  ASSERT_TRUE(app.InitInstance({QString::fromStdString(path)}, false));
  qv::CChildFrame* frame = app.MainFrame()->ActiveChild();
  frame->VolumeTree()->setCurrentIndex(
      FindChild(frame->VolumeTree(), frame->VolumeTree()->TreeModel()->index(0, 0), "Data"));
  qv::CQuorvaneView* list = frame->GetListView();
  // "/" separates the two masks; mode 0 marks a.txt, b.txt and c.doc.
  list->ApplyMask(true, "*.txt/*.doc", 0);
  std::vector<std::string> marked;
  for (int r : list->SelectedRows()) marked.push_back(list->Model()->StoredName(r));
  EXPECT_EQ(marked, (std::vector<std::string>{"a.txt", "b.txt", "c.doc"}));
  list->ApplyMask(false, "b", 1);
  // Of the three marked rows, only b.txt is unmarked, leaving two.
  EXPECT_EQ(list->SelectedRows().size(), 2u);
  frame->OnCommand(qv::cmd::kInvertMarks);
  // Eight rows with two marked, so inverting marks 8 − 2 = 6.
  EXPECT_EQ(list->SelectedRows().size(), 6u);  // ".." takes part in inverting
  EXPECT_EQ(frame->StatusPane(0).left(9), QString::fromUtf8("Označeno "));
  app.MainFrame()->close();
}

TEST_F(ViewerGui, HideTrashDropsRatedFolders) {
  const std::string path = WriteSample("t.qvd");
  // Written before InitInstance so the app reads it at start. Trash, rated 5, is then absent from
  // both the tree and the list.
  qv::WriteProfileInt("Settings", "Hide Trash", 1);
  qv::CViewerApp app;
  ASSERT_TRUE(app.InitInstance({QString::fromStdString(path)}, false));
  qv::CChildFrame* frame = app.MainFrame()->ActiveChild();
  qv::CLeftView* tree = frame->VolumeTree();
  const QModelIndex data = FindChild(tree, tree->TreeModel()->index(0, 0), "Data");
  tree->setCurrentIndex(data);
  EXPECT_FALSE(FindChild(tree, data, "Trash").isValid());
  const auto names = Names(frame->GetListView());
  EXPECT_EQ(std::count(names.begin(), names.end(), "Trash"), 0);
  app.MainFrame()->close();
}

TEST_F(ViewerGui, LayoutAndSettingsSurviveRestart) {
  const std::string path = WriteSample("l.qvd");
  {
    qv::CViewerApp app;
    ASSERT_TRUE(app.InitInstance({QString::fromStdString(path)}, false));
    // Default settings are written back to the profile at start-up, which is why ViewType reads 3
    // rather than the fallback 99.
    EXPECT_EQ(qv::GetProfileInt("Settings", "ViewType", 99), 3u);  // written back with defaults
    EXPECT_EQ(app.LaunchCount(), 1u);
    app.MainFrame()->setGeometry(40, 50, 700, 500);
    qv::CChildFrame* frame = app.MainFrame()->ActiveChild();
    frame->OnCommand(qv::cmd::kViewList);
    frame->Splitter()->setSizes({180, 400});
    app.MainFrame()->close();
  }
  EXPECT_EQ(qv::GetProfileString("Workspace", "File0"), path);
  EXPECT_FALSE(qv::GetProfileString("MainFrame", "Window Position").empty());
  // The stored splitter string begins with -1 and then the first pane's size, 180, in the same
  // layout FormatSplitterState produces.
  EXPECT_EQ(qv::GetProfileString("Splitters", "0").substr(0, 7), "-1,180,");
  EXPECT_NE(qv::GetProfileInt("View", "hv0", 0), 0u);
  EXPECT_NE(qv::GetProfileInt("Bars\\BarState12333", "sHCX", 0), 0u);
  EXPECT_EQ(qv::GetProfileString("Recent File List", "File1"), path);
  {
    qv::CViewerApp app;
    ASSERT_TRUE(app.InitInstance({}, false));
    EXPECT_EQ(app.LaunchCount(), 2u);
    // Starting with no arguments opens no database window, even though the workspace names a file.
    EXPECT_TRUE(app.MainFrame()->Children().empty());  // no empty database window
    EXPECT_EQ(app.MainFrame()->geometry().topLeft(), QPoint(40, 50));
    ASSERT_EQ(app.RecentFiles().size(), 1u);
    app.MainFrame()->close();
  }
  // Deleting the catalogue makes the next start drop it from the recent file list.
  std::remove(path.c_str());
  {
    qv::CViewerApp app;
    ASSERT_TRUE(app.InitInstance({}, false));
    EXPECT_TRUE(app.RecentFiles().empty());  // the deleted file left the list
    app.MainFrame()->close();
  }
}

TEST_F(ViewerGui, WrongPasswordRetriedThenCancelled) {
  const std::string path = WriteSample("p.qvd", "tajne");
  qv::CViewerApp app;
  ASSERT_TRUE(app.InitInstance({}, false));
  int tries = 0;
  // OpenDocumentFile blocks inside the password dialog's event loop, so this callback polls every
  // 20 ms until the dialog is the active modal widget. The first pass enters a wrong password and
  // presses button "1", after which the dialog stays open with message 178. The second pass
  // presses button "2", and the open fails.
  std::function<void()> drive = [&] {
    auto* dlg = dynamic_cast<qv::CPasswordDlg*>(QApplication::activeModalWidget());
    if (!dlg) {
      QTimer::singleShot(20, drive);
      return;
    }
    auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("1000"));
    if (tries++ == 0) {
      edit->setText(QStringLiteral("spatne"));
      dlg->findChild<QPushButton*>(QStringLiteral("1"))->click();
      EXPECT_TRUE(dlg->isVisible());  // stays open after message 178
      QTimer::singleShot(20, drive);
    } else {
      dlg->findChild<QPushButton*>(QStringLiteral("2"))->click();
    }
  };
  // A zero-delay timer queued before the blocking call fires from within the dialog's event loop.
  QTimer::singleShot(0, drive);
  EXPECT_FALSE(app.OpenDocumentFile(path));
  EXPECT_EQ(tries, 2);
  EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{178});
  EXPECT_TRUE(app.MainFrame()->Children().empty());
  app.MainFrame()->close();
}

}  // namespace
