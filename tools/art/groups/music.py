"""Restaurant music, 44.1 kHz stereo, from a small sequencer over band-limited voices
(artlib/synth.py). Each restaurant keeps its key, scale, tempo, metre and instruments; each
piece has its own progression, melody, bass line and drum pattern, lasts 60 to 90 seconds in
sections of eight bars, starts on its first downbeat and stops exactly at the end of its last
bar, so that pieces chained one after another follow without a gap."""

import functools
import math
import os

import numpy as np

from artlib import synth as S
from artlib.synth import RATE, n_of

SCALES = {
    "major": [0, 2, 4, 5, 7, 9, 11],
    "minor": [0, 2, 3, 5, 7, 8, 10],
    "penta": [0, 2, 4, 7, 9],
    "miyako": [0, 1, 5, 7, 8],
    "dorian": [0, 2, 3, 5, 7, 9, 10],
}

# key (MIDI root), scale, tempo, beats per bar, the chord progressions a piece picks its
# sections from (scale degrees), instruments, pieces, reverb time and the length to aim at
STYLES = {
    "cafe": dict(root=60, scale="major", bpm=112, beats=4, progs=[[0, 5, 3, 4], [0, 3, 4, 0], [5, 3, 0, 4], [0, 2, 3, 4], [3, 4, 2, 5]],
                 lead="piano", pad="epiano", bass="bass", kit="brush", pieces=6, seed=11, verb=1.2),
    "italian": dict(root=57, scale="minor", bpm=138, beats=3, progs=[[0, 3, 4, 0], [0, 5, 3, 4], [0, 6, 5, 4], [3, 0, 4, 0], [0, 2, 3, 4]],
                    lead="accordion", pad="accordion_pad", bass="bass", kit="waltz", pieces=7, seed=23, verb=1.0),
    "mexican": dict(root=62, scale="major", bpm=150, beats=4, progs=[[0, 3, 4, 4], [0, 4, 0, 3], [0, 3, 0, 4], [4, 3, 0, 0], [0, 5, 3, 4]],
                    lead="brass", pad="guitar", bass="bass", kit="shaker", pieces=6, seed=37, verb=0.9),
    "japanese": dict(root=62, scale="miyako", bpm=92, beats=4, progs=[[0, 3, 0, 4], [0, 2, 3, 0], [3, 4, 0, 0], [0, 4, 3, 2]],
                     lead="koto", pad="flute_pad", bass="soft_bass", kit="taiko", pieces=6, seed=41, verb=1.8),
    "skylight": dict(root=65, scale="dorian", bpm=100, beats=4, progs=[[1, 4, 0, 0], [0, 3, 1, 4], [0, 5, 1, 4], [3, 4, 0, 0]],
                     lead="vibes", pad="strings", bass="upright", kit="brush", pieces=5, seed=53, sevenths=True, verb=1.6),
    "mainmenu": dict(root=60, scale="major", bpm=120, beats=4, progs=[[0, 4, 5, 3], [0, 3, 4, 0], [5, 3, 0, 4]],
                     lead="vibes", pad="strings", bass="bass", kit="brush", pieces=1, seed=61, verb=1.4),
}
# part levels per style in dB, balanced so that the tune leads, the bass and the drums sit under it
BALANCE = {
    "cafe": dict(lead=3.0, pad=-1.5, bass=-3.0, drums=-2.4),
    "italian": dict(lead=5.3, pad=5.7, bass=-4.0, drums=-2.2),
    "mexican": dict(lead=4.6, pad=-5.5, bass=-3.8, drums=-3.1),
    "japanese": dict(lead=1.6, pad=1.0, bass=-4.5, drums=-2.8),
    "skylight": dict(lead=0.0, pad=2.8, bass=-3.2, drums=-3.3),
    "mainmenu": dict(lead=1.0, pad=3.7, bass=-3.7, drums=-3.1),
}
TARGET_S = 64.0        # each piece lands between 60 and 90 seconds
INTRO_BARS = 4
MUSIC_DB = -18.0       # overall loudness of every piece
MIX = {"lead": 1.0, "pad": 1.0, "bass": 1.0, "drums": 1.0}   # part levels
PAN = {"lead": -0.25, "pad": 0.2, "bass": 0.0, "kick": 0.0, "snare": 0.1, "hat": 0.35, "perc": -0.35}


def midi_hz(m):
    return 440.0 * 2 ** ((m - 69) / 12.0)


# ---- voices ------------------------------------------------------------------------------------

@functools.lru_cache(maxsize=4096)
def voice(kind, midi, n, vel10):
    """One note, mono, n samples long (a render is shared by all notes alike)."""
    vel = vel10 / 10.0
    f = midi_hz(midi)
    t = S.t_of(n)
    if kind in ("piano", "epiano"):
        amps = [1.0, 0.45, 0.25, 0.14, 0.08, 0.05] if kind == "piano" else [1.0, 0.3, 0.05, 0.0, 0.0, 0.0, 0.12]
        x = np.zeros(n)
        for k, a in enumerate(amps, 1):
            if a and k * f < S.TOP:
                x += a * np.sin(2 * np.pi * f * k * 1.0006 ** (k - 1) * t) * np.exp(-t * (2.0 + 1.6 * k if kind == "piano" else 1.2 + 2.5 * k))
        e = S.adsr(n, 0.003, 0.02, 1.0, 0.06) * (np.exp(-t * 1.6) if kind == "piano" else np.exp(-t * 0.9))
        return x * e * vel * 0.5
    if kind in ("accordion", "accordion_pad"):
        amps = [1.0 / k ** 0.9 for k in range(1, 28)]
        x = S.additive(f * (1 + 0.003 * np.sin(2 * np.pi * 5.2 * t)), n, amps)
        x = S.resonate(x, [(900, 1.0, 0.8), (2400, 0.5, 0.6)]) + 0.15 * x
        return x * S.adsr(n, 0.025, 0.08, 0.8, 0.06) * vel * (0.16 if kind == "accordion" else 0.07)
    if kind == "brass":
        amps = [0.85 ** (k - 1) for k in range(1, 22)]
        x = S.additive(f * (1 + 0.004 * np.sin(2 * np.pi * 5.5 * t) * np.clip(t * 4, 0, 1)), n, amps)
        x = S.resonate(x, [(1100, 1.0, 0.8), (2500, 0.45, 0.6)]) + 0.1 * x
        return x * S.adsr(n, 0.03, 0.06, 0.75, 0.05) * vel * 0.14
    if kind in ("guitar", "koto"):
        fb = f * (1 + (0.012 * np.exp(-t * 25) if kind == "koto" else 0))
        ph, _ = S.phase(fb, n)
        x = np.zeros(n)
        for k in range(1, 14):
            if k * f >= S.TOP:
                break
            x += (1.0 / k) * np.sin(k * ph) * np.exp(-t * (1.5 + k * (0.9 if kind == "guitar" else 0.6)))
        return x * S.adsr(n, 0.002, 0.01, 1.0, 0.04) * vel * (0.3 if kind == "guitar" else 0.38)
    if kind in ("flute_pad", "strings"):
        fv = f * (1 + 0.003 * np.sin(2 * np.pi * 4.8 * t + midi))
        if kind == "strings":
            amps = [1.0 / k * 0.82 ** (k - 1) for k in range(1, 18)]
            x = S.additive(fv, n, amps) + S.additive(fv * 1.004, n, amps)
            e = S.adsr(n, 0.35, 0.2, 0.85, 0.35)
            return x * e * vel * 0.05
        x = S.additive(fv, n, [1.0, 0.1, 0.04])
        return x * S.adsr(n, 0.2, 0.2, 0.85, 0.3) * vel * 0.09
    if kind == "vibes":
        x = np.sin(2 * np.pi * f * t) + 0.25 * np.sin(2 * np.pi * 4 * f * t) * np.exp(-t * 6)
        return x * np.exp(-t * 1.4) * (1 + 0.2 * np.sin(2 * np.pi * 5 * t)) * S.adsr(n, 0.003, 0.02, 1.0, 0.08) * vel * 0.4
    if kind in ("bass", "soft_bass", "upright"):
        amps = {"bass": [1.0, 0.45, 0.2, 0.08], "soft_bass": [1.0, 0.15], "upright": [1.0, 0.6, 0.35, 0.2, 0.1]}[kind]
        x = S.additive(f, n, amps)
        dec = {"bass": 1.4, "soft_bass": 0.9, "upright": 2.8}[kind]
        x = x * np.exp(-t * dec) * S.adsr(n, 0.004, 0.03, 1.0, 0.05)
        if kind == "upright":
            x += 0.15 * S.band(S.noise(n, midi), 200, 2000) * S.perc(n, 0.001, 60)
        return x * vel * 0.5
    return np.sin(2 * np.pi * f * t) * S.adsr(n, 0.01, 0.05, 0.8, 0.05) * vel * 0.3


@functools.lru_cache(maxsize=256)
def drum(kind, var):
    """One hit; var (0..3) picks one of four takes so repeats are not identical."""
    seed = sum(map(ord, kind)) * 7 + var
    if kind == "kick":
        n = n_of(0.35)
        t = S.t_of(n)
        return S.sine(50 + 90 * np.exp(-t * 30), n) * S.perc(n, 0.001, 9) * 0.9
    if kind == "taiko":
        n = n_of(0.6)
        t = S.t_of(n)
        body = S.sine(62 + 50 * np.exp(-t * 14), n) * S.perc(n, 0.002, 5)
        skin = S.band(S.noise(n, seed), 150, 1500) * S.perc(n, 0.001, 35)
        return (body + 0.3 * skin) * 0.9
    if kind == "snare":
        n = n_of(0.2)
        t = S.t_of(n)
        return (S.band(S.noise(n, seed), 1500, 9000) * S.perc(n, 0.001, 22) + 0.4 * S.sine(190, n) * S.perc(n, 0.001, 40)) * 0.45
    if kind == "brush":
        n = n_of(0.18)
        return S.band(S.noise(n, seed), 2500, 11000) * S.adsr(n, 0.02, 0.03, 0.5, 0.1) * 0.28
    if kind == "hat":
        n = n_of(0.06)
        return S.band(S.noise(n, seed), 7000, 16000) * S.perc(n, 0.0005, 70) * 0.3
    if kind == "shaker":
        n = n_of(0.09)
        return S.band(S.noise(n, seed), 5000, 14000) * np.sin(np.pi * np.linspace(0, 1, n)) ** 2 * 0.25
    if kind == "block":
        n = n_of(0.08)
        return S.partials(900, n, [1.0, 2.7], [1.0, 0.4], [60, 90], seed=seed) * 0.35
    if kind == "tambourine":
        n = n_of(0.15)
        jing = S.partials(5200, n, [1.0, 1.33, 1.71], [1.0, 0.7, 0.5], [25, 30, 35], detune=0.004, seed=seed)
        return (jing * 0.5 + S.band(S.noise(n, seed), 6000, 14000) * S.perc(n, 0.001, 40)) * 0.22
    if kind == "rim":
        n = n_of(0.05)
        return S.partials(1700, n, [1.0, 2.3], [1.0, 0.5], [120, 160], seed=seed) * 0.3
    n = n_of(0.05)
    return S.noise(n, seed) * S.perc(n) * 0.2


# ---- patterns ------------------------------------------------------------------------------------

def bass_figures(beats):
    """The one-bar bass figures of a metre: lists of (start in beats, length in beats, step)."""
    if beats == 3:
        choices = [[(0, 1, 0), (1, 1, 4), (2, 1, 2)], [(0, 2, 0), (2, 1, 4)], [(0, 1, 0), (1.5, 0.5, 4), (2, 1, 7)],
                   [(0, 1.5, 0), (1.5, 0.5, 2), (2, 1, 4)]]
    else:
        choices = [[(0, 1.5, 0), (1.5, 0.5, 0), (2, 2, 4)], [(0, 1, 0), (1, 1, 2), (2, 1, 4), (3, 1, 2)],
                   [(0, 0.5, 0), (0.5, 0.5, 7), (1.5, 1, 4), (3, 1, 2)], [(0, 2.5, 0), (2.5, 0.5, 4), (3, 1, 7)],
                   [(0, 0.75, 0), (0.75, 0.75, 0), (1.5, 0.5, 4), (2, 1, 2), (3, 1, 4)], [(0, 1, 0), (2, 1, 4), (3, 0.5, 2), (3.5, 0.5, 1)]]
    return choices


def bass_pair(beats, idx, seed):
    """The two bass figures of piece idx: a different ordered pair for every piece of a style."""
    figs = bass_figures(beats)
    pairs = [(a, b) for a in range(len(figs)) for b in range(len(figs)) if a != b]
    a, b = pairs[(idx * 7 + seed) % len(pairs)]
    return [figs[a], figs[b]]


def drum_bar(rng, beats, kit):
    """A one-bar drum pattern on an eighth grid: list of (position in beats, drum, gain)."""
    out = []
    steps = beats * 2
    if kit == "waltz":
        out += [(0, "kick", 1.0)] + [(b, "snare", 0.5) for b in range(1, beats)]
        extra = rng.choice(["tambourine", "hat"])
        out += [(i * 0.5, extra, 0.6 if i % 2 else 0.3) for i in range(steps) if rng.uniform() < 0.8]
        return out
    if kit == "taiko":
        hits = [0] + sorted(set([int(rng.choice([4, 5, 6])), int(rng.choice([2, 3]))]))
        out += [(h * 0.5, "taiko", 1.0 if h == 0 else 0.7) for h in hits]
        out += [(i * 0.5, "block", 0.5) for i in range(steps) if i % 2 == 1 and rng.uniform() < 0.6]
        return out
    kick = [0] + [s for s in range(1, steps) if s % 2 == 0 and rng.uniform() < 0.35] + ([5] if rng.uniform() < 0.4 else [])
    snare = [2, 6] if rng.uniform() < 0.7 else [2, 6, 7]
    hat = "shaker" if kit == "shaker" else ("brush" if kit == "brush" else "hat")
    swing = rng.uniform() < 0.5
    out += [(k * 0.5, "kick", 1.0) for k in sorted(set(kick))]
    out += [(s * 0.5, "snare" if kit != "brush" else "rim", 0.8) for s in snare]
    for i in range(steps):
        pos = i * 0.5 + (0.08 if swing and i % 2 else 0.0)
        if i % 2 == 0 or rng.uniform() < 0.85:
            out.append((pos, hat, 0.9 if i % 2 == 0 else 0.55))
    if kit == "shaker":
        out += [(i * 0.5 + 0.25, "shaker", 0.35) for i in range(steps) if rng.uniform() < 0.5]
        out += [(b, "block", 0.5) for b in (1.5, 3.5) if rng.uniform() < 0.6]
    return out


def fill_bar(rng, beats, kit):
    drum_kind = {"taiko": "taiko", "waltz": "snare"}.get(kit, "snare" if kit != "brush" else "rim")
    out = [(0, "kick" if kit != "taiko" else "taiko", 1.0)]
    for i in range(beats * 2 - 3, beats * 2):
        out.append((i * 0.5, drum_kind, 0.6 + 0.1 * i / beats))
    return out


def motif(rng, beats, scale_len, step):
    """A one-bar rhythm and contour: list of (start, length, scale offset)."""
    out = []
    t = 0.0
    pos = 0
    while t < beats - 1e-6:
        ln = step * int(rng.choice([1, 1, 2, 2, 3]))
        ln = min(ln, beats - t)
        if rng.uniform() < 0.85 or t == 0:
            out.append((t, ln, pos))
        pos += int(rng.choice([-2, -1, -1, 1, 1, 2, 0]))
        pos = max(-3, min(pos, 5))
        t += ln
    return out


# ---- a piece -------------------------------------------------------------------------------------

def bar_count(st, intro):
    if intro:
        return INTRO_BARS
    bar_s = st["beats"] * 60.0 / st["bpm"]
    bars = int(round(TARGET_S / bar_s / 8.0)) * 8
    while bars * bar_s < 60.0:
        bars += 4
    while bars * bar_s > 90.0:
        bars -= 4
    return bars


def piece(name, idx, intro=False, level=True):
    st = STYLES[name]
    rng = np.random.RandomState(st["seed"] * 100 + idx + (50 if intro else 0))
    scale = SCALES[st["scale"]]
    L = len(scale)
    spb = 60.0 / st["bpm"]
    beats = st["beats"]
    bars = bar_count(st, intro)
    bar_n = beats * spb
    total_n = n_of(bars * bar_n)
    buf = np.zeros((total_n + n_of(4.0), 2))

    def put(sig, t0, pan, gain=1.0, part="pad"):
        gain *= MIX[part] * 10 ** (BALANCE[name][part] / 20.0)
        i = n_of(t0)
        k = min(len(sig), len(buf) - i)
        if k <= 0:
            return
        l = math.cos((pan + 1) * math.pi / 4) * math.sqrt(2)
        r = math.sin((pan + 1) * math.pi / 4) * math.sqrt(2)
        buf[i:i + k, 0] += sig[:k] * gain * l
        buf[i:i + k, 1] += sig[:k] * gain * r

    def degree(d, octave=0):
        o, k = divmod(d, L)
        return st["root"] + scale[k] + 12 * (o + octave)

    # sections of eight bars (an intro is one short section): A B A' C ..., each its own
    # progression and melody motif; the piece keeps one bass figure family and drum groove
    nsec = max(1, bars // 8)
    sec_len = bars // nsec
    progs = [st["progs"][int(rng.randint(0, len(st["progs"])))] for _ in range(3)]
    motifs = [[motif(rng, beats, L, 0.5 if st["bpm"] < 130 else 1.0) for _ in range(2)] for _ in range(3)]
    form = [0, 1, 0, 2, 1, 0, 2, 0][:nsec]
    bass_figs = bass_pair(beats, idx + (len(bass_figures(beats)) if intro else 0), st["seed"])
    grooves = [drum_bar(rng, beats, st["kit"]) for _ in range(2)]
    chords = []
    for s, part in enumerate(form):
        prog = progs[part]
        for b in range(sec_len):
            chords.append((s, part, b, prog[b % len(prog)]))
    while len(chords) < bars:
        chords.append((nsec - 1, form[-1], len(chords), 0))
    # close on the home chord, with the dominant before it
    chords[-1] = chords[-1][:3] + (0,)
    if bars > 2:
        chords[-2] = chords[-2][:3] + (4 if L == 7 else 3,)
    # the pad holds across each bar; the last bar's chord rings to the very end
    for bi, (s, part, b, c) in enumerate(chords):
        t0 = bi * bar_n
        tones = [c, c + 2, c + 4] + ([c + 6] if st.get("sevenths") else [])
        if L == 5:
            tones = [c, c + 1, c + 2]
        last = bi == bars - 1
        for j, d in enumerate(tones):
            m = degree(d, -1)
            if st["pad"] == "guitar":
                strum = [0, 1, 1.5, 2, 3] if rng.uniform() < 0.5 else [0, 1, 2, 2.5, 3]
                for beat in strum:
                    put(voice("guitar", m, n_of(spb * 1.2), 6), t0 + beat * spb + 0.012 * j, PAN["pad"] - 0.1 * j, part="pad")
                if last:
                    put(voice("guitar", m, n_of(bar_n * 1.5), 7), t0 + (beats - 0.5) * spb + 0.012 * j, PAN["pad"], part="pad")
            elif st["pad"] == "accordion_pad":
                for beat in range(1, beats):
                    put(voice("accordion_pad", m + 12, n_of(spb * 0.8), 8), t0 + beat * spb, PAN["pad"])
                if last:
                    put(voice("accordion_pad", m + 12, n_of(bar_n * 1.2), 8), t0 + 0.02, PAN["pad"])
            else:
                put(voice(st["pad"], m, n_of(bar_n * (1.5 if last else 1.08)), 8), t0, PAN["pad"] + (0.3 if j % 2 else -0.3) * 0.5)
        # bass
        fig = bass_figs[part % 2] if b != sec_len - 1 else bass_figs[(part + 1) % 2]
        for (bt, ln, step) in fig:
            # step: 0 root, 2 third, 4 fifth (scale steps above the chord root), 1 a passing
            # note, 7 the root an octave up
            m = degree(c, -1) if step == 7 else degree(c + step, -2)
            length = ln * spb * 0.95 if not (last and bt == fig[-1][0]) else (beats - bt) * spb * 1.3
            put(voice(st["bass"], m, n_of(length), 9), t0 + bt * spb, PAN["bass"], part="bass")
        if last:
            put(voice(st["bass"], degree(0, -2), n_of(bar_n * 1.3), 8), t0 + 0.001, PAN["bass"], part="bass")
    # melody: the section's motifs placed on the chords, landing on chord tones
    step = 0.5 if st["bpm"] < 130 else 1.0
    for bi, (s, part, b, c) in enumerate(chords):
        if intro and bi == 0:
            continue
        t0 = bi * bar_n
        mot = motifs[part][(b // 2) % 2] if b % 4 != 3 else motifs[part][(b + 1) % 2]
        base = c + (L if L == 7 else L)
        for (bt, ln, off) in mot:
            d = base + off
            strong = abs(bt - round(bt)) < 1e-6 and int(round(bt)) % 2 == 0
            if strong:
                tones = [c + L, c + L + 2, c + L + 4] if L == 7 else [c + L, c + L + 1, c + L + 2]
                d = min(tones, key=lambda x: abs(x - d))
            if bi == bars - 1 and bt > 0:
                break
            length = ln * spb * 1.05 if bi != bars - 1 else bar_n * 1.2
            put(voice(st["lead"], degree(d), n_of(length), 8 if strong else 6), t0 + bt * spb, PAN["lead"], part="lead")
    # drums: the piece's groove, a fill at the end of each section (not at the very end)
    for bi, (s, part, b, c) in enumerate(chords):
        t0 = bi * bar_n
        if bi == bars - 1:
            pat = [(0, "kick" if st["kit"] != "taiko" else "taiko", 1.0)]
        elif b == sec_len - 1 and not intro:
            pat = fill_bar(rng, beats, st["kit"])
        else:
            pat = grooves[part % 2]
        for (pos, kind, g) in pat:
            pan = {"kick": 0.0, "taiko": 0.0, "snare": PAN["snare"], "rim": PAN["snare"]}.get(kind, PAN["hat"] if kind in ("hat", "brush") else PAN["perc"])
            put(drum(kind, int(rng.randint(0, 4))), t0 + pos * spb, pan, g * (0.9 + 0.2 * rng.uniform()), part="drums")
    # room: a short stereo reverb
    out = buf[:total_n + n_of(st["verb"])]
    ir_n = n_of(st["verb"])
    wet = np.zeros((len(out) + ir_n, 2))
    for ch in range(2):
        ir = S.noise(ir_n, 700 + ch + st["seed"]) * np.exp(-S.t_of(ir_n) * 6.9 / st["verb"])
        ir = S.band(ir, 150, 9000)
        ir /= np.sqrt(np.sum(ir * ir))
        m = len(out) + ir_n
        size = 1 << int(math.ceil(math.log2(m)))
        wet[:, ch] = np.fft.irfft(np.fft.rfft(out[:, ch], size) * np.fft.rfft(ir, size), size)[:m]
    mix = out + 0.22 * wet[:len(out)]
    mix = mix[:total_n]
    mix = S.fade(mix, 0.003, 0.015)
    if not level:
        return mix
    rms = math.sqrt(float(np.mean(mix * mix)))
    mix *= 10 ** (MUSIC_DB / 20.0) / max(rms, 1e-9)
    return S.limit(mix, -1.5)


def path_of(out, name, idx, intro):
    if name == "mainmenu":
        return os.path.join(out, "audio", "music", "mainmenumusic.ogg")
    fn = "%s_music_intro.ogg" % name if intro else "%s_music_a%d.ogg" % (name, idx + 1)
    return os.path.join(out, "audio", "music", name, fn)


def _one(out, name, idx, intro, serial):
    S.write_ogg(path_of(out, name, idx, intro), piece(name, idx, intro), serial, quality=-1)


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
    # longest first, so that the pool finishes together
    return sorted(jobs, key=lambda j: j[1][3])
