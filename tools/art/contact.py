#!/usr/bin/python3
"""Contact sheets for review: one PNG per group of the tree.

    contact.py [--tree DIR] [--out DIR]

Every animation is shown frame by frame (each frame placed by its registration point, marked
by a small cross), followed by its recoloured variants; plain images follow at their size.
"""

import argparse
import os
import sys
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

from artlib import files  # noqa: E402

GROUPS = {
    "customers": ["customers/"],
    "heroine_staff": ["zel/", "tolvo/", "people/"],
    "furniture": ["restaurants/cafe/tables/", "restaurants/cafe/chairs/", "furniture/", "restaurants/cafe/food/",
                  "restaurants/cafe/furniture/", "restaurants/cafe/props/", "restaurants/cafe/requests/",
                  "restaurants/tableshadow"],
    "cafe_scenery": ["restaurants/cafe/background", "restaurants/cafe/ambient", "restaurants/cafe/people/", "cook/"],
    "interface": ["ui/", "accessories/", "cursor/"],
    "screens": ["backgrounds/", "map/", "comics/"],
}
for _r in ("italian", "mexican", "japanese", "skylight", "blimp"):
    GROUPS["restaurant_" + _r] = ["restaurants/%s/" % _r]


def load_png(path, pal_path=None):
    im = Image.open(path)
    if im.mode == "P" and pal_path:
        data = open(pal_path, "rb").read()
        n = min(256, (int.from_bytes(data[16:20], "little") - 8) // 4)
        p = im.getpalette()
        for i in range(n):
            p[3 * i:3 * i + 3] = data[24 + 4 * i:27 + 4 * i]
        im.putpalette(p)
    return np.asarray(im.convert("RGBA"))


def checker(h, w):
    y, x = np.mgrid[0:h, 0:w]
    c = np.where(((x // 8) + (y // 8)) % 2 == 0, 236, 214).astype(np.uint8)
    return np.stack([c, c, np.clip(c.astype(int) - 8, 0, 255).astype(np.uint8), np.full_like(c, 255)], axis=2)


def over(dst, src, x, y):
    h, w = src.shape[:2]
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(dst.shape[1], x + w), min(dst.shape[0], y + h)
    if x1 <= x0 or y1 <= y0:
        return
    s = src[y0 - y:y1 - y, x0 - x:x1 - x].astype(np.float32) / 255.0
    d = dst[y0:y1, x0:x1].astype(np.float32) / 255.0
    sa, da = s[:, :, 3:4], d[:, :, 3:4]
    oa = sa + da * (1 - sa)
    oc = (s[:, :, :3] * sa + d[:, :, :3] * da * (1 - sa)) / np.maximum(oa, 1e-6)
    dst[y0:y1, x0:x1, :3] = np.clip(oc * 255 + 0.5, 0, 255).astype(np.uint8)
    dst[y0:y1, x0:x1, 3:4] = np.clip(oa * 255 + 0.5, 0, 255).astype(np.uint8)


def anim_tiles(tree, xml_path):
    root = ET.parse(xml_path).getroot()
    folder = os.path.dirname(xml_path)
    img = root.find("img")
    sheet_path = os.path.join(folder, img.get("name"))
    frames = root.find("framelist").findall("frame")
    pals = [None]
    if Image.open(sheet_path).mode == "P":
        base = os.path.basename(xml_path)[:-len(".anm.xml")]
        sfx = base[len("anim"):] if base.startswith("anim") else ""
        cands = sorted(f for f in os.listdir(folder) if f.endswith(".pal"))
        if base.startswith("anim"):
            cands = [f for f in cands if f.endswith(sfx + ".pal") and "_legs" not in f and
                     (sfx or "_formal" not in f) and "_baby" not in f]
        else:
            cands = [f for f in cands if base in f or folder.endswith("chairs") or folder.endswith("barstools")]
        pals += [os.path.join(folder, f) for f in cands]
    tiles = []
    sheets = {p: load_png(sheet_path, p) for p in pals}
    fw = max(int(f.get("w")) for f in frames)
    fh = max(int(f.get("h")) for f in frames)
    rx = max(int(f.get("regx")) for f in frames)
    ry = max(int(f.get("regy")) for f in frames)
    cw = fw + max(0, rx - fw // 2) * 2
    ch = fh + max(0, ry - fh // 2) * 2
    for p in pals:
        sh = sheets[p]
        sel = (frames if len(frames) <= 24 else frames[::max(1, len(frames) // 16)]) if p is None else frames[:1]
        for f in sel:
            x, y, w, h = (int(f.get(k)) for k in ("x", "y", "w", "h"))
            t = np.zeros((ch + 4, cw + 4, 4), np.uint8)
            ox, oy = cw // 2 + 2, ch // 2 + 2
            over(t, sh[y:y + h, x:x + w], ox - int(f.get("regx")), oy - int(f.get("regy")))
            t[oy, ox - 2:ox + 3] = (0, 160, 255, 255)
            t[oy - 2:oy + 3, ox] = (0, 160, 255, 255)
            tiles.append(t)
    return tiles


def group_sheet(tree, prefixes, width=1600):
    items = []
    for d, _, fs in sorted(os.walk(tree)):
        for f in sorted(fs):
            rel = os.path.relpath(os.path.join(d, f), tree)
            if not any(rel.startswith(p) for p in prefixes):
                continue
            items.append(rel)
    anim_sheets = set()
    for rel in items:
        if rel.endswith(".anm.xml"):
            root = ET.parse(os.path.join(tree, rel)).getroot()
            anim_sheets.add(os.path.join(os.path.dirname(rel), root.find("img").get("name")))
    rows, row, rw, rh = [], [], 0, 0
    def flush():
        nonlocal row, rw, rh
        if row:
            rows.append((row, rh))
        row, rw, rh = [], 0, 0
    for rel in items:
        path = os.path.join(tree, rel)
        if rel.endswith(".anm.xml"):
            tiles = anim_tiles(tree, path)
            flush()
        elif rel.endswith(".png") and rel not in anim_sheets:
            tiles = [load_png(path)]
        else:
            continue
        for t in tiles:
            if rw + t.shape[1] + 6 > width:
                flush()
            row.append(t)
            rw += t.shape[1] + 6
            rh = max(rh, t.shape[0])
        if rel.endswith(".anm.xml"):
            flush()
    flush()
    if not rows:
        return None
    H = sum(h + 6 for _, h in rows) + 6
    W = max(sum(t.shape[1] + 6 for t in r) for r, _ in rows) + 6
    out = checker(H, W)
    y = 6
    for r, h in rows:
        x = 6
        for t in r:
            over(out, t, x, y)
            x += t.shape[1] + 6
        y += h + 6
        out[y - 3, :] = (180, 150, 130, 255)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tree", default=os.path.join(REPO, "assets"))
    ap.add_argument("--out", default=os.path.join(HERE, "contact"))
    ap.add_argument("--only", default="")
    a = ap.parse_args()
    for name, prefixes in GROUPS.items():
        if a.only and name not in a.only.split(","):
            continue
        img = group_sheet(a.tree, prefixes)
        if img is not None:
            files.write_png_rgba(os.path.join(a.out, name + ".png"), img)
            print(os.path.join(a.out, name + ".png"), img.shape[1], "x", img.shape[0])
    if not a.only or "floor" in a.only.split(","):
        write_floor(a.tree, a.out)


class _A:
    """Animation file with its sheet, for composing the floor preview."""

    def __init__(self, tree, name, image=None, pal=None):
        p = os.path.join(tree, name + ".xml")
        root = ET.parse(p).getroot()
        self.frames = root.find("framelist").findall("frame")
        self.sheet = load_png(os.path.join(os.path.dirname(p), image or root.find("img").get("name")),
                              os.path.join(tree, pal) if pal else None)

    def anchor(self, i, name):
        for a in self.frames[i].findall("anchor"):
            if a.get("name") == name:
                return int(a.get("x")), int(a.get("y"))
        return 0, 0

    def pic(self, i, mirror=False):
        f = self.frames[i]
        x, y, w, h = (int(f.get(k)) for k in ("x", "y", "w", "h"))
        img = self.sheet[y:y + h, x:x + w]
        rx, ry = int(f.get("regx")), int(f.get("regy"))
        if mirror:
            img = img[:, ::-1]
            rx = w - rx
        return img, rx, ry

    def draw(self, dst, i, x, y, mirror=False):
        img, rx, ry = self.pic(i, mirror)
        over(dst, img, x - rx, y - ry)


def floor_preview(tree):
    """The cafe with the two tutorial tables seated, the heroine and the chef."""
    bg = load_png(os.path.join(tree, "restaurants/cafe/background.png")).copy()
    table = _A(tree, "restaurants/cafe/tables/2top.anm")
    chairs = {c: _A(tree, "restaurants/cafe/chairs/green.anm", pal="restaurants/cafe/chairs/%s.pal" % c)
              for c in ("red", "blue", "yellow", "green")}
    chef = _A(tree, "restaurants/cafe/people/cook.anm")
    chef.draw(bg, 0, 440, 108)
    sx, sy = chef.anchor(0, "stove")
    st = load_png(os.path.join(tree, "cook/stove.png"))
    over(bg, st, 440 + sx - st.shape[1] // 2, 108 + sy - st.shape[0] // 2)
    cart = _A(tree, "furniture/dishcart.anm")
    cart.draw(bg, 4, 735, 185)
    tick = _A(tree, "furniture/ticketstation.anm")
    tick.draw(bg, 0, 305, 135)
    tray = load_png(os.path.join(tree, "accessories/foodtray.png"))
    for x in (350, 440, 530):
        over(bg, tray, x - tray.shape[1] // 2, 148 - tray.shape[0] // 2)
    food = _A(tree, "restaurants/cafe/food/food.anm")
    heart = load_png(os.path.join(tree, "accessories/heart1.png"))
    heart2 = load_png(os.path.join(tree, "accessories/heart3.png"))
    sign = load_png(os.path.join(tree, "ui/tablenumber_a.png"))
    seated = [("young_female", "red", "blue", "Eat_1", "ReadMenu_2"), ("old_male", "yellow", "green", "Idle_1", "CallWaiter_1")]
    for (tx, ty), (fig, c1, c2, cl1, cl2) in zip(((320, 290), (565, 290)), seated):
        body = {c: _A(tree, "customers/%s/anim.anm" % fig, pal="customers/%s/%s.pal" % (fig, c)) for c in (c1, c2)}
        names = [f.get("name") for f in body[c1].frames]
        legs = {c: load_png(os.path.join(tree, "customers/%s/legs.png" % fig), os.path.join(tree, "customers/%s/%s_legs.pal" % (fig, c))) for c in (c1, c2)}
        ch_pts = []
        for k, c in ((1, c1), (2, c2)):
            ax, ay = table.anchor(0, "chair%d" % k)
            flip = ax <= 0
            chairs[c].draw(bg, 0, tx + ax, ty + ay, flip)
            ch_pts.append((tx + ax, ty + ay, flip, c, names.index(cl1 if k == 1 else cl2)))
        for (cx, cy, flip, c, fi) in ch_pts:
            sx_, sy_ = chairs[c].anchor(0, "sit")
            so = body[c].anchor(0, "sit_offset")
            bx = cx + (-sx_ if flip else sx_) + (-so[0] if flip else so[0])
            by = cy + sy_ + so[1]
            lx, ly = body[c].anchor(fi, "legs")
            lg = legs[c][:, ::-1] if flip else legs[c]
            over(bg, lg, bx + (-lx if flip else lx) - lg.shape[1] // 2, by + ly - lg.shape[0] // 2)
        table.draw(bg, 0, tx, ty)
        nx, ny = table.anchor(0, "number")
        over(bg, sign, tx + nx - sign.shape[1] // 2, ty + ny - sign.shape[0] // 2)
        for k in (1, 2):
            px, py = table.anchor(0, "plate%d" % k)
            food.draw(bg, 0 if k == 1 else 2, tx + px, ty + py, px < 0)
        for (cx, cy, flip, c, fi) in ch_pts:
            sx_, sy_ = chairs[c].anchor(0, "sit")
            so = body[c].anchor(0, "sit_offset")
            bx = cx + (-sx_ if flip else sx_) + (-so[0] if flip else so[0])
            by = cy + sy_ + so[1]
            body[c].draw(bg, fi, bx, by, flip)
        hx, hy = table.anchor(0, "heart")
        for i in range(5):
            over(bg, heart if i < 4 else heart2, tx + hx - i * heart.shape[1] - heart.shape[1] // 2, ty + hy - heart.shape[0] // 2)
    # a waiting group in line
    for k, (fig, c) in enumerate((("business_female", "purple"), ("kid_male", "purple"), ("dad_male", "purple"))):
        b = _A(tree, "customers/%s/anim.anm" % fig, pal="customers/%s/%s.pal" % (fig, c))
        b.draw(bg, k, 60 + 25 * k, 460 - 64)
    zl = _A(tree, "zel/lower.anm")
    zu = _A(tree, "zel/upper.anm")
    zn = [f.get("name") for f in zu.frames]
    zl.draw(bg, [f.get("name") for f in zl.frames].index("SideLower_2"), 450, 240)
    i = zn.index("TwoHandSideUpper_2")
    zu.draw(bg, i, 450, 240)
    for k, item in (("hand1", tray), ("hand2", load_png(os.path.join(tree, "accessories/ticket.png")))):
        ax, ay = zu.anchor(i, k)
        over(bg, item, 450 + ax - item.shape[1] // 2, 240 + ay - item.shape[0] // 2)
    return bg


def write_floor(tree, out):
    img = floor_preview(tree)
    files.write_png_rgba(os.path.join(out, "floor.png"), img)
    print(os.path.join(out, "floor.png"))


if __name__ == "__main__":
    main()
