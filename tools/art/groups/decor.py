"""Decor pieces chosen on the career upgrade screen, their icons, and the placement file that
puts each piece on the restaurant's wall or in a corner (upgrades.xml). Each room draws its
own eight pieces (tools/art/rooms), each variant richer than the one before."""

import importlib
import os

from artlib import sheet, files
from artlib.draw import P, shape

from groups.furniture import STYLES, draw_chair, CHAIR_W, CHAIR_H, CHAIR_REG

NAMES = ["cafe", "italian", "mexican", "japanese", "skylight"]


def icon(ctx, draw_fn, w, h):
    shape(ctx, "rrect", (252, 246, 232), 2, 2, 60, 60, 10, light=0.1, width=1.8)
    s = min(50.0 / w, 50.0 / h, 1.6)
    ctx.save()
    ctx.translate(32 - w * s / 2, 32 - h * s / 2)
    ctx.scale(s, s)
    draw_fn(ctx)
    ctx.restore()


def build_room(out, name):
    R = importlib.import_module("rooms." + name)
    base = os.path.join(out, "restaurants", name)
    chair_slot = R.CHAIR_SLOT
    entries = []
    for k, (x, y, w, h) in sorted(R.DECOR.items()):
        for v in range(3):
            img, _ = sheet.render(w, h, 0, 0, lambda c, r, k=k, v=v, w=w, h=h: R.piece(c, k, v, w, h))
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
                x, y, w, h = R.DECOR[k]
                fn = lambda c, k=k, v=v, w=w, h=h: R.piece(c, k, v, w, h)
            img, _ = sheet.render(64, 64, 0, 0, lambda c, r, fn=fn, w=w, h=h: icon(c, fn, w, h))
            files.write_png_rgba(os.path.join(base, "upgrade_icons", "%s_icon_%d_%d.png" % (name, slot, v)), img)
    text = ['<sequence chairLevel="%d">' % chair_slot, '  <img regx="0" regy="0"/>', "  <framelist>"]
    text += entries + ["  </framelist>", "</sequence>"]
    with open(os.path.join(base, "upgrades.xml"), "w", newline="\n") as f:
        f.write("\n".join(text) + "\n")


def build(out):
    return [(build_room, (out, n)) for n in NAMES]
