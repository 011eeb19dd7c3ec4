#!/usr/bin/env python3
"""Draws the menus' and the HUD's sprites into content/textures/UI/*.png.

Every shape is white (or grey where it shades itself) on transparency, so an Image's colour
tints it; edges are anti-aliased from signed distances. The on-screen driving pads are the
exception: their translucent face and light rim come in their colours in one sprite (one for a
pad at rest, one held), so a pad is one blended layer under its icon rather than two. A sprite drawn Sliced gets its border
beside it as UI/<name>.json ({"border": [left, bottom, right, top]} in its pixels), so every
panel that uses it agrees on the corners and a change of radius here moves the border too.
Pure Python (zlib + struct PNG writing), the same bytes on every run:
`scripts/make-ui.py && git diff --stat content/textures/UI`.
"""
import json
import math
import pathlib
import struct
import zlib

OUT = pathlib.Path(__file__).resolve().parent.parent / "content" / "textures" / "UI"


def write_png(path, size, pixels):
    """pixels: rows top first, each a list of (r, g, b, a) in 0..1."""
    width, height = size
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for r, g, b, a in row:
            raw += bytes(max(0, min(255, round(c * 255))) for c in (r, g, b, a))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                     chunk(b"IEND", b""))


def coverage(distance):
    """How much of a pixel a shape covers whose edge is distance pixels away (inside < 0)."""
    return max(0.0, min(1.0, 0.5 - distance))


def rounded_box(x, y, cx, cy, half_w, half_h, radius):
    """Signed distance to a box centred on (cx, cy) with rounded corners."""
    qx = abs(x - cx) - half_w + radius
    qy = abs(y - cy) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def circle(x, y, cx, cy, radius):
    return math.hypot(x - cx, y - cy) - radius


def segment(x, y, ax, ay, bx, by, half_width):
    """Signed distance to a line from a to b with round ends."""
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - half_width


def triangle(x, y, points):
    """Signed distance to a triangle (corners in any order)."""
    best = min(segment(x, y, *points[i], *points[(i + 1) % 3], 0.0) for i in range(3))
    signs = []
    for i in range(3):
        (ax, ay), (bx, by) = points[i], points[(i + 1) % 3]
        signs.append((bx - ax) * (y - ay) - (by - ay) * (x - ax) > 0)
    return -best if all(signs) or not any(signs) else best


def render(size, shade):
    """shade(x, y) at a pixel's centre gives (grey, alpha) or (r, g, b, alpha)."""
    width, height = size
    rows = []
    for row in range(height):
        line = []
        for column in range(width):
            value = shade(column + 0.5, row + 0.5)
            line.append(value if len(value) == 4 else (value[0], value[0], value[0], value[1]))
        rows.append(line)
    return rows


def over(top, below):
    """(grey, alpha) of top laid over below."""
    grey_t, a_t = top
    grey_b, a_b = below
    alpha = a_t + a_b * (1.0 - a_t)
    if alpha <= 0.0:
        return (1.0, 0.0)
    return ((grey_t * a_t + grey_b * a_b * (1.0 - a_t)) / alpha, alpha)


def over_colour(top, below):
    """(r, g, b, alpha) of top laid over below; where neither covers, top's colour."""
    alpha = top[3] + below[3] * (1.0 - top[3])
    if alpha <= 0.0:
        return (*top[:3], 0.0)
    return tuple((top[i] * top[3] + below[i] * below[3] * (1.0 - top[3])) / alpha for i in range(3)) + (alpha,)


# A pad's face at rest and held, and its rim, as (r, g, b, alpha).
PAD_FACE = (0.06, 0.08, 0.12, 0.4)
PAD_HELD_FACE = (0.85, 0.87, 0.92, 0.5)
PAD_RIM = (1.0, 1.0, 1.0, 0.5)


def pad(face):
    """An on-screen pad: the panel's shape in the face colour under the ring in the rim's."""
    def shade(x, y):
        rim = (*PAD_RIM[:3], PAD_RIM[3] * ring(x, y)[1])
        return over_colour(rim, (*face[:3], face[3] * panel(x, y)[1]))
    return shade


def panel(x, y):
    return (1.0, coverage(rounded_box(x, y, 32, 32, 32, 32, 16)))


def button(x, y):
    # The face, its lower lip a shade darker (a soft bottom edge), and a faint shadow under it.
    face = rounded_box(x, y, 32, 30, 30, 28, 14)
    lip = rounded_box(x, y, 32, 33, 30, 28, 14)
    shadow = rounded_box(x, y, 32, 34, 31, 29, 15)
    top = (1.0, coverage(face))
    middle = (0.72, coverage(lip))
    below = (0.0, 0.28 * max(0.0, min(1.0, (1.5 - shadow) / 3.0)))
    return over(top, over(middle, below))


def pill(x, y):
    return (1.0, coverage(rounded_box(x, y, 32, 24, 32, 24, 24)))


def round_shape(x, y):
    return (1.0, coverage(circle(x, y, 64, 64, 63)))


def ring(x, y):
    # The frame a selected tile shows: a rounded outline, its inside left open.
    outer = rounded_box(x, y, 32, 32, 32, 32, 16)
    return (1.0, coverage(max(outer, -(outer + 8))))


def coin(x, y):
    rim = (1.0, coverage(circle(x, y, 64, 64, 60)))
    inner = (0.78, coverage(circle(x, y, 64, 64, 46)))
    shine = (1.0, coverage(max(circle(x, y, 64, 64, 34), -circle(x, y, 64, 64, 26))))
    return over(shine, over(inner, rim))


def clock(x, y):
    face = coverage(max(circle(x, y, 64, 64, 58), -circle(x, y, 64, 64, 46)))
    hands = coverage(min(segment(x, y, 64, 64, 64, 32, 6), segment(x, y, 64, 64, 86, 64, 6)))
    return (1.0, max(face, hands))


def lock(x, y):
    body = rounded_box(x, y, 64, 82, 38, 30, 8)
    shackle = max(circle(x, y, 64, 52, 26), -circle(x, y, 64, 52, 15), y - 56)
    legs = min(rounded_box(x, y, 43, 60, 5.5, 6, 0), rounded_box(x, y, 85, 60, 5.5, 6, 0))
    keyhole = min(circle(x, y, 64, 76, 8), rounded_box(x, y, 64, 90, 4, 10, 2))
    return (1.0, coverage(max(min(body, shackle, legs), -keyhole)))


def turned(direction, x, y):
    """(x, y) turned so that a shape drawn pointing up points the direction."""
    return {"Up": (x, y), "Down": (x, 128 - y), "Left": (y, x), "Right": (y, 128 - x)}[direction]


def arrow(direction):
    # A broad head and a short shaft pointing up (the pedals), turned to the direction.
    def shade(x, y):
        u, v = turned(direction, x, y)
        head = triangle(u, v, [(64, 14), (112, 66), (16, 66)])
        shaft = rounded_box(u, v, 64, 84, 18, 30, 6)
        return (1.0, coverage(min(head, shaft)))
    return shade


def pointer(direction):
    # A triangle with rounded corners (the steering buttons), turned to the direction.
    def shade(x, y):
        u, v = turned(direction, x, y)
        return (1.0, coverage(triangle(u, v, [(64, 30), (104, 96), (24, 96)]) - 8))
    return shade


def pause(x, y):
    bars = min(rounded_box(x, y, 44, 64, 14, 44, 6), rounded_box(x, y, 84, 64, 14, 44, 6))
    return (1.0, coverage(bars))


def respawn(x, y):
    # A circular arrow: most of a ring, its head at the top pointing into the gap.
    angle = math.atan2(y - 64, x - 64)
    arc = max(circle(x, y, 64, 64, 46), -circle(x, y, 64, 64, 32))
    if -1.5 < angle < -0.45:
        arc = max(arc, 4.0)
    head = triangle(x, y, [(56, 2), (56, 48), (90, 25)])
    return (1.0, coverage(min(arc, head)))


def camera(x, y):
    body = rounded_box(x, y, 64, 70, 54, 36, 10)
    top = rounded_box(x, y, 64, 32, 18, 10, 4)
    # The lens: a hole in the body with a disc inside it.
    hole = circle(x, y, 64, 70, 26)
    glass = circle(x, y, 64, 70, 16)
    return (1.0, coverage(min(max(min(body, top), -hole), glass)))


# name: (size, shade, border or None). Borders are the corner radius and a little more.
SPRITES = {
    "Panel": ((64, 64), panel, [20, 20, 20, 20]),
    "Button": ((64, 64), button, [20, 22, 20, 20]),
    "Pill": ((64, 48), pill, [24, 24, 24, 24]),
    "Ring": ((64, 64), ring, [20, 20, 20, 20]),
    "Pad": ((64, 64), pad(PAD_FACE), [20, 20, 20, 20]),
    "PadHeld": ((64, 64), pad(PAD_HELD_FACE), [20, 20, 20, 20]),
    "Circle": ((128, 128), round_shape, None),
    "Coin": ((128, 128), coin, None),
    "Clock": ((128, 128), clock, None),
    "Lock": ((128, 128), lock, None),
    "ArrowUp": ((128, 128), arrow("Up"), None),
    "ArrowDown": ((128, 128), arrow("Down"), None),
    "ArrowLeft": ((128, 128), arrow("Left"), None),
    "ArrowRight": ((128, 128), arrow("Right"), None),
    "PointerLeft": ((128, 128), pointer("Left"), None),
    "PointerRight": ((128, 128), pointer("Right"), None),
    "Pause": ((128, 128), pause, None),
    "Respawn": ((128, 128), respawn, None),
    "Camera": ((128, 128), camera, None),
}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, (size, shade, border) in SPRITES.items():
        write_png(OUT / f"{name}.png", size, render(size, shade))
        sidecar = OUT / f"{name}.json"
        if border:
            sidecar.write_text(json.dumps({"border": border}) + "\n")
        elif sidecar.exists():
            sidecar.unlink()


if __name__ == "__main__":
    main()
