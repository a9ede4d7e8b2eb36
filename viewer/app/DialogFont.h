// The substitute dialog font: "Tahoma" at 8 points when the family is installed and
// "Standard Dialog Font" is 0. Every dialog of the viewer is shown through
// DoModalWithDialogFont.
#pragma once

class QDialog;
class QFont;

namespace qv {

struct ViewerSettings;

// Looks for Tahoma; sets settings->standardDialogFont to 1 when it is missing, and
// enables the dialog font only with Tahoma present and the setting 0.
void InitDialogFont(ViewerSettings* settings);
bool DialogFontEnabled();
void SetDialogFontEnabled(bool enabled);
// The dialog font (Tahoma, 8 points); only meaningful while enabled.
QFont DialogFont();
// Applies the dialog font when enabled and runs the dialog; returns its result.
int DoModalWithDialogFont(QDialog* dialog);

}  // namespace qv
