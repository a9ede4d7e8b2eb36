#include "filters/executable/ExeDescribe.h"

#include <charconv>
#include <cstdio>

#include "filters/common/FilterFile.h"
#include "platform/Registry.h"

namespace qv::exe {
namespace {

// Returned when the locale value is missing, empty or not clean hexadecimal.
constexpr uint16_t kFallbackLanguage = 0x0405;

// Every CR LF becomes "; ", every other CR or LF a blank.
std::string OneLine(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // Only CR followed by LF counts as a pair: "a\r\nb" gives "a; b", while "a\n\rb" gives "a  b"
    // with two blanks.
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += "; ";
      ++i;
    } else {
      out.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
  }
  return out;
}

}  // namespace

uint16_t DefaultLanguage() {
  auto locale =
      Registry::Instance().GetString(Hive::CurrentUser, "Control Panel\\International", "Locale");
  if (!locale || locale->empty()) return kFallbackLanguage;
  uint32_t value = 0;
  const char* end = locale->data() + locale->size();
  // The check that ptr reached end rejects trailing characters, so "0x405" stops at 'x' and falls
  // back. A value too large for 32 bits sets ec and also falls back; "00000405" keeps its low 16
  // bits as 0x0405.
  auto [ptr, ec] = std::from_chars(locale->data(), end, value, 16);
  if (ec != std::errc() || ptr != end) return kFallbackLanguage;
  return uint16_t(value & 0xFFFF);
}

std::string StringTablePath(const CVersionBlock& block, uint16_t defaultLanguage) {
  // Two four-digit hexadecimal fields take 8 characters plus the NUL. LoadLe16 values never exceed
  // 0xFFFF, so %04X always writes exactly four digits.
  char key[16];
  auto translation = block.Query("\\VarFileInfo\\Translation", false);
  if (translation && translation->bytes.size() == 4) {
    const uint8_t* p = translation->bytes.data();
    std::snprintf(key, sizeof key, "%04X%04X", filter::LoadLe16(p), filter::LoadLe16(p + 2));
  } else {
    std::snprintf(key, sizeof key, "%04X04B0", defaultLanguage);
  }
  return std::string("\\StringFileInfo\\") + key + "\\";
}

std::optional<std::string> DescribeVersion(const CVersionBlock& block, std::string_view fileName,
                                           uint16_t defaultLanguage) {
  const std::string table = StringTablePath(block, defaultLanguage);
  auto description = block.Query(table + "FileDescription", true);
  auto copyright = block.Query(table + "LegalCopyright", true);
  auto version = block.Query(table + "FileVersion", true);
  size_t total = 0;
  // Sums the character counts reported by Query before any conversion. For example, 600 + 300 +
  // 200 = 1100 exceeds the limit and gives nullopt, even though the cut line would have fit.
  for (const auto* value : {&description, &copyright, &version}) {
    if (*value) total += (*value)->length;
  }
  if (total > kMaxTextCharacters) return std::nullopt;

  auto text = [&](const std::optional<CVersionBlock::Value>& value) {
    return value ? OneLine(block.Text(*value)) : std::string();
  };
  std::string descriptionText = text(description);
  std::string copyrightText = text(copyright);
  std::string versionText = text(version);
  if (descriptionText.empty() && copyrightText.empty() && versionText.empty()) {
    return std::nullopt;
  }
  std::string line = descriptionText.empty() ? std::string(fileName) : descriptionText;
  line += " (";
  line += versionText.empty() ? "?" : versionText;
  line += ") ";
  line += copyrightText;
  if (line.size() > kMaxLine) line.resize(kMaxLine);
  return line;
}

}  // namespace qv::exe
