// Running out of memory: every allocation of an operation is made to fail in turn (an
// allocation cap in this test program); the document's operations end with message
// 116 and a failure value, never with an escaping exception or a half-open document.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "RecordsTestUtil.h"
#include "catalogue/CQuorvaneDoc.h"
#include "platform/Messages.h"

namespace {

// Allocations left before one fails; negative: no cap. The cap fires once.
thread_local long t_allocationsLeft = -1;

void* Allocate(size_t size) {
  if (t_allocationsLeft == 0) {
    t_allocationsLeft = -1;
    throw std::bad_alloc();
  }
  if (t_allocationsLeft > 0) --t_allocationsLeft;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace {

constexpr uint32_t kMsgOutOfMemory = 116;

bool Shows116(const qv::CRecordingMessages& messages) {
  for (uint32_t id : messages.Ids())
    if (id == kMsgOutOfMemory) return true;
  return false;
}

// Runs `operation` with its n-th allocation failing, for n = 0, 1, ... until it runs
// through without the cap firing; each run must show message 116 exactly when the
// cap fired. `operation` arms the cap with Arm() around the call under test.
struct Cap {
  long n = 0;
  void Arm() const { t_allocationsLeft = n; }
  // Ends the cap; true when it fired.
  bool Disarm() const {
    const bool fired = t_allocationsLeft == -1;
    t_allocationsLeft = -1;
    return fired;
  }
};

template <typename Op>
long SweepAllocations(Op operation) {
  for (long n = 0; n < 100000; ++n) {
    SCOPED_TRACE(n);
    qv::CScopedRecordingMessages messages;
    const bool fired = operation(Cap{n});
    EXPECT_EQ(Shows116(messages), fired);
    if (!fired) return n;
  }
  ADD_FAILURE() << "the operation never completed";
  return -1;
}

TEST(OutOfMemory, DocumentOperationsReport116AndFail) {
  qvtest::SampleCatalogue sample;
  ASSERT_TRUE(sample.Open());
  const std::string path = sample.opened.Folder().File("c.qvd");

  const long openAllocations = SweepAllocations([&](const Cap& cap) {
    CQuorvaneDoc doc;
    cap.Arm();
    const bool opened = doc.OnOpenDocument(path);
    const bool fired = cap.Disarm();
    EXPECT_EQ(opened, !fired);
    EXPECT_EQ(doc.IsOpen(), opened);  // a failed open leaves the document closed
    return fired;
  });
  EXPECT_GT(openAllocations, 0);

  CQuorvaneDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(path));
  SweepAllocations([&](const Cap& cap) {
    VolumeRows rows;
    cap.Arm();
    doc.ListVolumes(rows);
    return cap.Disarm();
  });
  SweepAllocations([&](const Cap& cap) {
    CNodeTree tree;
    cap.Arm();
    CFolderNode* root = doc.ReadVolumeFolders(0, tree, false);
    const bool fired = cap.Disarm();
    EXPECT_EQ(root == nullptr, fired);
    if (fired) {
      EXPECT_EQ(tree.Root()->FirstChild(), nullptr);  // nothing half read
    }
    return fired;
  });
  CNodeTree tree;
  CVolumeRecord volume;
  CFolderNode* root = doc.ReadVolumeFolders(0, tree, false, &volume);
  ASSERT_NE(root, nullptr);
  SweepAllocations([&](const Cap& cap) {
    FileRows rows;
    cap.Arm();
    const ListTotals totals = doc.ReadFolderToList(volume, *root, {}, rows);
    const bool fired = cap.Disarm();
    EXPECT_EQ(totals.complete, !fired);
    return fired;
  });
}

}  // namespace
