// CViewerApp: the viewer's application object. InitInstance runs the start-up
// sequence (settings, main frame, first-instance lock and temporary folder, recent
// files, command line, launch count, mask groups); OpenDocumentFile opens a
// catalogue in a new database window.
#pragma once

#include <QElapsedTimer>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/CInstanceLock.h"

namespace qv {

class CMainFrame;
class CQtMessages;

class CViewerApp {
 public:
  CViewerApp();
  ~CViewerApp();
  CViewerApp(const CViewerApp&) = delete;
  CViewerApp& operator=(const CViewerApp&) = delete;

  static CViewerApp* Instance();

  // `args` without the program name. False when the program must end.
  bool InitInstance(const QStringList& args, bool showSplash = true);
  CMainFrame* MainFrame() const { return m_mainFrame.get(); }

  // Opens a catalogue in a database window (activates it when it is open already).
  bool OpenDocumentFile(const std::string& path);
  void OnFileOpen();
  void OnAppAbout();
  void OnMainFrameClosed();

  const std::vector<std::string>& RecentFiles() const { return m_recent; }
  void AddToRecentFiles(const std::string& path);
  uint32_t LaunchCount() const { return m_launchCount; }
  // Milliseconds since the main window was first shown.
  int64_t RunningMs() const { return m_started.isValid() ? m_started.elapsed() : 0; }
  bool InternalInfo() const { return m_internalInfo; }
  void SetInternalInfo(bool on) { m_internalInfo = on; }
  const std::string& ProgramFolder() const { return m_programFolder; }
  bool FirstInstance() const { return m_lock.Held(); }
  // Whether `path` is open in a database window.
  bool IsDocumentOpen(const std::string& path) const;

 private:
  void LoadRecentFiles();
  void SaveRecentFiles();
  void PruneRecentFiles();
  void LoadMaskGroups();

  std::unique_ptr<CQtMessages> m_messages;
  std::unique_ptr<CMainFrame> m_mainFrame;
  CInstanceLock m_lock;
  std::vector<std::string> m_recent;
  std::string m_programFolder;
  std::string m_programFile;
  QElapsedTimer m_started;
  uint32_t m_launchCount = 0;
  bool m_internalInfo = false;
};

inline constexpr size_t kRecentCount = 8;

}  // namespace qv
