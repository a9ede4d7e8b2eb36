// The profile dialogs of the search: 206 "Upravit profily hledání" (the list of saved
// searches: rename, remove, choose) and 207 "Jméno profilu hledání" (a name).
#pragma once

#include <string>
#include <vector>

#include "search/SearchProfile.h"
#include "viewer/app/CAnchorDialog.h"

class QListWidget;
class QPushButton;

namespace qv {

// Dialog 207 on `name`: true on OK with a valid name (an empty name or one that
// begins with a blank is refused with a message; the dialog stays open).
bool AskProfileName(QWidget* parent, std::string* name);

class CSearchProfileDlg : public CAnchorDialog {
 public:
  CSearchProfileDlg(QWidget* parent, std::vector<SearchProfile> profiles);

  // Runs the dialog (placement under "Searches"); true on OK or a double click.
  bool Run();
  // The list with the renames and removals made.
  const std::vector<SearchProfile>& Profiles() const { return m_profiles; }
  // The profile chosen by OK, or nullptr.
  const SearchProfile* Chosen() const;

  void Rename();
  void Remove();
  void accept() override;

 private:
  void Refill(int select);
  void UpdateButtons();

  std::vector<SearchProfile> m_profiles;
  QListWidget* m_list;
  QPushButton* m_rename;
  QPushButton* m_remove;
  QPushButton* m_ok;
  int m_chosen = -1;
};

}  // namespace qv
