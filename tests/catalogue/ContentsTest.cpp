/*
 * Builds one catalogue with a volume Disk and walks it to collect the volume record and each file
 * item by name. It then checks reading comment slots loudly and quietly, descriptions and
 * thumbnails of rows, saving contents and thumbnails to files, and writing contents into the
 * temporary folder for showing. Each test makes its own ContentsCatalogue. The loud readers post
 * message ids, which CScopedRecordingMessages captures, while the quiet reader returns a
 * CommentRead code instead.
 */
#include <gtest/gtest.h>

#include <map>

#include "ContentsTestUtil.h"
#include "RecordsTestUtil.h"
#include "catalogue/CFileItem.h"
#include "catalogue/Contents.h"
#include "catalogue/WalkVolumes.h"
#include "catwriter/ChunkWriter.h"
#include "catwriter/DescriptionWriter.h"
#include "platform/CodePage.h"
#include "platform/Messages.h"
#include "platform/TempFolder.h"

namespace {

std::string Str(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// A 1-byte file whose contents region is the given chunk bytes.
qv::FileSpec WithContents(const std::string& name, const std::vector<uint8_t>& region) {
  qv::FileSpec f = qvtest::File(name, 1);
  f.contents = Str(region);
  return f;
}

// One volume "Disk" with 16-byte comment slots (slot 2 filled exactly) and files with
// stored contents, a text description and a picture.
struct ContentsCatalogue {
  qvtest::OpenedCatalogue opened;
  std::map<std::string, CFileItem> items;
  CVolumeRecord volume;
  std::vector<uint8_t> jpeg = qvtest::ReadData("jpeg/color.jpg");
  std::vector<uint8_t> text = qvtest::ReadData("lh5/text20000.txt");

  // 4 slots of 16 bytes: slot 2 holds exactly 16 characters with no spare byte, and slot 3 is not
  // written.
  ContentsCatalogue() {
    qv::VolumeSpec volumeSpec = qvtest::NamedVolume("Disk");
    volumeSpec.record.m_commentSize = 16;
    volumeSpec.record.m_commentSlots = 4;
    volumeSpec.comments = {"Volume comment", "", "0123456789ABCDEF"};
    qv::CVolumeWriter w(volumeSpec);
    qvtest::Lh5Stream lh5 = qvtest::Lh5FromArchive("lh5/text20000.lzh");
    qv::ChunkWriter chunks;
    // The contents of readme.txt are a stored two-byte chunk and then the compressed text, so they
    // decode to <> followed by text20000.txt, as Expected builds them.
    chunks.Stored({'<', '>'}).Compressed(lh5.packed, lh5.unpacked);
    qv::FileSpec readme = WithContents("readme.txt", chunks.Take());
    readme.description = Str(qv::TextDescription("Hello\r\nWorld"));
    w.AddFile(readme);
    qv::FileSpec photo = qvtest::File("photo.jpeg", 700);
    MediaInfo info;
    info.kind = kDescPicture;
    // The picture description carries a 32 by 16, 24-bit thumbnail given as the JPEG bytes,
    // followed by the EXIF text.
    info.thumbWidth = 32, info.thumbHeight = 16, info.thumbBits = 24, info.flags = kFlagTextBefore;
    photo.description = Str(qv::MediaDescription(info, jpeg, std::string("EXIF") + '\0'));
    w.AddFile(photo);
    // Names holding path separators, used to check that shown contents stay inside the temporary
    // folder.
    w.AddFile(WithContents("../../evil", qv::ChunkWriter().Stored({'b', 'a', 'd'}).Take()));
    w.AddFile(WithContents("a/b", qv::ChunkWriter().Stored({'a', 'b'}).Take()));
    // The name is converted from UTF-8 to the ANSI code page for the catalogue; the
    // temporary-folder test expects the UTF-8 form back on disk.
    w.AddFile(WithContents(qv::Utf8ToAnsi("čti mě.txt"), qv::ChunkWriter().Stored({'c'}).Take()));
    // A stored chunk that declares 99 bytes but holds one, so saving its contents fails.
    w.AddFile(WithContents("broken", qv::ChunkWriter().Raw(0, 99, 0, {'x'}).Take()));
    qv::CCatalogueWriter catalogue;
    qvtest::AddVolume(catalogue, w);
    EXPECT_TRUE(opened.Open(*catalogue.Build()));
    CNodeTree store;
    // The callback returns true on each call: the volume call gives the volume record, and each
    // file call stores a copy of the item under its name.
    WalkVolumes(
        opened.Table(), store, 0, 0,
        [this](WalkStep& s) {
          if (s.IsVolumeCall()) volume = *s.volume;
          if (s.file) items[s.file->m_name] = *s.file;
          return true;
        },
        0);
  }
};

std::vector<uint8_t> Expected(const ContentsCatalogue& c) {
  std::vector<uint8_t> v = {'<', '>'};
  v.insert(v.end(), c.text.begin(), c.text.end());
  return v;
}

TEST(Contents, CommentSlots) {
  ContentsCatalogue c;
  qv::CScopedRecordingMessages messages;
  CCatalogueFile& f = c.opened.File();
  EXPECT_EQ(ReadCommentSlot(f, c.volume, 0).value_or("?"), "Volume comment");
  EXPECT_EQ(ReadCommentSlot(f, c.volume, 1).value_or("?"), "");
  EXPECT_EQ(ReadCommentSlot(f, c.volume, 2).value_or("?"), "0123456789ABCDEF");
  EXPECT_TRUE(messages.Ids().empty());
  // Slot 4 lies past the 4 slots: no value and one read error message.
  EXPECT_FALSE(ReadCommentSlot(f, c.volume, 4).has_value());  // outside the area
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{kMsgReadError});

  CVolumeRecord noRoom = c.volume;
  // A slot size of 0 leaves no room for comments and posts its own message.
  noRoom.m_commentSize = 0;
  messages.Clear();
  EXPECT_FALSE(ReadCommentSlot(f, noRoom, 0).has_value());
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{kMsgNoCommentRoom});

  // Folder rows show their comment; slot 0 means none.
  CFolderNode node;
  CFileItem folder;
  // With m_folder set, ReadDescription reads the row's comment slot instead of a description.
  folder.m_folder = &node;
  folder.m_commentSlot = 2;
  std::string text;
  ASSERT_TRUE(ReadDescription(f, &c.volume, folder, &text));
  EXPECT_EQ(text, "0123456789ABCDEF");
  // A limit of 5 yields 4 characters.
  ASSERT_TRUE(ReadDescription(f, &c.volume, folder, &text, 5));
  EXPECT_EQ(text, "0123");
  // Slot 0 gives empty text and still succeeds; a null volume makes the read fail.
  folder.m_commentSlot = 0;
  ASSERT_TRUE(ReadDescription(f, &c.volume, folder, &text));
  EXPECT_EQ(text, "");
  EXPECT_FALSE(ReadDescription(f, nullptr, folder, &text));
}

// The quiet reader bounds a slot by the file and by kMaxCommentSlotBytes before it
// allocates: records of old versions store the slot size in 32 bits.
TEST(Contents, CommentSlotsAreBoundedByTheFile) {
  // A 16-byte slot starting at fileSize - 16 ends exactly at the file's end and is read. Starting
  // one byte later, it would end past the file and is reported damaged.
  ContentsCatalogue c;
  qv::CScopedRecordingMessages messages;
  CCatalogueFile& f = c.opened.File();
  const int64_t fileSize = f.Size();
  struct Case {
    const char* what;
    uint32_t size;
    int64_t area;  // 0: the volume's own
    uint32_t slot;
    CommentRead expected;
  };
  const Case cases[] = {
      {"a slot that fits", 0, 0, 2, CommentRead::kOk},
      {"a 32-bit size", 0xFFFFFFFF, 0, 0, CommentRead::kDamaged},
      {"over the named limit", kMaxCommentSlotBytes + 1, 0, 0, CommentRead::kDamaged},
      {"ends one byte past the file", 16, fileSize - 15, 0, CommentRead::kDamaged},
      {"ends at the file's end", 16, fileSize - 16, 0, CommentRead::kOk},
      {"starts past the file", 16, fileSize + 100, 0, CommentRead::kDamaged},
      {"slot outside the area", 0, 0, 4, CommentRead::kDamaged},
  };
  // Each case changes a copy of the volume: its slot size, its area start, or the slot index read.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CVolumeRecord v = c.volume;
    if (k.size != 0) v.m_commentSize = k.size;
    if (k.area != 0) v.m_commentArea = k.area;
    // The stale text shows that each failing read clears the output.
    std::string text = "stale";
    EXPECT_EQ(ReadCommentSlotText(f, v, k.slot, &text), k.expected);
    if (k.expected != CommentRead::kOk) {
      EXPECT_EQ(text, "");
    }
  }
  CVolumeRecord noRoom = c.volume;
  noRoom.m_commentSize = 0;
  std::string text;
  EXPECT_EQ(ReadCommentSlotText(f, noRoom, 0, &text), CommentRead::kNoRoom);
  // No case above posted a message: the quiet reader only returns its code.
  EXPECT_TRUE(messages.Ids().empty());  // the quiet reader shows nothing
  CVolumeRecord huge = c.volume;
  // Only the loud reader posts: a huge slot size gives a single read error, the first id recorded
  // in this test.
  huge.m_commentSize = 0xFFFFFF00;
  EXPECT_FALSE(ReadCommentSlot(f, huge, 0).has_value());
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{kMsgReadError});
}

TEST(Contents, DescriptionsAndThumbnailsOfRows) {
  ContentsCatalogue c;
  CCatalogueFile& f = c.opened.File();
  std::string text;
  ASSERT_TRUE(ReadDescription(f, &c.volume, c.items["readme.txt"], &text));
  EXPECT_EQ(text, "Hello\r\nWorld");
  ASSERT_TRUE(ReadDescription(f, &c.volume, c.items["photo.jpeg"], &text));
  // A picture's description text is the text after the thumbnail, here starting with EXIF.
  EXPECT_EQ(text.substr(0, 4), "EXIF");
  CDib dib;
  EXPECT_TRUE(ReadThumbnail(f, c.items["photo.jpeg"], &dib));
  EXPECT_EQ(dib.width, 32u);
  // A text file has no thumbnail.
  EXPECT_FALSE(ReadThumbnail(f, c.items["readme.txt"], &dib));
  uint32_t w = 0, h = 0;
  EXPECT_TRUE(ReadThumbnailSize(f, c.items["photo.jpeg"], &w, &h));
  EXPECT_EQ(h, 16u);
}

TEST(Contents, SaveContentsAndThumbnail) {
  ContentsCatalogue c;
  qv::CScopedRecordingMessages messages;
  CCatalogueFile& f = c.opened.File();
  const qvtest::ScopedFolder& dir = c.opened.Folder();
  ASSERT_TRUE(SaveContents(f, c.items["readme.txt"], dir.File("out.txt")));
  EXPECT_EQ(dir.Read(dir.File("out.txt")), Expected(c));
  EXPECT_FALSE(SaveContents(f, c.items["photo.jpeg"], dir.File("none")));  // nothing stored

  // A missing folder fails when the file is created and posts a create error; the broken chunk
  // fails while writing.
  EXPECT_FALSE(SaveContents(f, c.items["readme.txt"], dir.File("missing/out.txt")));
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{kMsgTempCreateError});
  messages.Clear();
  EXPECT_FALSE(SaveContents(f, c.items["broken"], dir.File("broken")));
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{kMsgTempWriteError});

  // The thumbnail name keeps the stem and takes a .jpg extension.
  EXPECT_EQ(ThumbnailFileName(c.items["photo.jpeg"]), "photo.jpg");
  ASSERT_TRUE(SaveThumbnail(f, c.items["photo.jpeg"], dir.File("t.jpg")));
  std::vector<uint8_t> expect = c.jpeg;
  // The saved thumbnail holds the JPEG bytes and then the description's trailing text, terminating
  // zero included.
  for (char ch : std::string("EXIF") + '\0') expect.push_back(uint8_t(ch));
  EXPECT_EQ(dir.Read(dir.File("t.jpg")), expect);
  EXPECT_FALSE(SaveThumbnail(f, c.items["readme.txt"], dir.File("u.jpg")));
  messages.Clear();
  EXPECT_FALSE(SaveThumbnail(f, c.items["photo.jpeg"], dir.File("missing/t.jpg")));
  EXPECT_EQ(messages.Ids(), std::vector<uint32_t>{kMsgFileCreateError});
}

TEST(Contents, ShownContentsStayInsideTheTemporaryFolder) {
  ContentsCatalogue c;
  qvtest::ScopedFolder tmp;
  // The current TMPDIR is copied before setenv, since setenv may invalidate the pointer that
  // getenv returned.
  const char* old = std::getenv("TMPDIR");
  std::string saved = old ? old : "";
  setenv("TMPDIR", tmp.Path().c_str(), 1);
  // The temporary folder is removed first so that GetTempFolder makes a new one under the test's
  // TMPDIR.
  qv::RemoveTempFolder();
  std::string folder = qv::GetTempFolder();
  ASSERT_EQ(folder.rfind(tmp.Path(), 0), 0u);
  for (const char* name : {"readme.txt", "../../evil", "a/b"}) {
    SCOPED_TRACE(name);
    std::string written;
    // Whatever the stored name, the written path starts with the folder and holds no slash after
    // it, so ../../evil and a/b land directly inside.
    ASSERT_TRUE(WriteContentsToShow(c.opened.File(), c.items[name], &written));
    EXPECT_EQ(written.rfind(folder, 0), 0u);
    EXPECT_EQ(written.find('/', folder.size()), std::string::npos);
    EXPECT_FALSE(tmp.Read(written).empty());
  }
  // The folder path ends with a separator, so the file for readme.txt is the folder path plus its
  // name.
  EXPECT_EQ(tmp.Read(folder + "readme.txt"), Expected(c));
  // Names on disk are UTF-8, as the save dialogs propose them.
  std::string written;
  ASSERT_TRUE(
      WriteContentsToShow(c.opened.File(), c.items[qv::Utf8ToAnsi("čti mě.txt")], &written));
  EXPECT_EQ(written, folder + "čti mě.txt");
  // A file with no stored contents writes nothing.
  EXPECT_FALSE(WriteContentsToShow(c.opened.File(), c.items["photo.jpeg"]));
  qv::RemoveTempFolder();
  // TMPDIR is restored, or removed if it was unset before.
  if (old)
    setenv("TMPDIR", saved.c_str(), 1);
  else
    unsetenv("TMPDIR");
}

}  // namespace
