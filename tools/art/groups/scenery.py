"""Restaurant scenery: the cafe's background and its chef with his stove."""

import math
import os

import cairo

from artlib import sheet, files, figure as F, draw as D
from artlib.draw import P, shape, line, dot, rrect_path, fill_shaded, soft_shadow

COUNTER_TOP = 124   # screen y where the pass counter hides the chef


def cafe_background(ctx):
    # floor: warm planks
    g = cairo.LinearGradient(0, 150, 0, 600)
    g.add_color_stop_rgb(0, *D.rgb((214, 170, 118)))
    g.add_color_stop_rgb(1, *D.rgb((196, 148, 98)))
    ctx.rectangle(0, 150, 800, 450)
    ctx.set_source(g)
    ctx.fill()
    for i in range(12):
        y = 150 + i * 38
        line(ctx, [(0, y), (800, y)], (168, 120, 78), 1.2)
        off = (i % 2) * 60
        for x in range(off, 800, 120):
            line(ctx, [(x, y), (x, y + 38)], (176, 128, 84), 1.0)
    # back wall with wainscot
    ctx.rectangle(0, 0, 800, 150)
    g = cairo.LinearGradient(0, 0, 0, 150)
    g.add_color_stop_rgb(0, *D.rgb((250, 222, 178)))
    g.add_color_stop_rgb(1, *D.rgb((240, 204, 158)))
    ctx.set_source(g)
    ctx.fill()
    for x in range(0, 800, 26):
        line(ctx, [(x, 0), (x, 100)], (244, 212, 168), 5)
    shape(ctx, "rrect", (170, 96, 70), -4, 100, 808, 52, 0, light=0.15)
    for x in range(10, 800, 40):
        shape(ctx, "rrect", (186, 110, 80), x, 108, 30, 36, 3, light=0.2, width=1.0)
    line(ctx, [(0, 150), (800, 150)], "ink", 2.0)
    # kitchen pass with tiles, the counter in front of it
    shape(ctx, "rrect", (236, 240, 236), 318, 20, 244, 110, 6, light=0.1, width=2.0)
    ctx.save()
    rrect_path(ctx, 320, 22, 240, 106, 5)
    ctx.clip()
    for y in range(22, 130, 14):
        line(ctx, [(320, y), (560, y)], (206, 214, 210), 1.0)
    for x in range(320, 560, 14):
        line(ctx, [(x, 22), (x, 130)], (206, 214, 210), 1.0)
    shape(ctx, "rrect", P["steel"], 330, 60, 70, 8, 2, light=0.4)
    for i, x in enumerate((340, 362, 384)):
        line(ctx, [(x, 62), (x, 48)], P["steel_d"], 1.5)
        shape(ctx, "ellipse", P["steel"], x, 46, 5, 3, shaded=False, width=1.0)
    shape(ctx, "rrect", (214, 90, 70), 480, 34, 60, 20, 4, light=0.3)
    ctx.restore()
    shape(ctx, "rrect", P["wood_l"], 296, COUNTER_TOP, 288, 14, 4, light=0.35)
    shape(ctx, "rrect", P["wood"], 300, COUNTER_TOP + 14, 280, 22, 3, light=0.2)
    # window with awning, left of the pass; menu board right of it
    shape(ctx, "rrect", (180, 220, 240), 200, 18, 90, 70, 6, light=0.3, width=2.0)
    line(ctx, [(245, 18), (245, 88)], "wood_d", 3)
    line(ctx, [(200, 53), (290, 53)], "wood_d", 3)
    for i in range(6):
        shape(ctx, "poly", (214, 64, 56) if i % 2 == 0 else (250, 244, 232),
              [(196 + i * 16.3, 10), (212 + i * 16.3, 10), (212 + i * 16.3, 22), (196 + i * 16.3, 22)], shaded=False, width=1.0)
    shape(ctx, "rrect", (60, 70, 64), 600, 20, 110, 70, 4, light=0.15, width=2.0)
    for k in range(4):
        line(ctx, [(612, 36 + k * 13), (660 + (k % 2) * 20, 36 + k * 13)], (240, 240, 230), 1.6)
        dot(ctx, 696, 36 + k * 13, 2.2, P["yellow"])
    # entrance on the left: door, mat, plant; the waiting strip
    shape(ctx, "rrect", (150, 92, 60), 14, 20, 70, 118, 4, light=0.25, width=2.0)
    shape(ctx, "rrect", (190, 226, 240), 26, 32, 46, 40, 3, light=0.3, width=1.2)
    dot(ctx, 74, 88, 3, P["brass"])
    shape(ctx, "rrect", (170, 60, 50), 20, 160, 130, 330, 16, light=0.1, width=1.5)
    shape(ctx, "rrect", (196, 84, 66), 30, 170, 110, 310, 12, shaded=False, width=1.0, ink=(236, 196, 150))
    shape(ctx, "rrect", (150, 90, 60), 140, 118, 26, 30, 4, light=0.25)
    for a in range(7):
        ang = -math.pi / 2 + (a - 3) * 0.4
        shape(ctx, "ellipse", (80, 160, 80), 153 + 16 * math.cos(ang), 112 + 16 * math.sin(ang), 7, 4, light=0.3, width=1.0)
    # hanging lamps
    for x in (120, 690):
        line(ctx, [(x, 0), (x, 8)], "ink", 1.5)
    # soft vignette at the bottom
    g = cairo.LinearGradient(0, 520, 0, 600)
    g.add_color_stop_rgba(0, 0.3, 0.15, 0.05, 0.0)
    g.add_color_stop_rgba(1, 0.3, 0.15, 0.05, 0.18)
    ctx.rectangle(0, 520, 800, 80)
    ctx.set_source(g)
    ctx.fill()


def chef_look():
    return F.Look(hair_style="short", hair=(60, 40, 30), shirt=(252, 252, 248), shirt_style="coat", width=19.0,
                  belly=3.0, moustache=(60, 40, 30), pants=(60, 60, 70), skin="skin2", scale=1.05)


def chef_hat(ctx, hands, g):
    hx, hy = 0, g["head"][1] - g["head_r"]
    shape(ctx, "rrect", "white", hx - 8, hy - 6, 16, 8, 2, shaded=False)
    for dx in (-6, 0, 6):
        shape(ctx, "ellipse", "white", hx + dx, hy - 9, 6, 6, light=0.1, width=1.2)


def build_chef(out, folder, point=(440, 108)):
    # the frame ends where the counter top hides him
    h = 96
    bottom = COUNTER_TOP - point[1]
    reg = (40, h - bottom)
    frames = []
    for k in range(6):
        pose = F.Pose(view="front", arms_front=(1.2 + 0.3 * math.sin(k * math.pi / 3), 0.9 + 0.3 * math.cos(k * math.pi / 3)),
                      mouth="smile" if k % 3 else "open", bob=-0.8 * (k % 2))
        def fn(ctx, r, pose=pose):
            F.draw_person(ctx, chef_look(), pose, r, prop={"draw": chef_hat})
        img, _ = sheet.render(80, h, reg[0], reg[1] + 44, fn)
        img[h - 1:, :, :] = 0
        frames.append(sheet.Frame(img, reg[0], reg[1], [("stove", 44, 4)], "cook_%d" % (k + 1)))
    sheet.write_anim(os.path.join(out, folder, "people", "cook.anm"), "cook", frames,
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


def _cafe_bg(out):
    img, _ = sheet.render(800, 600, 0, 0, lambda c, r: cafe_background(c))
    files.write_png_rgba(os.path.join(out, "restaurants", "cafe", "background.png"), img)


def build(out):
    return [(_cafe_bg, (out,)), (build_chef, (out, "restaurants/cafe")), (build_stove, (out,))]
