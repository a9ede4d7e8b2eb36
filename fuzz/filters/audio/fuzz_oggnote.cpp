// libvorbisfile's header reading over memory callbacks, and the description of oggnote.
#include <algorithm>
#include <cstring>

#include "filters/oggnote/OggDescribe.h"

namespace {

// Read cursor over the fuzz bytes. Reads and seeks keep pos within 0 to size.
struct Memory {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

// Copies at most what is left and returns whole items. With size 4, count 3 and 10 bytes left, it
// copies 10 bytes and returns 2.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
  auto* m = static_cast<Memory*>(source);
  size_t want = size * count, left = m->size - m->pos;
  size_t n = std::min(want, left);
  std::memcpy(out, m->data + m->pos, n);
  m->pos += n;
  return size ? n / size : 0;
}

// Refuses a target outside 0 to size and leaves pos unchanged on failure.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(source);
  ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(m->pos)
                                                                  : ogg_int64_t(m->size);
  ogg_int64_t to = base + offset;
  if (to < 0 || to > ogg_int64_t(m->size)) return -1;
  m->pos = size_t(to);
  return 0;
}

long TellMemory(void* source) { return long(static_cast<Memory*>(source)->pos); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory memory{data, size, 0};
  // The close callback is null, since the memory needs no closing.
  ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
  qv::ogg::OggFacts facts;
  if (qv::ogg::ReadOggStream(&memory, callbacks, &facts)) (void)qv::ogg::DescribeOgg(facts, false);
  return 0;
}
