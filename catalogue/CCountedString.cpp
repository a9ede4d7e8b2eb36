/*
 * Keeps an owned, zero-terminated text buffer with a 16-bit length. Assign and ReadFrom size the
 * buffer to the text. Reserve makes a zeroed fixed buffer that AssignBounded refills in place.
 */
#include "catalogue/CCountedString.h"

#include <cstring>
#include <new>

#include "catalogue/CCatalogueFile.h"

CCountedString& CCountedString::operator=(const CCountedString& other) {
  // The self check matters: Assign clears first, so assigning from itself would free the text
  // before copying it.
  if (this != &other) Assign(other.Text());
  return *this;
}

void CCountedString::Clear() {
  m_text.reset();
  m_length = 0;
}

void CCountedString::Assign(const char* text) {
  Clear();
  if (text == nullptr) return;
  const uint16_t length = static_cast<uint16_t>(std::strlen(text));
  m_text.reset(new (std::nothrow) char[size_t(length) + 1]);
  if (!m_text) return;
  std::memcpy(m_text.get(), text, length);
  m_text[length] = '\0';
  m_length = length;
}

void CCountedString::AssignBounded(const char* text) {
  if (!m_text) return;
  // Zeroing all Length() + 1 bytes first keeps the result terminated however much the copy covers.
  std::memset(m_text.get(), 0, size_t(m_length) + 1);
  if (text == nullptr) return;
  size_t n = strnlen(text, m_length);
  std::memcpy(m_text.get(), text, n);
}

bool CCountedString::Reserve(size_t n) {
  Clear();
  if (n == 0) return true;
  if (n > 65536) return false;
  m_text.reset(new (std::nothrow) char[n]());
  if (!m_text) return false;
  // Example: Reserve(65536) gives length 65535, the largest a 16-bit length holds.
  m_length = static_cast<uint16_t>(n - 1);
  return true;
}

bool CCountedString::ReadFrom(CCatalogueFile& file) {
  uint16_t length = 0;
  if (!file.ReadU16(&length)) {
    Clear();
    return false;
  }
  if (length == 0) return true;
  Clear();
  m_text.reset(new (std::nothrow) char[size_t(length) + 1]);
  if (!m_text) return false;
  if (!file.Read(m_text.get(), 1, length)) {
    Clear();
    return false;
  }
  m_text[length] = '\0';
  m_length = length;
  return true;
}
