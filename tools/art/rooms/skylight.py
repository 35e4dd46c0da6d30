"""The skylight restaurant: a glass roof on slim steel arches with the city beyond, walnut
panelling with brass, marble columns, a marble floor with a rosette, a red carpet and rope."""

import math

import cairo

from artlib import draw as D, figure as F
from artlib.draw import P, shape, line, dot, rrect_path, fill_shaded, star_path
from rooms import common as C

NAME = "skylight"
CHEF = (430, 99)
FLOOR_Y = 152
CHAIR_SLOT = 5
GLASS_BOTTOM = 92
STEEL = (60, 64, 78)
WALNUT = (96, 58, 40)
BRASS = (222, 180, 90)
# bays of the glass wall: (x0, x1); the kitchen's hood stands in the middle
BAYS = [(0, 96), (100, 196), (200, 292), (588, 690), (694, 800)]


def _floor(ctx):
    r = C.rng(51)
    cols = [(244, 238, 228), (222, 212, 204)]
    C.tiles(ctx, 0, FLOOR_Y, 800, 600, 75, lambda i, j: D.mix(cols[(i + j) % 2], (236, 226, 214), float(r.uniform(0, 0.3))),
            grout=(176, 166, 156), gw=1.5)
    # veins
    ctx.save()
    ctx.rectangle(0, FLOOR_Y, 800, 450)
    ctx.clip()
    for i in range(40):
        x, y = float(r.uniform(0, 800)), float(r.uniform(FLOOR_Y, 600))
        ctx.move_to(x, y)
        ctx.curve_to(x + float(r.uniform(-30, 30)), y + float(r.uniform(-10, 20)), x + float(r.uniform(-40, 40)),
                     y + float(r.uniform(0, 30)), x + float(r.uniform(-50, 50)), y + float(r.uniform(10, 40)))
        ctx.set_source_rgba(0.55, 0.5, 0.5, 0.25)
        ctx.set_line_width(0.8)
        ctx.stroke()
    # black diamonds at the corners of the squares
    for j in range(8):
        for i in range(12):
            cx, cy = i * 75, FLOOR_Y + j * 75
            shape(ctx, "poly", (50, 48, 56), [(cx, cy - 9), (cx + 9, cy), (cx, cy + 9), (cx - 9, cy)], light=0.3, width=0.8)
    ctx.restore()
    # the rosette in the middle of the room
    cx, cy = 460, 380
    for rr, col in ((70, (50, 48, 56)), (64, (236, 226, 214)), (54, (160, 60, 70))):
        shape(ctx, "ellipse", col, cx, cy, rr, rr * 0.55, light=0.15, width=1.0)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(1, 0.55)
    star_path(ctx, 0, 0, 48, 18, 8)
    ctx.restore()
    fill_shaded(ctx, (236, 206, 120), cy - 30, cy + 30, light=0.3, width=1.0)
    # light reflections from the glass roof
    for x in (120, 330, 620):
        g = cairo.LinearGradient(x, 0, x + 60, 0)
        g.add_color_stop_rgba(0, 1, 1, 1, 0)
        g.add_color_stop_rgba(0.5, 1, 1, 1, 0.18)
        g.add_color_stop_rgba(1, 1, 1, 1, 0)
        ctx.rectangle(x, FLOOR_Y, 60, 300)
        ctx.set_source(g)
        ctx.fill()


def _glass_wall(ctx):
    # the frame: a steel transom at the glass's foot, mullions with round-arched heads
    for (a, b) in BAYS:
        w = b - a
        ctx.new_sub_path()
        rrect_path(ctx, a + 4, 4, w - 8, GLASS_BOTTOM - 4, 3)
        ctx.set_source_rgb(*D.rgb(STEEL))
        ctx.set_line_width(5)
        ctx.stroke()
        line(ctx, [(a + w / 2, 4), (a + w / 2, GLASS_BOTTOM)], STEEL, 2.4)
        line(ctx, [(a + 4, GLASS_BOTTOM * 0.45), (b - 4, GLASS_BOTTOM * 0.45)], STEEL, 2.0)
        ctx.new_sub_path()
        ctx.arc(a + w / 2, GLASS_BOTTOM * 0.45, w / 2 - 6, math.pi, 2 * math.pi)
        ctx.set_line_width(2.0)
        ctx.stroke()
        # glints on the glass
        line(ctx, [(a + 14, GLASS_BOTTOM - 6), (a + 30, 12)], "white", 3.0, 0.25)
    C.box(ctx, -4, GLASS_BOTTOM - 2, 808, 8, STEEL, r=1, light=0.35)


def _door(ctx):
    x, y, w, h = C.DOOR
    C.box(ctx, x - 5, y + 24, w + 10, h - 20, BRASS, r=2, light=0.4)
    for dx in (0, w / 2):
        C.box(ctx, x + dx + 2, y + 28, w / 2 - 4, h - 30, (36, 40, 52), r=2, light=0.3)
        C.glass(ctx, x + dx + 6, y + 32, w / 2 - 12, h - 46, r=2, tint=(150, 176, 200))
    for sx in (x + w / 2 - 6, x + w / 2 + 4):
        C.box(ctx, sx, y + 70, 3, 30, BRASS, r=1, light=0.5, width=1.0)
    C.box(ctx, x - 8, y + 14, w + 16, 12, BRASS, r=2, light=0.4)
    D.text_blob(ctx, x + 20, y + 17, 4, (60, 40, 30))


def _kitchen(ctx, top):
    x0, x1 = 300, 580
    C.box(ctx, x0 - 4, 0, x1 - x0 + 8, top + 2, (56, 60, 72), r=0, light=0.15)
    C.grad_rect(ctx, x0 + 4, 6, x1 - x0 - 8, top - 6, (200, 204, 212), (170, 174, 184))
    for x in range(x0 + 4, x1 - 4, 24):
        line(ctx, [(x, 6), (x, top)], (156, 160, 170), 1.0)
    # the hood with its lamps, a rack of copper pans, a glass-fronted wine fridge
    shape(ctx, "poly", (214, 218, 226), [(x0 + 40, 6), (x1 - 40, 6), (x1 - 20, 34), (x0 + 20, 34)], light=0.35)
    for lx in range(x0 + 50, x1 - 40, 45):
        dot(ctx, lx, 36, 7, (255, 230, 160), 0.3)
        shape(ctx, "ellipse", (255, 236, 170), lx, 35, 4, 2, shaded=False, width=0.8)
    line(ctx, [(x0 + 30, 48), (x0 + 130, 48)], (120, 124, 136), 2.0)
    for i in range(4):
        px = x0 + 40 + i * 26
        line(ctx, [(px, 48), (px, 54)], "ink", 1.0)
        shape(ctx, "ellipse", (200, 110, 70), px, 54 + 6, 7 + (i % 2) * 2, 6, light=0.45, width=1.0)
    C.box(ctx, x1 - 64, 46, 52, top - 46, (50, 54, 64), r=2)
    C.glass(ctx, x1 - 60, 50, 44, top - 56, r=1, tint=(120, 140, 170), streaks=False)
    for j in range(4):
        for i in range(4):
            dot(ctx, x1 - 54 + i * 11, 58 + j * 11, 2.6, [(120, 30, 50), (230, 220, 150)][(i + j) % 2])


def background(ctx):
    _floor(ctx)
    # red carpet where guests wait, between brass posts and a velvet rope
    C.rug(ctx, 30, 166, 110, 330, (170, 36, 50), (236, 196, 110), r=2)
    for y in (180, 300, 420):
        C.box(ctx, 150, y - 26, 6, 28, BRASS, r=2, light=0.5)
        shape(ctx, "ellipse", BRASS, 153, y - 28, 5, 5, light=0.5, width=1.0)
        shape(ctx, "ellipse", BRASS, 153, y + 2, 8, 3, light=0.4, width=1.0)
    for y0, y1 in ((180, 300), (300, 420)):
        ctx.move_to(153, y0 - 22)
        ctx.curve_to(160, (y0 + y1) / 2 - 16, 160, (y0 + y1) / 2 - 16, 153, y1 - 22)
        ctx.set_source_rgb(*D.rgb((170, 30, 44)))
        ctx.set_line_width(3.2)
        ctx.stroke()
    # walnut panelling under the glass, brass rails, marble columns
    C.rect(ctx, 0, GLASS_BOTTOM, 800, FLOOR_Y - GLASS_BOTTOM, WALNUT)
    for x in range(0, 800, 50):
        shape(ctx, "rrect", D.shade(WALNUT, 0.08), x + 5, GLASS_BOTTOM + 12, 40, FLOOR_Y - GLASS_BOTTOM - 20, 2, light=0.15, dark=-0.2,
              width=1.0)
    C.box(ctx, -4, FLOOR_Y - 10, 808, 4, BRASS, r=1, light=0.5, width=1.0)
    C.box(ctx, -4, GLASS_BOTTOM + 4, 808, 4, BRASS, r=1, light=0.5, width=1.0)
    for x in (98, 198, 590, 692):
        C.box(ctx, x - 6, 0, 12, FLOOR_Y, (236, 230, 222), r=1, light=0.35)
        line(ctx, [(x - 2, 0), (x - 2, FLOOR_Y)], (200, 190, 180), 1.0)
        C.box(ctx, x - 9, FLOOR_Y - 12, 18, 12, (220, 212, 202), r=1, light=0.3)
    line(ctx, [(0, FLOOR_Y), (800, FLOOR_Y)], "ink", 2.0)
    C.floor_edge(ctx, FLOOR_Y, alpha=0.3)
    top = CHEF[1] + 16
    _kitchen(ctx, top)
    C.counter(ctx, top, 10, (240, 236, 230), (40, 42, 52), front_fn=_counter_front, bottom=162)
    C.vignette(ctx, alpha=0.15, colour=(0.1, 0.08, 0.15))
    _cut_glass(ctx)
    _door(ctx)


def _counter_front(ctx, x, y, w, h):
    line(ctx, [(x, y + h * 0.5), (x + w, y + h * 0.5)], BRASS, 1.6)
    for px in range(int(x) + 20, int(x + w), 40):
        dot(ctx, px, y + h * 0.5, 2.0, BRASS)


def _cut_glass(ctx):
    """The glass roof is see-through: the scrolling city lies behind the background."""
    def path():
        for (a, b) in BAYS:
            rrect_path(ctx, a + 4, 4, b - a - 8, GLASS_BOTTOM - 6, 3)
    C.clear(ctx, path)
    _glass_wall(ctx)
    C.box(ctx, -4, -2, 808, 6, STEEL, r=0, light=0.3)


DECOR = {
    1: (112, 102, 70, 38),     # a modern canvas on the panelling, left
    2: (604, 100, 40, 36),     # brass sconce on the right panelling
    3: (248, 0, 44, 70),       # crystal chandelier hanging in the glass bay
    4: (0, 490, 48, 110),      # tall vase with lilies, bottom-left
    5: (700, 104, 94, 26),     # glass shelf with bottles and glasses
    6: (104, 84, 180, 18),     # crystal garland along the transom
    7: (752, 504, 48, 96),     # sculpture on a plinth, bottom-right
    8: (206, 104, 70, 34),     # brass plaque
}


def piece(ctx, k, v, w, h):
    if k == 1:      # canvas: colour blocks, a bigger abstract, a gilt-framed portrait of the city
        if v == 2:
            C.box(ctx, 0, 0, w, h, P["gold"], r=1, light=0.4)
        C.flat(ctx, 3 if v == 2 else 1, 3 if v == 2 else 1, w - (6 if v == 2 else 2), h - (6 if v == 2 else 2), (246, 242, 234), 0)
        if v == 0:
            C.flat(ctx, 8, 8, 18, h - 16, (200, 60, 60), 0, 0.8)
            C.flat(ctx, 30, 12, 30, 10, (60, 90, 170), 0, 0.8)
        elif v == 1:
            shape(ctx, "ellipse", (240, 180, 60), w * 0.35, h * 0.5, 12, 12, shaded=False, width=0.8)
            C.flat(ctx, w * 0.5, 6, 22, h - 12, (60, 90, 170), 0, 0.8)
            line(ctx, [(6, h - 8), (w - 6, 8)], (200, 60, 60), 2.4)
        else:
            C.grad_rect(ctx, 4, 4, w - 8, h - 8, (120, 130, 200), (250, 190, 150))
            for i in range(6):
                bh = 10 + (i * 7) % 14
                C.flat(ctx, 8 + i * 10, h - 8 - bh, 8, bh, (80, 80, 120), 0, 0.6)
                for wy in range(int(h - 6 - bh), int(h - 9), 4):
                    dot(ctx, 11 + i * 10, wy, 0.8, (255, 230, 150))
    elif k == 2:    # sconce: a brass cup, a double arm, crystal drops
        C.box(ctx, w / 2 - 3, 8, 6, h - 10, BRASS, r=2, light=0.5, width=1.0)
        arms = [0] if v == 0 else [-1, 1]
        for s in arms:
            ax = w / 2 + s * 12
            line(ctx, [(w / 2, h / 2), (ax, h / 2 - 4)], BRASS, 2.0)
            shape(ctx, "poly", (250, 240, 220), [(ax - 6, h / 2 - 18), (ax + 6, h / 2 - 18), (ax + 4, h / 2 - 6), (ax - 4, h / 2 - 6)],
                  light=0.3, width=1.0)
            dot(ctx, ax, h / 2 - 12, 6, (255, 230, 150), 0.35)
            if v == 2:
                for dy in (0, 4):
                    dot(ctx, ax, h / 2 - 2 + dy, 1.4, (200, 230, 250))
    elif k == 3:    # chandelier: three lights, five, a tiered crystal one
        line(ctx, [(w / 2, 0), (w / 2, 20)], BRASS, 1.6)
        tiers = 1 if v < 2 else 2
        for t in range(tiers):
            y = 26 + t * 16
            span = w / 2 - 4 - t * 8
            ctx.move_to(w / 2 - span, y)
            ctx.curve_to(w / 2 - span / 2, y + 8, w / 2 + span / 2, y + 8, w / 2 + span, y)
            ctx.set_source_rgb(*D.rgb(BRASS))
            ctx.set_line_width(1.8)
            ctx.stroke()
            n = 3 if v == 0 else 5
            for i in range(n):
                x = w / 2 - span + i * 2 * span / (n - 1)
                dot(ctx, x, y - 4, 5, (255, 230, 150), 0.35)
                shape(ctx, "rrect", (250, 246, 236), x - 1.5, y - 7, 3, 6, 1, shaded=False, width=0.6)
                if v >= 1:
                    dot(ctx, x, y + 4, 1.4, (200, 230, 250))
        if v == 2:
            for i in range(5):
                dot(ctx, w / 2 - 8 + i * 4, h - 6 + (i % 2) * 3, 1.8, (200, 230, 250))
    elif k == 4:    # tall vase: one lily, a spray, an urn with an arrangement
        col = [(60, 70, 90), (230, 230, 236), (236, 206, 120)][v]
        shape(ctx, "poly", col, [(w / 2 - 8, h - 56), (w / 2 + 8, h - 56), (w / 2 + 12, h - 4), (w / 2 - 12, h - 4)], smooth=v == 2,
              light=0.4)
        n = 1 + 2 * v
        for i in range(n):
            a = -math.pi / 2 + (i - (n - 1) / 2) * 0.35
            ex, ey = w / 2 + 40 * math.cos(a), h - 56 + 40 * math.sin(a)
            line(ctx, [(w / 2, h - 56), (ex, ey)], (70, 130, 70), 1.6)
            for j in range(5):
                b = j * 2 * math.pi / 5
                shape(ctx, "ellipse", (250, 250, 246) if i % 2 == 0 else (246, 170, 190), ex + 4 * math.cos(b), ey + 4 * math.sin(b),
                      3, 2, shaded=False, width=0.6)
            dot(ctx, ex, ey, 1.4, (240, 190, 60))
    elif k == 5:    # glass shelf: two bottles, bottles and glasses, a lit display
        if v == 2:
            shape(ctx, "rrect", (200, 230, 240), 2, h / 2 - 2, w - 4, 3, 1, light=0.4, width=0.8, alpha=0.9)
            for i in range(6):
                C.box(ctx, 6 + i * 14, 2, 5, h / 2 - 4, [(110, 30, 50), (60, 90, 60), (236, 220, 150)][i % 3], r=1, width=0.8)
        shape(ctx, "rrect", (200, 230, 240), 2, h - 5, w - 4, 3, 1, light=0.4, width=0.8, alpha=0.9)
        n = 2 + v * 2
        top = h / 2 + 2 if v == 2 else 6
        for i in range(n):
            x = 8 + i * (w - 16) / n
            if i % 2 and v >= 1:
                ctx.move_to(x, top + 2)
                ctx.line_to(x + 8, top + 2)
                ctx.line_to(x + 4, top + 8)
                ctx.close_path()
                fill_shaded(ctx, (220, 236, 246), top + 2, top + 8, width=0.8, alpha=0.8)
                line(ctx, [(x + 4, top + 8), (x + 4, h - 6)], "ink", 0.9)
            else:
                C.box(ctx, x, top, 8, h - 5 - top, [(110, 30, 50), (60, 90, 60), (236, 220, 150)][i % 3], r=2, width=1.0)
                C.flat(ctx, x + 1, top + (h - 5 - top) * 0.4, 6, 4, (250, 246, 236), 0, 0.5)
    elif k == 6:    # garland: a few crystals, a string, two strings with lights
        for s in range(1 + (v >= 1) + (v == 2)):
            ctx.move_to(0, 2 + s * 3)
            for i in range(4):
                ctx.curve_to(i * w / 4 + w / 12, 12 + s * 2, i * w / 4 + w / 6, 12 + s * 2, (i + 1) * w / 4, 2 + s * 3)
            ctx.set_source_rgba(*D.rgb((200, 220, 236)), 0.9)
            ctx.set_line_width(1.0)
            ctx.stroke()
        n = 6 + 6 * v
        for i in range(n):
            x = (i + 0.5) * w / n
            dot(ctx, x, 9 + 2 * math.sin(i * 1.7), 1.8, (210, 236, 250))
            if v == 2 and i % 2:
                dot(ctx, x, 9, 4.0, (255, 236, 170), 0.4)
    elif k == 7:    # on the plinth: a small vase, a marble bust, a gilded bust with palm fronds
        C.box(ctx, 6, h - 40, w - 12, 38, (236, 230, 222), r=1, light=0.3)
        C.box(ctx, 3, h - 44, w - 6, 6, (220, 212, 202), r=1)
        if v >= 1:
            line(ctx, [(9, h - 32), (w - 9, h - 32)], (200, 190, 180), 1.0)
            line(ctx, [(9, h - 12), (w - 9, h - 12)], (200, 190, 180), 1.0)
        if v == 0:
            shape(ctx, "poly", (60, 70, 90), [(w / 2 - 5, h - 44), (w / 2 + 5, h - 44), (w / 2 + 7, h - 58), (w / 2 - 7, h - 58)], light=0.4)
        else:
            col = (236, 230, 222) if v == 1 else P["gold"]
            shape(ctx, "poly", col, [(w / 2 - 10, h - 44), (w / 2 + 10, h - 44), (w / 2 + 6, h - 58), (w / 2 - 6, h - 58)], light=0.4)
            shape(ctx, "ellipse", col, w / 2, h - 66, 7, 9, light=0.4)
            dot(ctx, w / 2 - 4, h - 67, 0.9, D.shade(col, -0.4))
        if v == 2:
            for i in range(5):
                line(ctx, [(w - 8, h - 44), (w - 8 + (i - 2) * 6, h - 84 + abs(i - 2) * 6)], (70, 130, 70), 1.8)
                shape(ctx, "ellipse", (80, 150, 80), w - 8 + (i - 2) * 6, h - 84 + abs(i - 2) * 6, 3, 1.6, shaded=False, width=0.6)
    elif k == 8:    # plaque: plain brass, with a star and lettering, three stars and a laurel
        C.box(ctx, 2, 2, w - 4, h - 4, BRASS, r=3, light=0.45)
        C.flat(ctx, 6, 6, w - 12, h - 12, (60, 40, 40) if v else BRASS, 2, 0.8)
        if v >= 1:
            D.text_blob(ctx, 12, h - 11, 3, (236, 206, 120))
        n = [0, 1, 3][v]
        for i in range(n):
            star_path(ctx, w / 2 + (i - (n - 1) / 2) * 14, h / 2 - (2 if v == 1 else 0), 6, 2.6)
            fill_shaded(ctx, P["gold"], 0, h, width=0.8)
        if v == 1:
            line(ctx, [(18, h - 10), (w - 18, h - 10)], BRASS, 1.2)
        if v == 2:
            for s in (-1, 1):
                for j in range(4):
                    shape(ctx, "ellipse", (120, 170, 90), w / 2 + s * (24 - j * 2), h / 2 + 6 - j * 4, 3, 1.6, shaded=False, width=0.6)


def chef_look():
    return F.Look(hair_style="short", hair=(120, 90, 70), shirt=(252, 252, 250), shirt_style="blazer", width=17.0,
                  belly=1.0, moustache=(120, 90, 70), pants=(40, 40, 50), skin="skin1", scale=1.08, collar=(40, 40, 50))


def chef_hat(ctx, hands, g, k):
    # a tall pleated toque, and the plate he finishes with a flourish
    hx, hy = 0, g["head"][1] - g["head_r"]
    shape(ctx, "poly", "white", [(hx - 8, hy + 1), (hx + 8, hy + 1), (hx + 11, hy - 20), (hx - 11, hy - 20)], light=0.15)
    shape(ctx, "ellipse", "white", hx, hy - 21, 12, 5, light=0.2)
    for dx in (-5, 0, 5):
        line(ctx, [(hx + dx, hy - 1), (hx + dx * 1.3, hy - 18)], (220, 220, 226), 1.0)
    l = hands.get("left")
    if l:
        shape(ctx, "ellipse", (250, 250, 246), l[0] - 4, l[1] - 2, 10, 3, light=0.2, width=1.0)
        dot(ctx, l[0] - 4, l[1] - 4, 2.4, [(200, 60, 60), (120, 190, 70), (240, 200, 80)][k % 3])


def chef_frames():
    out = []
    for k in range(6):
        a = (1.5, [0.6, 1.4, 2.2, 2.6, 1.8, 0.8][k])
        out.append(F.Pose(view="front", arms_front=a, mouth="smile" if k != 3 else "open", head_tilt=0.06 * (k % 2),
                          bob=-0.6 * (k % 2)))
    return out


AMBIENT_H = 200


def ambient(ctx):
    """The city at dusk, 800 wide and seamless: drawn three times, 800 px apart."""
    h = AMBIENT_H
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *D.rgb((70, 90, 170)))
    g.add_color_stop_rgb(0.55, *D.rgb((190, 130, 170)))
    g.add_color_stop_rgb(1, *D.rgb((250, 180, 130)))
    ctx.rectangle(0, 0, 800, h)
    ctx.set_source(g)
    ctx.fill()
    r = C.rng(55)
    towers = []
    x = 0
    while x < 800:
        w = int(r.randint(26, 52))
        top = int(r.randint(14, 80))
        towers.append((x, w, top, int(r.randint(0, 3))))
        x += w + int(r.randint(0, 8))
    far = [(int(r.randint(0, 800)), int(r.randint(30, 60)), int(r.randint(40, 90))) for _ in range(14)]
    for dx in (-800, 0, 800):
        ctx.save()
        ctx.translate(dx, 0)
        for i in range(5):
            cx = 60 + i * 170
            cy = 22 + (i * 31) % 40
            for k in range(3):
                shape(ctx, "ellipse", (250, 220, 230), cx + k * 18, cy - (k % 2) * 5, 24, 8, shaded=False, outline=False, alpha=0.5)
        for (fx, fw, ftop) in far:
            C.rect(ctx, fx, ftop, fw, h - ftop, (150, 120, 170), 0.7)
        for (tx, tw, ttop, kind) in towers:
            col = [(60, 64, 96), (76, 70, 110), (52, 58, 84)][kind % 3]
            shape(ctx, "rrect", col, tx, ttop, tw, h - ttop + 4, 1, light=0.12, width=1.2, ink=(30, 30, 50))
            if kind == 0:
                line(ctx, [(tx + tw / 2, ttop), (tx + tw / 2, ttop - 12)], (30, 30, 50), 1.4)
                dot(ctx, tx + tw / 2, ttop - 12, 1.6, (255, 90, 90))
            for wy in range(ttop + 6, h - 4, 9):
                for wx in range(tx + 4, tx + tw - 6, 8):
                    lit = ((wx * 7 + wy * 13) // 5) % 3 != 0
                    ctx.rectangle(wx, wy, 4, 5)
                    ctx.set_source_rgba(1.0, 0.88, 0.5, 0.85 if lit else 0.15)
                    ctx.fill()
        ctx.restore()
