/*
 * Gives the embedded icon table and maps volume types and item attributes to icon file names; each
 * name returned is a string literal.
 */
#include "export/HtmlIcons.h"

#include "catalogue/CFolderNode.h"
#include "catalogue/CVolumeRecord.h"

namespace qv {
namespace {
#include "export/icons/HtmlIcons.inc"
}  // namespace

std::span<const HtmlIcon> HtmlIcons() { return kIconTable; }

const char* VolumeIconName(uint32_t type) {
  // Only the low 16 bits of the type choose the icon, and any other value gets "unknown.png".
  switch (uint16_t(type)) {
    case kVolumeFloppy:
      return "fdd.png";
    case kVolumeHardDisk:
      return "hdd.png";
    case kVolumeNetwork:
      return "net.png";
    case kVolumeCdDvd:
      return "cdrom.png";
    case kVolumeRamDisk:
      return "ram.png";
    case kVolumeFtp:
      return "inet.png";
    case kVolumeAudioCd:
      return "audiocd.png";
    case kVolumeOther:
      return "cat.png";
    default:
      return "unknown.png";
  }
}

const char* ItemIconName(uint32_t attributes, uint32_t volumeType) {
  // Archive is tested before directory, so an entry that has both bits shows "archive.png".
  if (attributes & kAttrArchiveFile) return "archive.png";
  if (attributes & kAttrDirectory) return "folder.png";
  if (attributes & kAttrCategoryRow) return "cat.png";
  if (attributes & kAttrVolumeRow) return VolumeIconName(volumeType);
  return "file.png";
}

}  // namespace qv
