"""Front-end art with fixed names: main-menu ambient pieces and the map's buttons and sparkles."""

import math
import os

import cairo

from artlib import sheet, files, draw as D
from artlib.draw import P, shape, line, dot, star_path, fill_shaded, rrect_path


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
            line(c, [(-2, dy + 5), (-2, 9)], "ink", 1.0)
            line(c, [(2, dy + 5), (2, 9)], "ink", 1.0)
        img, _ = sheet.render(36, 30, 18, 20, bird)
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
