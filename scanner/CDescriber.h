// CDescriber: descriptions of scanned files through the filter plug-ins, in worker
// processes.
//
// The plug-ins of one folder are matched by their masks in the order of their file
// names: the first whose masks claim a file's name describes it. Up to `jobs` workers
// describe the files of a batch side by side; each call has a time limit. A worker
// that crashes, hangs or sends nonsense costs that one file its description (the
// failure is reported and counted) and is replaced by a fresh one for the next file.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scanner/FilterWorker.h"

namespace qv {

struct DescriberOptions {
  std::string pluginDir;
  std::string settingsKey;  // below HKCU; "" gives the hosts' default
  unsigned jobs = 1;
  WorkerLimits limits;
  // Pictures no plug-in claims get a thumbnail of this size.
  bool thumbnails = true;
  ThumbnailSize thumbnailSize;
};

struct DescribeJob {
  int plugin = -1;   // from Claim (kThumbnail: a picture's thumbnail)
  std::string path;  // the file system's bytes
};

struct DescribeFailure {
  std::string path;    // as in the job
  std::string plugin;  // display name (else file name)
  std::string reason;
};

class CDescriber {
 public:
  using FailureFn = std::function<void(const DescribeFailure&)>;

  explicit CDescriber(DescriberOptions options);
  ~CDescriber();
  CDescriber(const CDescriber&) = delete;
  CDescriber& operator=(const CDescriber&) = delete;

  static constexpr int kThumbnail = -2;

  // Lists the plug-ins of the folder and starts the first worker, which reports what
  // each plug-in claims. False with `error` when no worker starts; `warning` tells when
  // the folder holds no plug-in to use (thumbnails are made all the same).
  bool Open(std::string* error, std::string* warning);
  void SetFailureReport(FailureFn report) { m_report = std::move(report); }

  const std::vector<PluginEntry>& Plugins() const { return m_plugins; }
  // The first loaded plug-in whose masks claim `ansiName`, else kThumbnail for a
  // picture, else -1.
  int Claim(const std::string& ansiName) const;
  // The description blocks of `jobs` in their order ("" where there is none).
  std::vector<std::string> Describe(const std::vector<DescribeJob>& jobs);

  // Descriptions stored, per plug-in (index as Plugins()), and thumbnails made.
  const std::vector<uint64_t>& Described() const { return m_described; }
  uint64_t Thumbnails() const { return m_thumbnails; }
  // Files a plug-in claimed but could not describe (its Process gave 0).
  uint64_t Declined() const { return m_declined; }
  const std::vector<DescribeFailure>& Failures() const { return m_failures; }
  std::string PluginName(int plugin) const;

  static constexpr size_t kMaxRememberedFailures = 10000;

 private:
  struct Slot;
  void Fail(const DescribeJob& job, const std::string& reason);
  // Turns the answer to `job` into its block (counting it).
  std::string Accept(const DescribeJob& job, const FilterAnswer& answer);
  bool StartWorker(Slot& slot, std::string* error);

  DescriberOptions m_options;
  std::vector<std::string> m_paths;
  std::vector<PluginEntry> m_plugins;
  std::vector<std::unique_ptr<Slot>> m_slots;
  std::vector<uint64_t> m_described;
  uint64_t m_declined = 0;
  uint64_t m_thumbnails = 0;
  bool m_cannotStart = false;
  std::vector<DescribeFailure> m_failures;
  FailureFn m_report;
};

}  // namespace qv
