// The search dialog (130) offscreen, driven by control numbers: enabling rules, field
// checks, scopes, runs (live rows, stop, showing mid-run), the exported list against
// `qvcat search`, profiles, and a real folder tree against GNU find.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QMdiArea>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/stat.h>

#include "../qvcat/QvcatRun.h"
#include "../TestDataPath.h"
#include "ViewerTestEnv.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Profile.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "search/SearchProfile.h"
#include "search/SearchScopes.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/CCategoryView.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/Commands.h"
#include "viewer/search/CFindDlg.h"
#include "viewer/search/CResultListModel.h"

namespace {

namespace fs = std::filesystem;
using qv::CFindDlg;
using qvtest::WithModal;

// Controls are found by object name, which is the control number in decimal. When the control is
// missing, a non-fatal failure naming the number is recorded and null is returned.
template <typename T>
T* Find(QWidget* dlg, int id) {
  T* w = dlg->findChild<T*>(QString::number(id));
  EXPECT_NE(w, nullptr) << "control " << id;
  return w;
}
QCheckBox* CheckBox(QWidget* d, int id) { return Find<QCheckBox>(d, id); }
QLineEdit* Line(QWidget* d, int id) { return Find<QLineEdit>(d, id); }
QPushButton* Push(QWidget* d, int id) { return Find<QPushButton>(d, id); }
QRadioButton* RadioOf(QWidget* d, int id) { return Find<QRadioButton>(d, id); }
QComboBox* Combo(QWidget* d, int id) { return Find<QComboBox>(d, id); }

qv::FileSpec File(const std::string& name, uint64_t size, uint64_t time = 132000000000000000ull) {
  qv::FileSpec f;
  f.name = name;
  f.size = size;
  f.time = time;
  return f;
}

// Volume "Data" (hard disk) with `files` files and the folder "docs"; volume "Pub".
std::string WriteCatalogue(const std::string& name, int files = 6) {
  // With the default of 6 files, the root of Data holds f0.txt, f1.TXT, f2.doc, f3, f4.txt and
  // f5.TXT, of 100 to 105 bytes. The extensions cycle every four files and each time is one step
  // later than the last. The folder docs holds in.txt (2 bytes) and rated.doc (3000000000 bytes,
  // rating 4), and Pub holds x.doc.
  qv::VolumeSpec data;
  data.record.m_name = "Data";
  data.record.m_type = 3;
  qv::CVolumeWriter v1(data);
  const char* const extensions[] = {".txt", ".TXT", ".doc", ""};
  for (int i = 0; i < files; ++i)
    v1.AddFile(File("f" + std::to_string(i) + extensions[i % 4], uint64_t(100 + i),
                    132000000000000000ull + uint64_t(i) * 864000000000ull));
  qv::FolderSpec docs;
  docs.name = "docs";
  v1.BeginFolder(docs);
  v1.AddFile(File("in.txt", 2));
  qv::FileSpec rated = File("rated.doc", 3000000000ull);
  rated.rating = 4;
  v1.AddFile(rated);
  v1.EndFolder();
  qv::VolumeSpec pub;
  pub.record.m_name = "Pub";
  pub.record.m_type = 100;
  qv::CVolumeWriter v2(pub);
  v2.AddFile(File("x.doc", 1));
  qv::CCatalogueWriter w;
  w.SetVolumeSlots(4);
  // The builders keep references to the local volume writers, so these writers must stay alive
  // until WriteTo has run.
  w.AddVolume([&v1](uint32_t s) { return v1.Build(s); });
  w.AddVolume([&v2](uint32_t s) { return v2.Build(s); });
  const std::string path = qvtest::ViewerTestDir() + "/" + name;
  EXPECT_TRUE(w.WriteTo(path));
  return path;
}

// Pumps Qt events in slices of up to 10 ms until done() holds or ms milliseconds pass. done() is
// checked once more after the loop, so a condition met in the last slice still counts.
bool WaitFor(const std::function<bool()>& done, int ms = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 10);
  return done();
}

// Sorted, so comparisons do not depend on the order rows arrived in or were sorted into.
std::vector<std::string> Names(CFindDlg* dlg) {
  std::vector<std::string> names;
  const qv::ResultRows& rows = dlg->Model()->Rows();
  for (size_t i = 0; i < rows.Size(); ++i) names.emplace_back(rows.Name(i));
  std::sort(names.begin(), names.end());
  return names;
}

class FindDialog : public ::testing::Test {
 protected:
  // With TZ set to UTC and applied by tzset, dates typed in the dialog, catalogue times and the
  // touch and find commands run by std::system all use the same zone.
  void SetUp() override {
    qvtest::ResetRegistry();
    setenv("TZ", "UTC", 1);
    tzset();
  }
  // Opens the catalogue through InitInstance, then runs the search command, which creates the
  // dialog. The ASSERTs only leave this function, so a test relies on m_dlg being set only after
  // Open succeeded.
  void Open(const std::string& path) {
    ASSERT_TRUE(m_app.InitInstance({QString::fromStdString(path)}, false));
    m_main = m_app.MainFrame();
    m_main->RunCommand(qv::cmd::kSearch);
    m_dlg = m_main->FindDialog();
    ASSERT_NE(m_dlg, nullptr);
  }
  // Runs a search of the fields as they stand and waits for its end.
  bool Search() {
    // False when a field check refuses the search; then nothing is waited for.
    if (!m_dlg->StartSearch()) return false;
    return WaitFor([this] { return m_dlg->SearchDone(); });
  }
  void SetWhat(const QString& text) { Combo(m_dlg, 1034)->setEditText(text); }

  // Declared before m_app, so it is constructed before the app and destroyed after it. Messages
  // the app shows while it is torn down are still recorded here.
  qv::CScopedRecordingMessages m_messages;
  qv::CViewerApp m_app;
  qv::CMainFrame* m_main = nullptr;
  CFindDlg* m_dlg = nullptr;
};

// ChooseScopes turns the window state into a preferred scope and the set of available scopes, and
// ApplyScope keeps a scope only while it is available. With the empty state, the preferred scope
// is 1 and scopes 1 and 3 are available. So 3 stays 3, while 0, which is unavailable, and -1 both
// become 1.
TEST(SearchScopes, DefaultsFollowTheWindow) {
  using qv::ScopeWindowState;
  struct Case {
    ScopeWindowState state;
    int preferred;
    std::array<bool, 4> available;
  } cases[] = {
      {{}, 1, {false, true, false, true}},
      // the volume list active with selected volumes
      {{true, false, true, true, false, false}, 0, {true, true, false, true}},
      // volumes selected, but the tree is the active view and has no volume
      {{true, false, true, false, false, false}, 1, {false, true, false, true}},
      {{false, false, false, false, true, false}, 0, {true, true, false, true}},
      {{false, true, true, true, true, false}, 2, {false, true, true, true}},
      {{false, true, false, false, true, true}, 2, {false, true, true, true}},
      {{false, true, false, false, true, false}, 3, {false, true, false, true}},
  };
  for (const Case& c : cases) {
    const qv::ScopeChoice choice = qv::ChooseScopes(c.state);
    EXPECT_EQ(choice.preferred, c.preferred);
    EXPECT_EQ(choice.available, c.available);
  }
  const qv::ScopeChoice choice = qv::ChooseScopes({});
  EXPECT_EQ(qv::ApplyScope(3, choice), 3);
  EXPECT_EQ(qv::ApplyScope(0, choice), 1);  // no longer available: the default
  EXPECT_EQ(qv::ApplyScope(-1, choice), 1);
}

// Escape (Cancel) and the close box close the dialog: it goes, and the program forgets
// it, so the next 40005 makes a new one.
TEST_F(FindDialog, EscapeAndTheCloseBoxCloseTheDialog) {
  // The dialog from Open serves the Escape pass. The close-box pass needs a new one, because the
  // first was deleted and forgotten.
  Open(WriteCatalogue("escape.qvd"));
  for (bool escape : {true, false}) {
    if (m_main->FindDialog() == nullptr) m_main->RunCommand(qv::cmd::kSearch);
    QPointer<CFindDlg> dlg = m_main->FindDialog();
    ASSERT_FALSE(dlg.isNull());
    dlg->show();
    if (escape) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QApplication::sendEvent(dlg, &press);
    } else {
      ASSERT_NE(dlg->windowHandle(), nullptr);
      dlg->windowHandle()->close();  // as the window manager's close box
    }
    // Closing schedules the deletion with deleteLater. Delivering the pending DeferredDelete
    // events here deletes the dialog now, so the QPointer can be checked without running an event
    // loop.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dlg.isNull()) << (escape ? "Escape" : "close box");
    EXPECT_EQ(m_main->FindDialog(), nullptr);
  }
}

// Each check box enables exactly its listed controls, and all of them start disabled. Every case
// unchecks its box afterwards, so the next case starts from the disabled state again. For example,
// checking 1018 enables the operator combo 1022 and the edit 1021.
TEST_F(FindDialog, EnablingRules) {
  Open(WriteCatalogue("enable.qvd"));
  struct Case {
    int check;
    std::vector<int> controls;
  } cases[] = {{1017, {1012, 1013, 1014, 1015, 1030, 1016}}, {1018, {1022, 1021}},
               {1019, {1024, 1023}},  {1020, {1026, 1025}},
               {1029, {1031, 1032}},  {1245, {1035}},
               {1246, {1035}},        {1323, {1324, 1325}}};
  for (const Case& c : cases) {
    for (int id : c.controls) EXPECT_FALSE(m_dlg->findChild<QWidget*>(QString::number(id))->isEnabled()) << id;
    CheckBox(m_dlg, c.check)->setChecked(true);
    for (int id : c.controls) EXPECT_TRUE(m_dlg->findChild<QWidget*>(QString::number(id))->isEnabled()) << id;
    CheckBox(m_dlg, c.check)->setChecked(false);
  }
  // "~" only with part of the name.
  EXPECT_FALSE(CheckBox(m_dlg, 1321)->isEnabled());
  RadioOf(m_dlg, 1201)->setChecked(true);
  EXPECT_TRUE(CheckBox(m_dlg, 1321)->isEnabled());
  RadioOf(m_dlg, 1204)->setChecked(true);
  EXPECT_FALSE(CheckBox(m_dlg, 1321)->isEnabled());
  // One of "same name" and "same size" stays checked.
  CheckBox(m_dlg, 1323)->setChecked(true);
  CheckBox(m_dlg, 1325)->setChecked(false);
  EXPECT_TRUE(CheckBox(m_dlg, 1324)->isChecked());
  // The dialog keeps at least one of the two checked: 1324 is the only one left, so unchecking it
  // moves the check to 1325.
  CheckBox(m_dlg, 1324)->setChecked(false);
  EXPECT_TRUE(CheckBox(m_dlg, 1325)->isChecked());
  EXPECT_FALSE(CheckBox(m_dlg, 1324)->isChecked());
  // Date and time are filled with today's values when turned on, kept otherwise.
  CheckBox(m_dlg, 1019)->setChecked(true);
  EXPECT_TRUE(Line(m_dlg, 1023)->text().contains(QRegularExpression("^\\d\\d\\.\\d\\d\\.\\d{4}$")));
  CheckBox(m_dlg, 1020)->setChecked(true);
  EXPECT_TRUE(Line(m_dlg, 1025)->text().contains(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$")));
  // A value typed by hand survives turning the check off and on again. Only a field turned on for
  // the first time gets today's date.
  Line(m_dlg, 1023)->setText(QStringLiteral("7.7.2007"));
  CheckBox(m_dlg, 1019)->setChecked(false);
  CheckBox(m_dlg, 1019)->setChecked(true);
  EXPECT_EQ(Line(m_dlg, 1023)->text(), QStringLiteral("7.7.2007"));
}

// Filter 7 and Duplicate Files 1 are out of range, so the dialog opens with radio 1200, with 1323
// off, and with 1324 and 1325 on. Closing stores 2 for radio 1204, and 2 for 1323 off, 1324 on and
// 1325 off.
TEST_F(FindDialog, RegistryValuesOutOfRangeTakeTheirDefaults) {
  ASSERT_TRUE(qv::WriteProfileInt("Search", "Filter", 7));
  ASSERT_TRUE(qv::WriteProfileInt("Search", "Duplicate Files", 1));
  Open(WriteCatalogue("registry.qvd"));
  EXPECT_TRUE(RadioOf(m_dlg, 1200)->isChecked());
  EXPECT_FALSE(CheckBox(m_dlg, 1323)->isChecked());
  EXPECT_TRUE(CheckBox(m_dlg, 1324)->isChecked());
  EXPECT_TRUE(CheckBox(m_dlg, 1325)->isChecked());
  // Closing writes the choices back.
  RadioOf(m_dlg, 1204)->setChecked(true);
  CheckBox(m_dlg, 1325)->setChecked(false);
  m_dlg->close();
  EXPECT_EQ(m_main->FindDialog(), nullptr);
  EXPECT_EQ(qv::GetProfileInt("Search", "Filter", 0), 2u);
  EXPECT_EQ(qv::GetProfileInt("Search", "Duplicate Files", 0), 2u);
}

// In each case one check is turned on with one text and a search is tried. A refused search must
// show exactly the listed message numbers, with each listed fragment in the first message. An
// accepted one leaves the field rewritten with two digits per part, so "1.2.2003" becomes
// "01.02.2003" and "1:2:3" becomes "01:02:03".
TEST_F(FindDialog, FieldChecksRefuseTheSearch) {
  Open(WriteCatalogue("fields.qvd"));
  SetWhat(QStringLiteral("*"));
  struct Case {
    int check, edit;
    const char* text;
    std::vector<uint32_t> ids;
    std::vector<const char*> lines;  // in the message
    const char* shown;               // the field after a good search
  } cases[] = {
      {1019, 1023, "1.2.2003", {}, {}, "01.02.2003"},
      {1019, 1023, "32.01.2003", {172}, {"-Den"}, nullptr},
      {1019, 1023, "15.13.2003", {172}, {"-M"}, nullptr},
      {1019, 1023, "32.13.2003", {172}, {"-Den", "-M"}, nullptr},
      {1020, 1025, "24:00:00", {171}, {"-Hodina"}, nullptr},
      {1020, 1025, "10:60:60", {171}, {"-Minuta", "-Sekunda"}, nullptr},
      {1020, 1025, "1:2:3", {}, {}, "01:02:03"},
      {1029, 1032, "9", {61716}, {"0 a 5"}, nullptr},
      {1018, 1021, "99999999999", {61719}, {}, nullptr},
  };
  for (const Case& c : cases) {
    m_messages.Clear();
    CheckBox(m_dlg, c.check)->setChecked(true);
    Line(m_dlg, c.edit)->setText(QString::fromUtf8(c.text));
    const bool started = Search();
    // A search starts exactly when no message is expected.
    EXPECT_EQ(started, c.ids.empty()) << c.text;
    EXPECT_EQ(m_messages.Ids(), c.ids) << c.text;
    if (!c.ids.empty()) {
      const std::string text = qv::AnsiToUtf8(m_messages.Shown().at(0).text);
      for (const char* line : c.lines) EXPECT_NE(text.find(line), std::string::npos) << text;
    } else {
      EXPECT_EQ(Line(m_dlg, c.edit)->text(), QString::fromUtf8(c.shown));
    }
    CheckBox(m_dlg, c.check)->setChecked(false);
  }
  // A search text over 259 characters is refused whole (a long mask group), not cut.
  m_messages.Clear();
  // 300 characters is over the limit of 259: message 61720 appears and the combo keeps the whole
  // text as typed.
  const QString longText(300, QLatin1Char('a'));
  SetWhat(longText);
  EXPECT_FALSE(m_dlg->StartSearch());
  EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{61720});
  EXPECT_EQ(Combo(m_dlg, 1034)->currentText(), longText);
}

TEST_F(FindDialog, ScopeFollowsTheActiveView) {
  Open(WriteCatalogue("scope.qvd"));
  qv::CChildFrame* frame = m_main->ActiveChild();
  // The database root selected: the list shows the volumes; two of them selected in
  // the active list.
  frame->VolumeTree()->setCurrentIndex(frame->VolumeTree()->TreeModel()->index(0, 0));
  QApplication::processEvents();
  frame->GetListView()->SelectRows({0, 1}, 0);
  // The user works in the list, then comes back to the dialog.
  m_main->activateWindow();
  QApplication::processEvents();
  frame->GetListView()->CurrentView()->setFocus();
  QApplication::processEvents();
  m_dlg->activateWindow();
  QApplication::processEvents();
  ASSERT_EQ(frame->ActiveView(), frame->GetListView());
  // The state has changed, but 1028 is still available, so UpdateScopes keeps it.
  m_dlg->UpdateScopes();
  EXPECT_TRUE(RadioOf(m_dlg, 1028)->isChecked());  // the chosen scope is still available
  // A dialog opened now takes the default.
  m_dlg->close();
  m_main->RunCommand(qv::cmd::kSearch);
  m_dlg = m_main->FindDialog();
  ASSERT_NE(m_dlg, nullptr);
  QApplication::processEvents();
  // A new dialog takes the preferred scope: 1027 is both checked and enabled here, while 1033 is
  // not available.
  EXPECT_TRUE(RadioOf(m_dlg, 1027)->isChecked());
  EXPECT_TRUE(RadioOf(m_dlg, 1027)->isEnabled());
  EXPECT_FALSE(RadioOf(m_dlg, 1033)->isEnabled());
  // Searching the selected volumes finds Pub's file too.
  SetWhat(QStringLiteral("*.doc"));
  ASSERT_TRUE(Search());
  // Of Data's six root files only f2.doc ends in .doc. rated.doc comes from docs, and x.doc from
  // Pub.
  EXPECT_EQ(Names(m_dlg), (std::vector<std::string>{"f2.doc", "rated.doc", "x.doc"}));
  // Nothing selected anywhere: the whole database.
  frame->GetListView()->SelectRows({}, -1);
  RadioOf(m_dlg, 1027)->setChecked(true);
  m_dlg->UpdateScopes();
  EXPECT_TRUE(RadioOf(m_dlg, 1028)->isChecked());
}

// The dialog's exported list equals `qvcat search` with the same options, byte for byte.
TEST_F(FindDialog, ExportEqualsQvcatSearch) {
  // 40 files give each mask and condition several matches. Each case pairs field settings with the
  // qvcat arguments meant to select the same rows.
  const std::string path = WriteCatalogue("export.qvd", 40);
  Open(path);
  m_main->ActiveChild()->VolumeTree()->setCurrentIndex(
      m_main->ActiveChild()->VolumeTree()->TreeModel()->index(0, 0));
  struct Case {
    std::function<void(CFindDlg*)> fields;
    std::vector<std::string> args;
  } cases[] = {
      {[](CFindDlg* d) { Combo(d, 1034)->setEditText("*.txt"); }, {"--name", "*.txt"}},
      {[](CFindDlg* d) {
         Combo(d, 1034)->setEditText("f1*/*.doc");
         CheckBox(d, 1018)->setChecked(true);
         Combo(d, 1022)->setCurrentIndex(qv::kOpGreaterEqual);
         Line(d, 1021)->setText("110");
       },
       {"--name", "f1*/*.doc", "--size", ">= 110"}},
      {[](CFindDlg* d) {
         Combo(d, 1034)->setEditText("*");
         CheckBox(d, 1019)->setChecked(true);
         Combo(d, 1024)->setCurrentIndex(qv::kOpLess);
         Line(d, 1023)->setText("20.4.2019");
         CheckBox(d, 1202)->setChecked(true);
       },
       {"--name", "*", "--date", "< 20.4.2019", "--inverse"}},
      {[](CFindDlg* d) {
         Combo(d, 1034)->setEditText("f1");
         RadioOf(d, 1201)->setChecked(true);
       },
       {"--name", "f1", "--kind", "1"}},
      {[](CFindDlg* d) {
         Combo(d, 1034)->setEditText("*");
         CheckBox(d, 1029)->setChecked(true);
         Combo(d, 1031)->setCurrentIndex(qv::kOpGreater);
         Line(d, 1032)->setText("3");
       },
       {"--name", "*", "--rating", "> 3"}},
  };
  // n names the output files of each case and marks failures.
  int n = 0;
  for (const Case& c : cases) {
    // Every case starts from the same profile, so the fields set in one case do not carry into the
    // next.
    qv::SearchProfile clean;
    clean.scope = qv::kScopeWholeDatabase;
    clean.rating = 1;
    clean.sizeOp = clean.ratingOp = clean.dateOp = clean.timeOp = qv::kOpEqual;
    clean.duplicates = 6;
    m_dlg->ShowFields(clean);
    c.fields(m_dlg);
    RadioOf(m_dlg, 1028)->setChecked(true);
    ASSERT_TRUE(Search()) << n;
    // A case that finds nothing would only compare empty lists, so at least one row is required.
    ASSERT_GT(m_dlg->Model()->Rows().Size(), 0u) << n;
    const std::string out = qvtest::ViewerTestDir() + "/dialog" + std::to_string(n) + ".txt";
    ASSERT_TRUE(qv::ExportResultList(out, m_dlg->Model()->Rows()));
    const std::string folder = qvtest::ViewerTestDir() + "/qvcat" + std::to_string(n);
    fs::create_directories(folder);
    std::vector<std::string> args = {"search", path};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.insert(args.end(), {"-o", folder + "/out.txt"});
    // qvcat runs in its own folder and writes to out.txt there; a non-zero status fails the case
    // and shows its stderr.
    const qvtest::RunResult run = qvtest::RunProgram("qvcat", folder, args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(qvtest::Slurp(out), qvtest::Slurp(folder + "/out.txt")) << n;
    ++n;
  }
}

TEST_F(FindDialog, ShowSortAndFindInFound) {
  Open(WriteCatalogue("show.qvd"));
  SetWhat(QStringLiteral("*"));
  RadioOf(m_dlg, 1028)->setChecked(true);
  ASSERT_TRUE(Search());
  // 6 root files + docs + in.txt + rated.doc + x.doc = 10.
  EXPECT_EQ(Find<QLabel>(m_dlg, 1203)->text(), QStringLiteral("10"));  // 6 + docs + 2 + x
  // Sorting by size, then descending.
  m_dlg->List()->horizontalHeader()->sectionClicked(qv::kResSize);
  m_dlg->List()->horizontalHeader()->sectionClicked(qv::kResSize);
  EXPECT_EQ(m_dlg->Model()->Rows().Name(0), "docs");  // folders first in both directions
  EXPECT_EQ(m_dlg->Model()->Rows().Name(1), "rated.doc");
  // Show: the file row is selected in the catalogue window's list.
  EXPECT_FALSE(Push(m_dlg, 3)->isEnabled());
  m_dlg->List()->selectionModel()->select(m_dlg->Model()->index(1, 0),
                                          QItemSelectionModel::ClearAndSelect |
                                              QItemSelectionModel::Rows);
  EXPECT_TRUE(Push(m_dlg, 3)->isEnabled());
  Push(m_dlg, 3)->click();
  qv::CQuorvaneView* list = m_main->ActiveChild()->GetListView();
  ASSERT_EQ(list->SelectedRows().size(), 1u);
  EXPECT_EQ(list->Model()->StoredName(list->SelectedRows()[0]), "rated.doc");
  // The volume tree has moved into docs, where rated.doc lives.
  EXPECT_EQ(m_main->ActiveChild()->VolumeTree()->CurrentPath().find("docs") != std::string::npos,
            true);
  // Find in already found narrows the list in place.
  SetWhat(QStringLiteral("*.doc"));
  // With 1207 checked, only the rows already found are searched, so the 10 rows shrink to the 3
  // .doc rows.
  CheckBox(m_dlg, 1207)->setChecked(true);
  ASSERT_TRUE(Search());
  EXPECT_EQ(Names(m_dlg), (std::vector<std::string>{"f2.doc", "rated.doc", "x.doc"}));
}

TEST_F(FindDialog, ClosingTheDocumentClearsTheList) {
  Open(WriteCatalogue("close.qvd"));
  SetWhat(QStringLiteral("*"));
  ASSERT_TRUE(Search());
  ASSERT_GT(m_dlg->Model()->rowCount(), 0);
  m_main->RunCommand(qv::cmd::kFileClose);
  // The child window may close only after later events, so the test waits until no children
  // remain.
  ASSERT_TRUE(WaitFor([this] { return m_main->Children().empty(); }));
  QApplication::processEvents();
  EXPECT_EQ(m_dlg->Model()->rowCount(), 0);
  EXPECT_FALSE(Push(m_dlg, 1)->isEnabled());
  EXPECT_FALSE(Push(m_dlg, 3)->isEnabled());
  EXPECT_EQ(m_dlg->Document(), nullptr);
}

TEST_F(FindDialog, LiveRowsStopAndShowMidRun) {
  // 100000 files give the run enough rows that it can be looked at while still going. Button 1
  // reads message 170 while running and 169 again after Stop. While the run goes, the MDI area and
  // the search command are disabled.
  Open(WriteCatalogue("big.qvd", 100000));
  SetWhat(QStringLiteral("*"));
  RadioOf(m_dlg, 1028)->setChecked(true);
  // The run waits after its first rows until Stop: it is surely going when looked at.
  m_dlg->HoldRunAfterFirstRows(true);
  ASSERT_TRUE(m_dlg->StartSearch());
  EXPECT_EQ(Push(m_dlg, 1)->text(), qv::QStr(170));
  EXPECT_FALSE(m_main->MdiArea()->isEnabled());
  EXPECT_FALSE(m_main->Action(qv::cmd::kSearch)->isEnabled());
  // Rows arrive while the run goes on.
  ASSERT_TRUE(WaitFor([this] { return m_dlg->Model()->rowCount() > 0; }));
  ASSERT_TRUE(m_dlg->IsRunning());
  {
    // Showing a row mid-run selects it in the catalogue window.
    m_dlg->List()->selectionModel()->select(
        m_dlg->Model()->index(0, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Showing a row mid-run selects that row's entry in the catalogue window's list, which is
    // checked after Stop.
    m_dlg->ShowResult();
  }
  Push(m_dlg, 1)->click();  // Stop
  EXPECT_FALSE(m_dlg->IsRunning());
  EXPECT_EQ(Push(m_dlg, 1)->text(), qv::QStr(169));
  EXPECT_TRUE(m_main->MdiArea()->isEnabled());
  EXPECT_LE(m_dlg->Model()->rowCount(), 100001);
  // The label 1203 shows the number of rows actually taken, even after a stop cut the run short.
  EXPECT_EQ(Find<QLabel>(m_dlg, 1203)->text().toInt(), m_dlg->Model()->rowCount());
  {
    qv::CQuorvaneView* list = m_main->ActiveChild()->GetListView();
    ASSERT_EQ(list->SelectedRows().size(), 1u);
    EXPECT_EQ(list->Model()->StoredName(list->SelectedRows()[0]),
              std::string(m_dlg->Model()->Rows().Name(0)));
  }
  // Closing the main frame mid-run stops the search first.
  ASSERT_TRUE(m_dlg->StartSearch());
  m_main->close();
  EXPECT_EQ(m_main->FindDialog(), nullptr);
}

// A list long enough to be sorted on the sort thread: the old order stays until the
// new one is taken in one step, the newest of several clicks wins, and the selection
// and the current row follow their rows.
TEST(ResultListModel, SortsApartAndTakesTheNewestOrder) {
  // The row count lies 5000 above kSortInPlaceRows, so Sort hands the work to the sort thread.
  // Names are "n" + (i * 7919) % count, so they do not follow the order rows were added in. Sizes
  // repeat every 100 rows.
  qv::CResultListModel model;
  qvtest::CModelChecks checks{&model};
  std::vector<qv::ResultRows> batches(1);
  const int count = int(qv::CResultListModel::kSortInPlaceRows) + 5000;
  for (int i = 0; i < count; ++i) {
    CFileItem item;
    item.m_name = "n" + std::to_string((i * 7919) % count);
    item.m_size = uint64_t(i % 100);
    item.m_attributes = 0x20;
    ASSERT_TRUE(batches[0].BeginFolder(0, "V\\"));
    ASSERT_TRUE(batches[0].Add(item, qv::EntryKind::kFile));
  }
  ASSERT_TRUE(model.Append(batches));
  QTableView view;
  view.setModel(&model);
  view.setSelectionBehavior(QAbstractItemView::SelectRows);
  const std::set<std::string> picked = {std::string(model.Rows().Name(10)),
                                        std::string(model.Rows().Name(20))};
  for (int row : {10, 20})
    view.selectionModel()->select(model.index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
  // The current index is set with NoUpdate, so it moves to row 20, column 3, without touching the
  // selection.
  view.selectionModel()->setCurrentIndex(model.index(20, 3), QItemSelectionModel::NoUpdate);
  const std::string current(model.Rows().Name(20));

  const std::string first(model.Rows().Name(0));
  qv::ResultSortState sort;
  sort.column = qv::kResSize;
  // Three sorts are asked for in turn: by size, by name ascending, then by name descending. Only
  // the last must show, so the names must end in non-increasing folded order.
  model.Sort(sort);
  ASSERT_TRUE(model.Sorting());
  EXPECT_EQ(model.Rows().Name(0), first);  // shown in the old order meanwhile
  sort.column = qv::kResName;
  model.Sort(sort);
  sort.ascending = false;
  model.Sort(sort);  // the newest click
  ASSERT_TRUE(WaitFor([&model] { return !model.Sorting(); }));
  std::vector<std::string> names;
  for (size_t i = 0; i < model.Rows().Size(); ++i) names.emplace_back(model.Rows().Name(i));
  for (size_t i = 1; i < names.size(); ++i)
    ASSERT_GE(qv::CompareFolded(names[i - 1], names[i]), 0) << i;
  // The selection and the current index are compared by name, because their row numbers change
  // with the new order.
  std::set<std::string> selected;
  for (const QModelIndex& i : view.selectionModel()->selectedRows())
    selected.emplace(model.Rows().Name(size_t(i.row())));
  EXPECT_EQ(selected, picked);
  EXPECT_EQ(model.Rows().Name(size_t(view.currentIndex().row())), current);
  EXPECT_EQ(view.currentIndex().column(), 3);
  // Clearing while a sort runs drops it.
  sort.ascending = true;
  model.Sort(sort);
  model.Clear();
  EXPECT_FALSE(model.Sorting());
  EXPECT_EQ(model.rowCount(), 0);
}

// The first save stores *.mp3 with a size of 3000000000, and the second stores *.txt without a
// size condition. The name dialog 207 proposes message 444 followed by a counter that goes up from
// 1 to 2.
TEST_F(FindDialog, ProfilesSaveRenameRemoveAndCancel) {
  Open(WriteCatalogue("profiles.qvd"));
  SetWhat(QStringLiteral("*.mp3"));
  CheckBox(m_dlg, 1018)->setChecked(true);
  Line(m_dlg, 1021)->setText(QStringLiteral("3000000000"));
  // Refused names keep the dialog open; a valid one is taken.
  WithModal([this] { Push(m_dlg, 1283)->click(); }, [this](QDialog* d) {
    EXPECT_EQ(d->objectName(), QStringLiteral("207"));
    EXPECT_EQ(Line(d, 1277)->text(), qv::QStr(444) + QStringLiteral(" 1"));
    // An empty name and a name with leading spaces are each refused with one message, and the
    // dialog stays visible.
    for (const char* bad : {"", "  x"}) {
      m_messages.Clear();
      Line(d, 1277)->setText(QString::fromUtf8(bad));
      d->accept();
      EXPECT_TRUE(d->isVisible());
      EXPECT_EQ(m_messages.Shown().size(), 1u);
    }
    Line(d, 1277)->setText(QStringLiteral("Hudba"));
    d->accept();
  });
  SetWhat(QStringLiteral("*.txt"));
  CheckBox(m_dlg, 1018)->setChecked(false);
  WithModal([this] { Push(m_dlg, 1283)->click(); }, [](QDialog* d) {
    EXPECT_EQ(Line(d, 1277)->text(), qv::QStr(444) + QStringLiteral(" 2"));
    d->accept();
  });
  std::vector<qv::SearchProfile> profiles;
  ASSERT_EQ(qv::LoadSearchProfiles(qv::SearchProfilesPath(), &profiles), qv::ProfileFileError::kNone);
  ASSERT_EQ(profiles.size(), 2u);
  EXPECT_EQ(profiles[0].size, 3000000000u);

  // Cancel forgets a removal.
  WithModal([this] { Push(m_dlg, 1284)->click(); }, [](QDialog* d) {
    EXPECT_EQ(d->objectName(), QStringLiteral("206"));
    Push(d, 1028)->click();
    EXPECT_EQ(Find<QListWidget>(d, 1030)->count(), 1);
    d->reject();
  });
  ASSERT_EQ(qv::LoadSearchProfiles(qv::SearchProfilesPath(), &profiles), qv::ProfileFileError::kNone);
  EXPECT_EQ(profiles.size(), 2u);
  // Rename the first, remove the second, choose the first: fields and file follow.
  WithModal([this] { Push(m_dlg, 1284)->click(); }, [](QDialog* d) {
    auto* list = Find<QListWidget>(d, 1030);
    list->setCurrentRow(0);
    WithModal([d] { Push(d, 1026)->click(); }, [](QDialog* name) {
      Line(name, 1277)->setText(QStringLiteral("Zvuky"));
      name->accept();
    });
    list->setCurrentRow(1);
    Push(d, 1028)->click();
    list->setCurrentRow(0);
    d->accept();
  });
  ASSERT_EQ(qv::LoadSearchProfiles(qv::SearchProfilesPath(), &profiles), qv::ProfileFileError::kNone);
  ASSERT_EQ(profiles.size(), 1u);
  EXPECT_EQ(profiles[0].name, "Zvuky");
  EXPECT_EQ(Combo(m_dlg, 1034)->currentText(), QStringLiteral("*.mp3"));
  EXPECT_TRUE(CheckBox(m_dlg, 1018)->isChecked());
  EXPECT_EQ(Line(m_dlg, 1021)->text(), QStringLiteral("3000000000"));

  // A damaged file: a message, the command abandoned, the file untouched.
  {
    // The header announces 3 entries but only one section follows. Opening the manager then shows
    // one message and writes nothing, so the file keeps its bytes.
    std::ofstream bad(qv::SearchProfilesPath(), std::ios::binary | std::ios::trunc);
    bad << "[header]\r\ncount=3\r\n[search0]\r\nname=a\r\n";
  }
  const std::string before = qvtest::Slurp(qv::SearchProfilesPath());
  m_messages.Clear();
  Push(m_dlg, 1284)->click();
  EXPECT_EQ(m_messages.Shown().size(), 1u);
  EXPECT_EQ(qvtest::Slurp(qv::SearchProfilesPath()), before);
}

// Writes the folder tree under `root` into a catalogue of one volume, as a scanner would:
// names, sizes, modification times and the folder attribute.
void AddTree(qv::CVolumeWriter& volume, const fs::path& folder) {
  // Entries are sorted so the catalogue does not depend on directory order. lstat does not follow
  // symbolic links. Times are seconds since 1970, scaled by 10^7 and moved by kFileTimeUnixEpoch.
  // Folders are written between BeginFolder and EndFolder with their contents added recursively.
  std::vector<fs::directory_entry> entries(fs::directory_iterator(folder), {});
  std::sort(entries.begin(), entries.end());
  for (const fs::directory_entry& e : entries) {
    struct stat st {};
    ASSERT_EQ(lstat(e.path().c_str(), &st), 0);
    const uint64_t time = qv::kFileTimeUnixEpoch + uint64_t(st.st_mtime) * 10000000ull;
    if (e.is_directory()) {
      qv::FolderSpec f;
      f.name = e.path().filename().string();
      f.time = time;
      volume.BeginFolder(f);
      AddTree(volume, e.path());
      volume.EndFolder();
    } else {
      volume.AddFile(File(e.path().filename().string(), uint64_t(st.st_size), time));
    }
  }
}

std::set<std::string> FindLists(const std::string& root, const std::string& tests) {
  const std::string out = qvtest::ViewerTestDir() + "/find.txt";
  // -mindepth 1 leaves out the root itself, and %f prints only the base name. Results go into a
  // set, so order and repeated names do not matter.
  const std::string command = "cd '" + root + "' && find . -mindepth 1 " + tests +
                              " -printf '%f\\n' > '" + out + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::set<std::string> names;
  std::istringstream in(qvtest::Slurp(out));
  for (std::string line; std::getline(in, line);) names.insert(line);
  return names;
}

TEST_F(FindDialog, RealTreeAgreesWithGnuFind) {
  const std::string root = qvtest::ViewerTestDir() + "/tree";
  fs::remove_all(root);
  // a.mp3 has 5000 bytes, b.MP3 100, readme.txt 0 and big.txt 70000. a.mp3 and readme.txt are
  // dated 2019, and the other two 2021. All of them are in UTC, as set in SetUp.
  const std::string make =
      "mkdir -p '" + root + "/music/old' '" + root + "/docs' && cd '" + root +
      "' && truncate -s 5000 music/a.mp3 && truncate -s 100 music/old/b.MP3 && "
      "truncate -s 0 docs/readme.txt && truncate -s 70000 docs/big.txt && "
      "touch -d '2019-03-01 10:00' music/a.mp3 docs/readme.txt && "
      "touch -d '2021-06-15 12:00' music/old/b.MP3 docs/big.txt";
  ASSERT_EQ(std::system(make.c_str()), 0);
  qv::VolumeSpec volumeSpec;
  volumeSpec.record.m_name = "Tree";
  volumeSpec.record.m_type = 3;
  qv::CVolumeWriter volume(volumeSpec);
  AddTree(volume, root);
  qv::CCatalogueWriter writer;
  writer.AddVolume([&volume](uint32_t s) { return volume.Build(s); });
  const std::string path = qvtest::ViewerTestDir() + "/tree.qvd";
  ASSERT_TRUE(writer.WriteTo(path));
  Open(path);

  struct Case {
    std::function<void(CFindDlg*)> fields;
    // "*.mp3" matches b.MP3 too, as -iname does. Size greater than 4096 keeps a.mp3 and big.txt,
    // as +4096c does. A date greater than 01.01.2020 keeps files from 2 January 2020 onwards, so
    // find uses -newermt '2020-01-02' and -type f, while the dialog has 1017 and 1012 checked.
    // With 1017 and 1016, only the folders music, old and docs remain, as with -type d.
    std::string find;
  } cases[] = {
      {[](CFindDlg* d) { Combo(d, 1034)->setEditText("*.mp3"); }, "-iname '*.mp3'"},
      {[](CFindDlg* d) {
         Combo(d, 1034)->setEditText("*");
         CheckBox(d, 1018)->setChecked(true);
         Combo(d, 1022)->setCurrentIndex(qv::kOpGreater);
         Line(d, 1021)->setText("4096");
       },
       "-type f -size +4096c"},
      {[](CFindDlg* d) {
         Combo(d, 1034)->setEditText("*");
         CheckBox(d, 1019)->setChecked(true);
         Combo(d, 1024)->setCurrentIndex(qv::kOpGreater);
         Line(d, 1023)->setText("01.01.2020");
         CheckBox(d, 1017)->setChecked(true);
         CheckBox(d, 1012)->setChecked(true);
       },
       "-type f -newermt '2020-01-02'"},
      {[](CFindDlg* d) {
         Combo(d, 1034)->setEditText("*");
         CheckBox(d, 1017)->setChecked(true);
         CheckBox(d, 1016)->setChecked(true);
       },
       "-type d"},
  };
  for (const Case& c : cases) {
    // Unlike ExportEqualsQvcatSearch, the scope is left at its default, and radio 1028 is chosen
    // after the fields are set.
    qv::SearchProfile clean;
    clean.rating = 1;
    clean.sizeOp = clean.ratingOp = clean.dateOp = clean.timeOp = qv::kOpEqual;
    clean.duplicates = 6;
    m_dlg->ShowFields(clean);
    c.fields(m_dlg);
    RadioOf(m_dlg, 1028)->setChecked(true);
    ASSERT_TRUE(Search()) << c.find;
    const std::vector<std::string> names = Names(m_dlg);
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), FindLists(root, c.find))
        << c.find;
  }
}

}  // namespace

// A row found in a category is shown in the category tree with its entry selected; shown
// as a volume row (right double click) it is located through the volume tree instead.
TEST_F(FindDialog, ACategoryRowIsShownInTheCategoryTree) {
  // 1036 is the scope chosen for this search. The sample is expected to list at least one .xlsx
  // row under a category, and the last such row is used.
  Open(qvtest::TestDataPath("../../samples/sample.qvd"));
  qv::CChildFrame* frame = m_main->ActiveChild();
  SetWhat(QStringLiteral("*.xlsx"));
  RadioOf(m_dlg, 1036)->setChecked(true);
  ASSERT_TRUE(Search());
  const qv::ResultRows& rows = m_dlg->Model()->Rows();
  int found = -1;
  for (size_t i = 0; i < rows.Size(); ++i)
    if (rows.Category(i) != nullptr) found = int(i);
  ASSERT_GE(found, 0) << "the sample refers to a workbook from a category";
  const std::string name(rows.Name(size_t(found)));
  const auto select = [&] {
    m_dlg->List()->selectionModel()->select(
        m_dlg->Model()->index(found, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  };
  select();
  // Shown from its category, the row selects its entry under "Práce/" in the category tree. The
  // path is compared as ANSI text.
  m_dlg->ShowResult();
  ASSERT_TRUE(frame->CategoryTreeShown());
  EXPECT_EQ(frame->CategoryView()->CurrentPath(), qv::ToAnsi(QStringLiteral("Práce/")));
  qv::CQuorvaneView* list = frame->GetListView();
  ASSERT_EQ(list->SelectedRows().size(), 1u);
  EXPECT_EQ(list->Model()->StoredName(list->SelectedRows()[0]), name);
  // As a volume row: the volume tree comes back and the file's own row is selected.
  select();
  // Passing true shows it as a volume row: the category tree is hidden and the file's own row is
  // selected in the list.
  m_dlg->ShowResult(true);
  EXPECT_FALSE(frame->CategoryTreeShown());
  ASSERT_EQ(list->SelectedRows().size(), 1u);
  EXPECT_EQ(list->Model()->StoredName(list->SelectedRows()[0]), name);
}
