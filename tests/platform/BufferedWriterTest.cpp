#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "TempDir.h"
#include "platform/BufferedWriter.h"
#include "platform/CodePage.h"

namespace qv {
namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every way of writing, mixed in a long run that flushes many times at the smallest
// capacity: the file holds exactly the bytes written, in order. Pieces reserved and
// committed shorter, texts appended through Buffer() with or without Wrote() before the
// next write, and high bytes converted to UTF-8 when asked.
TEST(BufferedWriterTest, EveryWayOfWritingKeepsTheBytesInOrder) {
  test::CTempDir dir;
  for (const bool utf8 : {false, true}) {
    const std::string path = dir.Path() + "/out.txt";
    std::string expected;
    {
      CBufferedWriter out(4096);
      ASSERT_TRUE(out.Create(path));
      out.SetUtf8(utf8);
      uint32_t x = 2463534242u;  // xorshift: the operations and their lengths
      for (int step = 0; step < 20000; ++step) {
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        const size_t length = x % 300;
        const std::string text(length, char('a' + step % 26));
        switch (x % 5) {
          case 0:
            out.Write(text);
            expected += text;
            break;
          case 1:
            out.Put(char(0xE1));  // "á" in the default code page
            expected += char(0xE1);
            break;
          case 2: {
            char* p = out.Reserve(length + 50);
            std::memcpy(p, text.data(), length);
            out.Commit(p + length);
            expected += text;
            break;
          }
          case 3:
            out.Buffer() += text;
            out.Wrote();
            expected += text;
            break;
          default:
            out.Buffer() += text;  // no Wrote(): the next write still comes after it
            expected += text;
            break;
        }
      }
      EXPECT_TRUE(out.Close());
    }
    EXPECT_EQ(ReadFile(path), utf8 ? AnsiToUtf8(expected) : expected) << utf8;
  }
}

// A writer with nowhere to write keeps everything: Buffer() gives all of it.
TEST(BufferedWriterTest, UnflushedBufferHoldsEverything) {
  CBufferedWriter text(SIZE_MAX / 2);
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    char* p = text.Reserve(20000);
    p[0] = char('0' + i % 10);
    text.Commit(p + 1);
    text.Write("ab");
    expected += char('0' + i % 10);
    expected += "ab";
  }
  EXPECT_EQ(text.Buffer(), expected);
}

}  // namespace
}  // namespace qv
