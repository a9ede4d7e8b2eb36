// The one out-of-memory policy. Allocations throw std::bad_alloc (no nothrow new, no
// checks for null); sizes read from a file are bounded before anything is allocated.
// The boundaries catch it and show message 116 there: the document's operations,
// the worker threads, each qvcat command and the viewer's event dispatch.
#pragma once

#include <new>

namespace qv {

// Message 116, "not enough memory".
void ShowOutOfMemory();

// Runs `work` and returns its result; when it runs out of memory shows message 116
// and returns `failure`.
template <typename R, typename F>
R GuardMemory(R failure, F&& work) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    ShowOutOfMemory();
    return failure;
  }
}

}  // namespace qv
