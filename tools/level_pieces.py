"""The pieces a level recipe is put together from (standard library only).

A table description is a dict that tools/make_level_scenes.py turns into a scene:
  lockScore    the score the lock asks for
  rooms        [(centre sx, centre sy, height)] from the bottom up; every room is the table's width
  spawns       [(sx, sy)] a room's point where a lost ball is put back, one per room
  ball         (sx, sy) where the ball starts
  walls        [[(sx, sy), ...]] one polyline per wall
  targets      [(sx, sy, score, shape, tag[, "gate"])] score targets; shape is a post's radius or a
               bar's half sizes (w, h); a "gate" is a bar the ball passes through
  devices      [dict] the table's active objects (the keys are listed at device() in
               make_level_scenes.py)
  bosses       [dict] the bosses of a bosses finish
  finish, finishWidth, finishKind, duration
               the lock's centre, the face the ball hits from below, the kind of finish and a
               timer finish's seconds
  aims         [(sx, sy)] the points the flippers' sectors shoot at

Every function here returns a piece: such a dict with some of those keys. `table` joins the
pieces in the order given: lists add up, so the pieces' order is the order of the targets (of
the walls, the devices) in the scene, and with it their names and ids; any other value is
replaced by a later piece, so a recipe can move the lock its frame put in place. Points are
screen coordinates (sx to the right of the screen, sy up the table).
"""

import math

HALF = 5.7           # half the table's width inside the walls
PIVOT_X, PIVOT_Y = 2.95, 3.6   # the flippers' pivots at (-PIVOT_X, PIVOT_Y) and (PIVOT_X, PIVOT_Y)

REQUIRED = ("lockScore", "rooms", "spawns", "ball", "walls", "targets", "finish", "aims")


def compose(*pieces):
    """The pieces joined into one (see the module's comment)."""
    desc = {}
    for piece in pieces:
        for key, value in piece.items():
            if isinstance(value, list):
                desc[key] = desc.get(key, []) + value
            else:
                desc[key] = value
    return desc


def table(lock_score, *pieces):
    """A whole table description: the lock's score and the pieces, in scene order."""
    desc = compose({"lockScore": lock_score}, *pieces)
    missing = [key for key in REQUIRED if key not in desc]
    if missing:
        raise ValueError("the table has no " + ", ".join(missing))
    return desc


def mirrored(piece):
    """The piece reflected in the table's middle line (sx to -sx). Devices keep their fields as
    they are (positions in fields are not reflected), and a device with an id is refused, since
    the reflection would carry the same id."""
    out = {}
    for key, values in piece.items():
        if key == "targets":
            out[key] = [(-t[0],) + tuple(t[1:]) for t in values]
        elif key == "walls":
            out[key] = [[(-x, y) for x, y in points] for points in values]
        elif key in ("devices", "bosses"):
            out[key] = [_mirrored_device(d) for d in values]
        else:
            raise ValueError("a piece with %s has no mirror image" % key)
    return out


def _mirrored_device(d):
    if "id" in d:
        raise ValueError("device %r has an id: give each side its own" % d["id"])
    m = dict(d)
    m["at"] = (-d["at"][0], d["at"][1])
    if "turn" in d:
        m["turn"] = -d["turn"]
    if "triggers" in d:
        m["triggers"] = [(-x, y, w, h) for x, y, w, h in d["triggers"]]
    if "children" in d:
        m["children"] = [_mirrored_device(c) for c in d["children"]]
    return m


def pair(piece):
    """The piece and its mirror image, the one on the left of the screen first: draw the piece
    on the right (sx > 0)."""
    return compose(mirrored(piece), piece)


def without(piece, *points):
    """The piece without its targets at the given points (sx, sy)."""
    out = dict(piece)
    out["targets"] = [t for t in piece["targets"] if (t[0], t[1]) not in points]
    return out


# ---------------------------------------------------------------------------------------------
# Rooms, walls and the flippers' aim points.


def rooms(*specs):
    """The rooms from the bottom up, each (centre sy, height, spawn point (sx, sy)); the ball
    starts at the first room's spawn point."""
    return {"rooms": [(0, cy, h) for cy, h, _ in specs], "spawns": [spawn for _, _, spawn in specs],
            "ball": specs[0][2]}


def arc(cx, cy, r, a0, a1, steps):
    """Points on a circle, from angle a0 to a1 (degrees, counter-clockwise on the screen)."""
    return [(cx + r * math.cos(math.radians(a0 + (a1 - a0) * i / steps)),
             cy + r * math.sin(math.radians(a0 + (a1 - a0) * i / steps))) for i in range(steps + 1)]


def outer_wall(top, half_width=HALF, bottom=-1.0):
    """The outer wall: up the left side, over an arch as wide as the table, down the right side."""
    left = [(-half_width, bottom), (-half_width, top - half_width)]
    right = [(half_width, top - half_width), (half_width, bottom)]
    return {"walls": [left + arc(0, top - half_width, half_width, 180, 0, 18)[1:-1] + right]}


def flipper_guides():
    """The two slanted guides that lead the ball from the side walls onto the flippers."""
    guide_top = PIVOT_Y + 4.3
    return {"walls": [[(-HALF, guide_top), (-PIVOT_X - 0.35, PIVOT_Y + 0.55)],
                      [(PIVOT_X + 0.35, PIVOT_Y + 0.55), (HALF, guide_top)]]}


def shoulders(outer_sy, inner_sy, inner_sx=4.0):
    """A short wall down from each side wall towards the middle that turns a falling ball
    inwards (under a lock, so that the ball does not slip down past it)."""
    return {"walls": [[(-HALF, outer_sy), (-inner_sx, inner_sy)], [(inner_sx, inner_sy), (HALF, outer_sy)]]}


def divider(sx, sy0, sy1):
    """A straight wall up the table, splitting a room into lanes."""
    return {"walls": [[(sx, sy0), (sx, sy1)]]}


def aims(centre_sy, side_sx, side_sy=12.0):
    """The flippers' aim points: one up the middle and one either side."""
    return {"aims": [(0, centre_sy), (-side_sx, side_sy), (side_sx, side_sy)]}


def lock_at(sx, sy, width=5.0):
    """Where the lock stands and the width of the face the ball must hit from below."""
    return {"finish": (sx, sy), "finishWidth": width}


def one_room_frame():
    """A table of one room, so that the first view shows everything: the outer wall, the flipper
    guides, the shoulders and the lock under the arch."""
    return compose(rooms((19.5, 41.5, (-4.6, 17.5))), outer_wall(40), flipper_guides(), shoulders(27.5, 26.0),
                   lock_at(0, 31.0))


def two_room_frame(ball_sx):
    """A table of a lower and an upper room, the ball starting on the side `ball_sx`, with the
    lock over the shoulders in the upper room."""
    return compose(rooms((12, 24, (ball_sx, 17.5)), (32, 16, (0, 27))), outer_wall(40), flipper_guides(),
                   shoulders(27.5, 26.0), lock_at(0, 31.0))


def three_room_frame():
    """A table of a tall lower room, a middle room split into three lanes and a small top room
    for the lock over its own shoulders."""
    return compose(rooms((11, 22, (-4.6, 16.5)), (27, 10, (0, 26)), (37, 10, (0, 38.5))), outer_wall(42),
                   flipper_guides(), pair(divider(1.9, 22.0, 26.0)), shoulders(31.5, 30.0), lock_at(0, 35.0))


# ---------------------------------------------------------------------------------------------
# Score targets.


def target_material(score, tag):
    if tag == "CoreButton":
        return "TargetCore"
    if tag == "ExtraTrigger":
        return "TargetExtra"
    return {1: "Target1", 2: "Target2", 3: "Target3"}.get(score, "Target5")


def post(sx, sy, score, radius):
    """A round target the ball bounces off, scoring."""
    return {"targets": [(sx, sy, score, radius, None)]}


def bar(sx, sy, score, w, h, tag=None):
    """A square target of half sizes (w, h)."""
    return {"targets": [(sx, sy, score, (w, h), tag)]}


def extra_bar(sx, sy, w, h):
    """A bar of score 1 tagged "ExtraTrigger"."""
    return bar(sx, sy, 1, w, h, "ExtraTrigger")


def gate(sx, sy, score, w=0.6, h=0.3):
    """A bar the ball passes through, scoring on the way."""
    return {"targets": [(sx, sy, score, (w, h), None, "gate")]}


def lock_corners(sy, sx=4.4, button_height=1.0, corner_score=2):
    """The targets either side of the lock: the core button on the left, a small post on the
    right."""
    return compose(bar(-sx, sy, 0, 0.45, button_height, "CoreButton"), post(sx, sy, corner_score, 0.5))


# The lower room's cluster of round targets that the ball bounces between on its way up.
BUMPER_CLUSTER = compose(post(0, 10.0, 1, 0.6), pair(post(1.8, 12.6, 2, 0.7)), post(-3.6, 15.2, 1, 0.6),
                         post(0, 15.2, 3, 0.8), post(3.6, 15.2, 1, 0.6), pair(post(1.8, 17.8, 2, 0.7)))


# ---------------------------------------------------------------------------------------------
# Devices: the table's active objects.


def device_ref(key, component=None):
    """A field that refers to the device of id `key` (its `component`, else its object)."""
    r = {"device": key}
    if component:
        r["component"] = component
    return r


def _device(kind, sx, sy, shape, mat, **keys):
    return {"devices": [dict(kind=kind, at=(sx, sy), shape=shape, mat=mat, **keys)]}


def speed_lane(sx, sy, w=0.55, h=2.0):
    """A speed lane: a ball inside it keeps one speed up the table (the speed it came in with)."""
    return _device("ConstantSpeedObstacle", sx, sy, (w, h), "Lane", trigger=True,
                   fields={"axis": 1, "collisionType": 14})


def speed_strip(sx, sy, score, impulse, w=1.1, h=0.3):
    """A speed strip: a ball moving up the table over it scores and is pushed on by `impulse`."""
    return _device("SpeedUpCollisionObstacle", sx, sy, (w, h), "Strip", trigger=True, score=score,
                   label=str(score), labelSize=0.07, fields={"axis": 1, "impulse": impulse})


def bumper(sx, sy, radius, impulse, angle=0):
    """A bumper: a post that kicks the ball up the table turned by `angle` degrees."""
    return _device("DirectionCollisionObstacle", sx, sy, radius, "Bumper",
                   fields={"axis": 2, "angle": angle, "impulse": impulse})


def reflector(sx, sy, radius, turn, impulse):
    """A reflector: a post that stops the ball and sends it off along its own up, which is up the
    table turned by `turn` degrees (counter-clockwise on the screen)."""
    return _device("FixAnglesReflectObstacle", sx, sy, radius, "Reflector", turn=turn,
                   fields={"angle": 0, "impulse": impulse})


def cannon(sx, sy, radius, sector=(-6, 6), impulse=36):
    """A cannon: swallows the ball and fires it up the table in a random direction within
    `sector` (degrees either side of up)."""
    return _device("CannonObstacle", sx, sy, radius, "Cannon", trigger=True,
                   fields={"sector": {"Start": sector[0], "End": sector[1]}, "impulse": impulse, "forceMode": 3,
                           "exitDelay": 0.4, "enterDuration": 0.25, "lockDuration": 1.5})


def destroyable(sx, sy, radius, score, divider_count):
    """A post that takes `divider_count` hits, losing part of its score and shrinking with
    each; the last one breaks it."""
    return _device("DestroyableScoreObstacle", sx, sy, radius, target_material(score, None), score=score,
                   label=str(score), fields={"countDivider": divider_count})


def once_bar(sx, sy, score, w, h):
    """A bar the ball passes through that pays once."""
    return _device("OnceScoreObstacle", sx, sy, (w, h), "TargetExtra", trigger=True, score=score,
                   label=str(score), labelSize=0.07)


def iced_post(sx, sy, radius, score, strikes):
    """A post held in ice until the ball has struck it `strikes` times."""
    return _device("ScoreObstacle", sx, sy, radius, target_material(score, None), score=score, label=str(score),
                   ice=strikes)


GATE_OPERATIONS = {"+": (0, "GatePlus"), "-": (1, "GatePlus"), "x": (2, "GateTimes"), "/": (3, "GateTimes")}


def arithmetic_gate(sx, sy, op, value, w=0.8, h=0.3):
    """A bar the ball passes through that works its score out by `op` ("+", "-", "x", "/")
    and `value`."""
    operation, mat = GATE_OPERATIONS[op]
    return _device("ScoreMultiplierObstacle", sx, sy, (w, h), mat, trigger=True, label="%s%d" % (op, value),
                   labelSize=0.08, fields={"operation": operation, "multiplier": value})


def trigger_row(sx, sy, score, heights, w=0.7, h=0.2):
    """Volumes at the heights `heights` up the table that pay `score` when the ball passes them
    in order; the label stands at (sx, sy)."""
    return _device("MultipleTriggerScore", sx, sy, 0.6, "TargetExtra", score=score, label=str(score),
                   triggers=[(sx, y, w, h) for y in heights])


def portal(sx, sy, radius, exit=False):
    """One end of a pair of portals, which carries every real ball on the table across at once.
    A portal links itself to the first free exit after it among the devices: list the entry,
    then its exit."""
    keys = {"tag": "PortalExit"} if exit else {}
    return _device("PortalCollisionObstacle", sx, sy, radius, "PortalExit" if exit else "Portal", trigger=True,
                   fields={"delay": 1.0, "takeAllPlayers": True, "canMoveByZ": True, "delayToExit": 0.8}, **keys)


def delayed_portal(sx, sy, radius, push_sy, force, exit=False):
    """One end of a pair of portals that keeps the ball hidden a moment and lets it out pushed
    along `push_sy` (1 up the table, -1 down) by `force`; listed like portal()."""
    keys = {"tag": "PortalExit"} if exit else {}
    return _device("DelayedWithImpulsePortalObstacle", sx, sy, radius, "PortalExit" if exit else "Portal",
                   trigger=True, fields={"delay": 0.6, "takeAllPlayers": False, "canMoveByZ": True, "axis": 3,
                                         "impulse": [0, push_sy, 0], "force": force, "forceMode": 3,
                                         "delayAfterExit": 0.15}, **keys)


def clone_factory(sx, sy, radius, clones, clone_score):
    """A ball factory: a post whose first `clones` strikes each make a clone ball carrying
    `clone_score`."""
    return _device("PlayerFactoryObstacle", sx, sy, radius, "Target3", label="x%d" % clones,
                   fields={"playerPrefab": {"asset": "Settings/RealZorbel/Player"}, "countPlayers": clones,
                           "startCloneScore": clone_score, "delayBetweenCollision": 0.15})


def generator(key, sx, sy, radius, target_energy, charges=()):
    """An energy generator, charged by `target_energy` hits (0: charged from the start); once
    charged, every hit passes a unit of energy down a cable to each of `charges` (device_refs)."""
    fields = {"TargetEnergy": target_energy, "CurrentEnergy": 0, "Energy": 1}
    if charges:
        fields["Rechargeables"] = list(charges)
        fields["cableFactory"] = {"type": "SplineCableFactory", "fields": {"cableWidth": 0.2}}
    return _device("GeneratorObstacle", sx, sy, radius, "Generator", id=key, label="E", fields=fields)


def energy_switch(key, sx, sy, w, h, target_energy=1):
    """A switch that, once charged, sets off the mechanisms of its group."""
    return _device("ButtonMechanismObstacle", sx, sy, (w, h), "Switch", id=key,
                   fields={"TargetEnergy": target_energy, "CurrentEnergy": 0, "Energy": 1, "isPressed": False,
                           "activateAngle": 0, "IsOnce": False})


def mover(start, end, radius, duration):
    """A post that its group moves from `start` to `end` (screen points) and back; only inside a
    mechanism_group (which stands at the table's origin)."""
    return _device("MotionMechanismObstacle", start[0], start[1], radius, "Mover", kinematic=True,
                   fields={"startPosition": [-start[0], start[1], 0], "endPosition": [-end[0], end[1], 0],
                           "duration": duration, "IsOnce": False})


def mechanism_group(name, *parts):
    """Mechanisms that work together (a switch and what it moves)."""
    children = [d for piece in parts for d in piece["devices"]]
    return {"devices": [{"kind": "GroupMechanismController", "at": (0, 0), "shape": None, "name": name,
                         "children": children}]}


def spawn_pattern(score, count, wait, delay, lifetime, points):
    """A step of a spawner: `count` score targets of `score` (2 or 3) on the spawner's points of
    the indices `points`; `wait` 0 waits `delay` seconds between them, 1 until one is taken back;
    a target lives `lifetime` seconds (0: until it is hit)."""
    return {"obstacle": {"asset": "Level/Spawn/Target%d" % score}, "count": count, "waitType": wait,
            "delay": delay, "hideDelay": 0.1, "lifetime": lifetime, "setDefaultRotation": True,
            "spawnPoints": list(points)}


def spawner(at, points, *patterns, key="spawn", delay=0.5):
    """A spawner at `at` that puts score targets up on `points` (screen points), one pattern
    after another; its points get the ids key0, key1, ..."""
    keys = ["%s%d" % (key, i) for i in range(len(points))]
    steps = [dict(p, spawnPoints=[device_ref(keys[i], "Transform") for i in p["spawnPoints"]]) for p in patterns]
    return {"devices": [{"kind": "SpawnerObstacle", "at": at, "shape": None, "name": "Spawner",
                         "children": [{"kind": "Point", "id": k, "at": p} for k, p in zip(keys, points)],
                         "fields": {"delay": delay, "spawnFactory": {"type": "TargetSpawnerFactory", "fields": {}},
                                    "patterns": steps}}]}


# ---------------------------------------------------------------------------------------------
# Finishes (the plain lock is the frames' lock_at).


def energy_finish():
    """A lock that is won by charging every generator of the table."""
    return {"finishKind": "rechargeable"}


def boss(sx, sy, radius=0.7, crumble=0, health=100):
    """A boss of a bosses finish; `crumble` gives it a crown of that many parts that fall off as
    its health goes."""
    return {"at": (sx, sy), "shape": radius, "crumble": crumble, "health": health}


def bosses_finish(*bosses):
    """A lock whose score is shared among the bosses; a hit on the lock costs every boss."""
    return {"finishKind": "bosses", "bosses": list(bosses)}


def timer_finish(duration=90):
    """A lock that ends the level when its countdown of `duration` seconds runs out."""
    return {"finishKind": "timer", "duration": duration}
