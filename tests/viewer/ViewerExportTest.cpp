// The special export's windows by control number (199, 141, 216, 217), its exports
// against qvcat's, and the list of selected rows (32859) to a file and the clipboard.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <deque>
#include <filesystem>
#include <functional>

#include "ViewerTestEnv.h"
#include "catalogue/Profile.h"
#include "export/ChromiumCheck.h"
#include "export/ExportFixture.h"
#include "export/SelectedList.h"
#include "platform/Registry.h"
#include "qvcat/QvcatRun.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/export/CExportVolumesDlg.h"
#include "viewer/export/CExporterConfigDlg.h"
#include "viewer/export/CSpecialExportDlg.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/Commands.h"

namespace {

namespace fs = std::filesystem;
using exporttest::ReadFile;
using exporttest::Shell;

bool Has(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// The dialogs name their controls by decimal control number, so Control<QLineEdit>(dlg, 1258)
// finds the child whose objectName is "1258"; the result is nullptr when no child of type T has
// that name.
template <typename T>
T* Control(QWidget* dialog, int id) {
  return dialog->findChild<T*>(QString::number(id));
}
// Looks up a choice list by its object name, such as "what" or "format".
QListWidget* List(QWidget* dialog, const char* name) {
  return dialog->findChild<QListWidget*>(QString::fromLatin1(name));
}
// The string id of a choice list's selected entry, 0 without one.
uint32_t Selected(QWidget* dialog, const char* name) {
  const auto items = List(dialog, name)->selectedItems();
  return items.isEmpty() ? 0 : items.front()->data(Qt::UserRole).toUInt();
}
// Makes current every row whose id equals `id`. An id that no row has, such as 0, leaves the
// selection as it was, so tests that want no choice clear the selection themselves.
void Choose(QWidget* dialog, const char* name, uint32_t id) {
  QListWidget* list = List(dialog, name);
  for (int r = 0; r < list->count(); ++r)
    if (list->item(r)->data(Qt::UserRole).toUInt() == id) list->setCurrentRow(r);
}
// Across these tests, button 1 accepts a dialog and button 2 cancels it, as the accepted() spies
// and the cancel cases show.
void Click(QWidget* dialog, int id) { Control<QPushButton>(dialog, id)->click(); }

// Answers modal windows as they open, step by step: each step waits for a modal
// window that `matches` and acts on it. A modal window no step wants is rejected after
// a few seconds, so a test never hangs on it.
class CModalScript : public QObject {
 public:
  using Match = std::function<bool(QWidget*)>;
  using Act = std::function<void(QWidget*)>;
  // Polls every 10 ms. The polls only run while an event loop spins, which is the case inside a
  // modal window's own loop, so a script answers windows that a command opens synchronously.
  CModalScript() {
    connect(&m_timer, &QTimer::timeout, this, [this] { Poll(); });
    m_timer.start(10);
  }
  // Steps run strictly in the order added. Returning *this lets a test chain several Then calls.
  CModalScript& Then(Match match, Act act) {
    m_steps.push_back({std::move(match), std::move(act)});
    return *this;
  }
  // Tests check this after the command returns, which proves that every expected window appeared
  // and was answered.
  bool Done() const { return m_steps.empty(); }

  // Captures the pointer, so `name` must outlive the script; string literals do.
  static Match Named(const char* name) {
    return [name](QWidget* w) { return w->objectName() == QLatin1String(name); };
  }
  static Match FileDialog() {
    return [](QWidget* w) { return qobject_cast<QFileDialog*>(w) != nullptr; };
  }
  // Chooses `path` in a file dialog.
  static Act SaveAs(const std::string& path) {
    return [path](QWidget* w) {
      auto* dlg = qobject_cast<QFileDialog*>(w);
      // A file that does not exist yet: the folder, then its name typed in.
      const QString file = QString::fromStdString(path);
      dlg->setDirectory(QFileInfo(file).absolutePath());
      dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(file).fileName());
      // accept is a slot, so the meta-call finishes the dialog as its save button would, without
      // looking up that button.
      QMetaObject::invokeMethod(dlg, "accept");
    };
  }

 private:
  // An action runs from its own zero timer: this timer does not fire again while its
  // handler runs, and an action may open the next modal window itself.
  void Poll() {
    // The topmost modal window. Nothing is done when there is none or when an action is already
    // scheduled for it.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || m_pending) return;
    // Only the front step is tried. A window that matches a later step counts as unexpected until
    // the steps before it have run.
    if (!m_steps.empty() && m_steps.front().match(modal)) {
      Act act = std::move(m_steps.front().act);
      m_steps.pop_front();
      m_stray = 0;
      // The window stays the active modal until the action closes it. Without this flag, the next
      // poll would match it against the following step or count it as stray.
      m_pending = true;
      // With `modal` as context, Qt drops the call if that window is destroyed before the zero
      // timer fires.
      QTimer::singleShot(0, modal, [this, act, modal] {
        m_pending = false;
        act(modal);
      });
      return;
    }
    // 300 polls at 10 ms each is about three seconds of the same mismatch before the test reports
    // a failure.
    if (++m_stray > 300) {
      ADD_FAILURE() << "unexpected modal window " << modal->objectName().toStdString();
      // Only a QDialog can be rejected. Any other modal widget is reported again after each
      // further 300 polls.
      if (auto* dlg = qobject_cast<QDialog*>(modal)) dlg->reject();
      m_stray = 0;
    }
  }
  struct Step {
    Match match;
    Act act;
  };
  // Steps are taken from the front and added at the back.
  std::deque<Step> m_steps;
  QTimer m_timer;
  // Counts consecutive polls in which a modal window matched no step. It is reset on each match
  // and each rejection.
  int m_stray = 0;
  // True from the moment an action is scheduled until it starts running.
  bool m_pending = false;
};

// Each test gets default settings, its own folder under the viewer test folder, UTC time and code
// page 1250.
class ViewerExport : public ::testing::Test {
 protected:
  void SetUp() override {
    qvtest::ResetRegistry();
    // The folder is named after the current test, so files written by one test never meet
    // another's.
    m_dir = qvtest::ViewerTestDir() + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::create_directories(m_dir);
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The HTML dialog's default charset, "Windows-1250", follows from this code page.
    qv::SetCodePage(1250);
  }
  void TearDown() override {
    // Tests that never call Start have no main frame, so there is nothing to close.
    if (m_app.MainFrame()) m_app.MainFrame()->close();
  }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }

  // Opens the export tests' sample catalogue in a fresh viewer.
  qv::CChildFrame* Start() {
    // Writes the sample catalogue into the test folder, then starts the viewer on it. The frame
    // may be null if either step failed, which is why callers assert on it.
    SampleOffsets offsets;
    const std::vector<uint8_t> bytes =
        exporttest::BuildSample(ReadFile(exporttest::TestData("jpeg/color.jpg")), &offsets);
    std::ofstream(Path("Sample.qvd"), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    EXPECT_TRUE(m_app.InitInstance({}, false));
    EXPECT_TRUE(m_app.OpenDocumentFile(Path("Sample.qvd")));
    return m_app.MainFrame()->ActiveChild();
  }
  // Selects the volume `name` in the tree: the list shows its root folder.
  static void ShowVolume(qv::CChildFrame* frame, const char* name) {
    // Volumes are the children of the tree's first top-level item. A name that matches none of
    // them leaves the current index unchanged.
    qv::CLeftView* tree = frame->VolumeTree();
    const QModelIndex root = tree->TreeModel()->index(0, 0);
    for (int r = 0; r < tree->TreeModel()->rowCount(root); ++r)
      if (tree->TreeModel()->index(r, 0, root).data().toString() == QLatin1String(name))
        tree->setCurrentIndex(tree->TreeModel()->index(r, 0, root));
  }
  // Asks the frame's command update handler. The checked state is ignored.
  bool Enabled(qv::CChildFrame* frame, int id) {
    bool enabled = false, checked = false;
    frame->UpdateCommand(id, &enabled, &checked);
    return enabled;
  }
  qvtest::RunResult Qvcat(std::vector<std::string> args) {
    // Every qvcat run exports the same sample file.
    args.insert(args.begin(), {"export", Path("Sample.qvd")});
    // The viewer's registry: the same settings shape both exports.
    return qvtest::RunProgram("qvcat", qvtest::ViewerTestDir() + "/reg", args);
  }

  using SampleOffsets = exporttest::SampleOffsets;
  std::string m_dir;
  // Records the ids of the messages shown and hands out queued answers to questions.
  qv::CScopedRecordingMessages m_messages;
  qv::CViewerApp m_app;
};

// Each case picks the what/format pair and the separator, then presses OK. A case whose
// wantSeparator is 0 expects the listed messages, no accepted() signal and nothing in the
// registry.
TEST_F(ViewerExport, ChoiceDialogRefusesWhatCannotBeExported) {
  struct Case {
    const char* name;
    uint32_t what, format;
    const char* separator;
    bool hasCurrentVolumes;
    std::vector<uint32_t> messages;
    char wantSeparator;  // 0: the dialog stays
  } cases[] = {
      {"no what", 0, qv::kFormatTab, ",", true, {qv::kMsgNoChoice}, 0},
      {"no format", qv::kWhatWholeDatabase, 0, ",", true, {qv::kMsgNoChoice}, 0},
      {"empty separator", qv::kWhatWholeDatabase, qv::kFormatSeparator, "", true,
       {qv::kMsgEmptySeparator}, 0},
      {"no current volume", qv::kWhatCurrentVolumes, qv::kFormatTab, ",", false,
       {qv::kMsgNoVolumeChosen}, 0},
      {"separator", qv::kWhatCurrentVolumes, qv::kFormatSeparator, ";", true, {}, ';'},
      {"tab ignores the field", qv::kWhatAllCategories, qv::kFormatTab, ";", false, {}, '\t'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Accepted cases write What and Format, so each case starts from an empty registry.
    qvtest::ResetRegistry();
    m_messages.Clear();
    // The predicate tells the dialog whether a current volume exists. Only the "current volumes"
    // choice needs one.
    qv::CSpecialExportDlg dlg(nullptr, qv::kWhatChosenVolumes, qv::kFormatTab, false,
                              [&] { return c.hasCurrentVolumes; });
    // The constructor's preset is shown, not the registry's values.
    EXPECT_EQ(Selected(&dlg, "what"), qv::kWhatChosenVolumes);
    EXPECT_EQ(Selected(&dlg, "format"), qv::kFormatTab);
    Choose(&dlg, "what", c.what);
    Choose(&dlg, "format", c.format);
    // Choose with 0 matches no row, so the empty choice needs an explicit clearSelection.
    if (c.what == 0) List(&dlg, "what")->clearSelection();
    if (c.format == 0) List(&dlg, "format")->clearSelection();
    // 1258 is the separator field. It is filled in every case, including the tab case, where it
    // must be ignored.
    Control<QLineEdit>(&dlg, 1258)->setText(QString::fromLatin1(c.separator));
    QSignalSpy accepted(&dlg, &QDialog::accepted);
    Click(&dlg, 1);
    EXPECT_EQ(m_messages.Ids(), c.messages);
    EXPECT_EQ(accepted.count(), c.wantSeparator != 0 ? 1 : 0);
    const uint32_t stored = qv::ReadViewerDword(qv::kSpecialExportSection, "What", 0);
    if (c.wantSeparator == 0) {
      EXPECT_EQ(stored, 0u);  // nothing written while the dialog stays
      continue;
    }
    // For the tab format the separator is '\t' although the field holds ";".
    EXPECT_EQ(dlg.Separator(), c.wantSeparator);
    EXPECT_EQ(stored, c.what);
    EXPECT_EQ(qv::ReadViewerDword(qv::kSpecialExportSection, "Format", 0), c.format);
  }
}

// The separator label (1257) and field (1258) show only for the separator format, and the
// configure button (1306) only for HTML and XML.
TEST_F(ViewerExport, SeparatorAndConfigurationFollowTheFormat) {
  qv::CSpecialExportDlg dlg(nullptr, qv::kWhatChosenVolumes, qv::kFormatTab, true, {});
  const struct {
    uint32_t format;
    bool separator, configure;
  } cases[] = {{qv::kFormatTab, false, false},
               {qv::kFormatSeparator, true, false},
               {qv::kFormatHtml, false, true},
               {qv::kFormatXml, false, true}};
  for (const auto& c : cases) {
    Choose(&dlg, "format", c.format);
    // isHidden is used because the dialog is never shown, so isVisible would be false for every
    // control.
    EXPECT_EQ(!Control<QLabel>(&dlg, 1257)->isHidden(), c.separator) << c.format;
    EXPECT_EQ(!Control<QLineEdit>(&dlg, 1258)->isHidden(), c.separator) << c.format;
    EXPECT_EQ(!Control<QPushButton>(&dlg, 1306)->isHidden(), c.configure) << c.format;
  }
  // The field defaults to "," and takes a single character.
  EXPECT_EQ(Control<QLineEdit>(&dlg, 1258)->text(), QStringLiteral(","));
  EXPECT_EQ(Control<QLineEdit>(&dlg, 1258)->maxLength(), 1);
  // 1306 opens the configuration of the chosen writer.
  CModalScript script;
  script.Then(CModalScript::Named("217"), [](QWidget* w) { Click(w, 2); });
  Click(&dlg, 1306);
  EXPECT_TRUE(script.Done());
}

// Opens the choice window three times and records what it preselects, cancelling each time.
TEST_F(ViewerExport, SaveAsHtmlPresetsTheWholeDatabaseIgnoringTheRegistry) {
  qv::CChildFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  qv::WriteProfileInt(qv::kSpecialExportSection, "What", qv::kWhatAllCategories);
  qv::WriteProfileInt(qv::kSpecialExportSection, "Format", qv::kFormatXml);
  EXPECT_TRUE(Enabled(frame, qv::cmd::kExportSpecial));
  EXPECT_TRUE(Enabled(frame, qv::cmd::kSaveHtml));
  std::vector<std::pair<uint32_t, uint32_t>> shown;
  const auto record = [&](QWidget* w) {
    shown.emplace_back(Selected(w, "what"), Selected(w, "format"));
    Click(w, 2);
  };
  CModalScript script;
  // One step per command below, in the same order.
  script.Then(CModalScript::Named("199"), record)
      .Then(CModalScript::Named("199"), record)
      .Then(CModalScript::Named("199"), record);
  frame->OnCommand(qv::cmd::kExportSpecial);  // the registry's choice
  frame->OnCommand(qv::cmd::kSaveHtml);       // the preset alone
  // 7 matches no entry in the "what" list, so that window shows no choice (0) but keeps Format
  // from the registry.
  qv::WriteProfileInt(qv::kSpecialExportSection, "What", 7);  // no such choice
  frame->OnCommand(qv::cmd::kExportSpecial);
  EXPECT_TRUE(script.Done());
  const std::vector<std::pair<uint32_t, uint32_t>> want = {
      {qv::kWhatAllCategories, qv::kFormatXml},
      {qv::kWhatWholeDatabase, qv::kFormatHtml},
      {0, qv::kFormatXml}};
  EXPECT_EQ(shown, want);
  // Cancel ends the command without a message and without writing the choice.
  EXPECT_TRUE(m_messages.Ids().empty());
  EXPECT_EQ(qv::ReadViewerDword(qv::kSpecialExportSection, "What", 0), 7u);
}

// Cancel leaves no HTML settings in the registry. OK stores the dialog's choices, and
// HtmlExporterConfig::Load reads them back.
TEST_F(ViewerExport, HtmlConfigurationOkWritesAndCancelWritesNothing) {
  const std::string key = qv::ViewerSectionKey(qv::kHtmlExporterSection);
  {
    qv::CHtmlExporterDlg dlg(nullptr);
    // 1297 is ticked and cannot be changed.
    EXPECT_TRUE(Control<QCheckBox>(&dlg, 1297)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(&dlg, 1297)->isEnabled());
    EXPECT_EQ(Control<QLineEdit>(&dlg, 1308)->text(), QStringLiteral("Windows-1250"));
    Control<QCheckBox>(&dlg, 1300)->setChecked(false);
    // -2 is the slider's minimum, and the label 1307 shows the slider's value.
    Control<QSlider>(&dlg, 1305)->setValue(-2);
    EXPECT_EQ(Control<QLabel>(&dlg, 1307)->text(), QStringLiteral("-2"));
    Click(&dlg, 2);
  }
  // Neither value exists after Cancel.
  EXPECT_FALSE(qv::Registry::Instance().GetValue(qv::Hive::CurrentUser, key, "Columns"));
  EXPECT_FALSE(qv::Registry::Instance().GetValue(qv::Hive::CurrentUser, key, "Charset"));

  qv::CHtmlExporterDlg dlg(nullptr);
  EXPECT_EQ(Control<QSlider>(&dlg, 1305)->minimum(), -2);
  EXPECT_EQ(Control<QSlider>(&dlg, 1305)->maximum(), 6);
  Control<QCheckBox>(&dlg, 1300)->setChecked(false);  // comment
  Control<QCheckBox>(&dlg, 1299)->setChecked(false);  // attributes
  Control<QRadioButton>(&dlg, 1021)->setChecked(true);  // time
  Control<QRadioButton>(&dlg, 1095)->setChecked(true);  // descending
  // 4 lies inside the slider's range of -2 to 6 and comes back as fontSize.
  Control<QSlider>(&dlg, 1305)->setValue(4);
  Control<QCheckBox>(&dlg, 1303)->setChecked(false);
  // The field takes letters, digits and "-_.:" only.
  QLineEdit* charset = Control<QLineEdit>(&dlg, 1308);
  charset->clear();
  // keyClicks sends real key events, so the field's filter drops the space, the quote and the '<',
  // which leaves "iso8859-2".
  QTest::keyClicks(charset, QStringLiteral("iso 8859\"-2<"));
  EXPECT_EQ(charset->text(), QStringLiteral("iso8859-2"));
  Click(&dlg, 1);
  qv::HtmlExporterConfig c = qv::HtmlExporterConfig::Load();
  EXPECT_EQ(c.columns, 0x0Fu);
  EXPECT_EQ(c.sort, 3u);
  EXPECT_EQ(c.ascending, 1u);
  EXPECT_EQ(c.fontSize, 4);
  EXPECT_EQ(c.icons, 0u);
  EXPECT_EQ(c.thumbnails, 1u);
  EXPECT_EQ(c.charset, "iso8859-2");

  // 1309 names the code page in force; an empty field is not stored.
  qv::SetCodePage(1252);
  qv::CHtmlExporterDlg again(nullptr);
  // The font size stored by the previous OK is loaded back.
  EXPECT_EQ(Control<QSlider>(&again, 1305)->value(), 4);
  Control<QLineEdit>(&again, 1308)->clear();
  QSignalSpy accepted(&again, &QDialog::accepted);
  Click(&again, 1);
  // An empty charset field makes OK refuse to close the dialog.
  EXPECT_EQ(accepted.count(), 0);
  Click(&again, 1309);
  EXPECT_EQ(Control<QLineEdit>(&again, 1308)->text(), QStringLiteral("Windows-1252"));
  qv::SetCodePage(1250);
}

// Thumbnails is set in the registry beforehand. The XML dialog keeps it in a hidden box (1304) and
// writes it back unchanged on OK.
TEST_F(ViewerExport, XmlConfigurationKeepsTheHiddenThumbnailsBox) {
  const std::string key = qv::ViewerSectionKey(qv::kXmlExporterSection);
  qv::Registry::Instance().SetDword(qv::Hive::CurrentUser, key, "Thumbnails", 1);
  {
    qv::CXmlExporterDlg dlg(nullptr);
    Control<QCheckBox>(&dlg, 1298)->setChecked(false);
    // Cancel after a change still writes no Columns value.
    Click(&dlg, 2);
  }
  EXPECT_FALSE(qv::Registry::Instance().GetValue(qv::Hive::CurrentUser, key, "Columns"));
  qv::CXmlExporterDlg dlg(nullptr);
  QCheckBox* thumbnails = Control<QCheckBox>(&dlg, 1304);
  ASSERT_NE(thumbnails, nullptr);
  // The box is hidden, yet it is ticked from the registry.
  EXPECT_TRUE(thumbnails->isHidden());
  EXPECT_TRUE(thumbnails->isChecked());
  Control<QCheckBox>(&dlg, 1298)->setChecked(false);  // size
  Control<QCheckBox>(&dlg, 1302)->setChecked(false);  // rating
  Control<QCheckBox>(&dlg, 1049)->setChecked(true);
  Click(&dlg, 1);
  const qv::XmlExporterConfig c = qv::XmlExporterConfig::Load();
  // The columns word is checked as a whole after 1298 and 1302 are unticked and 1049 is ticked.
  EXPECT_EQ(c.columns, 0x39u);
  EXPECT_EQ(c.thumbnails, 1u);
  EXPECT_EQ(c.bytesOnly, 1u);
}

// The volume list shows all three volumes, with the one given in the constructor, index 1, already
// selected.
TEST_F(ViewerExport, VolumeChooserPreselectsAndRefusesNoChoice) {
  qv::CChildFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  qv::CExportVolumesDlg dlg(nullptr, *frame->Document(), {1});
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Export"));
  QListWidget* list = dlg.List();
  ASSERT_EQ(list->count(), 3);
  // The '&' appears literally in the item text.
  EXPECT_EQ(list->item(1)->text(), QStringLiteral("CD&Music"));
  EXPECT_FALSE(list->item(1)->icon().isNull());
  EXPECT_TRUE(list->item(1)->isSelected());
  EXPECT_FALSE(list->item(0)->isSelected());
  list->clearSelection();
  QSignalSpy accepted(&dlg, &QDialog::accepted);
  // With no volume chosen, OK shows kMsgNoVolumeChosen and the dialog stays open.
  Click(&dlg, 1);
  EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{qv::kMsgNoVolumeChosen});
  EXPECT_EQ(accepted.count(), 0);
  list->item(0)->setSelected(true);
  list->item(2)->setSelected(true);
  Click(&dlg, 1);
  // Chosen() returns the volumes in list order, not in the order they were clicked.
  ASSERT_EQ(dlg.Chosen().size(), 2u);
  EXPECT_EQ(dlg.Chosen()[0].m_name, "Disk1");
  EXPECT_EQ(dlg.Chosen()[1].m_name, "Net");
}

// The dialog's exports have qvcat's bytes; XML passes xmllint.
TEST_F(ViewerExport, DialogExportsEqualQvcat) {
  // Each case drives the choice window, the volume chooser when needed and the file dialog, then
  // runs qvcat with matching arguments into a "cli-" file and compares the bytes.
  qv::CChildFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  struct Case {
    const char* name;
    uint32_t what, format;
    const char* separator;
    std::vector<std::string> qvcat;
  } cases[] = {
      {"whole.txt", qv::kWhatWholeDatabase, qv::kFormatTab, "", {"--format", "tab"}},
      {"cats.csv", qv::kWhatAllCategories, qv::kFormatSeparator, ";",
       {"--format", "sep=;", "--categories"}},
      {"chosen.xml", qv::kWhatChosenVolumes, qv::kFormatXml, "", {"--format", "xml", "--volume", "0", "--volume", "2"}},
      {"current.txt", qv::kWhatCurrentVolumes, qv::kFormatTab, "", {"--format", "tab", "--volume", "1"}},
  };
  ShowVolume(frame, "CD&Music");  // the current volume of choice 103 (slot 1)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_messages.Clear();
    CModalScript script;
    // The command runs all of its modal windows before returning, so the script is built before
    // the call.
    script.Then(CModalScript::Named("199"), [&](QWidget* w) {
      Choose(w, "what", c.what);
      Choose(w, "format", c.format);
      Control<QLineEdit>(w, 1258)->setText(QString::fromLatin1(c.separator));
      Click(w, 1);
    });
    if (c.what == qv::kWhatChosenVolumes)
      script.Then(CModalScript::Named("141"), [](QWidget* w) {
        auto* list = static_cast<qv::CExportVolumesDlg*>(w)->List();
        list->clearSelection();
        list->item(0)->setSelected(true);
        list->item(2)->setSelected(true);
        Click(w, 1);
      });
    script.Then(CModalScript::FileDialog(), CModalScript::SaveAs(Path(c.name)));
    frame->OnCommand(qv::cmd::kExportSpecial);
    EXPECT_TRUE(script.Done());
    // A successful export shows exactly one message.
    EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{qv::kMsgExportDone});
    std::vector<std::string> args = c.qvcat;
    args.insert(args.end(), {"-o", Path(std::string("cli-") + c.name)});
    const qvtest::RunResult r = Qvcat(args);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string dialog = ReadFile(Path(c.name));
    EXPECT_FALSE(dialog.empty());
    EXPECT_EQ(dialog, ReadFile(Path(std::string("cli-") + c.name)));
    if (c.format == qv::kFormatXml) {
      // xmllint --noout exits with 0 only for well-formed XML.
      EXPECT_EQ(Shell("xmllint --noout '" + Path(c.name) + "'"), 0);
    }
  }
}

// HTML pages as qvcat writes them, and Chromium reads them in the chosen charset.
TEST_F(ViewerExport, HtmlExportOpensInTheChosenCharset) {
  // In the choice window, 1306 opens the HTML configuration (window "216") on top of it. When that
  // closes, "199" is the active modal again and matches the third step.
  qv::CChildFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  CModalScript script;
  script.Then(CModalScript::Named("199"), [](QWidget* w) {
    Choose(w, "what", qv::kWhatAllCategories);
    Choose(w, "format", qv::kFormatHtml);
    Click(w, 1306);
  });
  script.Then(CModalScript::Named("216"), [](QWidget* w) {
    Control<QLineEdit>(w, 1308)->setText(QStringLiteral("ISO-8859-2"));
    Click(w, 1);
  });
  script.Then(CModalScript::Named("199"), [](QWidget* w) { Click(w, 1); });
  script.Then(CModalScript::FileDialog(), CModalScript::SaveAs(Path("site.htm")));
  frame->OnCommand(qv::cmd::kExportSpecial);
  ASSERT_TRUE(script.Done());
  // The same name in another folder: the pages link to the main page by its name.
  fs::create_directories(Path("cli"));
  // The command line writes the same main page and its page folder under "cli".
  ASSERT_EQ(Qvcat({"--format", "html", "--categories", "-o", Path("cli/site.htm")}).status, 0);
  EXPECT_EQ(ReadFile(Path("site.htm")), ReadFile(Path("cli/site.htm")));
  size_t pages = 0;
  // The extra pages go to a folder named after the main page. Each one must equal qvcat's page of
  // the same name.
  for (const auto& e : fs::directory_iterator(Path("site"))) {
    EXPECT_EQ(ReadFile(e.path().string()), ReadFile(Path("cli/site/") + e.path().filename().string()))
        << e.path();
    ++pages;
  }
  EXPECT_GT(pages, 4u);
  // "Prázdná" is written in the code page, which ISO-8859-2 reads the same way.
  const std::string page = Path("site/") + qv::CHtmlWriter::DetailsPageName(0);
  EXPECT_TRUE(Has(ReadFile(page), "charset=ISO-8859-2\""));
  // The byte comparisons above have already run when the test skips here.
  if (!exporttest::HaveChromium()) GTEST_SKIP() << "*** chromium is NOT installed ***";
  // The text returned from the Chromium check must name the charset, contain the decoded word and
  // lack "BROKEN".
  const std::string dom = exporttest::CheckInChromium(m_dir, page);
  EXPECT_TRUE(Has(dom, "CHARSET ISO-8859-2")) << dom;
  EXPECT_TRUE(Has(dom, "Prázdná")) << dom;
  EXPECT_FALSE(Has(dom, "BROKEN")) << dom;
}

// The command is disabled only while the focused row is "..". Once other rows hold the focus, ".."
// is saved with the rest.
TEST_F(ViewerExport, SelectedListIsSavedWithTheParentRow) {
  qv::CChildFrame* frame = Start();
  ASSERT_NE(frame, nullptr);
  qv::CQuorvaneView* list = frame->GetListView();
  // The volume list: always enabled.
  EXPECT_TRUE(Enabled(frame, qv::cmd::kSaveSelectedList));
  ShowVolume(frame, "Disk1");
  ASSERT_EQ(list->Model()->Mode(), qv::ListMode::Folder);
  ASSERT_EQ(list->Model()->StoredName(0), "..");
  // The second argument is the focused row: here the ".." row.
  list->SelectRows({0}, 0);
  EXPECT_FALSE(Enabled(frame, qv::cmd::kSaveSelectedList));  // ".." focused
  std::vector<int> rows;
  std::string want;
  // Every row of the folder is selected, and the expected file lists their stored names, each
  // ended by "\r\n".
  for (int r = 0; r < list->Model()->rowCount(); ++r) {
    rows.push_back(r);
    want += list->Model()->StoredName(r) + "\r\n";
  }
  list->SelectRows(rows, 1);
  EXPECT_TRUE(Enabled(frame, qv::cmd::kSaveSelectedList));
  // The No is used up by the kMsgListToClipboard question, checked below, after which the list is
  // written to the file chosen in the dialog.
  m_messages.QueueAnswer(qv::MsgAnswer::No);
  QString proposed;
  CModalScript script;
  script.Then(CModalScript::FileDialog(), [&](QWidget* w) {
    // Reads the name the dialog proposes before SaveAs replaces it.
    proposed = w->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
    CModalScript::SaveAs(Path("list.txt"))(w);
  });
  frame->OnCommand(qv::cmd::kSaveSelectedList);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(proposed, QStringLiteral("seznam.txt"));
  EXPECT_EQ(m_messages.Ids(), std::vector<uint32_t>{qv::kMsgListToClipboard});
  EXPECT_EQ(ReadFile(Path("list.txt")), want);
  // ".." is the first line.
  EXPECT_EQ(want.rfind("..\r\n", 0), 0u);
}

// The clipboard as another program reads it: a helper runs the command under Xvfb
// and reads the clipboard back with xclip while it still owns it.
TEST_F(ViewerExport, ClipboardListReadBackWithXclip) {
  // Skips when xvfb-run or xclip is missing or when Xvfb cannot start.
  if (Shell("command -v xvfb-run xclip > /dev/null 2>&1") != 0 ||
      Shell("xvfb-run -a true > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "*** no X server can be started (xvfb-run, xclip): the clipboard was NOT "
                    "checked ***";
  // The helper runs its own viewer, so only the sample file is written here, not a viewer started.
  SampleOffsets offsets;
  const std::vector<uint8_t> bytes =
      exporttest::BuildSample(ReadFile(exporttest::TestData("jpeg/color.jpg")), &offsets);
  std::ofstream(Path("Sample.qvd"), std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  fs::create_directories(Path("reg"));
  fs::create_directories(Path("tmp"));
  // The helper runs inside the test folder, with its registry and temporary files there, at most
  // 120 seconds, without leak reports. Its output goes to helper.log, which is printed on failure.
  const std::string command = "cd '" + m_dir + "' && QV_REGISTRY_DIR=reg TMPDIR=tmp " +
                              "QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 timeout 120 " +
                              "xvfb-run -a '" + qvtest::BinDir() +
                              "/viewer_clipboard_check' Sample.qvd out.txt > helper.log 2>&1";
  ASSERT_EQ(Shell(command), 0) << ReadFile(Path("helper.log"));
  // The root folder of the first volume listed ("CD&Music"), ".." first, in UTF-8.
  const std::string names = ReadFile(Path("names.txt"));
  EXPECT_EQ(names, "..\r\nsong.mp3\r\n");
  // The file the helper wrote must hold the same names.
  EXPECT_EQ(ReadFile(Path("out.txt")), names);
}

}  // namespace
