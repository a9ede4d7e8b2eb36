/*
 * Reads the facts of an Ogg Vorbis stream through libvorbisfile and turns them into descriptive
 * text. ReadOggStream fills an OggFacts with the stream info, duration, sample count and vendor,
 * plus every user comment converted to the ANSI code page. DescribeOgg sorts those comments into
 * artist, title, album and date, labelled detail lines and unknown ones. It builds a one-line
 * summary, optionally followed by a detail block whose labels are loaded string resources.
 */
#include "filters/oggnote/OggDescribe.h"

#include <cstring>

#include "filters/common/FilterText.h"
#include "filters/common/WideText.h"

namespace qv::ogg {
namespace {

using qv::filter::DurationText;
using qv::filter::FormatText;
using qv::filter::LoadText;

enum : uint32_t {
  kStrVersion = 4,
  kStrBitrate = 5,
  kStrFrequency = 6,
  kStrChannels = 7,
  kStrArtist = 12,
  kStrTitle = 13,
  kStrDate = 16,
  kStrAlbum = 17,
  kStrDetails = 23,
  kStrSamples = 25,
  kStrLength = 26,
  kStrMore = 27,
};

// The first four roles index the roles and present arrays in DescribeOgg, so kRoleDetail must stay
// last.
enum Role { kRoleArtist, kRoleTitle, kRoleAlbum, kRoleDate, kRoleDetail };

// label is the string resource used to format the comment's value on a detail line.
struct KnownComment {
  const char* name;
  uint32_t label;
  Role role;
};

// Matched case-insensitively against "NAME=" at the start of a comment.
constexpr KnownComment kKnown[] = {
    {"TITLE", 13, kRoleTitle},         {"VERSION", 9, kRoleDetail},
    {"ALBUM", 17, kRoleAlbum},         {"TRACKNUMBER", 18, kRoleDetail},
    {"ARTIST", 12, kRoleArtist},       {"PERFORMER", 19, kRoleDetail},
    {"ORGANIZATION", 20, kRoleDetail}, {"DESCRIPTION", 22, kRoleDetail},
    {"GENRE", 14, kRoleDetail},        {"DATE", 16, kRoleDate},
    {"LOCATION", 24, kRoleDetail},     {"COPYRIGHT", 8, kRoleDetail},
    {"CONTACT", 10, kRoleDetail},      {"ISRC", 11, kRoleDetail},
    {"DISCID", 28, kRoleDetail},       {"COMMENT", 15, kRoleDetail},
};

// Only ASCII letters are upper-cased, on a copy. The name must be followed directly by '=', so
// "TITLE=" matches with an empty value while "TITLES=x" or a bare "TITLE" do not.
const KnownComment* Match(const std::string& comment) {
  std::string upper = comment;
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  }
  for (const KnownComment& k : kKnown) {
    size_t n = std::strlen(k.name);
    if (upper.size() > n && upper.compare(0, n, k.name) == 0 && upper[n] == '=') return &k;
  }
  return nullptr;
}

void Line(std::string* out, const char* text) {
  *out += text;
  *out += "\r\n";
}

}  // namespace

bool ReadOggStream(void* source, const ov_callbacks& callbacks, OggFacts* facts) {
  *facts = OggFacts{};
  OggVorbis_File vf;
  // On failure nothing was opened, and facts keep their defaults.
  if (ov_open_callbacks(source, &vf, nullptr, 0, callbacks) < 0) return false;
  // Link -1 asks for the current bitstream's info and comments.
  if (const vorbis_info* info = ov_info(&vf, -1)) {
    facts->version = info->version;
    facts->channels = info->channels;
    facts->rate = info->rate;
    facts->nominalBitrate = info->bitrate_nominal;
  }
  double total = ov_time_total(&vf, -1);
  // A negative result or zero gives 0 seconds, and fractions are dropped.
  facts->seconds = total > 0 ? uint64_t(total) : 0;
  if (const vorbis_comment* vc = ov_comment(&vf, -1)) {
    for (int i = 0; i < vc->comments; ++i) {
      const char* c = vc->user_comments[i];
      // Comments are UTF-8; the description is in the code page, "?" for what it lacks.
      if (c) {
        // strnlen stops at the recorded length, or earlier at a NUL.
        std::string_view utf8(c, strnlen(c, size_t(vc->comment_lengths[i])));
        facts->comments.push_back(qv::filter::Utf8ToAnsiText(utf8, '?'));
      }
    }
    if (vc->vendor) facts->vendor = vc->vendor;
  }
  ogg_int64_t pcm = ov_pcm_total(&vf, -1);
  facts->pcmTotal = pcm > 0 ? pcm : 0;
  // Releases the decoder state opened above before returning.
  ov_clear(&vf);
  return true;
}

std::string DescribeOgg(const OggFacts& f, bool noDetails) {
  const std::string length = DurationText(f.seconds);
  std::string roles[4];
  bool present[4] = {};
  std::string details, unknown;
  for (const std::string& comment : f.comments) {
    const KnownComment* k = Match(comment);
    if (!k) {
      unknown += comment + "\r\n";
    } else if (k->role != kRoleDetail) {
      // A later comment with the same role replaces an earlier one; the value is everything after
      // "NAME=".
      roles[k->role] = comment.substr(std::strlen(k->name) + 1);
      present[k->role] = true;
    } else {
      Line(&details, FormatText(LoadText(k->label, 0), comment.c_str() + std::strlen(k->name) + 1));
    }
  }
  // The bitrate is truncated to whole kbps, so 128000 gives 128; zero or negative values show 0.
  auto kbps = static_cast<unsigned long>(f.nominalBitrate > 0 ? f.nominalBitrate / 1000 : 0);
  auto rate = static_cast<unsigned long>(f.rate > 0 ? f.rate : 0);

  // Artist, title, album and date give "Artist - Title (length) - Album - [Date]". A title without
  // an artist starts with " - ".
  std::string text = roles[kRoleArtist];
  if (present[kRoleTitle])
    text += FormatText(" - %s (%s)", roles[kRoleTitle].c_str(), length.c_str());
  if (present[kRoleAlbum]) text += FormatText(" - %s", roles[kRoleAlbum].c_str());
  if (present[kRoleDate]) text += FormatText(" - [%s]", roles[kRoleDate].c_str());
  // The length appears alone only when none of the four roles was found.
  if (!present[kRoleArtist] && !present[kRoleTitle] && !present[kRoleAlbum] && !present[kRoleDate])
    text += length;
  Line(&text, FormatText(", %lukbps/%luHz", kbps, rate));
  if (noDetails) return text;

  Line(&text, "");
  Line(&text, LoadText(kStrDetails, 0));
  Line(&text, "");
  Line(&text, FormatText(LoadText(kStrVersion, 0), static_cast<unsigned long>(f.version)));
  Line(&text, FormatText(LoadText(kStrBitrate, 0), kbps));
  Line(&text, FormatText(LoadText(kStrFrequency, 0), rate));
  Line(&text, FormatText(LoadText(kStrChannels, 0), static_cast<unsigned>(f.channels)));
  Line(&text, FormatText(LoadText(kStrLength, 0), length.c_str()));
  // The sample count is cut to its low 32 bits for the unsigned long format.
  Line(&text, FormatText(LoadText(kStrSamples, 0),
                         static_cast<unsigned long>(uint64_t(f.pcmTotal) & 0xFFFFFFFFu)));
  Line(&text, "");
  Line(&text, FormatText(LoadText(kStrTitle, 0), roles[kRoleTitle].c_str()));
  Line(&text, FormatText(LoadText(kStrArtist, 0), roles[kRoleArtist].c_str()));
  Line(&text, FormatText(LoadText(kStrAlbum, 0), roles[kRoleAlbum].c_str()));
  Line(&text, FormatText(LoadText(kStrDate, 0), roles[kRoleDate].c_str()));
  // Each detail line already ends in a line break, so this adds one blank line after them.
  Line(&text, details.c_str());
  Line(&text, f.vendor.c_str());
  Line(&text, "");
  if (!unknown.empty()) {
    Line(&text, LoadText(kStrMore, 0));
    Line(&text, "");
    // Unknown comments are appended raw, each already ending in a line break.
    text += unknown;
  }
  return text;
}

}  // namespace qv::ogg
