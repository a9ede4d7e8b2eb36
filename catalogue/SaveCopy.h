// Save copy: a byte-for-byte copy of an open catalogue from its first byte (the base)
// to the physical end of its file, so a self-viewing copy yields a plain catalogue
// (with the trailer at its end, which readers of plain catalogues ignore).
#pragma once

#include <functional>
#include <string>
#include <vector>

class CCatalogueFile;

enum : uint32_t {
  kMsgOpenError = 114,
  kMsgCopyWriteError = 115,
  kMsgAlreadyOpen = 186,
  kMsgCopyProgress = 422,
  kMsgCopyDone = 423,
};

enum class SaveCopyResult { Copied, AlreadyOpen, OpenFailed, WriteFailed };

// Copies `source` to `targetPath`. `openPaths` are the catalogues open in the program:
// a target among them gives message 186. The target is created with mode 1 (message
// 114 when it cannot be); progress goes to the status line as message 422; success
// shows 423 as status and message. A failed copy shows 115 and deletes the target
// (made writable first), so no partial copy remains.
SaveCopyResult SaveCopy(CCatalogueFile& source, const std::string& targetPath,
                        const std::vector<std::string>& openPaths);

// The name a catalogue is attached under: the file name of `path` made safe as one
// name (SafeFileName), with "," and "'" also "_" (the mail helper quotes the name).
std::string MailAttachmentName(const std::string& path);
// Copies the file `path` into `folder` under MailAttachmentName for a mail program,
// progress as status 422. A chunk that cannot be written asks message 115 with 415
// (Retry, Cancel). Failure: message 161, the partial copy deleted, "" returned.
std::string CopyForMail(const std::string& path, const std::string& folder);
