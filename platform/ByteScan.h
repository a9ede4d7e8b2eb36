// Byte tests eight bytes at a time (SWAR), sixteen with SSE2 where a text has them: the
// one copy for every text path that looks for a few byte values in names, cells and
// lines. A word is the eight bytes at a position, loaded in memory order: its lowest byte
// is the first one.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv {

static_assert(std::endian::native == std::endian::little, "a word's first byte is its lowest");

constexpr uint64_t kByteOnes = 0x0101010101010101ULL;
constexpr uint64_t kByteHighs = 0x8080808080808080ULL;

inline uint64_t LoadWord(const char* p) {
  uint64_t word = 0;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// The high bit of every byte of `word` that is not zero, and no other bit. Exact byte by
// byte: no carry crosses from one byte into the next.
constexpr uint64_t NonZeroBytes(uint64_t word) {
  constexpr uint64_t kLow7 = ~kByteHighs;
  return (((word & kLow7) + kLow7) | word) & kByteHighs;
}

// True when a byte of `word` is below `n` (n at most 128); exact for the word as a whole.
constexpr bool HasByteBelow(uint64_t word, uint8_t n) {
  return ((word - kByteOnes * n) & ~word & kByteHighs) != 0;
}

// True when a byte of `text` is below `n` (n at most 128). Whole words, the last one
// ending where the text ends (it may look at some bytes twice).
inline bool AnyByteBelow(std::string_view text, uint8_t n) {
  const char* p = text.data();
  const size_t size = text.size();
  if (size < 8) {
    for (size_t i = 0; i < size; ++i)
      if (uint8_t(p[i]) < n) return true;
    return false;
  }
  const char* const last = p + size - 8;
  for (; p < last; p += 8)
    if (HasByteBelow(LoadWord(p), n)) return true;
  return HasByteBelow(LoadWord(last), n);
}

// True when every byte of `text` is below 0x80.
inline bool IsAsciiText(std::string_view text) {
  const char* const s = text.data();
  const size_t n = text.size();
  uint64_t any = 0;
  size_t i = 0;
  for (; n >= 8 && i <= n - 8; i += 8) any |= LoadWord(s + i);
  for (; i < n; ++i) any |= uint8_t(s[i]);
  return (any & kByteHighs) == 0;
}

// The position of the first byte of `text` at or after `from` that is `a` or `b` (the
// same value twice looks for one); npos when there is none.
inline size_t FindEitherByte(std::string_view text, size_t from, char a, char b) {
  const char* const s = text.data();
  const size_t n = text.size();
#if defined(__SSE2__)
  // Sixteen bytes at a time where the text has them (a byte compare per lane).
  if (n >= 16) {
    const __m128i wantA = _mm_set1_epi8(a), wantB = _mm_set1_epi8(b);
    // A bit for each of the sixteen bytes at `p` that is `a` or `b`.
    const auto found16 = [&](const char* p) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      return unsigned(_mm_movemask_epi8(
          _mm_or_si128(_mm_cmpeq_epi8(bytes, wantA), _mm_cmpeq_epi8(bytes, wantB))));
    };
    size_t i = from;
    for (; i <= n - 16; i += 16)
      if (const unsigned bits = found16(s + i)) return i + size_t(std::countr_zero(bits));
    if (i >= n) return std::string_view::npos;
    // The last sixteen bytes, without those before `i` (1 to 15 of them).
    if (const unsigned bits = found16(s + n - 16) >> (i - (n - 16)))
      return i + size_t(std::countr_zero(bits));
    return std::string_view::npos;
  }
#endif
  const uint64_t wordA = kByteOnes * uint8_t(a), wordB = kByteOnes * uint8_t(b);
  // The high bit of each byte that is `a` or `b`.
  const auto found = [&](uint64_t word) {
    return ~(NonZeroBytes(word ^ wordA) & NonZeroBytes(word ^ wordB)) & kByteHighs;
  };
  size_t i = from;
  for (; n >= 8 && i <= n - 8; i += 8)
    if (const uint64_t bits = found(LoadWord(s + i))) return i + size_t(std::countr_zero(bits)) / 8;
  if (i >= n) return std::string_view::npos;
  if (n >= 8) {
    // The last eight bytes, without those before `i` (1 to 7 of them).
    const size_t skip = i - (n - 8);
    if (const uint64_t bits = found(LoadWord(s + n - 8)) & (~uint64_t(0) << (8 * skip)))
      return n - 8 + size_t(std::countr_zero(bits)) / 8;
    return std::string_view::npos;
  }
  for (; i < n; ++i)
    if (s[i] == a || s[i] == b) return i;
  return std::string_view::npos;
}

}  // namespace qv
