/*
 * Keeps list-view column widths and combo-box histories in the profile, each entry a value named
 * by a prefix and a number. The vector overloads do the profile work, while the QHeaderView and
 * QComboBox overloads only copy between the widget and a vector. A combo history is read by
 * LoadComboHistory and saved by SaveComboHistory, which moves the current text to the top with
 * PushHistory and stores the whole list with one WriteHistory call.
 */
#include "viewer/app/ProfileLists.h"

#include <QComboBox>
#include <QHeaderView>
#include <algorithm>

#include "platform/StringTable.h"
#include "catalogue/Profile.h"
#include "viewer/app/QtText.h"

namespace qv {

void SaveColumnWidths(const std::vector<int>& widths, std::string_view section,
                      std::string_view prefix) {
  const std::string pre(prefix);
  std::vector<RegValue> values;
  // Widths past the tenth are dropped; a prefix P gives the names P0 to P9.
  for (size_t n = 0; n < widths.size() && n < kMaxColumns; ++n)
    values.push_back(DwordValue(Format("%s%ld", pre.c_str(), long(n)), uint32_t(widths[n])));
  WriteProfileValues(section, values);
}

std::vector<int> LoadColumnWidths(std::string_view section, std::string_view prefix) {
  const std::string pre(prefix);
  std::vector<int> widths;
  for (long n = 0; n < kMaxColumns; ++n) {
    const uint32_t v = GetProfileInt(section, Format("%s%ld", pre.c_str(), n), 0);
    // Reading stops at the first missing or zero value, so a zero width hides every width after it
    // from the caller.
    if (v == 0) break;
    widths.push_back(int(v & 0xFFFF));
  }
  return widths;
}

void SaveColumnWidths(const QHeaderView* header, std::string_view section,
                      std::string_view prefix) {
  std::vector<int> widths;
  for (int n = 0; n < header->count() && n < kMaxColumns; ++n)
    widths.push_back(header->sectionSize(n));
  SaveColumnWidths(widths, section, prefix);
}

void LoadColumnWidths(QHeaderView* header, std::string_view section, std::string_view prefix) {
  const std::vector<int> widths = LoadColumnWidths(section, prefix);
  for (size_t n = 0; n < widths.size() && int(n) < header->count(); ++n)
    header->resizeSection(int(n), widths[n]);
}

std::vector<std::string> LoadHistory(std::string_view section, std::string_view prefix) {
  const std::string pre(prefix);
  std::vector<std::string> items;
  // There is no upper bound: the names run "P 0", "P 1" and so on, and the loop ends at the first
  // absent or empty text.
  for (unsigned long n = 0;; ++n) {
    std::string text = GetProfileString(section, Format("%s %lu", pre.c_str(), n));
    if (text.empty()) break;
    items.push_back(std::move(text));
  }
  return items;
}

void PushHistory(std::vector<std::string>* items, const std::string& text, size_t maxCount) {
  std::erase(*items, text);
  items->insert(items->begin(), text);
  // Example with maxCount 5: four entries plus the new one give size 5, so index 4 is erased and
  // four remain. A maxCount of 0 keeps every entry.
  if (maxCount > 0 && items->size() >= maxCount) items->erase(items->begin() + (maxCount - 1));
}

void WriteHistory(const std::vector<std::string>& items, std::string_view section,
                  std::string_view prefix) {
  // One write of the registry for the whole list.
  const std::string pre(prefix);
  std::vector<RegValue> values;
  for (const std::string& text : items) {
    // Empty texts are skipped and the number comes from the count already written, so the stored
    // names stay contiguous for LoadHistory.
    if (text.empty()) continue;
    values.push_back(StringValue(
        Format("%s %lu", pre.c_str(), static_cast<unsigned long>(values.size())), text));
  }
  WriteProfileValues(section, values);
}

void LoadComboHistory(QComboBox* combo, std::string_view section, std::string_view prefix) {
  // No inline completion: OK takes exactly what was typed ("*.tx" stays "*.tx").
  if (combo->isEditable()) combo->setCompleter(nullptr);
  for (const std::string& text : LoadHistory(section, prefix)) combo->addItem(FromAnsi(text));
  combo->setCurrentIndex(0);
}

void SaveComboHistory(QComboBox* combo, std::string_view section, std::string_view prefix,
                      size_t maxCount) {
  std::vector<std::string> items;
  for (int i = 0; i < combo->count(); ++i) items.push_back(ToAnsi(combo->itemText(i)));
  // An empty current text is inserted as well, but WriteHistory leaves it out of the profile.
  PushHistory(&items, ToAnsi(combo->currentText()), maxCount);
  combo->clear();
  for (const std::string& text : items) combo->addItem(FromAnsi(text));
  combo->setCurrentIndex(0);
  WriteHistory(items, section, prefix);
}

}  // namespace qv
