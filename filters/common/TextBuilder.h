// TextBuilder: the growable byte buffer in which a filter assembles its description.
//
// Create() discards any previous content and allocates the initial capacity (1024
// bytes with step 1024 unless the filter says otherwise). Appending n bytes grows the
// capacity, when length + n + 1 would not fit, by the smallest multiple of the step
// that makes it fit. Finish() writes a NUL after the content; CopyOut() returns the
// text in a malloc block of exactly length + 1 bytes (released with free()).
// The capacity never passes kMaxCapacity: an append beyond it fails and changes nothing.
#pragma once

#include <cstddef>
#include <string_view>

namespace qv::filter {

class TextBuilder {
 public:
  static constexpr size_t kDefaultCapacity = 1024;
  static constexpr size_t kDefaultStep = 1024;
  static constexpr size_t kMaxCapacity = size_t(64) << 20;

  TextBuilder() = default;
  ~TextBuilder() { Release(); }
  TextBuilder(const TextBuilder&) = delete;
  TextBuilder& operator=(const TextBuilder&) = delete;

  bool Create(size_t initialCapacity = kDefaultCapacity, size_t step = kDefaultStep);
  bool Append(std::string_view text);
  bool Append(const char* text) { return Append(std::string_view(text ? text : "")); }
  // Writes the terminating NUL (always fits: the capacity keeps one byte for it).
  void Finish();
  char* CopyOut() const;
  void Release();

  const char* Data() const { return m_data ? m_data : ""; }
  size_t Length() const { return m_length; }
  size_t Capacity() const { return m_capacity; }
  size_t Step() const { return m_step; }

 private:
  char* m_data = nullptr;
  size_t m_length = 0;
  size_t m_capacity = 0;
  size_t m_step = kDefaultStep;
};

}  // namespace qv::filter
