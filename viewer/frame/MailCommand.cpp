/*
 * Sends the open catalogue through xdg-email, keeping a nested event loop running and the window
 * disabled until the child process ends.
 */
#include "viewer/frame/MailCommand.h"

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QStandardPaths>
#include <QWidget>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/SaveCopy.h"
#include "platform/Messages.h"
#include "platform/Shell.h"
#include "platform/TempFolder.h"
#include "viewer/app/QtText.h"

namespace qv {
namespace {
enum : uint32_t { kMsgNoMail = 61840, kMsgMailFailed = 61842 };
constexpr int kExitNoMailSupport = 3;
}  // namespace

bool MailAvailable() {
  // Looked up on the first call; later calls return the cached result.
  static const bool available =
      !QStandardPaths::findExecutable(QStringLiteral("xdg-email")).isEmpty();
  return available;
}

void SendCatalogueByMail(QWidget* owner, const CQuorvaneDoc& doc) {
  // The wait cursor covers only the copying.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const std::string copy = CopyForMail(doc.PathName(), GetTempFolder());
  QApplication::restoreOverrideCursor();
  // An empty path means no copy was made, and nothing else happens.
  if (copy.empty()) return;
  QWidget* window = owner->window();
  window->setEnabled(false);
  QEventLoop loop;
  int exitCode = -1;
  // The reaping thread queues the end to this thread; the loop waits for it, so it
  // outlives the call.
  const bool started = SpawnDetached(MailArgv(MailAttachmentName(doc.PathName()), copy),
                                     [&loop, &exitCode](int code) {
                                       QMetaObject::invokeMethod(
                                           &loop,
                                           [&loop, &exitCode, code] {
                                             exitCode = code;
                                             loop.quit();
                                           },
                                           Qt::QueuedConnection);
                                     });
  // The loop runs only for a started process; otherwise exitCode stays -1.
  if (started) loop.exec();
  window->setEnabled(true);
  window->activateWindow();
  if (started && exitCode == 0) return;
  ::unlink(copy.c_str());
  // A failed start or exit 3 gives 61840; any other non-zero exit gives 61842.
  const uint32_t id = !started || exitCode == kExitNoMailSupport ? kMsgNoMail : kMsgMailFailed;
  ShowMessageText(id, Str(id));
}

}  // namespace qv
