#!/usr/bin/env python3
"""Fails on any #include that goes against the layer table below.

Usage: check_layers.py [ROOT]   (ROOT defaults to the repository holding this script)

Every quoted include in src/ and bench/ is resolved (beside the including file first, then
under src/) and the folder it lands in must be one its includer's layer may see. Prints each
offence as `file:line: include X not allowed from layer Y` and exits 1 on any.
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

# Files at the top of src/ that put the program together and may include anything in src/.
COMPOSITION = {"main.cpp", "GameTypes.h", "GameTypes.cpp", "GameSetup.h", "GameSetup.cpp"}

# Headers that only the engine layer may include: the game sees the platform's own types.
ENGINE_ONLY_SYSTEM = re.compile(
    r"^(SDL|epoxy/|GL/|GLES|bullet/|btBullet|Bullet|LinearMath/|BulletDynamics/|"
    r"BulletCollision/|sqlite3|ft2build|freetype/)")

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
    return "game"


def allowed(src_layer, dst_layer):
    if dst_layer == src_layer:
        return True
    if src_layer in PLATFORM:
        return dst_layer in PLATFORM[src_layer]
    if src_layer == "game":
        # Game folders see one another and the engine below the app shell.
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
    files = sorted(p for folder in ("src", "bench") for p in (root / folder).rglob("*")
                   if p.suffix in (".h", ".hpp", ".cpp", ".cc") and p.is_file())
    for path in files:
        rel = path.relative_to(root)
        src_layer = layer_of(rel)
        if src_layer == "src-top":
            problems.append(f"{rel}:1: file at the top of src/ is in no layer")
            continue
        shown = src_layer if src_layer != "game" else f"game ({rel.parts[1]})"
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            if kind == "<":
                if src_layer == "game" and ENGINE_ONLY_SYSTEM.match(name):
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
            if not ok:
                problems.append(f"{rel}:{number}: include {name} not allowed from layer {shown}")
    return problems


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).parent.parent
    unknown = sorted(p.name for p in (root / "src" / "platform").iterdir()
                     if p.is_dir() and "platform/" + p.name not in PLATFORM)
    problems = [f"src/platform/{n}: engine folder missing from the layer table" for n in unknown]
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
