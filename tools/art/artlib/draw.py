"""Drawing helpers over cairo: canvases, outlined and shaded shapes, the shared palette."""

import math

import cairo
import numpy as np

# The shared warm palette (RGB 0..255).
P = {
    "ink": (58, 36, 30),          # outlines
    "ink_soft": (96, 62, 48),
    "cream": (255, 244, 222),
    "paper": (250, 236, 206),
    "white": (255, 253, 248),
    "wood_l": (214, 152, 92),
    "wood": (176, 112, 62),
    "wood_d": (122, 74, 42),
    "brass": (226, 178, 76),
    "steel": (176, 176, 184),
    "steel_d": (118, 118, 130),
    "red": (222, 64, 56),
    "blue": (66, 120, 214),
    "green": (70, 168, 82),
    "yellow": (246, 200, 52),
    "purple": (150, 84, 196),
    "grey": (150, 146, 140),
    "pink": (246, 136, 160),
    "heart": (232, 48, 72),
    "gold": (250, 196, 44),
    "gold_d": (196, 132, 24),
    "mint": (150, 214, 180),
    "teal": (48, 150, 150),
    "orange": (240, 134, 44),
    "tomato": (214, 58, 40),
    "lettuce": (120, 190, 70),
    "bread": (230, 176, 100),
    "coffee": (110, 66, 40),
    "skin1": (255, 214, 178),
    "skin2": (236, 184, 140),
    "skin3": (196, 140, 100),
    "skin4": (140, 96, 66),
    "floor": (232, 206, 168),
}

# Seat colours in code order, and the extra chair colour 5.
SEAT_COLOURS = ["red", "blue", "green", "yellow", "purple"]
CHAIR_COLOURS = SEAT_COLOURS + ["grey"]


def rgb(c):
    if isinstance(c, str):
        c = P[c]
    return tuple(v / 255.0 for v in c[:3])


def mix(a, b, t):
    a = P[a] if isinstance(a, str) else a
    b = P[b] if isinstance(b, str) else b
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def shade(c, t):
    """t < 0 darkens toward the outline colour, t > 0 lightens toward white."""
    return mix(c, P["ink"], -t) if t < 0 else mix(c, (255, 255, 255), t)


OUTLINE = 1.6


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
        self.ctx = cairo.Context(self.surface)
        self.ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        self.ctx.set_line_cap(cairo.LINE_CAP_ROUND)

    def rgba(self):
        """Un-premultiplied RGBA uint8 (h, w, 4)."""
        self.surface.flush()
        stride = self.surface.get_stride()
        buf = np.frombuffer(self.surface.get_data(), np.uint8).reshape(self.h, stride)[:, :self.w * 4]
        bgra = buf.reshape(self.h, self.w, 4).astype(np.uint32)
        a = bgra[:, :, 3]
        out = np.zeros((self.h, self.w, 4), np.uint8)
        nz = a > 0
        for i, src in enumerate((2, 1, 0)):
            ch = np.zeros((self.h, self.w), np.uint32)
            ch[nz] = (bgra[:, :, src][nz] * 255 + a[nz] // 2) // a[nz]
            out[:, :, i] = np.minimum(ch, 255).astype(np.uint8)
        out[:, :, 3] = a.astype(np.uint8)
        return out


# ---- path builders -------------------------------------------------------

def ellipse_path(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def rrect_path(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 1.5 * math.pi)
    ctx.close_path()


def poly_path(ctx, pts, smooth=False, closed=True):
    """Polygon through pts; with smooth, a closed Catmull-Rom curve through them."""
    n = len(pts)
    if not smooth or n < 3:
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        if closed:
            ctx.close_path()
        return
    ctx.move_to(*pts[0])
    rng = range(n) if closed else range(n - 1)
    for i in rng:
        p0 = pts[(i - 1) % n] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % n]
        p3 = pts[(i + 2) % n] if closed or i + 2 < n else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6.0, p1[1] + (p2[1] - p0[1]) / 6.0)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6.0, p2[1] - (p3[1] - p1[1]) / 6.0)
        ctx.curve_to(c1[0], c1[1], c2[0], c2[1], p2[0], p2[1])
    if closed:
        ctx.close_path()


# ---- fills ---------------------------------------------------------------

def fill_shaded(ctx, colour, y0, y1, light=0.25, dark=-0.25, outline=True, width=OUTLINE,
                ink="ink", alpha=1.0):
    """Fills the current path with a top-lit vertical gradient, then outlines it."""
    c = P[colour] if isinstance(colour, str) else colour
    g = cairo.LinearGradient(0, y0, 0, y1)
    top, bot = shade(c, light), shade(c, dark)
    g.add_color_stop_rgba(0, *rgb(top), alpha)
    g.add_color_stop_rgba(0.45, *rgb(c), alpha)
    g.add_color_stop_rgba(1, *rgb(bot), alpha)
    ctx.set_source(g)
    if outline:
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb(ink), alpha)
        ctx.set_line_width(width)
        ctx.stroke()
    else:
        ctx.fill()


def fill_flat(ctx, colour, outline=True, width=OUTLINE, ink="ink", alpha=1.0):
    ctx.set_source_rgba(*rgb(colour), alpha)
    if outline:
        ctx.fill_preserve()
        ctx.set_source_rgba(*rgb(ink), alpha)
        ctx.set_line_width(width)
        ctx.stroke()
    else:
        ctx.fill()


def shape(ctx, kind, colour, *args, shaded=True, **kw):
    """One call per outlined shape: kind is "ellipse", "rrect" or "poly"."""
    if kind == "ellipse":
        cx, cy, rx, ry = args
        ellipse_path(ctx, cx, cy, rx, ry)
        y0, y1 = cy - ry, cy + ry
    elif kind == "rrect":
        x, y, w, h, r = args
        rrect_path(ctx, x, y, w, h, r)
        y0, y1 = y, y + h
    else:
        pts = args[0]
        poly_path(ctx, pts, smooth=kw.pop("smooth", False))
        ys = [p[1] for p in pts]
        y0, y1 = min(ys), max(ys)
    if shaded:
        fill_shaded(ctx, colour, y0, y1, **kw)
    else:
        fill_flat(ctx, colour, **kw)


def limb(ctx, pts, colour, width, ink="ink", outline=OUTLINE):
    """A thick rounded stroke with an outline: outline colour drawn wider underneath."""
    if len(pts) < 2:
        return
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    for w, col in ((width + 2 * outline, ink), (width, colour)):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        ctx.set_source_rgb(*rgb(col))
        ctx.set_line_width(w)
        ctx.stroke()


def line(ctx, pts, colour="ink", width=OUTLINE, alpha=1.0):
    ctx.move_to(*pts[0])
    for p in pts[1:]:
        ctx.line_to(*p)
    ctx.set_source_rgba(*rgb(colour), alpha)
    ctx.set_line_width(width)
    ctx.stroke()


def dot(ctx, x, y, r, colour="ink", alpha=1.0):
    ctx.new_sub_path()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    ctx.set_source_rgba(*rgb(colour), alpha)
    ctx.fill()


def heart_path(ctx, cx, cy, s):
    """Heart of half-width s centred near (cx, cy)."""
    ctx.move_to(cx, cy + s * 0.95)
    ctx.curve_to(cx - s * 1.25, cy + s * 0.1, cx - s * 1.0, cy - s * 1.05, cx, cy - s * 0.45)
    ctx.curve_to(cx + s * 1.0, cy - s * 1.05, cx + s * 1.25, cy + s * 0.1, cx, cy + s * 0.95)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2):
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = rot + i * math.pi / n
        p = (cx + r * math.cos(a), cy + r * math.sin(a))
        (ctx.move_to if i == 0 else ctx.line_to)(*p)
    ctx.close_path()


def soft_shadow(ctx, cx, cy, rx, ry, alpha=0.22):
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 0.2, 0.12, 0.08, alpha)
    g.add_color_stop_rgba(1, 0.2, 0.12, 0.08, 0)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()


def text_blob(ctx, x, y, s, colour="ink"):
    """No fonts are used: a few scribbled strokes that read as writing."""
    for i in range(3):
        line(ctx, [(x, y + i * s), (x + s * (3 - (i % 2)), y + i * s)], colour, 1.0)
