"""Restaurant music from a small note sequencer: each restaurant has its own key, scale, tempo,
metre, chord progression and instruments. Every piece is a few bars of chords, bass, a melody
drawn from a seeded random walk over the scale, and drums; pieces of one restaurant chain
(same key and tempo, the last bar resolving home)."""

import math
import os

import numpy as np

from groups.sfx import RATE, write_ogg

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "harmonic": [0, 2, 3, 5, 7, 8, 11],
    "penta": [0, 2, 4, 7, 9],
    "miyako": [0, 1, 5, 7, 8],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
}

# name: key (MIDI root), scale, bpm, beats per bar, progression (scale degrees), instruments, pieces
STYLES = {
    "cafe": dict(root=60, scale="major", bpm=112, beats=4, prog=[0, 5, 3, 4], lead="piano", pad="epiano", bass="bass",
                 drums="brush", pieces=6, seed=11),
    "italian": dict(root=57, scale="minor", bpm=138, beats=3, prog=[0, 3, 4, 0], lead="accordion", pad="accordion_pad",
                    bass="bass", drums="waltz", pieces=7, seed=23),
    "mexican": dict(root=62, scale="major", bpm=150, beats=4, prog=[0, 3, 4, 4], lead="brass", pad="guitar", bass="bass",
                    drums="shaker", pieces=6, seed=37),
    "japanese": dict(root=62, scale="miyako", bpm=92, beats=4, prog=[0, 3, 0, 4], lead="koto", pad="flute_pad",
                     bass="soft_bass", drums="taiko", pieces=6, seed=41),
    "skylight": dict(root=65, scale="dorian", bpm=100, beats=4, prog=[1, 4, 0, 0], lead="vibes", pad="strings",
                     bass="upright", drums="brush", pieces=5, seed=53, sevenths=True),
    "mainmenu": dict(root=60, scale="major", bpm=120, beats=4, prog=[0, 4, 5, 3], lead="vibes", pad="strings",
                     bass="bass", drums="brush", pieces=1, seed=61),
}


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


def adsr(n, a, d, s, r, sr=RATE):
    na, nd, nr = int(a * sr), int(d * sr), int(r * sr)
    na, nd, nr = max(1, min(na, n)), max(1, nd), max(1, nr)
    e = np.full(n, s, np.float64)
    e[:na] = np.linspace(0, 1, na)
    e[na:na + nd] = np.linspace(1, s, len(e[na:na + nd]))
    tail = min(nr, n)
    e[-tail:] *= np.linspace(1, 0, tail)
    return e


def voice(kind, freq, dur, vel=1.0):
    n = int(dur * RATE)
    t = np.arange(n) / RATE
    ph = 2 * np.pi * freq * t
    if kind in ("piano", "epiano"):
        w = np.sin(ph) + 0.5 * np.sin(2 * ph) * np.exp(-t * 3) + 0.25 * np.sin(3 * ph) * np.exp(-t * 5)
        e = np.exp(-t * (2.5 if kind == "piano" else 1.5)) * adsr(n, 0.004, 0.05, 1, 0.08)
        if kind == "epiano":
            w = np.sin(ph + 0.6 * np.sin(ph) * np.exp(-t * 4))
        return w * e * vel * 0.5
    if kind in ("accordion", "accordion_pad"):
        vib = 1 + 0.004 * np.sin(2 * np.pi * 5.5 * t)
        p = 2 * np.pi * np.cumsum(freq * vib) / RATE
        w = np.tanh(2.5 * np.sin(p)) + 0.3 * np.sin(2 * p * 1.003)
        return w * adsr(n, 0.03, 0.1, 0.8, 0.08) * vel * (0.32 if kind == "accordion" else 0.12)
    if kind == "brass":
        w = sum(np.sin(k * ph) / k * (0.9 ** k) for k in range(1, 8))
        return w * adsr(n, 0.03, 0.08, 0.75, 0.06) * vel * 0.35
    if kind in ("guitar", "koto"):
        bend = 1 + (0.01 * np.exp(-t * 20) if kind == "koto" else 0)
        p = 2 * np.pi * np.cumsum(freq * bend) / RATE
        w = np.sin(p) + 0.5 * np.sin(2 * p) * np.exp(-t * 6) + 0.3 * np.sin(3 * p) * np.exp(-t * 9)
        return w * np.exp(-t * (3.0 if kind == "guitar" else 2.2)) * adsr(n, 0.002, 0.02, 1, 0.05) * vel * 0.4
    if kind in ("flute_pad", "strings"):
        vib = 1 + 0.003 * np.sin(2 * np.pi * 4.8 * t)
        p = 2 * np.pi * np.cumsum(freq * vib) / RATE
        if kind == "strings":
            w = sum(np.sin(k * p) / k for k in range(1, 6)) * 0.5 + 0.3 * np.sin(p * 1.004)
        else:
            w = np.sin(p) + 0.08 * np.sin(2 * p)
        return w * adsr(n, 0.25, 0.2, 0.8, 0.3) * vel * 0.12
    if kind == "vibes":
        w = np.sin(ph) + 0.3 * np.sin(4 * ph) * np.exp(-t * 6)
        return w * np.exp(-t * 1.6) * (1 + 0.25 * np.sin(2 * np.pi * 5 * t)) * adsr(n, 0.003, 0.05, 1, 0.1) * vel * 0.45
    if kind in ("bass", "soft_bass", "upright"):
        w = np.sin(ph) + (0.35 * np.sin(2 * ph) if kind != "soft_bass" else 0)
        dec = 2.5 if kind == "upright" else 1.2
        return w * np.exp(-t * dec) * adsr(n, 0.005, 0.05, 1, 0.05) * vel * 0.55
    return np.sin(ph) * adsr(n, 0.01, 0.05, 0.8, 0.05) * vel * 0.3


def drum(kind, rng):
    if kind == "kick":
        n = int(0.25 * RATE)
        t = np.arange(n) / RATE
        f = 110 * np.exp(-t * 18) + 45
        return np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t * 14) * 0.8
    if kind == "taiko":
        n = int(0.5 * RATE)
        t = np.arange(n) / RATE
        f = 80 * np.exp(-t * 8) + 50
        return (np.sin(2 * np.pi * np.cumsum(f) / RATE) + 0.2 * rng.uniform(-1, 1, n) * np.exp(-t * 30)) * np.exp(-t * 6) * 0.9
    n = int((0.12 if kind == "snare" else 0.05) * RATE)
    t = np.arange(n) / RATE
    x = rng.uniform(-1, 1, n)
    if kind == "hat":
        x = np.diff(np.concatenate([[0], x]))
        return x * np.exp(-t * 60) * 0.15
    if kind == "shaker":
        return x * np.sin(np.pi * t / t[-1]) * 0.12
    k = 4
    x = np.convolve(x, np.ones(k) / k, mode="same")
    return x * np.exp(-t * 25) * 0.35


def piece(name, idx, intro=False):
    st = STYLES[name]
    rng = np.random.RandomState(st["seed"] * 100 + idx + (50 if intro else 0))
    scale = SCALES[st["scale"]]
    spb = 60.0 / st["bpm"]
    beats = st["beats"]
    prog = list(st["prog"])
    if idx % 2 == 1:
        prog = prog[1:] + prog[:1]
    if idx % 3 == 2:
        prog = [prog[0], prog[2], prog[1], prog[3]]
    bars = 4 if intro else 12
    chords = [prog[b % len(prog)] for b in range(bars)]
    chords[-1] = 0
    if not intro:
        chords[-2] = 4 if len(scale) == 7 else 3
    total = bars * beats * spb + 1.5
    buf = np.zeros(int(total * RATE) + RATE)

    def put(sig, t0, gain=1.0):
        i = int(t0 * RATE)
        n = min(len(sig), len(buf) - i)
        buf[i:i + n] += sig[:n] * gain

    def degree(d, octave=0):
        o, k = divmod(d, len(scale))
        return st["root"] + scale[k] + 12 * (o + octave)

    # chords and bass
    for b, c in enumerate(chords):
        t0 = b * beats * spb
        tones = [c, c + 2, c + 4] + ([c + 6] if st.get("sevenths") else [])
        if len(scale) == 5:
            tones = [c, c + 1, c + 2]
        for d in tones:
            if st["pad"] in ("guitar",):
                for beat in range(beats):
                    put(voice(st["pad"], midi_hz(degree(d, -1)), spb * 0.9, 0.6), t0 + beat * spb + 0.01 * tones.index(d))
            elif st["pad"] in ("accordion_pad",):
                for beat in range(1, beats):
                    put(voice(st["pad"], midi_hz(degree(d, 0)), spb * 0.7), t0 + beat * spb)
            else:
                put(voice(st["pad"], midi_hz(degree(d, -1)), beats * spb * 1.05, 0.8), t0)
        bass_pat = [0, 2] if beats == 4 else [0]
        for k, bt in enumerate(bass_pat):
            put(voice(st["bass"], midi_hz(degree(c if k == 0 else c + 4, -2)), spb * 1.8), t0 + bt * spb)
    # melody: random walk on the scale, landing on chord tones on strong beats
    pos = 7 if len(scale) == 7 else 5
    step = 0.5 if st["bpm"] < 130 else 1.0
    for b, c in enumerate(chords):
        t = 0.0
        while t < beats - 1e-6:
            if intro and b < 1:
                break
            strong = abs(t - round(t)) < 1e-6 and int(round(t)) % 2 == 0
            if strong:
                cands = [c + 7, c + 9, c + 11] if len(scale) == 7 else [c + 5, c + 6, c + 7]
                pos = min(cands, key=lambda x: abs(x - pos) + rng.uniform(0, 1.2))
            else:
                pos += int(rng.choice([-2, -1, -1, 1, 1, 2]))
                pos = max(4, min(pos, 14))
            ln = step * int(rng.choice([1, 1, 2])) if not strong else step * int(rng.choice([1, 2]))
            ln = min(ln, beats - t)
            if rng.uniform() < 0.85 or strong:
                put(voice(st["lead"], midi_hz(degree(pos)), ln * spb * 1.1, 0.8 + 0.2 * strong), b * beats * spb + t * spb)
            t += ln
    # drums
    for b in range(bars):
        for beat in range(beats):
            t0 = (b * beats + beat) * spb
            d = st["drums"]
            if d == "waltz":
                put(drum("kick" if beat == 0 else "hat", rng), t0)
            elif d == "taiko":
                if beat in (0, 2):
                    put(drum("taiko", rng), t0)
                if b % 2 == 1 and beat == 3:
                    put(drum("taiko", rng), t0 + spb / 2, 0.6)
            else:
                put(drum("kick" if beat % 2 == 0 else "snare", rng), t0, 0.8 if d == "brush" else 1.0)
                put(drum("shaker" if d == "shaker" else "hat", rng), t0 + spb / 2)
                if d == "shaker":
                    put(drum("shaker", rng), t0)
    end = int((bars * beats * spb + (1.2 if intro or idx == 0 else 0.3)) * RATE)
    out = buf[:end]
    fade = int(0.3 * RATE)
    out[-fade:] *= np.linspace(1, 0, fade)
    return out


def _one(out, name, idx, intro, serial):
    if name == "mainmenu":
        path = os.path.join(out, "audio", "music", "mainmenumusic.ogg")
    else:
        fn = "%s_music_intro.ogg" % name if intro else "%s_music_a%d.ogg" % (name, idx + 1)
        path = os.path.join(out, "audio", "music", name, fn)
    write_ogg(path, piece(name, idx, intro), serial)


def build(out):
    jobs = []
    serial = 5000
    for name, st in STYLES.items():
        if name != "mainmenu":
            jobs.append((_one, (out, name, 0, True, serial)))
            serial += 1
        for i in range(st["pieces"]):
            jobs.append((_one, (out, name, i, False, serial)))
            serial += 1
    return jobs
