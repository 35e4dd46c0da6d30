"""Measured rules on the generated tree that go beyond names: sound levels and clipping, the
music's format and edges, rooms that differ in structure, decor that grows richer, chairs whose
colour shows, moods that change the figure, faces clear of the diner in front.

Each function takes the tree, the manifest entry and a report function add(message)."""

import math
import os
import re
import subprocess
import tempfile
import wave
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image

RAMP = range(16, 32)


def clip_body(script, clip):
    """The text of one clip function of an animation script, up to the next function (the XML
    reader turns the attribute's line ends into spaces, so lines cannot be relied on)."""
    m = re.search(r"\bfunction\s+%s\s*\(\s*\)" % re.escape(clip), script)
    if not m:
        return None
    nxt = re.search(r"\bfunction\s+\w+\s*\(", script[m.end():])
    return script[m.end():m.end() + nxt.start()] if nxt else script[m.end():]


# ---- sound -------------------------------------------------------------------------------------

def read_ogg(path):
    """(rate, channels, int16 samples (n, channels)) decoded with oggdec."""
    with tempfile.TemporaryDirectory() as td:
        wav = os.path.join(td, "d.wav")
        subprocess.run(["oggdec", "-Q", "-o", wav, path], check=True)
        with wave.open(wav, "rb") as w:
            rate, ch, n = w.getframerate(), w.getnchannels(), w.getnframes()
            data = np.frombuffer(w.readframes(n), "<i2").reshape(-1, ch)
    return rate, ch, data


_decoded = {}


def decoded(path):
    if path not in _decoded:
        _decoded[path] = read_ogg(path)
    return _decoded[path]


def loudness_db(x, rate, window):
    """The highest RMS over any window (a shorter sound counts over the whole window), dBFS."""
    m = x.astype(np.float64).mean(axis=1) / 32768.0
    w = int(round(window * rate))
    sq = np.concatenate([np.zeros(1), np.cumsum(m * m)])
    e = sq[-1] / w if len(m) <= w else float(np.max(sq[w:] - sq[:-w])) / w
    return 10 * math.log10(max(e, 1e-20))


def peak_db(x):
    return 20 * math.log10(max(1, int(np.max(np.abs(x.astype(np.int32))))) / 32768.0)


def oggs(tree, folder):
    d = os.path.join(tree, folder)
    out = []
    for root, _, fs in sorted(os.walk(d)):
        for f in sorted(fs):
            if f.endswith(".ogg"):
                out.append(os.path.relpath(os.path.join(root, f), tree))
    return out


def sfx_levels(tree, e, add):
    """Every effect within tolerance of the common loudness; the short clicks by their peak."""
    level, tol = e["level_db"], e["tolerance_db"]
    clicks = set(e.get("clicks", []))
    files = oggs(tree, e["sfx_levels"])
    if not files:
        add("%s: no sounds" % e["sfx_levels"])
    for rel in files:
        rate, ch, x = decoded(os.path.join(tree, rel))
        name = os.path.basename(rel)[:-4]
        if name in clicks:
            v, want, what = peak_db(x), e["click_peak_db"], "peak"
        else:
            v, want, what = loudness_db(x, rate, e.get("window_s", 0.3)), level, "loudness"
        if abs(v - want) > tol:
            add("%s: %s %.1f dBFS, outside %.0f +- %.0f dB" % (rel, what, v, want, tol))


def no_clipping(tree, e, add):
    """No decoded sample at or near full scale: a source clipped at full scale decodes with
    peaks about 0 dBFS, so the peak must stay under max_peak_db."""
    limit = e.get("max_peak_db", -0.5)
    for folder in e["no_clipping"]:
        for rel in oggs(tree, folder):
            rate, ch, x = decoded(os.path.join(tree, rel))
            p = peak_db(x)
            if p > limit:
                n = int(np.count_nonzero(np.abs(x.astype(np.int32)) >= 32767))
                add("%s: peak %.2f dBFS, above %.1f (%d samples at full scale)" % (rel, p, limit, n))


def music_form(tree, e, add):
    """Sample rate, channels, no silence at either end, the pieces' lengths."""
    thr = 32768.0 * 10 ** (e.get("silence_db", -70) / 20.0)
    pieces = re.compile(e.get("pieces", r"_music_a\d+\.ogg$|mainmenumusic\.ogg$"))
    files = oggs(tree, e["music_form"])
    if not files:
        add("%s: no music" % e["music_form"])
    for rel in files:
        rate, ch, x = decoded(os.path.join(tree, rel))
        if rate != e["rate"] or ch != e["channels"]:
            add("%s: %d Hz, %d channels; needs %d Hz, %d channels" % (rel, rate, ch, e["rate"], e["channels"]))
        loud = np.nonzero(np.max(np.abs(x.astype(np.int32)), axis=1) > thr)[0]
        if not len(loud):
            add("%s: silent" % rel)
            continue
        lead, trail = loud[0] * 1000.0 / rate, (len(x) - 1 - loud[-1]) * 1000.0 / rate
        for what, ms in (("leading", lead), ("trailing", trail)):
            if ms > e["max_edge_silence_ms"]:
                add("%s: %.0f ms of %s silence (at most %d)" % (rel, ms, what, e["max_edge_silence_ms"]))
        if pieces.search(rel):
            s = len(x) / float(rate)
            if not e["min_s"] <= s <= e["max_s"]:
                add("%s: lasts %.1f s, not %d-%d s" % (rel, s, e["min_s"], e["max_s"]))


# ---- pictures ----------------------------------------------------------------------------------

def _rgba(path):
    return np.asarray(Image.open(path).convert("RGBA"), np.float64)


def structure(path, size=(200, 150)):
    """The picture's edges, independent of its colours and brightness: luminance (over mid grey
    where see-through), standardised, then the gradient magnitude, standardised."""
    px = _rgba(path)
    a = px[:, :, 3:4] / 255.0
    rgb = px[:, :, :3] * a + 128.0 * (1 - a)
    lum = rgb @ np.array([0.299, 0.587, 0.114])
    lum = np.asarray(Image.fromarray(lum.astype(np.float32), "F").resize(size, Image.BILINEAR), np.float64)
    lum = (lum - lum.mean()) / (lum.std() + 1e-9)
    gx = np.zeros_like(lum)
    gy = np.zeros_like(lum)
    gx[:, 1:-1] = lum[:, 2:] - lum[:, :-2]
    gy[1:-1, :] = lum[2:, :] - lum[:-2, :]
    g = np.hypot(gx, gy)
    return (g - g.mean()) / (g.std() + 1e-9)


def similarity(p1, p2):
    a, b = structure(p1), structure(p2)
    return float(np.mean(a * b))


def rooms_distinct(tree, e, add):
    """Pairwise, the rooms' structure correlates below the limit: not one room recoloured."""
    paths = [os.path.join(tree, p + ".png") for p in e["rooms_distinct"]]
    for i in range(len(paths)):
        for j in range(i + 1, len(paths)):
            if not (os.path.isfile(paths[i]) and os.path.isfile(paths[j])):
                continue
            s = similarity(paths[i], paths[j])
            if s > e["max_similarity"]:
                add("%s and %s: structure alike (%.2f, at most %.2f): a recolour?" %
                    (e["rooms_distinct"][i], e["rooms_distinct"][j], s, e["max_similarity"]))


def detail(path):
    """How much a picture shows, nearly blind to its colours: the number of neighbouring pixel
    pairs that differ, at the silhouette (in opacity) or inside it (in luminance, by more than a
    small step), in tens. A recolour keeps its edges, so it scores about the same."""
    px = _rgba(path)
    a = px[:, :, 3] / 255.0
    lum = px[:, :, :3] @ np.array([0.299, 0.587, 0.114])
    n = 0
    for axis in (0, 1):
        da = np.abs(np.diff(a, axis=axis)) > 0.25
        both = (a[1:, :] > 0.5) & (a[:-1, :] > 0.5) if axis == 0 else (a[:, 1:] > 0.5) & (a[:, :-1] > 0.5)
        dl = both & (np.abs(np.diff(lum, axis=axis)) > 10)
        n += int((da | dl).sum())
    return n / 10.0


def decor_richer(tree, e, add):
    """Each decor piece gains detail from variant to variant."""
    folder = os.path.join(tree, e["decor_richer"])
    step, total = e["step"], e["total"]
    for k in range(1, 9):
        paths = [os.path.join(folder, "%d_%d.png" % (k, v)) for v in range(3)]
        if not all(os.path.isfile(p) for p in paths):
            add("%s: piece %d lacks a variant" % (e["decor_richer"], k))
            continue
        d = [detail(p) for p in paths]
        if not (d[1] >= d[0] * step and d[2] >= d[1] * step and d[2] >= d[0] * total):
            add("%s: piece %d is not richer from variant to variant (detail %.0f, %.0f, %.0f)" % (e["decor_richer"], k, d[0], d[1], d[2]))


class Sheet:
    """An animation file and its sheet as palette indices (or alpha for RGBA sheets)."""

    def __init__(self, tree, name):
        p = os.path.join(tree, name + ".xml")
        root = ET.parse(p).getroot()
        img = Image.open(os.path.join(os.path.dirname(p), root.find("img").get("name")))
        self.idx = np.asarray(img) if img.mode == "P" else None
        self.alpha = np.asarray(img.convert("RGBA"))[:, :, 3]
        self.frames = root.find("framelist").findall("frame")
        self.names = [f.get("name") for f in self.frames]
        sc = root.find("script")
        self.script = sc.get("luascript") if sc is not None else ""

    def rect(self, i):
        f = self.frames[i]
        return tuple(int(f.get(k)) for k in ("x", "y", "w", "h", "regx", "regy"))

    def cut(self, i, what="idx"):
        x, y, w, h, _, _ = self.rect(i)
        src = self.idx if what == "idx" else self.alpha
        return src[y:y + h, x:x + w]

    def anchor(self, i, name):
        for a in self.frames[i].findall("anchor"):
            if a.get("name") == name:
                return int(a.get("x")), int(a.get("y"))
        return None

    def clip_frames(self, clip):
        body = clip_body(self.script, clip)
        if body is None:
            return []
        seen = []
        for lst in re.findall(r"\{([\d,\s]*)\}", body):
            for v in re.findall(r"\d+", lst):
                if int(v) - 1 not in seen:
                    seen.append(int(v) - 1)
        return seen


def ramp_share(tree, e, add):
    """The recolourable seat colour covers at least a share of every frame's opaque pixels."""
    s = Sheet(tree, e["ramp_share"])
    for i in range(len(s.frames)):
        idx = s.cut(i)
        opaque = s.cut(i, "alpha") > 0
        share = float(np.isin(idx, list(RAMP))[opaque].mean()) if opaque.any() else 0.0
        if share < e["min"]:
            add("%s: frame %d shows its seat colour on %.0f%% of its pixels (at least %.0f%%)" % (e["ramp_share"], i, share * 100, e["min"] * 100))


def _changed(s, i, j):
    a, b = s.cut(i), s.cut(j)
    oa, ob = s.cut(i, "alpha") > 0, s.cut(j, "alpha") > 0
    both = oa | ob
    return float(((a != b) & both).sum()) / max(1, both.sum())


def moods_distinct(tree, e, add):
    """Clips that stand for different moods differ in a good part of the figure, and the seated
    clips show several distinct pictures."""
    s = Sheet(tree, e["moods_distinct"])
    first = {}
    for clip in set(c for pair in e["pairs"] for c in pair) | set(e.get("distinct", {})):
        fr = s.clip_frames(clip)
        if not fr:
            add("%s: no clip %s" % (e["moods_distinct"], clip))
        first[clip] = fr
    for a, b in e["pairs"]:
        if not first.get(a) or not first.get(b):
            continue
        ch = _changed(s, first[a][0], first[b][0])
        if ch < e["min_changed"]:
            add("%s: %s and %s differ in %.0f%% of the figure (at least %.0f%%)" % (e["moods_distinct"], a, b, ch * 100, e["min_changed"] * 100))
    for clip, n in e.get("distinct", {}).items():
        pics = {s.cut(i).tobytes() for i in first.get(clip, [])}
        if len(pics) < n:
            add("%s: %s shows %d distinct pictures (at least %d)" % (e["moods_distinct"], clip, len(pics), n))


def faces_clear(tree, e, add):
    """At every table, the diner in front (lower on screen, drawn later) leaves the head and
    shoulders of the diner behind (the top clear_px rows of the figure) uncovered: every figure
    behind, the tallest in front."""
    table = Sheet(tree, e["faces_clear"])
    chair = Sheet(tree, e["chair"])
    sit = chair.anchor(0, "sit") or (0, 0)
    figs = [Sheet(tree, f) for f in e["figures"]]
    n = int(e["seats"])
    pts = [table.anchor(0, "chair%d" % k) for k in range(1, n + 1)]
    frame = e.get("frame", "Idle_1")
    band = e.get("clear_px", 34)

    def placed(fig):
        i = fig.names.index(frame)
        so = fig.anchor(0, "sit_offset") or (0, 0)
        x, y, w, h, rx, ry = fig.rect(i)
        return fig.cut(i, "alpha") > 0, rx, ry, so
    masks = [placed(f) for f in figs]
    tallest = max(masks, key=lambda m: m[2] - np.argmax(m[0].any(axis=1)))
    worst = 0.0
    for k in range(n - 1):
        (x1, y1), (x2, y2) = pts[k], pts[k + 1]
        if x1 != x2 or y2 <= y1:
            continue    # not one behind the other on the same side
        for m, rx, ry, so in masks:
            top = int(np.argmax(m.any(axis=1)))
            head = m.copy()
            head[top + band:, :] = False
            lm = tallest[0]
            # both drawn at chair + sit + sit_offset on canvases of one size: only dy apart
            dy = y2 - y1
            cover = np.zeros_like(head)
            if dy < head.shape[0]:
                cover[dy:, :] = lm[:head.shape[0] - dy, :]
            c = float((head & cover).sum()) / max(1, head.sum())
            worst = max(worst, c)
    if worst > e["max_cover"]:
        add("%s: a diner in front covers %.0f%% of the head and shoulders behind (at most %.0f%%)" % (e["faces_clear"], worst * 100, e["max_cover"] * 100))
