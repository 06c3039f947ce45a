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


class XwdImage:
    """A ZPixmap XWD dump of a TrueColor window, 24 or 32 bits a pixel, read a pixel at a
    time where it is looked at: a check reads the few rows, edges or samples it needs, not
    every pixel of a large window."""

    def __init__(self, data):
        fields = struct.unpack(">25I", data[:100])
        header_size, _, pixmap_format, _, self.width, self.height = fields[:6]
        bits_per_pixel, self._stride = fields[11], fields[12]
        if pixmap_format != 2 or bits_per_pixel not in (24, 32):
            raise ValueError("only ZPixmap XWD dumps of 24 or 32 bits a pixel are read here")
        self._data = data
        self._offset = header_size + 12 * fields[19]
        self._step = bits_per_pixel // 8
        self._order = "little" if fields[7] == 0 else "big"
        self._masks = [(mask, (mask & -mask).bit_length() - 1) for mask in fields[14:17]]
        if len(data) < self._offset + self.height * self._stride:
            raise ValueError("the XWD dump is shorter than its pixels")

    def at(self, x, y):
        start = self._offset + y * self._stride + x * self._step
        v = int.from_bytes(self._data[start:start + self._step], self._order)
        return tuple((v & mask) >> shift for mask, shift in self._masks)

    def row(self, y, xs=None):
        """The pixels of row y, at the columns xs (every column unless given)."""
        return [self.at(x, y) for x in (range(self.width) if xs is None else xs)]

    def column(self, x, ys=None):
        """The pixels of column x, at the rows ys (every row unless given)."""
        return [self.at(x, y) for y in (range(self.height) if ys is None else ys)]


def read_xwd(data):
    """An XWD dump as an image whose pixels are read where they are looked at."""
    return XwdImage(data)


def xwd_pixel(data, x, y):
    """One pixel of an XWD dump, without decoding the rest."""
    return XwdImage(data).at(x, y)


def rgb(hex_text):
    value = int(hex_text, 16)
    return (value >> 16, (value >> 8) & 0xFF, value & 0xFF)
