#!/usr/bin/env python3
"""Makes glyph_tables.cpp, the label font of the graph display, from the
public-domain misc-fixed bitmap fonts (Debian package xfonts-base).

    python3 make_glyphs.py /usr/share/fonts/X11/misc > ../glyph_tables.cpp

Each of the five cell sizes takes the glyphs of one font, drawn into the cell
at the font's baseline and left-aligned; the cell's extra column or row stays
blank. Two glyphs are given exactly by the display's design and replace the
font's: "A" in the 5 x 9 cell and "0" in the 9 x 13 cell.
"""
import gzip
import os
import struct
import sys

# (cell width, cell height, font file)
SIZES = [(10, 15, "9x15.pcf.gz"), (9, 13, "8x13.pcf.gz"), (7, 12, "6x12.pcf.gz"),
         (6, 10, "6x10.pcf.gz"), (5, 9, "5x8.pcf.gz")]

FIXED = {
    (4, ord("A")): [0x0C, 0x0C, 0x12, 0x12, 0x1E, 0x12, 0x12, 0x00, 0x00],
    (1, ord("0")): [0x00, 0x38, 0x44, 0x44, 0x82, 0x82, 0x82, 0x82, 0x44, 0x44, 0x38, 0x00, 0x00],
}

PCF_ACCELERATORS, PCF_METRICS, PCF_BITMAPS, PCF_BDF_ENCODINGS, PCF_BDF_ACCELERATORS = 2, 4, 8, 32, 256


class Table:
    def __init__(self, data, offset):
        self.data = data
        self.pos = offset
        (self.format,) = struct.unpack_from("<I", data, offset)
        self.pos += 4
        self.big = bool(self.format & 4)

    def read(self, fmt):
        fmt = (">" if self.big else "<") + fmt
        values = struct.unpack_from(fmt, self.data, self.pos)
        self.pos += struct.calcsize(fmt)
        return values if len(values) > 1 else values[0]


def load_pcf(path):
    data = gzip.open(path).read()
    assert data[:4] == b"\x01fcp", path
    (count,) = struct.unpack_from("<I", data, 4)
    tables = {}
    for i in range(count):
        kind, _fmt, _size, offset = struct.unpack_from("<IIII", data, 8 + 16 * i)
        tables[kind] = offset

    t = Table(data, tables.get(PCF_BDF_ACCELERATORS, tables[PCF_ACCELERATORS]))
    t.pos += 8
    ascent, descent = t.read("i"), t.read("i")

    t = Table(data, tables[PCF_METRICS])
    metrics = []
    if t.format & 0x100:
        for _ in range(t.read("h")):
            lsb, rsb, width, asc, desc = (b - 0x80 for b in t.data[t.pos:t.pos + 5])
            t.pos += 5
            metrics.append((lsb, rsb, asc, desc))
    else:
        for _ in range(t.read("i")):
            lsb, rsb, width, asc, desc, _attr = t.read("hhhhhH")
            metrics.append((lsb, rsb, asc, desc))

    t = Table(data, tables[PCF_BITMAPS])
    n = t.read("i")
    offsets = [t.read("i") for _ in range(n)]
    sizes = [t.read("i") for _ in range(4)]
    base = t.pos
    pad = 1 << (t.format & 3)
    msbit = bool(t.format & 8)

    t2 = Table(data, tables[PCF_BDF_ENCODINGS])
    min2, max2, min1, max1, _default = t2.read("hhhhh")
    # Two-byte encodings: the ASCII codes are byte 1 = 0, byte 2 = the code.
    assert min1 == 0
    index = {min2 + i: t2.read("H") for i in range(max2 - min2 + 1)}

    def glyph(code):
        g = index.get(code, 0xFFFF)
        if g == 0xFFFF:
            return None
        lsb, rsb, asc, desc = metrics[g]
        w, h = rsb - lsb, asc + desc
        stride = ((w + 7) // 8 + pad - 1) // pad * pad
        rows = []
        for r in range(h):
            row = data[base + offsets[g] + r * stride: base + offsets[g] + (r + 1) * stride]
            bits = []
            for c in range(w):
                byte = row[c // 8]
                bits.append((byte >> (7 - c % 8)) & 1 if msbit else (byte >> (c % 8)) & 1)
            rows.append(bits)
        return lsb, ascent - asc, rows

    return glyph


def cell_rows(glyph, code, width, height):
    cell = [[0] * width for _ in range(height)]
    g = glyph(code)
    if g:
        x0, y0, rows = g
        for r, bits in enumerate(rows):
            for c, bit in enumerate(bits):
                x, y = x0 + c, y0 + r
                if bit and 0 <= x < width and 0 <= y < height:
                    cell[y][x] = 1
    return [sum(bit << b for b, bit in enumerate(row)) for row in cell]


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/X11/misc"
    out = sys.stdout
    out.write("// The glyph tables of the label font (see glyphs.h). Made by font/make_glyphs.py\n"
              "// from the public-domain misc-fixed fonts; do not edit by hand.\n"
              '#include "glyphs.h"\n\nnamespace {\n\n')
    for size, (width, height, name) in enumerate(SIZES):
        glyph = load_pcf(os.path.join(folder, name))
        two = width > 8
        out.write("// %d x %d, from %s; a row is %s.\n" % (width, height, name,
                  "two bytes, the first holding columns 0 to 7" if two else "one byte"))
        out.write("const uint8_t kSize%d[94][%d]%s = {\n" % (size, height, "[2]" if two else ""))
        for code in range(33, 127):
            rows = FIXED.get((size, code)) or cell_rows(glyph, code, width, height)
            if two:
                text = ", ".join("{0x%02x, 0x%02x}" % (v & 0xFF, v >> 8) for v in rows)
            else:
                text = ", ".join("0x%02x" % v for v in rows)
            out.write("    {%s},  // %s\n" % (text, chr(code) if chr(code) != "\\" else "backslash"))
        out.write("};\n\n")
    out.write("}  // namespace\n\n"
              "uint16_t gdsGlyphRow(int size, int code, int row) {\n"
              "  if (code < 33 || code > 126 || row < 0) return 0;\n"
              "  int i = code - 33;\n"
              "  switch (size) {\n")
    for size, (width, height, _name) in enumerate(SIZES):
        if width > 8:
            out.write("    case %d: return row < %d ? uint16_t(kSize%d[i][row][0] | kSize%d[i][row][1] << 8) : 0;\n"
                      % (size, height, size, size))
        else:
            out.write("    case %d: return row < %d ? kSize%d[i][row] : 0;\n" % (size, height, size))
    out.write("    default: return 0;\n  }\n}\n")


main()
