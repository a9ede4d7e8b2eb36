// The information and statistics commands of a database window: 40048 and 32813 for
// the whole catalogue, 40049 and 32811 for the volumes selected in the volume list
// (when it shows volumes and has a selection) or else the tree's current volume.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

class CChildFrame;

struct ChosenVolumes {
  std::vector<uint32_t> volumeSlots;  // in list order
  std::string firstName;              // ANSI name of the first volume
  bool selection = false;             // taken from the volume list's selection
};

// Empty volumeSlots when there is no volume to take (a category is listed, or no volume
// is current).
ChosenVolumes ChooseVolumes(const CChildFrame* frame);

void ShowInformation(CChildFrame* frame, bool database);
void ShowStatistics(CChildFrame* frame, bool database);

}  // namespace qv
