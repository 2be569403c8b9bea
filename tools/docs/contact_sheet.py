#!/usr/bin/env python3
"""Puts screenshots side by side in one PNG, shrunk by a whole factor (nearest pixel).

    contact_sheet.py --out SHEET.png [--columns N] [--shrink K] SHOT.png...

Only the standard library: reads 8-bit RGB/RGBA PNGs (as the game writes them),
writes an RGB PNG with a 4-pixel dark gutter between the pictures.
"""
import argparse
import struct
import sys
import zlib

GUTTER = 4
BACK = (0x22, 0x20, 0x34)


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit(f"{path}: not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit(f"{path}: only 8-bit RGB/RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(height):
        ftype, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 255
            elif ftype == 2:
                line[x] = (line[x] + b) & 255
            elif ftype == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, channels, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + r for r in rows)
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", required=True)
    ap.add_argument("--columns", type=int, default=2)
    ap.add_argument("--shrink", type=int, default=4)
    ap.add_argument("shots", nargs="+")
    a = ap.parse_args()
    pics = []
    for p in a.shots:
        w, h, ch, rows = read_png(p)
        k = a.shrink
        small = []
        for y in range(0, h - h % k, k):
            r = rows[y]
            small.append(b"".join(r[x * ch:x * ch + 3] for x in range(0, w - w % k, k)))
        pics.append((w // k, h // k, small))
    cw, chh = max(p[0] for p in pics), max(p[1] for p in pics)
    cols = max(1, a.columns)
    nrows = (len(pics) + cols - 1) // cols
    W, H = cols * cw + (cols + 1) * GUTTER, nrows * chh + (nrows + 1) * GUTTER
    canvas = [bytearray(bytes(BACK) * W) for _ in range(H)]
    for i, (w, h, small) in enumerate(pics):
        ox = GUTTER + (i % cols) * (cw + GUTTER)
        oy = GUTTER + (i // cols) * (chh + GUTTER)
        for y, r in enumerate(small):
            canvas[oy + y][ox * 3:ox * 3 + len(r)] = r
    write_png(a.out, W, H, [bytes(r) for r in canvas])
    print(f"{a.out}: {len(pics)} pictures, {W}x{H}")


if __name__ == "__main__":
    sys.exit(main())
