"""The heroine (zel), drawn as a lower body, an upper body and whole-body overlay clips,
registration point at the feet. Unmirrored side clips face right."""

import math
import os

import numpy as np

from artlib import sheet, figure as F, draw as D
from artlib.draw import P, shape, line, dot

W, H = 64, 108
REG = (32, 102)

HANDS = {"front": [("hand1", -12, -47), ("hand2", 12, -47)],
         "back": [("hand1", -12, -49), ("hand2", 12, -49)],
         "side": [("hand1", 15, -47), ("hand2", 23, -42)]}


def zel_look(formal=False):
    if formal:
        return F.Look(hair_style="ponytail", hair=(170, 70, 40), lashes=True, width=15.0, shirt=(40, 40, 60),
                      shirt_style="dress", skirt=True, pants=(40, 40, 60), skin="skin1", shoes=(30, 26, 30),
                      collar=(250, 250, 250), scale=1.02, earring=(250, 250, 250))
    return F.Look(hair_style="ponytail", hair=(170, 70, 40), lashes=True, width=15.0, shirt=(70, 160, 160),
                  skirt=True, pants=(50, 110, 116), skin="skin1", shoes=(120, 50, 40),
                  apron=(252, 250, 244), bow=(220, 60, 70), scale=1.02, badge=(250, 214, 90), earring=(250, 214, 90),
                  pocket=True)


def _render(look, pose, part, mirror, prop=None):
    def fn(ctx, r):
        F.draw_person(ctx, look, pose, r, part=part, prop=prop)
    img, _ = sheet.render(W, H, REG[0], REG[1], fn)
    if mirror:
        img = np.ascontiguousarray(img[:, ::-1])
    return img


def _frame(img, anchors, name, mirror=False):
    regx = W - REG[0] if mirror else REG[0]
    return sheet.Frame(img, regx, REG[1], anchors, name)


def walk_poses(view, n, **kw):
    out = []
    for i in range(n):
        ph = i / float(n)
        bob = -1.2 * abs(math.sin(ph * 2 * math.pi))
        if view == "side":
            p = F.Pose(view="side", walk=ph, bob=bob, **kw)
        else:
            p = F.Pose(view=view, legs_front=ph, bob=bob, **kw)
        out.append(p)
    return out


def _arms(view, items, i, n, bend=0.3):
    sw = 0.25 * math.sin(i / float(n) * 2 * math.pi)
    if view == "side":
        near = (1.45, -0.35) if items >= 1 else (sw, bend)
        far = (1.35, -0.2) if items >= 2 else (-sw, bend)
        return dict(near_arm=near, far_arm=far)
    a0 = 1.5 if items >= 1 else 0.1 + abs(sw) * 0.3
    a1 = 1.5 if items >= 2 else 0.1 + abs(sw) * 0.3
    return dict(arms_front=(a0, a1))


def build_character(out, folder, look, extra_upper=(), extra_lower=(), overlays=None, sfx="", bend=0.3):
    """lower.anm, upper.anm and idle.anm of one walking character. bend: the elbows' bend in the
    empty-handed side walk (a character whose legs are drawn over his upper body keeps his hands
    up in front, clear of the hips)."""
    lower, lclips = [], []
    upper, uclips = [], []
    def add(frames, clips, name, imgs_anchors, script):
        first = len(frames) + 1
        for i, (img, an, mir) in enumerate(imgs_anchors):
            frames.append(_frame(img, an, "%s_%d" % (name, i + 1), mir))
        clips.append((name, script(first, len(imgs_anchors))))
    def loop(delay):
        return lambda f, n: "delay(%d) while true do frames%s end" % (delay, sheet.frames_list(f, n))
    hold = lambda f, n: "frames%s" % sheet.frames_list(f, n)
    views = [("Forward", "front", 4), ("Backward", "back", 4), ("Side", "side", 6)]
    for vname, view, n in views:
        mir = view == "side"
        poses = walk_poses(view, n)
        add(lower, lclips, vname + "Lower", [(_render(look, p, "lower", mir), [], mir) for p in poses], loop(110))
    add(lower, lclips, "IdleForwardLower", [(_render(look, F.Pose(view="front"), "lower", False), [], False)], hold)
    straight = F.Pose(view="front")
    add(lower, lclips, "IdleForwardLowerStraight", [(_render(look, straight, "lower", False), [], False)], hold)
    for name in extra_lower:
        if name == "IdleBackLower":
            add(lower, lclips, name, [(_render(look, F.Pose(view="back"), "lower", False), [], False)], hold)
    for items, prefix in ((0, ""), (1, "OneHand"), (2, "TwoHand")):
        for vname, view, n in views:
            mir = view == "side"
            poses = walk_poses(view, n)
            imgs = []
            for i, p in enumerate(poses):
                for k, v in _arms(view, items, i, n, bend).items():
                    setattr(p, k, v)
                imgs.append((_render(look, p, "upper", mir), HANDS[view], mir))
            cname = prefix + vname + "Upper"
            add(upper, uclips, cname, imgs, loop(110))
    idle = F.Pose(view="front", arms_front=(0.1, 0.1))
    add(upper, uclips, "IdleForwardUpper", [(_render(look, idle, "upper", False), HANDS["front"], False)], hold)
    trans = []
    for a in (0.9, 0.5, 0.1):
        trans.append((_render(look, F.Pose(view="front", arms_front=(a, a)), "upper", False), HANDS["front"], False))
    add(upper, uclips, "TransToIdleForwardUpper", trans, lambda f, n: "delay(90) frames%s" % sheet.frames_list(f, n))
    for name in extra_upper:
        if name == "IdleBackUpper":
            add(upper, uclips, name, [(_render(look, F.Pose(view="back"), "upper", False), HANDS["back"], False)], hold)
    # aliases some characters are played with
    starts = {}
    n = 1
    for fr in upper:
        starts.setdefault(fr.name.rsplit("_", 1)[0], n)
        n += 1
    for alias, target in (("OneHandSideUpperWalk", "OneHandSideUpper"), ("TwoHandSideUpperWalk", "TwoHandSideUpper")):
        uclips.append((alias, target + "()"))
    uclips.append(("OneHandIdleForwardUpper", "frames{%d}" % starts["OneHandForwardUpper"]))
    uclips.append(("TwoHandIdleForwardUpper", "frames{%d}" % starts["TwoHandForwardUpper"]))
    base = os.path.join(out, folder)
    name = os.path.basename(folder)
    sheet.write_anim(os.path.join(base, "lower%s.anm" % sfx), name + "_lower" + sfx, lower, sheet.clip_script(lclips + [("DoAnim", "IdleForwardLower()")]))
    sheet.write_anim(os.path.join(base, "upper%s.anm" % sfx), name + "_upper" + sfx, upper, sheet.clip_script(uclips + [("DoAnim", "IdleForwardUpper()")]))


def overlay_frames(look, which):
    """Whole-body clips: name -> (list of Pose, mirror, script kind)."""
    f = lambda **kw: F.Pose(view="front", **kw)
    clips = {}
    # stretch, arms up and back down
    clips["Idle1"] = ([f(arms_front=(a, a), eyes="closed" if a > 2 else "open", mouth="open" if a > 2 else "smile")
                       for a in (0.5, 1.5, 2.6, 2.9, 2.6, 1.5, 0.5, 0.1)], False, "once")
    # look at the watch: one arm up, head tilt
    clips["Idle2"] = ([f(arms_front=(a, 0.1), head_tilt=t) for a, t in ((0.6, 0), (1.5, 0.1), (1.6, 0.15), (1.6, 0.15),
                                                                         (1.5, 0.1), (0.6, 0), (0.1, 0))], False, "once")
    # a little wave at the player
    clips["Idle3"] = ([f(arms_front=(0.1, a), mouth="open", blush=True) for a in (1.2, 2.5, 2.9, 2.5, 2.9, 2.5, 1.2, 0.1)], False, "once")
    if which == "zel":
        side = lambda **kw: F.Pose(view="side", **kw)
        clips["Phone"] = ([side(near_arm=(2.3, 2.0), mouth=m) for m in ("open", "smile", "open", "flat")], False, "loop")
        clips["Podium"] = ([f(arms_front=(a, b), mouth="open") for a, b in ((1.2, 0.2), (1.8, 0.4), (1.2, 1.0), (0.6, 1.6))], False, "loop")
        clips["PodiumDone"] = ([f(arms_front=(a, a), mouth="open", blush=True) for a in (1.5, 2.6, 2.9, 1.5, 0.1)], False, "once")
    return clips


def build_overlay(out, folder, look, which, sfx=""):
    frames, clips = [], []
    for name, (poses, mir, kind) in overlay_frames(look, which).items():
        first = len(frames) + 1
        for i, p in enumerate(poses):
            prop = None
            if name == "Phone":
                prop = {"draw": lambda ctx, hands, g: shape(ctx, "rrect", (60, 60, 70), hands["near"][0] - 2.5,
                                                            hands["near"][1] - 6, 5, 9, 1.2, light=0.4)}
            frames.append(_frame(_render(look, p, "all", mir, prop), [], "%s_%d" % (name, i + 1), mir))
        fl = sheet.frames_list(first, len(poses))
        if kind == "loop":
            clips.append((name, "delay(160) while true do frames%s end" % fl))
        else:
            clips.append((name, "delay(140) frames%s" % fl))
    clips.append(("DoAnim", "Idle1()"))
    sheet.write_anim(os.path.join(out, folder, "idle%s.anm" % sfx), os.path.basename(folder) + "_idle" + sfx, frames,
                     sheet.clip_script(clips))


def tolvo_look(formal=True):
    return F.Look(hair_style="short", hair=(40, 34, 40), width=17.0, shirt=(96, 70, 140), shirt_style="blazer",
                  pants=(44, 40, 56), skin="skin3", shoes=(30, 26, 30), collar=(250, 250, 250), bow=(200, 40, 60),
                  scale=1.08)


def busser_look():
    return F.Look(hair_style="spiky", hair=(120, 70, 30), width=15.5, shirt=(250, 250, 246), sleeve=(250, 250, 246),
                  apron=(90, 130, 200), pants=(60, 64, 80), skin="skin2", cap=(90, 130, 200), scale=0.98)


def hostess_look():
    return F.Look(hair_style="bun", hair=(40, 26, 22), lashes=True, width=14.5, shirt=(200, 60, 90), shirt_style="dress",
                  skirt=True, pants=(200, 60, 90), skin="skin4", collar=(250, 250, 250), scale=1.0)


def _hostess(out):
    look = hostess_look()
    f = lambda **kw: F.Pose(view="front", **kw)
    poses = [f(arms_front=(a, b), mouth=m) for a, b, m in ((0.1, 0.1, "smile"), (0.1, 0.6, "smile"), (0.1, 1.6, "open"),
                                                          (0.1, 2.4, "open"), (0.1, 1.6, "open"), (0.1, 0.6, "smile"),
                                                          (0.1, 0.1, "smile"), (0.1, 0.1, "smile"))]
    frames = [_frame(_render(look, p, "all", False), [], "hostess_%d" % (i + 1)) for i, p in enumerate(poses)]
    sheet.write_anim(os.path.join(out, "people", "hostess", "idle.anm"), "hostess", frames,
                     sheet.clip_script([("DoAnim", "delay(180) frames%s" % sheet.frames_list(1, len(frames)))]))


def build(out):
    return [(build_character, (out, "zel", zel_look())),
            (build_overlay, (out, "zel", zel_look(), "zel")),
            (build_character, (out, "zel", zel_look(True), (), (), None, "_formal")),
            (build_overlay, (out, "zel", zel_look(True), "zel", "_formal")),
            (build_character, (out, "tolvo", tolvo_look(), ("IdleBackUpper",), ("IdleBackLower",))),
            (build_overlay, (out, "tolvo", tolvo_look(), "tolvo")),
            (build_character, (out, "people/busser", busser_look(), (), (), None, "", 1.2)),
            (build_overlay, (out, "people/busser", busser_look(), "busser")),
            (_hostess, (out,))]


# ---- performers: two per restaurant, "DoAnim" loops for ever ---------------------------------

PERFORMERS = {
    "cafe": [("guitar", dict(hair_style="curly", hair=(60, 40, 30), shirt=(90, 140, 90), skin="skin3")),
             ("sing", dict(hair_style="long", hair=(230, 190, 90), lashes=True, shirt=(220, 120, 60), skirt=True, pants=(220, 120, 60), shirt_style="dress"))],
    "italian": [("accordion", dict(hair_style="short", hair=(40, 30, 30), moustache=(40, 30, 30), shirt=(250, 250, 246), bow=(200, 40, 40), skin="skin2")),
                ("violin", dict(hair_style="bun", hair=(90, 50, 30), lashes=True, shirt=(60, 110, 60), shirt_style="dress", skirt=True, pants=(60, 110, 60)))],
    "mexican": [("guitar", dict(hair_style="short", hair=(30, 24, 22), moustache=(30, 24, 22), shirt=(40, 40, 50), cap=(230, 190, 80), skin="skin3")),
                ("trumpet", dict(hair_style="short", hair=(30, 24, 22), shirt=(40, 40, 50), cap=(230, 190, 80), skin="skin4"))],
    "japanese": [("shamisen", dict(hair_style="bun", hair=(20, 18, 20), lashes=True, shirt=(200, 60, 80), shirt_style="dress", skirt=True, pants=(200, 60, 80), skin="skin1")),
                 ("drum", dict(hair_style="short", hair=(20, 18, 20), shirt=(60, 60, 120), skin="skin1", apron=(250, 250, 246)))],
    "skylight": [("violin", dict(hair_style="short", hair=(80, 60, 50), shirt=(30, 30, 40), shirt_style="coat", bow=(250, 250, 250), skin="skin2")),
                 ("sing", dict(hair_style="long", hair=(40, 24, 20), lashes=True, shirt=(130, 30, 60), shirt_style="dress", skirt=True, pants=(130, 30, 60), skin="skin4"))],
    "blimp": [("ukulele", dict(hair_style="spiky", hair=(240, 200, 90), shirt=(240, 120, 150), skin="skin1")),
              ("sing", dict(hair_style="bob", hair=(40, 30, 60), lashes=True, shirt=(70, 120, 200), shirt_style="dress", skirt=True, pants=(70, 120, 200), skin="skin2"))],
}


def _instrument(kind, k):
    def draw(ctx, hands, g):
        l, r = hands.get("left"), hands.get("right")
        if not l or not r:
            return
        y = g["shoulder_y"] + 16
        if kind in ("guitar", "ukulele", "shamisen"):
            s = 0.7 if kind == "ukulele" else 1.0
            shape(ctx, "ellipse", (200, 120, 60) if kind != "shamisen" else (240, 230, 210), 4, y, 8 * s, 7 * s, light=0.3)
            dot(ctx, 4, y, 2.2 * s, "ink")
            line(ctx, [(4, y), (-14, y - 12)], "ink", 3.4)
            line(ctx, [(4, y), (-14, y - 12)], (140, 80, 40), 2.0)
            line(ctx, [(7, y - 3 + (k % 2) * 2), (10, y + 2)], "skin2", 2.4)
        elif kind == "accordion":
            w = 9 + 3 * math.sin(k * math.pi / 2)
            shape(ctx, "rrect", (200, 40, 50), -w, y - 8, 2 * w, 14, 2, light=0.3)
            for x in range(int(-w) + 3, int(w), 3):
                line(ctx, [(x, y - 7), (x, y + 5)], (250, 240, 230), 0.9)
        elif kind == "violin":
            shape(ctx, "ellipse", (170, 90, 40), -4, y - 12, 6, 4, light=0.3)
            line(ctx, [(-14, y - 20 + (k % 2) * 3), (8, y - 6 - (k % 2) * 3)], "ink", 1.2)
        elif kind == "trumpet":
            shape(ctx, "poly", P["gold"], [(-2, y - 14), (-16, y - 18), (-20, y - 22), (-20, y - 10), (-16, y - 14)], light=0.4, width=1.0)
        elif kind == "drum":
            shape(ctx, "ellipse", (170, 110, 60), 0, y + 8, 11, 8, light=0.3)
            shape(ctx, "ellipse", (240, 230, 210), 0, y + 2, 11, 3, shaded=False, width=1.0)
        elif kind == "sing":
            line(ctx, [(r[0], r[1]), (r[0] - 2, r[1] - 6)], "ink", 2.0)
            shape(ctx, "ellipse", (90, 90, 100), r[0] - 2, r[1] - 8, 2.6, 3.2, light=0.4, width=1.0)
    return draw


def _performers(out):
    for rest, pair in PERFORMERS.items():
        for idx, (kind, kw) in enumerate(pair):
            look = F.Look(**dict(dict(width=15.5, pants=(50, 50, 60)), **kw))
            frames = []
            for k in range(4):
                if kind in ("guitar", "ukulele", "shamisen", "accordion"):
                    arms = (1.3, 1.1)
                elif kind == "violin":
                    arms = (2.0, 1.4 + 0.2 * (k % 2))
                elif kind == "trumpet":
                    arms = (2.1, 2.0)
                elif kind == "drum":
                    arms = (1.2 + 0.6 * (k % 2), 1.8 - 0.6 * (k % 2))
                else:
                    arms = (0.3 + 0.8 * (k % 2), 2.2)
                p = F.Pose(view="front", arms_front=arms, bob=-1.2 * (k % 2), mouth="open" if k % 2 else "smile",
                           head_tilt=0.08 * math.sin(k * math.pi / 2), legs_front=None)
                img = _render(look, p, "all", False, {"draw": _instrument(kind, k)})
                frames.append(_frame(img, [], "perform_%d" % (k + 1)))
            name = "entertainer.anm" if idx == 0 else "entertainer2.anm"
            sheet.write_anim(os.path.join(out, "restaurants", rest, "people", name), "entertainer%d" % (idx + 1), frames,
                             sheet.clip_script([("DoAnim", "delay(220) while true do frames{1,2,3,4} end")]))


_base_build = build


def build(out):  # noqa: F811
    return _base_build(out) + [(_performers, (out,))]
