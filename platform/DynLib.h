// Dynamic libraries (dlopen) with RAII.
#pragma once

#include <string>

namespace qv {

class CDynLib {
 public:
  CDynLib() = default;
  ~CDynLib() { Close(); }
  CDynLib(const CDynLib&) = delete;
  CDynLib& operator=(const CDynLib&) = delete;
  CDynLib(CDynLib&& other) noexcept;
  CDynLib& operator=(CDynLib&& other) noexcept;

  bool Open(const std::string& path);
  void Close();
  bool IsOpen() const { return m_handle != nullptr; }
  // nullptr when no library is open or the name is not found.
  void* Symbol(const char* name) const;
  // The message of the last failed Open; the next Open clears it, Close does not.
  const std::string& Error() const { return m_error; }

 private:
  void* m_handle = nullptr;
  std::string m_error;
};

}  // namespace qv
