/*
 * Runs the extension count on a worker and turns its result into a sortable list. The constructor
 * builds the widgets, routes the worker's callbacks into the shared report fields and starts the
 * count. A timer copies the latest report to the bar and label. The finished callback queues
 * OnWorkerFinished, which joins the worker and calls Fill. m_done lets Fill run once per state: a
 * sort clears it to refill, and Storno during the count stops the worker and fills with what was
 * counted.
 */
#include "viewer/dialogs/CStatisticsDlg.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include "catalogue/CQuorvaneDoc.h"
#include "platform/DesktopTypes.h"
#include "platform/Messages.h"
#include "viewer/app/FileDialogs.h"
#include "viewer/app/QtText.h"
#include "viewer/app/WindowPlacement.h"
#include "viewer/browse/CSortHeader.h"
#include "viewer/browse/IconLists.h"
#include "viewer/browse/TypeIcons.h"

namespace qv {
namespace {

enum : uint32_t {
  kMsgOpenFailed = 114,
  kMsgOutOfMemory = 116,
  kStrOk = 269,
  kStrColExtension = 223,
  kStrColType = 136,
  kStrColCount = 224,
  kStrColSize = 135,
  kStrExportFilter = 289,
  kStrExportSuffix = 366,
};

// ".*" marks the total row, which gets the plain file icon instead of a type lookup.
const char kTotalExtension[] = ".*";
// How often the worker's progress is shown.
constexpr int kProgressIntervalMs = 100;

}  // namespace

CStatisticsDlg::CStatisticsDlg(QWidget* parent, CQuorvaneDoc& doc,
                               std::vector<uint32_t> volumeSlots, const QString& caption)
    : CAnchorDialog(parent) {
  setObjectName(QStringLiteral("167"));
  setWindowTitle(caption);
  m_progress = new QProgressBar(this);
  m_progress->setObjectName(QStringLiteral("Progress"));
  m_progress->setRange(0, 100);
  m_progress->setValue(0);
  m_status = new QLabel(this);
  m_status->setObjectName(QStringLiteral("Status"));
  m_list = new QTreeWidget(this);
  m_list->setObjectName(QStringLiteral("List"));
  m_list->setHeader(new CSortHeader(m_list));
  m_list->setRootIsDecorated(false);
  m_list->setUniformRowHeights(true);
  m_list->setColumnCount(4);
  m_list->setHeaderLabels(
      {QStr(kStrColExtension), QStr(kStrColType), QStr(kStrColCount), QStr(kStrColSize)});
  m_list->header()->setSectionsClickable(true);
  m_list->header()->setSortIndicatorShown(false);
  const int widths[] = {12, 33, 12, 10};
  const auto* header = static_cast<const CSortHeader*>(m_list->header());
  for (int col = 0; col < 4; ++col)
    m_list->setColumnWidth(col, header->DefaultSectionWidth(col, widths[col]) + 12);
  for (int col : {2, 3})
    m_list->headerItem()->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
  connect(m_list->header(), &QHeaderView::sectionClicked, this,
          [this](int col) { SortByColumn(col); });
  m_export = new QPushButton(QString::fromUtf8("&Export..."), this);
  m_export->setObjectName(QStringLiteral("Export"));
  m_export->setEnabled(false);
  m_cancel = new QPushButton(QString::fromUtf8("Storno"), this);
  m_cancel->setObjectName(QStringLiteral("2"));
  // Enter answers as Storno / OK does; an export is chosen on purpose.
  m_cancel->setDefault(true);
  m_export->setAutoDefault(false);
  connect(m_export, &QPushButton::clicked, this, [this] { AskExport(); });
  connect(m_cancel, &QPushButton::clicked, this, &CStatisticsDlg::reject);

  int width = 42;  // the list's frame, scroll bar and the dialog's margins
  for (int col = 0; col < 4; ++col) width += m_list->columnWidth(col);
  resize(width, 400);
  m_progress->setGeometry(10, 10, width - 20, 18);
  m_status->setGeometry(10, 32, width - 20, 20);
  m_list->setGeometry(10, 56, width - 20, 298);
  m_export->setGeometry(10, 362, 96, 28);
  m_cancel->setGeometry(width - 106, 362, 96, 28);
  AddAnchor(m_progress, kAnchorWidth);
  AddAnchor(m_status, kAnchorWidth);
  AddAnchor(m_list, kAnchorWidth | kAnchorHeight);
  AddAnchor(m_export, kAnchorBottom);
  AddAnchor(m_cancel, kAnchorRight | kAnchorBottom);

  // The worker's callbacks only leave their report or queue the end to this thread;
  // a call still queued when the dialog goes is dropped with it.
  StatisticsProgress progress;
  // The status string needs the lock because the worker writes it while the timer reads it. The
  // percent is atomic, so it needs no lock.
  progress.status = [this](const std::string& text) {
    std::lock_guard guard(m_reportLock);
    m_reportedStatus = text;
  };
  progress.percent = [this](int percent) { m_reportedPercent = percent; };
  m_progressTimer = new QTimer(this);
  m_progressTimer->setInterval(kProgressIntervalMs);
  connect(m_progressTimer, &QTimer::timeout, this, &CStatisticsDlg::ShowProgress);
  m_progressTimer->start();
  // This runs on the worker, so it only posts OnWorkerFinished to this object's thread.
  progress.finished = [this] {
    QMetaObject::invokeMethod(
        this, [this] { OnWorkerFinished(); }, Qt::QueuedConnection);
  };
  CCatalogueFile* file = doc.File();
  // A catalogue that is not open, or a count that cannot start, fails at once: the outcome is
  // Failed and Fill is queued, so it runs after the constructor has returned.
  if (!file || !m_count.Start(doc.PathName(), file->Base(), doc.Volumes(), std::move(volumeSlots),
                              nullptr, std::move(progress), &m_table)) {
    ShowMessageText(kMsgOpenFailed, Str(kMsgOpenFailed));
    m_outcome = StatsOutcome::Failed;
    QMetaObject::invokeMethod(
        this, [this] { Fill(); }, Qt::QueuedConnection);
  }
}

// Stopping here ends the worker before the table and report fields it writes are destroyed.
CStatisticsDlg::~CStatisticsDlg() { m_count.Stop(); }

void CStatisticsDlg::OnWorkerFinished() {
  // A stop through Storno may already have filled the list. In that case the late finished call
  // does nothing.
  if (m_done) return;
  // The finished worker is joined before its outcome and table are read.
  m_count.Wait();
  m_outcome = m_count.Outcome();
  Fill();
}

void CStatisticsDlg::ShowProgress() {
  std::string status;
  {
    std::lock_guard guard(m_reportLock);
    status = m_reportedStatus;
  }
  // An empty status, as before the first report, leaves the label as it is.
  if (!status.empty()) m_status->setText(FromAnsi(status));
  m_progress->setValue(m_reportedPercent);
}

void CStatisticsDlg::Fill() {
  if (m_done) return;
  m_done = true;
  m_progressTimer->stop();
  m_cancel->setText(QStr(kStrOk));
  // A failed or out-of-memory count clears the table, shows the message in the label and as a box,
  // and lists nothing, so Export stays disabled.
  if (m_outcome == StatsOutcome::Failed || m_outcome == StatsOutcome::OutOfMemory) {
    const uint32_t id =
        m_outcome == StatsOutcome::Failed ? uint32_t(kMsgStatsFailed) : uint32_t(kMsgOutOfMemory);
    m_status->setText(QStr(id));
    m_table.Clear();
    ShowMessageText(id, Str(id));
    emit Finished();
    return;
  }
  m_status->setText(QStr(kMsgStatsTypes));
  // The table is sorted before the rows are built, so m_rows and the export follow the listed
  // order.
  m_table.Sort(StatsColumn(m_sortColumn), m_ascending);
  CDesktopTypeNames names;
  m_rows = StatisticsRows(m_table, names);
  m_list->clear();
  QList<QTreeWidgetItem*> items;
  for (const StatisticsRow& row : m_rows) {
    auto* item = new QTreeWidgetItem;
    for (int col = 0; col < 4; ++col) item->setText(col, FromAnsi(row.cells[col]));
    for (int col : {2, 3}) item->setTextAlignment(col, Qt::AlignRight | Qt::AlignVCenter);
    QIcon icon;
    if (row.cells[0] != kTotalExtension) icon = SystemTypeInfo("noname" + row.cells[0], false).icon;
    item->setIcon(0, icon.isNull() ? ListIcon(kIconFile) : icon);
    items.push_back(item);
  }
  m_list->addTopLevelItems(items);
  m_list->headerItem()->setData(m_sortColumn, kSortArrowRole, SortArrow(m_ascending));
  m_progress->setValue(100);
  m_status->setText(QStr(kMsgStatsDone));
  m_export->setEnabled(true);
  emit Finished();
}

void CStatisticsDlg::SortByColumn(int column) {
  if (column < 0 || column > 3) return;
  // A new column starts ascending, and the current column flips direction. For example, from
  // column 0 ascending, a click on 0 gives descending, then a click on 2 gives ascending on 2.
  m_ascending = column == m_sortColumn ? !m_ascending : true;
  // The old column's arrow is removed first, so only one header shows an arrow.
  m_list->headerItem()->setData(m_sortColumn, kSortArrowRole, QVariant());
  m_sortColumn = column;
  m_list->headerItem()->setData(m_sortColumn, kSortArrowRole, SortArrow(m_ascending));
  // While counting, or after a failure, only the arrow changes; a later Fill uses the new order.
  if (!m_done || m_outcome == StatsOutcome::Failed || m_outcome == StatsOutcome::OutOfMemory)
    return;
  m_done = false;  // refill in the new order
  Fill();
}

bool CStatisticsDlg::ExportTo(const QString& path) {
  // The path is converted to the local 8-bit file name encoding for the writer.
  return WriteStatisticsExport(m_rows, std::string(QFile::encodeName(path).constData()));
}

void CStatisticsDlg::AskExport() {
  const QString path = AskSaveFileName(this, m_export->text().remove(QLatin1Char('&')), QString(),
                                       Str(kStrExportFilter), QStr(kStrExportSuffix));
  // A cancelled file dialog gives an empty path, and nothing is exported.
  if (!path.isEmpty()) ExportTo(path);
}

void CStatisticsDlg::reject() {
  if (!m_done) {
    // Stop and keep what was counted; the dialog stays open.
    m_count.Stop();
    m_outcome = m_count.Outcome();
    Fill();
    return;
  }
  CAnchorDialog::reject();
}

void CStatisticsDlg::done(int result) {
  // A close that reaches done while still counting stops the worker first, because the worker
  // writes into m_table.
  if (!m_done) m_count.Stop();
  m_table.Clear();
  SaveWindowPlacement(this, kStatisticsSection, "Window Position");
  CAnchorDialog::done(result);
}

}  // namespace qv
