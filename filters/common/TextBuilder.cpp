/*
 * Keeps a malloc block whose capacity grows in whole steps and always holds one byte past the
 * content, so Finish can write the NUL there; Append fails until Create has made a block.
 */
#include "filters/common/TextBuilder.h"

#include <cstdlib>
#include <cstring>

namespace qv::filter {

bool TextBuilder::Create(size_t initialCapacity, size_t step) {
  Release();
  // Release runs first, so a refused Create leaves the builder empty, not holding its old text.
  if (initialCapacity == 0 || step == 0 || initialCapacity > kMaxCapacity) return false;
  m_data = static_cast<char*>(std::malloc(initialCapacity));
  if (!m_data) return false;
  m_capacity = initialCapacity;
  m_step = step;
  m_data[0] = '\0';
  return true;
}

bool TextBuilder::Append(std::string_view text) {
  if (!m_data) return false;
  size_t n = text.size();
  // Room needed for the text and the NUL that Finish() adds.
  if (n > kMaxCapacity - 1 - m_length) return false;
  size_t needed = m_length + n + 1;
  if (needed > m_capacity) {
    size_t missing = needed - m_capacity;
    // Rounds up: capacity 1024, step 1024 and 2500 bytes needed give missing 1476, 2 steps and
    // capacity 3072.
    size_t steps = (missing + m_step - 1) / m_step;
    if (steps > (kMaxCapacity - m_capacity) / m_step) return false;
    size_t capacity = m_capacity + steps * m_step;
    char* grown = static_cast<char*>(std::realloc(m_data, capacity));
    if (!grown) return false;
    m_data = grown;
    m_capacity = capacity;
  }
  std::memcpy(m_data + m_length, text.data(), n);
  m_length += n;
  return true;
}

void TextBuilder::Finish() {
  if (m_data) m_data[m_length] = '\0';
}

char* TextBuilder::CopyOut() const {
  char* copy = static_cast<char*>(std::malloc(m_length + 1));
  if (!copy) return nullptr;
  // Before Create, length 0 gives a one-byte block holding only the NUL.
  if (m_length) std::memcpy(copy, m_data, m_length);
  copy[m_length] = '\0';
  return copy;
}

void TextBuilder::Release() {
  std::free(m_data);
  m_data = nullptr;
  m_length = 0;
  m_capacity = 0;
}

}  // namespace qv::filter
