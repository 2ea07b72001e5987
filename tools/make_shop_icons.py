#!/usr/bin/env python3
"""Draws the shop and spin-wheel pictures of the game as small PNGs (standard library only).

Run from the repository root:  python3 tools/make_shop_icons.py
It rewrites the files under assets/Resources/Shop/Icons/ and assets/Resources/Spin/Icons/;
the same input always gives the same bytes, so a re-run shows no change in a diff.
"""

import math
import os
import struct
import zlib

SIZE = 64
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "Resources")

# Table themes: the table skins' colours (also their shop background colour).
TABLES = {
    "RealZorbel": (52, 115, 217),
    "RealZorbelBlack": (31, 31, 36),
    "RealZorbelGreen": (64, 166, 77),
    "RealZorbelWood": (140, 92, 51),
    "RealZorbelSunny": (255, 204, 64),
    "RealZorbelWhite": (235, 237, 242),
    "RealZorbelDesert": (217, 173, 115),
}

# Ball types: the ball skins' colours and their mark.
BALLS = {
    "RealZorbel": ((204, 209, 219), "plain"),
    "RealZorbelFruits": ((255, 140, 38), "leaf"),
    "RealZorbelBrush": ((153, 77, 204), "stripes"),
    "RealZorbelCat_2": ((128, 128, 140), "ears"),
}


def png(pixels):
    """PNG bytes of a SIZE x SIZE RGBA image given row by row, top row first."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def canvas():
    return [[(0, 0, 0, 0) for _ in range(SIZE)] for _ in range(SIZE)]


def shade(rgb, factor):
    return tuple(max(0, min(255, int(round(c * factor)))) for c in rgb)


def disc(img, cx, cy, radius, rgb, lit=True):
    """A filled circle, lit from the top left when `lit`, with a soft edge."""
    for y in range(SIZE):
        for x in range(SIZE):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy)
            if d > radius + 0.5:
                continue
            alpha = 255 if d <= radius - 0.5 else int(255 * (radius + 0.5 - d))
            light = 1.0
            if lit:
                lx, ly = (x + 0.5 - cx) / radius, (y + 0.5 - cy) / radius
                light = 1.15 - 0.35 * (lx + ly + 1.0) / 2.0
            img[y][x] = shade(rgb, light) + (alpha,)


def rect(img, x0, y0, x1, y1, rgb, alpha=255):
    for y in range(max(0, y0), min(SIZE, y1)):
        for x in range(max(0, x0), min(SIZE, x1)):
            img[y][x] = tuple(rgb) + (alpha,)


def rounded_rect(img, x0, y0, x1, y1, radius, rgb):
    for y in range(y0, y1):
        for x in range(x0, x1):
            cx = min(max(x, x0 + radius), x1 - 1 - radius)
            cy = min(max(y, y0 + radius), y1 - 1 - radius)
            if math.hypot(x - cx, y - cy) <= radius:
                img[y][x] = tuple(rgb) + (255,)


def table_icon(rgb):
    """A table seen from above: a framed playfield, two flippers and a ball."""
    img = canvas()
    rounded_rect(img, 8, 4, 56, 60, 8, shade(rgb, 0.6))
    rounded_rect(img, 12, 8, 52, 56, 6, rgb)
    for i in range(12):  # the two flippers, slanting toward the middle
        rect(img, 16 + i, 44 + i // 3, 18 + i, 47 + i // 3, (245, 245, 245))
        rect(img, 46 - i, 44 + i // 3, 48 - i, 47 + i // 3, (245, 245, 245))
    disc(img, 32, 24, 5, (230, 230, 235))
    return img


def table_background(rgb):
    """The table skin's background: the theme colour fading downwards."""
    img = canvas()
    for y in range(SIZE):
        for x in range(SIZE):
            img[y][x] = shade(rgb, 1.1 - 0.4 * y / SIZE) + (255,)
    return img


def ball_icon(rgb, mark):
    img = canvas()
    if mark == "ears":
        for i in range(12):
            rect(img, 14 + i // 2, 6 + i, 26 - i // 2, 7 + i, shade(rgb, 0.9))
            rect(img, 38 + i // 2, 6 + i, 50 - i // 2, 7 + i, shade(rgb, 0.9))
    disc(img, 32, 34, 22, rgb)
    if mark == "leaf":
        for i in range(10):
            rect(img, 32 + i // 2, 8 + i, 40 - i // 3, 10 + i, (60, 170, 70))
    elif mark == "stripes":
        for y in range(SIZE):
            for x in range(SIZE):
                if img[y][x][3] > 0 and (x + y) % 12 < 3:
                    img[y][x] = shade(rgb, 1.4)[:3] + (img[y][x][3],)
    elif mark == "ears":
        disc(img, 24, 30, 3, (250, 250, 250), lit=False)
        disc(img, 40, 30, 3, (250, 250, 250), lit=False)
    disc(img, 25, 26, 4, (255, 255, 255), lit=False)  # the shine
    return img


def header_icon(rgb):
    img = canvas()
    rounded_rect(img, 2, 18, 62, 46, 10, rgb)
    rect(img, 8, 30, 56, 34, shade(rgb, 1.3))
    return img


def coin_icon():
    img = canvas()
    disc(img, 32, 32, 26, (255, 196, 40))
    disc(img, 32, 32, 18, (255, 214, 90), lit=False)
    rect(img, 29, 20, 35, 44, (230, 160, 20))
    return img


def multiplier_icon():
    """An "x2" mark on a purple disc."""
    img = canvas()
    disc(img, 32, 32, 26, (185, 34, 203))
    for i in range(14):  # the x
        rect(img, 12 + i, 22 + i, 15 + i, 25 + i, (255, 255, 255))
        rect(img, 25 - i, 22 + i, 28 - i, 25 + i, (255, 255, 255))
    rect(img, 34, 22, 48, 26, (255, 255, 255))  # the 2
    rect(img, 44, 22, 48, 32, (255, 255, 255))
    rect(img, 34, 30, 48, 34, (255, 255, 255))
    rect(img, 34, 30, 38, 42, (255, 255, 255))
    rect(img, 34, 38, 48, 42, (255, 255, 255))
    return img


def booster_icon(rgb, kind):
    img = canvas()
    rounded_rect(img, 6, 6, 58, 58, 12, rgb)
    if kind == "clone":
        disc(img, 25, 34, 10, (235, 235, 240))
        disc(img, 39, 30, 10, (250, 250, 255))
    elif kind == "score_multiplier":
        rect(img, 28, 16, 36, 48, (255, 255, 255))
        rect(img, 16, 28, 48, 36, (255, 255, 255))
    else:  # launch_to_finish: an arrow up
        for i in range(14):
            rect(img, 32 - i, 14 + i, 32 + i, 16 + i, (255, 255, 255))
        rect(img, 27, 28, 37, 50, (255, 255, 255))
    return img


def write(relative, img):
    path = os.path.join(ROOT, relative + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as out:
        out.write(png(img))


def main():
    for name, rgb in TABLES.items():
        write("Shop/Icons/Table_" + name, table_icon(rgb))
        write("Shop/Icons/TableBackground_" + name, table_background(rgb))
    for name, (rgb, mark) in BALLS.items():
        write("Shop/Icons/Ball_" + name, ball_icon(rgb, mark))
    write("Shop/Icons/Header_Balls", header_icon((255, 140, 38)))
    write("Shop/Icons/Header_Tables", header_icon((52, 115, 217)))
    write("Spin/Icons/Coins", coin_icon())
    write("Spin/Icons/CoinsMultiplier", multiplier_icon())
    write("Spin/Icons/Booster_clone", booster_icon((64, 166, 77), "clone"))
    write("Spin/Icons/Booster_score_multiplier", booster_icon((217, 64, 64), "score_multiplier"))
    write("Spin/Icons/Booster_launch_to_finish", booster_icon((52, 115, 217), "launch_to_finish"))


if __name__ == "__main__":
    main()
