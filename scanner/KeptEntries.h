// What a rescan keeps from the volume it replaces: the comments and ratings of its
// folders and the ratings of its files, by catalogue path.
#pragma once

#include <cstdint>

#include "scanner/CScanner.h"

class CQuorvaneDoc;

namespace qv {

// Reads them from volume `slot` of `doc`. False when the volume cannot be walked.
bool ReadKeptEntries(CQuorvaneDoc& doc, uint32_t slot, KeptEntries* kept);

}  // namespace qv
