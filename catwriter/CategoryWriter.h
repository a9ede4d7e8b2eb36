// Category blocks for CCatalogueWriter::SetCategoryBlock (layout in
// catalogue/Categories.h).
//
//   auto block = CategoryFolderSpec("Hudba", {FileRefSpec(0, offset, "\\mp3"), ...});
//   writer.SetCategoryBlock([=](uint32_t) { return BuildCategoryBlock({block}); });
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

struct CategorySpec {
  uint32_t flags = 0x40;
  std::string name;          // category folders
  uint32_t entryOffset = 0;  // references
  uint32_t slot = 0;         // references
  std::string path;          // references: the containing folder
  std::vector<CategorySpec> children;
};

CategorySpec CategoryFolderSpec(std::string name, std::vector<CategorySpec> children = {},
                                bool expanded = false);
// A file reference: `offset` relative to the volume's file area.
CategorySpec FileRefSpec(uint32_t slot, uint32_t offset, std::string path);
// A folder reference: `offset` relative to the volume's tree start.
CategorySpec FolderRefSpec(uint32_t slot, uint32_t offset, std::string path);
CategorySpec VolumeRefSpec(uint32_t slot);

constexpr uint32_t kCategoryWriterMagic = 0x54544143;  // "CATT"

// The block: magic, version, a zero word, then the items depth first.
std::vector<uint8_t> BuildCategoryBlock(const std::vector<CategorySpec>& topLevel,
                                        uint32_t magic = kCategoryWriterMagic,
                                        uint32_t version = 1);

}  // namespace qv
