#!/usr/bin/env python3
"""Shows that CMake's layers hold: a folder cannot include a library it does not own.

Usage: check_layer_probe.py BUILD_DIR

For each case, one line `#include <header>` is preprocessed with the flags CMake gives a source
file of that folder (from BUILD_DIR/compile_commands.json); the include must fail where the
folder does not own the library and succeed where it does, so a probe that fails for some other
reason is caught too. Headers that sit straight in /usr/include (sqlite3.h, epoxy/) are found
by every folder: check_layers.py checks those.
"""
import json
import pathlib
import shlex
import subprocess
import sys

# (folder under src/, header, found?)
CASES = [
    ("platform/ui", "btBulletDynamicsCommon.h", False),
    ("platform/ui", "SDL.h", False),
    ("platform/ui", "ft2build.h", True),
    ("platform/physics", "btBulletDynamicsCommon.h", True),
    ("platform/core", "SDL.h", False),
    ("platform/app", "SDL.h", True),
    ("platform/app", "ft2build.h", False),
    ("platform/audio", "SDL_mixer.h", True),
    ("platform/haptics", "ft2build.h", False),
    ("platform/render", "stb_image.h", True),
    ("player", "btBulletDynamicsCommon.h", False),
    ("flow", "SDL.h", False),
]


def flags_by_folder(build):
    src = (build / "compile_commands.json").resolve()
    entries = json.loads(src.read_text())
    found = {}
    for entry in entries:
        path = pathlib.Path(entry["file"])
        parts = path.parts
        if "src" not in parts or path.suffix != ".cpp":
            continue
        rel = parts[len(parts) - 1 - parts[::-1].index("src") + 1:-1]
        folder = "/".join(rel)
        if folder in found:
            continue
        args = entry.get("arguments") or shlex.split(entry["command"])
        # Keep the compiler and the flags that decide what is found; drop -o, -c and the file.
        kept = [args[0]]
        skip = False
        for a in args[1:]:
            if skip:
                skip = False
                continue
            if a in ("-o", "-c", "-MF", "-MT", "-MQ"):
                skip = True
                continue
            if a in ("-MD", "-MMD") or a == entry["file"]:
                continue
            kept.append(a)
        found[folder] = (kept, entry["directory"])
    return found


def main(argv):
    build = pathlib.Path(argv[1])
    flags = flags_by_folder(build)
    wrong = []
    runs = []
    for folder, header, expect in CASES:
        if folder not in flags:
            wrong.append(f"{folder}: no source file in compile_commands.json")
            continue
        args, directory = flags[folder]
        p = subprocess.Popen(args + ["-E", "-x", "c++", "-", "-o", "/dev/null"],
                             stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE, text=True, cwd=directory)
        p.stdin.write(f"#include <{header}>\n")
        p.stdin.close()
        runs.append((folder, header, expect, p))
    for folder, header, expect, p in runs:
        stderr = p.stderr.read()
        found = p.wait() == 0
        if found != expect:
            says = "found" if found else "not found"
            wrong.append(f"{folder}: <{header}> {says}, but the folder "
                         f"{'owns' if expect else 'does not own'} it\n{stderr.strip()}")
    for w in wrong:
        print(w)
    if wrong:
        return 1
    print(f"check_layer_probe: {len(CASES)} probes as the layers say")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
