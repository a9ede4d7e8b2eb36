/*
 * Opens a catalogue file and reads the records needed before any view: an optional self-viewing
 * trailer, the header, an optional password check, the volume position table and the category
 * block. OpenDocument chains these steps so each runs only after the previous one succeeded, and
 * it leaves cleanup to OnOpenDocument. OnOpenDocument also catches running out of memory. Closing
 * drops the file and frees the volume table, categories and folder store, so any failure ends with
 * no file and an empty header.
 */
#include "catalogue/CQuorvaneDoc.h"

#include <strings.h>
#include <sys/stat.h>

#include <array>
#include <cstring>
#include <new>

#include "catalogue/OutOfMemory.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/LeBytes.h"
#include "platform/Messages.h"
#include "resources/viewer/ViewerStrings.h"

namespace {

constexpr uint32_t kMsgUnsupportedVersion = 112;
constexpr uint32_t kMsgReadError = 113;
constexpr uint32_t kMsgOpenError = 114;
constexpr uint32_t kMsgOldVersion = 148;
constexpr uint32_t kMsgWrongPassword = 178;

void Show(uint32_t id) {
  qv::ShowMessage(qv::ViewerStrings(), id, qv::MsgButtons::Ok, qv::MsgIcon::Error);
}

std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}


// Reads the 16-byte trailer at the physical end; false when it cannot be read.
bool ReadTrailer(CCatalogueFile& file, uint32_t* magic, uint32_t* version, uint32_t* offset) {
  uint8_t t[qv::kTrailerSize];
  // Mode 2 seeks 16 bytes back from the physical end. The trailer's bytes 12 to 15 are not used
  // here.
  if (!file.Seek(-int64_t(qv::kTrailerSize), 2) || !file.Read(t, 1, sizeof t)) return false;
  *magic = qv::LoadLe32(t);
  *version = qv::LoadLe32(t + 4);
  *offset = qv::LoadLe32(t + 8);
  return true;
}

// Wipes the plain password before its buffer goes away.
void Wipe(void* p, size_t n) {
  // Volatile stores cannot be dropped as dead writes, even though the buffer is about to go away.
  volatile uint8_t* v = static_cast<volatile uint8_t*>(p);
  while (n-- > 0) *v++ = 0;
}

}  // namespace

CQuorvaneDoc::~CQuorvaneDoc() { OnCloseDocument(); }

uint32_t CQuorvaneDoc::VolumePosition(uint32_t slot) const {
  // Without a table, or with a slot at or past volumeSlots, the result is 0 rather than an
  // out-of-range read.
  if (!m_volumePositions || slot >= m_header.volumeSlots) return 0;
  return m_volumePositions[slot];
}

void CQuorvaneDoc::FreeTables() {
  m_volumePositions.reset();
  m_categories.Clear();
  m_folderStore.Clear();
}

void CQuorvaneDoc::OnCloseDocument() {
  // This is harmless when already closed, which lets the destructor and every open path call it.
  if (m_file) m_file->Close();
  m_file.reset();
  FreeTables();
}

bool CQuorvaneDoc::HasEmbeddedCatalogue(const std::string& path) {
  CCatalogueFile file;
  uint32_t magic = 0, version = 0, offset = 0;
  // A separate file object is used, so the check never moves an open document's file position.
  return file.Open(path, 4) && ReadTrailer(file, &magic, &version, &offset) &&
         magic == qv::kTrailerMagic;
}

bool CQuorvaneDoc::IsSelfViewingCandidate(const std::string& path) const {
  // The extension test ignores case, so "Setup.EXE" qualifies. Any other name qualifies only when
  // it is the program's own file.
  if (strcasecmp(std::string(qv::DottedExtension(FileNameOf(path))).c_str(), ".exe") == 0) return true;
  return !m_selfPath.empty() && qv::SameFilePath(path, m_selfPath);
}

// Sets the base when the file is a self-viewing copy. A trailer that cannot be
// read (a file shorter than 16 bytes) ends the open without a message.
bool CQuorvaneDoc::FindEmbeddedCatalogue() {
  uint32_t magic = 0, version = 0, offset = 0;
  if (!ReadTrailer(*m_file, &magic, &version, &offset)) return false;
  if (magic != qv::kTrailerMagic || version > qv::kTrailerMaxVersion) {
    Show(kMsgUnsupportedVersion);
    return false;
  }
  // The base is a signed 32-bit offset; a larger one cannot start a catalogue.
  if (offset > uint32_t(INT32_MAX)) {
    Show(kMsgReadError);
    return false;
  }
  // m_embedded is set before the check seek, so a failing seek still leaves it true until the next
  // open resets it.
  m_file->SetBase(static_cast<int32_t>(offset));
  m_embedded = true;
  if (!m_file->Seek(0, 1)) {
    Show(kMsgReadError);
    return false;
  }
  return true;
}

bool CQuorvaneDoc::ReadHeader() {
  uint8_t bytes[qv::kHeaderSize];
  if (!m_file->Seek(0, 1) || !m_file->Read(bytes, 1, sizeof bytes)) {
    Show(kMsgReadError);
    return false;
  }
  m_header = qv::ParseHeader(bytes);
  if (m_header.magic != qv::kCatalogueMagic || m_header.version > qv::kCurrentVersion) {
    Show(kMsgUnsupportedVersion);
    return false;
  }
  // Example: version 0x101 shows the old-version message with 1 and 1.
  if (m_header.version == 0x100 || m_header.version == 0x101) {
    qv::ShowMessage(qv::ViewerStrings(), kMsgOldVersion, qv::MsgButtons::Ok, qv::MsgIcon::None,
                    unsigned((m_header.version >> 8) & 0xFF), unsigned(m_header.version & 0xFF));
    return false;
  }
  m_header.readOnly = 1;
  return true;
}

bool CQuorvaneDoc::CheckPassword() {
  // 36 stored bytes plus a terminator that the key never touches.
  std::array<char, qv::kHeaderPasswordSize + 1> password{};
  // Each stored byte plus the key wraps modulo 256. For example, 0xF0 + 0x20 gives 0x10.
  const uint8_t key = m_header.PasswordKey();
  for (size_t i = 0; i < qv::kHeaderPasswordSize; ++i)
    password[i] = static_cast<char>(uint8_t(m_header.password[i] + key));

  bool accepted = false;
  if (m_passwordPrompt) {
    PasswordValidator validate = [&password](const std::string& typed) {
      // strcmp stops at the first zero, and the extra element guarantees one after the 36 decoded
      // bytes.
      if (std::strcmp(typed.c_str(), password.data()) == 0) return true;
      qv::ShowMessage(qv::ViewerStrings(), kMsgWrongPassword, qv::MsgButtons::Ok,
                      qv::MsgIcon::Warning);
      return false;
    };
    // The validator holds the password by reference, so it is only valid during this call.
    accepted = m_passwordPrompt(validate);
  }
  // The wipe runs whether the prompt accepted, cancelled or was never set.
  Wipe(password.data(), password.size());
  return accepted;
}

bool CQuorvaneDoc::ReadVolumeTable() {
  // Freeing first means a failure below leaves no table from an earlier open.
  FreeTables();
  const uint32_t slots = m_header.volumeSlots;
  // The table must hold the volumes and fit in the file before anything is allocated.
  const int64_t size = m_file->Size();
  // The table needs 4 bytes per slot after its offset. With 40 bytes there, at most 10 slots pass.
  if (m_header.volumeCount > slots || size < int64_t(qv::kVolumeTableOffset) ||
      uint64_t(slots) > uint64_t(size - int64_t(qv::kVolumeTableOffset)) / 4) {
    Show(kMsgReadError);
    return false;
  }
  // With zero slots there is no table, and VolumePosition returns 0 for every slot.
  if (slots == 0) return true;
  m_volumePositions.reset(new uint32_t[slots]);
  uint8_t* raw = reinterpret_cast<uint8_t*>(m_volumePositions.get());
  // The raw bytes land in the table itself. Each element's 4 bytes are copied out before that
  // element is overwritten with its decoded value.
  if (!m_file->Seek(qv::kVolumeTableOffset, 1) || !m_file->Read(raw, 4, slots)) {
    Show(kMsgReadError);
    return false;
  }
  for (uint32_t i = 0; i < slots; ++i) {
    uint8_t b[4];
    std::memcpy(b, raw + 4 * size_t(i), 4);
    m_volumePositions[i] = qv::LoadLe32(b);
  }
  return true;
}

bool CQuorvaneDoc::OnOpenDocument(const std::string& path) {
  // GuardMemory yields false when memory runs out. Either kind of failure closes and resets the
  // header.
  if (qv::GuardMemory(false, [&] { return OpenDocument(path); })) return true;
  OnCloseDocument();
  m_header = {};
  return false;
}

bool CQuorvaneDoc::OpenDocument(const std::string& path) {
  OnCloseDocument();
  m_header = {};
  m_embedded = false;
  m_modified = false;
  m_file = std::make_unique<CCatalogueFile>();
  if (!m_file->Open(path, 4)) {
    m_file.reset();
    Show(kMsgOpenError);
    return false;
  }
  m_readOnly = true;

  bool ok = true;
  // The steps run in this order, each only after the previous one succeeded. Any step that fails
  // has already shown its message, or none when cancelled.
  if (IsSelfViewingCandidate(path)) ok = FindEmbeddedCatalogue();
  ok = ok && ReadHeader();
  if (ok && m_header.HasPassword()) ok = CheckPassword();
  ok = ok && ReadVolumeTable() && LoadCategories();
  if (!ok) return false;
  // The path and title change only on success.
  m_pathName = path;
  m_title = qv::Utf8ToAnsi(FileNameOf(path));
  return true;
}
