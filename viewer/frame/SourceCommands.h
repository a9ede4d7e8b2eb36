// Opening catalogued items where they were scanned: 32804 (and activating a file whose
// contents are not stored), the additional source paths (32832), FTP volumes through an
// ftp address with a login kept in memory while the catalogue is open.
#pragma once

#include <string>

#include "catalogue/SourceLocation.h"

class CVolumeRecord;
class QPoint;
class QWidget;

namespace qv {

class CChildFrame;

// The login of one FTP volume; never written anywhere.
struct FtpLogin {
  bool set = false;
  std::string user;
  std::string password;
};

// "ftp://user:password@host/path" with user, password and path percent-encoded (an "@"
// or "/" in a password stays in the password); without user and password "ftp://host/path".
// `host` may carry ":port". UTF-8 in, an encoded address out.
std::string FtpUrl(const std::string& host, const std::string& path, const std::string& user,
                   const std::string& password);

// Opens `target` (a path or an address) with the desktop (xdg-open) without waiting; when
// it cannot be started or ends with a failure, the open-with dialog asks for a program
// (for a folder: message 208), back on the interface thread.
void OpenFile(QWidget* owner, const std::string& target, bool folder = false);

// The focused row of folder contents (".." stands for the selected folder) at its
// source location: the 296 loop into dialog 183 while it is not found, the login 191 for
// FTP volumes, then OpenFile.
void OpenAtSource(CChildFrame* frame);
// 32888 (and Ctrl + right click on a row of folder contents): our own menu of the focused
// row at its source location at `globalPos`: open (2040, as 32804), open with (2041), show
// in folder (2042) and copy path (2043); the last three need a row found on a local path.
void ShowSourceMenu(CChildFrame* frame, const QPoint& globalPos);
// Shows `path` (UTF-8) selected in the desktop's file manager (FileManager1 on the session
// bus); without one its folder is opened with OpenFile. Never waits for the answer.
void ShowInFolder(QWidget* owner, const std::string& path);
// 32832: dialog 183 for the volumes selected in the volume list, else the current one.
void EditSourcePathsOfSelection(CChildFrame* frame);
// The entry of list row `row` as the locator wants it, with its volume (the tree's
// record); false for the volume list, a volume's own "..", or no row.
bool SourceEntryOfRow(CChildFrame* frame, int row, SourceEntry* entry, CVolumeRecord** volume);
// The comment window's first line with "Detect File Status" 1: 416 or 420 (ANSI) for the
// tree's selected folder (`listRow` -1) or a row of folder contents; "" otherwise.
std::string AvailabilityLine(CChildFrame* frame, int listRow);

}  // namespace qv
