// The viewer as a user drives it: keys (keypad, type-ahead), style changes, bar sizes
// across restarts, tooltips, menus, the mask box, save copy and Qt's own texts; and
// reading a damaged catalogue without message boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QActionGroup>
#include <QLabel>
#include <QListView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "ViewerTestEnv.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/CategoryWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Messages.h"
#include "search/MaskGroup.h"
#include "viewer/app/CViewerApp.h"
#include "catalogue/Profile.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/CPaneSplitterWnd.h"
#include "viewer/frame/Commands.h"
#include "viewer/frame/ControlBars.h"
#include "viewer/frame/MenuTables.h"
#include "viewer/frame/ToolbarImages.h"
#include "viewer/search/CMaskEditorDlg.h"
#include "viewer/search/CSelectFilter.h"

namespace {

using Strings = std::vector<std::string>;

// Every file gets the same time value, so only the name and the size differ between entries.
qv::FileSpec File(const std::string& name, uint64_t size) {
  qv::FileSpec f;
  f.name = name;
  f.size = size;
  f.time = 132000000000000000ull;
  return f;
}

// Volume "Data": five files, folder "Docs" (comment slot 1) and folder "Bad" whose
// comment slot lies outside the volume's comment area; category "Hudba" holds "a.txt"
// and the whole volume.
std::string WriteCatalogue(const std::string& name, bool categories = true) {
  qv::VolumeSpec data;
  data.record.m_name = "Data";
  data.record.m_type = 3;
  // There are two comment slots: the volume's note fills slot 0 and "Docs" uses slot 1. Slot 9,
  // given to "Bad" below, therefore lies past the comment area.
  data.record.m_commentSize = 32;
  data.record.m_commentSlots = 2;
  data.comments = {"Volume note", "Docs note"};
  qv::CVolumeWriter v(data);
  // The index of a.txt is kept so that the category can refer to that file.
  const uint32_t a = v.AddFile(File("a.txt", 30));
  v.AddFile(File("koka.txt", 10));
  v.AddFile(File("kolo.gif", 50));
  v.AddFile(File("kuna.doc", 20));
  v.AddFile(File("zed.txt", 40));
  qv::FolderSpec docs;
  docs.name = "Docs";
  docs.commentSlot = 1;
  v.BeginFolder(docs);
  v.AddFile(File("inner.txt", 7));
  v.EndFolder();
  qv::FolderSpec bad;
  bad.name = "Bad";
  bad.commentSlot = 9;
  v.BeginFolder(bad);
  v.EndFolder();
  qv::CCatalogueWriter w;
  w.SetVolumeSlots(4);
  w.AddVolume([&v](uint32_t s) { return v.Build(s); });
  const qv::CategorySpec music =
      qv::CategoryFolderSpec("Hudba", {qv::FileRefSpec(0, a, "\\"), qv::VolumeRefSpec(0)});
  // Passing false leaves out the category block; AFolderListThatCannotBeReadLeavesNothingHalfShown
  // uses this.
  if (categories) w.SetCategoryBlock([music](uint32_t) { return qv::BuildCategoryBlock({music}); });
  const std::string path = qvtest::ViewerTestDir() + "/" + name;
  // Uses EXPECT rather than ASSERT, because a fatal assertion can only return from a void
  // function.
  EXPECT_TRUE(w.WriteTo(path));
  return path;
}

class ViewerUser : public ::testing::Test {
 protected:
  // Each test starts with an empty registry, so values stored by an earlier test, such as bar
  // widths or the last filter, cannot reach it.
  void SetUp() override { qvtest::ResetRegistry(); }

  // Starts the program, opens `path` and shows the volume "Data".
  qv::CChildFrame* Start(const std::string& path) {
    EXPECT_TRUE(m_app.InitInstance({}, false));
    m_app.MainFrame()->show();
    EXPECT_TRUE(m_app.OpenDocumentFile(path));
    qv::CChildFrame* frame = m_app.MainFrame()->ActiveChild();
    qv::CLeftView* tree = frame->VolumeTree();
    // The first child of the first top-level item is the volume "Data"; making it current fills
    // the list view with that volume's entries.
    tree->setCurrentIndex(tree->TreeModel()->index(0, 0, tree->TreeModel()->index(0, 0)));
    return frame;
  }
  void TearDown() override {
    if (m_app.MainFrame()) m_app.MainFrame()->close();
  }
  static Strings Names(qv::CQuorvaneView* list) {
    Strings out;
    for (int r = 0; r < list->Model()->rowCount(); ++r) out.push_back(list->Model()->StoredName(r));
    return out;
  }
  static Strings Selected(qv::CQuorvaneView* list) {
    Strings out;
    for (int r : list->SelectedRows()) out.push_back(list->Model()->StoredName(r));
    return out;
  }
  // Returns -1 when no row has that name; callers check the result with ASSERT_GE before using it.
  static int RowOf(qv::CQuorvaneView* list, const std::string& name) {
    for (int r = 0; r < list->Model()->rowCount(); ++r)
      if (list->Model()->StoredName(r) == name) return r;
    return -1;
  }

  // Declared before m_app, so it is built before the application and destroyed after it, and it
  // records the ids of messages the program raises during the application's whole lifetime.
  qv::CScopedRecordingMessages m_messages;
  qv::CViewerApp m_app;
};

TEST_F(ViewerUser, ADamagedCommentLeavesAnEmptyCellAndOneStatusText) {
  qv::CChildFrame* frame = Start(WriteCatalogue("damaged.qvd"));
  qv::CQuorvaneView* list = frame->GetListView();
  const int bad = RowOf(list, "Bad");
  ASSERT_GE(bad, 0);
  // Painting the comment column and asking for the tooltips, twice.
  list->DetailsView()->resize(900, 400);
  // The comment is read twice, once by painting and once through the model and tooltip, and the
  // whole round is repeated. The checks below then expect no message box at all and a single
  // status text.
  for (int i = 0; i < 2; ++i) {
    (void)list->DetailsView()->grab();
    EXPECT_EQ(list->Model()->data(list->Model()->index(bad, qv::kColComment), Qt::DisplayRole),
              QString());
    (void)list->Model()->data(list->Model()->index(bad, 0), Qt::ToolTipRole);
  }
  // Lets queued updates reach the status bar before the message checks.
  QApplication::processEvents();
  EXPECT_TRUE(m_messages.Ids().empty());
  EXPECT_EQ(frame->statusBar()->currentMessage(), QString::fromUtf8("Chyba při čtení komentáře!"));
  // The good comments still read.
  EXPECT_EQ(list->Model()->Comment(RowOf(list, "Docs")), "Docs note");
}

// A keypad key as the xcb platform delivers it: the menus' keypad shortcuts never match
// there, so the key press itself reaches the focused view (QTest::keyClick would let the
// offscreen platform's shortcut map run the command before the view saw the key).
void PressKeypadKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
  // Any key other than plus or minus gets the asterisk text.
  const QString text = key == Qt::Key_Plus ? QStringLiteral("+")
                       : key == Qt::Key_Minus ? QStringLiteral("-")
                                              : QStringLiteral("*");
  modifiers |= Qt::KeypadModifier;
  QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
  // sendEvent delivers the press straight to the target widget, so no shortcut map sees it first.
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(target, &release);
}

TEST_F(ViewerUser, KeypadKeysRunTheirCommandsInTheListAndTheTree) {
  qv::CChildFrame* frame = Start(WriteCatalogue("keys.qvd"));
  qv::CQuorvaneView* list = frame->GetListView();
  QTreeView* details = list->DetailsView();
  details->setFocus();
  list->SelectOnly(RowOf(list, "a.txt"));
  // The row count includes the ".." row.
  const size_t rows = size_t(list->Model()->rowCount());
  // Worked example: with only a.txt marked, inverting marks the other rows-1 rows, including "..".
  // The first Ctrl+* then marks everything except "..", still rows-1 rows, and the second Ctrl+*
  // clears them all.
  PressKeypadKey(details, Qt::Key_Asterisk);  // invert
  EXPECT_EQ(list->SelectedRows().size(), rows - 1);
  EXPECT_EQ(list->SelectedRows().front(), 0);  // ".." takes part in inverting
  PressKeypadKey(details, Qt::Key_Asterisk, Qt::ControlModifier);
  EXPECT_EQ(list->SelectedRows().size(), rows - 1);  // all but ".."
  EXPECT_EQ(list->SelectedRows().front(), 1);
  PressKeypadKey(details, Qt::Key_Asterisk, Qt::ControlModifier);
  EXPECT_TRUE(list->SelectedRows().empty());  // all were marked: none now
  // Through the platform's shortcut map (offscreen) the command runs once, not twice.
  QTest::keyClick(details, Qt::Key_Asterisk, Qt::KeypadModifier);
  // Inverting an empty selection marks all rows. If the command had run twice, the selection would
  // be empty again.
  EXPECT_EQ(list->SelectedRows().size(), rows);

  // Num + and Num - open the mask box (mark, unmark) from the list and from the tree.
  qv::CLeftView* tree = frame->VolumeTree();
  // Two widgets times two keys gives four separate openings of the mask box.
  for (QWidget* target : {static_cast<QWidget*>(details), static_cast<QWidget*>(tree)}) {
    for (Qt::Key key : {Qt::Key_Plus, Qt::Key_Minus}) {
      bool opened = false;
      // A zero-delay timer fires inside the dialog's modal event loop. If no CSelectFilter is
      // modal at that moment, opened stays false.
      QTimer::singleShot(0, [&opened] {
        if (auto* dlg = dynamic_cast<qv::CSelectFilter*>(QApplication::activeModalWidget())) {
          opened = true;
          dlg->reject();
        }
      });
      target->setFocus();
      PressKeypadKey(target, key);
      EXPECT_TRUE(opened) << target->objectName().toStdString() << " " << key;
    }
  }
  // Ctrl+Num + in the tree expands every branch below the selection, not only this one.
  tree->setCurrentIndex(tree->TreeModel()->index(0, 0));
  tree->collapseAll();
  tree->setFocus();
  PressKeypadKey(tree, Qt::Key_Plus, Qt::ControlModifier);
  const QModelIndex data = tree->TreeModel()->index(0, 0, tree->TreeModel()->index(0, 0));
  EXPECT_TRUE(tree->isExpanded(data));
  EXPECT_GT(tree->TreeModel()->rowCount(data), 0);
}

TEST_F(ViewerUser, AStyleChangeKeepsTheOrderAndTheSelectedEntry) {
  qv::CChildFrame* frame = Start(WriteCatalogue("styles.qvd"));
  qv::CQuorvaneView* list = frame->GetListView();
  frame->OnCommand(qv::cmd::kSortSize);
  frame->OnCommand(qv::cmd::kSortDescending);
  const Strings sorted = Names(list);
  // Worked example: folders come first after "..", then files by size descending: kolo.gif 50,
  // zed.txt 40, a.txt 30, kuna.doc 20, koka.txt 10.
  ASSERT_EQ(sorted, (Strings{"..", "Docs", "Bad", "kolo.gif", "zed.txt", "a.txt", "kuna.doc",
                             "koka.txt"}));
  list->CurrentView()->setFocus();
  list->SelectOnly(RowOf(list, "zed.txt"));
  // Each of the four styles must keep the same order, the same single marked entry and the focus
  // on zed.txt.
  for (int id : {qv::cmd::kViewLargeIcons, qv::cmd::kViewSmallIcons, qv::cmd::kViewList,
                 qv::cmd::kViewDetails}) {
    frame->OnCommand(id);
    EXPECT_EQ(Names(list), sorted) << id;
    EXPECT_EQ(Selected(list), Strings{"zed.txt"}) << id;
    EXPECT_EQ(list->Model()->StoredName(list->FocusedIndex()), "zed.txt") << id;
  }
}

TEST_F(ViewerUser, TypeAheadCollectsTheTypedKeys) {
  qv::CChildFrame* frame = Start(WriteCatalogue("typing.qvd"));
  qv::CQuorvaneView* list = frame->GetListView();
  QTreeView* details = list->DetailsView();
  details->setFocus();
  list->SelectOnly(0);
  // Keys typed within the keyboard input interval are collected into one search text, so "kol"
  // reaches kolo.gif even though koka.txt also starts with "ko".
  QTest::keyClicks(details, QStringLiteral("kol"));
  EXPECT_EQ(Selected(list), Strings{"kolo.gif"});
  // Waiting longer than the interval drops the collected text before the next search begins.
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  list->SelectOnly(0);
  QTest::keyClicks(details, QStringLiteral("kok"));
  EXPECT_EQ(Selected(list), Strings{"koka.txt"});
  // One key again and again walks the names that start with it.
  QTest::qWait(QApplication::keyboardInputInterval() + 50);
  // Starting from koka.txt, the first k moves to kolo.gif and the second k moves to kuna.doc.
  QTest::keyClicks(details, QStringLiteral("kk"));
  EXPECT_EQ(Selected(list), Strings{"kuna.doc"});
}

TEST_F(ViewerUser, TooltipsNameTheCategories) {
  qv::CChildFrame* frame = Start(WriteCatalogue("tips.qvd"));
  qv::CQuorvaneView* list = frame->GetListView();
  const std::string file = list->Model()->Tooltip(RowOf(list, "a.txt"));
  EXPECT_NE(file.find("\n\nKategorie:\nHudba/"), std::string::npos) << file;
  // zed.txt lies in the volume that Hudba holds, yet its tooltip names no category; only a.txt's
  // own file reference produces one.
  EXPECT_EQ(list->Model()->Tooltip(RowOf(list, "zed.txt")).find("Kategorie"), std::string::npos);
  qv::CLeftView* tree = frame->VolumeTree();
  // Making the root current shows the volume list, whose row 0 is "Data". Hudba refers to that
  // volume directly.
  tree->setCurrentIndex(tree->TreeModel()->index(0, 0));  // the volume list
  const std::string volume = list->Model()->Tooltip(0);
  EXPECT_NE(volume.find("\n\nKategorie:\nHudba/\n\n"), std::string::npos) << volume;
}

TEST_F(ViewerUser, TheMaskBoxTakesWhatWasTyped) {
  // The stored filter begins with the text typed below, so automatic completion could turn "*.tx"
  // into the stored entry; the test checks that the typed text is kept.
  qv::WriteProfileString("Filter", "Last Filter 0", "*.txt/*.doc");
  qv::CSelectFilter dlg(nullptr);
  auto* combo = dlg.findChild<QComboBox*>(QStringLiteral("1204"));
  ASSERT_NE(combo, nullptr);
  // Typed as a user types: the dialog shown, the box focused (a completer acts only then).
  dlg.show();
  QApplication::setActiveWindow(&dlg);
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
  combo->lineEdit()->setFocus();
  combo->lineEdit()->clear();
  QTest::keyClicks(combo->lineEdit(), QStringLiteral("*.tx"));
  EXPECT_EQ(combo->currentText(), QStringLiteral("*.tx"));
  dlg.accept();
  EXPECT_EQ(dlg.Mask(), "*.tx");
}

TEST_F(ViewerUser, QtsOwnTextsAreCzech) {
  // InitInstance runs first, because the expected Czech button texts are only checked after the
  // application has been initialised.
  ASSERT_TRUE(m_app.InitInstance({}, false));
  QFileDialog dlg(nullptr);
  // The non-native dialog is requested so that Qt's own widgets, including the button box, exist
  // and can be looked up.
  dlg.setOption(QFileDialog::DontUseNativeDialog);
  dlg.setAcceptMode(QFileDialog::AcceptOpen);
  auto* box = dlg.findChild<QDialogButtonBox*>();
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->button(QDialogButtonBox::Open), nullptr);
  EXPECT_EQ(box->button(QDialogButtonBox::Open)->text().remove('&'), QString::fromUtf8("Otevřít"));
  EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text().remove('&'), QStringLiteral("Storno"));
}

// The list's type names come from the same desktop lookup as qvcat's, in Czech.
TEST_F(ViewerUser, TypeNamesAreTheDesktopsCzechOnes) {
  qv::CChildFrame* frame = Start(WriteCatalogue("types.qvd"));
  qv::CFileListModel* model = frame->GetListView()->Model();
  const int row = RowOf(frame->GetListView(), "koka.txt");
  ASSERT_GE(row, 0);
  EXPECT_EQ(model->data(model->index(row, qv::kColType), Qt::DisplayRole).toString(),
            QString::fromUtf8("prostý textový dokument"));
}

TEST_F(ViewerUser, AnAmpersandInANameIsText) {
  // In menu texts "&" marks a mnemonic, so a name containing it must appear doubled to be shown as
  // the character itself.
  const std::string path = WriteCatalogue("Novák&Syn.qvd");
  qv::CChildFrame* frame = Start(path);
  ASSERT_NE(frame, nullptr);
  qv::CMainFrame* main = m_app.MainFrame();
  QAction* recent = main->Action(qv::cmd::kRecentFirst);
  ASSERT_NE(recent, nullptr);
  EXPECT_TRUE(recent->text().endsWith(QString::fromUtf8("Novák&&Syn.qvd"))) << recent->text().toStdString();
  // The window menu's entries.
  QMenu menu;
  std::vector<qv::MenuEntry> window{{qv::MenuKind::WindowList, 0, nullptr}};
  QMenu* built = main->BuildPopup(window, &menu);
  // Emitting aboutToShow fills the window list without actually showing the menu; the check below
  // looks for the lower-case form of the name.
  emit built->aboutToShow();
  bool found = false;
  for (QAction* a : built->actions())
    if (a->text().contains(QString::fromUtf8("novák&&syn.qvd"))) found = true;
  EXPECT_TRUE(found);
  // The mask editor's labels lead to their boxes.
  bool checked = false;
  // This fires inside the modal loop of the mask editor. checked becomes true as soon as any label
  // exists; every label that starts with "&" must have a buddy.
  QTimer::singleShot(0, [&checked] {
    QWidget* dlg = QApplication::activeModalWidget();
    if (!dlg) return;
    for (QLabel* label : dlg->findChildren<QLabel*>()) {
      if (label->text().startsWith('&')) {
        EXPECT_NE(label->buddy(), nullptr) << label->text().toStdString();
      }
      checked = true;
    }
    static_cast<QDialog*>(dlg)->reject();
  });
  qv::MaskGroup group;
  qv::EditMaskGroup(nullptr, &group);
  EXPECT_TRUE(checked);
}

TEST_F(ViewerUser, ContextMenusHaveNoBlankItemsOrDoubleSeparators) {
  qv::CChildFrame* frame = Start(WriteCatalogue("menus.qvd"));
  ASSERT_NE(frame, nullptr);
  // The three context menus are built one after another, and each is deleted at the end of its
  // pass.
  for (int id : {141, 142, 182}) {
    QMenu* menu = m_app.MainFrame()->BuildPopup(qv::ContextMenu(id), nullptr);
    // Actions are updated after the menu is built, so the visibility checks see the current state.
    m_app.MainFrame()->UpdateActions();
    // Starting at true makes a leading separator fail the check, and the check after the loop
    // catches a trailing one.
    bool lastWasSeparator = true;
    for (QAction* a : menu->actions()) {
      if (!a->isVisible()) continue;
      if (a->isSeparator()) {
        EXPECT_FALSE(lastWasSeparator) << id;
      } else {
        EXPECT_FALSE(a->text().isEmpty()) << id << " " << a->objectName().toStdString();
      }
      lastWasSeparator = a->isSeparator();
    }
    EXPECT_FALSE(lastWasSeparator) << id;
    delete menu;
  }
}

TEST_F(ViewerUser, SaveCopyProposesNoNameAndRefusesTheOpenCatalogueFirst) {
  const std::string path = WriteCatalogue("self.qvd");
  qv::CChildFrame* frame = Start(path);
  // The "unset" value tells apart "the file dialog was never seen" from "the dialog proposed an
  // empty name".
  QString proposed = QStringLiteral("unset");
  bool askedToReplace = false;
  QTimer::singleShot(0, [&] {
    auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dlg) return;
    auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (name) proposed = name->text();
    // This runs after accept, when a question about replacing the file would already be modal. If
    // one appears, it is rejected and whatever modal widget remains is then closed, so the command
    // returns.
    QTimer::singleShot(0, [&] {  // a question about replacing would be modal by then
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        askedToReplace = true;
        box->reject();
        QTimer::singleShot(0, [] {
          if (QWidget* open = QApplication::activeModalWidget()) open->close();
        });
      }
    });
    // The file chosen is the catalogue that is currently open.
    dlg->selectFile(QString::fromStdString(path));
    QMetaObject::invokeMethod(dlg, "accept");
  });
  frame->OnCommand(qv::cmd::kSaveCopy);
  EXPECT_EQ(proposed, QString());
  EXPECT_FALSE(askedToReplace);
  // Exactly one message is expected, and it comes without any replace question before it.
  EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{186});
}

TEST_F(ViewerUser, BarSizesSurviveRestarts) {
  const std::string path = WriteCatalogue("bars.qvd");
  int width = 0;
  // Each run creates a fresh CViewerApp, but the registry is reset only once per test, so the
  // width saved in one run is what the next run starts from.
  for (int run = 0; run < 4; ++run) {
    qv::CViewerApp app;
    ASSERT_TRUE(app.InitInstance({}, false));
    app.MainFrame()->setGeometry(10, 10, 1300, 850);
    app.MainFrame()->show();
    ASSERT_TRUE(app.OpenDocumentFile(path));
    qv::CChildFrame* frame = app.MainFrame()->ActiveChild();
    QApplication::processEvents();
    if (run == 0) {
      // The user drags the border between the bars: the row keeps its width.
      const int row = frame->CommentBar()->width() + frame->PreviewBar()->width();
      // Worked example: if the row of bars is 800 wide, the comment bar gets 254 and the preview
      // bar gets 546, so the total width of the row is unchanged.
      frame->resizeDocks({frame->CommentBar(), frame->PreviewBar()}, {row - 546, 546},
                         Qt::Horizontal);
      QApplication::processEvents();
      width = frame->PreviewBar()->width();
      ASSERT_NEAR(width, 546, 8);
    } else {
      EXPECT_NEAR(frame->PreviewBar()->width(), width, 2) << "start " << run;
    }
    app.MainFrame()->close();
  }
}

// The user drags the separator between the two bars with the mouse: the layout is
// written at once, so a catalogue opened next (the first one still open) takes it.
TEST_F(ViewerUser, ABarLayoutSetByTheUserIsTheOneTheNextWindowTakes) {
  ASSERT_TRUE(m_app.InitInstance({}, false));
  m_app.MainFrame()->setGeometry(10, 10, 1300, 850);
  m_app.MainFrame()->show();
  ASSERT_TRUE(m_app.OpenDocumentFile(WriteCatalogue("first.qvd")));
  qv::CChildFrame* first = m_app.MainFrame()->ActiveChild();
  QApplication::processEvents();
  const QRect comment = first->CommentBar()->geometry();
  const QRect preview = first->PreviewBar()->geometry();
  ASSERT_LT(comment.right(), preview.left());
  // The press lands in the gap between the two bars, where the dock separator lies; moving 150 to
  // the left should widen the preview bar by 150.
  const QPoint from((comment.right() + preview.left()) / 2, comment.center().y());
  const QPoint to = from - QPoint(150, 0);
  auto send = [first](QEvent::Type type, QPoint at, Qt::MouseButton button,
                      Qt::MouseButtons held) {
    // The events are sent to the child frame itself, which handles dragging the separator between
    // its docks.
    QMouseEvent e(type, at, first->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(first, &e);
    QApplication::processEvents();
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
  QApplication::processEvents();
  const int width = first->PreviewBar()->width();
  ASSERT_NEAR(width, preview.width() + 150, 8);  // the drag moved the separator

  ASSERT_TRUE(m_app.OpenDocumentFile(WriteCatalogue("second.qvd")));
  qv::CChildFrame* second = m_app.MainFrame()->ActiveChild();
  // This makes sure a second window was actually opened, rather than the first one being reused.
  ASSERT_NE(second, first);
  QApplication::processEvents();
  EXPECT_NEAR(second->PreviewBar()->width(), width, 2);
}

}  // namespace

namespace {

TEST_F(ViewerUser, TheFirstWindowFitsTheScreenAndTitlesFitTheirColumns) {
  qv::CChildFrame* frame = Start(WriteCatalogue("fit.qvd"));
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  EXPECT_LE(m_app.MainFrame()->width(), screen.width());
  EXPECT_LE(m_app.MainFrame()->height(), screen.height());
  QHeaderView* header = frame->GetListView()->DetailsView()->header();
  for (int c = 0; c < header->count(); ++c) {
    const QString title = header->model()->headerData(c, Qt::Horizontal).toString();
    // Each column must fit its title plus 8 pixels, so no title is cut off.
    EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(title) + 8)
        << title.toStdString();
  }
}

}  // namespace

namespace {

TEST_F(ViewerUser, InASmallWindowTheBarsGiveWayFirst) {
  qv::CChildFrame* frame = Start(WriteCatalogue("small.qvd"));
  // The frame's parent is its MDI sub-window; showNormal lets the resize take effect even if the
  // window is maximised.
  QWidget* sub = frame->parentWidget();
  sub->showNormal();
  sub->resize(420, 300);
  QApplication::processEvents();
  const int lines = frame->fontMetrics().height();
  // The list area keeps at least five text lines and stays taller than the preview bar, which
  // still keeps some height of its own.
  EXPECT_GE(frame->Splitter()->height(), 5 * lines);
  EXPECT_GT(frame->Splitter()->height(), frame->PreviewBar()->height());
  EXPECT_GT(frame->PreviewBar()->height(), 0);
}

}  // namespace

namespace {

TEST_F(ViewerUser, IconStylesShowWholeCentredNames) {
  qv::CChildFrame* frame = Start(WriteCatalogue("icons.qvd"));
  qv::CQuorvaneView* list = frame->GetListView();
  frame->resize(900, 600);
  frame->OnCommand(qv::cmd::kViewSmallIcons);
  QApplication::processEvents();
  const QModelIndex name = list->Model()->index(RowOf(list, "koka.txt"), 0);
  const int text = list->IconView()->fontMetrics().horizontalAdvance(QStringLiteral("koka.txt"));
  const int icon = list->IconView()->iconSize().width();
  // The item must be wide enough for the icon, the whole name and 8 pixels of room, so the name is
  // not shortened.
  EXPECT_GE(list->IconView()->visualRect(name).width(), text + icon + 8);
  frame->OnCommand(qv::cmd::kViewLargeIcons);
  const auto align = list->Model()->data(name, Qt::TextAlignmentRole).value<Qt::Alignment>();
  EXPECT_TRUE(align & Qt::AlignHCenter);
}

}  // namespace

namespace {

TEST_F(ViewerUser, ToolbarPicturesDifferAndDisabledOnesLookGrey) {
  ASSERT_TRUE(m_app.InitInstance({}, false));
  const int ids[] = {qv::cmd::kSearch,      qv::cmd::kViewLargeIcons, qv::cmd::kViewSmallIcons,
                     qv::cmd::kViewList,    qv::cmd::kViewDetails,    qv::cmd::kVolumeStats,
                     qv::cmd::kVolumeInfo,  qv::cmd::kAppAbout};
  std::vector<QImage> pictures;
  // Each picture must differ from its own disabled form and from every picture checked before it,
  // which means every pair is compared.
  for (int id : ids) {
    const QIcon icon = qv::ToolbarImage(id);
    const QImage normal = icon.pixmap(16, 16).toImage();
    const QImage disabled = icon.pixmap(16, 16, QIcon::Disabled).toImage();
    EXPECT_NE(normal, disabled) << id;
    for (size_t k = 0; k < pictures.size(); ++k) EXPECT_NE(pictures[k], normal) << id << " " << ids[k];
    pictures.push_back(normal);
  }
  // The styles are radio items without their pictures in the menu.
  QAction* details = m_app.MainFrame()->Action(qv::cmd::kViewDetails);
  // The view styles share one exclusive group, so they behave as radio items.
  ASSERT_NE(details->actionGroup(), nullptr);
  EXPECT_TRUE(details->actionGroup()->isExclusive());
  EXPECT_FALSE(details->isIconVisibleInMenu());
}

}  // namespace

namespace {

TEST_F(ViewerUser, AFolderListThatCannotBeReadLeavesNothingHalfShown) {
  // The catalogue is written without categories.
  const std::string path = WriteCatalogue("cut.qvd", false);
  ASSERT_TRUE(m_app.InitInstance({}, false));
  ASSERT_TRUE(m_app.OpenDocumentFile(path));
  // The catalogue loses its file entries while it is open; the folder tree stays.
  qv::CChildFrame* frame = m_app.MainFrame()->ActiveChild();
  CVolumeRecord record;
  // The volume record supplies the offset of the file area. Cutting the file 10 bytes past that
  // offset keeps the folder tree, which was already read, but leaves the file entries unreadable.
  ASSERT_TRUE(frame->Document()->ReadVolume(0, record));
  std::filesystem::resize_file(path, record.m_fileArea + 10);
  qv::CLeftView* tree = frame->VolumeTree();
  const QModelIndex data = tree->TreeModel()->index(0, 0, tree->TreeModel()->index(0, 0));
  tree->setCurrentIndex(data);
  // Exactly one message is raised, the list stays empty and the status bar counts nothing, so
  // nothing is left half shown; the tree item is also not shown in bold.
  EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{113});
  EXPECT_EQ(frame->GetListView()->Model()->rowCount(), 0);
  EXPECT_EQ(frame->StatusPane(1), QString::fromUtf8("0 B v 0 souborech"));
  EXPECT_FALSE(tree->TreeModel()->data(data, Qt::FontRole).value<QFont>().bold());
}

}  // namespace
