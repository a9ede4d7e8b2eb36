// Texts of one filter library: its string table, LoadText and FormatText.
//
// Every filter library has its own copy of these module-wide buffers (filters/common is
// a static library linked into each plug-in). The texts are ANSI bytes in the code page;
// the table source is UTF-8 (resources/filters/<name>.inc) and is converted when loaded.
//
// Entries with the same role in every filter:
//   1  display name (also the caption of its error boxes)
//   2  caption of the configuration box ("<name> - Konfigurace" / " - Configuration")
//   3  caption of the about box
//   21 about text (4 in some filters)
//   22 "Tento filtr nelze konfigurovat." (filters without settings)
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/StringTable.h"

// Defined once in every filter library, by QV_DEFINE_FILTER_STRINGS below.
const qv::CStringTable& FilterStringTable();

namespace qv::filter {

constexpr uint32_t kStrName = 1;
constexpr uint32_t kStrConfigureCaption = 2;
constexpr uint32_t kStrAboutCaption = 3;
constexpr uint32_t kStrAboutText = 21;
constexpr uint32_t kStrAboutTextEntry4 = 4;  // font, office, wmanote
constexpr uint32_t kStrNotConfigurable = 22;

constexpr int kLoadTextSlots = 4;
constexpr size_t kLoadTextSize = 512;
constexpr size_t kFormatTextSize = 4096;

// Loads entry `entry` into module buffer `slot` (0..3) and returns it: at most 511
// bytes, "-" when the table has no such entry, "" for a slot outside 0..3. Two texts
// used in one formatting step go into different slots.
const char* LoadText(uint32_t entry, int slot);

// printf-style formatting into the one module buffer (4096 bytes, truncated); the
// result is valid until the next call.
const char* FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A playing time: "mm:ss" below one hour, else "hh:mm:ss" (each field at least two
// digits; the hours are not capped). Leaves the FormatText buffer alone.
std::string DurationText(uint64_t seconds);

namespace detail {

constexpr size_t ConstLength(const char* s) {
  size_t n = 0;
  while (s[n] != '\0') ++n;
  return n;
}

template <size_t N>
constexpr const char* FindEntry(const qv::StringEntry (&entries)[N], uint32_t id) {
  for (size_t i = 0; i < N; ++i) {
    if (entries[i].id == id) return entries[i].utf8;
  }
  return "";
}

template <size_t N>
struct NameBlob {
  char text[N];
};

}  // namespace detail
}  // namespace qv::filter

// The ELF section in which every plug-in carries its display name (entry 1, UTF-8,
// NUL-terminated), so that a host can list plug-ins without running their code.
#define QV_FILTER_NAME_SECTION "qv_filter_name"

// Defines FilterStringTable() over a constexpr StringEntry array and places entry 1
// in the display-name section. Use once per filter library, at namespace scope.
#define QV_DEFINE_FILTER_STRINGS(entries)                                            \
  const qv::CStringTable& FilterStringTable() {                                      \
    static const qv::CStringTable table(entries);                                    \
    return table;                                                                    \
  }                                                                                  \
  namespace {                                                                        \
  constexpr size_t kQvFilterNameLength =                                             \
      qv::filter::detail::ConstLength(qv::filter::detail::FindEntry(entries, 1));    \
  constexpr qv::filter::detail::NameBlob<kQvFilterNameLength + 1> QvMakeNameBlob() { \
    qv::filter::detail::NameBlob<kQvFilterNameLength + 1> blob{};                    \
    const char* name = qv::filter::detail::FindEntry(entries, 1);                    \
    for (size_t i = 0; i < kQvFilterNameLength; ++i) blob.text[i] = name[i];         \
    return blob;                                                                     \
  }                                                                                  \
  __attribute__((section(QV_FILTER_NAME_SECTION), used))                             \
  const qv::filter::detail::NameBlob<kQvFilterNameLength + 1>                        \
      kQvFilterName = QvMakeNameBlob();                                              \
  }
