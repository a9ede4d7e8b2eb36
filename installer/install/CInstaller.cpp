/*
 * Runs installation and removal for the product described by the plug-in's InstallData. Begin
 * picks install or uninstall mode from the registry, DialogReady loads the installed-entries list,
 * and Prepare checks the source files and sizes the progress scale. Install then checks the target
 * and runs Register, CopyFiles, MakeShortcuts and Integrate in that order. Every path is recorded
 * in the CInstalledList before it is made, so both a failed step's RollBack and a later Uninstall
 * walk that list through Remove, limited to m_removalRoots. The installer's and plug-in's own
 * listed files are deleted last, by RemoveSelf.
 */
#include "installer/install/CInstaller.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "installer/install/CDesktopEntry.h"
#include "installer/install/InstallFiles.h"
#include "installer/install/InstallStrings.h"
#include "platform/Crc32.h"
#include "platform/Format.h"
#include "platform/Registry.h"

extern char** environ;

namespace qv {
namespace {

// Progress positions run from 0 to 10000; byte counts are divided by m_divisor to fit this range.
constexpr uint32_t kProgressRange = 10000;
constexpr size_t kCopyChunk = 64000;
constexpr const char* kUninstallList = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

// Folders below the data home whose listed files are installed for the desktop.
constexpr const char* kIntegrationFolders[] = {"share/icons/hicolor/", "share/mime/packages/",
                                               "share/applications/"};

// Copies at most N-1 characters and always adds the terminator, so a 300-character text in a
// char[260] keeps its first 259 characters.
template <size_t N>
void SetField(char (&field)[N], const std::string& text) {
  const size_t n = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), n);
  field[n] = '\0';
}

// strnlen stops at 260, so even an unterminated plug-in field is read no further than its array.
std::string Field(const char* field) { return std::string(field, strnlen(field, kInstallPathMax)); }

std::string EntryName(const InstallFileEntry& e) { return WithoutSlash(Field(e.name)); }

template <size_t N>
bool Terminated(const char (&field)[N]) {
  return std::memchr(field, '\0', N) != nullptr;
}

// Returns the bytes available to unprivileged users, as available blocks times fragment size; it
// is nullopt when statvfs fails, and Install then applies no limit.
std::optional<uint64_t> DefaultFreeSpace(const std::string& folder) {
  struct statvfs st {};
  if (::statvfs(folder.c_str(), &st) != 0) return std::nullopt;
  return uint64_t(st.f_bavail) * st.f_frsize;
}

// A text shorter than the prefix compares unequal, so the result is false.
bool StartsWith(const std::string& text, const char* prefix) {
  return text.compare(0, std::strlen(prefix), prefix) == 0;
}

// Runs a program found in PATH and waits for it; false when it is missing or fails.
bool RunTool(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (::posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return false;
  int status = 0;
  // The wait is retried after a signal; a tool that is killed by a signal or exits with a nonzero
  // status counts as a failure.
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return false;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Lists a folder's entries without . and ..; the list is empty when the folder cannot be opened.
std::vector<std::string> FolderNames(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* d = ::readdir(dir)) {
      if (std::strcmp(d->d_name, ".") != 0 && std::strcmp(d->d_name, "..") != 0) {
        names.push_back(d->d_name);
      }
    }
    ::closedir(dir);
  }
  return names;
}

// The files update-mime-database writes: its index files, and one folder per media type
// holding a file per MIME type.
void RemoveGeneratedMimeDatabase(const std::string& mime) {
  // Index files that do not exist simply make unlink fail, which is ignored.
  static const char* const kIndexFiles[] = {
      "XMLnamespaces", "aliases",    "generic-icons", "globs",     "globs2", "icons",
      "magic",         "mime.cache", "subclasses",    "treemagic", "types",  "version"};
  for (const char* name : kIndexFiles) ::unlink((mime + "/" + name).c_str());
  for (const std::string& media : FolderNames(mime)) {
    const std::string folder = mime + "/" + media;
    if (!IsFolder(folder)) continue;
    for (const std::string& type : FolderNames(folder)) {
      // Only .xml files inside the media folders are deleted, and rmdir then removes a folder only
      // if that left it empty.
      if (type.size() > 4 && type.compare(type.size() - 4, 4, ".xml") == 0) {
        ::unlink((folder + "/" + type).c_str());
      }
    }
    ::rmdir(folder.c_str());
  }
}

}  // namespace

CInstaller::CInstaller(InstallPlugin& plugin, CSpecialFolders folders, std::string selfFile,
                       std::string pluginFile)
    : m_plugin(plugin),
      m_data(*plugin.data),
      m_folders(std::move(folders)),
      m_selfFile(std::move(selfFile)),
      m_pluginFile(std::move(pluginFile)),
      m_list(Field(plugin.data->productKey)),
      m_freeSpace(DefaultFreeSpace) {
  // The context starts with both shortcut kinds chosen, all users only for system-wide folders,
  // and a divisor of 1 until Prepare sets it.
  m_context.size = sizeof(InstallContext);
  m_context.createProgramGroup = 1;
  m_context.createDesktopIcons = 1;
  m_context.allUsers = m_folders.systemWide ? 1 : 0;
  m_context.progressDivisor = 1;
  SetField(m_context.pluginFile, "installdata");
  SetField(m_context.programFilesFolder, m_folders.programFiles);
  // The plug-in gets the list only as an opaque pointer.
  m_context.installedEntries = &m_list;
  m_caption = InstallStrings().Text(1);
}

CInstaller::~CInstaller() = default;

bool CInstaller::CheckPlugin(const InstallPlugin& plugin, const char* caption) {
  auto fail = [&](uint32_t id) {
    Message m{id, InstallStrings().Text(id), caption, MsgButtons::Ok, MsgIcon::Error};
    Messages().Show(m);
    return false;
  };
  const InstallData* data = plugin.data;
  // A size other than sizeof(InstallData) means a different record layout, so nothing else is
  // read.
  if (data == nullptr || data->size != sizeof(InstallData)) return fail(19);
  const bool fieldsOk =
      Terminated(data->defaultTarget) && Terminated(data->browseFolderName) &&
      Terminated(data->uninstallKey) && Terminated(data->displayName) &&
      Terminated(data->programGroup) && Terminated(data->productKey) &&
      Terminated(data->valueInstalledFolder) && Terminated(data->valueSourceFolder) &&
      Terminated(data->valueDesktopIcons) && Terminated(data->valueProgramGroup) &&
      Terminated(data->valueAllUsers) && plugin.productName != nullptr;
  // Every text field must end inside its array, and the file list must be non-empty.
  if (!fieldsOk || data->fileCount == 0 || data->files == nullptr) return fail(18);
  // The list may come from anywhere: every name must stay inside the target folder.
  for (uint32_t i = 0; i < data->fileCount; ++i) {
    const InstallFileEntry& e = data->files[i];
    if (!Terminated(e.name) || !Terminated(e.shortcut) || !Terminated(e.arguments)) return fail(18);
    if (!IsSafeRelativeName(EntryName(e))) return fail(18);
    if ((e.flags & (kInstallGroupShortcut | kInstallDesktopShortcut)) &&
        !IsSafeRelativeName(Field(e.shortcut))) {
      return fail(18);
    }
  }
  return true;
}

MsgAnswer CInstaller::Ask(uint32_t id, MsgButtons buttons, MsgIcon icon, const std::string& text) {
  return Messages().Show(Message{id, text, m_caption, buttons, icon});
}

void CInstaller::Status(uint32_t id, const std::string& argument) {
  const std::string& format = InstallStrings().Text(id);
  // With an empty argument the string is shown as it is; otherwise its %s takes the argument.
  const std::string text = argument.empty() ? format : Format(format.c_str(), argument.c_str());
  if (m_view) m_view->Status(text);
  Messages().Status(text);
}

void CInstaller::Progress(uint32_t position, uint32_t maximum) {
  if (!m_view) return;
  m_view->Progress(position, maximum);
  // Pumping after each update keeps the windows responsive during long loops.
  m_view->Pump();
}

void CInstaller::Working(bool working) {
  if (m_view) m_view->Working(working);
}

CInstaller::ShellFolders CInstaller::ResolveShellFolders(bool allUsers) const {
  ShellFolders shell;
  if (allUsers) shell = {m_folders.commonDesktop, m_folders.commonPrograms};
  // All-users mode falls back to the user's own folders when both common folders are unknown.
  if (shell.desktop.empty() && shell.programs.empty()) {
    shell = {m_folders.desktop, m_folders.programs};
  }
  return shell;
}

bool CInstaller::SourceIsOwnFile(const std::string& source) const {
  const std::string canonical = CanonicalFile(source);
  // A path that cannot be resolved, with an empty canonical name, never counts as an own file.
  return !canonical.empty() &&
         (canonical == CanonicalFile(m_selfFile) || canonical == CanonicalFile(m_pluginFile));
}

// ---- start-up ---------------------------------------------------------------------------

bool CInstaller::Begin(bool uninstallArgument) {
  const CStringTable& s = InstallStrings();
  const std::string source = CanonicalFolder(FolderOf(m_selfFile));
  const std::string key = Field(m_data.productKey);
  const std::optional<std::string> installed =
      Registry::Instance().GetString(Hive::LocalMachine, key, Field(m_data.valueInstalledFolder));
  // The installed copy runs itself: compared by canonical paths, exactly.
  const bool installedCopy = installed && !source.empty() && CanonicalFolder(*installed) == source;
  // Uninstall mode is chosen when the command line asks for it or when the running copy sits in
  // the installed folder.
  m_context.uninstallMode = (uninstallArgument || installedCopy) ? 1 : 0;
  m_caption = s.Text(UninstallMode() ? 23 : 1);
  SetField(m_context.sourceFolder, source);
  const std::string product = m_plugin.productName;

  if (!UninstallMode()) {
    if (installed) {
      m_context.alreadyInstalled = 1;
      const std::string text = Format(s.Text(32).c_str(), product.c_str(), installed->c_str());
      // For an existing installation the user must answer Yes, or the start is abandoned.
      if (Ask(32, MsgButtons::YesNo, MsgIcon::Warning, text) != MsgAnswer::Yes) return false;
    }
    std::string target = Field(m_data.defaultTarget);
    // A leading ? stands for the program-files folder: ?QV with /opt/ as that folder gives
    // /opt/QV.
    if (!target.empty() && target[0] == '?') target = m_folders.programFiles + target.substr(1);
    m_target = target;
    SetField(m_context.targetFolder, target);
    return true;
  }
  const std::string text = Format(s.Text(22).c_str(), product.c_str());
  // An uninstall needs both a Yes and a registered installed folder.
  if (Ask(22, MsgButtons::YesNo, MsgIcon::Question, text) != MsgAnswer::Yes) return false;
  if (!installed) {
    Ask(25, MsgButtons::Ok, MsgIcon::Error, s.Text(25));
    return false;
  }
  m_installedFolder = *installed;
  // The installed folder gets a trailing slash so that entry names can be appended directly.
  if (!m_installedFolder.empty() && m_installedFolder.back() != '/') m_installedFolder += '/';
  SetField(m_context.sourceFolder, m_installedFolder);
  return true;
}

bool CInstaller::DialogReady() {
  m_list.Load();
  // A plug-in without this hook counts as ready; a hook that returns 0 stops the run.
  return !m_plugin.onDialogReady || m_plugin.onDialogReady() != 0;
}

CInstaller::Step CInstaller::Prepare() {
  Working(true);
  const std::string source = Field(m_context.sourceFolder);
  uint64_t sum = 0;
  uint32_t longest = 0;
  bool ok = true;
  for (uint32_t i = 0; i < m_data.fileCount && ok; ++i) {
    const InstallFileEntry& e = m_data.files[i];
    // The longest name is measured over all entries, copied or not; Install uses it to limit the
    // target's length.
    longest = std::max<uint32_t>(longest, uint32_t(strnlen(e.name, kInstallPathMax)));
    if (!(e.flags & kInstallCopy)) continue;
    Status(7, e.name);
    // In this loop the progress counts entries, not bytes.
    Progress(i, m_data.fileCount);
    struct stat st {};
    const int fd = ::open((source + EntryName(e)).c_str(), O_RDONLY | O_CLOEXEC);
    // Each copied source must be a regular file with the listed size unless that size is
    // kSizeNotChecked; the first failure stops the loop.
    ok = fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
         (e.size == kSizeNotChecked || uint64_t(st.st_size) == e.size);
    if (fd >= 0) ::close(fd);
    // An unchecked size counts with the file's real size.
    if (ok) sum += uint64_t(st.st_size);
  }
  m_context.longestName = longest;
  // Having no copied bytes at all, because there are no copy entries or only empty files, is
  // refused as well.
  if (!ok || sum == 0) {
    Ask(8, MsgButtons::Ok, MsgIcon::Error, InstallStrings().Text(8));
    return Step::Close;
  }
  m_totalBytes = sum;
  // Example: 5,000,000 bytes give a divisor of 500, so 2,500,000 copied bytes show as 5000; below
  // 10000 bytes the divisor stays 1 and positions are capped at 10000.
  m_divisor = std::max<uint64_t>(1, sum / kProgressRange);
  // The context holds only 32 bits, so totals above 4 GiB are clamped.
  m_context.bytesTotal = uint32_t(std::min<uint64_t>(sum, UINT32_MAX));
  m_context.progressDivisor = uint32_t(std::min<uint64_t>(m_divisor, UINT32_MAX));
  Working(false);
  // A fresh installation waits for the user's input; an existing one reuses its stored choices and
  // installs at once.
  if (!m_context.alreadyInstalled) return Step::Input;

  const std::string key = Field(m_data.productKey);
  Registry& reg = Registry::Instance();
  // Values missing from the registry count as 0, and all users is taken only when the folders are
  // system-wide.
  m_context.createProgramGroup =
      reg.GetDword(Hive::LocalMachine, key, Field(m_data.valueProgramGroup)).value_or(0);
  m_context.createDesktopIcons =
      reg.GetDword(Hive::LocalMachine, key, Field(m_data.valueDesktopIcons)).value_or(0);
  m_context.allUsers =
      m_folders.systemWide &&
      reg.GetDword(Hive::LocalMachine, key, Field(m_data.valueAllUsers)).value_or(0);
  m_target =
      reg.GetString(Hive::LocalMachine, key, Field(m_data.valueInstalledFolder)).value_or(m_target);
  SetField(m_context.targetFolder, m_target);
  return Step::Continue;
}

// ---- installation -----------------------------------------------------------------------

CInstaller::Step CInstaller::Install(const std::string& typedTarget) {
  const CStringTable& s = InstallStrings();
  Progress(0, kProgressRange);
  const ShellFolders shell = ResolveShellFolders(m_context.allUsers != 0);
  SetField(m_context.desktopFolder, shell.desktop);
  SetField(m_context.programsFolder, shell.programs);

  std::string target = typedTarget;
  // The target always ends with a slash so that entry names can be appended to it.
  if (target.empty() || target.back() != '/') target += '/';
  // Every target plus name must fit a char[260]: with a longest name of 20, the target must be
  // shorter than 240 characters.
  if (target.size() >= kInstallPathMax - m_context.longestName) {
    Ask(4, MsgButtons::Ok, MsgIcon::Error, s.Text(4));
    return Step::Input;
  }
  // The plug-in may cancel the whole run here; a 0 from its hook closes the program.
  if (m_plugin.onBeforeInstall && m_plugin.onBeforeInstall(&m_plugin) == 0) return Step::Close;
  Working(true);
  m_context.busy = 1;
  // Returns to the dialog with busy cleared; it is used only before anything has been made.
  auto backToInput = [&] {
    m_context.busy = 0;
    Working(false);
    return Step::Input;
  };

  // Only absolute targets without empty levels are accepted.
  if (target[0] != '/' || target.find("//") != std::string::npos) {
    Ask(2, MsgButtons::Ok, MsgIcon::Error, s.Text(2));
    return backToInput();
  }
  // The target's levels that did not exist are listed before they are made, so that a
  // removal takes away exactly these and no folder that was there before.
  std::vector<InstalledEntry> levels;
  PlanFolders(WithoutSlash(target), &levels);
  // The levels are recorded before they are created, and a refused write leaves everything as it
  // was.
  if (!m_list.Record(levels)) {
    Ask(12, MsgButtons::Ok, MsgIcon::Error, s.Text(12));
    return backToInput();
  }
  // If the creation fails, the levels already made are removed through the list recorded above.
  if (!CreateFolderLevels(WithoutSlash(target), nullptr)) {
    Ask(2, MsgButtons::Ok, MsgIcon::Error, s.Text(2));
    m_installedFolder = target;
    RollBack();
    return Step::Input;
  }
  // From here on the canonical target is used for every path, registry value and removal root.
  m_target = CanonicalFolder(target);
  m_installedFolder = m_target;
  SetField(m_context.targetFolder, m_target);

  const std::optional<uint64_t> free = m_freeSpace(m_target);
  // Too little space leads to a question rather than a stop; Yes installs anyway.
  if (free && *free < m_totalBytes) {
    const std::string text = Format(s.Text(3).c_str(), m_target.c_str(),
                                    FormatSize(m_totalBytes).c_str(), FormatSize(*free).c_str());
    if (Ask(3, MsgButtons::YesNo, MsgIcon::Error, text) != MsgAnswer::Yes) {
      RollBack();
      return Step::Input;
    }
  }
  // Each step that fails shows its message and rolls everything back.
  const std::pair<std::function<bool()>, uint32_t> steps[] = {
      {[&] { return Register(); }, 12},
      {[&] { return CopyFiles(); }, 11},
      {[&] { return MakeShortcuts(shell); }, 14},
      {[&] { return Integrate(); }, 11},
  };
  for (const auto& [step, message] : steps) {
    if (!step()) {
      Ask(message, MsgButtons::Ok, MsgIcon::Error, s.Text(message));
      RollBack();
      return Step::Input;
    }
  }
  m_context.busy = 0;
  // The hook runs only after every step has succeeded and busy has been cleared.
  if (m_plugin.onAfterInstall) m_plugin.onAfterInstall();
  Status(15, {});
  std::string text = s.Text(10);
  // The closing message adds the shortcut strings only when shortcuts were actually written.
  if (m_shortcutsMade) {
    text += s.Text(26);
    if (m_context.createDesktopIcons && !shell.desktop.empty()) text += s.Text(28);
    if (m_context.createProgramGroup) {
      text += Format(s.Text(27).c_str(), WithoutSlash(Field(m_data.programGroup)).c_str());
    }
  }
  Ask(10, MsgButtons::Ok, MsgIcon::Information, text);
  const std::string group = shell.programs + Field(m_data.programGroup);
  // The program group opens in the file manager only if it exists and shortcuts were written into
  // it.
  if (m_view && m_shortcutsMade && m_context.createProgramGroup && IsFolder(group)) {
    m_view->OpenFolder(group);
  }
  return Step::Done;
}

// Lists each missing level from the top down: /opt/qv/bin with only /opt present gives /opt/qv,
// then /opt/qv/bin. Levels that exist or are already planned are skipped, and a relative path
// plans nothing.
void CInstaller::PlanFolders(const std::string& folder, std::vector<InstalledEntry>* plan) {
  if (folder.empty() || folder[0] != '/') return;
  size_t pos = 1;
  while (pos <= folder.size()) {
    size_t end = folder.find('/', pos);
    if (end == std::string::npos) end = folder.size();
    const std::string level = folder.substr(0, end);
    pos = end + 1;
    if (level.empty() || IsFolder(level)) continue;
    const bool planned = std::any_of(plan->begin(), plan->end(),
                                     [&](const InstalledEntry& e) { return e.path == level; });
    if (!planned) plan->push_back({level, kInstallFolder, {}});
  }
}

bool CInstaller::MakePlannedFolders(const std::vector<InstalledEntry>& plan) {
  for (const InstalledEntry& e : plan) {
    // Only plan entries whose flags are exactly kInstallFolder are made, parents before children
    // in the order PlanFolders gave them; files in the same plan are skipped.
    if (e.flags == kInstallFolder && !IsFolder(e.path) && ::mkdir(e.path.c_str(), 0755) != 0) {
      return false;
    }
  }
  return true;
}

bool CInstaller::Register() {
  Registry& reg = Registry::Instance();
  const std::string uninstallKey = kUninstallList + Field(m_data.uninstallKey);
  // The uninstall list entry is written first, and the product's values only when that succeeded.
  const bool listed = reg.SetValues(
      Hive::LocalMachine, uninstallKey,
      {StringValue("DisplayName", Field(m_data.displayName)),
       StringValue("UninstallString", Format("\"%sinstall\" uninstall", m_target.c_str()))});
  return listed &&
         reg.SetValues(Hive::LocalMachine, Field(m_data.productKey),
                       {StringValue(Field(m_data.valueInstalledFolder), m_target),
                        StringValue(Field(m_data.valueSourceFolder), Field(m_context.sourceFolder)),
                        DwordValue(Field(m_data.valueDesktopIcons), m_context.createDesktopIcons),
                        DwordValue(Field(m_data.valueProgramGroup), m_context.createProgramGroup),
                        DwordValue(Field(m_data.valueAllUsers), m_context.allUsers)});
}

bool CInstaller::CopyFiles() {
  // Every entry is listed before anything is made: a failure part-way removes what was
  // made, and nothing unlisted stays behind.
  std::vector<InstalledEntry> entries;
  for (uint32_t i = 0; i < m_data.fileCount; ++i) {
    const InstallFileEntry& e = m_data.files[i];
    entries.push_back({m_target + EntryName(e), e.flags, Field(e.shortcut)});
  }
  // If recording fails, nothing has been made yet.
  if (!m_list.Record(entries)) return false;

  const std::string source = Field(m_context.sourceFolder);
  uint64_t copied = 0;
  for (uint32_t i = 0; i < m_data.fileCount; ++i) {
    const InstallFileEntry& e = m_data.files[i];
    const std::string target = m_target + EntryName(e);
    // The kind is chosen by flag in this order: folder, then empty file, then copy; an entry with
    // only shortcut flags makes nothing here.
    if (e.flags & kInstallFolder) {
      Status(5, target);
      if (!CreateFolderLevels(target, nullptr)) return false;
    } else if (e.flags & kInstallEmpty) {
      Status(5, target);
      CReplaceFile out{target};
      if (!out.Open() || !out.Commit()) return false;
    } else if (e.flags & kInstallCopy) {
      Status(6, target);
      // This is set before each copy because CopyOne reads it as the base of its progress.
      m_context.bytesCopied = uint32_t(copied);
      if (CopyOne(e, source + EntryName(e), target) != CopyResult::Ok) return false;
      struct stat st {};
      // The count uses the size of the written target, not the listed size.
      if (::stat(target.c_str(), &st) == 0) copied += uint64_t(st.st_size);
      Progress(uint32_t(std::min<uint64_t>(copied / m_divisor, kProgressRange)), kProgressRange);
    }
  }
  m_context.bytesCopied = uint32_t(copied);
  Progress(kProgressRange, kProgressRange);
  return true;
}

CInstaller::CopyResult CInstaller::CopyOne(const InstallFileEntry& entry, const std::string& source,
                                           const std::string& target) {
  const CStringTable& s = InstallStrings();
  // The installer's and plug-in's own files skip the CRC check.
  const bool checked = !SourceIsOwnFile(source);
  const uint64_t base = m_context.bytesCopied;
  std::vector<char> buffer(kCopyChunk);
  // Each pass opens the source and the target afresh, so a retry after a CRC mismatch copies from
  // the start.
  for (;;) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      if (fd >= 0) ::close(fd);
      return CopyResult::Failed;
    }
    CReplaceFile out{target};
    // No set-id bits on a copy; 0x20 gives the owner the right to write it.
    out.mode = (st.st_mode & 0777) | ((entry.flags & kInstallWritable) ? S_IWUSR : 0);
    // The copy keeps the source's times.
    out.times = &st;
    // When the target cannot be opened, the user is asked Retry or Cancel, and Cancel fails the
    // copy.
    out.onWriteError = [&] {
      return Ask(20, MsgButtons::RetryCancel, MsgIcon::Error, s.Text(20)) == MsgAnswer::Retry;
    };
    while (!out.Open()) {
      if (!out.onWriteError()) {
        ::close(fd);
        return CopyResult::Failed;
      }
    }
    uint32_t crc = 0;
    uint64_t done = 0;
    bool ok = true;
    for (;;) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      // A read interrupted by a signal is repeated.
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        ok = n == 0;
        break;
      }
      crc = Crc32(buffer.data(), size_t(n), crc);
      if (!out.Write(buffer.data(), size_t(n))) {
        ok = false;
        break;
      }
      done += uint64_t(n);
      Progress(uint32_t(std::min<uint64_t>((base + done) / m_divisor, kProgressRange)),
               kProgressRange);
    }
    ::close(fd);
    if (!ok) return CopyResult::Failed;
    // On a mismatch the partly written target is dropped before the question is asked.
    if (checked && crc != entry.checksum) {
      out.Abandon();
      const std::string text = Format(s.Text(31).c_str(), target.c_str());
      if (Ask(31, MsgButtons::RetryCancel, MsgIcon::Error, text) == MsgAnswer::Retry) continue;
      return CopyResult::Failed;
    }
    // Commit finishes the replacement, and if it fails the copy fails.
    return out.Commit() ? CopyResult::Ok : CopyResult::Failed;
  }
}

bool CInstaller::MakeShortcuts(const ShellFolders& shell) {
  m_shortcutsMade = false;
  const bool group = m_context.createProgramGroup != 0;
  // Desktop shortcuts need a known desktop folder; when neither kind is wanted, nothing is made
  // and the call succeeds.
  const bool desktop = m_context.createDesktopIcons != 0 && !shell.desktop.empty();
  if (!group && !desktop) return true;
  Status(13, {});
  const std::string groupFolder = shell.programs + Field(m_data.programGroup);
  struct Planned {
    std::string file;
    const InstallFileEntry* entry;
  };
  std::vector<Planned> files;
  std::vector<InstalledEntry> plan;
  // The group folder's own levels are planned first.
  if (group) PlanFolders(WithoutSlash(groupFolder), &plan);
  for (uint32_t i = 0; i < m_data.fileCount; ++i) {
    const InstallFileEntry& e = m_data.files[i];
    // Example: the shortcut QV/Viewer gives <group>QV/Viewer.desktop, and its subfolder QV is
    // planned below.
    const std::string name = Field(e.shortcut) + kDesktopEntrySuffix;
    if ((e.flags & kInstallDesktopShortcut) && desktop) files.push_back({shell.desktop + name, &e});
    if ((e.flags & kInstallGroupShortcut) && group) files.push_back({groupFolder + name, &e});
  }
  for (const Planned& p : files) PlanFolders(WithoutSlash(FolderOf(p.file)), &plan);
  // Folders for the group and for shortcut subfolders are recorded before they are made.
  if (!m_list.Record(plan) || !MakePlannedFolders(plan)) return false;

  const std::string iconPrefix = DesktopIconPrefix(Field(m_data.uninstallKey));
  for (const Planned& p : files) {
    const InstallFileEntry& e = *p.entry;
    CDesktopEntry entry;
    // The menu text is the shortcut name without its subfolder.
    entry.name = LastComponent(Field(e.shortcut));
    entry.target = m_target + EntryName(e);
    entry.arguments = Field(e.arguments);
    entry.workingFolder = WithoutSlash(FolderOf(entry.target));
    // Example: prefix qvpro3, entry bin/qvview and index 0 give qvpro3-qvview-0.
    entry.icon =
        Format("%s-%s-%u", iconPrefix.c_str(), LastComponent(EntryName(e)).c_str(), e.iconIndex);
    // Only root can remove a system-wide installation: its menu entry is hidden.
    entry.hidden = m_folders.systemWide && CanonicalFile(Field(m_context.sourceFolder) +
                                                         EntryName(e)) == CanonicalFile(m_selfFile);
    if (!entry.Write(p.file)) return false;
    // This is set by the first shortcut written, and the closing message depends on it.
    m_shortcutsMade = true;
  }
  return true;
}

bool CInstaller::Integrate() {
  std::vector<InstalledEntry> plan;
  struct Job {
    std::string from, to;
    bool link;
  };
  std::vector<Job> jobs;
  for (uint32_t i = 0; i < m_data.fileCount; ++i) {
    const InstallFileEntry& e = m_data.files[i];
    if (!(e.flags & kInstallCopy)) continue;
    const std::string name = EntryName(e);
    for (const char* folder : kIntegrationFolders) {
      if (StartsWith(name, folder)) {
        // substr(6) drops share/, so share/mime/packages/qv.xml goes to
        // <dataHome>mime/packages/qv.xml.
        jobs.push_back({m_target + name, m_folders.dataHome + name.substr(6), false});
      }
    }
    // Only files directly in bin/ get a link in binFolder; deeper paths under bin/ get none.
    if (StartsWith(name, "bin/") && name.find('/', 4) == std::string::npos) {
      jobs.push_back({m_target + name, m_folders.binFolder + name.substr(4), true});
    }
  }
  // Without a data home nothing is integrated, links included.
  if (jobs.empty() || m_folders.dataHome.empty()) return true;
  for (const Job& j : jobs) {
    struct stat st {};
    // A file of the user's own under a link's name stays; only our links are replaced.
    if (j.link && ::lstat(j.to.c_str(), &st) == 0 && !S_ISLNK(st.st_mode)) continue;
    PlanFolders(WithoutSlash(FolderOf(j.to)), &plan);
    // Integration files are recorded as copies so that Remove unlinks them.
    plan.push_back({j.to, kInstallCopy, {}});
  }
  if (!m_list.Record(plan) || !MakePlannedFolders(plan)) return false;
  const std::string targetText = WithoutSlash(m_target);
  for (const Job& j : jobs) {
    const bool planned = std::any_of(plan.begin(), plan.end(),
                                     [&](const InstalledEntry& e) { return e.path == j.to; });
    // A job left out of the plan, such as a user's own file at a link's place, is skipped.
    if (!planned) continue;
    if (j.link ? !ReplaceWithLink(j.to, j.from) : !CopyIntegrationFile(j.from, j.to, targetText)) {
      return false;
    }
  }
  RunDatabaseUpdates();
  return true;
}

void CInstaller::RunDatabaseUpdates() const {
  if (m_folders.dataHome.empty()) return;
  const std::string mime = m_folders.dataHome + "mime";
  // Each database is rebuilt only when its folder exists, and a tool's failure is not reported.
  if (IsFolder(mime + "/packages")) RunTool({"update-mime-database", mime});
  const std::string apps = m_folders.dataHome + "applications";
  if (IsFolder(apps)) RunTool({"update-desktop-database", "-q", apps});
}

// ---- removal ----------------------------------------------------------------------------

void CInstaller::RollBack() {
  // Removes without the uninstall hook, then returns to input.
  Remove(false);
  m_context.busy = 0;
  Working(false);
}

bool CInstaller::Remove(bool uninstallMode) {
  const CStringTable& s = InstallStrings();
  // Only an uninstall asks the plug-in, and a 0 from its hook stops before anything is removed.
  if (uninstallMode && m_plugin.onBeforeUninstall && m_plugin.onBeforeUninstall() == 0) {
    return false;
  }
  Registry& reg = Registry::Instance();
  const std::string key = Field(m_data.productKey);
  // The choices come from the registry, as Register stored them, and not from the context.
  const bool groupMade =
      reg.GetDword(Hive::LocalMachine, key, Field(m_data.valueProgramGroup)).value_or(0) != 0;
  const bool desktopMade =
      reg.GetDword(Hive::LocalMachine, key, Field(m_data.valueDesktopIcons)).value_or(0) != 0;
  const bool allUsers =
      reg.GetDword(Hive::LocalMachine, key, Field(m_data.valueAllUsers)).value_or(0) != 0;
  const ShellFolders shell = ResolveShellFolders(allUsers && m_folders.systemWide);
  const std::string groupFolder = shell.programs + Field(m_data.programGroup);

  m_removalRoots.clear();
  // Both the canonical and the literal installed folder are roots, so a listed path written either
  // way matches.
  const std::string installed = CanonicalFolder(m_installedFolder);
  if (!installed.empty()) m_removalRoots.push_back(installed);
  if (!m_installedFolder.empty()) m_removalRoots.push_back(m_installedFolder);
  // The program group and the desktop are roots even when no shortcuts were made.
  m_removalRoots.push_back(groupFolder);
  if (!shell.desktop.empty()) m_removalRoots.push_back(shell.desktop);
  if (!m_folders.dataHome.empty()) {
    for (const char* folder : kIntegrationFolders) {
      // folder + 6 skips share/, as in Integrate.
      m_removalRoots.push_back(m_folders.dataHome + (folder + 6));
    }
  }
  if (!m_folders.binFolder.empty()) m_removalRoots.push_back(m_folders.binFolder);

  const std::string self = CanonicalFile(m_selfFile);
  const std::string plugin = CanonicalFile(m_pluginFile);
  const std::vector<InstalledEntry> entries = m_list.Entries();
  std::vector<std::string> folders;
  // The newest entries come first, so files go before the folders recorded ahead of them.
  for (size_t i = entries.size(); i-- > 0;) {
    const InstalledEntry& e = entries[i];
    Progress(uint32_t(i), uint32_t(entries.size()));
    Status(21, e.path);
    if (e.flags & (kInstallCopy | kInstallEmpty)) {
      const std::string canonical = CanonicalFile(e.path);
      // The installer's and plug-in's own files are only noted here; RemoveSelf deletes them once
      // the plug-in is released.
      if (!canonical.empty() && canonical == self) {
        m_listedSelf = e.path;
      } else if (!canonical.empty() && canonical == plugin) {
        m_listedPlugin = e.path;
      } else if (MayDelete(e.path, false)) {
        struct stat st {};
        // Only files and links: a folder under a file's name was never made here.
        if (::lstat(e.path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))) {
          // A file that is already gone counts as done; other failures ask Retry or Cancel, and
          // Cancel leaves the file.
          while (::unlink(e.path.c_str()) != 0 && errno != ENOENT) {
            const std::string text = Format(s.Text(30).c_str(), e.path.c_str());
            if (Ask(30, MsgButtons::RetryCancel, MsgIcon::Error, text) != MsgAnswer::Retry) break;
          }
        }
      }
    }
    // Listed folders are only collected here and are removed together afterwards.
    if ((e.flags & kInstallFolder) && MayDelete(e.path, true)) folders.push_back(e.path);
    const bool safeShortcut = IsSafeRelativeName(e.shortcut);
    // Shortcut files are deleted only when the stored choice made them and the name read from the
    // registry passes IsSafeRelativeName.
    if ((e.flags & kInstallDesktopShortcut) && desktopMade && safeShortcut &&
        !shell.desktop.empty()) {
      ::unlink((shell.desktop + e.shortcut + kDesktopEntrySuffix).c_str());
    }
    if ((e.flags & kInstallGroupShortcut) && groupMade && safeShortcut) {
      ::unlink((groupFolder + e.shortcut + kDesktopEntrySuffix).c_str());
    }
  }
  Status(15, {});
  // Folders first, so that the databases' folders are seen as they will stay; then the
  // folders that held only database files.
  m_leftFolders.clear();
  RemoveFolders(folders);
  CleanDesktopDatabases(folders);
  std::vector<std::string> left;
  left.swap(m_leftFolders);
  RemoveFolders(left);
  // The product's key and the uninstall entry go after the files, and the in-memory list is
  // emptied too.
  DeleteKeys();
  m_list.Clear();
  return true;
}

void CInstaller::CleanDesktopDatabases(const std::vector<std::string>& listedFolders) const {
  if (m_folders.dataHome.empty()) return;
  auto listed = [&](const std::string& folder) {
    return std::find(listedFolders.begin(), listedFolders.end(), folder) != listedFolders.end();
  };
  const std::string mime = m_folders.dataHome + "mime";
  const std::string packages = mime + "/packages";
  // The MIME database is rebuilt unless the installation made the mime folder and no package is
  // left in it; in that case the packages folder and the generated files go, so the folder itself
  // can be removed.
  if (IsFolder(packages) && !(listed(mime) && FolderNames(packages).empty())) {
    RunTool({"update-mime-database", mime});
  } else if (listed(mime)) {
    // The whole database was made from our package alone: it goes with it.
    ::rmdir(packages.c_str());
    RemoveGeneratedMimeDatabase(mime);
  }
  const std::string apps = m_folders.dataHome + "applications";
  if (!IsFolder(apps)) return;
  RunTool({"update-desktop-database", "-q", apps});
  const std::vector<std::string> left = FolderNames(apps);
  // If a listed applications folder holds only the tool's cache, that file is deleted so the
  // second folder pass can remove the folder.
  if (listed(apps) && left.size() == 1 && left[0] == "mimeinfo.cache") {
    ::unlink((apps + "/mimeinfo.cache").c_str());
  }
}

bool CInstaller::MayDelete(const std::string& path, bool folder) const {
  for (const std::string& root : m_removalRoots) {
    // A path inside any root may go; a folder may also go when a root lies inside it or equals it,
    // such as /opt above the root /opt/qv/.
    if (IsInside(path, root)) return true;
    // A listed level above a root (made for the installed folder or a shortcut).
    if (folder && IsInside(root, WithoutSlash(path) + "/")) return true;
    if (folder && WithoutSlash(path) == WithoutSlash(root)) return true;
  }
  return false;
}

void CInstaller::RemoveFolders(const std::vector<std::string>& folders) {
  // Deepest first; only empty folders go (rmdir), whatever the user keeps there stays.
  std::vector<std::string> sorted = folders;
  // The longest path comes first, which puts each child before its parent.
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& f : sorted) {
    // A folder that still holds files stays and is listed in m_leftFolders for a later pass.
    if (::rmdir(f.c_str()) != 0 && errno != ENOENT) {
      m_leftFolders.push_back(f);
    }
  }
}

void CInstaller::DeleteKeys() {
  Registry& reg = Registry::Instance();
  const std::string key = Field(m_data.productKey);
  // When the tree cannot be deleted, its values are deleted one by one.
  if (!reg.DeleteKeyTree(Hive::LocalMachine, key)) {
    for (const RegValue& v : reg.EnumValues(Hive::LocalMachine, key)) {
      reg.DeleteValue(Hive::LocalMachine, key, v.name);
    }
  }
  // The uninstall entry is removed whatever happened to the product key.
  reg.DeleteKeyTree(Hive::LocalMachine, kUninstallList + Field(m_data.uninstallKey));
}

bool CInstaller::Uninstall() {
  Working(true);
  m_context.busy = 1;
  if (!Remove(true)) return false;
  // Busy is cleared before the hooks, and both hooks run while the plug-in is still loaded.
  m_context.busy = 0;
  if (m_plugin.onAfterUninstall) m_plugin.onAfterUninstall();
  if (m_plugin.onExit) m_plugin.onExit();
  return true;
}

void CInstaller::RemoveSelf() {
  // The plug-in is released: its records must not be touched any more.
  if (!m_listedPlugin.empty()) {
    // Up to five attempts 250 ms apart, about a second in all, with the owner's read and write
    // permission set before each attempt.
    for (int attempt = 0; attempt < 5; ++attempt) {
      ::chmod(m_listedPlugin.c_str(), 0600);
      if (::unlink(m_listedPlugin.c_str()) == 0 || errno == ENOENT) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
  }
  // The closing message comes after the plug-in file is gone and before the installer's own file
  // goes.
  Ask(24, MsgButtons::Ok, MsgIcon::Information, InstallStrings().Text(24));
  // A running program's file can be deleted: no helper script is needed.
  if (!m_listedSelf.empty()) ::unlink(m_listedSelf.c_str());
  const std::vector<std::string> left = m_leftFolders;
  m_leftFolders.clear();
  // The folders that held the own files can be removed now.
  RemoveFolders(left);
}

}  // namespace qv
