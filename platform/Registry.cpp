#include "platform/Registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <set>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/LeBytes.h"
#include "platform/Messages.h"
#include "platform/RegistryFile.h"
#include "platform/StringTable.h"

namespace qv {

// The text a hive was last parsed from, with the result: a read that finds the same
// text again needs no parsing.
class Registry::CHiveCache {
 public:
  std::string text;
  CRegistryHive hive;
};

namespace {

constexpr off_t kMaxHiveFileSize = 64 * 1024 * 1024;

const char* RootName(Hive hive) {
  return hive == Hive::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
}

// An open file descriptor, closed when it goes out of scope.
class CFd {
 public:
  explicit CFd(int fd = -1) : m_fd(fd) {}
  ~CFd() {
    if (m_fd >= 0) ::close(m_fd);
  }
  CFd(const CFd&) = delete;
  CFd& operator=(const CFd&) = delete;
  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }

 private:
  int m_fd;
};

// flock on "<hive file>.lock", released when it goes out of scope.
class CHiveLock {
 public:
  CHiveLock(const std::string& hivePath, bool exclusive, bool create)
      : m_fd(::open((hivePath + ".lock").c_str(),
                    O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600)) {
    if (!m_fd.Valid()) return;
    while (::flock(m_fd.Get(), exclusive ? LOCK_EX : LOCK_SH) != 0) {
      if (errno != EINTR) return;
    }
    m_locked = true;
  }
  ~CHiveLock() {
    if (m_locked) ::flock(m_fd.Get(), LOCK_UN);
  }
  bool Locked() const { return m_locked; }

 private:
  CFd m_fd;
  bool m_locked = false;
};

enum class ReadResult { Ok, Missing, Failed };

ReadResult ReadWholeFile(const std::string& path, std::string* text) {
  text->clear();
  CFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxHiveFileSize) {
    return ReadResult::Failed;
  }
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.Get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ReadResult::Failed;
    if (n == 0) break;
    text->append(buf, size_t(n));
    if (text->size() > size_t(kMaxHiveFileSize)) return ReadResult::Failed;
  }
  return ReadResult::Ok;
}

// Writes the text beside the file, syncs it and renames it over the file, so that a reader
// (and a system that crashes) sees either the old or the new text, never a part.
bool ReplaceFile(const std::string& path, const std::string& text) {
  static std::atomic<unsigned> counter{0};
  const std::string temp =
      path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  CFd fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd.Valid()) return false;
  const bool ok = WriteAll(fd.Get(), text) && ::fsync(fd.Get()) == 0;
  if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  // The folder is not synced: after a crash the rename may be lost, but the file is then
  // the complete old text, never an empty or partial one.
  return true;
}

bool MakeDirs(const std::string& dir) {
  if (dir.empty()) return false;
  for (size_t pos = 1; pos <= dir.size(); ++pos) {
    if (pos != dir.size() && dir[pos] != '/') continue;
    const std::string part = dir.substr(0, pos);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A message shown when it goes out of scope: declared before the locks are taken, it is
// shown after they are released, so a message sink may use the registry itself.
class CDeferredReport {
 public:
  CDeferredReport() = default;
  CDeferredReport(const CDeferredReport&) = delete;
  CDeferredReport& operator=(const CDeferredReport&) = delete;
  ~CDeferredReport() {
    if (!text.empty()) ShowMessageText(0, text, MsgButtons::Ok, MsgIcon::Warning);
  }
  std::string text;  // ANSI
};

// Keeps a file that does not parse under another name and says so once per process.
void SetDamagedAside(const std::string& path, const std::string& reason,
                     CDeferredReport* report) {
  static std::mutex reportedMutex;
  static std::set<std::string> reported;
  std::string aside = path + ".damaged-" + std::to_string(std::time(nullptr));
  for (int n = 1; ::access(aside.c_str(), F_OK) == 0 && n < 1000; ++n) {
    aside = path + ".damaged-" + std::to_string(std::time(nullptr)) + "-" + std::to_string(n);
  }
  const bool moved = ::rename(path.c_str(), aside.c_str()) == 0;
  {
    std::lock_guard<std::mutex> lock(reportedMutex);
    if (!reported.insert(path).second) return;
  }
  const std::string text =
      moved ? Format("The settings file \"%s\" could not be read (%s). It was kept as \"%s\"; "
                     "the settings start empty.",
                     path.c_str(), reason.c_str(), aside.c_str())
            : Format("The settings file \"%s\" could not be read (%s); the settings start "
                     "empty.",
                     path.c_str(), reason.c_str());
  report->text = Utf8ToAnsi(text);
}

// Reads and parses a hive file; the caller holds the lock. A file that does not parse is
// set aside when `report` is given (the caller must hold the exclusive lock for that) or,
// under a shared lock, reported as damaged through *damaged.
CRegistryHive LoadHive(const std::string& path, Hive hive, CDeferredReport* report,
                       bool* damaged, std::string* text) {
  *damaged = false;
  const ReadResult r = ReadWholeFile(path, text);
  if (r == ReadResult::Missing) return CRegistryHive();
  std::string reason = "the file cannot be read";
  if (r == ReadResult::Ok) {
    if (auto parsed = CRegistryHive::Parse(*text, RootName(hive), &reason)) return *parsed;
  }
  text->clear();
  if (report != nullptr) {
    SetDamagedAside(path, reason, report);
  } else {
    *damaged = true;
  }
  return CRegistryHive();
}

std::unique_ptr<Registry>& InstancePtr() {
  static std::unique_ptr<Registry> instance;
  return instance;
}

std::mutex& InstanceMutex() {
  static std::mutex m;
  return m;
}

}  // namespace

Registry::Registry(std::string dir) : m_dir(std::move(dir)) {
  while (m_dir.size() > 1 && m_dir.back() == '/') m_dir.pop_back();
}

Registry::~Registry() = default;

std::string Registry::DefaultDir() {
  if (const char* dir = std::getenv("QV_REGISTRY_DIR"); dir != nullptr && *dir != '\0') {
    return dir;
  }
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg == '/') {
    return std::string(xdg) + "/quorvane";
  }
  const char* home = std::getenv("HOME");
  return std::string(home != nullptr && *home != '\0' ? home : "/tmp") + "/.config/quorvane";
}

Registry& Registry::Instance() {
  std::lock_guard<std::mutex> lock(InstanceMutex());
  std::unique_ptr<Registry>& instance = InstancePtr();
  if (!instance) instance = std::make_unique<Registry>(DefaultDir());
  return *instance;
}

void Registry::ResetInstance(const std::string& dir) {
  // The object stays (callers may hold references); only its folder and caches change.
  Registry& r = Instance();
  std::lock_guard<std::mutex> lock(r.m_mutex);
  r.m_dir = dir.empty() ? DefaultDir() : dir;
  while (r.m_dir.size() > 1 && r.m_dir.back() == '/') r.m_dir.pop_back();
  r.m_cache[0].reset();
  r.m_cache[1].reset();
}

std::string Registry::HivePath(Hive hive) const {
  return m_dir + (hive == Hive::CurrentUser ? "/user.reg" : "/machine.reg");
}

template <class Query>
auto Registry::Read(Hive hive, Query query) const {
  CDeferredReport report;
  std::lock_guard<std::mutex> guard(m_mutex);
  const std::string path = HivePath(hive);
  std::unique_ptr<CHiveCache>& cache = m_cache[hive == Hive::CurrentUser ? 0 : 1];
  if (!cache) cache = std::make_unique<CHiveCache>();
  std::string text;
  bool damaged = false;
  {
    // Without the folder there is nothing to read and no lock file to create.
    struct stat st {};
    if (::stat(m_dir.c_str(), &st) != 0) return query(CRegistryHive());
    CHiveLock lock(path, false, true);
    const ReadResult r = ReadWholeFile(path, &text);
    if (r == ReadResult::Missing) return query(CRegistryHive());
    if (r == ReadResult::Ok && text == cache->text) return query(cache->hive);
    cache->text.clear();
    cache->hive = LoadHive(path, hive, nullptr, &damaged, &cache->text);
  }
  if (damaged) {
    CHiveLock lock(path, true, true);
    cache->hive = LoadHive(path, hive, &report, &damaged, &cache->text);
  }
  return query(cache->hive);
}

template <class Change>
bool Registry::Modify(Hive hive, Change change) {
  CDeferredReport report;
  std::lock_guard<std::mutex> guard(m_mutex);
  if (!MakeDirs(m_dir)) return false;
  const std::string path = HivePath(hive);
  CHiveLock lock(path, true, true);
  if (!lock.Locked()) return false;
  bool damaged = false;
  std::string text;
  CRegistryHive h = LoadHive(path, hive, &report, &damaged, &text);
  if (!change(h)) return false;
  std::string newText = h.Serialize(RootName(hive));
  // A change that leaves the hive as it was read (the same value set again) writes
  // nothing: the file already holds these bytes. (A missing or damaged file reads as "".)
  if (newText != text && !ReplaceFile(path, newText)) return false;
  std::unique_ptr<CHiveCache>& cache = m_cache[hive == Hive::CurrentUser ? 0 : 1];
  if (!cache) cache = std::make_unique<CHiveCache>();
  cache->text = std::move(newText);
  cache->hive = std::move(h);
  return true;
}

bool Registry::KeyExists(Hive hive, std::string_view key) const {
  return Read(hive, [&](const CRegistryHive& h) { return h.KeyExists(key); });
}

bool Registry::CreateKey(Hive hive, std::string_view key) {
  return Modify(hive, [&](CRegistryHive& h) {
    h.CreateKey(key);
    return true;
  });
}

bool Registry::DeleteKeyTree(Hive hive, std::string_view key) {
  return Modify(hive, [&](CRegistryHive& h) { return h.DeleteKeyTree(key); });
}

bool Registry::DeleteValue(Hive hive, std::string_view key, std::string_view name) {
  return Modify(hive, [&](CRegistryHive& h) { return h.DeleteValue(key, name); });
}

std::optional<RegValue> Registry::GetValue(Hive hive, std::string_view key,
                                           std::string_view name) const {
  return Read(hive, [&](const CRegistryHive& h) -> std::optional<RegValue> {
    const RegValue* v = h.FindValue(key, name);
    if (v == nullptr) return std::nullopt;
    return *v;
  });
}

std::optional<std::string> Registry::GetString(Hive hive, std::string_view key,
                                               std::string_view name) const {
  auto v = GetValue(hive, key, name);
  if (!v || v->type != kRegSz) return std::nullopt;
  return std::string(v->data.begin(), v->data.end());
}

std::optional<uint32_t> Registry::GetDword(Hive hive, std::string_view key,
                                           std::string_view name) const {
  auto v = GetValue(hive, key, name);
  if (!v || v->type != kRegDword || v->data.size() != 4) return std::nullopt;
  return LoadLe32(v->data.data());
}

std::optional<std::vector<uint8_t>> Registry::GetBinary(Hive hive, std::string_view key,
                                                        std::string_view name) const {
  auto v = GetValue(hive, key, name);
  if (!v || v->type != kRegBinary) return std::nullopt;
  return std::move(v->data);
}

RegValue StringValue(std::string_view name, std::string_view text) {
  return RegValue{std::string(name), kRegSz, {text.begin(), text.end()}};
}

RegValue DwordValue(std::string_view name, uint32_t value) {
  return RegValue{std::string(name), kRegDword,
                  {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                   uint8_t(value >> 24)}};
}

bool Registry::SetValue(Hive hive, std::string_view key, const RegValue& value) {
  return SetValues(hive, key, {value});
}

bool Registry::SetValues(Hive hive, std::string_view key, const std::vector<RegValue>& values) {
  for (const RegValue& value : values) {
    if (value.type == kRegDword && value.data.size() != 4) return false;
    if (value.type != kRegSz && value.type != kRegDword && value.type != kRegBinary) return false;
  }
  return Modify(hive, [&](CRegistryHive& h) {
    for (const RegValue& value : values) h.SetValue(key, value);
    return true;
  });
}

bool Registry::SetString(Hive hive, std::string_view key, std::string_view name,
                         std::string_view value) {
  return SetValue(hive, key, StringValue(name, value));
}

bool Registry::SetDword(Hive hive, std::string_view key, std::string_view name, uint32_t value) {
  return SetValue(hive, key, DwordValue(name, value));
}

bool Registry::SetBinary(Hive hive, std::string_view key, std::string_view name,
                         const std::vector<uint8_t>& value) {
  return SetValue(hive, key, RegValue{std::string(name), kRegBinary, value});
}

std::vector<std::string> Registry::EnumSubKeys(Hive hive, std::string_view key) const {
  return Read(hive, [&](const CRegistryHive& h) { return h.SubKeys(key); });
}

std::vector<RegValue> Registry::EnumValues(Hive hive, std::string_view key) const {
  return Read(hive, [&](const CRegistryHive& h) { return h.Values(key); });
}

}  // namespace qv
