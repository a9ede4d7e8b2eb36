// The fuzz input as a read-only stdio stream (fmemopen), as the readers get a file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "filters/common/FilterFile.h"

inline qv::filter::FilePtr OpenFuzzInput(const uint8_t* data, size_t size) {
  if (size == 0) return nullptr;
  return qv::filter::FilePtr(fmemopen(const_cast<uint8_t*>(data), size, "rb"));
}
