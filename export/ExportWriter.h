// ExportWriter: the operations through which the special export walk feeds a
// structured writer (HTML pages, XML). The walk calls them in this order:
//
//   Begin                                   once; false stops the export (message 176)
//   per volume (or the category pseudo-volume):
//     Volume                                the volume's own data
//     Folder ... File ... EndFolder         depth first, each folder's files before its
//                                           subfolders; EndFolder after every folder and
//                                           after the volume's root
//   Finish                                  once, after the walk; false: export failed
//
// Before File the walk asks ThumbnailName for a file with a description block; when
// it answers true the walk copies the block's JPEG stream to ThumbnailFolder() + name
// and passes the name to File ("" when the copy failed).
//
// Entries passed to Folder are CFileItem copies of the folder entry with m_entryPos
// holding the entry's position relative to the volume's tree start (what page numbers
// are made of); a category folder has kAttrCategoryRow, all other fields 0, and in
// m_entryPos a number that tells it apart from every other category folder of the
// export. A false answer of Volume, Folder, File or EndFolder marks the export as
// failed; the walk goes on.
#pragma once

#include <string>

class CFileItem;
class CVolumeRecord;

namespace qv {

class ExportWriter {
 public:
  virtual ~ExportWriter() = default;

  // `catalogueName`: the catalogue's file name, lower case; `categories`: the export
  // walks categories (pseudo-volume "Kategorie").
  virtual bool Begin(const std::string& path, const std::string& catalogueName,
                     bool categories) = 0;
  virtual bool Volume(const CVolumeRecord& volume, const std::string& comment) = 0;
  virtual bool Folder(const CFileItem& entry, const std::string& comment,
                      const std::string& path) = 0;
  virtual bool File(const CFileItem& item, const std::string& comment, const std::string& thumbnail,
                    const std::string& path) = 0;
  virtual bool EndFolder() = 0;
  // A plain file name (no folder part) for the item's thumbnail, and true when one is
  // wanted.
  virtual bool ThumbnailName(const CFileItem& item, std::string* name) = 0;
  // The folder that thumbnail files go to, ending in "/".
  virtual std::string ThumbnailFolder() const { return {}; }
  virtual bool WantsComments() = 0;
  // False when the last output (the main page, the closing of the file) failed; the
  // writer has shown its message then.
  virtual bool Finish() = 0;
};

}  // namespace qv
