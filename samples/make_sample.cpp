// make_sample DESCRIPTION OUTPUT: writes the sample catalogue that DESCRIPTION
// describes. Settings, one per line ("NAME VALUE", '#' starts a comment line):
//   version N        format version (decimal or 0x hex)
//   slots N          volume slots
//   created ISO      creation time, YYYY-MM-DDTHH:MM:SSZ (UTC)
//   password TEXT    the password (UTF-8; stored in the code page)
// and the volumes, folders, files and categories that SampleVolumes.h describes.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "catwriter/CCatalogueWriter.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "samples/SampleVolumes.h"

namespace {

bool ParseNumber(const std::string& text, uint32_t* out) {
  if (text.empty() || text[0] == '-') return false;
  char* end = nullptr;
  errno = 0;
  unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  if (errno != 0 || *end != '\0' || v > 0xFFFFFFFFull) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

bool ParseIsoUtc(const std::string& text, uint64_t* fileTime) {
  std::tm tm{};
  char z = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                  &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &z) != 7 || z != 'Z')
    return false;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  *fileTime = qv::UnixToFileTime(timegm(&tm));
  return true;
}

bool Apply(qv::CCatalogueWriter& w, const std::string& name, const std::string& value) {
  uint32_t n = 0;
  uint64_t t = 0;
  if (name == "version" && ParseNumber(value, &n)) return w.SetVersion(n), true;
  if (name == "slots" && ParseNumber(value, &n)) return w.SetVolumeSlots(n), true;
  if (name == "created" && ParseIsoUtc(value, &t)) return w.SetCreationTime(t), true;
  if (name == "password") return w.SetPassword(qv::Utf8ToAnsi(value)), true;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_sample DESCRIPTION OUTPUT\n");
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) {
    std::fprintf(stderr, "make_sample: cannot read %s\n", argv[1]);
    return 1;
  }
  qv::CCatalogueWriter writer;
  const std::string description = argv[1];
  const size_t slash = description.rfind('/');
  qv::CSampleVolumes volumes(slash == std::string::npos ? "." : description.substr(0, slash));
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string name, value;
    fields >> name;
    std::getline(fields >> std::ws, value);
    std::string error;
    if (!Apply(writer, name, value) && !volumes.Apply(name, value, &error)) {
      std::fprintf(stderr, "%s:%d: cannot use \"%s\"%s%s\n", argv[1], number, line.c_str(),
                   error.empty() ? "" : ": ", error.c_str());
      return 1;
    }
  }
  std::string error;
  if (!volumes.AddTo(writer, &error)) {
    std::fprintf(stderr, "make_sample: %s\n", error.c_str());
    return 1;
  }
  if (!writer.WriteTo(argv[2])) {
    std::fprintf(stderr, "make_sample: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
