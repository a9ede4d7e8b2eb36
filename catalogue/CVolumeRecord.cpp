/*
 * Computes where a volume record's comment slots lie, and maps volume type codes to display-string
 * and icon resource numbers through one lookup table, with fixed fallbacks for codes the table
 * lacks.
 */
#include "catalogue/CVolumeRecord.h"

int64_t CVolumeRecord::CommentSlotPosition(uint32_t slot) const {
  if (!HasComments() || slot >= m_commentSlots || m_commentArea == 0) return 0;
  // Example: slot 2 with the comment area at 1000 and 256-byte slots lies at 1000 + 2 * 256 =
  // 1512.
  return m_commentArea + int64_t(slot) * m_commentSize;
}

namespace {

struct TypeInfo {
  uint16_t type;
  uint32_t stringId;
  uint32_t iconId;
};

constexpr TypeInfo kTypes[] = {
    {kVolumeFloppy, 464, 142},  {kVolumeHardDisk, 465, 145}, {kVolumeNetwork, 466, 148},
    {kVolumeCdDvd, 467, 141},   {kVolumeRamDisk, 468, 150},  {kVolumeFtp, 469, 155},
    {kVolumeAudioCd, 480, 156}, {kVolumeOther, 470, 157},
};

const TypeInfo* FindType(uint16_t type) {
  for (const TypeInfo& info : kTypes)
    if (info.type == type) return &info;
  return nullptr;
}

}  // namespace

uint32_t VolumeTypeStringId(uint16_t type) {
  const TypeInfo* info = FindType(type);
  // Types missing from the table get 470, the same string number that kVolumeOther maps to.
  return info != nullptr ? info->stringId : 470;
}

uint32_t VolumeTypeIconId(uint16_t type) {
  const TypeInfo* info = FindType(type);
  return info != nullptr ? info->iconId : 151;
}
