// Catalogues for the search engine tests, built with catwriter in a fresh folder
// (also the registry folder), opened as a document, with the volume table and the
// categories the engine takes.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Categories.h"
#include "catalogue/VolumeReader.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/CategoryWriter.h"
#include "catwriter/ChunkWriter.h"
#include "catwriter/DescriptionWriter.h"
#include "catwriter/VolumeWriter.h"
#include "platform/Format.h"
#include "resources/viewer/ViewerStrings.h"
#include "search/SearchCriteria.h"
#include "search/SearchEngine.h"
#include "search/SearchResultsSink.h"
#include "search/SearchTestEnv.h"

namespace qv::test {

// 1 January 2003 plus `days` and the time of day, UTC.
inline uint64_t Utc(int days, int hour = 12, int minute = 0, int second = 0) {
  return UnixToFileTime(1041379200LL + days * 86400LL + hour * 3600 + minute * 60 + second);
}

inline FileSpec FileEntry(const std::string& name, uint64_t size, uint16_t rating = 0,
                          uint64_t time = 0) {
  FileSpec f;
  f.name = name;
  f.size = size;
  f.rating = rating;
  f.time = time != 0 ? time : Utc(0);
  return f;
}

inline FileSpec WithDescription(FileSpec f, const std::string& text) {
  std::vector<uint8_t> block = TextDescription(text);
  f.description.assign(block.begin(), block.end());
  return f;
}

// Stored contents in stored chunks of `chunkSize` bytes.
inline FileSpec WithContents(FileSpec f, const std::string& data, uint32_t chunkSize = 32768) {
  ChunkWriter chunks;
  chunks.StoredInChunks(std::vector<uint8_t>(data.begin(), data.end()), chunkSize);
  f.contents.assign(chunks.Bytes().begin(), chunks.Bytes().end());
  return f;
}

inline FolderSpec FolderEntry(const std::string& name, uint8_t rating = 0,
                              uint16_t commentSlot = 0) {
  FolderSpec f;
  f.name = name;
  f.rating = rating;
  f.commentSlot = commentSlot;
  f.time = Utc(0);
  return f;
}

inline VolumeSpec Volume(const std::string& name, std::vector<std::string> comments = {}) {
  VolumeSpec volumeSpec;
  volumeSpec.record.m_name = name;
  volumeSpec.record.m_type = kVolumeHardDisk;
  volumeSpec.comments = std::move(comments);
  return volumeSpec;
}

// A catalogue being built: volumes are written in the order they are added.
class SearchCatalogue : public ConfigFolderTest {
 protected:
  CVolumeWriter& AddVolume(VolumeSpec volumeSpec) {
    m_volumes.push_back(std::make_unique<CVolumeWriter>(std::move(volumeSpec)));
    CVolumeWriter* w = m_volumes.back().get();
    m_writer.AddVolume([w](uint32_t start) { return w->Build(start); });
    return *w;
  }
  void SetCategories(std::vector<CategorySpec> top) {
    m_writer.SetCategoryBlock([top](uint32_t) { return BuildCategoryBlock(top); });
  }

  // Writes and opens the catalogue; loads the categories.
  void Open() {
    ASSERT_TRUE(m_writer.WriteTo(Path("c.qvd")));
    ASSERT_TRUE(m_doc.OnOpenDocument(Path("c.qvd")));
    m_positions.clear();
    for (uint32_t slot = 0; slot < m_doc.VolumeCount(); ++slot)
      m_positions.push_back(m_doc.VolumePosition(slot));
    ASSERT_TRUE(m_categories.Load(Table(), m_doc.CategoryPosition()));
  }
  VolumeTable Table() { return {m_doc.File(), m_positions, m_doc.VolumeCount(), {}}; }
  uint32_t Identity(uint32_t slot) {
    CVolumeRecord record;
    EXPECT_TRUE(ReadVolume(Table(), slot, record));
    return record.m_fileArea;
  }

  // Builds criteria from dialog fields and runs a search into m_sink on this thread.
  bool Search(const SearchProfile& fields, std::vector<uint32_t> selected = {},
              std::vector<CTreeNode*> categories = {}) {
    if (!BuildSearchCriteria(fields, &m_criteria)) return false;
    SearchRequest request;
    request.table = Table();
    request.lock = &m_lock;
    request.stop = &m_stop;
    request.criteria = &m_criteria;
    request.sink = &m_sink;
    request.selectedVolumes = std::move(selected);
    request.categoryFolders = std::move(categories);
    return RunSearch(request) == 0;
  }
  std::vector<std::string> Names() { return m_sink.ColumnTexts(kResName); }
  std::vector<std::string> Paths() { return m_sink.ColumnTexts(kResPath); }

  CCatalogueWriter m_writer;
  std::vector<std::unique_ptr<CVolumeWriter>> m_volumes;
  CQuorvaneDoc m_doc;
  std::vector<uint32_t> m_positions;
  CCategories m_categories;
  SearchCriteria m_criteria;
  CFairLock m_lock;
  std::atomic<bool> m_stop{false};
  CSearchResultsSink m_sink;
};

// Fields for "every entry": the mask "*", whole database.
inline SearchProfile AllFields() {
  SearchProfile f;
  f.what = "*";
  f.scope = kScopeWholeDatabase;
  return f;
}

}  // namespace qv::test
