#!/bin/sh
# Remakes the audio fixtures of the filter tests. Every file here was made by the
# commands below (Debian 12 packages: sox 14.4.2, lame 3.100, twolame 0.4.0,
# vorbis-tools 1.4.2, id3v2 0.1.12, eyed3 0.9.7) or copied from a Debian package
# as named. The expected values in the tests come from the tools' own reports:
# see MAKE.md.
set -e
cd "$(dirname "$0")"
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT

# Sources: one second of a 440 Hz sine, mono, 16 bit.
sox -n -r 44100 -c 1 -b 16 "$T/s44.wav" synth 1 sine 440 vol 0.5
sox -n -r 22050 -c 1 -b 16 "$T/s22.wav" synth 1 sine 440 vol 0.5
sox -n -r 32000 -c 1 -b 16 "$T/s32.wav" synth 1 sine 440 vol 0.5
sox -n -r 8000  -c 1 -b 16 "$T/s8.wav"  synth 1 sine 440 vol 0.5

# MPEG audio.
lame --quiet -b 128 --cbr "$T/s44.wav" cbr128.mp3             # MPEG 1 Layer III, CBR, "Info" frame
lame --quiet -V 6 "$T/s44.wav" vbr.mp3                         # MPEG 1 Layer III, VBR, "Xing" frame
lame --quiet -b 32 --cbr -t "$T/s22.wav" mpeg2.mp3             # MPEG 2 Layer III, no LAME frame
twolame --quiet -b 64 -m m "$T/s32.wav" layer2.mp2             # MPEG 1 Layer II

# ID3 tags written by id3v2 (id3lib) and eyeD3.
cp cbr128.mp3 id3v1.mp3
id3v2 -1 -a "Some Artist" -t "Some Title" -A "Some Album" -y 2001 -c "A comment" -g 17 id3v1.mp3
cp cbr128.mp3 id3v11.mp3
id3v2 -1 -a "Artist Eleven" -t "Track Seven" -T 7 -g 200 id3v11.mp3
cp cbr128.mp3 id3v1_artist.mp3
id3v2 -1 -a "Only Artist" id3v1_artist.mp3
cp vbr.mp3 id3v23.mp3
id3v2 -2 -a "V2 Artist" -t "V2 Title" -A "V2 Album" -y 2003 -c "desc":"v2 comment":"eng" -g 17 -T 3/9 \
  --TCOM "A Composer" --TPUB "A Publisher" --WOAR "http://example.org/artist" id3v23.mp3
cp cbr128.mp3 both_tags.mp3
id3v2 -1 -a "V1 Artist" -t "V1 Title" both_tags.mp3
id3v2 -2 -a "V2 Artist" -A "V2 Album" both_tags.mp3
cp cbr128.mp3 id3v24_utf16.mp3
eyeD3 --quiet --no-color --to-v2.4 --encoding utf16 -a "Žluťoučký kůň" -t "Příliš" \
  -A "Ódy" -G "Rock" id3v24_utf16.mp3 >/dev/null

# Ogg Vorbis.
oggenc --quiet -b 128 -c "artist=A" -c "TITLE=T" -c "date=2002" -c "GENRE=Rock" \
  -c "TITLEX=1" -c "Artist=Second" -o comments.ogg "$T/s44.wav"
oggenc --quiet -b 128 -o plain.ogg "$T/s44.wav"
oggenc --quiet -b 128 -c "DATE=1999" -c "noequals" -c "tracknumber=4" -o date_only.ogg "$T/s44.wav"
# UTF-8 comments, one character outside every 8-bit code page (ffmpeg's libvorbis).
ffmpeg -y -v error -f lavfi -i sine=frequency=440:sample_rate=44100:duration=1 -c:a libvorbis \
  -b:a 64k -ac 1 -fflags +bitexact -flags:a +bitexact -metadata title="Kočka na plotě" \
  -metadata artist="Žluťoučký kůň 中" czech.ogg

# WAV.
cp "$T/s8.wav" pcm16.wav
sox "$T/s8.wav" -e ima-adpcm ima_adpcm.wav
sox "$T/s8.wav" -e ms-adpcm ms_adpcm.wav
sox "$T/s8.wav" -e a-law alaw.wav
sox "$T/s8.wav" -e gsm-full-rate gsm.wav
sox -n -r 44100 -c 2 -b 16 stereo.wav synth 0.2 sine 440 vol 0.5

# Tracker modules copied from Debian packages (GPL game data):
#   high-score.mod  from tecnoballz-data 0.93.1-10, /usr/share/games/tecnoballz/musics/high-score.mod
#   dali.xm         from njam-data 1.25-12,        /usr/share/games/njam/data/dali.xm
#   ritam.s3m       from njam-data 1.25-12,        /usr/share/games/njam/data/ritam.s3m
# (apt-get download tecnoballz-data njam-data; dpkg -x *.deb x; cp x/usr/share/... .)
