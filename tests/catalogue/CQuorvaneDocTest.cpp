/*
 * Tests of opening catalogues into CQuorvaneDoc: plain files checked by header version and magic,
 * self-viewing copies found through a trailer at the end of an executable, volume table bounds,
 * and the password prompt. Each case writes bytes into a scoped folder, opens them under a
 * recorder of shown messages and compares the message ids. A failed open must leave no file and no
 * volume data behind.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <optional>

#include "CatalogueTestUtil.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catwriter/ByteWriter.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/SelfViewingCopy.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "resources/viewer/ViewerStrings.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds a catalogue with the given version and slot count; volume i gets 10 + i bytes of value i,
// so region sizes and positions differ and can be checked.
Bytes Catalogue(uint32_t version = 0x102, uint32_t slots = 0, int volumes = 0) {
  qv::CCatalogueWriter w;
  w.SetVersion(version).SetVolumeSlots(slots).SetCreationTime(0x01D2000012345678ULL);
  for (int i = 0; i < volumes; ++i)
    w.AddVolume([i](uint32_t) { return Bytes(size_t(10 + i), uint8_t(i)); });
  return *w.Build();
}

// A program body of n bytes of 0x90 for self-viewing copies, holding no trailer of its own.
Bytes Program(size_t n = 300) { return Bytes(n, 0x90); }

struct OpenCase {
  const char* name;
  Bytes bytes;
  std::string fileName;
  bool opens;
  std::vector<uint32_t> messages;
};

TEST(QuorvaneDocOpen, HeaderAndTrailerCases) {
  qv::TrailerFields v0;
  v0.version = 0;
  qv::TrailerFields v2;
  v2.version = 2;
  qv::TrailerFields badMagic;
  badMagic.magic = 0x54445654;
  qv::TrailerFields farOffset;
  farOffset.offset = 0x80000000u;
  const Bytes plain = Catalogue();
  Bytes badHeaderMagic = plain;
  // Changes one byte near the file's start, so the open is refused by the header check alone.
  badHeaderMagic[3] = 'X';
  // Names ending in .exe in any case are searched for a trailer, while x.exe.qvd is read from
  // offset 0, where the program bytes give 112. A 15-byte file, one short of the 16-byte trailer,
  // fails with no message, and 79 bytes are one short of the 80-byte header.
  const OpenCase cases[] = {
      {"current version", Catalogue(0x102), "a.qvd", true, {}},
      {"older accepted version", Catalogue(0xFF), "a.qvd", true, {}},
      {"newer version", Catalogue(0x103), "a.qvd", false, {112}},
      {"version 1.01", Catalogue(0x101), "a.qvd", false, {148}},
      {"version 1.00", Catalogue(0x100), "a.qvd", false, {148}},
      {"bad magic", badHeaderMagic, "a.qvd", false, {112}},
      {"empty file", {}, "a.qvd", false, {113}},
      {"79 bytes", Bytes(plain.begin(), plain.begin() + 79), "a.qvd", false, {113}},
      {"upper-case EXE", qv::MakeSelfViewingCopy(Program(), Catalogue()), "X.EXE", true, {}},
      {"mixed-case exe", qv::MakeSelfViewingCopy(Program(), Catalogue()), "x.Exe", true, {}},
      {"trailer version 0", qv::MakeSelfViewingCopy(Program(), Catalogue(), v0), "x.exe", true,
       {}},
      {"exe.qvd not searched", qv::MakeSelfViewingCopy(Program(), Catalogue()), "x.exe.qvd",
       false, {112}},
      {"trailer version 2", qv::MakeSelfViewingCopy(Program(), Catalogue(), v2), "x.exe", false,
       {112}},
      {"trailer magic", qv::MakeSelfViewingCopy(Program(), Catalogue(), badMagic), "x.exe",
       false, {112}},
      {"trailer offset beyond 2 GiB", qv::MakeSelfViewingCopy(Program(), Catalogue(), farOffset),
       "x.exe", false, {113}},
      {"exe shorter than a trailer", Bytes(15, 1), "x.exe", false, {}},
      {"exe without catalogue", qv::MakeSelfViewingCopy(Program(), {}), "x.exe", false, {113}},
  };
  qvtest::ScopedFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    qv::CScopedRecordingMessages messages;
    std::string path = dir.Write(c.fileName, c.bytes);
    CQuorvaneDoc doc;
    EXPECT_EQ(doc.OnOpenDocument(path), c.opens);
    EXPECT_EQ(messages.Ids(), c.messages);
    EXPECT_EQ(doc.IsOpen(), c.opens);
    // A refused open must drop the stream rather than keep it half open.
    if (!c.opens) {
      EXPECT_EQ(doc.File(), nullptr);
    }
    unlink(path.c_str());
  }
}

// Versions 0x100 and 0x101 show one message quoting the version as 1.00 or 1.01; the expected text
// is converted to the ANSI code page before comparing.
TEST(QuorvaneDocOpen, OldVersionMessageNamesTheVersion) {
  qvtest::ScopedFolder dir;
  const std::pair<uint32_t, const char*> cases[] = {{0x100, "1.00"}, {0x101, "1.01"}};
  for (const auto& [version, text] : cases) {
    qv::CScopedRecordingMessages messages;
    CQuorvaneDoc doc;
    EXPECT_FALSE(doc.OnOpenDocument(dir.Write("old.qvd", Catalogue(version))));
    ASSERT_EQ(messages.Shown().size(), 1u);
    EXPECT_EQ(messages.Shown()[0].text,
              qv::Utf8ToAnsi(std::string("Lituji, tato verze databáze ") + text +
                             " již není podporována"));
  }
}

// A path that cannot be opened gives message 114 alone.
TEST(QuorvaneDocOpen, MissingFileGivesOpenError) {
  qvtest::ScopedFolder dir;
  qv::CScopedRecordingMessages messages;
  CQuorvaneDoc doc;
  EXPECT_FALSE(doc.OnOpenDocument(dir.File("none.qvd")));
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{114});
}

// The copy is built on a 1000-byte program, so the stream's base is 1000 and positions count from
// it. Size is the physical size minus the base: the catalogue plus the 16-byte trailer. The
// embedded catalogue opens read-only.
TEST(QuorvaneDocOpen, SelfViewingCopyReadsLikeAPlainCatalogue) {
  qvtest::ScopedFolder dir;
  const Bytes catalogue = Catalogue(0x102, 0, 0);
  const Bytes copy = qv::MakeSelfViewingCopy(Program(1000), catalogue);
  qv::CScopedRecordingMessages messages;
  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(dir.Write("Viewer.EXE", copy)));
  EXPECT_TRUE(doc.IsEmbedded());
  EXPECT_TRUE(doc.IsReadOnly());
  EXPECT_EQ(doc.File()->Base(), 1000);
  EXPECT_EQ(doc.File()->Tell(), 80);  // right after the header, no table
  EXPECT_EQ(doc.File()->Size(), int64_t(catalogue.size() + 16));
  EXPECT_EQ(doc.Title(), "Viewer.EXE");
}

// A file without an .exe extension is searched for a trailer only when it is the running program
// set by SetSelfPath; the second copy is read from offset 0 and refused with 112.
TEST(QuorvaneDocOpen, RunningProgramIsSearchedWithoutExtension) {
  qvtest::ScopedFolder dir;
  std::string self = dir.Write("qvview", qv::MakeSelfViewingCopy(Program(), Catalogue()));
  std::string other = dir.Write("qvview2", qv::MakeSelfViewingCopy(Program(), Catalogue()));
  qv::CScopedRecordingMessages messages;
  CQuorvaneDoc doc;
  doc.SetSelfPath(self);
  EXPECT_TRUE(doc.OnOpenDocument(self));
  EXPECT_TRUE(doc.IsEmbedded());
  EXPECT_FALSE(doc.OnOpenDocument(other));  // not the running program: header at 0
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{112});
  EXPECT_TRUE(CQuorvaneDoc::HasEmbeddedCatalogue(self));
  EXPECT_FALSE(CQuorvaneDoc::HasEmbeddedCatalogue(dir.Write("plain", Catalogue())));
}

TEST(QuorvaneDocOpen, VolumeTableAndReadOnlyMarking) {
  qvtest::ScopedFolder dir;
  qv::CScopedRecordingMessages messages;
  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(dir.Write("v.qvd", Catalogue(0x102, 5, 3))));
  EXPECT_EQ(doc.VolumeSlots(), 5u);
  EXPECT_EQ(doc.VolumeCount(), 3u);
  // Regions follow the 80-byte header and the 5-entry table: 10, 11, 12 bytes.
  EXPECT_EQ(doc.VolumePosition(0), 100u);
  // Entries are 4 bytes, as 80 + 5 * 4 = 100 shows; then 100 + 10 = 110 and 110 + 11 = 121.
  EXPECT_EQ(doc.VolumePosition(1), 110u);
  EXPECT_EQ(doc.VolumePosition(2), 121u);
  // Slot 3 lies inside the table but holds no volume.
  EXPECT_EQ(doc.VolumePosition(3), 0u);
  EXPECT_EQ(doc.VolumePosition(5), 0u);  // outside the table
  EXPECT_TRUE(doc.IsReadOnly());
  EXPECT_EQ(doc.Header().readOnly, 1u);  // stored 0, forced in memory
  EXPECT_EQ(doc.CreationTime(), 0x01D2000012345678ULL);
  EXPECT_TRUE(messages.Ids().empty());
  doc.OnCloseDocument();
  EXPECT_EQ(doc.File(), nullptr);
  // Closing clears the table, so positions read 0 again.
  EXPECT_EQ(doc.VolumePosition(0), 0u);
}

// The slot count at offset 8 and the volume count at offset 12 are patched into a file with room
// for exactly four 4-byte entries after the header. The table is checked against the file before
// anything is allocated. So 40 slots (160 bytes), 0xFFFFFFFF slots and a count above the slots all
// fail with 113.
TEST(QuorvaneDocOpen, SlotTableMustFitBeforeAllocation) {
  struct Case {
    const char* name;
    uint32_t slots;
    uint32_t count;
    bool opens;
  };
  const Case cases[] = {
      {"no slots", 0, 0, true},
      {"count above slots", 2, 3, false},
      {"table past the end", 40, 0, false},
      {"hostile slot count", 0xFFFFFFFFu, 0, false},
      {"table exactly fills the file", 4, 4, true},
  };
  qvtest::ScopedFolder dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = Catalogue(0x102, 0, 0);
    bytes.resize(80 + 16, 0);  // room for exactly four entries
    qv::PatchU32(bytes, 8, c.slots);
    qv::PatchU32(bytes, 12, c.count);
    qv::CScopedRecordingMessages messages;
    CQuorvaneDoc doc;
    EXPECT_EQ(doc.OnOpenDocument(dir.Write("s.qvd", bytes)), c.opens);
    EXPECT_EQ(messages.Ids(), c.opens ? std::vector<uint32_t>{} : std::vector<uint32_t>{113});
  }
}

// Builds a catalogue with `password` under creation time `created`; the prompt
// answers with `tries` in order, then cancels.
struct PasswordRun {
  bool opened = false;
  int prompts = 0;
  std::vector<uint32_t> messages;
};

// Opens `bytes` with a prompt that passes each of `tries` to the validator in order and cancels
// after the last; withPrompt false installs no prompt at all.
PasswordRun OpenWithPassword(const qvtest::ScopedFolder& dir, const Bytes& bytes,
                             const std::vector<std::string>& tries, bool withPrompt = true) {
  PasswordRun run;
  qv::CScopedRecordingMessages messages;
  CQuorvaneDoc doc;
  if (withPrompt) {
    doc.SetPasswordPrompt([&](const CQuorvaneDoc::PasswordValidator& validate) {
      ++run.prompts;
      for (const auto& t : tries)
        if (validate(t)) return true;
      return false;
    });
  }
  run.opened = doc.OnOpenDocument(dir.Write("p.qvd", bytes));
  run.messages = messages.Ids();
  return run;
}

Bytes WithPassword(const std::string& password, uint64_t created) {
  qv::CCatalogueWriter w;
  w.SetCreationTime(created).SetPassword(password);
  return *w.Build();
}

// The prompt is shown once per open whatever the tries: each wrong try records 178 and the loop
// goes on inside the same prompt. Cancelling gives no message, and a password with no prompt
// installed refuses quietly. A lower-case try and a prefix both fail.
TEST(QuorvaneDocPassword, PromptCases) {
  qvtest::ScopedFolder dir;
  const uint64_t created = 0x01D2000012345678ULL;
  struct Case {
    const char* name;
    std::vector<std::string> tries;
    bool opens;
    std::vector<uint32_t> messages;
  };
  const Case cases[] = {
      {"right at once", {"Tajné"}, true, {}},
      {"wrong then right", {"tajné", "Tajné"}, true, {178}},
      {"wrong then cancel", {"x", "Tajn"}, false, {178, 178}},
      {"cancel at once", {}, false, {}},
  };
  Bytes bytes = WithPassword(qv::Utf8ToAnsi("Tajné"), created);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> ansi;
    for (const auto& t : c.tries) ansi.push_back(qv::Utf8ToAnsi(t));
    PasswordRun run = OpenWithPassword(dir, bytes, ansi);
    EXPECT_EQ(run.opened, c.opens);
    EXPECT_EQ(run.prompts, 1);
    EXPECT_EQ(run.messages, c.messages);
  }
  PasswordRun none = OpenWithPassword(dir, bytes, {}, false);
  EXPECT_FALSE(none.opened);
  EXPECT_TRUE(none.messages.empty());
}

// The key is the low byte of the 32-bit sum of the creation time's halves, and the stored block is
// the password lowered by the key.
TEST(QuorvaneDocPassword, KeyIsLowByteOfTheHalvesSum) {
  qvtest::ScopedFolder dir;
  // Halves 0x000001F0 + 0x00000110 = 0x300: key 0, the stored bytes are the password.
  const uint64_t wrapping = (uint64_t(0x110) << 32) | 0x1F0;
  std::array<uint8_t, 36> block{};
  std::memcpy(block.data(), "heslo", 5);
  qv::CCatalogueWriter w;
  w.SetCreationTime(wrapping).SetRawPasswordBlock(block);
  Bytes bytes = *w.Build();
  EXPECT_TRUE(OpenWithPassword(dir, bytes, {"heslo"}).opened);

  // Halves 0xFFFFFFFF + 0x00000006 overflow 32 bits; the key is still their low byte, 5.
  std::array<uint8_t, 36> shifted{};
  // Each stored byte is the password byte minus 5, and the padding is 0 - 5 = 0xFB, which decodes
  // to 0; so a try ending in a literal 0xFB after heslo fails.
  for (int i = 0; i < 5; ++i) shifted[i] = uint8_t("heslo"[i] - 5);
  for (int i = 5; i < 36; ++i) shifted[i] = uint8_t(0 - 5);
  qv::CCatalogueWriter w2;
  w2.SetCreationTime((uint64_t(6) << 32) | 0xFFFFFFFFu).SetRawPasswordBlock(shifted);
  EXPECT_TRUE(OpenWithPassword(dir, *w2.Build(), {"heslo"}).opened);
  EXPECT_FALSE(OpenWithPassword(dir, *w2.Build(), {"heslo\xFB"}).opened);
}

// A first stored byte of 0 means no password, whatever follows, and the prompt is never shown.
TEST(QuorvaneDocPassword, ZeroFirstByteMeansNoPassword) {
  qvtest::ScopedFolder dir;
  std::array<uint8_t, 36> block{};
  block.fill(0x55);
  block[0] = 0;
  qv::CCatalogueWriter w;
  w.SetRawPasswordBlock(block);
  PasswordRun run = OpenWithPassword(dir, *w.Build(), {});
  EXPECT_TRUE(run.opened);
  EXPECT_EQ(run.prompts, 0);
  // A writer refuses a password that would be stored with a zero first byte.
  qv::CCatalogueWriter clash;
  // Creation time 'A' gives halves 0x41 and 0 and key 0x41, so password "A" would be stored as
  // 0x41 - 0x41 = 0.
  clash.SetCreationTime('A').SetPassword("A");
  EXPECT_FALSE(clash.Build().has_value());
}

// A second successful open replaces slots, title and path; a failed third open leaves the document
// closed instead of keeping the second catalogue.
TEST(QuorvaneDocOpen, ReopeningReplacesTheCatalogue) {
  qvtest::ScopedFolder dir;
  qv::CScopedRecordingMessages messages;
  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(dir.Write("one.qvd", Catalogue(0x102, 3, 2))));
  ASSERT_TRUE(doc.OnOpenDocument(dir.Write("two.qvd", Catalogue(0x102, 1, 1))));
  EXPECT_EQ(doc.VolumeSlots(), 1u);
  EXPECT_EQ(doc.Title(), "two.qvd");
  EXPECT_EQ(doc.PathName(), dir.File("two.qvd"));
  EXPECT_FALSE(doc.OnOpenDocument(dir.Write("bad.qvd", Bytes(10, 0))));
  EXPECT_EQ(doc.File(), nullptr);
  EXPECT_EQ(doc.VolumeCount(), 0u);
}

}  // namespace
