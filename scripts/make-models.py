#!/usr/bin/env python3
"""Writes the game's models, content/models/*.gltf with a .bin beside each, by procedural
modelling: bevelled boxes, cylinders and wedges, merged per material.

    python3 scripts/make-models.py [content/models]

Running it twice gives byte-identical files. Each node holds one mesh of one material, so one
node is one MeshRenderer in a scene ("models/Tractor_01.gltf#Cab"). Vehicle parts are given in
the vehicle's own space (x right, y up, z forward, as the templates place their objects); wheel
parts in the space of the engine's unit cylinder (axis y, radius 0.5, height 1), so they take the
place and scale of the cylinders the templates drew before. Material names are the content
materials' names under content/materials/CARS ("TractorBody" is the paintable body).
"""

import json
import math
import os
import random
import struct
import sys


class Part:
    """Triangles of one material: flat-shaded faces, each with its own vertices.

    Texture coordinates follow `mapping`: None lays (x + z, y) on every face; a triple of
    metres per texture along x, y and z projects each face along the axis its normal leans to
    most (a box mapping), so a tiled texture keeps its size on every face."""

    def __init__(self, mapping=None):
        self.positions, self.normals, self.uvs, self.indices = [], [], [], []
        self.mapping = mapping

    def uv(self, p, normal):
        if self.mapping is None:
            return (p[0] + p[2], p[1])
        sx, sy, sz = self.mapping
        n = [abs(c) for c in normal]
        if n[1] >= n[0] and n[1] >= n[2]:
            return (p[0] / sx, p[2] / sz)
        if n[0] >= n[2]:
            return (p[2] / sz, p[1] / sy)
        return (p[0] / sx, p[1] / sy)

    def polygon(self, points, outward_from):
        """A convex polygon, wound so its normal points away from outward_from."""
        centre = [sum(p[i] for p in points) / len(points) for i in range(3)]
        normal = cross(sub(points[1], points[0]), sub(points[2], points[0]))
        if length(normal) < 1e-9:
            return
        normal = scale(normal, 1.0 / length(normal))
        if dot(normal, sub(centre, outward_from)) < 0:
            points, normal = points[::-1], scale(normal, -1.0)
        self.fan(points, normal)

    def fan(self, points, normal, smooth_normals=None, uvs=None):
        first = len(self.positions)
        face_normal = normal if normal is not None else smooth_normals[0]
        for k, p in enumerate(points):
            self.positions.append(tuple(p))
            self.normals.append(tuple(smooth_normals[k]) if smooth_normals else tuple(normal))
            self.uvs.append(tuple(uvs[k]) if uvs else self.uv(p, face_normal))
        for k in range(1, len(points) - 1):
            self.indices += [first, first + k, first + k + 1]

    def box(self, low, high, bevel=0.0):
        """An axis-aligned box from low to high corners, its edges chamfered by bevel."""
        c = [(low[i] + high[i]) / 2 for i in range(3)]
        h = [(high[i] - low[i]) / 2 for i in range(3)]
        b = min(bevel, *[x * 0.45 for x in h])
        inner = [x - b for x in h]
        corners = [(sx, sy, sz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]

        def at(offsets):
            return tuple(c[i] + offsets[i] for i in range(3))

        for axis in range(3):
            for sign in (-1, 1):
                face = []
                for u, v in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                    o = [0.0, 0.0, 0.0]
                    o[axis] = sign * h[axis]
                    o[(axis + 1) % 3] = u * inner[(axis + 1) % 3]
                    o[(axis + 2) % 3] = v * inner[(axis + 2) % 3]
                    face.append(at(o))
                self.polygon(face, tuple(c))
        if b <= 0:
            return
        for a in range(3):
            a2 = (a + 1) % 3
            along = (a + 2) % 3
            for s1 in (-1, 1):
                for s2 in (-1, 1):
                    quad = []
                    for end in (-1, 1):
                        for first_face in (True, False):
                            o = [0.0, 0.0, 0.0]
                            o[a] = s1 * (h[a] if first_face else inner[a])
                            o[a2] = s2 * (inner[a2] if first_face else h[a2])
                            o[along] = end * inner[along]
                            quad.append(at(o))
                    self.polygon([quad[0], quad[1], quad[3], quad[2]], tuple(c))
        for s in corners:
            tri = []
            for axis in range(3):
                o = [s[i] * inner[i] for i in range(3)]
                o[axis] = s[axis] * h[axis]
                tri.append(at(o))
            self.polygon(tri, tuple(c))

    def cylinder(self, centre, axis, radius, height, segments=24, inner_radius=0.0):
        """A cylinder (a tube when inner_radius > 0) about the given axis (0 x, 1 y, 2 z)."""
        u, v = (axis + 1) % 3, (axis + 2) % 3

        def point(r, angle, side):
            p = list(centre)
            p[axis] += side * height / 2
            p[u] += r * math.cos(angle)
            p[v] += r * math.sin(angle)
            return tuple(p)

        for k in range(segments):
            a0, a1 = 2 * math.pi * k / segments, 2 * math.pi * (k + 1) / segments
            for r, outward in ((radius, 1.0), (inner_radius, -1.0)):
                if r <= 0:
                    continue
                quad = [point(r, a0, -1), point(r, a1, -1), point(r, a1, 1), point(r, a0, 1)]
                normals = []
                for a in (a0, a1, a1, a0):
                    n = [0.0, 0.0, 0.0]
                    n[u], n[v] = outward * math.cos(a), outward * math.sin(a)
                    normals.append(n)
                mid = [0.0, 0.0, 0.0]
                mid[u], mid[v] = math.cos((a0 + a1) / 2), math.sin((a0 + a1) / 2)
                if dot(cross(sub(quad[1], quad[0]), sub(quad[2], quad[0])), mid) * outward < 0:
                    quad, normals = quad[::-1], normals[::-1]
                self.fan(quad, None, normals)
            for side in (-1, 1):
                if inner_radius > 0:
                    ring = [point(inner_radius, a0, side), point(radius, a0, side), point(radius, a1, side),
                            point(inner_radius, a1, side)]
                else:
                    ring = [point(0.0, a0, side), point(radius, a0, side), point(radius, a1, side)]
                self.polygon(ring, tuple(centre))

    def wedge(self, profile, x_low, x_high):
        """A prism: a convex profile of (z, y) points extruded across x."""
        left = [(x_low, y, z) for z, y in profile]
        right = [(x_high, y, z) for z, y in profile]
        centre = tuple(sum(p[i] for p in left + right) / (2 * len(left)) for i in range(3))
        self.polygon(left, centre)
        self.polygon(right, centre)
        for k in range(len(profile)):
            n = (k + 1) % len(profile)
            self.polygon([left[k], left[n], right[n], right[k]], centre)


def sub(a, b):
    return tuple(a[i] - b[i] for i in range(3))


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def dot(a, b):
    return sum(a[i] * b[i] for i in range(3))


def length(a):
    return math.sqrt(dot(a, a))


def scale(a, s):
    return tuple(x * s for x in a)


# Base colours for an editor's view; the game draws each node in the content material of the
# same name.
MATERIALS = {
    "TractorBody": (0.15, 0.3, 0.7, 1.0),
    "VanBody": (0.8, 0.1, 0.1, 1.0),
    "PickupBody": (0.85, 0.85, 0.8, 1.0),
    "OffroaderBody": (0.2, 0.45, 0.2, 1.0),
    "BoxTruckBody": (0.9, 0.9, 0.9, 1.0),
    "TrailerBody": (0.75, 0.75, 0.72, 1.0),
    "Chassis": (0.12, 0.12, 0.13, 1.0),
    "Glass": (0.1, 0.15, 0.2, 1.0),
    "Lamp": (1.0, 0.95, 0.8, 1.0),
    "Tyre": (0.08, 0.08, 0.09, 1.0),
    "Rim": (0.7, 0.7, 0.72, 1.0),
    "Cargo": (0.62, 0.45, 0.25, 1.0),
    "Road": (0.3, 0.3, 0.32, 1.0),
    "Bark": (0.4, 0.27, 0.16, 1.0),
    "Leaves": (0.2, 0.45, 0.18, 1.0),
    "Bush": (0.22, 0.5, 0.2, 1.0),
    "Rock": (0.5, 0.5, 0.52, 1.0),
    "Fence": (0.62, 0.48, 0.32, 1.0),
    "Rail": (0.8, 0.8, 0.82, 1.0),
    "WallBrick": (0.66, 0.32, 0.24, 1.0),
    "WallPlaster": (0.9, 0.86, 0.74, 1.0),
    "Roof": (0.45, 0.22, 0.16, 1.0),
    "Window": (0.45, 0.65, 0.85, 1.0),
    "Door": (0.4, 0.28, 0.18, 1.0),
    "Barn": (0.58, 0.18, 0.12, 1.0),
    "Shed": (0.55, 0.6, 0.66, 1.0),
    "DeliveryFlag": (0.1, 0.9, 0.35, 1.0),
    "SignFace": (0.15, 0.35, 0.8, 1.0),
    "Warning": (0.95, 0.65, 0.1, 1.0),
    "Pole": (0.75, 0.75, 0.75, 1.0),
    "DeliveryLight": (0.6, 1.0, 0.6, 1.0),
    "FinishDark": (0.08, 0.08, 0.1, 1.0),
    "FinishBanner": (0.97, 0.97, 0.97, 1.0),
    "FinishLamp": (1.0, 0.95, 0.7, 1.0),
    "Crate": (0.7, 0.5, 0.3, 1.0),
    "Hill": (0.3, 0.5, 0.22, 1.0),
}


class Model:
    """A glTF document being built: nodes, one mesh and material per part."""

    def __init__(self, name):
        self.name = name
        self.nodes, self.meshes, self.materials, self.accessors, self.views = [], [], [], [], []
        self.data = bytearray()
        self.material_index, self.mesh_index = {}, {}
        # Keeps every part alive, so the id that finds a part's mesh is never reused.
        self.parts = []

    def node(self, name, part=None, material=None, translation=None, rotation=None, node_scale=None, children=()):
        node = {"name": name}
        if part is not None:
            node["mesh"] = self.mesh(name, part, material)
        if translation:
            node["translation"] = [round(x, 6) for x in translation]
        if rotation:
            node["rotation"] = [round(x, 6) for x in rotation]
        if node_scale:
            node["scale"] = [round(x, 6) for x in node_scale]
        if children:
            node["children"] = list(children)
        self.nodes.append(node)
        return len(self.nodes) - 1

    def mesh(self, name, part, material):
        if id(part) in self.mesh_index:
            return self.mesh_index[id(part)]
        attributes = {
            "POSITION": self.accessor(part.positions, "VEC3", with_bounds=True),
            "NORMAL": self.accessor(part.normals, "VEC3"),
            "TEXCOORD_0": self.accessor(part.uvs, "VEC2"),
        }
        primitive = {"attributes": attributes, "indices": self.index_accessor(part.indices),
                     "material": self.material(material), "mode": 4}
        self.meshes.append({"name": name, "primitives": [primitive]})
        self.mesh_index[id(part)] = len(self.meshes) - 1
        self.parts.append(part)
        return len(self.meshes) - 1

    def material(self, name):
        if name not in self.material_index:
            self.materials.append({"name": name, "pbrMetallicRoughness": {
                "baseColorFactor": list(MATERIALS[name]), "metallicFactor": 0.0, "roughnessFactor": 0.7}})
            self.material_index[name] = len(self.materials) - 1
        return self.material_index[name]

    def view(self, payload, target):
        self.views.append({"buffer": 0, "byteOffset": len(self.data), "byteLength": len(payload), "target": target})
        self.data += payload
        return len(self.views) - 1

    def accessor(self, values, kind, with_bounds=False):
        flat = [float(x) for v in values for x in v]
        payload = struct.pack("<%df" % len(flat), *flat)
        accessor = {"bufferView": self.view(payload, 34962), "componentType": 5126, "count": len(values), "type": kind}
        if with_bounds:
            width = len(values[0])
            packed = [struct.unpack("<f", struct.pack("<f", x))[0] for x in flat]
            accessor["min"] = [min(packed[i::width]) for i in range(width)]
            accessor["max"] = [max(packed[i::width]) for i in range(width)]
        self.accessors.append(accessor)
        return len(self.accessors) - 1

    def index_accessor(self, indices):
        payload = struct.pack("<%dI" % len(indices), *indices)
        self.accessors.append({"bufferView": self.view(payload, 34963), "componentType": 5125,
                               "count": len(indices), "type": "SCALAR"})
        return len(self.accessors) - 1

    def write(self, folder, roots):
        bin_name = self.name + ".bin"
        document = {
            "asset": {"version": "2.0", "generator": "Hitch scripts/make-models.py"},
            "scene": 0,
            "scenes": [{"name": self.name, "nodes": roots}],
            "nodes": self.nodes,
            "meshes": self.meshes,
            "materials": self.materials,
            "accessors": self.accessors,
            "bufferViews": self.views,
            "buffers": [{"uri": bin_name, "byteLength": len(self.data)}],
        }
        with open(os.path.join(folder, self.name + ".gltf"), "w", encoding="utf-8", newline="\n") as out:
            json.dump(document, out, indent=1)
            out.write("\n")
        with open(os.path.join(folder, bin_name), "wb") as out:
            out.write(bytes(self.data))


def tyre():
    """Tyre with tread blocks in the unit cylinder (axis y, radius 0.5, height 1)."""
    part = Part()
    part.cylinder((0, 0, 0), 1, 0.46, 1.0, segments=32, inner_radius=0.3)
    blocks = 20
    for k in range(blocks):
        angle = 2 * math.pi * k / blocks
        for row, (y0, y1) in enumerate(((-0.48, -0.04), (0.04, 0.48))):
            a = angle + (math.pi / blocks if row else 0.0)
            block = Part()
            block.box((-0.06, y0, 0.44), (0.06, y1, 0.495))
            append_rotated(part, block, a)
    return part


def rim():
    """Rim with hub and wheel nuts in the unit cylinder, symmetric across its faces."""
    part = Part()
    part.cylinder((0, 0, 0), 1, 0.5, 1.0, segments=32, inner_radius=0.38)
    part.cylinder((0, 0, 0), 1, 0.38, 0.5, segments=32)
    part.cylinder((0, 0, 0), 1, 0.16, 0.9, segments=16)
    for k in range(8):
        a = 2 * math.pi * k / 8
        nut = Part()
        nut.box((-0.03, -0.5, 0.22), (0.03, 0.5, 0.28))
        append_rotated(part, nut, a)
    return part


def append_rotated(target, part, angle):
    """Adds part turned by angle about the y axis."""
    c, s = math.cos(angle), math.sin(angle)

    def turn(v):
        return (c * v[0] + s * v[2], v[1], -s * v[0] + c * v[2])

    first = len(target.positions)
    target.positions += [turn(p) for p in part.positions]
    target.normals += [turn(n) for n in part.normals]
    target.uvs += part.uvs
    target.indices += [first + i for i in part.indices]


def wheel_nodes(model, tyre_part, rim_part, name, hub, tyre_scale, rim_side_offset, width):
    """A wheel as the templates hold it: the tyre and rim parts, placed for an editor's view."""
    quarter = math.sqrt(0.5)
    turn = [0.0, 0.0, quarter, quarter]
    tyre_node = model.node(name + "_Tyre", tyre_part, "Tyre", rotation=turn,
                           node_scale=[tyre_scale * 2, tyre_scale * width, tyre_scale * 2])
    rim_node = model.node(name + "_Rim", rim_part, "Rim", translation=[rim_side_offset * tyre_scale, 0, 0], rotation=turn,
                          node_scale=[tyre_scale * 1.2, tyre_scale * 0.08, tyre_scale * 1.2])
    return model.node(name, translation=hub, children=[tyre_node, rim_node])


def tractor(folder):
    model = Model("Tractor_01")
    cab = Part()
    cab.box((-1.22, 0.7, 0.9), (1.22, 2.05, 2.8), bevel=0.1)
    cab.box((-1.18, 2.0, 0.9), (1.18, 2.85, 2.6), bevel=0.12)
    cab.wedge([(0.9, 2.84), (2.35, 2.84), (1.9, 3.3), (0.9, 3.35)], -1.12, 1.12)
    for side in (-1, 1):
        cab.box((side * 1.26 - 0.2, 0.36, 1.6), (side * 1.26 + 0.2, 0.5, 2.8), bevel=0.04)
    glass = Part()
    glass.box((-1.06, 2.06, 2.58), (1.06, 2.76, 2.64), bevel=0.02)
    for side in (-1, 1):
        glass.box((side * 1.19 - 0.015, 2.08, 1.85), (side * 1.19 + 0.015, 2.7, 2.48), bevel=0.005)
    lights = Part()
    for side in (-1, 1):
        lights.box((side * 0.9 - 0.2, 0.8, 2.8), (side * 0.9 + 0.2, 0.98, 2.85), bevel=0.02)
        lights.box((side * 0.8 - 0.08, 3.3, 1.6), (side * 0.8 + 0.08, 3.36, 1.7))
        lights.box((side * 0.42 - 0.08, 0.45, -3.32), (side * 0.42 + 0.08, 0.55, -3.28))
    bumper = Part()
    bumper.box((-1.24, 0.22, 2.8), (1.24, 0.72, 3.0), bevel=0.06)
    for k in range(6):
        y = 1.05 + k * 0.15
        bumper.box((-0.7, y, 2.8), (0.7, y + 0.07, 2.84), bevel=0.01)
    mirrors = Part()
    for side in (-1, 1):
        mirrors.box((side * 1.2 - 0.02, 2.45, 2.48), (side * 1.42 + 0.02, 2.5, 2.52))
        mirrors.box((side * 1.42 - 0.05, 2.15, 2.45), (side * 1.42 + 0.05, 2.65, 2.55), bevel=0.02)
    fifth_wheel = Part()
    fifth_wheel.cylinder((0, 0.62, -1.8), 1, 0.62, 0.08, segments=28)
    fifth_wheel.box((-0.5, 0.55, -2.2), (0.5, 0.6, -1.4))
    fifth_wheel.wedge([(-2.45, 0.66), (-1.95, 0.66), (-2.45, 0.6)], -0.25, 0.25)
    chassis = Part()
    for side in (-1, 1):
        chassis.box((side * 0.42 - 0.08, 0.15, -3.3), (side * 0.42 + 0.08, 0.55, 2.75), bevel=0.02)
        chassis.cylinder((side * 0.8, 0.32, 0.35), 2, 0.26, 1.0, segments=20)
        chassis.box((side * 1.0 - 0.2, 0.38, -3.05), (side * 1.0 + 0.2, 0.44, -0.65), bevel=0.02)
        chassis.box((side * 1.25 - 0.02, 0.2, 0.95), (side * 1.25 + 0.02, 0.65, 1.55))
    for z in (-3.0, -1.8, -0.6, 0.7, 2.2):
        chassis.box((-0.34, 0.25, z - 0.06), (0.34, 0.45, z + 0.06))
    chassis.box((-0.8, 0.3, -3.35), (0.8, 0.45, -3.25))
    body = model.node("Body", children=[
        model.node("Cab", cab, "TractorBody"),
        model.node("Glass", glass, "Glass"),
        model.node("Lights", lights, "Lamp"),
        model.node("Bumper", bumper, "Chassis"),
        model.node("Mirrors", mirrors, "Chassis"),
        model.node("FifthWheel", fifth_wheel, "Chassis"),
        model.node("Chassis", chassis, "Chassis"),
    ])
    tyre_part, rim_part = tyre(), rim()
    wheels = [wheel_nodes(model, tyre_part, rim_part, "Wheel" + name, [x, -0.2, z], 0.52, 0.3138 * (1 if x > 0 else -1), 0.6154)
              for name, x, z in (("FL", -1.0, 2.2), ("FR", 1.0, 2.2), ("ML", -1.0, -1.2), ("MR", 1.0, -1.2),
                                 ("RL", -1.0, -2.5), ("RR", 1.0, -2.5))]
    model.write(folder, [model.node("Tractor_01", children=[body] + wheels)])


def trailer(folder):
    model = Model("Trailer_01")
    deck = Part()
    deck.box((-1.25, 0.78, -5.0), (1.25, 1.05, 5.0), bevel=0.04)
    for side in (-1, 1):
        deck.box((side * 1.25 - 0.06, 0.7, -5.0), (side * 1.25 + 0.06, 0.95, 5.0), bevel=0.02)
    rails = Part()
    for side in (-1, 1):
        for k in range(11):
            z = -4.95 + k * 0.99
            rails.box((side * 1.2 - 0.05, 1.05, z - 0.05), (side * 1.2 + 0.05, 1.65, z + 0.05))
        rails.box((side * 1.2 - 0.05, 1.55, -5.0), (side * 1.2 + 0.05, 1.65, 5.0), bevel=0.015)
        rails.box((side * 1.2 - 0.04, 1.28, -5.0), (side * 1.2 + 0.04, 1.34, 5.0))
    rails.box((-1.25, 1.05, 4.9), (1.25, 2.15, 5.0), bevel=0.03)
    rails.box((-1.25, 1.55, -5.0), (1.25, 1.65, -4.9), bevel=0.015)
    chassis = Part()
    for side in (-1, 1):
        chassis.box((side * 0.5 - 0.07, 0.45, -4.9), (side * 0.5 + 0.07, 0.78, 4.8), bevel=0.02)
        chassis.box((side * 0.95 - 0.22, 0.55, -4.95), (side * 0.95 + 0.22, 0.6, -2.35), bevel=0.02)
        chassis.box((side * 0.9 - 0.05, 0.1, 3.15), (side * 0.9 + 0.05, 0.75, 3.25))
        chassis.box((side * 0.9 - 0.12, 0.05, 3.08), (side * 0.9 + 0.12, 0.1, 3.32))
    chassis.box((-0.9, 0.4, 3.17), (0.9, 0.46, 3.23))
    chassis.box((-1.1, 0.25, -5.05), (1.1, 0.4, -4.95), bevel=0.02)
    for side in (-1, 1):
        chassis.box((side * 0.8 - 0.04, 0.35, -5.0), (side * 0.8 + 0.04, 0.78, -4.95))
    kingpin = Part()
    kingpin.box((-0.7, 0.72, 3.9), (0.7, 0.78, 5.0))
    kingpin.cylinder((0, 0.66, 4.5), 1, 0.05, 0.12, segments=16)
    kingpin.cylinder((0, 0.6, 4.5), 1, 0.07, 0.02, segments=16)
    lights = Part()
    for side in (-1, 1):
        lights.box((side * 1.0 - 0.14, 0.72, -5.03), (side * 1.0 + 0.14, 0.86, -4.99), bevel=0.01)
        for z in (-3.5, 0.0, 3.5):
            lights.box((side * 1.31 - 0.01, 0.8, z - 0.05), (side * 1.31 + 0.01, 0.86, z + 0.05))
    body = model.node("Body", children=[
        model.node("Deck", deck, "TrailerBody"),
        model.node("Rails", rails, "TrailerBody"),
        model.node("Chassis", chassis, "Chassis"),
        model.node("Kingpin", kingpin, "Chassis"),
        model.node("Lights", lights, "Lamp"),
    ])
    tyre_part, rim_part = tyre(), rim()
    wheels = [wheel_nodes(model, tyre_part, rim_part, "Wheel" + name, [x, -0.25, z], 0.5, 0.3264 * (1 if x > 0 else -1), 0.64)
              for name, x, z in (("ML", -0.95, -3.0), ("MR", 0.95, -3.0), ("RL", -0.95, -4.3), ("RR", 0.95, -4.3))]
    model.write(folder, [model.node("Trailer_01", children=[body] + wheels)])


def cargo(folder):
    """Cargo in the unit cube, as the templates' cargo boxes are sized."""
    model = Model("Cargo")
    crate = cargo_crate(Part())
    pallet = Part()
    for k in range(5):
        x = -0.42 + k * 0.21
        pallet.box((x - 0.07, 0.38, -0.5), (x + 0.07, 0.5, 0.5), bevel=0.01)
    for z in (-0.42, 0.0, 0.42):
        pallet.box((-0.5, -0.5, z - 0.08), (0.5, 0.38, z + 0.08), bevel=0.01)
    barrel = Part()
    barrel.cylinder((0, 0, 0), 1, 0.46, 1.0, segments=28)
    for y in (-0.42, -0.15, 0.15, 0.42):
        barrel.cylinder((0, y, 0), 1, 0.5, 0.05, segments=28)
    # Side by side for an editor's view.
    roots = [model.node("Crate", crate, "Cargo"), model.node("Pallet", pallet, "Cargo", translation=[-1.5, 0, 0]),
             model.node("Barrel", barrel, "Chassis", translation=[1.5, 0, 0])]
    model.write(folder, roots)


def boxes(part, specs, bevel):
    """Adds boxes given by their centre and size, as the templates placed their boxes."""
    for centre, size in specs:
        part.box([centre[i] - size[i] / 2 for i in range(3)], [centre[i] + size[i] / 2 for i in range(3)], bevel)
    return part


def road_vehicle(folder, name, paint, shells, glass, lamps, outline, wheels, extra=None):
    """A car or truck from its shells (node name -> (material, boxes)), glass and lamp boxes,
    outline (half width, front z, rear z, bumper y, mirror y, mirror z) and wheels
    (name, x, hub y, z, tyre scale, tyre width, rim offset); bumpers, mirrors, side and rear
    lamps follow from the outline."""
    model = Model(name)
    half, front, rear, bumper_y, mirror_y, mirror_z = outline
    nodes = [model.node(node, boxes(Part(), specs, 0.08), paint if material is None else material)
             for node, (material, specs) in shells.items()]
    lights = boxes(Part(), lamps, 0.01)
    bumpers = Part()
    mirrors = Part()
    for side in (-1, 1):
        lights.box((side * (half - 0.3) - 0.12, bumper_y + 0.2, rear - 0.04), (side * (half - 0.3) + 0.12, bumper_y + 0.45, rear), 0.01)
        mirrors.box((side * half - 0.02, mirror_y, mirror_z - 0.02), (side * (half + 0.14) + 0.02, mirror_y + 0.04, mirror_z + 0.02))
        mirrors.box((side * (half + 0.14) - 0.04, mirror_y - 0.12, mirror_z - 0.05), (side * (half + 0.14) + 0.04, mirror_y + 0.14, mirror_z + 0.05), 0.015)
    for z0, z1 in ((front - 0.02, front + 0.12), (rear - 0.12, rear + 0.02)):
        bumpers.box((-half - 0.02, bumper_y - 0.1, z0), (half + 0.02, bumper_y + 0.1, z1), 0.04)
    nodes += [model.node("Glass", boxes(Part(), glass, 0.01), "Glass"), model.node("Lights", lights, "Lamp"),
              model.node("Bumpers", bumpers, "Chassis"), model.node("Mirrors", mirrors, "Chassis")]
    tyre_part, rim_part = tyre(), rim()
    if extra:
        nodes += extra(model, tyre_part)
    body = model.node("Parts", children=nodes)
    wheel_list = [wheel_nodes(model, tyre_part, rim_part, "Wheel" + wheel, [x, y, z], size, offset * (1 if x > 0 else -1), width)
                  for wheel, x, y, z, size, width, offset in wheels]
    model.write(folder, [model.node(name, children=[body] + wheel_list)])


def four_wheels(x, y, front, rear, size, width, offset):
    return [(n, sx * x, y, z, size, width, offset) for n, sx, z in
            (("FL", -1, front), ("FR", 1, front), ("RL", -1, rear), ("RR", 1, rear))]


def cars(folder):
    side_glass = lambda x, y0, y1, z0, z1: [((s * x, (y0 + y1) / 2, (z0 + z1) / 2), (0.03, y1 - y0, z1 - z0)) for s in (-1, 1)]
    head_lamps = lambda x, y, z, w, h: [((s * x, y, z), (w, h, 0.04)) for s in (-1, 1)]
    road_vehicle(folder, "Van_01", "VanBody",
                 {"Body": (None, [((0, 0.8, -0.15), (1.9, 1.4, 4.3))]), "Nose": (None, [((0, 0.45, 2.05), (1.86, 0.7, 0.5))])},
                 [((0, 1.0, 2.0), (1.7, 0.7, 0.08))] + side_glass(0.955, 0.95, 1.35, 1.0, 1.85),
                 head_lamps(0.7, 0.55, 2.31, 0.3, 0.15), (0.95, 2.3, -2.3, 0.2, 1.1, 1.8),
                 four_wheels(0.85, -0.25, 1.45, -1.45, 0.34, 0.6471, 0.33))
    road_vehicle(folder, "Pickup_01", "PickupBody",
                 {"Body": (None, [((0, 0.35, 0), (1.9, 0.9, 5.2))]), "Cab": (None, [((0, 1.25, 0.55), (1.8, 0.9, 1.9))]),
                  "Bed": ("Chassis", [((0, 0.81, -1.5), (1.7, 0.04, 2.0))])},
                 [((0, 1.3, 1.51), (1.6, 0.6, 0.06))] + side_glass(0.905, 1.05, 1.55, 0.0, 1.3),
                 head_lamps(0.7, 0.5, 2.61, 0.3, 0.15), (0.95, 2.6, -2.6, 0.05, 1.2, 1.35),
                 four_wheels(0.83, -0.28, 1.6, -1.6, 0.38, 0.6842, 0.3489))

    def spare(model, tyre_part):
        return [model.node("Spare_Tyre", tyre_part, "Tyre", translation=[0, 0.9, -2.25],
                           rotation=[math.sqrt(0.5), 0, 0, math.sqrt(0.5)], node_scale=[0.8, 0.25, 0.8])]

    road_vehicle(folder, "Offroader_01", "OffroaderBody",
                 {"Body": (None, [((0, 0.7, 0), (1.9, 1.1, 4.3))]), "Roof": (None, [((0, 1.45, -0.35), (1.8, 0.5, 2.7))])},
                 [((0, 1.45, 1.01), (1.7, 0.45, 0.06))] + side_glass(0.905, 1.3, 1.62, -1.5, 0.9),
                 head_lamps(0.7, 0.8, 2.16, 0.28, 0.16), (0.95, 2.15, -2.15, 0.25, 1.35, 1.05),
                 four_wheels(0.85, -0.3, 1.4, -1.4, 0.42, 0.7143, 0.3643), spare)
    road_vehicle(folder, "BoxTruck_01", "BoxTruckBody",
                 {"Box": (None, [((0, 1.85, -0.9), (2.44, 2.7, 5.0))]), "Cab": (None, [((0, 1.3, 2.55), (2.3, 1.9, 1.7))]),
                  "Chassis": ("Chassis", [((0, 0.35, 0.3), (1.0, 0.4, 6.6))])},
                 [((0, 1.75, 3.41), (2.1, 0.8, 0.06))] + side_glass(1.165, 1.45, 2.1, 2.0, 3.2),
                 head_lamps(0.85, 0.6, 3.41, 0.35, 0.18), (1.22, 3.4, -3.4, 0.35, 1.8, 3.2),
                 four_wheels(1.0, -0.2, 2.3, -1.9, 0.48, 0.625, 0.3187))


# ---- the levels' props and road --------------------------------------------------------------
#
# Props.gltf holds every prop a level places; each node is drawn in the content material of the
# same name under content/materials/LEVELS (a crown in whichever leaves the level grows). Trees,
# bushes, rocks, houses and barns fit the spaces the levels give them as sizes (a tree's height
# and crown, a house's walls), so a level scales one node per kind and its copies batch; fence
# and guardrail sections are laid end to end; the depot and the markers are in
# metres, as the levels build them.

# Metres per texture of the tiled surfaces, along x, y and z.
PER_METRE = (1.0, 1.0, 1.0)


def irregular_blob(part, centre, radii, rng, roughness=0.18, detail=1, flat_bottom=None):
    """A lumpy ball: an icosahedron split detail times, each corner pushed in or out by
    roughness, flat shaded; cut flat below flat_bottom (a height in the blob's units)."""
    t = (1 + math.sqrt(5)) / 2
    corners = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t), (0, -1, -t), (0, 1, -t),
               (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4), (11, 10, 2), (10, 7, 6),
             (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8), (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10),
             (8, 6, 7), (9, 8, 1)]
    points = [scale(c, 1 / length(c)) for c in corners]
    for _ in range(detail):
        middle = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in middle:
                m = [(points[a][i] + points[b][i]) / 2 for i in range(3)]
                points.append(scale(m, 1 / length(m)))
                middle[key] = len(points) - 1
            return middle[key]

        split = []
        for a, b, c in faces:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            split += [(a, ab, ca), (b, bc, ab), (c, ca, bc), (ab, bc, ca)]
        faces = split
    pushed = []
    for p in points:
        r = 1 + rng.uniform(-roughness, roughness)
        q = [centre[i] + p[i] * radii[i] * r for i in range(3)]
        if flat_bottom is not None:
            q[1] = max(q[1], flat_bottom)
        pushed.append(tuple(q))
    for a, b, c in faces:
        tri = [pushed[a], pushed[b], pushed[c]]
        normal = cross(sub(tri[1], tri[0]), sub(tri[2], tri[0]))
        if length(normal) < 1e-9:
            continue
        normal = scale(normal, 1 / length(normal))
        # Every face looks away from the centre, a face cut flat on the ground downwards.
        if dot(normal, sub(tri[0], centre)) < 0:
            tri, normal = tri[::-1], scale(normal, -1)
        part.fan(tri, normal)
    return part


def trunk(part, base, top, radius_low, radius_high, segments=8, per_metre_v=1.0):
    """A tapering, faceted trunk or branch from base to top, its bark laid around and up it."""
    axis = sub(top, base)
    height = length(axis)
    up = scale(axis, 1 / height)
    side = cross(up, (0, 0, 1)) if abs(up[2]) < 0.9 else cross(up, (1, 0, 0))
    side = scale(side, 1 / length(side))
    other = cross(up, side)

    def ring_point(centre, r, a):
        return tuple(centre[i] + (side[i] * math.cos(a) + other[i] * math.sin(a)) * r for i in range(3))

    for k in range(segments):
        a0, a1 = 2 * math.pi * k / segments, 2 * math.pi * (k + 1) / segments
        quad = [ring_point(base, radius_low, a0), ring_point(base, radius_low, a1),
                ring_point(top, radius_high, a1), ring_point(top, radius_high, a0)]
        normal = cross(sub(quad[1], quad[0]), sub(quad[3], quad[0]))
        normal = scale(normal, 1 / length(normal))
        mid_dir = tuple(side[i] * math.cos((a0 + a1) / 2) + other[i] * math.sin((a0 + a1) / 2) for i in range(3))
        if dot(normal, mid_dir) < 0:
            normal = scale(normal, -1)
            quad = quad[::-1]
            uvs = [(k / segments * 2, 0), (k / segments * 2, height / per_metre_v),
                   ((k + 1) / segments * 2, height / per_metre_v), ((k + 1) / segments * 2, 0)][::-1]
        else:
            uvs = [(k / segments * 2, 0), ((k + 1) / segments * 2, 0),
                   ((k + 1) / segments * 2, height / per_metre_v), (k / segments * 2, height / per_metre_v)]
        part.fan(quad, normal, uvs=uvs)


def cone_tier(part, y_low, y_high, radius, rng, segments=9):
    """One tier of a conifer: a ragged ring of branches drooping to y_low, closed below."""
    apex = (rng.uniform(-0.08, 0.08), y_high, rng.uniform(-0.08, 0.08))
    ring = []
    for k in range(segments):
        a = 2 * math.pi * (k + rng.uniform(-0.2, 0.2)) / segments
        r = radius * rng.uniform(0.8, 1.1)
        ring.append((r * math.cos(a), y_low + rng.uniform(-0.15, 0.15), r * math.sin(a)))
    centre = (0, y_low + (y_high - y_low) * 0.3, 0)
    for k in range(segments):
        part.polygon([ring[k], ring[(k + 1) % segments], apex], centre)
        part.polygon([ring[k], ring[(k + 1) % segments], (0, y_low + 0.25, 0)], (0, y_high, 0))


def trees(model, rng):
    """A conifer of three tiers and a broadleaf with a lumpy crown, each about 8 m tall: the
    levels scale them to the tree's height and crown."""
    conifer_trunk = Part()
    trunk(conifer_trunk, (0, 0, 0), (0, 6.5, 0), 0.28, 0.08, per_metre_v=2.0)
    conifer_crown = Part(PER_METRE)
    for y_low, y_high, radius in ((1.4, 4.6, 2.0), (3.0, 6.3, 1.55), (4.7, 8.0, 1.05)):
        cone_tier(conifer_crown, y_low, y_high, radius, rng)
    broadleaf_trunk = Part()
    trunk(broadleaf_trunk, (0, 0, 0), (0, 3.6, 0), 0.3, 0.2, per_metre_v=2.0)
    for end in ((1.2, 4.6, 0.4), (-1.0, 4.9, -0.6), (0.2, 5.2, 1.1)):
        trunk(broadleaf_trunk, (0, 3.2, 0), end, 0.16, 0.07, segments=6, per_metre_v=2.0)
    broadleaf_crown = Part(PER_METRE)
    for centre, radius in (((0, 5.2, 0), 2.1), ((1.3, 4.7, 0.5), 1.5), ((-1.2, 4.9, -0.6), 1.5),
                           ((0.3, 4.6, 1.3), 1.4), ((-0.2, 6.3, -0.1), 1.4), ((0.4, 4.4, -1.3), 1.3)):
        irregular_blob(broadleaf_crown, centre, (radius, radius * 0.85, radius), rng, roughness=0.16)
    return [model.node("ConiferTrunk", conifer_trunk, "Bark"), model.node("ConiferCrown", conifer_crown, "Leaves"),
            model.node("BroadleafTrunk", broadleaf_trunk, "Bark"),
            model.node("BroadleafCrown", broadleaf_crown, "Leaves")]


def bush_and_rocks(model, rng):
    """A bush of three clumps and three rocks, each within the unit sphere the levels scale."""
    bush = Part((0.5, 0.5, 0.5))
    for centre, r in (((0, -0.05, 0), 0.42), ((0.22, -0.12, 0.12), 0.3), ((-0.2, -0.1, -0.12), 0.32)):
        irregular_blob(bush, centre, (r, r * 0.9, r), rng, roughness=0.2, flat_bottom=-0.4)
    nodes = [model.node("Bush", bush, "Bush")]
    for k, (squash, rough) in enumerate(((0.8, 0.22), (0.6, 0.3), (0.85, 0.2)), start=1):
        # Sunk a little into the ground the levels stand it on (the sphere's bottom, -0.5).
        rock = Part((0.5, 0.5, 0.5))
        irregular_blob(rock, (0, -0.4 + 0.45 * squash, 0), (0.5, 0.5 * squash, 0.5), rng, roughness=rough,
                       flat_bottom=-0.4)
        nodes.append(model.node("Rock_%d" % k, rock, "Rock"))
    return nodes


def fence_and_guardrail(model):
    """A fence section of 3 m (two posts, two rails) and a guardrail section of 4 m (a post and
    a ribbed beam), both along z, laid end to end."""
    fence = Part((1.0, 1.0, 1.0))
    for z in (-1.5, 1.5):
        fence.box((-0.07, 0.0, z - 0.07), (0.07, 1.15, z + 0.07), bevel=0.015)
        fence.wedge([(z - 0.07, 1.15), (z + 0.07, 1.15), (z, 1.25)], -0.07, 0.07)
    for y in (0.45, 0.9):
        fence.box((-0.03, y - 0.07, -1.5), (0.03, y + 0.07, 1.5), bevel=0.01)
    guardrail = Part()
    guardrail.box((-0.06, 0.0, -0.05), (0.06, 0.75, 0.05), bevel=0.01)
    guardrail.box((-0.1, 0.5, -0.06), (0.0, 0.56, 0.06))
    for y0, y1, x in ((0.5, 0.6, -0.16), (0.6, 0.7, -0.13), (0.7, 0.8, -0.16)):
        guardrail.box((x - 0.02, y0, -2.0), (x + 0.02, y1, 2.0), bevel=0.005)
    return [model.node("FenceSection", fence, "Fence"), model.node("GuardrailSection", guardrail, "Rail")]


def roof_slab(part, half_x, half_z, eaves, ridge, overhang, thickness, tile=(1.0, 1.0)):
    """The two slopes of a pitched roof as slabs, each with its edges closed; the texture's rows
    run along the ridge, tile (along the ridge, down the slope) apart."""
    for sign in (-1, 1):
        out_x = sign * (half_x + overhang)
        low_y = eaves - overhang * (ridge - eaves) / half_x
        top = [(out_x, low_y, -half_z - overhang), (0, ridge, -half_z - overhang),
               (0, ridge, half_z + overhang), (out_x, low_y, half_z + overhang)]
        bottom = [(p[0], p[1] - thickness, p[2]) for p in top]
        inside = (sign * half_x * 0.3, (eaves + ridge) / 2 - thickness * 3, 0)
        slope = math.hypot(half_x + overhang, ridge - low_y) / tile[1]
        normal = cross(sub(top[1], top[0]), sub(top[2], top[0]))
        normal = scale(normal, 1 / length(normal))
        uvs = [(top[k][2] / tile[0], v) for k, v in ((0, 0.0), (1, slope), (2, slope), (3, 0.0))]
        if normal[1] < 0:
            part.fan(top[::-1], scale(normal, -1), uvs=uvs[::-1])
        else:
            part.fan(top, normal, uvs=uvs)
        part.polygon(bottom, (inside[0], inside[1] + 50, 0))
        for a, b in ((0, 1), (1, 2), (2, 3), (3, 0)):
            part.polygon([top[a], top[b], bottom[b], bottom[a]], (sign * half_x * 0.5, (eaves + ridge) / 2 - thickness / 2, 0))


def walls_with_gables(part, half_x, half_z, height, ridge):
    """Four walls from the ground to height and the gable ends under a ridge along z."""
    part.box((-half_x, 0, -half_z), (half_x, height, half_z))
    for sign in (-1, 1):
        z = sign * half_z
        part.polygon([(-half_x, height, z), (half_x, height, z), (0, ridge, z)], (0, height, 0))


def panes(part, specs, depth=0.03):
    """Windows or doors standing depth proud of a wall and as far into it: each (axis the wall
    faces along, 0 x or 2 z; the wall's place on that axis; the centre along the wall; the centre
    height; width; height)."""
    for axis, wall, along, up, width, tall in specs:
        if axis == 0:
            part.box((wall - depth, up - tall / 2, along - width / 2), (wall + depth, up + tall / 2, along + width / 2))
        else:
            part.box((along - width / 2, up - tall / 2, wall - depth), (along + width / 2, up + tall / 2, wall + depth))


def buildings(model):
    """A house (walls, a pitched roof with a chimney, windows, doors) and a barn in the unit
    space the levels scale to each building's walls: x and z from -0.5 to 0.5, the walls from
    the ground to 1; and a depot shed in metres."""
    # Texture sizes for a house about 8 by 5 by 9 m, so bricks come out brick sized.
    house_walls = Part((0.25, 0.4, 0.22))
    walls_with_gables(house_walls, 0.5, 0.5, 1.0, 1.45)
    house_roof = Part((0.25, 0.4, 0.22))
    roof_slab(house_roof, 0.5, 0.5, 1.0, 1.45, 0.06, 0.03, tile=(0.22, 0.2))
    house_roof.box((0.18, 1.1, 0.22), (0.28, 1.6, 0.32))
    windows = []
    for sign in (-1, 1):
        for along in (-0.3, 0.3):
            windows.append((0, sign * 0.5, along, 0.6, 0.16, 0.28))
            windows.append((2, sign * 0.5, along * 0.8, 0.6, 0.16, 0.28))
    house_windows = Part()
    panes(house_windows, windows, depth=0.006)
    house_door = Part()
    panes(house_door, [(0, s * 0.5, 0.0, 0.24, 0.13, 0.48) for s in (-1, 1)], depth=0.008)
    barn_walls = Part((0.2, 0.4, 0.2))
    walls_with_gables(barn_walls, 0.5, 0.5, 1.0, 1.6)
    barn_roof = Part((0.2, 0.4, 0.2))
    roof_slab(barn_roof, 0.5, 0.5, 1.0, 1.6, 0.05, 0.03, tile=(0.2, 0.2))
    barn_door = Part((0.2, 0.4, 0.2))
    panes(barn_door, [(0, s * 0.5, 0.0, 0.38, 0.36, 0.76) for s in (-1, 1)], depth=0.008)
    # The depot shed: a back wall and two ends of ribbed sheet, open to the road (+x), under a
    # shallow roof, with the band that marks it as a depot from afar.
    shell = Part((2.0, 2.0, 2.0))
    shell.box((-4.7, 0, -7.0), (-4.3, 6.0, 7.0))
    for z in (-7.0, 7.0):
        shell.box((-4.5, 0, z - 0.2), (4.5, 6.0, z + 0.2))
    for k in range(15):
        z = -6.5 + k * (13.0 / 14)
        shell.box((-4.3, 0, z - 0.05), (-4.22, 6.0, z + 0.05))
    for x in (-2.0, 0.5, 3.0):
        for z in (-7.0, 7.0):
            shell.box((x - 0.05, 0, z - 0.28 * (1 if z < 0 else -1) - 0.04), (x + 0.05, 6.0, z - 0.28 * (1 if z < 0 else -1) + 0.04))
    depot_roof = Part((2.0, 2.0, 2.0))
    depot_roof.wedge([(-7.5, 6.0), (7.5, 6.0), (7.5, 6.35), (-7.5, 6.35)], -5.0, 5.0)
    depot_roof.wedge([(-7.5, 6.35), (7.5, 6.35), (7.5, 6.6), (-7.5, 6.6)], -4.0, 0.0)
    depot_band = Part()
    depot_band.box((4.5, 5.1, -7.0), (4.7, 5.9, 7.0))
    for z in (-7.0, 7.0):
        depot_band.box((4.3, 0.0, z - 0.25), (4.7, 5.1, z + 0.25))
    return [model.node("HouseWalls", house_walls, "WallBrick"), model.node("HouseRoof", house_roof, "Roof"),
            model.node("HouseWindows", house_windows, "Window"), model.node("HouseDoor", house_door, "Door"),
            model.node("BarnWalls", barn_walls, "Barn"), model.node("BarnRoof", barn_roof, "Shed"),
            model.node("BarnDoor", barn_door, "Door"),
            model.node("DepotShell", shell, "Shed"), model.node("DepotRoof", depot_roof, "Roof"),
            model.node("DepotBand", depot_band, "DeliveryFlag")]


def panel(part, half_w, half_h, centre_y, thickness):
    """A flat sign panel facing both ways along z, its face texture laid once over each side."""
    z = thickness / 2
    low, high = centre_y - half_h, centre_y + half_h
    part.fan([(-half_w, low, z), (half_w, low, z), (half_w, high, z), (-half_w, high, z)], (0, 0, 1),
             uvs=[(0, 0), (1, 0), (1, 1), (0, 1)])
    part.fan([(half_w, low, -z), (-half_w, low, -z), (-half_w, high, -z), (half_w, high, -z)], (0, 0, -1),
             uvs=[(0, 0), (1, 0), (1, 1), (0, 1)])
    for a, b in (((-half_w, low), (half_w, low)), ((half_w, low), (half_w, high)), ((half_w, high), (-half_w, high)),
                 ((-half_w, high), (-half_w, low))):
        part.polygon([(a[0], a[1], -z), (b[0], b[1], -z), (b[0], b[1], z), (a[0], a[1], z)], (0, centre_y, 0))


def signs_and_lamps(model):
    """A road sign (a post under a face 1.2 by 0.9 m at 2.5 m) in two faces, and a street lamp
    whose arm leans 1.2 m out along -z."""
    post = Part()
    post.cylinder((0, 1.3, 0), 1, 0.06, 2.6, segments=10)
    post.box((-0.05, 2.45, 0.03), (0.05, 2.55, 0.06))
    sign_face = Part()
    panel(sign_face, 0.6, 0.45, 2.5, 0.05)
    warning_face = Part()
    panel(warning_face, 0.55, 0.55, 2.55, 0.05)
    lamp_post = Part()
    lamp_post.cylinder((0, 2.5, 0), 1, 0.09, 5.0, segments=10)
    lamp_post.cylinder((0, 0.4, 0), 1, 0.14, 0.8, segments=10)
    lamp_post.box((-0.05, 4.85, -1.3), (0.05, 4.95, 0.0), bevel=0.01)
    lamp_post.box((-0.2, 4.85, -1.45), (0.2, 5.0, -0.95), bevel=0.03)
    lamp_head = Part()
    lamp_head.box((-0.16, 4.75, -1.4), (0.16, 4.85, -1.0), bevel=0.02)
    return [model.node("SignPost", post, "Pole"), model.node("SignFace", sign_face, "SignFace"),
            model.node("WarningFace", warning_face, "Warning"), model.node("LampPost", lamp_post, "Pole"),
            model.node("LampHead", lamp_head, "Lamp")]


def markers(model):
    """What marks a delivery bay and a finish, in metres about the ground under them: an arch
    over the bay's far end (at z = 2) and the lights that glow on it and in a ring round the
    7.6 by 14 m bay; and an arch across the road of posts, a chequered banner with a chequered
    line on the road, and its lights."""
    ring = Part()
    for sign in (-1, 1):
        ring.box((sign * 3.8 - 0.2, 0.0, -12.0), (sign * 3.8 + 0.2, 0.05, 2.0))
    for z in (-12.0, 2.0):
        ring.box((-3.8, 0.0, z - 0.2), (3.8, 0.05, z + 0.2))
    for k in range(3):
        z = -9.0 + k * 3.5
        for sign in (-1, 1):
            ring.polygon([(0, 0.0, z + 1.0), (sign * 2.2, 0.0, z - 0.4), (sign * 2.2, 0.0, z - 1.1), (0, 0.0, z + 0.3)],
                         (0, -1, z))
    delivery_arch = Part()
    for sign in (-1, 1):
        delivery_arch.box((sign * 5.0 - 0.18, 0, 1.82), (sign * 5.0 + 0.18, 5.6, 2.18), bevel=0.04)
    delivery_arch.box((-5.2, 5.6, 1.78), (5.2, 6.1, 2.22), bevel=0.05)
    delivery_light = ring
    delivery_light.box((-4.6, 5.2, 1.86), (4.6, 5.55, 2.14), bevel=0.05)
    for sign in (-1, 1):
        delivery_light.box((sign * 5.0 - 0.22, 4.2, 1.78), (sign * 5.0 + 0.22, 4.5, 2.22))
    arch = Part()
    for sign in (-1, 1):
        arch.box((sign * 5.5 - 0.3, 0, -0.3), (sign * 5.5 + 0.3, 6.2, 0.3), bevel=0.05)
        arch.box((sign * 5.5 - 0.45, 0, -0.45), (sign * 5.5 + 0.45, 0.4, 0.45), bevel=0.05)
    arch.box((-5.8, 5.9, -0.25), (5.8, 6.3, 0.25), bevel=0.05)
    banner = Part()
    banner.fan([(-5.2, 4.5, 0.16), (5.2, 4.5, 0.16), (5.2, 5.8, 0.16), (-5.2, 5.8, 0.16)], (0, 0, 1),
               uvs=[(0, 0), (1, 0), (1, 1), (0, 1)])
    banner.fan([(5.2, 4.5, -0.16), (-5.2, 4.5, -0.16), (-5.2, 5.8, -0.16), (5.2, 5.8, -0.16)], (0, 0, -1),
               uvs=[(0, 0), (1, 0), (1, 1), (0, 1)])
    banner.box((-5.2, 4.45, -0.15), (5.2, 4.5, 0.15))
    arch_lights = Part()
    for sign in (-1, 1):
        arch_lights.box((sign * 5.5 - 0.34, 6.3, -0.34), (sign * 5.5 + 0.34, 6.6, 0.34), bevel=0.05)
        for y in (1.5, 2.5, 3.5):
            for z in (-0.31, 0.31):
                arch_lights.box((sign * 5.5 - 0.14, y, z - 0.02), (sign * 5.5 + 0.14, y + 0.4, z + 0.02))
    # The line on the road is part of the banner's node: one draw for both.
    banner.fan([(-4.0, 0.03, -0.6), (-4.0, 0.03, 0.6), (4.0, 0.03, 0.6), (4.0, 0.03, -0.6)], (0, 1, 0),
               uvs=[(0, 0), (0, 0.5), (1, 0.5), (1, 0)])
    return [model.node("DeliveryArch", delivery_arch, "Pole"), model.node("DeliveryLights", delivery_light, "DeliveryLight"),
            model.node("ArchFrame", arch, "FinishDark"), model.node("ArchBanner", banner, "FinishBanner"),
            model.node("ArchLights", arch_lights, "FinishLamp")]


def cargo_crate(part):
    """A crate in the unit cube: a box inside a frame of boards on every edge, bands round it."""
    part.box((-0.46, -0.46, -0.46), (0.46, 0.46, 0.46))
    for a in range(3):
        for s1 in (-1, 1):
            for s2 in (-1, 1):
                low, high = [0.0] * 3, [0.0] * 3
                low[a], high[a] = -0.5, 0.5
                for b, s in (((a + 1) % 3, s1), ((a + 2) % 3, s2)):
                    low[b], high[b] = sorted((s * 0.5, s * 0.4))
                part.box(low, high)
    for side in (-1, 1):
        part.box((-0.4, -0.04, min(side * 0.46, side * 0.5)), (0.4, 0.04, max(side * 0.46, side * 0.5)))
    return part


def hill(segments=18, rings=5):
    """A dome over the unit sphere's upper half (radius 0.5), smooth, with a short skirt below
    its rim: the levels scale it into the broad hills along the ground's edge. The lower half a
    whole sphere would bury is left out."""
    part = Part()

    def on_dome(latitude, angle):
        n = (math.cos(latitude) * math.cos(angle), math.sin(latitude), math.cos(latitude) * math.sin(angle))
        return scale(n, 0.5), n

    for k in range(segments):
        a0, a1 = 2 * math.pi * k / segments, 2 * math.pi * (k + 1) / segments
        rim0, rim1 = on_dome(0, a0)[0], on_dome(0, a1)[0]
        skirt = [(rim0[0], -0.05, rim0[2]), rim0, rim1, (rim1[0], -0.05, rim1[2])]
        outward = [on_dome(0, a)[1] for a in (a0, a0, a1, a1)]
        part.fan(skirt, None, outward)
        for r in range(rings):
            l0, l1 = math.pi / 2 * r / rings, math.pi / 2 * (r + 1) / rings
            corners = [on_dome(l0, a0), on_dome(l1, a0), on_dome(l1, a1), on_dome(l0, a1)]
            if r == rings - 1:
                corners = corners[:2] + corners[3:]
            part.fan([c[0] for c in corners], None, [c[1] for c in corners])
    return part


def props(folder):
    """Props.gltf: the levels' props, side by side for an editor's view."""
    model = Model("Props")
    rng = random.Random(16)
    nodes = (trees(model, rng) + bush_and_rocks(model, rng) + fence_and_guardrail(model) + buildings(model)
             + signs_and_lamps(model) + markers(model) + [model.node("Crate", cargo_crate(Part((0.5, 0.5, 0.5))), "Crate"), model.node("Hill", hill(), "Hill")])
    roots = []
    for k, index in enumerate(nodes):
        model.nodes[index]["translation"] = [float((k % 8) * 12), 0.0, float((k // 8) * 12)]
        roots.append(index)
    model.write(folder, roots)


def road(folder):
    """Road.gltf: `Strip`, a road 1 wide (x) and 1 long (z) with a verge 0.2 wide on each side a
    little below it, and `Lane`, the road alone with shoulders sloping 0.05 down to each side, as
    the built-in RoadStrip. u runs along the road (0 to 1 over its length), v across the verges
    and the road as make-textures.py lays the road texture out (asphalt from 1/7 to 6/7)."""
    across = 1.4

    def v(x):
        return (x + across / 2) / across

    strip = Part()
    for x0, x1, y in ((-0.7, -0.5, -0.004), (-0.5, 0.5, 0.0), (0.5, 0.7, -0.004)):
        strip.fan([(x0, y, -0.5), (x0, y, 0.5), (x1, y, 0.5), (x1, y, -0.5)], (0, 1, 0),
                  uvs=[(0, v(x0)), (1, v(x0)), (1, v(x1)), (0, v(x1))])
    lane = Part()
    lane.fan([(-0.5, 0, -0.5), (-0.5, 0, 0.5), (0.5, 0, 0.5), (0.5, 0, -0.5)], (0, 1, 0),
             uvs=[(0, v(-0.5)), (1, v(-0.5)), (1, v(0.5)), (0, v(0.5))])
    for sign in (-1, 1):
        top_edge, low_edge = sign * 0.5, sign * 0.55
        quad = [(top_edge, 0, -0.5), (top_edge, 0, 0.5), (low_edge, -0.05, 0.5), (low_edge, -0.05, -0.5)]
        normal = cross(sub(quad[1], quad[0]), sub(quad[2], quad[0]))
        normal = scale(normal, 1 / length(normal))
        uvs = [(0, v(top_edge)), (1, v(top_edge)), (1, v(top_edge)), (0, v(top_edge))]
        if normal[1] < 0:
            quad, uvs, normal = quad[::-1], uvs[::-1], scale(normal, -1)
        lane.fan(quad, normal, uvs=uvs)
    model = Model("Road")
    model.write(folder, [model.node("Strip", strip, "Road"), model.node("Lane", lane, "Road", translation=[0, 0, 2])])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "content", "models")
    os.makedirs(folder, exist_ok=True)
    tractor(folder)
    trailer(folder)
    cargo(folder)
    cars(folder)
    props(folder)
    road(folder)


if __name__ == "__main__":
    main()
