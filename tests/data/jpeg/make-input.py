#!/usr/bin/env python3
# Writes quadrants.ppm: W x H pixels, quadrants red (top left), green (top right),
# blue (bottom left) and white (bottom right).
import sys
w, h, name = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
px = bytearray()
for y in range(h):
    for x in range(w):
        top, left = y < h // 2, x < w // 2
        px += bytes((255, 0, 0) if top and left else (0, 255, 0) if top else
                    (0, 0, 255) if left else (255, 255, 255))
open(name, "wb").write(b"P6\n%d %d\n255\n" % (w, h) + px)
