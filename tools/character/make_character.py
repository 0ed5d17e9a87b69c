# Writes the character template (or the test levels) from a readable description of the body.
# Run from anywhere: python3 tools/character/make_character.py
import os
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
import json
from skeleton import (CHEST, FOOT_REST_Y, FOOT_X, FOREARM, HAND_Z, HEAD, HEAD_END, HEAD_TARGET_Y, HIP_JOINT, HIP_Y,
                      NECK, QUAD, SHIN, SHOULDER, SIDES, SPINE, UPPER_ARM, hand_rest)
objs = []
def obj(id, name, parent=None, pos=None, comps=None, tag=None, layer="Player", rot=None):
    o = {"id": id, "name": name}
    if tag: o["tag"] = tag
    if layer: o["layer"] = layer
    if pos is not None: o["position"] = pos
    if rot is not None: o["rotation"] = rot
    if parent is not None: o["parent"] = parent
    o["components"] = comps if comps is not None else []
    objs.append(o)
    return o
def ref(i): return {"ref": i}
# Damping keeps the locked body from rocking on its feet; it does not hold up a body whose
# weight is not over its feet.
ANG_DRAG, LIN_DRAG = 10.0, 0.3
def rb(mass, constraints=None):
    f = {"mass": mass, "isKinematic": True, "angularDrag": ANG_DRAG, "drag": LIN_DRAG}
    if constraints: f["constraints"] = constraints
    return {"type": "Rigidbody", "fields": f}
# Heavy hips and legs, light arms and head: the joint solver holds a chain far better when
# the bodies below carry less than many times their own weight.
MASS = {"hips": 10, "spine": 3, "chest": 3, "neck": 1, "head": 2, "ua": 1, "fa": 0.6, "hand": 0.3, "quad": 8, "shin": 6, "foot": 4}
m = lambda name, _old=None: MASS[name]
def capsule(r, h, c): return {"type": "CapsuleCollider", "fields": {"radius": r, "height": h, "center": c, "direction": 1}}
def box(size, c): return {"type": "BoxCollider", "fields": {"size": size, "center": c}}
def sphere(r, c): return {"type": "SphereCollider", "fields": {"radius": r, "center": c}}
def lim(a): return {"limit": a}
# The finished pose holds with every joint locked at its posed angle: a few degrees of play
# let the stops knock back and forth until the body rocks over. The arguments keep the
# play each joint would have, for a designer who wants a looser body (scale it up).
JOINT_PLAY = 0.0
def joint(parent, lo, hi, s1, s2):
    lo, hi, s1, s2 = lo * JOINT_PLAY, hi * JOINT_PLAY, s1 * JOINT_PLAY, s2 * JOINT_PLAY
    return {"type": "CharacterJoint", "fields": {"connectedBody": ref(parent), "axis": [1, 0, 0], "swingAxis": [0, 0, 1],
            "lowTwistLimit": lim(lo), "highTwistLimit": lim(hi), "swing1Limit": lim(s1), "swing2Limit": lim(s2)}}

# Root: the character root, also the root IK target (it carries everything).
root_comps = []
obj("root", "Character", pos=[0, 0, 0], tag="Player", comps=root_comps)
obj("hips", "Hips", "root", [0, HIP_Y, 0], [rb(m("hips"), ["FreezePositionZ", "FreezeRotationX", "FreezeRotationY"]), box([0.3, 0.2, 0.2], [0, 0, 0])], tag="Player")
obj("spine", "Spine", "hips", list(SPINE), [rb(m("spine")), capsule(0.11, 0.3, [0, 0.11, 0]), joint("hips", -8, 8, 4, 4)], tag="Player")
obj("chest", "Chest", "spine", list(CHEST), [rb(m("chest")), box([0.34, 0.28, 0.2], [0, 0.14, 0]), joint("spine", -5, 5, 3, 3)], tag="Player")
obj("neck", "Neck", "chest", list(NECK), [rb(m("neck")), capsule(0.05, 0.14, [0, 0.05, 0]), joint("chest", -8, 8, 4, 4)], tag="Player")
obj("head", "Head", "neck", list(HEAD), [rb(m("head")), sphere(0.13, [0, 0.13, 0]), joint("neck", -8, 8, 4, 4)], tag="Player")
obj("headEnd", "Head End", "head", list(HEAD_END), [], tag="Player")
sides = SIDES
for s, sx in sides.items():
    full = "Left" if s == "L" else "Right"
    ua, fa, hd = "upperArm" + s, "forearm" + s, "hand" + s
    obj(ua, "UpperArm." + s, "chest", [SHOULDER[0] * sx, SHOULDER[1], SHOULDER[2]], [rb(m("ua")), capsule(0.055, 0.36, [0.02 * sx, -0.14, 0.015]), joint("chest", -15, 15, 8, 8)], tag="Player")
    obj(fa, "Forearm." + s, ua, [UPPER_ARM[0] * sx, UPPER_ARM[1], UPPER_ARM[2]], [rb(m("fa")), capsule(0.05, 0.34, [0.015 * sx, -0.13, -0.035]), joint(ua, -8, 0, 0, 0)], tag="Player")
    obj(hd, "Hand." + s, fa, [FOREARM[0] * sx, FOREARM[1], FOREARM[2]], [rb(m("hand")), sphere(0.05, [0, -0.05, 0]), joint(fa, -5, 5, 3, 3)], tag="Player")
for s, sx in sides.items():
    q, sh, ft = "quad" + s, "shin" + s, "foot" + s
    obj(q, "Quad." + s, "hips", [HIP_JOINT[0] * sx, HIP_JOINT[1], HIP_JOINT[2]], [rb(m("quad")), capsule(0.075, 0.48, [0, -0.2, -0.015]), joint("hips", -2, 2, 1, 1)], tag="Player")
    obj(sh, "Shin." + s, q, list(QUAD), [rb(m("shin")), capsule(0.065, 0.46, [0, -0.2, 0.015]), joint(q, -2, 0, 0, 0)], tag="Player")
    obj(ft, "Foot." + s, sh, list(SHIN), [rb(m("foot")), box([0.15, 0.12, 0.28], [0, -0.14, -0.06]), joint(sh, -2, 2, 1, 1)], tag="Player")

# IK targets: head, hands under a group, feet under a group. Their placement is the rest pose.
hand_pos = {s: hand_rest(sx) for s, sx in sides.items()}
obj("headTarget", "Head Target", "root", [0, HEAD_TARGET_Y, 0], [])
obj("handTargets", "Hand Targets", "root", [0, 0, 0], [])
for s in sides: obj("handTarget" + s, "Hand Target." + s, "handTargets", hand_pos[s], [])
obj("footTargets", "Foot Targets", "root", [0, 0, 0], [])
for s, sx in sides.items(): obj("footTarget" + s, "Foot Target." + s, "footTargets", [FOOT_X * sx, FOOT_REST_Y, 0], [])

# The handle buttons on a screen-space canvas.
# Handles keep their size in points, so a finger meets the same ring at any pixel density.
obj("canvas", "Handles Canvas", "root", None,
    [{"type": "Canvas", "fields": {"sortingOrder": 5}},
     {"type": "CanvasScaler", "fields": {"uiScaleMode": "ConstantPointSize"}}], layer="UI")
# Where the part farthest off should go, drawn under the handles and never pressed.
obj("ghost", "Goal Ghost", "canvas", None, [
    {"type": "RectTransform", "fields": {"sizeDelta": [56, 56]}},
    {"type": "Image", "fields": {"color": [1, 1, 1, 0], "cornerRadius": 28, "raycastTarget": False}}], layer="UI")
handle_names = [("head", "Head Handle"), ("handL", "Hand Handle.L"), ("handR", "Hand Handle.R"), ("footL", "Foot Handle.L"), ("footR", "Foot Handle.R"), ("root", "Hip Handle")]
for key, name in handle_names:
    bid = "btn_" + key
    size = 78 if key == "root" else 70
    obj(bid, name, "canvas", None, [
        {"type": "RectTransform", "fields": {"sizeDelta": [size, size]}},
        {"type": "Image", "fields": {"color": [1, 1, 1, 0.55], "cornerRadius": size / 2}},
        {"type": "Button", "fields": {"transition": "None"}}], layer="UI")
    obj(bid + "_dot", name + " Dot", bid, None, [
        {"type": "RectTransform", "fields": {"sizeDelta": [size * 0.42, size * 0.42]}},
        {"type": "Image", "fields": {"color": "#2b7bff" if key != "root" else "#ff3d7f", "cornerRadius": size * 0.21, "raycastTarget": False}}], layer="UI")

def seg(b, a, e, r): return {"bone": ref(b), "start": a, "end": e, "radius": r}
body = [seg("hips", [-0.08, 0, 0], [0.08, 0, 0], 0.12), seg("spine", [0, 0, 0], [0, 0.2, 0], 0.12),
        seg("chest", [0, 0.05, 0], [0, 0.19, 0], 0.15), seg("chest", [-0.1, 0.2, 0], [0.1, 0.2, 0], 0.09), seg("neck", [0, 0, 0], [0, 0.1, 0], 0.05)]
accent = [seg("headEnd", [0, -0.01, 0], [0, 0.01, 0], 0.135)]
for s, sx in sides.items():
    body += [seg("upperArm" + s, [0, 0, 0], [UPPER_ARM[0] * sx, UPPER_ARM[1], UPPER_ARM[2]], 0.058), seg("forearm" + s, [0, 0, 0], [FOREARM[0] * sx, FOREARM[1], FOREARM[2]], 0.05),
             seg("quad" + s, [0, 0, 0], list(QUAD), 0.082), seg("shin" + s, [0, 0, 0], list(SHIN), 0.066)]
    accent += [seg("hand" + s, [0, -0.01, 0], [0, -0.07, -0.01], 0.05), seg("foot" + s, [0, -0.03, 0], [0, -0.1, 0], 0.06), seg("foot" + s, [0, -0.14, 0.02], [0, -0.14, -0.14], 0.06),
               seg("forearm" + s, [0, 0, 0], [0, 0.001, 0], 0.062), seg("shin" + s, [0, 0, 0], [0, 0.001, 0], 0.078),
               seg("upperArm" + s, [0, 0, 0], [0, 0.001, 0], 0.068)]

limb = lambda goal, b1, b2, b3, t, rw: {"type": "LimbIK", "id": "ik_" + goal, "fields": {"bone1": ref(b1), "bone2": ref(b2), "bone3": ref(b3), "target": ref(t), "rotationWeight": rw, "goal": goal}}
def handle(t, b, part, z, dlp):
    return {"target": ref(t), "button": ref(b), "bodyPart": ref(part), "Zpos": z, "defaultLocalPosition": dlp}
root_comps += [
    {"type": "SkinnedMeshRenderer", "id": "bodyMesh", "fields": {"material": "characterBody", "bones": body}},
    limb("LeftHand", "upperArmL", "forearmL", "handL", "handTargetL", 0.6),
    limb("RightHand", "upperArmR", "forearmR", "handR", "handTargetR", 0.6),
    limb("LeftFoot", "quadL", "shinL", "footL", "footTargetL", 1.0),
    limb("RightFoot", "quadR", "shinR", "footR", "footTargetR", 1.0),
    {"type": "CCDIK", "id": "ik_head", "fields": {"bones": [{"transform": ref("spine"), "weight": 0.25}, {"transform": ref("chest"), "weight": 0.5},
        {"transform": ref("neck"), "weight": 0.8}, {"transform": ref("head"), "weight": 1.0}, {"transform": ref("headEnd"), "weight": 1.0}],
        "target": ref("headTarget"), "useRotationLimits": False, "XY": True}},
    {"type": "Ragdoll", "id": "ragdoll", "fields": {}},
    {"type": "PlayerController", "id": "pc", "fields": {
        "handles": [handle("headTarget", "btn_head", "headEnd", 0, [0, HEAD_TARGET_Y, 0]),
                    handle("handTargetL", "btn_handL", "handL", HAND_Z, hand_pos["L"]),
                    handle("handTargetR", "btn_handR", "handR", HAND_Z, hand_pos["R"]),
                    handle("footTargetL", "btn_footL", "footL", 0, [FOOT_X, FOOT_REST_Y, 0]),
                    handle("footTargetR", "btn_footR", "footR", 0, [-FOOT_X, FOOT_REST_Y, 0])],
        "rootHandle": handle("root", "btn_root", "hips", 0, [0, 0, 0]),
        "headTarget": ref("headTarget"), "footLTarget": ref("footTargetL"), "footRTarget": ref("footTargetR"),
        "handLTarget": ref("handTargetL"), "handRTarget": ref("handTargetR"),
        "headBone": ref("headEnd"), "hipBone": ref("hips"), "footL": ref("footL"), "footR": ref("footR"),
        "handL": ref("handL"), "handR": ref("handR"),
        "limbIKs": [ref("ik_LeftHand"), ref("ik_RightHand"), ref("ik_LeftFoot"), ref("ik_RightFoot")],
        "headIK": ref("ik_head"), "ghost": ref("ghost"),
        "selectedHandleColor": [1.0, 0.82, 0.2, 0.95], "normalHandleColor": [1, 1, 1, 0.55]}},
    {"type": "PoseSaver", "fields": {}},
]
obj("accents", "Accents", "root", [0, 0, 0], [{"type": "SkinnedMeshRenderer", "fields": {"material": "characterAccent", "bones": accent}}])
json.dump({"objects": objs}, open(os.path.join(ROOT, "assets/templates/character.json"), "w"), indent=1)
print(len(objs), hand_pos)
