// The category tree and category contents of the file list, on the bundled sample:
// browsing, titles and totals, activation of each kind of row, 32906, the "." key.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QTreeView>

#include "../TestDataPath.h"
#include "ViewerTestEnv.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Messages.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/CCategoryView.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/CPaneSplitterWnd.h"
#include "viewer/frame/Commands.h"
#include "viewer/frame/MenuTables.h"

namespace {

using Strings = std::vector<std::string>;

// Each test gets a fresh CViewerApp and a message recorder; the helpers read column 0 of the list
// so checks compare the names shown rather than row positions.
class ViewerCategories : public ::testing::Test {
 protected:
  // Runs before any test calls Start, so InitInstance always begins from the same reset registry
  // state.
  void SetUp() override { qvtest::ResetRegistry(); }
  // MainFrame is null when a test failed before InitInstance, so the frame is closed only if it
  // exists.
  void TearDown() override {
    if (m_app.MainFrame()) m_app.MainFrame()->close();
  }

  // Failures here are EXPECTs, not ASSERTs: they are recorded, but the active child, possibly
  // null, is still returned to the caller.
  qv::CChildFrame* Start(const std::string& path) {
    EXPECT_TRUE(m_app.InitInstance({}, false));
    m_app.MainFrame()->show();
    EXPECT_TRUE(m_app.OpenDocumentFile(path));
    return m_app.MainFrame()->ActiveChild();
  }
  static std::string Sample() { return qvtest::TestDataPath("../../samples/sample.qvd"); }

  // The list's names in UTF-8, as shown in column 0 of category contents.
  static Strings Names(qv::CQuorvaneView* list) {
    Strings out;
    for (int r = 0; r < list->Model()->rowCount(); ++r)
      out.push_back(list->Model()->index(r, 0).data().toString().toStdString());
    return out;
  }
  // Returns the first row whose column-0 text matches exactly, or -1 when no row does.
  static int RowOf(qv::CQuorvaneView* list, const char* utf8) {
    const Strings names = Names(list);
    for (size_t r = 0; r < names.size(); ++r)
      if (names[r] == utf8) return int(r);
    return -1;
  }
  // An empty string means no row has focus, because FocusedIndex returned a negative value.
  static std::string Focused(qv::CQuorvaneView* list) {
    const int row = list->FocusedIndex();
    return row < 0 ? std::string() : Names(list)[size_t(row)];
  }
  // Takes a plain QTreeView, so it serves both the category view and the volume tree.
  static std::string TreeText(const QTreeView* tree) {
    return tree->currentIndex().data().toString().toStdString();
  }

  // Declared before m_app, so it is constructed first and destroyed last, recording messages over
  // the app's whole lifetime.
  qv::CScopedRecordingMessages m_messages;
  qv::CViewerApp m_app;
};

TEST_F(ViewerCategories, BrowsesTheSampleCategories) {
  qv::CChildFrame* frame = Start(Sample());
  qv::CCategoryView* categories = frame->CategoryView();
  qv::CQuorvaneView* list = frame->GetListView();
  // The checks watch both the category tree model and the list model for the rest of the test.
  qvtest::CModelChecks checks({categories->TreeModel(), list->Model()});
  EXPECT_FALSE(frame->CategoryTreeShown());

  // kCategoryTree toggles the left pane; the first call shows the category tree and switches the
  // list to Category mode.
  frame->OnCommand(qv::cmd::kCategoryTree);
  ASSERT_TRUE(frame->CategoryTreeShown());
  const QModelIndex root = categories->TreeModel()->RootIndex();
  EXPECT_EQ(root.data().toString(), QStringLiteral("Kategorie"));
  EXPECT_TRUE(root.data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(list->Model()->Mode(), qv::ListMode::Category);
  EXPECT_EQ(Names(list), (Strings{"Práce", "Zábava"})) << "the root lists no \"..\"";
  EXPECT_EQ(list->Model()->columnCount(), 7);
  EXPECT_EQ(list->Model()->headerData(4, Qt::Horizontal, Qt::DisplayRole).toString(),
            QStringLiteral("Jednotka"));

  // A subcategory row opens its category; the title names the path.
  list->SelectOnly(RowOf(list, "Práce"));
  // Emitting Activated stands for the user activating the focused row, for example by double click
  // or Enter.
  emit list->Activated(list->FocusedIndex());
  EXPECT_EQ(TreeText(categories), "Práce");
  EXPECT_EQ(Names(list), (Strings{"..", "Archiv", "Dokumenty", "Účetnictví 2018.xlsx"}))
      << "groups: \"..\", subcategories and folders, files";
  // "Modifikace" holds the widest date and time of the default formats, margins included.
  const QTreeView* details = list->DetailsView();
  // The focus frame margin plus one pixel on each side. For example, a metric of 2 gives 2 * (2 +
  // 1) = 6 pixels.
  const int margins = 2 * (details->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
  // The time column must fit the sample date-and-time text plus those margins, so no
  // default-format value is clipped.
  EXPECT_GE(
      details->header()->sectionSize(qv::kCatTime),
      details->fontMetrics().horizontalAdvance(QStringLiteral("28.12.2028 22:58:58")) + margins);
  list->SelectOnly(RowOf(list, "Archiv"));
  emit list->Activated(list->FocusedIndex());
  // CurrentPath is in the document's ANSI encoding with a trailing slash, so the expected path
  // goes through ToAnsi.
  EXPECT_EQ(categories->CurrentPath(), qv::ToAnsi(QStringLiteral("Práce/Archiv/")));
  // The frame title ends with the current category path in square brackets.
  EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" - [Práce/Archiv/]")))
      << frame->windowTitle().toStdString();
  EXPECT_EQ(Names(list), (Strings{"..", "Disketa", "zápis z porady.docx"}));
  // 15872 + 120 = 15992 bytes; 15992 / 1024 = 15.617, shown with two decimals as 15.62 KB.
  EXPECT_EQ(frame->StatusPane(1).toStdString(), "15.62 KB v 2 souborech");  // 15872 + 120 B
  // Column 4 of a volume reference shows the volume's name; column 5 of a file reference shows its
  // folder path.
  EXPECT_EQ(list->Model()->index(RowOf(list, "Disketa"), 4).data().toString(),
            QStringLiteral("Disketa"));
  EXPECT_EQ(list->Model()->index(RowOf(list, "zápis z porady.docx"), 5).data().toString(),
            QStringLiteral("\\Dokumenty"));

  // ".." goes back up and selects the category that was left.
  list->SelectOnly(0);
  emit list->Activated(0);
  EXPECT_EQ(TreeText(categories), "Práce");
  // Going up focuses the category that was just left, not row 0.
  EXPECT_EQ(Focused(list), "Archiv");
}

TEST_F(ViewerCategories, ReferencesLeadIntoTheVolumeTree) {
  qv::CChildFrame* frame = Start(Sample());
  qv::CCategoryView* categories = frame->CategoryView();
  qv::CQuorvaneView* list = frame->GetListView();
  ASSERT_TRUE(categories->SelectCategory(qv::ToAnsi(QStringLiteral("Práce/Archiv/"))));
  ASSERT_TRUE(frame->CategoryTreeShown());

  // 32906 only on reference rows.
  bool enabled = true, checked = false;
  list->SelectOnly(0);
  frame->UpdateCommand(qv::cmd::kFindInDatabase, &enabled, &checked);
  EXPECT_FALSE(enabled) << "\"..\"";
  list->SelectOnly(RowOf(list, "zápis z porady.docx"));
  frame->UpdateCommand(qv::cmd::kFindInDatabase, &enabled, &checked);
  EXPECT_TRUE(enabled);

  // A file reference: its folder in the tree, its row in the list.
  emit list->Activated(list->FocusedIndex());
  EXPECT_FALSE(frame->CategoryTreeShown());
  EXPECT_EQ(TreeText(frame->VolumeTree()), "Dokumenty");
  EXPECT_EQ(list->Model()->Mode(), qv::ListMode::Folder);
  EXPECT_EQ(Focused(list), "zápis z porady.docx");
  EXPECT_EQ(list->SelectedRows().size(), 1u);

  // A volume reference stops at the volume (here through the command).
  ASSERT_TRUE(categories->SelectCategory(qv::ToAnsi(QStringLiteral("Práce/Archiv/"))));
  list->SelectOnly(RowOf(list, "Disketa"));
  // The command follows the same path as activating the row; a volume reference lists the volume's
  // root.
  frame->OnCommand(qv::cmd::kFindInDatabase);
  EXPECT_FALSE(frame->CategoryTreeShown());
  EXPECT_EQ(TreeText(frame->VolumeTree()), "Disketa");
  EXPECT_EQ(Names(list), (Strings{"..", "*autoexec.bat"}));  // "*": stored contents

  // A folder reference opens that folder (a folder of another volume than slot 0 first).
  ASSERT_TRUE(categories->SelectCategory(qv::ToAnsi(QStringLiteral("Zábava/"))));
  list->SelectOnly(RowOf(list, "2019 Léto"));
  emit list->Activated(list->FocusedIndex());
  EXPECT_EQ(TreeText(frame->VolumeTree()), "2019 Léto");
  ASSERT_TRUE(categories->SelectCategory(qv::ToAnsi(QStringLiteral("Zábava/Hudba/"))));
  list->SelectOnly(RowOf(list, "Píseň o lásce.mp3"));
  emit list->Activated(list->FocusedIndex());
  EXPECT_EQ(TreeText(frame->VolumeTree()), "Rock");
  EXPECT_EQ(Focused(list), "Píseň o lásce.mp3");

  // SelectCategory with a row, as a search result asks for it.
  const CTreeNode* hudba = FindCategoryByPath(frame->Document()->Categories(),
                                              qv::ToAnsi(QStringLiteral("Zábava/Hudba/")));
  ASSERT_NE(hudba, nullptr);
  const CTreeNode* cd = nullptr;
  // Keeps the last child of Hudba that is a CCategoryItem with IsVolume set.
  for (const CTreeNode* n = hudba->FirstChild(); n; n = n->Next())
    if (auto* r = dynamic_cast<const CCategoryItem*>(n); r && r->IsVolume()) cd = n;
  // The second argument is the node whose row gets focus once the category is listed.
  ASSERT_TRUE(categories->SelectCategory(qv::ToAnsi(QStringLiteral("Zábava/Hudba/")), cd));
  EXPECT_EQ(Focused(list), "Hudba CD");
  EXPECT_FALSE(categories->SelectCategory("Nic/"));
}

TEST_F(ViewerCategories, TheSwitchReturnsToTheVolumeTreeAndTheListCannotChangeACategory) {
  qv::CChildFrame* frame = Start(Sample());
  qv::CQuorvaneView* list = frame->GetListView();
  // Selects the first child of the first top-level volume-tree row, then records its listing for
  // comparison after switching back.
  frame->VolumeTree()->setCurrentIndex(
      frame->VolumeTree()->TreeModel()->index(0, 0, frame->VolumeTree()->TreeModel()->index(0, 0)));
  const Strings volumeRows = Names(list);
  frame->OnCommand(qv::cmd::kCategoryTree);
  ASSERT_TRUE(frame->CategoryTreeShown());
  ASSERT_TRUE(frame->CategoryView()->SelectCategory(qv::ToAnsi(QStringLiteral("Práce/"))));
  // The size of the category index, taken so the test can show that "." leaves it unchanged.
  const size_t references = frame->Document()->Categories().Index().size();

  // "." would remove the row from its category: only the notice.
  list->SelectOnly(1);
  // The key press goes straight to the view that is currently shown, as typing into the list
  // would.
  QKeyEvent period(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
  QApplication::sendEvent(list->CurrentView(), &period);
  // Only message 182 is recorded, and neither the reference index nor the four list rows change.
  EXPECT_EQ(m_messages.Ids(), (std::vector<uint32_t>{182}));
  EXPECT_EQ(frame->Document()->Categories().Index().size(), references);
  EXPECT_EQ(list->Model()->rowCount(), 4);
  ASSERT_FALSE(qv::ContextMenu(211).empty());
  EXPECT_EQ(qv::ContextMenu(211).front().id, qv::cmd::kFindInDatabase);

  // A second kCategoryTree hides the tree and puts the list back in Folder mode.
  frame->OnCommand(qv::cmd::kCategoryTree);
  EXPECT_FALSE(frame->CategoryTreeShown());
  EXPECT_EQ(list->Model()->Mode(), qv::ListMode::Folder);
  EXPECT_EQ(Names(list), volumeRows) << "the volume tree's selection is listed again";
}

// Builds a catalogue in memory with one volume "Data" and a single file "a.txt", and gives it no
// categories at all.
TEST_F(ViewerCategories, ACatalogueWithoutCategoriesShowsOnlyTheRoot) {
  qv::VolumeSpec volumeSpec;
  volumeSpec.record.m_name = "Data";
  volumeSpec.record.m_type = 3;
  qv::CVolumeWriter volume(volumeSpec);
  qv::FileSpec file;
  file.name = "a.txt";
  volume.AddFile(file);
  qv::CCatalogueWriter writer;
  writer.SetVolumeSlots(2);
  writer.AddVolume([&volume](uint32_t s) { return volume.Build(s); });
  const std::string path = qvtest::ViewerTestDir() + "/nocategories.qvd";
  ASSERT_TRUE(writer.WriteTo(path));
  qv::CChildFrame* frame = Start(path);
  frame->OnCommand(qv::cmd::kCategoryTree);
  qv::CCategoryView* categories = frame->CategoryView();
  // The root has no children and the list is empty, so the title shows empty brackets.
  EXPECT_EQ(categories->TreeModel()->rowCount(categories->TreeModel()->RootIndex()), 0);
  EXPECT_EQ(frame->GetListView()->Model()->rowCount(), 0);
  EXPECT_TRUE(frame->windowTitle().endsWith(QStringLiteral(" - []")));
}

}  // namespace
