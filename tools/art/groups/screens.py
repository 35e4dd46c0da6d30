"""Front-end art with fixed names: main-menu ambient pieces and the map's buttons and sparkles."""

import math
import os

import cairo

from artlib import sheet, files, draw as D
from artlib.draw import P, shape, line, dot, star_path, fill_shaded, rrect_path, heart_path


def png(out, name, w, h, ox, oy, fn):
    img, _ = sheet.render(w, h, ox, oy, lambda c, r: fn(c))
    files.write_png_rgba(os.path.join(out, name + ".png"), img)


def _clouds(out):
    def fn(c):
        for dx in (-800, 0, 800):
            for i in range(5):
                cx = dx + 80 + i * 160
                cy = 40 + (i * 37) % 60
                for k in range(4):
                    shape(c, "ellipse", "white", cx + k * 18 - 27, cy - (k % 2) * 8, 26, 14, shaded=False,
                          outline=False, alpha=0.9)
    png(out, "backgrounds/mainmenu_ambient3", 800, 140, 0, 0, fn)


def _menu_ambients(out):
    # 1: a steaming cup on the menu's counter; 2: a bird hopping on the sign. Played once.
    frames = []
    for k in range(8):
        def cup(c, r, k=k):
            shape(c, "rrect", "white", -10, -8, 18, 18, 3, light=0.1)
            c.new_sub_path()
            c.arc(9, 1, 5, -math.pi / 2, math.pi / 2)
            c.set_source_rgb(*D.rgb("ink"))
            c.set_line_width(1.6)
            c.stroke()
            for i in range(2):
                y0 = -12 - k * 2
                c.move_to(-4 + i * 6, y0)
                c.curve_to(-8 + i * 6, y0 - 6, 0 + i * 6, y0 - 10, -4 + i * 6, y0 - 16)
                c.set_source_rgba(1, 1, 1, max(0.0, 0.9 - k * 0.11))
                c.set_line_width(2.0)
                c.stroke()
        img, _ = sheet.render(40, 60, 20, 40, cup)
        frames.append(sheet.Frame(img, 20, 40, [], "cup_%d" % (k + 1)))
    sheet.write_anim(os.path.join(out, "backgrounds/mainmenu_ambient1.anm"), "mainmenu_ambient1", frames,
                     sheet.clip_script([("DoAnim", "delay(120) loop(3, %s)" % sheet.frames_list(1, 8))]),
                     sheet_reg=(620, 430))
    frames = []
    for k in range(6):
        def bird(c, r, k=k):
            dy = [0, -4, -6, -4, 0, 0][k]
            shape(c, "ellipse", (90, 140, 210), 0, dy, 8, 6, light=0.3)
            shape(c, "ellipse", (90, 140, 210), -6, dy - 5, 4.5, 4.5, light=0.3)
            shape(c, "poly", (250, 190, 60), [(-10, dy - 5), (-14, dy - 4), (-10, dy - 3)], shaded=False, width=1.0)
            dot(c, -7, dy - 6, 0.9)
            shape(c, "poly", (70, 110, 180), [(2, dy - 2), (10, dy - 6 - (k % 2) * 4), (8, dy + 2)], shaded=False, width=1.0)
            for fx in (-2, 2):
                line(c, [(fx, dy + 5), (fx, dy + 9)], (200, 130, 50), 1.2)
                line(c, [(fx - 2.5, dy + 9.5), (fx + 1.5, dy + 9.5)], (200, 130, 50), 1.2)
        img, _ = sheet.render(36, 34, 18, 20, bird)
        frames.append(sheet.Frame(img, 18, 20, [], "bird_%d" % (k + 1)))
    sheet.write_anim(os.path.join(out, "backgrounds/mainmenu_ambient2.anm"), "mainmenu_ambient2", frames,
                     sheet.clip_script([("DoAnim", "delay(110) loop(2, {1,2,3,4,5,6})")]), sheet_reg=(180, 120))


def _map(out):
    for i in range(1, 7):
        def sparkle(c, i=i):
            star_path(c, 0, 0, 12, 3.5, 4, -math.pi / 2 + i * 0.2)
            fill_shaded(c, (255, 240, 150), -12, 12, light=0.4, width=1.0)
            dot(c, 0, 0, 2.5, "white")
        png(out, "map/restaurantsparkle_%d" % i, 28, 28, 14, 14, sparkle)
    for size, sfx in ((1.0, "_a"), (1.25, "_b")):
        s = 14 * size
        w = int(2 * s + 6)
        for on in (False, True):
            tag = "on" if on else "off"

            def star(c, on=on, s=s):
                star_path(c, 0, 0, s, s * 0.45)
                fill_shaded(c, P["gold"] if on else (200, 196, 190), -s, s, light=0.4)

            def expert(c, on=on, s=s):
                c.new_sub_path()
                c.arc(0, 0, s * 0.9, 0, 2 * math.pi)
                fill_shaded(c, (200, 60, 200) if on else (200, 196, 190), -s, s, light=0.4)
                star_path(c, 0, 0, s * 0.6, s * 0.27)
                fill_shaded(c, "white" if on else (230, 226, 220), -s, s, width=1.0)

            def dotb(c, on=on, s=s):
                c.new_sub_path()
                c.arc(0, 0, s * 0.55, 0, 2 * math.pi)
                fill_shaded(c, (240, 90, 70) if on else (200, 196, 190), -s, s, light=0.4)
            png(out, "map/star_%s%s" % (tag, sfx), w, w, w // 2, w // 2, star)
            png(out, "map/expert_%s%s" % (tag, sfx), w, w, w // 2, w // 2, expert)
            png(out, "map/dot_%s%s" % (tag, sfx), w, w, w // 2, w // 2, dotb)

        def locked(c, s=s):
            shape(c, "rrect", (150, 146, 140), -s * 0.6, -s * 0.2, s * 1.2, s * 0.9, 2, light=0.3)
            c.new_sub_path()
            c.arc(0, -s * 0.2, s * 0.4, math.pi, 2 * math.pi)
            c.set_source_rgb(*D.rgb("ink"))
            c.set_line_width(2.6)
            c.stroke()
            dot(c, 0, s * 0.2, 1.6)
        png(out, "map/locked" + sfx, w, w, w // 2, w // 2, locked)


def build(out):
    return [(_clouds, (out,)), (_menu_ambients, (out,)), (_map, (out,))]


# ---- endless-mode upgrade offers: icon + "_a" normal, "_b" hovered, "_c" selected --------------

UPGRADE_ICONS = ["icon_table", "shoes1", "shoes2", "shoes3", "stereo1", "stereo2", "stereo3", "maitred1", "maitred2",
                 "heatlamp1", "heatlamp2", "bench1", "bench2", "oven1", "oven2", "drinks1", "drinks2", "podium1",
                 "podium2"]


def _upgrade_picture(c, name):
    base = name.rstrip("0123456789")
    lvl = int(name[len(base):] or "1")
    if base == "icon_table":
        c.save()
        c.translate(0, -6)
        c.scale(1.3, 1.3)
        from groups.furniture import draw_table, STYLES
        draw_table(c, 2, 1, STYLES["cafe"])
        c.restore()
        shape(c, "ellipse", (90, 200, 90), 26, -24, 10, 10, light=0.3)
        line(c, [(20, -24), (32, -24)], "white", 3)
        line(c, [(26, -30), (26, -18)], "white", 3)
    elif base == "shoes":
        shape(c, "poly", [(220, 60, 60), (60, 120, 220), (240, 190, 40)][lvl - 1],
              [(-26, 6), (-20, -12), (-6, -12), (8, 0), (26, 4), (26, 14), (-26, 14)], light=0.3, width=2)
        shape(c, "rrect", "white", -28, 12, 56, 6, 3, light=0.1, width=1.5)
        for i in range(lvl):
            line(c, [(-40 + i * 4, -10 + i * 8), (-30 + i * 4, -10 + i * 8)], "ink_soft", 2)
    elif base == "stereo":
        for sx in (-18, 18):
            shape(c, "rrect", (60, 60, 70), sx - 10, -20, 20, 38, 4, light=0.3)
            shape(c, "ellipse", (130, 130, 140), sx, -6, 6, 6, light=0.4, width=1.2)
        for i in range(lvl):
            shape(c, "ellipse", P["purple"], -24 + i * 22, -34, 5, 4, light=0.3, width=1.2)
    elif base == "maitred":
        c.save()
        c.scale(1.05, 1.05)
        F_look = __import__("groups.heroine", fromlist=["hostess_look"]).hostess_look()
        from artlib import figure as F
        c.translate(0, 44)
        F.draw_person(c, F_look, F.Pose(view="front", arms_front=(0.1, 1.6 + 0.4 * lvl), mouth="open"), P["red"])
        c.restore()
    elif base == "heatlamp":
        c.move_to(-22, 0)
        c.line_to(-12, -18)
        c.line_to(12, -18)
        c.line_to(22, 0)
        c.close_path()
        fill_shaded(c, (200, 70, 50), -18, 0, light=0.35, width=2)
        for dx in range(-12, 13, 12 // lvl):
            line(c, [(dx, 6), (dx * 1.4, 22)], (255, 190, 60), 2.5)
    elif base == "bench":
        seat = (196, 60, 70) if lvl > 1 else P["wood_l"]
        shape(c, "rrect", P["wood_d"], -30, -20, 8, 30, 3, light=0.3)
        shape(c, "rrect", seat, -30, 4, 60, 8, 3, light=0.35)
        for x in (-24, 24):
            line(c, [(x, 12), (x, 22)], "ink", 3)
    elif base == "oven":
        shape(c, "rrect", P["steel"], -24, -22, 48, 44, 5, light=0.35)
        shape(c, "rrect", (60, 50, 50), -16, -8, 32, 22, 3, light=0.3)
        for i in range(lvl + 1):
            dot(c, -14 + i * 9, -15, 2.4, (240, 80, 50))
    elif base == "drinks":
        for i in range(lvl + 1):
            shape(c, "poly", (200, 230, 250), [(-22 + i * 18, -14), (-10 + i * 18, -14), (-12 + i * 18, 16), (-20 + i * 18, 16)],
                  light=0.3, width=1.5)
            shape(c, "rrect", (240, 120, 60), -20 + i * 18, -2, 8, 16, 1, shaded=False, outline=False)
    elif base == "podium":
        shape(c, "poly", P["wood"], [(-16, -18), (16, -18), (12, 22), (-12, 22)], light=0.3, width=2)
        heart_path(c, 0, 0, 7 + 2 * lvl)
        fill_shaded(c, P["heart"], -10, 10, width=1.5)


def _upgrades(out):
    for name in UPGRADE_ICONS:
        for state in "abc":
            def fn(c, name=name, state=state):
                back = {"a": (252, 246, 232), "b": (255, 236, 170), "c": (190, 236, 170)}[state]
                shape(c, "rrect", back, -52, -52, 104, 104, 16, light=0.15, width=3 if state != "a" else 2)
                if state == "c":
                    rrect_path(c, -47, -47, 94, 94, 12)
                    c.set_source_rgb(*D.rgb((70, 170, 80)))
                    c.set_line_width(3)
                    c.stroke()
                _upgrade_picture(c, name)
            png(out, "ui/upgrades/%s_%s" % (name, state), 110, 110, 55, 55, fn)


_screens_build = build


def build(out):  # noqa: F811
    return _screens_build(out) + [(_upgrades, (out,))]
