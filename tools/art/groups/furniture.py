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
    4: dict(size=(80, 92), reg=(40, 30), top=(0, 6, 27, 24),
            chairs=[(-40, -6), (-40, 30), (40, 30), (40, -6)], plates=[(-13, -6), (-13, 16), (13, 16), (13, -6)]),
    6: dict(size=(80, 124), reg=(40, 30), top=(0, 21, 27, 40),
            chairs=[(-40, -15), (-40, 21), (-40, 57), (40, 57), (40, 21), (40, -15)],
            plates=[(-13, -10), (-13, 21), (-13, 52), (13, 52), (13, 21), (13, -10)]),
}

CLOTHS = [None, (250, 246, 236), (214, 70, 60), (80, 140, 200)]


def _table_extra(n):
    t = TABLES[n]
    bottom = t["size"][1] - t["reg"][1]
    return [("heart", 30, bottom + 8), ("number", 0, bottom - 20), ("dirt", 0, t["top"][1] - 1),
            ("shadow", 0, bottom - 10)]


def draw_table(ctx, n, variant):
    t = TABLES[n]
    cx, cy, rx, ry = t["top"]
    bottom = t["size"][1] - t["reg"][1] - 4
    # pedestal and foot
    shape(ctx, "ellipse", "wood_d", 0, bottom - 2, 13, 4, light=0.2)
    shape(ctx, "rrect", "wood_d", -4, cy + ry - 4, 8, bottom - (cy + ry) + 2, 2, light=0.1)
    # rounded-rectangle top for the long tables, round for the 2-top
    def top_path(dy=0.0, grow=0.0):
        if n == 2:
            ellipse_path(ctx, cx, cy + dy, rx + grow, ry + grow)
        else:
            rrect_path(ctx, cx - rx - grow, cy - ry - grow + dy, 2 * (rx + grow), 2 * (ry + grow), 9)
    top_path(dy=3)
    fill_shaded(ctx, "wood_d", cy - ry, cy + ry + 3)
    top_path()
    fill_shaded(ctx, "wood_l", cy - ry, cy + ry, light=0.35, dark=-0.1)
    cloth = CLOTHS[variant]
    if cloth is not None:
        top_path(grow=-3)
        fill_shaded(ctx, cloth, cy - ry, cy + ry, light=0.25, dark=-0.1, width=1.0)
        if variant == 2:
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


def draw_chair(ctx, variant, ramp):
    wood = [P["wood"], P["wood_d"], (150, 90, 60), (96, 60, 40)][variant]
    # back legs, seat, front legs, back rest (chair faces left: back on the right)
    line(ctx, [(7, -6), (8, 14)], "ink", 3.6)
    line(ctx, [(7, -6), (8, 14)], wood, 2.0)
    line(ctx, [(-9, -6), (-10, 14)], "ink", 3.6)
    line(ctx, [(-9, -6), (-10, 14)], wood, 2.0)
    shape(ctx, "rrect", wood, -12, -9, 24, 5, 2, light=0.3)
    cushion = ramp
    if variant >= 1:
        shape(ctx, "rrect", cushion, -11, -12, 21, 5, 2.4, light=0.35)
    shape(ctx, "rrect", wood, 6, -27, 5, 21, 2, light=0.3)
    shape(ctx, "rrect", cushion, 6.5, -26 if variant < 2 else -27, 4, 12 if variant < 2 else 18, 1.6, light=0.35)
    if variant == 3:
        dot(ctx, 8.5, -18, 1.0, P["brass"])


def build_tables(out, folder):
    for n in (2, 4, 6):
        t = TABLES[n]
        w, h = t["size"]
        frames = []
        anchors = ([("chair%d" % (i + 1),) + c for i, c in enumerate(t["chairs"])] +
                   [("plate%d" % (i + 1),) + p for i, p in enumerate(t["plates"])] + _table_extra(n))
        for v in range(4):
            img, _ = sheet.render(w, h, t["reg"][0], t["reg"][1], lambda c, r, v=v: draw_table(c, n, v))
            frames.append(sheet.Frame(img, t["reg"][0], t["reg"][1], anchors, "decor%d" % v))
        sheet.write_anim(os.path.join(out, folder, "tables", "%dtop.anm" % n), "%dtop" % n, frames, None)


def build_chairs(out, folder):
    base = os.path.join(out, folder, "chairs")
    canon = P["green"]
    ramp = sheet.ramp_colours(canon)
    frames = []
    for v in range(4):
        img, key = sheet.render(CHAIR_W, CHAIR_H, CHAIR_REG[0], CHAIR_REG[1],
                                lambda c, r, v=v: draw_chair(c, v, r), ramp=canon, keyed=True)
        frames.append(sheet.Frame(img, CHAIR_REG[0], CHAIR_REG[1], [("sit", -1, -8), ("flag", 9, -28)],
                                  "decor%d" % v, key))
    rec = {os.path.join(base, c + ".pal"): sheet.ramp_colours(P[c]) for c in D.CHAIR_COLOURS}
    sheet.write_anim(os.path.join(base, "green.anm"), "chair", frames, None, sheet_name="green.png",
                     indexed=True, ramp=ramp, recolour=rec)


def _plate(ctx, fill):
    shape(ctx, "ellipse", (250, 250, 246), 0, 0, 11, 6.5, light=0.1, dark=-0.12)
    shape(ctx, "ellipse", (236, 232, 226), 0, 0.5, 7.5, 4.2, shaded=False, width=0.8)
    fill(ctx)


def _food_stage(stage):
    def fill(ctx):
        if stage >= 4:
            # crumbs and a fork on a used plate
            for (x, y) in ((-3, 1), (2, -1), (4, 2), (-1, -2)):
                dot(ctx, x, y, 0.9, P["bread"])
            line(ctx, [(-6, 3), (5, -2)], P["steel_d"], 1.4)
            if stage == 5:
                dot(ctx, 0, 0, 1.6, P["tomato"])
            return
        keep = 1.0 - stage / 4.0
        # sandwich and salad, shrinking as it is eaten
        if keep > 0:
            shape(ctx, "poly", P["bread"], [(-7 * keep - 1, -3), (3, -4), (3, 2), (-7 * keep - 1, 2)], light=0.3, width=1.0)
            line(ctx, [(-7 * keep, -0.5), (2.5, -1)], P["lettuce"], 1.6)
            line(ctx, [(-7 * keep, 0.8), (2.5, 0.6)], P["tomato"], 1.2)
        for i in range(3 - stage):
            dot(ctx, 5 + i * 1.5, 1 - i, 1.6, P["lettuce"])
    return fill


def build_food(out, folder):
    base = os.path.join(out, folder, "food")
    frames = []
    for st in range(6):
        img, _ = sheet.render(26, 16, 13, 8, lambda c, r, st=st: _plate(c, _food_stage(st)))
        frames.append(sheet.Frame(img, 13, 8, [], "food%d" % st))
    sheet.write_anim(os.path.join(base, "food.anm"), "food", frames, None)
    frames = []
    for st in range(3):
        def fill(ctx, st=st):
            k = 1.0 - st * 0.45
            shape(ctx, "poly", (240, 214, 170), [(-5 * k, 2), (5 * k, 2), (4 * k, -4), (-4 * k, -3)], light=0.3, width=1.0)
            line(ctx, [(-4 * k, -3.5), (4 * k, -4)], (220, 80, 120), 1.8)
            if st == 0:
                dot(ctx, 0, -6, 1.8, P["tomato"])
        img, _ = sheet.render(26, 16, 13, 8, lambda c, r, f=fill: _plate(c, f))
        frames.append(sheet.Frame(img, 13, 8, [], "dessert%d" % st))
    sheet.write_anim(os.path.join(base, "dessert.anm"), "dessert", frames, None)
    # the customer's cup (N = 1 for the cafe)
    img, _ = sheet.render(12, 14, 6, 7, lambda c, r: _cup(c))
    files.write_png_rgba(os.path.join(base, "cup1.png"), img)


def _cup(ctx, s=1.0):
    shape(ctx, "rrect", "white", -4 * s, -5 * s, 7 * s, 10 * s, 1.5, light=0.1)
    ctx.new_sub_path()
    ctx.arc(3.5 * s, 0, 2.4 * s, -math.pi / 2, math.pi / 2)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(1.3)
    ctx.stroke()
    line(ctx, [(-3 * s, -3 * s), (2 * s, -3 * s)], P["coffee"], 1.6)


def build_stations(out):
    fdir = os.path.join(out, "furniture")
    # ticket station: frame 0 plain, 1 highlight, then the order animation (spike turning)
    frames = []
    for k in range(6):
        def fn(ctx, r, k=k):
            if k == 1:
                soft_shadow(ctx, 0, -6, 24, 22, 0.0)
                ctx.new_sub_path()
                ctx.arc(0, -8, 22, 0, 2 * math.pi)
                ctx.set_source_rgba(1.0, 0.9, 0.3, 0.55)
                ctx.fill()
            shape(ctx, "rrect", "wood", -16, 2, 32, 10, 3, light=0.3)
            shape(ctx, "rrect", "steel", -2, -26, 4, 28, 1.5, light=0.4)
            n = 2 if k < 2 else 2 + (k - 2)
            for i in range(n):
                shape(ctx, "rrect", "paper", -8 + (i % 2) * 2, -6 - i * 4, 16, 6, 1, shaded=False, width=1.0)
            if k >= 2:
                dot(ctx, 10, -22 + (k - 2) * 4, 2.2, P["gold"])
        img, _ = sheet.render(48, 48, 24, 34, fn)
        frames.append(sheet.Frame(img, 24, 34, [], "ticket%d" % k))
    sheet.write_anim(os.path.join(fdir, "ticketstation.anm"), "ticketstation", frames,
                     sheet.clip_script([("DoAnim", "delay(80) frames{3,4,5,6,5,4,3}")]))
    # dish cart: 0 empty, 1 empty highlight, 2 one load, 3 its highlight, 4 full, 5 full highlight
    frames = []
    for k in range(6):
        def fn(ctx, r, k=k):
            if k % 2 == 1:
                rrect_path(ctx, -25, -37, 50, 52, 10)
                ctx.set_source_rgba(1.0, 0.9, 0.3, 0.5)
                ctx.fill()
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
    f = "restaurants/cafe"
    return [(build_tables, (out, f)), (build_chairs, (out, f)), (build_food, (out, f)), (build_stations, (out,))]
