// The scopes a search may take, from the state of the active catalogue window: which of
// the four scope radios are available and which one is the default.
//
//   1. "whole database" and "all categories" are always available;
//   2. a volume list with selected rows that is the active view: "selected volumes";
//   3. else a list of category entries: with selected rows and active, "selected
//      category"; else "selected category" when the category tree's selected item lies
//      below a top category, otherwise the default is "all categories";
//   4. else a current volume in the tree: "selected volumes"; else "whole database".
#pragma once

#include <array>

namespace qv {

struct ScopeWindowState {
  bool listShowsVolumes = false;
  bool listShowsCategories = false;
  bool listHasSelection = false;
  bool listIsActiveView = false;
  bool treeHasCurrentVolume = false;
  bool categoryBelowTop = false;  // the category tree's item has a parent below the root
};

struct ScopeChoice {
  std::array<bool, 4> available{};  // by SearchScope
  int preferred = 1;                // the default scope
};

ScopeChoice ChooseScopes(const ScopeWindowState& state);

// The scope a search takes: `chosen` while it is available, else the default.
int ApplyScope(int chosen, const ScopeChoice& choice);

}  // namespace qv
