"""Tables, chairs, food and the cafe's floor furniture, plus the shared stations."""

import math
import os

import numpy as np

from artlib import sheet, files, draw as D
from artlib.draw import P, shape, line, dot, ellipse_path, rrect_path, fill_shaded, soft_shadow

CHAIR_W, CHAIR_H, CHAIR_REG = 32, 44, (16, 28)

# Table art per seat count: canvas, registration point, chair anchors in seat order
# (top-left, down the left side, up the right side), plates, and the other anchors.
TABLES = {
    2: dict(size=(72, 64), reg=(36, 16), top=(0, 0, 26, 11),
            chairs=[(-38, 12), (38, 12)], plates=[(-13, -1), (13, -1)]),
    # chairs 46-47 px apart, so that a diner's head stays below the face of the one behind
    4: dict(size=(80, 92), reg=(40, 30), top=(0, 9, 27, 31),
            chairs=[(-40, -8), (-40, 38), (40, 38), (40, -8)], plates=[(-13, -13), (-13, 31), (13, 31), (13, -13)]),
    6: dict(size=(80, 124), reg=(40, 30), top=(0, 24, 27, 52),
            chairs=[(-40, -17), (-40, 30), (-40, 77), (40, 77), (40, 30), (40, -17)],
            plates=[(-13, -23), (-13, 23), (-13, 69), (13, 69), (13, 23), (13, -23)]),
}

# Per-restaurant look: woods (light, mid, dark), the decor variants' cloths, the dish, dessert,
# drink and snack, and N (the restaurant id).
STYLES = {
    "cafe": dict(chair="bistro", n=1, wood=((214, 152, 92), (176, 112, 62), (122, 74, 42)), round2=True,
                 cloths=[None, (250, 246, 236), (214, 70, 60), (80, 140, 200)], pattern=2,
                 dish=[((230, 176, 100), "slab"), ((120, 190, 70), "dots")], drink=(110, 66, 40), dessert=(240, 214, 170),
                 snack=(200, 150, 80), accent=(214, 64, 56)),
    "italian": dict(chair="ladder", n=2, wood=((170, 104, 62), (130, 76, 44), (90, 50, 30)), round2=False,
                    cloths=[None, (250, 250, 246), (200, 50, 50), (70, 140, 80)], pattern=2,
                    dish=[((246, 206, 110), "swirl"), ((200, 50, 40), "blob")], drink=(150, 30, 50), dessert=(200, 160, 120),
                    snack=(230, 190, 120), accent=(60, 140, 70)),
    "mexican": dict(chair="carved", n=3, wood=((226, 140, 86), (190, 100, 62), (130, 62, 40)), round2=True,
                    cloths=[None, (250, 210, 70), (60, 180, 180), (240, 120, 160)], pattern=3,
                    dish=[((240, 200, 90), "taco"), ((200, 60, 40), "dots")], drink=(240, 230, 120), dessert=(210, 150, 70),
                    snack=(250, 200, 70), accent=(60, 180, 180)),
    "japanese": dict(chair="low", n=4, wood=((232, 204, 146), (200, 160, 100), (70, 44, 40)), round2=False,
                     cloths=[None, (180, 40, 40), (50, 40, 44), (214, 196, 140)], pattern=0,
                     dish=[((250, 250, 246), "sushi"), ((240, 120, 90), "dots")], drink=(150, 180, 90), dessert=(250, 200, 210),
                     snack=(120, 180, 80), accent=(200, 40, 40)),
    "skylight": dict(chair="upholstered", n=5, wood=((244, 240, 234), (214, 206, 196), (150, 130, 110)), round2=True,
                     cloths=[None, (255, 255, 255), (236, 200, 110), (130, 40, 60)], pattern=0,
                     dish=[((140, 80, 50), "slab"), ((90, 160, 80), "dots")], drink=(250, 230, 150), dessert=(250, 240, 230),
                     snack=(230, 200, 150), accent=(220, 180, 80)),
    "blimp": dict(chair="metal", n=6, wood=((200, 206, 216), (156, 162, 178), (90, 96, 112)), round2=True,
                  cloths=[None, (50, 70, 120), (220, 224, 232), (130, 190, 230)], pattern=3,
                  dish=[((190, 120, 60), "burger"), ((250, 210, 60), "dots")], drink=(230, 80, 60), dessert=(250, 236, 220),
                  snack=(210, 160, 100), accent=(70, 120, 200)),
}


def _table_extra(n):
    t = TABLES[n]
    bottom = t["size"][1] - t["reg"][1]
    return [("heart", 30, bottom + 8), ("number", 0, bottom - 20), ("dirt", 0, t["top"][1] - 1),
            ("shadow", 0, bottom - 10)]


def draw_table(ctx, n, variant, st):
    t = TABLES[n]
    wl, wm, wd = st["wood"]
    cx, cy, rx, ry = t["top"]
    bottom = t["size"][1] - t["reg"][1] - 4
    # pedestal and foot
    shape(ctx, "ellipse", wd, 0, bottom - 2, 13, 4, light=0.2)
    shape(ctx, "rrect", wd, -4, cy + ry - 4, 8, bottom - (cy + ry) + 2, 2, light=0.1)
    # rounded-rectangle top for the long tables, round for the 2-top
    def top_path(dy=0.0, grow=0.0):
        if n == 2 and st["round2"]:
            ellipse_path(ctx, cx, cy + dy, rx + grow, ry + grow)
        else:
            rrect_path(ctx, cx - rx - grow, cy - ry - grow + dy, 2 * (rx + grow), 2 * (ry + grow), 9)
    top_path(dy=3)
    fill_shaded(ctx, wd, cy - ry, cy + ry + 3)
    top_path()
    fill_shaded(ctx, wl, cy - ry, cy + ry, light=0.35, dark=-0.1)
    cloth = st["cloths"][variant]
    if cloth is not None:
        top_path(grow=-3)
        fill_shaded(ctx, cloth, cy - ry, cy + ry, light=0.25, dark=-0.1, width=1.0)
        if variant == st["pattern"] == 3:
            ctx.save()
            top_path(grow=-3)
            ctx.clip()
            for i in range(-8, 9, 2):
                ctx.rectangle(cx + i * 5, cy - 60, 5, 120)
            ctx.set_source_rgba(1, 1, 1, 0.4)
            ctx.fill()
            ctx.restore()
        if variant == st["pattern"] == 2:
            # checked pattern: light squares
            ctx.save()
            top_path(grow=-3)
            ctx.clip()
            for i in range(-8, 9):
                for j in range(-8, 9):
                    if (i + j) % 2 == 0:
                        ctx.rectangle(cx + i * 6, cy + j * 6, 6, 6)
            ctx.set_source_rgba(1, 1, 1, 0.45)
            ctx.fill()
            ctx.restore()
        if variant == 3:
            shape(ctx, "ellipse", (250, 250, 250), cx, cy, 5, 3, shaded=False, width=1.0)
            shape(ctx, "ellipse", (230, 90, 110), cx, cy - 3, 2.5, 2.5, shaded=False, width=0.8)
    # a highlight streak
    ctx.save()
    top_path(grow=-2)
    ctx.clip()
    line(ctx, [(cx - rx * 0.7, cy - ry * 0.5), (cx - rx * 0.2, cy - ry * 0.75)], "white", 2.0, 0.45)
    ctx.restore()


def _cushion(ctx, x, y, w, h, ramp, r=2.4, tufts=0):
    shape(ctx, "rrect", ramp, x, y, w, h, r, light=0.4, dark=-0.3)
    for i in range(tufts):
        dot(ctx, x + (i + 1) * w / (tufts + 1.0), y + h / 2.0, 0.8, D.shade(ramp, -0.45))


def draw_chair(ctx, variant, ramp, st):
    """A chair facing left (its back on the right), seat point at (0, 0). The seat colour covers
    the cushion and the back panel, at every decor level: plain painted (0), cushioned (1),
    upholstered (2), upholstered with trim (3)."""
    kind = st.get("chair", "bistro")
    wl, wm, wd = st["wood"]
    wood = [wm, wd, D.mix(wm, wd, 0.5), D.shade(wd, -0.2)][variant]
    trim = P["brass"] if variant == 3 else None
    leg = 3.6 if kind != "metal" else 3.0
    # legs: back pair, then front pair
    for (x0, x1) in ((8, 9), (-9, -10)):
        line(ctx, [(x0, -6), (x1, 14)], "ink", leg)
        line(ctx, [(x0, -6), (x1, 14)], wood, leg - 1.6)
    if kind == "ladder":
        line(ctx, [(-9, 6), (8, 6)], "ink", 2.6)
        line(ctx, [(-9, 6), (8, 6)], wood, 1.2)
    if kind == "metal":
        line(ctx, [(-10, 14), (9, 14)], "ink", 2.6)
        line(ctx, [(-10, 14), (9, 14)], wood, 1.2)
    # back rest: posts and the coloured panel
    if kind == "bistro":
        ctx.new_sub_path()
        ctx.move_to(6, -6)
        ctx.curve_to(4, -30, 14, -30, 12, -6)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(4.4)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*D.rgb(wood))
        ctx.set_line_width(2.6)
        ctx.stroke()
        _cushion(ctx, 6.0, -25, 6.2, 18 + (2 if variant >= 2 else 0), ramp, 2.6, variant >= 2 and 2)
    elif kind == "ladder":
        shape(ctx, "rrect", wood, 5, -30, 3.5, 26, 1.2, light=0.3)
        shape(ctx, "rrect", wood, 10, -30, 3.5, 26, 1.2, light=0.3)
        for y in (-27, -20, -13):
            line(ctx, [(5, y), (13.5, y)], "ink", 4.4)
            line(ctx, [(5, y), (13.5, y)], ramp if variant < 2 else wood, 3.0)
        if variant >= 2:
            _cushion(ctx, 5.5, -29, 7.5, 20, ramp, 2.0, 2)
    elif kind == "carved":
        shape(ctx, "poly", wood, [(5, -6), (13, -6), (14, -28), (9, -32), (4, -28)], light=0.3)
        _cushion(ctx, 6.2, -26, 6, 17, ramp, 2.6)
        if variant < 2:
            for y in (-22, -16):
                dot(ctx, 9.2, y, 1.0, D.shade(ramp, 0.5))
    elif kind == "low":
        shape(ctx, "rrect", wood, 5.5, -24, 8, 20, 2, light=0.3)
        _cushion(ctx, 6.5, -22.5, 6, 16, ramp, 2.0)
    elif kind == "upholstered":
        shape(ctx, "rrect", wood, 5, -31, 9, 27, 3, light=0.3)
        _cushion(ctx, 6, -30, 7, 24, ramp, 3.0, 3 if variant >= 2 else 0)
    else:   # metal
        line(ctx, [(10, -6), (11, -28)], "ink", 3.2)
        line(ctx, [(10, -6), (11, -28)], wood, 1.8)
        _cushion(ctx, 6, -28, 8, 14, ramp, 2.5)
    if trim:
        for y in (-24, -18, -12):
            dot(ctx, 13.2, y, 1.0, trim)
    # seat: the frame, and the coloured cushion on top
    shape(ctx, "rrect", wood, -13, -8, 26, 5, 2, light=0.3)
    thick = [6.0, 6.0, 6.5, 6.5][variant]
    _cushion(ctx, -12.5, -8 - thick + 1.5, 24, thick, ramp, 2.6, 3 if variant >= 2 else 0)
    if trim:
        line(ctx, [(-12, -3.6), (12, -3.6)], trim, 1.0)


def build_tables(out, folder, st):
    for n in (2, 4, 6):
        t = TABLES[n]
        w, h = t["size"]
        frames = []
        anchors = ([("chair%d" % (i + 1),) + c for i, c in enumerate(t["chairs"])] +
                   [("plate%d" % (i + 1),) + p for i, p in enumerate(t["plates"])] + _table_extra(n))
        for v in range(4):
            img, _ = sheet.render(w, h, t["reg"][0], t["reg"][1], lambda c, r, v=v: draw_table(c, n, v, st))
            frames.append(sheet.Frame(img, t["reg"][0], t["reg"][1], anchors, "decor%d" % v))
        sheet.write_anim(os.path.join(out, folder, "tables", "%dtop.anm" % n), "%dtop" % n, frames, None)


def build_chairs(out, folder, st):
    base = os.path.join(out, folder, "chairs")
    canon = P["green"]
    ramp = sheet.ramp_colours(canon)
    frames = []
    for v in range(4):
        img, key = sheet.render(CHAIR_W, CHAIR_H, CHAIR_REG[0], CHAIR_REG[1],
                                lambda c, r, v=v: draw_chair(c, v, r, st), ramp=canon, keyed=True)
        frames.append(sheet.Frame(img, CHAIR_REG[0], CHAIR_REG[1], [("sit", -1, -8), ("flag", 9, -28)],
                                  "decor%d" % v, key))
    rec = {os.path.join(base, c + ".pal"): sheet.ramp_colours(P[c]) for c in D.CHAIR_COLOURS}
    sheet.write_anim(os.path.join(base, "green.anm"), "chair", frames, None, sheet_name="green.png",
                     indexed=True, ramp=ramp, recolour=rec)


def _plate(ctx, fill):
    shape(ctx, "ellipse", (250, 250, 246), 0, 0, 11, 6.5, light=0.1, dark=-0.12)
    shape(ctx, "ellipse", (236, 232, 226), 0, 0.5, 7.5, 4.2, shaded=False, width=0.8)
    fill(ctx)


def _dish(ctx, st, keep):
    (c1, k1), (c2, k2) = st["dish"]
    if keep <= 0:
        return
    w = 7 * keep + 1
    if k1 == "slab":
        shape(ctx, "poly", c1, [(-w - 1, -3), (3, -4), (3, 2), (-w - 1, 2)], light=0.3, width=1.0)
        line(ctx, [(-w, -0.5), (2.5, -1)], P["lettuce"], 1.4)
    elif k1 == "swirl":
        for i in range(int(2 + 3 * keep)):
            ctx.new_sub_path()
            ctx.arc(-2 + (i % 3) * 1.5, -1 + (i // 3) * 1.5, 2 + i * 0.8, 0, 5)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(2.6)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*D.rgb(c1))
        ctx.set_line_width(1.6)
        ctx.stroke()
    elif k1 == "taco":
        for i in range(int(round(3 * keep)) or 1):
            x = -5 + i * 5
            ctx.new_sub_path()
            ctx.arc(x, 1, 4, math.pi, 2 * math.pi)
            ctx.close_path()
            fill_shaded(ctx, c1, -3, 1, width=1.0)
            dot(ctx, x, -1, 1.0, P["lettuce"])
    elif k1 == "sushi":
        for i in range(int(round(4 * keep)) or 1):
            x = -6 + i * 4
            shape(ctx, "ellipse", c1, x, 0, 2, 2.4, light=0.1, width=1.0)
            dot(ctx, x, -0.5, 0.9, (240, 110, 90))
    elif k1 == "burger":
        shape(ctx, "ellipse", (230, 170, 90), -1, -1, w * 0.8, 3, light=0.3, width=1.0)
        line(ctx, [(-w * 0.8, 0.5), (w * 0.8 - 2, 0.5)], c1, 1.6)
    if k2 == "blob":
        shape(ctx, "ellipse", c2, 0, -1, 3 * keep + 0.5, 1.8 * keep + 0.5, shaded=False, width=0.8)
    else:
        for i in range(int(round(3 * keep))):
            dot(ctx, 5 + i * 1.5, 1 - i, 1.6, c2)


def _food_stage(stage, st):
    def fill(ctx):
        if stage >= 4:
            for (x, y) in ((-3, 1), (2, -1), (4, 2), (-1, -2)):
                dot(ctx, x, y, 0.9, st["dish"][0][0])
            line(ctx, [(-6, 3), (5, -2)], P["steel_d"], 1.4)
            if stage == 5:
                dot(ctx, 0, 0, 1.6, st["dish"][1][0])
            return
        _dish(ctx, st, 1.0 - stage / 4.0)
    return fill


def build_food(out, folder, st):
    base = os.path.join(out, folder, "food")
    frames = []
    for k in range(6):
        img, _ = sheet.render(26, 16, 13, 8, lambda c, r, k=k: _plate(c, _food_stage(k, st)))
        frames.append(sheet.Frame(img, 13, 8, [], "food%d" % k))
    sheet.write_anim(os.path.join(base, "food.anm"), "food", frames, None)
    frames = []
    for k in range(3):
        def fill(ctx, k=k):
            _dessert(ctx, st, 1.0 - k * 0.45, k == 0)
        img, _ = sheet.render(26, 16, 13, 8, lambda c, r, f=fill: _plate(c, f))
        frames.append(sheet.Frame(img, 13, 8, [], "dessert%d" % k))
    sheet.write_anim(os.path.join(base, "dessert.anm"), "dessert", frames, None)
    img, _ = sheet.render(12, 14, 6, 7, lambda c, r: _cup(c, st))
    files.write_png_rgba(os.path.join(base, "cup%d.png" % st["n"]), img)


def _dessert(ctx, st, k, whole=False):
    col = st["dessert"]
    shape(ctx, "poly", col, [(-5 * k, 2), (5 * k, 2), (4 * k, -4), (-4 * k, -3)], light=0.3, width=1.0)
    line(ctx, [(-4 * k, -3.5), (4 * k, -4)], D.shade(st["accent"], 0.2), 1.8)
    if whole:
        dot(ctx, 0, -6, 1.8, P["tomato"])


def _snack(ctx, st, s=1.0):
    col = st["snack"]
    shape(ctx, "poly", (250, 250, 246), [(-7 * s, -1), (7 * s, -1), (5 * s, 5 * s), (-5 * s, 5 * s)], light=0.1, width=1.1)
    for i in range(4):
        shape(ctx, "ellipse", col, (-4 + i * 2.6) * s, (-2 - (i % 2) * 1.5) * s, 2.2 * s, 1.8 * s, light=0.3, width=0.9)


def _cup(ctx, st, s=1.0):
    shape(ctx, "rrect", "white", -4 * s, -5 * s, 7 * s, 10 * s, 1.5, light=0.1)
    ctx.new_sub_path()
    ctx.arc(3.5 * s, 0, 2.4 * s, -math.pi / 2, math.pi / 2)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(1.3)
    ctx.stroke()
    line(ctx, [(-3 * s, -3 * s), (2 * s, -3 * s)], st["drink"], 1.6)


def build_props(out, folder, st):
    n = st["n"]
    pdir = os.path.join(out, folder, "props")
    def tray(c):
        shape(c, "ellipse", P["steel"], 0, 5, 14, 4.5, light=0.4)
        for x in (-6, 0, 6):
            c.save()
            c.translate(x, -1 + abs(x) * 0.2)
            _cup(c, st, 0.8)
            c.restore()
    img, _ = sheet.render(32, 24, 16, 12, lambda c, r: tray(c))
    files.write_png_rgba(os.path.join(pdir, "cup_prop%d.png" % n), img)
    img, _ = sheet.render(28, 18, 14, 9, lambda c, r: _plate(c, lambda cc: _dessert(cc, st, 1.0, True)))
    files.write_png_rgba(os.path.join(pdir, "dessert_prop%d.png" % n), img)
    img, _ = sheet.render(20, 14, 10, 7, lambda c, r: _snack(c, st))
    files.write_png_rgba(os.path.join(pdir, "snack_prop%d.png" % n), img)
    rdir = os.path.join(out, folder, "requests")
    img, _ = sheet.render(22, 16, 11, 8, lambda c, r: _dessert(c, st, 1.4, True))
    files.write_png_rgba(os.path.join(rdir, "request_dessert%d.png" % n), img)
    img, _ = sheet.render(22, 16, 11, 8, lambda c, r: _snack(c, st, 1.2))
    files.write_png_rgba(os.path.join(rdir, "request_snack%d.png" % n), img)
    fdir = os.path.join(out, folder, "furniture")
    wl, wm, wd = st["wood"]

    def highlight(fn, w, h, ox, oy, inner):
        """The base art's own silhouette, glowing; 12 px larger, with the same centre."""
        base, _ = sheet.render(w + 12, h + 12, ox + 6, oy + 6, lambda c, r: fn(c))
        return sheet.halo(base, grow=3, soft=2.5, inner=inner)

    def drinks(c, state):
        shape(c, "rrect", wm, -20, -2, 40, 22, 3, light=0.3)
        shape(c, "rrect", P["steel"], -14, -28, 20, 28, 3, light=0.4)
        shape(c, "rrect", st["drink"], -11, -24, 14, 10 if state == "a" else 3, 2, light=0.3, width=1.0)
        line(c, [(-4, 0), (-4, 4)], "ink", 2.0)
        if state == "a":
            for x in (10, 15):
                c.save()
                c.translate(x, -5)
                _cup(c, st, 0.7)
                c.restore()
        else:
            for i in range(3):
                dot(c, 12, -6 - i * 5, 1.4, (120, 180, 240))
    for k in "ac":
        img, _ = sheet.render(48, 56, 24, 32, lambda c, r, k=k: drinks(c, k))
        files.write_png_rgba(os.path.join(fdir, "drinkstation%d_%s.png" % (n, k)), img)
    # drawn between two copies of _a: only the glow beyond _a's outline shows
    files.write_png_rgba(os.path.join(fdir, "drinkstation%d_b.png" % n), highlight(lambda c: drinks(c, "a"), 48, 56, 24, 32, 0.0))

    def shelf(c, hi):
        shape(c, "rrect", wd, -24, -28, 48, 50, 4, light=0.2)
        for y in (-20, -2, 16):
            shape(c, "rrect", wl, -22, y, 44, 4, 1.5, light=0.3, width=1.0)
        for i, (x, y) in enumerate(((-12, -22), (6, -22), (-6, -4), (12, -4), (0, 14))):
            c.save()
            c.translate(x, y)
            _dessert(c, st, 0.9, i % 2 == 0)
            c.restore()
    img, _ = sheet.render(56, 58, 28, 30, lambda c, r: shelf(c, False))
    files.write_png_rgba(os.path.join(fdir, "dessert_shelf%d_a.png" % n), img)
    files.write_png_rgba(os.path.join(fdir, "dessert_shelf%d_b.png" % n), highlight(lambda c: shelf(c, False), 56, 58, 28, 30, 0.3))

    def snacks(c, hi):
        shape(c, "rrect", wm, -18, -2, 36, 18, 3, light=0.3)
        shape(c, "ellipse", (220, 236, 246), 0, -10, 14, 12, light=0.4, alpha=0.9)
        for i in range(5):
            dot(c, -6 + i * 3, -6 - (i % 2) * 3, 2.0, st["snack"])
        shape(c, "rrect", st["accent"], -16, -24, 32, 5, 2, light=0.3)
    img, _ = sheet.render(44, 48, 22, 26, lambda c, r: snacks(c, False))
    files.write_png_rgba(os.path.join(fdir, "snackstation%d_a.png" % n), img)
    files.write_png_rgba(os.path.join(fdir, "snackstation%d_b.png" % n), highlight(lambda c: snacks(c, False), 44, 48, 22, 26, 0.3))


def build_stations(out):
    fdir = os.path.join(out, "furniture")
    # ticket station: frame 0 plain, 1 highlight, then the order animation (spike turning)
    frames = []
    for k in range(6):
        def fn(ctx, r, k=k):
            shape(ctx, "rrect", "wood", -16, 2, 32, 10, 3, light=0.3)
            shape(ctx, "rrect", "steel", -2, -26, 4, 28, 1.5, light=0.4)
            n = 2 if k < 2 else 2 + (k - 2)
            for i in range(n):
                shape(ctx, "rrect", "paper", -8 + (i % 2) * 2, -6 - i * 4, 16, 6, 1, shaded=False, width=1.0)
            if k >= 2:
                dot(ctx, 10, -22 + (k - 2) * 4, 2.2, P["gold"])
        img, _ = sheet.render(48, 48, 24, 34, fn)
        if k == 1:
            img = sheet.halo(img, grow=3, soft=2.5, inner=0.3)
        frames.append(sheet.Frame(img, 24, 34, [], "ticket%d" % k))
    sheet.write_anim(os.path.join(fdir, "ticketstation.anm"), "ticketstation", frames,
                     sheet.clip_script([("DoAnim", "delay(80) frames{3,4,5,6,5,4,3}")]))
    # dish cart: 0 empty, 1 empty highlight, 2 one load, 3 its highlight, 4 full, 5 full highlight
    frames = []
    for k in range(6):
        def fn(ctx, r, k=k):
            load = k // 2
            for wx in (-14, 14):
                shape(ctx, "ellipse", (60, 60, 66), wx, 8, 4, 4, shaded=False)
            shape(ctx, "rrect", "steel", -20, -14, 40, 20, 3, light=0.4)
            shape(ctx, "rrect", "steel_d", -22, -16, 44, 4, 2, light=0.3)
            line(ctx, [(20, -14), (24, -30)], "ink", 3.0)
            line(ctx, [(20, -14), (24, -30)], P["steel_d"], 1.6)
            for i in range(load * 2):
                shape(ctx, "ellipse", "white", -8 + (i % 2) * 14, -18 - (i // 2) * 4, 9, 3.2, light=0.1, width=1.2)
        img, _ = sheet.render(56, 56, 28, 40, fn)
        if k % 2 == 1:
            img = sheet.halo(img, grow=3, soft=2.5, inner=0.3)
        frames.append(sheet.Frame(img, 28, 40, [], "cart%d" % k))
    sheet.write_anim(os.path.join(fdir, "dishcart.anm"), "dishcart", frames, None)
    # dirty plates left on a table
    for n, count in ((2, 2), (4, 3), (6, 4)):
        def fn(ctx, r, count=count):
            for i in range(count):
                x = (i - (count - 1) / 2) * 8
                shape(ctx, "ellipse", (244, 240, 232), x, -i * 1.5, 8, 4, light=0.1, width=1.2)
                dot(ctx, x + 1, -i * 1.5, 1.0, P["bread"])
        img, _ = sheet.render(40, 20, 20, 12, fn)
        files.write_png_rgba(os.path.join(fdir, "dirt%dtop.png" % n), img)
    # spill: a splash that ends on the puddle frame
    frames = []
    for k in range(5):
        def fn(ctx, r, k=k):
            s = [0.4, 0.7, 1.0, 1.05, 1.0][k]
            ctx.save()
            ctx.scale(s, s)
            pts = [(-16, 0), (-10, -6), (0, -7), (12, -5), (17, 1), (8, 6), (-4, 7), (-14, 5)]
            D.poly_path(ctx, pts, smooth=True)
            ctx.restore()
            fill_shaded(ctx, (150, 100, 60), -7, 7, light=0.3, width=1.2, alpha=0.9)
            if k < 3:
                for (x, y) in ((-12, -10), (10, -12), (16, -6)):
                    dot(ctx, x * (1 + k * 0.2), y * (1 + k * 0.2), 2.0, (150, 100, 60))
        img, _ = sheet.render(48, 36, 24, 20, fn)
        frames.append(sheet.Frame(img, 24, 20, [], "spill%d" % k))
    sheet.write_anim(os.path.join(fdir, "spill.anm"), "spill", frames, None)
    # the shared table shadow
    img, _ = sheet.render(80, 28, 40, 14, lambda c, r: soft_shadow(c, 0, 0, 38, 12, 1.0))
    files.write_png_rgba(os.path.join(out, "restaurants", "tableshadow.png"), img)


def build(out):
    jobs = [(build_stations, (out,))]
    for name, st in STYLES.items():
        f = "restaurants/" + name
        jobs += [(build_tables, (out, f, st)), (build_chairs, (out, f, st)), (build_food, (out, f, st)),
                 (build_props, (out, f, st))]
    return jobs
