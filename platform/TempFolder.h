// Per-instance temporary folders: $TMPDIR (default /tmp) + "QV%06lx.tmp", mode 0700.
#pragma once

#include <string>

namespace qv {

// Chooses (and creates) this process's temporary folder. With cleanUp, first deletes
// the folders of earlier runs QV000000.tmp, QV000001.tmp, ... up to the first that is
// missing or cannot be deleted. False when no folder could be created (the caller tells
// the user: the viewer's message 160).
bool InitTempFolder(bool cleanUp);
// The folder (with a trailing '/'); runs InitTempFolder(false) first when the folder
// chosen earlier can no longer be entered. Empty when none can be had.
std::string GetTempFolder();
// Deletes this process's temporary folder with its contents.
void RemoveTempFolder();
// The base folder: $TMPDIR or /tmp, with a trailing '/'.
std::string TempBase();

// Deletes a folder with everything below it (no links followed). True when it is gone.
bool RemoveTree(const std::string& path);

// A name that is safe as one file name inside a folder: path separators ('/', '\'),
// NUL and control characters become '_', a name of only dots (".", "..") or empty
// becomes "_". Names longer than 255 bytes are cut, keeping an extension of up to 16 bytes.
std::string SafeFileName(const std::string& name);

}  // namespace qv
