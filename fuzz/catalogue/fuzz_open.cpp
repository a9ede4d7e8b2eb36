// Opening a catalogue from arbitrary bytes: as a plain file and as a self-viewing
// copy (".exe"), with a password prompt that tries one wrong and one fixed text.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "catalogue/CQuorvaneDoc.h"
#include "platform/Messages.h"

namespace {

std::string Folder() {
  static std::string folder = [] {
    char pattern[] = "/tmp/qvfuzzXXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made != nullptr ? made : "/tmp");
  }();
  return folder;
}

bool WriteFile(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

void OpenAs(const std::string& path) {
  CQuorvaneDoc doc;
  doc.SetPasswordPrompt([](const CQuorvaneDoc::PasswordValidator& validate) {
    return validate("wrong") || validate("");
  });
  if (doc.OnOpenDocument(path)) {
    for (uint32_t i = 0; i < doc.VolumeCount(); ++i) (void)doc.VolumePosition(i);
    (void)doc.File()->Size();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static qv::CRecordingMessages messages;
  qv::SetMessages(&messages);
  for (const char* name : {"/c.qvd", "/c.exe"}) {
    const std::string path = Folder() + name;
    if (WriteFile(path, data, size)) OpenAs(path);
  }
  messages.Clear();
  return 0;
}
