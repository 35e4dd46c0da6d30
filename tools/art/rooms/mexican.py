"""The cantina: warm adobe under log vigas, a band of painted tiles, papel picado strung across,
a grilled niche window onto the desert, saltillo tiles with little painted insets."""

import math

from artlib import draw as D, figure as F
from artlib.draw import P, shape, line, dot, rrect_path, fill_shaded, star_path
from rooms import common as C

NAME = "mexican"
CHEF = (480, 120)
FLOOR_Y = 152
CHAIR_SLOT = 5

ADOBE = ((246, 200, 146), (232, 176, 118))
TILE_BLUE = (40, 90, 170)
PICADO = [(230, 60, 120), (250, 180, 40), (60, 170, 200), (120, 190, 70), (240, 110, 50), (150, 80, 190)]


def _floor(ctx):
    r = C.rng(31)
    def col(i, j):
        return D.mix((214, 130, 84), (190, 100, 62) if r.uniform() < 0.5 else (228, 152, 100), float(r.uniform(0, 0.5)))
    C.tiles(ctx, -10, FLOOR_Y, 810, 600, 50, col, grout=(236, 210, 170), gw=4.0)
    ctx.save()
    ctx.rectangle(0, FLOOR_Y, 800, 600 - FLOOR_Y)
    ctx.clip()
    for j in range(0, 10):
        for i in range(0, 18):
            x, y = -10 + i * 50, FLOOR_Y + j * 50
            if i % 2 == 0 and j % 2 == 1:
                shape(ctx, "poly", (250, 244, 226), [(x, y - 7), (x + 7, y), (x, y + 7), (x - 7, y)], light=0.1, width=0.8, ink=(120, 90, 60))
                shape(ctx, "poly", TILE_BLUE, [(x, y - 3.5), (x + 3.5, y), (x, y + 3.5), (x - 3.5, y)], shaded=False, outline=False)
    ctx.restore()


def _talavera(ctx, x, y, w, h, size=19):
    def col(i, j):
        return (250, 244, 226)
    C.tiles(ctx, x, y, x + w, y + h, size, col, grout=(200, 190, 170), gw=1.5)
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    for j in range(int(h // size) + 1):
        for i in range(int(w // size) + 1):
            cx, cy = x + i * size + size / 2.0, y + j * size + size / 2.0
            c = TILE_BLUE if (i + j) % 3 else (236, 160, 40)
            star_path(ctx, cx, cy, size * 0.38, size * 0.16, 4, (i % 2) * math.pi / 4)
            ctx.set_source_rgb(*D.rgb(c))
            ctx.fill()
            dot(ctx, cx, cy, size * 0.1, (250, 244, 226))
            for (dx, dy) in ((-1, -1), (1, -1), (-1, 1), (1, 1)):
                dot(ctx, cx + dx * size / 2.0, cy + dy * size / 2.0, size * 0.12, TILE_BLUE)
    ctx.restore()


def _vigas(ctx):
    C.box(ctx, -4, -2, 808, 8, (150, 96, 60), r=0, light=0.2)
    for x in range(24, 800, 64):
        shape(ctx, "ellipse", (150, 96, 60), x, 10, 10, 8, light=0.3)
        shape(ctx, "ellipse", (190, 136, 90), x, 10, 6, 4.5, shaded=False, width=0.8)
        dot(ctx, x, 10, 1.2, (120, 76, 44))


def picado(ctx, x0, x1, y, n, sag=10, seed=0, size=1.0):
    """A string of cut-paper flags."""
    ctx.move_to(x0, y)
    ctx.curve_to(x0 + (x1 - x0) / 3, y + sag, x0 + 2 * (x1 - x0) / 3, y + sag, x1, y)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(1.0)
    ctx.stroke()
    for i in range(n):
        t = (i + 0.5) / n
        fx = x0 + (x1 - x0) * t
        fy = y + sag * 4 * t * (1 - t) * 0.75
        col = PICADO[(i + seed) % len(PICADO)]
        fw, fh = 12 * size, 15 * size
        ctx.new_sub_path()
        ctx.move_to(fx - fw / 2, fy)
        ctx.line_to(fx + fw / 2, fy)
        ctx.line_to(fx + fw / 2, fy + fh)
        for k in range(4):
            ctx.line_to(fx + fw / 2 - (k + 0.5) * fw / 4, fy + fh - 2.5 * size)
            ctx.line_to(fx + fw / 2 - (k + 1) * fw / 4, fy + fh)
        ctx.close_path()
        fill_shaded(ctx, col, fy, fy + fh, light=0.25, width=0.8)
        # the cut pattern
        dot(ctx, fx, fy + fh * 0.42, 2.2 * size, D.shade(col, 0.55))
        for s in (-1, 1):
            dot(ctx, fx + s * fw * 0.28, fy + fh * 0.28, 1.1 * size, D.shade(col, 0.55))
            dot(ctx, fx + s * fw * 0.28, fy + fh * 0.62, 1.1 * size, D.shade(col, 0.55))


def _door(ctx):
    x, y, w, h = C.DOOR
    C.arch_path(ctx, x - 8, y - 6, w + 16, h + 8)
    fill_shaded(ctx, (236, 190, 136), y - 6, y + h, light=0.2)
    C.arch_path(ctx, x, y + 2, w, h - 2)
    fill_shaded(ctx, (122, 70, 40), y, y + h, light=0.2)
    ctx.save()
    C.arch_path(ctx, x, y + 2, w, h - 2)
    ctx.clip()
    for px in range(int(x) + 12, int(x + w), 13):
        line(ctx, [(px, y), (px, y + h)], (90, 50, 28), 1.6)
    for sy in (y + 56, y + 108):
        line(ctx, [(x, sy), (x + w, sy)], (60, 50, 50), 3.0)
        for k in range(6):
            dot(ctx, x + 6 + k * 13, sy, 1.6, (40, 36, 36))
    ctx.restore()
    shape(ctx, "ellipse", (60, 50, 50), x + w - 14, y + 82, 4.5, 4.5, light=0.3, width=1.2)


def _niche_window(ctx, x, y, w, h):
    C.arch_path(ctx, x - 8, y - 8, w + 16, h + 14)
    fill_shaded(ctx, (236, 186, 130), y - 8, y + h, light=0.25)
    ctx.save()
    C.arch_path(ctx, x, y, w, h)
    ctx.clip()
    C.grad_rect(ctx, x, y, w, h, (250, 150, 90), (250, 220, 150))
    dot(ctx, x + w * 0.65, y + h * 0.55, 10, (255, 240, 170))
    shape(ctx, "poly", (220, 150, 100), [(x - 4, y + h), (x - 4, y + h * 0.72), (x + w * 0.3, y + h * 0.6), (x + w * 0.5, y + h * 0.72),
                                         (x + w + 4, y + h * 0.66), (x + w + 4, y + h)], light=0.1, width=1.0)
    for cx, ch in ((x + w * 0.25, 22), (x + w * 0.78, 16)):
        C.box(ctx, cx - 3, y + h * 0.78 - ch, 6, ch, (70, 130, 80), r=3, width=1.0)
        C.box(ctx, cx - 9, y + h * 0.78 - ch * 0.7, 4, 9, (70, 130, 80), r=2, width=0.8)
        C.box(ctx, cx + 5, y + h * 0.78 - ch * 0.8, 4, 8, (70, 130, 80), r=2, width=0.8)
    ctx.restore()
    # wrought-iron grille with curls
    for gx in (x + w * 0.25, x + w * 0.5, x + w * 0.75):
        line(ctx, [(gx, y + 4), (gx, y + h)], (40, 36, 40), 2.0)
    for gy in (y + h * 0.45, y + h * 0.8):
        line(ctx, [(x, gy), (x + w, gy)], (40, 36, 40), 2.0)
    for gx in (x + w * 0.375, x + w * 0.625):
        ctx.new_sub_path()
        ctx.arc(gx, y + h * 0.62, 5, 0, 2 * math.pi)
        ctx.set_source_rgb(*D.rgb((40, 36, 40)))
        ctx.set_line_width(1.6)
        ctx.stroke()
    C.arch_path(ctx, x, y, w, h)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(1.6)
    ctx.stroke()
    C.box(ctx, x - 10, y + h, w + 20, 7, (200, 120, 70), r=2)


def _kitchen(ctx, top):
    x0, x1 = 314, 566
    C.arch_path(ctx, x0 - 12, 18, x1 - x0 + 24, top)
    fill_shaded(ctx, (236, 186, 130), 18, top, light=0.2)
    ctx.save()
    rrect_path(ctx, x0, 30, x1 - x0, top - 30, 14)
    ctx.clip()
    C.grad_rect(ctx, x0, 30, x1 - x0, top - 30, (226, 170, 116), (206, 146, 96))
    _talavera(ctx, x0, top - 40, x1 - x0, 40, size=20)
    # comal on its fire, clay pots on a shelf, chilli ristras
    C.box(ctx, x0 + 10, 50, 100, 5, (130, 80, 50), r=1)
    for i, (pw, ph) in enumerate(((18, 16), (14, 12), (20, 18), (16, 14))):
        px = x0 + 16 + i * 24
        shape(ctx, "ellipse", (190, 100, 60), px + pw / 2, 50 - ph / 2, pw / 2, ph / 2, light=0.35)
        line(ctx, [(px + 3, 50 - ph + 3), (px + pw - 3, 50 - ph + 3)], (240, 230, 200), 1.2)
    for rx in (x1 - 90, x1 - 20):
        line(ctx, [(rx, 30), (rx, 80)], (160, 130, 80), 1.6)
        for k in range(7):
            side = 1 if k % 2 else -1
            shape(ctx, "poly", (210, 40, 30), [(rx, 34 + k * 7), (rx + side * 7, 38 + k * 7), (rx + side * 1, 42 + k * 7)], light=0.4,
                  width=0.8)
    ctx.restore()
    rrect_path(ctx, x0, 30, x1 - x0, top - 30, 14)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(1.6)
    ctx.stroke()


def background(ctx):
    _floor(ctx)
    # a striped woven rug where guests wait
    C.rug(ctx, 22, 166, 126, 328, (196, 60, 60), (250, 220, 140), r=4, pattern=_serape)
    C.grad_rect(ctx, 0, 0, 800, FLOOR_Y, *ADOBE)
    r = C.rng(32)
    for i in range(50):
        x, y = float(r.uniform(0, 800)), float(r.uniform(12, 110))
        shape(ctx, "ellipse", (250, 214, 166) if i % 2 else (226, 168, 112), x, y, float(r.uniform(10, 30)), float(r.uniform(4, 10)),
              shaded=False, outline=False, alpha=0.45)
    _talavera(ctx, 0, 114, 800, 38)
    C.box(ctx, -4, 110, 808, 6, (200, 120, 70), r=1, light=0.3)
    _vigas(ctx)
    line(ctx, [(0, FLOOR_Y), (800, FLOOR_Y)], "ink", 2.0)
    C.floor_edge(ctx, FLOOR_Y)
    _door(ctx)
    _niche_window(ctx, 176, 34, 70, 66)
    top = CHEF[1] + 16
    _kitchen(ctx, top)
    C.counter(ctx, top, 10, (214, 100, 60), (236, 200, 150), front_fn=lambda c, x, y, w, h: _talavera(c, x, y, w, h, 16))
    # a painted sun on the right wall
    sx, sy = 668, 58
    for i in range(16):
        a = i * math.pi / 8
        shape(ctx, "poly", (250, 170, 40) if i % 2 else (240, 120, 40),
              [(sx + 20 * math.cos(a - 0.2), sy + 20 * math.sin(a - 0.2)), (sx + 34 * math.cos(a), sy + 34 * math.sin(a)),
               (sx + 20 * math.cos(a + 0.2), sy + 20 * math.sin(a + 0.2))], light=0.3, width=1.0)
    shape(ctx, "ellipse", (250, 200, 60), sx, sy, 21, 21, light=0.35)
    for ex in (-7, 7):
        dot(ctx, sx + ex, sy - 3, 2.0)
    ctx.move_to(sx - 8, sy + 6)
    ctx.curve_to(sx - 3, sy + 11, sx + 3, sy + 11, sx + 8, sy + 6)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(1.4)
    ctx.stroke()
    picado(ctx, 96, 300, 22, 11, sag=14, seed=0)
    picado(ctx, 580, 800, 22, 11, sag=14, seed=3)
    C.vignette(ctx, alpha=0.22)


def _serape(ctx, x, y, w, h):
    cols = [(250, 200, 60), (60, 150, 170), (250, 244, 226), (120, 40, 60), (240, 120, 50)]
    for i, yy in enumerate(range(int(y), int(y + h), 9)):
        C.rect(ctx, x, yy, w, 4, cols[i % len(cols)], 0.8)


DECOR = {
    1: (96, 48, 50, 54),      # tin-framed mirror between the door and the window
    2: (740, 14, 48, 48),     # sun clock
    3: (578, 0, 34, 74),      # pinata by the pass
    4: (0, 500, 46, 100),     # cactus, bottom-left
    5: (712, 84, 84, 24),     # shelf of pottery
    6: (304, 0, 276, 24),     # more papel picado over the pass
    7: (754, 510, 46, 90),    # big clay pot with agave, bottom-right
    8: (712, 112, 70, 30),    # fiesta sign on the tiled dado
}


def piece(ctx, k, v, w, h):
    if k == 1:      # mirror: plain tin, punched tin, a big tin sunburst
        col = [(200, 200, 206), (214, 210, 200), P["gold"]][v]
        inset = [7, 4, 4][v]
        if v == 2:
            for i in range(16):
                a = i * math.pi / 8
                shape(ctx, "poly", col if i % 2 else (250, 170, 40),
                      [(w / 2 + 12 * math.cos(a - 0.18), h / 2 + 14 * math.sin(a - 0.18)),
                       (w / 2 + (w / 2 - 1) * math.cos(a), h / 2 + (h / 2 - 1) * math.sin(a)),
                       (w / 2 + 12 * math.cos(a + 0.18), h / 2 + 14 * math.sin(a + 0.18))], light=0.3, width=0.8)
            inset = 10
        shape(ctx, "ellipse", col, w / 2, h / 2, w / 2 - inset, h / 2 - inset, light=0.35)
        shape(ctx, "ellipse", (200, 226, 236), w / 2, h / 2, w / 2 - inset - 5, h / 2 - inset - 5, light=0.4, width=1.0)
        line(ctx, [(w / 2 - 5, h / 2 + 5), (w / 2 + 2, h / 2 - 7)], "white", 2.0, 0.6)
        if v >= 1:
            for i in range(14):
                a = i * math.pi / 7
                dot(ctx, w / 2 + (w / 2 - inset - 2.5) * math.cos(a), h / 2 + (h / 2 - inset - 2.5) * math.sin(a), 1.2, (110, 110, 120))
            for i in range(8):
                a = i * math.pi / 4 + 0.2
                shape(ctx, "ellipse", PICADO[i % 6], w / 2 + (w / 2 - inset - 1) * math.cos(a), h / 2 + (h / 2 - inset - 1) * math.sin(a),
                      2.2, 2.2, shaded=False, width=0.6)
    elif k == 2:    # clock: tin disc, painted face with flowers, a sun face with rays
        if v == 2:
            for i in range(12):
                a = i * math.pi / 6
                shape(ctx, "poly", (250, 170, 40), [(w / 2 + 14 * math.cos(a - 0.25), h / 2 + 14 * math.sin(a - 0.25)),
                                                     (w / 2 + (w / 2) * math.cos(a), h / 2 + (h / 2) * math.sin(a)),
                                                     (w / 2 + 14 * math.cos(a + 0.25), h / 2 + 14 * math.sin(a + 0.25))],
                      light=0.3, width=0.8)
        rad = w / 2 - (8 if v == 2 else 3)
        if v >= 1:
            shape(ctx, "ellipse", [(190, 190, 196), (60, 150, 170), (250, 200, 60)][v], w / 2, h / 2, rad, rad, light=0.35)
        shape(ctx, "ellipse", (250, 244, 226), w / 2, h / 2, rad - (5 if v else 2), rad - (5 if v else 2), light=0.1, width=1.0)
        if v >= 1:
            for i in range(12):
                a = i * math.pi / 6
                dot(ctx, w / 2 + (rad - 2.5) * math.cos(a), h / 2 + (rad - 2.5) * math.sin(a), 1.4,
                    PICADO[i % len(PICADO)] if v == 1 else (200, 90, 30))
        line(ctx, [(w / 2, h / 2), (w / 2, h / 2 - rad + 8)], "ink", 1.6)
        line(ctx, [(w / 2, h / 2), (w / 2 + rad - 10, h / 2 + 2)], "ink", 1.6)
    elif k == 3:    # pinata: small star, donkey, big seven-point star
        line(ctx, [(w / 2, 0), (w / 2, 18)], "ink", 1.0)
        if v == 1:
            for i in range(5):
                line(ctx, [(6 + i * 5, 38), (5 + i * 5, 52 + (i % 2) * 4)], PICADO[i % 6], 1.6)
            shape(ctx, "rrect", (240, 110, 160), 3, 24, w - 6, 16, 6, light=0.3)
            shape(ctx, "rrect", (240, 110, 160), 2, 16, 9, 14, 3, light=0.3)
            for lx in (8, w - 10):
                shape(ctx, "rrect", (250, 200, 60), lx, 38, 5, 12, 2, light=0.3, width=1.0)
            for i in range(4):
                line(ctx, [(6 + i * 6, 28), (6 + i * 6, 38)], (250, 244, 226), 1.0)
        else:
            n = 5 if v == 0 else 7
            rr = 10 if v == 0 else 15
            cy = 18 + rr
            for i in range(n):
                a = -math.pi / 2 + i * 2 * math.pi / n
                shape(ctx, "poly", PICADO[i % len(PICADO)], [(w / 2 + 6 * math.cos(a - 0.5), cy + 6 * math.sin(a - 0.5)),
                                                             (w / 2 + (rr + 6) * math.cos(a), cy + (rr + 6) * math.sin(a)),
                                                             (w / 2 + 6 * math.cos(a + 0.5), cy + 6 * math.sin(a + 0.5))],
                      light=0.3, width=0.9)
                line(ctx, [(w / 2 + (rr + 6) * math.cos(a), cy + (rr + 6) * math.sin(a)),
                           (w / 2 + (rr + 6) * math.cos(a), cy + (rr + 12) * math.sin(a) + 6)], PICADO[(i + 2) % 6], 1.6)
            shape(ctx, "ellipse", (250, 220, 80), w / 2, cy, rr * 0.7, rr * 0.7, light=0.35)
            if v == 2:
                for i in range(6):
                    dot(ctx, w / 2 + 6 * math.cos(i), cy + 6 * math.sin(i), 1.4, PICADO[i % 6])
                for i in range(4):
                    line(ctx, [(w / 2 - 6 + i * 4, cy + rr * 0.6), (w / 2 - 7 + i * 4, h - 2)], PICADO[(i + 3) % 6], 1.4)
    elif k == 4:    # cactus: small, tall saguaro, flowering in a painted pot
        pot = [(200, 110, 70), (200, 110, 70), (250, 244, 226)][v]
        shape(ctx, "poly", pot, [(8, h - 26), (w - 8, h - 26), (w - 12, h - 2), (12, h - 2)], light=0.3)
        if v == 2:
            for i in range(3):
                dot(ctx, 16 + i * 7, h - 14, 2.2, TILE_BLUE)
        top = h - 26 - [26, 52, 58][v]
        C.box(ctx, w / 2 - 7, top, 14, h - 26 - top + 2, (80, 150, 80), r=7, light=0.35)
        if v >= 1:
            C.box(ctx, w / 2 - 19, top + 16, 8, 20, (80, 150, 80), r=4, light=0.35)
            C.box(ctx, w / 2 + 11, top + 10, 8, 18, (80, 150, 80), r=4, light=0.35)
            line(ctx, [(w / 2 - 11, top + 32), (w / 2 - 7, top + 32)], (80, 150, 80), 4)
            line(ctx, [(w / 2 + 11, top + 26), (w / 2 + 7, top + 26)], (80, 150, 80), 4)
        for yy in range(int(top) + 6, int(h) - 28, 6):
            line(ctx, [(w / 2, yy), (w / 2, yy + 2)], (50, 110, 60), 0.8)
        if v == 2:
            for (fx, fy) in ((w / 2, top), (w / 2 - 15, top + 15), (w / 2 + 15, top + 9), (w / 2 - 4, top + 2), (w / 2 + 4, top + 3)):
                dot(ctx, fx, fy, 3.4, (240, 80, 140))
                dot(ctx, fx, fy, 1.2, (250, 220, 80))
    elif k == 5:    # shelf of pottery: two jugs, more, painted platters too
        C.box(ctx, 1, h - 6, w - 2, 5, (130, 80, 50), r=1)
        n = 2 + v
        for i in range(n):
            x = 6 + i * (w - 12) / n
            col = [(200, 110, 70), (250, 244, 226), (60, 150, 170), (214, 80, 60)][(i + v) % 4]
            shape(ctx, "poly", col, [(x + 4, 4), (x + 12, 4), (x + 16, h - 10), (x + 12, h - 6), (x + 4, h - 6), (x, h - 10)],
                  smooth=True, light=0.35)
            if v >= 1:
                line(ctx, [(x + 2, h - 12), (x + 14, h - 12)], TILE_BLUE, 1.4)
        if v == 2:
            shape(ctx, "ellipse", (250, 244, 226), w - 12, h / 2 - 2, 10, 10, light=0.3)
            star_path(ctx, w - 12, h / 2 - 2, 7, 3, 6)
            ctx.set_source_rgb(*D.rgb(TILE_BLUE))
            ctx.fill()
    elif k == 6:    # papel picado over the pass: one string, two, three with lanterns
        for s in range(v + 1):
            picado(ctx, 0, w, 3 + s * 5, 12 + s, sag=10 + s * 3, seed=s * 2, size=0.8)
        if v == 2:
            for lx in (w * 0.25, w * 0.75):
                shape(ctx, "ellipse", (250, 200, 60), lx, 18, 5, 6, light=0.4, width=1.0)
    elif k == 7:    # clay pot with agave, bigger, with a sombrero leaning on it
        shape(ctx, "poly", (196, 100, 60), [(w / 2 - 10, h - 44), (w / 2 + 10, h - 44), (w / 2 + 18, h - 24), (w / 2 + 12, h - 2),
                                            (w / 2 - 12, h - 2), (w / 2 - 18, h - 24)], smooth=True, light=0.35)
        n = 5 + 2 * v
        for i in range(n):
            a = math.pi + (i + 0.5) * math.pi / n
            ln = 22 + v * 6
            shape(ctx, "poly", (90, 150, 120), [(w / 2 - 3, h - 44), (w / 2 + ln * math.cos(a), h - 44 + ln * math.sin(a)),
                                                (w / 2 + 3, h - 44)], light=0.3, width=0.9)
        if v >= 1:
            line(ctx, [(w / 2 - 14, h - 24), (w / 2 + 14, h - 24)], (250, 244, 226), 2.0)
        if v == 2:
            shape(ctx, "ellipse", (230, 190, 90), 12, h - 10, 12, 5, light=0.3)
            shape(ctx, "ellipse", (230, 190, 90), 12, h - 16, 6, 7, light=0.3)
            line(ctx, [(2, h - 10), (22, h - 10)], (200, 50, 60), 1.6)
    elif k == 8:    # fiesta sign: painted board, with a border and flowers, with lights too
        C.box(ctx, 1, 4, w - 2, h - 6, [(60, 150, 170), (214, 80, 60), (150, 80, 190)][v], r=4)
        D.text_blob(ctx, 10, 12, 5, (250, 244, 226))
        if v >= 1:
            for i in range(0, int(w) - 8, 5):
                dot(ctx, i + 6, 7, 1.0, (250, 220, 80))
                dot(ctx, i + 6, h - 5, 1.0, (250, 220, 80))
            for fx in (6, w - 6):
                dot(ctx, fx, 8, 5, (240, 80, 140))
                dot(ctx, fx, 8, 2, (250, 220, 80))
        if v == 2:
            for i in range(9):
                x = 4 + i * (w - 8) / 8.0
                dot(ctx, x, 2.5, 2.4, PICADO[i % 6])
                dot(ctx, x - 0.6, 1.9, 0.7, "white", 0.7)


def chef_look():
    return F.Look(hair_style="short", hair=(30, 24, 22), shirt=(250, 246, 236), shirt_style="shirt", width=18.0,
                  belly=2.0, beard=None, moustache=(30, 24, 22), pants=(60, 50, 50), skin="skin4", scale=1.02,
                  apron=(200, 60, 60), sleeve=(250, 246, 236))


def chef_hat(ctx, hands, g, k):
    # a red bandana tied at the back, and the pan he shakes
    hx, hy = 0, g["head"][1]
    r = g["head_r"]
    ctx.move_to(hx - r * 1.02, hy - r * 0.15)
    ctx.curve_to(hx - r, hy - r * 1.4, hx + r, hy - r * 1.4, hx + r * 1.02, hy - r * 0.15)
    ctx.close_path()
    fill_shaded(ctx, (214, 56, 50), hy - r * 1.2, hy, light=0.3)
    for i in range(4):
        dot(ctx, hx - r * 0.6 + i * r * 0.4, hy - r * 0.6, 1.0, (250, 244, 226))
    l = hands.get("left")
    if l:
        dy = [0, -3, -6, -3, 0, 1][k]
        line(ctx, [(l[0], l[1]), (l[0] - 10, l[1] + 4 + dy)], "ink", 2.4)
        shape(ctx, "ellipse", (60, 60, 66), l[0] - 18, l[1] + 4 + dy, 10, 3, light=0.3)
        if k in (1, 2, 3):
            for i in range(3):
                dot(ctx, l[0] - 22 + i * 4, l[1] - 4 + dy - (i % 2) * 4 - k, 1.6, [(250, 200, 60), (120, 190, 70), (214, 58, 40)][i])


def chef_frames():
    out = []
    for k in range(6):
        a = ([1.0, 1.3, 1.6, 1.3, 1.0, 0.9][k], 0.6 + 0.3 * (k % 2))
        out.append(F.Pose(view="front", arms_front=a, mouth="open" if k in (2, 3) else "smile", bob=-0.8 * (k % 2)))
    return out
