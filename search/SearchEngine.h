// The search run: walks a scope of an open catalogue, tests every folder and file with
// MatchRecord and hands the rows, counts, status texts and progress to a sink that the
// search dialog implements (qvcat and the tests collect them).
//
// Threads and the lock. A run happens on one worker thread (CSearchWorker) or, for
// qvcat and tests, on the caller's (RunSearch). The request's lock guards the catalogue
// file, whose one position every reader of the document shares. The worker holds it for
// every catalogue read and releases it once per visited item; the lock is fair, so a
// dialog thread that waits for it reads the catalogue between two items; every sink call is made with the lock released,
// so a sink may wait for the dialog thread without either thread waiting on the other.
// The stop flag is polled once per item.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "catalogue/CTreeNode.h"
#include "catalogue/VolumeReader.h"
#include "platform/FairLock.h"
#include "search/ResultRows.h"
#include "search/SearchCriteria.h"

namespace qv {

// Texts and messages of a run.
enum : uint32_t {
  kStrSearchButton = 169,   // "&Hledej!"
  kStrStopButton = 170,     // "&Stop"
  kStrCurrentVolume = 202,  // "Aktuální jednotka: %s"
};

// "Aktuální jednotka: %s" of `volumeName` (202).
std::string CurrentVolumeText(const std::string& volumeName);

// What the search dialog does with the worker's notifications. Calls come from the
// thread that runs the search, never with the lock held.
class ISearchSink {
 public:
  virtual ~ISearchSink() = default;

  // The run starts: disable the main window (the dialog stays usable).
  virtual void OnRunStarted() {}
  // The Search button's text: "&Stop" while running, "&Hledej!" at the end.
  virtual void OnButtonText(const std::string& ansiText) {}
  // "Aktuální jednotka: %s" with the volume being walked.
  virtual void OnStatus(const std::string& ansiText) {}
  // Clear the result list (freeing its rows), disable "Ukázat soubor", show "0".
  virtual void OnClearResults() = 0;
  // Append the rows of `batch` at the end of the list (AppendRows, or the whole
  // container moved); the run clears the batch afterwards either way. False when the
  // list cannot hold them: the run stops with message 116.
  virtual bool OnRows(ResultRows& batch) = 0;
  // The found count ("%lu").
  virtual void OnFoundCount(uint32_t count) {}
  // The progress bar, 0..100.
  virtual void OnProgress(int percent) {}
  // Redrawing of the list off (find in already found) and on again.
  virtual void OnRedraw(bool on) {}
  // The wait cursor while duplicates are grouped.
  virtual void OnWaitCursor(bool on) {}
  // Memory ran out: the run stops and RunSearch returns 1. Like every call this comes
  // from the run's thread, so the run shows no message itself: a dialog's sink hands
  // message 116 to its own thread, a caller on the run's thread shows it on return.
  virtual void OnOutOfMemory() {}

  // Find in already found: the rows listed, read by the run without a lock: the list
  // holds still while a run goes (it changes only through OnDropRows, after the run's
  // last read); at the end the rows that failed, dropped at once (the others keep their
  // order). nullptr: no rows.
  virtual const ResultRows* FoundRows() = 0;
  virtual void OnDropRows(const std::vector<bool>& drop) = 0;

  // The run has ended: enable the main window; in duplicates mode forget the sort
  // column (the list keeps the group order), otherwise sort the list by the current
  // sort column and direction.
  virtual void OnRunEnded(bool duplicatesMode) {}
};

struct SearchRequest {
  // The document's volume table (its file, volume positions and the volume records
  // the tree keeps).
  VolumeTable table;
  CFairLock* lock = nullptr;  // the document's lock
  std::atomic<bool>* stop = nullptr;
  SearchCriteria* criteria = nullptr;  // used by the run alone while it lasts
  ISearchSink* sink = nullptr;
  // Scope "selected volumes": the identities (file area positions) of the volumes.
  std::vector<uint32_t> selectedVolumes;
  // Category scopes: the category folders to walk (owned by the document).
  std::vector<CTreeNode*> categoryFolders;
  // Letter case of the names shown (the "Show" setting).
  uint32_t show = 0;
};

// One whole run (steps: start, find in already found or walk, duplicates, end). Returns
// 0; 1 when memory ran out (the sink was told, the list holds the rows found before);
// -1 when the request lacks its sink, criteria, lock or stop flag.
int RunSearch(SearchRequest& request);

// The worker thread of the search dialog.
//
// States: Idle -> Start() -> Running -> RequestStop() -> Stopping -> the run ends
// through its last step -> Finished (IsRunning() false) -> Join() or the next Start()
// -> Idle. A run always ends through the end step of RunSearch, completed or stopped.
// Only one run at a time: Start() refuses while a run is going.
class CSearchWorker {
 public:
  CSearchWorker() = default;
  ~CSearchWorker();
  CSearchWorker(const CSearchWorker&) = delete;
  CSearchWorker& operator=(const CSearchWorker&) = delete;

  // Starts RunSearch(request) on a new thread with this worker's stop flag in place of
  // request.stop; false while a run is going or when the thread cannot be started.
  bool Start(SearchRequest request);
  // Sets the stop flag; the worker sees it at the next item.
  void RequestStop() { m_stop = true; }
  // True until the worker has finished its end step (the dialog dispatches its
  // messages while it waits for this to turn false).
  bool IsRunning() const { return m_running; }
  // Waits for the thread to end.
  void Join();
  std::atomic<bool>& StopFlag() { return m_stop; }

 private:
  std::thread m_thread;
  SearchRequest m_request;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_running{false};
};

}  // namespace qv
