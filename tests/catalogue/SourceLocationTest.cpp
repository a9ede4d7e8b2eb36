// Locating catalogued entries at their source paths, in a temporary folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "catalogue/CVolumeRecord.h"
#include "catalogue/SourceLocation.h"
#include "platform/CodePage.h"

namespace fs = std::filesystem;
using qv::SourceEntry;

namespace {

// Each test gets a fresh temporary folder named by process id and test name: an empty photos
// folder that serves as the volume's source path, and a copy folder holding a.jpg and
// Docs/pack.zip.
class SourceLocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_dir = fs::temp_directory_path() /
            ("qv_source_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes anything left from an earlier run with the same name.
    fs::remove_all(m_dir);
    fs::create_directories(m_dir / "photos");
    fs::create_directories(m_dir / "copy" / "Docs");
    std::ofstream(m_dir / "copy" / "a.jpg") << "x";
    std::ofstream(m_dir / "copy" / "Docs" / "pack.zip") << "x";
    m_volume.m_type = kVolumeHardDisk;
    m_volume.m_sourcePath = (m_dir / "photos").string();
  }
  void TearDown() override { fs::remove_all(m_dir); }

  // Builds an entry with this name inside the listed folders, outermost first, as the archive
  // test's relative path Docs\pack.zip shows.
  static SourceEntry File(const std::string& name, std::vector<SourceEntry::Folder> folders = {}) {
    SourceEntry e;
    e.name = name;
    e.folders = std::move(folders);
    return e;
  }

  fs::path m_dir;
  CVolumeRecord m_volume;
};

}  // namespace

TEST_F(SourceLocationTest, TriesTheSourcePathThenEachAdditionalPath) {
  // photos has no a.jpg, so the report shows the tried path, with the name joined on by a
  // backslash.
  qv::SourceLocation missing = qv::LocateAtSource(m_volume, File("a.jpg"));
  EXPECT_FALSE(missing.found);
  EXPECT_NE(missing.report.find(qv::Utf8ToAnsi("Zdrojová cesta: ") + (m_dir / "photos").string() +
                                "\\a.jpg\n"),
            std::string::npos)
      << missing.report;

  // D:\Copy is no path here: reported with its number, then the second path is found.
  m_volume.m_sourcePaths[0] = "D:\\Copy";
  // Report numbers count from one, so this slot 2 appears as #3 below.
  m_volume.m_sourcePaths[2] = (m_dir / "copy").string();
  qv::SourceLocation found = qv::LocateAtSource(m_volume, File("a.jpg"));
  EXPECT_TRUE(found.found);
  EXPECT_EQ(found.path, (m_dir / "copy" / "a.jpg").string());

  // A UNC path is not a path on this system, so after this change no slot finds the file.
  m_volume.m_sourcePaths[2] = "\\\\server\\share";
  qv::SourceLocation none = qv::LocateAtSource(m_volume, File("a.jpg"));
  EXPECT_FALSE(none.found);
  // rfind with position 0 checks that the report begins with the failure text.
  EXPECT_EQ(none.report.rfind(qv::Utf8ToAnsi("Nepodařilo se nalézt"), 0), 0u);
  EXPECT_NE(none.report.find(qv::Utf8ToAnsi("Nová zdrojová cesta #1: D:\\Copy\\a.jpg\n")),
            std::string::npos);
  EXPECT_NE(none.report.find(qv::Utf8ToAnsi("Nová zdrojová cesta #3: \\\\server\\share\\a.jpg\n")),
            std::string::npos);
  EXPECT_EQ(none.report.find("#2"), std::string::npos) << "an empty path is skipped";

  // The found file is at the source path itself when it is there.
  std::ofstream(m_dir / "photos" / "a.jpg") << "x";
  EXPECT_EQ(qv::LocateAtSource(m_volume, File("a.jpg")).path,
            (m_dir / "photos" / "a.jpg").string());
}

// The source path ends in a backslash, and the joined path still comes out as copy/Docs/pack.zip.
TEST_F(SourceLocationTest, AnArchiveMemberIsItsOutermostArchiveAndFoldersMustBeFolders) {
  m_volume.m_sourcePath = (m_dir / "copy").string() + "\\";
  // The member lies inside inner.tar inside pack.zip; the location stops at the outermost archive
  // and reports it as a file.
  SourceEntry member = File("in.txt", {{"Docs", false}, {"pack.zip", true}, {"inner.tar", true}});
  qv::SourceLocation zip = qv::LocateAtSource(m_volume, member);
  EXPECT_TRUE(zip.found);
  EXPECT_FALSE(zip.folder);
  EXPECT_EQ(zip.relative, "Docs\\pack.zip");
  EXPECT_EQ(zip.path, (m_dir / "copy" / "Docs" / "pack.zip").string());

  SourceEntry docs = File("Docs");
  docs.folder = true;
  EXPECT_TRUE(qv::LocateAtSource(m_volume, docs).found);
  EXPECT_FALSE(qv::LocateAtSource(m_volume, File("Docs")).found) << "a folder is no file";
  SourceEntry notFolder = File("a.jpg");
  notFolder.folder = true;
  // An existing file asked for as a folder is not found either.
  EXPECT_FALSE(qv::LocateAtSource(m_volume, notFolder).found);
}

TEST_F(SourceLocationTest, HostileNamesLocateNothingAndAFifoIsNotOpened) {
  m_volume.m_sourcePath = (m_dir / "copy" / "Docs").string();
  // Dot names, an empty name, names with either separator and a name holding a NUL are each tried
  // both as the entry name and as a folder on its path.
  for (const std::string& name :
       std::vector<std::string>{"..", ".", "", "../a.jpg", "..\\a.jpg", std::string("a\0b", 3)}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(qv::LocateAtSource(m_volume, File(name)).found);
    EXPECT_FALSE(qv::LocateAtSource(m_volume, File("a.jpg", {{name, false}})).found);
  }
  // With no writer present, opening a FIFO for reading would block, so the call returning shows
  // that only its existence was checked.
  ASSERT_EQ(::mkfifo((m_dir / "copy" / "Docs" / "pipe").c_str(), 0600), 0);
  EXPECT_TRUE(qv::LocateAtSource(m_volume, File("pipe")).found);  // returns: nothing opened
}

// An FTP volume is reported found without any lookup, and its path is joined with forward slashes;
// a name that contains a slash still fails.
TEST_F(SourceLocationTest, FtpVolumesAreNotTested) {
  m_volume.m_type = kVolumeFtp;
  m_volume.m_sourcePath = "/pub";
  qv::SourceLocation ftp = qv::LocateAtSource(m_volume, File("debian.iso", {{"linux", false}}));
  EXPECT_TRUE(ftp.found);
  EXPECT_TRUE(ftp.ftp);
  EXPECT_EQ(ftp.path, "/pub/linux/debian.iso");
  EXPECT_FALSE(qv::LocateAtSource(m_volume, File("a/b")).found);
}

// Only slash-rooted paths count as local: backslashes become slashes and code page bytes become
// UTF-8, while drive paths, UNC paths and empty paths give nullopt.
TEST(LocalSourcePath, ConvertsOnlyPathsOfThisSystem) {
  EXPECT_EQ(qv::LocalSourcePath("/mnt/copy\\Docs\\a.txt"), "/mnt/copy/Docs/a.txt");
  EXPECT_EQ(qv::LocalSourcePath("/data/\xe8tenka"), "/data/čtenka");  // Windows-1250 č
  EXPECT_EQ(qv::LocalSourcePath("C:\\Photos\\a.jpg"), std::nullopt);
  EXPECT_EQ(qv::LocalSourcePath("\\\\server\\share"), std::nullopt);
  EXPECT_EQ(qv::LocalSourcePath(""), std::nullopt);
}
