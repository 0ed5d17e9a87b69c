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
    # Two arms to place, so that one drag alone stays under the second star.
    ("Wave", "one hand up, one out", [pose(handL=(0.52, 1.72), handR=(-0.74, 1.6))]),
    ("Hands Up", "both hands up", [pose(handL=(0.38, 1.86), handR=(-0.38, 1.86))]),
    ("Airplane", "arms out, head tilted", [pose(handL=(0.74, 1.66), handR=(-0.74, 1.66), head=(0.14, 1.85))]),
    ("Star Jump", "arms and legs out wide", [pose(root=(0, -0.06), handL=(0.58, 1.96), handR=(-0.58, 1.96),
                                                  footL=(0.34, 0), footR=(-0.34, 0))]),
    # The first pair starts close and meets at shoulder height, so moving the hips is most
    # of what is new.
    ("High Five", "two characters meet hand to hand",
     [pose(root=(0.55, 0), start=0.72, handR=(-0.47, 1.62)),
      pose(root=(-0.55, 0), start=-0.72, handL=(0.47, 1.62))]),
    ("Side Lunge", "hips down, one leg bent, one straight",
     [pose(root=(0, -0.24), footL=(0.36, 0), footR=(-0.66, 0), handL=(0.72, 1.7), handR=(-0.72, 1.7), head=(0.12, 1.85))]),
    ("Flamingo", "stand on one leg",
     [pose(root=(0, -0.02), footR=(0.04, 0), footL=(0.16, 0.42), handL=(0.3, 2.08), handR=(-0.3, 2.08))]),
    ("Arch", "two characters form an arch",
     [pose(root=(0.5, -0.04), start=0.62, handR=(-0.44, 2.0), head=(-0.1, 1.86)),
      pose(root=(-0.5, -0.04), start=-0.62, handL=(0.44, 2.0), head=(0.1, 1.86))]),
    ("Kneel", "one knee on the ground, hands together",
     [pose(root=(0, -0.58), footL=(0.32, 0), kneelR=(-0.12, 0.42), handL=(0.07, 1.98), handR=(-0.07, 1.98))]),
    ("Lunge and Reach", "one lunges, the other reaches up to it",
     [pose(root=(0.5, -0.2), start=0.6, footL=(0.5, 0), footR=(-0.3, 0), handR=(-0.42, 1.9), head=(-0.08, 1.86)),
      pose(root=(-0.6, 0), start=-0.6, handL=(0.44, 2.02), head=(0.1, 1.86))]),
    ("Arabesque", "one leg out to the side, leaning against it",
     [pose(root=(0, -0.03), footR=(0.1, 0), footL=(0.55, 0.3), handR=(-0.74, 1.52), handL=(0.3, 2.1), head=(-0.2, 1.83))]),
    ("Twin Flamingos", "two one-leg balances, inner hands joined",
     [pose(root=(0.55, -0.02), start=0.72, footR=(0.04, 0), footL=(0.16, 0.42), handR=(-0.45, 2.0), handL=(0.55, 1.72)),
      pose(root=(-0.55, -0.02), start=-0.72, footL=(-0.04, 0), footR=(-0.16, 0.42), handL=(0.45, 2.0), handR=(-0.55, 1.72))]),
]


# Course levels: the characters ride a board that the finger slides between three lanes while
# the course (obstacle rows, coins, water, the finish line) comes towards them, once the pose
# is final. The hips cannot leave their plane, so the course moves, not the riders. A row
# names its z (metres ahead at the start) and its blocked lanes; a coin names its z and lane.
LANES = (-0.8, 0.0, 0.8)
BOARD_TOP = 0.1


def course(speed, rows=(), coins=(), water=(), finish=18.0, prompt=None, bob=(), swing=(), pair=False, rule=None,
           generated=False):
    """prompt: the z of a steering prompt that slows the game until the first swipe.
    bob, swing: (z, lane) of a block that rises and falls in its lane, or of a ball swinging
    along it. pair: two riders on a wide board, whose rows, bob and swing name x positions, not lanes.
    rule: (z, prompt name) of a prompt for a new rule, frozen until a tap.
    generated: the obstacles come from a LevelGenerator over SECTIONS instead of rows."""
    return {"speed": speed, "rows": rows, "coins": coins, "water": water, "finish": finish, "prompt": prompt,
            "bob": bob, "swing": swing, "pair": pair, "rule": rule, "generated": generated}


COURSES = [
    ("Board Ride", "hold both hands up while the board dodges the blocks",
     [pose(handL=(0.42, 2.05), handR=(-0.42, 2.05))],
     course(2.5, rows=[(6, (1, 2)), (11, (0, 2)), (16, (0, 1))], coins=[(6, 0), (11, 1), (16, 2)], finish=21,
            prompt=1.5)),
    ("Coin Lane", "arms out, steer along the coin line",
     [pose(handL=(0.6, 1.75), handR=(-0.6, 1.75))],
     course(2.0, rows=[(6, (1,)), (12, (0, 1)), (18, (1, 2)), (24, (0, 2))],
            coins=[(4, 2), (6, 2), (9, 2), (12, 2), (18, 0), (24, 1)], finish=29)),
    ("Splash Ride", "wave through the water, round the blocks",
     [pose(handL=(0.26, 2.12), head=(0.08, 1.87))],
     course(2.2, rows=[(6, (0, 1)), (12, (0, 2)), (18, (1, 2))], coins=[(6, 2), (12, 1), (18, 0)], water=[12],
            finish=25)),
    ("Slalom", "hands together overhead, weave through three rows",
     [pose(handL=(0.14, 2.1), handR=(-0.14, 2.1))],
     course(2.0, rows=[(6, (1, 2)), (16, (0, 1)), (26, (1, 2)), (36, (0, 1))],
            coins=[(6, 0), (11, 1), (16, 2), (21, 1), (26, 0), (31, 1), (36, 2)], finish=41)),
    ("Lunge Board", "a low wide stance while the board changes lane",
     [pose(root=(0, -0.18), footL=(0.3, 0), footR=(-0.36, 0), handL=(0.42, 1.7), handR=(-0.42, 1.7), head=(0.06, 1.7))],
     course(2.0, rows=[(6, (0, 1)), (11, (0, 2)), (16, (1, 2))], coins=[(6, 2), (11, 1), (16, 0)], finish=21)),
    ("River Run", "arms up, two waters and a closing gap",
     [pose(handL=(0.3, 2.08), handR=(-0.42, 2.0), head=(-0.06, 1.87))],
     course(2.2, rows=[(8, (0, 1)), (14, (0, 2)), (20, (1, 2))], coins=[(8, 2), (14, 1), (20, 0)], water=[5, 14],
            finish=26)),
    # Levels 19-30: moving blocks, pairs on a wide board, generated courses, swinging balls.
    ("Bobbing Blocks", "arms up while blocks rise and fall in their lanes",
     [pose(handL=(0.22, 2.1), handR=(-0.22, 2.1), head=(0.06, 1.87))],
     course(2.2, rows=[(9, (2,)), (15, (0,)), (20, (0,))], bob=[(9, 1), (15, 2), (20, 1)],
            coins=[(9, 0), (15, 1), (20, 2)], finish=26,
            rule=(2.0, "MovingBlocks"))),
    ("Pair Ride", "two riders high-five on a wide board",
     [pose(root=(0.55, 0), start=0.85, handR=(-0.47, 1.95), head=(-0.06, 1.88)),
      pose(root=(-0.55, 0), start=-0.85, handL=(0.47, 1.95), head=(0.06, 1.88))],
     course(2.0, rows=[(8, (0.8, 1.6)), (20, (-0.8, -1.6))], coins=[(8, 0), (14, 1), (20, 2)], pair=True, finish=26,
            rule=(2.0, "PairRide"))),
    ("Long Road", "one hand up, one on the hip, along a course made for this level",
     [pose(handL=(0.2, 2.1), handR=(-0.3, 1.15))],
     course(3.5, coins=[(15, 0), (17, 0), (19, 0), (35, 2), (37, 2), (39, 2), (100, 1), (102, 1)], water=[50],
            finish=150, generated=True, rule=(4.0, "NewCourse"))),
    ("Splash Slalom", "a wave through water and moving blocks",
     [pose(handL=(0.26, 2.12), handR=(-0.3, 1.2), head=(0.08, 1.87))],
     course(2.4, rows=[(6, (1, 2)), (24, (0, 1)), (30, (0, 2))], bob=[(18, 1), (18, 0)],
            coins=[(6, 0), (12, 1), (18, 2), (24, 2), (30, 1)],
            water=[12, 24], finish=35)),
    ("Swing Lane", "both hands up, round the swinging balls",
     [pose(handL=(0.3, 2.08), handR=(-0.3, 2.08), head=(0.05, 1.87))],
     course(2.2, rows=[(10, (2,)), (17, (0, 2)), (24, (0,))], swing=[(10, 1), (24, 1)],
            coins=[(10, 0), (17, 1), (24, 2)], finish=30,
            rule=(2.0, "Swing"))),
    ("Bonus Road", "both hands straight up along a new course with a bonus line",
     [pose(handL=(0.22, 2.1), handR=(-0.22, 2.1))],
     course(3.5, coins=[(12, 2), (14, 2), (16, 2), (40, 0), (42, 0), (100, 1)], water=[30], finish=150,
            generated=True)),
    ("Pair Splash", "two riders reach up through the water",
     [pose(root=(0.55, 0), start=0.85, handR=(-0.3, 2.05), handL=(0.6, 1.6), head=(-0.06, 1.88)),
      pose(root=(-0.55, 0), start=-0.85, handL=(0.3, 2.05), handR=(-0.6, 1.6), head=(0.06, 1.88))],
     course(2.0, rows=[(8, (-1.6, 1.6)), (18, (0.8, 1.6)), (28, (-0.8, -1.6))], coins=[(8, 1), (18, 0), (28, 2)],
            water=[13, 23], pair=True, finish=33)),
    ("Lunge Road", "a low lunge along a new course",
     [pose(root=(0, -0.18), footL=(0.26, 0), footR=(-0.28, 0), handL=(0.3, 1.3), handR=(-0.3, 1.3), head=(0.06, 1.7))],
     course(3.5, coins=[(20, 1), (22, 1), (24, 1), (45, 0), (47, 0), (100, 2)], water=[35], finish=150, generated=True)),
    ("Twin Bobbers", "a pair arm in arm past moving blocks",
     [pose(root=(0.55, 0), start=0.85, handR=(-0.4, 1.6), handL=(0.5, 2.0), head=(-0.06, 1.88)),
      pose(root=(-0.55, 0), start=-0.85, handL=(0.4, 1.6), handR=(-0.5, 2.0), head=(0.06, 1.88))],
     course(2.0, rows=[(8, (0.8, 1.6)), (30, (-0.8, -1.6))], bob=[(19, -1.7), (19, 1.7)], coins=[(8, 1), (30, 1)],
            pair=True, finish=36)),
    ("Fast Lane", "arms in a narrow V, a quick run of rows",
     [pose(handL=(0.34, 2.05), handR=(-0.34, 2.05), head=(-0.06, 1.87))],
     course(2.6, rows=[(7, (1, 2)), (17, (0, 2)), (27, (0, 1)), (37, (0,))], bob=[(37, 1)],
            coins=[(7, 0), (12, 1), (17, 1), (22, 2), (27, 2), (32, 2), (37, 2)], finish=42)),
    ("Storm Run", "reach high through water, swings and blocks",
     [pose(handL=(0.2, 2.12), handR=(-0.34, 1.5), head=(0.1, 1.86))],
     course(2.6, rows=[(7, (0, 1)), (27, (0, 2)), (37, (2,))], bob=[(17, 0)], swing=[(17, 1), (37, 1)],
            coins=[(7, 2), (12, 2), (17, 2), (27, 1), (37, 0)], water=[12, 32], finish=43)),
    ("Grand Pair", "a pair arches over the last, longest course",
     [pose(root=(0.5, -0.04), start=0.85, handR=(-0.44, 2.0), handL=(0.1, 2.1), head=(-0.1, 1.86), footL=(0.3, 0), footR=(-0.18, 0)),
      pose(root=(-0.5, -0.04), start=-0.85, handL=(0.44, 2.0), handR=(-0.1, 2.1), head=(0.1, 1.86), footR=(-0.3, 0), footL=(0.18, 0))],
     course(2.2, rows=[(8, (0.8, 1.6)), (18, (-1.6, 1.6)), (28, (-0.8, -1.6)), (38, (0.8, 1.6))],
            coins=[(8, 0), (18, 1), (28, 2), (38, 0)], water=[23], pair=True, finish=44)),
]


# Sections of a generated course (templates/level/courses/): rows of blocks and bobbing blocks
# by lane, 18 m apart, each row one lane over from the last (a swipe and the board's settling
# take some 3 s at the generated courses' speed). A generated course places one at 65 m and one about 60 m further on,
# whatever the level; every section blocks the middle lane somewhere. The bonus coins of the
# gate section exist only at level ONLY_LEVEL.
SECTIONS = [
    ("Zigzag", [(0, (1, 2), ()), (18, (0, 2), ())], [(9, 1), (18, 1)]),
    ("Bobbers", [(0, (0,), (1,)), (18, (2,), (0,))], [(0, 2), (18, 1)]),
    ("Gate", [(0, (0, 2), ()), (18, (1,), (0,))], [(0, 1), (18, 2)]),
]
ONLY_LEVEL = 24
GENERATED_TRACK_STRETCH = 3.0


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


def level_scene(number, title, chars, hint=""):
    objects = [
        # Shown on the start screen under the level number.
        {"id": "info", "name": "Level Info", "components": [{"type": "LevelInfo", "fields": {"title": title, "hint": hint}}]},
        # The visible stage belongs to the game scene; the level brings the ground it stands on.
        {"id": "floor", "name": "Floor", "tag": "Ground", "layer": "Ground", "position": [0, -0.5, 0], "scale": [40, 1, 40],
         "components": [{"type": "BoxCollider", "fields": {"size": [1, 1, 1]}}]},
    ]
    for i, p in enumerate(chars):
        check_reach("Level %02d %s" % (number, title), p)
        objects.append(character(i, len(chars), p))
    return {"objects": objects}


def block(oid, x, z, parent):
    return {"id": oid, "name": "Block", "tag": "Obstacle", "layer": "Obstacle", "parent": parent,
            "position": [x, 0.7, z], "scale": [0.5, 1.4, 0.4], "components": [
                {"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": "Obstacle"}},
                {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
                {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}}]}


def section_template(name, rows, coins):
    objects = [{"id": "section", "name": name + " Section"}]
    for i, (z, blocked, bobbing) in enumerate(rows):
        for lane in blocked:
            objects.append(block("block%d_%d" % (i, lane), LANES[lane], z, "section"))
        for lane in bobbing:
            objects.append({"id": "bob%d_%d" % (i, lane), "template": "templates/level/BobbingObstacle.json",
                            "name": "Bobbing Obstacle", "parent": "section", "position": [LANES[lane], 0, z]})
    for i, (z, lane) in enumerate(coins):
        objects.append({"id": "coin%d" % i, "template": "templates/level/Coin.json", "name": "Coin", "parent": "section",
                        "position": [LANES[lane], 1.0, z]})
    if name == "Gate":
        # A bonus line that only one level's players meet.
        objects.append({"id": "bonus", "name": "Bonus Coins", "parent": "section", "components": [
            {"type": "DestroyDependingOnLevel", "fields": {"destroyIfNotLevel": ONLY_LEVEL}}]})
        for i, z in enumerate((4, 6, 8)):
            objects.append({"id": "bonus%d" % i, "template": "templates/level/Coin.json", "name": "Coin", "parent": "bonus",
                            "position": [LANES[1], 1.0, z]})
    return {"objects": objects}


# Prompts for a rule a level brings in: (file name, caption).
RULE_PROMPTS = {
    "MovingBlocks": "Moving blocks hit too",
    "PairRide": "Two riders need a wide gap",
    "NewCourse": "Every level a new course",
    "Swing": "Dodge the swinging ball",
}


def rule_prompt(caption):
    with open(os.path.join(ROOT, "assets/templates/level/SteerPrompt.json")) as f:
        t = json.load(f)
    for o in t["objects"]:
        for comp in o.get("components", []):
            if o["id"] == "label" and comp["type"] == "Text":
                comp["fields"]["text"] = caption
                # A longer caption shrinks to its one line instead of losing its end.
                comp["fields"].update({"resizeTextForBestFit": True, "resizeTextMinSize": 44,
                                       "resizeTextMaxSize": comp["fields"].get("fontSize", 70)})
    return t


def course_scene(number, title, chars, c, hint=""):
    scene = level_scene(number, title, chars, hint)
    objects = scene["objects"]
    for o in objects:
        if "template" in o:
            o["position"] = [o["position"][0], o["position"][1] + BOARD_TOP, o["position"][2]]
    objects.append(
        {"id": "board", "name": "Board", "tag": "Ground", "layer": "Ground", "position": [0, BOARD_TOP / 2, 0],
         "scale": [2.2 if c["pair"] else 1.1, BOARD_TOP, 0.8], "components": [
             {"type": "MeshRenderer", "fields": {"mesh": "Cube", "material": "Crate"}},
             {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
             {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
             # Steering wakes with the final pose (the play controller turns it on).
             # The camera looks down +z with world +x on the screen's right, so a swipe to the
             # right steers right. A lane (0.8 m) is a swipe of about a seventh of the screen.
             {"type": "InputController", "enabled": False, "fields": {"playerMovementMode": "Sliding", "sensitivity": [3, 1]}},
             {"type": "SlidingPlayerMovement", "fields": {"forwardSpeed": 0, "slidingLerpSpeed": 20, "yRotationAmount": 0}},
             {"type": "Carrier"}]})
    # A pit under the course clears what leaves it: a kicked block lands some 15 m on.
    objects.append({"id": "pit", "template": "templates/level/Destroyer.json", "name": "Destroyer", "position": [0, -4, 20]})
    objects.append({"id": "course", "name": "Course", "components": [
        {"type": "TranslatePosition", "enabled": False, "fields": {"translation": [0, 0, -c["speed"]]}}]})
    for i, (z, blocked) in enumerate(c["rows"]):
        for j, lane in enumerate(blocked):
            x = lane if c["pair"] else LANES[lane]
            objects.append(block("block%d_%d" % (i, j if c["pair"] else lane), x, z, "course"))
    for i, (z, lane) in enumerate(c["bob"]):
        objects.append({"id": "bob%d" % i, "template": "templates/level/BobbingObstacle.json", "name": "Bobbing Obstacle",
                        "parent": "course", "position": [lane if c["pair"] else LANES[lane], 0, z]})
    for i, (z, lane) in enumerate(c["swing"]):
        objects.append({"id": "swing%d" % i, "template": "templates/level/LaneSwingObstacle.json", "name": "Lane Swing",
                        "parent": "course", "position": [lane if c["pair"] else LANES[lane], 3.2, z]})
    if c["generated"]:
        # The generator measures its course in world metres from 65 m on; the stretched
        # parent gives its ground the length for two sections (docs/architecture.md).
        objects.append({"id": "track", "name": "Generated Track", "parent": "course",
                        "scale": [1, 1, GENERATED_TRACK_STRETCH], "components": [
                            {"type": "LevelGenerator", "fields": {
                                "ground": {"ref": "trackGround"},
                                "obstacleTemplates": [{"template": "templates/level/courses/%s.json" % n}
                                                      for n, _, _ in SECTIONS]}}]})
        objects.append({"id": "trackGround", "name": "Track Ground", "parent": "track", "position": [0, 0.01, 0],
                        "scale": [0.28, 1, 1], "components": [
                            {"type": "MeshRenderer", "fields": {"mesh": "Plane", "material": "Ground", "castShadows": False}}]})
    if c["rule"] is not None:
        z, name = c["rule"]
        objects.append({"id": "rule", "name": "Rule Prompt", "parent": "course", "position": [0, 1.2, z], "components": [
            {"type": "BoxCollider", "fields": {"size": [6, 2.4, 0.3], "isTrigger": True}},
            {"type": "TutorialTrigger", "fields": {"canvasTemplate": {"template": "templates/level/prompts/%s.json" % name},
                                                   "action": "Click", "sloMo": True}}]})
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
    for n, (title, hint, chars) in enumerate(LEVELS, start=1):
        name = "Level%02d.json" % n
        with open(os.path.join(out_dir, name), "w") as f:
            json.dump(level_scene(n, title, chars, hint), f, indent=1)
            f.write("\n")
        scenes.append("scenes/levels/" + name)
    for n, (title, hint, chars, c) in enumerate(COURSES, start=len(LEVELS) + 1):
        name = "Level%02d.json" % n
        with open(os.path.join(out_dir, name), "w") as f:
            json.dump(course_scene(n, title, chars, c, hint), f, indent=1)
            f.write("\n")
        scenes.append("scenes/levels/" + name)
    sections = os.path.join(ROOT, "assets/templates/level/courses")
    os.makedirs(sections, exist_ok=True)
    for name, rows, coins in SECTIONS:
        with open(os.path.join(sections, name + ".json"), "w") as f:
            json.dump(section_template(name, rows, coins), f, indent=1)
            f.write("\n")
    prompts = os.path.join(ROOT, "assets/templates/level/prompts")
    os.makedirs(prompts, exist_ok=True)
    for name, caption in RULE_PROMPTS.items():
        with open(os.path.join(prompts, name + ".json"), "w") as f:
            json.dump(rule_prompt(caption), f, indent=1)
            f.write("\n")
    with open(os.path.join(ROOT, "assets/build.json"), "w") as f:
        json.dump({"scenes": scenes}, f, indent=2)
        f.write("\n")
    for n, (title, what, chars) in enumerate(LEVELS, start=1):
        print("Level %2d  %-16s %d character%s  %s" % (n, title, len(chars), "" if len(chars) == 1 else "s", what))
    for n, (title, what, chars, _) in enumerate(COURSES, start=len(LEVELS) + 1):
        print("Level %2d  %-16s %d character%s  %s (course)" % (n, title, len(chars), "" if len(chars) == 1 else "s", what))


if __name__ == "__main__":
    main()
