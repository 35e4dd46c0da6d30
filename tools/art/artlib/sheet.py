"""Sprite sheets: frames packed onto one sheet (identical pictures share one place),
the indexed form with a recolourable ramp, and the animation files over them."""

import numpy as np
from PIL import Image

from . import files

RAMP = 16          # first palette index of the recolourable ramp
RAMP_LEN = 16


class Frame:
    def __init__(self, rgba, regx, regy, anchors=(), name="", key=None):
        self.rgba = rgba            # (h, w, 4) uint8
        self.regx, self.regy = regx, regy
        self.anchors = list(anchors)
        self.name = name
        self.key = key              # extra picture (same size) that marks the ramp, or None


def _pack(pics, max_w=2048):
    """Places distinct pictures. Same-size pictures go on a grid, others on shelves.
    Returns (positions, sheet_w, sheet_h)."""
    sizes = {(p.shape[1], p.shape[0]) for p in pics}
    pos = []
    if len(sizes) == 1:
        w, h = sizes.pop()
        cols = max(1, min(len(pics), max_w // w))
        for i in range(len(pics)):
            pos.append(((i % cols) * w, (i // cols) * h))
        rows = (len(pics) + cols - 1) // cols
        return pos, cols * w, rows * h
    x = y = shelf = 0
    width = 0
    for p in pics:
        w, h = p.shape[1], p.shape[0]
        if x + w > max_w:
            x, y, shelf = 0, y + shelf, 0
        pos.append((x, y))
        x += w
        shelf = max(shelf, h)
        width = max(width, x)
    return pos, width, y + shelf


def build(frames):
    """Packs frames; returns (sheet_rgba, sheet_key_or_None, records) where records hold the
    sheet rectangles in frame order."""
    uniq, keyed, where = [], [], []
    index = {}
    for fr in frames:
        k = (fr.rgba.shape, fr.rgba.tobytes(), None if fr.key is None else fr.key.tobytes())
        if k not in index:
            index[k] = len(uniq)
            uniq.append(fr.rgba)
            keyed.append(fr.key)
        where.append(index[k])
    pos, sw, sh = _pack(uniq)
    sheet = np.zeros((sh, sw, 4), np.uint8)
    key = None
    if any(k is not None for k in keyed):
        key = np.zeros((sh, sw), bool)
    for (x, y), pic, kk in zip(pos, uniq, keyed):
        h, w = pic.shape[:2]
        sheet[y:y + h, x:x + w] = pic
        if kk is not None:
            key[y:y + h, x:x + w] = kk
    recs = []
    for fr, u in zip(frames, where):
        x, y = pos[u]
        h, w = fr.rgba.shape[:2]
        recs.append({"name": fr.name, "x": x, "y": y, "w": w, "h": h,
                     "regx": fr.regx, "regy": fr.regy, "anchors": fr.anchors})
    return sheet, key, recs


def ramp_colours(base, dark=(58, 36, 30)):
    """The 16 ramp shades: 8 from the outline colour to the base, 8 from the base toward white."""
    out = []
    for i in range(8):
        t = (i + 1) / 8.0
        out.append(tuple(int(round(dark[j] + (base[j] - dark[j]) * t)) for j in range(3)))
    for i in range(8):
        t = (i + 1) / 8.0 * 0.6
        out.append(tuple(int(round(base[j] + (255 - base[j]) * t)) for j in range(3)))
    return out


def index_image(rgba, ramp_mask=None, ramp=None):
    """8-bit palette form of an RGBA picture. Index 0 is transparent. Pixels under ramp_mask
    (opaque enough) take ramp indices 16..31 by nearest ramp shade; every other pixel takes one
    of 239 colours found by an octree over the rest. Returns (index, palette, alpha)."""
    h, w = rgba.shape[:2]
    idx = np.zeros((h, w), np.uint8)
    pal = np.zeros((256, 3), np.uint8)
    alpha = np.full(256, 255, np.uint8)
    alpha[0] = 0
    slots = [i for i in range(1, 256) if not (RAMP <= i < RAMP + RAMP_LEN)]
    a = rgba[:, :, 3]
    on_ramp = np.zeros((h, w), bool)
    if ramp_mask is not None:
        on_ramp = ramp_mask & (a >= 160)
        rc = np.asarray(ramp, np.int32)
        px = rgba[on_ramp][:, :3].astype(np.int32)
        if len(px):
            d = ((px[:, None, :] - rc[None, :, :]) ** 2).sum(axis=2)
            idx[on_ramp] = (RAMP + d.argmin(axis=1)).astype(np.uint8)
        pal[RAMP:RAMP + RAMP_LEN] = rc
    rest = (~on_ramp) & (a > 0)
    px = rgba[rest]
    if len(px):
        strip = Image.fromarray(px.reshape(1, -1, 4), "RGBA")
        q = strip.quantize(colors=len(slots), method=Image.Quantize.FASTOCTREE)
        qi = np.asarray(q, np.uint8).reshape(-1)
        qp = q.getpalette("RGBA")
        n = len(qp) // 4
        lut = np.array(slots[:n] + [0] * (256 - n), np.uint8)
        idx[rest] = lut[qi]
        for i in range(min(n, len(slots))):
            s = slots[i]
            pal[s] = qp[4 * i:4 * i + 3]
            alpha[s] = qp[4 * i + 3]
    return idx, pal, alpha


def write_anim(path_anm, seq_name, frames, script, sheet_name=None, indexed=False, ramp=None,
               recolour=None, sheet_reg=(0, 0)):
    """Writes the sheet and the XML twin path_anm + ".xml". With indexed, the sheet is an 8-bit
    palette PNG whose ramp is `ramp`; recolour maps .pal paths to ramp shade lists and writes a
    full palette for each. Returns the palette of the sheet (or None)."""
    import os
    folder = os.path.dirname(path_anm)
    if sheet_name is None:
        sheet_name = os.path.basename(path_anm)[:-4] + ".png"
    sheet, key, recs = build(frames)
    pal = None
    if indexed:
        idx, pal, alpha = index_image(sheet, key, ramp)
        files.write_png_indexed(os.path.join(folder, sheet_name), idx, pal, alpha)
        for pal_path, shades in (recolour or {}).items():
            p2 = pal.copy()
            p2[RAMP:RAMP + RAMP_LEN] = np.asarray(shades, np.uint8)
            files.write_pal(pal_path, p2)
    else:
        files.write_png_rgba(os.path.join(folder, sheet_name), sheet)
    files.write_anim_xml(path_anm + ".xml", seq_name, sheet_name, sheet.shape[1], sheet.shape[0],
                         recs, script, regx=sheet_reg[0], regy=sheet_reg[1])
    return pal


def write_indexed_png(path, rgba, key=None, ramp=None, recolour=None):
    idx, pal, alpha = index_image(rgba, key, ramp)
    files.write_png_indexed(path, idx, pal, alpha)
    for pal_path, shades in (recolour or {}).items():
        p2 = pal.copy()
        p2[RAMP:RAMP + RAMP_LEN] = np.asarray(shades, np.uint8)
        files.write_pal(pal_path, p2)


def clip_script(clips):
    """Lua text from [(name, body)]: one global function per clip, nothing else at top level."""
    return "\n".join("function %s()\n%s\nend" % (n, b) for n, b in clips) + "\n"


def frames_list(first, count):
    """1-based frame numbers for a script."""
    return "{" + ",".join(str(first + i) for i in range(count)) + "}"


def render(w, h, ox, oy, fn, ramp=(222, 64, 56), keyed=False):
    """Renders fn(ctx, ramp) on a w x h canvas with the origin moved to (ox, oy).
    With keyed, also returns the mask of pixels that the ramp colour touches."""
    from .draw import Canvas

    def once(r):
        cv = Canvas(w, h)
        cv.ctx.translate(ox, oy)
        fn(cv.ctx, r)
        return cv.rgba()
    img = once(ramp)
    if not keyed:
        return img, None
    alt = once((ramp[1] ^ 0x80, ramp[2] ^ 0x55, ramp[0] ^ 0x80))
    key = (np.abs(img.astype(np.int16) - alt.astype(np.int16)).max(axis=2) > 2)
    return img, key


def halo(rgba, grow=3, soft=2.5, colour=(255, 234, 130), strength=1.0, inner=0.0):
    """A glow that follows the silhouette of a picture: its alpha grown by `grow` px and softened,
    in `colour`. With inner > 0 the object itself is kept on top, lightened by that fraction.
    Used for highlight art that pulses over (or between copies of) the base picture."""
    from PIL import ImageFilter
    a = Image.fromarray(rgba[:, :, 3])
    big = a.filter(ImageFilter.MaxFilter(2 * grow + 1)).filter(ImageFilter.GaussianBlur(soft))
    ga = np.asarray(big, np.float64) / 255.0
    ga = np.clip(ga * 1.6 * strength, 0, 1)
    out = np.zeros_like(rgba)
    out[:, :, 0], out[:, :, 1], out[:, :, 2] = colour
    out[:, :, 3] = (ga * 255 + 0.5).astype(np.uint8)
    if inner > 0:
        src = rgba.astype(np.float64)
        lit = src[:, :, :3] + (255 - src[:, :, :3]) * inner
        sa = src[:, :, 3:4] / 255.0
        oa = sa + ga[:, :, None] * (1 - sa)
        oc = (lit * sa + out[:, :, :3] * ga[:, :, None] * (1 - sa)) / np.maximum(oa, 1e-6)
        out[:, :, :3] = np.clip(oc + 0.5, 0, 255).astype(np.uint8)
        out[:, :, 3] = np.clip(oa[:, :, 0] * 255 + 0.5, 0, 255).astype(np.uint8)
    return out
