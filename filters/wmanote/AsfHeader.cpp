/*
 * Reads the ASF Header object into lists of named attributes. Read loads the header bytes into
 * memory, capped at the file size and at kMaxHeader, and hands them to Parse. Parse resets the
 * object, walks the top-level objects, and then turns the gathered facts into fixed attributes.
 * ParseObject dispatches by GUID: fixed objects set member facts or add kFixed entries, the
 * description objects fill their own source lists, and the Header Extension is walked one level
 * deeper for Metadata objects. Buffer reads go through length checks or CCursor, so a short object
 * yields fewer attributes rather than a failure.
 */
#include "filters/wmanote/AsfHeader.h"

#include <array>
#include <cstring>

#include "filters/common/FilterFile.h"
#include "filters/common/WideText.h"

namespace qv::wma {
namespace {

using filter::LoadLe16;
using filter::LoadLe32;
using filter::LoadLe64;
using Guid = std::array<uint8_t, 16>;

// A GUID's in-memory bytes from its registry form's parts.
constexpr Guid MakeGuid(uint32_t d1, uint16_t d2, uint16_t d3, uint64_t d4) {
  // The first three parts are stored little-endian and the last eight bytes big-endian: a d1 of
  // 0x11223344 gives bytes 44 33 22 11, and the high byte of d4 lands in g[8].
  Guid g{};
  for (int i = 0; i < 4; ++i) g[i] = uint8_t(d1 >> (8 * i));
  for (int i = 0; i < 2; ++i) g[4 + i] = uint8_t(d2 >> (8 * i));
  for (int i = 0; i < 2; ++i) g[6 + i] = uint8_t(d3 >> (8 * i));
  for (int i = 0; i < 8; ++i) g[8 + i] = uint8_t(d4 >> (8 * (7 - i)));
  return g;
}

constexpr Guid kGuidHeader = MakeGuid(0x75B22630, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr Guid kGuidFileProperties = MakeGuid(0x8CABDCA1, 0xA947, 0x11CF, 0x8EE400C00C205365);
constexpr Guid kGuidStreamProperties = MakeGuid(0xB7DC0791, 0xA9B7, 0x11CF, 0x8EE600C00C205365);
constexpr Guid kGuidHeaderExtension = MakeGuid(0x5FBF03B5, 0xA92E, 0x11CF, 0x8EE300C00C205365);
constexpr Guid kGuidStreamBitrate = MakeGuid(0x7BF875CE, 0x468D, 0x11D1, 0x8D82006097C9A2B2);
constexpr Guid kGuidContentDescription = MakeGuid(0x75B22633, 0x668E, 0x11CF, 0xA6D900AA0062CE6C);
constexpr Guid kGuidExtendedContent = MakeGuid(0xD2D0A440, 0xE307, 0x11D2, 0x97F000A0C95EA850);
constexpr Guid kGuidContentBranding = MakeGuid(0x2211B3FA, 0xBD23, 0x11D2, 0xB4B700A0C955FC6E);
constexpr Guid kGuidContentEncryption = MakeGuid(0x2211B3FB, 0xBD23, 0x11D2, 0xB4B700A0C955FC6E);
constexpr Guid kGuidExtendedEncryption = MakeGuid(0x298AE614, 0x2622, 0x4C17, 0xB935DAE07EE9289C);
constexpr Guid kGuidMetadata = MakeGuid(0xC5F8CBEA, 0x5BAF, 0x4877, 0x8467AA8C44FA4CCA);
constexpr Guid kGuidMetadataLibrary = MakeGuid(0x44231C94, 0x9498, 0x49D1, 0xA1411D134E457054);
constexpr Guid kGuidAudioMedia = MakeGuid(0xF8699E40, 0x5B4D, 0x11CF, 0xA8FD00805F5C442B);

// An object starts with a 16-byte GUID and a u64 size; the Header object adds a u32 count and 2
// reserved bytes, 30 bytes in all.
constexpr size_t kObjectHead = 24;
constexpr size_t kHeaderHead = 30;

// Any span that is not exactly 16 bytes never matches.
bool Is(std::span<const uint8_t> guid, const Guid& known) {
  return guid.size() == 16 && std::memcmp(guid.data(), known.data(), 16) == 0;
}

std::string CutText(std::string text) {
  // The cut counts bytes of the converted text.
  if (text.size() > CAsfHeader::kMaxText) text.resize(CAsfHeader::kMaxText);
  return text;
}

std::string WideName(std::span<const uint8_t> bytes) {
  return filter::Utf16ToAnsi(bytes, false, '-');
}

// A typed value of `size` bytes; false when it is shorter than its type needs.
bool MakeValue(uint16_t type, std::span<const uint8_t> data, bool shortBool, AsfValue* value) {
  // The type is stored before the length checks, so a rejected value still carries it; callers
  // drop the value when this returns false.
  value->type = AsfType(type);
  switch (AsfType(type)) {
    case AsfType::kString:
      value->text = CutText(WideName(data));
      return true;
    case AsfType::kBinary:
      value->length = data.size();
      return true;
    case AsfType::kBool:
      // BOOL is 2 bytes in Metadata objects and 4 in Extended Content Description; any nonzero
      // value becomes 1.
      if (data.size() < (shortBool ? 2u : 4u)) return false;
      value->number = (shortBool ? LoadLe16(data.data()) : LoadLe32(data.data())) != 0;
      return true;
    case AsfType::kDword:
      if (data.size() < 4) return false;
      value->number = LoadLe32(data.data());
      return true;
    case AsfType::kQword:
      if (data.size() < 8) return false;
      value->number = LoadLe64(data.data());
      return true;
    case AsfType::kWord:
      if (data.size() < 2) return false;
      value->number = LoadLe16(data.data());
      return true;
    case AsfType::kGuid:
      if (data.size() < 16) return false;
      // The 16 raw bytes of the GUID are kept as the text.
      value->text.assign(reinterpret_cast<const char*>(data.data()), 16);
      return true;
  }
  // Type numbers outside the enumeration reach this return.
  return false;
}

AsfValue Number(AsfType type, uint64_t number) {
  AsfValue v;
  v.type = type;
  v.number = number;
  return v;
}

AsfValue Text(std::string text) {
  AsfValue v;
  v.type = AsfType::kString;
  v.text = CutText(std::move(text));
  return v;
}

// Walks a span with a position and checks every read against what remains.
class CCursor {
 public:
  explicit CCursor(std::span<const uint8_t> bytes) : m_bytes(bytes) {}
  // m_pos never passes the span's size, so this subtraction cannot wrap.
  bool Has(size_t n) const { return n <= m_bytes.size() - m_pos; }
  uint16_t U16() { return Take(2) ? LoadLe16(m_bytes.data() + m_pos - 2) : 0; }
  uint32_t U32() { return Take(4) ? LoadLe32(m_bytes.data() + m_pos - 4) : 0; }
  std::span<const uint8_t> Bytes(size_t n) {
    return Take(n) ? m_bytes.subspan(m_pos - n, n) : std::span<const uint8_t>();
  }
  bool Ok() const { return m_ok; }

 private:
  bool Take(size_t n) {
    // A failure sticks: every later read returns 0 or an empty span, and Ok stays false.
    if (!m_ok || !Has(n)) return m_ok = false;
    m_pos += n;
    return true;
  }
  std::span<const uint8_t> m_bytes;
  size_t m_pos = 0;
  bool m_ok = true;
};

}  // namespace

bool CAsfHeader::Read(FILE* file) {
  auto size = filter::FileSize(file);
  uint8_t head[kHeaderHead];
  // The 30-byte head is read first, so the GUID and size are checked before anything is allocated.
  if (!size || *size < kHeaderHead || std::fseek(file, 0, SEEK_SET) != 0 ||
      !filter::ReadExact(file, head, sizeof head) || !Is(std::span(head, 16), kGuidHeader)) {
    return false;
  }
  uint64_t length = LoadLe64(head + 16);
  if (length < kHeaderHead) return false;
  // For example, a declared size of 1 GB in a 2 MB file reads 2 MB; the buffer never exceeds 16
  // MiB.
  if (length > *size) length = *size;
  if (length > kMaxHeader) length = kMaxHeader;
  std::vector<uint8_t> bytes(static_cast<size_t>(length));
  std::memcpy(bytes.data(), head, kHeaderHead);
  // Only the rest after the 30 bytes already read is fetched.
  if (!filter::ReadExact(file, bytes.data() + kHeaderHead, bytes.size() - kHeaderHead)) {
    return false;
  }
  return Parse(bytes);
}

bool CAsfHeader::Parse(std::span<const uint8_t> bytes) {
  *this = CAsfHeader();
  if (bytes.size() < kHeaderHead || !Is(bytes.first(16), kGuidHeader)) return false;
  uint64_t length = LoadLe64(bytes.data() + 16);
  if (length < kHeaderHead) return false;
  // Bytes past the declared size are ignored; fewer bytes than declared, as after Read's caps, are
  // parsed as they are.
  if (length < bytes.size()) bytes = bytes.first(size_t(length));
  ParseObjects(bytes.subspan(kHeaderHead), 0);
  // This must follow the walk, because the fixed attributes are computed from facts the objects
  // set.
  AddFixedAttributes();
  return true;
}

void CAsfHeader::ParseObjects(std::span<const uint8_t> bytes, int depth) {
  while (bytes.size() >= kObjectHead) {
    uint64_t size = LoadLe64(bytes.data() + 16);
    // A size under 24, or one past the remaining bytes, stops the walk; objects after it are not
    // seen.
    if (size < kObjectHead || size > bytes.size()) break;
    ParseObject(bytes.first(16), bytes.subspan(kObjectHead, size_t(size) - kObjectHead), depth);
    bytes = bytes.subspan(size_t(size));
  }
}

void CAsfHeader::ParseObject(std::span<const uint8_t> guid, std::span<const uint8_t> data,
                             int depth) {
  if (Is(guid, kGuidFileProperties) && data.size() >= 80) {
    m_hasFileProperties = true;
    m_playDuration = LoadLe64(data.data() + 40);
    m_preroll = LoadLe64(data.data() + 56);
    m_flags = LoadLe32(data.data() + 64);
    m_maxBitrate = LoadLe32(data.data() + 76);
  } else if (Is(guid, kGuidStreamProperties) && data.size() >= 54) {
    uint32_t typeLength = LoadLe32(data.data() + 40);
    // A typeLength of at least 12 that lies within the data means the u32 at offset 62 is inside
    // the object; only the first audio stream with a nonzero rate counts.
    if (Is(data.first(16), kGuidAudioMedia) && typeLength >= 12 && typeLength <= data.size() - 54 &&
        m_audioBytesPerSecond == 0) {
      m_audioBytesPerSecond = LoadLe32(data.data() + 54 + 8);
    }
  } else if (Is(guid, kGuidStreamBitrate)) {
    CCursor c(data);
    uint16_t count = c.U16();
    // Each entry is 6 bytes, and a count larger than the data stops at the last whole entry; the
    // bitrates of all streams are summed.
    for (uint16_t i = 0; i < count && c.Has(6); ++i) {
      c.U16();
      m_streamBitrateSum += c.U32();
      m_hasStreamBitrates = true;
    }
  } else if (Is(guid, kGuidContentDescription)) {
    CCursor c(data);
    static const char* const kNames[] = {"Title", "Author", "Copyright", "Description", "Rating"};
    uint16_t lengths[5];
    // All five lengths are read first; if they do not fit, the cursor fails and no text is added.
    for (uint16_t& n : lengths) n = c.U16();
    // Texts are added in order until one runs past the data; the ones before it stay.
    for (int i = 0; i < 5 && c.Ok(); ++i) {
      std::span<const uint8_t> text = c.Bytes(lengths[i]);
      if (c.Ok()) Add(kFixed, kNames[i], Text(WideName(text)));
    }
  } else if (Is(guid, kGuidExtendedContent)) {
    ParseExtendedContent(data);
  } else if (Is(guid, kGuidContentBranding)) {
    ParseBranding(data);
  } else if (Is(guid, kGuidContentEncryption) || Is(guid, kGuidExtendedEncryption)) {
    m_encrypted = true;
  } else if (Is(guid, kGuidHeaderExtension) && depth == 0 && data.size() >= 22) {
    uint32_t length = LoadLe32(data.data() + 18);
    std::span<const uint8_t> inner = data.subspan(22);
    // The declared length can only shorten the inner span, never lengthen it.
    if (length < inner.size()) inner = inner.first(length);
    ParseObjects(inner, depth + 1);
  } else if (Is(guid, kGuidMetadata) && depth == 1) {
    ParseMetadata(data, kMetadata);
  } else if (Is(guid, kGuidMetadataLibrary) && depth == 1) {
    ParseMetadata(data, kLibrary);
  }
}

void CAsfHeader::ParseExtendedContent(std::span<const uint8_t> data) {
  CCursor c(data);
  uint16_t count = c.U16();
  for (uint16_t i = 0; i < count && c.Ok(); ++i) {
    // A failed read returns an empty span and leaves the cursor failed, so the entry is skipped
    // and the loop ends.
    std::span<const uint8_t> name = c.Bytes(c.U16());
    uint16_t type = c.U16();
    std::span<const uint8_t> bytes = c.Bytes(c.U16());
    AsfValue value;
    // Type 6 (GUID) is not accepted here, unlike in Metadata objects.
    if (c.Ok() && type <= 5 && MakeValue(type, bytes, false, &value)) {
      Add(kExtended, WideName(name), std::move(value));
    }
  }
}

void CAsfHeader::ParseMetadata(std::span<const uint8_t> data, Source source) {
  CCursor c(data);
  uint16_t count = c.U16();
  for (uint16_t i = 0; i < count && c.Ok(); ++i) {
    c.U16();
    uint16_t stream = c.U16();
    uint16_t nameLength = c.U16();
    uint16_t type = c.U16();
    uint32_t dataLength = c.U32();
    std::span<const uint8_t> name = c.Bytes(nameLength);
    std::span<const uint8_t> bytes = c.Bytes(dataLength);
    AsfValue value;
    // Only records for stream 0 are kept.
    if (c.Ok() && stream == 0 && type <= 6 && MakeValue(type, bytes, true, &value)) {
      Add(source, WideName(name), std::move(value));
    }
  }
}

void CAsfHeader::ParseBranding(std::span<const uint8_t> data) {
  CCursor c(data);
  uint32_t bannerType = c.U32();
  // The banner's length is recorded, but its bytes are not kept.
  std::span<const uint8_t> banner = c.Bytes(c.U32());
  if (!c.Ok()) return;
  Add(kFixed, "BannerImageType", Number(AsfType::kDword, bannerType));
  AsfValue image;
  image.type = AsfType::kBinary;
  image.length = banner.size();
  Add(kFixed, "BannerImageData", image);
  for (const char* name : {"BannerImageURL", "CopyrightURL"}) {
    std::span<const uint8_t> url = c.Bytes(c.U32());
    // A URL that does not fit ends the object; attributes added before it stay.
    if (!c.Ok()) return;
    // The 8-bit URL ends at its first zero byte or at its declared length.
    size_t n = 0;
    while (n < url.size() && url[n] != 0) ++n;
    Add(kFixed, name, Text(std::string(reinterpret_cast<const char*>(url.data()), n)));
  }
}

void CAsfHeader::Add(Source source, std::string name, AsfValue value) {
  m_attributes[source].push_back({std::move(name), std::move(value)});
}

void CAsfHeader::AddFixedAttributes() {
  // Stream Bitrate totals come first, then an audio stream's bytes per second times 8, then the
  // maximum bitrate: 16000 bytes per second gives 128000.
  uint64_t bitrate = m_hasStreamBitrates     ? m_streamBitrateSum
                     : m_audioBytesPerSecond ? uint64_t(m_audioBytesPerSecond) * 8
                                             : m_maxBitrate;
  if (m_hasFileProperties || bitrate != 0) {
    // Only the low 32 bits of a larger sum are kept.
    Add(kFixed, "Bitrate", Number(AsfType::kDword, uint32_t(bitrate)));
  }
  if (m_hasFileProperties) {
    // The play duration counts the preroll (milliseconds) as well.
    uint64_t preroll = m_preroll > UINT64_MAX / 10000 ? UINT64_MAX : m_preroll * 10000;
    uint64_t duration = m_playDuration > preroll ? m_playDuration - preroll : 0;
    Add(kFixed, "Duration", Number(AsfType::kQword, duration));
    // Flag bit 1 is seekable and bit 0 is broadcast.
    Add(kFixed, "Seekable", Number(AsfType::kBool, (m_flags & 2) != 0));
    Add(kFixed, "Broadcast", Number(AsfType::kBool, (m_flags & 1) != 0));
  }
  // Stridable and Is_Trusted are always added as false.
  Add(kFixed, "Stridable", Number(AsfType::kBool, 0));
  Add(kFixed, "Is_Protected", Number(AsfType::kBool, m_encrypted));
  Add(kFixed, "Is_Trusted", Number(AsfType::kBool, 0));
}

const AsfValue* CAsfHeader::Find(std::string_view name) const {
  // Lists are searched in Source order with exact, case-sensitive names, so a kFixed attribute
  // hides a same-named one elsewhere, and the first of any duplicates wins.
  for (const auto& list : m_attributes) {
    for (const Named& n : list) {
      if (n.name == name) return &n.value;
    }
  }
  return nullptr;
}

}  // namespace qv::wma
