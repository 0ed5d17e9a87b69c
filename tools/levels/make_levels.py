# Writes the level scenes (assets/scenes/levels/LevelNN.json) and the build list from the
# table of poses below. Run from anywhere: python3 tools/levels/make_levels.py
#
# A level places one or two instances of the character template in its target pose: the
# instance position is where the character root (and so the hips) stands, and the IK target
# overrides bend the limbs. Target positions are relative to the character root, like the
# template's own. The start pose is always the template's neutral stance; with two
# characters `start` is the x at which each begins, so moving them into place is part of
# the goal.
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools", "character"))
import skeleton  # noqa: E402  (the template's own skeleton, shared with make_character.py)

SHOULDER = {s: skeleton.shoulder(sx) for s, sx in skeleton.SIDES.items()}
HIP_JOINT = {s: skeleton.hip_joint(sx) for s, sx in skeleton.SIDES.items()}
ARM_REACH, LEG_REACH = skeleton.ARM_REACH, skeleton.LEG_REACH
HAND_Z = skeleton.HAND_Z
FOOT_REST_Y = skeleton.FOOT_REST_Y
REST = skeleton.rest_targets()


def hands(l=None, r=None):
    out = {}
    if l: out["handTargetL"] = [l[0], l[1], HAND_Z]
    if r: out["handTargetR"] = [r[0], r[1], HAND_Z]
    return out


def pose(root=(0.0, 0.0), start=0.0, head=None, handL=None, handR=None, footL=None, footR=None, kneelR=None):
    """footL/footR: (x, lift) with lift the height of the foot above the ground.
    kneelR: (x, z): the right knee goes down onto the ground with its foot behind at z."""
    rx, ry = root
    t = hands(handL, handR)
    if head: t["headTarget"] = [head[0], head[1], 0]
    for side, f in (("L", footL), ("R", footR)):
        if f: t["footTarget" + side] = [f[0], FOOT_REST_Y + f[1] - ry, 0]
    zpos = {}
    if kneelR:
        t["footTargetR"] = [kneelR[0], FOOT_REST_Y - ry, kneelR[1]]
        zpos["footR"] = kneelR[1]
    return {"root": [rx, ry, 0], "start": start, "targets": t, "zpos": zpos}


# The twelve levels, easiest first. Balance poses put the standing foot under the body's
# centre of mass; the physics check in tests/levels holds them to that.
LEVELS = [
    ("Wave", "raise one hand", [pose(handL=(0.26, 2.12))]),
    ("Hands Up", "both hands up", [pose(handL=(0.42, 2.05), handR=(-0.42, 2.05))]),
    ("Airplane", "arms out, head tilted", [pose(handL=(0.74, 1.62), handR=(-0.74, 1.62), head=(0.1, 1.86))]),
    ("Star Jump", "arms and legs out wide", [pose(root=(0, -0.06), handL=(0.58, 1.96), handR=(-0.58, 1.96),
                                                  footL=(0.34, 0), footR=(-0.34, 0))]),
    ("High Five", "two characters meet hand to hand",
     [pose(root=(0.55, 0), start=0.85, handR=(-0.47, 1.95), head=(-0.06, 1.88)),
      pose(root=(-0.55, 0), start=-0.85, handL=(0.47, 1.95), head=(0.06, 1.88))]),
    ("Side Lunge", "hips down, one leg bent, one straight",
     [pose(root=(0, -0.22), footL=(0.36, 0), footR=(-0.62, 0), handL=(0.7, 1.55), handR=(-0.7, 1.55), head=(0.1, 1.85))]),
    ("Flamingo", "stand on one leg",
     [pose(root=(0, -0.02), footR=(0.04, 0), footL=(0.16, 0.42), handL=(0.72, 1.62), handR=(-0.72, 1.62))]),
    ("Arch", "two characters form an arch",
     [pose(root=(0.5, -0.04), start=0.85, handR=(-0.44, 2.0), handL=(0.1, 2.1), head=(-0.1, 1.86), footL=(0.3, 0), footR=(-0.18, 0)),
      pose(root=(-0.5, -0.04), start=-0.85, handL=(0.44, 2.0), handR=(-0.1, 2.1), head=(0.1, 1.86), footR=(-0.3, 0), footL=(0.18, 0))]),
    ("Kneel", "one knee on the ground, hands together",
     [pose(root=(0, -0.58), footL=(0.32, 0), kneelR=(-0.12, 0.42), handL=(0.07, 1.3), handR=(-0.07, 1.3))]),
    ("Lunge and Reach", "one lunges, the other reaches up to it",
     [pose(root=(0.5, -0.2), start=0.85, footL=(0.5, 0), footR=(-0.3, 0), handR=(-0.42, 1.9), handL=(0.62, 1.4), head=(-0.08, 1.86)),
      pose(root=(-0.6, 0), start=-0.85, handL=(0.44, 2.02), handR=(-0.5, 1.3), head=(0.1, 1.86))]),
    ("Arabesque", "one leg out to the side, leaning against it",
     [pose(root=(0, -0.03), footR=(0.1, 0), footL=(0.55, 0.3), handR=(-0.74, 1.52), handL=(0.3, 2.1), head=(-0.2, 1.83))]),
    ("Twin Flamingos", "two one-leg balances, inner hands joined",
     [pose(root=(0.55, -0.02), start=0.85, footR=(0.04, 0), footL=(0.16, 0.42), handR=(-0.45, 2.0), handL=(0.55, 1.72)),
      pose(root=(-0.55, -0.02), start=-0.85, footL=(-0.04, 0), footR=(-0.16, 0.42), handL=(0.45, 2.0), handR=(-0.55, 1.72))]),
]


# Course levels: the characters ride a board that the finger slides between three lanes while
# the course (obstacle rows, coins, water, the finish line) comes towards them, once the pose
# is final. The hips cannot leave their plane, so the course moves, not the riders. A row
# names its z (metres ahead at the start) and its blocked lanes; a coin names its z and lane.
LANES = (-0.8, 0.0, 0.8)
BOARD_TOP = 0.1


def course(speed, rows=(), coins=(), water=(), finish=18.0, prompt=None):
    """prompt: the z of a steering prompt that slows the game until the first swipe."""
    return {"speed": speed, "rows": rows, "coins": coins, "water": water, "finish": finish, "prompt": prompt}


COURSES = [
    ("Board Ride", "hold both hands up while the board dodges one block",
     [pose(handL=(0.42, 2.05), handR=(-0.42, 2.05))],
     course(2.5, rows=[(7, (1,))], coins=[(4, 0), (10, 0), (12, 0)], prompt=1.5)),
    ("Coin Lane", "arms out, steer along the coin line",
     [pose(handL=(0.6, 1.75), handR=(-0.6, 1.75))],
     course(2.0, rows=[(6, (1,)), (16, (1, 2))], coins=[(4, 2), (5, 2), (13, 0), (18, 0), (19, 0)], finish=23)),
    ("Splash Ride", "wave through the water, round the blocks",
     [pose(handL=(0.26, 2.12), head=(0.08, 1.87))],
     course(2.2, rows=[(6, (0, 1)), (18, (1, 2))], coins=[(6, 2), (18, 0)], water=[12], finish=25)),
    ("Slalom", "hands together overhead, weave through three rows",
     [pose(handL=(0.14, 2.1), handR=(-0.14, 2.1))],
     course(2.0, rows=[(6, (1, 2)), (16, (0, 1)), (26, (1, 2))], coins=[(6, 0), (11, 1), (16, 2), (21, 1), (26, 0)],
            finish=31)),
    ("Lunge Board", "a low wide stance while the board changes lane",
     [pose(root=(0, -0.18), footL=(0.3, 0), footR=(-0.36, 0), handL=(0.42, 1.7), handR=(-0.42, 1.7), head=(0.06, 1.7))],
     course(2.0, rows=[(8, (1,))], coins=[(5, 0), (8, 0), (11, 0)], finish=16)),
    ("River Run", "arms up, two waters and a closing gap",
     [pose(handL=(0.3, 2.08), handR=(-0.42, 2.0), head=(-0.06, 1.87))],
     course(2.2, rows=[(8, (0, 1)), (20, (0, 2))], coins=[(8, 2), (14, 1), (20, 1)], water=[5, 14], finish=26)),
]


def check_reach(level, p):
    for key, pos in p["targets"].items():
        if key.startswith("hand"):
            side, base, reach = key[-1], SHOULDER[key[-1]], ARM_REACH
        elif key.startswith("foot"):
            side, base, reach = key[-1], HIP_JOINT[key[-1]], LEG_REACH
        else:
            continue
        d = math.dist((pos[0], pos[1], pos[2]), (base[0], base[1], 0))
        if d > reach + 1e-3:
            sys.exit(f"{level}: {key} at {pos} is {d:.3f} from its joint, beyond the reach {reach}")


# Objects inside an instance, by their names in the template.
PATHS = {"headTarget": "Head Target", "handTargetL": "Hand Targets/Hand Target.L", "handTargetR": "Hand Targets/Hand Target.R",
         "footTargetL": "Foot Targets/Foot Target.L", "footTargetR": "Foot Targets/Foot Target.R",
         "btn_head": "Handles Canvas/Head Handle", "btn_handL": "Handles Canvas/Hand Handle.L", "btn_handR": "Handles Canvas/Hand Handle.R",
         "btn_footL": "Handles Canvas/Foot Handle.L", "btn_footR": "Handles Canvas/Foot Handle.R",
         "headEnd": "Hips/Spine/Chest/Neck/Head/Head End", "handL": "Hips/Spine/Chest/UpperArm.L/Forearm.L/Hand.L",
         "handR": "Hips/Spine/Chest/UpperArm.R/Forearm.R/Hand.R", "footL": "Hips/Quad.L/Shin.L/Foot.L", "footR": "Hips/Quad.R/Shin.R/Foot.R"}


def handle_list(instance, zpos):
    # The template's handle table, repeated so that a level can move one handle's drag plane.
    hand = lambda s: REST["handTarget" + s]
    z = lambda key, default: zpos.get(key, default)
    r = lambda key: {"ref": instance + "/" + PATHS[key]}
    h = lambda t, b, part, zp, dlp: {"target": r(t), "button": r(b), "bodyPart": r(part), "Zpos": zp, "defaultLocalPosition": dlp}
    return [h("headTarget", "btn_head", "headEnd", 0, REST["headTarget"]),
            h("handTargetL", "btn_handL", "handL", HAND_Z, hand("L")),
            h("handTargetR", "btn_handR", "handR", HAND_Z, hand("R")),
            h("footTargetL", "btn_footL", "footL", z("footL", 0), REST["footTargetL"]),
            h("footTargetR", "btn_footR", "footR", z("footR", 0), REST["footTargetR"])]


def character(index, count, p):
    names = ["Player"] if count == 1 else ["Left Player", "Right Player"]
    fields = {"rootHandle": {"defaultLocalPosition": [p["start"], 0, 0]}}
    if p["zpos"]:
        fields["handles"] = handle_list("player%d" % (index + 1), p["zpos"])
    ov = {"pc": {"fields": fields}}
    # The second character wears blue, so a pair reads as two people at a glance.
    if index == 1:
        ov["bodyMesh"] = {"fields": {"material": "characterBodyBlue"}}
    for key, pos in p["targets"].items():
        ov[key] = {"position": [round(v, 4) for v in pos]}
    return {"id": "player%d" % (index + 1), "template": "templates/character.json", "name": names[index],
            "position": p["root"], "overrides": ov}


def level_scene(number, title, chars):
    objects = [
        # The visible stage belongs to the game scene; the level brings the ground it stands on.
        {"id": "floor", "name": "Floor", "tag": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
         "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
    ]
    for i, p in enumerate(chars):
        check_reach("Level %02d %s" % (number, title), p)
        objects.append(character(i, len(chars), p))
    return {"objects": objects}


def course_scene(number, title, chars, c):
    scene = level_scene(number, title, chars)
    objects = scene["objects"]
    for o in objects:
        if "template" in o:
            o["position"] = [o["position"][0], o["position"][1] + BOARD_TOP, o["position"][2]]
    objects.append(
        {"id": "board", "name": "Board", "tag": "Ground", "layer": "Ground", "position": [0, BOARD_TOP / 2, 0],
         "scale": [1.1, BOARD_TOP, 0.8], "components": [
             {"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": "Crate"}},
             {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
             {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
             # Steering wakes with the final pose (the play controller turns it on).
             # The camera looks down +z, so world +x is the screen's left: the steering is
             # mirrored to make a swipe to the right go right on the screen.
             {"type": "InputController", "enabled": False, "fields": {"playerMovementMode": "Sliding", "sensitivity": [-1, 1]}},
             {"type": "SlidingPlayerMovement", "fields": {"forwardSpeed": 0, "slidingLerpSpeed": 1.2, "yRotationAmount": 0}}]})
    objects.append({"id": "course", "name": "Course", "components": [
        {"type": "TranslatePosition", "enabled": False, "fields": {"translation": [0, 0, -c["speed"]]}}]})
    for i, (z, blocked) in enumerate(c["rows"]):
        for lane in blocked:
            objects.append({"id": "block%d_%d" % (i, lane), "name": "Block", "tag": "Obstacle", "layer": "Obstacle",
                            "parent": "course", "position": [LANES[lane], 0.7, z], "scale": [0.5, 1.4, 0.4], "components": [
                                {"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": "Obstacle"}},
                                {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                                {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}}]})
    for i, (z, lane) in enumerate(c["coins"]):
        objects.append({"id": "coin%d" % i, "template": "templates/level/Coin.json", "name": "Coin", "parent": "course",
                        "position": [LANES[lane], 1.0, z]})
    for i, z in enumerate(c["water"]):
        objects.append({"id": "water%d" % i, "template": "templates/level/Water.json", "name": "Water", "parent": "course",
                        "position": [0, 0, z]})
    if c["prompt"] is not None:
        objects.append({"id": "prompt", "name": "Steer Prompt", "parent": "course", "position": [0, 1.2, c["prompt"]], "components": [
            {"type": "BoxCollider", "fields": {"size": [6, 2.4, 0.3], "isTrigger": True}},
            {"type": "TutorialTrigger", "fields": {"canvasTemplate": {"template": "templates/level/SteerPrompt.json"},
                                                   "action": "Click", "sloMo": True}}]})
    objects.append({"id": "finish", "name": "Finish Line", "tag": "Finish", "parent": "course", "position": [0, 1.2, c["finish"]],
                    "components": [{"type": "BoxCollider", "fields": {"size": [6, 2.4, 0.3], "isTrigger": True}}]})
    objects.append({"id": "banner", "name": "Banner", "parent": "finish", "position": [0, 1.3, 0], "scale": [3, 0.2, 0.05],
                    "components": [{"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": "Coin", "castShadows": False}}]})
    return scene


def main():
    out_dir = os.path.join(ROOT, "assets/scenes/levels")
    os.makedirs(out_dir, exist_ok=True)
    scenes = ["scenes/Initialization.json", "scenes/Game Scene.json"]
    for n, (title, _, chars) in enumerate(LEVELS, start=1):
        name = "Level%02d.json" % n
        with open(os.path.join(out_dir, name), "w") as f:
            json.dump(level_scene(n, title, chars), f, indent=1)
            f.write("\n")
        scenes.append("scenes/levels/" + name)
    for n, (title, _, chars, c) in enumerate(COURSES, start=len(LEVELS) + 1):
        name = "Level%02d.json" % n
        with open(os.path.join(out_dir, name), "w") as f:
            json.dump(course_scene(n, title, chars, c), f, indent=1)
            f.write("\n")
        scenes.append("scenes/levels/" + name)
    with open(os.path.join(ROOT, "assets/build.json"), "w") as f:
        json.dump({"scenes": scenes}, f, indent=2)
        f.write("\n")
    for n, (title, what, chars) in enumerate(LEVELS, start=1):
        print("Level %2d  %-16s %d character%s  %s" % (n, title, len(chars), "" if len(chars) == 1 else "s", what))
    for n, (title, what, chars, _) in enumerate(COURSES, start=len(LEVELS) + 1):
        print("Level %2d  %-16s %d character%s  %s (course)" % (n, title, len(chars), "" if len(chars) == 1 else "s", what))


if __name__ == "__main__":
    main()
