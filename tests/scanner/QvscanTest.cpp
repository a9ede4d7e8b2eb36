// qvscan run as a program on trees made with the usual tools; the catalogues are read
// back with the catalogue core and qvcat.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>

#include "../catalogue/CatalogueTestUtil.h"
#include "../qvcat/QvcatRun.h"
#include "TestDataPath.h"
#include "catalogue/CQuorvaneDoc.h"
#include "catalogue/Categories.h"
#include "catalogue/EntryComments.h"
#include "catwriter/CCatalogueWriter.h"
#include "catwriter/CategoryWriter.h"
#include "platform/CodePage.h"
#include "platform/Format.h"
#include "scanner/CScanner.h"
#include "scanner/CatalogueLock.h"

namespace {

using qvtest::RunProgram;
using qvtest::ScopedFolder;

// The ASSERT returns from Shell only; the calling test goes on after a failed command and fails
// later on missing files.
void Shell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Collects everything the command writes to stdout; if popen fails the result is empty, and the
// command's exit status is never checked.
std::string Capture(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    pclose(p);
  }
  return out;
}

// A tree with the awkward things a disk holds.
void MakeTree(const std::string& root) {
  Shell("mkdir -p '" + root + "/docs/sub' '" + root + "/Žluťoučký kůň' '" + root + "/empty'");
  // The sparse file has an apparent size of 1 TiB. The timestamp has seven fractional digits, the
  // 100 ns resolution of a FILETIME. "docs" gets its time last, because creating entries inside it
  // afterwards would change its modification time again.
  Shell("cd '" + root +
        "' && printf 'hello' > docs/a.txt && truncate -s 1T sparse.img"
        " && touch -d 2001-09-09T01:46:40.1234567Z docs/sub/old.txt && ln -s .. docs/loop"
        " && ln -s nowhere dangling && mkfifo pipe && printf 'x' > 'Žluťoučký kůň/čeština.txt'"
        " && touch -d 1999-12-31T23:59:59Z docs");
}

// Compared with a defaulted ==; `time` is a FILETIME value in both the catalogue and the find
// readings.
struct Seen {
  uint64_t size = 0;
  uint64_t time = 0;
  bool folder = false;
  bool operator==(const Seen&) const = default;
};

// Every entry of volume `slot` by its path below the volume ("docs\a.txt"), in UTF-8.
std::map<std::string, Seen> ReadVolume(const std::string& catalogue, uint32_t slot = 0) {
  std::map<std::string, Seen> seen;
  CQuorvaneDoc doc;
  EXPECT_TRUE(doc.OnOpenDocument(catalogue));
  // A catalogue that failed to open gives an empty map, and the EXPECT above has already failed
  // the test.
  if (!doc.IsOpen()) return seen;
  const bool incomplete = doc.WalkVolumes(
      slot, slot,
      [&](WalkStep& step) {
        // Volume and end-of-folder steps carry no entry of their own.
        if (step.IsVolumeCall() || step.IsEndOfFolder()) return true;
        std::string path = step.path->substr(1);  // "\docs\" -> "docs\"
        if (step.file != nullptr) {
          seen[qv::AnsiToUtf8(path + step.file->m_name)] = {step.file->m_size, step.file->m_time,
                                                            false};
        } else {
          // Drops the trailing backslash, so a folder's key is "docs" and not "docs\".
          path.pop_back();
          seen[qv::AnsiToUtf8(path)] = {step.folder->m_size, step.folder->m_time, true};
        }
        return true;
      },
      kWalkPathsFromRoot);
  // The walk reports that it stopped early; every callback here returns true, so any stop comes
  // from the walk itself.
  EXPECT_FALSE(incomplete);
  return seen;
}

// find's "%P %s %T@" lines as path -> size and FILETIME.
std::map<std::string, Seen> ReadFind(const std::string& root) {
  std::map<std::string, Seen> seen;
  const std::string out =
      Capture("cd '" + root + "' && find . -mindepth 1 -printf '%P\\t%s\\t%T@\\t%y\\n'");
  size_t pos = 0;
  while (pos < out.size()) {
    const size_t end = out.find('\n', pos);
    const std::string line = out.substr(pos, end - pos);
    pos = end + 1;
    const size_t a = line.find('\t'), b = line.find('\t', a + 1), c = line.find('\t', b + 1);
    std::string path = line.substr(0, a);
    for (char& ch : path)
      if (ch == '/') ch = '\\';
    const std::string stamp = line.substr(b + 1, c - b - 1);
    const size_t dot = stamp.find('.');
    const int64_t seconds = std::stoll(stamp.substr(0, dot));
    // The fraction is padded or cut to seven digits: ".5" becomes 5000000 ticks of 100 ns, and
    // multiplying by 100 gives nanoseconds.
    const int64_t fraction = std::stoll((stamp.substr(dot + 1) + "0000000").substr(0, 7));
    const bool folder = line.substr(c + 1) == "d";
    // Folders count as size 0, which is what the catalogue stores for them.
    seen[path] = {folder ? 0 : std::stoull(line.substr(a + 1, b - a - 1)),
                  qv::FileTimeOf(seconds, fraction * 100), folder};
  }
  return seen;
}

TEST(Qvscan, CatalogueMatchesFindOnNamesSizesAndTimes) {
  ScopedFolder dir;
  const std::string root = dir.File("src");
  MakeTree(root);
  const std::string catalogue = dir.File("disk.qvd");
  auto run = RunProgram("qvscan", dir.Path(), {"add", catalogue, root, "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Four folders (docs, docs/sub, the Czech one, empty) and seven files: a.txt, sparse.img,
  // old.txt, the two links, the fifo and čeština.txt.
  EXPECT_NE(run.out.find("4 folders, 7 files"), std::string::npos) << run.out;

  const auto found = ReadFind(root);
  const auto catalogued = ReadVolume(catalogue);
  // Equal sizes together with every find path being found means the catalogue holds no extra
  // entries either.
  ASSERT_EQ(catalogued.size(), found.size());
  for (const auto& [path, expected] : found) {
    auto it = catalogued.find(path);
    ASSERT_NE(it, catalogued.end()) << path;
    EXPECT_EQ(it->second.folder, expected.folder) << path;
    EXPECT_EQ(it->second.size, expected.folder ? 0 : expected.size) << path;
    EXPECT_EQ(it->second.time, expected.time) << path;
  }
  // The apparent size is catalogued, not the few blocks the sparse file really occupies.
  EXPECT_EQ(catalogued.at("sparse.img").size, 1ull << 40);
  // A symlink's size is the length of its target, ".." here.
  EXPECT_EQ(catalogued.at("docs\\loop").size, 2u);  // the link itself, never followed

  auto volumes = qvtest::RunQvcat(dir.Path(), {"volumes", catalogue});
  // The volume takes its name from the last part of the scanned path.
  EXPECT_EQ(volumes.out.substr(0, 4), "src\t") << volumes.out;
}

TEST(Qvscan, AwkwardNamesAreConvertedAndListed) {
  ScopedFolder dir;
  const std::string root = dir.File("src");
  // A backslash inside a folder name, a newline, the invalid byte 0xFF, a name outside the code
  // page, and "ÿ", which also turns into "bady" and must not collide with the converted 0xFF name.
  Shell("mkdir -p '" + root + "' && cd '" + root +
        "' && mkdir 'back\\slash' && touch 'back\\slash/in'"
        " && touch \"$(printf 'new\\nline')\" \"$(printf 'bad\\377')\" '日本.txt' 'badÿ'");
  const std::string catalogue = dir.File("names.qvd");
  auto run = RunProgram("qvscan", dir.Path(), {"add", catalogue, root, "--quiet", "--verbose"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("names changed"), std::string::npos) << run.out;
  // With --verbose each changed name is listed, the bad byte shown as \xFF.
  EXPECT_NE(run.out.find("bad\\xFF -> bady"), std::string::npos) << run.out;
  const auto catalogued = ReadVolume(catalogue);
  std::set<std::string> names;
  // Keys are full paths below the volume, so the folder and the file in it both appear.
  for (const auto& [path, seen] : catalogued) names.insert(path);
  // "\" became "_" and the folder kept its file; "ÿ" (not in 1250) and the Latin-1 byte
  // both become "y", and the two names stay apart.
  EXPECT_EQ(names, (std::set<std::string>{"back_slash", "back_slash\\in", "bady", "bady~2",
                                          "new\nline", "??.txt"}));
}

TEST(Qvscan, UnreadableFolderIsReportedAndTheScanGoesOn) {
  // Root reads the folder despite mode 000, so no error would be reported.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
  ScopedFolder dir;
  const std::string root = dir.File("src");
  Shell("mkdir -p '" + root + "/locked' && touch '" + root + "/locked/in' '" + root +
        "/after' && chmod 000 '" + root + "/locked'");
  auto run = RunProgram("qvscan", dir.Path(), {"add", dir.File("c.qvd"), root, "--quiet"});
  // Permissions come back before any ASSERT can end the test, so the tree can still be removed
  // afterwards.
  Shell("chmod 755 '" + root + "/locked'");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("locked: Permission denied"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("1 entries skipped"), std::string::npos) << run.out;
  const auto catalogued = ReadVolume(dir.File("c.qvd"));
  // The locked folder itself is still catalogued; only what lies inside it is skipped.
  EXPECT_TRUE(catalogued.count("locked") && catalogued.count("after"));
}

TEST(Scanner, SameTreeGivesTheSameVolumeBytes) {
  ScopedFolder dir;
  MakeTree(dir.File("src"));
  std::vector<uint8_t> first;
  for (int i = 0; i < 2; ++i) {
    qv::VolumeSpec volumeSpec;
    volumeSpec.record.m_name = "src";
    qv::CVolumeWriter writer(volumeSpec);
    qv::CScanner scanner({});
    std::string error;
    // A fresh writer and scanner each round, so nothing is shared between the two scans.
    ASSERT_TRUE(scanner.Scan(dir.File("src"), writer, &error)) << error;
    // Both builds start at offset 1000, so equal trees must give equal bytes.
    const auto bytes = writer.Build(1000);
    ASSERT_FALSE(bytes.empty());
    if (i == 0)
      first = bytes;
    else
      EXPECT_EQ(bytes, first);
  }
}

// A catalogue of two scanned volumes with a folder comment and categories that refer to
// a file and a folder of each; returns the catalogue's path.
std::string CatalogueWithCategories(const ScopedFolder& dir) {
  MakeTree(dir.File("one"));
  MakeTree(dir.File("two"));
  // Only volume "one" gets gone.txt, which a category refers to and which the update test later
  // deletes.
  Shell("touch '" + dir.File("one") + "/docs/gone.txt'");
  qv::CCatalogueWriter catalogue;
  std::vector<std::map<std::string, uint32_t>> files, folders;
  for (const char* name : {"one", "two"}) {
    qv::VolumeSpec volumeSpec;
    volumeSpec.record.m_name = name;
    volumeSpec.comments = {std::string("volume ") + name};
    auto writer = std::make_shared<qv::CVolumeWriter>(volumeSpec);
    // Comments and ratings keyed by path are applied to matching entries as the scan writes them.
    qv::KeptEntries kept;
    kept.folderComments["docs"] = "the docs folder";
    kept.fileRatings["docs\\a.txt"] = 4;
    qv::CScanner scanner({});
    scanner.SetKeptEntries(&kept);
    // Without this, FileOffsets and FolderOffsets are not filled; the category references below
    // need the offsets by path.
    scanner.RecordOffsets(true);
    std::string error;
    EXPECT_TRUE(scanner.Scan(dir.File(name), *writer, &error));
    files.push_back(scanner.FileOffsets());
    folders.push_back(scanner.FolderOffsets());
    // The shared_ptr keeps each writer alive after the loop; the catalogue calls the lambda with
    // the start offset when it builds the file.
    catalogue.AddVolume([writer](uint32_t start) { return writer->Build(start); });
  }
  std::vector<qv::CategorySpec> refs;
  for (uint32_t slot = 0; slot < 2; ++slot) {
    // Three references for each slot: a file, a folder and the volume itself.
    refs.push_back(qv::FileRefSpec(slot, files[slot].at("docs\\sub\\old.txt"), "\\docs\\sub"));
    refs.push_back(qv::FolderRefSpec(slot, folders[slot].at("docs\\sub"), "\\docs"));
    refs.push_back(qv::VolumeRefSpec(slot));
  }
  // A seventh reference, to the file that is deleted before the update.
  refs.push_back(qv::FileRefSpec(0, files[0].at("docs\\gone.txt"), "\\docs"));
  catalogue.SetCategoryBlock(
      [refs](uint32_t) { return qv::BuildCategoryBlock({qv::CategoryFolderSpec("Kat", refs)}); });
  const std::string path = dir.File("cat.qvd");
  EXPECT_TRUE(catalogue.WriteTo(path));
  return path;
}

// "slot:name" of every reference in the category tree, in order.
std::vector<std::string> References(const std::string& path) {
  std::vector<std::string> out;
  CQuorvaneDoc doc;
  EXPECT_TRUE(doc.OnOpenDocument(path));
  // Sorted after collection, so the result does not depend on the order of the index.
  for (const CCategoryItem* item : doc.Categories().Index())
    out.push_back(std::to_string(item->m_slot) + ":" + item->m_item.m_name);
  std::sort(out.begin(), out.end());
  return out;
}

TEST(Qvscan, UpdateAndRemoveKeepCommentsRatingsAndCategories) {
  ScopedFolder dir;
  const std::string catalogue = CatalogueWithCategories(dir);
  EXPECT_EQ(References(catalogue),
            (std::vector<std::string>{"0:gone.txt", "0:old.txt", "0:one", "0:sub", "1:old.txt",
                                      "1:sub", "1:two"}));

  // Entries before the referenced ones appear and disappear: every offset moves.
  Shell("cd '" + dir.File("one") +
        "' && rm docs/gone.txt && mkdir docs/aaa && touch docs/aaa/x "
        "docs/sub/0first");
  // The deleted file and the new entries "aaa" and "0first" sort before the referenced ones, so
  // every stored offset in volume "one" is now wrong and must be found again by path.
  auto update =
      RunProgram("qvscan", dir.Path(), {"update", catalogue, "one", dir.File("one"), "--quiet"});
  ASSERT_EQ(update.status, 0) << update.err;
  // The one reference that is dropped is the reference to the deleted gone.txt.
  EXPECT_NE(update.out.find("1 category references"), std::string::npos) << update.out;
  EXPECT_EQ(References(catalogue), (std::vector<std::string>{"0:old.txt", "0:one", "0:sub",
                                                             "1:old.txt", "1:sub", "1:two"}));
  // The folder comment, the volume comment and the rating [4] of a.txt must all come through the
  // rescan.
  auto desc = qvtest::RunQvcat(dir.Path(), {"desc", catalogue, "one\\docs"});
  EXPECT_EQ(desc.out, "the docs folder\n");
  auto volumes = qvtest::RunQvcat(dir.Path(), {"volumes", catalogue});
  EXPECT_NE(volumes.out.find("volume one"), std::string::npos) << volumes.out;
  auto ls = qvtest::RunQvcat(dir.Path(), {"ls", catalogue, "one\\docs"});
  EXPECT_NE(ls.out.find("a.txt\t[4]"), std::string::npos) << ls.out;

  // Removing slot 0 drops its references and moves slot 1 down: "1:two" becomes "0:two".
  auto remove = RunProgram("qvscan", dir.Path(), {"remove", catalogue, "#0"});
  ASSERT_EQ(remove.status, 0) << remove.err;
  EXPECT_EQ(References(catalogue), (std::vector<std::string>{"0:old.txt", "0:sub", "0:two"}));
  // Slot 0 is now the former volume "two", which has the same tree.
  EXPECT_TRUE(ReadVolume(catalogue, 0).count("docs\\sub\\old.txt"));
  auto volumes2 = qvtest::RunQvcat(dir.Path(), {"volumes", catalogue});
  EXPECT_EQ(volumes2.out.substr(0, 4), "two\t") << volumes2.out;

  auto missing = RunProgram("qvscan", dir.Path(), {"remove", catalogue, "#1"});
  // Only one volume is left, so "#1" no longer exists.
  EXPECT_EQ(missing.status, 1);
}

TEST(Qvscan, NeverOverwritesWhatItMustNotChange) {
  ScopedFolder dir;
  Shell("mkdir '" + dir.File("src") + "' && touch '" + dir.File("src") + "/f'");
  // A file that is not a catalogue must come back byte for byte.
  const std::string notCatalogue = dir.Write("notes.qvd", {'h', 'e', 'l', 'l', 'o'});
  auto run = RunProgram("qvscan", dir.Path(), {"add", notCatalogue, dir.File("src"), "--quiet"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.Read(notCatalogue), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));

  qv::CCatalogueWriter readOnly;
  readOnly.SetReadOnly(1);
  ASSERT_TRUE(readOnly.WriteTo(dir.File("ro.qvd")));
  const auto before = dir.Read(dir.File("ro.qvd"));
  run = RunProgram("qvscan", dir.Path(), {"add", dir.File("ro.qvd"), dir.File("src"), "--quiet"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("read-only"), std::string::npos) << run.err;
  EXPECT_EQ(dir.Read(dir.File("ro.qvd")), before);

  qv::CCatalogueWriter locked;
  locked.SetCreationTime(qv::UnixToFileTime(1600000000)).SetPassword(qv::Utf8ToAnsi("tajné"));
  ASSERT_TRUE(locked.WriteTo(dir.File("pw.qvd")));
  const auto lockedBytes = dir.Read(dir.File("pw.qvd"));
  // The good file holds the password in UTF-8 with a trailing newline; the bad one holds a
  // different word.
  Shell("printf 'wrong\\n' > '" + dir.File("bad") + "' && printf 'tajn\\303\\251\\n' > '" +
        dir.File("good") + "'");
  run =
      RunProgram("qvscan", dir.Path(),
                 {"add", dir.File("pw.qvd"), dir.File("src"), "--password-file", dir.File("bad")});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(dir.Read(dir.File("pw.qvd")), lockedBytes);
  run =
      RunProgram("qvscan", dir.Path(),
                 {"add", dir.File("pw.qvd"), dir.File("src"), "--password-file", dir.File("good")});
  EXPECT_EQ(run.status, 0) << run.err;
  auto listed =
      qvtest::RunQvcat(dir.Path(), {"--password", "tajné", "volumes", dir.File("pw.qvd")});
  EXPECT_EQ(listed.out.substr(0, 4), "src\t") << listed.err;
  const auto added = dir.Read(dir.File("pw.qvd"));
  // The 44 bytes from offset 20 are the same before and after the add.
  EXPECT_TRUE(std::equal(lockedBytes.begin() + 20, lockedBytes.begin() + 64, added.begin() + 20));

  // Exit status 2 for each usage error: no source folder, an unknown --type value, an unknown
  // command and an unknown option.
  for (const std::vector<std::string>& usage : {std::vector<std::string>{"add", dir.File("x.qvd")},
                                                {"add", "a", "b", "--type", "tape"},
                                                {"frobnicate"},
                                                {"remove", "a", "b", "--bogus"}}) {
    EXPECT_EQ(RunProgram("qvscan", dir.Path(), usage).status, 2) << usage[0];
  }
  auto help = RunProgram("qvscan", dir.Path(), {"update", "--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("Usage: qvscan update"), std::string::npos);
  // No temporary file is left beside any of them.
  for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
    EXPECT_EQ(e.path().filename().string().find(".qvd."), std::string::npos) << e.path();
}

// Starts qvscan add and stops it with `signal` after `delayUs`; returns the exit status.
int AddAndKill(const std::string& folder, const std::string& catalogue, const std::string& source,
               int signal, int delayUs) {
  // The parent sends the signal to the qvscan process itself, with no shell between them.
  const std::string program = qvtest::BinDir() + "/qvscan";
  const pid_t pid = fork();
  if (pid == 0) {
    // The child's output goes to /dev/null so it cannot mix with the test's own output.
    freopen("/dev/null", "wb", stdout);
    freopen("/dev/null", "wb", stderr);
    execl(program.c_str(), program.c_str(), "add", catalogue.c_str(), source.c_str(), "--quiet",
          static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit skips the test process's exit handlers in the child.
    _exit(127);
  }
  usleep(useconds_t(delayUs));
  kill(pid, signal);
  int status = 0;
  // Reaps the child, so no zombie is left between rounds; the raw wait status is returned.
  waitpid(pid, &status, 0);
  return status;
}

TEST(Qvscan, KilledWhileWritingLeavesTheOldCatalogue) {
  ScopedFolder dir;
  const std::string root = dir.File("src");
  // 40 folders of 100 files each, so a scan takes long enough to be stopped while it is still
  // writing.
  Shell(
      "mkdir -p '" + root + "' && cd '" + root +
      "' && for d in $(seq 1 40); do mkdir d$d; (cd d$d && touch $(seq -f 'file%g' 1 100)); done");
  const std::string catalogue = dir.File("c.qvd");
  ASSERT_EQ(RunProgram("qvscan", dir.Path(), {"add", catalogue, root, "--quiet"}).status, 0);
  std::vector<uint8_t> current = dir.Read(catalogue);
  // A fixed seed makes the delays, each from 0 to 399999 µs, the same on every run.
  std::mt19937 random(20);
  uint32_t volumes = 1;
  for (int round = 0; round < 12; ++round) {
    // Rounds 0, 3, 6 and 9 use SIGTERM, the other eight SIGKILL.
    const int signal = round % 3 == 0 ? SIGTERM : SIGKILL;
    AddAndKill(dir.Path(), catalogue, root, signal, int(random() % 400000));
    const std::vector<uint8_t> after = dir.Read(catalogue);
    // Any change to the file means one more whole volume; a partly written catalogue must never
    // appear.
    if (after != current) {
      // The scan finished before the signal: the new catalogue is whole.
      CQuorvaneDoc doc;
      ASSERT_TRUE(doc.OnOpenDocument(catalogue));
      EXPECT_EQ(doc.VolumeCount(), ++volumes);
      current = after;
    }
    // After SIGTERM no "c.qvd." temporary file may remain.
    if (signal == SIGTERM) {
      for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(e.path().filename().string().rfind("c.qvd.", 0), std::string::npos) << e.path();
    }
    // SIGKILL can leave a temporary file; it is removed so the next round's SIGTERM check sees
    // only its own.
    for (const auto& e : std::filesystem::directory_iterator(dir.Path()))
      if (e.path().filename().string().rfind("c.qvd.", 0) == 0) std::filesystem::remove(e.path());
  }
}

}  // namespace

namespace {

// Member paths below `prefix` ("arc\z.zip\") with their sizes, "\" separated, in UTF-8.
std::map<std::string, uint64_t> MembersOf(const std::map<std::string, Seen>& volume,
                                          const std::string& prefix) {
  std::map<std::string, uint64_t> members;
  for (const auto& [path, seen] : volume)
    if (path.rfind(prefix, 0) == 0 && !seen.folder) members[path.substr(prefix.size())] = seen.size;
  return members;
}

// bsdtar's view of the same archive: member files with their sizes.
std::map<std::string, uint64_t> BsdtarMembers(const std::string& archive) {
  std::map<std::string, uint64_t> members;
  const std::string out =
      Capture("bsdtar -tvf '" + archive + "' | awk '$1 !~ /^d/ {print $5 \"\\t\" $NF}'");
  size_t pos = 0;
  while (pos < out.size()) {
    const size_t end = out.find('\n', pos);
    const std::string line = out.substr(pos, end - pos);
    pos = end + 1;
    std::string path = line.substr(line.find('\t') + 1);
    // Archives made from "." list members as "./a.txt"; the prefix is cut so the names match the
    // catalogue's.
    if (path.rfind("./", 0) == 0) path.erase(0, 2);
    for (char& c : path)
      if (c == '/') c = '\\';
    members[path] = std::stoull(line.substr(0, line.find('\t')));
  }
  return members;
}

TEST(Qvscan, ArchivesAreCataloguedAsBsdtarListsThem) {
  ScopedFolder dir;
  const std::string root = dir.File("arc");
  const std::string lzh = std::string(QV_TEST_DATA_DIR) + "/lh5/text20000.lzh";
  // Each format is made from the same "in" tree, which is then deleted, so the volume holds only
  // archives. nest.zip holds two archives, damaged.zip keeps only 100 bytes, and enc.zip is
  // encrypted.
  Shell("mkdir -p '" + root + "/in/sub' && cd '" + root +
        "' && printf 'hello' > in/a.txt"
        " && printf 'second file' > in/sub/b.txt && (cd in && zip -qr ../z.zip . && tar czf "
        "../t.tar.gz . && tar cJf ../t.tar.xz . && 7z a -bd -bso0 ../s.7z . && bsdtar --format "
        "newc -cf ../c.cpio .) && genisoimage -quiet -R -o i.iso in && cp '" +
        lzh +
        "' n.lzh"
        " && zip -q nest.zip z.zip t.tar.gz && head -c 100 z.zip > damaged.zip"
        " && zip -q -P secret enc.zip in/a.txt && rm -rf in");
  const std::string catalogue = dir.File("arc.qvd");
  auto run = RunProgram("qvscan", dir.Path(), {"add", catalogue, root, "--quiet"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.err.find("damaged.zip: Truncated ZIP file header; catalogued as a plain file"),
            std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("enc.zip: encrypted; catalogued as a plain file"), std::string::npos);

  const auto volume = ReadVolume(catalogue);
  // Each of the seven formats must appear as a folder whose member files equal bsdtar's listing.
  for (const char* name : {"z.zip", "t.tar.gz", "t.tar.xz", "s.7z", "c.cpio", "i.iso", "n.lzh"}) {
    ASSERT_TRUE(volume.count(name)) << name;
    EXPECT_TRUE(volume.at(name).folder) << name;
    const auto members = MembersOf(volume, std::string(name) + "\\");
    EXPECT_FALSE(members.empty()) << name;
    EXPECT_EQ(members, BsdtarMembers(root + "/" + name)) << name;
  }
  // Members of an archive inside an archive are listed under both archive names.
  EXPECT_EQ(MembersOf(volume, "nest.zip\\z.zip\\"), BsdtarMembers(root + "/z.zip"));
  for (const char* plain : {"damaged.zip", "enc.zip"}) EXPECT_FALSE(volume.at(plain).folder);

  // The volume's statistics count archives and their contents apart from the files.
  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(catalogue));
  CVolumeRecord record;
  ASSERT_TRUE(doc.ReadVolume(0, record));
  // The ten top-level files are the seven archives plus nest.zip, damaged.zip and enc.zip.
  EXPECT_EQ(record.m_fileCount, 10u);
  EXPECT_EQ(record.m_archiveCount, 10u);  // eight here, two inside nest.zip
  EXPECT_EQ(record.m_nestedArchiveCount, 2u);
}

TEST(Scanner, ArchiveBombsAreCapped) {
  ScopedFolder dir;
  // Five levels of zips in zips, and one zip of many members.
  Shell("cd '" + dir.Path() +
        "' && mkdir src && echo x > f && zip -q l1.zip f && for i in 2 3 4 "
        "5; do zip -q l$i.zip l$((i-1)).zip; done && mv l5.zip src/ && mkdir many && (cd many && "
        "touch $(seq 1 300)) && zip -qr src/many.zip many");
  qv::ScanOptions options;
  options.archiveLimits.depth = 3;
  options.archiveLimits.maxMembers = 100;
  qv::CScanner scanner(options);
  std::vector<std::string> warnings;
  // Collects warnings instead of printing them, so their order and text can be checked.
  scanner.SetWarningReport(
      [&](const qv::SkippedEntry& w) { warnings.push_back(w.path + ": " + w.reason); });
  qv::VolumeSpec volumeSpec;
  qv::CVolumeWriter writer(volumeSpec);
  std::string error;
  ASSERT_TRUE(scanner.Scan(dir.File("src"), writer, &error));
  ASSERT_EQ(warnings.size(), 2u);
  EXPECT_NE(warnings[0].find("l2.zip: nested deeper than 3 archives"), std::string::npos)
      << warnings[0];
  EXPECT_NE(warnings[1].find("many.zip: more than 100 members"), std::string::npos) << warnings[1];
  EXPECT_EQ(scanner.Counts().archives, 2u);
  EXPECT_EQ(scanner.Counts().archiveMembers, 100u + 3u);  // l4, l3 and l2 (a plain file)
}

}  // namespace

namespace {

TEST(Qvscan, StoredContentsReadBackUnchanged) {
  ScopedFolder dir;
  const std::string root = dir.File("src");
  // seq 1 2000 writes 8893 bytes, under the 20000-byte cap; seq 1 20000 writes 108894 bytes, over
  // it. The fifo has no contents to store.
  Shell("mkdir -p '" + root + "' && cd '" + root +
        "' && printf 'Popis: čeština\\r\\n' > FILE_ID.DIZ"
        " && seq 1 2000 > readme-first.txt && seq 1 20000 > readme-big.txt && echo no > notes.txt"
        " && mkfifo readme-fifo.txt");
  const std::string catalogue = dir.File("c.qvd");
  auto run =
      RunProgram("qvscan", dir.Path(), {"add", catalogue, root, "--quiet", "--store-max", "20000"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("2 files with stored contents"), std::string::npos) << run.out;
  for (const char* name : {"FILE_ID.DIZ", "readme-first.txt"}) {
    auto cat = qvtest::RunQvcat(dir.Path(), {"cat", catalogue, std::string("src\\") + name});
    EXPECT_EQ(cat.status, 0) << name << cat.err;
    EXPECT_EQ(cat.out, qvtest::Slurp(root + "/" + name)) << name;
  }
  // The numbers pack well and are stored packed; the short description does not and
  // stays plain.
  const std::string bytes = qvtest::Slurp(catalogue);
  // A run of the numbers must not appear in plain bytes, so readme-first.txt is stored packed.
  EXPECT_EQ(bytes.find("1000\n1001\n1002\n"), std::string::npos);
  EXPECT_NE(bytes.find(qvtest::Slurp(root + "/FILE_ID.DIZ")), std::string::npos);
  for (const char* name : {"readme-big.txt", "notes.txt", "readme-fifo.txt"}) {
    auto cat = qvtest::RunQvcat(dir.Path(), {"cat", catalogue, std::string("src\\") + name});
    EXPECT_NE(cat.status, 0) << name;
  }
  // An empty --store value stores nothing, so the summary line is absent.
  auto none = RunProgram("qvscan", dir.Path(), {"add", catalogue, root, "--quiet", "--store", ""});
  EXPECT_EQ(none.out.find("stored contents"), std::string::npos) << none.out;
}

// A plug-in folder with real plug-ins for text, pictures and videos beside two that
// crash and hang.
std::string PluginFolder(const ScopedFolder& dir) {
  const std::string plugins = dir.File("plugins");
  Shell("mkdir '" + plugins + "'");
  for (const char* real : {"mp3note.qfp", "font.qfp", "avinote.qfp"})
    Shell("ln -s '" QV_TEST_PLUGIN_DIR "/" + std::string(real) + "' '" + plugins + "/'");
  for (const char* bad : {"crash.qfp", "hang.qfp"})
    Shell("ln -s '" QV_TEST_BAD_PLUGIN_DIR "/" + std::string(bad) + "' '" + plugins + "/'");
  return plugins;
}

TEST(Qvscan, DescriptionsThroughPluginsSurviveCrashesAndHangs) {
  ScopedFolder dir;
  const std::string root = dir.File("media");
  Shell("mkdir -p '" + root + "/sub' && cp '" + qvtest::TestDataPath("audio/id3v23.mp3") + "' '" +
        root + "/song.mp3' && cp '" + qvtest::TestDataPath("font/liberation-bi.ttf") + "' '" +
        root + "/sub/font.ttf' && cp '" + qvtest::TestDataPath("video/ten.avi") + "' '" + root +
        "/clip.avi' && cp '" + qvtest::TestDataPath("jpeg/color.jpg") + "' '" + root +
        "/photo.jpg' && printf x > '" + root + "/boom.crash' && printf x > '" + root +
        "/sub/stuck.hang' && mkfifo '" + root + "/pipe.mp3'");
  const std::string catalogue = dir.File("c.qvd");
  // Two jobs and a two-second limit, so the hanging plug-in is stopped and the other files are
  // still described.
  auto run = RunProgram("qvscan", dir.Path(),
                        {"add", catalogue, root, "--quiet", "--filters", PluginFolder(dir),
                         "--filter-timeout", "2", "--jobs", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Both failures are named as they happen and again in the summary.
  for (const char* name : {"boom.crash", "stuck.hang"}) {
    EXPECT_NE(run.err.find(name), std::string::npos) << run.err;
    EXPECT_NE(run.out.find(name), std::string::npos) << run.out;
  }
  // The crashing plug-in is reported by its signal number, the hanging one by the time limit it
  // passed.
  EXPECT_NE(run.out.find("signal 11"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("within 2 s"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("descriptions: "), std::string::npos) << run.out;

  auto text = qvtest::RunQvcat(dir.Path(), {"desc", catalogue, "media\\song.mp3"});
  EXPECT_EQ(text.status, 0) << text.err;
  EXPECT_FALSE(text.out.empty());
  for (const char* path : {"media\\sub\\font.ttf", "media\\clip.avi", "media\\photo.jpg"}) {
    auto thumb = qvtest::RunQvcat(dir.Path(), {"thumb", catalogue, path, "-o", dir.File("t.jpg")});
    EXPECT_EQ(thumb.status, 0) << path << thumb.err;
    const auto jpeg = dir.Read(dir.File("t.jpg"));
    ASSERT_GE(jpeg.size(), 2u) << path;
    // Each thumbnail must start with the JPEG start-of-image marker FF D8.
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
  }
  // A crash, a hang and a fifo with a media extension all leave the entry with no description.
  for (const char* path : {"media\\boom.crash", "media\\sub\\stuck.hang", "media\\pipe.mp3"}) {
    auto none = qvtest::RunQvcat(dir.Path(), {"desc", catalogue, path});
    EXPECT_EQ(none.out, "") << path;
  }
}

TEST(Qvscan, OneScanAtATimeChangesACatalogue) {
  ScopedFolder dir;
  Shell("mkdir '" + dir.File("src") + "' && touch '" + dir.File("src") + "/f'");
  const std::string catalogue = dir.File("c.qvd");
  {
    // The lock is held in this process while the runs below try to take it; a second lock object
    // in the same process is refused too.
    qv::CCatalogueLock other;
    std::string error;
    ASSERT_TRUE(other.Acquire(catalogue, &error)) << error;
    qv::CCatalogueLock second;
    EXPECT_FALSE(second.Acquire(catalogue, &error));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"add", catalogue, dir.File("src"), "--quiet"},
          {"remove", catalogue, "#0"}}) {
      auto run = RunProgram("qvscan", dir.Path(), args);
      EXPECT_EQ(run.status, 1) << args[0];
      EXPECT_NE(run.err.find("another program is changing"), std::string::npos) << run.err;
    }
    // Refused runs must not create the catalogue either.
    EXPECT_FALSE(std::filesystem::exists(catalogue));
  }
  auto run = RunProgram("qvscan", dir.Path(),
                        {"add", catalogue, dir.File("src"), "--quiet", "--no-descriptions"});
  EXPECT_EQ(run.status, 0) << run.err;
  // After a successful run the lock file is gone.
  EXPECT_FALSE(std::filesystem::exists(qv::CCatalogueLock::LockPathOf(catalogue)));
}

}  // namespace
