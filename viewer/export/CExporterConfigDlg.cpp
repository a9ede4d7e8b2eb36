/*
 * Holds the HTML and XML exporter configuration dialogs and the column-box logic they share. Each
 * dialog loads its stored config before building any control. ColumnsGroup records every optional
 * box with its bit in m_columnBoxes. On OK, Columns folds the boxes back into a mask, the other
 * controls are copied into the config and it is saved before the dialog closes. Cancel goes
 * straight to QDialog and saves nothing. The HTML dialog adds sort order, direction, font size and
 * a charset field limited to a fixed set of characters.
 */
#include "viewer/export/CExporterConfigDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QVBoxLayout>

#include "viewer/app/DialogControls.h"
#include "viewer/app/QtText.h"

namespace qv {
namespace {

// Describes one optional column box by its control id, its label and the bit it sets in the
// columns mask.
struct ColumnBox {
  int id;
  const char* text;
  uint32_t bit;
};
// The name column is absent from this table. It is shown as a disabled, checked box, and Columns
// always sets it as bit 0x01.
constexpr ColumnBox kColumnBoxes[] = {{1298, "&Velikost", 0x04},  {1301, "&Datum a čas", 0x08},
                                      {1299, "&Atributy", 0x10},  {1300, "&Komentář", 0x20},
                                      {1302, "O&hodnocení", 0x02}};

// The characters a charset name may hold; a stored name loses any other.
const QRegularExpression& CharsetPattern() {
  // The * also matches an empty string, so the validator lets the field be cleared. accept then
  // handles that empty case.
  static const QRegularExpression pattern(QStringLiteral("[A-Za-z0-9._:-]*"));
  return pattern;
}

// Tests each stored character on its own with IsValidCharset and keeps only those that pass, then
// cuts the result to the field's maximum length. This way a damaged or overlong stored value still
// starts within the field's limits.
QString CleanCharset(const std::string& stored) {
  QString text;
  for (const char c : stored)
    if (IsValidCharset(std::string_view(&c, 1))) text += QLatin1Char(c);
  return text.left(int(HtmlExporterConfig::kMaxCharsetLength));
}

}  // namespace

CExporterConfigDlg::CExporterConfigDlg(QWidget* parent) : QDialog(parent) {}

QGroupBox* CExporterConfigDlg::ColumnsGroup(uint32_t columns) {
  auto* group = new QGroupBox(QString::fromUtf8("E&xportovat sloupce:"), this);
  auto* layout = new QVBoxLayout(group);
  // The name box is not put in m_columnBoxes, so the user cannot change its bit.
  QCheckBox* name = CheckBox(group, 1297, "Jméno", 1);
  name->setEnabled(false);
  layout->addWidget(name);
  for (const ColumnBox& c : kColumnBoxes) {
    // A box starts checked when its bit is set in the stored mask. For example, columns = 0x0C
    // checks the boxes with bits 0x04 and 0x08.
    QCheckBox* box = CheckBox(group, c.id, c.text, columns & c.bit);
    m_columnBoxes.emplace_back(box, c.bit);
    layout->addWidget(box);
  }
  return group;
}

uint32_t CExporterConfigDlg::Columns() const {
  // Starts at 0x01 for the name column. With the 0x04 and 0x20 boxes checked, the result is 0x01 |
  // 0x04 | 0x20 = 0x25.
  uint32_t columns = 0x01;
  for (const auto& [box, bit] : m_columnBoxes)
    if (box->isChecked()) columns |= bit;
  return columns;
}

CHtmlExporterDlg::CHtmlExporterDlg(QWidget* parent)
    : CExporterConfigDlg(parent), m_config(HtmlExporterConfig::Load()) {
  setObjectName(QStringLiteral("216"));
  setWindowTitle(QString::fromUtf8("HTML Exporter - Konfigurace"));
  auto* grid = new QGridLayout(this);
  grid->addWidget(ColumnsGroup(m_config.columns), 0, 0, 2, 1);
  m_sort = RadioGroup(this, grid, 0, 1, "Řadit podle:",
                      {{1019, "J&ména", 0},
                       {1022, "Velikosti", 1},
                       {1020, "Přípony", 2},
                       {1021, "Času", 3},
                       {1023, "Ohodnocení", 4}},
                      m_config.sort);
  // The stored ascending value is used as the checked button id: 0 for the first button and 1 for
  // the second. accept reads it back the same way through checkedId.
  m_direction = RadioGroup(this, grid, 1, 1, "Pořadí:",
                           {{1094, "V&zestupně", 0}, {1095, "&Sestupně", 1}}, m_config.ascending);

  auto* fontLabel = new QLabel(QString::fromUtf8("Velikost &písma:"), this);
  m_fontSize = new QSlider(Qt::Horizontal, this);
  m_fontSize->setObjectName(QStringLiteral("1305"));
  m_fontSize->setRange(HtmlExporterConfig::kMinFontSize, HtmlExporterConfig::kMaxFontSize);
  m_fontSize->setTickInterval(1);
  m_fontSize->setTickPosition(QSlider::TicksBelow);
  // A page step of 1 makes a click on the track move one point, which matches the tick interval.
  m_fontSize->setPageStep(1);
  m_fontSize->setValue(m_config.fontSize);
  fontLabel->setBuddy(m_fontSize);
  m_fontSizeText = new QLabel(QString::number(m_config.fontSize), this);
  m_fontSizeText->setObjectName(QStringLiteral("1307"));
  // Three digits of room keep the row from shifting as the number changes width.
  m_fontSizeText->setMinimumWidth(3 * fontMetrics().averageCharWidth());
  // The label follows the slider live, but accept reads the slider itself and never the label.
  connect(m_fontSize, &QSlider::valueChanged, m_fontSizeText,
          [this](int value) { m_fontSizeText->setText(QString::number(value)); });
  auto* fontRow = new QHBoxLayout;
  fontRow->addWidget(fontLabel);
  fontRow->addWidget(m_fontSize, 1);
  fontRow->addWidget(m_fontSizeText);
  grid->addLayout(fontRow, 2, 0, 1, 2);

  auto* charsetLabel = new QLabel(QString::fromUtf8("&Znaková sada:"), this);
  // The stored charset is cleaned before it is shown, so the field starts with only allowed
  // characters and within its maximum length.
  m_charset = new QLineEdit(CleanCharset(m_config.charset), this);
  m_charset->setObjectName(QStringLiteral("1308"));
  m_charset->setMaxLength(int(HtmlExporterConfig::kMaxCharsetLength));
  m_charset->setValidator(new QRegularExpressionValidator(CharsetPattern(), m_charset));
  charsetLabel->setBuddy(m_charset);
  auto* byDefault = new QPushButton(QString::fromUtf8("<< &Výchozí"), this);
  byDefault->setObjectName(QStringLiteral("1309"));
  // The default button only fills the field; nothing is stored until OK.
  connect(byDefault, &QPushButton::clicked, m_charset,
          [this] { m_charset->setText(QString::fromStdString(DefaultCharset())); });
  auto* charsetRow = new QHBoxLayout;
  charsetRow->addWidget(charsetLabel);
  charsetRow->addWidget(m_charset, 1);
  charsetRow->addWidget(byDefault);
  grid->addLayout(charsetRow, 3, 0, 1, 2);

  m_thumbnails = CheckBox(this, 1304, "Exportovat &náhledy", m_config.thumbnails);
  m_icons = CheckBox(this, 1303, "Exportovat &ikonky", m_config.icons);
  m_bytesOnly = CheckBox(this, 1049, "Velikosti udávat pouz&e v bytech", m_config.bytesOnly);
  grid->addWidget(m_thumbnails, 4, 0, 1, 2);
  grid->addWidget(m_icons, 5, 0, 1, 2);
  grid->addWidget(m_bytesOnly, 6, 0, 1, 2);
  grid->addWidget(OkCancelButtons(this), 7, 0, 1, 2);
}

void CHtmlExporterDlg::accept() {
  const std::string charset = m_charset->text().toStdString();
  if (!IsValidCharset(charset)) {
    // Only an empty field gets here (the field takes no other character).
    m_charset->setText(QString::fromStdString(DefaultCharset()));
    m_charset->setFocus();
    return;
  }
  m_config.columns = Columns();
  // A group with no checked button gives checkedId -1, which is stored as 0 rather than converted
  // to unsigned.
  m_config.sort = uint32_t(m_sort->checkedId() < 0 ? 0 : m_sort->checkedId());
  m_config.ascending = uint32_t(m_direction->checkedId() < 0 ? 0 : m_direction->checkedId());
  m_config.fontSize = m_fontSize->value();
  m_config.charset = charset;
  m_config.thumbnails = m_thumbnails->isChecked();
  m_config.icons = m_icons->isChecked();
  m_config.bytesOnly = m_bytesOnly->isChecked();
  // Every field is copied into m_config before a single Save writes them.
  m_config.Save();
  QDialog::accept();
}

CXmlExporterDlg::CXmlExporterDlg(QWidget* parent)
    : CExporterConfigDlg(parent), m_config(XmlExporterConfig::Load()) {
  setObjectName(QStringLiteral("217"));
  setWindowTitle(QString::fromUtf8("XML Exporter - Konfigurace"));
  auto* layout = new QVBoxLayout(this);
  // The XML dialog builds the same column group, so its mask uses the same bits as the HTML
  // dialog's.
  layout->addWidget(ColumnsGroup(m_config.columns));
  // Kept and stored, never shown: the XML document carries no thumbnails.
  m_thumbnails = CheckBox(this, 1304, "Exportovat &náhledy", m_config.thumbnails);
  m_thumbnails->setVisible(false);
  m_bytesOnly = CheckBox(this, 1049, "Velikosti udávat pouz&e v bytech", m_config.bytesOnly);
  layout->addWidget(m_thumbnails);
  layout->addWidget(m_bytesOnly);
  layout->addWidget(OkCancelButtons(this));
}

void CXmlExporterDlg::accept() {
  m_config.columns = Columns();
  // The hidden box still holds its loaded value, so the thumbnails setting is written back
  // unchanged.
  m_config.thumbnails = m_thumbnails->isChecked();
  m_config.bytesOnly = m_bytesOnly->isChecked();
  m_config.Save();
  QDialog::accept();
}

}  // namespace qv
