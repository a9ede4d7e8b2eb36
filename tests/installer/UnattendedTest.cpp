// The real `install` with a plug-in built from the fixture product (qvpack's list), run
// without a display in a temporary home: install, desktop integration, uninstall.
#include <gtest/gtest.h>

#include <cstdio>

#include "InstallFixture.h"

namespace {

using namespace qv::test;

// Runs the command with stderr merged into stdout and stores the exit code, or -1 when the child
// did not exit normally. If popen fails, the output is empty and status keeps the caller's value.
std::string Capture(const std::string& command, int* status) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof(buffer), p)) > 0) out.append(buffer, n);
  const int rc = ::pclose(p);
  *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

class UnattendedTest : public ::testing::Test {
 protected:
  // The media folder gets the staged product, the install binary and the fixture plug-in, as a
  // source medium would hold them.
  void SetUp() override {
    media = f.root + "media/";
    Shell("mkdir -p '" + media + "' && cp -a '" QV_FIXTURE_STAGE "/.' '" + media + "' && cp '" +
          std::string(QV_INSTALL_BIN) + "' '" + media + "install' && cp '" QV_FIXTURE_PLUGIN "' '" +
          media + "installdata.so'");
    // Display variables are removed so that no display is found. The home, XDG folders, registry
    // folder and TMPDIR point into the fixture, and leak detection is off for the child processes.
    env = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME='" + f.home +
          "' XDG_DATA_HOME='" + f.home + "/.local/share' XDG_CONFIG_HOME='" + f.home +
          "/.config' XDG_DATA_DIRS=/usr/share QV_REGISTRY_DIR='" + f.registry + "' TMPDIR='" +
          f.root + "' ASAN_OPTIONS=detect_leaks=0 ";
  }
  CInstallFixture f;
  std::string media, env;
};

TEST_F(UnattendedTest, InstallsIntegratesAndUninstalls) {
  // Run this way, the installer places the product under .local/opt in the home.
  const std::string installed = f.home + "/.local/opt/Quorvane 3/";
  const auto before = Snapshot(f.home, {".local/share/mime", "mimeinfo.cache"});
  int status = -1;
  // The output must include the line saying the licence was accepted.
  std::string out = Capture(env + "'" + media + "install' --unattended", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("The licence agreement is accepted."), std::string::npos) << out;
  EXPECT_EQ(ReadText(installed + "bin/qvview"), ReadText(media + "bin/qvview"));
  EXPECT_TRUE(Exists(f.home + "/.local/bin/qvview"));

  // The catalogue type by name and by content, and its handler.
  const std::string sample = f.root + "x.qvd";
  WriteText(sample, "QVDB and more");
  WriteText(f.root + "renamed", "QVDB and more");
  // The first file is matched by its .qvd name; the second has no extension and is matched only by
  // its content.
  for (const std::string& file : {sample, f.root + "renamed"}) {
    SCOPED_TRACE(file);
    out = Capture(env + "gio info -a standard::content-type '" + file + "'", &status);
    EXPECT_NE(out.find("application/x-quorvane-catalogue"), std::string::npos) << out;
  }
  // The handler registered for the type must be the installed desktop file.
  out = Capture(env + "gio mime application/x-quorvane-catalogue", &status);
  EXPECT_NE(out.find("halvernix-qvview.desktop"), std::string::npos) << out;
  if (Shell("command -v desktop-file-validate >/dev/null") == 0) {
    out = Capture("desktop-file-validate '" + f.home +
                      "/.local/share/applications/halvernix-qvview.desktop' '" + f.home +
                      "/.local/share/applications/Quorvane 3/Uninstall.desktop'",
                  &status);
    EXPECT_EQ(status, 0) << out;
  }
  ::unlink(sample.c_str());
  ::unlink((f.root + "renamed").c_str());

  // Uninstalled by the copy of install inside the installed folder, as the uninstall entry runs
  // it.
  out = Capture(env + "'" + installed + "install' uninstall --unattended", &status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_FALSE(Exists(installed));
  // The home must match its state before install, caches aside.
  EXPECT_EQ(Snapshot(f.home, {".local/share/mime", "mimeinfo.cache"}), before);
  EXPECT_EQ(ReadText(f.registry + "/machine.reg").find("Quorvane 3"), std::string::npos);
}

TEST_F(UnattendedTest, WithoutADisplayItSaysHowToRunIt) {
  int status = -1;
  const std::string out = Capture(env + "'" + media + "install'", &status);
  // Without --unattended and with no display, it exits 1, points to --unattended and installs
  // nothing.
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("--unattended"), std::string::npos) << out;
  EXPECT_FALSE(Exists(f.home + "/.local/opt"));
}

TEST_F(UnattendedTest, MissingPluginIsReported) {
  ::unlink((media + "installdata.so").c_str());
  int status = -1;
  const std::string out = Capture(env + "'" + media + "install' --unattended", &status);
  // With installdata.so removed, it exits 1 and prints the expected error text.
  EXPECT_EQ(status, 1);
  EXPECT_NE(out.find("Chyba při načítání instalačního programu."), std::string::npos) << out;
}

}  // namespace
