// COptionsPropertySheet: the options dialog, two pages over a copy of the settings
// record: COptionsPropertyPage1 ("Zobrazení": sorting, what to show, letter case,
// view type, activation) and COptionsPropertyPage2 ("Různé": default catalogue
// folder, reload at start-up, dialog font). Controls carry their numbers as
// objectName; ids repeat between the pages, so look inside a page.
#pragma once

#include <QDialog>
#include <QWidget>

#include "catalogue/ViewerSettings.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QTabWidget;

namespace qv {

class COptionsPropertyPage1 : public QWidget {
 public:
  COptionsPropertyPage1(const ViewerSettings& settings, QWidget* parent);
  // Writes the page's values into `settings`.
  void Store(ViewerSettings* settings) const;

 private:
  QButtonGroup* m_sort;
  QButtonGroup* m_sortType;
  QButtonGroup* m_show;
  QButtonGroup* m_viewType;
  struct Check {
    QCheckBox* box;
    uint32_t ViewerSettings::*member;
  };
  std::vector<Check> m_checks;
};

class COptionsPropertyPage2 : public QWidget {
 public:
  COptionsPropertyPage2(const ViewerSettings& settings, QWidget* parent);
  void Store(ViewerSettings* settings) const;
  // The "..." button: the folder dialog, whose choice replaces the edit's text.
  void BrowseFolder();

 private:
  QLineEdit* m_folder;
  QCheckBox* m_reload;
  QCheckBox* m_standardFont;
};

class COptionsPropertySheet : public QDialog {
 public:
  explicit COptionsPropertySheet(QWidget* parent);
  COptionsPropertyPage1* Page1() const { return m_page1; }
  COptionsPropertyPage2* Page2() const { return m_page2; }
  QTabWidget* Tabs() const { return m_tabs; }
  // The settings as the pages hold them now.
  ViewerSettings Edited() const;

 private:
  QTabWidget* m_tabs;
  COptionsPropertyPage1* m_page1;
  COptionsPropertyPage2* m_page2;
};

}  // namespace qv
