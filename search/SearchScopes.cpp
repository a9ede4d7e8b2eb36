/*
 * Turns the flags of the active window into a ScopeChoice; the offer helper marks one extra scope
 * available and makes it the default, and ApplyScope keeps a user's pick only while it is
 * available.
 */
#include "search/SearchScopes.h"

#include "search/SearchCriteria.h"

namespace qv {

ScopeChoice ChooseScopes(const ScopeWindowState& state) {
  ScopeChoice choice;
  choice.available[kScopeWholeDatabase] = true;
  choice.available[kScopeAllCategories] = true;
  const bool listChosen = state.listHasSelection && state.listIsActiveView;
  auto offer = [&choice](int scope) {
    choice.available[size_t(scope)] = true;
    choice.preferred = scope;
  };
  if (state.listShowsVolumes && listChosen) {
    offer(kScopeSelectedVolumes);
  } else if (state.listShowsCategories) {
    if (listChosen || state.categoryBelowTop)
      offer(kScopeSelectedCategory);
    else
      choice.preferred = kScopeAllCategories;
  } else if (state.treeHasCurrentVolume) {
    offer(kScopeSelectedVolumes);
  } else {
    choice.preferred = kScopeWholeDatabase;
  }
  return choice;
}

int ApplyScope(int chosen, const ScopeChoice& choice) {
  // Bounds are tested before the array is read, so a negative or stale index falls back to the
  // default.
  if (chosen >= 0 && chosen < 4 && choice.available[size_t(chosen)]) return chosen;
  return choice.preferred;
}

}  // namespace qv
