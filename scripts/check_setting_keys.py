#!/usr/bin/env python3
"""Fails when game code reads or writes a stored setting by a key spelled out in place.

Usage: check_setting_keys.py [ROOT]

Every key the game stores goes through flow/SettingKeys.h, so that one file lists them all;
the publisher's own keys live in its services (platform/publisher). Prints each offence as
`file:line: stored-settings key "X" outside flow/SettingKeys.h` and exits 1 on any.
"""
import pathlib
import re
import sys

CALL = re.compile(r'settings(?:\(\))?\s*\.\s*(?:Get|Set)(?:Int|Float|String)\s*\(\s*"([^"]*)"'
                  r'|settings(?:\(\))?\s*\.\s*(?:HasKey|DeleteKey)\s*\(\s*"([^"]*)"')
ALLOWED = {"flow/SettingKeys.h"}
OWN_KEYS = ("platform/publisher/",)


def main(argv):
    root = pathlib.Path(argv[1]) if len(argv) > 1 else pathlib.Path(__file__).parent.parent
    src = root / "src"
    problems = []
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp") or not path.is_file():
            continue
        rel = path.relative_to(src).as_posix()
        if rel in ALLOWED or rel.startswith(OWN_KEYS):
            continue
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            for m in CALL.finditer(line):
                key = m.group(1) if m.group(1) is not None else m.group(2)
                problems.append(f"src/{rel}:{number}: stored-settings key \"{key}\" outside "
                                "flow/SettingKeys.h")
    for p in problems:
        print(p)
    if problems:
        return 1
    print("check_setting_keys: every stored-settings key comes from flow/SettingKeys.h")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
