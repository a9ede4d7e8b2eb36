// CSourcePathsDlg (183): the four additional source paths of one volume, edited in
// memory while the catalogue is open (the viewer never writes a catalogue).
#pragma once

#include <QDialog>
#include <array>
#include <string>

class CVolumeRecord;
class QLineEdit;

namespace qv {

class CSourcePathsDlg : public QDialog {
 public:
  CSourcePathsDlg(QWidget* parent, const CVolumeRecord& volume);

  // The edited paths (ANSI); valid after accept().
  const std::array<std::string, 4>& Paths() const { return m_paths; }
  // Refuses a path the catalogue's code page cannot hold (message 2030).
  void accept() override;

 private:
  void Browse(int index);

  std::array<QLineEdit*, 4> m_edits{};
  std::array<std::string, 4> m_paths;
};

// Dialog 183 for `volume`: 335 for an FTP volume, 294 for a record without room for
// additional paths; OK assigns the paths and shows 426. True when they were assigned.
bool EditSourcePaths(QWidget* parent, CVolumeRecord& volume);

}  // namespace qv
