#!/usr/bin/python3
"""Contact sheets for review, at game size.

    contact.py [--tree DIR] [--out DIR] [--only NAME,...]

- restaurant_<name>.png: the room as the game composes it (sky, background, decor, cook,
  stations, seated 2-, 4- and 6-seat tables, a waiting line, the heroine), the room with every
  decor piece at variant 0, 1 and 2, then every picture and animation of that restaurant.
- rooms.png: the six rooms side by side (half size), for the README.
- moods.png: every customer type in every mood, standing and seated, at game size.
- customers.png, heroine_staff.png, furniture.png, interface.png, screens.png: the other
  groups, animations frame by frame (each placed by its registration point, a small cross)
  followed by their recoloured variants.
"""

import argparse
import os
import sys
import xml.etree.ElementTree as ET

import numpy as np
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

from artlib import files  # noqa: E402

RESTAURANTS = ["cafe", "italian", "mexican", "japanese", "skylight", "blimp"]
GROUPS = {
    "customers": ["customers/"],
    "heroine_staff": ["zel/", "tolvo/", "people/"],
    "furniture": ["furniture/", "restaurants/tableshadow", "cook/"],
    "interface": ["ui/", "accessories/", "cursor/"],
    "screens": ["backgrounds/", "map/", "comics/"],
}
FIGURES = ["old_male", "young_female", "bookworm_female", "cellphone_male", "business_female", "fitness_female",
           "mom_female", "dad_male", "kid_male"]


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


def over(dst, src, x, y, alpha=1.0):
    h, w = src.shape[:2]
    x0, y0 = max(0, x), max(0, y)
    x1, y1 = min(dst.shape[1], x + w), min(dst.shape[0], y + h)
    if x1 <= x0 or y1 <= y0:
        return
    s = src[y0 - y:y1 - y, x0 - x:x1 - x].astype(np.float32) / 255.0
    d = dst[y0:y1, x0:x1].astype(np.float32) / 255.0
    sa, da = s[:, :, 3:4] * alpha, d[:, :, 3:4]
    oa = sa + da * (1 - sa)
    oc = (s[:, :, :3] * sa + d[:, :, :3] * da * (1 - sa)) / np.maximum(oa, 1e-6)
    dst[y0:y1, x0:x1, :3] = np.clip(oc * 255 + 0.5, 0, 255).astype(np.uint8)
    dst[y0:y1, x0:x1, 3:4] = np.clip(oa * 255 + 0.5, 0, 255).astype(np.uint8)


def label(img, x, y, text, colour=(60, 36, 30, 255)):
    im = Image.fromarray(img)
    ImageDraw.Draw(im).text((x, y), text, fill=colour, font=ImageFont.load_default())
    img[:] = np.asarray(im)


def sheet_palettes(folder, xml_name):
    """The .pal files that recolour the sheet of one animation file (None first: the sheet as stored)."""
    base = xml_name[:-len(".anm.xml")]
    pals = sorted(f for f in os.listdir(folder) if f.endswith(".pal"))
    if base.startswith("anim"):
        sfx = base[len("anim"):]
        pals = [f for f in pals if f[:-4].endswith(sfx) and "_legs" not in f and "_baby" not in f and
                (sfx or "_formal" not in f)]
    elif folder.endswith("chairs") or folder.endswith("barstools"):
        pass
    else:
        # "<colour>_<base>.pal": the exact base, so "highchairbaby" does not take "highchairbaby_formal"
        pals = [f for f in pals if f[:-4].split("_", 1)[-1] == base]
    return [None] + [os.path.join(folder, f) for f in pals]


def anim_tiles(tree, xml_path):
    root = ET.parse(xml_path).getroot()
    folder = os.path.dirname(xml_path)
    img = root.find("img")
    sheet_path = os.path.join(folder, img.get("name"))
    frames = root.find("framelist").findall("frame")
    pals = [None]
    if Image.open(sheet_path).mode == "P":
        pals = sheet_palettes(folder, os.path.basename(xml_path))
    tiles = []
    sheets = {p: load_png(sheet_path, p) for p in pals}
    fw = max(int(f.get("w")) for f in frames)
    fh = max(int(f.get("h")) for f in frames)
    rx = max(int(f.get("regx")) for f in frames)
    ry = max(int(f.get("regy")) for f in frames)
    cw = min(fw + max(0, rx - fw // 2) * 2, 820)
    ch = min(fh + max(0, ry - fh // 2) * 2, 620)
    for p in pals:
        sh = sheets[p]
        sel = (frames if len(frames) <= 24 else frames[::max(1, len(frames) // 16)]) if p is None else frames[:1]
        for f in sel:
            x, y, w, h = (int(f.get(k)) for k in ("x", "y", "w", "h"))
            t = np.zeros((ch + 4, cw + 4, 4), np.uint8)
            ox, oy = cw // 2 + 2, ch // 2 + 2
            rgx, rgy = int(f.get("regx")), int(f.get("regy"))
            if abs(rgx) > 2000:
                rgx = w // 2
            over(t, sh[y:y + h, x:x + w], ox - rgx, oy - rgy)
            t[oy, ox - 2:ox + 3] = (0, 160, 255, 255)
            t[oy - 2:oy + 3, ox] = (0, 160, 255, 255)
            tiles.append(t)
    return tiles


def group_sheet(tree, prefixes, width=1600, skip=()):
    items = []
    for d, _, fs in sorted(os.walk(tree)):
        for f in sorted(fs):
            rel = os.path.relpath(os.path.join(d, f), tree)
            if not any(rel.startswith(p) for p in prefixes) or any(rel.startswith(s) for s in skip):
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


class _A:
    """Animation file with its sheet, for composing the floor."""

    def __init__(self, tree, name, image=None, pal=None):
        p = os.path.join(tree, name + ".xml")
        root = ET.parse(p).getroot()
        img = root.find("img")
        self.img_reg = (int(img.get("regx")), int(img.get("regy")))
        self.frames = root.find("framelist").findall("frame")
        self.names = [f.get("name") for f in self.frames]
        self.sheet = load_png(os.path.join(os.path.dirname(p), image or img.get("name")),
                              os.path.join(tree, pal) if pal else None)

    def index(self, name):
        return self.names.index(name)

    def anchor(self, i, name):
        for a in self.frames[i].findall("anchor"):
            if a.get("name") == name:
                return int(a.get("x")), int(a.get("y"))
        return None

    def pic(self, i, mirror=False):
        f = self.frames[i]
        x, y, w, h = (int(f.get(k)) for k in ("x", "y", "w", "h"))
        img = self.sheet[y:y + h, x:x + w]
        rx, ry = int(f.get("regx")), int(f.get("regy"))
        if mirror:
            img = img[:, ::-1]
            rx = w - rx
        return img, rx, ry

    def box(self, i=None):
        b = [0, 0, 0, 0]
        for k in (range(len(self.frames)) if i is None else [i]):
            f = self.frames[k]
            x0, y0 = -int(f.get("regx")), -int(f.get("regy"))
            b = [min(b[0], x0), min(b[1], y0), max(b[2], x0 + int(f.get("w"))), max(b[3], y0 + int(f.get("h")))]
        return b

    def draw(self, dst, i, x, y, mirror=False, alpha=1.0):
        img, rx, ry = self.pic(i, mirror)
        over(dst, img, x - rx, y - ry, alpha)


def tex(tree, name):
    return load_png(os.path.join(tree, name + ".png"))


def centred(dst, img, x, y, mirror=False, alpha=1.0):
    if mirror:
        img = img[:, ::-1]
    over(dst, img, x - img.shape[1] // 2, y - img.shape[0] // 2, alpha)


def decor_pieces(tree, name, variant):
    p = os.path.join(tree, "restaurants", name, "upgrades.xml")
    if not os.path.isfile(p):
        return []
    root = ET.parse(p).getroot()
    img = root.find("img")
    rx, ry = int(img.get("regx")), int(img.get("regy"))
    out = []
    for fr in root.find("framelist"):
        k, v = fr.get("name")[:-4].split("_")
        if int(v) != variant or (name == "japanese" and k == "3"):
            continue
        out.append((tex(tree, "restaurants/%s/frames/%s_%s" % (name, k, v)), rx - int(fr.get("regx")), ry - int(fr.get("regy"))))
    return out


DISHCART_X = {"cafe": 735, "italian": 735, "mexican": 745, "japanese": 735, "skylight": 635, "blimp": 735}
DRINKS_AT = {"cafe": (600, 125), "italian": (600, 135), "mexican": (600, 135), "japanese": (600, 120),
             "skylight": (510, 130), "blimp": (600, 135)}
SNACK_AT = {"cafe": (690, 185), "japanese": (680, 185), "skylight": (575, 185)}
SLOTS = {"japanese": [365, 405, 445, 485, 525], "skylight": [350, 385, 420, 455]}
CHEF_AT = {"cafe": (440, 108), "italian": (480, 107), "mexican": (480, 120), "japanese": (440, 94),
           "skylight": (430, 99), "blimp": (440, 119)}
RESTN = {n: i + 1 for i, n in enumerate(RESTAURANTS)}


class Floor:
    """Composes a restaurant floor the way the game draws it."""

    def __init__(self, tree, name, decor=1, formal=None):
        self.tree, self.name = tree, name
        self.formal = name == "skylight" if formal is None else formal
        self.img = np.zeros((600, 800, 4), np.uint8)
        self.img[:, :, :3] = 120
        self.img[:, :, 3] = 255
        amb = os.path.join(tree, "restaurants", name, "ambient.png")
        if name in ("skylight", "blimp") and os.path.isfile(amb):
            a = load_png(amb)
            over(self.img, a, 0, 0)
        over(self.img, tex(tree, "restaurants/%s/background" % name), 0, 0)
        self.level = decor
        for pic, x, y in decor_pieces(tree, name, decor) if decor is not None else []:
            over(self.img, pic, x, y)
        self.sprites = []     # (sort y, draw function)
        self._anims = {}

    def anim(self, name, image=None, pal=None):
        key = (name, image, pal)
        if key not in self._anims:
            self._anims[key] = _A(self.tree, name, image, pal)
        return self._anims[key]

    def ambient(self):
        """The animated ambient piece where it stands in the room (first frame)."""
        n = self.name
        at = {"italian": (765, 145)}
        if n in ("italian", "mexican", "japanese"):
            a = self.anim("restaurants/%s/ambient.anm" % n)
            k = {"japanese": 4 * min(2, self.level or 0)}.get(n, 0)
            a.draw(self.img, k, *at.get(n, a.img_reg))

    def kitchen(self):
        n = self.name
        chef = self.anim("restaurants/%s/people/cook.anm" % ("skylight" if n == "blimp" else n))
        cx, cy = CHEF_AT[n]
        chef.draw(self.img, 0, cx, cy)
        sx, sy = chef.anchor(0, "stove")
        centred(self.img, tex(self.tree, "cook/stove"), cx + sx, cy + sy)
        self.anim("furniture/ticketstation.anm").draw(self.img, 0, 325 if n == "japanese" else 305, 135)
        tray = tex(self.tree, "accessories/foodtray")
        badge = tex(self.tree, "ui/traynumber")
        for x in SLOTS.get(n, [350, 395, 440, 485, 530])[:3]:
            centred(self.img, tray, x, 148)
            centred(self.img, badge, x + 10, 128)
        cart = "furniture/dishcart_fancy.anm" if n == "skylight" else "furniture/dishcart.anm"
        self.anim(cart).draw(self.img, 2, DISHCART_X[n], 185)
        N = RESTN[n]
        centred(self.img, tex(self.tree, "restaurants/%s/furniture/drinkstation%d_a" % (n, N)), *DRINKS_AT[n])
        if n in SNACK_AT:
            centred(self.img, tex(self.tree, "restaurants/%s/furniture/snackstation%d_a" % (n, N)), *SNACK_AT[n])

    def customer(self, fig, colour, clip_frame, x, y, mirror=False):
        sfx = "_formal" if self.formal else ""
        body = self.anim("customers/%s/anim%s.anm" % (fig, sfx), pal="customers/%s/%s%s.pal" % (fig, colour, sfx))
        return body, body.index(clip_frame)

    def table(self, n, x, y, colours, seated=(), level=None, number=False):
        """seated: list of (figure, frame name) per chair in seat order; colours per chair."""
        if level is None:
            level = 3 if self.level is None else self.level + 1
        r = self.name
        sfx = "_formal" if self.formal else ""
        t = self.anim("restaurants/%s/tables/%dtop.anm" % (r, n))
        box = t.box(0)
        centre_x = (box[0] + box[2]) / 2.0
        chairs = []
        for k in range(1, n + 1):
            a = t.anchor(0, "chair%d" % k)
            ch = self.anim("restaurants/%s/chairs/green.anm" % r, pal="restaurants/%s/chairs/%s.pal" % (r, colours[k - 1]))
            chairs.append((x + a[0], y + a[1], a[0] <= centre_x, ch))
        for (cx, cy, flip, ch) in chairs:
            ch.draw(self.img, min(level, len(ch.frames) - 1), cx, cy, flip)
        bodies = []
        for k, (cx, cy, flip, ch) in enumerate(chairs):
            if k >= len(seated) or seated[k] is None:
                continue
            fig, frame = seated[k]
            body, fi = self.customer(fig, colours[k] if colours[k] != "grey" else "red", frame, 0, 0)
            sit = ch.anchor(0, "sit")
            so = body.anchor(0, "sit_offset")
            bx = cx + (-sit[0] if flip else sit[0]) + (-so[0] if flip else so[0])
            by = cy + sit[1] + so[1]
            legs_an = body.anchor(fi, "legs")
            if legs_an and body.anchor(fi, "hide_legs") is None:
                legs = load_png(os.path.join(self.tree, "customers/%s/legs%s.png" % (fig, sfx)),
                                os.path.join(self.tree, "customers/%s/%s_legs%s.pal" % (fig, colours[k], sfx)))
                centred(self.img, legs, bx + (-legs_an[0] if flip else legs_an[0]), by + legs_an[1], flip)
            bodies.append((by, k, body, fi, bx, flip))
        t.draw(self.img, min(level, len(t.frames) - 1), x, y)
        if number:
            nx, ny = t.anchor(0, "number")
            centred(self.img, tex(self.tree, "ui/tablenumber_a"), x + nx, y + ny)
        food = self.anim("restaurants/%s/food/food.anm" % r)
        for k in range(n):
            if k < len(seated) and seated[k] is not None:
                px, py = t.anchor(0, "plate%d" % (k + 1))
                food.draw(self.img, [0, 1, 2, 4][k % 4], x + px, y + py, px < centre_x)
        for (by, k, body, fi, bx, flip) in sorted(bodies, key=lambda b: (int(b[0]), b[1])):
            for an, pic in (("menu", "accessories/menu_up"), ("cup", "restaurants/%s/food/cup%d" % (r, RESTN[r]))):
                a = body.anchor(fi, an)
                if a and (an != "cup" or body.names[fi].startswith("Drink")):
                    centred(self.img, tex(self.tree, pic), bx + (-a[0] if flip else a[0]), by + a[1], flip)
            body.draw(self.img, fi, bx, by, flip)
        if seated:
            hx, hy = t.anchor(0, "heart")
            h1, h3 = tex(self.tree, "accessories/heart1"), tex(self.tree, "accessories/heart3")
            for i in range(5):
                centred(self.img, h1 if i < 4 else h3, x + hx - i * h1.shape[1], y + hy)

    def line(self, y, members):
        """A waiting group: members (figure, colour, frame) from the right end of the line."""
        for k, (fig, colour, frame) in enumerate(members):
            body, fi = self.customer(fig, colour, frame, 0, 0)
            h = body.box(body.index("Stand_1"))
            body.draw(self.img, fi, 60 + 25 * k, y - (h[3] - h[1]) // 2)

    def heroine(self, x, y):
        sfx = "_formal" if self.formal else ""
        lo = self.anim("zel/lower%s.anm" % sfx)
        up = self.anim("zel/upper%s.anm" % sfx)
        lo.draw(self.img, lo.index("SideLower_2"), x, y)
        i = up.index("TwoHandSideUpper_2")
        up.draw(self.img, i, x, y)
        for k, item in (("hand1", tex(self.tree, "accessories/foodtray")), ("hand2", tex(self.tree, "accessories/ticket"))):
            ax, ay = up.anchor(i, k)
            centred(self.img, item, x + ax, y + ay)


def floor_preview(tree, name, decor=1):
    f = Floor(tree, name, decor)
    f.ambient()
    f.kitchen()
    f.heroine(420, 232)
    f.table(2, 320, 290, ["red", "blue"], [("young_female", "Eat_2"), ("old_male", "ReadMenu_2")], number=True)
    f.table(4, 495, 272, ["green", "yellow", "purple", "red"],
            [("dad_male", "Idle_1"), ("kid_male", "PreFood_1"), ("mom_female", "Eat_3"), ("business_female", "CallWaiter_1")])
    f.table(6, 670, 390, ["blue", "blue", "red", "green", "yellow", "purple"],
            [("fitness_female", "Eat_1"), ("cellphone_male", "IdleSad_1"), ("bookworm_female", "Drink_2"),
             ("old_male", "SitAngry_1"), ("young_female", "Leave1_2"), ("dad_male", "BuzzLeftMad_1")])
    f.table(4, 320, 453, ["red", "blue", "green", "yellow"])
    f.table(2, 495, 471, ["purple", "grey"])
    f.line(500, [("young_female", "green", "Stand_1"), ("dad_male", "green", "Stand_2")])
    f.line(460, [("business_female", "yellow", "StandUnhappy_1"), ("bookworm_female", "yellow", "StandUnhappy_3")])
    f.line(420, [("cellphone_male", "purple", "StandMad_1"), ("fitness_female", "purple", "StandMad_3")])
    return f.img


def restaurant_sheet(tree, name):
    parts = [floor_preview(tree, name, 1)]
    if os.path.isfile(os.path.join(tree, "restaurants", name, "upgrades.xml")):
        row = checker(308, 1212)
        for v in range(3):
            f = Floor(tree, name, v)
            f.ambient()
            f.table(4, 495, 272, ["red", "blue", "green", "yellow"], level=v + 1)
            small = np.asarray(Image.fromarray(f.img).resize((400, 300), Image.LANCZOS))
            over(row, small, 4 + v * 404, 4)
            label(row, 8 + v * 404, 8, "decor variant %d" % v)
        parts.append(row)
    sub = group_sheet(tree, ["restaurants/%s/" % name] + (["cook/"] if name == "cafe" else []), width=1200,
                      skip=["restaurants/%s/background" % name])
    if sub is not None:
        parts.append(sub)
    W = max(p.shape[1] for p in parts)
    H = sum(p.shape[0] + 6 for p in parts)
    out = checker(H, W)
    y = 0
    for p in parts:
        over(out, p, 0, y)
        y += p.shape[0] + 6
    return out


def rooms_sheet(tree):
    out = checker(612, 1212)
    for i, n in enumerate(RESTAURANTS):
        img = floor_preview(tree, n, 2 if n != "blimp" else None)
        small = np.asarray(Image.fromarray(img).resize((400, 300), Image.LANCZOS))
        over(out, small, 4 + (i % 3) * 404, 4 + (i // 3) * 304)
    return out


MOODS = [("Stand_1", "happy"), ("StandUnhappy_1", "unhappy"), ("StandUnhappy_3", ""), ("StandMad_1", "mad"), ("StandMad_3", ""),
         ("StandRollover_2", "wave"), ("ReadMenu_1", "menu"), ("ReadMenu_3", ""), ("Idle_1", "idle"), ("Idle_3", ""),
         ("IdleSad_1", "sad"), ("IdleSad_3", ""), ("PreFood_1", "pre-food"), ("Eat_1", "eat"), ("Eat_3", ""),
         ("Drink_3", "drink"), ("CallWaiter_1", "call"), ("SitAngry_1", "angry"), ("SitAngry_3", ""), ("BuzzLeftMad_1", "noise"),
         ("Leave1_2", "cheer"), ("Ditch1_1", "storm off")]


def moods_sheet(tree, formal=False):
    cw, chh = 58, 112
    W = 110 + cw * len(MOODS)
    H = 40 + chh * len(FIGURES)
    out = checker(H, W)
    sfx = "_formal" if formal else ""
    menu = tex(tree, "accessories/menu_up")
    cup = tex(tree, "restaurants/%s/food/cup%d" % (("skylight", 5) if formal else ("cafe", 1)))
    for c, (frame, text) in enumerate(MOODS):
        label(out, 110 + c * cw, 4, text)
    for r, fig in enumerate(FIGURES):
        label(out, 4, 20 + r * chh + 50, fig)
        body = _A(tree, "customers/%s/anim%s.anm" % (fig, sfx), pal="customers/%s/%s%s.pal" % (fig, ["red", "blue", "green", "yellow",
                                                                                                  "purple"][r % 5], sfx))
        legs = load_png(os.path.join(tree, "customers/%s/legs%s.png" % (fig, sfx)),
                        os.path.join(tree, "customers/%s/%s_legs%s.pal" % (fig, ["red", "blue", "green", "yellow", "purple"][r % 5], sfx)))
        for c, (frame, _) in enumerate(MOODS):
            if frame not in body.names:
                continue
            i = body.index(frame)
            x, y = 110 + c * cw + cw // 2, 20 + r * chh + 58
            la = body.anchor(i, "legs")
            if la and body.anchor(i, "hide_legs") is None:
                centred(out, legs, x + la[0], y + la[1])
            for an, pic in (("menu", menu), ("cup", cup)):
                a = body.anchor(i, an)
                if a and (an != "cup" or frame.startswith("Drink")):
                    centred(out, pic, x + a[0], y + a[1])
            body.draw(out, i, x, y)
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tree", default=os.path.join(REPO, "assets"))
    ap.add_argument("--out", default=os.path.join(HERE, "contact"))
    ap.add_argument("--only", default="")
    a = ap.parse_args()
    only = [x for x in a.only.split(",") if x]
    os.makedirs(a.out, exist_ok=True)
    jobs = [(n, lambda p=p: group_sheet(a.tree, p)) for n, p in GROUPS.items()]
    jobs += [("restaurant_" + n, lambda n=n: restaurant_sheet(a.tree, n)) for n in RESTAURANTS]
    jobs += [("rooms", lambda: rooms_sheet(a.tree)), ("moods", lambda: moods_sheet(a.tree)),
             ("moods_formal", lambda: moods_sheet(a.tree, True))]
    for name, fn in jobs:
        if only and name not in only:
            continue
        img = fn()
        if img is not None:
            files.write_png_rgba(os.path.join(a.out, name + ".png"), img)
            print(os.path.join(a.out, name + ".png"), img.shape[1], "x", img.shape[0])


if __name__ == "__main__":
    main()
