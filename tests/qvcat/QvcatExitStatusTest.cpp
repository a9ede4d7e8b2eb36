// Exit status of every command on a damaged catalogue and on an output that cannot be
// written: a command that showed an error message exits 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../catalogue/RecordsTestUtil.h"
#include "QvcatRun.h"
#include "TestDataPath.h"
#include "catalogue/CatalogueHeader.h"

namespace {

std::string Sample() {
  return qvtest::TestDataPath("../../samples/sample.qvd");
}

// A volume record of version 0x200 whose comment size (stored in 32 bits there) claims
// almost 4 GiB: a catalogue of a few hundred bytes.
std::string HugeCommentCatalogue(const qvtest::ScopedFolder& dir) {
  qv::VolumeSpec volumeSpec = qvtest::NamedVolume("Disk");
  volumeSpec.record.m_version = 0x200;
  volumeSpec.record.m_oldCommentSize = 16;
  volumeSpec.comments = {"note"};
  qv::CVolumeWriter volume(volumeSpec);
  volume.AddFile(qvtest::File("a.txt", 1));
  qv::CCatalogueWriter catalogue;
  qvtest::AddVolume(catalogue, volume);
  std::vector<uint8_t> bytes = catalogue.Build().value();
  const uint32_t record = qv::LoadLe32(bytes.data() + qv::kVolumeTableOffset);
  const size_t oldCommentSize = record + 424;  // the field before the record's magic
  EXPECT_EQ(qv::LoadLe32(bytes.data() + oldCommentSize), 16u);
  for (int i = 0; i < 4; ++i) bytes[oldCommentSize + i] = i == 0 ? 0xF0 : 0xFF;
  return dir.Write("huge.qvd", bytes);
}

TEST(QvcatExitStatus, ErrorMessagesMeanFailure) {
  qvtest::ScopedFolder dir;
  const std::string huge = HugeCommentCatalogue(dir);
  // A folder where the HTML main page should go: its subfolder can be made, the page
  // itself cannot be written.
  const std::string blocked = dir.File("blocked.htm");
  ASSERT_EQ(::mkdir(blocked.c_str(), 0755), 0);
  const std::string full = "/dev/full";
  struct Case {
    const char* what;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"volumes, damaged comment", {"volumes", huge}},
      {"ls without path, damaged comment", {"ls", huge}},
      {"tree of a damaged volume", {"tree", huge}},
      {"desc of a damaged volume comment", {"desc", huge, "Disk"}},
      {"html main page unwritable",
       {"export", Sample(), "--format", "html", "-o", blocked}},
      {"xml on a full disk", {"export", Sample(), "--format", "xml", "-o", full}},
      {"tab on a full disk", {"export", Sample(), "--format", "tab", "-o", full}},
      {"stats on a full disk", {"stats", Sample(), "-o", full}},
      {"search on a full disk", {"search", Sample(), "--name", "*", "-o", full}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const qvtest::RunResult r = qvtest::RunQvcat(dir.Path(), c.args);
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_FALSE(r.err.empty());
    EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << r.err;
  }
  // The sound sample reads without a message.
  EXPECT_EQ(qvtest::RunQvcat(dir.Path(), {"volumes", Sample()}).status, 0);
}

}  // namespace
