// The fifteen PNG icons of the HTML export, embedded in the program (drawn by
// icons/make_icons.py), and which one stands for what.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qv {

struct HtmlIcon {
  const char* fileName;  // "folder.png"
  const unsigned char* data;
  size_t size;
};

std::span<const HtmlIcon> HtmlIcons();

// The icon of a volume type ("hdd.png", "cdrom.png", ..., "unknown.png").
const char* VolumeIconName(uint32_t type);
// The icon of a listed item by its attributes: archive, folder, category folder, a
// volume reference (by `volumeType`), otherwise a file.
const char* ItemIconName(uint32_t attributes, uint32_t volumeType);

}  // namespace qv
