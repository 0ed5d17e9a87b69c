#!/usr/bin/env python3
"""Fails on any #include that goes against the layer table below.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository holding this script)

Every quoted include in src/ and bench/ is resolved (beside the including file first, then
under src/) and the folder it lands in must be one its includer's layer may see. Prints each
offence as `file:line: include X not allowed from layer Y` and exits 1 on any; a listed
exception that no file makes any more is an offence too, so the list stays true.

CMake builds each folder as a library and keeps every third-party library private to the
folders that own it, so a wrong library include fails to compile. Our own headers are all found
under src/, so the includes between our folders (and the headers' include lines) are checked
here.
"""
import pathlib
import re
import sys

# The engine layer, bottom up. Each folder sees itself and the folders listed for it.
PLATFORM = {
    "platform/core": [],
    "platform/physics": ["platform/core"],
    "platform/ik": ["platform/core"],
    "platform/render": ["platform/core"],
    "platform/anim": ["platform/core"],
    "platform/audio": ["platform/core"],
    "platform/haptics": ["platform/core"],
    "platform/ui": ["platform/core", "platform/render"],
    "platform/publisher": ["platform/core", "platform/render", "platform/ui"],
    # The browser's page (built only for WebAssembly); the app shell calls it.
    "platform/web": ["platform/core"],
}
# PlatformTypes registers the engine's components: every engine folder but the app shell.
PLATFORM["platform"] = list(PLATFORM)
# The app shell sits on top of the engine.
PLATFORM["platform/app"] = list(PLATFORM)

# The game's folders, bottom up: each sees the folders before it and the engine below the app
# shell. CMakeLists.txt builds them as libraries in this order.
GAME = ["util", "control", "feedback", "progress", "player", "ads", "flow", "ui", "level",
        "tools", "testapp"]

# Includes against the order that the design needs: (file, include) -> why. The lower folders
# reach into flow/, where the game's managers (GameController, PlayManager) and the stored
# settings' keys live; CMake links these folders with flow/ as a cycle.
EXCEPTIONS = {
    ("src/feedback/SoundManager.cpp", "flow/GameController.h"):
        "the sound switch is the game controller's setting",
    ("src/feedback/VibrationManager.cpp", "flow/GameController.h"):
        "the vibration switch and the phone system are the game controller's settings",
    ("src/progress/ProgressManager.cpp", "flow/SettingKeys.h"): "stored keys live in flow/",
    ("src/progress/UpgradeManager.cpp", "flow/SettingKeys.h"): "stored keys live in flow/",
    ("src/progress/ScoreManager.cpp", "flow/SettingKeys.h"): "stored keys live in flow/",
    ("src/progress/ScoreManager.cpp", "flow/PlayManager.h"):
        "the score reads the level's characters and plays the game canvas's animator",
    ("src/progress/UpgradeButton.cpp", "flow/PlayManager.h"):
        "the upgrade bar follows the play manager's progress curve",
    ("src/player/PlayerController.cpp", "flow/PlayManager.h"):
        "the character hears the play manager's pose-image events",
    ("src/ads/ReviveCanvas.cpp", "flow/GameController.h"):
        "the revive offer's buttons call the game controller",
    ("src/ads/SkipButton.cpp", "flow/GameController.h"):
        "the skip offer's button calls the game controller",
    # Not flow/: the score averages the characters' pose accuracy, while the character asks
    # the score to update and reads its upgrades, so progress and player meet both ways.
    ("src/progress/ScoreManager.cpp", "player/PlayerController.h"):
        "the score averages every character's pose accuracy",
}

# Files at the top of src/ that put the program together and may include anything in src/.
COMPOSITION = {"main.cpp", "GameTypes.h", "GameTypes.cpp", "GameSetup.h", "GameSetup.cpp"}

# Headers that only the engine layer may include: the game sees the platform's own types.
ENGINE_ONLY_SYSTEM = re.compile(
    r"^(SDL|epoxy/|GL/|GLES|bullet/|btBullet|Bullet|LinearMath/|BulletDynamics/|"
    r"BulletCollision/|sqlite3|ft2build|freetype/)")

# Libraries whose headers sit straight in the system's include folder (or the compiler's), so
# every library's flags find them and CMake cannot keep them private: the engine folders that
# own each.
OPEN_SYSTEM = [
    (re.compile(r"^sqlite3"), ("platform/core", "platform/publisher")),
    (re.compile(r"^(epoxy/|GL/)"), ("platform/render",)),
    (re.compile(r"^(GLES|emscripten)"), ("platform/web",)),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(rel):
    """The layer of a path relative to ROOT, or None outside src/ and bench/."""
    parts = rel.parts
    if parts[0] == "bench":
        return "bench"
    if parts[0] == "tests":
        return "tests"
    if parts[0] != "src" or len(parts) < 2:
        return None
    if len(parts) == 2:
        return "composition" if parts[1] in COMPOSITION else "src-top"
    if parts[1] == "platform":
        return "platform" if len(parts) == 3 else "platform/" + parts[2]
    return parts[1]


def allowed(src_layer, dst_layer):
    if dst_layer == src_layer:
        return True
    if src_layer in PLATFORM:
        return dst_layer in PLATFORM[src_layer]
    if src_layer in GAME:
        if dst_layer in GAME:
            return GAME.index(dst_layer) < GAME.index(src_layer)
        return dst_layer in PLATFORM and dst_layer != "platform/app"
    if src_layer == "composition":
        return dst_layer not in ("bench", "tests", None)
    if src_layer == "bench":
        return dst_layer not in ("tests", None)
    return False


def resolve(root, path, name):
    beside = (path.parent / name).resolve()
    if beside.is_file():
        return beside
    under_src = (root / "src" / name).resolve()
    if under_src.is_file():
        return under_src
    return None


def check(root):
    root = root.resolve()
    problems = []
    used = set()
    files = sorted(p for folder in ("src", "bench") for p in (root / folder).rglob("*")
                   if p.suffix in (".h", ".hpp", ".cpp", ".cc") and p.is_file())
    for path in files:
        rel = path.relative_to(root)
        src_layer = layer_of(rel)
        if src_layer == "src-top":
            problems.append(f"{rel}:1: file at the top of src/ is in no layer")
            continue
        shown = f"game ({src_layer})" if src_layer in GAME else src_layer
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            if kind == "<":
                if src_layer in GAME and ENGINE_ONLY_SYSTEM.match(name):
                    problems.append(f"{rel}:{number}: include <{name}> not allowed from layer "
                                    f"{shown}")
                elif src_layer in PLATFORM and any(
                        pattern.match(name) and src_layer not in owners
                        for pattern, owners in OPEN_SYSTEM):
                    problems.append(f"{rel}:{number}: include <{name}> not allowed from layer "
                                    f"{shown}")
                continue
            target = resolve(root, path, name)
            if target is None:
                problems.append(f"{rel}:{number}: include {name} not found")
                continue
            try:
                dst_layer = layer_of(target.relative_to(root))
            except ValueError:
                dst_layer = None
            if dst_layer == "src-top":
                dst_layer = "composition"
            if src_layer in PLATFORM and dst_layer not in PLATFORM:
                ok = False
            else:
                ok = allowed(src_layer, dst_layer)
            if not ok and (str(rel), name) in EXCEPTIONS:
                ok = True
                used.add((str(rel), name))
            if not ok:
                problems.append(f"{rel}:{number}: include {name} not allowed from layer {shown}")
    for file, name in sorted(set(EXCEPTIONS) - used):
        problems.append(f"{file}:1: listed exception {name} is not needed: remove it")
    return problems


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).parent.parent
    unknown = sorted(p.name for p in (root / "src" / "platform").iterdir()
                     if p.is_dir() and "platform/" + p.name not in PLATFORM)
    problems = [f"src/platform/{n}: engine folder missing from the layer table" for n in unknown]
    unplaced = sorted(p.name for p in (root / "src").iterdir()
                      if p.is_dir() and p.name != "platform" and p.name not in GAME)
    problems += [f"src/{n}: game folder missing from the layer order" for n in unplaced]
    problems += check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"check_layers: {len(problems)} include{'s' if len(problems) != 1 else ''} "
              "against the layer table")
        return 1
    print("check_layers: every include follows the layer table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
