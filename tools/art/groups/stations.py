"""Shared floor stations and furniture: heat lamp, high chairs, mop, phone, podium, benches, the
bar with its stools and dividers, the fancy dish cart, the stereo upgrades and music notes."""

import math
import os

from artlib import sheet, files, draw as D
from artlib.draw import P, shape, line, dot, rrect_path, ellipse_path, fill_shaded, heart_path, star_path

ROW = 470 / 13.0


def png(out, name, w, h, ox, oy, fn):
    img, _ = sheet.render(w, h, ox, oy, lambda c, r: fn(c))
    files.write_png_rgba(os.path.join(out, name + ".png"), img)


def glow(ctx, path_fn, width=7):
    """A soft yellow halo around a shape, for highlight art drawn over the base with the pulse."""
    for w, a in ((width, 0.25), (width * 0.6, 0.45), (width * 0.3, 0.7)):
        path_fn()
        ctx.set_source_rgba(1.0, 0.88, 0.3, a)
        ctx.set_line_width(w)
        ctx.stroke()


def anim(out, name, w, h, reg, drawers, script=None, anchors=None, img_reg=(0, 0), indexed=False, recolour=None,
         canon=None):
    frames = []
    for i, fn in enumerate(drawers):
        img, key = sheet.render(w, h, reg[0], reg[1], lambda c, r, fn=fn: fn(c, r), ramp=canon or P["green"],
                                keyed=indexed)
        an = anchors(i) if callable(anchors) else (anchors or [])
        frames.append(sheet.Frame(img, reg[0], reg[1], an, "%s_%d" % (os.path.basename(name), i + 1), key))
    ramp = sheet.ramp_colours(canon or P["green"]) if indexed else None
    sheet.write_anim(os.path.join(out, name + ".anm"), os.path.basename(name), frames, script, sheet_reg=img_reg,
                     indexed=indexed, ramp=ramp, recolour=recolour)


# ---- high chairs, mop ------------------------------------------------------------------------

def highchair(ctx, x, y, s=1.0):
    wood = P["wood_l"]
    for x0, x1 in ((-6, -9), (6, 9)):
        line(ctx, [(x + x0 * s, y - 10 * s), (x + x1 * s, y + 14 * s)], "ink", 3.2)
        line(ctx, [(x + x0 * s, y - 10 * s), (x + x1 * s, y + 14 * s)], wood, 1.8)
    shape(ctx, "rrect", wood, x - 8 * s, y - 13 * s, 16 * s, 4 * s, 1.5, light=0.3)
    shape(ctx, "rrect", wood, x + 4 * s, y - 30 * s, 4 * s, 18 * s, 1.5, light=0.3)
    shape(ctx, "rrect", (240, 120, 110), x - 12 * s, y - 17 * s, 12 * s, 3 * s, 1, light=0.3, width=1.0)


def build_shared(out):
    fdir = os.path.join(out, "furniture")

    def lamp(c):
        c.move_to(-18, 6)
        c.line_to(-10, -8)
        c.line_to(10, -8)
        c.line_to(18, 6)
        c.close_path()
        fill_shaded(c, (200, 70, 50), -8, 6, light=0.35)
        line(c, [(0, -8), (0, -16)], "ink", 2.0)
        shape(c, "ellipse", (255, 230, 140), 0, 7, 12, 2.5, shaded=False, width=1.0)
        for dx in (-8, 0, 8):
            line(c, [(dx, 11), (dx * 1.4, 18)], (255, 200, 80), 1.4, 0.6)
    png(fdir, "heat_lamp", 40, 36, 20, 17, lamp)

    def chairs_stack(c):
        for i in range(3):
            highchair(c, -6 + i * 6, 8 - i * 2, 0.95)
    png(fdir, "highchair_prop_a", 44, 56, 22, 30, chairs_stack)

    base, _ = sheet.render(44, 56, 22, 30, lambda c, r: chairs_stack(c))
    files.write_png_rgba(os.path.join(fdir, "highchair_prop_b.png"), sheet.halo(base, inner=0.3))

    def mop(c, with_mop=True, hi=False):
        if hi:
            glow(c, lambda: rrect_path(c, -16, -34, 30, 56, 10))
            return
        if with_mop:
            line(c, [(4, -30), (-2, 12)], "ink", 3.6)
            line(c, [(4, -30), (-2, 12)], P["wood"], 2.0)
            shape(c, "poly", (230, 230, 220), [(-8, 8), (4, 8), (6, 16), (-10, 16)], light=0.2, width=1.2)
    png(fdir, "mop_station_a", 34, 60, 17, 36, lambda c: mop(c))
    base, _ = sheet.render(34, 60, 17, 36, lambda c, r: mop(c))
    files.write_png_rgba(os.path.join(fdir, "mop_station_b.png"), sheet.halo(base, inner=0.3))

    def bucket(c):
        shape(c, "poly", (90, 150, 200), [(-13, -8), (13, -8), (10, 10), (-10, 10)], light=0.3)
        shape(c, "ellipse", (130, 190, 230), 0, -8, 13, 3, shaded=False, width=1.2)
        c.arc(0, -8, 11, math.pi, 2 * math.pi)
        c.set_source_rgb(*D.rgb("ink"))
        c.set_line_width(1.2)
        c.stroke()
    png(fdir, "mop_station_c", 32, 30, 16, 16, bucket)

    def mop_prop(c):
        line(c, [(8, -14), (-4, 10)], "ink", 3.4)
        line(c, [(8, -14), (-4, 10)], P["wood"], 1.8)
        shape(c, "poly", (230, 230, 220), [(-10, 7), (0, 9), (-1, 15), (-12, 13)], light=0.2, width=1.2)
    png(os.path.join(out, "accessories"), "mop_prop", 26, 34, 13, 17, mop_prop)

    # phone: "Idle" rings softly, "Charge1" with the receiver lifted; registration on the centre line
    def phone(c, r, lifted, k):
        shape(c, "rrect", (90, 60, 44), -12, -2, 24, 26, 3, light=0.25)
        shape(c, "rrect", (214, 70, 60), -12, -22, 24, 16, 5, light=0.35)
        shape(c, "ellipse", (250, 240, 220), 0, -14, 5, 4, shaded=False, width=1.0)
        if lifted:
            shape(c, "rrect", (214, 70, 60), -6 + (k % 2), -40, 22, 7, 3, light=0.3)
            c.move_to(-10, -16)
            c.curve_to(-18, -26, -10, -38, -4, -36)
            c.set_source_rgb(*D.rgb("ink"))
            c.set_line_width(1.2)
            c.stroke()
        else:
            shape(c, "rrect", (214, 70, 60), -13, -27 - (k % 2), 26, 7, 3, light=0.3)
            if k % 2:
                for s in (-1, 1):
                    line(c, [(s * 17, -30), (s * 21, -34)], "ink", 1.4)
    anim(out, "furniture/phone_station", 48, 56, (24, 32),
         [lambda c, r, k=k: phone(c, r, False, k) for k in range(2)] + [lambda c, r, k=k: phone(c, r, True, k) for k in range(2)],
         sheet.clip_script([("Idle", "delay(400) while true do frames{1,2} end"),
                            ("Charge1", "delay(300) while true do frames{3,4} end"), ("DoAnim", "Idle()")]))

    def podium(c):
        shape(c, "poly", P["wood"], [(-16, -22), (16, -22), (12, 18), (-12, 18)], light=0.3)
        shape(c, "rrect", P["wood_d"], -19, -26, 38, 7, 2, light=0.3)
        heart_path(c, 0, -2, 6)
        fill_shaded(c, P["heart"], -8, 6, width=1.2)
    png(fdir, "podium", 42, 48, 21, 24, podium)

    def podium_heart(c, r, k, n=8):
        heart_path(c, 0, 0, 9)
        fill_shaded(c, (240, 226, 222), -9, 9, width=1.4)
        c.save()
        level = (k + 1) / float(n)
        c.rectangle(-12, 9 - 19 * level, 24, 19 * level + 1)
        c.clip()
        heart_path(c, 0, 0, 9)
        fill_shaded(c, P["heart"], -9, 9, outline=False)
        c.restore()
        heart_path(c, 0, 0, 9)
        c.set_source_rgb(*D.rgb("ink"))
        c.set_line_width(1.4)
        c.stroke()
    anim(out, "furniture/podium_heart", 26, 24, (13, 11), [lambda c, r, k=k: podium_heart(c, r, k) for k in range(8)])

    # benches at (20, 400): six seat points 25 px apart, customers sit turned (facing right)
    def bench(c, r, lux):
        seat = (196, 60, 70) if lux else P["wood_l"]
        for x in (0, 70, 140):
            line(c, [(x, 0), (x, 18)], "ink", 4)
            line(c, [(x, 0), (x, 18)], P["wood_d"], 2.4)
        shape(c, "rrect", P["wood_d"], -8, -40, 10, 44, 3, light=0.3)
        shape(c, "rrect", seat, -6, -4, 156, 8 if not lux else 10, 3, light=0.35)
        if lux:
            shape(c, "rrect", seat, -6, -38, 8, 34, 3, light=0.35)
            for x in range(10, 150, 25):
                dot(c, x, 0, 1.2, P["gold"])
    seats = [("seat%d" % (k + 1), 12 + 25 * k, -2) for k in range(6)]
    anim(out, "furniture/bench", 168, 64, (10, 44), [lambda c, r: bench(c, r, False)], anchors=seats)
    anim(out, "furniture/luxury_bench", 168, 64, (10, 44), [lambda c, r: bench(c, r, True)], anchors=seats)

    # the bar: a counter running down 8 layout rows, stools on its left
    def bar(c, r):
        top, bot = -4 * ROW - 8, 4 * ROW + 18
        shape(c, "rrect", P["wood_d"], -14, top, 30, bot - top, 6, light=0.2)
        shape(c, "rrect", P["wood_l"], -18, top - 4, 26, bot - top, 6, light=0.35)
        for k in range(9):
            line(c, [(-16, top + k * (bot - top) / 8.0), (6, top + k * (bot - top) / 8.0)], P["wood"], 1.0)
    def bar_anchors(i):
        an = []
        for k in range(8):
            y = int(round((k - 3.5) * ROW))
            an.append(("chair%d" % (k + 1), -40, y + 12))
            an.append(("plate%d" % (k + 1), -8, y - 2))
            an.append(("divider%d" % (k + 1), -6, int(round((k - 3.5) * ROW + ROW / 2))))
        return an
    anim(out, "furniture/bar", 44, int(8 * ROW + 40), (24, int(4 * ROW + 14)), [bar], anchors=bar_anchors)

    def divider(c):
        shape(c, "rrect", P["wood_d"], -14, -3, 28, 6, 3, light=0.3)
        dot(c, 0, 0, 1.5, P["brass"])
    png(fdir, "bar_divider", 32, 10, 16, 5, divider)

    # bar stools: recoloured seat, facing left
    def stool(c, r):
        line(c, [(0, -6), (0, 14)], "ink", 4)
        line(c, [(0, -6), (0, 14)], P["steel_d"], 2.2)
        shape(c, "ellipse", P["steel_d"], 0, 14, 8, 2.5, light=0.3)
        shape(c, "rrect", r, -10, -12, 20, 6, 3, light=0.4)
        line(c, [(-6, 4), (6, 4)], "ink", 2.4)
        line(c, [(-6, 4), (6, 4)], P["steel"], 1.2)
    sdir = os.path.join(fdir, "barstools")
    rec = {os.path.join(sdir, c + ".pal"): sheet.ramp_colours(P[c]) for c in D.CHAIR_COLOURS}
    anim(out, "furniture/barstools/green", 28, 40, (14, 24), [stool], anchors=[("sit", 0, -12), ("flag", 8, -14)],
         indexed=True, recolour=rec)

    # fancy dish cart (skylight): six frames like the plain one
    def fancy(c, r, k):
        for wx in (-14, 14):
            shape(c, "ellipse", P["gold_d"], wx, 8, 4, 4, light=0.3)
        shape(c, "rrect", (250, 246, 236), -20, -14, 40, 20, 3, light=0.2)
        shape(c, "rrect", P["gold"], -22, -16, 44, 4, 2, light=0.4)
        line(c, [(20, -14), (24, -30)], "ink", 3.0)
        line(c, [(20, -14), (24, -30)], P["gold"], 1.6)
        for i in range((k // 2) * 2):
            shape(c, "ellipse", "white", -8 + (i % 2) * 14, -18 - (i // 2) * 4, 9, 3.2, light=0.1, width=1.2)
    frames = []
    for k in range(6):
        img, _ = sheet.render(56, 56, 28, 40, lambda c, r, k=k: fancy(c, r, k))
        if k % 2 == 1:
            img = sheet.halo(img, grow=3, soft=2.5, inner=0.3)
        frames.append(sheet.Frame(img, 28, 40, [], "dishcart_fancy_%d" % (k + 1)))
    sheet.write_anim(os.path.join(out, "furniture/dishcart_fancy.anm"), "dishcart_fancy", frames, None)

    # stereo upgrades and the karaoke machine
    def radio(c):
        shape(c, "rrect", (180, 110, 70), -16, -11, 32, 22, 5, light=0.3)
        shape(c, "ellipse", (80, 60, 50), -7, 1, 6, 6, light=0.3)
        shape(c, "rrect", (250, 230, 180), 2, -6, 11, 6, 1, shaded=False, width=1.0)
        line(c, [(8, -11), (14, -22)], "ink", 1.4)
    png(fdir, "radio", 36, 36, 18, 22, radio)

    def stereo(c):
        for sx in (-22, 22):
            shape(c, "rrect", (60, 60, 70), sx - 8, -16, 16, 30, 3, light=0.3)
            shape(c, "ellipse", (120, 120, 130), sx, -6, 5, 5, light=0.4, width=1.2)
            shape(c, "ellipse", (120, 120, 130), sx, 6, 3, 3, light=0.4, width=1.2)
        shape(c, "rrect", (80, 80, 96), -13, -6, 26, 18, 3, light=0.3)
        for k in range(4):
            line(c, [(-9 + k * 6, 8), (-9 + k * 6, 4 - k * 2)], (120, 230, 140), 2.0)
    png(fdir, "stereo", 64, 36, 32, 18, stereo)

    def karaoke(c):
        shape(c, "rrect", (200, 50, 60), -14, -8, 28, 26, 4, light=0.3)
        shape(c, "rrect", (40, 40, 60), -10, -4, 20, 10, 2, light=0.3)
        line(c, [(12, -8), (18, -30)], "ink", 1.6)
        shape(c, "ellipse", (90, 90, 100), 19, -33, 3.5, 4.5, light=0.4)
    png(fdir, "karaoke", 44, 50, 22, 32, karaoke)

    notes = os.path.join(out, "ui", "notes")
    cols = [(230, 60, 80), (250, 160, 40), (240, 210, 50), (80, 180, 90), (70, 140, 220), (160, 90, 200)]
    for i, k in enumerate("abcdef"):
        def note(c, col=cols[i], double=i % 2 == 1):
            # unrotated, the note flies left: its flag trails to the right
            shape(c, "ellipse", col, -4, 5, 4.5, 3.5, light=0.4, width=1.2)
            line(c, [(0, 4), (0, -9)], "ink", 1.6)
            shape(c, "poly", col, [(0, -9), (7, -6), (0, -4)], shaded=False, width=1.0)
            if double:
                shape(c, "ellipse", col, 9, 7, 4.5, 3.5, light=0.4, width=1.2)
                line(c, [(13, 6), (13, -7)], "ink", 1.6)
                line(c, [(0, -9), (13, -7)], "ink", 2.4)
        png(notes, "music_boost_" + k, 30, 26, 10, 13, note)

    # preloaded upgrade sparkle
    def sparkle(c, r, k):
        for i in range(4):
            a = i * math.pi / 2 + k * 0.3
            d = 6 + k * 3
            star_path(c, d * math.cos(a), d * math.sin(a), 5 - k * 0.5, 2)
            fill_shaded(c, (255, 230, 90), -6, 6, width=1.0, alpha=1 - k * 0.12)
    anim(out, "ui/upgradeanim", 48, 48, (24, 24), [lambda c, r, k=k: sparkle(c, r, k) for k in range(6)])


def build(out):
    return [(build_shared, (out,))]
