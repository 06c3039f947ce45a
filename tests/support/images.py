"""Reading the pictures the window tests look at: PNG files (as rivuk-screenshot and
rivuk-picture write them) and XWD dumps (as xwd reads an X window). Each gives an Image of
(r, g, b) pixels."""

import struct
import zlib


class Image:
    def __init__(self, width, height, pixels):
        self.width = width
        self.height = height
        self.pixels = pixels  # row-major list of (r, g, b)

    def at(self, x, y):
        return self.pixels[y * self.width + x]


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png(path):
    """An 8-bit RGB or RGBA PNG, not interlaced."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG file")
    pos, idat = 8, b""
    width = height = depth = colour = 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError(f"{path}: only 8-bit RGB(A) PNG files are read here")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    previous = bytearray(stride)
    pixels = []
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                line[i] = (line[i] + _paeth(left, up, corner)) & 0xFF
        pixels.extend(tuple(line[x:x + 3]) for x in range(0, stride, channels))
        previous = line
    return Image(width, height, pixels)


def read_xwd(data):
    """A ZPixmap XWD dump of a TrueColor window, 24 or 32 bits a pixel."""
    fields = struct.unpack(">25I", data[:100])
    header_size, _, pixmap_format, _, width, height = fields[:6]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    colour_entries = fields[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("only ZPixmap XWD dumps of 24 or 32 bits a pixel are read here")
    offset = header_size + 12 * colour_entries
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    pixels = []
    for y in range(height):
        row = data[offset + y * bytes_per_line:offset + y * bytes_per_line + width * step]
        for x in range(width):
            v = int.from_bytes(row[x * step:(x + 1) * step], order)
            pixels.append((channel(v, red_mask), channel(v, green_mask), channel(v, blue_mask)))
    return Image(width, height, pixels)


def xwd_pixel(data, x, y):
    """One pixel of an XWD dump as read_xwd reads it, without decoding the rest."""
    fields = struct.unpack(">25I", data[:100])
    header_size, byte_order = fields[0], fields[7]
    bits_per_pixel, bytes_per_line = fields[11], fields[12]
    red_mask, green_mask, blue_mask = fields[14:17]
    step = bits_per_pixel // 8
    start = header_size + 12 * fields[19] + y * bytes_per_line + x * step
    v = int.from_bytes(data[start:start + step], "little" if byte_order == 0 else "big")
    return tuple((v & mask) >> ((mask & -mask).bit_length() - 1)
                 for mask in (red_mask, green_mask, blue_mask))


def rgb(hex_text):
    value = int(hex_text, 16)
    return (value >> 16, (value >> 8) & 0xFF, value & 0xFF)
