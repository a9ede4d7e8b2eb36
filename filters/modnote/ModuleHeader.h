// Recognition of tracker modules by their headers and the few fields shown of them.
// Offsets count from the start of the file; numbers are little-endian.
//
//   FORMAT | RECOGNISED WHEN                           | TITLE               | PATTERNS | SAMPLES | INSTR.
//   IT     | 0-3 "IMPM"                                | 26 bytes at 4       | u16 @38  | u16 @36 | u16 @34
//   XM     | 0-16 "Extended Module: ", byte 37 = 0x1A  | 20 at 17, trimmed   | u16 @70  | 0       | u16 @72
//   S3M    | byte 28 = 0x1A, 29 = 16, 44-47 "SCRM"     | 28 at 0 (27 kept)   | u16 @36  | u16 @34 | 0
//   STM    | byte 28 = 0x1A, 29 != 16                  | 20 at 0 (19 kept)   | u8 @33   | 0       | 0
//   669    | 0-1 "if" or "JN"                          | 108-byte message @2 | u8 @111  | u8 @110 | 0
//   MTM    | 0-2 "MTM"                                 | 20 at 4 (19 kept)   | u8 @26   | u8 @30  | 0
//   MOD    | none of the above; 0-18 printable, 19 = 0 | 20 at 0             | 0        | 0       | 0
// The readers are tried in this order. A reader that recognises a header but finds the
// file too short for a later field keeps what it has read so far.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace qv::mod {

// All the readers look at the first bytes of the file only.
constexpr size_t kModuleHeaderBytes = 112;

struct ModuleInfo {
  std::string title;  // at most 127 characters
  uint16_t patterns = 0;
  uint16_t samples = 0;
  uint16_t instruments = 0;
};

// `head` is the start of the file (up to kModuleHeaderBytes). True when one of the
// readers recognised the format.
bool ReadModuleHeader(std::span<const uint8_t> head, ModuleInfo* info);

}  // namespace qv::mod
