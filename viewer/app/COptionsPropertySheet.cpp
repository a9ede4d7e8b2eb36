/*
 * Builds a two-tab options dialog whose pages start from a copy of the current settings and later
 * write their control states back into a ViewerSettings value. Each page keeps pointers to its
 * controls and has a Store method. Edited takes a fresh Settings() copy and runs both Store calls
 * on it, so any field neither page covers passes through unchanged. The sheet itself never writes
 * the settings, and the caller decides what to do with the returned value.
 */
#include "viewer/app/COptionsPropertySheet.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "viewer/app/DialogControls.h"
#include "viewer/app/QtText.h"

namespace qv {
namespace {

// String-table ids for the sheet caption and the folder chooser's title.
enum : uint32_t { kStrCaption = 144, kStrFolderTitle = 145 };

}  // namespace

COptionsPropertyPage1::COptionsPropertyPage1(const ViewerSettings& s, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("161"));
  auto* grid = new QGridLayout(this);
  // The returned group is kept so Store can read its checked id back into s.sort, and the same
  // pattern repeats for the other three groups.
  m_sort = RadioGroup(this, grid, 0, 0, "Řadit soubory dle:",
                      {{1019, "&Jména", 0},
                       {1022, "Ve&likosti", 1},
                       {1020, "&Přípony", 2},
                       {1021, "&Času", 3},
                       {1023, "&Ohodnocení", 4}},
                      s.sort);
  m_sortType =
      RadioGroup(this, grid, 1, 0,
                 "Řadit soubory:", {{1094, "V&zestupně", 0}, {1095, "&Sestupně", 1}}, s.sortType);
  auto* showBox = new QGroupBox(QString::fromUtf8("Zobrazovat:"), this);
  auto* showLayout = new QVBoxLayout(showBox);
  // Each row pairs a check box with a pointer to the ViewerSettings field it mirrors. The box
  // starts from s.*member, and Store writes back through the same pointer, so adding an option
  // needs only a new row.
  const struct {
    int id;
    const char* text;
    uint32_t ViewerSettings::*member;
  } shown[] = {{1255, "Soubor&y", &ViewerSettings::showFiles},
               {1252, "Slož&ky", &ViewerSettings::showFolders},
               {1253, "&Archívy", &ViewerSettings::showArchives},
               {1254, "&Náhledy", &ViewerSettings::showThumbnails}};
  for (const auto& c : shown) {
    // Boxes here go into the group box but share m_checks with the later options, so Store covers
    // all eleven.
    m_checks.push_back({CheckBox(showBox, c.id, c.text, s.*c.member), c.member});
    showLayout->addWidget(m_checks.back().box);
  }
  grid->addWidget(showBox, 2, 0);
  m_show = RadioGroup(this, grid, 0, 1, "Zobrazovat jména souborů a složek:",
                      {{1024, "Tak, jak &byly uloženy na zdrojovém disku", 0},
                       {1026, "&malými písmeny", 1},
                       {1027, "&VELKÝMI písmeny", 2},
                       {1028, "Mi&xovaně", 3},
                       {1025, "Soubo&ry malými, složky VELKÝMI písmeny", 4}},
                      s.show);
  m_viewType = RadioGroup(this, grid, 1, 1, "Typ zobrazení:",
                          {{1029, "Velké ikonky", 0},
                           {1030, "Malé ikonky", 1},
                           {1031, "Seznam", 2},
                           {1032, "&Detaily", 3}},
                          s.viewType);
  auto* checks = new QVBoxLayout;
  const struct {
    int id;
    const char* text;
    uint32_t ViewerSettings::*member;
  } options[] = {
      {1048, "U jmen souborů zobrazovat sys. ikonky a &typ", &ViewerSettings::showSystemIcons},
      {1049, "Velikosti udávat pouz&e v bytech", &ViewerSettings::onlyBytes},
      {1289, "Nezobrazovat soubory s hodnocením &5", &ViewerSettings::hideTrash},
      {1288, "Otvírat položky seznam&u na jedno kliknutí (point to select)",
       &ViewerSettings::oneClickActivate},
      {1207, "Zobrazovat databázová okna maximal&izovaná", &ViewerSettings::showMaximized},
      {1208, "&Nastavit šířku sloupce \"jméno\" automaticky, aby se vešla i nejširší položka",
       &ViewerSettings::autoAdjustNameColumn},
      {1312, "&Zobrazovat ToolTip", &ViewerSettings::showTooltips},
  };
  for (const auto& c : options) {
    m_checks.push_back({CheckBox(this, c.id, c.text, s.*c.member), c.member});
    checks->addWidget(m_checks.back().box);
  }
  grid->addLayout(checks, 2, 1);
}

void COptionsPropertyPage1::Store(ViewerSettings* s) const {
  // A group without a checked button (a stored value no button stands for) keeps it.
  auto take = [](const QButtonGroup* group, uint32_t* value) {
    if (group->checkedId() >= 0) *value = uint32_t(group->checkedId());
  };
  take(m_sort, &s->sort);
  take(m_sortType, &s->sortType);
  take(m_show, &s->show);
  take(m_viewType, &s->viewType);
  // Check boxes are saved as 1 or 0, so any other nonzero value that was stored comes back as 1.
  for (const Check& c : m_checks) s->*c.member = c.box->isChecked() ? 1 : 0;
}

COptionsPropertyPage2::COptionsPropertyPage2(const ViewerSettings& s, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("164"));
  auto* layout = new QGridLayout(this);
  auto* label = new QLabel(QString::fromUtf8("&Výchozí složka pro databázové soubory:"), this);
  m_folder = new QLineEdit(FromAnsi(s.defaultQvdFolder), this);
  m_folder->setObjectName(QStringLiteral("1021"));
  // Limits typing to kMaxDefaultFolder characters. Text set by BrowseFolder goes through setText,
  // and QLineEdit truncates it to the same limit.
  m_folder->setMaxLength(int(kMaxDefaultFolder));
  label->setBuddy(m_folder);
  auto* browse = new QPushButton(QStringLiteral("&..."), this);
  browse->setObjectName(QStringLiteral("1020"));
  connect(browse, &QPushButton::clicked, this, [this] { BrowseFolder(); });
  m_reload = CheckBox(this, 1043, "Po spuštění aplikace &načíst naposled otevřené databáze",
                      s.reloadLastQvdAtStartup);
  auto* note = new QLabel(QString::fromUtf8("Pokud máte problémy se zobrazováním dialogových oken\n"
                                            "(nehezký font či roztroušené komponenty) zatrhněte:"),
                          this);
  m_standardFont =
      CheckBox(this, 1205, "&Používat standardní font dialogových oken", s.standardDialogFont);
  layout->addWidget(label, 0, 0, 1, 2);
  layout->addWidget(m_folder, 1, 0);
  layout->addWidget(browse, 1, 1);
  layout->addWidget(m_reload, 2, 0, 1, 2);
  layout->addWidget(note, 3, 0, 1, 2);
  layout->addWidget(m_standardFont, 4, 0, 1, 2);
  layout->setRowStretch(5, 1);
}

void COptionsPropertyPage2::BrowseFolder() {
  // The chooser starts at the current text. Cancelling returns an empty string, which leaves the
  // field as it was.
  const QString chosen = QFileDialog::getExistingDirectory(
      this, QStr(kStrFolderTitle), m_folder->text(), QFileDialog::ShowDirsOnly);
  if (!chosen.isEmpty()) m_folder->setText(chosen);
}

void COptionsPropertyPage2::Store(ViewerSettings* s) const {
  // The folder text is stored after ToAnsi conversion, exactly as it was typed or chosen.
  s->defaultQvdFolder = ToAnsi(m_folder->text());
  s->reloadLastQvdAtStartup = m_reload->isChecked() ? 1 : 0;
  s->standardDialogFont = m_standardFont->isChecked() ? 1 : 0;
}

COptionsPropertySheet::COptionsPropertySheet(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("OptionsSheet"));
  setWindowTitle(QStr(kStrCaption));
  m_tabs = new QTabWidget(this);
  // Both pages read Settings() once here, so they show the values from when the sheet was created.
  m_page1 = new COptionsPropertyPage1(Settings(), m_tabs);
  m_page2 = new COptionsPropertyPage2(Settings(), m_tabs);
  m_tabs->addTab(m_page1, QString::fromUtf8("Zobrazení"));
  m_tabs->addTab(m_page2, QString::fromUtf8("Různé"));
  m_tabs->setCurrentIndex(0);
  QDialogButtonBox* buttons = OkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addWidget(buttons);
}

ViewerSettings COptionsPropertySheet::Edited() const {
  // Starting from Settings() again, rather than from the copy the pages were built from, keeps
  // changes made elsewhere to fields no page covers. The two pages write disjoint fields, so their
  // order does not matter.
  ViewerSettings edited = Settings();
  m_page1->Store(&edited);
  m_page2->Store(&edited);
  return edited;
}

}  // namespace qv
