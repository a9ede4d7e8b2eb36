#!/usr/bin/env python3
"""Draws the sample catalogue's thumbnails as PPM pictures (standard library only).

    python3 make_pictures.py leto.ppm pruvodce.ppm
    cjpeg -quality 90 -outfile leto.jpg leto.ppm
    cjpeg -quality 90 -outfile pruvodce.jpg pruvodce.ppm

leto: a 96x64 landscape (sky, sun, two hills, a lake); pruvodce: a 192x48 strip of three
64x48 frames of the same kind of scene at dawn, noon and dusk.
"""
import math
import sys


def scene(width, height, sky_top, sky_bottom, sun, sun_at, water):
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            t = y / (height - 1)
            colour = [int(a + (b - a) * t) for a, b in zip(sky_top, sky_bottom)]
            sx, sy, r = sun_at
            if (x - sx) ** 2 + (y - sy) ** 2 <= r * r:
                colour = list(sun)
            far = height * 0.55 + math.sin(x / width * 5.0) * height * 0.08
            near = height * 0.70 + math.sin(x / width * 3.0 + 2.0) * height * 0.06
            if y >= far:
                colour = [70, 110, 70]
            if y >= near:
                colour = [40, 120, 45]
            if y >= height * 0.82:
                colour = list(water)
            row.append(colour)
        rows.append(row)
    return rows


def write_ppm(path, rows):
    with open(path, "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (len(rows[0]), len(rows)))
        for row in rows:
            out.write(bytes(v for pixel in row for v in pixel))


def main():
    leto = scene(96, 64, (60, 120, 220), (170, 210, 250), (255, 220, 60), (72, 14, 8),
                 (50, 100, 190))
    write_ppm(sys.argv[1], leto)
    frames = [
        scene(64, 48, (40, 40, 110), (240, 150, 90), (255, 180, 80), (12, 30, 6), (60, 70, 130)),
        scene(64, 48, (60, 120, 220), (170, 210, 250), (255, 230, 80), (32, 8, 6), (50, 100, 190)),
        scene(64, 48, (90, 40, 90), (250, 120, 60), (250, 90, 40), (52, 28, 6), (80, 60, 110)),
    ]
    strip = [sum((frame[y] for frame in frames), []) for y in range(48)]
    write_ppm(sys.argv[2], strip)


if __name__ == "__main__":
    main()
