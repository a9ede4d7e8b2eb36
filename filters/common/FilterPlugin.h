// The filter plug-in contract: the records that a host and a filter library exchange.
//
// A filter library exports one C function, QVFilterPlug_Get, returning the address of
// its static FilterPlugInfo. Calling order expected by every filter:
//   QVFilterPlug_Get -> host writes settingsKey -> Init (once)
//   -> any number of Configure, About, and Process + FreeResult pairs (one at a time)
//   -> Done (once, before unloading).
// The host prepares each FilterResult with size = sizeof(FilterResult) and every other
// field zero, and calls FreeResult after every Process, whatever Process returned.
//
// Records that hold pointers keep their field order with native pointers; their size
// field is their sizeof on this platform (616 and 32 bytes on x86-64). Records that a
// catalogue stores (TextInfo, PictureInfo, VideoInfo) have no pointers and keep their
// exact little-endian layouts.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {

// A GUID in its in-memory layout (u32, u16, u16, 8 bytes).
struct FilterGuid {
  uint32_t data1;
  uint16_t data2;
  uint16_t data3;
  uint8_t data4[8];
};
static_assert(sizeof(FilterGuid) == 16);

// Opaque owner window handed to Configure and About (a QWidget* in the Qt programs,
// null when the host has none).
typedef void* QvWindow;

struct FilterRequest;
struct FilterResult;

typedef int32_t (*FilterInitFn)();
typedef int32_t (*FilterConfigureFn)(QvWindow window);
typedef int32_t (*FilterAboutFn)(QvWindow window);
typedef int32_t (*FilterDoneFn)();
typedef int32_t (*FilterProcessFn)(FilterRequest* request, FilterResult* result);
typedef int32_t (*FilterFreeResultFn)(FilterResult* result);

constexpr uint32_t kFilterVersion = 0x101;
constexpr size_t kSettingsKeySize = 512;

// field        | meaning
// size         | sizeof(FilterPlugInfo); with version it identifies this layout
// version      | 0x101
// guid         | the filter's identity; settings are stored under its string form
// masks        | default file masks separated by "/"; "" = assigned by the user only
// Init..FreeResult | the six operations
// reserved     | 24 zero bytes
// settingsKey  | written by the host before Init (path below HKCU); Init appends
//              | "\" and the GUID string and the filter uses the whole text from then on
struct FilterPlugInfo {
  uint32_t size;
  uint32_t version;
  FilterGuid guid;
  const char* masks;
  FilterInitFn Init;
  FilterConfigureFn Configure;
  FilterAboutFn About;
  FilterDoneFn Done;
  FilterProcessFn Process;
  FilterFreeResultFn FreeResult;
  uint8_t reserved[24];
  char settingsKey[kSettingsKeySize];
};

constexpr size_t kFilterPathSize = 260;

// OFFSET | WIDTH    | FIELD | MEANING
// 0      | u32      | size  | 264
// 4      | char[260]| path  | NUL-terminated full path of the file, ANSI code page
struct FilterRequest {
  uint32_t size;
  char path[kFilterPathSize];
};
static_assert(sizeof(FilterRequest) == 264);

enum : uint32_t {
  kFilterKindNone = 0,
  kFilterKindText = 1,
  kFilterKindPicture = 2,
  kFilterKindVideo = 4,
};

// field  | meaning
// size   | sizeof(FilterResult), set by the host
// kind   | 1 text, 2 picture (+ optional text), 4 video information + strip; 0 when empty
// data   | data block allocated by the filter (malloc of the filter's own library)
// length | byte length of data; for kind 1 the text length including its NUL
// info   | the kind's info record, allocated by the filter
struct FilterResult {
  uint32_t size;
  uint32_t kind;
  void* data;
  uint32_t length;
  void* info;
};

// Kind 1. OFFSET | WIDTH | FIELD
//          0     | u32   | length of the data block (= FilterResult::length)
//          4     | u32   | zero
//          8     | u32   | zero
struct TextInfo {
  uint32_t length;
  uint32_t reserved1;
  uint32_t reserved2;
};
static_assert(sizeof(TextInfo) == 12);

constexpr uint32_t kPictureTopRowFirst = 1;
constexpr uint32_t kPictureTextAfterInfo = 2;
constexpr uint32_t kPictureTextBeforeInfo = 4;

// Kind 2. OFFSET | WIDTH | FIELD
//          0     | u32   | length of the whole data block
//          4     | u32   | preview width
//          8     | u32   | preview height
//         12     | u32   | bits (24)
//         16     | 32    | format name (zero: empty)
//         48     | u32   | source width
//         52     | u32   | source height
//         56     | u32   | source bits per pixel
//         60     | u32   | drawn flag: 1 drawn from the whole file, 0 stored thumbnail
//         64     | u32   | number of colours (0x01000000)
//         68     | u32   | flags: bit 0 top row first, bit 1 text after the info line,
//                |       | bit 2 text before it (the filters write 4 when text follows)
// The data block holds width*height BGR pixels (rows of exactly 3*width bytes), then
// the NUL-terminated text when bit 2 is set.
struct PictureInfo {
  uint32_t length;
  uint32_t width;
  uint32_t height;
  uint32_t bits;
  char formatName[32];
  uint32_t sourceWidth;
  uint32_t sourceHeight;
  uint32_t sourceBits;
  uint32_t drawn;
  uint32_t colours;
  uint32_t flags;
};
static_assert(sizeof(PictureInfo) == 72);
static_assert(offsetof(PictureInfo, sourceWidth) == 48);
static_assert(offsetof(PictureInfo, flags) == 68);

constexpr uint32_t kVideoTextAtEnd = 2;

// Kind 4. OFFSET | WIDTH    | FIELD
//          0     | u32      | length of the data block (0: no preview)
//          4     | u32      | strip width (frames * frame width)
//          8     | u32      | strip height
//         12     | u32      | bits (24 with a strip, else 0)
//         16     | char[11] | video format "%c%c%c%c" [+ " %ubit"]
//         27     | char[21] | audio format name
//         48     | u32      | video width
//         52     | u32      | video height
//         56     | f64      | frame rate
//         64     | u32      | frame count
//         68     | u32      | (padding, zero)
//         72     | i64      | duration in 100 ns units
//         80     | u32      | audio channels
//         84     | u32      | audio sample rate
//         88     | u32      | audio bits per sample
//         92     | u32      | audio samples
//         96     | u32      | flags: 2 = the filter's text follows the strip
//        100     | u32      | reserved, zero
// The strip is BGR, rows of exactly 3 * strip width bytes, top row first.
struct VideoInfo {
  uint32_t length;
  uint32_t stripWidth;
  uint32_t stripHeight;
  uint32_t bits;
  char videoFormat[11];
  char audioFormat[21];
  uint32_t videoWidth;
  uint32_t videoHeight;
  double frameRate;
  uint32_t frameCount;
  uint32_t padding;
  int64_t duration;
  uint32_t audioChannels;
  uint32_t audioSampleRate;
  uint32_t audioBits;
  uint32_t audioSamples;
  uint32_t flags;
  uint32_t reserved;
};
static_assert(sizeof(VideoInfo) == 104);
static_assert(offsetof(VideoInfo, audioFormat) == 27);
static_assert(offsetof(VideoInfo, videoWidth) == 48);
static_assert(offsetof(VideoInfo, frameRate) == 56);
static_assert(offsetof(VideoInfo, duration) == 72);
static_assert(offsetof(VideoInfo, flags) == 96);

// The single export of every filter library.
typedef FilterPlugInfo* (*QVFilterPlugGetFn)();

}  // extern "C"

// Marks the one function a filter library exports.
#define QV_FILTER_EXPORT extern "C" __attribute__((visibility("default")))
