#!/usr/bin/env python3
"""Draws the viewer's bundled pictograms: the shared image list (icons 140..157) in
16 and 32 pixels (the catalogue picture also in 64, for the splash and about
windows) and the two 8 x 8 sort arrows (bitmaps 154 and 155).

Only the standard library is used (zlib + struct write the PNG files). Shapes are
described on a 32-unit grid and rendered with 4 x 4 supersampling, so one drawing
serves both sizes. Run it from anywhere; it writes beside itself:
    python3 resources/viewer/icons/make_icons.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # samples per pixel along each axis


def hexcolor(text, alpha=255):
    text = text.lstrip("#")
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16), alpha)


class Canvas:
    """An RGBA canvas of `size` pixels drawn in units of `grid` (32 by default)."""

    def __init__(self, size, grid=32):
        self.size = size
        self.n = size * SS
        self.scale = self.n / grid
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(self.n * self.n)]

    def _fill(self, inside, color, bbox):
        r, g, b, a = color
        a = a / 255.0
        x0, y0, x1, y1 = bbox
        lo_x = max(0, int(x0 * self.scale) - 1)
        hi_x = min(self.n, int(math.ceil(x1 * self.scale)) + 1)
        lo_y = max(0, int(y0 * self.scale) - 1)
        hi_y = min(self.n, int(math.ceil(y1 * self.scale)) + 1)
        for sy in range(lo_y, hi_y):
            y = (sy + 0.5) / self.scale
            row = sy * self.n
            for sx in range(lo_x, hi_x):
                x = (sx + 0.5) / self.scale
                if not inside(x, y):
                    continue
                p = self.px[row + sx]
                if a == 0:  # erase
                    p[0] = p[1] = p[2] = p[3] = 0.0
                    continue
                out_a = a + p[3] * (1 - a)
                for i, c in enumerate((r, g, b)):
                    p[i] = (c * a + p[i] * p[3] * (1 - a)) / out_a
                p[3] = out_a

    def rect(self, x0, y0, x1, y1, color, radius=0.0):
        def inside(x, y):
            if x < x0 or x > x1 or y < y0 or y > y1:
                return False
            if radius <= 0:
                return True
            cx = min(max(x, x0 + radius), x1 - radius)
            cy = min(max(y, y0 + radius), y1 - radius)
            return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius

        self._fill(inside, color, (x0, y0, x1, y1))

    def ellipse(self, cx, cy, rx, ry, color):
        def inside(x, y):
            return ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0

        self._fill(inside, color, (cx - rx, cy - ry, cx + rx, cy + ry))

    def poly(self, pts, color):
        def inside(x, y):
            hit = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit

        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self._fill(inside, color, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, x0, y0, x1, y1, width, color):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.poly([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], color)

    def png(self):
        rows = []
        area = SS * SS
        for y in range(self.size):
            row = bytearray([0])
            for x in range(self.size):
                acc = [0.0, 0.0, 0.0, 0.0]
                for sy in range(SS):
                    base = (y * SS + sy) * self.n + x * SS
                    for sx in range(SS):
                        p = self.px[base + sx]
                        acc[0] += p[0] * p[3]
                        acc[1] += p[1] * p[3]
                        acc[2] += p[2] * p[3]
                        acc[3] += p[3]
                alpha = acc[3] / area
                if acc[3] > 0:
                    rgb = [int(round(acc[i] / acc[3])) for i in range(3)]
                else:
                    rgb = [0, 0, 0]
                row += bytes(rgb + [int(round(alpha * 255))])
            rows.append(bytes(row))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.size, self.size, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


# Colours.
OUTLINE = hexcolor("3a3a3a")
FOLDER = hexcolor("f0c24b")
FOLDER_DARK = hexcolor("a87a12")
FOLDER_LIGHT = hexcolor("f8dc8c")
METAL = hexcolor("c9ced4")
METAL_DARK = hexcolor("59616b")
WHITE = hexcolor("ffffff")
ERASE = (0, 0, 0, 0)


def outlined_rect(c, x0, y0, x1, y1, fill, edge, radius=1.5, w=1.6):
    c.rect(x0, y0, x1, y1, edge, radius)
    c.rect(x0 + w, y0 + w, x1 - w, y1 - w, fill, max(0.0, radius - w / 2))


def outlined_ellipse(c, cx, cy, rx, ry, fill, edge, w=1.6):
    c.ellipse(cx, cy, rx, ry, edge)
    c.ellipse(cx, cy, rx - w, ry - w, fill)


def database(c):
    blue, edge, top = hexcolor("3f74c9"), hexcolor("1c3c78"), hexcolor("8fb4ee")
    c.ellipse(16, 25, 11, 4.5, edge)
    c.rect(5, 7, 27, 25, edge)
    c.ellipse(16, 25, 9.4, 3.2, blue)
    c.rect(6.6, 7, 25.4, 25, blue)
    for y in (13, 19):  # the platters' seams
        c.rect(6.6, y, 25.4, y + 1.2, edge)
    c.ellipse(16, 7, 11, 4.5, edge)
    c.ellipse(16, 7, 9.4, 3.0, top)


def disc(c):
    outlined_ellipse(c, 16, 16, 14, 14, METAL, hexcolor("6b7078"))
    c.poly([(16, 16), (27, 6), (30, 14)], hexcolor("9fd0f5", 200))
    c.poly([(16, 16), (5, 26), (2, 18)], hexcolor("f5b6d6", 200))
    outlined_ellipse(c, 16, 16, 5, 5, hexcolor("e8ebee"), hexcolor("6b7078"), 1.4)
    c.ellipse(16, 16, 2.2, 2.2, ERASE)


def cd_rom(c):
    disc(c)


def floppy(c):
    outlined_rect(c, 3, 3, 29, 29, hexcolor("2f5aa6"), hexcolor("162d57"), 2.0)
    c.rect(9, 3.8, 23, 12, METAL)
    c.rect(18, 5.5, 21, 10.5, hexcolor("2f5aa6"))
    c.rect(7.5, 16, 24.5, 28, WHITE, 1.0)
    for y in (19.5, 23):
        c.rect(9.5, y, 22.5, y + 1.2, hexcolor("9aa6b8"))


def folder_back(c, body, edge):
    c.poly([(2, 7), (12, 7), (15, 10), (30, 10), (30, 27), (2, 27)], edge)
    c.poly([(3.6, 8.6), (11.4, 8.6), (14.4, 11.6), (28.4, 11.6), (28.4, 25.4), (3.6, 25.4)], body)


def folder(c, body=FOLDER, edge=FOLDER_DARK, light=FOLDER_LIGHT):
    folder_back(c, body, edge)
    c.rect(3.6, 13.4, 28.4, 14.8, light)


def folder_open(c):
    folder_back(c, hexcolor("d9a830"), FOLDER_DARK)
    c.rect(5, 12, 26, 20, WHITE)
    c.poly([(6, 15), (31, 15), (27, 27), (2, 27)], FOLDER_DARK)
    c.poly([(7.2, 16.6), (28.8, 16.6), (25.8, 25.4), (4.2, 25.4)], FOLDER_LIGHT)


def drive_box(c, body, edge, led):
    outlined_rect(c, 2, 9, 30, 25, body, edge, 2.0)
    c.rect(3.6, 19, 28.4, 23.4, hexcolor("000000", 45))
    c.rect(5.5, 14, 17, 15.4, edge)
    c.ellipse(25, 21.2, 1.8, 1.8, led)


def hard_disk(c):
    drive_box(c, METAL, METAL_DARK, hexcolor("36c24a"))


def removable(c):
    drive_box(c, hexcolor("d7d2c4"), hexcolor("6d6757"), hexcolor("f08a24"))
    c.rect(8, 11.5, 24, 13.2, hexcolor("3d3a33"))


def network(c):
    c.rect(15, 20, 17, 28, OUTLINE)
    c.rect(4, 27, 28, 29, OUTLINE)
    outlined_rect(c, 3, 4, 29, 20, hexcolor("b9cbe0"), hexcolor("3b5775"), 2.0)
    c.rect(6, 9, 18, 10.4, hexcolor("3b5775"))
    c.rect(6, 13, 18, 14.4, hexcolor("3b5775"))
    c.ellipse(24.5, 15, 1.8, 1.8, hexcolor("36c24a"))


def ram_disk(c):
    outlined_rect(c, 2, 8, 30, 22, hexcolor("2f8f4e"), hexcolor("17502b"), 1.2)
    for x in (5, 12.5, 20):
        c.rect(x, 10.5, x + 6, 18.5, hexcolor("1f1f1f"), 0.6)
    for i in range(9):
        x = 4 + i * 2.8
        c.rect(x, 22, x + 1.6, 26, hexcolor("d6a82a"))


def unknown_drive(c):
    drive_box(c, hexcolor("e1e3e6"), hexcolor("7c8088"), hexcolor("9aa0a8"))
    c.ellipse(11, 14.6, 1.4, 1.4, hexcolor("7c8088"))


def file_page(c):
    edge = hexcolor("6f7680")
    c.poly([(6, 2), (20, 2), (27, 9), (27, 30), (6, 30)], edge)
    c.poly([(7.6, 3.6), (19.3, 3.6), (25.4, 9.7), (25.4, 28.4), (7.6, 28.4)], WHITE)
    c.poly([(19, 2.5), (19, 10), (26.5, 10)], edge)
    c.poly([(20.4, 4.8), (20.4, 8.6), (24.2, 8.6)], hexcolor("dfe3e8"))
    for y in (14, 18, 22):
        c.rect(10.5, y, 22.5, y + 1.4, hexcolor("a9b1bb"))


def parent_arrow(c):
    green, edge = hexcolor("3c9a45"), hexcolor("1d5a23")
    c.poly([(16, 2), (29, 16), (21, 16), (21, 29), (11, 29), (11, 16), (3, 16)], edge)
    c.poly([(16, 4.6), (25.4, 14.6), (19.4, 14.6), (19.4, 27.4), (12.6, 27.4), (12.6, 14.6), (6.6, 14.6)], green)


def archive(c):
    body, edge = hexcolor("c8965c"), hexcolor("6e4b22")
    c.poly([(3, 10), (8, 4), (24, 4), (29, 10)], edge)
    c.poly([(5.5, 9.2), (8.8, 5.6), (23.2, 5.6), (26.5, 9.2)], hexcolor("e0b989"))
    outlined_rect(c, 3, 10, 29, 29, body, edge, 1.0)
    c.rect(13.5, 4, 18.5, 29, hexcolor("f2ead8"))
    c.rect(14.8, 12, 17.2, 13.4, edge)
    c.rect(14.8, 15, 17.2, 16.4, edge)


def globe(c, cx, cy, r):
    outlined_ellipse(c, cx, cy, r, r, hexcolor("4a90d9"), hexcolor("1d4f85"), 1.4)
    c.rect(cx - r + 1.4, cy - 0.5, cx + r - 1.4, cy + 0.5, hexcolor("d8ecff"))
    c.ellipse(cx, cy, r * 0.45, r - 1.4, hexcolor("d8ecff"))
    c.ellipse(cx, cy, r * 0.45 - 1.0, r - 2.4, hexcolor("4a90d9"))


def ftp(c):
    folder(c)
    globe(c, 22, 21, 8.5)


def audio_cd(c):
    disc(c)
    note = hexcolor("1f1f1f")
    c.ellipse(20.5, 25.5, 4, 3, note)
    c.rect(23, 9, 24.8, 25.5, note)
    c.poly([(23, 9), (30, 12), (30, 15.5), (24.8, 13)], note)


def category(c):
    folder(c, hexcolor("5fb8a8"), hexcolor("226b5e"), hexcolor("a8e0d5"))
    tag = hexcolor("d94f4f")
    c.poly([(17, 17), (25, 17), (29, 21.5), (25, 26), (17, 26)], hexcolor("7a1f1f"))
    c.poly([(18.2, 18.2), (24.5, 18.2), (27.4, 21.5), (24.5, 24.8), (18.2, 24.8)], tag)
    c.ellipse(24.2, 21.5, 1.2, 1.2, WHITE)


ICONS = {
    140: database,
    141: cd_rom,
    142: floppy,
    143: folder,
    144: folder_open,
    145: hard_disk,
    146: hard_disk,
    147: removable,
    148: network,
    149: network,
    150: ram_disk,
    151: unknown_drive,
    152: file_page,
    153: parent_arrow,
    154: archive,
    155: ftp,
    156: audio_cd,
    157: category,
}


def arrow(up):
    c = Canvas(8, grid=8)
    grey = hexcolor("505050")
    c.poly([(4, 1), (7.5, 6.5), (0.5, 6.5)] if up else [(0.5, 1.5), (7.5, 1.5), (4, 7)], grey)
    return c.png()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    for size in (16, 32):
        for number, draw in ICONS.items():
            c = Canvas(size)
            draw(c)
            write(os.path.join(HERE, str(size), "%d.png" % number), c.png())
    c = Canvas(64)
    database(c)
    write(os.path.join(HERE, "64", "140.png"), c.png())
    write(os.path.join(HERE, "arrows", "154.png"), arrow(False))  # descending
    write(os.path.join(HERE, "arrows", "155.png"), arrow(True))   # ascending


if __name__ == "__main__":
    main()
