// Hostile pattern texts and profile files: the first byte picks the reader, the rest
// is its input (for patterns: the first half is the pattern text, the rest the name).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/CodePage.h"
#include "search/CIniFile.h"
#include "search/MaskList.h"
#include "search/NamePattern.h"
#include "search/Wildcards.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
  const size_t half = input.size() / 2;
  const std::string_view text = input.substr(0, half), name = input.substr(half);
  switch (data[0] % 4) {
    case 0: {
      qv::CIniFile ini;
      ini.Parse(input);
      // Whatever was read, writing it and reading it back must be stable.
      const std::string once = ini.Serialize();
      qv::CIniFile again;
      again.Parse(once);
      if (again.Serialize() != once) __builtin_trap();
      (void)again.GetInt("header", "count");
      break;
    }
    case 1:
    case 2:
    case 3: {
      qv::CNamePattern pattern;
      const int kind = data[0] % 4 - 1;
      pattern.Compile({std::string(text), kind, qv::CaseMode::kAscii, (data[0] & 0x10) != 0});
      const bool matched = pattern.Matches(name);
      // The walk's cheap test may let a name through, never refuse one that matches.
      if (matched && !pattern.MayMatch(name, qv::CodePageLowerTable())) __builtin_trap();
      // Part of the name: the text compared in place must be found where the folded name
      // (cut at its first NUL) holds it.
      if (pattern.Kind() == qv::kPatternPart && !pattern.Similar()) {
        const std::string folded = qv::FoldAsciiString(name.substr(0, name.find('\0')));
        const std::string part = qv::FoldAsciiString(text.substr(0, text.find('\0')));
        if (qv::MatchPart(folded, part) != matched) __builtin_trap();
      }
      // Wildcards: the pattern's shortcuts must agree with matching each mask in full.
      if (pattern.Kind() == qv::kPatternWildcards) {
        bool any = false;
        for (const std::string& mask : pattern.Masks()) any = any || qv::MatchWildcards(name, mask);
        if (any != matched) __builtin_trap();
      }
      (void)qv::MaskList(text).All();
      break;
    }
  }
  return 0;
}
