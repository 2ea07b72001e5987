#!/usr/bin/env python3
"""Writes the level scenes of the game from the recipes of tools/level_recipes.py, which put each
table together from the pieces of tools/level_pieces.py (standard library only).

Run from the repository root:  python3 tools/make_level_scenes.py [--sectors] [--platform-only]
It rewrites assets/Scenes/<level>.json for every level in LEVELS and the shared level assets
under assets/Resources/Level/ (materials, flipper collision meshes, templates). The same input
always gives the same bytes, so a re-run shows no change in a diff. A scene with energy cables
(a rechargeable with a SplineCableFactory) is written without them: the level tool draws them
afterwards, and tools/make_levels.sh runs the whole chain (scenes, table themes, cables).

Tables are drawn in screen coordinates: sx to the right of the screen, sy up the screen, in world
units. The level camera looks down the table along -Z from the player's side, so the screen's
right is world -X: every point goes into the world as (-sx, sy). The table's floor is the plane
z = 0 and the ball rolls on it at z = BALL_Z; gravity (0, -30, -12) pulls it down the screen and
onto the floor.

Game components are written only once their type is declared somewhere under src/ (a
TR_COMPONENT of that name), so the scenes keep loading while the level runtime is being written.
"""

import json
import math
import os
import re
import sys

from level_pieces import HALF, PIVOT_X, PIVOT_Y, target_material   # the table vocabulary, beside this file
from level_recipes import LEVELS                                     # the tables

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "assets")

# ---------------------------------------------------------------------------------------------
# Look and feel shared by every level.

LAYER_PLAYER, LAYER_FLOOR, LAYER_WALLS, LAYER_LOCK, LAYER_FLIPPER, LAYER_OBSTACLE = 9, 11, 12, 13, 14, 15
PLAYER_MASK = 1 << LAYER_PLAYER

BALL_RADIUS = 0.45
BALL_Z = 0.5           # the ball's centre above the floor (a hair of air below it)
BALL_MASS = 2.5       # light enough for lively flipper shots; the aimed pushes (a force over one step) have near aim points
WALL_THICKNESS = 0.45
WALL_DEPTH = 1.3       # how far the walls stand out of the floor
FLIPPER_SPRING_UP = 52.0
FLIPPER_MASS = 1.0
FLIPPER_LENGTH = 2.75
FLIPPER_REST = -20.0   # degrees below the horizontal, at rest
SECTOR_DEPTH = 9.0     # how far below a flipper its aiming sectors meet
CAMERA_BACK = 30.0     # distance of the camera from the first room when the scene loads

COLOURS = {
    "Floor": ("#1B2A4A", 0),
    "FloorLine": ("#27406E", 0),
    "Wall": ("#5EC8F2", 0),
    "WallTop": ("#FFFFFF", 0),
    "Flipper": ("#FFB23E", 0),
    "Ball": ("#F4F6FA", 0),
    "Target1": ("#4CD97B", 0),
    "Target2": ("#3FA7FF", 0),
    "Target3": ("#B06BFF", 0),
    "Target5": ("#FF5E8A", 0),
    "TargetCore": ("#FFD84A", 0),
    "TargetExtra": ("#7BE3E0", 0),
    "Finish": ("#FF4D4D", 0),
    "Holder": ("#C9D3E6", 0),
    "Lane": ("#2F7DE0", 0),
    "Strip": ("#FFE14D", 0),
    "Bumper": ("#FF8A3D", 0),
    "Cannon": ("#8A93A8", 0),
    "Reflector": ("#E04DFF", 0),
    "GatePlus": ("#4CD97B", 0),
    "GateTimes": ("#FFB23E", 0),
    "Boss": ("#E0404F", 0),
    "Crown": ("#FFD84A", 0),
    "Portal": ("#7A5CFF", 2),
    "PortalExit": ("#FF7AD9", 2),
    "Generator": ("#3DDC97", 0),
    "Switch": ("#FFB23E", 0),
    "Mover": ("#8FD3FF", 0),
    "Glow": ("#FFD060", 2),
    "HandSkin": ("#FFE0C2", 1),
    "HandCuff": ("#3FA7FF", 1),
}

# ---------------------------------------------------------------------------------------------
# Which game component types exist yet.


def declared_components():
    names = set()
    pattern = re.compile(r"TR_COMPONENT\(\s*(\w+)")
    for base in ("src", "platform"):
        for folder, _, files in os.walk(os.path.join(ROOT, base)):
            for f in files:
                if f.endswith(".h"):
                    with open(os.path.join(folder, f), encoding="utf-8") as fh:
                        names.update(pattern.findall(fh.read()))
    return names


# ---------------------------------------------------------------------------------------------
# Scene building.


def W(sx, sy, z=0.0):
    """Screen point to world position."""
    return [round(-sx, 4), round(sy, 4), round(z, 4)]


def r4(v):
    return [round(x, 4) for x in v]


def comp(type_name, **fields):
    c = {"type": type_name}
    if fields:
        c["fields"] = fields
    return c


def asset(path):
    return {"asset": path}


class Builder:
    def __init__(self, available):
        self.next_id = 1
        self.available = available
        self.missing = set()
        self.named = {}   # device key -> object, for references between devices

    def obj(self, name, position=None, rotation=None, scale=None, layer=None, tag=None, components=(),
            children=(), active=None):
        o = {"id": self.next_id, "name": name}
        self.next_id += 1
        if tag:
            o["tag"] = tag
        if layer is not None:
            o["layer"] = layer
        if active is not None:
            o["active"] = active
        t = {}
        if position is not None:
            t["position"] = r4(position)
        if rotation is not None:
            t["rotation"] = r4(rotation)
        if scale is not None:
            t["scale"] = r4(scale)
        if t:
            o["transform"] = t
        comps = [c for c in components if c is not None]
        if comps:
            o["components"] = comps
        kids = [c for c in children if c is not None]
        if kids:
            o["children"] = kids
        return o

    def game(self, type_name, **fields):
        """A game component, or nothing while its type is not written yet."""
        if type_name not in self.available:
            self.missing.add(type_name)
            return None
        return comp(type_name, **fields)

    @staticmethod
    def attach(o, component):
        """Adds `component` to the object `o`; nothing for None (a game type not written yet)."""
        if component:
            o.setdefault("components", []).append(component)
        return o

    @staticmethod
    def ref(o, component=None):
        r = {"ref": o["id"]}
        if component:
            r["component"] = component
        return r


def material(name):
    return asset("Level/Materials/" + name)


def theme(b, o, change, resource_type, mesh_owner=None):
    """Hooks object `o` to the table theme: change 0 replaces it by the theme's template
    "Settings/<theme>/<resource_type>", 1 gives the MeshRenderer of `mesh_owner` the theme's
    material of that name, 2 recolours the camera."""
    fields = {"changeType": change, "resourceType": resource_type}
    if mesh_owner is not None:
        fields["mesh"] = Builder.ref(mesh_owner, "MeshRenderer")
    return b.attach(o, b.game("SettingHandler", **fields))


def box_visual(size, mat):
    return [comp("MeshFilter", shape=1, size=r4(size)), comp("MeshRenderer", material=material(mat))]


def post_mesh(b, radius, mat):
    """The look of a post: a cylinder on a child, turned to stand up out of the floor."""
    return b.obj("Mesh", rotation=[90, 0, 0],
                 components=[comp("MeshFilter", shape=3, size=[radius * 2, 1.0, radius * 2], segments=28),
                             comp("MeshRenderer", material=material(mat))])


def text_mesh(text, size, outline="#1B2A4A", outline_width=2, font_size=48, colour="#FFFFFF"):
    """Bold centred text with an outline."""
    return comp("TextMesh", text=text, fontSize=font_size, characterSize=size, anchor=4, fontStyle=1, color=colour,
                outlineWidth=outline_width, outlineColor=outline)


def label(b, text, size, z, name="Label", extra=(), **style):
    """A text over an object, `z` above its centre, turned to face the camera; `extra` are more
    components for it (None for one not written yet)."""
    return b.obj(name, position=[0, 0, z], rotation=[0, 180, 0], components=[text_mesh(text, size, **style), *extra])


def score_collider(shape, trigger=False):
    """The collider of a score target: a post of radius `shape` or a bar of half sizes `shape`;
    `trigger` lets the ball pass through."""
    if isinstance(shape, tuple):
        w, h = shape
        collider = comp("BoxCollider", size=r4([w * 2, h * 2, 1.2]), material=asset("PhysicMaterials/ScoreMaterial"))
    else:
        collider = comp("CapsuleCollider", radius=shape, height=3.0, direction=2,
                        material=asset("PhysicMaterials/ScoreMaterial"))
    if trigger:
        collider["fields"]["isTrigger"] = True
    return collider


def score_body(b, shape, mat, trigger=False, flat=False):
    """The collider and look of a post or a bar: (components, children), a post's mesh being a
    child; `flat` draws a bar thin."""
    collider = score_collider(shape, trigger)
    if isinstance(shape, tuple):
        w, h = shape
        return [collider] + box_visual([w * 2, h * 2, 0.3 if flat else 1.0], mat), []
    return [collider], [post_mesh(b, shape, mat)]


def thick_outline(points, thickness):
    """The polygon around a polyline, `thickness` wide, for one wall mesh (screen coordinates)."""
    half = thickness / 2
    n = len(points)
    normals = []
    for i in range(n - 1):
        (x0, y0), (x1, y1) = points[i], points[i + 1]
        length = math.hypot(x1 - x0, y1 - y0)
        normals.append((-(y1 - y0) / length, (x1 - x0) / length))
    left, right = [], []
    for i in range(n):
        if i == 0:
            nx, ny = normals[0]
            scale = 1.0
        elif i == n - 1:
            nx, ny = normals[-1]
            scale = 1.0
        else:
            ax, ay = normals[i - 1]
            bx, by = normals[i]
            nx, ny = ax + bx, ay + by
            length = math.hypot(nx, ny)
            nx, ny = nx / length, ny / length
            scale = 1.0 / max(0.3, nx * ax + ny * ay)
        px, py = points[i]
        left.append((px + nx * half * scale, py + ny * half * scale))
        right.append((px - nx * half * scale, py - ny * half * scale))
    return left + right[::-1]


def wall(b, name, points):
    """One wall: a mesh along the polyline and a box collider per segment."""
    outline = thick_outline(points, WALL_THICKNESS)
    segments = []
    for i in range(len(points) - 1):
        (x0, y0), (x1, y1) = points[i], points[i + 1]
        length = math.hypot(x1 - x0, y1 - y0) + WALL_THICKNESS * 0.5
        # world direction is mirrored in x
        angle = math.degrees(math.atan2(y1 - y0, -(x1 - x0)))
        segments.append(b.obj("Segment%d" % i, position=W((x0 + x1) / 2, (y0 + y1) / 2, WALL_DEPTH / 2),
                              rotation=[0, 0, angle], layer=LAYER_WALLS,
                              components=[comp("BoxCollider", size=r4([length, WALL_THICKNESS, WALL_DEPTH]),
                                               material=asset("PhysicMaterials/WallMaterial"))]))
    o = b.obj(name, position=[0, 0, WALL_DEPTH / 2], layer=LAYER_WALLS,
              components=[comp("MeshFilter", shape=6, size=[1, 1, WALL_DEPTH],
                               outline=[r4([-x, y]) for x, y in outline], cornerRadius=0),
                          comp("MeshRenderer", material=material("Wall"))],
              children=segments)
    b.attach(o, b.game("WallBehaviour", meshRenderers=[Builder.ref(o, "MeshRenderer")]))
    return theme(b, o, 1, "Wall", o)


def flipper_points(side):
    """The flipper's outline on the screen, around its pivot, at rest (screen coordinates)."""
    direction = 1 if side == "left" else -1          # the blade points to the table's middle
    rest = math.radians(FLIPPER_REST)
    ux, uy = direction * math.cos(rest), math.sin(rest)
    r0, r1 = 0.42, 0.2
    pts = []
    # a capsule with unequal ends: half circle at the pivot, half circle at the tip
    base = math.atan2(uy, ux)
    for i in range(9):
        a = base + math.pi / 2 + math.pi * i / 8
        pts.append((r0 * math.cos(a), r0 * math.sin(a)))
    tx, ty = ux * FLIPPER_LENGTH, uy * FLIPPER_LENGTH
    for i in range(9):
        a = base - math.pi / 2 + math.pi * i / 8
        pts.append((tx + r1 * math.cos(a), ty + r1 * math.sin(a)))
    return pts


def flipper_mesh_asset(side):
    """The convex collision mesh of a flipper in the flipper object's local space. The object is
    turned by (90, 0, 0), so local (x, y, z) is world (x, -z, y)."""
    pts = flipper_points(side)
    vertices = []
    half_depth = 0.5
    for (sx, sy) in pts:
        wx, wy = -sx, sy
        for wz in (-half_depth, half_depth):
            vertices.append(r4([wx, wz, -wy]))
    # The hull is what the collider uses; give it a triangle fan per cap and the sides.
    n = len(pts)
    tris = []
    for i in range(1, n - 1):
        tris += [0, 2 * i, 2 * (i + 1)]
        tris += [1, 2 * (i + 1) + 1, 2 * i + 1]
    for i in range(n):
        j = (i + 1) % n
        tris += [2 * i, 2 * i + 1, 2 * j, 2 * j, 2 * i + 1, 2 * j + 1]
    return {"type": "MeshShape", "fields": {"vertices": vertices, "triangles": tris}}


SECTOR_EDGES = (-0.15, 0.33, 0.66, 1.2)   # where the sectors' edges cross the blade, in blade lengths


def sector_geometry(side):
    """The aiming control of a flipper at rest, as screen offsets from its pivot: the main
    point's sx offset (it stands SECTOR_DEPTH below the pivot) and, for every sector edge, the
    point (sx, sy) over the blade at the height of a resting ball's centre. Seen from the main
    point, the blade is cut into three sectors (outer, middle, inner third); a ball resting on one
    is pushed towards the aim point that lies in the same sector, so the outer third shoots to its
    own side and the inner third across the table."""
    direction = 1 if side == "left" else -1          # the blade points to the table's middle
    rest = math.radians(FLIPPER_REST)
    main_dx = direction * math.cos(rest) * FLIPPER_LENGTH * 0.5
    edges = []
    for f in SECTOR_EDGES:
        bx = direction * math.cos(rest) * FLIPPER_LENGTH * f
        edges.append((bx, math.sin(rest) * abs(bx) + (BALL_RADIUS + 0.3) / math.cos(rest)))
    return main_dx, edges


def flipper(b, side, pivot, aims):
    sx, sy = pivot
    is_left = side == "left"
    name = "FlipperLeft" if is_left else "FlipperRight"
    outline = [r4([-x, y]) for x, y in flipper_points(side)]
    visual = b.obj("Mesh", rotation=[-90, 0, 0],
                   components=[comp("MeshFilter", shape=6, size=[1, 1, 0.9], outline=outline),
                               comp("MeshRenderer", material=material("Flipper"))])
    theme(b, visual, 1, "Flipper", visual)
    # The aiming control's points (see sector_geometry); positions are local to the turned
    # flipper: local (x, y, z) = world (x, -z, y).
    main_dx, edges = sector_geometry(side)
    main_point = b.obj("MainPoint", position=[-main_dx, 0, SECTOR_DEPTH])
    fan = [b.obj("Sector%d" % k, position=[-px, 0, -py]) for k, (px, py) in enumerate(edges)]
    hinge_axis = [0, -1, 0] if is_left else [0, 1, 0]
    flipper_obj = b.obj(
        name, position=W(sx, sy, BALL_Z), rotation=[90, 0, 0], layer=LAYER_FLIPPER,
        components=[
            comp("Rigidbody", mass=FLIPPER_MASS, drag=0, angularDrag=0.05, useGravity=False, maxAngularVelocity=60),
            comp("MeshCollider", mesh=asset("Level/Meshes/" + name), convex=True,
                 material=asset("PhysicMaterials/WallMaterial")),
            comp("HingeJoint", axis=hinge_axis, anchor=[0, 0, 0], useSpring=True,
                 spring={"spring": 10000, "damper": 45, "targetPosition": 0},
                 useLimits=True, limits={"min": 0, "max": FLIPPER_SPRING_UP}),
        ],
        children=[visual, main_point] + fan)
    fb = b.game("FlipperBehaviour", springUpPosition=FLIPPER_SPRING_UP,
                hingeJoint=Builder.ref(flipper_obj, "HingeJoint"),
                mainPoint=Builder.ref(main_point, "Transform"),
                sectorsPoints=[Builder.ref(f, "Transform") for f in fan],
                soundSettings={"soundKey": {"key": "FlipperCollision"}, "hasOverrideAudioSettings": True,
                               "pitch": {"Min": 0.95, "Max": 1.05}, "volume": {"Min": 0.7, "Max": 0.9}})
    return b.attach(flipper_obj, fb)


def target(b, index, t):
    """A score target: (sx, sy, score, shape, tag[, "gate"]); a gate is a bar the ball passes
    through (a trigger), scoring on the way."""
    sx, sy, score, shape, tag = t[:5]
    gate = len(t) > 5 and t[5] == "gate"
    mat = target_material(score, tag)
    bar = isinstance(shape, tuple)
    comps, children = score_body(b, shape, mat, trigger=gate)
    if tag != "CoreButton":
        text_size = (0.09 if min(shape) > 0.3 else 0.07) if bar else 0.1 * shape / 0.7
        children.append(label(b, str(score), text_size, 0.56))
    comps += [b.game("ScoreObstacle", score=score, hasCombo=True, collisionType=2 if gate else 1,
                     collisionLayers=PLAYER_MASK, HasCoinChance=True),
              b.game("TextCollisionObserver")]
    o = b.obj("Target%d_%s" % (index, score), position=W(sx, sy, 0.5), layer=LAYER_OBSTACLE, tag=tag,
              components=comps, children=children)
    return theme(b, o, 1, mat, o if bar else children[0])


SCORE_KINDS = ("ScoreObstacle", "SpeedUpCollisionObstacle", "DestroyableScoreObstacle", "OnceScoreObstacle",
               "MultipleTriggerScore")

# Table objects that are no contact obstacles: they take no contact kind or layers.
PLAIN_KINDS = ("SpawnerObstacle", "GroupMechanismController", "WallMechanismObstacle", "MotionMechanismObstacle",
               "HatchWay")


def placement(b, index, d):
    """A bare placement (kind "Point": a spawn point)."""
    sx, sy = d["at"]
    o = b.obj(d.get("name", "Point%d" % index), position=W(sx, sy, 0.5))
    if d.get("id"):
        b.named[d["id"]] = o
    return o


def resolve_devices(b, node):
    """Replaces every {"device": key[, "component": type]} in `node` by the reference to the
    device of that key; a reference to a device that was left out (its type is not written yet)
    is dropped from its list, or leaves its field out."""
    if isinstance(node, list):
        out = []
        for v in node:
            if isinstance(v, dict) and set(v) <= {"device", "component"} and "device" in v:
                if v["device"] in b.named:
                    out.append(Builder.ref(b.named[v["device"]], v.get("component")))
            else:
                out.append(resolve_devices(b, v))
        return out
    if isinstance(node, dict):
        out = {}
        for k, v in node.items():
            if isinstance(v, dict) and set(v) <= {"device", "component"} and "device" in v:
                if v["device"] in b.named:
                    out[k] = Builder.ref(b.named[v["device"]], v.get("component"))
            else:
                out[k] = resolve_devices(b, v)
        return out
    return node


def device_label(b, text, size, gate_label=False):
    """A label over a device; a gate's label has the text adapters the gate rewrites it through."""
    o = label(b, text, size, 0.62)
    if gate_label and "TextAdapterBehaviour" in b.available and "StyledTextAdapter" in b.available:
        o["components"] += [comp("StyledTextAdapter"), comp("TextAdapterBehaviour")]
    return o


def device(b, index, d):
    """One of the table's active objects, from a dict:
    kind: the component type; at: (sx, sy); shape: post radius or box half sizes (w, h);
    turn: degrees counter-clockwise on the screen (the device's up is the screen's up at 0);
    trigger: the ball passes through; mat: material; label: text over it; fields: the component's
    own fields; score: for score targets; ice: strikes of the ice that holds it (0 for none);
    triggers: for a multi-trigger, the volumes (sx, sy, w, h) the ball passes in order;
    name: the object's name; id: a key other devices refer to it by ({"device": key} in their
    fields, see resolve_devices); children: devices placed under this one (their `at` is still a
    screen point); layer: the object's layer (obstacles by default); kinematic: a kinematic body
    (for a part that a mechanism moves).
    A kind of PLAIN_KINDS is no contact obstacle (no contact fields); shape None gives no collider;
    kind "Point" is a bare placement (a spawn point)."""
    kind = d["kind"]
    sx, sy = d["at"]
    shape = d.get("shape", 0.6)
    trigger = d.get("trigger", False)
    mat = d.get("mat", "Target2")
    fields = dict(d.get("fields", {}))
    if kind == "Point":
        return placement(b, index, d)
    if kind not in PLAIN_KINDS:
        fields.setdefault("collisionLayers", PLAYER_MASK)
        fields.setdefault("collisionType", 2 if trigger else 1)
    if kind in SCORE_KINDS:
        fields.setdefault("score", d.get("score", 1))
        fields.setdefault("hasCombo", True)
        fields.setdefault("HasCoinChance", True)
    children = []
    comps = []
    name = "%s%d" % (kind.replace("Obstacle", ""), index)
    if kind == "MultipleTriggerScore":
        volumes = []
        for k, (vx, vy, w, h) in enumerate(d["triggers"]):
            volumes.append(b.obj("Volume%d" % k, position=[-(vx - sx), vy - sy, 0], layer=LAYER_OBSTACLE,
                                 components=[comp("BoxCollider", isTrigger=True, size=r4([w * 2, h * 2, 1.2]))]
                                 + box_visual([w * 2, h * 2, 0.3], mat)))
        children += volumes
        fields["triggers"] = [Builder.ref(v, "BoxCollider") for v in volumes]
        fields.pop("collisionType")
    elif shape is not None:
        comps, children = score_body(b, shape, mat, trigger, flat=trigger)
    if d.get("kinematic"):
        comps.append(comp("Rigidbody", isKinematic=True, useGravity=False))
    if d.get("label"):
        is_gate = kind == "ScoreMultiplierObstacle"
        text = device_label(b, d["label"], d.get("labelSize", 0.09), is_gate)
        children.append(text)
        if is_gate and len(text["components"]) > 1:
            fields["textAdapterBehaviour"] = Builder.ref(text, "TextAdapterBehaviour")
    for k, sub in enumerate(d.get("children", ())):
        child = device(b, k, sub)
        if child is not None:
            child["transform"]["position"] = r4([a - c for a, c in zip(child["transform"]["position"], W(sx, sy, 0.5))])
            children.append(child)
    o = b.obj(d.get("name", name), position=W(sx, sy, 0.5),
              rotation=[0, 0, -d.get("turn", 0)] if d.get("turn") else None,
              layer=d.get("layer", LAYER_OBSTACLE), tag=d.get("tag"), components=comps, children=children)
    if d.get("ice") and "BlockerComponent" in b.available:
        b.attach(o, comp("BlockerComponent", Blocker={"type": "IceBlocker", "fields": {"DestroyCount": d["ice"]}}))
        fields["blocker"] = Builder.ref(o, "BlockerComponent")
    main = b.game(kind, **fields)
    if main is None:
        return None
    b.attach(o, main)
    if d.get("id"):
        b.named[d["id"]] = o
    if kind in SCORE_KINDS:
        b.attach(o, b.game("TextCollisionObserver"))
    if mat.startswith("Target") and comps:
        theme(b, o, 1, mat, o if isinstance(shape, tuple) else children[0])
    return o


FINISH_KINDS = {"lock": "LockObstacle", "bosses": "BossesFinishObstacle", "rechargeable": "RechargeableFinishObstacle",
                "timer": "TimerFinishObstacle"}


def finish(b, desc, lock_score, width=3.2, kind="lock", duration=90):
    """The lock in its holder; `width` is the lock's face the ball must hit from below. `kind`
    chooses the finish: "lock" (the ordinary lock), "bosses" (its score is shared among the
    table's bosses, see boss()), "rechargeable" (emptied by charging every generator of the
    table) or "timer" (ends the level when its countdown of `duration` seconds runs out, unless
    the configuration gives a duration; it shows the ball's score and the ball bounces off it)."""
    sx, sy = desc
    side = round(width / 2 + 0.25, 4)
    top = round(width + 0.9, 4)
    timer = kind == "timer"
    text = label(b, "0" if timer else str(lock_score), 0.12, 0.75, name="ScoreText",
                 extra=[None if timer else b.game("TextScoreDataObserver")],
                 outline="#5A0F1A", outline_width=3, font_size=64)
    finish_fields = {"scoreReactive": lock_score, "delayAnimation": 0.3, "hasShake": True}
    children = [text]
    if timer:
        # The countdown over the lock; the texts sit in one block that follows the camera.
        timer_text = label(b, "01:30", 0.1, 0.75, name="TimerText", outline_width=3, font_size=64)
        timer_parent = b.obj("Timer", position=[0, 1.9, 0], children=[timer_text])
        block = b.obj("ScoreBlock", children=[text, timer_parent])
        children = [block]
        finish_fields = {"scoreReactive": 0, "delayAnimation": 0.3, "hasShake": True,
                         "timerParent": Builder.ref(timer_parent), "timerText": Builder.ref(timer_text, "TextMesh"),
                         "currentScoreText": Builder.ref(text, "TextMesh"),
                         "scoreBlock": Builder.ref(block, "Transform"),
                         "animationSettings": {"StartAnimationPercents": 0.3, "AnimationDuration": 0.5,
                                               "StartColor": "#FFFFFF", "EndColor": "#FF4D4D"},
                         "duration": duration}
    lock = b.obj("Lock", position=[0, 0, 0], layer=LAYER_WALLS if timer else LAYER_LOCK, tag="Lock",
                 components=[comp("BoxCollider", size=[width, 1.5, 1.4]),
                             ] + box_visual([width, 1.5, 1.2], "Finish") + [
                     b.game(FINISH_KINDS[kind], **finish_fields),
                     b.game("CameraShakeObserver", parameters={"Strength": 0.25, "Vibrato": 12, "Randomness": 90,
                                                              "Duration": 0.3})],
                 children=children)
    if timer:
        lock["components"][0]["fields"]["material"] = asset("PhysicMaterials/WallMaterial")
    theme(b, lock, 1, "Lock", lock)
    # The holder: a frame around the lock that breaks away when the level is won.
    pieces = []
    for name, position, w, h in (("PieceLeft", [side, 0.1, 0], 0.4, 2.0), ("PieceRight", [-side, 0.1, 0], 0.4, 2.0),
                                 ("PieceTop", [0, 1.0, 0], top, 0.4)):
        piece = b.obj(name, position=position, layer=LAYER_WALLS,
                      components=[comp("BoxCollider", size=[w, h, 1.4], material=asset("PhysicMaterials/WallMaterial"))]
                      + box_visual([w, h, 1.2], "Holder"))
        pieces.append(theme(b, piece, 1, "Holder", piece))
    holder = b.obj("HolderLock", position=W(sx, sy, 0.6), children=[lock] + pieces)
    return b.attach(holder, b.game("HolderLock", isAnimation=False, destroyParticle=asset("Level/Particles/PieceBurst"),
                                   pieces=[Builder.ref(p) for p in pieces]))


def boss(b, index, d):
    """A boss of a bosses finish: a post on the lock's layer, so that the ball spends its score on
    it; its health is its share of the finish's score. `crumble` gives it a crown of that many
    parts that fall off as its health goes."""
    sx, sy = d["at"]
    r = d.get("shape", 0.7)
    children = [post_mesh(b, r, "Boss")]
    parts = []
    for k in range(d.get("crumble", 0)):
        a = math.radians(90 + (k - (d["crumble"] - 1) / 2) * 32)
        parts.append(b.obj("Part%d" % k, position=W(math.cos(a) * (r + 0.2), math.sin(a) * (r + 0.2), 0.55),
                           rotation=[0, 0, round(90 - math.degrees(a), 4)],
                           components=box_visual([0.3, 0.45, 0.3], "Crown")))
    children += parts
    children.append(label(b, "BOSS", 0.06, 0.56, outline="#5A0F1A"))
    o = b.obj("Boss%d" % index, position=W(sx, sy, 0.5), layer=LAYER_LOCK,
              components=[score_collider(r), b.game("HealthObstacle", health=d.get("health", 100))],
              children=children)
    if parts:
        b.attach(o, b.game("CrumblingObstacle", stagePercents=0.6, hasPhysical=True,
                           parts=[Builder.ref(p, "MeshRenderer") for p in parts]))
    return o


def sector_report(level_id, desc):
    """Which aim point each sector of each flipper shoots at (the aiming control's rule)."""
    lines = []
    aims = [(-x, y) for x, y in desc["aims"]]            # world x, y
    for side, pivot_sx in (("left", -PIVOT_X), ("right", PIVOT_X)):
        pw = (-pivot_sx, PIVOT_Y)
        main_dx, edges = sector_geometry(side)
        m = (pw[0] - main_dx, pw[1] - SECTOR_DEPTH)
        pts = sorted(((pw[0] - bx, pw[1] + by) for bx, by in edges), key=lambda q: -q[0])

        def angle(q):
            return math.degrees(math.acos((q[0] - m[0]) / math.hypot(q[0] - m[0], q[1] - m[1])))
        for i in range(len(pts) - 1):
            a1, a2 = angle(pts[i]), angle(pts[i + 1])
            chosen = None
            for k, a in enumerate(aims):
                if a1 < angle(a) < a2:
                    chosen = k
                    break
            lines.append("  %s sector %d (%.1f..%.1f deg): aim %s" % (side, i, a1, a2,
                         "none" if chosen is None else "%d at screen (%.1f, %.1f)" % (
                             chosen, -aims[chosen][0], aims[chosen][1])))
    return lines


def build_level(level_id, desc, available):
    b = Builder(available)
    rooms = desc["rooms"]
    first_room_y = rooms[0][1]
    objects = []

    camera = b.obj("LevelCamera", position=[0, first_room_y, CAMERA_BACK], rotation=[0, 180, 0], tag="MainCamera",
                   components=[comp("Camera", fieldOfView=50, backgroundColor="#0E1630", nearClipPlane=0.3,
                                    farClipPlane=200),
                               b.game("CameraFitter")])
    objects.append(theme(b, camera, 2, "CameraColor"))
    objects.append(b.obj("Sun", rotation=[35, 200, 0],
                         components=[comp("Light", type=1, color="#FFF4E0", intensity=1.0)]))

    level = b.obj("Level", components=[b.game("LevelBehaviour", lockScore=desc["lockScore"]),
                                      b.game("LevelTouchBehaviour")])
    objects.append(level)

    # Rooms, in the order the camera meets them, each with its spawn target.
    table_top = rooms[-1][1] + rooms[-1][2] / 2
    room_objs = []
    for i, (cx, cy, h) in enumerate(rooms):
        room_objs.append(b.obj("Room%d" % i, position=W(cx, cy, 0),
                               components=[comp("BoxCollider", isTrigger=True, size=[HALF * 2 + 0.8, h, 4])]))
    for i, (sx, sy) in enumerate(desc["spawns"]):
        room_objs.append(b.obj("SpawnTarget%d" % i, position=W(sx, sy, BALL_Z),
                               components=[b.game("SpawnTargetBehaviour")]))
    for o in room_objs[:len(rooms)]:
        b.attach(o, b.game("RoomBehaviour", roomSize=Builder.ref(o, "BoxCollider")))
    objects.append(b.obj("Rooms", children=room_objs))

    # Floor: one slab under the whole table, with a lighter line down each room's middle.
    floor_outline = [(-HALF - 0.4, -2), (HALF + 0.4, -2), (HALF + 0.4, table_top + 0.4), (-HALF - 0.4, table_top + 0.4)]
    floor_children = []
    for i, (cx, cy, h) in enumerate(rooms[1:], start=1):
        floor_children.append(b.obj("RoomLine%d" % i, position=W(0, cy - h / 2, 0.26),
                                    components=box_visual([HALF * 2, 0.08, 0.02], "FloorLine")))
    objects.append(b.obj("Floor", position=[0, 0, -0.25], layer=LAYER_FLOOR,
                         components=[comp("BoxCollider", size=[HALF * 2 + 2, table_top + 6, 0.5],
                                          center=[0, (table_top + 2) / 2 - 1, 0]),
                                     comp("MeshFilter", shape=6, size=[1, 1, 0.5],
                                          outline=[r4([-x, y]) for x, y in floor_outline], cornerRadius=1.2,
                                          cornerSegments=6),
                                     comp("MeshRenderer", material=material("Floor"))],
                         children=floor_children))
    theme(b, objects[-1], 1, "Floor", objects[-1])

    walls = [wall(b, "Wall%d" % i, pts) for i, pts in enumerate(desc["walls"])]
    objects.append(b.obj("Walls", children=walls))

    aims = [b.obj("Aim%d" % i, position=W(x, y, BALL_Z), components=[b.game("FlipperAimPointBehaviour")])
            for i, (x, y) in enumerate(desc["aims"])]
    flippers = [flipper(b, "left", (-PIVOT_X, PIVOT_Y), aims), flipper(b, "right", (PIVOT_X, PIVOT_Y), aims)]
    objects.append(b.obj("Flippers", children=flippers + aims))

    objects.append(b.obj("Targets", children=[target(b, i, t) for i, t in enumerate(desc["targets"])]))
    if desc.get("devices"):
        objects.append(b.obj("Devices", children=[device(b, i, d) for i, d in enumerate(desc["devices"])]))
    objects.append(finish(b, desc["finish"], desc["lockScore"], desc.get("finishWidth", 3.2),
                          desc.get("finishKind", "lock"), desc.get("duration", 90)))
    if desc.get("bosses"):
        objects.append(b.obj("Bosses", children=[boss(b, i, d) for i, d in enumerate(desc["bosses"])]))

    bx, by = desc["ball"]
    score_text = label(b, "0", 0.09, 0.6, name="ScoreText", outline_width=3)
    ball = b.obj("Player", position=W(bx, by, BALL_Z), layer=LAYER_PLAYER, tag="Player",
                 components=[comp("Rigidbody", mass=BALL_MASS, drag=0, angularDrag=0.05, constraints=4,
                                  maxAngularVelocity=50),
                             comp("SphereCollider", radius=BALL_RADIUS, material=asset("PhysicMaterials/PlayerMaterial")),
                             comp("MeshFilter", shape=2, size=[BALL_RADIUS * 2] * 3, segments=32),
                             comp("MeshRenderer", material=material("Ball"))],
                 children=[score_text])
    b.attach(ball, b.game("PlayerBehaviour", rigidbody=Builder.ref(ball, "Rigidbody"),
                          collider=Builder.ref(ball, "SphereCollider"),
                          scoreCounter=Builder.ref(score_text, "TextMesh"), mesh=Builder.ref(ball, "MeshRenderer"),
                          destroyParticle=asset("Level/Particles/PieceBurst"), rewardText=asset("Level/RewardText"),
                          wallParticle=asset("Level/Particles/WallSparks"), cameraDirection=[0, 0, -1]))
    objects.append(theme(b, ball, 0, "Player"))
    return {"objects": resolve_devices(b, objects)}, b.missing


# ---------------------------------------------------------------------------------------------
# Shared assets.


def material_asset(colour, shader=0):
    """A material of one colour; shader 2 (see-through) draws after the solid ones."""
    return {"type": "Material", "fields": {"color": colour, "shader": shader,
                                           "renderQueue": 3000 if shader == 2 else 2000}}


def mesh_part(part_id, name, position, shape, size, mat):
    """A child object of a template, drawn as one primitive `shape` of `size`."""
    return {"id": part_id, "name": name, "transform": {"position": position},
            "components": [comp("MeshFilter", shape=shape, size=size), comp("MeshRenderer", material=material(mat))]}


def shared_assets(available=None):
    files = {}
    if available is None:
        available = declared_components()
    for name, (colour, shader) in COLOURS.items():
        files["Level/Materials/%s.json" % name] = material_asset(colour, shader)
    for side in ("left", "right"):
        name = "FlipperLeft" if side == "left" else "FlipperRight"
        files["Level/Meshes/%s.json" % name] = flipper_mesh_asset(side)
    # A short burst of sparks where a holder piece breaks off.
    files["Level/Particles/PieceBurst.json"] = {"objects": [{
        "id": 1, "name": "PieceBurst",
        "components": [comp("ParticleSystem", material=material("Glow"), looping=False, duration=0.4,
                            startLifetime=[0.3, 0.6], startSpeed=[3, 7], startSize=[0.15, 0.35],
                            startColor="#FFD060", simulationSpace=1, rateOverTime=0,
                            bursts=[{"time": 0, "count": 18}], shape=1, shapeRadius=0.4, stopAction=2,
                            colorOverLifetimeEnabled=True,
                            colorOverLifetime={"colorKeys": [{"color": "#FFFFFF", "time": 0},
                                                             {"color": "#FF6020", "time": 1}],
                                               "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]})]}]}
    # The tutorial hand: a pointing finger over a palm, seen from the player's side.
    # The level creates it without rotation, so the turn towards the camera sits on a child.
    files["Level/TutorialHand.json"] = {"objects": [{
        "id": 1, "name": "TutorialHand",
        "children": [{"id": 6, "name": "Visual", "transform": {"rotation": [0, 180, 0]}, "children": [
            mesh_part(2, "Palm", [0, -0.55, 0], 1, [0.9, 0.8, 0.3], "HandSkin"),
            mesh_part(3, "Finger", [0.22, 0.05, 0], 4, [0.26, 0.95, 0.26], "HandSkin"),
            mesh_part(4, "Cuff", [0, -1.05, 0], 1, [1.0, 0.3, 0.35], "HandCuff"),
            {"id": 5, "name": "Label", "transform": {"position": [0, -1.6, 0]}, "components": [text_mesh("TAP", 0.08)]},
        ]}]}]}
    # The score targets spawners put on the table (a post of score 2 and one of score 3).
    for score in (2, 3):
        spawned = target(Builder(available), 0, (0, 0, score, 0.6, None))
        spawned["name"] = "SpawnedTarget%d" % score
        spawned["transform"] = {"position": [0, 0, 0]}
        files["Level/Spawn/Target%d.json" % score] = {"objects": [spawned]}
    # The text that flies from the ball to the finish with the score it spends.
    files["Level/RewardText.json"] = {"objects": [{
        "id": 1, "name": "RewardText",
        "components": [text_mesh("+0", 0.1, outline="#5A0F1A", outline_width=3, colour="#FFE14D")]}]}
    # Sparks where the ball hits a wall at a steep angle.
    files["Level/Particles/WallSparks.json"] = {"objects": [{
        "id": 1, "name": "WallSparks",
        "components": [comp("ParticleSystem", material=material("Glow"), looping=False, duration=0.2,
                            startLifetime=[0.15, 0.35], startSpeed=[2, 5], startSize=[0.08, 0.18],
                            startColor="#BDEBFF", simulationSpace=1, rateOverTime=0,
                            bursts=[{"time": 0, "count": 8}], shape=0)]}]}
    return files


# ---------------------------------------------------------------------------------------------
# Output: pretty-printed, with short number lists kept on one line.


def dumps(doc):
    text = json.dumps(doc, indent=2, ensure_ascii=False)

    def squash(m):
        inner = re.sub(r"\s+", " ", m.group(1)).strip()
        return "[" + inner + "]"

    text = re.sub(r"\[((?:\s*-?[\d.e+-]+,?)+\s*)\]", squash, text)
    return text + "\n"


def write(path, doc):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = dumps(doc)
    old = None
    if os.path.exists(path):
        with open(path, encoding="utf-8") as fh:
            old = fh.read()
    if old != data:
        with open(path, "w", encoding="utf-8") as fh:
            fh.write(data)
        print("wrote", os.path.relpath(path, ROOT))


def main():
    available = declared_components()
    if "--platform-only" in sys.argv[1:]:
        # For an executable that does not carry the game's components yet.
        available = set()
    missing = set()
    for rel, doc in shared_assets(available).items():
        write(os.path.join(ASSETS, "Resources", rel), doc)
    for level_id, desc in LEVELS.items():
        doc, miss = build_level(level_id, desc, available)
        missing |= miss
        write(os.path.join(ASSETS, "Scenes", level_id + ".json"), doc)
        if "--sectors" in sys.argv[1:]:
            print(level_id)
            print("\n".join(sector_report(level_id, desc)))
    if missing:
        print("not written yet (left out):", ", ".join(sorted(missing)), file=sys.stderr)


if __name__ == "__main__":
    main()
