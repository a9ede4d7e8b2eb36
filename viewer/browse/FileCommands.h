// The file commands of the list: save contents (32802), show contents (32803, and
// activating a file), save thumbnail (32855), and save a copy of the catalogue
// (32885). Dialogs here; the bytes and the messages come from the core's copiers.
#pragma once

#include <QString>
#include <string>

#include "catalogue/SaveCopy.h"

class CFileItem;
class CQuorvaneDoc;

namespace qv {

class CChildFrame;

// True when the file's description is a picture or video with a thumbnail.
bool HasThumbnail(CQuorvaneDoc& doc, const CFileItem& item);
// The copy of the whole catalogue (the core's SaveCopy: messages 186, 114, 115, 423),
// refused for a target that is any catalogue open in the program.
SaveCopyResult WriteCopy(CQuorvaneDoc& doc, const std::string& target);

// Writes the file's stored contents into the temporary folder and opens them; when
// the desktop cannot open them, asks for a program ("open with").
void ShowContents(CChildFrame* frame, const CFileItem& item);
void SaveSelectedContents(CChildFrame* frame);
void SaveSelectedThumbnails(CChildFrame* frame);
void SaveCopy(CChildFrame* frame, CQuorvaneDoc& doc);

}  // namespace qv
