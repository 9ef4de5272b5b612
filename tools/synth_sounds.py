#!/usr/bin/env python3
"""Synthesises the game's sound effects into assets/Resources/Audio/.

Each sound is a short 16-bit PCM mono WAV at 22.05 kHz, next to an AudioClip asset (.json)
that names the file and gives its length, so the clip lengths always match the files.
The output is the same on every run: noise comes from a fixed seed.

    python3 tools/synth_sounds.py              # rewrite the shipped sounds
    python3 tools/synth_sounds.py --out DIR    # write them to DIR/Resources/Audio instead

Standard library only.
"""

import argparse
import functools
import json
import math
import pathlib
import random
import struct
import wave

RATE = 22050
PEAK = 0.8  # of full scale; loudness between sounds is set by each sound's volume
TAU = 2 * math.pi


# ---- building blocks --------------------------------------------------------------------------


def frames(seconds):
    return int(round(seconds * RATE))


def remembered(make):
    """MAKE computed once for each set of arguments: the music plays the same notes and chords
    over and over. Each caller gets a copy of its own to change."""
    cached = functools.lru_cache(maxsize=None)(make)

    @functools.wraps(make)
    def copy(*args, **kwargs):
        return list(cached(*args, **kwargs))
    return copy


def silence(seconds):
    return [0.0] * frames(seconds)


def mix(*layers):
    """Sums (start_seconds, samples) layers into one buffer long enough for all of them."""
    end = max(frames(start) + len(samples) for start, samples in layers)
    out = [0.0] * end
    for start, samples in layers:
        at = frames(start)
        for i, s in enumerate(samples):
            out[at + i] += s
    return out


@remembered
def tone(freq, seconds, partials=((1, 1.0),), attack=0.005, decay=None, freq_end=None,
         vibrato=(0.0, 0.0)):
    """A pitched note made of harmonic or inharmonic partials (ratio, gain).

    The pitch glides exponentially from freq to freq_end when given; decay is the time for the
    level to fall by 1/e, or None for a flat note that only fades at its very end.
    """
    n = frames(seconds)
    out = [0.0] * n
    phase = 0.0
    vib_rate, vib_depth = vibrato
    fade = frames(0.004)
    for i in range(n):
        t = i / RATE
        f = freq if freq_end is None else freq * (freq_end / freq) ** (i / n)
        f *= 1 + vib_depth * math.sin(TAU * vib_rate * t)
        phase += f / RATE
        s = 0.0
        for ratio, gain in partials:
            # Partials above the Nyquist limit would fold back as noise.
            if f * ratio < RATE / 2:
                s += gain * math.sin(TAU * phase * ratio)
        level = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is not None:
            level *= math.exp(-t / decay)
        # A short fade at the end keeps every note free of a click.
        level *= min(1.0, (n - 1 - i) / fade)
        out[i] = s * level
    return out


def noise(seconds, rng, cutoff_start, cutoff_end, attack=0.01, decay=None):
    """White noise through a one-pole low-pass whose cutoff sweeps between the two values."""
    n = frames(seconds)
    out = [0.0] * n
    y = 0.0
    fade = frames(0.004)
    for i in range(n):
        t = i / RATE
        cutoff = cutoff_start * (cutoff_end / cutoff_start) ** (i / n)
        a = 1 - math.exp(-TAU * cutoff / RATE)
        y += a * (rng.uniform(-1, 1) - y)
        level = min(1.0, t / attack) if attack > 0 else 1.0
        if decay is not None:
            level *= math.exp(-t / decay)
        level *= min(1.0, (n - 1 - i) / fade)
        out[i] = y * level
    return out


SQUARE = tuple((k, 1 / k) for k in (1, 3, 5, 7, 9))  # band-limited square
TRIANGLE = tuple((k, (-1) ** (k // 2) / (k * k)) for k in (1, 3, 5, 7))
BELL = ((1, 1.0), (2.76, 0.5), (5.40, 0.25), (8.93, 0.12))
METAL = ((1, 1.0), (2.63, 0.8), (4.67, 0.6), (7.48, 0.35))


def note(name):
    """Frequency of a note such as 'C5' or 'F#4' (A4 = 440 Hz)."""
    steps = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semitone = steps[name[0]] + (1 if "#" in name else 0) + 12 * (int(name[-1]) - 4)
    return 440 * 2 ** (semitone / 12)


# ---- the sounds -------------------------------------------------------------------------------


def purchase_global_upgrade(rng):
    # A till: the drawer's rattle, then a bright two-bell ring.
    return mix(
        (0.0, noise(0.06, rng, 6000, 2000, attack=0.001, decay=0.02)),
        (0.03, tone(note("E6"), 0.5, BELL, decay=0.12)),
        (0.09, tone(note("B6"), 0.45, BELL, decay=0.15)),
    )


def open_close_popup(rng):
    # A short whoosh that ends in a soft pop.
    return mix(
        (0.0, noise(0.12, rng, 400, 5000, attack=0.06, decay=0.08)),
        (0.1, tone(700, 0.07, ((1, 1.0), (2, 0.3)), attack=0.002, decay=0.02, freq_end=300)),
    )


def new_police_car(rng):
    # Two quick siren whoops.
    whoop = tone(650, 0.22, SQUARE, attack=0.01, freq_end=1300)
    return mix((0.0, whoop), (0.26, whoop))


def unavailable_button(rng):
    # A low, flat double buzz: no.
    buzz = tone(110, 0.12, tuple((k, 1 / k) for k in range(1, 12)), attack=0.003)
    return mix((0.0, buzz), (0.16, buzz))


def upgrade_police_station(rng):
    # A rising arpeggio whose top note rings on.
    layers = [(i * 0.08, tone(note(n), 0.16, TRIANGLE, decay=0.08))
              for i, n in enumerate(("C5", "E5", "G5"))]
    layers.append((0.24, tone(note("C6"), 0.45, TRIANGLE, decay=0.18)))
    return mix(*layers)


def extra_marker_appear(rng):
    # Two high pings calling for attention.
    return mix(
        (0.0, tone(note("E6"), 0.2, ((1, 1.0), (2, 0.2)), attack=0.002, decay=0.06)),
        (0.12, tone(note("A6"), 0.3, ((1, 1.0), (2, 0.2)), attack=0.002, decay=0.09)),
    )


def criminal_arrested(rng):
    # Handcuffs: click, clack, then a short low thud.
    click = tone(1900, 0.08, METAL, attack=0.0005, decay=0.015)
    clack = tone(1500, 0.12, METAL, attack=0.0005, decay=0.025)
    return mix(
        (0.0, click),
        (0.09, clack),
        (0.09, noise(0.03, rng, 5000, 1500, attack=0.0005, decay=0.008)),
        (0.2, tone(150, 0.25, ((1, 1.0), (2, 0.4)), attack=0.002, decay=0.06, freq_end=80)),
    )


def tips(rng):
    # A coin: a short note jumping a fourth up, the upper one ringing out.
    coin = ((1, 1.0), (3, 0.25), (5, 0.08))
    return mix(
        (0.0, tone(note("B5"), 0.07, coin, attack=0.002)),
        (0.07, tone(note("E6"), 0.35, coin, attack=0.002, decay=0.1)),
    )


def gems(rng):
    # A sparkle: a flurry of very high notes, randomly placed, thinning out.
    scale = [note(n) for n in ("C7", "D7", "E7", "G7", "A7")]
    layers = []
    for i in range(10):
        start = i * 0.045 + rng.uniform(0, 0.02)
        freq = rng.choice(scale) * rng.choice((0.5, 1.0))
        layers.append((start, [s * (1 - i / 14) for s in
                               tone(freq, 0.18, ((1, 1.0), (2.01, 0.3)), attack=0.002, decay=0.04)]))
    return mix(*layers)


def game_event_completed(rng):
    # A chime: a major chord of bells struck one after another.
    return mix(*[(i * 0.09, tone(note(n), 0.9, BELL, attack=0.002, decay=0.3))
                 for i, n in enumerate(("C6", "E6", "G6"))])


def game_event_failed(rng):
    # Falling tones: two slides down, the second longer and lower.
    return mix(
        (0.0, tone(note("G4"), 0.25, TRIANGLE, attack=0.01, freq_end=note("F#4"))),
        (0.28, tone(note("F4"), 0.5, TRIANGLE, attack=0.01, decay=0.35, freq_end=note("C4"),
                    vibrato=(6, 0.012))),
    )


def booster_activation(rng):
    # A power-up: a wobbling sweep up with a hiss of energy under it.
    return mix(
        (0.0, tone(300, 0.5, TRIANGLE, attack=0.02, freq_end=1500, vibrato=(18, 0.04))),
        (0.0, [s * 0.4 for s in noise(0.5, rng, 800, 8000, attack=0.2)]),
        (0.45, tone(1500, 0.2, TRIANGLE, attack=0.002, decay=0.06)),
    )


# Named as the sound kinds they serve.
SOUNDS = {
    "PurchaseGlobalUpgrade": purchase_global_upgrade,
    "OpenClosePopup": open_close_popup,
    "NewPoliceCar": new_police_car,
    "UnavailableButton": unavailable_button,
    "UpgradePoliceStation": upgrade_police_station,
    "ExtraMarkerAppear": extra_marker_appear,
    "CriminalArrested": criminal_arrested,
    "Tips": tips,
    "Gems": gems,
    "GameEventCompleted": game_event_completed,
    "GameEventFailed": game_event_failed,
    "BoosterActivation": booster_activation,
}


# ---- music and ambience -----------------------------------------------------------------------
# Loops: every note is mixed in modulo the loop's length, so a tail that rings past the end
# sounds again at the start and the loop joins without a click or a gap.


def loop_mix(seconds, layers):
    n = frames(seconds)
    out = [0.0] * n
    for start, samples, gain in layers:
        at = frames(start)
        for i, s in enumerate(samples):
            out[(at + i) % n] += s * gain
    return out


def pluck(freq, seconds, bright=1.0):
    # A soft plucked note: the upper partials die away faster than the fundamental.
    return [a + b for a, b in zip(tone(freq, seconds, ((1, 1.0),), attack=0.004, decay=seconds / 3),
                                  tone(freq, seconds, ((2, 0.35 * bright), (3, 0.12 * bright)),
                                       attack=0.004, decay=seconds / 8))]


def pad(freqs, seconds):
    # A chord that swells in and out, slightly detuned so it breathes.
    return chord_pad(tuple(freqs), seconds)


@remembered
def chord_pad(freqs, seconds):
    out = [0.0] * frames(seconds)
    for f in freqs:
        for detune in (0.997, 1.003):
            voice = tone(f * detune, seconds, ((1, 1.0), (2, 0.15)), attack=seconds * 0.3)
            for i, s in enumerate(voice):
                out[i] += s * math.sin(math.pi * i / len(voice)) / len(freqs)
    return out


def kick(rng):
    return tone(120, 0.18, ((1, 1.0),), attack=0.001, decay=0.05, freq_end=45)


def tick(rng):
    return noise(0.04, rng, 9000, 6000, attack=0.0005, decay=0.008)


def city1_music(rng):
    # Sunny and bouncy: C major, 112 beats a minute, eight bars of C, Am, F, G.
    beat = 60 / 112
    bars = [("C3", ("C4", "E4", "G4")), ("A2", ("A3", "C4", "E4")),
            ("F2", ("F3", "A3", "C4")), ("G2", ("G3", "B3", "D4"))] * 2
    melody = ["E5", "G5", "A5", "G5", "E5", "D5", "C5", "D5",
              "E5", "C5", "A4", "C5", "D5", "C5", "A4", "G4",
              "A4", "C5", "F5", "E5", "D5", "C5", "A4", "C5",
              "B4", "D5", "G5", "F5", "D5", "B4", "G4", "B4"]
    seconds = len(bars) * 4 * beat
    layers = []
    for b, (root, chord) in enumerate(bars):
        t0 = b * 4 * beat
        layers.append((t0, pad([note(n) for n in chord], 4 * beat), 0.35))
        for k, off in enumerate((0, 1.5, 2, 3)):
            f = note(root) * (2 if k == 1 else 1)
            layers.append((t0 + off * beat, tone(f, beat * 0.9, TRIANGLE, attack=0.004,
                                                 decay=beat * 0.4), 0.55))
        for k in range(4):
            layers.append((t0 + k * beat, kick(rng), 0.45 if k % 2 == 0 else 0.25))
            layers.append((t0 + (k + 0.5) * beat, tick(rng), 0.12))
    melody_layers = []
    for i, n in enumerate(melody):
        t = i * beat
        if i % 8 == 7:
            continue  # a breath at the end of each two-bar phrase
        melody_layers.append((t, pluck(note(n), beat * 1.6), 0.5 if i % 2 == 0 else 0.38))
    return loop_mix(seconds, layers + melody_layers)


def city2_music(rng):
    # Evening by the sea: slower, swung, seventh chords on a soft electric piano.
    beat = 60 / 88
    bars = [("D2", ("F3", "A3", "C4", "E4")), ("G2", ("F3", "B3", "D4", "E4")),
            ("C2", ("E3", "G3", "B3", "D4")), ("A2", ("G3", "C4", "E4", "A4"))] * 2
    melody = ["A4", None, "C5", "D5", "E5", None, "D5", "C5",
              "B4", None, "D5", "E5", "F5", "E5", "D5", None,
              "E5", None, "G5", "E5", "D5", None, "B4", "C5",
              "A4", None, "C5", "E5", "D5", None, None, None]
    seconds = len(bars) * 4 * beat
    swing = beat * 0.62  # the off-beat comes late
    layers = []
    for b, (root, chord) in enumerate(bars):
        t0 = b * 4 * beat
        for hit in (0, 2.5):
            for f in chord:
                layers.append((t0 + hit * beat, pluck(note(f), beat * 1.8, bright=0.5), 0.16))
        layers.append((t0, pad([note(n) for n in chord[:3]], 4 * beat), 0.22))
        for off in (0, 2):
            layers.append((t0 + off * beat, tone(note(root), beat * 1.5, ((1, 1.0), (2, 0.2)),
                                                 attack=0.01, decay=beat * 0.8), 0.6))
        for k in range(4):
            layers.append((t0 + k * beat + swing, tick(rng), 0.07))
    for i, n in enumerate(melody):
        if n is None:
            continue
        t = (i // 2) * beat + (swing if i % 2 else 0)
        layers.append((t, pluck(note(n), beat * 2.0, bright=0.6), 0.42))
    return loop_mix(seconds, layers)


def seamless_noise(seconds, rng, cutoff):
    # Noise a little longer than the loop, its overhang crossfaded into the start.
    n, overlap = frames(seconds), frames(0.5)
    x = noise(seconds + 0.6, rng, cutoff, cutoff, attack=0.0)
    out = x[:n]
    for i in range(overlap):
        w = i / overlap
        out[i] = x[i] * w + x[n + i] * (1 - w)
    return out


def city_ambience(rng):
    # A far-off city: traffic rumble that swells and fades, and now and then a bird.
    seconds = 12.0
    n = frames(seconds)
    rumble = seamless_noise(seconds, rng, 180)
    swell = [0.6 + 0.4 * math.sin(TAU * i / n * 2) * math.sin(TAU * i / n * 3 + 1) for i in range(n)]
    layers = [(0.0, [r * w for r, w in zip(rumble, swell)], 1.0),
              (0.0, seamless_noise(seconds, rng, 1200), 0.08)]
    for k in range(5):
        start = rng.uniform(0, seconds)
        f = rng.uniform(2800, 4200)
        chirp = []
        for j in range(rng.randint(2, 4)):
            chirp += tone(f, 0.07, ((1, 1.0),), attack=0.005, decay=0.03, freq_end=f * 1.25)
            chirp += silence(0.05)
        layers.append((start, chirp, 0.05))
    return loop_mix(seconds, layers)


# Loops the level plays under the effects; their files are written quieter than the effects.
LOOPS = {
    "City1Music": (city1_music, 0.32),
    "City2Music": (city2_music, 0.32),
    "CityAmbience": (city_ambience, 0.22),
}


# ---- output -----------------------------------------------------------------------------------


def write_wav(path, samples, peak_level=PEAK):
    peak = max(abs(s) for s in samples) or 1.0
    scale = peak_level / peak * 32767
    data = b"".join(struct.pack("<h", int(round(s * scale))) for s in samples)
    with wave.open(str(path), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)


def main():
    repo = pathlib.Path(__file__).resolve().parent.parent
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", type=pathlib.Path, default=repo / "assets",
                        help="content folder to write into (default: the repository's assets/)")
    args = parser.parse_args()

    folder = args.out / "Resources" / "Audio"
    folder.mkdir(parents=True, exist_ok=True)
    sounds = {name: (make, PEAK) for name, make in SOUNDS.items()}
    sounds.update(LOOPS)
    for name, (make, peak_level) in sounds.items():
        # One generator per sound, so changing one sound leaves the others as they were.
        samples = make(random.Random(name))
        write_wav(folder / f"{name}.wav", samples, peak_level)
        clip = {"class": "AudioClip",
                "fields": {"File": f"Resources/Audio/{name}.wav",
                           "Length": round(len(samples) / RATE, 6)}}
        (folder / f"{name}.json").write_text(json.dumps(clip) + "\n")
        print(f"{folder / name}.wav  {len(samples) / RATE:.3f} s")


if __name__ == "__main__":
    main()
