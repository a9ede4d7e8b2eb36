// The rows of `qvcat info`: the information dialog's rows, TAB-separated.
#pragma once

#include "tools/qvcat/QvcatCommand.h"

class CQuorvaneDoc;

namespace qvcat {

// Without --volume: the catalogue rows and the totals over all volumes; with
// --volume N (repeatable): the rows of those volumes. --internal adds the creator rows
// (the viewer's internal information switch).
int PrintInformation(CQuorvaneDoc& doc, const Command& command, const ParsedArgs& args);

}  // namespace qvcat
