// The information, statistics, options and system information windows, offscreen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "ViewerTestEnv.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Information.h"
#include "catalogue/Statistics.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Messages.h"
#include "platform/SystemInfo.h"
#include "platform/TempFolder.h"
#include "qvcat/QvcatRun.h"
#include "viewer/app/COptionsPropertySheet.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/app/OptionChanges.h"
#include "catalogue/Profile.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/dialogs/CInformationDlg.h"
#include "viewer/dialogs/CStatisticsDlg.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/search/CMaskEditorDlg.h"
#include "viewer/frame/Commands.h"
#include "viewer/frame/InfoCommands.h"
#include "viewer/frame/MailCommand.h"
#include "viewer/sysinfo/CSystemInfoDlg.h"

namespace {

using qvtest::WithModal;

// Builds one file entry whose only varying parts are name and size; every file gets the same fixed
// time value, so the rows built from these catalogues are the same on every run.
qv::FileSpec File(const std::string& name, uint64_t size) {
  qv::FileSpec f;
  f.name = name;
  f.size = size;
  f.time = 132000000000000000ull;
  return f;
}

// Volume "Data" with `files` files in a few extensions and a ZIP; volume "Pub".
std::string WriteCatalogue(const std::string& name, int files = 6) {
  qv::VolumeSpec data;
  data.record.m_name = "Data";
  data.record.m_type = 3;
  qv::CVolumeWriter v1(data);
  const char* const extensions[] = {".txt", ".TXT", ".doc", ""};
  for (int i = 0; i < files; ++i)
    v1.AddFile(File("f" + std::to_string(i) + extensions[i % 4], uint64_t(100 + i)));
  // The archive is written as a folder holding in.txt, so statistics count both a .zip entry and
  // one more .txt file.
  qv::FolderSpec zip;
  zip.name = "pack.zip";
  zip.attributes = 0x8020;
  zip.size = 5000;
  v1.BeginFolder(zip);
  v1.AddFile(File("in.txt", 2));
  v1.EndFolder();
  qv::VolumeSpec pub;
  pub.record.m_name = "Pub";
  pub.record.m_type = 100;
  qv::CVolumeWriter v2(pub);
  v2.AddFile(File("x.doc", 1));
  qv::CCatalogueWriter w;
  // Four slots are reserved but only two volumes are added; each callback receives the slot number
  // it is written to and builds its volume for it.
  w.SetVolumeSlots(4);
  w.AddVolume([&v1](uint32_t s) { return v1.Build(s); });
  w.AddVolume([&v2](uint32_t s) { return v2.Build(s); });
  const std::string path = qvtest::ViewerTestDir() + "/" + name;
  // EXPECT rather than ASSERT because gtest's fatal assertions cannot be used in a function that
  // returns a value; a failed write still returns the path, and the callers' OnOpenDocument
  // assertions then fail.
  EXPECT_TRUE(w.WriteTo(path));
  return path;
}

// Snapshots the top-level items row by row, each row holding every column's text; child items are
// not visited.
std::vector<std::vector<QString>> ListTexts(const QTreeWidget* list) {
  std::vector<std::vector<QString>> rows;
  for (int r = 0; r < list->topLevelItemCount(); ++r) {
    std::vector<QString> row;
    for (int c = 0; c < list->columnCount(); ++c) row.push_back(list->topLevelItem(r)->text(c));
    rows.push_back(row);
  }
  return rows;
}

// Reads in binary so byte comparisons see the file unchanged; a missing file yields an empty
// string, since nothing can be read from an unopened stream.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each test starts from a reset registry, so stored window positions and options from one test
// cannot reach the next; m_messages records the ids of messages shown while the fixture lives,
// which the mail tests check through Ids().
class ViewerWindows : public ::testing::Test {
 protected:
  void SetUp() override { qvtest::ResetRegistry(); }
  qv::CScopedRecordingMessages m_messages;
};

// The information window lists what BuildInformation (and so `qvcat info`) gives, for
// the catalogue and for the volumes selected in the volume list.
TEST_F(ViewerWindows, InformationOfCatalogueAndSelectedVolumes) {
  const std::string path = WriteCatalogue("info.qvd");
  qv::CViewerApp app;
  ASSERT_TRUE(app.InitInstance({QString::fromStdString(path)}, false));
  qv::CChildFrame* frame = app.MainFrame()->ActiveChild();
  ASSERT_NE(frame, nullptr);

  // A second document, independent of the viewer's, gives the expected rows straight from
  // BuildInformation, so the window is compared against the library and not against itself.
  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  Information expected;
  // Slots 0 and 1 are the two volumes WriteCatalogue adds.
  const std::vector<uint32_t> all = {0, 1};
  ASSERT_TRUE(BuildInformation(doc, doc.Volumes(), all, kInfoCatalogue, false, false, &expected));
  // The first callable raises the modal window; the second inspects it while it is open.
  WithModal([&] { frame->OnCommand(qv::cmd::kDatabaseInfo); },
            [&](QDialog* dlg) {
              EXPECT_EQ(dlg->objectName(), QStringLiteral("138"));
              EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Informace o databázi info.qvd"));
              auto* list = dlg->findChild<QTreeWidget*>(QStringLiteral("List"));
              ASSERT_NE(list, nullptr);
              const auto rows = ListTexts(list);
              ASSERT_EQ(rows.size(), expected.rows.size());
              for (size_t i = 0; i < rows.size(); ++i) {
                // Column 0 holds the row's label and columns 1 to 3 its three cells, in the order
                // BuildInformation gives them.
                EXPECT_EQ(rows[i][0], qv::FromAnsi(expected.rows[i].label));
                for (int c = 0; c < 3; ++c)
                  EXPECT_EQ(rows[i][c + 1], qv::FromAnsi(expected.rows[i].cells[c]));
              }
              // No value is cut: each column holds its widest text ("1.1.2017, 0:00:00").
              for (int r = 0; r < list->topLevelItemCount(); ++r)
                for (int c = 1; c < 4; ++c)
                  EXPECT_LE(list->fontMetrics().horizontalAdvance(list->topLevelItem(r)->text(c)),
                            list->columnWidth(c))
                      << list->topLevelItem(r)->text(c).toStdString();
              EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());  // the catalogue's icon
              EXPECT_EQ(list->headerItem()->textAlignment(1) & Qt::AlignRight, Qt::AlignRight);
            });
  // Closing the window stores its placement; since SetUp cleared the registry, a non-empty value
  // can only come from this run.
  EXPECT_FALSE(qv::GetProfileString(qv::kInformationSection, "Window Position").empty());

  // Both volumes selected in the volume list: caption 265, an empty row between them.
  qv::CQuorvaneView* list = frame->GetListView();
  ASSERT_EQ(list->Model()->Mode(), qv::ListMode::Volumes);
  // Selecting both rows makes ChooseVolumes report slots 0 and 1 and mark them as a selection,
  // which is what switches the window to the selected-volumes title.
  list->SelectRows({0, 1}, 1);
  const qv::ChosenVolumes chosen = qv::ChooseVolumes(frame);
  EXPECT_EQ(chosen.volumeSlots, (std::vector<uint32_t>{0, 1}));
  EXPECT_TRUE(chosen.selection);
  WithModal([&] { frame->OnCommand(qv::cmd::kVolumeInfo); },
            [&](QDialog* dlg) {
              EXPECT_EQ(dlg->windowTitle(), QString::fromUtf8("Informace o zvolených jednotkách"));
              const auto rows = ListTexts(dlg->findChild<QTreeWidget*>(QStringLiteral("List")));
              ASSERT_FALSE(rows.empty());
              EXPECT_EQ(rows[0][1], QStringLiteral("Data"));
              int names = 0;
              // The volume-name label appears once per listed volume, so two selected volumes give
              // exactly 2.
              for (const auto& r : rows) names += r[0] == QString::fromUtf8("Jméno jednotky");
              EXPECT_EQ(names, 2);
            });
}

// The statistics window: the count's rows and totals, the export's bytes, sorting,
// and "Storno" while the worker runs keeping the window open.
TEST_F(ViewerWindows, StatisticsCountExportAndStop) {
  const std::string path = WriteCatalogue("stats.qvd");
  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  {
    // Counting starts on construction: the window is never shown before the wait below.
    qv::CStatisticsDlg dlg(nullptr, doc, {0, 1}, QStringLiteral("Statistika"));
    QSignalSpy finished(&dlg, &qv::CStatisticsDlg::Finished);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(dlg.Outcome(), StatsOutcome::Complete);
    EXPECT_EQ(dlg.StatusText()->text(), QStringLiteral("*** HOTOVO ***"));
    EXPECT_EQ(dlg.CancelButton()->text(), QStringLiteral("OK"));
    EXPECT_TRUE(dlg.ExportButton()->isEnabled());
    // 7 files and the ZIP: .txt 5 (f0, f1, f4, f5, in.txt), .doc 2, "" 1, .zip 1.
    const auto rows = ListTexts(dlg.List());
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows.back()[0], QStringLiteral(".*"));
    EXPECT_EQ(rows.back()[2], QStringLiteral("9"));
    EXPECT_EQ(rows[0][0], QString());  // by extension, ascending: "" first
    EXPECT_EQ(rows[3][0], QStringLiteral(".zip"));
    // The first click sorts by count ascending and the second reverses it; the ".*" total row
    // stays last in both orders.
    dlg.SortByColumn(2);  // by count
    dlg.SortByColumn(2);  // reversed
    EXPECT_EQ(dlg.Rows().front().cells[0], ".txt");
    EXPECT_EQ(dlg.Rows().front().cells[2], "5");
    EXPECT_EQ(dlg.Rows().back().cells[0], ".*");

    const std::string out = qvtest::ViewerTestDir() + "/stats.txt";
    ASSERT_TRUE(dlg.ExportTo(QString::fromStdString(out)));
    // The export must be exactly what StatisticsExport makes of the rows in their current,
    // reversed order.
    EXPECT_EQ(ReadAll(out), StatisticsExport(dlg.Rows()));
    // After completion the cancel button reads "OK", so reject closes the window.
    dlg.reject();  // "OK": closes
    EXPECT_FALSE(dlg.isVisible());
  }
  {
    // Enter in the finished window closes it, as "OK" does; it starts no export (whose
    // file dialog would wait for an answer: the guard gives it one).
    qv::CStatisticsDlg dlg(nullptr, doc, {0, 1}, QStringLiteral("Statistika"));
    QSignalSpy finished(&dlg, &qv::CStatisticsDlg::Finished);
    dlg.show();
    ASSERT_TRUE(finished.wait(10000));
    bool exportAsked = false;
    // sendEvent below is synchronous, so this timer can only fire while a nested event loop runs
    // inside it, such as a modal file dialog's; it then closes that dialog so the test cannot
    // hang, and records that an export was asked.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != &dlg) {
        exportAsked = true;
        modal->close();
      }
    });
    guard.start(1000);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(dlg.List(), &enter);
    EXPECT_FALSE(exportAsked);
    EXPECT_FALSE(dlg.isVisible());
  }
  // "Storno" before the worker's end is seen: it stops, and the window stays with
  // what was counted.
  const std::string big = WriteCatalogue("big.qvd", 20000);
  CQuorvaneDoc bigDoc;
  ASSERT_TRUE(bigDoc.OnOpenDocument(big));
  qv::CStatisticsDlg dlg(nullptr, bigDoc, {0, 1}, QStringLiteral("Statistika"));
  dlg.show();
  ASSERT_TRUE(dlg.Counting());
  dlg.CancelButton()->click();
  EXPECT_FALSE(dlg.Counting());
  EXPECT_TRUE(dlg.isVisible());
  EXPECT_EQ(dlg.CancelButton()->text(), QStringLiteral("OK"));
  // Either outcome is allowed: the worker may have finished before the stop request reached it.
  EXPECT_TRUE(dlg.Outcome() == StatsOutcome::Stopped || dlg.Outcome() == StatsOutcome::Complete);
  // Delivers any calls the worker queued before it stopped; the window must stay as it is and keep
  // its "OK" button.
  QApplication::processEvents();  // the worker's queued calls are harmless now
  // The button now reads "OK", so a second click closes the window.
  dlg.CancelButton()->click();
  EXPECT_FALSE(dlg.isVisible());
}

// The worker reports every percent, but the window shows its progress at a timer's
// pace: a progress bar repaints at once on each new value, so one repaint per percent
// would keep the interface thread painting for the whole count.
TEST_F(ViewerWindows, StatisticsProgressIsShownAtATimersPace) {
  const std::string path = WriteCatalogue("pace.qvd", 20000);
  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  // Started before the window is built, so the elapsed time covers the whole count and the bound
  // below is not too tight.
  QElapsedTimer clock;
  clock.start();
  qv::CStatisticsDlg dlg(nullptr, doc, {0, 1}, QStringLiteral("Statistika"));
  QSignalSpy values(dlg.Progress(), &QProgressBar::valueChanged);
  QSignalSpy finished(&dlg, &qv::CStatisticsDlg::Finished);
  dlg.show();
  ASSERT_TRUE(finished.wait(60000));
  EXPECT_EQ(dlg.Outcome(), StatsOutcome::Complete);
  EXPECT_EQ(dlg.Progress()->value(), 100);
  // At most one value per tick of 100 ms, and the final 100.
  EXPECT_LE(values.count(), clock.elapsed() / 100 + 2) << clock.elapsed() << " ms";
}

// What the user sees equals what qvcat prints: the catalogue's information rows are
// `qvcat info`'s lines, the statistics export has `qvcat stats -o`'s bytes.
TEST_F(ViewerWindows, InformationAndStatisticsEqualQvcat) {
  // Both the viewer and qvcat see TZ=UTC, so their time cells agree.
  const qvtest::CScopedEnvironment utc({{"TZ", "UTC"}});  // as qvcat runs
  const std::string path = WriteCatalogue("same.qvd");
  const std::string folder = qvtest::ViewerTestDir() + "/qvcat";
  std::filesystem::create_directories(folder);
  qv::CViewerApp app;
  ASSERT_TRUE(app.InitInstance({QString::fromStdString(path)}, false));
  qv::CChildFrame* frame = app.MainFrame()->ActiveChild();
  ASSERT_NE(frame, nullptr);

  const qvtest::RunResult info = qvtest::RunProgram("qvcat", folder, {"info", path});
  ASSERT_EQ(info.status, 0) << info.err;
  // qvcat's output must at least name the catalogue; otherwise the comparison below would fail
  // without showing why.
  ASSERT_NE(info.out.find("same.qvd\n"), std::string::npos) << info.out;
  std::string shown;
  WithModal([&] { frame->OnCommand(qv::cmd::kDatabaseInfo); },
            [&](QDialog* dlg) {
              for (const auto& row : ListTexts(dlg->findChild<QTreeWidget*>("List"))) {
                // Cells are joined with tabs and trailing tabs dropped, so a row whose last cells
                // are empty matches a qvcat line that ends at its last value: label, "Data", "",
                // "" becomes "label\tData".
                QString line = QStringList(row.begin(), row.end()).join(QLatin1Char('\t'));
                while (line.endsWith(QLatin1Char('\t'))) line.chop(1);
                shown += line.toStdString() + "\n";
              }
            });
  EXPECT_EQ(shown, info.out);

  const std::string out = folder + "/viewer.txt";
  WithModal([&] { frame->OnCommand(qv::cmd::kDatabaseStats); },
            [&](QDialog* dlg) {
              auto* stats = dynamic_cast<qv::CStatisticsDlg*>(dlg);
              ASSERT_NE(stats, nullptr);
              // The statistics window may appear before its count ends; exporting then would write
              // partial rows, so the test waits for Finished first.
              if (stats->Counting()) {
                QSignalSpy finished(stats, &qv::CStatisticsDlg::Finished);
                ASSERT_TRUE(finished.wait(20000));
              }
              EXPECT_TRUE(stats->ExportTo(QString::fromStdString(out)));
            });
  const qvtest::RunResult stats =
      qvtest::RunProgram("qvcat", folder, {"stats", path, "-o", folder + "/qvcat.txt"});
  ASSERT_EQ(stats.status, 0) << stats.err;
  EXPECT_EQ(ReadAll(out), ReadAll(folder + "/qvcat.txt"));
  // The export must contain the ".*" total row, so an empty export on both sides cannot pass.
  EXPECT_NE(ReadAll(out).find(".*\t"), std::string::npos);
  app.MainFrame()->close();
}

// A stored placement shows the window before it runs: it must be modal all the same.
TEST_F(ViewerWindows, MaskEditorWithAStoredPlacementIsModal) {
  ASSERT_TRUE(qv::WriteProfileString("Edit Masks", "Window Position", "1,40,40,600,420"));
  bool seen = false;
  // EditMaskGroups blocks until its window closes, so the check runs from this timer inside that
  // window's event loop, every 10 ms.
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      auto* dlg = dynamic_cast<qv::CMaskEditorDlg*>(top);
      if (!dlg || !dlg->isVisible()) continue;
      poll.stop();
      seen = true;
      EXPECT_EQ(QApplication::activeModalWidget(), dlg);
      // Rejecting ends the blocking EditMaskGroups call below.
      dlg->reject();
      return;
    }
  });
  poll.start();
  qv::EditMaskGroups(nullptr);
  // Stops the timer even when the window never appeared, so it cannot fire during later tests.
  poll.stop();
  EXPECT_TRUE(seen);
}

TEST(OptionChanges, MarksWhatTheWindowsMustFollow) {
  // Each case edits one field of a default ViewerSettings and states which of the three flags
  // ApplyEditedSettings must raise; the last case expects none.
  struct Case {
    const char* what;
    std::function<void(qv::ViewerSettings&)> edit;
    bool views, trees, treeStyles;
  } cases[] = {
      {"tooltips only", [](auto& s) { s.showTooltips = 0; }, false, false, false},
      {"view type", [](auto& s) { s.viewType = 2; }, true, false, false},
      {"letter case", [](auto& s) { s.show = 2; }, true, true, false},
      {"hide trash", [](auto& s) { s.hideTrash = 1; }, true, true, false},
      {"one click", [](auto& s) { s.oneClickActivate = 1; }, true, false, true},
      {"folder", [](auto& s) { s.defaultQvdFolder = "/data"; }, false, false, false},
  };
  for (const Case& c : cases) {
    qv::ViewerSettings settings, edited;
    c.edit(edited);
    const qv::OptionChanges ch = qv::ApplyEditedSettings(edited, &settings);
    EXPECT_EQ(ch.views, c.views) << c.what;
    EXPECT_EQ(ch.trees, c.trees) << c.what;
    EXPECT_EQ(ch.treeStyles, c.treeStyles) << c.what;
    // All fields are copied into the target whatever the flags say: a change that refreshes no
    // window is still applied.
    EXPECT_EQ(settings.showTooltips, edited.showTooltips) << c.what;
    EXPECT_EQ(settings.viewType, edited.viewType) << c.what;
    EXPECT_EQ(settings.defaultQvdFolder, edited.defaultQvdFolder) << c.what;
  }
  qv::ViewerSettings settings, edited;
  edited.sort = 7;
  qv::ApplyEditedSettings(edited, &settings);
  // sort is not copied as given: an edited 7 is stored as 10.
  EXPECT_EQ(settings.sort, 10u);
}

// OK on the sheet: two windows follow (style, selection kept), the registry holds the
// values, the active window stays active. Cancel leaves user.reg as it was.
TEST_F(ViewerWindows, OptionsApplyToEveryWindowAndCancelChangesNothing) {
  const std::string a = WriteCatalogue("a.qvd");
  const std::string b = WriteCatalogue("b.qvd");
  qv::CViewerApp app;
  ASSERT_TRUE(app.InitInstance({QString::fromStdString(a)}, false));
  ASSERT_TRUE(app.OpenDocumentFile(b));
  qv::CMainFrame* main = app.MainFrame();
  ASSERT_EQ(main->Children().size(), 2u);
  qv::CChildFrame* active = main->ActiveChild();
  // Row 1 is selected in both windows so the check below can show that changing the style keeps
  // each window's selection.
  for (qv::CChildFrame* f : main->Children()) f->GetListView()->SelectRows({1}, 1);

  const std::string userReg = qvtest::ViewerTestDir() + "/reg/user.reg";
  const std::string before = ReadAll(userReg);
  WithModal([&] { main->RunCommand(qv::cmd::kOptions); },
            [&](QDialog* dlg) {
              auto* sheet = dynamic_cast<qv::COptionsPropertySheet*>(dlg);
              ASSERT_NE(sheet, nullptr);
              EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Volby"));
              sheet->Page1()->findChild<QRadioButton*>(QStringLiteral("1031"))->setChecked(true);
              // Button "2" is the one whose click leaves user.reg byte for byte as it was and the
              // in-memory viewType at 3.
              dlg->findChild<QPushButton*>(QStringLiteral("2"))->click();
            });
  EXPECT_EQ(ReadAll(userReg), before);
  EXPECT_EQ(qv::Settings().viewType, 3u);

  WithModal([&] { main->RunCommand(qv::cmd::kOptions); },
            [&](QDialog* dlg) {
              auto* sheet = dynamic_cast<qv::COptionsPropertySheet*>(dlg);
              ASSERT_NE(sheet, nullptr);
              // 1020 and 1021 stand on both pages: each page has its own.
              EXPECT_NE(sheet->Page1()->findChild<QRadioButton*>(QStringLiteral("1020")), nullptr);
              EXPECT_NE(sheet->Page2()->findChild<QPushButton*>(QStringLiteral("1020")), nullptr);
              // With 1031 checked, 1312 cleared and 1021 emptied, button "1" stores ViewType 2,
              // Show Tooltips 0 and an empty default folder, as the reads below show.
              sheet->Page1()->findChild<QRadioButton*>(QStringLiteral("1031"))->setChecked(true);
              sheet->Page1()->findChild<QCheckBox*>(QStringLiteral("1312"))->setChecked(false);
              sheet->Page2()->findChild<QLineEdit*>(QStringLiteral("1021"))->setText(QString());
              dlg->findChild<QPushButton*>(QStringLiteral("1"))->click();
            });
  // 99 as the default makes a missing key fail the check instead of passing by chance.
  EXPECT_EQ(qv::GetProfileInt("Settings", "ViewType", 99), 2u);
  EXPECT_EQ(qv::GetProfileInt("Settings", "Show Tooltips", 99), 0u);
  EXPECT_EQ(qv::GetProfileString("Settings", "Default QVD Folder", "x"), "");
  for (qv::CChildFrame* f : main->Children()) {
    qv::CQuorvaneView* list = f->GetListView();
    EXPECT_EQ(list->Style(), qv::kStyleList);
    EXPECT_EQ(list->SelectedRows(), (std::vector<int>{1}));
    EXPECT_FALSE(list->ViewSettings().showTooltips);
    // With tooltips off, the model returns no tooltip data at all, not an empty one.
    EXPECT_FALSE(list->Model()->data(list->Model()->index(0, 0), Qt::ToolTipRole).isValid());
  }
  EXPECT_EQ(main->ActiveChild(), active);
  // Settings() is shared by every test; resetting it keeps later tests from starting with this
  // test's options.
  qv::Settings() = qv::ViewerSettings();
}

// The real xdg-email with MAILER naming a script: the script gets the copy in the
// temporary folder (which stays); a mail program that fails shows 61842 and the copy goes.
TEST_F(ViewerWindows, MailHandsACopyToTheMailProgram) {
  // Unlike the test below, this one fails rather than skips when mail is unavailable.
  ASSERT_TRUE(qv::MailAvailable());
  const std::string dir = qvtest::ViewerTestDir();
  const std::string path = WriteCatalogue("Archiv, Jany's.qvd");
  const std::string script = dir + "/mailer.sh";
  {
    std::ofstream out(script);
    // The script pulls the attach parameter out of the mailto URI it receives as $1, saves that
    // URI, copies the attachment to arrived.qvd (exit 1 if that fails), and exits with the status
    // of the test on QV_MAILER_FAIL, so setting that variable makes the mail program fail.
    out << "#!/bin/sh\n"
           "f=$(python3 -c 'import sys, urllib.parse as u; "
           "print(u.parse_qs(sys.argv[1].split(\"?\", 1)[1])[\"attach\"][0])' \"$1\")\n"
           "printf '%s' \"$1\" > \""
        << dir
        << "/mailto.txt\"\n"
           "cp \"$f\" \""
        << dir
        << "/arrived.qvd\" || exit 1\n"
           "[ -z \"$QV_MAILER_FAIL\" ]\n";
  }
  // owner_all makes the script executable, so xdg-email can run it.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  ::setenv("MAILER", script.c_str(), 1);
  ::unsetenv("QV_MAILER_FAIL");
  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  QWidget owner;
  qv::SendCatalogueByMail(&owner, doc);
  // A successful hand-over shows no message.
  EXPECT_TRUE(m_messages.Ids().empty());
  EXPECT_EQ(ReadAll(dir + "/arrived.qvd"), ReadAll(path));
  const std::string copy = qv::GetTempFolder() + "Archiv_ Jany_s.qvd";
  EXPECT_TRUE(std::filesystem::exists(copy));  // a mail program may read it later
  EXPECT_NE(ReadAll(dir + "/mailto.txt").find("subject=Archiv"), std::string::npos);
  // The owner must be usable again after sending, whatever it was during the send.
  EXPECT_TRUE(owner.isEnabled());

  // The copy is removed first, so its absence after the failing run shows that the failure path
  // deletes its own copy.
  std::filesystem::remove(copy);
  ::setenv("QV_MAILER_FAIL", "1", 1);
  qv::SendCatalogueByMail(&owner, doc);
  // A mail program exiting non-zero shows exactly message 61842, and the copy it was given is
  // deleted.
  EXPECT_EQ(m_messages.Ids(), (std::vector<uint32_t>{61842}));
  EXPECT_FALSE(std::filesystem::exists(copy));
  ::unsetenv("MAILER");
  ::unsetenv("QV_MAILER_FAIL");
}

// The desktop's xdg-email with no mail program anywhere ends with 3: message 61840, and
// the copy goes at once.
TEST_F(ViewerWindows, MailWithoutAnyMailProgramShows61840) {
  if (!qv::MailAvailable()) GTEST_SKIP() << "xdg-email is not installed";
  const std::string path = WriteCatalogue("Post.qvd");
  // Gives xdg-email a desktop with no mail handler for as long as this object lives.
  const qvtest::CDesktopWithoutHandlers desktop(qvtest::ViewerTestDir() + "/no-mail");
  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  QWidget owner;
  qv::SendCatalogueByMail(&owner, doc);
  EXPECT_EQ(m_messages.Ids(), (std::vector<uint32_t>{61840}));
  // The copy is gone right after the call, with no later cleanup needed.
  EXPECT_FALSE(std::filesystem::exists(qv::GetTempFolder() + "Post.qvd"));
  EXPECT_TRUE(owner.isEnabled());
}

// The system information window lists the rows of SystemInfoRows with their labels.
TEST(SystemInfoWindow, ListsTheFacts) {
  qv::SystemFacts facts;
  facts.userName = "jana";
  facts.processors = 3;
  facts.pageSize = 4096;
  // 30 hours, 108000 seconds, are shown as "30:00:00": hours run past 24 rather than becoming
  // days.
  facts.uptimeSeconds = 30 * 3600;
  qv::CSystemInfoDlg dlg(nullptr, facts);
  EXPECT_EQ(dlg.objectName(), QStringLiteral("136"));
  QTreeWidget* list = dlg.List();
  EXPECT_EQ(list->objectName(), QStringLiteral("1048"));
  EXPECT_EQ(list->headerItem()->text(0), QString::fromUtf8("Jméno"));
  EXPECT_EQ(list->columnWidth(0), 180);
  EXPECT_EQ(list->columnWidth(1), 220);
  const auto rows = ListTexts(list);
  // Only the first three rows and the last are checked by position; other rows may come between
  // them.
  ASSERT_GE(rows.size(), 4u);
  EXPECT_EQ(rows[0], (std::vector<QString>{QString::fromUtf8("Uživatelské jméno"), "jana"}));
  EXPECT_EQ(rows[1], (std::vector<QString>{QString(), QString()}));  // separator
  EXPECT_EQ(rows[2], (std::vector<QString>{QString::fromUtf8("Počet procesorů"), "3"}));
  bool resolution = false;
  // The resolution row comes from the offscreen screen, not from facts, so only its label is
  // checked.
  for (const auto& r : rows) resolution |= r[0] == QString::fromUtf8("Aktuální rozlišení");
  EXPECT_TRUE(resolution);  // from the (offscreen) screen
  EXPECT_EQ(rows.back(),
            (std::vector<QString>{QString::fromUtf8("Čas od startu Windows"), "30:00:00"}));
}

}  // namespace
