"""The blimp's gondola: a curved, riveted hull on brass-capped ribs, brass portholes onto the
sky, an oval hatch for a door, a galley of pipes and gauges, and a teak deck."""

import math

import cairo

from artlib import draw as D, figure as F
from artlib.draw import P, shape, line, dot, rrect_path, fill_shaded
from rooms import common as C

NAME = "blimp"
CHEF = (440, 119)
FLOOR_Y = 150
HULL = ((238, 232, 218), (214, 206, 190))
RIB = (120, 84, 56)
BRASS = (214, 168, 70)
PORTS = [(148, 62), (232, 62), (648, 62), (732, 62)]
PORT_R = 27


def _floor(ctx):
    r = C.rng(61)
    C.rect(ctx, 0, FLOOR_Y, 800, 450, (176, 120, 76))
    x = 0
    i = 0
    while x < 800:
        w = 22
        y = FLOOR_Y - int(r.randint(0, 120))
        while y < 600:
            ln = int(r.randint(90, 200))
            tone = D.mix((196, 138, 88), (168, 110, 68), float(r.uniform(0, 1)))
            C.rect(ctx, x + 1, y, w - 2, ln - 2, tone)
            for k in range(2):
                gx = x + 6 + k * 9 + float(r.uniform(-1, 1))
                line(ctx, [(gx, y + 6), (gx + float(r.uniform(-1, 1)), y + ln - 8)], D.shade(tone, -0.07), 0.7, 0.8)
            line(ctx, [(x, y + ln - 2), (x + w, y + ln - 2)], (70, 50, 36), 1.4)
            y += ln
        line(ctx, [(x, FLOOR_Y), (x, 600)], (60, 42, 30), 1.6)
        x += w
        i += 1
    # brass deck strips
    for y in (300, 450):
        C.box(ctx, -4, y, 808, 4, BRASS, r=1, light=0.5, width=1.0)
        for xx in range(10, 800, 40):
            dot(ctx, xx, y + 2, 0.9, (120, 90, 40))


def _hull(ctx):
    C.grad_rect(ctx, 0, 0, 800, FLOOR_Y, *HULL)
    # riveted plates
    for y in (34, 86):
        line(ctx, [(0, y), (800, y)], (190, 180, 164), 1.2)
        for x in range(6, 800, 12):
            dot(ctx, x, y + 3, 1.0, (170, 160, 146))
    # the ribs bow inward as they rise into the ceiling
    for x in (8, 100, 190, 296, 584, 690, 792):
        ctx.move_to(x, FLOOR_Y)
        ctx.curve_to(x, 70, x + (400 - x) * 0.05, 30, x + (400 - x) * 0.16, 0)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(11)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*D.rgb(RIB))
        ctx.set_line_width(8)
        ctx.stroke()
        for y in range(110, FLOOR_Y, 12):
            dot(ctx, x, y, 1.1, BRASS)
    # the curve of the ceiling
    g = cairo.LinearGradient(0, 0, 0, 30)
    g.add_color_stop_rgba(0, 0.25, 0.18, 0.12, 0.55)
    g.add_color_stop_rgba(1, 0.25, 0.18, 0.12, 0)
    ctx.rectangle(0, 0, 800, 30)
    ctx.set_source(g)
    ctx.fill()
    # a brass handrail along the hull
    C.box(ctx, -4, 104, 808, 5, BRASS, r=2, light=0.5, width=1.0)
    C.box(ctx, -4, 112, 808, FLOOR_Y - 112, (90, 70, 60), r=0, light=0.15)
    for x in range(0, 800, 24):
        line(ctx, [(x, 112), (x, FLOOR_Y)], (70, 54, 46), 1.0)


def _porthole_rims(ctx):
    for (x, y) in PORTS:
        ctx.new_sub_path()
        ctx.arc(x, y, PORT_R + 4, 0, 2 * math.pi)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(11)
        ctx.stroke()
        ctx.new_sub_path()
        ctx.arc(x, y, PORT_R + 4, 0, 2 * math.pi)
        ctx.set_source_rgb(*D.rgb(BRASS))
        ctx.set_line_width(8)
        ctx.stroke()
        ctx.new_sub_path()
        ctx.arc(x, y, PORT_R + 2, -2.4, -1.2)
        ctx.set_source_rgba(1, 1, 1, 0.5)
        ctx.set_line_width(2)
        ctx.stroke()
        for k in range(8):
            a = k * math.pi / 4 + math.pi / 8
            dot(ctx, x + (PORT_R + 4) * math.cos(a), y + (PORT_R + 4) * math.sin(a), 1.5, (140, 100, 40))
        line(ctx, [(x - PORT_R * 0.5, y + PORT_R * 0.4), (x - PORT_R * 0.1, y - PORT_R * 0.5)], "white", 3, 0.3)


def _door(ctx):
    x, y, w, h = C.DOOR
    cx, cy = x + w / 2, y + h / 2 + 4
    shape(ctx, "ellipse", (120, 124, 136), cx, cy, w / 2 + 4, h / 2, light=0.3)
    shape(ctx, "ellipse", (150, 156, 168), cx, cy, w / 2 - 4, h / 2 - 8, light=0.3)
    for k in range(16):
        a = k * math.pi / 8
        dot(ctx, cx + (w / 2) * math.cos(a), cy + (h / 2 - 4) * math.sin(a), 1.4, (80, 84, 96))
    # a little round window and the wheel
    C.glass(ctx, cx - 12, cy - 44, 24, 24, r=12, tint=(170, 210, 240), streaks=False)
    ctx.new_sub_path()
    ctx.arc(cx, cy + 16, 14, 0, 2 * math.pi)
    ctx.set_source_rgb(*D.rgb(BRASS))
    ctx.set_line_width(3)
    ctx.stroke()
    for k in range(4):
        a = k * math.pi / 4
        line(ctx, [(cx - 16 * math.cos(a), cy + 16 - 16 * math.sin(a)), (cx + 16 * math.cos(a), cy + 16 + 16 * math.sin(a))], BRASS, 2.0)
    shape(ctx, "ellipse", BRASS, cx, cy + 16, 4, 4, light=0.5, width=1.0)


def _galley(ctx, top):
    x0, x1 = 312, 568
    C.box(ctx, x0 - 6, 16, x1 - x0 + 12, top - 12, (110, 116, 128), r=8)
    C.grad_rect(ctx, x0, 22, x1 - x0, top - 22, (170, 176, 188), (146, 152, 166))
    for y in range(30, top, 22):
        for x in range(x0 + 6, x1, 14):
            dot(ctx, x, y, 0.9, (120, 126, 140))
    # pipes, valves and gauges
    for py, col in ((34, BRASS), (44, (170, 90, 60))):
        C.box(ctx, x0, py, x1 - x0, 5, col, r=2, light=0.5, width=1.0)
    for vx in (x0 + 40, x1 - 60):
        shape(ctx, "ellipse", (200, 50, 40), vx, 36, 6, 6, light=0.4, width=1.0)
    for gx, gy in ((x0 + 24, 70), (x0 + 56, 70), (x1 - 30, 72)):
        shape(ctx, "ellipse", (250, 246, 236), gx, gy, 10, 10, light=0.2)
        ctx.new_sub_path()
        ctx.arc(gx, gy, 10, 0, 2 * math.pi)
        ctx.set_source_rgb(*D.rgb(BRASS))
        ctx.set_line_width(3)
        ctx.stroke()
        line(ctx, [(gx, gy), (gx + 5, gy - 5)], (200, 40, 40), 1.4)
    # pans swinging on hooks
    for i, px in enumerate(range(x1 - 110, x1 - 50, 20)):
        line(ctx, [(px, 50), (px + 2, 60)], "ink", 1.0)
        shape(ctx, "ellipse", (70, 70, 76), px + 2, 66, 7 + i, 5, light=0.35, width=1.0)


def _helm(ctx, cx, cy, r):
    for k in range(8):
        a = k * math.pi / 4
        line(ctx, [(cx, cy), (cx + (r + 8) * math.cos(a), cy + (r + 8) * math.sin(a))], "ink", 5.0)
        line(ctx, [(cx, cy), (cx + (r + 8) * math.cos(a), cy + (r + 8) * math.sin(a))], (150, 96, 56), 3.0)
        dot(ctx, cx + (r + 8) * math.cos(a), cy + (r + 8) * math.sin(a), 3.0, (150, 96, 56))
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(7)
    ctx.stroke()
    ctx.new_sub_path()
    ctx.arc(cx, cy, r, 0, 2 * math.pi)
    ctx.set_source_rgb(*D.rgb((170, 110, 64)))
    ctx.set_line_width(4.5)
    ctx.stroke()
    shape(ctx, "ellipse", BRASS, cx, cy, 5, 5, light=0.5)


def background(ctx):
    _floor(ctx)
    C.rug(ctx, 24, 164, 124, 330, (40, 56, 100), BRASS, r=4)
    _hull(ctx)
    line(ctx, [(0, FLOOR_Y), (800, FLOOR_Y)], "ink", 2.0)
    C.floor_edge(ctx, FLOOR_Y, alpha=0.3)
    _door(ctx)
    top = CHEF[1] + 16
    _galley(ctx, top)
    C.counter(ctx, top, 10, (150, 96, 56), (96, 60, 40), front_fn=_counter_front, bottom=162)
    # the helm wheel on the galley's right, a chart of the route on the left
    _helm(ctx, 540, 84, 12)
    C.box(ctx, 106, 112, 76, 30, (236, 226, 196), r=2, light=0.1)
    ctx.move_to(114, 134)
    ctx.curve_to(130, 116, 150, 140, 174, 120)
    ctx.set_source_rgb(*D.rgb((200, 60, 60)))
    ctx.set_line_width(1.4)
    ctx.set_dash([3, 2])
    ctx.stroke()
    ctx.set_dash([])
    C.side_shade(ctx, 70, 0.25, top=0, bottom=600)
    C.vignette(ctx, alpha=0.25)

    def ports():
        for (x, y) in PORTS:
            ctx.new_sub_path()
            ctx.arc(x, y, PORT_R, 0, 2 * math.pi)
    C.clear(ctx, ports)
    _porthole_rims(ctx)


def _counter_front(ctx, x, y, w, h):
    for px in range(int(x) + 8, int(x + w), 16):
        dot(ctx, px, y + 4, 1.2, BRASS)
        dot(ctx, px, y + h - 4, 1.2, BRASS)
    C.box(ctx, x + w / 2 - 40, y + 5, 80, h - 10, BRASS, r=2, light=0.4, width=1.0)
    D.text_blob(ctx, x + w / 2 - 22, y + 8, 3, (90, 60, 30))


AMBIENT_H = 620


def ambient(ctx):
    """Open sky with clouds over faraway fields, 800 wide and seamless."""
    h = AMBIENT_H
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgb(0, *D.rgb((96, 160, 232)))
    g.add_color_stop_rgb(0.7, *D.rgb((190, 224, 248)))
    g.add_color_stop_rgb(1, *D.rgb((220, 236, 244)))
    ctx.rectangle(0, 0, 800, h)
    ctx.set_source(g)
    ctx.fill()
    r = C.rng(65)
    clouds = [(float(r.uniform(0, 800)), float(r.uniform(10, 520)), float(r.uniform(0.6, 1.4))) for _ in range(16)]
    for dx in (-800, 0, 800):
        ctx.save()
        ctx.translate(dx, 0)
        for i in range(9):
            x = i * 100
            shape(ctx, "poly", (120, 170, 110), [(x - 40, h), (x + 50, h - 50 - (i * 29) % 40), (x + 140, h)], light=0.2, width=1.2)
        for i in range(16):
            C.rect(ctx, i * 50, h - 24 + (i % 3) * 4, 46, 30, [(200, 190, 110), (140, 180, 100), (170, 200, 120)][i % 3], 0.8)
        for (cx, cy, s) in clouds:
            for k in range(4):
                shape(ctx, "ellipse", "white", cx + (k - 1.5) * 18 * s, cy - (k % 2) * 8 * s, 24 * s, 13 * s, shaded=False,
                      outline=False, alpha=0.9)
            shape(ctx, "ellipse", (230, 240, 250), cx, cy + 6 * s, 50 * s, 7 * s, shaded=False, outline=False, alpha=0.8)
        ctx.restore()
