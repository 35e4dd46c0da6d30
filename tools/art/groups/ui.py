"""Floor interface overlays: hearts, bubbles, check marks, poofs, coins, signs, the timer and
the coin jar, the tutorial box and arrow, and the carried items."""

import math
import os

from artlib import sheet, files, draw as D
from artlib.draw import P, shape, line, dot, heart_path, star_path, fill_shaded, rrect_path, ellipse_path

JAR_POS = (70, 540)


def png(out, name, w, h, ox, oy, fn):
    img, _ = sheet.render(w, h, ox, oy, lambda c, r: fn(c))
    files.write_png_rgba(os.path.join(out, name + ".png"), img)


def heart(ctx, s, fill, part=1.0):
    heart_path(ctx, 0, 0, s)
    fill_shaded(ctx, (236, 226, 222), -s, s, light=0.2)
    if part > 0:
        ctx.save()
        ctx.rectangle(-s * 1.5, -s * 1.5, s * 3 * part, s * 3)
        ctx.clip()
        heart_path(ctx, 0, 0, s)
        fill_shaded(ctx, fill, -s, s, light=0.4, dark=-0.2, outline=False)
        ctx.restore()
    heart_path(ctx, 0, 0, s)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(1.4)
    ctx.stroke()
    if part > 0:
        dot(ctx, -s * 0.45, -s * 0.3, s * 0.18, "white", 0.8)


def check(ctx, s, colour=(70, 180, 80)):
    pts = [(-s, 0), (-s * 0.35, s * 0.6), (s, -s * 0.7)]
    D.line(ctx, pts, "ink", s * 0.55)
    D.line(ctx, pts, colour, s * 0.32)


def coin(ctx, s, squash):
    shape(ctx, "ellipse", P["gold"], 0, 0, max(0.8, s * squash), s, light=0.4, dark=-0.2)
    if squash > 0.4:
        shape(ctx, "ellipse", P["gold_d"], 0, 0, max(0.5, s * squash * 0.6), s * 0.6, shaded=False, width=1.0)


def puff(ctx, k, n, colour, r0=6, r1=18):
    t = k / float(n - 1)
    for i in range(6):
        a = i * math.pi / 3 + t * 0.8
        rr = r0 + (r1 - r0) * t
        x, y = rr * math.cos(a), rr * math.sin(a) * 0.8
        size = (5 + 4 * math.sin(t * math.pi)) * (1 - t * 0.5)
        shape(ctx, "ellipse", colour, x, y, size, size, light=0.4, alpha=1.0 - t * 0.7, width=1.2)
    if t < 0.5:
        shape(ctx, "ellipse", "white", 0, 0, 8 * (1 - t), 8 * (1 - t), shaded=False, outline=False, alpha=0.8)


def anim(out, name, w, h, reg, drawers, script=None, img_reg=(0, 0)):
    frames = []
    for i, fn in enumerate(drawers):
        img, _ = sheet.render(w, h, reg[0], reg[1], lambda c, r, fn=fn: fn(c))
        frames.append(sheet.Frame(img, reg[0], reg[1], [], "%s_%d" % (os.path.basename(name), i + 1)))
    sheet.write_anim(os.path.join(out, name + ".anm"), os.path.basename(name), frames, script, sheet_reg=img_reg)


def build_items(out):
    acc = os.path.join(out, "accessories")
    png(acc, "heart1", 16, 15, 8, 7, lambda c: heart(c, 6.5, P["heart"], 1.0))
    png(acc, "heart2", 16, 15, 8, 7, lambda c: heart(c, 6.5, P["heart"], 0.5))
    png(acc, "heart3", 16, 15, 8, 7, lambda c: heart(c, 6.5, P["heart"], 0.0))

    def menu(c, open_):
        if open_:
            shape(c, "poly", (160, 40, 40), [(-12, -9), (0, -7), (12, -9), (12, 9), (0, 11), (-12, 9)], light=0.2)
            shape(c, "poly", "paper", [(-10, -7), (-1, -5.5), (-1, 9), (-10, 7.5)], shaded=False, width=1.0)
            shape(c, "poly", "paper", [(10, -7), (1, -5.5), (1, 9), (10, 7.5)], shaded=False, width=1.0)
            for y in (-3, 0, 3):
                line(c, [(-8, y), (-3, y + 0.5)], "ink_soft", 0.9)
                line(c, [(3, y + 0.5), (8, y)], "ink_soft", 0.9)
        else:
            shape(c, "rrect", (160, 40, 40), -9, -5, 18, 10, 2, light=0.25)
            shape(c, "rrect", P["gold"], -3, -2, 6, 4, 1, shaded=False, width=0.8)
    png(acc, "menu_up", 28, 24, 14, 12, lambda c: menu(c, True))
    png(acc, "menu_down", 22, 14, 11, 7, lambda c: menu(c, False))

    def tray(c):
        shape(c, "ellipse", P["steel"], 0, 4, 15, 5, light=0.4)
        shape(c, "ellipse", (250, 250, 246), 0, 0, 11, 5, light=0.1, width=1.2)
        shape(c, "ellipse", "white", 0, -6, 11, 7, light=0.4, width=1.2)  # dish cover
        dot(c, 0, -13, 1.8, P["steel_d"])
    png(acc, "foodtray", 34, 26, 17, 15, tray)

    def ticket(c):
        shape(c, "poly", "paper", [(-7, -9), (7, -9), (7, 8), (4, 10), (1, 8), (-2, 10), (-5, 8), (-7, 10)], light=0.1)
        for y in (-5, -2, 1, 4):
            line(c, [(-4, y), (4, y)], "ink_soft", 0.9)
    png(acc, "ticket", 18, 22, 9, 11, ticket)

    def dishes(c):
        for i in range(3):
            shape(c, "ellipse", (244, 240, 232), 0, 4 - i * 3, 11, 4, light=0.1, width=1.2)
        dot(c, 2, -3, 1.2, P["bread"])
        line(c, [(-8, -6), (4, -9)], P["steel_d"], 1.4)
    png(acc, "dirty_dishes", 26, 20, 13, 11, dishes)

    ui = os.path.join(out, "ui")

    def badge(c):
        shape(c, "rrect", "white", -9, -6, 19, 12, 4, light=0.1)
    png(ui, "traynumber", 22, 14, 11, 7, badge)

    def sign(c, hi):
        colour = P["gold"] if hi else (250, 244, 228)
        shape(c, "poly", P["wood_d"], [(-14, 14), (14, 14), (10, 10), (-10, 10)], shaded=False, width=1.2)
        shape(c, "rrect", colour, -17, -17, 33, 28, 6, light=0.3)
        shape(c, "rrect", "white", -15, -15, 29, 24, 5, shaded=False, outline=False, alpha=0.5 if not hi else 0.3)
    png(ui, "tablenumber_a", 38, 34, 19, 19, lambda c: sign(c, False))
    png(ui, "tablenumber_b", 38, 34, 19, 19, lambda c: sign(c, True))

    def paid(c):
        shape(c, "rrect", (240, 250, 236), -10, -7, 20, 14, 2, light=0.1)
        check(c, 6)
    png(ui, "check", 24, 18, 12, 9, paid)
    png(ui, "checkmark", 22, 20, 11, 10, lambda c: check(c, 8, (90, 200, 90)))

    def closed(c):
        # the word goes in the band (0, 8)-(60, 28) of the picture: keep that blank
        shape(c, "rrect", (190, 60, 50), -31, -17, 62, 34, 7, light=0.25)
        shape(c, "rrect", (250, 240, 222), -29, -10, 58, 20, 4, shaded=False, width=1.0)
        dot(c, -26, -14, 1.6, P["brass"])
        dot(c, 26, -14, 1.6, P["brass"])
    png(ui, "closed", 64, 36, 32, 18, closed)

    def timer(c, on):
        # upper-right quarter of the dial, corner at the bottom-left
        c.move_to(0, 0)
        c.arc(0, 0, 26, -math.pi / 2, 0)
        c.close_path()
        fill_shaded(c, (250, 200, 70) if on else (214, 206, 196), -26, 0, light=0.35, width=1.6)
        for k in range(1, 3):
            a = -math.pi / 2 + k * math.pi / 6
            line(c, [(20 * math.cos(a), 20 * math.sin(a)), (24 * math.cos(a), 24 * math.sin(a))], "ink", 1.4)
    png(ui, "ui_timer_on", 28, 28, 0, 28, lambda c: timer(c, True))
    png(ui, "ui_timer_off", 28, 28, 0, 28, lambda c: timer(c, False))

    def hand(c):
        # turns about pixel (5, 28); points up at angle 0
        shape(c, "poly", (180, 40, 40), [(0, 0), (3, 4), (1.5, 22), (-1.5, 22), (-3, 4)], light=0.3, width=1.2)
        shape(c, "ellipse", "ink", 0, 23, 3.2, 3.2, shaded=False, outline=False)
    png(ui, "ui_hand", 10, 32, 5, 5, hand)

    def dollar(c):
        coin(c, 9, 1.0)
        line(c, [(0, -6.5), (0, 6.5)], P["gold_d"], 1.4)
        c.move_to(3.5, -3.5)
        c.curve_to(0, -6, -5, -4, -3, -1)
        c.curve_to(-1, 1, 4, 0, 3.5, 3.5)
        c.curve_to(2, 6, -2, 6, -4, 4)
        c.set_source_rgb(*D.rgb("ink"))
        c.set_line_width(1.6)
        c.stroke()
    png(ui, "dollar", 22, 22, 11, 11, dollar)

    def tbox(c):
        shape(c, "rrect", (252, 246, 230), -140, -60, 280, 120, 14, light=0.05, width=2.4)
        shape(c, "rrect", (252, 246, 230), -134, -54, 268, 108, 10, shaded=False, width=1.0, ink=(220, 180, 120))
    png(ui, "tutorialbox", 284, 124, 142, 62, tbox)

    def arrow(c):
        # points down at angle 0
        shape(c, "poly", (240, 120, 40), [(-7, -20), (7, -20), (7, 2), (15, 2), (0, 20), (-15, 2), (-7, 2)], light=0.35, width=2.0)
    png(ui, "tutorialarrow", 34, 44, 17, 22, arrow)

    def ring(c):
        # the right-hand arc of a ring, as tall as the texture
        c.arc(-20, 0, 30, -0.72, 0.72)
        c.set_source_rgba(1.0, 0.55, 0.2, 1.0)
        c.set_line_width(4)
        c.stroke()
        c.arc(-20, 0, 30, -0.72, 0.72)
        c.set_source_rgba(1.0, 0.9, 0.5, 1.0)
        c.set_line_width(1.5)
        c.stroke()
    png(ui, "noisering", 14, 40, 2, 20, ring)

    bub = os.path.join(ui, "bubbles")

    def bubble(c):
        shape(c, "poly", "white", [(-4, 12), (2, 12), (-6, 19)], shaded=False, width=1.5)
        shape(c, "ellipse", "white", 0, 0, 15, 13, light=0.0, dark=-0.12, width=1.6)
    png(bub, "request_bubble", 34, 36, 17, 15, bubble)

    def mop(c):
        line(c, [(6, -10), (-2, 6)], "ink", 3.0)
        line(c, [(6, -10), (-2, 6)], P["wood"], 1.6)
        shape(c, "poly", (120, 170, 220), [(-8, 4), (2, 6), (0, 10), (-9, 9)], light=0.3, width=1.2)
    png(bub, "request_mop", 22, 24, 11, 12, mop)

    # chair colour flags: one frame per seat colour
    frames = []
    for ci, cname in enumerate(D.SEAT_COLOURS):
        def fn(c, col=P[cname]):
            line(c, [(0, 0), (0, -20)], "ink", 2.4)
            line(c, [(0, 0), (0, -20)], P["brass"], 1.2)
            shape(c, "poly", col, [(0, -20), (15, -16), (0, -11)], light=0.3, width=1.2)
        img, _ = sheet.render(20, 26, 2, 23, lambda cc, r, fn=fn: fn(cc))
        frames.append(sheet.Frame(img, 2, 23, [], cname))
    sheet.write_anim(os.path.join(ui, "chairflags.anm"), "chairflags", frames, None)


def build_effects(out):
    ui = os.path.join(out, "ui")
    # coin flip: 8 frames of a turning coin, looped (the heart icon is replaced while it plays)
    n = 8
    anim(out, "ui/coinflip", 22, 22, (11, 11),
         [lambda c, k=k: coin(c, 8, abs(math.cos(k * math.pi / n))) for k in range(n)],
         sheet.clip_script([("DoAnim", "delay(60) while true do frames{1,2,3,4,5,6,7,8} end")]))
    # heart grow: a heart swelling and rising, then fading (default script, finite)
    anim(out, "ui/heartgrow", 40, 48, (20, 30),
         [lambda c, k=k: (c.translate(0, -k * 2.5), heart(c, 4 + k * 1.3, P["heart"], 1.0)) for k in range(8)],
         sheet.clip_script([("DoAnim", "delay(60) frames{1,2,3,4,5,6} fadeout(2) frames{7,8}")]))
    # anger smoke: dark puffs
    anim(out, "ui/angersmoke", 48, 40, (24, 24),
         [lambda c, k=k: _smoke(c, k) for k in range(6)],
         sheet.clip_script([("DoAnim", "delay(90) frames{1,2,3,4,5,6}"),
                            ("LoopAnim", "delay(90) frames{1,2,3,4,5,6}")]))
    anim(out, "ui/foodpoof", 48, 40, (24, 20), [lambda c, k=k: puff(c, k, 6, (255, 246, 220)) for k in range(6)])
    anim(out, "ui/personpoof", 64, 64, (32, 40), [lambda c, k=k: puff(c, k, 7, (236, 230, 246), 8, 26) for k in range(7)])

    # coin jar: frame 0 empty, 1-4 toward the goal, 5-9 toward and beyond the expert score
    def jar(c, k):
        shape(c, "rrect", (200, 230, 240), -18, -26, 36, 46, 10, light=0.3, alpha=0.9)
        level = k / 9.0
        if k > 0:
            top = 16 - 38 * level
            c.save()
            rrect_path(c, -16, -24, 32, 42, 9)
            c.clip()
            c.rectangle(-20, top, 40, 40)
            fill_shaded(c, P["gold"], top, 20, light=0.4, width=1.0)
            for i in range(int(level * 6) + 1):
                line(c, [(-12 + (i % 3) * 8, top + 2 + (i // 3) * 6), (-6 + (i % 3) * 8, top + 2 + (i // 3) * 6)], P["gold_d"], 1.0)
            c.restore()
        if k >= 5:
            star_path(c, 12, -24, 6, 2.5)
            fill_shaded(c, (255, 230, 90), -30, -18, width=1.0)
        shape(c, "rrect", (130, 90, 60), -13, -31, 26, 7, 2, light=0.3)
        rrect_path(c, -18, -26, 36, 46, 10)
        c.set_source_rgb(*D.rgb("ink"))
        c.set_line_width(1.6)
        c.stroke()
    anim(out, "ui/jar", 48, 60, (24, 32), [lambda c, k=k: jar(c, k) for k in range(10)], img_reg=JAR_POS)


def _smoke(c, k):
    t = k / 5.0
    for i in range(3):
        x = (i - 1) * 9
        y = -t * 12 - i % 2 * 3
        r = 4 + 5 * t
        shape(c, "ellipse", (90, 80, 86), x, y, r, r * 0.85, light=0.3, alpha=1.0 - t * 0.6, width=1.2)
    if k < 3:
        line(c, [(-6, 6), (-2, 2)], (220, 60, 50), 1.6)
        line(c, [(6, 6), (2, 2)], (220, 60, 50), 1.6)


def build(out):
    return [(build_items, (out,)), (build_effects, (out,))]
