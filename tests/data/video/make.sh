#!/bin/sh
# Remakes the video fixtures of the filter tests with ffmpeg 5.1 (Debian 12 package
# "ffmpeg"). The values the tests expect are those ffprobe reports (see MAKE.md, made by
# the loop at the end of this script).
set -e
cd "$(dirname "$0")"
F="ffmpeg -v error -y -nostdin"
# Output options: no encoder names or versions in the files.
BX="-fflags +bitexact -flags:v +bitexact -flags:a +bitexact"

# 640x480, 1000 frames at 25 fps: frame n is flat grey 16 + 2 * (n mod 100), so each
# preview column names the frame it came from. MPEG-4 part 2 with B-frames and a key
# frame every 50 frames.
GREY="color=c=black:s=640x480:r=25:d=40,format=rgb24,geq=r='16+2*mod(N\,100)':g='16+2*mod(N\,100)':b='16+2*mod(N\,100)'"
$F -f lavfi -i "$GREY" -c:v mpeg4 -q:v 2 -bf 2 -g 50 -pix_fmt yuv420p $BX grey.avi
$F -f lavfi -i "$GREY" -c:v mpeg4 -q:v 2 -bf 2 -g 50 -pix_fmt yuv420p $BX grey.mov
# 4 s of testsrc2 at 320x240 (MPEG-4, key frame every 25) and the frames the default
# settings take (6, 28, 50, 72 and 94 %: frames 6, 28, 50, 72, 94 of 100) scaled by
# area to 100x75 after conversion to BGR24 (as the filters do), raw, for comparing the
# strip's columns.
$F -f lavfi -i testsrc2=s=320x240:r=25:d=4 -c:v mpeg4 -q:v 2 -g 25 -pix_fmt yuv420p $BX testsrc2.avi
for n in 6 28 50 72 94; do
  $F -i testsrc2.avi -vf "select=eq(n\,$n),format=bgr24,scale=100:75:flags=area" -frames:v 1 \
     -pix_fmt bgr24 -f rawvideo testsrc2_$n.bgr
done

# Raw pictures: bottom-up BGR24 and 8-bit palette, top half red, bottom half blue.
HALVES="color=c=red:s=64x48:r=10:d=1[a];color=c=blue:s=64x24:r=10:d=1[b];[a][b]overlay=0:24"
$F -f lavfi -i "$HALVES" -c:v rawvideo -pix_fmt bgr24 $BX bgr24.avi
$F -f lavfi -i "$HALVES" -c:v rawvideo -pix_fmt pal8 $BX pal8.avi

# Audio beside video (2 s, 160x120): PCM, MP3; and one without audio.
SRC="testsrc2=s=160x120:r=25:d=2"
SINE="sine=f=440:r=22050:d=2"
$F -f lavfi -i "$SRC" -f lavfi -i "$SINE" -c:v mpeg4 -c:a pcm_s16le -ac 2 $BX pcm.avi
$F -f lavfi -i "$SRC" -f lavfi -i "$SINE" -c:v mpeg4 -c:a libmp3lame -b:a 32k $BX mp3.avi
$F -f lavfi -i "$SRC" -c:v mpeg4 $BX silent.avi

# 10 s at 25 fps, 64x48 (time per frame 400,000).
$F -f lavfi -i testsrc2=s=64x48:r=25:d=10 -c:v mpeg4 $BX ten.avi

# QuickTime: title A and date 2001; a Czech title; 0.5 s; sound only.
$F -f lavfi -i "$SRC" -c:v mpeg4 -metadata title=A -metadata date=2001 $BX titled.mov
$F -f lavfi -i "$SRC" -c:v mpeg4 -metadata title="Příliš žluťoučký kůň" $BX czech.mov
$F -f lavfi -i testsrc2=s=160x120:r=25:d=0.5 -c:v mpeg4 $BX half.mov
$F -f lavfi -i "$SINE" -c:a pcm_s16le $BX sound.mov
# A picture QuickTime opened as a one-frame movie: PNG under a QuickTime image name.
$F -f lavfi -i "$HALVES" -frames:v 1 -c:v png -f image2 -update 1 $BX picture.qti

# Other containers of movie: WMV (ASF), MPEG-2 program stream, MPEG-2 elementary stream,
# IVF (VP8).
$F -f lavfi -i "$SRC" -f lavfi -i "$SINE" -c:v wmv2 -c:a wmav2 $BX clip.wmv
$F -f lavfi -i "$SRC" -f lavfi -i "$SINE" -c:v mpeg2video -c:a mp2 -f vob $BX clip.m2p
$F -f lavfi -i "$SRC" -c:v mpeg2video -f mpeg2video $BX clip.m2v
$F -f lavfi -i "$SRC" -c:v libvpx -b:v 200k $BX clip.ivf

# What ffprobe reports.
{
  echo "# Video fixtures"
  echo
  echo "Made by make.sh beside this file (ffmpeg 5.1, Debian 12)."
  echo "Below: \`ffprobe -v error -show_streams -show_format FILE\` (the lines the tests use)."
  for f in *.avi *.mov *.wmv *.m2p *.m2v *.ivf *.qti; do
    echo
    echo "## $f"
    echo
    echo '```'
    ffprobe -v error -show_streams -show_format "$f" |
      grep -E '^(\[|codec_name|codec_tag_string|width|height|pix_fmt|time_base|r_frame_rate|avg_frame_rate|nb_frames|duration=|start_time|channels|sample_rate|bits_per_sample|format_name|TAG:title|TAG:date)'
    echo '```'
  done
} > MAKE.md
