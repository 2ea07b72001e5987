#!/usr/bin/env python3
"""Writes the table themes under assets/Resources/Settings/ (standard library only).

Run from the repository root after tools/make_level_scenes.py (the ball templates start from the
ball of the level scenes):  python3 tools/make_table_themes.py

Every theme folder "Settings/<name>/" holds what the level scenes' SettingHandlers ask for by
resource type: the materials "Floor", "Wall", "Flipper", "Holder", "Target1", "Target2",
"Target3", "Target5", "TargetCore", "TargetExtra", and the camera colour "CameraColor". A lock
folder holds the finish's material "Lock"; a ball folder the ball's template "Player" with its own
materials. The resource "Fire" is the flame a ball carries when its setting asks for fire.
"""

import copy
import json
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
RESOURCES = os.path.join(ROOT, "assets", "Resources")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_level_scenes import material_asset, write  # noqa: E402  (same output format and materials)

# Table colours per theme.
THEMES = {
    "RealZorbel": dict(CameraColor="#0E1630", Floor="#1B2A4A", Wall="#5EC8F2", Flipper="#FFB23E", Holder="#C9D3E6",
                       Target1="#4CD97B", Target2="#3FA7FF", Target3="#B06BFF", Target5="#FF5E8A",
                       TargetCore="#FFD84A", TargetExtra="#7BE3E0"),
    "RealZorbelBlack": dict(CameraColor="#000000", Floor="#141414", Wall="#E8283C", Flipper="#D8D8D8", Holder="#5A5A5A",
                            Target1="#FFFFFF", Target2="#FF6B6B", Target3="#B3001B", Target5="#FFD000",
                            TargetCore="#FF2D55", TargetExtra="#8E8E93"),
    "RealZorbelGreen": dict(CameraColor="#0B2A12", Floor="#1E5A2A", Wall="#A8E05F", Flipper="#FFE14D", Holder="#6B4F2A",
                            Target1="#FF5A36", Target2="#FFB000", Target3="#8E44AD", Target5="#E8175D",
                            TargetCore="#FFF36B", TargetExtra="#C9F29B"),
    "RealZorbelWood": dict(CameraColor="#2B1B0E", Floor="#6B4226", Wall="#D9A566", Flipper="#7A4A21", Holder="#A87B4F",
                           Target1="#E8C48A", Target2="#C27C3A", Target3="#8C3B1E", Target5="#F2E2C4",
                           TargetCore="#FFCF6B", TargetExtra="#B89468"),
    "RealZorbelSunny": dict(CameraColor="#87CEEB", Floor="#FFD35C", Wall="#FF8C42", Flipper="#FF4F5A", Holder="#FFFFFF",
                            Target1="#3FA7FF", Target2="#00C2A8", Target3="#7A5CFF", Target5="#FF3D7F",
                            TargetCore="#FFFFFF", TargetExtra="#FFF1A8"),
    "RealZorbelWhite": dict(CameraColor="#DDE6F0", Floor="#F4F6F8", Wall="#9FB4CC", Flipper="#3D7BD9", Holder="#C4CED9",
                            Target1="#A8E6CF", Target2="#A0C4FF", Target3="#CDB4DB", Target5="#FFADAD",
                            TargetCore="#FFD6A5", TargetExtra="#BDE0FE"),
    "RealZorbelDesert": dict(CameraColor="#F4A460", Floor="#D8B27A", Wall="#B5651D", Flipper="#5E8C31", Holder="#8B5A2B",
                             Target1="#6B8E23", Target2="#E07A5F", Target3="#3D405B", Target5="#F2CC8F",
                             TargetCore="#FFEB99", TargetExtra="#81B29A"),
}

# Finish looks.
LOCKS = {"RealZorbel": "#FF4D4D", "RealZorbelBoss": "#6A1B9A", "RealZorbelCat_2": "#FF8FC0"}

# Ball looks: skin colour, facets of the sphere, and decorations (name, shape, size, position,
# rotation, colour) on the ball, in its local space (+z faces the camera).
BALLS = {
    "RealZorbel": ("#F4F6FA", 32, []),
    "RealZorbelFruits": ("#FF8C1A", 32, [
        ("Stem", 3, [0.06, 0.18, 0.06], [0, 0.47, 0.1], [0, 0, 0], "#6B4226"),
        ("Leaf", 1, [0.3, 0.12, 0.04], [-0.16, 0.47, 0.15], [0, 0, -25], "#3BB143"),
        ("Spot", 2, [0.12, 0.12, 0.06], [0.18, 0.12, 0.42], [0, 0, 0], "#FFC27A"),
    ]),
    "RealZorbelBrush": ("#B5773A", 8, [
        ("Band", 3, [0.98, 0.16, 0.98], [0, 0, 0], [90, 0, 0], "#F2E3C6"),
        ("Tuft", 4, [0.16, 0.4, 0.16], [0, 0, 0.45], [90, 0, 0], "#2F2F2F"),
    ]),
    "RealZorbelCat_2": ("#9AA3AD", 32, [
        ("EarLeft", 1, [0.24, 0.24, 0.12], [0.26, 0.36, 0.12], [0, 0, 45], "#9AA3AD"),
        ("EarRight", 1, [0.24, 0.24, 0.12], [-0.26, 0.36, 0.12], [0, 0, 45], "#9AA3AD"),
        ("EyeLeft", 2, [0.1, 0.12, 0.06], [0.14, 0.08, 0.42], [0, 0, 0], "#1B1B1B"),
        ("EyeRight", 2, [0.1, 0.12, 0.06], [-0.14, 0.08, 0.42], [0, 0, 0], "#1B1B1B"),
        ("Nose", 2, [0.07, 0.05, 0.04], [0, -0.04, 0.45], [0, 0, 0], "#FF8FC0"),
    ]),
}


def level_ball():
    with open(os.path.join(ROOT, "assets", "Scenes", "1-Intro.json"), encoding="utf-8") as fh:
        scene = json.load(fh)
    for o in scene["objects"]:
        if o.get("name") == "Player":
            return o
    raise SystemExit("assets/Scenes/1-Intro.json has no Player object: run tools/make_level_scenes.py first")


def ball_template(name, ball, skin, segments, decorations):
    root = copy.deepcopy(ball)
    root.pop("transform", None)  # the replaced ball's placement stands
    for c in root.get("components", []):
        if c["type"] == "MeshRenderer":
            c.setdefault("fields", {})["material"] = {"asset": "Settings/%s/BallSkin" % name}
        if c["type"] == "MeshFilter":
            c["fields"]["segments"] = segments
    files = {"Settings/%s/BallSkin" % name: material_asset(skin)}
    next_id = 9000
    for (part, shape, size, position, rotation, colour) in decorations:
        files["Settings/%s/Ball%s" % (name, part)] = material_asset(colour)
        root.setdefault("children", []).append({
            "id": next_id, "name": part, "transform": {"position": position, "rotation": rotation},
            "components": [{"type": "MeshFilter", "fields": {"shape": shape, "size": size, "segments": 16}},
                           {"type": "MeshRenderer", "fields": {"material": {"asset": "Settings/%s/Ball%s" % (name, part)}}}]})
        next_id += 1
    files["Settings/%s/Player" % name] = {"objects": [root]}
    return files


def fire():
    return {"objects": [{
        "id": 1, "name": "Fire", "transform": {"position": [0, 0, 0.3]},
        "components": [{"type": "ParticleSystem", "fields": {
            "material": {"asset": "Level/Materials/Glow"}, "looping": True, "duration": 1.0,
            "startLifetime": [0.2, 0.45], "startSpeed": [0.2, 0.8], "startSize": [0.25, 0.5],
            "startColor": "#FF7A1A", "simulationSpace": 1, "rateOverTime": 40, "shape": 1, "shapeRadius": 0.3,
            "colorOverLifetimeEnabled": True,
            "colorOverLifetime": {"colorKeys": [{"color": "#FFE08A", "time": 0}, {"color": "#FF3A00", "time": 1}],
                                  "alphaKeys": [{"alpha": 1, "time": 0}, {"alpha": 0, "time": 1}]}}}]}]}


def main():
    files = {}
    for theme, colours in THEMES.items():
        for key, colour in colours.items():
            if key == "CameraColor":
                files["Settings/%s/CameraColor" % theme] = {"type": "ColorAsset", "fields": {"color": colour}}
            else:
                files["Settings/%s/%s" % (theme, key)] = material_asset(colour)
    for lock, colour in LOCKS.items():
        files["Settings/%s/Lock" % lock] = material_asset(colour)
    ball = level_ball()
    for name, (skin, segments, decorations) in BALLS.items():
        files.update(ball_template(name, ball, skin, segments, decorations))
    files["Fire"] = fire()
    for rel, doc in sorted(files.items()):
        write(os.path.join(RESOURCES, rel + ".json"), doc)


if __name__ == "__main__":
    main()
