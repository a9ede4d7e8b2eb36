// MaskList: splits one pattern text into its masks on demand.
//
// Masks are separated by "/" and, with "space separates" (every caller sets it), by a
// blank. The list ends at the first empty mask even when more text follows, so
// '*.mp3//*.wav' yields only "*.mp3" and a text that begins with a separator yields
// nothing. A NUL byte ends the text.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class MaskList {
 public:
  explicit MaskList(std::string_view source, bool spaceSeparates = true);

  // Resets to the start and returns what Next() returns.
  std::optional<std::string> First();
  // The next mask, or nullopt when the list has ended.
  std::optional<std::string> Next();

  // Every mask First()/Next() would yield, in order.
  std::vector<std::string> All();

 private:
  bool IsSeparator(char c) const { return c == '/' || (m_spaceSeparates && c == ' '); }

  std::string m_source;
  size_t m_pos = 0;
  bool m_spaceSeparates = true;
};

}  // namespace qv
