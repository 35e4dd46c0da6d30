"""Sound effects, synthesised band-limited at 44.1 kHz (artlib/synth.py), each made of what it
stands for: a door chime for new guests, a service bell for food ready, a soft pop for a heart,
coins for tips, china and glass for plates and drinks. Every effect is normalised to one
loudness (LEVEL_DB, the loudest 300 ms), clicks by their peak, and no sample reaches full scale."""

import functools
import os

import numpy as np

from artlib import synth as S
from artlib.synth import n_of, place, partials, band, swept, noise, perc, adsr, additive, resonate

LEVEL_DB = -16.0       # loudness of every effect
CLICK_PEAK_DB = -6.0   # peak of the short interface clicks
CLICKS = ("keystroke2", "button_click", "button_rollover")
CEILING_DB = -1.5

# struck-object partial ratios
BAR = [1.0, 2.756, 5.404, 8.933]          # a free metal bar (chimes, glockenspiel)
BELL = [1.0, 2.32, 3.98, 5.11, 6.5]       # a small bell
CUP = [1.0, 2.1, 3.6, 5.3]                # china
GLASS = [1.0, 2.4, 4.1, 6.2]
COIN = [1.0, 1.62, 2.31, 3.07, 3.9]


def _strike(f0, d, ratios, amps, decays, detune=0.0, seed=0):
    return partials(f0, n_of(d), ratios, amps, decays, detune, seed)


def chime_bar(f0, d=1.4, decay=2.6, seed=0):
    return _strike(f0, d, BAR, [1.0, 0.35, 0.12, 0.05], [decay, decay * 2.5, decay * 5, decay * 8], seed=seed)


def desk_bell(f0, d=1.6, seed=0):
    return _strike(f0, d, BELL, [1.0, 0.6, 0.35, 0.2, 0.12], [1.6, 2.4, 3.5, 5.0, 7.0], detune=0.0025, seed=seed)


def china(f0, d=0.35, seed=0):
    body = _strike(f0, d, CUP, [1.0, 0.7, 0.45, 0.3], [28, 36, 50, 70], seed=seed)
    tick = band(noise(n_of(d), seed + 100), 2500, 9000) * perc(n_of(d), 0.0005, 160)
    return body + 0.8 * tick


def glass(f0, d=0.6, seed=0):
    body = _strike(f0, d, GLASS, [1.0, 0.5, 0.3, 0.18], [9, 14, 22, 30], detune=0.002, seed=seed)
    tick = band(noise(n_of(d), seed + 200), 4000, 12000) * perc(n_of(d), 0.0005, 250)
    return body + 0.5 * tick


def coin(f0, d=0.45, seed=0):
    body = _strike(f0, d, COIN, [1.0, 0.8, 0.6, 0.45, 0.3], [10, 13, 17, 22, 28], detune=0.003, seed=seed)
    tick = band(noise(n_of(d), seed + 300), 5000, 14000) * perc(n_of(d), 0.0003, 300)
    return body + 0.6 * tick


def wood(f0, d=0.25, seed=0):
    body = _strike(f0, d, [1.0, 2.55, 4.1], [1.0, 0.5, 0.2], [30, 45, 70], seed=seed)
    thump = band(noise(n_of(d), seed + 400), 80, 1200) * perc(n_of(d), 0.001, 60)
    return body + 0.8 * thump


def thump(d=0.15, f=110, seed=0):
    n = n_of(d)
    t = S.t_of(n)
    return S.sine(f * (1 + 0.8 * np.exp(-t * 40)), n) * perc(n, 0.002, 30)


def whoosh(d, lo0, lo1, hi0, hi1, seed, a=0.3, r=0.4):
    n = n_of(d)
    x = swept(noise(n, seed), lambda t: lo0 + (lo1 - lo0) * min(1, max(0, t / d)),
              lambda t: hi0 + (hi1 - hi0) * min(1, max(0, t / d)))
    return x * adsr(n, a * d, 0.01, 1.0, r * d)


def glide(f0, f1, d, amps=(1.0,), a=0.005, r=0.05, curve=1.0):
    n = n_of(d)
    t = np.linspace(0, 1, n) ** curve
    f = f0 * (f1 / f0) ** t
    return additive(f, n, list(amps)) * adsr(n, a, 0.01, 1.0, r)


def brass(f0, d, vib=0.0, bright=0.8):
    n = n_of(d)
    t = S.t_of(n)
    f = f0 * (1 + vib * np.sin(2 * np.pi * 5.5 * t) * np.clip(t * 3, 0, 1))
    amps = [bright ** (k - 1) for k in range(1, 24)]
    x = additive(f, n, amps)
    return resonate(x, [(1200, 1.0, 0.7), (2600, 0.5, 0.6)]) * adsr(n, 0.03, 0.08, 0.8, 0.08)


def vowel(f0_fn, d, peaks, breath=0.15, seed=0):
    """A voiced sound: harmonic source (glottal-like 1/k^1.3) through formants, a little breath."""
    n = n_of(d)
    t = S.t_of(n)
    f = f0_fn(t)
    src = additive(f, n, [1.0 / k ** 1.3 for k in range(1, 40)])
    v = S.formants(src, peaks)
    b = resonate(noise(n, seed), [(p[0], p[1], p[2]) for p in peaks]) * breath
    return v + b


def marimba(f0, d=0.5, seed=0):
    return _strike(f0, d, [1.0, 3.93, 9.2], [1.0, 0.3, 0.08], [9, 25, 50], seed=seed)


def glock(f0, d=0.8, seed=0):
    return _strike(f0, d, BAR, [1.0, 0.25, 0.1, 0.04], [4, 9, 16, 25], seed=seed)


def hz(note):
    names = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
    k = names[note[0]] + (1 if "#" in note else -1 if "b" in note[1:] else 0)
    octave = int(note[-1])
    return 440.0 * 2 ** ((k + 12 * (octave + 1) - 69) / 12.0)


@functools.lru_cache(maxsize=1)
def sounds():
    s = {}
    # guests arrive: a ding-dong door chime over the tinkle of the door's little bell
    tinkle = sum(0.25 * desk_bell(f, 0.5, seed=i) * perc(n_of(0.5), 0.001, 9) for i, f in enumerate((4200, 5100, 4700)))
    s["sfx_party_arrive_1_snd"] = place(1.6, [(0.0, tinkle, 0.6), (0.04, chime_bar(hz("E5"), 1.5), 1.0), (0.42, chime_bar(hz("C5"), 1.2), 1.0)])
    # seated: chairs pulled in, a soft cushion thump
    s["sfx_seat_people_snd"] = place(0.5, [(0.0, wood(260, 0.2, 1), 0.8), (0.09, wood(210, 0.2, 2), 0.7), (0.16, thump(0.2, 90), 0.9),
                                           (0.05, band(noise(n_of(0.25), 3), 200, 1800) * adsr(n_of(0.25), 0.03, 0.05, 0.6, 0.15), 0.4)])
    # walking out: a muted trumpet's wah-wah, going down
    wah = []
    for i, (f, d) in enumerate(((hz("G4"), 0.22), (hz("F#4"), 0.22), (hz("F4"), 0.6))):
        x = brass(f, d, vib=0.012 if i == 2 else 0.0, bright=0.75)
        m = S.t_of(len(x))
        x = swept(x, None, lambda t, d=d: 700 + 1800 * (0.5 - 0.5 * np.cos(min(1.0, t / d) * np.pi * (2 if d > 0.5 else 1))), edge=1.0)
        wah.append((0.25 * i, x, 1.0))
    s["customer_ditch"] = place(1.2, wah)
    # decor upgrade: a sparkling glockenspiel run and a shimmer
    run = [(i * 0.06, glock(hz(n), 0.9, i), 0.8) for i, n in enumerate(("C6", "E6", "G6", "C7", "E7"))]
    s["upgrade_flash"] = place(1.3, run + [(0.0, whoosh(1.0, 3000, 6000, 6000, 14000, 11, 0.3, 0.6), 0.25)])
    # closing time: three strokes of a big bell
    bigbell = lambda seed: _strike(hz("G3"), 1.6, [0.5, 1.0, 1.19, 1.5, 2.0, 2.5, 3.0], [0.5, 1.0, 0.6, 0.4, 0.5, 0.25, 0.15],
                                   [0.8, 1.2, 1.6, 2.0, 2.5, 3.5, 4.5], detune=0.0015, seed=seed)
    s["closing_time"] = place(2.6, [(0.0, bigbell(1), 1.0), (0.55, bigbell(2), 0.9), (1.1, bigbell(3), 0.8)])
    # dialogs slide: a whoosh down ending in a soft knock, and up starting with one
    s["dialog_down"] = place(0.45, [(0.0, whoosh(0.32, 1500, 300, 6000, 1500, 12, 0.2, 0.3), 1.0), (0.3, wood(180, 0.15, 4), 0.6)])
    s["dialog_up"] = place(0.45, [(0.0, wood(220, 0.15, 5), 0.5), (0.06, whoosh(0.34, 300, 1500, 1500, 6000, 13, 0.3, 0.3), 1.0)])
    # food served: a plate set down on the table
    s["sfx_deliver_food_1_snd"] = place(0.45, [(0.0, china(1900, 0.4, 21), 0.8), (0.0, thump(0.15, 120), 0.6), (0.06, china(2450, 0.3, 22), 0.35)])
    s["sfx_deliver_food_2_snd"] = place(0.45, [(0.0, china(2150, 0.4, 23), 0.8), (0.0, thump(0.15, 105), 0.6), (0.05, china(1700, 0.3, 24), 0.3)])
    # order taken: quick pencil strokes on the pad
    strokes = []
    r = np.random.RandomState(31)
    t0 = 0.0
    for i in range(6):
        d = float(r.uniform(0.05, 0.09))
        n = n_of(d)
        x = band(noise(n, 40 + i), 2200, 7500) * adsr(n, 0.01, 0.01, 1.0, 0.02) * (0.6 + 0.4 * np.abs(np.sin(np.linspace(0, 7, n))))
        strokes.append((t0, x, 1.0))
        t0 += d + float(r.uniform(0.01, 0.04))
    s["sfx_pencil_write_2"] = place(t0 + 0.05, strokes)
    # high chair set down: wood on the floor
    s["highchair_deliver"] = place(0.5, [(0.0, wood(190, 0.3, 6), 1.0), (0.11, wood(240, 0.25, 7), 0.7), (0.0, thump(0.2, 80), 0.7)])
    # a spill: a splash and drips
    splash = whoosh(0.45, 200, 150, 6000, 1200, 14, 0.02, 0.7)
    drips = [(0.18 + 0.09 * i, glide(500 + 150 * i, 1300 + 200 * i, 0.05, (1.0, 0.2), 0.002, 0.02, 0.5), 0.35) for i in range(3)]
    s["spill"] = place(0.6, [(0.0, splash, 1.0)] + drips)
    # mopping: wet swishes
    s["mop_spill"] = place(0.9, [(0.22 * i, whoosh(0.26, 250, 400, 1400, 2200, 15 + i, 0.4, 0.5), 1.0) for i in range(3)])
    # a drink set down: glass on wood, a little slosh
    s["table_drink"] = place(0.6, [(0.0, glass(2300, 0.5, 25), 0.8), (0.0, thump(0.1, 140), 0.4),
                                   (0.03, band(noise(n_of(0.2), 26), 300, 2000) * adsr(n_of(0.2), 0.02, 0.02, 0.5, 0.12), 0.3)])
    # hearts up: a soft pop with a glint
    s["sfx_gain_heart_1"] = place(0.4, [(0.0, glide(260, 880, 0.09, (1.0, 0.25), 0.002, 0.05, 0.6), 1.0),
                                        (0.07, glock(hz("A6"), 0.3, 3) * 0.25, 1.0)])
    # a phone: a chirpy ringtone, and a buzzing vibrate with a ring
    tones = [(i * 0.11, S.square(hz(["E6", "C6", "G6", "C6"][i % 4]), n_of(0.09), 0.8, 12) * adsr(n_of(0.09), 0.003, 0.01, 0.8, 0.01), 1.0)
             for i in range(8)]
    s["cellphone_noise_1"] = place(0.95, tones)
    buzz = lambda d: S.saw(165, n_of(d), 0.9, 40) * adsr(n_of(d), 0.01, 0.01, 1.0, 0.02) * (0.7 + 0.3 * np.sin(2 * np.pi * 24 * S.t_of(n_of(d))))
    s["cellphone_noise_2"] = place(1.1, [(0.0, band(buzz(0.3), 100, 3000), 1.0), (0.4, band(buzz(0.3), 100, 3000), 1.0),
                                         (0.8, S.tri(hz("A5"), n_of(0.25)) * adsr(n_of(0.25), 0.005, 0.01, 1, 0.05), 0.6)])
    # a crying baby: two rising-falling "waah"s through an open vowel
    cry = lambda d, f0, seed: vowel(lambda t: f0 * (1 + 0.25 * np.sin(np.pi * np.clip(t / d, 0, 1)) + 0.02 * np.sin(2 * np.pi * 7 * t)),
                                    d, [(1100, 1.0, 0.35), (1900, 0.6, 0.3), (3300, 0.3, 0.3)], 0.1, seed) * adsr(n_of(d), 0.06, 0.05, 0.9, 0.18)
    s["baby_cry"] = place(1.5, [(0.0, cry(0.55, 430, 1), 1.0), (0.68, cry(0.75, 460, 2), 1.0)])
    # ready to order: the menu snapped shut
    s["sfx_menu_down"] = place(0.3, [(0.0, band(noise(n_of(0.12), 51), 300, 3500) * perc(n_of(0.12), 0.002, 40), 1.0),
                                     (0.0, thump(0.12, 150), 0.5), (0.05, band(noise(n_of(0.1), 52), 600, 4000) * perc(n_of(0.1), 0.002, 50), 0.5)])
    # tips: coins, one or two, a handful, a shower with the till's bell
    s["tip_1"] = place(0.6, [(0.0, coin(3100, 0.5, 61), 1.0), (0.09, coin(3500, 0.45, 62), 0.7)])
    s["tip_2"] = place(0.8, [(0.08 * i, coin(2900 + 230 * (i % 3), 0.5, 63 + i), 0.9 - 0.1 * i) for i in range(4)])
    s["tip_3"] = place(1.2, [(0.055 * i, coin(2800 + 180 * (i * 5 % 7), 0.5, 70 + i), 0.9 - 0.05 * i) for i in range(9)] +
                       [(0.55, desk_bell(2600, 0.6, 79) * perc(n_of(0.6), 0.001, 5), 0.5)])
    # tickets to the kitchen: the griddle sizzles; a pan clang and a sizzle
    def sizzle(d, seed):
        n = n_of(d)
        hiss = band(noise(n, seed), 2500, 12000)
        r2 = np.random.RandomState(seed + 1)
        pops = np.zeros(n)
        pops[r2.randint(0, n, int(d * 60))] = r2.uniform(0.5, 1.0, int(d * 60))
        pops = band(pops, 1500, 9000) * 6
        return (hiss * 0.6 + pops) * adsr(n, 0.08, 0.05, 0.9, 0.3)
    s["chef_cook1"] = sizzle(0.8, 81)
    clang = _strike(620, 0.7, [1.0, 2.48, 4.3, 6.2], [1.0, 0.7, 0.4, 0.25], [6, 9, 14, 20], detune=0.003, seed=82)
    s["chef_cook2"] = place(0.9, [(0.0, clang, 0.9), (0.12, sizzle(0.7, 83), 0.7)])
    # food ready: the service bell on the pass, once and twice
    s["sfx_food_ready_1_snd"] = place(1.4, [(0.0, desk_bell(2250, 1.4, 91), 1.0)])
    s["sfx_food_ready_2_snd"] = place(1.6, [(0.0, desk_bell(2250, 1.2, 92), 0.9), (0.16, desk_bell(2250, 1.4, 93), 1.0)])
    # food picked up: the plate lifted off the pass
    s["sfx_pickup_food_1_snd"] = place(0.35, [(0.0, china(2600, 0.25, 95), 0.6), (0.04, glide(400, 700, 0.12, (1.0, 0.3, 0.1)), 0.6)])
    # dishes into the cart: a clatter of china
    s["sfx_dish_dropoff_1_snd"] = place(0.6, [(0.05 * i, china([1800, 2300, 2000, 2700][i], 0.35, 100 + i), 0.9 - 0.15 * i) for i in range(4)])
    s["sfx_dish_dropoff_2_snd"] = place(0.6, [(0.0, china(1600, 0.35, 110), 0.9), (0.07, china(2500, 0.3, 111), 0.7), (0.11, china(2100, 0.3, 112), 0.5)])
    # glasses among them: clinks
    s["sfx_dropoff_drinks_1"] = place(0.7, [(0.0, glass(2600, 0.6, 120), 0.9), (0.08, glass(3100, 0.5, 121), 0.7)])
    s["sfx_dropoff_drinks_2"] = place(0.7, [(0.0, glass(2900, 0.6, 122), 0.9), (0.06, glass(2400, 0.5, 123), 0.6), (0.14, glass(3400, 0.4, 124), 0.5)])
    # drinks taken: fizz and a clink
    fz = np.zeros(n_of(0.5))
    rr = np.random.RandomState(125)
    fz[rr.randint(0, len(fz), 90)] = rr.uniform(0.3, 1.0, 90)
    fizz = band(fz, 2000, 10000) * 4 * adsr(len(fz), 0.02, 0.05, 0.8, 0.3) + band(noise(len(fz), 126), 3000, 9000) * 0.15
    s["sfx_get_drinks_1_snd"] = place(0.6, [(0.0, glass(2800, 0.4, 127), 0.7), (0.05, fizz, 0.8)])
    # high chair (and the phone's receiver) picked up: a wooden clack and a rattle
    s["highchair_pickup"] = place(0.4, [(0.0, wood(330, 0.2, 130), 1.0), (0.07, wood(420, 0.15, 131), 0.5), (0.12, wood(380, 0.12, 132), 0.35)])
    # mop taken: the handle knocks, water sloshes in the bucket
    s["mop_pickup"] = place(0.6, [(0.0, wood(280, 0.2, 140), 0.9), (0.06, whoosh(0.4, 150, 300, 900, 1500, 141, 0.3, 0.6), 0.8)])
    # staff hired: a whoosh and a bright marimba "ta-da"
    s["powerup_appear"] = place(0.9, [(0.0, whoosh(0.3, 400, 2500, 2000, 9000, 150, 0.5, 0.2), 0.9), (0.28, marimba(hz("G5"), 0.5), 0.9),
                                      (0.36, marimba(hz("C6"), 0.5), 1.0), (0.36, marimba(hz("E6"), 0.5), 0.6)])
    # level end: a brass fanfare, a sad slide down, a bigger fanfare with sparkle
    fan = [(0.0, brass(hz("C5"), 0.16), 0.8), (0.15, brass(hz("E5"), 0.16), 0.8), (0.3, brass(hz("G5"), 0.16), 0.8),
           (0.45, brass(hz("C6"), 0.9, vib=0.008), 0.9), (0.45, brass(hz("G5"), 0.9), 0.5), (0.45, brass(hz("E5"), 0.9), 0.4)]
    s["level_win"] = place(1.5, fan)
    lose = [(0.35 * i, S.square(hz(n), n_of(0.5 if i < 3 else 0.9), 0.6, 14) * adsr(n_of(0.5 if i < 3 else 0.9), 0.03, 0.05, 0.8, 0.15), 1.0)
            for i, n in enumerate(("G4", "F4", "E4", "C4"))]
    s["level_lose"] = place(2.1, lose)
    ex = [(0.08 * i, brass(hz(n), 0.14), 0.7) for i, n in enumerate(("C5", "E5", "G5", "C6", "E6"))]
    ex += [(0.42, brass(hz("G6"), 0.9, vib=0.01), 0.7), (0.42, brass(hz("C6"), 0.9), 0.5)]
    ex += [(0.45 + 0.07 * i, glock(hz(n), 0.6, 160 + i), 0.35) for i, n in enumerate(("C7", "G7", "E7", "C8"))]
    s["expert"] = place(1.6, ex)
    # interface: a typewriter key, a button click, a soft rollover tick
    s["keystroke2"] = place(0.06, [(0.0, band(noise(n_of(0.01), 170), 1500, 9000) * perc(n_of(0.01), 0.0003, 400), 1.0),
                                   (0.0, _strike(3200, 0.04, [1.0, 1.7], [1.0, 0.5], [120, 160], seed=171), 0.6), (0.0, thump(0.04, 220), 0.5)])
    s["button_click"] = place(0.06, [(0.0, _strike(1250, 0.05, [1.0, 2.2], [1.0, 0.3], [90, 140], seed=172), 1.0),
                                     (0.0, band(noise(n_of(0.006), 173), 2000, 8000) * perc(n_of(0.006), 0.0002, 500), 0.4)])
    s["button_rollover"] = place(0.05, [(0.0, _strike(2350, 0.04, [1.0, 2.0], [1.0, 0.2], [110, 160], seed=174), 1.0)])
    return s


def finish(name, x):
    """Trims, fades the very ends, and brings the effect to the common level."""
    x = S.fade(x, 0.001, 0.01)
    if name in CLICKS:
        return S.normalise(x, CLICK_PEAK_DB, by_peak=True)
    return S.normalise(x, LEVEL_DB, CEILING_DB)


def _one(out, name, serial):
    x = finish(name, sounds()[name])
    S.write_ogg(os.path.join(out, "audio", "sfx", name + ".ogg"), x, serial, quality=3)


NAMES = ["sfx_party_arrive_1_snd", "sfx_seat_people_snd", "customer_ditch", "upgrade_flash", "closing_time", "dialog_down",
         "dialog_up", "sfx_deliver_food_1_snd", "sfx_deliver_food_2_snd", "sfx_pencil_write_2", "highchair_deliver", "spill",
         "mop_spill", "table_drink", "sfx_gain_heart_1", "cellphone_noise_1", "cellphone_noise_2", "baby_cry", "sfx_menu_down",
         "tip_1", "tip_2", "tip_3", "chef_cook1", "chef_cook2", "sfx_food_ready_1_snd", "sfx_food_ready_2_snd",
         "sfx_pickup_food_1_snd", "sfx_dish_dropoff_1_snd", "sfx_dish_dropoff_2_snd", "sfx_dropoff_drinks_1", "sfx_dropoff_drinks_2",
         "sfx_get_drinks_1_snd", "highchair_pickup", "mop_pickup", "powerup_appear", "level_win", "level_lose", "expert",
         "keystroke2", "button_click", "button_rollover"]


def build(out):
    names = sorted(NAMES)
    return [(_one, (out, n, 1000 + i)) for i, n in enumerate(names)]
