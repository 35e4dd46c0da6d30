"""Band-limited synthesis at 44.1 kHz: additive oscillators (no partial above 18 kHz, so nothing
folds back), struck-object partials, filtered noise (FFT filters, fixed or swept), formants,
envelopes, a peak limiter, loudness measurement and normalisation, and the Ogg writer."""

import math
import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 44100
TOP = 18000.0          # highest partial any oscillator makes
LOUD_WINDOW = 0.3      # seconds: loudness is the highest RMS over a window this long


def n_of(d):
    return int(round(d * RATE))


def t_of(n):
    return np.arange(n) / float(RATE)


# ---- envelopes ---------------------------------------------------------------------------------

def adsr(n, a=0.005, d=0.05, s=0.7, r=0.05):
    e = np.full(n, float(s))
    na, nd, nr = max(1, n_of(a)), max(1, n_of(d)), max(1, n_of(r))
    na = min(na, n)
    e[:na] = np.linspace(0, 1, na, endpoint=False)
    k = min(nd, n - na)
    if k > 0:
        e[na:na + k] = np.linspace(1, s, k)
    nr = min(nr, n)
    e[n - nr:] *= np.linspace(1, 0, nr)
    return e


def perc(n, a=0.002, decay=8.0):
    """Fast attack, exponential decay (decay in 1/s)."""
    t = t_of(n)
    e = np.exp(-t * decay)
    na = max(1, min(n, n_of(a)))
    e[:na] *= np.linspace(0, 1, na)
    return e


def fade(x, fin=0.0, fout=0.0):
    x = np.array(x, dtype=np.float64, copy=True)
    a, b = n_of(fin), n_of(fout)
    if a:
        x[:a] *= np.linspace(0, 1, a)[(slice(None),) + (None,) * (x.ndim - 1)]
    if b:
        x[-b:] *= np.linspace(1, 0, b)[(slice(None),) + (None,) * (x.ndim - 1)]
    return x


# ---- oscillators -------------------------------------------------------------------------------

def phase(freq, n):
    """Phase in radians for a constant or per-sample frequency."""
    f = np.broadcast_to(np.asarray(freq, np.float64), (n,))
    return 2 * np.pi * np.cumsum(f) / RATE, f


def additive(freq, n, amps, phases=None):
    """Harmonic partials k = 1..len(amps) of a (possibly moving) fundamental; each partial fades
    out as it nears TOP, so a glide never pushes one past the band."""
    ph, f = phase(freq, n)
    out = np.zeros(n)
    fmax = float(np.max(f)) if n else 0.0
    for k, a in enumerate(amps, 1):
        if a == 0:
            continue
        if k * fmax < TOP * 0.92:
            w = a
        else:
            w = a * np.clip((TOP - k * f) / (0.08 * TOP), 0.0, 1.0)
            if not np.any(w):
                break
        p0 = 0.0 if phases is None else phases[k - 1]
        out += w * np.sin(k * ph + p0)
    return out


def saw(freq, n, bright=1.0, count=60):
    return additive(freq, n, [bright ** (k - 1) / k for k in range(1, count + 1)])


def square(freq, n, bright=1.0, count=40):
    return additive(freq, n, [(bright ** (k - 1) / k if k % 2 else 0.0) for k in range(1, count + 1)])


def tri(freq, n, count=20):
    return additive(freq, n, [((1.0 / (k * k)) * (1 if (k // 2) % 2 == 0 else -1) if k % 2 else 0.0)
                              for k in range(1, count + 1)])


def sine(freq, n):
    ph, _ = phase(freq, n)
    return np.sin(ph)


def partials(f0, n, ratios, amps, decays, detune=0.0, seed=0):
    """A struck object: inharmonic partials f0 * ratio, each with its own decay (1/s). With
    detune, each partial is split into two slightly apart, so that it beats."""
    t = t_of(n)
    out = np.zeros(n)
    rng = np.random.RandomState(seed)
    for r, a, d in zip(ratios, amps, decays):
        f = f0 * r
        if f >= TOP:
            continue
        p = rng.uniform(0, 2 * np.pi)
        if detune:
            out += a * 0.5 * (np.sin(2 * np.pi * f * (1 - detune) * t + p) + np.sin(2 * np.pi * f * (1 + detune) * t + p)) * np.exp(-t * d)
        else:
            out += a * np.sin(2 * np.pi * f * t + p) * np.exp(-t * d)
    na = max(1, n_of(0.0015))
    out[:na] *= np.linspace(0, 1, na)
    return out


# ---- noise and filters -------------------------------------------------------------------------

def noise(n, seed):
    return np.random.RandomState(seed).uniform(-1, 1, n)


def _band(freqs, lo, hi, edge):
    """A smooth band-pass response: raised-cosine skirts `edge` octaves wide."""
    h = np.ones_like(freqs)
    f = np.maximum(freqs, 1e-3)
    if lo:
        x = np.log2(f / lo) / edge
        h *= np.where(x >= 0, 1.0, np.where(x <= -1, 0.0, 0.5 + 0.5 * np.cos(np.pi * x)))
    if hi:
        x = np.log2(f / hi) / edge
        h *= np.where(x <= 0, 1.0, np.where(x >= 1, 0.0, 0.5 + 0.5 * np.cos(np.pi * x)))
    return h


def band(x, lo=None, hi=None, edge=1.0):
    n = len(x)
    X = np.fft.rfft(x)
    fr = np.fft.rfftfreq(n, 1.0 / RATE)
    return np.fft.irfft(X * _band(fr, lo, hi, edge), n)


def resonate(x, peaks):
    """Adds resonant peaks [(freq, gain, width in octaves)] on top of a flat response (0 = none)."""
    n = len(x)
    X = np.fft.rfft(x)
    fr = np.maximum(np.fft.rfftfreq(n, 1.0 / RATE), 1e-3)
    h = np.zeros_like(fr)
    for f, g, w in peaks:
        h += g * np.exp(-0.5 * (np.log2(fr / f) / w) ** 2)
    return np.fft.irfft(X * h, n)


def swept(x, lo_fn, hi_fn, edge=0.8, block=2048):
    """Band-pass whose edges move with time: lo_fn(t), hi_fn(t) in Hz (None for open),
    filtered in overlapping Hann blocks."""
    n = len(x)
    hop = block // 4
    win = np.hanning(block)
    pad = np.concatenate([np.zeros(block), x, np.zeros(block)])
    out = np.zeros_like(pad)
    norm = np.zeros_like(pad)
    fr = np.fft.rfftfreq(block, 1.0 / RATE)
    for s in range(0, len(pad) - block, hop):
        tc = (s + block / 2 - block) / float(RATE)
        seg = pad[s:s + block] * win
        h = _band(fr, lo_fn(tc) if lo_fn else None, hi_fn(tc) if hi_fn else None, edge)
        out[s:s + block] += np.fft.irfft(np.fft.rfft(seg) * h, block) * win
        norm[s:s + block] += win * win
    out = out / np.maximum(norm, 1e-6)
    return out[block:block + n]


def formants(x, peaks, floor=0.02):
    """Shapes a harmonic source with vowel formants [(freq, gain, width octaves)]."""
    return resonate(x, peaks) + floor * x


def place(total, events):
    """Mixes (start seconds, signal, gain) into a buffer of `total` seconds."""
    buf = np.zeros(n_of(total))
    for s, sig, g in events:
        i = n_of(s)
        k = min(len(sig), len(buf) - i)
        if k > 0:
            buf[i:i + k] += sig[:k] * g
    return buf


# ---- levels ------------------------------------------------------------------------------------

def loudness_db(x, window=LOUD_WINDOW):
    """The highest RMS over any `window`-second stretch (shorter sounds count over the window),
    in dBFS, where a full-scale sine is -3 dB."""
    x = np.asarray(x, np.float64)
    if x.ndim > 1:
        x = x.mean(axis=1)
    w = n_of(window)
    sq = np.concatenate([np.zeros(1), np.cumsum(x * x)])
    if len(x) <= w:
        e = sq[-1] / w
    else:
        e = float(np.max(sq[w:] - sq[:-w])) / w
    return 10 * math.log10(max(e, 1e-20))


def peak_db(x):
    p = float(np.max(np.abs(x))) if len(x) else 0.0
    return 20 * math.log10(max(p, 1e-12))


def limit(x, ceiling_db=-1.5, release=0.06):
    """A look-ahead peak limiter: gain per 1 ms block, attack within the block before, release
    exponential. Keeps every sample at or under the ceiling."""
    ceil = 10 ** (ceiling_db / 20.0)
    mono = x if x.ndim == 1 else np.max(np.abs(x), axis=1)
    blk = max(1, n_of(0.001))
    nb = (len(mono) + blk - 1) // blk
    a = np.zeros(nb * blk)
    a[:len(mono)] = np.abs(mono)
    pk = a.reshape(nb, blk).max(axis=1)
    need = np.minimum(1.0, ceil / np.maximum(pk, 1e-12))
    need = np.minimum(need, np.concatenate([need[1:], [1.0]]))   # look one block ahead
    g = np.empty(nb)
    rel = math.exp(-1.0 / (release * 1000.0))
    cur = 1.0
    for i in range(nb):
        cur = need[i] if need[i] < cur else min(need[i], 1.0 - (1.0 - cur) * rel)
        g[i] = cur
    gs = np.repeat(g, blk)[:len(mono)]
    gs = np.minimum(gs, np.convolve(gs, np.ones(blk) / blk, mode="same"))
    y = x * (gs if x.ndim == 1 else gs[:, None])
    return np.clip(y, -ceil, ceil)


def normalise(x, target_db=-16.0, ceiling_db=-1.5, by_peak=False):
    """Scales to the target loudness (or peak, for clicks), limiting peaks to the ceiling;
    repeats until the loudness lands within 0.2 dB."""
    x = np.asarray(x, np.float64)
    if by_peak:
        return x * (10 ** (target_db / 20.0) / max(1e-12, np.max(np.abs(x))))
    for _ in range(8):
        g = 10 ** ((target_db - loudness_db(x)) / 20.0)
        x = limit(x * g, ceiling_db)
        if abs(loudness_db(x) - target_db) < 0.2:
            break
    return x


# ---- files -------------------------------------------------------------------------------------

def write_ogg(path, sig, serial, quality=2, rate=RATE):
    """Writes 16-bit PCM (mono, or stereo for an (n, 2) array) through oggenc with a fixed
    stream serial, so the same input gives the same bytes."""
    sig = np.asarray(sig, np.float64)
    ch = 1 if sig.ndim == 1 else sig.shape[1]
    pcm = np.clip(np.round(sig * 32767), -32767, 32767).astype("<i2")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as td:
        wav = os.path.join(td, "s.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(ch)
            w.setsampwidth(2)
            w.setframerate(rate)
            w.writeframes(pcm.tobytes())
        subprocess.run(["oggenc", "-Q", "-q", str(quality), "--serial", str(serial), "-o", path, wav], check=True)


def read_ogg(path):
    """(rate, float samples (n,) or (n, channels)) decoded with oggdec."""
    with tempfile.TemporaryDirectory() as td:
        wav = os.path.join(td, "d.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        with wave.open(wav, "rb") as w:
            rate, ch, n = w.getframerate(), w.getnchannels(), w.getnframes()
            data = np.frombuffer(w.readframes(n), "<i2").astype(np.float64) / 32768.0
    return rate, (data if ch == 1 else data.reshape(-1, ch))
