// The four records that cross between the installer `install` and a product plug-in
// `installdata` (shared library, one export: Install_GetPlugin).
//
// Records holding pointers keep their documented field order with native pointers, and
// their size fields hold sizeof. InstallFileEntry holds no pointer and keeps its exact
// 796-byte layout. Texts are NUL-terminated ANSI; a char[260] field holds at most 259
// characters. Folders end with "/" and relative names use "/" ("bin/qvview").
//
// Windows are QWidget*; the erase and paint hooks get a QPainter* (already open on the
// background window) in place of the window.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qv {

constexpr size_t kInstallPathMax = 260;
constexpr uint32_t kInstallPluginVersion = 1;
constexpr uint32_t kSizeNotChecked = 0xFFFFFFFF;

enum InstallFlags : uint32_t {
  kInstallCopy = 0x01,           // copy the file from the source folder
  kInstallFolder = 0x02,         // a folder: create it
  kInstallEmpty = 0x04,          // create an empty file
  kInstallGroupShortcut = 0x08,  // a shortcut in the program group
  kInstallDesktopShortcut = 0x10,
  kInstallWritable = 0x20,  // the copy gets the owner's write bit
};

// OFFSET | WIDTH | FIELD
//      0 |   4   | flags (InstallFlags)
//      4 |  260  | name, relative to the source and the target folder
//    264 |   4   | size of the source file; kSizeNotChecked: not checked
//    268 |   4   | CRC-32 of the content
//    272 |  260  | shortcut name without extension (may hold a subfolder)
//    532 |  260  | shortcut arguments
//    792 |   4   | icon index
struct InstallFileEntry {
  uint32_t flags;
  char name[kInstallPathMax];
  uint32_t size;
  uint32_t checksum;
  char shortcut[kInstallPathMax];
  char arguments[kInstallPathMax];
  uint32_t iconIndex;
};
static_assert(sizeof(InstallFileEntry) == 796);
static_assert(offsetof(InstallFileEntry, size) == 264);
static_assert(offsetof(InstallFileEntry, checksum) == 268);
static_assert(offsetof(InstallFileEntry, shortcut) == 272);
static_assert(offsetof(InstallFileEntry, arguments) == 532);
static_assert(offsetof(InstallFileEntry, iconIndex) == 792);

// Background window hooks: (window or painter, first, second message parameter).
using InstallWindowHook = intptr_t (*)(void* window, uintptr_t wParam, intptr_t lParam);
// Every other message: (window, window, message, first, second parameter).
using InstallMessageHook = intptr_t (*)(void* window, void* window2, uint32_t message,
                                        uintptr_t wParam, intptr_t lParam);

struct InstallData {
  uint32_t size;                           // sizeof(InstallData); checked by the installer
  char defaultTarget[kInstallPathMax];     // "?" first: the program-files folder
  char browseFolderName[kInstallPathMax];  // appended to a folder chosen by browsing
  char uninstallKey[kInstallPathMax];      // key name in the uninstall list
  char displayName[kInstallPathMax];
  char programGroup[kInstallPathMax];  // folder below the programs folder
  char productKey[kInstallPathMax];    // below HKLM
  char valueInstalledFolder[kInstallPathMax];
  char valueSourceFolder[kInstallPathMax];
  char valueDesktopIcons[kInstallPathMax];
  char valueProgramGroup[kInstallPathMax];
  char valueAllUsers[kInstallPathMax];
  uint32_t bitmapId;  // the dialog picture of the plug-in
  uint32_t fileCount;
  InstallFileEntry* files;
  InstallWindowHook onCreate;
  InstallWindowHook onPaint;            // first parameter: QPainter*
  InstallWindowHook onEraseBackground;  // first parameter: QPainter*
  InstallWindowHook onDestroy;
  InstallWindowHook onSize;
  InstallMessageHook onMessage;
};

struct InstallContext {
  uint32_t size;  // sizeof(InstallContext)
  void* backgroundWindow;
  void* dialog;
  uint32_t reserved1;
  char desktopFolder[kInstallPathMax];
  char programsFolder[kInstallPathMax];
  char programFilesFolder[kInstallPathMax];
  char targetFolder[kInstallPathMax];
  char sourceFolder[kInstallPathMax];  // uninstall mode: the installed folder
  uint32_t createProgramGroup;
  uint32_t createDesktopIcons;
  uint32_t allUsers;
  uint32_t uninstallMode;
  uint32_t bytesCopied;  // low 32 bits; the installer counts in 64 bits
  uint32_t bytesTotal;
  uint32_t progressDivisor;
  uint32_t longestName;
  char pluginFile[kInstallPathMax];
  uint32_t reserved2;
  uint32_t alreadyInstalled;
  uint32_t busy;
  void* installedEntries;  // the installer's own list (opaque to plug-ins)
};

struct InstallPlugin;
using InstallHook = uint32_t (*)();
using InstallPluginHook = uint32_t (*)(InstallPlugin* plugin);

struct InstallPlugin {
  uint32_t version;  // kInstallPluginVersion
  const char* productName;
  void* reserved;
  InstallData* data;
  InstallHook onStart;
  InstallHook onDialogReady;
  InstallPluginHook onBeforeInstall;
  InstallHook onAfterInstall;
  InstallHook onBeforeUninstall;
  InstallHook onAfterUninstall;
  InstallHook onExit;
  InstallContext* context;  // set by the installer once onStart succeeded
};

using InstallGetPluginFn = InstallPlugin* (*)();
constexpr const char* kInstallGetPluginName = "Install_GetPlugin";

}  // namespace qv
