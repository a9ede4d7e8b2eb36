/*
 * Matches files to plug-ins and drives a pool of worker slots that describe a batch of files side
 * by side. Open starts the first worker. Its plug-in table is the one Claim matches names against,
 * and it sets the size of the per-plug-in counters. Describe hands jobs to idle slots and polls
 * their sockets. It stops any worker that answers badly, exceeds the memory limit or misses its
 * deadline, and starts it again when its slot next gets a job. Each job ends in Accept or Fail,
 * which keep the counts and the remembered failures.
 */
#include "scanner/CDescriber.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

#include "filters/host/CFilterHost.h"
#include "scanner/ResultBlock.h"
#include "scanner/Thumbnailer.h"

namespace qv {

using Clock = std::chrono::steady_clock;

namespace {
// While a memory limit is set, poll wakes at least this often so that each busy worker's resident
// size is sampled.
constexpr std::chrono::milliseconds kMemoryCheck{20};
}  // namespace

// job indexes the batch passed to Describe; deadline is when the current job times out.
struct CDescriber::Slot {
  CFilterWorker worker;
  size_t job = 0;
  bool busy = false;
  Clock::time_point deadline;
};

CDescriber::CDescriber(DescriberOptions options) : m_options(std::move(options)) {
  if (m_options.settingsKey.empty()) m_options.settingsKey = kFilterSettingsKey;
  // A jobs setting of 0 still gives one worker.
  m_options.jobs = std::max(1u, m_options.jobs);
}

CDescriber::~CDescriber() = default;

bool CDescriber::Open(std::string* error, std::string* warning) {
  const auto files = ListPlugins(m_options.pluginDir);
  if (!files)
    *warning = "cannot read the plug-in folder " + m_options.pluginDir;
  else if (files->empty())
    *warning = "no plug-ins (*.qfp) in " + m_options.pluginDir;
  else
    for (const std::string& file : *files) m_paths.push_back(m_options.pluginDir + "/" + file);
  // A worker is started even with no plug-ins listed, because it also makes the thumbnails.
  m_slots.push_back(std::make_unique<Slot>());
  if (!StartWorker(*m_slots.front(), error)) return false;
  // One counter per entry of the first worker's table.
  m_described.assign(m_plugins.size(), 0);
  return true;
}

bool CDescriber::StartWorker(Slot& slot, std::string* error) {
  std::vector<PluginEntry> table;
  if (!slot.worker.Start(m_paths, m_options.settingsKey, m_options.thumbnailSize, m_options.limits,
                         &table, error))
    return false;
  // Every worker loads the same files; the first one's table is the one matched against.
  if (m_plugins.empty()) m_plugins = std::move(table);
  return true;
}

int CDescriber::Claim(const std::string& ansiName) const {
  for (size_t i = 0; i < m_plugins.size(); ++i)
    if (m_plugins[i].loaded && MasksClaim(m_plugins[i].masks, ansiName)) return int(i);
  // Plug-ins are tried in table order, so the first loaded one whose masks claim the name wins
  // even if later ones would too.
  return m_options.thumbnails && IsPictureName(ansiName) ? kThumbnail : -1;
}

std::string CDescriber::PluginName(int plugin) const {
  if (plugin == kThumbnail) return "thumbnails";
  if (plugin < 0 || size_t(plugin) >= m_plugins.size()) return {};
  const PluginEntry& e = m_plugins[size_t(plugin)];
  return e.name.empty() ? e.file : e.name;
}

void CDescriber::Fail(const DescribeJob& job, const std::string& reason) {
  DescribeFailure failure{job.path, PluginName(job.plugin), reason};
  if (m_report) m_report(failure);
  // The report callback sees every failure; only the first kMaxRememberedFailures are kept.
  if (m_failures.size() < kMaxRememberedFailures) m_failures.push_back(std::move(failure));
}

// A note from the worker makes the job a failure whatever else it sent. A processed value other
// than 1 counts as declined. A block that cannot be built is a failure carrying
// DescriptionBlockOf's error.
std::string CDescriber::Accept(const DescribeJob& job, const FilterAnswer& answer) {
  if (!answer.note.empty()) {
    Fail(job, answer.note);
    return {};
  }
  if (answer.processed != 1) {
    ++m_declined;
    return {};
  }
  std::string error;
  std::string block = DescriptionBlockOf(answer.kind, answer.info, answer.data, &error);
  if (block.empty()) {
    Fail(job, error);
    return {};
  }
  if (job.plugin == kThumbnail)
    ++m_thumbnails;
  else
    ++m_described[size_t(job.plugin)];
  return block;
}

std::vector<std::string> CDescriber::Describe(const std::vector<DescribeJob>& jobs) {
  std::vector<std::string> blocks(jobs.size());
  // Never more slots than this batch has jobs; slots made for earlier batches stay.
  const size_t wanted = std::min<size_t>(m_options.jobs, jobs.size());
  while (m_slots.size() < wanted) m_slots.push_back(std::make_unique<Slot>());
  const auto timeout = std::chrono::milliseconds(m_options.limits.timeoutMs);
  size_t next = 0;
  size_t done = 0;
  while (done < jobs.size()) {
    // Hand out work to idle workers, starting (or restarting) them as needed.
    for (auto& slot : m_slots) {
      while (!slot->busy && next < jobs.size()) {
        const size_t job = next++;
        std::string error;
        const uint32_t request = jobs[job].plugin == kThumbnail ? CFilterWorker::kPictureRequest
                                                                : uint32_t(jobs[job].plugin);
        // Jobs nobody claimed (plugin -1, which non-plain files get) and every job after a worker
        // failed to start are finished at once with an empty block.
        if ((jobs[job].plugin < 0 && jobs[job].plugin != kThumbnail) || m_cannotStart) {
          ++done;
        } else if (!slot->worker.Running() && !StartWorker(*slot, &error)) {
          // A worker that does not start will not start for the next file either
          // (a plug-in's Init that hangs): the rest of the scan goes without.
          Fail(jobs[job], error + "; no more descriptions are made");
          m_cannotStart = true;
          ++done;
        } else if (!slot->worker.Send(request, jobs[job].path)) {
          Fail(jobs[job], "the plug-in worker " + slot->worker.Stop());
          ++done;
        } else {
          slot->busy = true;
          slot->job = job;
          // The time limit counts from when the file is sent.
          slot->deadline = Clock::now() + timeout;
        }
      }
    }
    std::vector<pollfd> fds;
    std::vector<Slot*> polled;
    Clock::time_point first = Clock::time_point::max();
    for (auto& slot : m_slots) {
      if (!slot->busy) continue;
      fds.push_back({slot->worker.Socket(), POLLIN, 0});
      polled.push_back(slot.get());
      first = std::min(first, slot->deadline);
    }
    // With no busy slot, every handed-out job is already done, and the loop condition is tested
    // again.
    if (fds.empty()) continue;
    // Wake at the first deadline, and often enough to catch a worker whose memory grows
    // without bound before it takes the machine's.
    auto wait = std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now());
    // Example: a deadline 5 s away with a memory limit set waits 20 ms; a deadline already past
    // waits 0 ms.
    if (m_options.limits.memoryBytes != 0) wait = std::min(wait, kMemoryCheck);
    const int ready = poll(fds.data(), fds.size(), int(std::max<int64_t>(0, wait.count())));
    // An interrupted poll simply goes round again; any other poll error ends the batch with the
    // blocks gathered so far.
    if (ready < 0 && errno != EINTR) break;
    for (size_t i = 0; i < polled.size(); ++i) {
      Slot& slot = *polled[i];
      const DescribeJob& job = jobs[slot.job];
      if (ready > 0 && fds[i].revents != 0) {
        FilterAnswer answer;
        const auto progress = slot.worker.ReadSome(&answer);
        // A partial answer leaves the slot busy; its deadline and memory are checked on a later
        // round.
        if (progress == CFilterWorker::Progress::kWaiting) continue;
        slot.busy = false;
        ++done;
        if (progress == CFilterWorker::Progress::kAnswered)
          blocks[slot.job] = Accept(job, answer);
        else
          Fail(job, "the plug-in worker " + slot.worker.Stop());
      } else if (m_options.limits.memoryBytes != 0 &&
                 slot.worker.ResidentBytes() > m_options.limits.memoryBytes) {
        // Memory is checked only in a round where the worker had nothing to read.
        slot.worker.Stop();
        slot.busy = false;
        ++done;
        Fail(job, "the plug-in used more than " +
                      std::to_string(m_options.limits.memoryBytes >> 20) +
                      " MB of memory; the plug-in worker was stopped");
      } else if (Clock::now() >= slot.deadline) {
        slot.worker.Stop();
        slot.busy = false;
        ++done;
        // timeoutMs is shown in whole seconds, so 1500 ms reads as "1 s".
        Fail(job, "no description within " + std::to_string(m_options.limits.timeoutMs / 1000) +
                      " s; the plug-in worker was stopped");
      }
    }
  }
  return blocks;
}

}  // namespace qv
