#!/usr/bin/env python3
"""Writes the built-in card pictures: one 360 x 360 PNG per animal and growth stage, named
resources/cards/<stem>_pet.png, _adult_m, _adult_f, _evolved_m, _evolved_f, for every animal line of
the built-in decks and card lists. Plain placeholder art: on a clear field, a body tinted by category that grows
with the stage, a mark for the sex, and the animal's name in block letters."""
import os
import re
import struct
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SIZE = 360

CATEGORY_COLOURS = {
    "l": (150, 110, 60), "a": (70, 150, 90), "w": (50, 110, 190), "f": (130, 180, 230),
    "i": (170, 160, 40), "p": (140, 80, 150),
}

FONT = {  # 5 x 7 block letters
    "A": "01110100011000111111100011000110001", "B": "11110100011111010001100011000111110",
    "C": "01110100011000010000100001000101110", "D": "11110100011000110001100011000111110",
    "E": "11111100001111010000100001000011111", "F": "11111100001111010000100001000010000",
    "G": "01110100011000010111100011000101111", "H": "10001100011111110001100011000110001",
    "I": "01110001000010000100001000010001110", "J": "00111000100001000010100101001001100",
    "K": "10001100101010011000101001001010001", "L": "10000100001000010000100001000011111",
    "M": "10001110111010110001100011000110001", "N": "10001110011010110011100011000110001",
    "O": "01110100011000110001100011000101110", "P": "11110100011111010000100001000010000",
    "Q": "01110100011000110001101011001001101", "R": "11110100011111010100100101000110001",
    "S": "01111100000111000001000011000111110", "T": "11111001000010000100001000010000100",
    "U": "10001100011000110001100011000101110", "V": "10001100011000110001100010101000100",
    "W": "10001100011000110101101011101110001", "X": "10001010100010001010100011000110001",
    "Y": "10001010100010000100001000010000100", "Z": "11111000010001000100010001000011111",
    " ": "0" * 35,
}


def animal_stems():
    stems = {}
    folder = os.path.join(ROOT, "resources", "Xmls")
    for base, _, files in os.walk(folder):
        for f in files:
            text = open(os.path.join(base, f), encoding="utf-8", errors="replace").read()
            for m in re.finditer(r'grender="([mf])"[^>]*type="(\w+)" animal_png="([^"]*)"', text, re.I):
                stems.setdefault(m.group(3), m.group(2)[0].lower())
            for line in re.findall(r'@[^;\n"]+', text):
                p = line.split("@")[1:]
                if p and p[0].isdigit():
                    p = p[1:]
                if len(p) >= 5 and p[0].lower() in ("m", "f"):
                    stems.setdefault(p[3], p[2][0].lower())
    return stems


class Canvas:
    def __init__(self):
        self.px = [[0, 0, 0, 0] for _ in range(SIZE * SIZE)]  # clear: the card's background shows

    def put(self, x, y, colour):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            self.px[y * SIZE + x] = list(colour) + [255]

    def rect(self, x0, y0, x1, y1, colour):
        for y in range(max(0, y0), min(SIZE, y1)):
            for x in range(max(0, x0), min(SIZE, x1)):
                self.px[y * SIZE + x] = list(colour) + [255]

    def ellipse(self, cx, cy, rx, ry, colour):
        for y in range(cy - ry, cy + ry + 1):
            for x in range(cx - rx, cx + rx + 1):
                if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1:
                    self.put(x, y, colour)

    def text(self, s, cx, y, scale, colour):
        width = len(s) * 6 * scale - scale
        x0 = cx - width // 2
        for i, ch in enumerate(s):
            glyph = FONT.get(ch, FONT[" "])
            for gy in range(7):
                for gx in range(5):
                    if glyph[gy * 5 + gx] == "1":
                        self.rect(x0 + (i * 6 + gx) * scale, y + gy * scale,
                                  x0 + (i * 6 + gx + 1) * scale, y + (gy + 1) * scale, colour)

    def png(self):
        raw = b"".join(b"\x00" + bytes(v for p in self.px[y * SIZE:(y + 1) * SIZE] for v in p)
                       for y in range(SIZE))
        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def picture(stem, category, stage, sex):
    field = CATEGORY_COLOURS.get(category, (120, 120, 120))
    c = Canvas()
    radius = {"pet": 60, "adult": 85, "evolved": 105}[stage]
    c.ellipse(180, 200, radius, int(radius * 0.8), field)
    c.ellipse(180, 200 - int(radius * 0.9), int(radius * 0.5), int(radius * 0.45), field)
    c.ellipse(180 - radius // 5, 200 - int(radius * 0.95), 6, 6, (20, 20, 20))
    c.ellipse(180 + radius // 5, 200 - int(radius * 0.95), 6, 6, (20, 20, 20))
    if stage == "evolved":
        for k in range(5):
            c.rect(130 + k * 22, 40, 142 + k * 22, 64, (240, 200, 40))
    if sex:
        mark = (60, 90, 220) if sex == "m" else (220, 80, 160)
        c.ellipse(320, 40, 24, 24, mark)
        c.text(sex.upper(), 320, 30, 3, (255, 255, 255))
    name = stem.replace("_", " ").upper()
    scale = 4 if len(name) <= 12 else 3
    c.text(name, 180, 300, scale, (25, 25, 25))
    label = stage.upper() + (" " + sex.upper() if sex else "")
    c.text(label, 180, 20 if stage != "evolved" else 72, 3, (25, 25, 25))
    return c.png()


def main():
    out = os.path.join(ROOT, "resources", "cards")
    os.makedirs(out, exist_ok=True)
    stems = animal_stems()
    count = 0
    for stem, category in sorted(stems.items()):
        for stage, sex in (("pet", ""), ("adult", "m"), ("adult", "f"), ("evolved", "m"), ("evolved", "f")):
            name = f"{stem}_{stage}" + (f"_{sex}" if sex else "") + ".png"
            with open(os.path.join(out, name), "wb") as f:
                f.write(picture(stem, category, stage, sex))
            count += 1
    print(f"{count} pictures for {len(stems)} animals in {out}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
