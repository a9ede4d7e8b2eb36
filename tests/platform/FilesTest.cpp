// The shared file rules: whole writes, the same-file check, name extensions, and the
// little-endian loads and stores.
#include "platform/Files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "TempDir.h"
#include "platform/LeBytes.h"

namespace qv {
namespace {

TEST(Files, ExtensionsOfNames) {
  const struct {
    const char* name;
    const char* dotted;
  } cases[] = {
      {"a.b.txt", ".txt"}, {"README", ""}, {"name.", "."}, {".bashrc", ".bashrc"},
      {"archive.TAR", ".TAR"}, {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DottedExtension(c.name), c.dotted);
    EXPECT_EQ(Extension(c.name), std::string(c.dotted).substr(c.dotted[0] ? 1 : 0));
  }
}

TEST(Files, WriteAllAndSameFile) {
  qv::test::CTempDir dir;
  const std::string path = dir.Path() + "/out.bin";
  const std::string data(300000, 'x');  // more than one pipe or page at a time
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(WriteAll(fd, data));
  ::close(fd);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(size_t(st.st_size), data.size());
  EXPECT_FALSE(WriteAll(-1, data));  // a failure is reported, not retried forever

  EXPECT_TRUE(SameFilePath(path, dir.Path() + "/./out.bin"));
  ASSERT_EQ(::symlink(path.c_str(), (dir.Path() + "/link").c_str()), 0);
  EXPECT_TRUE(SameFilePath(dir.Path() + "/link", path));
  EXPECT_FALSE(SameFilePath(path, dir.Path() + "/other.bin"));
  EXPECT_TRUE(SameFilePath(dir.Path() + "/sub/../new", dir.Path() + "/new"));  // neither exists
}

TEST(LeBytes, LoadsAndStores) {
  const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0xF8};
  EXPECT_EQ(LoadLe16(bytes), 0x0201u);
  EXPECT_EQ(LoadLe32(bytes), 0x04030201u);
  EXPECT_EQ(LoadLe32(bytes + 4), 0xF8070605u);  // the top bit stays unsigned
  EXPECT_EQ(LoadLe64(bytes), 0xF807060504030201ull);
  uint8_t out[4] = {};
  StoreLe32(out, 0xA1B2C3D4u);
  EXPECT_EQ(out[0], 0xD4);
  EXPECT_EQ(out[3], 0xA1);
  EXPECT_EQ(LoadLe32(out), 0xA1B2C3D4u);
}

}  // namespace
}  // namespace qv
