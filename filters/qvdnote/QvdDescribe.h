// The description of a catalogue database: header facts and the names of its volumes.
#pragma once

#include <cstdio>

#include "filters/common/TextBuilder.h"

namespace qv::filter {

// Appends the description of the catalogue open in `file` (read from offset 0) to
// `out`. False when the file is not a catalogue this filter knows (short header,
// another magic, version 0x200 or above, a volume table that the file does not hold).
bool DescribeCatalogue(FILE* file, TextBuilder& out);

}  // namespace qv::filter
