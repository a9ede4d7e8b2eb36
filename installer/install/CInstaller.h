// The installer's engine: everything `install` does between loading the plug-in and
// closing, without widgets. The front (dialog or --unattended) shows what the engine
// reports through IInstallerView and the messages interface, and passes the user's
// choices in.
//
// States: started (Begin: mode fixed) -> ready (DialogReady: list loaded, plug-in asked)
//   install mode:   -> prepared (Prepare: sources checked) -> Install: input again on a
//                      refused target or a rolled-back failure, done on success
//   uninstall mode: -> Uninstall (removal, the plug-in's last hooks) -> RemoveSelf
// Busy from the start of the copying steps until success or roll back.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "installer/InstallPlugin.h"
#include "installer/install/CInstalledList.h"
#include "installer/install/CSpecialFolders.h"
#include "platform/Messages.h"

namespace qv {

class IInstallerView {
 public:
  virtual ~IInstallerView() = default;
  virtual void Status(const std::string& ansiText) = 0;
  virtual void Progress(uint32_t position, uint32_t maximum) = 0;
  // Working state (progress shown, input hidden) or input state.
  virtual void Working(bool working) {}
  // Lets pending window events run (repaint the progress) during long steps.
  virtual void Pump() {}
  // Shows a folder in the desktop's file manager: the program group after installing.
  virtual void OpenFolder(const std::string& folder) {}
};

class CInstaller {
 public:
  enum class Step { Continue, Input, Close, Done };

  // `selfFile` is the running installer, `pluginFile` the loaded product library.
  CInstaller(InstallPlugin& plugin, CSpecialFolders folders, std::string selfFile,
             std::string pluginFile);
  ~CInstaller();
  CInstaller(const CInstaller&) = delete;
  CInstaller& operator=(const CInstaller&) = delete;

  void SetView(IInstallerView* view) { m_view = view; }
  // Free bytes for the user on the folder's file system (tests inject their own).
  void SetFreeSpaceQuery(std::function<std::optional<uint64_t>(const std::string&)> query) {
    m_freeSpace = std::move(query);
  }

  // Checks the plug-in's records before anything else (19 for a wrong data size, 18 for
  // a file list that names paths outside its folder). False: end.
  static bool CheckPlugin(const InstallPlugin& plugin, const char* caption);

  // Start-up: source folder, mode (the argument, or the installed copy running), the
  // already-installed question (32) or the uninstall question (22, 25). False: end.
  bool Begin(bool uninstallArgument);
  // Dialog start: the installed list, OnDialogReady. False: close.
  bool DialogReady();
  // Install mode: checks the sources (8). Close, Input, or Continue when the product
  // was installed before and installing should start at once with the saved choices.
  Step Prepare();
  // Installs into `target` (the edit box's text). Done, Input (refused or rolled back)
  // or Close (a hook refused).
  Step Install(const std::string& target);
  // Uninstall mode: removal and the plug-in's last hooks; the plug-in is not released.
  // False: nothing more to do (refused or failed).
  bool Uninstall();
  // After an uninstallation, once the plug-in is released: deletes the plug-in file,
  // shows 24 and deletes the installer's own file and the folders the installation made.
  void RemoveSelf();

  bool UninstallMode() const { return m_context.uninstallMode != 0; }
  const InstallContext& Context() const { return m_context; }
  InstallContext& Context() { return m_context; }
  const std::string& Target() const { return m_target; }
  const CInstalledList& Installed() const { return m_list; }
  const std::string& Caption() const { return m_caption; }
  // The longest relative name of the file list.
  uint32_t LongestName() const { return m_context.longestName; }
  // The program group folder of the last installation (for the success message).
  bool ShortcutsMade() const { return m_shortcutsMade; }

 private:
  struct ShellFolders {
    std::string desktop;
    std::string programs;
  };

  MsgAnswer Ask(uint32_t id, MsgButtons buttons, MsgIcon icon, const std::string& text);
  void Status(uint32_t id, const std::string& argument);
  void Progress(uint32_t position, uint32_t maximum);
  void Working(bool working);
  ShellFolders ResolveShellFolders(bool allUsers) const;
  bool SourceIsOwnFile(const std::string& source) const;

  bool Register();
  bool CopyFiles();
  enum class CopyResult { Ok, Failed };
  CopyResult CopyOne(const InstallFileEntry& entry, const std::string& source,
                     const std::string& target);
  bool MakeShortcuts(const ShellFolders& shell);
  bool Integrate();
  void RunDatabaseUpdates() const;
  // After removal: the MIME and desktop databases without our entries; the ones made
  // only from our files (their folders listed) are deleted with them.
  void CleanDesktopDatabases(const std::vector<std::string>& listedFolders) const;
  void RollBack();
  // Removes the listed entries and the product's keys; folders that stay (not empty
  // yet) go to m_leftFolders. False when OnBeforeUninstall refused.
  bool Remove(bool uninstallMode);
  // Adds the missing levels of `folder` (absolute, no trailing "/") to `plan` as folder
  // entries, so that they are listed before they are made.
  static void PlanFolders(const std::string& folder, std::vector<InstalledEntry>* plan);
  bool MakePlannedFolders(const std::vector<InstalledEntry>& plan);
  // Whether a listed path may be deleted: inside the installed, shortcut or
  // integration folders (or, for folders, one of their listed parents).
  bool MayDelete(const std::string& path, bool folder) const;
  void RemoveFolders(const std::vector<std::string>& folders);
  void DeleteKeys();

  InstallPlugin& m_plugin;
  InstallData& m_data;
  CSpecialFolders m_folders;
  std::string m_selfFile;
  std::string m_pluginFile;
  InstallContext m_context{};
  CInstalledList m_list;
  std::string m_caption;
  std::string m_target;  // full form, ends with "/"
  std::string m_installedFolder;
  uint64_t m_totalBytes = 0;
  uint64_t m_divisor = 1;
  bool m_shortcutsMade = false;
  std::vector<std::string> m_removalRoots;
  std::vector<std::string> m_leftFolders;
  std::string m_listedSelf;    // the installer's own file when it is a listed entry
  std::string m_listedPlugin;  // the plug-in library when it is a listed entry
  IInstallerView* m_view = nullptr;
  std::function<std::optional<uint64_t>(const std::string&)> m_freeSpace;
};

}  // namespace qv
