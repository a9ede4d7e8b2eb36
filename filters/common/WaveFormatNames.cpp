/*
 * Looks a WAVE format tag up in a fixed table by linear search. The name returned is a static
 * string the caller must not free, and an unknown tag gives nullptr.
 */
#include "filters/common/WaveFormatNames.h"

namespace qv::filter {
namespace {

struct FormatName {
  uint16_t tag;
  const char* name;
};

constexpr FormatName kNames[] = {
    {0x0001, "PCM"},
    {0x0002, "Microsoft ADPCM"},
    {0x0003, "IEEE Float"},
    {0x0006, "CCITT A-Law"},
    {0x0007, "CCITT u-Law"},
    {0x0011, "IMA ADPCM"},
    {0x0022, "DSP Group TrueSpeech(TM)"},
    {0x0031, "GSM 6.10"},
    {0x0042, "Microsoft G.723.1"},
    {0x0050, "MPEG Layer-2"},
    {0x0055, "MPEG Layer-3"},
    {0x0160, "Windows Media Audio V1"},
    {0x0161, "Windows Media Audio V2"},
};

}  // namespace

const char* WaveFormatName(uint16_t tag) {
  for (const FormatName& f : kNames) {
    if (f.tag == tag) return f.name;
  }
  return nullptr;
}

}  // namespace qv::filter
