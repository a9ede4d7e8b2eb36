// A fresh folder below $TMPDIR (or /tmp) for one test, deleted with its contents after.
#pragma once

#include <cstdlib>
#include <string>

#include "platform/TempFolder.h"

namespace qv::test {

class CTempDir {
 public:
  CTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base == '/' ? base : "/tmp") +
                          "/qvtest-XXXXXX";
    if (mkdtemp(pattern.data()) != nullptr) m_path = pattern;
  }
  ~CTempDir() {
    if (!m_path.empty()) RemoveTree(m_path);
  }
  CTempDir(const CTempDir&) = delete;
  CTempDir& operator=(const CTempDir&) = delete;
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace qv::test
