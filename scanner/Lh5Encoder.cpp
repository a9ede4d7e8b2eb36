/*
 * Packs data into the Lh5 stream that CLh5Source reads back: LZ77 over an 8 KiB window with
 * hash-chain match search and one step of lazy matching, in blocks of up to 32768 symbols, each
 * coded with canonical Huffman tables of at most 16-bit codes. CLh5Encoder gathers symbols and
 * their frequencies, and Flush writes each block's header, tables and codes through CBitWriter.
 * The writer stops growing the output at one byte less than the input, so PackLh5 only returns
 * output that is smaller. Lh5DecodesTo checks a packed stream by decoding it and comparing.
 */
#include "scanner/Lh5Encoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <memory>

#include "catalogue/Lh5Source.h"

namespace qv {
namespace {

constexpr uint32_t kDictionaryBits = 13;
constexpr uint32_t kDictionarySize = 1u << kDictionaryBits;
// One short of the dictionary, so a copy never starts at the byte it overwrites.
constexpr uint32_t kMaxDistance = kDictionarySize - 1;
constexpr uint32_t kMinMatch = 3;
constexpr uint32_t kMaxMatch = 256;

// Alphabets: literals and match lengths; distance bit counts; code lengths of the first.
constexpr int kLiteralCodes = 256 + int(kMaxMatch - kMinMatch) + 1;  // 510
constexpr int kDistanceCodes = int(kDictionaryBits) + 1;             // 14
constexpr int kLengthCodes = 19;
// Widths of the counts that open the literal, distance and length tables.
constexpr int kLiteralCountBits = 9;
constexpr int kDistanceCountBits = 4;
constexpr int kLengthCountBits = 5;
constexpr int kMaxCodeLength = 16;

constexpr uint32_t kHashBits = 15;
constexpr uint32_t kHashSize = 1u << kHashBits;
// At most this many chain candidates are tried per search.
constexpr int kMaxChain = 128;
// Symbols per Huffman block; the block header counts them in 16 bits.
constexpr uint32_t kBlockSymbols = 32768;
constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// Most significant bit first, as the decoder reads; stops growing the output at `limit`.
class CBitWriter {
 public:
  CBitWriter(std::vector<uint8_t>& out, size_t limit) : m_out(out), m_limit(limit) {}

  void Put(int bits, uint32_t value) {
    if (bits == 0) return;
    // New bits go below the held ones; fewer than 8 bits are held between calls, and a call adds
    // at most 16, so the accumulator needs at most 23 bits.
    m_acc = (m_acc << bits) | (value & ((1u << bits) - 1));
    m_count += bits;
    while (m_count >= 8) {
      m_count -= 8;
      Byte(uint8_t(m_acc >> m_count));
    }
    m_acc &= (1u << m_count) - 1;
  }
  void Finish() {
    // Pads the last byte with zero bits.
    if (m_count > 0) Put(8 - m_count, 0);
  }
  bool Full() const { return m_full; }

 private:
  void Byte(uint8_t b) {
    // Bytes past the limit are dropped and only flagged, so callers check Full.
    if (m_out.size() >= m_limit)
      m_full = true;
    else
      m_out.push_back(b);
  }

  std::vector<uint8_t>& m_out;
  size_t m_limit;
  uint32_t m_acc = 0;
  int m_count = 0;
  bool m_full = false;
};

}  // namespace

// Builds Huffman code lengths for `n` frequencies into `length` (0 for unused symbols) and returns
// how many symbols are used; with fewer than 2, the lengths are all 0 and the caller writes a
// one-symbol table instead. If the tree is deeper than 16, every nonzero frequency is halved,
// keeping at least 1, and the tree is rebuilt.
int Lh5CodeLengths(const uint32_t* freq, int n, uint8_t* length) {
  if (n < 0 || n > kLiteralCodes) return 0;
  std::array<uint32_t, kLiteralCodes> f{};
  std::copy(freq, freq + n, f.begin());
  for (;;) {
    std::array<int, kLiteralCodes> leaves{};
    int used = 0;
    for (int i = 0; i < n; ++i) {
      length[i] = 0;
      if (f[size_t(i)] > 0) leaves[size_t(used++)] = i;
    }
    if (used < 2) return used;
    // Ties are broken by symbol number, so the lengths do not depend on the sort.
    std::sort(leaves.begin(), leaves.begin() + used, [&](int a, int b) {
      return f[size_t(a)] != f[size_t(b)] ? f[size_t(a)] < f[size_t(b)] : a < b;
    });
    // Two queues: the sorted leaves, and the merged nodes, which come out in order.
    std::array<uint32_t, 2 * kLiteralCodes> weight{};
    std::array<int, 2 * kLiteralCodes> parent{};
    std::array<uint8_t, 2 * kLiteralCodes> depth{};
    for (int k = 0; k < used; ++k) weight[size_t(k)] = f[size_t(leaves[size_t(k)])];
    int leaf = 0, node = used;
    for (int next = used; next < 2 * used - 1; ++next) {
      int pick[2];
      for (int& p : pick) {
        // Takes the lighter of the next leaf and the next merged node, the leaf on ties; node >=
        // next means no merged node is waiting. Example: weights 1, 1, 2 merge 1+1 into 2, then
        // leaf 2 with that node into the root 4, giving depths 2, 2, 1.
        const bool takeLeaf =
            leaf < used && (node >= next || weight[size_t(leaf)] <= weight[size_t(node)]);
        p = takeLeaf ? leaf++ : node++;
      }
      weight[size_t(next)] = weight[size_t(pick[0])] + weight[size_t(pick[1])];
      parent[size_t(pick[0])] = parent[size_t(pick[1])] = next;
    }
    int deepest = 0;
    // The root 2*used-2 keeps depth 0; each parent has a higher index than its children, so
    // walking down from just below the root sets every depth from a depth already known.
    for (int k = 2 * used - 3; k >= 0; --k) {
      depth[size_t(k)] = uint8_t(std::min(255, depth[size_t(parent[size_t(k)])] + 1));
      if (k < used) deepest = std::max<int>(deepest, depth[size_t(k)]);
    }
    if (deepest <= kMaxCodeLength) {
      for (int k = 0; k < used; ++k) length[leaves[size_t(k)]] = depth[size_t(k)];
      return used;
    }
    // Too deep: flatten the frequencies and build again.
    for (int i = 0; i < n; ++i)
      if (f[size_t(i)] > 0) f[size_t(i)] = std::max<uint32_t>(1, f[size_t(i)] / 2);
  }
}

namespace {

// Canonical codes: shorter codes first, equal lengths in symbol order.
void MakeCodes(const uint8_t* length, int n, uint16_t* code) {
  std::array<uint32_t, kMaxCodeLength + 2> count{}, start{};
  for (int i = 0; i < n; ++i) ++count[length[i]];
  count[0] = 0;
  for (int bits = 1; bits <= kMaxCodeLength; ++bits)
    start[size_t(bits) + 1] = (start[size_t(bits)] + count[size_t(bits)]) << 1;
  for (int i = 0; i < n; ++i) code[i] = length[i] ? uint16_t(start[length[i]]++) : 0;
}

int FirstUsed(const uint32_t* freq, int n) {
  for (int i = 0; i < n; ++i)
    if (freq[i]) return i;
  // 0 when no symbol is used.
  return 0;
}

// Lengths of a small table: 3 bits, longer ones as a run of ones ended by a zero; after
// the `special`th entry a 2-bit count of zero lengths skipped.
void WriteSmallLengths(CBitWriter& out, const uint8_t* length, int n, int countBits, int special) {
  while (n > 0 && length[n - 1] == 0) --n;
  out.Put(countBits, uint32_t(n));
  for (int i = 0; i < n;) {
    const int k = length[i++];
    if (k <= 6)
      out.Put(3, uint32_t(k));
    else
      out.Put(k - 3, (1u << (k - 3)) - 2);
    // With special 3, after the third length comes a 2-bit count of zero lengths among entries 3
    // to 5; the -1 passed for the distance table never matches.
    if (i == special) {
      const int from = i;
      while (i < 6 && i < n && length[i] == 0) ++i;
      out.Put(2, uint32_t(i - from));
    }
  }
}

// The literal table's lengths as symbols of the length table: 0 and 1 for one or two
// zero lengths, 1 with 4 bits for 3-18 of them, 2 with 9 bits for 20 and more, k + 2
// for a length k. `emit(symbol, extraBits, extra)` sees each; returns the count written.
template <typename Emit>
int ForEachLiteralLength(const uint8_t* length, Emit emit) {
  int n = kLiteralCodes;
  while (n > 0 && length[n - 1] == 0) --n;
  for (int i = 0; i < n;) {
    const int k = length[i++];
    if (k != 0) {
      emit(k + 2, 0, 0u);
      continue;
    }
    int zeros = 1;
    while (i < n && length[i] == 0) ++i, ++zeros;
    if (zeros <= 2) {
      for (int z = 0; z < zeros; ++z) emit(0, 0, 0u);
    } else if (zeros <= 18) {
      emit(1, 4, uint32_t(zeros - 3));
    } else if (zeros == 19) {
      emit(0, 0, 0u);
      emit(1, 4, 15u);
    } else {
      // e.g. 25 zeros give symbol 2 with 5 in 9 bits.
      emit(2, kLiteralCountBits, uint32_t(zeros - 20));
    }
  }
  return n;
}

// Bits needed for v: 0 for 0, 3 for 5; distances are coded by this count.
int BitLength(uint32_t v) {
  int bits = 0;
  for (; v; v >>= 1) ++bits;
  return bits;
}

class CLh5Encoder {
 public:
  bool Encode(const uint8_t* data, uint32_t size, CBitWriter& out) {
    m_data = data;
    m_size = size;
    m_head.fill(kNone);
    uint32_t pos = 0;
    bool cached = false;
    uint32_t cachedLength = 0, cachedDistance = 0;
    while (pos < size) {
      InsertUpTo(pos);
      uint32_t distance = 0;
      // A match found during the previous byte's lookahead is reused instead of being searched
      // again.
      uint32_t length = cached ? cachedLength : FindMatch(pos, &distance);
      if (cached) distance = cachedDistance;
      cached = false;
      // One step of lazy matching: a longer match at the next byte wins over this one.
      if (length >= kMinMatch && length < kMaxMatch && pos + 1 < size) {
        InsertUpTo(pos + 1);
        cachedLength = FindMatch(pos + 1, &cachedDistance);
        // When the next byte's match is longer, this byte goes out as a literal and the cached
        // match is used on the next turn.
        cached = cachedLength > length;
      }
      if (length >= kMinMatch && !cached) {
        // Lengths 3 to 256 map to symbols 256 to 509; the distance is stored minus one, so 1 to
        // 8191 becomes 0 to 8190.
        Add(uint16_t(256 + length - kMinMatch), uint16_t(distance - 1));
        pos += length;
      } else {
        Add(data[pos], 0);
        ++pos;
      }
      if (m_count == kBlockSymbols) Flush(out);
      // Stops as soon as the output reaches its limit, without encoding the rest.
      if (out.Full()) return false;
    }
    if (m_count > 0) Flush(out);
    out.Finish();
    return !out.Full();
  }

 private:
  uint32_t Hash(uint32_t pos) const {
    return ((uint32_t(m_data[pos]) << 10) ^ (uint32_t(m_data[pos + 1]) << 5) ^ m_data[pos + 2]) &
           (kHashSize - 1);
  }

  void InsertUpTo(uint32_t end) {
    for (; m_inserted < end; ++m_inserted) {
      // Positions within two bytes of the end have no 3-byte hash and are not inserted; m_prev is
      // a ring indexed by position modulo the dictionary size.
      if (m_inserted + kMinMatch > m_size) continue;
      const uint32_t h = Hash(m_inserted);
      m_prev[m_inserted & (kDictionarySize - 1)] = m_head[h];
      m_head[h] = m_inserted;
    }
  }

  // The longest earlier match at `pos` within the dictionary (0 when under kMinMatch).
  uint32_t FindMatch(uint32_t pos, uint32_t* distance) const {
    if (pos + kMinMatch > m_size) return 0;
    const uint32_t most = std::min(kMaxMatch, m_size - pos);
    uint32_t best = 0;
    uint32_t candidate = m_head[Hash(pos)];
    // The chain ends at an empty slot, after kMaxChain tries, or once a candidate is farther back
    // than kMaxDistance, which also keeps overwritten ring entries out of use.
    for (int chain = kMaxChain;
         candidate != kNone && candidate < pos && pos - candidate <= kMaxDistance && chain > 0;
         --chain) {
      // Checking the byte at the current best length first skips candidates that cannot beat it.
      if (m_data[candidate + best] == m_data[pos + best]) {
        uint32_t n = 0;
        while (n < most && m_data[candidate + n] == m_data[pos + n]) ++n;
        if (n > best) {
          best = n;
          *distance = pos - candidate;
          if (best == most) break;
        }
      }
      candidate = m_prev[candidate & (kDictionarySize - 1)];
    }
    return best >= kMinMatch ? best : 0;
  }

  void Add(uint16_t code, uint16_t distance) {
    m_codes[m_count] = code;
    m_distances[m_count] = distance;
    ++m_count;
    ++m_literalFreq[code];
    // Distances are counted by the bit length of the stored value; e.g. a stored 5 counts under 3.
    if (code >= 256) ++m_distanceFreq[size_t(BitLength(distance))];
  }

  void Flush(CBitWriter& out) {
    std::array<uint8_t, kLiteralCodes> cLength{};
    std::array<uint16_t, kLiteralCodes> cCode{};
    std::array<uint8_t, kLengthCodes> tLength{};
    std::array<uint16_t, kLengthCodes> tCode{};
    std::array<uint8_t, kDistanceCodes> pLength{};
    std::array<uint16_t, kDistanceCodes> pCode{};

    // Block header: the symbol count, at most 32768.
    out.Put(16, m_count);
    if (Lh5CodeLengths(m_literalFreq.data(), kLiteralCodes, cLength.data()) >= 2) {
      MakeCodes(cLength.data(), kLiteralCodes, cCode.data());
      std::array<uint32_t, kLengthCodes> tFreq{};
      // This pass only counts the length-table symbols.
      ForEachLiteralLength(cLength.data(), [&](int s, int, uint32_t) { ++tFreq[size_t(s)]; });
      if (Lh5CodeLengths(tFreq.data(), kLengthCodes, tLength.data()) >= 2) {
        MakeCodes(tLength.data(), kLengthCodes, tCode.data());
        WriteSmallLengths(out, tLength.data(), kLengthCodes, kLengthCountBits, 3);
      } else {
        // With one length symbol: a zero count, then that symbol in the same width.
        out.Put(kLengthCountBits, 0);
        out.Put(kLengthCountBits, uint32_t(FirstUsed(tFreq.data(), kLengthCodes)));
      }
      // A pass that emits nothing, only for the count of literal lengths.
      const int n = ForEachLiteralLength(cLength.data(), [](int, int, uint32_t) {});
      out.Put(kLiteralCountBits, uint32_t(n));
      ForEachLiteralLength(cLength.data(), [&](int s, int extraBits, uint32_t extra) {
        // Each length symbol's code, then its extra bits.
        out.Put(tLength[size_t(s)], tCode[size_t(s)]);
        out.Put(extraBits, extra);
      });
    } else {
      // One symbol only: empty tables naming it, and its codes take no bits.
      out.Put(kLengthCountBits, 0);
      out.Put(kLengthCountBits, 0);
      out.Put(kLiteralCountBits, 0);
      out.Put(kLiteralCountBits, uint32_t(FirstUsed(m_literalFreq.data(), kLiteralCodes)));
    }
    if (Lh5CodeLengths(m_distanceFreq.data(), kDistanceCodes, pLength.data()) >= 2) {
      MakeCodes(pLength.data(), kDistanceCodes, pCode.data());
      WriteSmallLengths(out, pLength.data(), kDistanceCodes, kDistanceCountBits, -1);
    } else {
      out.Put(kDistanceCountBits, 0);
      out.Put(kDistanceCountBits, uint32_t(FirstUsed(m_distanceFreq.data(), kDistanceCodes)));
    }

    for (uint32_t i = 0; i < m_count; ++i) {
      const uint16_t code = m_codes[i];
      out.Put(cLength[code], cCode[code]);
      if (code < 256) continue;
      const uint32_t distance = m_distances[i];
      const int bits = BitLength(distance);
      out.Put(pLength[size_t(bits)], pCode[size_t(bits)]);
      // The distance's top bit is implied by its bit count and not sent; e.g. stored 5 (101) sends
      // the code for 3, then 01.
      if (bits > 1) out.Put(bits - 1, distance & ((1u << (bits - 1)) - 1));
    }
    // Only the block counters are reset; the dictionary and hash chains carry over into the next
    // block.
    m_count = 0;
    m_literalFreq.fill(0);
    m_distanceFreq.fill(0);
  }

  const uint8_t* m_data = nullptr;
  uint32_t m_size = 0;
  uint32_t m_inserted = 0;
  std::array<uint32_t, kHashSize> m_head{};
  std::array<uint32_t, kDictionarySize> m_prev{};
  std::array<uint16_t, kBlockSymbols> m_codes{};
  std::array<uint16_t, kBlockSymbols> m_distances{};
  uint32_t m_count = 0;
  std::array<uint32_t, kLiteralCodes> m_literalFreq{};
  std::array<uint32_t, kDistanceCodes> m_distanceFreq{};
};

}  // namespace

// Empty input, or a size beyond 32 bits, gives nothing; the limit of size - 1 means success only
// when the packed form is at least one byte smaller.
std::optional<std::vector<uint8_t>> PackLh5(const uint8_t* data, size_t size) {
  if (size == 0 || size > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  std::vector<uint8_t> packed;
  packed.reserve(size - 1);
  CBitWriter out(packed, size - 1);
  // The encoder's tables come to about 290 KiB, so it is allocated on the heap.
  auto encoder = std::make_unique<CLh5Encoder>();
  if (!encoder->Encode(data, uint32_t(size), out)) return std::nullopt;
  return packed;
}

bool Lh5DecodesTo(const std::vector<uint8_t>& packed, const uint8_t* data, size_t size) {
  if (packed.size() > std::numeric_limits<uint32_t>::max() ||
      size > std::numeric_limits<uint32_t>::max())
    return false;
  CLh5Source source;
  if (!source.Start(packed.data(), uint32_t(packed.size()), uint32_t(size))) return false;
  std::array<uint8_t, 8192> piece{};
  size_t done = 0;
  while (done < size) {
    const size_t got = source.Read(piece.data(), std::min(piece.size(), size - done));
    // A decoder that stops early or yields different bytes fails the check.
    if (got == 0 || memcmp(piece.data(), data + done, got) != 0) return false;
    done += got;
  }
  // Nothing may follow the expected bytes.
  return source.Read(piece.data(), 1) == 0;
}

}  // namespace qv
