#include <gtest/gtest.h>

#include <cstdint>

#include "catalogue/CFolderNode.h"
#include "catalogue/RowText.h"

namespace {

// Each attribute has its letter in its place; the other bits (folder, the lists' row
// kinds) write nothing.
TEST(RowText, AttributeLetters) {
  struct Case {
    uint32_t attributes;
    const char* letters;
  } cases[] = {
      {0, "-----"},
      {kAttrReadOnly, "r----"},
      {kAttrArchiveBit, "-a---"},
      {kAttrHidden, "--h--"},
      {kAttrSystem, "---s-"},
      {kAttrCompressed, "----c"},
      {kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchiveBit | kAttrCompressed, "rahsc"},
      {kAttrReadOnly | kAttrArchiveBit | kAttrCompressed, "ra--c"},
      {~(kAttrReadOnly | kAttrHidden | kAttrSystem | kAttrArchiveBit | kAttrCompressed), "-----"},
      {0xFFFFFFFFu, "rahsc"},
  };
  for (const Case& c : cases) EXPECT_EQ(qv::AttributeLetters(c.attributes), c.letters);
}

}  // namespace
