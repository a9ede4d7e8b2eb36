// The installer's windows: the full-screen background, whose events go to the plug-in's
// window hooks, and the modeless dialog 101 (controls named by their numbers) that
// drives the engine.
#pragma once

#include <QDialog>
#include <QWidget>

#include "installer/install/CInstaller.h"
#include "installer/install/CPluginBinding.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace qv {

class CInstallBackground : public QWidget {
 public:
  explicit CInstallBackground(InstallData& data);
  ~CInstallBackground() override;
  // Called once the plug-in is released: no hook may run any more.
  void Detach() { m_data = nullptr; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool event(QEvent* event) override;

 private:
  InstallData* m_data;
};

class CInstallDialog : public QDialog, public IInstallerView {
 public:
  CInstallDialog(CInstaller& installer, CPluginBinding& binding, CInstallBackground& background);

  // IInstallerView
  void Status(const std::string& ansiText) override;
  void Progress(uint32_t position, uint32_t maximum) override;
  void Working(bool working) override;
  void Pump() override;
  void OpenFolder(const std::string& folder) override;

  // The steps after the dialog appeared: list, plug-in, preparation or removal.
  void Start();

 protected:
  void reject() override;

 private:
  void OnInstall();
  void OnBrowse();
  void Finish();

  CInstaller& m_installer;
  CPluginBinding& m_binding;
  CInstallBackground& m_background;
  QLabel* m_status;
  QLineEdit* m_target;
  QPushButton* m_browse;
  QCheckBox* m_group;
  QCheckBox* m_desktop;
  QCheckBox* m_allUsers;
  QPushButton* m_install;
  QProgressBar* m_progress;
  QLabel* m_picture;
};

// Runs the installer with its windows; the exit status.
int RunWithWindows(int& argc, char** argv, bool uninstall);

}  // namespace qv
