#!/usr/bin/env python3
"""Write a single-image .ico with 24-bit colour and a 1-bit AND mask.

Usage: write_ico24.py INPUT.png OUTPUT.ico

INPUT must be an 8-bit RGB or RGBA, non-interlaced PNG (what rsvg-convert
writes). Pixels with alpha below 128 become transparent (mask bit 1, colour
black). Kept pixels that are only partly opaque are blended over white, the
Today screen background, so edges stay smooth there.

Layout: ICONDIR, one ICONDIRENTRY, BITMAPINFOHEADER (biHeight = 2 * height,
biBitCount 24), bottom-up BGR rows padded to 4 bytes, then bottom-up AND
mask rows padded to 4 bytes. Python 3 standard library only.
"""
import struct
import sys
import zlib

ALPHA_THRESHOLD = 128
BACKGROUND = (255, 255, 255)


def read_png(path):
    """Return (width, height, rows) with rows as lists of (r, g, b, a)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("%s: not a PNG file" % path)
    pos = 8
    idat = b""
    width = height = None
    while pos < len(data):
        length, ctype = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if ctype == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(
                ">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace != 0:
                raise ValueError("%s: need 8-bit RGB/RGBA, non-interlaced"
                                 % path)
            channels = 4 if colour == 6 else 3
        elif ctype == b"IDAT":
            idat += body
        elif ctype == b"IEND":
            break
    if width is None:
        raise ValueError("%s: no IHDR chunk" % path)

    raw = zlib.decompress(idat)
    stride = width * channels
    rows = []
    prev = bytearray(stride)
    i = 0
    for _ in range(height):
        ftype = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b = prev[x]
            c = prev[x - channels] if x >= channels else 0
            if ftype == 1:
                line[x] = (line[x] + a) & 0xFF
            elif ftype == 2:
                line[x] = (line[x] + b) & 0xFF
            elif ftype == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 0xFF
            elif ftype != 0:
                raise ValueError("%s: bad filter type %d" % (path, ftype))
        px = []
        for x in range(width):
            o = x * channels
            alpha = line[o + 3] if channels == 4 else 255
            px.append((line[o], line[o + 1], line[o + 2], alpha))
        rows.append(px)
        prev = line
    return width, height, rows


def build_ico(width, height, rows):
    colour = bytearray()
    mask = bytearray()
    colour_pad = (-(width * 3)) % 4
    mask_stride = ((width + 31) // 32) * 4
    for px in reversed(rows):  # bottom-up
        bits = bytearray(mask_stride)
        for x, (r, g, b, a) in enumerate(px):
            if a < ALPHA_THRESHOLD:
                colour += b"\x00\x00\x00"
                bits[x >> 3] |= 0x80 >> (x & 7)
            else:
                br, bg, bb = BACKGROUND
                r = (r * a + br * (255 - a) + 127) // 255
                g = (g * a + bg * (255 - a) + 127) // 255
                b = (b * a + bb * (255 - a) + 127) // 255
                colour += bytes((b, g, r))
        colour += b"\x00" * colour_pad
        mask += bits

    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 24, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    image = header + bytes(colour) + bytes(mask)
    icondir = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII",
                        width if width < 256 else 0,
                        height if height < 256 else 0,
                        0, 0, 1, 24, len(image), 6 + 16)
    return icondir + entry + image


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: write_ico24.py INPUT.png OUTPUT.ico\n")
        return 2
    width, height, rows = read_png(argv[1])
    with open(argv[2], "wb") as f:
        f.write(build_ico(width, height, rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
