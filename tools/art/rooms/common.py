"""Pieces every room is built from: wall and floor fills, the pass counter the chef stands
behind, window glass, lamps, and a seeded random source for irregular surfaces."""

import math

import cairo
import numpy as np

from artlib import draw as D
from artlib.draw import P, shape, line, dot, rrect_path, fill_shaded

# Fixed floor places the art keeps clear (stations stand there when a level has them).
PASS_X0, PASS_X1 = 296, 584      # the pass counter's extent
DOOR = (12, 14, 76, 128)        # x, y, w, h of the entrance door in the top-left corner


def rng(seed):
    return np.random.RandomState(seed)


def grad_rect(ctx, x, y, w, h, c0, c1, horizontal=False):
    g = cairo.LinearGradient(x, y, x + w, y) if horizontal else cairo.LinearGradient(x, y, x, y + h)
    g.add_color_stop_rgb(0, *D.rgb(c0))
    g.add_color_stop_rgb(1, *D.rgb(c1))
    ctx.rectangle(x, y, w, h)
    ctx.set_source(g)
    ctx.fill()


def rect(ctx, x, y, w, h, colour, alpha=1.0):
    ctx.rectangle(x, y, w, h)
    ctx.set_source_rgba(*D.rgb(colour), alpha)
    ctx.fill()


def box(ctx, x, y, w, h, colour, r=2, light=0.25, dark=-0.25, width=1.6, ink="ink"):
    shape(ctx, "rrect", colour, x, y, w, h, r, light=light, dark=dark, width=width, ink=ink)


def flat(ctx, x, y, w, h, colour, r=0, width=1.2, ink="ink", outline=True, alpha=1.0):
    shape(ctx, "rrect", colour, x, y, w, h, r, shaded=False, width=width, ink=ink, outline=outline, alpha=alpha)


def vignette(ctx, y0=500, alpha=0.2, colour=(0.3, 0.15, 0.05)):
    g = cairo.LinearGradient(0, y0, 0, 600)
    g.add_color_stop_rgba(0, *colour, 0.0)
    g.add_color_stop_rgba(1, *colour, alpha)
    ctx.rectangle(0, y0, 800, 600 - y0)
    ctx.set_source(g)
    ctx.fill()


def side_shade(ctx, width=60, alpha=0.18, colour=(0.25, 0.12, 0.05), top=0, bottom=600):
    for x0, x1 in ((0, width), (800, 800 - width)):
        g = cairo.LinearGradient(x0, 0, x1, 0)
        g.add_color_stop_rgba(0, *colour, alpha)
        g.add_color_stop_rgba(1, *colour, 0)
        ctx.rectangle(min(x0, x1), top, width, bottom - top)
        ctx.set_source(g)
        ctx.fill()


def floor_edge(ctx, y, colour=(0.2, 0.1, 0.05), alpha=0.25, depth=14):
    """A soft shadow on the floor along the foot of the wall."""
    g = cairo.LinearGradient(0, y, 0, y + depth)
    g.add_color_stop_rgba(0, *colour, alpha)
    g.add_color_stop_rgba(1, *colour, 0)
    ctx.rectangle(0, y, 800, depth)
    ctx.set_source(g)
    ctx.fill()


def glass(ctx, x, y, w, h, r=3, tint=(190, 222, 240), streaks=True):
    shape(ctx, "rrect", tint, x, y, w, h, r, light=0.35, dark=-0.05, width=1.2)
    if streaks:
        ctx.save()
        rrect_path(ctx, x, y, w, h, r)
        ctx.clip()
        for k in (0.25, 0.42):
            line(ctx, [(x + w * k, y + h), (x + w * k + h * 0.5, y)], "white", 3.0, 0.35)
        ctx.restore()


def pendant(ctx, x, y, shade_colour, cord=0, r=14, glow=True):
    """A hanging lamp with its cord from the top edge."""
    line(ctx, [(x, cord), (x, y - 6)], "ink", 1.4)
    if glow:
        g = cairo.RadialGradient(x, y + 4, 0, x, y + 4, r * 3)
        g.add_color_stop_rgba(0, 1, 0.9, 0.6, 0.35)
        g.add_color_stop_rgba(1, 1, 0.9, 0.6, 0)
        ctx.arc(x, y + 4, r * 3, 0, 2 * math.pi)
        ctx.set_source(g)
        ctx.fill()
    ctx.move_to(x - r, y + 4)
    ctx.curve_to(x - r, y - 8, x + r, y - 8, x + r, y + 4)
    ctx.close_path()
    fill_shaded(ctx, shade_colour, y - 8, y + 4, light=0.35)
    shape(ctx, "ellipse", (255, 238, 180), x, y + 4, r * 0.55, 2.5, shaded=False, width=1.0)


def counter(ctx, top, front, top_colour, front_colour, x0=PASS_X0, x1=PASS_X1, bottom=162, r=4, front_fn=None):
    """The pass: a counter top at y `top` and its front down to `bottom`. front_fn(ctx, x, y, w, h)
    decorates the front."""
    shape(ctx, "rrect", top_colour, x0, top, x1 - x0, front, r, light=0.4, dark=-0.1)
    fx0, fx1 = x0 + 4, x1 - 4
    h = max(10, bottom - top - front)
    shape(ctx, "rrect", front_colour, fx0, top + front, fx1 - fx0, h, 3, light=0.15, dark=-0.3)
    if front_fn:
        ctx.save()
        rrect_path(ctx, fx0, top + front, fx1 - fx0, h, 3)
        ctx.clip()
        front_fn(ctx, fx0, top + front, fx1 - fx0, h)
        ctx.restore()
        rrect_path(ctx, fx0, top + front, fx1 - fx0, h, 3)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(1.6)
        ctx.stroke()
    # shadow of the top's lip on the front
    g = cairo.LinearGradient(0, top + front, 0, top + front + 6)
    g.add_color_stop_rgba(0, 0.15, 0.08, 0.04, 0.35)
    g.add_color_stop_rgba(1, 0.15, 0.08, 0.04, 0)
    ctx.rectangle(fx0 + 1, top + front, fx1 - fx0 - 2, 6)
    ctx.set_source(g)
    ctx.fill()


def rug(ctx, x, y, w, h, colour, border, r=14, pattern=None):
    shape(ctx, "rrect", colour, x, y, w, h, r, light=0.08, dark=-0.08, width=1.5)
    shape(ctx, "rrect", colour, x + 8, y + 8, w - 16, h - 16, max(2, r - 6), shaded=False, width=1.2, ink=border)
    if pattern:
        ctx.save()
        rrect_path(ctx, x + 10, y + 10, w - 20, h - 20, max(2, r - 8))
        ctx.clip()
        pattern(ctx, x + 10, y + 10, w - 20, h - 20)
        ctx.restore()


def clear(ctx, path_fn):
    """Cuts see-through holes (the ambient picture is drawn behind the background)."""
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    path_fn()
    ctx.fill()
    ctx.restore()


def plant(ctx, x, y, pot, leaf=(80, 160, 80), n=7, size=1.0):
    """A potted plant standing at (x, y) (the pot's foot)."""
    s = size
    shape(ctx, "poly", pot, [(x - 11 * s, y - 22 * s), (x + 11 * s, y - 22 * s), (x + 8 * s, y), (x - 8 * s, y)], light=0.3)
    shape(ctx, "rrect", D.shade(pot, -0.15), x - 13 * s, y - 26 * s, 26 * s, 6 * s, 2, light=0.3, width=1.2)
    for a in range(n):
        ang = -math.pi / 2 + (a - (n - 1) / 2) * 0.42
        shape(ctx, "ellipse", D.shade(leaf, 0.1 * (a % 2)), x + 17 * s * math.cos(ang), y - 30 * s + 17 * s * math.sin(ang),
              8 * s, 4.5 * s, light=0.3, width=1.0)


def bricks(ctx, x, y, w, h, base=(176, 88, 60), mortar=(226, 206, 180), bw=22, bh=9, seed=5, spread=0.18):
    """Running-bond bricks filling a rectangle (clipped to it)."""
    r = rng(seed)
    ctx.save()
    ctx.rectangle(x, y, w, h)
    ctx.clip()
    rect(ctx, x, y, w, h, mortar)
    row = 0
    yy = y
    while yy < y + h:
        xx = x - (bw / 2 if row % 2 else 0)
        while xx < x + w:
            c = D.mix(base, (120, 60, 44) if r.uniform() < 0.5 else (214, 130, 90), float(r.uniform(0, spread)))
            shape(ctx, "rrect", c, xx + 1, yy + 1, bw - 2, bh - 2, 1.2, light=0.15, dark=-0.15, outline=False)
            xx += bw
        yy += bh
        row += 1
    ctx.restore()


def arch_path(ctx, x, y, w, h):
    """A round-topped opening: semicircle of diameter w on top of a rectangle, total height h."""
    r = w / 2.0
    ctx.new_sub_path()
    ctx.move_to(x, y + h)
    ctx.line_to(x, y + r)
    ctx.arc(x + r, y + r, r, math.pi, 2 * math.pi)
    ctx.line_to(x + w, y + h)
    ctx.close_path()


def arch_bricks(ctx, x, y, w, h, thick=8, colour=(176, 88, 60), n=13):
    """Voussoirs around a round arch."""
    r = w / 2.0
    cx, cy = x + r, y + r
    for i in range(n):
        a0 = math.pi + i * math.pi / n
        a1 = a0 + math.pi / n
        ctx.new_sub_path()
        ctx.arc(cx, cy, r + thick, a0, a1)
        ctx.arc_negative(cx, cy, r, a1, a0)
        ctx.close_path()
        fill_shaded(ctx, D.shade(colour, 0.08 * (i % 2)), cy - r - thick, cy, light=0.2, width=1.0)
    for sx in (x - thick, x + w):
        for k in range(int((h - r) // 10)):
            shape(ctx, "rrect", D.shade(colour, 0.08 * (k % 2)), sx, cy + k * 10, thick, 10, 1, light=0.2, width=1.0)


def tiles(ctx, x0, y0, x1, y1, size, colour_fn, grout=(150, 110, 80), diagonal=False, gw=1.2):
    """Square tiles; colour_fn(i, j) gives each tile's colour. With diagonal, a 45-degree grid."""
    ctx.save()
    ctx.rectangle(x0, y0, x1 - x0, y1 - y0)
    ctx.clip()
    rect(ctx, x0, y0, x1 - x0, y1 - y0, grout)
    if diagonal:
        ctx.translate((x0 + x1) / 2.0, (y0 + y1) / 2.0)
        ctx.rotate(math.pi / 4)
        span = int(max(x1 - x0, y1 - y0) * 0.75 / size) + 2
        rngs = range(-span, span)
        ox = oy = 0.0
    else:
        rngs = None
        ox, oy = x0, y0
    if diagonal:
        for i in rngs:
            for j in rngs:
                shape(ctx, "rrect", colour_fn(i, j), ox + i * size + gw / 2, oy + j * size + gw / 2, size - gw, size - gw, 1.5,
                      light=0.12, dark=-0.1, outline=False)
    else:
        for j in range(int((y1 - y0) // size) + 1):
            for i in range(int((x1 - x0) // size) + 1):
                shape(ctx, "rrect", colour_fn(i, j), ox + i * size + gw / 2, oy + j * size + gw / 2, size - gw, size - gw, 1.5,
                      light=0.12, dark=-0.1, outline=False)
    ctx.restore()


def canopy(ctx, cx, cy, rx, ry, colour, n=9, seed=1, fruit=None, nfruit=0):
    """A tree's crown: overlapping leafy lobes filling an ellipse, lit from the top."""
    r = rng(seed)
    lobes = [(0.0, 0.0, 1.0)]
    for i in range(n):
        a = i * 2 * math.pi / n + float(r.uniform(-0.3, 0.3))
        d = float(r.uniform(0.45, 0.75))
        lobes.append((math.cos(a) * d, math.sin(a) * d, float(r.uniform(0.4, 0.6))))
    lobes.sort(key=lambda l: l[1])
    for (x, y, s) in lobes:
        shape(ctx, "ellipse", D.shade(colour, -0.1 * y), cx + x * rx, cy + y * ry, rx * s, ry * s, light=0.35, width=1.0)
    for i in range(nfruit):
        a = i * 2 * math.pi / max(1, nfruit) + 0.5
        dot(ctx, cx + math.cos(a) * rx * 0.6, cy + math.sin(a) * ry * 0.55, 2.4, fruit)
        dot(ctx, cx + math.cos(a) * rx * 0.6 - 0.7, cy + math.sin(a) * ry * 0.55 - 0.7, 0.8, "white", 0.6)
