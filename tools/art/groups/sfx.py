"""Sound effects synthesised with numpy, written to WAV and encoded with oggenc
(fixed stream serial, so the same script gives the same bytes)."""

import os
import subprocess
import tempfile
import wave

import numpy as np

RATE = 22050


def t(d):
    return np.arange(int(RATE * d)) / RATE


def env(n, a=0.005, r=0.1, total=None):
    x = np.ones(n)
    na = min(n, max(1, int(a * RATE)))
    nr = min(n, max(1, int(r * RATE)))
    x[:na] = np.linspace(0, 1, na)
    x[-nr:] *= np.linspace(1, 0, nr) ** 2
    return x


def tone(freq, d, kind="sine", a=0.005, r=0.1, vib=0.0):
    tt = t(d)
    f = freq * (1 + vib * np.sin(2 * np.pi * 5.5 * tt))
    ph = 2 * np.pi * np.cumsum(f) / RATE
    if kind == "sine":
        w = np.sin(ph)
    elif kind == "tri":
        w = 2 / np.pi * np.arcsin(np.sin(ph))
    elif kind == "square":
        w = np.tanh(4 * np.sin(ph)) * 0.6
    elif kind == "bell":
        w = np.sin(ph) + 0.4 * np.sin(2.76 * ph) * np.exp(-tt * 8) + 0.2 * np.sin(5.4 * ph) * np.exp(-tt * 14)
        w *= np.exp(-tt * 5)
    else:
        w = np.sin(ph)
    return w * env(len(tt), a, r)


def sweep(f0, f1, d, kind="sine", a=0.005, r=0.05):
    tt = t(d)
    f = np.geomspace(f0, f1, len(tt))
    ph = 2 * np.pi * np.cumsum(f) / RATE
    w = np.sin(ph) if kind == "sine" else 2 / np.pi * np.arcsin(np.sin(ph))
    return w * env(len(tt), a, r)


def noise(d, seed, lp=0.3, a=0.002, r=0.1):
    rng = np.random.RandomState(seed)
    x = rng.uniform(-1, 1, int(RATE * d))
    k = max(1, int(round(1.0 / lp)))
    y = np.convolve(x, np.ones(k) / k, mode="same")   # box low-pass
    return y * env(len(x), a, r) / max(1e-6, np.abs(y).max())


def seq(*parts, gap=0.0):
    out = []
    for p in parts:
        out.append(p)
        if gap:
            out.append(np.zeros(int(gap * RATE)))
    return np.concatenate(out)


def at(total, *events):
    """events: (start seconds, signal)."""
    buf = np.zeros(int(total * RATE))
    for s, sig in events:
        i = int(s * RATE)
        n = min(len(sig), len(buf) - i)
        buf[i:i + n] += sig[:n]
    return buf


def chime(notes, d=0.12, kind="bell", step=None):
    step = step or d
    total = step * (len(notes) - 1) + d * 3
    return at(total, *[(i * step, tone(f, d * 3, kind, r=d * 2)) for i, f in enumerate(notes)])


C5, D5, E5, F5, G5, A5, B5, C6, E6, G6 = 523.25, 587.33, 659.25, 698.46, 783.99, 880.0, 987.77, 1046.5, 1318.5, 1568.0


def sounds():
    s = {}
    s["sfx_party_arrive_1_snd"] = chime([G5, C6], 0.1)
    s["sfx_seat_people_snd"] = seq(noise(0.08, 1, 0.2) * 0.5, tone(392, 0.15, "tri", r=0.1) * 0.4)
    s["customer_ditch"] = sweep(500, 150, 0.45, "tri") * 0.6
    s["upgrade_flash"] = chime([C5, E5, G5, C6, E6], 0.08)
    s["closing_time"] = chime([G5, E5, C5], 0.18, step=0.22)
    s["dialog_down"] = sweep(900, 300, 0.2) * 0.4 + noise(0.2, 2, 0.05) * 0.2
    s["dialog_up"] = sweep(300, 900, 0.2) * 0.4 + noise(0.2, 3, 0.05) * 0.2
    s["sfx_deliver_food_1_snd"] = seq(noise(0.04, 4, 0.6) * 0.5, tone(E6, 0.2, "bell") * 0.5)
    s["sfx_deliver_food_2_snd"] = seq(noise(0.04, 5, 0.6) * 0.5, tone(C6, 0.2, "bell") * 0.5)
    s["sfx_pencil_write_2"] = at(0.5, *[(i * 0.09, noise(0.07, 10 + i, 0.7, r=0.03) * 0.4) for i in range(5)])
    s["highchair_deliver"] = seq(noise(0.05, 6, 0.15) * 0.7, tone(300, 0.12, "tri") * 0.4)
    s["spill"] = noise(0.5, 7, 0.12, r=0.3) * 0.6 + sweep(800, 200, 0.5) * 0.15
    s["mop_spill"] = at(0.6, *[(i * 0.15, noise(0.15, 20 + i, 0.25, a=0.05, r=0.08) * 0.4) for i in range(4)])
    s["table_drink"] = seq(tone(C6, 0.06, "bell") * 0.4, tone(G6, 0.12, "bell") * 0.4)
    s["sfx_gain_heart_1"] = chime([E5, A5, C6], 0.07)
    s["cellphone_noise_1"] = at(0.9, *[(i * 0.12, tone(1400 if i % 2 else 1100, 0.1, "square", r=0.02) * 0.3) for i in range(6)])
    s["cellphone_noise_2"] = at(1.0, *[(i * 0.5, tone(880, 0.35, "square", vib=0.02) * 0.3) for i in range(2)])
    s["baby_cry"] = at(1.2, (0.0, sweep(500, 380, 0.5, "tri") * 0.5), (0.6, sweep(560, 360, 0.6, "tri") * 0.5))
    s["sfx_menu_down"] = seq(noise(0.05, 8, 0.3) * 0.4, tone(660, 0.1, "tri") * 0.3)
    s["tip_1"] = chime([C6], 0.1)
    s["tip_2"] = chime([C6, E6], 0.08)
    s["tip_3"] = chime([C6, E6, G6], 0.07)
    s["chef_cook1"] = noise(0.6, 9, 0.5, a=0.05, r=0.2) * 0.35
    s["chef_cook2"] = seq(tone(700, 0.05, "bell") * 0.5, noise(0.5, 11, 0.45, a=0.05, r=0.2) * 0.3)
    s["sfx_food_ready_1_snd"] = chime([C6, C6], 0.1, step=0.18)
    s["sfx_food_ready_2_snd"] = chime([E6], 0.2)
    s["sfx_pickup_food_1_snd"] = seq(noise(0.05, 12, 0.5) * 0.4, tone(G5, 0.1, "tri") * 0.4)
    s["sfx_dish_dropoff_1_snd"] = at(0.5, (0, noise(0.1, 13, 0.8) * 0.5), (0.08, tone(2200, 0.3, "bell") * 0.3),
                                     (0.15, tone(2900, 0.3, "bell") * 0.2))
    s["sfx_dish_dropoff_2_snd"] = at(0.5, (0, noise(0.1, 14, 0.8) * 0.5), (0.06, tone(2500, 0.3, "bell") * 0.3))
    s["sfx_dropoff_drinks_1"] = at(0.4, (0, tone(2600, 0.25, "bell") * 0.3), (0.07, tone(3100, 0.25, "bell") * 0.3))
    s["sfx_dropoff_drinks_2"] = at(0.4, (0, tone(2800, 0.25, "bell") * 0.3), (0.1, tone(3400, 0.25, "bell") * 0.25))
    s["sfx_get_drinks_1_snd"] = seq(tone(1800, 0.1, "bell") * 0.3, noise(0.2, 15, 0.1) * 0.2)
    s["highchair_pickup"] = seq(tone(250, 0.08, "tri") * 0.4, noise(0.06, 16, 0.2) * 0.4)
    s["mop_pickup"] = noise(0.2, 17, 0.3, a=0.02) * 0.4
    s["powerup_appear"] = chime([C5, G5, C6, G6], 0.06)
    s["level_win"] = chime([C5, E5, G5, C6, G5, C6], 0.12, step=0.14)
    s["level_lose"] = chime([G5, F5, E5, C5], 0.2, "tri", step=0.25)
    s["expert"] = chime([C5, E5, G5, C6, E6, G6, C6 * 2], 0.08)
    s["keystroke2"] = noise(0.03, 18, 0.9, r=0.02) * 0.4
    # button sounds for the dialogs' "sound" and "rolloversound" keys
    s["button_click"] = seq(noise(0.015, 19, 0.9, r=0.01) * 0.5, tone(880, 0.06, "tri", r=0.04) * 0.4)
    s["button_rollover"] = tone(1320, 0.05, "sine", a=0.004, r=0.04) * 0.25
    return s


def write_ogg(path, sig, serial):
    sig = np.asarray(sig, np.float64)
    peak = np.abs(sig).max() or 1.0
    pcm = np.clip(sig / peak * 0.8 * 32767, -32768, 32767).astype("<i2")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with tempfile.TemporaryDirectory() as td:
        wav = os.path.join(td, "s.wav")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(pcm.tobytes())
        subprocess.run(["oggenc", "-Q", "-q", "3", "--serial", str(serial), "-o", path, wav], check=True)


def _one(out, name, serial):
    write_ogg(os.path.join(out, "audio", "sfx", name + ".ogg"), sounds()[name], serial)


def build(out):
    names = sorted(sounds().keys())
    return [(_one, (out, n, 1000 + i)) for i, n in enumerate(names)]
