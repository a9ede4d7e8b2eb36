// The shared image lists: icons 140..157 (index = resource - 140) in a small and a
// large size, and the 8 x 8 sort arrows (0..3: two descending, two ascending).
// Icons come from the freedesktop icon theme where it has a fitting name and can
// draw it; every other one is the bundled pictogram (resources/viewer/icons), so no
// icon is ever blank on a machine without an icon theme.
#pragma once

#include <QIcon>

namespace qv {

enum IconIndex : int {
  kIconDatabase = 0,
  kIconCdRom = 1,
  kIconFloppy = 2,
  kIconFolder = 3,
  kIconFolderOpen = 4,
  kIconHardDisk = 5,
  kIconNetwork = 8,
  kIconRamDisk = 10,
  kIconUnknownVolume = 11,
  kIconFile = 12,
  kIconParent = 13,
  kIconArchive = 14,
  kIconFtp = 15,
  kIconAudioCd = 16,
  kIconOther = 17,
  kIconCategory = 17,
  kIconCount = 18,
};

// Builds the lists once (needs a QApplication).
void InitIconLists();
const QIcon& ListIcon(int index);
// The bundled pictogram of an index (16 and 32 pixels); null outside 0..17.
QIcon BundledIcon(int index);
// The theme's icon of `name`, or a null icon when the theme lacks it or cannot draw
// it (an SVG-only theme without the SVG image plug-in).
QIcon DrawableThemeIcon(const QString& name);
// Sort arrow: image 3 ascending, image 1 descending.
const QIcon& SortArrow(bool ascending);
// The icon index of a volume type code (its low 16 bits).
int VolumeTypeIcon(uint32_t type);

}  // namespace qv
