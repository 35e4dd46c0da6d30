"""Story comics shown between restaurants: three wordless panels per restaurant
("comics/comic<restaurant number>_<panel>")."""

import math
import os

import cairo

from artlib import sheet, files, figure as F, draw as D
from artlib.draw import P, shape, line, dot, rrect_path, fill_shaded, heart_path, star_path

from groups import scenery, heroine, customers
from groups.furniture import STYLES, draw_table

W, H = 560, 380
ORDER = ["cafe", "italian", "mexican", "japanese", "skylight", "blimp"]


def frame_border(ctx):
    rrect_path(ctx, 3, 3, W - 6, H - 6, 14)
    ctx.set_source_rgb(*D.rgb("ink"))
    ctx.set_line_width(5)
    ctx.stroke()


def person(ctx, look, pose, x, y, s, mirror=False, prop=None):
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(-s if mirror else s, s)
    F.draw_person(ctx, look, pose, P["red"], prop=prop)
    ctx.restore()


def sky(ctx, top, bottom):
    g = cairo.LinearGradient(0, 0, 0, H)
    g.add_color_stop_rgb(0, *D.rgb(top))
    g.add_color_stop_rgb(1, *D.rgb(bottom))
    ctx.rectangle(0, 0, W, H)
    ctx.set_source(g)
    ctx.fill()


def emblem(ctx, name, x, y, r):
    st = STYLES[name]
    ctx.new_sub_path()
    ctx.arc(x, y, r, 0, 2 * math.pi)
    fill_shaded(ctx, (252, 246, 232), y - r, y + r, width=2.0)
    if name in ("cafe", "italian", "mexican", "japanese"):
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(r / 12.0, r / 12.0)
        from groups.furniture import _dish, _cup
        if name == "cafe":
            _cup(ctx, st, 1.4)
        else:
            _dish(ctx, st, 1.0)
        ctx.restore()
    else:
        star_path(ctx, x, y, r * 0.7, r * 0.3)
        fill_shaded(ctx, P["gold"], y - r, y + r, width=1.5)


def panel_arrival(ctx, name):
    st = STYLES[name]
    if name == "blimp":
        sky(ctx, (110, 170, 236), (210, 236, 250))
        for i in range(5):
            shape(ctx, "ellipse", "white", 60 + i * 110, 60 + (i * 53) % 90, 40, 16, shaded=False, outline=False, alpha=0.9)
        shape(ctx, "ellipse", (200, 206, 216), 290, 150, 190, 70, light=0.35, width=3)
        for k in range(-3, 4):
            line(ctx, [(290 + k * 45, 82), (290 + k * 45, 218)], (170, 176, 190), 1.5)
        shape(ctx, "poly", st["accent"], [(460, 150), (520, 100), (520, 200)], light=0.3, width=2.5)
        shape(ctx, "rrect", (150, 156, 170), 240, 214, 110, 30, 8, light=0.3, width=2.5)
        for k in range(4):
            shape(ctx, "ellipse", (200, 230, 250), 256 + k * 26, 229, 7, 7, shaded=False, width=1.5)
        emblem(ctx, name, 180, 150, 30)
        person(ctx, heroine.zel_look(), F.Pose(view="front", arms_front=(0.1, 2.6), mouth="open", blush=True), 110, 360, 2.6)
        return
    sky(ctx, (150, 200, 240), (250, 236, 210))
    shape(ctx, "rrect", (120, 170, 100), -10, 300, W + 20, 100, 0, shaded=False, outline=False)
    wall = scenery.wall_colour(name)
    shape(ctx, "rrect", wall, 150, 70, 360, 250, 4, light=0.15, width=3)
    for i in range(9):
        shape(ctx, "poly", st["accent"] if i % 2 == 0 else (252, 248, 238),
              [(150 + i * 40, 100), (190 + i * 40, 100), (190 + i * 40, 130), (150 + i * 40, 130)], shaded=False, width=1.5)
    shape(ctx, "rrect", (150, 92, 60), 300, 190, 70, 130, 4, light=0.25, width=2.5)
    shape(ctx, "rrect", (190, 226, 240), 180, 170, 90, 70, 5, light=0.3, width=2.5)
    shape(ctx, "rrect", (190, 226, 240), 400, 170, 90, 70, 5, light=0.3, width=2.5)
    emblem(ctx, name, 330, 50, 34)
    person(ctx, heroine.zel_look(name == "skylight"), F.Pose(view="front", arms_front=(0.1, 2.6), mouth="open", blush=True),
           90, 360, 2.6)


def panel_kitchen(ctx, name):
    ctx.save()
    ctx.translate(-190, -10)
    ctx.scale(1.25, 1.25)
    scenery.scene(ctx, name)
    ctx.restore()
    cook = scenery.room("skylight" if name == "blimp" else name)
    person(ctx, cook.chef_look(), F.Pose(view="side", near_arm=(1.6, 0.2), mouth="open"), 360, 330, 2.6,
           prop={"draw": lambda c, hands, g: cook.chef_hat(c, hands, g, 0), "mid": True})
    person(ctx, heroine.zel_look(name == "skylight"), F.Pose(view="side", near_arm=(1.5, 0.2), mouth="smile", blush=True),
           210, 340, 2.6, mirror=True)
    heart_path(ctx, 285, 110, 16)
    fill_shaded(ctx, P["heart"], 94, 126, width=2.0)


def panel_service(ctx, name):
    st = STYLES[name]
    ctx.save()
    ctx.translate(-260, -290)
    ctx.scale(1.5, 1.5)
    scenery.scene(ctx, name)
    ctx.restore()
    ctx.save()
    ctx.translate(300, 250)
    ctx.scale(2.6, 2.6)
    draw_table(ctx, 2, 1, st)
    ctx.restore()
    for fig, x, mirror in (("young_female", 400, False), ("dad_male", 200, True)):
        look = customers.looks(fig, name == "skylight")
        ctx.save()
        ctx.translate(x, 262)
        ctx.scale(-2.6 if mirror else 2.6, 2.6)
        F.draw_person(ctx, look, F.Pose(posture="sit", near_arm=(1.2, 0.6), far_arm=(1.3, 0.2), mouth="open", blush=True),
                      P[["red", "blue"][mirror]])
        ctx.restore()
    person(ctx, heroine.zel_look(name == "skylight"), F.Pose(view="front", arms_front=(1.5, 0.1), mouth="smile"), 300, 380, 2.6)
    for i, (x, y) in enumerate(((170, 80), (230, 50), (370, 60), (430, 90))):
        heart_path(ctx, x, y, 12 + (i % 2) * 4)
        fill_shaded(ctx, P["heart"], y - 14, y + 14, width=2.0)


def build_comic(out, idx, name):
    for p, fn in enumerate((panel_arrival, panel_kitchen, panel_service)):
        def draw(ctx, r, fn=fn):
            rrect_path(ctx, 3, 3, W - 6, H - 6, 14)
            ctx.clip()
            fn(ctx, name)
            ctx.reset_clip()
            frame_border(ctx)
        img, _ = sheet.render(W, H, 0, 0, draw)
        files.write_png_rgba(os.path.join(out, "comics", "comic%d_%d.png" % (idx + 1, p + 1)), img)


def build(out):
    return [(build_comic, (out, i, n)) for i, n in enumerate(ORDER)]
