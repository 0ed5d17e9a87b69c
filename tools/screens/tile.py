#!/usr/bin/env python3
"""Tiles course shots into one picture under a captioned shot's band (standard library only).

  tile.py CAPTIONED BAND OUT SHOT [SHOT...]

CAPTIONED is a picture the game took with --caption; its top BAND rows are kept and the rest
is filled by the shots on a grid of two columns, each shot shrunk to fit its cell and centred.
"""
import struct
import sys
import zlib


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"tile.py: {path} is not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        (length,), kind = struct.unpack(">I", data[pos:pos + 4]), data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"tile.py: {path}: only 8-bit RGB or RGBA, not interlaced")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        c = channels
        if kind == 1:
            for i in range(c, stride):
                line[i] = (line[i] + line[i - c]) & 255
        elif kind == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif kind == 3:
            for i in range(stride):
                left = line[i - c] if i >= c else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = line[i - c] if i >= c else 0
                b, d = prev[i], prev[i - c] if i >= c else 0
                p = a + b - d
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - d)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else d)) & 255
        prev = line
        rows.append(line if channels == 3 else bytearray(v for i, v in enumerate(line) if i % 4 != 3))
    return width, height, rows


def write_png(path, width, height, rows):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2,
                                                                     0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) < 5 or not sys.argv[2].isdigit():
        sys.exit("usage: tile.py CAPTIONED BAND OUT SHOT [SHOT...]")
    width, height, rows = read_png(sys.argv[1])
    band, shots = int(sys.argv[2]), sys.argv[4:]
    colour = rows[0][0:3]
    gap = max(2, width // 60)
    cols = 2
    grid = (len(shots) + cols - 1) // cols
    cell_w = (width - gap * (cols + 1)) // cols
    cell_h = (height - band - gap * (grid + 1)) // grid
    out = [bytearray(rows[y]) if y < band else bytearray(colour * width) for y in range(height)]
    for n, path in enumerate(shots):
        sw, sh, src = read_png(path)
        scale = min(cell_w / sw, cell_h / sh)
        tw, th = int(sw * scale), int(sh * scale)
        x0 = gap + (n % cols) * (cell_w + gap) + (cell_w - tw) // 2
        y0 = band + gap + (n // cols) * (cell_h + gap) + (cell_h - th) // 2
        # The nearest source pixel: the shots are shrunk about three times, sharp enough.
        for ty in range(th):
            sy = min(sh - 1, int((ty + 0.5) / scale))
            line, dst = src[sy], out[y0 + ty]
            for tx in range(tw):
                sx = min(sw - 1, int((tx + 0.5) / scale)) * 3
                dst[(x0 + tx) * 3:(x0 + tx) * 3 + 3] = line[sx:sx + 3]
    write_png(sys.argv[3], width, height, out)


if __name__ == "__main__":
    main()
