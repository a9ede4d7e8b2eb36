// CFilterWorker: one process that hosts the filter plug-ins for the scanner.
//
// The scanner forks a worker; the worker loads every plug-in with CFilterHost, calls
// Init, and answers one request at a time over a socket pair. A plug-in that crashes,
// hangs or runs out of memory ends only the worker: the scanner sees the socket close
// or its time run out, kills what is left and starts a fresh worker for the next file.
//
// States (scanner side): stopped -> (Start: fork, wait for "ready") idle -> (Send)
// busy -> (ReadSome gives the answer) idle; any state -> (Stop) stopped.
//
// Messages are frames: u32 length of what follows, then the fields in the host's byte
// order (both ends are this program); str = u32 length + bytes.
//   ready   worker -> scanner, once: u32 plug-in count, per plug-in u8 loaded,
//           str display name (UTF-8), str masks (ANSI), str error
//   request scanner -> worker: u32 plug-in index (kPictureRequest: a thumbnail made
//           with libvips instead), str path (the file system's bytes)
//   answer  worker -> scanner: i32 what Process returned, u32 kind, str info record,
//           str data block, str note (why the worker could not ask the plug-in)
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scanner/Thumbnailer.h"

namespace qv {

struct PluginEntry {
  std::string file;  // the plug-in's file name
  bool loaded = false;
  std::string name;   // display name, UTF-8 ("" when the plug-in has none)
  std::string masks;  // "/" separated, ANSI
  std::string error;  // why it did not load
};

struct FilterAnswer {
  int32_t processed = 0;
  uint32_t kind = 0;
  std::string info;
  std::string data;
  std::string note;
};

struct WorkerLimits {
  int timeoutMs = 30000;              // per request, and for the worker's start
  uint64_t memoryBytes = 2ull << 30;  // resident memory a worker may use; 0: no limit
};

class CFilterWorker {
 public:
  enum class Progress { kWaiting, kAnswered, kEnded };

  CFilterWorker() = default;
  ~CFilterWorker() { Stop(); }
  CFilterWorker(const CFilterWorker&) = delete;
  CFilterWorker& operator=(const CFilterWorker&) = delete;

  // Forks a worker that loads `pluginPaths` and Inits them under `settingsKey` (and
  // makes thumbnails of `thumbnailSize`), and waits for its ready message. False with
  // `error` when it does not come.
  bool Start(const std::vector<std::string>& pluginPaths, const std::string& settingsKey,
             const ThumbnailSize& thumbnailSize, const WorkerLimits& limits,
             std::vector<PluginEntry>* table, std::string* error);
  bool Running() const { return m_pid > 0; }
  bool Send(uint32_t plugin, const std::string& path);
  // The descriptor to poll for the answer.
  int Socket() const { return m_socket; }
  // Reads what has arrived: kAnswered with `answer` filled once a whole answer is in,
  // kEnded when the worker closed its end or sent something that is no answer.
  Progress ReadSome(FilterAnswer* answer);
  // The worker's resident memory (0 when it cannot be read).
  uint64_t ResidentBytes() const;
  // Kills the worker (when it still runs) and reaps it; returns how it ended
  // ("killed by signal 11 (Segmentation fault)", "exited with status 1").
  std::string Stop();

  static constexpr uint32_t kPictureRequest = 0xFFFFFFFF;
  // Caps of the protocol: a path, and a result's data block.
  static constexpr uint32_t kMaxPath = 64 * 1024;
  static constexpr uint32_t kMaxData = 64u << 20;

 private:
  pid_t m_pid = -1;
  int m_socket = -1;
  std::string m_buffer;
};

}  // namespace qv
