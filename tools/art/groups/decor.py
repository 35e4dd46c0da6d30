"""Decor pieces chosen on the career upgrade screen, their icons, and the placement file that
puts each piece on the restaurant's wall or in a corner (upgrades.xml)."""

import math
import os

from artlib import sheet, files, draw as D
from artlib.draw import P, shape, line, dot, rrect_path, fill_shaded, star_path

from groups.furniture import STYLES, draw_chair, CHAIR_W, CHAIR_H, CHAIR_REG

# The slot that upgrades tables and chairs instead of placing a picture. The japanese slot 4
# plays the lantern variants of its ambient animation, which needs the chair slot before it.
CHAIR_SLOT = {"cafe": 5, "italian": 5, "mexican": 5, "japanese": 2, "skylight": 5}

# piece number -> (top-left on screen, size)
PLACES = {
    1: ((92, 20), (56, 46)),
    2: ((736, 14), (44, 44)),
    3: ((566, 0), (32, 56)),
    4: ((0, 508), (44, 92)),
    5: ((10, 0), (80, 20)),
    6: ((200, 0), (90, 14)),
    7: ((752, 520), (48, 80)),
    8: ((716, 62), (70, 34)),
}
ITALIAN_SCONCE = ((750, 128), (30, 26))   # piece 2 in the italian room, under its candle


def piece(ctx, name, k, v, w, h):
    st = STYLES[name]
    wl, wm, wd = st["wood"]
    acc = [st["accent"], D.shade(st["accent"], -0.25), P["gold"]][v]
    if k == 1:      # framed picture
        shape(ctx, "rrect", wd if v < 2 else P["gold"], 1, 1, w - 2, h - 2, 3, light=0.3)
        shape(ctx, "rrect", (200, 226, 240), 6, 6, w - 12, h - 12, 2, shaded=False, width=1.0)
        shape(ctx, "poly", [(120, 170, 90), (200, 120, 80), (110, 110, 190)][v],
              [(6, h - 6), (w * 0.4, h * 0.35), (w * 0.65, h * 0.6), (w - 6, h * 0.3), (w - 6, h - 6)], shaded=False, width=1.0)
        dot(ctx, w * 0.72, h * 0.3, 4, P["yellow"])
    elif k == 2 and name == "italian":
        shape(ctx, "rrect", P["brass"], 3, 16, w - 6, 7, 3, light=0.4)
        shape(ctx, "poly", P["brass"], [(w / 2 - 4, 23), (w / 2 + 4, 23), (w / 2, h - 1)], shaded=False, width=1.0)
    elif k == 2:    # wall clock
        ctx.new_sub_path()
        ctx.arc(w / 2, h / 2, w / 2 - 2, 0, 2 * math.pi)
        fill_shaded(ctx, acc, 0, h, light=0.3)
        ctx.new_sub_path()
        ctx.arc(w / 2, h / 2, w / 2 - 7, 0, 2 * math.pi)
        fill_shaded(ctx, (252, 248, 236), 0, h, light=0.1, width=1.0)
        line(ctx, [(w / 2, h / 2), (w / 2, h / 2 - 11)], "ink", 1.6)
        line(ctx, [(w / 2, h / 2), (w / 2 + 8, h / 2 + 2)], "ink", 1.6)
    elif k == 3:    # hanging plant
        line(ctx, [(w / 2, 0), (w / 2, 22)], "ink", 1.2)
        shape(ctx, "poly", acc, [(6, 22), (w - 6, 22), (w - 10, 36), (10, 36)], light=0.3)
        for i in range(5):
            line(ctx, [(8 + i * 4, 34), (4 + i * 5, 44 + (i % 3) * 4)], (80, 160, 80), 2.4)
    elif k in (4, 7):   # potted plant or small tree
        shape(ctx, "poly", acc, [(8, h - 26), (w - 8, h - 26), (w - 12, h - 2), (12, h - 2)], light=0.3)
        line(ctx, [(w / 2, h - 26), (w / 2, h * 0.35)], P["wood_d"], 3)
        for i in range(6 + v * 2):
            a = i * 2 * math.pi / (6 + v * 2)
            shape(ctx, "ellipse", [(80, 160, 80), (70, 140, 90), (110, 170, 70)][v], w / 2 + 11 * math.cos(a),
                  h * 0.3 + 9 * math.sin(a), 8, 6, light=0.3, width=1.0)
    elif k == 5:    # shelf with jars
        shape(ctx, "rrect", wm, 1, h - 6, w - 2, 5, 2, light=0.3)
        for i in range(4):
            shape(ctx, "rrect", [acc, (200, 230, 240), P["yellow"], (240, 140, 90)][(i + v) % 4], 6 + i * 18, 2, 12, h - 8, 3,
                  light=0.35, width=1.0)
    elif k == 6:    # garland of little flags or lights
        ctx.move_to(0, 2)
        ctx.curve_to(w / 3, 10, 2 * w / 3, 10, w, 2)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(1.0)
        ctx.stroke()
        cols = [P["red"], P["yellow"], P["blue"], P["green"], P["purple"]]
        for i in range(8):
            x = 6 + i * (w - 12) / 7.0
            y = 2 + 8 * math.sin(math.pi * x / w) * 0.9
            if v == 1:
                dot(ctx, x, y + 2, 2.6, cols[i % 5])
            else:
                shape(ctx, "poly", cols[(i + v) % 5], [(x - 3.5, y), (x + 3.5, y), (x, y + 7)], shaded=False, width=0.8)
    elif k == 8:    # poster or sign
        shape(ctx, "rrect", acc, 1, 1, w - 2, h - 2, 4, light=0.3)
        star_path(ctx, 14, h / 2, 8, 3.5)
        fill_shaded(ctx, P["yellow"], 0, h, width=1.0)
        for i in range(2):
            line(ctx, [(28, 11 + i * 10), (w - 8 - i * 12, 11 + i * 10)], (250, 246, 236), 2.2)


def icon(ctx, draw_fn, w, h):
    shape(ctx, "rrect", (252, 246, 232), 2, 2, 60, 60, 10, light=0.1, width=1.8)
    s = min(48.0 / w, 48.0 / h, 1.5)
    ctx.save()
    ctx.translate(32 - w * s / 2, 32 - h * s / 2)
    ctx.scale(s, s)
    draw_fn(ctx)
    ctx.restore()


def build_room(out, name):
    base = os.path.join(out, "restaurants", name)
    chair_slot = CHAIR_SLOT[name]
    entries = []
    for k, ((x, y), (w, h)) in PLACES.items():
        if name == "italian" and k == 2:
            (x, y), (w, h) = ITALIAN_SCONCE
        for v in range(3):
            img, _ = sheet.render(w, h, 0, 0, lambda c, r, k=k, v=v: piece(c, name, k, v, w, h))
            files.write_png_rgba(os.path.join(base, "frames", "%d_%d.png" % (k, v)), img)
            entries.append('    <frame name="%d_%d.png" regx="%d" regy="%d"/>' % (k, v, -x, -y))
    for slot in range(1, 10):
        for v in range(3):
            if slot == chair_slot:
                st = STYLES[name]
                fn = lambda c, v=v, st=st: (c.translate(CHAIR_REG[0], CHAIR_REG[1]), draw_chair(c, v + 1, P["red"], st))
                w, h = CHAIR_W, CHAIR_H
            else:
                k = slot if slot < chair_slot else slot - 1
                (x, y), (w, h) = PLACES[k]
                if name == "italian" and k == 2:
                    (x, y), (w, h) = ITALIAN_SCONCE
                fn = lambda c, k=k, v=v, w=w, h=h: piece(c, name, k, v, w, h)
            img, _ = sheet.render(64, 64, 0, 0, lambda c, r, fn=fn, w=w, h=h: icon(c, fn, w, h))
            files.write_png_rgba(os.path.join(base, "upgrade_icons", "%s_icon_%d_%d.png" % (name, slot, v)), img)
    text = ['<sequence chairLevel="%d">' % chair_slot, '  <img regx="0" regy="0"/>', "  <framelist>"]
    text += entries + ["  </framelist>", "</sequence>"]
    with open(os.path.join(base, "upgrades.xml"), "w", newline="\n") as f:
        f.write("\n".join(text) + "\n")


def build(out):
    return [(build_room, (out, n)) for n in CHAIR_SLOT]
