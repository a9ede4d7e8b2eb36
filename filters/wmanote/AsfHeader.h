// The attributes of a Windows Media file, read from its ASF Header object alone.
//
// Header object: GUID 75B22630-668E-11CF-A6D9-00AA0062CE6C, u64 size, u32 object count,
// 2 reserved bytes, then the header objects, each {GUID, u64 size (with these 24 bytes),
// data}. An object under 24 bytes or running past the header ends the walk. The header
// read is capped at kMaxHeader bytes and at the file's size.
//
// Objects read (offsets within the object's data, after its 24 bytes):
//   File Properties        play duration u64 @40, preroll ms u64 @56, flags u32 @64
//                          (bit 0 broadcast, bit 1 seekable), maximum bitrate u32 @76
//   Stream Properties      stream type GUID @0, type-specific length u32 @40, data @54;
//                          audio streams: WAVEFORMATEX, average bytes/s u32 at its 8
//   Stream Bitrate         count u16, then {flags u16, average bitrate u32}
//   Content Description    five u16 lengths (title, author, copyright, description,
//                          rating), then the UTF-16LE texts
//   Extended Content Desc. count u16, then {name length u16, name, type u16, value
//                          length u16, value}; types 0 text, 1 bytes, 2 BOOL (32 bit),
//                          3 DWORD, 4 QWORD, 5 WORD
//   Content Branding       banner type u32, data length u32, data, URL length u32, URL,
//                          copyright URL length u32, copyright URL (8-bit texts)
//   Content Encryption, Extended Content Encryption: their presence only
//   Header Extension       16 + 2 reserved bytes, data length u32 @18, objects @22:
//     Metadata / Metadata Library  count u16, then {u16, stream u16, name length u16,
//                          type u16, data length u32, name, data}; BOOL is 16 bit,
//                          type 6 a GUID; only stream 0 is kept
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::wma {

enum class AsfType : uint16_t { kString = 0, kBinary, kBool, kDword, kQword, kWord, kGuid };

struct AsfValue {
  AsfType type = AsfType::kDword;
  uint64_t number = 0;  // numbers and BOOL
  std::string text;     // strings (code page, at most kMaxText bytes); GUID: 16 bytes
  size_t length = 0;    // binary: its byte length
};

class CAsfHeader {
 public:
  static constexpr size_t kMaxHeader = size_t(16) << 20;
  static constexpr size_t kMaxText = 511;

  // Reads the Header object at the start of the file; false when there is none.
  bool Read(FILE* file);
  // Parses the Header object in `bytes` (from its GUID on).
  bool Parse(std::span<const uint8_t> bytes);

  // The attribute as the component names it, or null: the values drawn from the fixed
  // objects first, then Extended Content Description, Metadata, Metadata Library.
  const AsfValue* Find(std::string_view name) const;

 private:
  struct Named {
    std::string name;  // ANSI
    AsfValue value;
  };
  enum Source { kFixed, kExtended, kMetadata, kLibrary, kSources };

  void ParseObjects(std::span<const uint8_t> bytes, int depth);
  void ParseObject(std::span<const uint8_t> guid, std::span<const uint8_t> data, int depth);
  void ParseExtendedContent(std::span<const uint8_t> data);
  void ParseMetadata(std::span<const uint8_t> data, Source source);
  void ParseBranding(std::span<const uint8_t> data);
  void Add(Source source, std::string name, AsfValue value);
  void AddFixedAttributes();

  std::vector<Named> m_attributes[kSources];
  // Facts gathered from the fixed objects, turned into attributes at the end.
  bool m_hasFileProperties = false;
  uint64_t m_playDuration = 0, m_preroll = 0;
  uint32_t m_flags = 0, m_maxBitrate = 0;
  bool m_hasStreamBitrates = false;
  uint64_t m_streamBitrateSum = 0;
  uint32_t m_audioBytesPerSecond = 0;
  bool m_encrypted = false;
};

}  // namespace qv::wma
