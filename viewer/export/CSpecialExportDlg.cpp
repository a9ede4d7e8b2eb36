/*
 * Runs the special export choice dialog. Its two single-selection lists carry string ids as item
 * data, and Chosen returns the selected id, or 0 when nothing is selected. UpdateControls shows
 * the separator field or the configure button to match the chosen format. It runs once in the
 * constructor and again after each format change. Configure opens the HTML or XML configuration
 * dialog modally. accept checks the choices, writes them to the profile and keeps what, format and
 * separator for the caller to read.
 */
#include "viewer/export/CSpecialExportDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <span>

#include "catalogue/Profile.h"
#include "export/ExportFormat.h"
#include "platform/Messages.h"
#include "viewer/app/DialogControls.h"
#include "viewer/app/DialogFont.h"
#include "viewer/app/QtText.h"
#include "viewer/export/CExporterConfigDlg.h"

namespace qv {
namespace {

// The order of each array is the order of the list rows.
constexpr uint32_t kWhatChoices[] = {kWhatCurrentVolumes, kWhatChosenVolumes, kWhatWholeDatabase,
                                     kWhatCurrentCategory, kWhatAllCategories};
constexpr uint32_t kFormatChoices[] = {kFormatTab, kFormatSeparator, kFormatHtml, kFormatXml};

// A list of string-table entries, the one whose id is `current` selected (none when no
// entry has it).
QListWidget* ChoiceList(QWidget* parent, const char* name, std::span<const uint32_t> ids,
                        uint32_t current) {
  // If no id equals current, no row is current or selected, and Chosen returns 0 for the list
  // until the user picks a row.
  auto* list = new QListWidget(parent);
  list->setObjectName(QString::fromLatin1(name));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  for (const uint32_t id : ids) {
    auto* item = new QListWidgetItem(QStr(id), list);
    // The id is stored as item data so that Chosen returns it without depending on the row order.
    item->setData(Qt::UserRole, id);
    if (id == current) list->setCurrentItem(item);
  }
  return list;
}

}  // namespace

CSpecialExportDlg::CSpecialExportDlg(QWidget* parent, uint32_t what, uint32_t format,
                                     bool ignoreRegistry, std::function<bool()> hasCurrentVolumes)
    : QDialog(parent), m_hasCurrentVolumes(std::move(hasCurrentVolumes)) {
  setObjectName(QStringLiteral("199"));
  setWindowTitle(QString::fromUtf8("Export speciál"));
  // With ignoreRegistry the preset passed in stands. Otherwise the stored values are read, with
  // the preset passed as the value to fall back on.
  if (!ignoreRegistry) {
    what = ReadViewerDword(kSpecialExportSection, "What", what);
    format = ReadViewerDword(kSpecialExportSection, "Format", format);
  }
  m_whatList = ChoiceList(this, "what", kWhatChoices, what);
  m_formatList = ChoiceList(this, "format", kFormatChoices, format);
  // Each row is sized as a font line plus 4 pixels, with five rows for the what list and four for
  // the format list. With a 16-pixel line, the what list is at least 5 * 20 + 6 = 106 high.
  const int lines = fontMetrics().height() + 4;
  m_whatList->setMinimumSize(32 * fontMetrics().averageCharWidth(), 5 * lines + 6);
  m_formatList->setMinimumHeight(4 * lines + 6);
  m_separatorLabel = new QLabel(QString::fromUtf8("&Oddělovač:"), this);
  m_separatorLabel->setObjectName(QStringLiteral("1257"));
  m_separatorEdit = new QLineEdit(QStringLiteral(","), this);
  m_separatorEdit->setObjectName(QStringLiteral("1258"));
  // A single character; accept takes its first byte as the separator.
  m_separatorEdit->setMaxLength(1);
  m_separatorEdit->setMaximumWidth(4 * fontMetrics().averageCharWidth() + 12);
  m_separatorLabel->setBuddy(m_separatorEdit);
  m_configure = new QPushButton(QString::fromUtf8("&Konfigurace..."), this);
  m_configure->setObjectName(QStringLiteral("1306"));

  auto* whatLabel = new QLabel(QString::fromUtf8("&Co exportovat:"), this);
  whatLabel->setBuddy(m_whatList);
  auto* formatLabel = new QLabel(QString::fromUtf8("&Formát:"), this);
  formatLabel->setBuddy(m_formatList);
  auto* grid = new QGridLayout(this);
  grid->addWidget(whatLabel, 0, 0, 1, 3);
  grid->addWidget(m_whatList, 1, 0, 1, 3);
  grid->addWidget(formatLabel, 2, 0, 1, 3);
  grid->addWidget(m_formatList, 3, 0, 1, 3);
  grid->addWidget(m_separatorLabel, 4, 0);
  grid->addWidget(m_separatorEdit, 4, 1);
  grid->addWidget(m_configure, 4, 2, Qt::AlignRight);
  grid->addWidget(OkCancelButtons(this), 5, 0, 1, 3);

  // Each change of the format selection reruns UpdateControls, so the extra controls stay matched
  // to the selected format.
  connect(m_formatList, &QListWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
  connect(m_configure, &QPushButton::clicked, this, [this] { Configure(); });
  // Called once here so that the initial format already hides the controls it does not use.
  UpdateControls();
}

uint32_t CSpecialExportDlg::Chosen(const QListWidget* list) const {
  const QList<QListWidgetItem*> selected = list->selectedItems();
  // A result of 0 is what accept treats as a missing choice.
  return selected.isEmpty() ? 0 : selected.front()->data(Qt::UserRole).toUInt();
}

void CSpecialExportDlg::UpdateControls() {
  const uint32_t format = Chosen(m_formatList);
  m_separatorLabel->setVisible(format == kFormatSeparator);
  m_separatorEdit->setVisible(format == kFormatSeparator);
  m_configure->setVisible(format == kFormatHtml || format == kFormatXml);
}

void CSpecialExportDlg::Configure() {
  // The configuration dialog saves its own settings on OK; no result is taken back from it.
  if (Chosen(m_formatList) == kFormatHtml) {
    CHtmlExporterDlg dlg(this);
    DoModalWithDialogFont(&dlg);
  } else if (Chosen(m_formatList) == kFormatXml) {
    CXmlExporterDlg dlg(this);
    DoModalWithDialogFont(&dlg);
  }
}

void CSpecialExportDlg::accept() {
  const uint32_t what = Chosen(m_whatList);
  const uint32_t format = Chosen(m_formatList);
  if (what == 0 || format == 0) {
    ShowMessageText(kMsgNoChoice, Str(kMsgNoChoice), MsgButtons::Ok, MsgIcon::Warning);
    return;
  }
  // Read for every format, but only checked and used when the format is the separator one.
  const std::string separator = ToAnsi(m_separatorEdit->text());
  if (format == kFormatSeparator && separator.empty()) {
    ShowMessageText(kMsgEmptySeparator, Str(kMsgEmptySeparator), MsgButtons::Ok,
                    MsgIcon::Warning);
    m_separatorEdit->setFocus();
    return;
  }
  // The current volumes are those of the window: none (the database root or a category
  // listed without a volume) would export nothing.
  if (what == kWhatCurrentVolumes && m_hasCurrentVolumes && !m_hasCurrentVolumes()) {
    ShowMessageText(kMsgNoVolumeChosen, Str(kMsgNoVolumeChosen), MsgButtons::Ok,
                    MsgIcon::Warning);
    return;
  }
  // The choices are written only after every check has passed, so a refused OK leaves the stored
  // choice as it was.
  WriteProfileInt(kSpecialExportSection, "What", what);
  WriteProfileInt(kSpecialExportSection, "Format", format);
  m_what = what;
  m_format = format;
  // For the separator format, the check above guarantees a non-empty string. Every other format
  // gets TAB.
  m_separator = format == kFormatSeparator ? separator[0] : '\t';
  QDialog::accept();
}

}  // namespace qv
