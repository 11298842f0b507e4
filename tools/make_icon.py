#!/usr/bin/env python3
"""Draws HueStack's application icon: three glass tubes on a rounded square, the first sorted,
the second mixed, the third waiting for the ball lifted above it. Written as PNG files in the
sizes launchers and phones ask for (48 to 512 px), with nothing but the standard library.

    python3 tools/make_icon.py [OUT_DIR]      (web/icons by default: the page and the desktop package)

The shapes are signed distance fields, so each pixel's coverage is exact at any size and no
supersampling is needed.
"""
import math
import os
import struct
import sys
import zlib

SIZES = (48, 72, 96, 128, 144, 192, 256, 384, 512)

BACKGROUND_TOP = (0x1F, 0x2A, 0x4D)
BACKGROUND_BOTTOM = (0x12, 0x18, 0x33)
GLASS = (0xD8, 0xE6, 0xF5)
RED, YELLOW, TEAL, PURPLE = (0xE8, 0x45, 0x3C), (0xF4, 0xC4, 0x30), (0x2B, 0xB3, 0xA6), (0x8E, 0x5B, 0xD6)

# Tubes in a 1 x 1 square: centre x, and the balls from the bottom up.
TUBES = ((0.25, (RED, RED, RED, RED)), (0.5, (TEAL, YELLOW, TEAL, PURPLE)), (0.75, (YELLOW, PURPLE)))
LIFTED = (0.75, 0.165, TEAL)  # x, y of the ball held above the third tube
TUBE_HALF_WIDTH = 0.085
TUBE_TOP, TUBE_BOTTOM = 0.27, 0.86
BALL_RADIUS = 0.066


def rounded_box(px, py, cx, cy, hw, hh, r):
    """Signed distance to a box of half sizes hw, hh with corners of radius r."""
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def tube_outline(px, py, cx):
    """A tube's glass wall: open at the top, round at the bottom."""
    # A box reaching far above the tube, cut at the tube's mouth, leaves straight open walls.
    top = TUBE_TOP - 0.5
    hh = (TUBE_BOTTOM - top) / 2
    d = rounded_box(px, py, cx, top + hh, TUBE_HALF_WIDTH, hh, TUBE_HALF_WIDTH)
    wall = abs(d) - 0.012
    return max(wall, TUBE_TOP - py)


def draw(size):
    pixels = bytearray()
    aa = 1.0 / size  # one pixel in the square's units
    balls = []
    for cx, colours in TUBES:
        for i, colour in enumerate(colours):
            cy = TUBE_BOTTOM - TUBE_HALF_WIDTH - 0.004 - i * (2 * BALL_RADIUS + 0.01) - (BALL_RADIUS - TUBE_HALF_WIDTH)
            balls.append((cx, cy, colour))
    balls.append(LIFTED)
    for y in range(size):
        pixels.append(0)  # PNG filter: none
        for x in range(size):
            px, py = (x + 0.5) / size, (y + 0.5) / size
            t = py
            bg = tuple(BACKGROUND_TOP[c] * (1 - t) + BACKGROUND_BOTTOM[c] * t for c in range(3))
            # The rounded square, transparent outside.
            alpha = min(max(0.5 - rounded_box(px, py, 0.5, 0.5, 0.5, 0.5, 0.2) / aa, 0.0), 1.0)
            colour = list(bg)
            for cx, cy, ball in balls:
                d = circle(px, py, cx, cy, BALL_RADIUS)
                cover = min(max(0.5 - d / aa, 0.0), 1.0)
                if cover > 0:
                    # A soft highlight towards the top left gives the ball its roundness.
                    shine = max(0.0, 1.0 - math.hypot(px - (cx - 0.025), py - (cy - 0.025)) / BALL_RADIUS)
                    lit = [min(255.0, ball[c] + 70 * shine * shine) for c in range(3)]
                    colour = [colour[c] * (1 - cover) + lit[c] * cover for c in range(3)]
            for cx, _ in TUBES:
                cover = min(max(0.5 - tube_outline(px, py, cx) / aa, 0.0), 1.0) * 0.85
                if cover > 0:
                    colour = [colour[c] * (1 - cover) + GLASS[c] * cover for c in range(3)]
            pixels.extend(int(round(v)) for v in colour)
            pixels.append(int(round(alpha * 255)))
    return bytes(pixels)


def png(size, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "web", "icons")
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        path = os.path.join(out, "huestack-%d.png" % size)
        with open(path, "wb") as f:
            f.write(png(size, draw(size)))
        print(path)


if __name__ == "__main__":
    main()
