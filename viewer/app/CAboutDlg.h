// CAboutDlg (dialog 100): version, build time, launch count, running time, links.
#pragma once

#include <QDialog>
#include <cstdint>
#include <string>

class QLabel;

namespace qv {

class CViewerApp;

inline constexpr uint32_t kVersionNumber = 0x1E03;
inline constexpr const char* kMakerMail = "viewer@halvernix.example";

// "%lu.%02lu.%c%lu" from the version number: "3.30.00" for 0x1E03.
std::string FormatVersion(uint32_t version);
// The version, ", " and strings 256 and 258.
QString VersionLine();
// "%02lu:%02lu:%02lu" of a millisecond count taken modulo 2^32.
std::string FormatRunningTime(uint64_t ms);

// A static text that opens its address when clicked.
class CHyperLinkStatic;

class CAboutDlg : public QDialog {
 public:
  CAboutDlg(QWidget* parent, CViewerApp* app);

 private:
  CViewerApp* m_app;
  QLabel* m_running;
};

}  // namespace qv
