#!/usr/bin/env python3
"""Draws the fifteen 16x16 icons of the HTML export as small palette PNG files and
writes HtmlIcons.inc, the byte arrays that the qv_export library embeds.

Run from this folder: python3 make_icons.py  (standard library only)."""
import struct
import zlib

# Palette shared by the pictograms ('.' is transparent).
COLOURS = {
    '.': (255, 255, 255, 0), 'k': (0, 0, 0, 255), 'w': (255, 255, 255, 255),
    'g': (128, 128, 128, 255), 'l': (192, 192, 192, 255), 'y': (255, 204, 0, 255),
    'o': (204, 136, 0, 255), 'b': (0, 64, 192, 255), 'c': (96, 160, 255, 255),
    'r': (200, 0, 0, 255), 'n': (0, 128, 0, 255), 'd': (64, 64, 64, 255),
    'p': (160, 0, 160, 255), 't': (140, 90, 40, 255),
}

ICONS = {
    'archive': [
        "................", "..kkkkkkkkkkkk..", "..kttttkkttttk..", "..kttttkkttttk..",
        "..kttttlltttttk.", "..kttttkkttttk..", "..kttttlltttttk.", "..kttttkkttttk..",
        "..kttttlltttttk.", "..kttttkkttttk..", "..kttttkkttttk..", "..kttttkkttttk..",
        "..kttttkkttttk..", "..kkkkkkkkkkkk..", "................", "................"],
    'audiocd': [
        "................", ".....kkkkkk.....", "...kkllllllkk...", "..klllllwwlllk..",
        "..kllllllwwllk..", ".klllkkkkllllk..", ".klllk..klll.k..", ".klllk..kllkkk..",
        ".kllllkkkllk.kk.", ".kllllllllkkkkk.", "..kllllllkkkkk..", "..klllllllkkk...",
        "...kkllllllkk...", ".....kkkkkk.....", "................", "................"],
    'cat': [
        "................", "...pppppppp.....", "...pwwwwwwpp....", "...pwwwwwwppp...",
        "...pwppppwwwp...", "...pwwwwwwwwp...", "...pwppppppwp...", "...pwwwwwwwwp...",
        "...pwppppppwp...", "...pwwwwwwwwp...", "...pwppppwwwp...", "...pwwwwwwwwp...",
        "...pppppppppp...", "................", "................", "................"],
    'qvd': [
        "................", "....kkkkkkkk....", "..kkccccccccckk.", "..kbbccccccbbbk.",
        "..kkbbbbbbbbbkk.", "..kcckkkkkkkcck.", "..kccccccccccck.", "..kbbccccccbbbk.",
        "..kkbbbbbbbbbkk.", "..kcckkkkkkkcck.", "..kccccccccccck.", "..kbbccccccbbbk.",
        "..kkbbbbbbbbbkk.", "....kkkkkkkk....", "................", "................"],
    'fdd': [
        "................", ".kkkkkkkkkkkkkk.", ".kbbkllllllkbbk.", ".kbbkllllddkbbk.",
        ".kbbkllllddkbbk.", ".kbbkllllllkbbk.", ".kbbbkkkkkkbbbk.", ".kbbbbbbbbbbbbk.",
        ".kbbwwwwwwwwbbk.", ".kbbwkkkkkkwbbk.", ".kbbwwwwwwwwbbk.", ".kbbwkkkkkkwbbk.",
        ".kbbwwwwwwwwbbk.", ".kkkkkkkkkkkkkk.", "................", "................"],
    'file': [
        "................", "..kkkkkkkk......", "..kwwwwwwkk.....", "..kwwwwwwkwk....",
        "..kwwwwwwkkkk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...", "..kwwwwwwwwwk...",
        "..kwwwwwwwwwk...", "..kkkkkkkkkkk...", "................", "................"],
    'folder': [
        "................", "................", "..kkkk..........", ".kyyyyk.........",
        ".kyyyyykkkkkkk..", ".kyyyyyyyyyyyok.", ".kyyyyyyyyyyyok.", ".kyyyyyyyyyyyok.",
        ".kyyyyyyyyyyyok.", ".kyyyyyyyyyyyok.", ".kyyyyyyyyyyyok.", ".kyyyyyyyyyyyok.",
        ".kooooooooooook.", ".kkkkkkkkkkkkkk.", "................", "................"],
    'foldero': [
        "................", "................", "..kkkk..........", ".kyyyyk.........",
        ".kyyyyykkkkkk...", ".kyyyyyyyyyyok..", ".kyykkkkkkkkkkkk", ".kyykyyyyyyyyyok",
        ".kykyyyyyyyyyok.", ".kykyyyyyyyyyok.", ".kkyyyyyyyyyok..", ".kkyyyyyyyyyok..",
        ".kooooooooooook.", ".kkkkkkkkkkkkk..", "................", "................"],
    'hdd': [
        "................", "................", "................", "................",
        ".kkkkkkkkkkkkkk.", ".kllllllllllllk.", ".klwwwwwwwwwwlk.", ".kllllllllllllk.",
        ".kllllllllnnllk.", ".kllllllllnnllk.", ".kggggggggggggk.", ".kkkkkkkkkkkkkk.",
        "................", "................", "................", "................"],
    'inet': [
        "................", ".....kkkkkk.....", "...kkbnnbbbkk...", "..kbnnnnbbnnbk..",
        "..kbnnnbbbnnnk..", ".kbbnnnbbbbnnbk.", ".kbbbnbbbbbbnbk.", ".kbbbbbnnbbbbbk.",
        ".kbbbbnnnnbbbbk.", ".kbbbbbnnnbbbbk.", "..kbbbbnnbbbbk..", "..kbbbbnbbbbbk..",
        "...kkbbbbbbkk...", ".....kkkkkk.....", "................", "................"],
    'net': [
        "................", "................", ".kkkkkkkkkkkkkk.", ".kllllllllllllk.",
        ".klwwwwwwwwwwlk.", ".kllllllllnnllk.", ".kggggggggggggk.", ".kkkkkkkkkkkkkk.",
        ".......kk.......", ".......kk.......", ".......kk.......", "..kkkkkkkkkkkk..",
        "..k..........k..", "..k..........k..", "................", "................"],
    'ram': [
        "................", "................", "..k.k.k.k.k.k...", "..k.k.k.k.k.k...",
        ".kkkkkkkkkkkkkk.", ".knnnnnnnnnnnnk.", ".knddnddnddnddk.", ".knddnddnddnddk.",
        ".knnnnnnnnnnnnk.", ".kkkkkkkkkkkkkk.", "..k.k.k.k.k.k...", "..k.k.k.k.k.k...",
        "................", "................", "................", "................"],
    'unknown': [
        "................", ".....kkkkkk.....", "....kwwwwwwk....", "...kwwkkkkwwk...",
        "...kwwk..kwwk...", "........kwwk....", ".......kwwk.....", "......kwwk......",
        "......kwwk......", "......kkkk......", "................", "......kwwk......",
        "......kwwk......", "......kkkk......", "................", "................"],
    'up': [
        "................", ".......kk.......", "......kyyk......", ".....kyyyyk.....",
        "....kyyyyyyk....", "...kyyyyyyyyk...", "..kkkkyyyykkkk..", ".....kyyyyk.....",
        ".....kyyyyk.....", ".....kyyyyk.....", ".....kyyyyk.....", ".....kyyyyk.....",
        ".....koooook....", ".....kkkkkk.....", "................", "................"],
}


def chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)


def palette_png(rows):
    keys = sorted({ch for row in rows for ch in row}, key=lambda c: (c != '.', c))
    index = {c: i for i, c in enumerate(keys)}
    raw = b''.join(b'\0' + bytes(index[ch] for ch in row) for row in rows)
    plte = b''.join(bytes(COLOURS[c][:3]) for c in keys)
    trns = bytes(COLOURS[c][3] for c in keys)
    h, w = len(rows), len(rows[0])
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 3, 0, 0, 0)) +
            chunk(b'PLTE', plte) + chunk(b'tRNS', trns) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def cdrom_png():
    """A shaded silver disc with a rainbow glint: true colour with alpha."""
    import math
    rows = []
    for y in range(16):
        row = b'\0'
        for x in range(16):
            dx, dy = x - 7.5, y - 7.5
            r = math.hypot(dx, dy)
            if r > 7.6 or r < 1.6:
                row += bytes((0, 0, 0, 0))
            elif r > 6.9 or r < 2.3:
                row += bytes((40, 40, 40, 255))
            else:
                a = math.atan2(dy, dx)
                shade = int(190 + 50 * math.cos(2 * a))
                glint = max(0.0, math.cos(a - 0.8)) ** 6
                rr = min(255, int(shade + 60 * glint * math.sin(r)))
                gg = min(255, int(shade + 40 * glint * math.cos(r)))
                bb = min(255, int(shade + 20 + 30 * glint))
                row += bytes((rr, gg, bb, 255))
        rows.append(row)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', 16, 16, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(b''.join(rows), 9)) + chunk(b'IEND', b''))


def main():
    pictures = {name: palette_png(rows) for name, rows in ICONS.items()}
    pictures['cdrom'] = cdrom_png()
    for name, rows in ICONS.items():
        assert len(rows) == 16 and all(len(r) == 16 for r in rows), name
    out = ["// Generated by make_icons.py: the PNG icons of the HTML export.\n"]
    names = sorted(pictures)
    for name in names:
        data = pictures[name]
        with open(name + '.png', 'wb') as f:
            f.write(data)
        out.append('const unsigned char kPng_%s[] = {\n' % name)
        for i in range(0, len(data), 16):
            out.append('    ' + ', '.join('0x%02X' % b for b in data[i:i + 16]) + ',\n')
        out.append('};\n')
        print(name, len(data))
    out.append('const HtmlIcon kIconTable[] = {\n')
    for name in names:
        out.append('    {"%s.png", kPng_%s, sizeof(kPng_%s)},\n' % (name, name, name))
    out.append('};\n')
    with open('HtmlIcons.inc', 'w') as f:
        f.write(''.join(out))


if __name__ == '__main__':
    main()
