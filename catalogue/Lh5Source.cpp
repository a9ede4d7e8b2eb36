/*
 * Decodes one lh5-compressed chunk through liblhasa, reading its packed bytes either from a
 * catalogue file's stream or from memory. Start picks the input and calls Begin, which replaces
 * any earlier decoder and resets the byte and padding counters. Read then pulls output, and the
 * decoder pulls its input through Fill, which hands out the packed bytes, then zeros, then
 * nothing.
 */
#include "catalogue/Lh5Source.h"

#include <lha_decoder.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "catalogue/CCatalogueFile.h"

CLh5Source::~CLh5Source() {
  if (m_decoder) lha_decoder_free(m_decoder);
}

bool CLh5Source::Start(CCatalogueFile& file, uint32_t packed, uint32_t unpacked) {
  // A file without an open stream fails here, before any decoder is made.
  m_file = file.Stream() ? &file : nullptr;
  m_memory = nullptr;
  return m_file && Begin(packed, unpacked);
}

bool CLh5Source::Start(const uint8_t* data, uint32_t packed, uint32_t unpacked) {
  m_file = nullptr;
  m_memory = data;
  // Null data is accepted only for an empty chunk, which then yields just the padding.
  return (data || packed == 0) && Begin(packed, unpacked);
}

bool CLh5Source::Begin(uint32_t packed, uint32_t unpacked) {
  if (m_decoder) {
    lha_decoder_free(m_decoder);
    m_decoder = nullptr;
  }
  static char kMethod[] = "-lh5-";
  LHADecoderType* type = lha_decoder_for_name(kMethod);
  if (!type) return false;
  m_packedLeft = packed;
  m_paddingLeft = kZeroPadding;
  m_decoder = lha_decoder_new(type, &CLh5Source::Fill, this, unpacked);
  return m_decoder != nullptr;
}

size_t CLh5Source::Read(uint8_t* buffer, size_t size) {
  if (!m_decoder || size == 0) return 0;
  return lha_decoder_read(m_decoder, buffer, size);
}

// liblhasa's input callback: the chunk's bytes, then the zero padding, then nothing.
size_t CLh5Source::Fill(void* buffer, size_t size, void* self) {
  auto* source = static_cast<CLh5Source*>(self);
  if (source->m_packedLeft > 0) {
    size_t want = std::min<size_t>(size, source->m_packedLeft);
    if (!source->m_file) {
      memcpy(buffer, source->m_memory, want);
      source->m_memory += want;
      source->m_packedLeft -= uint32_t(want);
      return want;
    }
    size_t got = fread(buffer, 1, want, source->m_file->Stream());
    // A short read ends the chunk, so later calls go straight to the padding.
    source->m_packedLeft = got == want ? source->m_packedLeft - uint32_t(got) : 0;
    if (got > 0) return got;
  }
  size_t zeros = std::min<size_t>(size, source->m_paddingLeft);
  memset(buffer, 0, zeros);
  source->m_paddingLeft -= uint32_t(zeros);
  return zeros;
}
