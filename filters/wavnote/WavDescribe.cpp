/*
 * ReadWave fills WaveFacts from a RIFF WAVE file: it finds "fmt ", decodes its 16-byte record,
 * checks any extra-size field against the chunk, and takes the stored size of the "data" chunk.
 * DescribeWave then works only from those facts, deriving the length from the data size and the
 * PCM byte rate and drawing its labels from the string table.
 */
#include "filters/wavnote/WavDescribe.h"

#include <vector>

#include "filters/common/FilterFile.h"
#include "filters/common/FilterText.h"
#include "filters/common/RiffReader.h"
#include "filters/common/WaveFormatNames.h"

namespace qv::wav {
namespace {

using qv::filter::CRiffReader;
using qv::filter::DurationText;
using qv::filter::FormatText;
using qv::filter::LoadText;
using qv::filter::WaveFormatName;

enum : uint32_t {
  kStrDetails = 4,
  kStrBitrate = 5,
  kStrFrequency = 6,
  kStrMode = 7,
  kStrCompression = 8,
  kStrStereo = 15,
  kStrMono = 16,
  kStrInformation = 20,
};

constexpr uint32_t kFormatRecordSize = 16;
constexpr uint16_t kTagPcm = 1;

}  // namespace

bool ReadWave(FILE* f, WaveFacts* facts) {
  *facts = WaveFacts{};
  CRiffReader riff(f);
  if (!riff.DescendRiff("WAVE")) return false;
  auto fmt = riff.FindChunk("fmt ");
  // Shorter records are rejected, so all six fields below come from inside the chunk.
  if (!fmt || fmt->size < kFormatRecordSize) return false;
  uint8_t record[kFormatRecordSize];
  if (!riff.Read(record, sizeof record)) return false;
  facts->formatTag = qv::filter::LoadLe16(record);
  facts->channels = qv::filter::LoadLe16(record + 2);
  facts->samplesPerSecond = qv::filter::LoadLe32(record + 4);
  facts->avgBytesPerSecond = qv::filter::LoadLe32(record + 8);
  facts->blockAlign = qv::filter::LoadLe16(record + 12);
  facts->bitsPerSample = qv::filter::LoadLe16(record + 14);
  // The extra bytes are read only from inside the chunk (an old 16-byte record of a
  // compressed coding has none); their count must fit what the chunk holds.
  if (facts->formatTag != kTagPcm && fmt->size >= kFormatRecordSize + 2) {
    uint8_t extra[2];
    if (!riff.Read(extra, sizeof extra)) return false;
    facts->extraSize = qv::filter::LoadLe16(extra);
    // The guard above keeps this subtraction from wrapping; with a 22-byte chunk, extraSize may be
    // at most 4.
    if (facts->extraSize > fmt->size - kFormatRecordSize - 2) return false;
    std::vector<uint8_t> bytes(facts->extraSize);
    if (!riff.Read(bytes.data(), bytes.size())) return false;
  }
  auto data = riff.FindChunk("data");
  if (!data) return false;
  // The size is kept as stored, not clipped to the file.
  facts->dataSize = data->size;
  return true;
}

std::string DescribeWave(const WaveFacts& w, bool noDetails) {
  const char* name = w.formatTag == kTagPcm ? "PCM" : WaveFormatName(w.formatTag);
  const std::string coding = name ? name : "?";
  // For example, 44100 Hz, 2 channels and 16 bits give 176400 bytes per second, so 1764000 data
  // bytes give 10 seconds; below 8 bits the divisor is 0 and the length is 0.
  uint64_t divisor = uint64_t(w.samplesPerSecond) * w.channels * (w.bitsPerSample / 8);
  const std::string length = DurationText(divisor ? w.dataSize / divisor : 0);
  const std::string mode = LoadText(w.channels < 2 ? kStrMono : kStrStereo, 0);
  auto rate = static_cast<unsigned long>(w.samplesPerSecond);
  auto bits = static_cast<unsigned long>(w.bitsPerSample);

  std::string text = FormatText("(%s) ", length.c_str());
  // With zero bits per sample, the summary leaves out the bits part.
  if (w.bitsPerSample != 0) {
    text += FormatText("%lubps/%luHz, %s (%s)", bits, rate, mode.c_str(), coding.c_str());
  } else {
    text += FormatText("%luHz, %s (%s)", rate, mode.c_str(), coding.c_str());
  }
  if (noDetails) return text;
  text += "\r\n\r\n";
  text += LoadText(kStrDetails, 0);
  text += "\r\n\r\n";
  text += LoadText(kStrInformation, 0);
  text += "\r\n";
  text += FormatText(LoadText(kStrCompression, 0), coding.c_str());
  text += "\r\n";
  // This line is given the bits per sample.
  text += FormatText(LoadText(kStrBitrate, 0), bits);
  text += "\r\n";
  text += FormatText(LoadText(kStrFrequency, 0), rate);
  text += "\r\n";
  text += FormatText(LoadText(kStrMode, 0), mode.c_str());
  text += "\r\n";
  return text;
}

}  // namespace qv::wav
