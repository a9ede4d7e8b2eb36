#!/bin/sh
# Makes the office filter's fixtures with LibreOffice (libreoffice-nogui, not in
# scripts/setup) from the hand-written sources beside this script; see MAKE.md.
set -eu
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
lo() { soffice --headless --norestore "$@" >/dev/null 2>&1; }

# Documents from flat ODF.
lo --convert-to doc:"MS Word 97" report.fodt
lo --convert-to xls:"MS Excel 97" table.fods
lo --convert-to ppt:"MS PowerPoint 97" slides.fodp

# Metafiles from one SVG; the WMF once more without its 22-byte placeable header.
lo --convert-to wmf drawing.svg
lo --convert-to emf drawing.svg
tail -c +23 drawing.wmf > drawing-bare.wmf

# LibreOffice's PNG export of each metafile (an A4 page with the drawing on it), cut to
# the drawing's grey frame and stored as binary PPM for the tests.
cp drawing.wmf "$work/wmf.wmf"
cp drawing.emf "$work/emf.emf"
lo --convert-to png --outdir "$work" "$work/wmf.wmf" "$work/emf.emf"
python3 - "$work/wmf.png" drawing-wmf.ppm "$work/emf.png" drawing-emf.ppm <<'PY'
import struct, sys, zlib

def read_png(path):
    data = open(path, 'rb').read()
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and colour in (2, 6) and interlace == 0
            channels = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + length
    raw, stride, rows, prev = zlib.decompress(idat), width * channels, [], bytearray(width * channels)
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = prev[i], prev[i - channels] if i >= channels else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return rows

for src, dst in zip(sys.argv[1::2], sys.argv[2::2]):
    rows = read_png(src)
    ink = [(x, y) for y, r in enumerate(rows) for x, p in enumerate(r) if max(p) < 200]
    x0, x1 = min(x for x, _ in ink), max(x for x, _ in ink)
    y0, y1 = min(y for _, y in ink), max(y for _, y in ink)
    with open(dst, 'wb') as out:
        out.write(b'P6\n%d %d\n255\n' % (x1 - x0 + 1, y1 - y0 + 1))
        for r in rows[y0:y1 + 1]:
            out.write(bytes(v for p in r[x0:x1 + 1] for v in p))
PY

exiftool -a -G1 -s -FlashPix:all -ImageWidth -ImageHeight report.doc table.xls slides.ppt drawing.wmf drawing.emf \
  > exiftool.txt || true
