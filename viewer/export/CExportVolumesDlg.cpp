/*
 * Builds and runs the volume chooser for a special export. The constructor reads each volume slot
 * of the document into a multi-selection list, preselects the given slots and keeps the records in
 * m_volumes row for row. accept copies the records of the selected rows into m_chosen and refuses
 * an empty choice. done stores the window placement on every exit, and callers read Chosen once
 * the dialog is accepted.
 */
#include "viewer/export/CExportVolumesDlg.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Contents.h"
#include "export/ExportFormat.h"
#include "platform/Messages.h"
#include "viewer/app/QtText.h"
#include "viewer/app/WindowPlacement.h"
#include "viewer/browse/IconLists.h"

namespace qv {
namespace {

enum : uint32_t { kStrExportTitle = 151, kStrChooseVolumes = 150 };

}  // namespace

CExportVolumesDlg::CExportVolumesDlg(QWidget* parent, CQuorvaneDoc& doc,
                                     const std::vector<uint32_t>& preselected)
    : CAnchorDialog(parent) {
  setObjectName(QStringLiteral("141"));
  setWindowTitle(QStr(kStrExportTitle));
  auto* prompt = new QLabel(QStr(kStrChooseVolumes), this);
  m_list = new QListWidget(this);
  m_list->setObjectName(QStringLiteral("List"));
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Collected over the whole loop so that there is one message after it, however many slots fail
  // to read.
  bool readError = false;
  for (uint32_t slot = 0; slot < doc.VolumeCount(); ++slot) {
    CVolumeRecord record;
    if (!doc.ReadVolume(slot, record)) {
      readError = true;
      // A failed slot gets neither a row nor a record, so m_volumes stays aligned with the list
      // rows that accept indexes by.
      continue;
    }
    auto* item = new QListWidgetItem(ListIcon(VolumeTypeIcon(record.m_type)),
                                     FromAnsi(record.m_name), m_list);
    const bool chosen =
        std::find(preselected.begin(), preselected.end(), slot) != preselected.end();
    item->setSelected(chosen);
    // Only the first preselected row becomes current, which puts the keyboard focus there. The
    // Current flag leaves the selection unchanged, so later preselected rows stay selected.
    if (chosen && !m_list->currentItem()) m_list->setCurrentItem(item, QItemSelectionModel::Current);
    m_volumes.push_back(record);
  }
  if (readError) ShowMessageText(kMsgReadError, Str(kMsgReadError));

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Storno"), this);
  cancel->setObjectName(QStringLiteral("2"));
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // The layout is measured in average character widths, and the max keeps a zero width from
  // collapsing it. With c = 7 the dialog is 440 wide and the prompt and list are 420.
  const int c = std::max(1, fontMetrics().averageCharWidth());
  const int width = 60 * c + 20, line = fontMetrics().height();
  resize(width, 360);
  prompt->setGeometry(10, 10, width - 20, line + 4);
  // The list starts just below the prompt and ends above the buttons. With line = 16 it starts at
  // 34 and is 278 high, ending at 312, and the buttons start at 326.
  m_list->setGeometry(10, 18 + line, width - 20, 360 - 66 - line);
  ok->setGeometry(width - 192, 326, 86, 28);
  cancel->setGeometry(width - 96, 326, 86, 28);
  // The anchor flags keep this geometry as the dialog is resized: the prompt by width, the list by
  // width and height, and the buttons by the right and bottom edges.
  AddAnchor(prompt, kAnchorWidth);
  AddAnchor(m_list, kAnchorWidth | kAnchorHeight);
  AddAnchor(ok, kAnchorRight | kAnchorBottom);
  AddAnchor(cancel, kAnchorRight | kAnchorBottom);
}

void CExportVolumesDlg::accept() {
  std::vector<CVolumeRecord> chosen;
  for (int row = 0; row < m_list->count(); ++row)
    if (m_list->item(row)->isSelected()) chosen.push_back(m_volumes[size_t(row)]);
  // With nothing selected, the dialog warns and returns without calling the base accept, so it
  // stays open.
  if (chosen.empty()) {
    ShowMessageText(kMsgNoVolumeChosen, Str(kMsgNoVolumeChosen), MsgButtons::Ok,
                    MsgIcon::Warning);
    return;
  }
  m_chosen = std::move(chosen);
  CAnchorDialog::accept();
}

void CExportVolumesDlg::done(int result) {
  // done runs for OK, Cancel and closing alike, so the placement is written whatever the result.
  SaveWindowPlacement(this, kExportImportSection, "Window Position");
  CAnchorDialog::done(result);
}

}  // namespace qv
