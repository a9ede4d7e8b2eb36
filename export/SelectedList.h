// The list of selected rows of the file list ("save the list of chosen files"): one
// name per row in list order, for the clipboard or for a text file. The rows' names
// are the caller's: the stored item name (folder contents), the volume name (volume
// list) or the entry's name (category contents); a selected ".." row is listed too.
#pragma once

#include <string>
#include <vector>

namespace qv {

inline constexpr unsigned kMsgListToClipboard = 509;
inline constexpr unsigned kMsgListFilter = 364;
inline constexpr unsigned kMsgListFileName = 365;
inline constexpr unsigned kMsgListExtension = 366;

// The clipboard text: every name followed by CR LF ("%s\r\n").
std::string SelectedListText(const std::vector<std::string>& names);
// Creates `path` and writes every name as a line ("%s\n", written as CR LF). Message
// 288 when the file cannot be created or a line cannot be written; the writing ends
// there and the answer is false.
bool SaveSelectedList(const std::vector<std::string>& names, const std::string& path);

}  // namespace qv
