// Copies the JPEG stream of a file's picture or video description block, byte for
// byte, to a file of its own (the thumbnails of the HTML export).
#pragma once

#include <string>

class CCatalogueFile;
class CFileItem;

namespace qv {

// Writes the ThumbnailRange of `item`'s description block to `path`. False when the block holds no thumbnail, cannot be read, or the file
// cannot be written. A file already at `path` is kept and counts as written: within
// one export a name stands for one catalogue position and so for the same bytes.
// The catalogue position is restored.
bool CopyThumbnailJpeg(CCatalogueFile& file, const CFileItem& item, const std::string& path);

}  // namespace qv
