/*
 * Runs the filter plug-ins in a forked child process and talks to it in length-prefixed frames
 * over a Unix socket pair. Start forks the worker, which moves its socket to descriptor 3, loads
 * and Inits each plug-in and sends one ready frame; the parent waits for that frame within the
 * start timeout and parses it into the plug-in table. After that the parent sends one request at a
 * time with Send, polls Socket, and passes arriving bytes to ReadSome, which keeps partial frames
 * in m_buffer until a whole answer is in. Stop closes the socket, kills and reaps the child, and
 * turns its wait status into text.
 */
#include "scanner/FilterWorker.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>

#include "filters/host/CFilterHost.h"
#include "platform/CodePage.h"

namespace qv {
namespace {

// The worker's end of the socket pair, moved here before everything else is closed.
constexpr int kWorkerSocket = 3;
// Size of the u32 length that opens each frame; the length counts only the bytes after it.
constexpr size_t kFrameHeader = 4;
// A ready message: 16 plug-ins with names, masks and errors fit many times over.
constexpr uint32_t kMaxReady = 1u << 20;

// Appends the 4 bytes of `v` in the host's byte order, which FrameReader::U32 and the frame-length
// reads copy back with memcpy.
void Put32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void PutStr(std::string& out, const std::string& s) {
  Put32(out, uint32_t(s.size()));
  out += s;
}

// Reads fields of one frame; every read checks what remains.
struct FrameReader {
  // Borrowed, so the frame string must outlive the reader.
  const std::string& frame;
  // Offset of the next unread byte; callers may read and advance it themselves, as Start does for
  // the loaded flag.
  size_t at = 0;
  bool U32(uint32_t* v) {
    // Compared as a remainder rather than as at + 4 > size, so the check cannot overflow; at never
    // passes the frame's size.
    if (frame.size() - at < 4) return false;
    std::memcpy(v, frame.data() + at, 4);
    at += 4;
    return true;
  }
  bool Str(std::string* s, uint32_t cap) {
    uint32_t n = 0;
    // The length is checked against the caller's cap and against what is left before anything is
    // copied; on failure at has already moved past the length field.
    if (!U32(&n) || n > cap || n > frame.size() - at) return false;
    s->assign(frame, at, n);
    at += n;
    return true;
  }
};

// Retries on EINTR; MSG_NOSIGNAL makes a closed peer give an error instead of SIGPIPE, and a zero
// or failing send gives false.
bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += size_t(n);
  }
  return true;
}

// Header and body are joined into one buffer, so they go out through a single SendAll.
bool SendFrame(int fd, const std::string& body) {
  std::string frame;
  Put32(frame, uint32_t(body.size()));
  return SendAll(fd, frame + body);
}

// Blocking read of one frame of at most `cap` bytes (the worker's side).
bool ReadFrame(int fd, uint32_t cap, std::string* body) {
  // Fills exactly `size` bytes; end of file (read returning 0) or an error other than EINTR gives
  // false, which ends the worker's request loop.
  auto readAll = [fd](char* to, size_t size) {
    size_t have = 0;
    while (have < size) {
      const ssize_t n = read(fd, to + have, size - have);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return false;
      have += size_t(n);
    }
    return true;
  };
  uint32_t length = 0;
  // A length above `cap` is refused before the resize, so a bad header cannot make the worker
  // allocate a huge body.
  if (!readAll(reinterpret_cast<char*>(&length), 4) || length > cap) return false;
  body->resize(length);
  return readAll(body->data(), length);
}

// A whole frame at the front of `buffer`: taken out into `body`. False while incomplete.
bool TakeFrame(std::string& buffer, std::string* body) {
  if (buffer.size() < kFrameHeader) return false;
  uint32_t length = 0;
  std::memcpy(&length, buffer.data(), 4);
  // The header is subtracted first, so a length near 2^32 cannot overflow; e.g. with 10 bytes
  // buffered and length 8, 6 < 8 and the buffer is left as it is.
  if (buffer.size() - kFrameHeader < length) return false;
  body->assign(buffer, kFrameHeader, length);
  // Removes the frame, so a following frame that was already read now starts the buffer.
  buffer.erase(0, kFrameHeader + length);
  return true;
}

// Byte size of the info record that a result of this kind points to; an unknown kind gives 0, so
// no info is copied.
size_t InfoSizeOf(uint32_t kind) {
  switch (kind) {
    case kFilterKindText:
      return sizeof(TextInfo);
    case kFilterKindPicture:
      return sizeof(PictureInfo);
    case kFilterKindVideo:
      return sizeof(VideoInfo);
    default:
      return 0;
  }
}

// Field order matches what ReadSome parses: processed, kind, info, data, note.
std::string Pack(const FilterAnswer& answer) {
  std::string body;
  Put32(body, uint32_t(answer.processed));
  Put32(body, answer.kind);
  PutStr(body, answer.info);
  PutStr(body, answer.data);
  PutStr(body, answer.note);
  return body;
}

// Runs one Process + FreeResult pair and packs the answer.
std::string Describe(CFilterHost& host, const std::string& path) {
  FilterRequest request{};
  request.size = sizeof request;
  FilterAnswer answer;
  std::string name = path;
  // Too long for the request: the plug-in gets the name relative to its folder, and
  // the worker goes back to where it was afterwards (later paths may be relative).
  int home = -1;
  // Example: a long path whose last slash is at offset 100 is split, and the plug-in gets only the
  // part after the slash; without a slash, or if chdir fails, name stays the full path and the
  // check below reports it.
  if (path.size() >= kFilterPathSize) {
    const size_t slash = path.find_last_of('/');
    // The current folder is opened before any chdir so that fchdir can return to it; when it
    // cannot be opened, no chdir is done.
    home = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (home >= 0 && slash != std::string::npos && chdir(path.substr(0, slash).c_str()) == 0)
      name = path.substr(slash + 1);
  }
  if (name.size() >= kFilterPathSize) {
    answer.note = "the path is too long for a plug-in";
  } else {
    // Copies the terminating zero too; name.size() < kFilterPathSize guarantees it fits.
    std::memcpy(request.path, name.c_str(), name.size() + 1);
    FilterResult result{};
    result.size = sizeof result;
    const FilterPlugInfo* info = host.Info();
    // Runs inside the worker process, so a crash or hang here ends or stalls only the worker.
    answer.processed = info->Process(&request, &result);
    answer.kind = result.kind;
    // Info and data are copied only when Process returned 1; otherwise the answer carries just
    // processed and kind.
    if (answer.processed == 1) {
      const size_t infoSize = InfoSizeOf(result.kind);
      if (result.info != nullptr && infoSize != 0)
        answer.info.assign(static_cast<const char*>(result.info), infoSize);
      // An oversized result is not copied: the answer keeps empty data with a note, and the
      // plug-in still frees the result below.
      if (result.length > CFilterWorker::kMaxData)
        answer.note = "the plug-in returned more than " +
                      std::to_string(CFilterWorker::kMaxData >> 20) + " MB";
      else if (result.data != nullptr)
        answer.data.assign(static_cast<const char*>(result.data), result.length);
    }
    // Called after every Process call, whatever it returned; the answer's strings hold their own
    // copies.
    info->FreeResult(&result);
  }
  if (home >= 0) {
    if (fchdir(home) != 0) _exit(1);  // a worker in the wrong folder must not go on
    close(home);
  }
  return Pack(answer);
}

// Makes a thumbnail without any plug-in; on failure processed stays 0 and the answer keeps
// whatever MakeThumbnail put in note.
std::string Thumbnail(const std::string& path, const ThumbnailSize& size) {
  FilterAnswer answer;
  if (MakeThumbnail(path, size, &answer.info, &answer.data, &answer.note)) {
    answer.processed = 1;
    answer.kind = kFilterKindPicture;
  }
  return Pack(answer);
}

[[noreturn]] void ServeRequests(const std::vector<std::string>& pluginPaths,
                                const std::string& settingsKey, const ThumbnailSize& thumbnails) {
  // One slot per path, null for a plug-in that failed, so request indices follow the order of
  // pluginPaths and of the ready table.
  std::vector<std::unique_ptr<CFilterHost>> hosts;
  std::string ready;
  Put32(ready, uint32_t(pluginPaths.size()));
  for (const std::string& path : pluginPaths) {
    auto host = std::make_unique<CFilterHost>();
    // Init is called only when Load succeeded.
    const bool loaded = host->Load(path) && host->Init(settingsKey);
    // Per plug-in: u8 loaded, then name, masks and error, with empty strings where a field does
    // not apply.
    ready += char(loaded ? 1 : 0);
    PutStr(ready, loaded ? host->DisplayName() : std::string());
    PutStr(ready, loaded ? std::string(host->Info()->masks) : std::string());
    PutStr(ready, loaded ? std::string() : host->Error());
    hosts.push_back(loaded ? std::move(host) : nullptr);
  }
  if (!SendFrame(kWorkerSocket, ready)) _exit(1);
  std::string request;
  // Cap: the u32 index plus a str of at most kMaxPath bytes, 8 + kMaxPath in all. Any read
  // failure, including the scanner closing its end, leaves the loop.
  while (ReadFrame(kWorkerSocket, CFilterWorker::kMaxPath + 8, &request)) {
    FrameReader r{request};
    uint32_t index = 0;
    std::string path;
    // A malformed request ends the worker with status 1 instead of being answered; the scanner
    // sees its socket close.
    if (!r.U32(&index) || !r.Str(&path, CFilterWorker::kMaxPath)) _exit(1);
    if (index == CFilterWorker::kPictureRequest) {
      if (!SendFrame(kWorkerSocket, Thumbnail(path, thumbnails))) _exit(1);
      continue;
    }
    // An index beyond the table, or one for a plug-in that did not load, is treated as a broken
    // request.
    if (index >= hosts.size() || !hosts[index]) _exit(1);
    if (!SendFrame(kWorkerSocket, Describe(*hosts[index], path))) _exit(1);
  }
  // The scanner closed its end: Done for each plug-in, then leave without running the
  // scanner's exit handlers (they belong to the parent process).
  hosts.clear();
  _exit(0);
}

// In the new process: the socket becomes descriptor 3 and every other descriptor
// above stderr is closed, so that no worker holds another worker's socket open.
void BecomeWorker(int socket) {
  // The copy from F_DUPFD lands at 100 or above and is closed again by close_range; dup2 then
  // yields descriptor 3 without the close-on-exec flag the pair was made with.
  const int moved = fcntl(socket, F_DUPFD, 100);
  if (moved < 0 || dup2(moved, kWorkerSocket) < 0) _exit(1);
  // Closes every descriptor from 4 up, including the original pair[1] and the copy at 100 or more;
  // stdin, stdout and stderr stay open.
  close_range(kWorkerSocket + 1, ~0U, 0);
  // The worker gets SIGKILL when its parent ends.
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The scanner's handlers (removing its temporary file) are not the worker's; crashes
  // end the worker with their signal, which the scanner reports.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
    signal(s, SIG_DFL);
}

std::string SignalText(int signal) {
  const char* name = strsignal(signal);
  return "killed by signal " + std::to_string(signal) +
         (name ? std::string(" (") + name + ")" : "");
}

}  // namespace

bool CFilterWorker::Start(const std::vector<std::string>& pluginPaths,
                          const std::string& settingsKey, const ThumbnailSize& thumbnailSize,
                          const WorkerLimits& limits, std::vector<PluginEntry>* table,
                          std::string* error) {
  // Any running worker is stopped first, so each Start forks a fresh one.
  Stop();
  int pair[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    *error = std::string("cannot make a socket for a plug-in worker: ") + std::strerror(errno);
    return false;
  }
  std::fflush(nullptr);  // nothing buffered may be written twice
  const pid_t pid = fork();
  if (pid < 0) {
    *error = std::string("cannot start a plug-in worker: ") + std::strerror(errno);
    close(pair[0]);
    close(pair[1]);
    return false;
  }
  // The child never comes back here, since ServeRequests ends with _exit.
  if (pid == 0) {
    BecomeWorker(pair[1]);
    ServeRequests(pluginPaths, settingsKey, thumbnailSize);
  }
  // With the worker's end closed in the parent, a worker that exits shows up as end of file on
  // m_socket.
  close(pair[1]);
  m_pid = pid;
  m_socket = pair[0];
  // Bytes left from a previous worker must not be parsed as this one's frames.
  m_buffer.clear();

  // One deadline covers the whole ready message, however many reads it takes.
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(limits.timeoutMs);
  std::string body;
  while (!TakeFrame(m_buffer, &body)) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{m_socket, POLLIN, 0};
    // Once the deadline has passed, ready is 0 without polling, and that is reported as a timeout;
    // e.g. timeoutMs 30000 reads "took longer than 30 s".
    const int ready = left.count() > 0 ? poll(&p, 1, int(left.count())) : 0;
    if (ready < 0 && errno == EINTR) continue;
    char chunk[4096];
    // A read of 0 (the worker exited), a read error or a poll error falls through to the failure
    // branch below.
    const ssize_t n = ready > 0 ? read(m_socket, chunk, sizeof chunk) : 0;
    // The ready frame may be at most kMaxReady bytes plus its header; anything larger counts as a
    // failed start.
    if (n > 0 && m_buffer.size() + size_t(n) <= kMaxReady + kFrameHeader) {
      m_buffer.append(chunk, size_t(n));
      continue;
    }
    *error = "the plug-in worker did not start: " +
             (ready == 0 ? "its plug-ins took longer than " +
                               std::to_string(limits.timeoutMs / 1000) + " s to load"
                         : Stop());
    // When the message above already called Stop, this call finds no socket or pid and returns at
    // once; on a timeout it is the one that kills the worker.
    Stop();
    return false;
  }
  FrameReader r{body};
  uint32_t count = 0;
  table->clear();
  // The count must equal the number of paths sent, so table entries line up with pluginPaths by
  // index.
  bool ok = r.U32(&count) && count == pluginPaths.size();
  for (uint32_t i = 0; ok && i < count; ++i) {
    PluginEntry e;
    // The loaded flag is one raw byte, read directly because FrameReader has no u8 read.
    ok = r.at < body.size();
    if (!ok) break;
    e.loaded = body[r.at++] != 0;
    ok = r.Str(&e.name, 4096) && r.Str(&e.masks, 4096) && r.Str(&e.error, 4096);
    // With no slash, npos + 1 wraps to 0 and the whole path is kept.
    e.file = pluginPaths[i].substr(pluginPaths[i].find_last_of('/') + 1);
    table->push_back(std::move(e));
  }
  if (!ok) {
    *error = "the plug-in worker sent no plug-in table";
    Stop();
    return false;
  }
  return true;
}

bool CFilterWorker::Send(uint32_t plugin, const std::string& path) {
  // Refused when there is no worker or the path exceeds kMaxPath, the largest path the worker's
  // ReadFrame accepts; a refusal does not stop the worker.
  if (m_pid <= 0 || path.size() > kMaxPath) return false;
  std::string body;
  Put32(body, plugin);
  PutStr(body, path);
  return SendFrame(m_socket, body);
}

// One blocking read per call, so the caller polls Socket first.
CFilterWorker::Progress CFilterWorker::ReadSome(FilterAnswer* answer) {
  char chunk[64 * 1024];
  ssize_t n;
  do {
    n = read(m_socket, chunk, sizeof chunk);
  } while (n < 0 && errno == EINTR);
  // 0 bytes means the worker closed its end, for instance after a crash.
  if (n <= 0) return Progress::kEnded;
  m_buffer.append(chunk, size_t(n));
  if (m_buffer.size() >= kFrameHeader) {
    uint32_t length = 0;
    std::memcpy(&length, m_buffer.data(), 4);
    // A header announcing more than the largest valid answer (the data cap plus room for the other
    // fields) ends the exchange before that much is buffered.
    if (length > kMaxData + 3 * kMaxPath) return Progress::kEnded;
  }
  std::string body;
  if (!TakeFrame(m_buffer, &body)) return Progress::kWaiting;
  FrameReader r{body};
  uint32_t processed = 0;
  *answer = FilterAnswer();
  // Caps follow Describe: info up to 1024 bytes, data up to kMaxData, note up to kMaxPath.
  if (!r.U32(&processed) || !r.U32(&answer->kind) || !r.Str(&answer->info, 1024) ||
      !r.Str(&answer->data, kMaxData) || !r.Str(&answer->note, kMaxPath))
    return Progress::kEnded;
  // Sent as a u32 and cast back, so a negative Process result keeps its value.
  answer->processed = int32_t(processed);
  return Progress::kAnswered;
}

uint64_t CFilterWorker::ResidentBytes() const {
  if (m_pid <= 0) return 0;
  // /proc/PID/statm: total program size, then resident pages.
  FILE* statm = std::fopen(("/proc/" + std::to_string(m_pid) + "/statm").c_str(), "r");
  if (statm == nullptr) return 0;
  unsigned long long total = 0, resident = 0;
  const bool read = std::fscanf(statm, "%llu %llu", &total, &resident) == 2;
  std::fclose(statm);
  // Pages times page size; e.g. 5000 resident pages of 4096 bytes give 20480000 bytes. A failed
  // parse gives 0.
  return read ? uint64_t(resident) * uint64_t(sysconf(_SC_PAGESIZE)) : 0;
}

std::string CFilterWorker::Stop() {
  // The socket is closed before the kill, even when no worker is running.
  if (m_socket >= 0) close(m_socket);
  m_socket = -1;
  if (m_pid <= 0) return {};
  // A worker that has already exited is still reaped by waitpid.
  kill(m_pid, SIGKILL);
  int status = 0;
  while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
  }
  m_pid = -1;
  // A SIGKILL death is taken to be the one sent here, so only other signals are reported as
  // crashes; a worker killed by SIGKILL from elsewhere reads "stopped".
  if (WIFSIGNALED(status) && WTERMSIG(status) != SIGKILL) return SignalText(WTERMSIG(status));
  if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
  return "stopped";
}

}  // namespace qv
