// The search benchmarks' catalogue of 1,000,000 files, shared by bench/search and
// bench/viewer: 10 volumes "Disk0".."Disk9" of 100,000 files, 100 files per folder
// "folder0".., names in the style of photos, music, documents and sources (each a fifth).
// "*6.mp3" finds a tenth of the files.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/CQuorvaneDoc.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Format.h"
#include "search/SearchEngine.h"

namespace qvbench {

constexpr int kSearchVolumes = 10;
constexpr int kSearchFilesPerVolume = 100000;
constexpr int kSearchFilesPerFolder = 100;
constexpr int kSearchFiles = kSearchVolumes * kSearchFilesPerVolume;

inline std::string SearchFileName(int i) {
  switch (i % 5) {
    case 0:
      return "IMG_" + std::to_string(100000 + i).substr(1) + ".jpg";
    case 1:
      return "track" + std::to_string(i % 97) + " - song " + std::to_string(i) + ".mp3";
    case 2:
      return "Holiday report " + std::to_string(i) + ".docx";
    case 3:
      return "src_module_" + std::to_string(i) + ".cpp";
    default:
      return "holyday" + std::to_string(i) + ".txt";
  }
}

// Writes the catalogue to `path`; `names`, when given, receives every file name in
// catalogue order.
inline bool WriteSearchCatalogue(const std::string& path, std::vector<std::string>* names) {
  qv::CCatalogueWriter writer;
  std::vector<std::unique_ptr<qv::CVolumeWriter>> volumes;
  int n = 0;
  for (int v = 0; v < kSearchVolumes; ++v) {
    qv::VolumeSpec volumeSpec;
    volumeSpec.record.m_name = "Disk" + std::to_string(v);
    volumeSpec.record.m_type = 3;
    volumes.push_back(std::make_unique<qv::CVolumeWriter>(volumeSpec));
    qv::CVolumeWriter& w = *volumes.back();
    for (int f = 0; f < kSearchFilesPerVolume / kSearchFilesPerFolder; ++f) {
      qv::FolderSpec folder;
      folder.name = "folder" + std::to_string(f);
      w.BeginFolder(folder);
      for (int i = 0; i < kSearchFilesPerFolder; ++i, ++n) {
        qv::FileSpec file;
        file.name = SearchFileName(n);
        file.size = uint64_t(n) * 37 % 100000;
        file.time = qv::UnixToFileTime(1041379200LL + n);
        w.AddFile(file);
        if (names != nullptr) names->push_back(file.name);
      }
      w.EndFolder();
    }
    writer.AddVolume([&w](uint32_t start) { return w.Build(start); });
  }
  return writer.WriteTo(path);
}

// The engine alone on a catalogue: RunSearch with a sink that counts the rows and keeps
// none, the measure the search benchmarks compare with.
class CEngineRun {
 public:
  // Opens `path` and builds the criteria of `fields`; false when either fails.
  bool Open(const std::string& path, const qv::SearchProfile& fields) {
    if (!m_doc.OnOpenDocument(path) || !qv::BuildSearchCriteria(fields, &m_criteria))
      return false;
    for (uint32_t s = 0; s < m_doc.VolumeCount(); ++s)
      m_positions.push_back(m_doc.VolumePosition(s));
    m_request.table = {m_doc.File(), m_positions, m_doc.VolumeCount(), {}};
    m_request.lock = &m_lock;
    m_request.stop = &m_stop;
    m_request.criteria = &m_criteria;
    m_request.sink = &m_sink;
    return true;
  }
  // One whole search; the rows it found.
  size_t Run() {
    qv::RunSearch(m_request);
    return m_sink.rows;
  }

 private:
  class CCountingSink : public qv::ISearchSink {
   public:
    void OnClearResults() override { rows = 0; }
    bool OnRows(qv::ResultRows& batch) override {
      rows += batch.Size();
      return true;
    }
    const qv::ResultRows* FoundRows() override { return nullptr; }
    void OnDropRows(const std::vector<bool>&) override {}
    size_t rows = 0;
  };

  CQuorvaneDoc m_doc;
  qv::SearchCriteria m_criteria;
  std::vector<uint32_t> m_positions;
  qv::CFairLock m_lock;
  std::atomic<bool> m_stop{false};
  CCountingSink m_sink;
  qv::SearchRequest m_request;
};

}  // namespace qvbench
