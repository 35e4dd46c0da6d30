"""The trattoria: stucco and brick under dark beams, round arches, a wood-fired oven behind
the pass, a built-in wine rack, terracotta tiles laid on the diagonal."""

import math

from artlib import draw as D, figure as F
from artlib.draw import P, shape, line, dot, rrect_path, fill_shaded
from rooms import common as C

NAME = "italian"
CHEF = (480, 107)
FLOOR_Y = 150
CHAIR_SLOT = 5

STUCCO = ((246, 226, 188), (232, 204, 160))
BRICK = (178, 86, 58)
BEAM = (92, 56, 36)


def _floor(ctx):
    r = C.rng(21)
    cols = [(204, 126, 88), (212, 136, 94), (194, 116, 80), (216, 142, 100)]
    C.tiles(ctx, 0, FLOOR_Y, 800, 600, 34, lambda i, j: D.mix(cols[(i * 3 + j * 5) % 4], (170, 84, 52), float(r.uniform(0, 0.3))),
            grout=(150, 112, 84), diagonal=True, gw=2.0)
    # small cream inserts where the diagonal tiles meet
    ctx.save()
    ctx.rectangle(0, FLOOR_Y, 800, 450)
    ctx.clip()
    ctx.translate(400, 375)
    ctx.rotate(math.pi / 4)
    for i in range(-14, 15):
        for j in range(-14, 15):
            if (i + j) % 2 == 0:
                shape(ctx, "rrect", (238, 222, 190), i * 34 - 4, j * 34 - 4, 8, 8, 1, light=0.2, width=0.8, ink=(150, 112, 84))
    ctx.restore()


def _beams(ctx):
    C.box(ctx, -4, -2, 808, 12, BEAM, r=0, light=0.2)
    for x in range(30, 800, 86):
        C.box(ctx, x - 7, 8, 14, 10, D.shade(BEAM, -0.1), r=2, light=0.25)
        for k in range(3):
            dot(ctx, x - 3 + k * 3, 13, 0.8, D.shade(BEAM, 0.3))


def _window(ctx, x, y, w, h):
    C.arch_bricks(ctx, x, y, w, h, thick=7, colour=BRICK)
    ctx.save()
    C.arch_path(ctx, x, y, w, h)
    ctx.clip()
    C.grad_rect(ctx, x, y, w, h, (244, 170, 110), (250, 220, 160))
    # hills and cypresses of the evening outside
    shape(ctx, "poly", (140, 150, 80), [(x - 5, y + h), (x - 5, y + h * 0.62), (x + w * 0.4, y + h * 0.52), (x + w + 5, y + h * 0.66),
                                        (x + w + 5, y + h)], smooth=False, light=0.1, width=1.0)
    shape(ctx, "poly", (110, 130, 64), [(x - 5, y + h), (x - 5, y + h * 0.78), (x + w * 0.6, y + h * 0.7), (x + w + 5, y + h * 0.8),
                                        (x + w + 5, y + h)], light=0.1, width=1.0)
    for cx, ch in ((x + w * 0.3, 24), (x + w * 0.42, 18), (x + w * 0.75, 28)):
        shape(ctx, "ellipse", (60, 90, 50), cx, y + h * 0.7 - ch / 2, 3.5, ch / 2, light=0.2, width=1.0)
    ctx.restore()
    C.arch_path(ctx, x, y, w, h)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(1.6)
    ctx.stroke()
    line(ctx, [(x + w / 2, y + 2), (x + w / 2, y + h)], (80, 56, 40), 2.4)
    C.box(ctx, x - 10, y + h, w + 20, 7, (230, 214, 186), r=1)
    # open green shutters
    for sx, sw in ((x - 10 - 16, 16), (x + w + 10, 16)):
        C.box(ctx, sx, y + 12, sw, h - 12, (80, 120, 80), r=1, light=0.2)
        for yy in range(int(y) + 16, int(y + h) - 2, 5):
            line(ctx, [(sx + 2, yy), (sx + sw - 2, yy)], (50, 84, 56), 1.0)


def _door(ctx):
    x, y, w, h = C.DOOR
    C.arch_bricks(ctx, x, y + 4, w, h - 4, thick=8, colour=BRICK, n=11)
    C.arch_path(ctx, x, y + 4, w, h - 4)
    fill_shaded(ctx, (130, 78, 44), y, y + h, light=0.2)
    ctx.save()
    C.arch_path(ctx, x, y + 4, w, h - 4)
    ctx.clip()
    for px in range(int(x) + 10, int(x + w), 11):
        line(ctx, [(px, y), (px, y + h)], (96, 56, 32), 1.2)
    for sy in (y + 50, y + 104):
        C.box(ctx, x, sy, w, 6, (60, 56, 60), r=1, light=0.3, width=1.0)
        for k in range(5):
            dot(ctx, x + 8 + k * 15, sy + 3, 1.3, (170, 170, 176))
    ctx.restore()
    shape(ctx, "ellipse", (60, 56, 60), x + w - 14, y + 80, 4, 4, light=0.3, width=1.0)
    line(ctx, [(x + w - 14, y + 84), (x + w - 14, y + 92)], (60, 56, 60), 2.0)


def _oven(ctx, top):
    x0, x1 = 312, 568
    # the kitchen arch: brick all round, stucco inside
    C.bricks(ctx, x0 - 10, 10, x1 - x0 + 20, top - 4, base=BRICK, seed=22)
    ctx.save()
    ctx.new_sub_path()
    rrect_path(ctx, x0, 44, x1 - x0, top - 40, 2)
    ctx.move_to(x0, 60)
    ctx.curve_to(x0 + 40, 22, x1 - 40, 22, x1, 60)
    ctx.line_to(x1, 80)
    ctx.line_to(x0, 80)
    ctx.close_path()
    ctx.clip()
    C.grad_rect(ctx, x0, 20, x1 - x0, top, (236, 214, 176), (214, 186, 146))
    # the domed wood-fired oven, its mouth glowing
    ox, oy = 372, top
    shape(ctx, "ellipse", (196, 106, 70), ox, oy - 8, 58, 54, light=0.2)
    ctx.save()
    D.ellipse_path(ctx, ox, oy - 8, 58, 54)
    ctx.clip()
    for i in range(5):
        ctx.new_sub_path()
        ctx.arc(ox, oy + 6, 30 + i * 9, math.pi, 2 * math.pi)
        ctx.set_source_rgb(*D.rgb((160, 80, 52)))
        ctx.set_line_width(1.0)
        ctx.stroke()
    ctx.restore()
    C.arch_path(ctx, ox - 22, oy - 40, 44, 40)
    fill_shaded(ctx, (60, 30, 20), oy - 40, oy, light=0.0)
    for i, (fx, fh) in enumerate(((-12, 14), (-3, 22), (8, 16), (14, 10))):
        shape(ctx, "poly", (250, 170, 60) if i % 2 else (240, 110, 40),
              [(ox + fx - 5, oy - 2), (ox + fx, oy - 2 - fh), (ox + fx + 5, oy - 2)], smooth=True, light=0.5, width=0.8)
    # peel and a shelf of jars on the right
    line(ctx, [(520, 50), (548, top - 6)], (90, 60, 40), 2.4)
    shape(ctx, "ellipse", (150, 110, 70), 520, 46, 9, 6, light=0.3, width=1.2)
    C.box(ctx, 440, 52, 70, 4, (120, 74, 48), r=1)
    for i in range(4):
        C.box(ctx, 444 + i * 17, 36, 11, 16, [(150, 40, 50), (230, 200, 110), (110, 140, 70), (240, 230, 210)][i], r=3, width=1.0)
    ctx.restore()
    ctx.new_sub_path()
    ctx.move_to(x0, top)
    ctx.line_to(x0, 60)
    ctx.curve_to(x0 + 40, 22, x1 - 40, 22, x1, 60)
    ctx.line_to(x1, top)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(1.8)
    ctx.stroke()


def _wine_rack(ctx, x, y, w, h):
    C.box(ctx, x - 4, y - 4, w + 8, h + 8, BEAM, r=2)
    C.flat(ctx, x, y, w, h, (60, 36, 26), 1)
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    step = 14
    for i in range(-8, 16):
        line(ctx, [(x + i * step, y), (x + i * step + h, y + h)], (120, 76, 46), 2.2)
        line(ctx, [(x + i * step, y + h), (x + i * step + h, y)], (120, 76, 46), 2.2)
    r = C.rng(24)
    for i in range(-2, 10):
        for j in range(0, 8):
            cx = x + i * step + (j % 2) * step / 2.0
            cy = y + j * step / 2.0 + step / 2.0
            if x + 4 < cx < x + w - 4 and y + 4 < cy < y + h - 4 and r.uniform() < 0.8:
                col = [(60, 20, 30), (40, 70, 40), (90, 20, 40)][int(r.randint(0, 3))]
                shape(ctx, "ellipse", col, cx, cy, 3.2, 3.2, light=0.4, width=0.8)
                dot(ctx, cx - 0.8, cy - 0.8, 1.0, (230, 200, 120))
    ctx.restore()


def background(ctx):
    _floor(ctx)
    # a long olive runner where guests wait
    C.rug(ctx, 22, 164, 126, 330, (96, 110, 62), (226, 200, 140), r=6, pattern=_runner_pattern)
    C.grad_rect(ctx, 0, 0, 800, FLOOR_Y, *STUCCO)
    r = C.rng(25)
    for i in range(40):
        x, y = float(r.uniform(0, 800)), float(r.uniform(10, 100))
        shape(ctx, "ellipse", (236, 210, 170), x, y, float(r.uniform(8, 24)), float(r.uniform(3, 8)), shaded=False, outline=False,
              alpha=0.5)
    # exposed brick below the dado and in patches
    C.bricks(ctx, 0, 112, 800, 38, base=BRICK, seed=26)
    C.box(ctx, -4, 108, 808, 7, (226, 210, 180), r=1, light=0.3)
    for (px, py, pw, ph) in ((606, 30, 26, 22), (104, 74, 30, 18), (760, 80, 30, 22)):
        C.bricks(ctx, px, py, pw, ph, base=BRICK, seed=int(px))
    _beams(ctx)
    line(ctx, [(0, FLOOR_Y), (800, FLOOR_Y)], "ink", 2.0)
    C.floor_edge(ctx, FLOOR_Y)
    _door(ctx)
    _window(ctx, 178, 24, 74, 78)
    top = CHEF[1] + 16
    _oven(ctx, top)
    C.counter(ctx, top, 12, (214, 200, 176), (150, 96, 60), front_fn=_counter_front)
    _wine_rack(ctx, 628, 18, 92, 82)
    C.vignette(ctx, alpha=0.25)
    C.side_shade(ctx, 40, 0.12)


def _runner_pattern(ctx, x, y, w, h):
    for yy in range(int(y), int(y + h), 16):
        line(ctx, [(x, yy), (x + w, yy)], (120, 136, 80), 3.0, 0.7)


def _counter_front(ctx, x, y, w, h):
    C.bricks(ctx, x, y, w, h, base=(166, 80, 54), seed=27, bw=20, bh=8)


DECOR = {
    1: (96, 24, 48, 44),      # painting between the door and the window
    2: (750, 128, 30, 26),    # the sconce under the candle
    3: (584, 0, 26, 66),      # garlic and pepper braid by the pass
    4: (0, 506, 46, 94),      # olive tree in terracotta, bottom-left
    5: (728, 96, 66, 22),     # shelf of oil bottles on the right wall
    6: (186, 0, 110, 20),     # grape vine over the window
    7: (754, 516, 46, 84),    # amphora, bottom-right
    8: (728, 20, 62, 60),     # menu board / flag on the right wall
}


def piece(ctx, k, v, w, h):
    if k == 1:      # landscape: hills in a plain frame, with cypresses, a villa in a gilt frame
        frame = [(120, 74, 48), (90, 56, 34), P["gold"]][v]
        C.box(ctx, 1, 1, w - 2, h - 2, frame, r=1, light=0.35)
        C.flat(ctx, 5, 5, w - 10, h - 10, (244, 200, 150), 0)
        shape(ctx, "poly", (140, 160, 80), [(5, h - 5), (5, h * 0.55), (w * 0.5, h * 0.45), (w - 5, h * 0.6), (w - 5, h - 5)], shaded=False,
              width=0.8)
        if v >= 1:
            for cx in (w * 0.25, w * 0.36, w * 0.72):
                shape(ctx, "ellipse", (60, 90, 50), cx, h * 0.5, 2.5, 8, shaded=False, width=0.8)
            for i in range(0, int(w) - 4, 6):
                dot(ctx, i + 4, 3, 1.0, D.shade(frame, 0.35))
                dot(ctx, i + 4, h - 3, 1.0, D.shade(frame, 0.35))
        if v == 2:
            C.flat(ctx, w * 0.5, h * 0.42, 10, 7, (240, 220, 190), 0, 0.8)
            shape(ctx, "poly", (200, 90, 60), [(w * 0.5 - 1, h * 0.42), (w * 0.5 + 5, h * 0.34), (w * 0.5 + 11, h * 0.42)], shaded=False,
                  width=0.8)
            dot(ctx, w * 0.8, h * 0.22, 3.0, (250, 230, 160))
            for (x, y) in ((4, 4), (w - 4, 4), (4, h - 4), (w - 4, h - 4)):
                dot(ctx, x, y, 2.6, P["gold_d"])
    elif k == 2:    # sconce: iron bracket, brass, brass with glass chimney
        col = [(70, 66, 70), P["brass"], P["gold"]][v]
        C.box(ctx, w / 2 - 4, h - 10, 8, 9, col, r=2, light=0.4, width=1.0)
        C.box(ctx, 3, 14, w - 6, 7, col, r=3, light=0.4)
        shape(ctx, "poly", col, [(w / 2 - 4, 21), (w / 2 + 4, 21), (w / 2, h - 9)], shaded=False, width=1.0)
        if v >= 1:
            for sx in (4, w - 4):
                shape(ctx, "ellipse", col, sx, 12, 3, 3, light=0.4, width=0.8)
        if v == 2:
            for sx in (1, w - 7):
                shape(ctx, "rrect", (230, 240, 250), sx, 0, 6, 13, 2, light=0.4, width=0.8, alpha=0.8)
    elif k == 3:    # a braid of garlic, then garlic and chillies, then with a cured ham
        line(ctx, [(w / 2, 0), (w / 2, h - 8)], (170, 140, 90), 2.0)
        n = 4 + v * 2
        for i in range(n):
            y = 8 + i * (h - 16) / n
            side = -1 if i % 2 else 1
            if v >= 1 and i % 2:
                shape(ctx, "poly", (214, 50, 40), [(w / 2, y), (w / 2 + side * 10, y + 3), (w / 2 + side * 2, y + 9)], light=0.4,
                      width=0.9)
            else:
                shape(ctx, "ellipse", (246, 240, 226), w / 2 + side * 4, y + 4, 5, 5, light=0.2, width=0.9)
        if v == 2:
            shape(ctx, "poly", (170, 80, 60), [(w / 2 - 6, h - 30), (w / 2 + 6, h - 30), (w / 2 + 9, h - 4), (w / 2 - 9, h - 4)],
                  smooth=True, light=0.3)
            for i in range(4):
                line(ctx, [(w / 2 - 7 + i * 4, h - 27), (w / 2 - 7 + i * 4, h - 6)], (120, 50, 40), 0.8)
            for i in range(3):
                line(ctx, [(w / 2, 4), (w / 2 - 8 + i * 8, 12)], (90, 140, 70), 1.4)
    elif k == 4:    # olive tree, a bigger one with olives, a lemon tree in a painted pot
        pot = [(200, 110, 70), (190, 100, 64), (230, 226, 210)][v]
        shape(ctx, "poly", pot, [(6, h - 30), (w - 6, h - 30), (w - 12, h - 2), (12, h - 2)], smooth=False, light=0.3)
        if v == 2:
            for i in range(3):
                dot(ctx, 14 + i * 9, h - 16, 2.4, (60, 100, 170))
        line(ctx, [(w / 2, h - 30), (w / 2 - 2, h * 0.45), (w / 2 + 3, h * 0.3)], P["wood_d"], 3.0)
        C.canopy(ctx, w / 2, h * 0.3, 14 + 2 * v, 12 + 2 * v, (120, 150, 90) if v < 2 else (80, 150, 70), n=6 + 4 * v, seed=11 + v,
                 fruit=[None, (70, 60, 80), P["yellow"]][v], nfruit=[0, 5, 11][v])
    elif k == 5:    # shelf: oil bottles, then bottles and a cheese wheel, then copper pans too
        C.box(ctx, 1, h - 6, w - 2, 5, P["wood_d"], r=1)
        n = [2, 4, 6][v]
        for i in range(n):
            x = 4 + i * (w - 10) / n
            if v == 2 and i == n - 1:
                shape(ctx, "ellipse", (214, 120, 70), x + 7, h - 13, 9, 7, light=0.45)
                continue
            if v >= 1 and i == 1:
                shape(ctx, "ellipse", (240, 200, 110), x + 7, h - 11, 9, 5, light=0.3)
                continue
            C.box(ctx, x + 3, 6, 8, h - 12, [(150, 170, 60), (110, 140, 60), (200, 180, 60)][i % 3], r=2, width=1.0)
            C.box(ctx, x + 5, 1, 4, 6, (90, 60, 40), r=1, width=0.8)
    elif k == 6:    # over the window: a vine, a vine with grapes, a vine with grapes and lamps
        ctx.move_to(0, 4)
        ctx.curve_to(w / 3, 16, 2 * w / 3, 0, w, 10)
        ctx.set_source_rgb(*D.rgb((90, 70, 40)))
        ctx.set_line_width(2.0)
        ctx.stroke()
        for i in range(8 + 2 * v):
            x = 4 + i * (w - 8) / (7.0 + 2 * v)
            shape(ctx, "ellipse", (90, 150, 70), x, 8 + 4 * math.sin(i), 5, 3.5, light=0.3, width=0.8)
        if v >= 1:
            for gx in ((w * 0.25, w * 0.7) if v == 1 else (w * 0.2, w * 0.4, w * 0.6, w * 0.8)):
                for (dx, dy) in ((0, 0), (3, 0), (-3, 0), (1.5, 3), (-1.5, 3), (0, 6)):
                    dot(ctx, gx + dx, 11 + dy, 1.8, (120, 60, 130))
        if v == 2:
            for lx in (w * 0.12, w * 0.88):
                dot(ctx, lx, 14, 5.0, (255, 226, 150), 0.35)
                dot(ctx, lx, 14, 2.6, (255, 236, 170))
    elif k == 7:    # amphora: plain clay, painted, on a stand with flowers
        col = [(196, 110, 70), (200, 120, 76), (220, 200, 170)][v]
        shape(ctx, "poly", col, [(w / 2 - 8, 26), (w / 2 + 8, 26), (w / 2 + 16, 48), (w / 2 + 8, h - 8), (w / 2 - 8, h - 8),
                                 (w / 2 - 16, 48)], smooth=True, light=0.35)
        for s in (-1, 1):
            ctx.new_sub_path()
            ctx.arc(w / 2 + s * 11, 32, 5, 0, 2 * math.pi)
            ctx.set_source_rgb(*D.rgb("ink"))
            ctx.set_line_width(1.6)
            ctx.stroke()
        if v >= 1:
            line(ctx, [(w / 2 - 14, 48), (w / 2 + 14, 48)], (60, 40, 30), 2.4)
            for i in range(5):
                dot(ctx, w / 2 - 10 + i * 5, 54, 1.2, (60, 40, 30))
        if v == 2:
            for i in range(5):
                line(ctx, [(w / 2, 26), (w / 2 - 12 + i * 6, 8 + (i % 2) * 4)], (80, 150, 70), 1.6)
                dot(ctx, w / 2 - 12 + i * 6, 8 + (i % 2) * 4, 3.0, [(240, 80, 80), (250, 250, 250), (250, 200, 60)][i % 3])
    elif k == 8:    # menu slate, slate with a pennant, a carved board with the tricolore
        C.box(ctx, 1, 8, w - 2, h - 10, (80, 48, 30), r=3)
        C.flat(ctx, 5, 12, w - 10, h - 18, (54, 60, 58), 2)
        for i in range(3):
            line(ctx, [(10, 20 + i * 9), (w - 14 - (i % 2) * 8, 20 + i * 9)], (236, 236, 226), 1.4)
        line(ctx, [(w / 2 - 10, 8), (w / 2, 1), (w / 2 + 10, 8)], "ink", 1.0)
        if v >= 1:
            for i, col in enumerate(((60, 140, 70), (250, 250, 246), (200, 50, 50))):
                C.flat(ctx, 8 + i * 7, h - 14, 7, 6, col, 0, 0.6)
            for i in range(3):
                dot(ctx, w - 14 + i * 4, h - 11, 1.2, (236, 236, 226))
        if v == 2:
            for i in range(0, int(w) - 6, 6):
                dot(ctx, i + 4, 9, 1.2, P["gold"])
                dot(ctx, i + 4, h - 3, 1.2, P["gold"])
            shape(ctx, "ellipse", P["gold"], w / 2, 4, 5, 3, light=0.4, width=0.8)


def chef_look():
    return F.Look(hair_style="short", hair=(34, 26, 24), shirt=(252, 250, 246), shirt_style="shirt", width=17.0,
                  belly=4.0, moustache=(34, 26, 24), pants=(50, 50, 60), skin="skin3", scale=1.0,
                  collar=(200, 40, 40), apron=(250, 250, 246), sleeve=(252, 250, 246))


def chef_hat(ctx, hands, g, k):
    # a low white cap, and the dough he spins between frames
    hx, hy = 0, g["head"][1] - g["head_r"]
    shape(ctx, "rrect", "white", hx - 9, hy - 5, 18, 8, 3, light=0.15)
    line(ctx, [(hx - 9, hy + 2), (hx + 9, hy + 2)], (200, 40, 40), 1.6)
    l, r = hands.get("left"), hands.get("right")
    if l and r:
        # the dough spins above his cap, clear of his face
        lift = [0, 5, 10, 6, 1, 0][k]
        cx = (l[0] + r[0]) / 2.0
        cy = hy - 10 - lift
        shape(ctx, "ellipse", (246, 226, 180), cx, cy, 12 - (k % 2) * 2, 3 + (k % 2), light=0.3, width=1.2)
        for s in (-1, 1):
            line(ctx, [(cx + s * 14, cy + 1), (cx + s * 17, cy + 2)], (250, 250, 246), 1.0, 0.8)


def chef_frames():
    out = []
    for k in range(6):
        a = [(1.6, 1.6), (2.0, 2.0), (2.3, 2.3), (2.1, 2.1), (1.8, 1.8), (1.5, 1.5)][k]
        out.append(F.Pose(view="front", arms_front=a, mouth="open" if k in (2, 3) else "smile", bob=-0.8 * (k % 2),
                          head_tilt=0.05 * (k - 2.5) / 2.5))
    return out
