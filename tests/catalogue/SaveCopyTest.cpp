/*
 * Tests SaveCopy, which writes a copy of an opened CCatalogueFile to a target path and returns a
 * SaveCopyResult, given a list of paths that are open as catalogues. Each test builds its files in
 * a ScopedFolder and records messages through CScopedRecordingMessages, so the message ids and
 * status texts of one copy can be compared. The cases cover a whole plain copy, a copy of a file
 * opened with a base offset, targets that resolve to an open catalogue, and open and write
 * failures.
 */
#include "catalogue/SaveCopy.h"
#include "platform/Files.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include "CatalogueTestUtil.h"
#include "catalogue/CCatalogueFile.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"

namespace {

// Deterministic filler where byte i is seed + 31*i + i/97, cut to 8 bits, so seed 1 gives 1, 32,
// 63 for i = 0..2; the i/97 term stops the sequence from repeating every 256 bytes.
std::vector<uint8_t> Bytes(size_t n, uint8_t seed) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = uint8_t(seed + i * 31 + i / 97);
  return v;
}

// The only open path is the source, but the target has another name, so the copy goes ahead.
TEST(SaveCopy, PlainCatalogueIsCopiedWhole) {
  qvtest::ScopedFolder dir;
  qv::CScopedRecordingMessages messages;
  std::vector<uint8_t> data = Bytes(100000, 1);
  CCatalogueFile source;
  ASSERT_TRUE(source.Open(dir.Write("a.qvd", data), 4));
  EXPECT_EQ(SaveCopy(source, dir.File("copy.qvd"), {dir.File("a.qvd")}), SaveCopyResult::Copied);
  EXPECT_EQ(dir.Read(dir.File("copy.qvd")), data);
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{kMsgCopyDone});
  std::vector<std::string> status = messages.StatusTexts();
  // At least two status texts are needed before indexing size() - 2: the final progress line and
  // the done line.
  ASSERT_GE(status.size(), 2u);
  EXPECT_EQ(status[status.size() - 2], qv::Utf8ToAnsi("Vytvářím kopii databáze..100%"));
  EXPECT_EQ(status.back(), qv::Utf8ToAnsi("Kopie databáze byla úspěšně vytvořena."));
}

// SetBase makes the catalogue start after the 5000 program bytes, so the copy runs from there to
// the end of the file, trailer included; the empty open list leaves nothing to clash with.
TEST(SaveCopy, SelfViewingCopyYieldsItsCatalogueAndTrailer) {
  qvtest::ScopedFolder dir;
  qv::CScopedRecordingMessages messages;
  std::vector<uint8_t> program = Bytes(5000, 9), catalogue = Bytes(3000, 3), trailer(16, 0x55);
  std::vector<uint8_t> exe = program;
  exe.insert(exe.end(), catalogue.begin(), catalogue.end());
  exe.insert(exe.end(), trailer.begin(), trailer.end());
  CCatalogueFile source;
  source.SetBase(int32_t(program.size()));
  ASSERT_TRUE(source.Open(dir.Write("viewer.exe", exe), 4));
  ASSERT_EQ(SaveCopy(source, dir.File("plain.qvd"), {}), SaveCopyResult::Copied);
  std::vector<uint8_t> expect = catalogue;
  expect.insert(expect.end(), trailer.begin(), trailer.end());
  EXPECT_EQ(dir.Read(dir.File("plain.qvd")), expect);
}

TEST(SaveCopy, TargetThatIsAnOpenCatalogueIsRefused) {
  qvtest::ScopedFolder dir;
  qv::CScopedRecordingMessages messages;
  std::vector<uint8_t> data = Bytes(100, 2);
  std::string open = dir.Write("open.qvd", data);
  // The sub folder must exist so that sub/../open.qvd names a real path.
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
  ASSERT_EQ(symlink(open.c_str(), dir.File("link.qvd").c_str()), 0);
  CCatalogueFile source;
  ASSERT_TRUE(source.Open(open, 4));
  // A parent hop, a dot segment and a symlink each spell the open file's path differently, and
  // each must match the open entry.
  for (std::string same : {dir.File("sub/../open.qvd"), dir.File("./open.qvd"), dir.File("link.qvd")}) {
    SCOPED_TRACE(same);
    // Cleared for each spelling so that each one is checked for exactly one message.
    messages.Clear();
    EXPECT_EQ(SaveCopy(source, same, {dir.File("other.qvd"), open}), SaveCopyResult::AlreadyOpen);
    EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{kMsgAlreadyOpen});
  }
  // A refused copy leaves the open catalogue's bytes as they were.
  EXPECT_EQ(dir.Read(open), data);
  EXPECT_FALSE(qv::SameFilePath(open, dir.File("open.qvd.bak")));
  EXPECT_TRUE(qv::SameFilePath(dir.File("sub/../new.qvd"), dir.File("new.qvd")));  // neither exists
}

TEST(SaveCopy, FailuresShowOneMessageAndLeaveNoTarget) {
  qvtest::ScopedFolder dir;
  qv::CScopedRecordingMessages messages;
  std::vector<uint8_t> data = Bytes(200000, 4);
  CCatalogueFile source;
  ASSERT_TRUE(source.Open(dir.Write("a.qvd", data), 4));
  // The target's folder does not exist, so opening fails with a single message.
  EXPECT_EQ(SaveCopy(source, dir.File("missing/copy.qvd"), {}), SaveCopyResult::OpenFailed);
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{kMsgOpenError});

  // A full disk: the file size limit stops the writes part-way.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // The soft limit is lowered to 70000 and restored afterwards, so the test is skipped when a
  // finite hard limit is below 300000.
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < 300000) GTEST_SKIP();
  messages.Clear();
  // SIGXFSZ would end the process when a write passes the limit; once it is ignored, the write
  // fails instead and SaveCopy sees the error.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // 70000 bytes is well under the 200000-byte source, so the copy stops part-way.
  small.rlim_cur = 70000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  SaveCopyResult result = SaveCopy(source, dir.File("full.qvd"), {});
  // The limit and the handler are restored before any check, so later writes in the process are
  // not cut short.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(result, SaveCopyResult::WriteFailed);
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{kMsgCopyWriteError});
  // The partly written full.qvd must be gone after the failure.
  EXPECT_NE(access(dir.File("full.qvd").c_str(), F_OK), 0);
}

}  // namespace
