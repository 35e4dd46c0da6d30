"""Restaurant scenery: the cafe's background and its chef with his stove."""

import math
import os

import cairo

from artlib import sheet, files, figure as F, draw as D
from artlib.draw import P, shape, line, dot, rrect_path, fill_shaded, soft_shadow

COUNTER_TOP = 124   # screen y where the pass counter hides the chef (cafe)

CHEF_AT = {"cafe": (440, 108), "italian": (480, 107), "mexican": (480, 120), "japanese": (440, 94),
           "skylight": (430, 99), "blimp": (440, 119)}

LOOK = {
    "cafe": dict(floor=((214, 170, 118), (196, 148, 98), (168, 120, 78)), wall=((250, 222, 178), (240, 204, 158)),
                 wains=(170, 96, 70), rug=(170, 60, 50), kind="planks"),
    "italian": dict(floor=((200, 120, 80), (180, 100, 64), (150, 80, 52)), wall=((246, 230, 200), (232, 210, 176)),
                    wains=(90, 120, 70), rug=(60, 110, 60), kind="tiles"),
    "mexican": dict(floor=((226, 150, 96), (206, 126, 80), (176, 100, 64)), wall=((252, 214, 150), (244, 196, 120)),
                    wains=(60, 160, 160), rug=(220, 90, 60), kind="tiles"),
    "japanese": dict(floor=((216, 206, 150), (200, 188, 132), (170, 156, 100)), wall=((246, 240, 226), (232, 224, 204)),
                     wains=(70, 44, 40), rug=(180, 40, 40), kind="tatami"),
    "skylight": dict(floor=((236, 230, 222), (220, 212, 202), (200, 190, 178)), wall=((250, 244, 236), (236, 228, 216)),
                     wains=(150, 60, 70), rug=(130, 40, 60), kind="marble", windows=True),
    "blimp": dict(floor=((186, 190, 200), (166, 170, 182), (140, 146, 160)), wall=((222, 228, 236), (200, 208, 220)),
                  wains=(70, 100, 160), rug=(50, 70, 120), kind="metal", portholes=True),
}


def background(ctx, name):  # noqa: C901
    L = LOOK[name]
    counter = CHEF_AT[name][1] + 16
    # floor: warm planks
    g = cairo.LinearGradient(0, 150, 0, 600)
    g.add_color_stop_rgb(0, *D.rgb(L["floor"][0]))
    g.add_color_stop_rgb(1, *D.rgb(L["floor"][1]))
    ctx.rectangle(0, 150, 800, 450)
    ctx.set_source(g)
    ctx.fill()
    seam = L["floor"][2]
    if L["kind"] == "planks":
        for i in range(12):
            y = 150 + i * 38
            line(ctx, [(0, y), (800, y)], seam, 1.2)
            for x in range((i % 2) * 60, 800, 120):
                line(ctx, [(x, y), (x, y + 38)], seam, 1.0)
    elif L["kind"] in ("tiles", "marble", "metal"):
        step = {"tiles": 40, "marble": 75, "metal": 50}[L["kind"]]
        for i, y in enumerate(range(150, 600, step)):
            for j, x in enumerate(range(0, 800, step)):
                if (i + j) % 2 == 0 and L["kind"] != "metal":
                    ctx.rectangle(x, y, step, step)
                    ctx.set_source_rgba(1, 1, 1, 0.12 if L["kind"] == "tiles" else 0.25)
                    ctx.fill()
            line(ctx, [(0, y), (800, y)], seam, 1.0)
        for x in range(0, 800, step):
            line(ctx, [(x, 150), (x, 600)], seam, 1.0)
        if L["kind"] == "metal":
            for y in range(150 + step // 2, 600, step):
                for x in range(step // 2, 800, step):
                    dot(ctx, x, y, 1.4, seam)
    elif L["kind"] == "tatami":
        for i, y in enumerate(range(150, 600, 90)):
            for x in range(-((i % 2) * 90), 800, 180):
                shape(ctx, "rrect", L["floor"][0], x + 2, y + 2, 176, 86, 2, shaded=False, width=1.6, ink=(120, 100, 60))
    # back wall with wainscot
    ctx.rectangle(0, 0, 800, 150)
    g = cairo.LinearGradient(0, 0, 0, 150)
    g.add_color_stop_rgb(0, *D.rgb(L["wall"][0]))
    g.add_color_stop_rgb(1, *D.rgb(L["wall"][1]))
    ctx.set_source(g)
    ctx.fill()
    for x in range(0, 800, 26):
        line(ctx, [(x, 0), (x, 100)], D.shade(L["wall"][1], 0.2), 5)
    shape(ctx, "rrect", L["wains"], -4, 100, 808, 52, 0, light=0.15)
    for x in range(10, 800, 40):
        shape(ctx, "rrect", D.shade(L["wains"], 0.12), x, 108, 30, 36, 3, light=0.2, width=1.0)
    line(ctx, [(0, 150), (800, 150)], "ink", 2.0)
    # kitchen pass with tiles, the counter in front of it
    shape(ctx, "rrect", (236, 240, 236), 318, 20, 244, 110, 6, light=0.1, width=2.0)
    ctx.save()
    rrect_path(ctx, 320, 22, 240, 106, 5)
    ctx.clip()
    for y in range(22, 130, 14):
        line(ctx, [(320, y), (560, y)], (206, 214, 210), 1.0)
    for x in range(320, 560, 14):
        line(ctx, [(x, 22), (x, 130)], (206, 214, 210), 1.0)
    shape(ctx, "rrect", P["steel"], 330, 60, 70, 8, 2, light=0.4)
    for i, x in enumerate((340, 362, 384)):
        line(ctx, [(x, 62), (x, 48)], P["steel_d"], 1.5)
        shape(ctx, "ellipse", P["steel"], x, 46, 5, 3, shaded=False, width=1.0)
    shape(ctx, "rrect", (214, 90, 70), 480, 34, 60, 20, 4, light=0.3)
    ctx.restore()
    shape(ctx, "rrect", P["wood_l"], 296, counter, 288, 14, 4, light=0.35)
    shape(ctx, "rrect", P["wood"], 300, counter + 14, 280, max(12, 160 - counter - 14), 3, light=0.2)
    if L.get("windows") or L.get("portholes"):
        return
    # window with awning, left of the pass; menu board right of it
    shape(ctx, "rrect", (180, 220, 240), 200, 18, 90, 70, 6, light=0.3, width=2.0)
    line(ctx, [(245, 18), (245, 88)], "wood_d", 3)
    line(ctx, [(200, 53), (290, 53)], "wood_d", 3)
    for i in range(6):
        shape(ctx, "poly", (214, 64, 56) if i % 2 == 0 else (250, 244, 232),
              [(196 + i * 16.3, 10), (212 + i * 16.3, 10), (212 + i * 16.3, 22), (196 + i * 16.3, 22)], shaded=False, width=1.0)
    shape(ctx, "rrect", (60, 70, 64), 600, 20, 110, 70, 4, light=0.15, width=2.0)
    for k in range(4):
        line(ctx, [(612, 36 + k * 13), (660 + (k % 2) * 20, 36 + k * 13)], (240, 240, 230), 1.6)
        dot(ctx, 696, 36 + k * 13, 2.2, P["yellow"])
    # entrance on the left: door, mat, plant; the waiting strip
    shape(ctx, "rrect", (150, 92, 60), 14, 20, 70, 118, 4, light=0.25, width=2.0)
    shape(ctx, "rrect", (190, 226, 240), 26, 32, 46, 40, 3, light=0.3, width=1.2)
    dot(ctx, 74, 88, 3, P["brass"])
    shape(ctx, "rrect", L["rug"], 20, 160, 130, 330, 16, light=0.1, width=1.5)
    shape(ctx, "rrect", D.shade(L["rug"], 0.12), 30, 170, 110, 310, 12, shaded=False, width=1.0, ink=(236, 196, 150))
    shape(ctx, "rrect", (150, 90, 60), 140, 118, 26, 30, 4, light=0.25)
    for a in range(7):
        ang = -math.pi / 2 + (a - 3) * 0.4
        shape(ctx, "ellipse", (80, 160, 80), 153 + 16 * math.cos(ang), 112 + 16 * math.sin(ang), 7, 4, light=0.3, width=1.0)
    # hanging lamps
    for x in (120, 690):
        line(ctx, [(x, 0), (x, 8)], "ink", 1.5)
    # soft vignette at the bottom
    g = cairo.LinearGradient(0, 520, 0, 600)
    g.add_color_stop_rgba(0, 0.3, 0.15, 0.05, 0.0)
    g.add_color_stop_rgba(1, 0.3, 0.15, 0.05, 0.18)
    ctx.rectangle(0, 520, 800, 80)
    ctx.set_source(g)
    ctx.fill()


def windowed(ctx, name):
    """Skylight and blimp: the wall gets see-through windows (the ambient picture lies behind)."""
    L = LOOK[name]
    counter = CHEF_AT[name][1] + 16
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    if L.get("windows"):
        for x in (10, 150, 590, 690):
            rrect_path(ctx, x, 10, 100 if x in (10, 690) else 96, 84, 8)
        ctx.fill()
    else:
        for x in (60, 170, 640, 740):
            ctx.new_sub_path()
            ctx.arc(x, 52, 34, 0, 2 * math.pi)
        ctx.fill()
    ctx.restore()
    if L.get("windows"):
        for x in (10, 150, 590, 690):
            w = 100 if x in (10, 690) else 96
            rrect_path(ctx, x, 10, w, 84, 8)
            ctx.set_source_rgb(*D.rgb((220, 190, 110)))
            ctx.set_line_width(5)
            ctx.stroke()
            line(ctx, [(x + w / 2, 10), (x + w / 2, 94)], (220, 190, 110), 3)
    else:
        for x in (60, 170, 640, 740):
            ctx.new_sub_path()
            ctx.arc(x, 52, 34, 0, 2 * math.pi)
            ctx.set_source_rgb(*D.rgb((120, 126, 140)))
            ctx.set_line_width(7)
            ctx.stroke()
            for k in range(8):
                a = k * math.pi / 4
                dot(ctx, x + 34 * math.cos(a), 52 + 34 * math.sin(a), 1.4, (200, 204, 214))
    # the entrance strip still gets its rug
    shape(ctx, "rrect", L["rug"], 20, 160, 130, 330, 16, light=0.1, width=1.5)
    shape(ctx, "rrect", D.shade(L["rug"], 0.12), 30, 170, 110, 310, 12, shaded=False, width=1.0, ink=(236, 196, 150))


def chef_look():
    return F.Look(hair_style="short", hair=(60, 40, 30), shirt=(252, 252, 248), shirt_style="coat", width=19.0,
                  belly=3.0, moustache=(60, 40, 30), pants=(60, 60, 70), skin="skin2", scale=1.05)


def chef_hat(ctx, hands, g):
    hx, hy = 0, g["head"][1] - g["head_r"]
    shape(ctx, "rrect", "white", hx - 8, hy - 6, 16, 8, 2, shaded=False)
    for dx in (-6, 0, 6):
        shape(ctx, "ellipse", "white", hx + dx, hy - 9, 6, 6, light=0.1, width=1.2)


def build_chef(out, folder, point=(440, 108)):
    # the frame ends where the counter top hides him
    h = 96
    bottom = 16
    reg = (40, h - bottom)
    frames = []
    for k in range(6):
        pose = F.Pose(view="front", arms_front=(1.2 + 0.3 * math.sin(k * math.pi / 3), 0.9 + 0.3 * math.cos(k * math.pi / 3)),
                      mouth="smile" if k % 3 else "open", bob=-0.8 * (k % 2))
        def fn(ctx, r, pose=pose):
            F.draw_person(ctx, chef_look(), pose, r, prop={"draw": chef_hat})
        img, _ = sheet.render(80, h, reg[0], reg[1] + 44, fn)
        img[h - 1:, :, :] = 0
        frames.append(sheet.Frame(img, reg[0], reg[1], [("stove", 44, 4)], "cook_%d" % (k + 1)))
    sheet.write_anim(os.path.join(out, folder, "people", "cook.anm"), "cook", frames,
                     sheet.clip_script([("DoAnim", "delay(140) frames{1,2,3,4,5,6}")]))


def build_stove(out):
    def fn(ctx, r):
        shape(ctx, "rrect", P["steel_d"], -16, -2, 32, 8, 2, light=0.3)
        shape(ctx, "ellipse", (60, 60, 66), 0, -4, 12, 4, light=0.3)
        line(ctx, [(10, -5), (20, -9)], "ink", 3)
        for i in range(3):
            ctx.move_to(-5 + i * 5, -10)
            ctx.curve_to(-8 + i * 5, -14, -2 + i * 5, -16, -5 + i * 5, -20)
            ctx.set_source_rgba(1, 1, 1, 0.7)
            ctx.set_line_width(1.4)
            ctx.stroke()
    img, _ = sheet.render(44, 30, 22, 20, fn)
    files.write_png_rgba(os.path.join(out, "cook", "stove.png"), img)


def _background(out, name):
    def fn(c, r):
        background(c, name)
        if LOOK[name].get("windows") or LOOK[name].get("portholes"):
            windowed(c, name)
    img, _ = sheet.render(800, 600, 0, 0, fn)
    files.write_png_rgba(os.path.join(out, "restaurants", name, "background.png"), img)


def _sky_tile(out, name):
    """800 px wide, seamless left to right: drawn twice, 800 px apart, then cropped."""
    h = 200 if name == "skylight" else 620
    def fn(ctx, r):
        g = cairo.LinearGradient(0, 0, 0, h)
        if name == "skylight":
            g.add_color_stop_rgb(0, *D.rgb((120, 150, 220)))
            g.add_color_stop_rgb(1, *D.rgb((250, 190, 150)))
        else:
            g.add_color_stop_rgb(0, *D.rgb((110, 170, 236)))
            g.add_color_stop_rgb(1, *D.rgb((200, 230, 250)))
        ctx.rectangle(0, 0, 800, h)
        ctx.set_source(g)
        ctx.fill()
        for dx in (-800, 0, 800):
            ctx.save()
            ctx.translate(dx, 0)
            if name == "skylight":
                for i in range(20):
                    x = i * 40 + (i * 37) % 17
                    bh = 40 + (i * 53) % 70
                    shape(ctx, "rrect", (90 + (i * 13) % 40, 90, 130), x, h - bh, 34, bh + 4, 2, light=0.15, width=1.2)
                    for wy in range(h - bh + 8, h - 6, 12):
                        for wx in (x + 6, x + 18):
                            ctx.rectangle(wx, wy, 6, 5)
                            ctx.set_source_rgba(1, 0.9, 0.5, 0.8 if (wx + wy) % 3 else 0.3)
                            ctx.fill()
            for i in range(6):
                cx = 60 + i * 135
                cy = 40 + (i * 71) % (h - 90 if h > 200 else 70)
                for k in range(3):
                    shape(ctx, "ellipse", "white", cx + k * 16, cy - (k % 2) * 6, 22, 12, shaded=False, outline=False, alpha=0.85)
            if name == "blimp":
                for i in range(8):
                    x = i * 100
                    shape(ctx, "poly", (110, 170, 100), [(x - 20, h), (x + 40, h - 60 - (i * 29) % 40), (x + 110, h)], light=0.2, width=1.2)
            ctx.restore()
    img, _ = sheet.render(800, h, 0, 0, fn)
    files.write_png_rgba(os.path.join(out, "restaurants", name, "ambient.png"), img)


def _ambients(out):
    # cafe: a cat strolls along the bottom edge, once, in front of the floor
    frames = []
    for i in range(44):
        x = 840 - i * 20
        def cat(ctx, r, k=i % 2):
            shape(ctx, "ellipse", (90, 80, 80), 0, 0, 14, 7, light=0.2)
            shape(ctx, "ellipse", (90, 80, 80), -14, -5, 6, 5.5, light=0.2)
            shape(ctx, "poly", (90, 80, 80), [(-18, -9), (-17, -15), (-13, -10)], shaded=False, width=1.0)
            shape(ctx, "poly", (90, 80, 80), [(-12, -9), (-10, -15), (-8, -9)], shaded=False, width=1.0)
            dot(ctx, -16, -5, 1.0, (250, 220, 80))
            for lx in (-9, 8):
                line(ctx, [(lx, 5), (lx + (3 if k else -3), 12)], "ink", 3.0)
                line(ctx, [(lx, 5), (lx + (3 if k else -3), 12)], (90, 80, 80), 1.6)
            ctx.move_to(13, -2)
            ctx.curve_to(22, -6, 20, -16, 25, -18 + 3 * k)
            ctx.set_source_rgb(*D.rgb("ink"))
            ctx.set_line_width(3.4)
            ctx.stroke_preserve()
            ctx.set_source_rgb(*D.rgb((90, 80, 80)))
            ctx.set_line_width(2.0)
            ctx.stroke()
        img, _ = sheet.render(56, 36, 26, 20, cat)
        frames.append(sheet.Frame(img, 26 - x, 20, [], "cat_%d" % (i + 1)))
    sheet.write_anim(os.path.join(out, "restaurants/cafe/ambient.anm"), "ambient", frames,
                     sheet.clip_script([("DoAnim", "delay(70) frames%s" % sheet.frames_list(1, 44))]), sheet_reg=(0, 580))
    # italian: a candle in a wall sconce, flickering (drawn at (765, 145))
    frames = []
    for k in range(4):
        def candle(ctx, r, k=k):
            shape(ctx, "rrect", P["brass"], -8, 10, 16, 4, 2, light=0.3)
            shape(ctx, "rrect", (250, 246, 230), -3, -4, 6, 14, 1.5, light=0.2)
            fl = [(0, -16 - k % 2), (3 + (k == 2), -8), (0, -4), (-3 - (k == 1), -8)]
            shape(ctx, "poly", (255, 200, 60), fl, smooth=True, light=0.5, width=1.0)
            soft_shadow(ctx, 0, -9, 12, 12, 0.0)
        img, _ = sheet.render(30, 40, 15, 24, candle)
        frames.append(sheet.Frame(img, 15, 24, [], "candle_%d" % (k + 1)))
    sheet.write_anim(os.path.join(out, "restaurants/italian/ambient.anm"), "ambient", frames,
                     sheet.clip_script([("DoAnim", "delay(120) while true do frames{1,2,3,4,2} end")]))
    # mexican: a parrot bobbing on its perch, at the sheet's registration point
    frames = []
    for k in range(4):
        def parrot(ctx, r, k=k):
            line(ctx, [(-16, 12), (16, 12)], P["wood_d"], 3)
            dy = [0, -1.5, 0, 1][k]
            shape(ctx, "ellipse", (220, 50, 40), 0, dy, 8, 11, light=0.3)
            shape(ctx, "poly", (60, 150, 220), [(4, -2 + dy), (12, 8 + dy), (4, 12 + dy)], light=0.3, width=1.2)
            shape(ctx, "ellipse", (220, 50, 40), -2, -11 + dy, 6, 6, light=0.3)
            shape(ctx, "poly", (250, 200, 60), [(-7, -12 + dy), (-12, -9 + dy), (-7, -8 + dy)], shaded=False, width=1.0)
            dot(ctx, -4, -13 + dy, 1.2)
        img, _ = sheet.render(40, 44, 20, 24, parrot)
        frames.append(sheet.Frame(img, 20, 24, [], "parrot_%d" % (k + 1)))
    sheet.write_anim(os.path.join(out, "restaurants/mexican/ambient.anm"), "ambient", frames,
                     sheet.clip_script([("DoAnim", "delay(200) while true do frames{1,2,3,4} end")]), sheet_reg=(770, 70))
    # japanese: a paper lantern swaying; variants A, B, C in red, white and blue
    frames = []
    for col in ((220, 60, 50), (250, 246, 230), (80, 120, 200)):
        for k in range(4):
            def lantern(ctx, r, k=k, col=col):
                a = [-0.12, 0, 0.12, 0][k]
                ctx.rotate(a)
                line(ctx, [(0, -24), (0, -12)], "ink", 1.4)
                shape(ctx, "ellipse", col, 0, 0, 11, 13, light=0.35)
                for y in (-6, 0, 6):
                    line(ctx, [(-10, y), (10, y)], D.shade(col, -0.3), 0.9)
                shape(ctx, "rrect", (40, 30, 30), -6, -15, 12, 4, 1, shaded=False, width=1.0)
                shape(ctx, "rrect", (40, 30, 30), -6, 11, 12, 4, 1, shaded=False, width=1.0)
            img, _ = sheet.render(36, 56, 18, 26, lantern)
            frames.append(sheet.Frame(img, 18, 26, [], "lantern_%d" % (len(frames) + 1)))
    sheet.write_anim(os.path.join(out, "restaurants/japanese/ambient.anm"), "ambient", frames,
                     sheet.clip_script([("DoAnimA", "delay(260) while true do frames{1,2,3,4} end"),
                                        ("DoAnimB", "delay(260) while true do frames{5,6,7,8} end"),
                                        ("DoAnimC", "delay(260) while true do frames{9,10,11,12} end"),
                                        ("DoAnim", "DoAnimA()")]), sheet_reg=(250, 40))


def _chefs(out):
    for name in ("cafe", "italian", "mexican", "japanese", "skylight"):
        build_chef(out, "restaurants/" + name, CHEF_AT[name])


def build(out):
    jobs = [(_background, (out, n)) for n in CHEF_AT] + [(_sky_tile, (out, "skylight")), (_sky_tile, (out, "blimp")),
                                                          (_ambients, (out,)), (_chefs, (out,)), (build_stove, (out,))]
    return jobs
