// The viewer tests' environment: a QApplication on the offscreen platform, and a
// fresh registry and temporary folder for the whole run.
#pragma once

#include <QAbstractItemModelTester>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QDialog;

namespace qvtest {

// The folder that holds this run's registry, temporary folders and catalogues.
const std::string& ViewerTestDir();
// Empties the registry (a fresh installation).
void ResetRegistry();

// Runs `command` and hands the modal dialog it opens to `inspect`; the dialog is
// closed afterwards if `inspect` left it open. Fails the test when none opened.
void WithModal(const std::function<void()>& command,
               const std::function<void(QDialog*)>& inspect);

// Runs QAbstractItemModelTester on the models for the object's lifetime; each of its
// findings fails the running test (one checker at a time).
class CModelChecks {
 public:
  CModelChecks(std::initializer_list<QAbstractItemModel*> models);
  ~CModelChecks();
  CModelChecks(const CModelChecks&) = delete;
  CModelChecks& operator=(const CModelChecks&) = delete;

 private:
  std::vector<std::unique_ptr<QAbstractItemModelTester>> m_testers;
  QtMessageHandler m_previous = nullptr;
};

// Sets environment variables (nullptr: unset) for the object's lifetime; the time zone
// follows TZ.
class CScopedEnvironment {
 public:
  CScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values);
  ~CScopedEnvironment();
  CScopedEnvironment(const CScopedEnvironment&) = delete;
  CScopedEnvironment& operator=(const CScopedEnvironment&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// A desktop that has no program for any file type or address, whatever the machine has:
// an empty home in `folder`, no system associations, no desktop session, no session bus,
// no browser and no MAILER. A display is named, so xdg-open looks the type up. The
// desktop's xdg-open and xdg-email end with 3 ("no method available").
class CDesktopWithoutHandlers {
 public:
  explicit CDesktopWithoutHandlers(const std::string& folder);

 private:
  std::unique_ptr<CScopedEnvironment> m_environment;
};

}  // namespace qvtest
