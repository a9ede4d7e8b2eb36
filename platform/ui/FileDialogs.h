// Folder browsing and file dialogs. Paths are returned as the file system's bytes;
// titles are ANSI. Without a display nothing is shown and the answer is "cancelled".
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ui/MessageBox.h"
#include "platform/ui/UiExport.h"

namespace qv::ui {

enum class FileDialogKind { Folder, Open, Save };

struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::Open;
  std::string title;    // ANSI
  std::string initial;  // folder or file to start with
  // Qt name filter syntax, e.g. "Catalogues (*.qvd);;All files (*)"; ANSI.
  std::string filter;
};

QV_UI_API std::optional<std::string> BrowseForFolder(Window owner, std::string_view ansiTitle,
                                                     const std::string& initial = {});
QV_UI_API std::optional<std::string> GetOpenFileName(Window owner, std::string_view ansiTitle,
                                                     std::string_view ansiFilter,
                                                     const std::string& initial = {});
QV_UI_API std::optional<std::string> GetSaveFileName(Window owner, std::string_view ansiTitle,
                                                     std::string_view ansiFilter,
                                                     const std::string& initial = {});

// Tests: answers every file dialog instead of showing it.
using FileDialogScript = std::function<std::optional<std::string>(const FileDialogRequest&)>;
QV_UI_API void SetFileDialogScript(FileDialogScript script);

}  // namespace qv::ui
