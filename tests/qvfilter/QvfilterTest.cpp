// The qvfilter host: its commands run as a program, and its pieces (mask matching,
// PNG output of pictures, the display-name section reader) on their own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <QImage>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "filters/host/CFilterHost.h"
#include "filters/host/ElfSection.h"
#include "tools/qvfilter/ResultPrinter.h"

namespace {

// Built once as a global before any test runs. qvfilter children started with popen inherit
// QV_REGISTRY_DIR and the missing display variables, so "about" and "configure" run with no
// display.
struct Environment {
  Environment() {
    char pattern[] = "/tmp/qv_qvfilter_XXXXXX";
    // mkdtemp rewrites the X's in pattern in place, so pattern then holds the created folder's
    // name.
    dir = mkdtemp(pattern) ? pattern : "/tmp";
    setenv("QV_REGISTRY_DIR", dir.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("QT_QPA_PLATFORM");
  }
  ~Environment() { std::filesystem::remove_all(dir); }
  std::string dir;
} g_env;

// QV_TEST_PLUGIN_DIR is a compile-time string; the plug-in file name gets the .qfp extension.
std::string Plugin(const char* name) {
  return std::string(QV_TEST_PLUGIN_DIR) + "/" + name + ".qfp";
}

std::string WriteFile(const std::string& name, const std::string& bytes) {
  std::string path = g_env.dir + "/" + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

struct ProgramRun {
  int status = -1;
  std::string out;
};

// Runs qvfilter with arguments (test-controlled paths, quoted), stdout captured.
ProgramRun Qvfilter(const std::string& args) {
  // stderr goes to /dev/null, so out holds only stdout. args are pasted into a shell command as
  // given, so callers wrap paths with Q.
  std::string command = std::string("'") + QV_TEST_BIN_DIR + "/qvfilter' " + args + " 2>/dev/null";
  ProgramRun run;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return run;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) run.out.append(buffer, n);
  int status = pclose(p);
  // A run that ends by a signal reports -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string Q(const std::string& s) { return "'" + s + "'"; }

// Status 0 for help, 2 for usage errors (no command, an unknown command, a wrong number of
// arguments, an unknown option), and 1 when the plug-in file is missing or is not a library.
TEST(Qvfilter, UsageAndExitStatus) {
  EXPECT_EQ(Qvfilter("--help").status, 0);
  EXPECT_NE(Qvfilter("--help").out.find("describe PLUGIN FILE"), std::string::npos);
  EXPECT_EQ(Qvfilter("describe --help").status, 0);
  EXPECT_EQ(Qvfilter("").status, 2);
  EXPECT_EQ(Qvfilter("frobnicate x").status, 2);
  EXPECT_EQ(Qvfilter("info").status, 2);
  EXPECT_EQ(Qvfilter("info a b").status, 2);
  EXPECT_EQ(Qvfilter("describe " + Q(Plugin("none")) + " x --picture").status, 2);
  EXPECT_EQ(Qvfilter("info " + Q(g_env.dir + "/missing.qfp")).status, 1);
  EXPECT_EQ(Qvfilter("info " + Q(WriteFile("fake.qfp", "not a library"))).status, 1);
}

TEST(Qvfilter, InfoShowsIdentityMasksAndName) {
  ProgramRun r = Qvfilter("info " + Q(Plugin("htmlnote")));
  EXPECT_EQ(r.status, 0);
  // The size line is the plug-in's FilterPlugInfo size, so the expected text follows the struct's
  // definition.
  EXPECT_EQ(r.out,
            "name: HTML filtr\nguid: {B8083AD1-B429-45B6-A27B-DCAD4CEA3DEB}\n"
            "masks: *.htm/*.html\nsize: " + std::to_string(sizeof(FilterPlugInfo)) +
            "\nversion: 0x101\n");
}

TEST(Qvfilter, DescribePrintsTheResultAndFailsWithoutOne) {
  // The title holds two code-page bytes; describe prints the text as UTF-8.
  std::string page = WriteFile("page.html", "<title>Titulek \x9a\x9d</title>");
  ProgramRun r = Qvfilter("describe " + Q(Plugin("htmlnote")) + " " + Q(page));
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "kind: 1\nlength: 11\ninfo.length: 11\ntext:\nTitulek šť\n");
  // A page with no title produces no result, which gives status 1.
  ProgramRun bad = Qvfilter("describe " + Q(Plugin("htmlnote")) + " " + Q(WriteFile("no.html", "x")));
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(Qvfilter("describe " + Q(Plugin("none")) + " " + Q(std::string(300, 'x'))).status, 1);
  // The settings key the host gave is where the plug-in keeps its settings.
  Qvfilter("describe " + Q(Plugin("description")) + " " + Q(page) + " --settings-key " +
           Q("Software\\Mine"));
  FILE* reg = std::fopen((g_env.dir + "/user.reg").c_str(), "rb");
  ASSERT_NE(reg, nullptr);
  // Zero-filled, and at most size - 1 bytes are read, so strstr finds a terminating zero.
  char text[8192] = {};
  std::fread(text, 1, sizeof text - 1, reg);
  std::fclose(reg);
  EXPECT_NE(std::strstr(text, "[HKEY_CURRENT_USER\\Software\\Mine\\{723957AE-3E8B-4C36-A020-"
                              "777D8F22046D}]\n\"maxsize\"=dword:00000000"),
            nullptr);
}

TEST(Qvfilter, MatchListsThePluginsWhoseMasksClaimAFile) {
  // The folder part of the name is ignored and masks match without regard to case (INDEX.HTM
  // against *.htm). Each claiming plug-in prints a line of file, name and masks.
  ProgramRun html = Qvfilter("match " + Q(QV_TEST_PLUGIN_DIR) + " /some/where/INDEX.HTM");
  EXPECT_EQ(html.status, 0);
  EXPECT_NE(html.out.find("htmlnote.qfp\tHTML filtr\t*.htm/*.html\n"), std::string::npos);
  EXPECT_EQ(html.out.find("none.qfp"), std::string::npos);
  EXPECT_NE(Qvfilter("match " + Q(QV_TEST_PLUGIN_DIR) + " FILE_ID.DIZ").out.find("description"),
            std::string::npos);
  // No claiming plug-in, or a plug-in folder that does not exist, gives status 1.
  EXPECT_EQ(Qvfilter("match " + Q(QV_TEST_PLUGIN_DIR) + " file.unknown").status, 1);
  EXPECT_EQ(Qvfilter("match " + Q(g_env.dir + "/nowhere") + " a.htm").status, 1);
}

TEST(Qvfilter, AboutWithoutDisplayAnswersOnStderr) {
  EXPECT_EQ(Qvfilter("about " + Q(Plugin("none"))).status, 0);
  EXPECT_EQ(Qvfilter("configure " + Q(Plugin("htmlnote"))).status, 0);
}

// Masks are separated by '/'. '?' stands for exactly one character, a mask starting with '!'
// removes what the others claim, "*.*" needs a dot in the name, and an empty mask list or an empty
// name claims nothing.
TEST(MasksClaim, WildcardsListsAndExclusions) {
  struct Case {
    const char* masks;
    const char* name;
    bool claimed;
  } cases[] = {
      {"*.mp3/*.mp2", "song.MP3", true},     {"*.mp3/*.mp2", "song.mp2", true},
      {"*.mp3/*.mp2", "song.mp3.txt", false}, {"*.xl?", "book.xls", true},
      {"*.xl?", "book.xl", false},           {"file_id.diz/descript.ion", "DESCRIPT.ION", true},
      {"", "anything", false},               {"*.avi/!*.avi", "film.avi", false},
      {"*a*b*c", "xxaxxbxxbc", true},        {"*.*", "noext", false},
      {"a*", "", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(qv::MasksClaim(c.masks, c.name), c.claimed) << c.masks << " " << c.name;
  }
}

// Bytes are BGR, 3 per pixel, 12 for 2 x 2. kPictureTopRowFirst marks top-down picture data.
// Without it, picture rows are read bottom up. The video case passes top-down data with no flag
// and still expects red at the top.
TEST(SavePicture, BottomUpAndTopDownPicturesAndStrips) {
  // 2 x 2 BGR: top row red, green; bottom row blue, white.
  const uint8_t topDown[] = {0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};
  const uint8_t bottomUp[] = {255, 0, 0, 255, 255, 255, 0, 0, 255, 0, 255, 0};
  struct Case {
    uint32_t kind;
    const uint8_t* pixels;
    uint32_t flags;
  } cases[] = {{kFilterKindPicture, topDown, kPictureTopRowFirst},
               {kFilterKindPicture, bottomUp, 0},
               {kFilterKindVideo, topDown, 0}};
  for (const Case& c : cases) {
    PictureInfo picture{};
    picture.width = picture.height = 2;
    picture.flags = c.flags;
    VideoInfo video{};
    video.stripWidth = video.stripHeight = 2;
    FilterResult r{};
    r.size = sizeof r;
    r.kind = c.kind;
    r.data = const_cast<uint8_t*>(c.pixels);
    r.length = 12;
    // info must point to the record type that matches kind.
    r.info = c.kind == kFilterKindPicture ? static_cast<void*>(&picture) : &video;
    std::string path = g_env.dir + "/out.png";
    ASSERT_TRUE(qv::SavePicture(r, path));
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
    r.length = 11;  // the block cannot hold the picture its record claims
    EXPECT_FALSE(qv::SavePicture(r, path));
  }
}

TEST(ElfSection, ReadsTheDisplayNameAndRejectsOtherFiles) {
  // The section comes back with its terminating zero byte.
  EXPECT_EQ(qv::ReadElfSection(Plugin("none"), "qv_filter_name"),
            std::string("Žádný filtr") + '\0');
  EXPECT_EQ(qv::ReadElfSection(Plugin("none"), "no_such_section"), std::nullopt);
  // The hex escape is split from "ELF" because E is a hex digit and would otherwise join \x7f. The
  // ELF magic followed by 0xff filler must be rejected, not read.
  std::string header = "\x7f" "ELF";
  header += std::string("\x02\x01", 2) + std::string(58, '\xff');
  EXPECT_EQ(qv::ReadElfSection(WriteFile("bad.so", header), "qv_filter_name"), std::nullopt);
  // Three bytes are too short even for the magic.
  EXPECT_EQ(qv::ReadElfSection(WriteFile("short.so", "\x7f" "EL"), "x"), std::nullopt);
}

}  // namespace
