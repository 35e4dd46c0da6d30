"""Restaurant scenery: the six rooms' backgrounds (tools/art/rooms), the skylight's and the
blimp's sky pictures, the ambient animations and the cooks with their stove."""

import importlib
import math
import os

import numpy as np

from artlib import sheet, files, figure as F, draw as D
from artlib.draw import P, shape, line, dot, soft_shadow

NAMES = ["cafe", "italian", "mexican", "japanese", "skylight", "blimp"]
CHEF_AT = {n: importlib.import_module("rooms." + n).CHEF for n in NAMES}


def room(name):
    return importlib.import_module("rooms." + name)


def background(ctx, name):
    room(name).background(ctx)


def scene(ctx, name):
    """The room as it is seen: the sky picture behind the background where it has one."""
    R = room(name)
    if hasattr(R, "ambient"):
        R.ambient(ctx)
    R.background(ctx)


def wall_colour(name):
    R = room(name)
    for key in ("WALL", "STUCCO", "ADOBE", "HULL"):
        if hasattr(R, key):
            return getattr(R, key)[1]
    return getattr(R, "PAPER", (240, 236, 226))


def _background(out, name):
    img, _ = sheet.render(800, 600, 0, 0, lambda c, r: background(c, name))
    files.write_png_rgba(os.path.join(out, "restaurants", name, "background.png"), img)


def _sky_tile(out, name):
    R = room(name)
    img, _ = sheet.render(800, R.AMBIENT_H, 0, 0, lambda c, r: R.ambient(c))
    files.write_png_rgba(os.path.join(out, "restaurants", name, "ambient.png"), img)


# ---- cooks ---------------------------------------------------------------------------------

def build_chef(out, name):
    """The cook behind the pass: a finite clip; the frame ends where the counter top hides him."""
    R = room(name)
    h = 104
    bottom = 16
    reg = (44, h - bottom)
    frames = []
    for k, pose in enumerate(R.chef_frames()):
        def fn(ctx, r, pose=pose, k=k):
            F.draw_person(ctx, R.chef_look(), pose, r, prop={"draw": lambda c, hands, g: R.chef_hat(c, hands, g, k)})
        img, _ = sheet.render(88, h, reg[0], reg[1] + 44, fn)
        img[h - 1:, :, :] = 0
        frames.append(sheet.Frame(img, reg[0], reg[1], [("stove", 44, 4)], "cook_%d" % (k + 1)))
    sheet.write_anim(os.path.join(out, "restaurants", name, "people", "cook.anm"), "cook", frames,
                     sheet.clip_script([("DoAnim", "delay(140) frames{1,2,3,4,5,6}")]))


def build_stove(out):
    def fn(ctx, r):
        shape(ctx, "rrect", P["steel_d"], -16, -2, 32, 8, 2, light=0.3)
        shape(ctx, "ellipse", (60, 60, 66), 0, -4, 12, 4, light=0.3)
        line(ctx, [(10, -5), (20, -9)], "ink", 3)
        for i in range(3):
            ctx.move_to(-5 + i * 5, -10)
            ctx.curve_to(-8 + i * 5, -14, -2 + i * 5, -16, -5 + i * 5, -20)
            ctx.set_source_rgba(1, 1, 1, 0.7)
            ctx.set_line_width(1.4)
            ctx.stroke()
    img, _ = sheet.render(44, 30, 22, 20, fn)
    files.write_png_rgba(os.path.join(out, "cook", "stove.png"), img)


# ---- ambient animations ----------------------------------------------------------------------

CAT = (92, 82, 84)


def cat(ctx, k):
    """A cat walking left, step k of 6: legs in a four-beat gait, tail swaying up."""
    ph = k / 6.0 * 2 * math.pi
    bob = -0.8 * abs(math.sin(ph))
    ctx.translate(0, bob)
    # tail first, curling up behind
    sway = math.sin(ph) * 3
    ctx.move_to(13, -3)
    ctx.curve_to(24, -4, 22 + sway, -16, 27 + sway, -22)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(4.2)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*D.rgb(CAT))
    ctx.set_line_width(2.6)
    ctx.stroke()
    legs = [(-9, 0.0), (-6, math.pi), (7, math.pi / 2), (10, 3 * math.pi / 2)]
    for i, (lx, off) in enumerate(legs):
        swing = 4.0 * math.sin(ph + off)
        lift = max(0.0, math.cos(ph + off)) * 2.0
        col = D.shade(CAT, -0.2) if i % 2 else CAT
        line(ctx, [(lx, 3), (lx + swing, 11 - lift - bob)], "ink", 3.6)
        line(ctx, [(lx, 3), (lx + swing, 11 - lift - bob)], col, 2.0)
    shape(ctx, "ellipse", CAT, 0, 0, 14, 6.5, light=0.2)
    shape(ctx, "ellipse", (236, 230, 220), -4, 3, 6, 2.4, shaded=False, outline=False)
    shape(ctx, "ellipse", CAT, -14, -6, 6, 5.5, light=0.2)
    shape(ctx, "poly", CAT, [(-18, -9), (-17, -15), (-13, -10)], shaded=False, width=1.0)
    shape(ctx, "poly", CAT, [(-12, -9), (-10, -15), (-8, -9)], shaded=False, width=1.0)
    dot(ctx, -16, -6, 1.0, (250, 220, 80))
    line(ctx, [(-20, -4), (-25, -5)], "ink", 0.6)
    line(ctx, [(-20, -3), (-25, -2)], "ink", 0.6)


def _ambients(out):
    # cafe: a cat strolls along the bottom edge, once, in front of the floor
    steps = [sheet.render(64, 48, 30, 32, lambda c, r, k=k: cat(c, k))[0] for k in range(6)]
    frames = []
    for i in range(62):
        x = 850 - i * 15
        frames.append(sheet.Frame(steps[i % 6], 30 - x, 32, [], "cat_%d" % (i + 1)))
    sheet.write_anim(os.path.join(out, "restaurants/cafe/ambient.anm"), "ambient", frames,
                     sheet.clip_script([("DoAnim", "delay(70) frames%s" % sheet.frames_list(1, len(frames)))]), sheet_reg=(0, 572))
    # italian: a candle in a wall sconce, flickering (drawn at (765, 145))
    frames = []
    for k in range(4):
        def candle(ctx, r, k=k):
            shape(ctx, "rrect", P["brass"], -8, 10, 16, 4, 2, light=0.3)
            shape(ctx, "rrect", (250, 246, 230), -3, -4, 6, 14, 1.5, light=0.2)
            soft_shadow(ctx, 0, -10, 11, 11, 0.0)
            dot(ctx, 0, -10, 9 + (k % 2), (255, 220, 120), 0.18)
            fl = [(0, -16 - k % 2), (3 + (k == 2), -8), (0, -4), (-3 - (k == 1), -8)]
            shape(ctx, "poly", (255, 200, 60), fl, smooth=True, light=0.5, width=1.0)
        img, _ = sheet.render(30, 40, 15, 24, candle)
        frames.append(sheet.Frame(img, 15, 24, [], "candle_%d" % (k + 1)))
    sheet.write_anim(os.path.join(out, "restaurants/italian/ambient.anm"), "ambient", frames,
                     sheet.clip_script([("DoAnim", "delay(120) while true do frames{1,2,3,4,2} end")]))
    # mexican: a parrot bobbing on its perch, at the sheet's registration point
    frames = []
    for k in range(4):
        def parrot(ctx, r, k=k):
            line(ctx, [(-16, 12), (16, 12)], P["wood_d"], 3)
            dy = [0, -1.5, 0, 1][k]
            shape(ctx, "ellipse", (220, 50, 40), 0, dy, 8, 11, light=0.3)
            shape(ctx, "poly", (60, 150, 220), [(4, -2 + dy), (12, 8 + dy), (4, 12 + dy)], light=0.3, width=1.2)
            shape(ctx, "ellipse", (220, 50, 40), -2, -11 + dy, 6, 6, light=0.3)
            shape(ctx, "poly", (250, 200, 60), [(-7, -12 + dy), (-12, -9 + dy), (-7, -8 + dy)], shaded=False, width=1.0)
            dot(ctx, -4, -13 + dy, 1.2)
        img, _ = sheet.render(40, 44, 20, 24, parrot)
        frames.append(sheet.Frame(img, 20, 24, [], "parrot_%d" % (k + 1)))
    sheet.write_anim(os.path.join(out, "restaurants/mexican/ambient.anm"), "ambient", frames,
                     sheet.clip_script([("DoAnim", "delay(200) while true do frames{1,2,3,4} end")]), sheet_reg=(770, 70))
    # japanese: the paper lantern of decor slot 4, swaying; plain, bigger and painted, a pair
    frames = []
    for v in range(3):
        for k in range(4):
            def lantern(ctx, r, k=k, v=v):
                a = [-0.12, 0, 0.12, 0][k]
                ctx.rotate(a)
                line(ctx, [(0, -26), (0, -14)], "ink", 1.4)
                col = [(220, 60, 50), (250, 246, 230), (200, 40, 40)][v]
                rx, ry = [(9, 11), (11, 13), (12, 14)][v]
                dot(ctx, 0, 0, rx + 6, (255, 220, 140), 0.25)
                shape(ctx, "ellipse", col, 0, 0, rx, ry, light=0.35)
                for y in (-ry * 0.5, 0, ry * 0.5):
                    line(ctx, [(-rx + 1, y), (rx - 1, y)], D.shade(col, -0.3), 0.9)
                if v >= 1:
                    shape(ctx, "ellipse", (200, 40, 40) if v == 1 else (250, 230, 160), 0, 0, rx * 0.45, ry * 0.45, shaded=False,
                          width=0.8)
                shape(ctx, "rrect", (40, 30, 30), -6, -ry - 2, 12, 4, 1, shaded=False, width=1.0)
                shape(ctx, "rrect", (40, 30, 30), -6, ry - 2, 12, 4, 1, shaded=False, width=1.0)
                if v == 2:
                    line(ctx, [(0, ry + 2), (0, ry + 10)], (230, 190, 70), 1.6)
                    dot(ctx, 0, ry + 10, 1.8, (230, 190, 70))
            img, _ = sheet.render(36, 60, 18, 28, lantern)
            frames.append(sheet.Frame(img, 18, 28, [], "lantern_%d" % (len(frames) + 1)))
    sheet.write_anim(os.path.join(out, "restaurants/japanese/ambient.anm"), "ambient", frames,
                     sheet.clip_script([("DoAnimA", "delay(260) while true do frames{1,2,3,4} end"),
                                        ("DoAnimB", "delay(260) while true do frames{5,6,7,8} end"),
                                        ("DoAnimC", "delay(260) while true do frames{9,10,11,12} end"),
                                        ("DoAnim", "DoAnimA()")]), sheet_reg=room("japanese").LANTERN_AT)


def build(out):
    jobs = [(_background, (out, n)) for n in NAMES]
    jobs += [(_sky_tile, (out, "skylight")), (_sky_tile, (out, "blimp")), (_ambients, (out,)), (build_stove, (out,))]
    jobs += [(build_chef, (out, n)) for n in NAMES if n != "blimp"]
    return jobs
