/*
 * Builds category specs (folders with children, and file, folder and volume references) and
 * serializes a tree of them into a category block.
 */
#include "catwriter/CategoryWriter.h"

#include "catwriter/ByteWriter.h"

namespace qv {

CategorySpec CategoryFolderSpec(std::string name, std::vector<CategorySpec> children,
                                bool expanded) {
  CategorySpec categorySpec;
  // 0x40 marks a folder, which stores only a name; 0x100 is added when it is expanded.
  categorySpec.flags = 0x40 | (expanded ? 0x100 : 0);
  categorySpec.name = std::move(name);
  categorySpec.children = std::move(children);
  return categorySpec;
}

static CategorySpec Reference(uint32_t flags, uint32_t slot, uint32_t offset, std::string path) {
  CategorySpec categorySpec;
  categorySpec.flags = flags;
  categorySpec.slot = slot;
  categorySpec.entryOffset = offset;
  categorySpec.path = std::move(path);
  return categorySpec;
}

CategorySpec FileRefSpec(uint32_t slot, uint32_t offset, std::string path) {
  return Reference(0x08, slot, offset, std::move(path));
}

CategorySpec FolderRefSpec(uint32_t slot, uint32_t offset, std::string path) {
  return Reference(0x10, slot, offset, std::move(path));
}

// A volume reference has entry offset 0 and an empty path.
CategorySpec VolumeRefSpec(uint32_t slot) { return Reference(0x01, slot, 0, ""); }

// Depth first with an explicit stack, so deep fixtures do not need deep recursion.
std::vector<uint8_t> BuildCategoryBlock(const std::vector<CategorySpec>& topLevel, uint32_t magic,
                                        uint32_t version) {
  ByteWriter w;
  // The block opens with the magic, the version and a zero word.
  w.U32(magic).U32(version).U32(0);
  struct Level {
    const std::vector<CategorySpec>* items;
    size_t next;
  };
  std::vector<Level> stack{{&topLevel, 0}};
  while (!stack.empty()) {
    // The reference is not used after the push_back below, which may move the stack.
    Level& level = stack.back();
    // Every list, including each item's empty children list, ends with a 0 word. A leaf is
    // therefore followed immediately by a 0.
    if (level.next == level.items->size()) {
      w.U32(0);
      stack.pop_back();
      continue;
    }
    const CategorySpec& item = (*level.items)[level.next++];
    // Each item starts with 1 and its flags; folders then store a name, references an offset, a
    // slot and a path.
    w.U32(1).U32(item.flags);
    if (item.flags & 0x40)
      w.Counted(item.name);
    else
      w.U32(item.entryOffset).U32(item.slot).Counted(item.path);
    // Children are written right after the item's fields and before its next sibling.
    stack.push_back({&item.children, 0});
  }
  return w.Take();
}

}  // namespace qv
