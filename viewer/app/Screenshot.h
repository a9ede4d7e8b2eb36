// qvview --screenshot: renders the main window, optionally with one of its windows open
// over it, into a PNG file and ends. Works on the offscreen platform, so the README's
// pictures and checks without a display come from the program itself.
#pragma once

#include <QString>
#include <QStringList>

namespace qv {

class CViewerApp;

struct ScreenshotRequest {
  QString out;         // PNG file to write
  QString path;        // "Volume\Folder\..." (or "A/B/" with view "categories") to select
  QString view;        // "" or "categories"
  QString dialog;      // "" or a name of ScreenshotDialogNames()
  QString findText;    // with dialog "search": searched for before the picture is taken
};

// Takes the screenshot options off the front of `args` ("--screenshot OUT CATALOGUE
// [PATH] [--view V] [--dialog D] [--find T]"), leaving the catalogue. False with
// `error` set when they are incomplete or name an unknown view or dialog.
bool ParseScreenshotArgs(QStringList* args, ScreenshotRequest* request, QString* error);

// The names --dialog accepts, for the usage text.
QStringList ScreenshotDialogNames();

void ScheduleScreenshot(CViewerApp* viewer, const ScreenshotRequest& request);

}  // namespace qv
