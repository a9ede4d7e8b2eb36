/*
 * Keeps two file-level values: the installed Tahoma family name found by InitDialogFont, and
 * whether the dialog font is on. DoModalWithDialogFont reads them for each dialog, so
 * InitDialogFont must run first.
 */
#include "viewer/app/DialogFont.h"

#include <QDialog>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>

#include "catalogue/ViewerSettings.h"

namespace qv {
namespace {

bool g_enabled = false;
QString g_face;

}  // namespace

void InitDialogFont(ViewerSettings* settings) {
  g_face.clear();
  for (const QString& family : QFontDatabase::families()) {
    if (family.compare(QLatin1String("Tahoma"), Qt::CaseInsensitive) == 0) {
      QFont font(family);
      font.setPointSize(8);
      // Only an exact match after font matching counts; a substituted family leaves the face
      // empty.
      if (QFontInfo(font).family() == QLatin1String("Tahoma")) g_face = family;
      break;
    }
  }
  // Without Tahoma the setting is forced to 1, so it records that the standard font is in use.
  if (g_face.isEmpty() && settings->standardDialogFont == 0) settings->standardDialogFont = 1;
  g_enabled = !g_face.isEmpty() && settings->standardDialogFont == 0;
}

bool DialogFontEnabled() { return g_enabled; }

void SetDialogFontEnabled(bool enabled) { g_enabled = enabled && !g_face.isEmpty(); }

QFont DialogFont() {
  QFont font(g_face.isEmpty() ? QStringLiteral("Tahoma") : g_face);
  font.setPointSize(8);
  return font;
}

int DoModalWithDialogFont(QDialog* dialog) {
  if (g_enabled) dialog->setFont(DialogFont());
  return dialog->exec();
}

}  // namespace qv
