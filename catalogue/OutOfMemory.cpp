/*
 * Shows message 116 with its text from the string table.
 */
#include "catalogue/OutOfMemory.h"

#include "platform/Messages.h"
#include "resources/viewer/ViewerStrings.h"

namespace qv {

void ShowOutOfMemory() {
  constexpr uint32_t kMsgOutOfMemory = 116;
  ShowMessageText(kMsgOutOfMemory, Str(kMsgOutOfMemory));
}

}  // namespace qv
