// viewer_clipboard_check CATALOGUE OUT: runs the list of selected rows (32859, answer
// Yes) over every row of the root folder of the first volume listed on a real display, then reads
// the clipboard with `xclip -o -selection clipboard` while this program still owns it.
// Writes what xclip read to OUT and the expected text (UTF-8) to "names.txt".
// Exit status 0 when both were written.
#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>
#include <cstdio>
#include <fstream>

#include "export/SelectedList.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "viewer/app/CViewerApp.h"
#include "viewer/browse/CLeftView.h"
#include "viewer/browse/CQuorvaneView.h"
#include "viewer/frame/CChildFrame.h"
#include "viewer/frame/CMainFrame.h"
#include "viewer/frame/Commands.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: viewer_clipboard_check CATALOGUE OUT\n");
    return 2;
  }
  QApplication qt(argc, argv);
  qv::CScopedRecordingMessages messages;
  messages.QueueAnswer(qv::MsgAnswer::Yes);
  qv::CViewerApp app;
  if (!app.InitInstance({}, false) || !app.OpenDocumentFile(argv[1])) return 1;
  qv::CChildFrame* frame = app.MainFrame()->ActiveChild();
  qv::CLeftView* tree = frame->VolumeTree();
  tree->setCurrentIndex(tree->TreeModel()->index(0, 0, tree->TreeModel()->index(0, 0)));
  qv::CQuorvaneView* list = frame->GetListView();
  std::vector<int> rows;
  std::vector<std::string> names;
  for (int r = 0; r < list->Model()->rowCount(); ++r) {
    rows.push_back(r);
    names.push_back(list->Model()->StoredName(r));
  }
  list->SelectRows(rows, 1);
  frame->OnCommand(qv::cmd::kSaveSelectedList);
  std::ofstream("names.txt", std::ios::binary) << qv::AnsiToUtf8(qv::SelectedListText(names));

  // The event loop runs while xclip asks: the clipboard's owner answers from it.
  QProcess xclip;
  QEventLoop loop;
  QObject::connect(&xclip, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&xclip, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  xclip.start(QStringLiteral("xclip"), {QStringLiteral("-o"), QStringLiteral("-selection"),
                                        QStringLiteral("clipboard")});
  loop.exec();
  if (xclip.state() != QProcess::NotRunning || xclip.exitCode() != 0) {
    std::fprintf(stderr, "xclip failed: %s\n", xclip.readAllStandardError().constData());
    return 1;
  }
  const QByteArray read = xclip.readAllStandardOutput();
  std::ofstream(argv[2], std::ios::binary).write(read.constData(), read.size());
  app.MainFrame()->close();
  return 0;
}
