/*
 * Turns a list of names into CR LF lines, either as a string or written to a file, with each name
 * cut at its first NUL.
 */
#include "export/SelectedList.h"

#include "export/CTextFile.h"
#include "export/ExportFormat.h"
#include "platform/Messages.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {
namespace {

std::string UpToZero(const std::string& s) { return s.substr(0, s.find('\0')); }

}  // namespace

std::string SelectedListText(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += UpToZero(name) + "\r\n";
  return text;
}

bool SaveSelectedList(const std::vector<std::string>& names, const std::string& path) {
  CTextFile file;
  bool ok = file.Create(path);
  // Writing stops at the first failure; Close still runs, and a failure there also leads to
  // message 288.
  for (size_t i = 0; ok && i < names.size(); ++i) ok = file.Write(UpToZero(names[i]) + "\n");
  if (!file.Close()) ok = false;
  if (!ok) ShowMessageText(kMsgTargetCreateError, Str(kMsgTargetCreateError));
  return ok;
}

}  // namespace qv
