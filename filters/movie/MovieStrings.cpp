/*
 * Defines the movie filter's string table from the included entries.
 */
#include "filters/common/FilterText.h"

namespace {
constexpr qv::StringEntry kEntries[] = {
#include "resources/filters/movie.inc"
};
}  // namespace

QV_DEFINE_FILTER_STRINGS(kEntries)
