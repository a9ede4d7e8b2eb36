// Command 57612: hands a copy of the open catalogue to the desktop's mail program
// (xdg-email) as the attachment of a new message.
#pragma once

class CQuorvaneDoc;
class QWidget;

namespace qv {

// xdg-email is on PATH; decided once per process.
bool MailAvailable();
// Copies the catalogue into the instance's temporary folder and runs xdg-email with
// it, the window of `owner` disabled and the event loop alive until xdg-email ends.
// Exit 3 (no mail support) shows 61840, any other failure 61842; the copy is deleted
// at once on failure and otherwise stays (a mail program may read it only when the
// message is sent) until the temporary folder goes at close.
void SendCatalogueByMail(QWidget* owner, const CQuorvaneDoc& doc);

}  // namespace qv
