#!/usr/bin/env python3
"""Window start-up beside the peer's, in one sitting: runs the game in a window and the peer's
empty project alternately (N times each, default 7) under the current display (use xvfb-run),
timestamps their output from spawn, and prints the medians and the ratios.
  ours: the first frame, the start screen with Play ("Game Scene" shown) and the first posable
        frame (the level under it shown), from the game's start-up lines;
  peer: its first script (the "engine=" line), as the peer's own bench counts its start.
usage: xvfb-run -a -s "-screen 0 1920x1200x24" bench/window_startup.py BUILD/posegame [PEER_DIR]"""
import os, re, statistics, subprocess, sys, tempfile, time

N = int(os.environ.get("N", "7"))
game = sys.argv[1]
peer = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
    os.path.dirname(os.path.abspath(__file__)), "../../shared/peers/godot3")


def timed(cmd, env, marks):
    t0 = time.monotonic()
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, bufsize=1)
    seen = {}
    for line in p.stdout:
        for name, pattern in marks.items():
            if name not in seen and re.search(pattern, line):
                seen[name] = time.monotonic() - t0
    p.wait()
    return seen


ours = {"first frame": r"first frame shown after", "start screen": r'scene "Game Scene" shown',
        "posable": r'scene "Level01" shown'}
rows = {k: [] for k in list(ours) + ["peer start"]}
for rep in range(N):
    with tempfile.TemporaryDirectory() as data:
        got = timed([game, "--data", data, "--frames", "40"], dict(os.environ), ours)
    for k in ours:
        if k in got:
            rows[k].append(got[k])
    home = tempfile.mkdtemp()
    env = dict(os.environ, HOME=home, FRAMES="0")
    got = timed(["godot3", "--audio-driver", "Dummy", "--fixed-fps", "60", "--path",
                 os.path.join(peer, "empty")], env, {"peer start": r"^engine="})
    if "peer start" in got:
        rows["peer start"].append(got["peer start"])

med = {k: statistics.median(v) if v else float("nan") for k, v in rows.items()}
print("median of %d, seconds from spawn" % N)
for k, v in med.items():
    print("  %-14s %.3f  (%s)" % (k, v, " ".join("%.3f" % x for x in rows[k])))
for k in ours:
    print("  %-14s %.2f x the peer's start" % (k, med[k] / med["peer start"]))
