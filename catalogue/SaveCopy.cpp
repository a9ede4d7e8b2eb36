/*
 * Copies an open catalogue to a file the user names, or any file into a temporary folder for mail,
 * showing progress as a percentage on the status line. Both copy paths delete the target on
 * failure through RemoveTarget and report the outcome with messages from the string table.
 */
#include "catalogue/SaveCopy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "catalogue/CCatalogueFile.h"
#include "catalogue/Contents.h"
#include "platform/Files.h"
#include "platform/Messages.h"
#include "platform/StringTable.h"
#include "platform/TempFolder.h"
#include "resources/viewer/ViewerStrings.h"

namespace {

void Show(uint32_t id, qv::MsgIcon icon = qv::MsgIcon::Error) {
  qv::ShowMessageText(id, qv::Str(id), qv::MsgButtons::Ok, icon);
}

// An empty total or a finished copy shows 100; otherwise the integer percentage is shown, so 50 of
// 200 bytes gives 25.
unsigned Percent(uint64_t done, uint64_t total) {
  if (total == 0 || done >= total) return 100;
  return unsigned(done * 100 / total);
}

// Deletes a failed copy; a read-only file is made writable first.
void RemoveTarget(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) chmod(path.c_str(), st.st_mode | S_IWUSR);
  unlink(path.c_str());
}

}  // namespace

SaveCopyResult SaveCopy(CCatalogueFile& source, const std::string& targetPath,
                        const std::vector<std::string>& openPaths) {
  // Checked before the target is opened, so a catalogue open in the program is never opened as the
  // copy target.
  for (const std::string& open : openPaths) {
    if (qv::SameFilePath(open, targetPath)) {
      Show(kMsgAlreadyOpen);
      return SaveCopyResult::AlreadyOpen;
    }
  }
  CCatalogueFile target;
  if (!target.Open(targetPath, 1)) {
    Show(kMsgOpenError);
    return SaveCopyResult::OpenFailed;
  }
  const std::string& progressFormat = qv::Str(kMsgCopyProgress);
  auto progress = [&](uint64_t done, uint64_t total) {
    qv::Messages().Status(qv::Format(progressFormat.c_str(), Percent(done, total)));
  };
  int64_t size = source.Size();
  // A negative size from the source counts as a failed copy, and nothing is copied.
  bool ok = size >= 0 && CopyRange(source, 0, size, target, {}, progress);
  // A failing close also fails the copy, since data still buffered may not have been written.
  if (target.Close() != 0) ok = false;
  if (!ok) {
    Show(kMsgCopyWriteError);
    RemoveTarget(targetPath);
    return SaveCopyResult::WriteFailed;
  }
  qv::Messages().Status(qv::Str(kMsgCopyDone));
  Show(kMsgCopyDone, qv::MsgIcon::Information);
  return SaveCopyResult::Copied;
}

std::string MailAttachmentName(const std::string& path) {
  // Only "/" separates here; without one, the whole path is taken as the name.
  const size_t slash = path.find_last_of('/');
  std::string name = qv::SafeFileName(slash == std::string::npos ? path : path.substr(slash + 1));
  for (char& c : name)
    if (c == ',' || c == '\'') c = '_';
  return name;
}

std::string CopyForMail(const std::string& path, const std::string& folder) {
  if (folder.empty()) {
    Show(kMsgTempWriteError);
    return {};
  }
  // The name is appended directly, so `folder` must already end with a separator.
  const std::string target = folder + MailAttachmentName(path);
  const std::string& progressFormat = qv::Str(kMsgCopyProgress);
  auto progress = [&](uint64_t done, uint64_t total) {
    qv::Messages().Status(qv::Format(progressFormat.c_str(), Percent(done, total)));
  };
  auto retry = [] {
    const std::string text = qv::Str(kMsgCopyWriteError) + "\n\n" + qv::Str(kMsgFreeSpaceRetry);
    return qv::ShowMessageText(kMsgCopyWriteError, text, qv::MsgButtons::RetryCancel) ==
           qv::MsgAnswer::Retry;
  };
  const bool ok = CopyWholeFile(path, target, retry, progress);
  qv::Messages().Status("");
  if (ok) return target;
  RemoveTarget(target);
  Show(kMsgTempWriteError);
  return {};
}
