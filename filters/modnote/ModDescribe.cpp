/*
 * Builds a module's description. It holds the title, a blank line, a details heading and another
 * blank line, then title, pattern, sample and instrument lines, each made from a string-table
 * format and ending in CR LF.
 */
#include "filters/modnote/ModDescribe.h"

#include "filters/common/FilterText.h"

namespace qv::mod {
namespace {

enum : uint32_t {
  kStrDetails = 4,
  kStrPatterns = 5,
  kStrSamples = 6,
  kStrInstruments = 7,
  kStrTitle = 13,
};

}  // namespace

std::string DescribeModule(const ModuleInfo& m) {
  using qv::filter::FormatText;
  using qv::filter::LoadText;
  std::string text = m.title;
  text += "\r\n\r\n";
  text += LoadText(kStrDetails, 0);
  text += "\r\n\r\n";
  text += FormatText(LoadText(kStrTitle, 0), m.title.c_str());
  text += "\r\n";
  text += FormatText(LoadText(kStrPatterns, 0), static_cast<unsigned long>(m.patterns));
  text += "\r\n";
  text += FormatText(LoadText(kStrSamples, 0), static_cast<unsigned long>(m.samples));
  text += "\r\n";
  text += FormatText(LoadText(kStrInstruments, 0), static_cast<unsigned long>(m.instruments));
  text += "\r\n";
  return text;
}

}  // namespace qv::mod
