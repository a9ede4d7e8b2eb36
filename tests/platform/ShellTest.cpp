/*
 * Tests process launching and library loading. SpawnDetached runs an argument vector directly
 * without a shell and can report the child's exit code through a callback. MailArgv builds the
 * xdg-email command line, and CDynLib opens a shared library, looks up symbols and gives up its
 * handle when moved from.
 */
#include "platform/Shell.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <future>

#include "platform/DynLib.h"
#include "TempDir.h"

namespace qv {
namespace {

TEST(ShellTest, SpawnPassesArgumentsWithoutAShell) {
  test::CTempDir tmp;
  // A name with blanks, quotes and a shell substitution arrives as one argument.
  const std::string target = tmp.Path() + "/a b'\"$(echo x)";
  ASSERT_TRUE(SpawnDetached({"touch", target}));
  // The child runs detached, so the file is polled for up to 500 × 10 ms = 5 seconds.
  for (int i = 0; i < 500 && !std::filesystem::exists(target); ++i) usleep(10000);
  EXPECT_TRUE(std::filesystem::exists(target));
  // A missing program and an empty vector both fail at spawn time, so the call returns false.
  EXPECT_FALSE(SpawnDetached({"qv-no-such-program-here"}));
  EXPECT_FALSE(SpawnDetached({}));
  EXPECT_FALSE(OpenUrl(""));
}

// The exit status reaches the callback; a child ended by a signal reports -1.
TEST(ShellTest, SpawnReportsTheExitStatus) {
  struct Case {
    std::vector<std::string> argv;
    int status;
  } cases[] = {{{"sh", "-c", "exit 0"}, 0}, {{"sh", "-c", "exit 3"}, 3},
               {{"sh", "-c", "kill -9 $$"}, -1}};
  for (const Case& c : cases) {
    std::promise<int> done;
    ASSERT_TRUE(SpawnDetached(c.argv, [&done](int code) { done.set_value(code); }));
    // The promise hands the code from the callback to the test, which waits up to 20 seconds for
    // it.
    auto result = done.get_future();
    ASSERT_EQ(result.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(result.get(), c.status) << c.argv.back();
  }
  // The attachment starts with "-", so it gets "./" in front and xdg-email cannot take it for an
  // option.
  EXPECT_EQ(MailArgv("a.qvd", "-x.qvd"),
            (std::vector<std::string>{"xdg-email", "--subject", "a.qvd", "--body", "a.qvd",
                                      "--attach", "./-x.qvd"}));
}

TEST(DynLibTest, OpensFindsAndReportsErrors) {
  CDynLib lib;
  EXPECT_FALSE(lib.Open("/nonexistent/libnothing.so"));
  EXPECT_FALSE(lib.Error().empty());
  EXPECT_EQ(lib.Symbol("cos"), nullptr);
  ASSERT_TRUE(lib.Open("libm.so.6")) << lib.Error();
  EXPECT_NE(lib.Symbol("cos"), nullptr);
  EXPECT_EQ(lib.Symbol("qv_no_such_symbol"), nullptr);
  CDynLib moved = std::move(lib);
  // The moved-from object is left closed and the new one owns the open library.
  EXPECT_FALSE(lib.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
}

}  // namespace
}  // namespace qv
