// What this product's installer plug-in does at the installer's fixed points, as
// functions of the records they read, so that tests can pass their own file lists.
// The exported hooks (Plugin.cpp) call them with the product's static records.
#pragma once

#include <cstdint>
#include <string>

#include "installer/InstallPlugin.h"
#include "platform/StringTable.h"

class QFont;
class QPainter;

namespace qv::installdata {

const CStringTable& Strings();

// The single-instance lock of the product's full program.
constexpr const char* kProductLockName = "QVPMutex";

// While the product runs (its lock is held), asks message 4 with Retry and Cancel.
// 1 when it is not running (any more), 0 after Cancel.
uint32_t WaitUntilProductClosed(const char* productName);

// The licence agreement (dialog 102) in install mode: 1 when accepted. The text is the
// first listed file whose lower-cased name contains "licence.txt", read from the source
// folder. In uninstall mode 1 without a dialog.
uint32_t ConfirmLicence(const InstallData& data, const InstallContext& context);

// After installation: when the user's settings key (product key + "\Settings") exists
// and the list holds a ".lng" file, the language and the default profiles are set.
uint32_t WriteSettings(const InstallData& data);

// After an uninstallation: asks message 1; on Yes removes the user's settings key and
// the machine's "<key>\Reg" with everything below them.
uint32_t RemoveSettings(const InstallData& data, const InstallContext& context,
                        const char* productName);

// Background: a vertical gradient over the whole painter's device.
void EraseBackground(QPainter& painter, int width, int height);
// The product name in the title font: black shadow at (53, 53), then the title colour
// at (50, 50) (top left of the text).
void PaintTitle(QPainter& painter, const QFont& font, const char* productName);
// Bold "Tahoma", 40 pixels high.
QFont TitleFont();

}  // namespace qv::installdata
