// The configuration dialogs of the structured export formats: CHtmlExporterDlg (216,
// section "HTML Exporter") and CXmlExporterDlg (217, section "XML Exporter"). Both
// show the stored values; OK rebuilds "Columns" from the six column boxes (1297 name,
// always on; 1302 rating 2, 1298 size 4, 1301 date and time 8, 1299 attributes 0x10,
// 1300 comment 0x20) and writes every value; Cancel writes nothing.
#pragma once

#include <QDialog>
#include <cstdint>
#include <utility>
#include <vector>

#include "export/CHtmlWriter.h"
#include "export/CXmlWriter.h"

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace qv {

class CExporterConfigDlg : public QDialog {
 protected:
  explicit CExporterConfigDlg(QWidget* parent);
  // The group "E&xportovat sloupce:" with the column boxes of `columns`.
  QGroupBox* ColumnsGroup(uint32_t columns);
  // 1 (name) and the bits of the checked column boxes.
  uint32_t Columns() const;

 private:
  std::vector<std::pair<QCheckBox*, uint32_t>> m_columnBoxes;
};

class CHtmlExporterDlg : public CExporterConfigDlg {
  Q_OBJECT
 public:
  explicit CHtmlExporterDlg(QWidget* parent);
  void accept() override;

 private:
  HtmlExporterConfig m_config;
  QButtonGroup* m_sort;
  QButtonGroup* m_direction;
  QSlider* m_fontSize;
  QLabel* m_fontSizeText;
  QLineEdit* m_charset;
  QCheckBox* m_thumbnails;
  QCheckBox* m_icons;
  QCheckBox* m_bytesOnly;
};

class CXmlExporterDlg : public CExporterConfigDlg {
  Q_OBJECT
 public:
  explicit CXmlExporterDlg(QWidget* parent);
  void accept() override;

 private:
  XmlExporterConfig m_config;
  QCheckBox* m_thumbnails;
  QCheckBox* m_bytesOnly;
};

}  // namespace qv
