// The database window's export commands: the special export (32871; 32908 with the
// whole database as HTML preselected) and the list of the file list's selected rows
// (32859: the clipboard or a text file).
#pragma once

namespace qv {

class CChildFrame;

// Dialog 199, the volume chooser 141 for its choice 104, the save dialog of the format,
// then the export with the wait cursor. `asHtml`: command 32908.
void SpecialExport(CChildFrame* frame, bool asHtml);
// Message 509: Yes puts the names on the clipboard, No saves them to a chosen file.
void SaveSelectedListCommand(CChildFrame* frame);

}  // namespace qv
