#!/usr/bin/env python3
"""Writes the levels' textures, content/textures/LEVELS/*.png, from tileable noise and simple
patterns (python3, no packages).

    python3 scripts/make-textures.py [content/textures]

Every texture wraps at its edges, so a material may tile it with `_MainTex_ST`. Each is an
indexed PNG of a small palette, which keeps the files small; stb_image (the game's reader)
expands it to RGBA. Every texture has its own fixed seed: running the script twice gives the
same bytes.

Most textures carry their own colours and are drawn with a white `_Color`; `Leaves` is grey-green
so that its materials tint it (one texture for every crown and bush). The road is laid out for
the level's road model (scripts/make-models.py, `Road.gltf`): u runs along the road, one texture
for ROAD_PERIOD metres, and v across the asphalt and both verges, ROAD_ACROSS metres.
"""

import math
import os
import random
import struct
import sys
import zlib

# The road model's layout, in metres: the asphalt between two verges; a centre dash of
# DASH metres every ROAD_PERIOD metres, a solid line near each edge.
ROAD_PERIOD = 10.0
DASH = 3.0
VERGE = 1.6
ASPHALT = 8.0
ROAD_ACROSS = ASPHALT + 2 * VERGE
LINE_WIDTH = 0.16
EDGE_INSET = 0.3


def write_png(path, width, height, palette, indices):
    """An 8-bit indexed PNG: palette is a list of (r, g, b) bytes, indices one byte per pixel,
    rows from the top."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        raw += bytes(indices[y * width:(y + 1) * width])

    def chunk(kind, payload):
        body = kind + payload
        return struct.pack(">I", len(payload)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0)
    plte = b"".join(struct.pack("BBB", *rgb) for rgb in palette)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", plte) + \
        chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


def ramp(keys, count):
    """count colours blended along keys, a list of (r, g, b) in 0-1 spread evenly from 0 to 1."""
    colours = []
    for k in range(count):
        t = k / (count - 1) * (len(keys) - 1)
        i = min(int(t), len(keys) - 2)
        f = t - i
        colours.append(tuple(int(round(255 * (keys[i][c] * (1 - f) + keys[i + 1][c] * f))) for c in range(3)))
    return colours


class Canvas:
    """Pixels as shades: each pixel picks one colour of one of the texture's ramps."""

    def __init__(self, width, height, ramps, steps=24):
        self.width, self.height, self.steps = width, height, steps
        self.palette = []
        for keys in ramps:
            self.palette += ramp(keys, steps)
        self.pixels = bytearray(width * height)

    def put(self, x, y, which, shade):
        shade = min(1.0, max(0.0, shade))
        self.pixels[y * self.width + x] = which * self.steps + int(round(shade * (self.steps - 1)))

    def write(self, folder, name):
        write_png(os.path.join(folder, name + ".png"), self.width, self.height, self.palette, self.pixels)


def smooth(t):
    return t * t * (3 - 2 * t)


def noise(width, height, cells_x, cells_y, rng):
    """Value noise that wraps at the edges: cells_x by cells_y random values, blended smoothly."""
    lattice = [[rng.random() for _ in range(cells_x)] for _ in range(cells_y)]
    columns = []
    for x in range(width):
        fx = x * cells_x / width
        i = int(fx)
        columns.append((i % cells_x, (i + 1) % cells_x, smooth(fx - i)))
    out = []
    for y in range(height):
        fy = y * cells_y / height
        j = int(fy)
        wy = smooth(fy - j)
        row0, row1 = lattice[j % cells_y], lattice[(j + 1) % cells_y]
        for i0, i1, wx in columns:
            top = row0[i0] + (row0[i1] - row0[i0]) * wx
            bottom = row1[i0] + (row1[i1] - row1[i0]) * wx
            out.append(top + (bottom - top) * wy)
    return out


def fractal(width, height, cells, octaves, rng, aspect=1.0, gain=0.5):
    """Octaves of noise from cells across the width, each twice as fine and gain as strong;
    aspect stretches the cells along x (above 1: streaks along x). Values in 0-1."""
    total = [0.0] * (width * height)
    weight, amplitude = 0.0, 1.0
    for octave in range(octaves):
        across = max(1, int(round(cells * 2 ** octave / aspect)))
        down = max(1, int(round(cells * 2 ** octave * height / width)))
        layer = noise(width, height, across, down, rng)
        for k, v in enumerate(layer):
            total[k] += v * amplitude
        weight += amplitude
        amplitude *= gain
    return [v / weight for v in total]


def contrast(v, amount):
    return 0.5 + (v - 0.5) * amount


def grain_texture(folder, name, size, seed, ramps, cells=4, octaves=5, amount=1.8, speckle=None):
    """A surface of noise in one ramp, with speckles of the second ramp where given:
    (share, ramp index)."""
    rng = random.Random(seed)
    canvas = Canvas(size, size, ramps)
    field = fractal(size, size, cells, octaves, rng)
    for y in range(size):
        for x in range(size):
            v = contrast(field[y * size + x], amount)
            if speckle and rng.random() < speckle[0]:
                canvas.put(x, y, speckle[1], rng.random())
            else:
                canvas.put(x, y, 0, v)
    canvas.write(folder, name)


def asphalt_shade(field, wear, k, rng):
    return contrast(field[k], 1.6) * 0.7 + rng.random() * 0.3 - wear[k] * 0.25


def road(folder, name, verge_keys, seed):
    """The road: asphalt with its lines between two verges (see the module's note)."""
    rng = random.Random(seed)
    width, height = 256, 512  # along, across
    canvas = Canvas(width, height, [[(0.2, 0.2, 0.21), (0.42, 0.42, 0.43)], verge_keys,
                                    [(0.72, 0.72, 0.68), (0.95, 0.95, 0.9)]])
    grain = fractal(width, height, 8, 4, rng)
    wear = fractal(width, height, 2, 2, rng, aspect=6.0)
    verge = fractal(width, height, 12, 4, rng)
    for y in range(height):
        across = (y + 0.5) / height * ROAD_ACROSS
        on_asphalt = VERGE <= across < ROAD_ACROSS - VERGE
        from_edge = min(across - VERGE, ROAD_ACROSS - VERGE - across)
        # Wheels wear two darker tracks in each lane.
        lane = (across - VERGE) % (ASPHALT / 2)
        track = max(0.0, 1.0 - min(abs(lane - 1.0), abs(lane - 3.0)) / 0.5)
        for x in range(width):
            k = y * width + x
            along = (x + 0.5) / width * ROAD_PERIOD
            if not on_asphalt:
                canvas.put(x, y, 1, contrast(verge[k], 1.8) * 0.75 + rng.random() * 0.25)
                continue
            centre = abs(across - ROAD_ACROSS / 2) < LINE_WIDTH / 2 and along < DASH
            edge = abs(from_edge - EDGE_INSET - LINE_WIDTH / 2) < LINE_WIDTH / 2
            if (centre or edge) and rng.random() > 0.06:
                canvas.put(x, y, 2, 0.6 + rng.random() * 0.4 - wear[k] * 0.3)
            else:
                canvas.put(x, y, 0, asphalt_shade(grain, wear, k, rng) - track * 0.12)
    canvas.write(folder, name)


def rows_of(folder, name, seed, size, rows, ramps, gap, stagger, shade_row):
    """A pattern of rows of bricks or tiles: rows per texture, each unit as wide as tall times
    stagger[0], every other row shifted by stagger[1] of a unit; gap of mortar in pixels."""
    rng = random.Random(seed)
    canvas = Canvas(size, size, ramps)
    field = fractal(size, size, 8, 3, rng)
    row_height = size // rows
    unit = int(row_height * stagger[0])
    tones = {}
    for y in range(size):
        row = y // row_height
        within_y = y % row_height
        shift = int(unit * stagger[1]) if row % 2 else 0
        for x in range(size):
            column = ((x + shift) % size) // unit
            within_x = (x + shift) % unit
            if within_y < gap or within_x < gap:
                canvas.put(x, y, 1, field[y * size + x])
                continue
            tone = tones.setdefault((row, column), rng.random())
            canvas.put(x, y, 0, shade_row(tone, within_y / row_height, field[y * size + x], rng))
    canvas.write(folder, name)


def planks(folder, name, seed, size, count, keys):
    """Boards along x with grain, a dark seam between them."""
    rng = random.Random(seed)
    canvas = Canvas(size, size, [keys, [(0.15, 0.1, 0.06), (0.3, 0.2, 0.12)]])
    grain = fractal(size, size, 2, 4, rng, aspect=16.0)
    board = size // count
    tones = [rng.random() * 0.4 for _ in range(count)]
    for y in range(size):
        for x in range(size):
            if y % board < 2:
                canvas.put(x, y, 1, rng.random())
            else:
                canvas.put(x, y, 0, 0.3 + tones[y // board] + contrast(grain[y * size + x], 2.2) * 0.4)
    canvas.write(folder, name)


def furrows(folder, name, seed, keys, count, ridge):
    """Parallel rows along x: ploughed earth or a crop, noise over a ridge and a trough."""
    rng = random.Random(seed)
    size = 256
    canvas = Canvas(size, size, [keys])
    field = fractal(size, size, 6, 4, rng)
    for y in range(size):
        wave = 0.5 + 0.5 * math.cos(2 * math.pi * y * count / size)
        for x in range(size):
            canvas.put(x, y, 0, wave * ridge + contrast(field[y * size + x], 1.6) * (1 - ridge) + rng.random() * 0.12 - 0.06)
    canvas.write(folder, name)


def bark(folder):
    rng = random.Random(7)
    size = 128
    canvas = Canvas(size, size, [[(0.16, 0.1, 0.06), (0.36, 0.25, 0.15), (0.5, 0.38, 0.26)]])
    # Ridges run up the trunk: v is along the trunk in the tree models.
    field = fractal(size, size, 8, 4, rng, aspect=1 / 8.0)
    for y in range(size):
        for x in range(size):
            canvas.put(x, y, 0, contrast(field[y * size + x], 2.4))
    canvas.write(folder, "Bark")


def leaves(folder):
    """Clumps of leaves in light and shade, grey-green: the materials give the colour."""
    rng = random.Random(11)
    size = 128
    canvas = Canvas(size, size, [[(0.35, 0.4, 0.33), (0.8, 0.85, 0.75), (1.0, 1.0, 0.95)]])
    clumps = fractal(size, size, 6, 3, rng)
    for y in range(size):
        for x in range(size):
            canvas.put(x, y, 0, contrast(clumps[y * size + x], 2.2) * 0.7 + rng.random() * 0.3)
    canvas.write(folder, "Leaves")


def concrete(folder):
    """Slabs with joints: four to the texture."""
    rng = random.Random(13)
    size = 256
    canvas = Canvas(size, size, [[(0.52, 0.52, 0.5), (0.78, 0.78, 0.75)], [(0.3, 0.3, 0.3), (0.4, 0.4, 0.4)]])
    field = fractal(size, size, 4, 5, rng)
    for y in range(size):
        for x in range(size):
            if x % 128 < 2 or y % 128 < 2:
                canvas.put(x, y, 1, rng.random())
            else:
                canvas.put(x, y, 0, contrast(field[y * size + x], 1.5) * 0.8 + rng.random() * 0.2)
    canvas.write(folder, "Concrete")


def sign_face(folder, name, background, border, inside):
    """A sign's face over the whole texture: a border and a mark drawn by inside(u, v)."""
    size = 128
    canvas = Canvas(size, size, [[background, background], [border, border], [(0.1, 0.1, 0.1), (0.1, 0.1, 0.1)]], steps=2)
    for y in range(size):
        for x in range(size):
            u, v = (x + 0.5) / size, 1 - (y + 0.5) / size
            edge = min(u, v, 1 - u, 1 - v)
            if edge < 0.06:
                canvas.put(x, y, 2, 0)
            elif edge < 0.12 or inside(u, v):
                canvas.put(x, y, 1, 0)
            else:
                canvas.put(x, y, 0, 0)
    canvas.write(folder, name)


def arrow(u, v):
    """An arrow pointing right."""
    return (0.2 < u < 0.6 and abs(v - 0.5) < 0.1) or (0.55 <= u < 0.82 and abs(v - 0.5) < (0.82 - u) * 1.1)


def exclamation(u, v):
    return abs(u - 0.5) < 0.07 and (0.42 < v < 0.8 or 0.22 < v < 0.34)


def checks(folder):
    """Black and white checks, eight across and two down: the finish banner and line."""
    width, height = 256, 64
    canvas = Canvas(width, height, [[(0.06, 0.06, 0.07), (0.97, 0.97, 0.97)]], steps=2)
    for y in range(height):
        for x in range(width):
            canvas.put(x, y, 0, float((x // 32 + y // 32) % 2))
    canvas.write(folder, "Checks")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "textures")
    folder = os.path.join(root, "LEVELS")
    os.makedirs(folder, exist_ok=True)
    gravel = [(0.32, 0.29, 0.25), (0.5, 0.46, 0.4), (0.66, 0.62, 0.55)]
    sand = [(0.62, 0.54, 0.38), (0.8, 0.72, 0.54), (0.9, 0.84, 0.68)]
    road(folder, "Road", gravel, 1)
    road(folder, "RoadSand", sand, 2)
    grain_texture(folder, "Asphalt", 256, 3, [[(0.2, 0.2, 0.21), (0.42, 0.42, 0.43)], [(0.38, 0.38, 0.38), (0.48, 0.48, 0.48)]],
                  cells=8, octaves=5, amount=1.5, speckle=(0.02, 1))
    # Grass in two tones: broad patches of darker and lighter green, with blades of light.
    grain_texture(folder, "Grass", 256, 4, [[(0.2, 0.36, 0.13), (0.33, 0.52, 0.2), (0.45, 0.62, 0.26)],
                                           [(0.5, 0.66, 0.3), (0.6, 0.72, 0.35)]],
                  cells=6, octaves=5, amount=1.8, speckle=(0.04, 1))
    grain_texture(folder, "DryGrass", 256, 5, [[(0.45, 0.43, 0.22), (0.62, 0.58, 0.32), (0.72, 0.68, 0.42)],
                                              [(0.4, 0.5, 0.22), (0.5, 0.55, 0.28)]],
                  cells=6, octaves=5, amount=1.8, speckle=(0.05, 1))
    grain_texture(folder, "Dirt", 256, 6, [[(0.36, 0.26, 0.17), (0.52, 0.4, 0.28), (0.62, 0.5, 0.36)],
                                          [(0.3, 0.24, 0.18), (0.55, 0.5, 0.44)]],
                  cells=6, octaves=5, amount=1.8, speckle=(0.05, 1))
    grain_texture(folder, "Sand", 128, 8, [[(0.72, 0.63, 0.45), (0.84, 0.76, 0.57), (0.9, 0.84, 0.66)]],
                  cells=4, octaves=5, amount=1.4)
    grain_texture(folder, "Gravel", 128, 9, [gravel, [(0.25, 0.23, 0.2), (0.7, 0.68, 0.64)]],
                  cells=16, octaves=3, amount=2.0, speckle=(0.2, 1))
    grain_texture(folder, "Rock", 128, 10, [[(0.35, 0.35, 0.36), (0.55, 0.54, 0.53), (0.7, 0.69, 0.67)],
                                           [(0.3, 0.36, 0.22), (0.4, 0.45, 0.3)]],
                  cells=4, octaves=5, amount=2.2, speckle=(0.02, 1))
    grain_texture(folder, "Plaster", 128, 12, [[(0.78, 0.74, 0.64), (0.9, 0.87, 0.78), (0.95, 0.93, 0.86)]],
                  cells=4, octaves=5, amount=1.2)
    furrows(folder, "Ploughed", 14, [(0.24, 0.16, 0.1), (0.42, 0.3, 0.2), (0.55, 0.42, 0.3)], 24, 0.55)
    furrows(folder, "Wheat", 15, [(0.62, 0.5, 0.2), (0.86, 0.76, 0.36), (0.95, 0.88, 0.52)], 32, 0.35)
    bark(folder)
    leaves(folder)
    concrete(folder)
    rows_of(folder, "Brick", 16, 128, 8, [[(0.45, 0.2, 0.14), (0.66, 0.32, 0.22), (0.75, 0.42, 0.3)],
                                          [(0.62, 0.6, 0.55), (0.75, 0.73, 0.68)]],
            gap=2, stagger=(2.0, 0.5), shade_row=lambda tone, _, f, rng: tone * 0.5 + f * 0.4 + rng.random() * 0.1)
    rows_of(folder, "RoofTiles", 17, 128, 8, [[(0.25, 0.12, 0.1), (0.45, 0.22, 0.16), (0.58, 0.3, 0.22)],
                                              [(0.15, 0.08, 0.07), (0.2, 0.1, 0.08)]],
            gap=1, stagger=(1.0, 0.5), shade_row=lambda tone, down, f, rng: 1 - down * 0.7 + tone * 0.2 + f * 0.1 - 0.15)
    planks(folder, "Wood", 18, 128, 8, [(0.42, 0.3, 0.18), (0.62, 0.48, 0.32), (0.72, 0.58, 0.4)])
    planks(folder, "BarnWood", 19, 128, 8, [(0.4, 0.12, 0.08), (0.58, 0.18, 0.12), (0.68, 0.26, 0.18)])
    sign_face(folder, "SignFace", (0.12, 0.3, 0.72), (0.95, 0.95, 0.95), arrow)
    sign_face(folder, "WarningFace", (0.97, 0.72, 0.1), (0.1, 0.1, 0.1), exclamation)
    checks(folder)


if __name__ == "__main__":
    main()
