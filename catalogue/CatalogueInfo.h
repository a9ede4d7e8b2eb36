// Information rows of a catalogue: what the information dialog lists and what
// `qvcat info` prints. Texts are ANSI; cells beyond the value may be empty.
#pragma once

#include <string>
#include <vector>

class CQuorvaneDoc;

namespace qv {

struct InfoRow {
  std::string label;
  std::string value;
  std::string third;
  std::string fourth;
};

// The catalogue rows: name, creation time, size, volume count, volume slots,
// password set, read-only (string ids 231, 226, 135, 228, 227, 229, 230).
std::vector<InfoRow> CatalogueInfoRows(CQuorvaneDoc& doc);

}  // namespace qv
