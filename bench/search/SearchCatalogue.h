// The search benchmarks' catalogue of 1,000,000 files, shared by bench/search and
// bench/viewer: 10 volumes "Disk0".."Disk9" of 100,000 files, 100 files per folder
// "folder0".., names in the style of photos, music, documents and sources (each a fifth).
// "*6.mp3" finds a tenth of the files.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "catwriter/CCatalogueWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Format.h"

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

}  // namespace qvbench
