// The viewer tests' environment: a QApplication on the offscreen platform, and a
// fresh registry and temporary folder for the whole run.
#pragma once

#include <QAbstractItemModelTester>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace qvtest {

// The folder that holds this run's registry, temporary folders and catalogues.
const std::string& ViewerTestDir();
// Empties the registry (a fresh installation).
void ResetRegistry();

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

}  // namespace qvtest
