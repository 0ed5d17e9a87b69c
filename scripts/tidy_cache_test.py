#!/usr/bin/env python3
"""The clang-tidy keys follow every input of the check and no path; known-clean keys are skipped."""
import contextlib
import io
import json
import pathlib
import shutil
import sys
import tempfile
import textwrap
import unittest
import unittest.mock

HERE = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import tidy_cache  # noqa: E402

# Stands in for clang-tidy: logs each file it checks and flags a source containing BAD.
FAKE_TIDY = textwrap.dedent("""\
    import os, sys
    if sys.argv[1:] == ["--version"]:
        print("fake clang-tidy 14")
        sys.exit(0)
    path = sys.argv[-1]
    with open(os.environ["FAKE_TIDY_LOG"], "a") as log:
        log.write(os.path.basename(path) + "\\n")
    if "BAD" in open(path).read():
        print(path + ":1:1: warning: bad thing [bugprone-fake]")
        sys.exit(1)
    """)


def make_tree(base, flags="-DLEVEL=1"):
    """a.cpp includes h.h and x.h, b.cpp only x.h; x.h includes a header from outside the
    tree, from base/../../m_outside (as the system's headers are)."""
    outside = base.parent.parent / "m_outside"
    outside.mkdir(exist_ok=True)
    (outside / "s.h").write_text("#pragma once\ninline int s() { return 1; }\n")
    (base / "src").mkdir(parents=True)
    (base / "build").mkdir()
    (base / "src/h.h").write_text("#pragma once\ninline int h() { return LEVEL; }\n")
    (base / "src/x.h").write_text(
        '#pragma once\n#include <s.h>\ninline const char* x() { return __FILE__; }\n')
    (base / "src/a.cpp").write_text('#include "h.h"\n#include "x.h"\nint a() { return h(); }\n')
    (base / "src/b.cpp").write_text('#include "x.h"\nint b() { return x()[0]; }\n')
    (base / ".clang-tidy").write_text("Checks: '-*,bugprone-*'\n")
    write_commands(base, {"a": flags, "b": "-DLEVEL=1"})


def write_commands(base, flags):
    entries = [{"directory": str(base / "build"), "file": str(base / f"src/{name}.cpp"),
                "command": f"/usr/bin/c++ -I{base}/src -isystem {base.parent.parent}/m_outside "
                           f"{flag} -std=c++17 "
                           f"-o CMakeFiles/{name}.o -c {base}/src/{name}.cpp"}
               for name, flag in flags.items()]
    (base / "build/compile_commands.json").write_text(json.dumps(entries))


def keys(base, version=b"clang-tidy 14"):
    units = {}
    for entry in json.loads((base / "build/compile_commands.json").read_text()):
        units[pathlib.Path(entry["file"]).stem] = [entry]
    return tidy_cache.unit_keys(units, str(base), str(base / "build"), "clang++", version, 2)


class Keys(unittest.TestCase):
    def setUp(self):
        self.tmp = pathlib.Path(tempfile.mkdtemp(prefix="tidy-keys-"))
        self.base = self.tmp / "a/one"
        make_tree(self.base)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def test_every_input_changes_the_keys_of_the_units_it_reaches(self):
        before = keys(self.base)
        self.assertTrue(all(before.values()), before)
        h = self.base / "src/h.h"
        cases = [
            # change, the units whose key must change
            ("header code", lambda: h.write_text(h.read_text() + "int more();\n"), {"a"}),
            ("header comment", lambda: h.write_text(h.read_text() + "// NOLINT\n"), {"a"}),
            ("flag", lambda: write_commands(self.base, {"a": "-DLEVEL=2", "b": "-DLEVEL=1"}),
             {"a"}),
            (".clang-tidy", lambda: (self.base / ".clang-tidy").write_text("Checks: '-*'\n"),
             {"a", "b"}),
        ]
        for name, change, reached in cases:
            with self.subTest(name):
                change()
                after = keys(self.base)
                changed = {u for u in before if before[u] != after[u]}
                self.assertEqual(changed, reached)
                before = after
        self.assertNotEqual(keys(self.base, b"clang-tidy 15")["b"], before["b"])

    def test_the_same_tree_at_another_path_has_the_same_keys(self):
        # Around the outside folder in name order, so the files' raw order differs.
        other = self.tmp / "z/elsewhere"
        make_tree(other)
        self.assertEqual(keys(self.base), keys(other))

    def test_a_unit_that_does_not_preprocess_has_no_key(self):
        (self.base / "src/b.cpp").write_text('#include "missing.h"\n')
        self.assertIsNone(keys(self.base)["b"])


class Run(unittest.TestCase):
    def setUp(self):
        self.tmp = pathlib.Path(tempfile.mkdtemp(prefix="tidy-run-"))
        self.base = self.tmp / "a/tree"
        make_tree(self.base)
        (self.tmp / "fake_tidy.py").write_text(FAKE_TIDY)
        self.log = self.tmp / "checked.log"
        self.manifest = self.tmp / "clean_keys.txt"
        self.cache = self.tmp / "cache"

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def run_check(self, cache=None):
        self.log.write_text("")
        out = io.StringIO()
        with contextlib.redirect_stdout(out), unittest.mock.patch.dict(
                "os.environ", {"FAKE_TIDY_LOG": str(self.log)}):
            status = tidy_cache.main([
                str(self.base / "build"), "--root", str(self.base), "--manifest",
                str(self.manifest), "--cache", str(cache or self.cache), "-j", "2",
                "--clang-tidy", f"{sys.executable} {self.tmp / 'fake_tidy.py'}"])
        return status, sorted(self.log.read_text().split()), out.getvalue()

    def test_only_units_with_unknown_keys_are_checked(self):
        status, checked, _ = self.run_check()
        self.assertEqual((status, checked), (0, ["a.cpp", "b.cpp"]))
        self.assertEqual(len(self.manifest.read_text().split()), 2)
        status, checked, out = self.run_check()
        self.assertEqual((status, checked), (0, []))
        self.assertIn("2 skipped (2 cache, 0 manifest)", out)
        # A cold machine with the committed manifest skips the same units.
        status, checked, out = self.run_check(cache=self.tmp / "cold")
        self.assertEqual((status, checked), (0, []))
        self.assertIn("(0 cache, 2 manifest)", out)
        h = self.base / "src/h.h"
        h.write_text(h.read_text() + "int more();\n")
        self.assertEqual(self.run_check()[:2], (0, ["a.cpp"]))

    def test_a_finding_fails_is_printed_and_is_never_remembered(self):
        self.run_check()
        manifest = self.manifest.read_text()
        b = self.base / "src/b.cpp"
        b.write_text(b.read_text() + "// BAD\n")
        for _ in range(2):
            status, checked, out = self.run_check()
            self.assertEqual((status, checked), (1, ["b.cpp"]))
            self.assertIn("b.cpp:1:1: warning: bad thing [bugprone-fake]", out)
        self.assertEqual(self.manifest.read_text(), manifest)


if __name__ == "__main__":
    unittest.main()
