// CSpecialExportDlg (199 "Export speciál"): what to export and in which format.
//
// The lists "what" (103, 104, 105, 500, 501) and "format" (106, 373, 485, 486) carry
// their string ids as item data. The separator (1257, 1258) shows with 373 only, the
// button 1306 with 485 and 486, where it opens the writer's configuration (216, 217).
// OK refuses a missing choice (264), an empty separator (374) and the current volumes
// when there are none (155), keeping the dialog; otherwise it writes "What" and
// "Format" of "Special Export Dialog" and closes.
#pragma once

#include <QDialog>
#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace qv {

inline constexpr char kSpecialExportSection[] = "Special Export Dialog";

class CSpecialExportDlg : public QDialog {
  Q_OBJECT
 public:
  // Starts from the preset; unless `ignoreRegistry`, the stored choices replace it.
  // `hasCurrentVolumes` tells whether choice 103 has any volume to export.
  CSpecialExportDlg(QWidget* parent, uint32_t what, uint32_t format, bool ignoreRegistry,
                    std::function<bool()> hasCurrentVolumes);

  uint32_t WhatId() const { return m_what; }
  uint32_t FormatId() const { return m_format; }
  // TAB, or the chosen character with format 373.
  char Separator() const { return m_separator; }

  void accept() override;

 private:
  void UpdateControls();
  void Configure();
  uint32_t Chosen(const QListWidget* list) const;

  QListWidget* m_whatList;
  QListWidget* m_formatList;
  QLabel* m_separatorLabel;
  QLineEdit* m_separatorEdit;
  QPushButton* m_configure;
  std::function<bool()> m_hasCurrentVolumes;
  uint32_t m_what = 0;
  uint32_t m_format = 0;
  char m_separator = '\t';
};

}  // namespace qv
