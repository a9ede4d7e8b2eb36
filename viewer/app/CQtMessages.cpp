/*
 * Turns the platform's message requests into Qt dialogs and status text. Show builds a QMessageBox
 * parented to DialogOwner, maps the message's icon and button set onto Qt's, runs it modally and
 * maps the pressed button back to a MsgAnswer. Status writes into the main frame's status bar. A
 * call from another thread is forwarded to the GUI thread and waits there for the answer.
 */
#include "viewer/app/CQtMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>

#include "viewer/app/CViewerApp.h"
#include "catalogue/Profile.h"
#include "viewer/app/QtText.h"
#include "viewer/frame/CMainFrame.h"

namespace qv {

QWidget* DialogOwner() {
  // A box opened while a modal dialog is up is parented to that dialog, so it stays above it; with
  // no application object the box has no owner.
  if (QWidget* modal = QApplication::activeModalWidget()) return modal;
  CViewerApp* app = CViewerApp::Instance();
  return app ? app->MainFrame() : nullptr;
}

MsgAnswer CQtMessages::Show(const Message& message) {
  // A worker (the search) asks from its own thread: the box is shown by the GUI
  // thread, which the worker waits for.
  if (QThread::currentThread() != qApp->thread()) {
    // Cancel stays the answer if the queued call never assigns it. The lambda captures by
    // reference, which works only because the blocking connection returns after the lambda has
    // run.
    MsgAnswer answer = MsgAnswer::Cancel;
    QMetaObject::invokeMethod(
        qApp, [&] { answer = Show(message); }, Qt::BlockingQueuedConnection);
    return answer;
  }
  QMessageBox box(DialogOwner());
  box.setWindowTitle(message.caption.empty() ? QString::fromUtf8(kAppTitle)
                                             : FromAnsi(message.caption));
  box.setText(FromAnsi(message.text));
  switch (message.icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::None: break;
  }
  using B = QMessageBox::StandardButton;
  QMessageBox::StandardButtons buttons;
  switch (message.buttons) {
    case MsgButtons::Ok: buttons = B::Ok; break;
    case MsgButtons::OkCancel: buttons = B::Ok | B::Cancel; break;
    case MsgButtons::YesNo: buttons = B::Yes | B::No; break;
    case MsgButtons::YesNoCancel: buttons = B::Yes | B::No | B::Cancel; break;
    case MsgButtons::RetryCancel: buttons = B::Retry | B::Cancel; break;
    case MsgButtons::AbortRetryIgnore: buttons = B::Abort | B::Retry | B::Ignore; break;
  }
  box.setStandardButtons(buttons);
  // Only a nonzero id names the box, so tests can find it by number.
  if (message.id) box.setObjectName(QString::number(message.id));
  switch (box.exec()) {
    case B::Ok: return MsgAnswer::Ok;
    case B::Yes: return MsgAnswer::Yes;
    case B::No: return MsgAnswer::No;
    case B::Retry: return MsgAnswer::Retry;
    case B::Abort: return MsgAnswer::Abort;
    case B::Ignore: return MsgAnswer::Ignore;
    // Cancel and any button not listed above come back as Cancel.
    default: return MsgAnswer::Cancel;
  }
}

void CQtMessages::Status(std::string_view ansiText) {
  CViewerApp* app = CViewerApp::Instance();
  if (app && app->MainFrame()) {
    app->MainFrame()->SetStatusText(FromAnsi(ansiText));
    // Repaints the status bar at once during long work, without letting clicks or keys through.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

}  // namespace qv
