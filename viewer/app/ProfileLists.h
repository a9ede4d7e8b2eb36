// Column widths and combo-box histories kept in the application profile.
//   column widths: integer values "%s%ld" (prefix, column 0..9)
//   histories:     text values "%s %lu" (prefix, 0, 1, ...), newest first
#pragma once

#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QHeaderView;

namespace qv {

inline constexpr int kMaxColumns = 10;

// Writes the widths of the first (at most 10) columns.
void SaveColumnWidths(const std::vector<int>& widths, std::string_view section,
                      std::string_view prefix);
// Reads widths up to the first 0 (low 16 bits of each value).
std::vector<int> LoadColumnWidths(std::string_view section, std::string_view prefix);
void SaveColumnWidths(const QHeaderView* header, std::string_view section,
                      std::string_view prefix);
void LoadColumnWidths(QHeaderView* header, std::string_view section, std::string_view prefix);

// History texts (ANSI) up to the first empty one.
std::vector<std::string> LoadHistory(std::string_view section, std::string_view prefix);
// Moves `text` to the top (removing equal entries); when the list then holds
// `maxCount` or more entries the one at maxCount - 1 is dropped.
void PushHistory(std::vector<std::string>* items, const std::string& text, size_t maxCount);
// Writes the non-empty entries as "%s %lu", counting the written ones from 0.
void WriteHistory(const std::vector<std::string>& items, std::string_view section,
                  std::string_view prefix);

void LoadComboHistory(QComboBox* combo, std::string_view section, std::string_view prefix);
void SaveComboHistory(QComboBox* combo, std::string_view section, std::string_view prefix,
                      size_t maxCount);

}  // namespace qv
