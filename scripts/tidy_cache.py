#!/usr/bin/env python3
"""Runs clang-tidy only on the units whose input changed since they were last found clean.

tidy_cache.py BUILD_DIR [--root DIR] [--manifest FILE] [--exclude REGEX]...

A unit's key hashes everything that decides clang-tidy's verdict on it: its preprocessed input
(clang++ -E with the unit's own arguments, line markers kept), the raw text of every file the
line markers name (the preprocessor drops comments, and NOLINT lives in comments), its
arguments, every .clang-tidy that applies and `clang-tidy --version`. The source root and the
build folder are replaced by placeholders first, so a clone at another path has the same keys.
A key is skipped when the local cache or the committed manifest holds it; a unit that passes
adds its key to the cache, and a run where every unit is clean rewrites the manifest.
Exit 0 when every unit is clean, 1 with the findings printed otherwise.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile
import time

# Bumped when the key's recipe changes, so keys of an older recipe never match.
RECIPE = b"posegame-tidy-key 1\n"
ROOT_MARK = b"@SOURCE_ROOT@"
BUILD_MARK = b"@BUILD_DIR@"
LINE_MARKER = re.compile(rb'^# \d+ "((?:[^"\\]|\\.)*)"', re.M)
# Arguments that name outputs of the compile, not inputs of the check.
DROP_WITH_VALUE = {"-o", "-MF", "-MT", "-MQ"}
DROP_JOINED = ("-MF", "-MT", "-MQ")
DROP_ALONE = {"-c", "-MD", "-MMD", "-M", "-MM", "-MP"}
LAUNCHERS = {"ccache", "sccache", "distcc"}


def default_cache():
    base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return pathlib.Path(base) / "posegame-tidy"


def workers():
    return max(1, len(os.sched_getaffinity(0)))


class Normaliser:
    """Replaces the absolute source root and build folder (as given and resolved)."""

    def __init__(self, root, build):
        pairs = []
        for path, mark in ((build, BUILD_MARK), (root, ROOT_MARK)):
            for form in {str(path).rstrip("/"), os.path.realpath(path).rstrip("/")}:
                if form:  # a root of / would put the mark between every byte
                    pairs.append((os.fsencode(form), mark))
        # Longest first: the build folder usually sits inside the root.
        self.pairs = sorted(pairs, key=lambda p: -len(p[0]))

    def __call__(self, data):
        for path, mark in self.pairs:
            data = data.replace(path, mark)
        return data


def unit_arguments(entry):
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    while args and os.path.basename(args[0]) in LAUNCHERS:
        args = args[1:]
    return args


def preprocess_command(args, clang):
    out = [clang]
    skip = False
    for arg in args[1:]:
        if skip:
            skip = False
        elif arg in DROP_WITH_VALUE:
            skip = True
        elif arg in DROP_ALONE or arg.startswith(DROP_JOINED):
            pass
        else:
            out.append(arg)
    return out + ["-E", "-o", "-"]


def preprocess(norm, clang, entry):
    """One compile command's part of a key: its normalised arguments, the digest of its
    normalised preprocessed text and the files the line markers name; None if clang cannot
    preprocess it. Runs in a worker process: normalising is pure Python and holds the GIL."""
    args = unit_arguments(entry)
    directory = entry["directory"]
    # Warnings cannot change the preprocessed text; -w keeps a GCC-only pragma from failing it.
    run = subprocess.run(preprocess_command(args, clang) + ["-w"], cwd=directory,
                         capture_output=True)
    if run.returncode != 0:
        return None
    text = run.stdout
    names = {os.path.join(directory, entry["file"])}
    for match in LINE_MARKER.finditer(text):
        name = match.group(1)
        if not name.startswith(b"<"):
            names.add(os.path.join(directory, os.fsdecode(name.replace(b'\\"', b'"'))))
    head = os.fsencode(directory + "\0" + entry["file"] + "\0" + "\0".join(args[1:]))
    return norm(head), hashlib.sha256(norm(text)).digest(), names


class Keys:
    def __init__(self, root, build, tidy_version):
        self.norm = Normaliser(root, build)
        self.tidy_version = tidy_version
        self.file_digests = {}
        self.config_digests = {}

    def file_digest(self, path):
        digest = self.file_digests.get(path)
        if digest is None:
            try:
                digest = hashlib.sha256(self.norm(pathlib.Path(path).read_bytes())).digest()
            except OSError:
                digest = b"missing"
            self.file_digests[path] = digest
        return digest

    def configs(self, directory):
        """Every .clang-tidy clang-tidy may read for a file in directory, nearest first."""
        found = self.config_digests.get(directory)
        if found is None:
            found = b""
            here = directory
            while True:
                config = os.path.join(here, ".clang-tidy")
                if os.path.isfile(config):
                    found += self.norm(os.fsencode(config)) + b"\0" + self.file_digest(config)
                parent = os.path.dirname(here)
                if parent == here:
                    break
                here = parent
            self.config_digests[directory] = found
        return found

    def key(self, parts):
        """The key of one source over the parts of all its compile commands; None when one
        could not be preprocessed (such a unit is always checked)."""
        if any(p is None for p in parts):
            return None
        h = hashlib.sha256(RECIPE)
        h.update(self.norm(self.tidy_version))
        for head, text_digest, names in parts:
            h.update(head + b"\n" + text_digest)
            # The raw text too: the preprocessor drops comments, and NOLINT lives in them.
            dirs = set()
            # Ordered by the normalised name: the raw order moves with the clone's path.
            for name in sorted(names, key=lambda n: self.norm(os.fsencode(n))):
                h.update(self.norm(os.fsencode(name)) + b"\0" + self.file_digest(name))
                dirs.add(os.path.dirname(os.path.abspath(name)))
            for d in sorted(dirs, key=lambda n: self.norm(os.fsencode(n))):
                h.update(self.configs(d))
        return h.hexdigest()


def unit_keys(units, root, build, clang, tidy_version, jobs):
    keys = Keys(root, build, tidy_version)
    entries = [(path, e) for path, es in units.items() for e in es]
    with concurrent.futures.ProcessPoolExecutor(jobs) as pool:
        done = pool.map(preprocess, [keys.norm] * len(entries), [clang] * len(entries),
                        [e for _, e in entries])
        parts = {}
        for (path, _), part in zip(entries, done):
            parts.setdefault(path, []).append(part)
    return {path: keys.key(parts[path]) for path in units}


def read_manifest(path):
    try:
        return set(path.read_text().split())
    except OSError:
        return set()


def tidy_command(args):
    if args.clang_tidy:
        return shlex.split(args.clang_tidy)
    return shlex.split(os.environ.get("POSEGAME_CLANG_TIDY", "clang-tidy"))


def run_tidy(command, build, path):
    run = subprocess.run(command + ["-p", str(build), "--quiet", path], capture_output=True,
                         text=True, errors="replace")
    return run.returncode == 0, run.stdout + run.stderr


def add_to_cache(cache, key):
    cache.mkdir(parents=True, exist_ok=True)
    (cache / key).touch()


def write_manifest(path, keys):
    text = "".join(k + "\n" for k in sorted(keys))
    try:
        if path.read_text() == text:
            return False
    except OSError:
        pass
    path.parent.mkdir(parents=True, exist_ok=True)
    with tempfile.NamedTemporaryFile("w", dir=path.parent, delete=False) as f:
        f.write(text)
    os.replace(f.name, path)
    return True


def main(argv=None):
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--root", default=str(here.parent))
    parser.add_argument("--manifest", default=str(here / "tidy_clean_keys.txt"))
    parser.add_argument("--cache", default=None, help="default: $XDG_CACHE_HOME/posegame-tidy")
    parser.add_argument("--exclude", action="append", default=[],
                        help="regex on a source's absolute path; matching units are not checked")
    parser.add_argument("--clang", default="clang++", help="the preprocessor (clang 14)")
    parser.add_argument("--clang-tidy", default=None,
                        help="the clang-tidy command (default: $POSEGAME_CLANG_TIDY or clang-tidy)")
    parser.add_argument("-j", "--jobs", type=int, default=workers())
    args = parser.parse_args(argv)
    start = time.monotonic()

    build = pathlib.Path(os.path.abspath(args.build))
    root = pathlib.Path(os.path.abspath(args.root))
    manifest_path = pathlib.Path(args.manifest)
    cache = pathlib.Path(args.cache) if args.cache else default_cache()
    cache = cache / "clean"
    tidy = tidy_command(args)

    units = {}
    for entry in json.loads((build / "compile_commands.json").read_text()):
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if not any(re.search(x, path) for x in args.exclude):
            units.setdefault(path, []).append(entry)

    version = subprocess.run(tidy + ["--version"], capture_output=True, check=True).stdout
    key_of = unit_keys(units, root, build, args.clang, version, args.jobs)

    manifest = read_manifest(manifest_path)
    from_cache = from_manifest = 0
    todo = []
    for path, key in key_of.items():
        if key is not None and (cache / key).exists():
            from_cache += 1
        elif key is not None and key in manifest:
            from_manifest += 1
        else:
            todo.append(path)

    failed = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for path, (ok, out) in zip(todo, pool.map(lambda p: run_tidy(tidy, build, p), todo)):
            if ok and key_of[path] is not None:
                add_to_cache(cache, key_of[path])
            elif not ok:
                failed[path] = out

    unknown = sorted(p for p, k in key_of.items() if k is None)
    print(f"check_tidy: {len(units)} units, {len(todo)} checked, "
          f"{from_cache + from_manifest} skipped ({from_cache} cache, {from_manifest} manifest), "
          f"{time.monotonic() - start:.1f} s")
    for path in unknown:
        print(f"check_tidy: could not preprocess {path}; checked it without a key")
    if failed:
        findings = set()
        for path, out in failed.items():
            lines = [l for l in out.splitlines() if re.search(r"(warning|error):", l)]
            # A crash or a bad argument has no finding line; show its tail instead.
            findings.update(lines or [f"{path}: clang-tidy failed: " + " | ".join(
                out.strip().splitlines()[-5:])])
        print("\n".join(sorted(findings)))
        return 1
    if not unknown and write_manifest(manifest_path, key_of.values()):
        print(f"check_tidy: rewrote {manifest_path} (commit it)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
