#!/usr/bin/env python3
"""Builds the game's ten levels from short descriptions.

Writes content/templates/LEVELS/Career_01..05.json and TimeTrial_01..05.json (each a level's
ground, road, props, spawn point, missions, finish and autopilot waypoints),
content/materials/LEVELS/*.json (their colours, textures and glow), content/meshes/LEVELS
(the bends' road) and content/config/level_routes.json (each
level's time limit and the autopilot's route through it, as scenario steps).

Every level is a road laid from straights, bends, hills and bridges; trailers, delivery points
and the finish are placed at distances along that road, and props are scattered beside it with
a fixed seed, so the output is the same on every run:
`scripts/make-levels.py && git diff --stat content`. `scripts/make-levels.py DIR` writes into
the content folder DIR instead.
"""
import json
import math
import pathlib
import random
import sys

# The content folder: the repository's, or the one given (which must hold the gameplay scene and
# the test track's template, which this adds to).
ROOT = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent / "content"
TEMPLATES = ROOT / "templates" / "LEVELS"
MATERIAL_FOLDER = ROOT / "materials" / "LEVELS"
ROUTES = ROOT / "config" / "level_routes.json"
GAMEPLAY = ROOT / "scenes" / "GamePlay.json"
# The gameplay scene's vehicles in inventory order: vehicle 0, every player's, has the pin.
VEHICLES = ["CARS/Tractor_01", "CARS/Van_01", "CARS/Pickup_01", "CARS/BoxTruck_01", "CARS/Offroader_01"]
MODES = [("Career", "CareerMode"), ("TimeTrial", "TimeTrialMode")]

ROAD_WIDTH = 8.0
VERGE_WIDTH = 1.6
TILE = 100.0
# The player's vehicle as the gameplay scene's loader names it, and its coupling pin.
VEHICLE = "CarLoader/Tractor_01"
PIN = VEHICLE + "/PIN"

# Trailer_01's coupling point relative to its origin, and the tractor's pin relative to its own.
CONNECTOR_OFFSET = (0.0, 0.75, 4.5)
PIN_BEHIND_ORIGIN = 1.8
# The trailer's origin stands this high, so its connector meets the tractor's pin.
TRAILER_HEIGHT = 0.6
SPAWN_HEIGHT = 1.0
# The gap the tractor reverses across from its spawn point to a trailer waiting behind it.
COUPLING_GAP = 4.0

# Each level material: its colour, and optionally the texture it draws (content/textures/LEVELS,
# made by scripts/make-textures.py), how often that repeats over the surface's texture
# coordinates ([u, v]: a 100 m ground tile takes it 6.25 times, 16 m each) and the light it gives
# off unshaded (the markers, lamps and the depots' bands glow in shade as in sun).
MATERIALS = {
    "Grass": ([1, 1, 1], "Grass", [6.25, 6.25]),
    "DryGrass": ([1, 1, 1], "DryGrass", [6.25, 6.25]),
    "Dirt": ([1, 1, 1], "Dirt", [6.25, 6.25]),
    # The banks under hills' roads: the level's ground, tiled for a bank some 20 m across.
    "GrassBank": ([1, 1, 1], "Grass", [1.5, 1.5]),
    "DryGrassBank": ([1, 1, 1], "DryGrass", [1.5, 1.5]),
    "DirtBank": ([1, 1, 1], "Dirt", [1.5, 1.5]),
    # The hills stand far off, where a texture would blur to its mean colour anyway: plain.
    "Hill": ([0.3, 0.5, 0.22], None, None),
    "HillDry": ([0.58, 0.54, 0.32], None, None),
    # The road's pieces are laid some 10 m long, one texture each (make-textures.py).
    "Road": ([1, 1, 1], "Road", None),
    "RoadSand": ([1, 1, 1], "RoadSand", None),
    "Asphalt": ([1, 1, 1], "Asphalt", [8, 2]),
    "Concrete": ([1, 1, 1], "Concrete", [3, 1]),
    "Bark": ([1, 1, 1], "Bark", None),
    "Leaves": ([0.45, 0.75, 0.38], "Leaves", [0.5, 0.5]),
    "LeavesDark": ([0.28, 0.55, 0.32], "Leaves", [0.5, 0.5]),
    "LeavesAutumn": ([0.95, 0.62, 0.25], "Leaves", [0.5, 0.5]),
    "Bush": ([0.42, 0.7, 0.36], "Leaves", None),
    "Rock": ([1, 1, 1], "Rock", None),
    "Fence": ([1, 1, 1], "Wood", None),
    "Crate": ([1, 1, 1], "Wood", None),
    "Door": ([0.7, 0.62, 0.58], "Wood", None),
    "Barn": ([1, 1, 1], "BarnWood", None),
    "WallBrick": ([1, 1, 1], "Brick", None),
    "WallPlaster": ([1, 1, 1], "Plaster", None),
    "Roof": ([1, 1, 1], "RoofTiles", None),
    "Window": ([0.45, 0.65, 0.85], None, None),
    "Shed": ([0.55, 0.6, 0.66], None, None),
    "Water": ([0.2, 0.45, 0.75], None, None),
    "Rail": ([0.85, 0.85, 0.88], None, None),
    "Pole": ([0.75, 0.75, 0.76], None, None),
    "SignFace": ([1, 1, 1], "SignFace", None),
    "WarningFace": ([1, 1, 1], "WarningFace", None),
    "Warning": ([0.95, 0.65, 0.1], None, None),
    "Wheat": ([1, 1, 1], "Wheat", [10, 8]),
    "Ploughed": ([1, 1, 1], "Ploughed", [10, 8]),
    "Flag": ([0.95, 0.15, 0.1], None, None),
    "Lamp": ([1.0, 0.93, 0.6], None, None, [0.8, 0.72, 0.4]),
    "Delivery": ([0.15, 0.75, 0.3], None, None, [0.05, 0.3, 0.1]),
    "DeliveryLight": ([0.6, 1.0, 0.6], None, None, [0.5, 0.9, 0.5]),
    "DeliveryFlag": ([0.1, 0.9, 0.35], None, None, [0.05, 0.5, 0.2]),
    "Bonus": ([1.0, 0.82, 0.1], None, None, [0.6, 0.45, 0.05]),
    "BonusBanner": ([1.0, 0.82, 0.1], "Checks", [1, 1]),
    "FinishDark": ([0.08, 0.08, 0.1], None, None),
    "FinishBanner": ([1, 1, 1], "Checks", [1, 1]),
    "FinishLamp": ([1.0, 0.97, 0.85], None, None, [0.9, 0.85, 0.7]),
    "StartBanner": ([0.2, 0.85, 0.35], "Checks", [1, 1]),
    "StartLamp": ([0.5, 1.0, 0.55], None, None, [0.3, 0.85, 0.35]),
}
# The props' models (scripts/make-models.py): one node per part, drawn in a level material.
PROPS = "models/Props.gltf#"
ROAD_MODEL = "models/Road.gltf#"
# Road pieces are cut about this long: the road texture's dashes repeat once per piece.
ROAD_PIECE = 10.0


def r4(value):
    return round(value, 4)


def vec(*values):
    return [r4(v) for v in values]


def forward(heading):
    a = math.radians(heading)
    return (math.sin(a), math.cos(a))


def right(heading):
    a = math.radians(heading)
    return (math.cos(a), -math.sin(a))


def mesh(name, material):
    return {"type": "MeshRenderer", "fields": {"mesh": name, "material": "LEVELS/" + material}}


def flat(name, material):
    """A surface that lies under everything (ground, road, a field): it receives the sun's shadow
    but casts none, which would only fill the shadow map."""
    renderer = mesh(name, material)
    renderer["fields"]["shadowCastingMode"] = "Off"
    return renderer


def prop(name, material):
    return mesh(PROPS + name, material)


def material_entry(colour, texture, tiling, emission=None):
    entry = {"colors": {"_Color": colour + [1]}}
    if tiling:
        entry["colors"]["_MainTex_ST"] = tiling + [0, 0]
    if emission:
        entry["colors"]["_EmissionColor"] = emission + [1]
    if texture:
        entry["textures"] = {"_MainTex": "LEVELS/" + texture}
    return entry


# The bends' meshes the levels use, by resource path: written with the levels.
BEND_MESHES = {}


def bend_mesh(turn, radius, degrees):
    """The resource path of a mesh of road (asphalt and verges, as Road.gltf#Strip lays them out)
    turning `degrees` about a centre `radius` metres to the right ("R") or left ("L"), in the
    frame of its chord: its ends meet the chord's ends, its middle crosses the chord's middle."""
    path = f"LEVELS/Bend{turn}_{radius:g}_{degrees:g}"
    if path in BEND_MESHES:
        return path
    side = 1.0 if turn == "R" else -1.0
    half = math.radians(degrees) / 2
    centre_x = side * radius * math.cos(half)
    across = ROAD_WIDTH + 2 * VERGE_WIDTH
    # Across the piece from its left edge: the verge, the asphalt and the other verge, the verges
    # a little lower, as the road's strip has them.
    bands = [(-across / 2, -ROAD_WIDTH / 2, -0.004), (-ROAD_WIDTH / 2, ROAD_WIDTH / 2, 0.0), (ROAD_WIDTH / 2, across / 2, -0.004)]
    rows = 4
    positions, uvs, indices = [], [], []
    for left, right, lift in bands:
        first = len(positions)
        for k in range(rows + 1):
            phi = -half + 2 * half * k / rows
            for lateral in (left, right):
                r = radius - side * lateral
                positions.append([r4(centre_x - side * r * math.cos(phi)), lift, r4(r * math.sin(phi))])
                uvs.append([r4(k / rows * radius * 2 * half / ROAD_PIECE), r4((lateral + across / 2) / across)])
        for k in range(rows):
            i = first + 2 * k
            indices += [i, i + 2, i + 3, i, i + 3, i + 1]
    BEND_MESHES[path] = {"positions": positions, "normals": [[0, 1, 0]] * len(positions), "uvs": uvs, "indices": indices}
    return path


def pieces(length, piece=ROAD_PIECE):
    """How many pieces of about `piece` metres a stretch of road is cut into, and their length."""
    count = max(1, round(length / piece))
    return count, length / count


def box_collider(size=None, center=None, trigger=False):
    fields = {}
    if trigger:
        fields["isTrigger"] = True
    if size is not None:
        fields["size"] = vec(*size)
    if center is not None:
        fields["center"] = vec(*center)
    return {"type": "BoxCollider", "fields": fields} if fields else {"type": "BoxCollider"}


def obj(name, position=None, rotation=None, scale=None, components=None, children=None, tag=None, active=None):
    entry = {"name": name}
    if tag:
        entry["tag"] = tag
    if active is not None:
        entry["active"] = active
    transform = {}
    if position is not None:
        transform["position"] = vec(*position)
    if rotation is not None and any(abs(r) > 1e-9 for r in rotation):
        transform["rotation"] = vec(*rotation)
    if scale is not None:
        transform["scale"] = vec(*scale)
    if transform:
        entry["transform"] = transform
    if components:
        entry["components"] = components
    if children:
        entry["children"] = children
    return entry


class Road:
    """The road's centre line, laid segment by segment from a start pose.

    Segments: ("S", length) a straight; ("L"|"R", radius, degrees) a bend to the left or right;
    ("HILL", up, top, down, height) and ("BRIDGE", up, deck, down, height) straights that climb
    over a crest or a river and come back down.
    """

    def __init__(self, start, heading, segments):
        self.points = [(start[0], start[1], heading, 0.0)]  # x, z, heading, distance along
        self.pieces = []  # (kind, start point, end point, heading, data)
        x, z = start
        s = 0.0
        for segment in segments:
            kind = segment[0]
            if kind in ("S", "HILL", "BRIDGE"):
                length = segment[1] if kind == "S" else sum(segment[1:4])
                dx, dz = forward(heading)
                end = (x + dx * length, z + dz * length)
                self.pieces.append((kind, (x, z), end, heading, segment))
                count = max(1, math.ceil(length / 20.0))
                for i in range(1, count + 1):
                    f = i / count
                    self.points.append((x + dx * length * f, z + dz * length * f, heading, s + length * f))
                x, z = end
                s += length
            else:
                radius, degrees = segment[1], segment[2]
                turn = 1.0 if kind == "R" else -1.0
                steps = max(2, int(math.ceil(degrees / 10.0)))
                step_angle = degrees / steps
                chord = 2.0 * radius * math.sin(math.radians(step_angle) / 2.0)
                for _ in range(steps):
                    mid_heading = heading + turn * step_angle / 2.0
                    dx, dz = forward(mid_heading)
                    end = (x + dx * chord, z + dz * chord)
                    self.pieces.append(("B", (x, z), end, mid_heading, segment))
                    x, z = end
                    heading += turn * step_angle
                    s += chord
                    self.points.append((x, z, heading, s))
        self.length = s

    def pose(self, distance):
        """Point and heading at a distance along the road (on the chord polyline)."""
        travelled = 0.0
        for index, (_, a, b, heading, _) in enumerate(self.pieces):
            length = math.dist(a, b)
            if travelled + length >= distance or index == len(self.pieces) - 1:
                f = max(0.0, min(1.0, (distance - travelled) / length))
                return (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f), heading
            travelled += length

    def kinds_between(self, start, end):
        """The kinds of piece the road runs through between two distances."""
        kinds = set()
        travelled = 0.0
        for kind, a, b, _, _ in self.pieces:
            length = math.dist(a, b)
            if travelled < end and travelled + length > start:
                kinds.add(kind)
            travelled += length
        return kinds

    def offset(self, distance, lateral):
        (x, z), heading = self.pose(distance)
        rx, rz = right(heading)
        return (x + rx * lateral, z + rz * lateral), heading

    def distance_to(self, point):
        best = float("inf")
        for _, a, b, _, _ in self.pieces:
            ax, az = a
            bx, bz = b
            dx, dz = bx - ax, bz - az
            length2 = dx * dx + dz * dz
            t = max(0.0, min(1.0, ((point[0] - ax) * dx + (point[1] - az) * dz) / length2)) if length2 else 0.0
            best = min(best, math.dist(point, (ax + dx * t, az + dz * t)))
        return best

    def bounds(self):
        xs = [p[0] for p in self.points]
        zs = [p[1] for p in self.points]
        return min(xs), max(xs), min(zs), max(zs)


class LevelBuilder:
    def __init__(self, spec):
        self.spec = spec
        self.name = spec["name"]
        # Every level starts at the origin heading along +z: only the one being played is live.
        self.road = Road((0.0, 0.0), 0.0, spec["road"])
        self.rng = random.Random(spec["seed"])
        self.keep_out = []  # (x, z, radius): places props stay away from
        self.route_points = []  # (name, x, z)
        self.steps = []
        self.bend_points = 0  # route waypoints named P1, P2, ... so far

    def require(self, what, start, end, allowed):
        """Stops the build when a placed part would not stand on level road of the allowed kinds."""
        kinds = self.road.kinds_between(start, end)
        if not kinds <= set(allowed) or end > self.road.length:
            raise SystemExit(f"{self.name}: {what} between {start:.0f} and {end:.0f} m runs over {sorted(kinds)}"
                             f" (the road is {self.road.length:.0f} m)")

    def ref(self, path):
        return "@" + self.name + "/" + path

    def route_path(self, name):
        return "World/" + self.name + "/Route/" + name

    # ---- ground and road -------------------------------------------------------------------

    def ground(self):
        x0, x1, z0, z1 = self.road.bounds()
        margin = 90.0
        first_x = math.floor((x0 - margin) / TILE)
        last_x = math.ceil((x1 + margin) / TILE)
        first_z = math.floor((z0 - margin) / TILE)
        last_z = math.ceil((z1 + margin) / TILE)
        self.ground_bounds = (first_x * TILE, last_x * TILE, first_z * TILE, last_z * TILE)
        tiles = []
        for i in range(first_x, last_x):
            for j in range(first_z, last_z):
                tiles.append(obj(f"Tile_{i - first_x}_{j - first_z}", position=((i + 0.5) * TILE, 0, (j + 0.5) * TILE),
                                 scale=(TILE, 1, TILE), tag="ground",
                                 components=[box_collider(size=(1, 1, 1), center=(0, -0.5, 0)),
                                             flat("Plane", self.spec["ground"])]))
        return tiles

    def road_pieces(self):
        """The road along the flat parts, asphalt, lines and verges in one textured strip, cut
        into pieces of about ROAD_PIECE metres; hills and bridges build their own climbing deck."""
        parts = []
        material = "RoadSand" if self.spec.get("verge") == "Sand" else "Road"
        for index, (kind, a, b, heading, segment) in enumerate(self.lead_in() + self.road.pieces + self.lead_out()):
            if kind in ("HILL", "BRIDGE"):
                parts.extend(self.rise(index, a, heading, segment))
                continue
            length = math.dist(a, b)
            y = 0.01 + 0.001 * (index % 5)
            if kind == "B":
                # A bend is laid chord by chord, each a piece of the ring it turns on.
                mid = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
                steps = max(2, math.ceil(segment[2] / 10.0))
                parts.append(obj(f"Road_{index}", position=(mid[0], y, mid[1]), rotation=(0, heading, 0),
                                 components=[flat(bend_mesh(segment[0], segment[1], segment[2] / steps), material)]))
                continue
            count, piece = pieces(length)
            for k in range(count):
                f = (k + 0.5) / count
                centre = (a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f)
                parts.append(obj(f"Road_{index}_{k}", position=(centre[0], y, centre[1]), rotation=(0, heading, 0),
                                 scale=(ROAD_WIDTH, 1, piece), components=[flat(ROAD_MODEL + "Strip", material)]))
        return parts

    LEAD = 30.0

    def lead_in(self):
        """The road as it runs on behind the start, so a level does not begin at a road's end."""
        _, a, _, heading, _ = self.road.pieces[0]
        fx, fz = forward(heading)
        back = (a[0] - fx * self.LEAD, a[1] - fz * self.LEAD)
        for k in range(4):
            self.keep_out.append((a[0] - fx * k * 10.0, a[1] - fz * k * 10.0, ROAD_WIDTH / 2 + VERGE_WIDTH + 4.0))
        return [("S", back, a, heading, ("S", self.LEAD))]

    def lead_out(self):
        """The road as it runs on past the end, beyond the finish."""
        _, _, b, heading, _ = self.road.pieces[-1]
        fx, fz = forward(heading)
        on = (b[0] + fx * self.LEAD, b[1] + fz * self.LEAD)
        for k in range(4):
            self.keep_out.append((b[0] + fx * k * 10.0, b[1] + fz * k * 10.0, ROAD_WIDTH / 2 + VERGE_WIDTH + 4.0))
        return [("S", b, on, heading, ("S", self.LEAD))]

    def rise(self, index, start, heading, segment):
        """A straight that climbs `height` over `up` metres, runs `top` metres and comes down over
        `down`: tilted deck boxes tagged "ground". A bridge crosses a river on its top, between rails."""
        kind, up, top, down, height = segment
        bridge = kind == "BRIDGE"
        fx, fz = forward(heading)
        thickness = 0.6
        parts = []

        def at(distance, lift):
            return (start[0] + fx * distance, lift, start[1] + fz * distance)

        def deck(name, centre, tilt, length, material):
            parts.append(obj(f"{name}_{index}", position=centre, rotation=(tilt, heading, 0),
                             scale=(ROAD_WIDTH, thickness, length), tag="ground",
                             components=[box_collider(), mesh("Box", material)]))
            t = math.radians(tilt)
            normal = (fx * math.sin(t), math.cos(t), fz * math.sin(t))
            lift = thickness / 2 + 0.012
            surface = tuple(c + n * lift for c, n in zip(centre, normal))
            # The road's own surface on the deck, in pieces along its slope.
            along = (fx * math.cos(t), -math.sin(t), fz * math.cos(t))
            count, piece = pieces(length)
            for k in range(count):
                offset = (k + 0.5) * piece - length / 2
                at_piece = tuple(c + d * offset for c, d in zip(surface, along))
                parts.append(obj(f"{name}Lane_{index}_{k}", position=at_piece, rotation=(tilt, heading, 0),
                                 scale=(ROAD_WIDTH, 1, piece), components=[flat(ROAD_MODEL + "Lane", "Road")]))
            if not bridge:
                # A hill's road runs on a broad bank of the level's ground, not on a bare ridge.
                bank = (centre[0], centre[1] - 0.03, centre[2])
                parts.append(obj(f"{name}Bank_{index}", position=bank, rotation=(tilt, heading, 0),
                                 scale=(ROAD_WIDTH + 14.0, thickness, length), tag="ground",
                                 components=[box_collider(), flat("Box", self.spec["ground"] + "Bank")]))

        for name, begin, length, climb in (("Up", 0.0, up, height), ("Down", up + top, down, -height)):
            angle = math.degrees(math.atan2(climb, length))
            slant = math.hypot(length, climb)
            base = height if climb < 0 else 0.0
            cx, cy, cz = at(begin + length / 2, base + climb / 2)
            # The deck's top face runs through the slope's line; its centre sits half a thickness below.
            a = math.radians(angle)
            along = math.sin(a) * thickness / 2
            cy -= math.cos(a) * thickness / 2
            cx += fx * along
            cz += fz * along
            deck(name, (cx, cy, cz), -angle, slant, "Asphalt")
        cx, cy, cz = at(up + top / 2, height - thickness / 2)
        deck("Top", (cx, cy, cz), 0.0, top, "Concrete" if bridge else "Asphalt")
        rx, rz = right(heading)
        if bridge:
            for side, sign in (("L", -1.0), ("R", 1.0)):
                lateral = sign * (ROAD_WIDTH / 2 + 0.15)
                px, py, pz = at(up + top / 2, height + 0.5)
                rail_length = top + up * 0.3
                parts.append(obj(f"Rail{side}_{index}", position=(px + rx * lateral, py, pz + rz * lateral),
                                 rotation=(0, heading, 0), scale=(0.3, 1.0, rail_length), components=[box_collider()]))
                # Drawn as a guardrail, its beam on the road's side, along the block that holds
                # vehicles on the deck.
                count, section = pieces(rail_length, 4.0)
                for k in range(count):
                    offset = (k + 0.5) * section - rail_length / 2
                    parts.append(obj(f"Guardrail{side}{k}_{index}",
                                     position=(px + rx * lateral + fx * offset, py - 0.5, pz + rz * lateral + fz * offset),
                                     rotation=(0, heading + (180 if sign < 0 else 0), 0), scale=(1, 1, section / 4.0),
                                     components=[prop("GuardrailSection", "Rail")]))
                for k, d in enumerate((up, up + top)):
                    qx, qy, qz = at(d, height / 2 - 0.5)
                    parts.append(obj(f"Pier{side}{k}_{index}", position=(qx + rx * lateral, qy, qz + rz * lateral),
                                     scale=(1.0, height + 1.0, 1.0), components=[box_collider(), mesh("Box", "Concrete")]))
            wx, _, wz = at(up + top / 2, 0)
            parts.append(obj(f"River_{index}", position=(wx, 0.03, wz), rotation=(0, heading + 90, 0),
                             scale=(top - 6.0, 1, 240), components=[flat("Plane", "Water")]))
            # The river is water: nothing but the bridge takes a prop there.
            for k in range(-6, 7):
                self.keep_out.append((wx + rx * k * 20, wz + rz * k * 20, top / 2 + 2))
        return parts

    # ---- props -----------------------------------------------------------------------------

    def clear_of_everything(self, x, z, radius):
        if self.road.distance_to((x, z)) < ROAD_WIDTH / 2 + VERGE_WIDTH + radius + 2.5:
            return False
        return all(math.dist((x, z), (kx, kz)) > kr + radius for kx, kz, kr in self.keep_out)

    def scatter(self, count, radius, near, far):
        """Places up to count spots beside the road, between near and far metres from it."""
        spots = []
        tries = 0
        while len(spots) < count and tries < count * 40:
            tries += 1
            distance = self.rng.uniform(0.0, self.road.length)
            side = self.rng.choice((-1.0, 1.0))
            lateral = side * (ROAD_WIDTH / 2 + self.rng.uniform(near, far))
            (x, z), _ = self.road.offset(distance, lateral)
            if self.clear_of_everything(x, z, radius) and all(math.dist((x, z), s) > 2 * radius + 1.0 for s in spots):
                spots.append((x, z))
                self.keep_out.append((x, z, radius))
        return spots

    def tree(self, index, x, z):
        height = self.rng.uniform(3.0, 5.5)
        crown = self.rng.uniform(2.6, 4.2)
        leaves = self.rng.choice(self.spec.get("leaves", ["Leaves", "LeavesDark"]))
        # Dark needles make a conifer, 8 m tall and 4 m across as modelled; other leaves a
        # broadleaf, 7.6 m by 5.6 m. Either reaches as high and wide as its trunk and crown say.
        kind, tall, wide = ("Conifer", 8.0, 4.0) if leaves == "LeavesDark" else ("Broadleaf", 7.6, 5.6)
        size = (crown * 1.15 / wide, (height + crown * 0.85) / tall, crown * 1.15 / wide)
        return obj(f"Tree_{index}", position=(x, 0, z),
                   components=[box_collider(size=(0.6, height, 0.6), center=(0, height / 2, 0))],
                   children=[obj("Trunk", scale=size, components=[prop(kind + "Trunk", "Bark")]),
                             obj("Crown", scale=size, components=[prop(kind + "Crown", leaves)])])

    def rock(self, index, x, z):
        size = self.rng.uniform(1.0, 2.6)
        return obj(f"Rock_{index}", position=(x, size * 0.3, z), rotation=(0, self.rng.uniform(0, 180), 0),
                   scale=(size * 1.3, size * 0.8, size),
                   components=[box_collider(size=(0.8, 0.8, 0.8)), prop(f"Rock_{index % 3 + 1}", "Rock")])

    def building(self, index, distance, side):
        width = self.rng.uniform(7.0, 11.0)
        depth = self.rng.uniform(6.0, 9.0)
        height = self.rng.uniform(3.5, 6.5)
        lateral = side * (ROAD_WIDTH / 2 + VERGE_WIDTH + 3.0 + max(width, depth) / 2)
        (x, z), heading = self.road.offset(distance, lateral)
        if not self.clear_of_everything(x, z, max(width, depth) / 2):
            return None
        self.keep_out.append((x, z, max(width, depth) / 2 + 1))
        wall = self.rng.choice(("WallBrick", "WallPlaster"))
        # Every third is a barn of red boards under a metal roof; the rest are houses.
        if index % 3 == 0:
            parts = (("Walls", "BarnWalls", "Barn"), ("Roof", "BarnRoof", "Shed"), ("Door", "BarnDoor", "Door"))
        else:
            parts = (("Walls", "HouseWalls", wall), ("Roof", "HouseRoof", "Roof"), ("Windows", "HouseWindows", "Window"),
                     ("Door", "HouseDoor", "Door"))
        return obj(f"House_{index}", position=(x, 0, z), rotation=(0, heading, 0),
                   components=[box_collider(size=(depth, height, width), center=(0, height / 2, 0))],
                   children=[obj(name, scale=(depth, height, width), components=[prop(node, material)])
                             for name, node, material in parts])

    def fence(self, index, distance, side, length):
        lateral = side * (ROAD_WIDTH / 2 + VERGE_WIDTH + 2.0)
        (x, z), heading = self.road.offset(distance, lateral)
        fx, fz = forward(heading)
        along = [(x + fx * length * t, z + fz * length * t) for t in (-0.5, -0.25, 0.0, 0.25, 0.5)]
        if any(math.dist(p, (kx, kz)) < kr for p in along for kx, kz, kr in self.keep_out):
            return None
        count, section = pieces(length, 3.0)
        sections = [obj(f"Section_{k + 1}", position=(0, 0, -length / 2 + (k + 0.5) * section), scale=(1, 1, section / 3.0),
                        components=[prop("FenceSection", "Fence")]) for k in range(count)]
        return obj(f"Fence_{index}", position=(x, 0, z), rotation=(0, heading, 0),
                   components=[box_collider(size=(0.2, 1.2, length), center=(0, 0.6, 0))], children=sections)

    def sign(self, index, distance, face):
        (x, z), heading = self.road.offset(distance, ROAD_WIDTH / 2 + VERGE_WIDTH + 0.8)
        if any(math.dist((x, z), (kx, kz)) < kr + 1.0 for kx, kz, kr in self.keep_out):
            return None
        self.keep_out.append((x, z, 1.0))
        return obj(f"Sign_{index}", position=(x, 0, z), rotation=(0, heading + 180, 0),
                   components=[box_collider(size=(0.2, 2.6, 0.2), center=(0, 1.3, 0))],
                   children=[obj("Pole", components=[prop("SignPost", "Pole")]),
                             obj("Face", components=[prop(face, face)])])

    def lamp(self, index, distance, side):
        """A street lamp at the road's edge, its head leaning over the road."""
        (x, z), heading = self.road.offset(distance, side * (ROAD_WIDTH / 2 + VERGE_WIDTH + 0.6))
        if any(math.dist((x, z), (kx, kz)) < kr + 0.5 for kx, kz, kr in self.keep_out):
            return None
        self.keep_out.append((x, z, 0.8))
        return obj(f"Lamp_{index}", position=(x, 0, z), rotation=(0, heading + (90 if side > 0 else -90), 0),
                   components=[box_collider(size=(0.25, 5.0, 0.25), center=(0, 2.5, 0))],
                   children=[obj("Post", components=[prop("LampPost", "Pole")]),
                             obj("Light", components=[prop("LampHead", "Lamp")])])

    def stunt_ramp(self, index, distance, side):
        (x, z), heading = self.road.offset(distance, side * (ROAD_WIDTH / 2 + VERGE_WIDTH + 10.0))
        if not self.clear_of_everything(x, z, 7.0):
            return None
        self.keep_out.append((x, z, 8.0))
        corners = [[-0.5, -0.5, -0.5], [0.5, -0.5, -0.5], [-0.5, -0.5, 0.5], [0.5, -0.5, 0.5], [-0.5, 0.5, 0.5], [0.5, 0.5, 0.5]]
        return obj(f"Ramp_{index}", position=(x, 0.9, z), rotation=(0, heading, 0), scale=(6, 1.8, 12), tag="ground",
                   components=[{"type": "MeshCollider", "fields": {"convex": True, "vertices": corners}},
                               mesh("Ramp", "Warning")])

    def backdrop(self):
        """A ring of broad hills along the ground's edge: a horizon for the eye and a bank that
        keeps a vehicle from driving off the world."""
        x0, x1, z0, z1 = self.ground_bounds
        hills = []
        material = self.spec.get("hills", "Hill")
        spacing = 50.0
        edges = []
        for k in range(int((x1 - x0) // spacing) + 1):
            edges += [(x0 + k * spacing, z0), (x0 + k * spacing, z1)]
        for k in range(1, int((z1 - z0) // spacing) + 1):
            edges += [(x0, z0 + k * spacing), (x1, z0 + k * spacing)]
        for i, (x, z) in enumerate(edges):
            width = self.rng.uniform(75.0, 105.0)
            height = self.rng.uniform(18.0, 34.0)
            hills.append(obj(f"Hill_{i + 1}", position=(x, 0, z), scale=(width, height, width), tag="ground",
                             components=[box_collider(size=(0.75, 0.5, 0.75), center=(0, 0.25, 0)),
                                         flat(PROPS + "Hill", material)]))
        return hills

    def bush(self, index, x, z):
        size = self.rng.uniform(0.9, 1.8)
        return obj(f"Bush_{index}", position=(x, size * 0.35, z), scale=(size * 1.4, size, size * 1.2),
                   components=[box_collider(size=(0.7, 0.8, 0.7)), prop("Bush", "Bush")])

    def field(self, index, distance, side, size):
        lateral = side * (ROAD_WIDTH / 2 + VERGE_WIDTH + 6.0 + size[0] / 2)
        (x, z), heading = self.road.offset(distance, lateral)
        radius = math.hypot(*size) / 2
        rx, rz = right(heading)
        fx, fz = forward(heading)
        # Every part of the field stays off the road, bends and all.
        for u in (-0.5, -0.25, 0.0, 0.25, 0.5):
            for v in (-0.5, -0.25, 0.0, 0.25, 0.5):
                px = x + rx * u * size[0] + fx * v * size[1]
                pz = z + rz * u * size[0] + fz * v * size[1]
                if self.road.distance_to((px, pz)) < ROAD_WIDTH / 2 + VERGE_WIDTH + 2.0:
                    return None
        self.keep_out.append((x, z, radius))
        crop = "Wheat" if index % 2 else "Ploughed"
        return obj(f"Field_{index}", position=(x, 0.004, z), rotation=(0, heading, 0), scale=(size[0], 1, size[1]),
                   components=[flat("Plane", crop)])

    def depot(self, mission, distance):
        """The shed beside a delivery bay, open to the road, with a green band that reads from afar."""
        (x, z), heading = self.road.offset(distance + 7.0, -(ROAD_WIDTH / 2 + VERGE_WIDTH + 6.5))
        self.keep_out.append((x, z, 9.0))
        walls = [("Back", (-4.5, 3.0, 0), (0.4, 6.0, 14.0)), ("End_1", (0, 3.0, -7.0), (9.0, 6.0, 0.4)),
                 ("End_2", (0, 3.0, 7.0), (9.0, 6.0, 0.4))]
        # The walls hold the colliders; the modelled shed draws them, its roof and its band.
        children = [obj(name, position=at, scale=size, components=[box_collider()]) for name, at, size in walls]
        children += [obj("Shell", components=[prop("DepotShell", "Shed")]), obj("Roof", components=[prop("DepotRoof", "Roof")]),
                     obj("Band", components=[prop("DepotBand", "DeliveryFlag")])]
        for k in range(3):
            children.append(obj(f"Crate_{k + 1}", position=(-3.2, 0.6 + 1.2 * (k // 2), -4.5 + 1.3 * k), scale=(1.2, 1.2, 1.2),
                                components=[box_collider(), prop("Crate", "Crate")]))
        return obj(f"Depot_{mission}", position=(x, 0, z), rotation=(0, heading, 0), children=children)

    def near(self, distance, side, place):
        """The first placement that fits: at the distance asked for on the side asked for, else
        a little further along, or across the road."""
        for shift in (0.0, 12.0, -12.0, 24.0, -24.0, 36.0, -36.0):
            for s in (side, -side):
                if 0.0 < distance + shift < self.road.length:
                    made = place(distance + shift, s)
                    if made:
                        return made
        return None

    def yard(self, connector_distance):
        """The haulier's office beside the trailer that waits at the start, with pallets stacked
        by its door."""
        (x, z), heading = self.road.offset(connector_distance - 4.0, ROAD_WIDTH / 2 + VERGE_WIDTH + 6.0)
        self.keep_out.append((x, z, 8.0))
        # The houses' model at the office's size: it draws in their batches.
        children = [obj(name, scale=(6.0, 3.5, 9.0), components=[prop("House" + name, material)])
                    for name, material in (("Walls", "WallPlaster"), ("Roof", "Roof"), ("Windows", "Window"), ("Door", "Door"))]
        for k in range(4):
            children.append(obj(f"Pallet_{k + 1}", position=(-4.5, 0.45 + 0.9 * (k // 2), 3.2 + 1.0 * (k % 2)),
                                scale=(0.9, 0.9, 0.9), components=[box_collider(), prop("Crate", "Crate")]))
        return obj("Yard", position=(x, 0, z), rotation=(0, heading, 0),
                   components=[box_collider(size=(6.0, 3.5, 9.0), center=(0, 1.75, 0))], children=children)

    def props(self):
        spec = self.spec
        out = []
        starting = [m for m in spec.get("missions", []) if m.get("behindSpawn")]
        if starting:
            out.append(self.yard(starting[0]["connector"]))
        for i, mission in enumerate(spec.get("missions", []), start=1):
            out.append(self.depot(i, mission["delivery"]))
        # What the level's description places comes first; the scattered trees, rocks and
        # bushes fill the land left between.
        placed = []
        for i, (distance, side) in enumerate(spec.get("houses", []), start=1):
            placed.append(self.near(distance, side, lambda d, sd, i=i: self.building(i, d, sd)))
        for i, (distance, side) in enumerate(spec.get("ramps", []), start=1):
            placed.append(self.near(distance, side, lambda d, sd, i=i: self.stunt_ramp(i, d, sd)))
        for i, (distance, side, width, depth) in enumerate(spec.get("fields", []), start=1):
            field = self.near(distance, side, lambda d, sd, i=i, w=width, h=depth: self.field(i, d, sd, (w, h)))
            if field:
                self.fields.append(field)
        for i, (distance, side, length) in enumerate(spec.get("fences", []), start=1):
            placed.append(self.fence(i, distance, side, length))
        for i, distance in enumerate(spec.get("signs", []), start=1):
            placed.append(self.sign(i, distance, "WarningFace" if i % 2 == 0 else "SignFace"))
        for i, distance in enumerate(spec.get("lamps", []), start=1):
            placed.append(self.lamp(i, distance, 1.0 if i % 2 else -1.0))
        out.extend(p for p in placed if p)
        for i, (x, z) in enumerate(self.scatter(spec.get("trees", 24), 2.5, 3.0, 30.0)):
            out.append(self.tree(i + 1, x, z))
        for i, (x, z) in enumerate(self.scatter(spec.get("rocks", 6), 1.6, 2.0, 25.0)):
            out.append(self.rock(i + 1, x, z))
        for i, (x, z) in enumerate(self.scatter(spec.get("bushes", 20), 1.2, 0.5, 12.0)):
            out.append(self.bush(i + 1, x, z))
        return out

    # ---- markers ---------------------------------------------------------------------------

    @staticmethod
    def flag(material, height=4.0):
        return [obj("Pole", position=(0, -height / 2 + 0.6, 0), scale=(0.1, height - 1.2 + 1.2, 0.1),
                    components=[mesh("Cylinder", "Pole")]),
                obj("Cloth", position=(0.6, 0.3, 0), scale=(1.2, 0.8, 0.05), components=[mesh("Box", material)])]

    def arch(self, name, distance, banner, lamps, tag=None, trigger_size=None):
        """An arch across the road: dark posts under a chequered banner (with a chequered line on
        the road under it), lights that glow on its posts and top."""
        (x, z), heading = self.road.pose(distance)
        children = [obj("Frame", position=(0, -2.5, 0), components=[prop("ArchFrame", "FinishDark")]),
                    obj("Banner", position=(0, -2.5, 0), components=[prop("ArchBanner", banner)]),
                    obj("Lights", position=(0, -2.5, 0), components=[prop("ArchLights", lamps)])]
        components = [box_collider(size=trigger_size, trigger=True)] if trigger_size else []
        return obj(name, position=(x, 2.5, z), rotation=(0, heading, 0), tag=tag, components=components, children=children)

    # ---- missions --------------------------------------------------------------------------

    def trailer(self, mission, connector, heading, bonus_loads):
        cx, cz = connector
        fx, fz = forward(heading)
        origin = (cx - fx * CONNECTOR_OFFSET[2], TRAILER_HEIGHT, cz - fz * CONNECTOR_OFFSET[2])
        self.keep_out.append((cx - fx * 4.5, cz - fz * 4.5, 9.0))
        name = f"Trailer_{mission}"
        base = f"Missions/{name}"
        cargo = [{"name": f"CARGO_{k}", "components": [{"type": "MissionKit", "fields": {"missionID": mission}},
                                                         {"type": "LoadItem"}]} for k in range(1, 7)]
        children = [
            {"name": "CONNECTOR", "tag": "JointConnector",
             "components": [{"type": "JointConnector",
                             "fields": {"kasaJoint": self.ref(base + "#HingeJoint"), "dorse": self.ref(base),
                                        "pointFlag": self.ref(base + "/Flag")}}]},
            {"name": "CARGO", "children": cargo},
            obj("Flag", position=(0.0, 4.6, 4.5), children=self.flag("Flag")),
        ]
        # A bonus load rides behind the cargo, held still until a mission starts.
        for k in range(bonus_loads):
            children.append(obj(f"BONUS_{k + 1}", position=(0.6 - 1.2 * k, 1.48, -4.35), scale=(0.8, 0.8, 0.8),
                                components=[{"type": "Rigidbody", "fields": {"mass": 120, "isKinematic": True}},
                                            box_collider(), {"type": "BonusLoad"}, mesh("Box", "Bonus")]))
        return {"name": name, "template": "CARS/Trailer_01",
                "transform": {"position": vec(*origin), "rotation": vec(0, heading, 0)},
                "components": [{"type": "MissionKit", "fields": {"missionID": mission, "successCoin": 50 * mission}},
                               {"type": "Dorse", "fields": {"finishTarget": self.ref(f"Missions/Delivery_{mission}"),
                                                            "startFlag": self.ref(base + "/Flag"),
                                                            "finishFlag": self.ref(f"Missions/Delivery_{mission}/Flag")}}],
                "children": children}

    def delivery(self, mission, distance):
        """A bay on the road: the trailer is parked on its pad when its front reaches the trigger
        at the pad's far end."""
        pad_length = 14.0
        (x, z), heading = self.road.pose(distance + pad_length - 2.0)
        (px, pz), _ = self.road.pose(distance + pad_length / 2)
        self.keep_out.append((px, pz, 10.0))
        return obj(f"Delivery_{mission}", position=(x, 2.5, z), rotation=(0, heading, 0), tag="EndMissionPoint",
                   components=[box_collider(size=(ROAD_WIDTH + 2.0, 5.0, 4.0), trigger=True),
                               {"type": "MissionKit", "fields": {"missionID": mission, "successCoin": 50 * mission}}],
                   children=[obj("Pad", position=(0, -2.47, -pad_length / 2 + 2.0), scale=(ROAD_WIDTH - 0.4, 0.02, pad_length),
                                 components=[flat("Box", "Delivery")]),
                             # A glowing ring round the bay and a lit arch over its far end.
                             obj("Arch", position=(0, -2.5, 0), components=[prop("DeliveryArch", "Pole")]),
                             obj("Lights", position=(0, -2.5, 0), components=[prop("DeliveryLights", "DeliveryLight")]),
                             obj("Flag", position=(ROAD_WIDTH / 2 + 1.2, 2.2, 0), children=self.flag("DeliveryFlag", 6.0))])

    def bonus_point(self, index, distance):
        return self.arch(f"Bonus_{index}", distance, "BonusBanner", "Bonus", tag="EndBonusPoint",
                         trigger_size=(ROAD_WIDTH + 2.0, 5.0, 2.0))

    # ---- route -----------------------------------------------------------------------------

    def waypoint(self, name, point):
        self.route_points.append((name, point[0], point[1]))
        return self.route_path(name)

    def along(self, start, end):
        """The road's bend points strictly between two distances, as waypoints."""
        names = []
        last = start
        for x, z, _, s in self.road.points:
            if start + 8.0 < s < end - 8.0 and s - last >= 12.0:
                self.bend_points += 1
                names.append(self.waypoint(f"P{self.bend_points}", (x, z)))
                last = s
        return names

    def drive(self, label, start, end, target, speed, radius=3.0, extra_via=()):
        via = self.along(start, end) + list(extra_via)
        step = {"name": label, "driveTo": target, "vehicle": VEHICLE}
        if via:
            step["via"] = via
        step.update({"speed": speed, "radius": radius, "timeout": round(20 + (end - start) / max(speed, 1.0) * 2.5)})
        self.steps.append(step)

    def build(self):
        """The level's template object; the route's steps are left in self.steps."""
        missions = self.spec.get("missions", [])
        mission_objects = []
        spawn_distance = self.spec.get("spawn", 6.0)
        position = spawn_distance  # where the route has brought the vehicle, along the road
        for i, mission in enumerate(missions, start=1):
            if mission.get("behindSpawn"):
                spawn_distance = position = mission["connector"] + COUPLING_GAP + PIN_BEHIND_ORIGIN
            position = self.mission(i, mission, position, mission_objects)
        finish = self.finish(position)

        (sx, sz), spawn_heading = self.road.pose(spawn_distance)
        tiles = self.ground()
        road = self.road_pieces()
        hills = self.backdrop()
        self.fields = []
        props = self.props()
        # What lies on the tiles (the road, the fields) comes first, so its materials are drawn
        # before the ground's and the depth test spares shading the ground under them.
        ground = road + self.fields + tiles + hills
        if not missions:
            # A time trial without a trailer starts under a gate of its own.
            props.append(self.arch("Start", spawn_distance + 8.0, "StartBanner", "StartLamp"))
        return {"name": self.name, "children": [
            obj("Ground", children=ground),
            obj("Missions", children=mission_objects),
            obj("Props", children=props),
            obj("Spawn", position=(sx, SPAWN_HEIGHT, sz), rotation=(0, spawn_heading, 0)),
            obj("Checkpoints", active=False, children=[finish]),
            obj("Route", children=[obj(n, position=(x, 0, z)) for n, x, z in self.route_points]),
        ]}

    def mission(self, i, mission, position, objects):
        """Places mission i (its trailer, bay and bonus point) into objects and adds the route's
        steps from position along the road: couple, haul, deliver. Returns where the route ends."""
        connector_distance = mission["connector"]
        pad = mission["delivery"]
        self.require(f"trailer {i}", connector_distance - 10.0, connector_distance + 34.0, ("S",))
        self.require(f"delivery bay {i}", pad, pad + 18.0, ("S",))
        if mission.get("bonusPoint"):
            self.require(f"bonus point {i}", mission["bonusPoint"] - 2.0, mission["bonusPoint"] + 2.0, ("S", "B"))
            objects.append(self.bonus_point(i, mission["bonusPoint"]))
        lateral = 0.0 if mission.get("behindSpawn") else mission.get("layby", 6.0)
        (cx, cz), heading = self.road.offset(connector_distance, lateral)
        objects.append(self.trailer(i, (cx, cz), heading, mission.get("bonusLoads", 0)))
        # Reversing onto the kingpin: the pin is brought to the connector, lined up on the
        # trailer's axis a few metres in front of it.
        reverse = {"name": f"reverse the pin onto trailer {i}'s coupling",
                   "driveTo": f"World/{self.name}/Missions/Trailer_{i}/CONNECTOR", "vehicle": VEHICLE}
        if lateral:
            # Waiting in a lay-by beside the road: the tractor drives past, pulls over ahead of
            # it on its line and reverses onto it.
            objects.append(self.layby(i, connector_distance, lateral))
            (sx, sz), _ = self.road.offset(connector_distance + 8.0, lateral * 0.45)
            (ax, az), _ = self.road.offset(connector_distance + 28.0, lateral)
            swing = self.waypoint(f"Swing_{i}", (sx, sz))
            ahead = self.waypoint(f"Ahead_{i}", (ax, az))
            self.drive(f"drive past trailer {i} and pull over ahead of it", position, connector_distance, ahead,
                       speed=8.0, radius=1.5, extra_via=[swing])
            fx, fz = forward(heading)
            reverse["via"] = [self.waypoint(f"LineUp_{i}", (cx + fx * 6.0, cz + fz * 6.0))]
            position = connector_distance + 28.0
        reverse.update({"reverse": True, "aim": PIN, "radius": 0.3, "timeout": 40})
        self.steps.append(reverse)
        self.steps.append({"name": f"check that trailer {i}'s mission has started",
                           "expect": {"trace": {"kind": "mission_start", "missionID": i}}})
        objects.append(self.delivery(i, pad))
        (dx, dz), _ = self.road.pose(pad + 16.0)
        stop = self.waypoint(f"Deliver_{i}", (dx, dz))
        self.drive(f"haul trailer {i} to its delivery bay", position, pad + 16.0, stop,
                   speed=self.spec.get("haulSpeed", 8.0), radius=2.0)
        self.steps.append({"name": f"check that trailer {i} is parked in its bay",
                           "expect": {"trace": {"kind": "mission_delivered", "missionID": i}}})
        return pad + 16.0

    def finish(self, position):
        """The finish arch and the route's last steps, from position along the road to the win."""
        finish_distance = self.spec.get("finish", self.road.length - 25.0)
        self.require("the finish", finish_distance - 2.0, finish_distance + 8.0, ("S", "B"))
        # The finish freezes the vehicle as its bumper enters, some 4 m short of the line; the
        # target lies just past the line, near enough to count from there.
        (ex, ez), _ = self.road.pose(finish_distance + 2.0)
        end = self.waypoint("End", (ex, ez))
        self.drive("drive through the finish", position, finish_distance, end, speed=self.spec.get("speed", 11.0),
                   radius=6.5)
        self.steps.append({"name": "wait for the win", "waitFor": {"trace": {"kind": "level_won"}}, "timeout": 6})
        return self.arch("Finish", finish_distance, "FinishBanner", "FinishLamp", tag="Finish",
                         trigger_size=(ROAD_WIDTH + 4.0, 5.0, 2.0))

    def layby(self, mission, distance, lateral):
        """An asphalt bay beside the road where a trailer waits."""
        (x, z), heading = self.road.offset(distance + 10.0, lateral)
        self.keep_out.append((x, z, 24.0))
        return obj(f"Layby_{mission}", position=(x, 0.012, z), rotation=(0, heading, 0), scale=(5.5, 1, 48.0),
                   components=[flat("RoadStrip", "Asphalt")])


LEVELS = [
    {"name": "Career_01", "seed": 101, "ground": "Grass", "reward": 100,
     "road": [("S", 70), ("R", 45, 40), ("S", 40), ("HILL", 30, 20, 30, 2.0), ("L", 50, 40), ("S", 80)],
     "missions": [{"behindSpawn": True, "connector": 12.0, "delivery": 260.0}],
     "signs": [40, 150], "fences": [(25, 1, 24), (95, -1, 30)], "houses": [(60, -1), (130, 1), (290, 1)], "trees": 28,
     "fields": [(30, -1, 40, 60), (120, 1, 50, 70), (230, -1, 40, 50)]},
    {"name": "Career_02", "seed": 102, "ground": "Grass", "reward": 150, "leaves": ["Leaves", "LeavesAutumn"],
     "road": [("S", 50), ("L", 40, 30), ("S", 30), ("BRIDGE", 22, 30, 22, 2.2), ("S", 30), ("R", 40, 60), ("S", 90)],
     "missions": [{"behindSpawn": True, "connector": 12.0, "delivery": 255.0, "bonusLoads": 1}],
     "signs": [60, 190], "fences": [(200, 1, 30)], "houses": [(240, -1), (270, 1)], "ramps": [(30, -1)], "trees": 26,
     "fields": [(200, -1, 40, 60), (300, 1, 40, 50)]},
    {"name": "Career_03", "seed": 103, "ground": "Dirt", "verge": "Sand", "reward": 200, "leaves": ["LeavesDark"],
     "road": [("S", 60), ("L", 35, 50), ("S", 30), ("HILL", 35, 25, 35, 2.6), ("R", 35, 80), ("S", 60), ("L", 40, 30), ("S", 60)],
     "missions": [{"behindSpawn": True, "connector": 12.0, "delivery": 300.0, "bonusLoads": 2, "bonusPoint": 240.0}],
     "signs": [50, 240], "rocks": 22, "trees": 10, "houses": [(40, 1), (180, -1)], "ramps": [(150, 1)], "hills": "HillDry", "bushes": 10},
    {"name": "Career_04", "seed": 104, "ground": "Grass", "reward": 250,
     "road": [("S", 60), ("R", 40, 45), ("S", 110), ("L", 45, 45), ("S", 80), ("BRIDGE", 20, 28, 20, 2.0), ("S", 90)],
     "missions": [{"behindSpawn": True, "connector": 12.0, "delivery": 100.0},
                  {"connector": 150.0, "delivery": 250.0, "bonusLoads": 1}],
     "houses": [(20, -1), (40, 1), (115, -1), (140, -1), (245, 1), (265, -1)], "signs": [100, 230],
     "fences": [(190, -1, 40)], "trees": 22, "lamps": list(range(20, 300, 24)), "fields": [(330, 1, 50, 60), (400, -1, 40, 70)]},
    {"name": "Career_05", "seed": 105, "ground": "DryGrass", "reward": 300, "leaves": ["LeavesAutumn", "Leaves"],
     "road": [("S", 90), ("HILL", 30, 20, 30, 2.2), ("L", 45, 60), ("S", 100), ("R", 45, 60), ("S", 40),
              ("BRIDGE", 22, 30, 22, 2.4), ("S", 80)],
     "missions": [{"behindSpawn": True, "connector": 12.0, "delivery": 225.0, "bonusPoint": 195.0},
                  {"connector": 275.0, "delivery": 500.0, "bonusLoads": 2}],
     "houses": [(170, 1), (200, -1)], "signs": [45, 180, 300], "rocks": 10, "fences": [(60, 1, 30)], "trees": 24,
     "hills": "HillDry", "fields": [(40, -1, 40, 60), (380, 1, 50, 60)]},
    {"name": "TimeTrial_01", "seed": 201, "ground": "Grass", "reward": 120, "speed": 13.0, "timeLimit": 40,
     "road": [("S", 60), ("R", 40, 60), ("HILL", 20, 10, 20, 1.5), ("L", 40, 90), ("S", 40), ("R", 45, 30), ("S", 60)],
     "signs": [50, 180], "fences": [(100, 1, 30), (220, -1, 30)], "trees": 30, "houses": [(150, 1)], "ramps": [(130, -1)],
     "fields": [(60, -1, 40, 50)]},
    {"name": "TimeTrial_02", "seed": 202, "ground": "DryGrass", "reward": 160, "timeLimit": 64,
     "road": [("S", 60), ("L", 40, 45), ("S", 70), ("HILL", 30, 20, 30, 2.0), ("R", 45, 45), ("S", 60)],
     "missions": [{"behindSpawn": True, "connector": 12.0, "delivery": 285.0}],
     "houses": [(70, 1)], "signs": [60], "trees": 24, "rocks": 8, "hills": "HillDry",
     "fields": [(120, -1, 50, 60), (250, 1, 40, 50)]},
    {"name": "TimeTrial_03", "seed": 203, "ground": "Grass", "reward": 200, "speed": 13.0, "timeLimit": 44,
     "road": [("S", 50), ("BRIDGE", 22, 30, 22, 2.2), ("S", 30), ("L", 40, 70), ("S", 50), ("HILL", 30, 20, 30, 2.0), ("S", 50)],
     "signs": [40, 200], "trees": 28, "fences": [(160, 1, 30)], "houses": [(90, 1), (230, -1)], "fields": [(180, -1, 40, 60)]},
    {"name": "TimeTrial_04", "seed": 204, "ground": "Dirt", "verge": "Sand", "reward": 240, "timeLimit": 64,
     "leaves": ["LeavesDark"],
     "road": [("S", 60), ("R", 40, 50), ("S", 40), ("BRIDGE", 20, 28, 20, 2.0), ("S", 40), ("L", 40, 50), ("S", 60)],
     "missions": [{"behindSpawn": True, "connector": 12.0, "delivery": 282.0, "bonusLoads": 1, "bonusPoint": 215.0}],
     "rocks": 18, "trees": 12, "signs": [70], "houses": [(40, -1)], "hills": "HillDry", "bushes": 10},
    {"name": "TimeTrial_05", "seed": 205, "ground": "Grass", "reward": 300, "speed": 13.0, "timeLimit": 48,
     "road": [("S", 50), ("L", 40, 45), ("R", 40, 90), ("L", 40, 45), ("S", 40), ("HILL", 30, 25, 30, 2.4),
              ("R", 45, 60), ("S", 70)],
     "signs": [40, 150, 280], "trees": 32, "houses": [(300, -1)], "fences": [(20, 1, 30)], "ramps": [(230, 1)],
     "fields": [(100, 1, 40, 60)]},
]


def write_json(path, data):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(data, indent=1) + "\n")


def gameplay_objects(specs):
    """The gameplay scene's level tables, the ten placed levels (all inactive) and the vehicle
    loader's spawn tables."""
    tables = []
    spawns = []
    for prefix, kind in MODES:
        names = [spec["name"] for spec in specs if spec["name"].startswith(prefix + "_")]
        tables.append({"ModeName": prefix, "_ModeType": kind,
                       "Levels": [f"@World/{n}" for n in names],
                       "Checkpoints": [f"@World/{n}/Checkpoints" for n in names],
                       "LevelReward": [spec["reward"] for spec in specs if spec["name"] in names]})
        spawns.append({"ModeName": prefix, "SpawnPoints": [f"@World/{n}/Spawn" for n in names]})
    return [
        {"name": "Levels", "components": [{"type": "LevelManager", "fields": {"_levelsData": tables}}]},
        {"name": "World", "children": [{"name": spec["name"], "template": "LEVELS/" + spec["name"], "active": False}
                                       for spec in specs]},
        {"name": "CarLoader", "components": [{"type": "LevelCarLoader",
                                              "fields": {"CreatePoint": spawns, "Vehicls": VEHICLES}}]},
    ]


def components_of(objects, kind):
    """Every component of that type in a tree of scene objects."""
    for entry in objects:
        yield from (c for c in entry.get("components", []) if c["type"] == kind)
        yield from components_of(entry.get("children", []), kind)


def place_in_gameplay(specs):
    """Puts the level objects into the gameplay scene, replacing earlier copies of them, and
    the time trials' limits into its countdown; every other object stays as it stands."""
    scene = json.loads(GAMEPLAY.read_text())
    before = json.dumps(scene)
    ours = gameplay_objects(specs)
    names = {o["name"] for o in ours}
    kept = [o for o in scene["objects"] if o["name"] not in names]
    scene["objects"] = kept + ours
    limits = [spec["timeLimit"] for spec in specs if spec["name"].startswith("TimeTrial_")]
    for timer in components_of(scene["objects"], "Timer"):
        timer.setdefault("fields", {})["TimeToCompleteLevel"] = limits
    # Other hands edit the scene too: it is written only when the levels' part of it changed,
    # so their layout of the rest stays as they left it.
    if json.dumps(scene) != before:
        GAMEPLAY.write_text(json.dumps(scene, indent=2) + "\n")


TEST_TRACK = ROOT / "templates" / "LEVELS" / "TestTrack.json"
# The test track's bend: its centre and the radius its guardrail runs at, beyond the curbs.
TRACK_BEND = (20.0, 40.0)
TRACK_RAIL_RADIUS = 29.0


def guardrail_run(name, points):
    """Guardrail sections of 4 m, each with its collider, from point to point of a polyline;
    the beam on the right of the direction of travel."""
    sections = []
    for a, b in zip(points, points[1:]):
        count, section = pieces(math.dist(a, b), 4.0)
        heading = math.degrees(math.atan2(b[0] - a[0], b[1] - a[1]))
        for k in range(count):
            f = (k + 0.5) / count
            at = (a[0] + (b[0] - a[0]) * f, 0, a[1] + (b[1] - a[1]) * f)
            sections.append(obj(f"{name}_{len(sections) + 1}", position=at, rotation=(0, heading + 180, 0),
                                scale=(1, 1, section / 4.0),
                                components=[box_collider(size=(0.3, 0.8, 4.0), center=(0, 0.4, 0)),
                                            prop("GuardrailSection", "Rail")]))
    return sections


def test_track_props():
    """The test track's props, clear of where its scenarios drive: a guardrail round the outside
    of the bend, signs before it and along the straights, trees and rocks further out."""
    cx, cz = TRACK_BEND
    arc = [(cx - TRACK_RAIL_RADIUS * math.cos(math.radians(a)), cz + TRACK_RAIL_RADIUS * math.sin(math.radians(a)))
           for a in range(0, 91, 10)]
    rail = guardrail_run("Guardrail", [(cx - TRACK_RAIL_RADIUS, 12.0)] + arc + [(85.0, cz + TRACK_RAIL_RADIUS)])
    signs = [obj(f"Sign_{k + 1}", position=(x, 0, z), rotation=(0, heading, 0),
                 components=[box_collider(size=(0.2, 2.6, 0.2), center=(0, 1.3, 0))],
                 children=[obj("Pole", components=[prop("SignPost", "Pole")]), obj("Face", components=[prop(face, face)])])
             for k, (x, z, heading, face) in enumerate(((7.5, 5.0, 180, "SignFace"), (7.5, 28.0, 180, "WarningFace"),
                                                         (45.0, 52.5, 270, "SignFace")))]
    trees = []
    for k, (x, z, height, crown, kind, leaves) in enumerate((
            (30, 10, 4.5, 3.6, "Broadleaf", "Leaves"), (38, -6, 5.0, 3.2, "Conifer", "LeavesDark"),
            (52, 22, 4.0, 4.0, "Broadleaf", "LeavesAutumn"), (-16, 56, 5.5, 3.4, "Conifer", "LeavesDark"),
            (60, 82, 4.8, 3.8, "Broadleaf", "Leaves"), (76, 78, 5.2, 3.0, "Conifer", "LeavesDark"),
            (30, 86, 4.2, 4.2, "Broadleaf", "Leaves"), (6, 80, 5.0, 3.4, "Conifer", "LeavesDark"))):
        tall, wide = (8.0, 4.0) if kind == "Conifer" else (7.6, 5.6)
        size = (crown * 1.15 / wide, (height + crown * 0.85) / tall, crown * 1.15 / wide)
        trees.append(obj(f"Tree_{k + 1}", position=(x, 0, z),
                         components=[box_collider(size=(0.6, height, 0.6), center=(0, height / 2, 0))],
                         children=[obj("Trunk", scale=size, components=[prop(kind + "Trunk", "Bark")]),
                                   obj("Crown", scale=size, components=[prop(kind + "Crown", leaves)])]))
    rocks = [obj(f"Rock_{k + 1}", position=(x, size * 0.3, z), rotation=(0, turn, 0), scale=(size * 1.3, size * 0.8, size),
                 components=[box_collider(size=(0.8, 0.8, 0.8)), prop(f"Rock_{k % 3 + 1}", "Rock")])
             for k, (x, z, size, turn) in enumerate(((44, 8, 1.6, 30), (26, -14, 1.2, 100), (-20, 70, 2.0, 60)))]
    return obj("Props", children=rail + signs + trees + rocks)


def place_in_test_track():
    """Puts the props into the test track's template, replacing an earlier copy of them; the
    rest of the hand-made track stays as it stands."""
    track = json.loads(TEST_TRACK.read_text())
    children = [c for c in track["object"]["children"] if c["name"] != "Props"]
    track["object"]["children"] = children + [test_track_props()]
    write_json(TEST_TRACK, track)


def main():
    for name, values in MATERIALS.items():
        write_json(MATERIAL_FOLDER / f"{name}.json", material_entry(*values))
    routes = {}
    for spec in LEVELS:
        builder = LevelBuilder(spec)
        write_json(TEMPLATES / f"{spec['name']}.json", {"object": builder.build()})
        routes[spec["name"]] = {"timeLimit": spec.get("timeLimit"), "reward": spec["reward"], "route": builder.steps}
    write_json(ROUTES, routes)
    for path, data in BEND_MESHES.items():
        write_json(ROOT / "meshes" / (path + ".json"), data)
    place_in_gameplay(LEVELS)
    place_in_test_track()


if __name__ == "__main__":
    main()
