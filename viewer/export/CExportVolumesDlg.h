// CExportVolumesDlg (141 "Import / Export", titled "Export"): chooses the volumes of a
// special export from every volume of the catalogue's position table, each with the
// icon of its type; several may be chosen. OK without a choice shows message 155 and
// keeps the dialog. The placement is kept in "Export/Import".
#pragma once

#include <cstdint>
#include <vector>

#include "catalogue/CVolumeRecord.h"
#include "viewer/app/CAnchorDialog.h"

class CQuorvaneDoc;
class QListWidget;

namespace qv {

inline constexpr char kExportImportSection[] = "Export/Import";

class CExportVolumesDlg : public CAnchorDialog {
  Q_OBJECT
 public:
  // Lists the volumes of `doc` (message 113 when a record cannot be read) with those of
  // `preselected` (slots) selected.
  CExportVolumesDlg(QWidget* parent, CQuorvaneDoc& doc, const std::vector<uint32_t>& preselected);

  QListWidget* List() const { return m_list; }
  // The chosen volume records, in list order (valid after OK).
  const std::vector<CVolumeRecord>& Chosen() const { return m_chosen; }

  void accept() override;
  void done(int result) override;

 private:
  QListWidget* m_list;
  std::vector<CVolumeRecord> m_volumes;  // one per list row
  std::vector<CVolumeRecord> m_chosen;
};

}  // namespace qv
