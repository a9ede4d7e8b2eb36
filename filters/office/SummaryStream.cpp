/*
 * Reads the raw bytes of the summary-information stream from a compound file through libgsf. Every
 * GObject taken is held in a GsfPtr, whose Unref deleter drops the reference on each return path.
 */
#include "filters/office/SummaryStream.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>

#include <memory>

namespace qv::office {
namespace {

struct Unref {
  void operator()(void* object) const {
    if (object) g_object_unref(object);
  }
};
template <class T>
using GsfPtr = std::unique_ptr<T, Unref>;

}  // namespace

bool ReadSummaryStream(const char* path, std::vector<uint8_t>* stream) {
  GError* error = nullptr;
  GsfPtr<GsfInput> input(gsf_input_stdio_new(path, &error));
  // Error details are discarded; only whether each object was created decides the result.
  g_clear_error(&error);
  if (!input) return false;
  GsfPtr<GsfInfile> storage(gsf_infile_msole_new(input.get(), &error));
  g_clear_error(&error);
  if (!storage) return false;
  GsfPtr<GsfInput> summary(gsf_infile_child_by_name(storage.get(), "\005SummaryInformation"));
  if (!summary) return false;
  gsf_off_t size = gsf_input_size(summary.get());
  if (size <= 0) return false;
  // Streams beyond kMaxSummaryStream are cut to their first 16 MiB rather than refused.
  if (uint64_t(size) > kMaxSummaryStream) size = gsf_off_t(kMaxSummaryStream);
  stream->assign(size_t(size), 0);
  return gsf_input_read(summary.get(), size_t(size), stream->data()) != nullptr;
}

}  // namespace qv::office
