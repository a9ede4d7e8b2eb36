// The search dialog's run (worker, sink, the timer that lists the rows), its scopes,
// and the commands on the result list: show, export, profiles.
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/DescriptionBlock.h"
#include "catalogue/OutOfMemory.h"
#include "catalogue/ViewerSettings.h"
#include "platform/Messages.h"
#include "viewer/app/FileDialogs.h"
#include "viewer/app/ProfileLists.h"
#include "viewer/app/QtText.h"
#include "viewer/browse/CCategoryView.h"
#include "viewer/browse/CFolderTreeModel.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/Commands.h"
#include "viewer/search/CFindDlg.h"
#include "viewer/search/CFindSink.h"
#include "viewer/search/CResultListModel.h"
#include "viewer/search/CSearchProfileDlg.h"

namespace qv {
namespace {

constexpr char kSection[] = "Search";
constexpr size_t kHistoryMax = 24;
constexpr uint32_t kMsgPathNotFound = 204;  // "Cesta nenalezena"
constexpr uint32_t kStrExportFilter = 289;
constexpr uint32_t kStrExportExtension = 366;
constexpr uint32_t kStrProfileName = 444;  // "Profil hledání"

// The path's components after the volume name ("Vol\a\b\" -> a, b); "\" and "/" end
// a component.
std::vector<std::string> PathComponents(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  bool first = true;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i < path.size() && path[i] != '\\' && path[i] != '/') continue;
    if (!first && i > start) parts.emplace_back(path.substr(start, i - start));
    first = false;
    start = i + 1;
  }
  return parts;
}

}  // namespace

CQuorvaneDoc* CFindDlg::Document() const { return m_frame ? m_doc : nullptr; }

bool CFindDlg::IsRunning() const { return m_running || m_worker->IsRunning(); }

bool CFindDlg::SearchDone() const { return m_runsEnded > 0 && !IsRunning() && !m_model->Sorting(); }

void CFindDlg::HoldRunAfterFirstRows(bool hold) { m_sink->HoldAfterFirstRows(hold); }

// ---- following the catalogue window ----

void CFindDlg::FollowActiveWindow() {
  if (IsRunning() || !m_main) return;
  CChildFrame* active = m_main->ActiveChild();
  if (active != m_frame || (active && active->Document() != m_doc)) SetDocumentFrame(active);
  QTimer::singleShot(0, this, [this] { UpdateScopes(); });  // 1034
}

void CFindDlg::OnWindowsChanged() {
  if (m_frame && m_main) {
    // A closed window leaves the list at once, before its frame is deleted later.
    const std::vector<CChildFrame*> open = m_main->Children();
    if (std::find(open.begin(), open.end(), m_frame.data()) == open.end()) OnDocumentClosed();
  }
  if (!m_frame) FollowActiveWindow();
}

void CFindDlg::SetDocumentFrame(CChildFrame* frame) {
  if (m_frame) m_frame->disconnect(this);
  // The rows point into the document they came from: they go with the switch.
  ClearList();
  m_frame = frame;
  m_doc = frame ? frame->Document() : nullptr;
  if (frame) connect(frame, &QObject::destroyed, this, [this] { OnDocumentClosed(); });
  UpdateButtons();
}

void CFindDlg::OnDocumentClosed() {
  if (IsRunning()) StopSearch();  // also a run whose last rows wait to be listed
  m_frame = nullptr;
  m_doc = nullptr;
  ClearList();
  m_scopes = ScopeChoice();
  UpdateButtons();
}

ScopeWindowState CFindDlg::WindowState() const {
  ScopeWindowState state;
  if (!m_frame) return state;
  CQuorvaneView* list = m_frame->GetListView();
  const ListMode mode = list->Model()->Mode();
  state.listShowsVolumes = mode == ListMode::Volumes;
  state.listShowsCategories = mode == ListMode::Category;
  state.listHasSelection = !list->SelectedRows().empty();
  state.listIsActiveView = m_frame->ActiveView() == list;
  state.treeHasCurrentVolume = m_frame->VolumeTree()->CurrentVolume() != nullptr;
  const CategoryTreeItem* category = m_frame->CategoryView()->SelectedItem();
  state.categoryBelowTop = category && category->parent && !category->parent->IsRoot();
  return state;
}

void CFindDlg::UpdateScopes() {
  m_scopes = ChooseScopes(WindowState());
  const int scope = ApplyScope(CheckedScope(), m_scopes);
  m_scope[scope]->setChecked(true);
  UpdateButtons();
}

void CFindDlg::CollectScope(int scope, SearchRequest* request) const {
  if (!m_frame || !m_doc) return;
  CQuorvaneView* list = m_frame->GetListView();
  if (scope == kScopeSelectedVolumes) {
    if (list->Model()->Mode() == ListMode::Volumes && m_frame->ActiveView() == list) {
      for (int row : list->SelectedRows())
        if (const CVolumeRecord* v = list->Model()->VolumeAt(row))
          request->selectedVolumes.push_back(v->m_fileArea);
    }
    if (request->selectedVolumes.empty())
      if (const CVolumeRecord* v = m_frame->VolumeTree()->CurrentVolume())
        request->selectedVolumes.push_back(v->m_fileArea);
  } else if (scope == kScopeSelectedCategory) {
    // The category folders selected in the list when it is the active view, else the
    // category tree's selected one; all of them when that gives nothing.
    if (list->Model()->Mode() == ListMode::Category && m_frame->ActiveView() == list) {
      for (int row : list->SelectedRows())
        if (const CategoryRow* r = list->Model()->CategoryAt(row); r && r->Folder())
          request->categoryFolders.push_back(const_cast<CCategoryFolder*>(r->Folder()));
    }
    if (request->categoryFolders.empty())
      if (const CategoryTreeItem* item = m_frame->CategoryView()->SelectedItem();
          item && item->Folder())
        request->categoryFolders.push_back(const_cast<CCategoryFolder*>(item->Folder()));
    if (request->categoryFolders.empty()) request->categoryFolders = m_doc->Categories().TopLevel();
  } else if (scope == kScopeAllCategories) {
    request->categoryFolders = m_doc->Categories().TopLevel();
  }
}

// ---- the run ----

void CFindDlg::OnSearchButton() {
  if (IsRunning())
    StopSearch();
  else
    StartSearch();
}

bool CFindDlg::PrepareWorkerTable() {
  CCatalogueFile* docFile = m_doc->File();
  if (docFile == nullptr) return false;
  m_workerFile.Close();
  m_workerFile.SetBase(docFile->Base());
  if (!m_workerFile.Open(m_doc->PathName(), 4)) {
    ShowMessageText(114, Str(114));
    return false;
  }
  const VolumeTable table = m_doc->Volumes();
  m_workerPositions.assign(table.positions.begin(), table.positions.end());
  m_workerVolumes.clear();
  m_workerLoaded.clear();
  for (const CVolumeRecord* loaded : table.loaded) {
    if (loaded == nullptr) continue;
    m_workerVolumes.push_back(std::make_unique<CVolumeRecord>(*loaded));
    m_workerLoaded.push_back(m_workerVolumes.back().get());
  }
  return true;
}

bool CFindDlg::StartSearch() {
  if (IsRunning() || !m_doc || !m_frame) return false;
  SearchProfile fields;
  if (!ReadFields(&fields)) return false;
  const int kind = CheckWildcards(fields.what, fields.kind);
  if (kind != fields.kind) {
    m_kind[kind]->setChecked(true);
    fields.kind = kind;
  }
  UpdateScopes();
  if (!ReadFields(&fields)) return false;
  if (fields.scope < 0) fields.scope = kScopeWholeDatabase;
  m_criteria = SearchCriteria();
  if (!BuildSearchCriteria(fields, &m_criteria)) return false;
  m_criteria.scope = fields.scope;
  m_criteria.findInFound = fields.findInFound != 0;
  // Find in already found reads the rows as they are shown, so the last sort comes
  // first; a new search clears the list, which drops a sort that is still running.
  if (m_criteria.findInFound) m_model->FinishSort();
  if (fields.dateTest) m_date->setText(FromAnsi(DateFieldText(fields.date)));
  if (fields.timeTest) m_time->setText(FromAnsi(TimeFieldText(fields.time)));
  SaveComboHistory(m_what, kSection, "File", kHistoryMax);
  SaveComboHistory(m_comment, kSection, "Find in comments", kHistoryMax);
  if (!PrepareWorkerTable()) return false;

  SearchRequest request;
  request.table = {&m_workerFile, m_workerPositions, uint32_t(m_doc->Volumes().count),
                   m_workerLoaded};
  request.lock = &m_doc->Lock();
  request.criteria = &m_criteria;
  request.sink = m_sink.get();
  request.show = Settings().show;
  CollectScope(fields.scope, &request);
  // The run's first step clears the list, but it is listed at the timer's next turn, by
  // when the worker has written new rows for a while: cleared here, the old rows' memory
  // is free for the new ones, which then need no fresh pages.
  if (!m_criteria.findInFound && request.table.count > 0) ClearList();
  m_running = true;
  m_endTaken = false;
  m_runsEnded = 0;
  LockMainFrame(true);
  m_search->setText(QStr(kStrStopButton));
  UpdateButtons();
  if (!m_worker->Start(std::move(request))) {
    m_running = false;
    LockMainFrame(false);
    m_search->setText(QStr(kStrSearchButton));
    UpdateButtons();
    return false;
  }
  m_timer->start();
  return true;
}

void CFindDlg::StopSearch() {
  m_worker->RequestStop();
  m_sink->Release();
  // The worker may wait for this thread (a message box): events are dispatched.
  while (m_worker->IsRunning())
    QApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  m_worker->Join();
  Drain();
  ListBacklog(true);  // everything found before Stop is listed now
}

void CFindDlg::Drain() {
  auto apply = [this](FindUpdates& updates) { Apply(updates); };
  // Sampled before the take: a worker that has finished queued everything it will say.
  bool finished = !m_worker->IsRunning();
  m_sink->Take(apply);
  if (!finished && m_endTaken) {
    // The end step is listed; after it the worker waits for nothing and only returns.
    // What it says on the way out is taken too.
    m_worker->Join();
    m_sink->Take(apply);
    finished = true;
  }
  if (finished) {
    m_worker->Join();
    m_timer->stop();
  }
}

void CFindDlg::Apply(FindUpdates& u) {
  if (u.clear) ClearList();
  for (ResultRows& batch : u.batches) m_backlog.push_back(std::move(batch));
  if (u.haveDrop) m_model->Drop(u.drop);
  if (u.haveCount) m_count->setText(QString::number(u.count));
  if (u.haveStatus) m_status->setText(FromAnsi(u.status));
  if (u.haveProgress) m_progress->setValue(u.progress);
  if (u.haveButton) m_search->setText(FromAnsi(u.button));
  if (u.ended) {
    m_endTaken = m_endWaiting = true;
    m_endDuplicates = u.duplicatesMode;
  }
  ListBacklog(false);
}

void CFindDlg::ListBacklog(bool all) {
  // Slices of about kSliceRows rows, until the turn's time is used up; the list is
  // painted once per turn.
  QElapsedTimer turn;
  turn.start();
  while (!m_backlog.empty() && (all || turn.elapsed() < kTurnMs)) {
    std::vector<ResultRows> slice;
    size_t rows = 0;
    while (!m_backlog.empty() && rows < kSliceRows) {
      rows += m_backlog.front().Size();
      slice.push_back(std::move(m_backlog.front()));
      m_backlog.pop_front();
    }
    if (!m_model->Append(slice)) ShowOutOfMemory();
    m_sink->ReturnBatches(slice);
  }
  if (!m_backlog.empty()) {
    if (!m_listing) {
      m_listing = true;
      QTimer::singleShot(0, this, [this] {
        m_listing = false;
        ListBacklog(false);
      });
    }
    return;
  }
  if (m_endWaiting) EndRun();
}

void CFindDlg::ClearList() {
  m_backlog.clear();
  m_model->Clear();
  m_count->setText(QStringLiteral("0"));
}

void CFindDlg::EndRun() {
  // The end: the last rows are in; sort them (duplicates keep their group order).
  m_endWaiting = false;
  const bool duplicatesMode = m_endDuplicates;
  m_running = false;
  ++m_runsEnded;
  if (duplicatesMode) m_sort.column = -1;
  m_model->Sort(m_sort);
  LockMainFrame(false);
  m_status->setText(FromAnsi(CurrentVolumeText("")));
  UpdateButtons();
}

void CFindDlg::LockMainFrame(bool locked) {
  if (m_main) m_main->SetLocked(locked);
}

void CFindDlg::OnHeaderClicked(int column) {
  if (IsRunning()) return;
  if (m_sort.Click(column)) m_model->Sort(m_sort);
}

// ---- closing ----

void CFindDlg::reject() { close(); }

void CFindDlg::closeEvent(QCloseEvent* event) {
  if (IsRunning()) StopSearch();
  m_closing = true;
  SaveState();
  ClearList();
  // Accepted here: QDialog's handler would call reject(), whose close() is refused while
  // this close goes on, and would then ignore the event, leaving the dialog shown but
  // forgotten (a second 40005 made a second one).
  event->accept();
  if (m_main) {
    m_main->SetFindDialog(nullptr);
    m_main->UpdateActions();
  }
}

bool CFindDlg::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate && !isMinimized() && !m_closing) FollowActiveWindow();
  return CAnchorDialog::event(e);
}

bool CFindDlg::eventFilter(QObject* watched, QEvent* e) {
  if (watched == m_list && e->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(e)->key() == Qt::Key_Space) {
    ShowResult();
    return true;
  }
  if (watched == m_list->viewport() && e->type() == QEvent::MouseButtonDblClick &&
      static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
    const QModelIndex at = m_list->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
    if (at.isValid()) {
      m_list->selectionModel()->select(
          at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      const bool fromCategory = m_model->Rows().Category(size_t(at.row())) != nullptr;
      ShowResult(true);
      if (!fromCategory && m_frame) m_frame->RunIfEnabled(cmd::kOpenAtSource);
    }
    return true;
  }
  return CAnchorDialog::eventFilter(watched, e);
}

// ---- commands on the list ----

void CFindDlg::ShowResult(bool asVolumeRow) {
  // Also while a search runs: the worker reads its own file, the rows change only here.
  if (!m_frame || !m_doc) return;
  const QModelIndexList selected = m_list->selectionModel()->selectedRows();
  if (selected.isEmpty()) return;
  int first = selected.front().row();
  for (const QModelIndex& i : selected) first = std::min(first, i.row());
  const ResultRows& rows = m_model->Rows();
  const size_t index = size_t(first);
  // A row found in a category is shown in the category tree, its entry selected in the
  // list; shown as a volume row it is located through the volume tree like the others.
  if (const CCategoryItem* reference = rows.Category(index); reference && !asVolumeRow) {
    std::lock_guard guard(m_doc->Lock());
    if (!m_frame->CategoryView()->SelectCategory(CategoryPath(reference), reference))
      ShowMessageText(kMsgPathNotFound, Str(kMsgPathNotFound), MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  m_frame->ShowVolumeTree();
  const ResultRow row = rows.Row(index);
  const uint32_t slot = rows.Slot(index);
  const std::vector<std::string> parts = PathComponents(rows.Path(index));
  const std::string name(rows.Name(index));

  std::lock_guard guard(m_doc->Lock());
  CPositionKeeper restore(*m_doc->File());
  CLeftView* tree = m_frame->VolumeTree();
  CFolderTreeModel* model = tree->TreeModel();
  const QModelIndex database = model->index(0, 0);
  QModelIndex volume;
  for (int r = 0; r < model->rowCount(database) && !volume.isValid(); ++r) {
    const QModelIndex i = model->index(r, 0, database);
    const TreeItem* item = model->Item(i);
    if (item && item->volume && item->volume->m_slot == slot) volume = i;
  }
  if (!volume.isValid()) {
    ShowMessageText(kMsgPathNotFound, Str(kMsgPathNotFound), MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  tree->setCurrentIndex(volume);
  if (row.IsVolumeReference()) return;
  for (const std::string& part : parts) {
    if (!tree->SelectChildFolder(part)) break;
  }
  tree->scrollTo(tree->currentIndex());
  if (row.kind == EntryKind::kFolder && tree->SelectChildFolder(name)) {
    tree->scrollTo(tree->currentIndex());
    return;
  }
  CQuorvaneView* list = m_frame->GetListView();
  CFileListModel* files = list->Model();
  for (int r = 0; r < files->rowCount(); ++r) {
    const CFileItem* item = files->FileAt(r);
    if (item && (row.ratingPos != 0 ? item->m_ratingPos == row.ratingPos
                                    : item->m_name == name)) {
      list->SelectOnly(r);
      return;
    }
  }
}

void CFindDlg::ExportResults() {
  if (IsRunning()) return;
  const QString path = AskSaveFileName(this, m_export->text().remove(QLatin1Char('&')), QString(),
                                       Str(kStrExportFilter), QStr(kStrExportExtension));
  if (path.isEmpty()) return;
  ExportResultList(path.toStdString(), m_model->Rows());
}

void CFindDlg::SaveProfile() {
  std::vector<SearchProfile> profiles;
  if (!LoadSearchProfilesOrReport(&profiles)) return;
  SearchProfile fields;
  if (!ReadFields(&fields)) return;
  std::string name = Format("%s %lu", Str(kStrProfileName).c_str(),
                            static_cast<unsigned long>(profiles.size() + 1));
  if (!AskProfileName(this, &name)) return;
  fields.name = name;
  profiles.push_back(std::move(fields));
  SaveSearchProfilesOrReport(profiles);
}

void CFindDlg::LoadProfile() {
  std::vector<SearchProfile> profiles;
  if (!LoadSearchProfilesOrReport(&profiles)) return;
  CSearchProfileDlg dlg(this, std::move(profiles));
  if (!dlg.Run()) return;
  if (!SaveSearchProfilesOrReport(dlg.Profiles())) return;
  if (const SearchProfile* chosen = dlg.Chosen()) ShowFields(*chosen);
}

}  // namespace qv
