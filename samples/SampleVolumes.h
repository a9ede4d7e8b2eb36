// The volumes, folders, files and categories of a sample description, one line each
// (values UTF-8; "\n" in a text stands for CR LF):
//   volume NAME; type=N; added=ISO; label=..; path=..; user=..; computer=..; fs=..;
//          serial=0x..; comment=TEXT
//   folder NAME; rating=N; time=ISO; size=N; comment=TEXT      opens a folder
//   archive NAME; size=N; time=ISO; rating=N; comment=TEXT     opens a catalogued archive
//   end                                                        closes the folder or archive
//   file NAME; size=N|unknown; rating=N; time=ISO; attr=0xN; contents=TEXT;
//        packed=FILE.lzh   contents compressed: the lh5 stream of a level-2 archive
//        description=TEXT, or a picture or video description:
//          picture=FORMAT,W,H,BITS,COLOURS | video=FORMAT,W,H,FPS,FRAMES
//          audio=FORMAT,CHANNELS,RATE,BITS,SAMPLES   (videos; none: no audio information)
//          thumbnail=FILE,W,H     a 24-bit JPEG thumbnail (FILE beside the description)
//          note=TEXT              a text after the information line
//   category A/B                  a category folder (and its parents)
//   catfile A/B VOLUME\path\file  references in category A/B
//   catfolder A/B VOLUME\path
//   catvolume A/B VOLUME
#pragma once

#include <string>

#include "catwriter/CCatalogueWriter.h"

namespace qv {

class CSampleVolumes {
 public:
  // `folder`: where the thumbnail files named by the description are.
  explicit CSampleVolumes(const std::string& folder);
  ~CSampleVolumes();
  // False when the line is not one of the above, or not well formed (`error` says why).
  bool Apply(const std::string& keyword, const std::string& rest, std::string* error);
  // Adds the volumes and the category block to `writer`; false with `error` set when a
  // reference names nothing that was described.
  bool AddTo(CCatalogueWriter& writer, std::string* error);

 private:
  struct Impl;
  Impl* m_impl;
};

}  // namespace qv
