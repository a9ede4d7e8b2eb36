#!/usr/bin/env python3
"""Draws the product's theme icons (48x48 PNG) into share/icons/hicolor/48x48/:
the viewer, the uninstaller and the catalogue type. Run from this folder."""
import os
import struct
import zlib


def png(path, pixel):
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(48)) for y in range(48))
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 48, 48, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b""))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def disc(colour):
    # A catalogue drawer: a rounded square with three shelves.
    def pixel(x, y):
        inside = 4 <= x < 44 and 4 <= y < 44
        if not inside:
            return (0, 0, 0, 0)
        if y in (16, 28) or x in (4, 43) or y in (4, 43):
            return (30, 95, 165, 255)
        return colour + (255,)
    return pixel


base = "share/icons/hicolor/48x48/"
png(base + "apps/qvpro3-qvview-0.png", disc((255, 140, 75)))
png(base + "apps/qvpro3-install-1.png", disc((200, 200, 200)))
png(base + "mimetypes/application-x-quorvane-catalogue.png", disc((255, 220, 120)))
