#!/bin/sh
# Makes the Windows Media audio files of the wmanote tests with ffmpeg (wmav2 in ASF):
# one second of a 440 Hz tone, 32 kbit/s, mono 22050 Hz. exiftool's report is in MAKE.md.
set -eu
cd "$(dirname "$0")"
tone="-f lavfi -i sine=frequency=440:sample_rate=22050:duration=3.5"
enc="-c:a wmav2 -b:a 32k -ac 1 -fflags +bitexact -flags:a +bitexact"
ffmpeg -y -v error $tone $enc \
  -metadata title="Kočka na plotě" -metadata artist="Žluťoučký kůň" \
  -metadata album="Písně" -metadata copyright="© 2026 Halvernix" \
  -metadata genre="Folk" -metadata date="2026" -metadata track="7" tagged.wma
ffmpeg -y -v error $tone $enc -metadata title="Jen název" title-only.wma
