"""Cursor images: opaque pictures on pure magenta (the colour key), tip at pixel (1, 1)."""

import os

import numpy as np

from artlib import sheet, files, draw as D
from artlib.draw import shape, line

KEY = (255, 0, 255)


def keyed(img):
    """Hard edges over magenta: pixels at least half covered keep their colour, the rest become key."""
    out = np.zeros_like(img)
    solid = img[:, :, 3] >= 128
    out[:, :, :3] = KEY
    out[solid, :3] = img[solid, :3]
    out[:, :, 3] = 255
    return out


def arrow(c):
    pts = [(1, 1), (1, 19), (5.5, 15), (9, 22), (12, 20.5), (8.5, 14), (14, 13.5)]
    shape(c, "poly", "white", pts, light=0.0, dark=-0.15, width=1.6)


def hand(c, state):
    skin = (255, 236, 214)
    if state == "open":
        c.translate(-2.2, 0)
        for i, (x, h) in enumerate(((4, 9), (7.5, 11), (11, 10.5), (14.5, 8.5))):
            shape(c, "rrect", skin, x - 1.7, 10 - h, 3.4, h + 4, 1.7, shaded=False, width=1.3)
        shape(c, "poly", skin, [(1, 12), (3, 9), (6, 13)], shaded=False, width=1.3)
        shape(c, "rrect", skin, 2, 9, 15, 11, 4, shaded=False, width=1.3)
    elif state == "grab":
        c.translate(-1.5, -5)
        shape(c, "rrect", skin, 2, 6, 15, 13, 5, shaded=False, width=1.3)
        shape(c, "ellipse", skin, 4, 7.5, 1.8, 1.8, shaded=False, width=1.3)
        for x in (5, 8.5, 12):
            line(c, [(x, 7), (x, 11)], "ink", 1.1)
    else:
        # pointing hand, the fingertip at (1, 1); pressed: the finger bent a little further
        dx = 0
        shape(c, "rrect", skin, 0.8 + dx, 0.8 + dx, 4.4, 12, 2.2, shaded=False, width=1.3)
        shape(c, "rrect", skin, 2 + dx, 8 + dx, 14, 11, 4, shaded=False, width=1.3)
        for x in (8, 11.5):
            line(c, [(x + dx, 8.5 + dx), (x + dx, 11 + dx)], "ink", 1.1)
        if state == "click2":
            shape(c, "rrect", skin, 2, 10, 14, 9, 4, shaded=False, width=1.3)
            for (a, b) in (((8, 3), (11, 1.5)), ((9, 6), (12, 5.5))):
                line(c, [a, b], (240, 120, 40), 1.2)


def build_cursors(out):
    cdir = os.path.join(out, "cursor")
    for name, fn in (("arrow", arrow), ("open", lambda c: hand(c, "open")), ("grab", lambda c: hand(c, "grab")),
                     ("click", lambda c: hand(c, "click")), ("click2", lambda c: hand(c, "click2"))):
        img, _ = sheet.render(24, 24, 0, 0, lambda c, r, fn=fn: fn(c))
        out_img = keyed(img)
        files.write_png_rgba(os.path.join(cdir, name + ".png"), out_img)


def build(out):
    return [(build_cursors, (out,))]
