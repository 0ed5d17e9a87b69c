# The character's skeleton: where each bone sits on its parent and where the IK targets rest.
# tools/character/make_character.py builds the template from it and tools/levels/make_levels.py
# checks reach and places handles by it, so the two cannot drift apart. Offsets are local to the
# parent bone; an x is the left side's and is mirrored for the right.
HIP_Y = 1.06                   # hips above the character root
SPINE = (0, 0.1, 0)            # hips -> spine
CHEST = (0, 0.22, 0)           # spine -> chest
NECK = (0, 0.28, 0)            # chest -> neck
HEAD = (0, 0.1, 0)             # neck -> head
HEAD_END = (0, 0.13, 0)        # head -> the top of the head
SHOULDER = (0.2, 0.22, 0)      # chest -> upper arm
UPPER_ARM = (0.04, -0.28, 0.03)  # upper arm -> forearm
FOREARM = (0.03, -0.26, -0.07)   # forearm -> hand
HIP_JOINT = (0.1, -0.06, 0)    # hips -> quad
QUAD = (0, -0.4, -0.03)        # quad -> shin
SHIN = (0, -0.4, 0.03)         # shin -> foot

# How far a hand or foot target may be from its shoulder or hip joint (the two bones' lengths,
# rounded down).
ARM_REACH, LEG_REACH = 0.55, 0.8

# The rest pose of the IK targets, relative to the character root.
HEAD_TARGET_Y = 1.89
FOOT_X = 0.12       # feet a little wider than the hips: the stance the physical copy stands on
FOOT_REST_Y = 0.2   # foot bone height when the sole is on the ground
HAND_Z = -0.04      # the hand handles' drag plane (their Zpos)
SIDES = {"L": 1, "R": -1}


def shoulder(sx):
    """The shoulder joint (x, y) relative to the character root."""
    return (SHOULDER[0] * sx, HIP_Y + SPINE[1] + CHEST[1] + SHOULDER[1])


def hip_joint(sx):
    """The hip joint (x, y) relative to the character root."""
    return (HIP_JOINT[0] * sx, HIP_Y + HIP_JOINT[1])


def hand_rest(sx):
    """The hand target's rest position: the hand bone with the arm hanging straight."""
    return [(SHOULDER[0] + UPPER_ARM[0] + FOREARM[0]) * sx,
            HIP_Y + SPINE[1] + CHEST[1] + SHOULDER[1] + UPPER_ARM[1] + FOREARM[1], HAND_Z]


def rest_targets():
    """Every IK target's rest position by its object id in the template."""
    rest = {"headTarget": [0, HEAD_TARGET_Y, 0]}
    for s, sx in SIDES.items():
        rest["handTarget" + s] = hand_rest(sx)
    for s, sx in SIDES.items():
        rest["footTarget" + s] = [FOOT_X * sx, FOOT_REST_Y, 0]
    return rest
