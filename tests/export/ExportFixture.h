// The sample catalogue of the export tests and what every test needs around it: a
// fresh folder (also the registry folder), UTC, the catalogue opened as qvcat and the
// viewer open it, and requests for RunSpecialExport.
//
// Sample (ANSI names):
//   slot 0 "Disk1" (hard disk), comment "Vol<TAB>note;x<CR LF>end", added 14.11.2023
//     readme.txt        100 B, ra, rating 2
//     foto\             rating 3, comment slot 1 "fold;er<CR LF>c"
//       a.jpg           2048 B, picture description with color.jpg as thumbnail
//       b&c.txt         5 B, text description "a;b<CR LF>c"
//       2003\        (folder)
//         x<y>.txt      0 B, time 0
//     pack.zip          archive, 300 B
//       inner.txt       10 B
//   slot 1 "CD&Music" (CD), one file song.mp3
//   slot 2 "Net" (network), no folders and no files
//   categories: "Hudba" { a.jpg, the volume CD&Music, the folder foto, "Rock" { readme.txt } },
//               "Prázdná" {}
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TestDataPath.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Categories.h"
#include "catalogue/DisplayName.h"
#include "catalogue/Profile.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/CategoryWriter.h"
#include "catwriter/DescriptionWriter.h"
#include "catwriter/VolumeWriter.h"
#include "export/SpecialExport.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "platform/Messages.h"
#include "platform/Registry.h"

namespace exporttest {

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline bool Exists(const std::string& path) { return std::filesystem::exists(path); }

inline std::string Ansi(const char* utf8) { return qv::Utf8ToAnsi(utf8); }

inline std::string TestData(const std::string& name) { return qvtest::TestDataPath(name); }

// Runs a shell command; its exit status.
inline int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

inline const uint64_t kAdded = qv::UnixToFileTime(1700000000);     // 14.11.2023 22:13:20 UTC
inline const uint64_t kFileTime = qv::UnixToFileTime(1000000000);  // 9.9.2001 1:46:40 UTC

struct SampleOffsets {
  uint32_t readme = 0, aJpg = 0, foto = 0;
};

inline qv::VolumeSpec Volume(const std::string& name, uint32_t type) {
  qv::VolumeSpec volumeSpec;
  volumeSpec.record.m_name = name;
  volumeSpec.record.m_type = type;
  volumeSpec.autoStats = false;
  return volumeSpec;
}

inline qv::FileSpec File(const std::string& name, uint64_t size, uint16_t rating = 0) {
  qv::FileSpec f;
  f.name = name;
  f.size = size;
  f.rating = rating;
  f.time = kFileTime;
  return f;
}

inline qv::FolderSpec Folder(const std::string& name, uint16_t attributes = 0x10,
                             uint16_t commentSlot = 0, uint8_t rating = 0, uint64_t time = 0,
                             uint64_t size = 0) {
  qv::FolderSpec f;
  f.name = name;
  f.attributes = attributes;
  f.commentSlot = commentSlot;
  f.rating = rating;
  f.time = time;
  f.size = size;
  return f;
}

inline std::string PictureBlock(const std::string& jpeg) {
  MediaInfo info;
  info.kind = kDescPicture;
  info.thumbWidth = 32, info.thumbHeight = 16, info.thumbBits = 24;
  info.formatName = "JPEG";
  info.pictureWidth = 640, info.pictureHeight = 320, info.pictureBits = 24;
  const std::vector<uint8_t> bytes =
      qv::MediaDescription(info, std::vector<uint8_t>(jpeg.begin(), jpeg.end()));
  return std::string(bytes.begin(), bytes.end());
}

// The sample catalogue's bytes; `categories` false leaves the category block out.
inline std::vector<uint8_t> BuildSample(const std::string& jpeg, SampleOffsets* o,
                                        bool categories = true) {
  qv::VolumeSpec spec0 = Volume("Disk1", kVolumeHardDisk);
  spec0.record.m_addedTime = kAdded;
  spec0.record.m_totalSize = 2463;
  spec0.record.m_fileCount = 5;
  spec0.record.m_folderCount = 2;
  spec0.comments = {"Vol\tnote;x\r\nend", "fold;er\r\nc"};
  auto w0 = std::make_shared<qv::CVolumeWriter>(spec0);
  qv::FileSpec readme = File("readme.txt", 100, 2);
  readme.attributes = 0x21;
  o->readme = w0->AddFile(readme);
  o->foto = w0->BeginFolder(Folder("foto", 0x10, 1, 3, kFileTime));
  qv::FileSpec a = File("a.jpg", 2048);
  a.description = PictureBlock(jpeg);
  o->aJpg = w0->AddFile(a);
  qv::FileSpec b = File("b&c.txt", 5);
  const std::vector<uint8_t> text = qv::TextDescription(std::string("a;b\r\nc"));
  b.description.assign(text.begin(), text.end());
  w0->AddFile(b);
  w0->BeginFolder(Folder("2003"));
  qv::FileSpec xy = File("x<y>.txt", 0);
  xy.time = 0;
  w0->AddFile(xy);
  w0->EndFolder();
  w0->EndFolder();
  w0->BeginFolder(Folder("pack.zip", 0x8020, 0, 0, 0, 300));
  w0->AddFile(File("inner.txt", 10));
  w0->EndFolder();

  qv::VolumeSpec spec1 = Volume("CD&Music", kVolumeCdDvd);
  spec1.record.m_totalSize = 4000000;
  spec1.record.m_fileCount = 1;
  auto w1 = std::make_shared<qv::CVolumeWriter>(spec1);
  w1->AddFile(File("song.mp3", 4000000, 4));
  auto w2 = std::make_shared<qv::CVolumeWriter>(Volume("Net", kVolumeNetwork));

  qv::CCatalogueWriter catalogue;
  catalogue.SetCreationTime(kAdded);
  for (auto& w : {w0, w1, w2}) catalogue.AddVolume([w](uint32_t start) { return w->Build(start); });
  if (categories) {
    using namespace qv;
    std::vector<CategorySpec> top = {
        CategoryFolderSpec("Hudba", {FileRefSpec(0, o->aJpg, "\\foto"), VolumeRefSpec(1),
                                     FolderRefSpec(0, o->foto, ""),
                                     CategoryFolderSpec("Rock", {FileRefSpec(0, o->readme, "")})}),
        CategoryFolderSpec(Utf8ToAnsi("Prázdná"))};
    catalogue.SetCategoryBlock([top](uint32_t) { return BuildCategoryBlock(top); });
  }
  return catalogue.Build().value_or(std::vector<uint8_t>());
}

// A fresh folder for each test, the registry in it, UTC, the sample opened.
class ExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : "/tmp") + "/qvexportXXXXXX";
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    m_dir = buf.data();
    setenv("QV_REGISTRY_DIR", m_dir.c_str(), 1);
    setenv("TZ", "UTC", 1);
    tzset();
    qv::Registry::ResetInstance(m_dir);
    qv::ReloadDateTimeFormats();
    qv::SetCodePage(1250);
    m_jpeg = ReadFile(TestData("jpeg/color.jpg"));
    ASSERT_FALSE(m_jpeg.empty());
  }
  void TearDown() override {
    m_doc.reset();
    qv::Registry::ResetInstance();
    std::error_code ec;
    std::filesystem::remove_all(m_dir, ec);
  }

  // Writes the catalogue as `name` and opens it.
  void Open(const std::vector<uint8_t>& bytes, const std::string& name = "Sample.qvd") {
    const std::string path = Path(name);
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    m_doc = std::make_unique<CQuorvaneDoc>();
    ASSERT_TRUE(m_doc->OnOpenDocument(path));
  }
  void OpenSample(bool categories = true) { Open(BuildSample(m_jpeg, &m_offsets, categories)); }

  qv::ExportRequest Request(uint32_t what, uint32_t format, const std::string& out) {
    qv::ExportRequest r;
    r.table = m_doc->Volumes();
    r.catalogueTitle = m_doc->Title();
    r.outputPath = Path(out);
    r.what = what;
    r.format = format;
    if (what == qv::kWhatCurrentCategory || what == qv::kWhatAllCategories)
      r.categoryFolders = qv::CategoryFoldersFor(what, m_doc->Categories(), nullptr);
    return r;
  }
  // The category folder named `name` at the top level.
  CTreeNode* TopCategory(const std::string& name) {
    for (CTreeNode* n : m_doc->Categories().TopLevel())
      if (auto* f = dynamic_cast<CCategoryFolder*>(n); f && f->m_name == name) return n;
    return nullptr;
  }
  CVolumeRecord VolumeAt(uint32_t slot) {
    CVolumeRecord r;
    EXPECT_TRUE(ReadVolume(m_doc->Volumes(), slot, r));
    return r;
  }
  void SetDword(const char* section, const char* name, uint32_t value) {
    qv::Registry::Instance().SetDword(qv::Hive::CurrentUser, qv::ViewerSectionKey(section), name,
                                      value);
  }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }

  std::string m_dir;
  std::string m_jpeg;
  SampleOffsets m_offsets;
  std::unique_ptr<CQuorvaneDoc> m_doc;
  qv::CScopedRecordingMessages m_messages;
};

}  // namespace exporttest
