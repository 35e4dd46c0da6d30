"""The cafe: a street-corner room with a shop window onto the street, striped paper over
beadboard, oak planks, a chalkboard menu and an espresso machine at the pass."""

import math

from artlib import draw as D, figure as F
from artlib.draw import P, shape, line, dot, rrect_path, fill_shaded, star_path
from rooms import common as C

NAME = "cafe"
CHEF = (440, 108)
FLOOR_Y = 150
CHAIR_SLOT = 5

WALL = ((252, 234, 200), (244, 214, 172))
WOOD = (156, 92, 62)


def _floor(ctx):
    r = C.rng(11)
    y = FLOOR_Y
    row = 0
    while y < 600:
        h = 30 + 2 * (row % 3)
        x = -((row * 97) % 160)
        while x < 800:
            w = 130 + int(r.randint(0, 90))
            tone = (214, 168, 116)
            tone = D.mix(tone, (190, 140, 90), float(r.uniform(0, 0.6)))
            C.rect(ctx, x, y, w, h, tone)
            line(ctx, [(x, y), (x, y + h)], (150, 104, 66), 1.2)
            # grain
            for k in range(2):
                gy = y + 8 + k * 11 + float(r.uniform(-2, 2))
                line(ctx, [(x + 10, gy), (x + w - 14, gy + float(r.uniform(-1.5, 1.5)))], D.shade(tone, -0.08), 0.8, 0.7)
            if r.uniform() < 0.25:
                shape(ctx, "ellipse", D.shade(tone, -0.15), x + w * 0.6, y + h * 0.5, 4, 2, shaded=False, width=0.6,
                      ink=D.shade(tone, -0.3))
            x += w
        line(ctx, [(0, y), (800, y)], (150, 104, 66), 1.4)
        y += h
        row += 1


def _street_window(ctx, x, y, w, h):
    # the street outside: sky, the building across, a lamp post, the pavement
    ctx.save()
    rrect_path(ctx, x, y, w, h, 4)
    ctx.clip()
    C.grad_rect(ctx, x, y, w, h, (170, 210, 236), (226, 236, 240))
    shape(ctx, "rrect", (196, 120, 96), x - 4, y + 18, w * 0.55, h, 0, light=0.1, width=1.0)
    shape(ctx, "rrect", (150, 170, 150), x + w * 0.58, y + 30, w * 0.5, h, 0, light=0.1, width=1.0)
    for i in range(3):
        for j in range(2):
            C.flat(ctx, x + 6 + i * 22, y + 26 + j * 24, 12, 15, (250, 232, 170) if (i + j) % 2 else (120, 150, 180), 1)
    for i in range(2):
        C.flat(ctx, x + w * 0.64 + i * 22, y + 40, 12, 15, (120, 150, 180), 1)
    C.rect(ctx, x, y + h - 14, w, 14, (190, 186, 176))
    line(ctx, [(x + w * 0.48, y + h - 14), (x + w * 0.48, y + 14)], (60, 66, 70), 2.4)
    shape(ctx, "ellipse", (250, 236, 170), x + w * 0.48, y + 12, 4, 5, light=0.3, width=1.0)
    ctx.restore()
    rrect_path(ctx, x, y, w, h, 4)
    ctx.set_source_rgba(1, 1, 1, 0.18)
    ctx.fill()
    for k in (0.3, 0.38):
        line(ctx, [(x + w * k, y + h), (x + w * k + 30, y)], "white", 4.0, 0.3)
    # frame, mullions
    rrect_path(ctx, x, y, w, h, 4)
    ctx.set_source_rgb(*D.rgb((90, 60, 40)))
    ctx.set_line_width(5)
    ctx.stroke()
    line(ctx, [(x + w / 2, y), (x + w / 2, y + h)], (90, 60, 40), 4)
    line(ctx, [(x, y + h * 0.42), (x + w, y + h * 0.42)], (90, 60, 40), 3)
    # window box with flowers
    C.box(ctx, x - 6, y + h + 2, w + 12, 10, (120, 74, 48), r=2)
    for i in range(11):
        fx = x + 2 + i * (w - 4) / 10.0
        dot(ctx, fx, y + h + 1, 4.2, (80, 150, 70))
        dot(ctx, fx + 2, y + h - 2, 2.4, [(236, 90, 90), (250, 210, 80), (250, 250, 250)][i % 3])
    # striped awning with a scalloped edge
    aw_y = y - 18
    for i in range(8):
        ax = x - 8 + i * (w + 16) / 8.0
        col = (206, 58, 52) if i % 2 == 0 else (252, 246, 232)
        ctx.move_to(ax, aw_y)
        ctx.line_to(ax + (w + 16) / 8.0, aw_y)
        ctx.line_to(ax + (w + 16) / 8.0, aw_y + 16)
        ctx.arc_negative(ax + (w + 16) / 16.0, aw_y + 16, (w + 16) / 16.0, 0, math.pi)
        ctx.close_path()
        fill_shaded(ctx, col, aw_y, aw_y + 22, light=0.2, width=1.0)
    line(ctx, [(x - 8, aw_y), (x + w + 8, aw_y)], "ink", 2.0)


def _door(ctx):
    x, y, w, h = C.DOOR
    C.box(ctx, x - 4, y - 4, w + 8, h + 6, (120, 74, 48), r=3)
    C.box(ctx, x, y, w, h, (52, 110, 86), r=3, light=0.2)
    C.glass(ctx, x + 9, y + 10, w - 18, 56, r=3)
    for py in (y + 76, y + 100):
        shape(ctx, "rrect", (52, 110, 86), x + 9, py, w - 18, 18, 2, light=-0.1, dark=0.15, width=1.0)
    # hanging "open" card and the brass handle, a bell over the door
    line(ctx, [(x + w / 2 - 8, y + 14), (x + w / 2, y + 8), (x + w / 2 + 8, y + 14)], "ink", 0.9)
    shape(ctx, "rrect", (250, 244, 226), x + w / 2 - 13, y + 14, 26, 12, 2, shaded=False, width=1.0)
    D.text_blob(ctx, x + w / 2 - 8, y + 18, 3, (200, 50, 50))
    shape(ctx, "ellipse", P["brass"], x + w - 10, y + 74, 3.2, 3.2, light=0.4, width=1.0)
    shape(ctx, "poly", P["brass"], [(x + w - 4, y - 2), (x + w + 4, y - 2), (x + w + 6, y + 8), (x + w - 6, y + 8)], light=0.4,
          width=1.0)


def _kitchen(ctx, top):
    x0, x1 = 312, 568
    C.box(ctx, x0 - 6, 16, x1 - x0 + 12, top - 10, (120, 74, 48), r=4)
    C.rect(ctx, x0, 22, x1 - x0, top - 18, (238, 242, 238))
    for j, y in enumerate(range(22, top, 9)):
        line(ctx, [(x0, y), (x1, y)], (206, 214, 210), 1.0)
        for x in range(x0 + (j % 2) * 9, x1, 18):
            line(ctx, [(x, y), (x, y + 9)], (206, 214, 210), 1.0)
    # shelf with cups, a pot rail, the espresso machine at the left
    C.box(ctx, x0 + 6, 40, 110, 5, P["wood"], r=1)
    for i in range(6):
        cx = x0 + 14 + i * 17
        shape(ctx, "rrect", [(250, 250, 246), (214, 70, 60), (80, 140, 200)][i % 3], cx, 30, 10, 10, 2, light=0.2, width=1.0)
    line(ctx, [(x1 - 120, 36), (x1 - 10, 36)], P["steel_d"], 2)
    for i, (dx, r_) in enumerate(((-100, 8), (-76, 10), (-48, 7), (-26, 9))):
        line(ctx, [(x1 + dx, 36), (x1 + dx, 42)], "ink", 1.0)
        shape(ctx, "ellipse", P["steel"] if i % 2 else (60, 60, 66), x1 + dx, 42 + r_ * 0.7, r_, r_ * 0.7, light=0.35, width=1.2)
    mx = x0 + 8
    C.box(ctx, mx, top - 50, 46, 50, P["steel"], r=4, light=0.45)
    C.box(ctx, mx + 4, top - 56, 38, 8, (196, 64, 56), r=2)
    for gx in (mx + 12, mx + 32):
        C.box(ctx, gx - 3, top - 22, 6, 10, (60, 60, 66), r=1)
    shape(ctx, "ellipse", (250, 250, 246), mx + 23, top - 38, 7, 7, light=0.1, width=1.0)
    line(ctx, [(mx + 23, top - 38), (mx + 26, top - 42)], "ink", 1.0)


def _chalkboard(ctx, x, y, w, h):
    C.box(ctx, x - 5, y - 5, w + 10, h + 10, (140, 90, 56), r=3)
    C.flat(ctx, x, y, w, h, (54, 66, 60), 2)
    for k in range(4):
        line(ctx, [(x + 10, y + 14 + k * 12), (x + 52 + (k % 2) * 14, y + 14 + k * 12)], (236, 236, 226), 1.6)
        dot(ctx, x + w - 14, y + 14 + k * 12, 2.2, P["yellow"])
    # a chalk coffee cup
    ctx.new_sub_path()
    rrect_path(ctx, x + w - 40, y + h - 24, 14, 12, 2)
    ctx.set_source_rgb(*D.rgb((236, 236, 226)))
    ctx.set_line_width(1.4)
    ctx.stroke()
    ctx.arc(x + w - 25, y + h - 18, 3.5, -math.pi / 2, math.pi / 2)
    ctx.stroke()


def background(ctx):
    _floor(ctx)
    C.rug(ctx, 22, 164, 126, 330, (170, 54, 48), (236, 196, 150), pattern=_rug_pattern)
    # door mat
    C.box(ctx, 14, 152, 74, 12, (120, 100, 70), r=3)
    # wall: striped paper, beadboard wainscot, moulding
    C.grad_rect(ctx, 0, 0, 800, FLOOR_Y, *WALL)
    for x in range(0, 800, 18):
        C.rect(ctx, x, 0, 7, 112, (255, 246, 226), 0.55)
    for x in range(9, 800, 18):
        for y in range(8, 108, 14):
            dot(ctx, x + 3, y, 0.9, (226, 170, 130))
    C.box(ctx, -4, 108, 808, 44, WOOD, r=0, light=0.12)
    for x in range(0, 800, 8):
        line(ctx, [(x, 116), (x, 150)], D.shade(WOOD, -0.2), 0.8)
    C.box(ctx, -4, 106, 808, 8, D.shade(WOOD, 0.1), r=1, light=0.3)
    C.box(ctx, -4, -2, 808, 7, (200, 140, 90), r=0, light=0.3)
    line(ctx, [(0, FLOOR_Y), (800, FLOOR_Y)], "ink", 2.0)
    C.floor_edge(ctx, FLOOR_Y)
    _door(ctx)
    _street_window(ctx, 150, 28, 132, 72)
    top = CHEF[1] + 16
    _kitchen(ctx, top)
    C.counter(ctx, top, 12, P["wood_l"], P["wood"], front_fn=_counter_front)
    _chalkboard(ctx, 630, 18, 104, 68)
    C.vignette(ctx)


def _rug_pattern(ctx, x, y, w, h):
    for yy in range(int(y) + 14, int(y + h), 28):
        star_path(ctx, x + w / 2, yy, 6, 2.5, 4)
        ctx.set_source_rgba(*D.rgb((236, 196, 150)), 0.6)
        ctx.fill()


def _counter_front(ctx, x, y, w, h):
    for px in range(int(x) + 6, int(x + w) - 20, 46):
        shape(ctx, "rrect", D.shade(P["wood"], 0.08), px, y + 4, 40, h - 8, 2, light=-0.1, dark=0.1, width=1.0)


# ---- decor -----------------------------------------------------------------------------

# piece number -> (x, y, w, h) of its top-left corner on screen and its size
DECOR = {
    1: (96, 22, 48, 40),      # picture between the door and the window
    2: (746, 12, 44, 44),     # wall clock
    3: (572, 0, 30, 60),      # hanging plant at the pass's corner
    4: (0, 506, 46, 94),      # potted plant, bottom-left corner
    5: (636, 94, 96, 20),     # shelf under the chalkboard
    6: (306, 2, 270, 18),     # string of lights over the pass
    7: (754, 516, 46, 84),    # coat stand, bottom-right corner
    8: (96, 70, 48, 30),      # small sign under the picture
}


def piece(ctx, k, v, w, h):
    if k == 1:      # a sketch in a thin frame, a landscape with a mat, a gilt painting
        frame = [(120, 74, 48), (60, 40, 30), P["gold"]][v]
        C.box(ctx, 1, 1, w - 2, h - 2, frame, r=2, light=0.35)
        C.flat(ctx, 5, 5, w - 10, h - 10, [(246, 240, 226), (250, 246, 236), (150, 190, 230)][v], 1)
        if v == 0:
            line(ctx, [(10, h - 12), (20, h - 22), (28, h - 16), (38, h - 24)], (120, 110, 100), 1.2)
        else:
            C.flat(ctx, 9, 9, w - 18, h - 18, (170, 210, 236), 0, 0.8)
            shape(ctx, "poly", (110, 160, 90), [(9, h - 9), (w * 0.35, h * 0.5), (w * 0.6, h * 0.64), (w - 9, h * 0.45), (w - 9, h - 9)],
                  shaded=False, width=0.8)
            dot(ctx, w * 0.7, h * 0.33, 3.5, P["yellow"])
        if v == 2:
            C.flat(ctx, w * 0.3, h * 0.52, 8, 7, (236, 120, 90), 0, 0.8)
            shape(ctx, "poly", (200, 60, 50), [(w * 0.3 - 1, h * 0.52), (w * 0.3 + 4, h * 0.44), (w * 0.3 + 9, h * 0.52)], shaded=False, width=0.8)
            shape(ctx, "ellipse", "white", w * 0.4, h * 0.3, 6, 2.5, shaded=False, outline=False)
            for i in range(0, int(w), 5):
                dot(ctx, i + 2.5, 2.5, 1.0, P["gold_d"])
                dot(ctx, i + 2.5, h - 2.5, 1.0, P["gold_d"])
    elif k == 2:    # wall clock: plain, with a wood rim, then a brass station clock
        rim = [(214, 64, 56), P["wood"], P["brass"]][v]
        ctx.new_sub_path()
        ctx.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
        fill_shaded(ctx, rim, 0, h, light=0.35)
        ctx.new_sub_path()
        ctx.arc(w / 2, h / 2, w / 2 - 7, 0, 2 * math.pi)
        fill_shaded(ctx, (252, 248, 236), 0, h, light=0.1, width=1.0)
        for i in range(12 if v else 4):
            a = i * 2 * math.pi / (12 if v else 4)
            dot(ctx, w / 2 + (w / 2 - 10) * math.cos(a), h / 2 + (w / 2 - 10) * math.sin(a), 1.0 if v else 1.4)
        line(ctx, [(w / 2, h / 2), (w / 2, h / 2 - 11)], "ink", 1.6)
        line(ctx, [(w / 2, h / 2), (w / 2 + 8, h / 2 + 2)], "ink", 1.6)
        if v == 2:
            line(ctx, [(w / 2, h / 2), (w / 2 - 4, h / 2 + 12)], (200, 40, 40), 0.9)
            for i in range(60):
                if i % 5:
                    a = i * 2 * math.pi / 60
                    line(ctx, [(w / 2 + (w / 2 - 8) * math.cos(a), h / 2 + (w / 2 - 8) * math.sin(a)),
                               (w / 2 + (w / 2 - 9.5) * math.cos(a), h / 2 + (w / 2 - 9.5) * math.sin(a))], "ink", 0.5)
            shape(ctx, "ellipse", P["brass"], w / 2, 3, 4, 3, light=0.4, width=0.8)
    elif k == 3:    # hanging plant: small pot, bigger with trailing leaves, then in flower
        line(ctx, [(w / 2, 0), (w / 2, 18)], "ink", 1.2)
        line(ctx, [(w / 2, 18), (5, 26)], "ink", 1.0)
        line(ctx, [(w / 2, 18), (w - 5, 26)], "ink", 1.0)
        pot = [(200, 120, 80), (236, 236, 226), (60, 110, 150)][v]
        shape(ctx, "poly", pot, [(3, 26), (w - 3, 26), (w - 7, 40), (7, 40)], light=0.3)
        if v == 2:
            for i in range(4):
                dot(ctx, 8 + i * 5, 33, 1.2, (250, 250, 246))
        for i in range(2 + v * 3):
            x0 = 6 + i * (w - 12) / (1.0 + v * 3)
            ln = 8 + ((i * 7) % 5) * 3 + v * 5
            line(ctx, [(x0, 36), (x0 - 2, 36 + ln)], (70, 140, 70), 2.0)
            for j in range(1 + v):
                dot(ctx, x0 - 2 + (j % 2) * 3, 36 + ln * (j + 1) / (1.0 + v), 2.4, (90, 170, 80))
        for i in range(3 + v * 3):
            dot(ctx, 6 + i * (w - 12) / (2.0 + v * 3), 25, 4.0, (80, 160, 80))
        if v == 2:
            for i in range(6):
                dot(ctx, 5 + i * 4, 21 + (i % 2) * 3, 2.2, (240, 120, 150))
                dot(ctx, 5 + i * 4, 21 + (i % 2) * 3, 0.8, (250, 230, 120))
            for i in range(5):
                dot(ctx, 5 + i * 5, 46 + (i % 2) * 6, 2.0, (240, 120, 150))
                dot(ctx, 5 + i * 5, 46 + (i % 2) * 6, 0.7, (250, 230, 120))
    elif k == 4:    # floor plant: fern, a small tree, a lemon tree in a glazed pot
        pot = [(200, 110, 70), (236, 230, 214), (60, 90, 130)][v]
        shape(ctx, "poly", pot, [(8, h - 28), (w - 8, h - 28), (w - 12, h - 2), (12, h - 2)], light=0.3)
        C.box(ctx, 5, h - 32, w - 10, 6, D.shade(pot, -0.15), r=2)
        if v == 0:
            for i in range(7):
                a = math.pi + i * math.pi / 6
                line(ctx, [(w / 2, h - 32), (w / 2 + 20 * math.cos(a), h - 36 + 16 * math.sin(a))], (70, 150, 70), 3.0)
        else:
            line(ctx, [(w / 2, h - 32), (w / 2 + 1, h * 0.34)], P["wood_d"], 3.4)
            C.canopy(ctx, w / 2, h * 0.3, 16 + 3 * (v - 1), 14 + 3 * v, (80, 160, 80) if v == 1 else (70, 150, 70), n=7 + 4 * v,
                     seed=4 + v, fruit=P["yellow"], nfruit=0 if v == 1 else 9)
            if v == 2:
                for i in range(4):
                    dot(ctx, 13 + i * 7, h - 15, 2.0, (250, 250, 246))
                    dot(ctx, 16 + i * 7, h - 9, 1.4, (250, 210, 90))
    elif k == 5:    # shelf: a few jars, more jars and a coffee grinder, copper pots
        C.box(ctx, 1, h - 6, w - 2, 5, P["wood"], r=1)
        n = [3, 5, 5][v]
        for i in range(n):
            x = 4 + i * (w - 8) / n
            col = [(200, 230, 240), (240, 140, 90), P["yellow"], (214, 64, 56), (120, 190, 90)][(i + v) % 5]
            if v == 2 and i % 2 == 0:
                shape(ctx, "ellipse", (214, 120, 70), x + 7, h - 12, 8, 6, light=0.45)
            else:
                C.box(ctx, x + 2, 2 + (i % 2) * 3, 11, h - 9 - (i % 2) * 3, col, r=3, light=0.35, width=1.0)
        if v >= 1:
            C.box(ctx, w - 16, 0, 12, h - 7, (90, 60, 44), r=1)
    elif k == 6:    # over the pass: a few bulbs, bunting, bunting with warm bulbs between
        ctx.move_to(0, 3)
        ctx.curve_to(w / 3, 13, 2 * w / 3, 13, w, 3)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(1.0)
        ctx.stroke()
        cols = [P["red"], P["yellow"], P["blue"], P["green"], P["purple"]]
        n = [7, 12, 16][v]
        for i in range(n):
            x = 6 + i * (w - 12) / (n - 1.0)
            t = x / w
            y = 3 + 10 * 4 * t * (1 - t) * 0.75
            if v == 0:
                dot(ctx, x, y + 3, 2.6, (255, 236, 160))
            elif v == 1 or i % 2:
                shape(ctx, "poly", cols[i % 5], [(x - 4, y), (x + 4, y), (x, y + 8)], shaded=False, width=0.8)
            else:
                dot(ctx, x, y + 4, 5.5, (255, 230, 140), 0.35)
                dot(ctx, x, y + 4, 2.8, (255, 236, 160))
                line(ctx, [(x - 1.5, y + 1), (x + 1.5, y + 1)], "ink", 1.2)
    elif k == 7:    # coat stand: bare, with a coat and hat, with an umbrella stand too
        line(ctx, [(w / 2, 8), (w / 2, h - 6)], "ink", 4.0)
        line(ctx, [(w / 2, 8), (w / 2, h - 6)], P["wood"], 2.4)
        for s in (-1, 1):
            line(ctx, [(w / 2, h - 8), (w / 2 + s * 14, h - 2)], "ink", 3.0)
            line(ctx, [(w / 2, 14), (w / 2 + s * 10, 8)], "ink", 2.0)
        shape(ctx, "ellipse", P["wood_d"], w / 2, 7, 3, 3, light=0.3, width=1.0)
        if v >= 1:
            shape(ctx, "poly", (80, 90, 140), [(w / 2 - 2, 12), (w / 2 + 12, 14), (w / 2 + 14, 46), (w / 2 - 4, 44)], light=0.25)
            shape(ctx, "ellipse", (150, 60, 50), w / 2 - 8, 10, 8, 3, light=0.3)
            shape(ctx, "rrect", (150, 60, 50), w / 2 - 13, 2, 10, 8, 2, light=0.3)
        if v == 2:
            C.box(ctx, 2, h - 28, 14, 24, (60, 110, 150), r=2)
            line(ctx, [(8, h - 28), (6, h - 48)], "ink", 1.8)
            shape(ctx, "ellipse", (214, 64, 56), 6, h - 50, 4, 3, light=0.3, width=1.0)
    elif k == 8:    # sign: hand-lettered card, painted board with a star, a neon cup in a frame
        if v < 2:
            C.box(ctx, 1, 1, w - 2, h - 2, (250, 244, 226), r=3)
            D.text_blob(ctx, 8, 9, 4, (90, 60, 40))
            if v == 1:
                star_path(ctx, w - 11, h / 2, 6, 2.6)
                fill_shaded(ctx, (214, 64, 56), 0, h, width=0.8)
        else:
            C.box(ctx, 1, 1, w - 2, h - 2, (120, 74, 48), r=4)
            C.box(ctx, 4, 4, w - 8, h - 8, (40, 36, 48), r=3)
            for lw, a in ((5, 0.25), (2, 1.0)):
                ctx.new_sub_path()
                rrect_path(ctx, 10, 9, 18, 13, 3)
                ctx.set_source_rgba(1.0, 0.5, 0.6, a)
                ctx.set_line_width(lw)
                ctx.stroke()
                ctx.new_sub_path()
                ctx.arc(30, 15.5, 3.5, -math.pi / 2, math.pi / 2)
                ctx.stroke()
            for sx in (14, 20, 26):
                line(ctx, [(sx, 7), (sx + 1.5, 4)], (140, 230, 255), 1.2)
            D.text_blob(ctx, 36, 10, 3, (255, 220, 120))
            for i in range(4):
                dot(ctx, 10 + i * 9, h - 8, 1.6, [(255, 120, 150), (140, 230, 255)][i % 2])
            for lw, a in ((4, 0.3), (1.4, 1.0)):
                rrect_path(ctx, 6, 6, w - 12, h - 12, 3)
                ctx.set_source_rgba(0.55, 0.9, 1.0, a)
                ctx.set_line_width(lw)
                ctx.stroke()


# ---- the cook ----------------------------------------------------------------------------

def chef_look():
    return F.Look(hair_style="short", hair=(60, 40, 30), shirt=(252, 252, 248), shirt_style="coat", width=19.0,
                  belly=3.0, moustache=(60, 40, 30), pants=(60, 60, 70), skin="skin2", scale=1.05, collar=(214, 64, 56))


def chef_hat(ctx, hands, g, k):
    hx, hy = 0, g["head"][1] - g["head_r"]
    shape(ctx, "rrect", "white", hx - 8, hy - 6, 16, 8, 2, shaded=False)
    for dx in (-6, 0, 6):
        shape(ctx, "ellipse", "white", hx + dx, hy - 9, 6, 6, light=0.1, width=1.2)


def chef_frames():
    """(Pose, prop) per frame of the cook's finite clip: stirring, tasting, tossing the pan."""
    out = []
    for k in range(6):
        a = (1.2 + 0.3 * math.sin(k * math.pi / 3), 0.9 + 0.3 * math.cos(k * math.pi / 3))
        out.append(F.Pose(view="front", arms_front=a, mouth="smile" if k % 3 else "open", bob=-0.8 * (k % 2)))
    return out
