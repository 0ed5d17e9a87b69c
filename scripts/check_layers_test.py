#!/usr/bin/env python3
"""The layer check passes on the real tree and fails on copies of it with a wrong include."""
import pathlib
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent
SCRIPT = HERE / "check_layers.py"


def run(root):
    r = subprocess.run([sys.executable, str(SCRIPT), str(root)], capture_output=True, text=True)
    return r.returncode, r.stdout


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.tmp = pathlib.Path(tempfile.mkdtemp(prefix="layers-"))
        for folder in ("src", "bench"):
            shutil.copytree(ROOT / folder, self.tmp / folder)
        (self.tmp / "tests").mkdir()

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def add_include(self, file, include):
        path = self.tmp / file
        lines = path.read_text().splitlines(keepends=True)
        lines.insert(1, f"#include {include}\n")
        path.write_text("".join(lines))
        return 2  # the line the include landed on

    def test_real_tree_passes(self):
        status, out = run(ROOT)
        self.assertEqual(status, 0, out)
        status, out = run(self.tmp)
        self.assertEqual(status, 0, out)

    def test_wrong_includes_fail_with_file_line_and_layer(self):
        (self.tmp / "tests" / "physics").mkdir()
        (self.tmp / "tests" / "physics" / "Fixture.h").write_text("#pragma once\n")
        cases = [
            ("src/flow/GameController.cpp", '"platform/app/App.h"',
             "include platform/app/App.h not allowed from layer game (flow)"),
            ("src/platform/publisher/PublisherSetup.cpp", '"platform/app/CommandLine.h"',
             "include platform/app/CommandLine.h not allowed from layer platform/publisher"),
            ("src/platform/core/Engine.cpp", '"platform/render/Camera.h"',
             "include platform/render/Camera.h not allowed from layer platform/core"),
            ("src/platform/render/Camera.cpp", '"platform/ui/Canvas.h"',
             "include platform/ui/Canvas.h not allowed from layer platform/render"),
            ("src/platform/physics/Joint.cpp", '"player/Ragdoll.h"',
             "include player/Ragdoll.h not allowed from layer platform/physics"),
            ("src/player/Ragdoll.cpp", "<btBulletDynamicsCommon.h>",
             "include <btBulletDynamicsCommon.h> not allowed from layer game (player)"),
            ("bench/bench_physics.cpp", '"../tests/physics/Fixture.h"',
             "include ../tests/physics/Fixture.h not allowed from layer bench"),
            ("src/flow/PlayManager.cpp", '"GameSetup.h"',
             "include GameSetup.h not allowed from layer game (flow)"),
            # Found by every folder's flags, so only this check keeps them to their owners.
            ("src/platform/ui/Font.cpp", "<sqlite3.h>",
             "include <sqlite3.h> not allowed from layer platform/ui"),
            ("src/platform/app/Window.cpp", "<epoxy/gl.h>",
             "include <epoxy/gl.h> not allowed from layer platform/app"),
            # Upward in the game's order, and a listed exception's header from another file.
            ("src/util/FollowTransform.cpp", '"control/InputController.h"',
             "include control/InputController.h not allowed from layer game (util)"),
            ("src/flow/LevelEndPanel.cpp", '"level/LevelManager.h"',
             "include level/LevelManager.h not allowed from layer game (flow)"),
            ("src/feedback/SoundManager.h", '"flow/GameController.h"',
             "include flow/GameController.h not allowed from layer game (feedback)"),
        ]
        lines = [self.add_include(file, include) for file, include, _ in cases]
        status, out = run(self.tmp)
        self.assertEqual(status, 1, out)
        for (file, _, message), line in zip(cases, lines):
            self.assertIn(f"{file}:{line}: {message}\n", out)
        self.assertIn(f"check_layers: {len(cases)} includes against the layer table", out)

    def test_composition_and_app_may_include_any_layer(self):
        self.add_include("src/GameSetup.cpp", '"platform/app/WindowRunner.h"')
        self.add_include("src/platform/app/App.cpp", '"platform/ik/LimbIK.h"')
        self.add_include("bench/bench_core.cpp", '"platform/app/CommandLine.h"')
        status, out = run(self.tmp)
        self.assertEqual(status, 0, out)

    def test_listed_exceptions_and_downward_game_includes_pass(self):
        self.add_include("src/testapp/TestAppUI.cpp", '"level/LevelManager.h"')
        self.add_include("src/level/LevelManager.cpp", '"player/PlayerController.h"')
        self.add_include("src/ui/CanvasManager.cpp", '"util/FollowTransform.h"')
        status, out = run(self.tmp)
        self.assertEqual(status, 0, out)

    def test_an_exception_no_longer_made_is_named(self):
        path = self.tmp / "src" / "ads" / "SkipButton.cpp"
        path.write_text(path.read_text().replace('#include "flow/GameController.h"\n', ""))
        status, out = run(self.tmp)
        self.assertEqual(status, 1, out)
        self.assertIn("src/ads/SkipButton.cpp:1: listed exception flow/GameController.h is not "
                      "needed: remove it\n", out)

    def test_new_game_folder_needs_a_place(self):
        (self.tmp / "src" / "network").mkdir()
        status, out = run(self.tmp)
        self.assertEqual(status, 1)
        self.assertIn("src/network: game folder missing from the layer order", out)

    def test_new_engine_folder_needs_a_row(self):
        (self.tmp / "src" / "platform" / "network").mkdir()
        status, out = run(self.tmp)
        self.assertEqual(status, 1)
        self.assertIn("src/platform/network: engine folder missing from the layer table", out)

    def test_missing_header_is_named(self):
        line = self.add_include("src/progress/ScoreManager.cpp", '"progress/Gone.h"')
        status, out = run(self.tmp)
        self.assertEqual(status, 1)
        self.assertIn(f"src/progress/ScoreManager.cpp:{line}: include progress/Gone.h not found", out)


if __name__ == "__main__":
    unittest.main()
