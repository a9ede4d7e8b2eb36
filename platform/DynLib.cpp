/*
 * Owns one dlopen handle. Open replaces it, Close and the destructor release it, and a move hands
 * it over and leaves the source empty, so only one owner calls dlclose.
 */
#include "platform/DynLib.h"

#include <dlfcn.h>

#include <utility>

namespace qv {

CDynLib::CDynLib(CDynLib&& other) noexcept
    : m_handle(std::exchange(other.m_handle, nullptr)), m_error(std::move(other.m_error)) {}

CDynLib& CDynLib::operator=(CDynLib&& other) noexcept {
  if (this != &other) {
    Close();
    m_handle = std::exchange(other.m_handle, nullptr);
    m_error = std::move(other.m_error);
  }
  return *this;
}

bool CDynLib::Open(const std::string& path) {
  Close();
  m_error.clear();
  // RTLD_LOCAL: plug-ins export the same entry names; each keeps its own.
  m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (m_handle == nullptr) {
    const char* err = dlerror();
    // dlerror may return null; the fixed text keeps Error non-empty after a failure.
    m_error = err != nullptr ? err : "dlopen failed";
    return false;
  }
  return true;
}

void CDynLib::Close() {
  if (m_handle != nullptr) {
    dlclose(m_handle);
    m_handle = nullptr;
  }
}

void* CDynLib::Symbol(const char* name) const {
  if (m_handle == nullptr) return nullptr;
  // Clears any pending error, so a dlerror after this call reports only this lookup.
  dlerror();
  return dlsym(m_handle, name);
}

}  // namespace qv
