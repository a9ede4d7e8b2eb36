// qtnote's atom walker: movie header, tracks, compressed movies and user data.
#include <cstdint>
#include <cstdlib>

#include "filters/qtnote/QtAtoms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::qt::QtMovie movie;
  if (qv::qt::ReadQtMovieBytes(data, size, &movie)) {
    int track = qv::qt::ChooseTrack(movie);
    if (track >= int(movie.tracks.size())) std::abort();
    if (movie.userData.size() > 34 * 257) std::abort();  // 34 items of CR LF + 255 at most
  }
  return 0;
}
