#!/usr/bin/env python3
"""Synthesises the game's sound effects and ambience loop into assets/sounds/.

Standard library only, deterministic (fixed seeds), 16-bit mono 44.1 kHz WAV. Effects are
normalised to -3 dBFS; the ambience sits at -18 dBFS under them and loops without a seam
(every partial completes whole cycles over the loop, and the wind noise is filtered
circularly).

    python3 tools/sounds/make_sounds.py [--out assets/sounds]
"""
import argparse
import math
import os
import random
import struct
import wave

RATE = 44100
TAU = 2.0 * math.pi


def silence(seconds):
    return [0.0] * int(seconds * RATE)


def mix_into(dst, src, at_seconds=0.0, gain=1.0):
    start = int(at_seconds * RATE)
    if start + len(src) > len(dst):
        dst.extend([0.0] * (start + len(src) - len(dst)))
    for i, s in enumerate(src):
        dst[start + i] += s * gain


def bell(freq, seconds, decay=6.0, partials=((1.0, 1.0), (2.0, 0.35), (3.01, 0.12), (4.2, 0.06))):
    """A struck tone: a few partials, quick attack, exponential decay (higher ones faster)."""
    out = []
    attack = int(0.004 * RATE)
    for i in range(int(seconds * RATE)):
        t = i / RATE
        env = min(1.0, i / attack) * math.exp(-decay * t)
        s = 0.0
        for ratio, amp in partials:
            s += amp * math.exp(-decay * (ratio - 1.0) * 0.5 * t) * math.sin(TAU * freq * ratio * t)
        out.append(s * env)
    return out


def soft_square(freq, seconds, decay=2.5, vibrato=0.0):
    """A mellow reed-like tone: odd harmonics, rolled off."""
    out = []
    phase = 0.0
    for i in range(int(seconds * RATE)):
        t = i / RATE
        f = freq * (1.0 + vibrato * math.sin(TAU * 5.0 * t))
        phase += TAU * f / RATE
        s = math.sin(phase) + math.sin(3 * phase) / 6.0 + math.sin(5 * phase) / 20.0
        env = min(1.0, t / 0.01) * math.exp(-decay * t)
        out.append(s * env)
    return out


def chirp(f0, f1, seconds, decay=4.0):
    out = []
    phase = 0.0
    n = int(seconds * RATE)
    for i in range(n):
        t = i / RATE
        f = f0 * (f1 / f0) ** (i / n)
        phase += TAU * f / RATE
        env = min(1.0, t / 0.005) * math.exp(-decay * t)
        out.append(math.sin(phase) * env)
    return out


def lowpass(samples, cutoff_hz, circular=False):
    a = 1.0 - math.exp(-TAU * cutoff_hz / RATE)
    y = samples[-1] if circular else 0.0
    if circular:
        # One silent pass settles the filter state so the loop's end meets its start.
        for s in samples:
            y += a * (s - y)
    out = []
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def fade(samples, in_s=0.003, out_s=0.02):
    n_in, n_out = int(in_s * RATE), int(out_s * RATE)
    for i in range(min(n_in, len(samples))):
        samples[i] *= i / n_in
    for i in range(min(n_out, len(samples))):
        samples[-1 - i] *= i / n_out
    return samples


def normalise(samples, peak_db):
    peak = max(abs(s) for s in samples) or 1.0
    gain = 10.0 ** (peak_db / 20.0) / peak
    return [s * gain for s in samples]


def note(name):
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]] + (1 if "#" in name else -1 if name[1] == "b" else 0)
    octave = int(name[-1])
    return 440.0 * 2.0 ** ((semis + 12 * (octave - 4)) / 12.0)


def click():
    rng = random.Random(1)
    out = bell(1900.0, 0.05, decay=90.0, partials=((1.0, 1.0), (2.7, 0.3)))
    for i in range(int(0.004 * RATE)):
        out[i] += rng.uniform(-0.6, 0.6) * (1.0 - i / (0.004 * RATE))
    return out


def tick():
    """A limb comes right: shorter and higher than the click, so it reads over a drag."""
    out = bell(note("E7"), 0.07, decay=60.0, partials=((1.0, 1.0), (2.0, 0.25)))
    mix_into(out, bell(note("B7"), 0.05, decay=80.0, partials=((1.0, 1.0),)), 0.012, 0.4)
    return out


def level_complete():
    out = silence(1.4)
    for k, n in enumerate(["C5", "E5", "G5", "C6"]):
        mix_into(out, bell(note(n), 1.4 - 0.1 * k, decay=3.5), 0.1 * k, 0.8 if k < 3 else 1.0)
    mix_into(out, bell(note("E6"), 1.0, decay=4.0), 0.3, 0.35)
    return out


def finish_pose():
    out = silence(0.55)
    mix_into(out, bell(note("G5"), 0.5, decay=7.0), 0.0, 0.8)
    mix_into(out, bell(note("D6"), 0.45, decay=6.0), 0.09, 1.0)
    return out


def game_over():
    out = silence(1.5)
    for k, n in enumerate(["G4", "Eb4", "C4"]):
        length = 0.5 if k < 2 else 1.0
        mix_into(out, soft_square(note(n), length, decay=2.0 if k == 2 else 4.0,
                                  vibrato=0.004 if k == 2 else 0.0), 0.3 * k)
    return lowpass(out, 2500.0)


def water_splash():
    rng = random.Random(7)
    n = int(0.9 * RATE)
    noise = [rng.uniform(-1.0, 1.0) for _ in range(n)]
    body = lowpass(lowpass(noise, 1800.0), 2500.0)
    out = [s * min(1.0, i / (0.006 * RATE)) * math.exp(-5.0 * i / RATE) * 3.0
           for i, s in enumerate(body)]
    for _ in range(14):  # bubbles: short rising blips after the hit
        at = rng.uniform(0.05, 0.6)
        f = rng.uniform(500.0, 1400.0)
        mix_into(out, chirp(f, f * 1.6, 0.05, decay=50.0), at, rng.uniform(0.15, 0.35))
    return out


def star(k):
    base = [note("E5"), note("G5"), note("B5")][k]
    out = silence(0.8)
    mix_into(out, bell(base * 2.0, 0.8, decay=5.0), 0.0, 1.0)
    mix_into(out, bell(base * 3.0, 0.6, decay=7.0), 0.04, 0.35)
    if k == 2:  # the third star sparkles a little more
        mix_into(out, bell(base * 4.0, 0.5, decay=8.0), 0.08, 0.3)
    return out


def lose_star():
    out = chirp(note("E6"), note("G5"), 0.35, decay=6.0)
    mix_into(out, bell(note("C5"), 0.3, decay=10.0), 0.18, 0.4)
    return out


def ambience(seconds=8.0):
    rng = random.Random(3)
    n = int(seconds * RATE)
    # Partials on whole cycles per loop: f = k / seconds.
    pad = [0.0] * n
    for f, amp, wobble in [(55.0, 0.5, 0.125), (82.5, 0.35, 0.25), (110.0, 0.3, 0.375),
                           (164.875, 0.12, 0.5), (220.0, 0.08, 0.625)]:
        f = round(f * seconds) / seconds
        for i in range(n):
            t = i / RATE
            env = 0.6 + 0.4 * math.sin(TAU * wobble * t)  # whole cycles too
            pad[i] += amp * env * math.sin(TAU * f * t)
    wind = lowpass(lowpass([rng.uniform(-1.0, 1.0) for _ in range(n)], 400.0, circular=True),
                   600.0, circular=True)
    swell = [0.5 + 0.5 * math.sin(TAU * 0.25 * i / RATE) for i in range(n)]
    return [p + 1.5 * w * s for p, w, s in zip(pad, wind, swell)]


def write(path, samples):
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(b"".join(
            struct.pack("<h", max(-32767, min(32767, int(round(s * 32767))))) for s in samples))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "..", "assets", "sounds"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    effects = {
        "click": click(),
        "levelComplete": level_complete(),
        "finishPose": finish_pose(),
        "gameOver": game_over(),
        "waterSplash": water_splash(),
        "star1": star(0),
        "star2": star(1),
        "star3": star(2),
        "loseStar": lose_star(),
        "tick": tick(),
    }
    for name, samples in effects.items():
        write(os.path.join(args.out, name + ".wav"), normalise(fade(samples), -3.0))
    write(os.path.join(args.out, "ambience.wav"), normalise(ambience(), -18.0))
    for name in list(effects) + ["ambience"]:
        path = os.path.join(args.out, name + ".wav")
        with wave.open(path) as w:
            print(f"{name:14s} {w.getnframes() / RATE:5.2f} s {os.path.getsize(path):8d} bytes")


if __name__ == "__main__":
    main()
