"""The japanese room: shoji screens between dark posts, noren over the door and the pass,
a low counter of pale wood, tatami with black borders and a stone entrance path."""

import math

from artlib import draw as D, figure as F
from artlib.draw import P, shape, line, dot, rrect_path, fill_shaded, star_path
from rooms import common as C

NAME = "japanese"
CHEF = (440, 94)
FLOOR_Y = 150
CHAIR_SLOT = 2

POST = (66, 44, 36)
PAPER = (250, 246, 234)
HINOKI = (232, 206, 150)
INDIGO = (40, 56, 110)
LANTERN_AT = (250, 40)      # the ambient lantern's point (decor piece 3 is never drawn)


def _tatami(ctx, x, y, w, h):
    shape(ctx, "rrect", (206, 198, 132), x, y, w, h, 1, light=0.1, dark=-0.1, width=1.2, ink=(120, 110, 70))
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    horiz = w > h
    step = 3
    n = int((h if horiz else w) // step)
    for i in range(n):
        if horiz:
            line(ctx, [(x, y + i * step), (x + w, y + i * step)], (190, 182, 118), 0.7)
        else:
            line(ctx, [(x + i * step, y), (x + i * step, y + h)], (190, 182, 118), 0.7)
    # black cloth borders on the long sides
    if horiz:
        C.rect(ctx, x, y, w, 5, (40, 36, 34))
        C.rect(ctx, x, y + h - 5, w, 5, (40, 36, 34))
    else:
        C.rect(ctx, x, y, 5, h, (40, 36, 34))
        C.rect(ctx, x + w - 5, y, 5, h, (40, 36, 34))
    ctx.restore()


def _floor(ctx):
    # engawa boards along the wall, tatami beyond
    C.rect(ctx, 0, FLOOR_Y, 800, 450, (170, 150, 100))
    C.box(ctx, -4, FLOOR_Y, 808, 20, (190, 150, 96), r=0, light=0.2)
    for x in range(0, 800, 60):
        line(ctx, [(x, FLOOR_Y), (x, FLOOR_Y + 20)], (140, 104, 64), 1.0)
    y0 = FLOOR_Y + 20
    mat_w, mat_h = 180, 90
    row = 0
    y = y0
    while y < 600:
        x = -((row % 2) * 90) + 150
        while x < 800:
            if (row + x // 90) % 3 == 0 and y + 180 <= 640:
                _tatami(ctx, x, y, mat_h, mat_w)
                x += mat_h
            else:
                _tatami(ctx, x, y, mat_w, mat_h)
                x += mat_w
        y += mat_h
        row += 1
    # the stone entrance path where guests wait
    C.rect(ctx, 0, y0, 160, 600 - y0, (150, 146, 138))
    r = C.rng(41)
    yy = y0 + 4
    while yy < 600:
        xx = 6
        hh = 28 + int(r.randint(0, 14))
        while xx < 152:
            ww = 34 + int(r.randint(0, 26))
            ww = min(ww, 154 - xx)
            shape(ctx, "rrect", D.mix((196, 192, 182), (170, 166, 156), float(r.uniform(0, 1))), xx, yy, ww - 4, hh - 4, 6,
                  light=0.2, dark=-0.15, width=1.2, ink=(100, 96, 90))
            xx += ww
        yy += hh
    C.box(ctx, 156, y0, 8, 600 - y0, (120, 90, 60), r=0, light=0.2)


def _shoji(ctx, x, y, w, h, cols=4, rows=5):
    C.rect(ctx, x, y, w, h, PAPER)
    g_w = w / float(cols)
    g_h = h / float(rows)
    for i in range(1, cols):
        line(ctx, [(x + i * g_w, y), (x + i * g_w, y + h)], (150, 116, 80), 1.4)
    for j in range(1, rows):
        line(ctx, [(x, y + j * g_h), (x + w, y + j * g_h)], (150, 116, 80), 1.4)
    ctx.rectangle(x, y, w, h)
    ctx.set_source_rgb(*D.rgb(POST))
    ctx.set_line_width(3.0)
    ctx.stroke()


def noren(ctx, x, y, w, h, panels, colour=INDIGO, crest=True):
    pw = w / float(panels)
    line(ctx, [(x - 4, y), (x + w + 4, y)], (120, 90, 60), 3.0)
    for i in range(panels):
        px = x + i * pw + 1
        ctx.new_sub_path()
        ctx.move_to(px, y)
        ctx.line_to(px + pw - 2, y)
        ctx.curve_to(px + pw - 1, y + h * 0.6, px + pw - 3, y + h * 0.9, px + pw - 2, y + h)
        ctx.line_to(px, y + h)
        ctx.close_path()
        fill_shaded(ctx, colour, y, y + h, light=0.2, width=1.2)
    if crest:
        cx, cy = x + w / 2.0, y + h * 0.5
        ctx.new_sub_path()
        ctx.arc(cx, cy, min(h * 0.28, 9), 0, 2 * math.pi)
        ctx.set_source_rgb(*D.rgb(PAPER))
        ctx.set_line_width(2.0)
        ctx.stroke()
        for i in range(3):
            ctx.new_sub_path()
            ctx.arc(cx, cy + min(h * 0.28, 9) * 0.2, min(h * 0.28, 9) * (0.3 + 0.2 * i), math.pi * 1.1, math.pi * 1.9)
            ctx.stroke()


def _door(ctx):
    x, y, w, h = C.DOOR
    C.box(ctx, x - 5, y - 4, w + 10, h + 6, POST, r=1)
    C.rect(ctx, x, y, w, h, (210, 180, 130))
    for px in range(int(x) + 6, int(x + w), 7):
        line(ctx, [(px, y), (px, y + h)], (150, 110, 70), 2.2)
    for py in (y + 40, y + 90):
        line(ctx, [(x, py), (x + w, py)], (150, 110, 70), 2.2)
    noren(ctx, x - 2, y, w + 4, 46, 3)


def _kitchen(ctx, top):
    x0, x1 = 310, 570
    C.box(ctx, x0 - 8, 12, x1 - x0 + 16, top - 4, POST, r=0)
    C.grad_rect(ctx, x0, 18, x1 - x0, top - 18, (214, 186, 136), (196, 164, 114))
    for x in range(x0, x1, 14):
        line(ctx, [(x, 18), (x, top)], (186, 154, 104), 1.0)
    # shelf of bowls and bottles, a bamboo blind at the right
    C.box(ctx, x0 + 130, 60, 110, 4, POST, r=1)
    for i in range(5):
        bx = x0 + 140 + i * 20
        if i % 2:
            C.box(ctx, bx, 38, 8, 22, (250, 246, 234), r=3, width=1.0)
            C.flat(ctx, bx + 1, 44, 6, 6, (200, 40, 40), 1, 0.6)
        else:
            ctx.new_sub_path()
            ctx.arc(bx + 5, 52, 7, 0, math.pi)
            ctx.close_path()
            fill_shaded(ctx, (180, 60, 50), 52, 59, width=1.0)
    C.box(ctx, x0 + 10, 50, 60, top - 54, (214, 190, 120), r=1)
    for yy in range(52, top - 4, 4):
        line(ctx, [(x0 + 11, yy), (x0 + 69, yy)], (180, 150, 90), 0.8)
    noren(ctx, x0, 18, x1 - x0, 26, 7, crest=True)


def background(ctx):
    _floor(ctx)
    C.rect(ctx, 0, 0, 800, FLOOR_Y, PAPER)
    # shoji bays between posts
    bays = [(100, 296), (584, 700), (700, 800)]
    for (a, b) in bays:
        _shoji(ctx, a + 3, 18, b - a - 6, 92, cols=max(2, int((b - a) // 30)), rows=4)
    for x in (96, 296, 584, 700, 796):
        C.box(ctx, x - 5, 0, 10, FLOOR_Y, POST, r=0, light=0.2)
    # kamoi rail on top, koshi panels below
    C.box(ctx, -4, 0, 808, 18, D.shade(POST, 0.1), r=0, light=0.2)
    C.box(ctx, -4, 108, 808, 8, D.shade(POST, 0.1), r=0, light=0.2)
    C.rect(ctx, 0, 116, 800, FLOOR_Y - 116, (110, 76, 54))
    for x in range(0, 800, 9):
        line(ctx, [(x, 116), (x, FLOOR_Y)], (80, 54, 40), 1.4)
    line(ctx, [(0, FLOOR_Y), (800, FLOOR_Y)], "ink", 2.0)
    _door(ctx)
    top = CHEF[1] + 16
    _kitchen(ctx, top)
    C.counter(ctx, top, 10, HINOKI, (120, 84, 58), front_fn=_counter_front, bottom=160)
    C.floor_edge(ctx, FLOOR_Y + 20, alpha=0.2)
    C.vignette(ctx, alpha=0.18)


def _counter_front(ctx, x, y, w, h):
    for px in range(int(x), int(x + w), 6):
        line(ctx, [(px, y), (px, y + h)], (96, 64, 44), 2.0)


DECOR = {
    1: (110, 24, 40, 80),      # hanging scroll on the left shoji bay
    2: (612, 26, 60, 60),      # round window / fan on the right bay
    3: (LANTERN_AT[0] - 18, LANTERN_AT[1] - 26, 36, 56),   # the lantern (drawn by the ambient animation)
    4: (0, 500, 48, 100),      # bonsai on a stand, bottom-left
    5: (712, 86, 80, 22),      # shelf with sake bottles
    6: (150, 0, 140, 20),      # small lanterns strung along the rail
    7: (754, 506, 46, 94),     # bamboo in a planter, bottom-right
    8: (716, 24, 64, 50),      # lucky cat on a stand / calligraphy
}


def piece(ctx, k, v, w, h):
    if k == 1:      # hanging scroll: a calligraphy, ink bamboo, a crane on gold ground
        ground = [(246, 240, 226), (240, 232, 210), (236, 206, 120)][v]
        C.box(ctx, 3, 2, w - 6, 5, POST, r=2)
        C.box(ctx, 3, h - 7, w - 6, 5, POST, r=2)
        line(ctx, [(8, 2), (w / 2, 0), (w - 8, 2)], "ink", 0.9)
        C.flat(ctx, 6, 7, w - 12, h - 14, [(160, 140, 110), (90, 110, 140), (150, 40, 40)][v], 0, 1.0)
        C.flat(ctx, 9, 11, w - 18, h - 22, ground, 0, 0.8)
        if v == 0:
            for y in (22, 40):
                line(ctx, [(w / 2 - 3, y), (w / 2 + 3, y + 3)], (40, 40, 40), 1.4)
        elif v == 1:
            bx = w / 2 - 2
            line(ctx, [(bx, h - 14), (bx + 1, 14)], (60, 70, 60), 1.6)
            for yy in (24, 40):
                line(ctx, [(bx - 1, yy), (bx + 2, yy)], (60, 70, 60), 2.4)
                line(ctx, [(bx + 1, yy - 2), (bx + 8, yy - 6)], (60, 70, 60), 1.0)
        else:
            shape(ctx, "poly", (120, 120, 130), [(10, h - 16), (w * 0.4, h * 0.62), (w * 0.6, h * 0.7), (w - 10, h * 0.58), (w - 10, h - 16)],
                  shaded=False, width=0.8)
            shape(ctx, "ellipse", (250, 250, 246), w / 2, h * 0.4, 7, 4, shaded=False, width=0.8)
            line(ctx, [(w / 2 - 6, h * 0.4), (w / 2 - 12, h * 0.3)], "ink", 1.0)
            line(ctx, [(w / 2 + 2, h * 0.44), (w / 2 + 4, h * 0.52)], "ink", 0.8)
            dot(ctx, w / 2 - 12, h * 0.29, 1.2, (200, 40, 40))
            dot(ctx, w * 0.3, h * 0.2, 4, (200, 50, 50))
            line(ctx, [(12, h * 0.28), (w * 0.5, h * 0.24)], (90, 70, 50), 1.4)
            for i in range(4):
                shape(ctx, "ellipse", (60, 110, 70), 14 + i * 4, h * 0.27 - (i % 2) * 2, 3, 1.8, shaded=False, width=0.6)
            for i in range(3):
                line(ctx, [(12, h * 0.75 + i * 3), (w - 12, h * 0.75 + i * 3)], (250, 250, 246), 0.8, 0.8)
            for (x, y) in ((6, 9), (w - 6, 9), (6, h - 9), (w - 6, h - 9)):
                dot(ctx, x, y, 1.6, (236, 206, 120))
            for i in range(3):
                shape(ctx, "ellipse", (250, 250, 246), 14 + i * 6, h * 0.55 + (i % 2) * 3, 3, 1.5, shaded=False, width=0.6)
    elif k == 2:    # a paper fan, a gold folding fan, a round moon window with bamboo
        if v == 2:
            shape(ctx, "ellipse", POST, w / 2, h / 2, w / 2 - 1, h / 2 - 1, light=0.2)
            shape(ctx, "ellipse", (200, 220, 230), w / 2, h / 2, w / 2 - 6, h / 2 - 6, light=0.3, width=1.0)
            for i in range(-2, 3):
                line(ctx, [(w / 2 + i * 9, 6), (w / 2 + i * 9, h - 6)], POST, 1.4)
            shape(ctx, "ellipse", (250, 240, 220), w * 0.65, h * 0.35, 5, 5, shaded=False, width=0.8)
            for bx in (w * 0.2, w * 0.3):
                line(ctx, [(bx, h - 8), (bx + 2, 12)], (90, 150, 80), 2.0)
                line(ctx, [(bx + 2, 20), (bx + 9, 16)], (90, 150, 80), 1.2)
        else:
            rad = w / 2 - 2
            col = (250, 246, 234) if v == 0 else (236, 196, 90)
            ctx.new_sub_path()
            ctx.move_to(w / 2, h - 4)
            ctx.arc(w / 2, h - 4, rad, math.pi * 1.1, math.pi * 1.9)
            ctx.close_path()
            fill_shaded(ctx, col, 0, h, light=0.3)
            n = 5 if v == 0 else 11
            for i in range(n):
                a = math.pi * 1.1 + i * math.pi * 0.8 / (n - 1)
                line(ctx, [(w / 2, h - 4), (w / 2 + rad * math.cos(a), h - 4 + rad * math.sin(a))], (150, 110, 70), 0.8)
            if v == 0:
                dot(ctx, w / 2, h - 4 - rad * 0.6, 5, (200, 40, 40))
            else:
                for i in range(3):
                    shape(ctx, "ellipse", (200, 40, 40), w / 2 - 12 + i * 12, h - 4 - rad * 0.55, 4, 3, shaded=False, width=0.8)
                line(ctx, [(w / 2, h - 4), (w / 2 + 6, h)], (200, 40, 40), 1.4)
                for i in range(5):
                    dot(ctx, w / 2 - 16 + i * 8, h - 4 - rad * 0.85, 1.0, (250, 250, 246))
    elif k == 3:    # paper lantern (the ambient animation draws it in the room): plain, with a crest, gold with a tassel
        col = [(220, 60, 50), (250, 246, 230), (200, 40, 40)][v]
        rx, ry = [(9, 11), (11, 13), (13, 15)][v]
        line(ctx, [(w / 2, 0), (w / 2, 12)], "ink", 1.4)
        cy = h / 2 - 2
        shape(ctx, "ellipse", col, w / 2, cy, rx, ry, light=0.35)
        for y in (-ry * 0.5, 0, ry * 0.5):
            line(ctx, [(w / 2 - rx + 1, cy + y), (w / 2 + rx - 1, cy + y)], D.shade(col, -0.3), 0.9)
        if v == 1:
            ctx.new_sub_path()
            ctx.arc(w / 2, cy, rx * 0.4, 0, 2 * math.pi)
            ctx.set_source_rgb(*D.rgb((200, 40, 40)))
            ctx.set_line_width(1.0)
            ctx.stroke()
        if v == 2:
            shape(ctx, "ellipse", (250, 230, 160), w / 2, cy, rx * 0.45, ry * 0.45, shaded=False, width=0.8)
            star_path(ctx, w / 2, cy, rx * 0.35, rx * 0.15, 5)
            ctx.set_source_rgb(*D.rgb((200, 40, 40)))
            ctx.fill()
        C.flat(ctx, w / 2 - 6, cy - ry - 2, 12, 4, (40, 30, 30), 1)
        C.flat(ctx, w / 2 - 6, cy + ry - 2, 12, 4, (40, 30, 30), 1)
        if v == 2:
            for y in (-ry * 0.75, -ry * 0.3, ry * 0.3, ry * 0.75):
                line(ctx, [(w / 2 - rx * (0.6 if abs(y) > ry * 0.5 else 0.9), cy + y), (w / 2 + rx * (0.6 if abs(y) > ry * 0.5 else 0.9), cy + y)],
                     (240, 200, 80), 1.4)
            line(ctx, [(w / 2, cy + ry + 2), (w / 2, cy + ry + 10)], (230, 190, 70), 1.6)
            for dx in (-2, 0, 2):
                line(ctx, [(w / 2, cy + ry + 8), (w / 2 + dx, cy + ry + 13)], (230, 190, 70), 1.0)
    elif k == 4:    # bonsai: small pine, larger on a stand, with a stone and moss tray
        if v >= 1:
            C.box(ctx, 2, h - 20, w - 4, 6, POST, r=1)
            for lx in (6, w - 8):
                C.box(ctx, lx, h - 16, 4, 14, POST, r=1)
        tray_y = h - 20 if v >= 1 else h - 8
        C.box(ctx, 6, tray_y - 8, w - 12, 8, [(120, 120, 130), (60, 90, 130), (180, 60, 50)][v], r=2)
        line(ctx, [(w / 2, tray_y - 8), (w / 2 - 6, tray_y - 24), (w / 2 + 4, tray_y - 36)], (90, 60, 40), 3.0)
        for (dx, dy, rr) in ((-10, -26, 7), (6, -38, 8), (12, -24, 6)) + (((-2, -48, 6),) if v == 2 else ()):
            shape(ctx, "ellipse", (70, 120, 70), w / 2 + dx, tray_y + dy, rr + 3, rr * 0.6, light=0.3, width=1.0)
        if v == 2:
            shape(ctx, "ellipse", (150, 150, 150), 12, tray_y - 10, 5, 3, light=0.3, width=0.8)
    elif k == 5:    # shelf: two sake bottles, bottles and cups, a daruma too
        C.box(ctx, 1, h - 5, w - 2, 4, POST, r=1)
        n = 2 + v
        for i in range(n):
            x = 6 + i * 16
            C.box(ctx, x, 4, 10, h - 9, [(250, 246, 234), (120, 160, 90), (90, 70, 60), (250, 246, 234)][i % 4], r=4, width=1.0)
            C.flat(ctx, x + 2, 10, 6, 6, (200, 40, 40), 1, 0.6)
        if v >= 1:
            for i in range(2):
                C.box(ctx, w - 30 + i * 9, h - 11, 7, 6, (250, 246, 234), r=1, width=0.8)
        if v == 2:
            shape(ctx, "ellipse", (210, 40, 40), w - 10, h - 13, 8, 8, light=0.35)
            shape(ctx, "ellipse", (250, 240, 226), w - 10, h - 15, 4, 3, shaded=False, width=0.8)
    elif k == 6:    # little lanterns along the rail: three, five, seven with tassels
        line(ctx, [(0, 3), (w, 3)], "ink", 1.0)
        n = 3 + 2 * v
        for i in range(n):
            x = (i + 0.5) * w / n
            col = [(220, 60, 50), (250, 246, 230)][i % 2]
            shape(ctx, "ellipse", col, x, 11, 4.5, 6, light=0.35, width=1.0)
            if v == 2:
                line(ctx, [(x, 17), (x, 20)], (220, 180, 60), 1.2)
    elif k == 7:    # bamboo: three canes, more with a planter, with a stone lantern
        if v == 2:
            C.box(ctx, 2, h - 40, 16, 10, (150, 150, 146), r=1)
            C.box(ctx, 5, h - 30, 10, 12, (170, 170, 166), r=1)
            C.flat(ctx, 7, h - 28, 6, 6, (250, 220, 130), 1, 0.6)
            C.box(ctx, 4, h - 18, 12, 16, (150, 150, 146), r=1)
        C.box(ctx, w / 2 - 8, h - 22, 24, 20, (90, 70, 60) if v else (150, 110, 70), r=2)
        n = 3 + v
        for i in range(n):
            x = w / 2 - 4 + i * 5
            top = 8 + (i * 13) % 20
            C.box(ctx, x - 2, top, 5, h - 22 - top, (110, 170, 90), r=2, light=0.3, width=1.0)
            for yy in range(int(top) + 12, int(h) - 24, 14):
                line(ctx, [(x - 2, yy), (x + 3, yy)], (70, 120, 60), 1.0)
            shape(ctx, "ellipse", (100, 170, 80), x + 6, top + 6, 6, 2.5, light=0.3, width=0.8)
    elif k == 8:    # lucky cat: small, on a cushion, with a gold coin and a sign behind
        if v == 2:
            C.box(ctx, 2, 2, w - 4, h - 4, (200, 40, 40), r=3)
            D.text_blob(ctx, w - 16, 8, 4, (250, 230, 160))
        if v >= 1:
            C.box(ctx, w / 2 - 16, h - 12, 32, 10, (200, 40, 40), r=4)
        cy = h - (12 if v else 2)
        shape(ctx, "ellipse", (250, 250, 246), w / 2, cy - 10, 11, 10, light=0.2)
        shape(ctx, "ellipse", (250, 250, 246), w / 2, cy - 24, 9, 8, light=0.2)
        for s in (-1, 1):
            shape(ctx, "poly", (250, 250, 246), [(w / 2 + s * 8, cy - 28), (w / 2 + s * 6, cy - 36), (w / 2 + s * 2, cy - 31)],
                  shaded=False, width=1.0)
        C.box(ctx, w / 2 + 6, cy - 38, 5, 14, (250, 250, 246), r=2, width=1.0)
        for s in (-1, 1):
            line(ctx, [(w / 2 + s * 4 - 1, cy - 25), (w / 2 + s * 4 + 1, cy - 25)], "ink", 1.0)
        line(ctx, [(w / 2 - 8, cy - 17), (w / 2 + 8, cy - 17)], (200, 40, 40), 1.6)
        if v >= 1:
            shape(ctx, "ellipse", P["gold"], w / 2 - 4, cy - 8, 5, 6, light=0.4, width=1.0)


def chef_look():
    return F.Look(hair_style="short", hair=(20, 18, 20), shirt=(250, 250, 246), shirt_style="coat", width=16.0,
                  belly=0.0, pants=(40, 40, 50), skin="skin1", scale=1.0, collar=(40, 56, 110))


def chef_hat(ctx, hands, g, k):
    # hachimaki headband, the knife and the board he slices on
    hx, hy = 0, g["head"][1]
    r = g["head_r"]
    shape(ctx, "rrect", (250, 250, 246), hx - r * 1.05, hy - r * 0.75, r * 2.1, 4.5, 2, light=0.2, width=1.0)
    shape(ctx, "poly", (250, 250, 246), [(hx + r * 0.9, hy - r * 0.7), (hx + r * 1.5, hy - r * 1.1), (hx + r * 1.4, hy - r * 0.5)],
          shaded=False, width=1.0)
    dot(ctx, hx, hy - r * 0.55, 1.8, (200, 40, 40))
    rr = hands.get("right")
    if rr:
        lift = [0, -5, -8, -5, 0, -2][k]
        line(ctx, [(rr[0] - 1, rr[1] + lift * 0.2), (rr[0] - 11, rr[1] + 3 + lift)], (200, 204, 214), 2.2)
        line(ctx, [(rr[0], rr[1]), (rr[0] + 3, rr[1] - 1)], (60, 40, 30), 2.6)


def chef_frames():
    out = []
    for k in range(6):
        a = (1.3, [1.6, 2.0, 2.3, 2.0, 1.6, 1.8][k])
        out.append(F.Pose(view="front", arms_front=a, mouth="flat" if k % 2 else "smile", head_tilt=-0.08,
                          bob=-0.5 * (k % 2)))
    return out
