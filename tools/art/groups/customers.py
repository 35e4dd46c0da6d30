"""The nine customer figures: body sheets (plain and formal), legs, palettes, and mom's baby.

Every type has its own build (height, girth, head, posture) and its own habits (the old man's
cane, the reader's book, the phone). Moods are carried by the whole figure: happy stands tall
and bounces, unhappy slumps with the head down and sighs, mad crosses the arms, taps a foot and
goes red with steam over the head. Seated clips have small life of their own."""

import math
import os

from artlib import sheet, figure as F, draw as D
from artlib.draw import P, shape, line, dot

CELL_W, CELL_H = 64, 128
REG = (32, 64)
FEET = (32, 126)     # canvas point of the feet in standing frames
HIPS = (32, 100)     # canvas point of the hips in seated frames
SIT_OFFSET = (0, -36)
LEGS_ANCHOR = (-6, 44)
BABY_STAND = (-8, -34)
BABY_SIT = (-9, 14)

FIGURES = ["old_male", "young_female", "bookworm_female", "cellphone_male", "business_female",
           "fitness_female", "mom_female", "dad_male", "kid_male"]

BUILDS = {
    # short and stooped, round in the middle, bent knees, a cane
    "old_male": dict(hair_style="bald", hair=(226, 222, 214), moustache=(236, 232, 226), glasses=True, belly=3.5, width=17.0,
                     shirt_style="coat", pants=(110, 96, 80), skin="skin1", scale=0.94, stoop=0.16, head_fwd=1.5, knees=0.18,
                     leg_len=0.92, limb=0.9),
    # tall and slender, long legs
    "young_female": dict(hair_style="long", hair=(196, 112, 48), skirt=True, pants=(70, 70, 110), lashes=True, width=13.5,
                         skin="skin1", scale=1.0, leg_len=1.08, torso_len=0.96, limb=0.9, hips=0.95),
    # slight, round-shouldered over her book
    "bookworm_female": dict(hair_style="bun", hair=(84, 52, 34), glasses=True, lashes=True, width=15.0, pants=(108, 84, 64),
                            skirt=True, skin="skin2", shirt_style="coat", scale=0.96, stoop=0.07, head_fwd=1.0, shoulders=0.9),
    # lanky, head pushed forward to the phone
    "cellphone_male": dict(hair_style="spiky", hair=(40, 30, 26), width=15.0, pants=(56, 60, 80), skin="skin3", scale=1.04,
                           leg_len=1.06, stoop=0.05, head_fwd=2.5, limb=0.92),
    # tall, square-shouldered, straight as a rule
    "business_female": dict(hair_style="bob", hair=(30, 24, 22), lashes=True, width=14.5, shirt_style="blazer", skirt=True,
                            pants=(52, 52, 64), skin="skin4", collar=(250, 250, 250), scale=1.07, shoulders=1.15, stoop=-0.03,
                            shoes=(40, 30, 34)),
    # athletic: broad shoulders, narrow hips, springy
    "fitness_female": dict(hair_style="ponytail", hair=(236, 196, 96), lashes=True, width=15.0, shirt_style="tank",
                           pants=(48, 48, 60), skin="skin2", shoes=(240, 240, 240), scale=1.02, shoulders=1.2, hips=0.85,
                           limb=1.05, leg_len=1.04),
    # soft and wide-hipped
    "mom_female": dict(hair_style="curly", hair=(120, 60, 40), lashes=True, width=17.0, shirt_style="dress", skirt=True,
                       pants=F.RAMP_KEY, skin="skin3", scale=0.99, hips=1.25, belly=1.5),
    # big and broad, thick arms, a belly
    "dad_male": dict(hair_style="short", hair=(100, 64, 36), beard=(100, 64, 36), width=20.0, belly=4.0, pants=(84, 90, 70),
                     skin="skin2", scale=1.09, shoulders=1.15, limb=1.2, torso_len=1.05),
    # small, with a big head
    "kid_male": dict(hair_style="short", hair=(150, 90, 40), cap=(60, 120, 200), scale=0.72, width=13.5, pants=(70, 110, 170),
                     skin="skin1", head_size=1.25, limb=1.05),
}

# how each type carries itself: (stand bounce, what the near hand holds)
HABITS = {
    "old_male": (0.3, "cane"), "young_female": (1.0, None), "bookworm_female": (0.4, "book"),
    "cellphone_male": (0.5, "phone"), "business_female": (0.4, "briefcase"), "fitness_female": (1.4, "bottle"),
    "mom_female": (0.6, "baby"), "dad_male": (0.5, None), "kid_male": (1.6, None),
}


def looks(fig, formal):
    L = dict(BUILDS[fig])
    if formal:
        woman = bool(L.get("lashes"))
        if woman:
            # a floor-length evening gown in the seat colour, pearls and earrings, dark shoes
            L.update(shirt_style="dress", skirt=True, gown=True, pants=F.RAMP_KEY, shoes=(40, 30, 34), collar=None,
                     pearls=True, earring=(250, 250, 246))
        else:
            # a dinner jacket in the seat colour with black satin lapels over a white shirt front,
            # a black bow tie, black trousers and shoes
            L.update(shirt_style="blazer", pants=(30, 28, 36), shoes=(20, 18, 20), collar=None, lapels=(26, 24, 30), bow=(20, 18, 22))
        if fig == "kid_male":
            L.update(cap=None, hair_style="short", bow=(200, 40, 40))
        if fig == "old_male":
            L.update(moustache=(240, 238, 232))
        if fig == "cellphone_male":
            L.update(hair_style="short", hair=(40, 30, 26))
        if fig == "fitness_female":
            L.update(shoes=(230, 200, 90), hair_style="bun")
        if fig == "young_female":
            L.update(hair_style="ponytail", hair=(196, 112, 48))
    return F.Look(**L)


# ---- geometry helpers --------------------------------------------------------------------------

def geo(look, pose):
    return F.geometry(look, pose)


def head_at(look, pose):
    g = geo(look, pose)
    return g["head"][0], g["head"][1], g["head_r"]


def arm(look, pose, target, far=False, out=True):
    return F.reach(look, pose, target, far=far, elbow_out=out)


def crossed(look, pose):
    """Near and far arm folded across the chest: elbows forward, forearms level."""
    return (0.7, -0.7 - math.pi / 2), (0.85, -0.72 - math.pi / 2)


def on_table(look, pose, dx=0.0, far=False):
    """Hands resting on the table's edge in front of a seated figure."""
    return arm(look, pose, (-15 - dx, -5), far=far)


def at_mouth(look, pose, dx=-2.0):
    hx, hy, r = head_at(look, pose)
    return arm(look, pose, (hx - r * 0.7 + dx, hy + r * 0.55), out=True)


def raised(look, pose, far=True, k=0):
    """An arm raised up and back, beside the back of the head, so that the face shows."""
    hx, hy, r = head_at(look, pose)
    return arm(look, pose, (hx + r + 5 + 2 * math.sin(k * math.pi / 2), hy - r * 0.9 - 2 * (k % 2)), far=far)


def smoke_stand(look):
    g = geo(look, F.Pose())
    top = g["head"][1] - g["head_r"] * (1.45 if look.cap or look.hair_style in ("spiky", "bun", "curly") else 1.2)
    return (0, int(round(FEET[1] - REG[1] + top - 8)))


def smoke_sit(look):
    g = geo(look, F.Pose(posture="sit"))
    top = g["head"][1] - g["head_r"] * (1.45 if look.cap or look.hair_style in ("spiky", "bun", "curly") else 1.2)
    return (0, int(round(HIPS[1] - REG[1] + top - 8)))


def cup_anchor(look):
    g = geo(look, F.Pose(posture="sit"))
    hx, hy, r = g["head"][0], g["head"][1], g["head_r"]
    return (int(round(hx - r - 5)), int(round(HIPS[1] - REG[1] + hy + r * 0.95)))


def menu_anchor(look):
    g = geo(look, F.Pose(posture="sit"))
    return (-18, int(round(HIPS[1] - REG[1] + g["shoulder_y"] + 6)))


# ---- props -------------------------------------------------------------------------------------

def _cane(ctx, hands, g):
    h = hands.get("near")
    if h:
        line(ctx, [(h[0] - 1, h[1] - 3), (h[0] - 3, -1)], "ink", 3.0)
        line(ctx, [(h[0] - 1, h[1] - 3), (h[0] - 3, -1)], (120, 80, 50), 1.6)
        ctx.move_to(h[0] - 1, h[1] - 3)
        ctx.curve_to(h[0] + 1, h[1] - 7, h[0] + 6, h[1] - 6, h[0] + 5, h[1] - 2)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(3.0)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*D.rgb((120, 80, 50)))
        ctx.set_line_width(1.6)
        ctx.stroke()


def _cane_up(ctx, hands, g):
    h = hands.get("near")
    if h:
        line(ctx, [(h[0] + 2, h[1] + 5), (h[0] - 6, h[1] - 14)], "ink", 3.0)
        line(ctx, [(h[0] + 2, h[1] + 5), (h[0] - 6, h[1] - 14)], (120, 80, 50), 1.6)


def _phone(ctx, hands, g):
    h = hands.get("near")
    if h:
        shape(ctx, "rrect", (50, 50, 60), h[0] - 2.5, h[1] - 7, 5, 9, 1.2, light=0.4)
        shape(ctx, "rrect", (150, 210, 240), h[0] - 1.6, h[1] - 6, 3.2, 6, 0.6, shaded=False, outline=False)


def _book(ctx, hands, g):
    h = hands.get("near")
    if h:
        shape(ctx, "rrect", (120, 60, 120), h[0] - 8, h[1] - 9, 10, 12, 1.0, light=0.2)
        line(ctx, [(h[0] - 7, h[1] - 8), (h[0] - 7, h[1] + 2)], "paper", 1.2)


def _book_closed(ctx, hands, g):
    h = hands.get("near")
    if h:
        shape(ctx, "rrect", (120, 60, 120), h[0] - 3, h[1] - 5, 6, 12, 1.0, light=0.2)


def _briefcase(ctx, hands, g):
    h = hands.get("near")
    if h:
        shape(ctx, "rrect", (120, 76, 44), h[0] - 8, h[1] + 1, 15, 11, 1.5, light=0.25)
        line(ctx, [(h[0] - 2, h[1] + 1), (h[0] - 2, h[1] - 1), (h[0] + 2, h[1] - 1), (h[0] + 2, h[1] + 1)], "ink", 1.0)


def _briefcase_down(ctx, hands, g):
    shape(ctx, "rrect", (120, 76, 44), -16, -11, 15, 11, 1.5, light=0.25)
    line(ctx, [(-10, -11), (-10, -13), (-6, -13), (-6, -11)], "ink", 1.0)


def _bottle(ctx, hands, g):
    h = hands.get("near")
    if h:
        shape(ctx, "rrect", (80, 190, 220), h[0] - 2.5, h[1] - 9, 5, 12, 1.6, light=0.4, width=1.0)
        shape(ctx, "rrect", (250, 250, 250), h[0] - 1.5, h[1] - 11, 3, 3, 0.8, shaded=False, width=0.8)


def _bag(ctx, hands, g):
    y = g["hip_y"] - 2
    shape(ctx, "rrect", (60, 150, 170), 3, y - 7, 16, 10, 4, light=0.3)
    line(ctx, [(5, y - 5), (1, g["shoulder_y"] + 2)], (40, 100, 110), 1.4)


def _baby(ctx, hands, g):
    y = g["shoulder_y"] + 10
    x = g["neck"][0]
    shape(ctx, "ellipse", (250, 236, 200), x - 7, y + 2, 7, 5, light=0.2)
    shape(ctx, "ellipse", "skin1", x - 10, y - 2, 4.2, 4.2, shaded=False)
    dot(ctx, x - 12, y - 2.4, 0.7)


def _fork(ctx, hands, g, food=False):
    h = hands.get("near")
    if h:
        line(ctx, [(h[0] + 1, h[1] + 1), (h[0] - 6, h[1] - 3)], (150, 150, 160), 1.4)
        for k in (-1, 0, 1):
            line(ctx, [(h[0] - 6, h[1] - 3), (h[0] - 8.5, h[1] - 4 + k)], (150, 150, 160), 0.7)
        if food:
            dot(ctx, h[0] - 8, h[1] - 4, 1.8, (120, 190, 70))


def _cutlery_up(ctx, hands, g):
    for key, dx in (("near", 0), ("far", 2)):
        h = hands.get(key)
        if h:
            line(ctx, [(h[0], h[1] + 2), (h[0] + dx - 1, h[1] - 8)], (150, 150, 160), 1.5)


def _page(ctx, hands, g):
    h = hands.get("near")
    if h:
        shape(ctx, "poly", (250, 246, 230), [(h[0] - 1, h[1] - 8), (h[0] + 6, h[1] - 10), (h[0] + 5, h[1] + 1), (h[0] - 2, h[1] + 2)],
              shaded=False, width=0.8)


def combine(*fns):
    fns = [f for f in fns if f]
    if not fns:
        return None
    behind = [f["draw"] for f in fns if f.get("behind")]
    front = [f["draw"] for f in fns if not f.get("behind")]
    out = {}
    if behind and not front:
        out["behind"] = True
        out["draw"] = lambda c, h, g: [f(c, h, g) for f in behind]
    else:
        out["draw"] = lambda c, h, g: [f(c, h, g) for f in front]
        if behind:
            out["pre"] = behind
    return out


def P_(fn, behind=False):
    return {"draw": fn, "behind": behind}


def held(fig, mood="happy"):
    """What the near hand holds while standing."""
    kind = HABITS[fig][1]
    if kind == "cane":
        return P_(_cane_up if mood == "mad" else _cane)
    if kind == "phone":
        return P_(_phone)
    if kind == "book":
        return P_(_book if mood == "happy" else _book_closed)
    if kind == "briefcase":
        return P_(_briefcase_down if mood == "mad" else _briefcase)
    if kind == "bottle":
        return P_(_bag, behind=True) if mood != "happy" else {"draw": _bottle, "pre": [_bag]}
    if kind == "baby":
        return P_(_baby)
    return None


# ---- standing clips ------------------------------------------------------------------------------

def _holding(look, pose, fig, mood):
    """Near arm posed for the held thing."""
    kind = HABITS[fig][1]
    g = geo(look, pose)
    hx, hy, r = head_at(look, pose)
    sx, sy = g["neck"]
    if kind == "cane":
        if mood == "mad":
            return arm(look, pose, (hx - 6, hy - r - 2))
        return arm(look, pose, (sx - 11, g["hip_y"] + 3))
    if kind == "phone":
        if mood == "unhappy":
            return arm(look, pose, (sx - 6, sy + 14))
        return arm(look, pose, (hx - r - 3, hy + r + 2))
    if kind == "book":
        return arm(look, pose, (sx - 9, sy + 9)) if mood == "happy" else arm(look, pose, (sx - 4, sy + 8), out=False)
    if kind == "briefcase":
        return arm(look, pose, (sx - 2, g["hip_y"] + 6))
    if kind == "bottle":
        return arm(look, pose, (sx - 8, sy + 8))
    if kind == "baby":
        return arm(look, pose, (sx - 10, sy + 14))
    return None


def stand_poses(fig, look):
    bounce = HABITS[fig][0]
    kind = HABITS[fig][1]
    out = {}
    # happy: upright, a little bounce, a blink
    frames = []
    for i, (bob, eyes) in enumerate(((0, "open"), (-0.6, "open"), (-1.0, "open"), (-0.6, "closed"))):
        p = F.Pose(bob=bob * bounce, eyes=eyes, mouth="smile" if i != 2 or kind != "phone" else "grin", far_arm=(-0.12, 0.25))
        p.near_arm = _holding(look, p, fig, "happy") or (0.08 + 0.04 * math.sin(i), 0.25)
        if kind == "baby":
            p.far_arm = arm(look, p, (geo(look, p)["neck"][0] - 6, geo(look, p)["shoulder_y"] + 16), far=True)
        if kind == "phone":
            p.eyes, p.head_tilt = ("down", 0.12) if i != 3 else ("closed", 0.12)
        if kind == "book":
            p.eyes, p.head_tilt = ("down", 0.14) if i != 3 else ("closed", 0.14)
        frames.append(p)
    out["Stand"] = frames
    # unhappy: slumped, head down, arms hanging; a sigh; a look at the time
    frames = []
    for i in range(4):
        p = F.Pose(lean=0.16, slump=3.5, head_tilt=0.36, head_dy=3.0, brows="sad", eyes="down",
                   mouth=["frown", "flat", "o", "frown"][i], bob=[0, 0.4, 0.8, 0.4][i], far_arm=(-0.04, 0.08))
        p.near_arm = _holding(look, p, fig, "unhappy") or (0.02, 0.08)
        if i >= 2 and kind in (None, "briefcase", "bottle", "cane"):
            if kind is None or kind == "bottle":
                # lifts the wrist and looks at the watch
                sx, sy = geo(look, p)["neck"]
                p.near_arm = arm(look, p, (sx - 9, sy + 9))
                p.eyes = "down"
                p.head_tilt = 0.34
        if kind == "baby":
            p.far_arm = arm(look, p, (geo(look, p)["neck"][0] - 6, geo(look, p)["shoulder_y"] + 16), far=True)
        frames.append(p)
    out["StandUnhappy"] = frames
    # mad: arms crossed, red face and steam, a foot tapping, leaning back
    frames = []
    for i in range(4):
        p = F.Pose(lean=-0.06, face="red", steam=i, brows="angry", eyes="glare", mouth=["grit", "frown", "grit", "frown"][i],
                   toe=[0.0, 0.5, 0.0, 0.5][i], bob=[0, -0.5, 0, -0.5][i])
        p.near_arm, p.far_arm = crossed(look, p)
        if kind == "cane":
            p.near_arm = _holding(look, p, fig, "mad")
            p.near_arm = (p.near_arm[0] + [0, 0.15, 0, 0.15][i], p.near_arm[1])
        if kind == "baby":
            p.near_arm = _holding(look, p, fig, "mad")
            p.far_arm = arm(look, p, (geo(look, p)["neck"][0] - 6, geo(look, p)["shoulder_y"] + 16), far=True)
        if kind == "phone":
            p.near_arm = arm(look, p, (head_at(look, p)[0] - 12, head_at(look, p)[1] + 6))
            p.mouth = ["o", "grit", "o", "grit"][i]
        frames.append(p)
    out["StandMad"] = frames
    # rollover: a wave with the far arm, high and behind the head
    frames = []
    for i in range(4):
        p = F.Pose(mouth="grin", blush=True, eyes="happy" if i % 2 else "open", bob=[0, -1, 0, -1][i] * bounce)
        p.far_arm = raised(look, p, far=True, k=i)
        p.near_arm = _holding(look, p, fig, "happy") or (0.1, 0.25)
        frames.append(p)
    out["StandRollover"] = frames
    return out


# ---- seated clips -------------------------------------------------------------------------------

def sit_poses(fig, look, baby=False):
    """Seated clips: name -> list of (Pose, prop). With baby, the far arm cradles the baby that is
    drawn separately at the "baby" anchor."""
    S = lambda **kw: F.Pose(posture="sit", **kw)
    out = {}

    def cradle(p):
        if baby:
            g = geo(look, p)
            p.far_arm = arm(look, p, (g["neck"][0] - 8, g["shoulder_y"] + 16), far=True)
        return p

    # reading the menu: eyes down, a glance up, turning a page
    frames = []
    for i in range(4):
        p = S(eyes=["down", "up", "down", "down"][i], head_tilt=[0.14, -0.06, 0.1, 0.16][i], mouth=["flat", "o", "flat", "smile"][i],
              bob=[0, 0, 0.5, 0][i])
        mx, my = menu_anchor(look)
        my_h = my - (HIPS[1] - REG[1])
        p.far_arm = arm(look, p, (mx - 8, my_h + 8), far=True)
        p.near_arm = arm(look, p, (mx + [8, 8, 2, -4][i], my_h + [9, 9, 2, 4][i]))
        cradle(p)
        frames.append((p, P_(_page) if i in (2, 3) else None))
    out["ReadMenu"] = frames
    # calling the waiter: the far arm waves high, leaning forward, mouth open
    frames = []
    for i in range(4):
        p = S(mouth=["open", "grin", "open", "o"][i], brows="raised", lean=0.08, bob=[0, -1.2, 0, -1.2][i], eyes="wide")
        p.far_arm = raised(look, p, far=True, k=i) if not baby else p.far_arm
        p.near_arm = on_table(look, p) if not baby else raised(look, p, far=False, k=i)
        if baby:
            cradle(p)
            hx, hy, r = head_at(look, p)
            p.near_arm = arm(look, p, (hx - r - 4, hy - r - 4 + (i % 2) * 3))
        frames.append((p, None))
    out["CallWaiter"] = frames
    # eating: fork from the plate to the mouth, then chewing
    frames = []
    for i in range(4):
        p = S(mouth=["smile", "open", "chew", "chew"][i], eyes=["down", "open", "closed", "happy"][i], head_tilt=[0.1, 0, -0.04, 0][i],
              lean=[0.12, 0.06, 0.02, 0.02][i], bob=[0, 0, 0, -0.6][i])
        p.far_arm = on_table(look, p, dx=-3, far=True)
        if i == 0:
            p.near_arm = arm(look, p, (-20, -4))
        elif i == 1:
            hx, hy, r = head_at(look, p)
            p.near_arm = arm(look, p, (hx - r - 4, hy + r + 4))
        elif i == 2:
            p.near_arm = at_mouth(look, p, dx=-3)
        else:
            p.near_arm = arm(look, p, (-16, -10))
        cradle(p)
        frames.append((p, P_(lambda c, h, g, food=(i in (1, 2)): _fork(c, h, g, food))))
    out["Eat"] = frames
    # idle: breathing, looking round, a blink
    frames = []
    for i in range(4):
        p = S(mouth="smile" if i != 2 else "flat", eyes=["open", "open", "open", "closed"][i], bob=[0, -1.0, 0, 0][i],
              look_back=i == 2, head_tilt=[0, 0, -0.08, 0][i])
        p.near_arm = on_table(look, p)
        p.far_arm = on_table(look, p, dx=-3, far=True)
        cradle(p)
        frames.append((p, None))
    out["Idle"] = frames
    # sad: head in hands, elbows on the table, a sigh and a tear
    frames = []
    for i in range(4):
        p = S(mouth=["frown", "o", "frown", "frown"][i], brows="sad", eyes=["down", "closed", "down", "closed"][i], head_tilt=0.2,
              head_dy=2.0, lean=0.14, slump=2.0, bob=[0, -0.8, 0, 0.3][i], tear=i == 2)
        hx, hy, r = head_at(look, p)
        # chin propped on both fists, elbows on the table
        p.near_arm = arm(look, p, (hx - r * 0.45, hy + r + 2.5))
        p.far_arm = arm(look, p, (hx - r * 0.1, hy + r + 2.0), far=True)
        if baby:
            cradle(p)
        frames.append((p, None))
    out["IdleSad"] = frames
    # pre-food: knife and fork up, bouncing, eyes on the plate
    frames = []
    for i in range(4):
        p = S(mouth=["grin", "open", "grin", "o"][i], eyes=["wide", "happy", "wide", "down"][i], blush=True,
              bob=[0, -1.4, 0, -0.7][i], lean=0.06)
        p.near_arm = arm(look, p, (-13, -16 + (i % 2) * -3))
        p.far_arm = arm(look, p, (-9, -15 + (i % 2) * -3), far=True)
        cradle(p)
        frames.append((p, P_(_cutlery_up)))
    out["PreFood"] = frames
    # drinking: the cup (drawn at "cup") held at the mouth, the head going back, then "ah"
    frames = []
    cx, cy = cup_anchor(look)
    for i in range(4):
        p = S(mouth=["flat", "flat", "flat", "grin"][i], eyes=["open", "closed", "closed", "happy"][i],
              head_tilt=[0, -0.08, -0.14, 0][i], bob=[0, -0.5, -0.8, 0][i])
        p.near_arm = arm(look, p, (cx + 3, cy - (HIPS[1] - REG[1]) + 5))
        p.far_arm = on_table(look, p, dx=-3, far=True)
        cradle(p)
        frames.append((p, None))
    out["Drink"] = frames
    # angry: arms crossed, red with steam, leaning back, huffing
    frames = []
    for i in range(4):
        p = S(face="red", steam=i, brows="angry", eyes="glare", mouth=["grit", "frown", "grit", "o"][i], lean=-0.08,
              bob=[0, -0.8, 0, -0.4][i])
        p.near_arm, p.far_arm = crossed(look, p)
        if baby:
            cradle(p)
            p.near_arm = arm(look, p, (geo(look, p)["neck"][0] + 2, geo(look, p)["shoulder_y"] + 10), out=False)
        frames.append((p, None))
    out["SitAngry"] = frames
    # noise from one side: a glare that way, a hand at the ear, going red
    for name, look_back, tilt, lean in (("BuzzLeftMad", False, 0.0, 0.1), ("BuzzRightMad", True, 0.0, -0.04),
                                        ("BuzzUpMad", False, -0.3, -0.04), ("BuzzDownMad", False, 0.32, 0.1)):
        frames = []
        for i in range(3):
            p = S(look_back=look_back, head_tilt=tilt, lean=lean, brows="angry", eyes="glare", mouth=["grit", "o", "grit"][i],
                  face="red" if i else None, steam=i if i == 2 else None, bob=[0, -0.6, 0][i])
            hx, hy, r = head_at(look, p)
            p.near_arm = arm(look, p, (hx + r * 0.2, hy + r * 0.2 - (i % 2)))
            p.far_arm = on_table(look, p, dx=-3, far=True)
            if baby:
                cradle(p)
            frames.append((p, None))
        out[name] = frames
    # leaving happy: a cheer with both arms, eyes shut with joy
    frames = []
    for i in range(4):
        p = S(mouth="grin", eyes="happy" if i % 2 else "open", blush=True, bob=[0, -1.8, 0, -1.8][i])
        hx, hy, r = head_at(look, p)
        p.far_arm = raised(look, p, far=True, k=i)
        p.near_arm = arm(look, p, (hx - r - 10, geo(look, p)["shoulder_y"] - 3 - 3 * (i % 2)))
        if baby:
            cradle(p)
        frames.append((p, None))
    out["Leave1"] = frames
    return out


def leave_poses(fig, look, angry):
    kind = HABITS[fig][1]
    mood = "mad" if angry else "happy"
    common = dict(face="red", brows="angry", eyes="glare", mouth="grit") if angry else dict(mouth="smile")
    seq = []
    for i in range(6):
        if i < 2:
            p = F.Pose(view="side", bob=[3.0, 0.0][i], lean=[0.15, 0.0][i], steam=i if angry else None, **common)
            p.near_arm = _holding(look, p, fig, "happy") or (0.2, 0.3)
            if angry and kind not in ("cane", "baby"):
                p.near_arm, p.far_arm = crossed(look, p)
        elif i == 2:
            p = F.Pose(view="front", arms_front=(0.2, 0.2), steam=2 if angry else None, **common)
        else:
            p = F.Pose(view="back", legs_front=[0.0, 0.25, 0.75][i - 3], bob=[0, -1.0, -1.0][i - 3], arms_front=(0.15, 0.15),
                       steam=i if angry else None)
        seq.append((p, held(fig, mood) if p.view == "side" else None))
    return seq


# ---- frames, clips and scripts ------------------------------------------------------------------

STAND_ORDER = ["Stand", "StandUnhappy", "StandMad", "StandRollover"]
SIT_ORDER = ["ReadMenu", "CallWaiter", "Eat", "Idle", "IdleSad", "PreFood", "Drink", "SitAngry", "BuzzLeftMad", "BuzzRightMad",
             "BuzzUpMad", "BuzzDownMad", "Leave1"]
LEAVE_ORDER = ["Leave2", "Ditch1"]

# clip -> (Lua body with %s for the frame list, order of the clip's own frames, 1-based)
PLAYS = {
    "Stand": ("delay(200) while true do frames%s end", [1, 2, 3, 4, 1, 2, 3, 2]),
    "StandUnhappy": ("delay(230) while true do frames%s end", [1, 2, 1, 2, 3, 4, 4, 3, 1]),
    "StandMad": ("delay(130) while true do frames%s end", [1, 2, 3, 4]),
    "StandRollover": ("delay(110) while true do frames%s end", [1, 2, 3, 4]),
    "ReadMenu": ("delay(320) while true do frames%s end", [1, 1, 2, 1, 1, 3, 4, 1]),
    "CallWaiter": ("delay(150) while true do frames%s end", [1, 2, 3, 4]),
    "Eat": ("delay(170) while true do frames%s end", [1, 2, 3, 4, 3, 4, 1]),
    "Idle": ("delay(320) while true do frames%s end", [1, 1, 2, 1, 3, 3, 1, 4]),
    "IdleSad": ("delay(360) while true do frames%s end", [1, 2, 1, 3, 3, 4]),
    "PreFood": ("delay(170) while true do frames%s end", [1, 2, 3, 4]),
    "Drink": ("delay(200) frames%s", [1, 2, 3, 3, 2, 4, 1]),
    "SitAngry": ("delay(130) while true do frames%s end", [1, 2, 3, 4]),
    "BuzzLeftMad": ("delay(140) while true do frames%s end", [1, 2, 3, 2]),
    "BuzzRightMad": ("delay(140) while true do frames%s end", [1, 2, 3, 2]),
    "BuzzUpMad": ("delay(140) while true do frames%s end", [1, 2, 3, 2]),
    "BuzzDownMad": ("delay(140) while true do frames%s end", [1, 2, 3, 2]),
    "Leave1": ("delay(150) loop(2, %s)", [1, 2, 3, 4]),
}


def _frame(look, pose, ramp, seated, prop, anchors, name):
    origin = HIPS if seated else FEET
    def fn(ctx, r):
        if prop and prop.get("pre"):
            g = geo(look, pose)
            for f in prop["pre"]:
                f(ctx, {}, g)
        F.draw_person(ctx, look, pose, r, prop=prop)
    img, key = sheet.render(CELL_W, CELL_H, origin[0], origin[1], fn, ramp=ramp, keyed=True)
    return sheet.Frame(img, REG[0], REG[1], anchors, name, key)


# Frames 1-64 follow the standard frame plan (clip by clip, this many frames each); the
# extra frames a clip has beyond its share follow after frame 64, then mom's arms-holding
# frames. Scripts name frames by number, so a clip's frames need not lie together.
PLAN = [("Stand", 4), ("StandUnhappy", 4), ("StandMad", 4), ("StandRollover", 4), ("ReadMenu", 4), ("CallWaiter", 4),
        ("Eat", 4), ("Idle", 2), ("IdleSad", 2), ("PreFood", 2), ("Drink", 4), ("SitAngry", 2), ("BuzzLeftMad", 2),
        ("BuzzRightMad", 2), ("BuzzUpMad", 2), ("BuzzDownMad", 2), ("Leave1", 4), ("Leave2", 6), ("Ditch1", 6)]


def body_frames(fig, formal, ramp):
    """(frames, numbers) where numbers maps a clip to the 1-based frame numbers of its own
    frames, in the order they were posed."""
    look = looks(fig, formal)
    st = [("smoke",) + smoke_stand(look), ("hide_legs", 0, 0)]
    si = [("smoke",) + smoke_sit(look), ("legs",) + LEGS_ANCHOR]

    def sit_anchors(clip, baby=False):
        def an(i):
            a = list(si)
            if baby:
                a.append(("baby",) + BABY_SIT)
            if clip == "ReadMenu":
                a.append(("menu",) + menu_anchor(look))
            if clip == "Drink":
                a.append(("cup",) + cup_anchor(look))
            return a
        return an

    def stand_anchors(clip):
        def an(i):
            a = list(st)
            if clip == "Stand" and i == 0:
                a = [("sit_offset",) + SIT_OFFSET] + a
                if fig == "mom_female":
                    a.append(("baby",) + BABY_STAND)
            return a
        return an
    posed = {}
    sp = stand_poses(fig, look)
    for clip in STAND_ORDER:
        mood = {"StandUnhappy": "unhappy", "StandMad": "mad"}.get(clip, "happy")
        posed[clip] = ([(p, held(fig, mood)) for p in sp[clip]], stand_anchors(clip))
    sitp = sit_poses(fig, look)
    for clip in SIT_ORDER:
        posed[clip] = (sitp[clip], sit_anchors(clip))
    for clip, angry in (("Leave2", False), ("Ditch1", True)):
        posed[clip] = (leave_poses(fig, look, angry), lambda i: list(st))
    frames, numbers = [], {}

    def put(clip, i):
        items, an = posed[clip]
        p, prop = items[i]
        frames.append(_frame(look, p, ramp, p.posture == "sit", prop, an(i), "%s_%d" % (clip, i + 1)))
        numbers.setdefault(clip, []).append(len(frames))
    for clip, share in PLAN:
        for i in range(min(share, len(posed[clip][0]))):
            put(clip, i)
    for clip, share in PLAN:
        for i in range(share, len(posed[clip][0])):
            put(clip, i)
    if fig == "mom_female":
        bp = sit_poses(fig, look, baby=True)
        for clip in SIT_ORDER:
            posed[clip + "_Baby"] = (bp[clip], sit_anchors(clip, True))
            for i in range(len(bp[clip])):
                put(clip + "_Baby", i)
    return frames, numbers


def scripts(numbers, baby_holder):
    def fl(clip, order):
        return "{" + ",".join(str(numbers[clip][k - 1]) for k in order) + "}"
    out = []
    for clip in STAND_ORDER + SIT_ORDER:
        body, order = PLAYS[clip]
        out.append((clip, body % fl(clip, order)))
    for clip, d in (("Leave2", 120), ("Ditch1", 100)):
        n = numbers[clip]
        out.append((clip, "delay(%d) frames{%d,%d,%d} fadeout(3) frames{%d,%d,%d}" % ((d,) + tuple(n[:6]))))
    if baby_holder:
        for clip in STAND_ORDER:
            body, order = PLAYS[clip]
            out.append((clip + "_Baby", body % fl(clip, order)))
        for clip in SIT_ORDER:
            body, order = PLAYS[clip]
            out.append((clip + "_Baby", body % fl(clip + "_Baby", order)))
    out.append(("DoAnim", "Stand()"))
    return out


# ---- the baby and the high chair -----------------------------------------------------------------

def draw_baby(ctx, ramp, mood, k, formal):
    """A swaddled baby, blanket in the ramp colour, facing left."""
    shape(ctx, "ellipse", ramp, 2, 3, 9, 6, light=0.35)
    line(ctx, [(-2, 0), (6, 6)], D.shade(ramp, -0.3), 1.0)
    shape(ctx, "ellipse", "skin1" if mood == "happy" else D.mix(P["skin1"], (240, 120, 110), 0.35), -6, -3, 5.2, 5.0, light=0.2)
    if formal:
        shape(ctx, "ellipse", (250, 250, 250), -5, -7.5, 4.5, 2.2, shaded=False, width=1.0)
    else:
        dot(ctx, -5, -8, 1.2, (150, 90, 40))
    if mood == "happy":
        dot(ctx, -8.5, -3.5, 0.8)
        ctx.move_to(-10, -0.8)
        ctx.curve_to(-9, 0.6 + (k % 2) * 0.5, -7.5, 0.6, -7, -0.6)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(0.9)
        ctx.stroke()
        if k % 2:
            shape(ctx, "ellipse", "skin1", -11, 2, 1.8, 1.6, shaded=False, width=0.9)
    else:
        line(ctx, [(-9.6, -3.8), (-7.6, -3.2)], "ink", 0.9)
        shape(ctx, "ellipse", (150, 40, 40), -8.5, -0.3, 1.3, 1.0 + (k % 2) * 0.8, shaded=False, width=0.8)
        dot(ctx, -9.5, -1.5 + k, 0.9, (120, 180, 240))


BABY_SCRIPT = [("Happy", "delay(300) while true do frames{1,2,1,3} end"),
               ("Sad", "delay(160) loop(4, {4,5,6})"),
               ("DoAnim", "Happy()")]


def baby_frames(formal, ramp, size=(28, 24), reg=(14, 13), chair=False):
    frames = []
    for mood, k in (("happy", 0), ("happy", 1), ("happy", 2), ("sad", 0), ("sad", 1), ("sad", 2)):
        def fn(ctx, r, mood=mood, k=k):
            if chair:
                draw_highchair(ctx, r, formal)
                ctx.save()
                ctx.translate(0, -24 - (1 if mood == "happy" and k == 1 else 0))
                draw_baby(ctx, (250, 250, 246), mood, k, formal)
                ctx.restore()
                shape(ctx, "rrect", r, -14, -19, 16, 4, 1.5, light=0.3)
            else:
                draw_baby(ctx, r, mood, k, formal)
        img, key = sheet.render(size[0], size[1], reg[0], reg[1], fn, ramp=ramp, keyed=True)
        frames.append(sheet.Frame(img, reg[0], reg[1], [], "%s_%d" % (mood, k + 1), key))
    return frames


def draw_highchair(ctx, ramp, formal):
    wood = (236, 226, 206) if formal else P["wood"]
    for x0, x1 in ((-8, -12), (8, 12)):
        line(ctx, [(x0, -14), (x1, 16)], "ink", 3.6)
        line(ctx, [(x0, -14), (x1, 16)], wood, 2.0)
    line(ctx, [(-10, 4), (10, 4)], "ink", 3.0)
    line(ctx, [(-10, 4), (10, 4)], wood, 1.6)
    shape(ctx, "rrect", wood, -9, -18, 18, 5, 2, light=0.3)
    shape(ctx, "rrect", wood, 5, -38, 5, 22, 2, light=0.3)
    shape(ctx, "rrect", ramp, 5.5, -36, 4, 12, 1.5, light=0.35)
    if formal:
        dot(ctx, 7.5, -38, 1.4, P["gold"])


def build_babies(out):
    canon = P["red"]
    ramp = sheet.ramp_colours(canon)
    for formal in (False, True):
        sfx = "_formal" if formal else ""
        base = os.path.join(out, "customers", "mom_female")
        rec = {os.path.join(base, c + "_baby" + sfx + ".pal"): sheet.ramp_colours(P[c]) for c in D.SEAT_COLOURS}
        sheet.write_anim(os.path.join(base, "baby%s.anm" % sfx), "baby" + sfx, baby_frames(formal, canon),
                         sheet.clip_script(BABY_SCRIPT), sheet_name="baby%s.png" % sfx, indexed=True, ramp=ramp, recolour=rec)
        fdir = os.path.join(out, "furniture")
        rec = {os.path.join(fdir, c + "_highchairbaby" + sfx + ".pal"): sheet.ramp_colours(P[c]) for c in D.SEAT_COLOURS}
        sheet.write_anim(os.path.join(fdir, "highchairbaby%s.anm" % sfx), "highchairbaby" + sfx,
                         baby_frames(formal, canon, (40, 64), (20, 44), chair=True),
                         sheet.clip_script([("Happy", "delay(300) while true do frames{1,2,1,3} end"),
                                            ("Sad", "delay(160) loop(3, {4,5,6}) frames{1}"),
                                            ("DoAnim", "Happy()")]),
                         sheet_name="highchairbaby%s.png" % sfx, indexed=True, ramp=ramp, recolour=rec)


def legs_image(fig, formal, ramp):
    look = looks(fig, formal)
    pants = None if look.pants == F.RAMP_KEY else (D.P[look.pants] if isinstance(look.pants, str) else look.pants)

    def fn(ctx, r):
        pc = r if look.pants == F.RAMP_KEY else pants
        skin = D.P[look.skin]
        s = look.scale * look.leg_len
        hip = (22, 4)
        kx = hip[0] + (5 - hip[0]) * s
        knee = (kx, 6)
        foot = (kx - 0.5, 6 + 13 * s)
        w = 6.2 * look.scale * look.limb
        if look.skirt and look.gown:
            # the gown's fall over the knees down to the shoes
            shape(ctx, "poly", pc, [(hip[0] + 4, hip[1] - 3), (knee[0] - 1, knee[1] - 4), (foot[0] - 3, foot[1] - 1), (foot[0] + 5, foot[1] - 1),
                                    (knee[0] + 5, knee[1] + 3), (hip[0] + 4, hip[1] + 4)], light=0.2)
        elif look.skirt:
            D.limb(ctx, [hip, knee, foot], skin, w * 0.9)
            shape(ctx, "poly", pc, [(hip[0] + 4, hip[1] - 3), (knee[0] + 3, knee[1] - 4), (knee[0] + 2, knee[1] + 3), (hip[0] + 4, hip[1] + 4)],
                  light=0.2)
        else:
            D.limb(ctx, [hip, knee, foot], pc, w)
        sh = D.P[look.shoes] if isinstance(look.shoes, str) else look.shoes
        shape(ctx, "ellipse", sh, foot[0] - 2.2, foot[1] + 1, 4.4, 2.5, light=0.3)
    img, key = sheet.render(32, 24, 0, 0, fn, ramp=ramp, keyed=True)
    return img, key


def build(out):
    """Every figure's files; one job per figure and set."""
    return [(_build_one, (out, fig, formal)) for fig in FIGURES for formal in (False, True)] + [(build_babies, (out,))]


def _build_one(out, fig, formal):
    base = os.path.join(out, "customers", fig)
    sfx = "_formal" if formal else ""
    canon = P["red"]
    ramp = sheet.ramp_colours(canon)
    frames, numbers = body_frames(fig, formal, canon)
    recolour = {os.path.join(base, c + sfx + ".pal"): sheet.ramp_colours(P[c]) for c in D.SEAT_COLOURS}
    script = sheet.clip_script(scripts(numbers, fig == "mom_female"))
    sheet.write_anim(os.path.join(base, "anim%s.anm" % sfx), fig + sfx, frames, script,
                     sheet_name="anim%s.png" % sfx, indexed=True, ramp=ramp, recolour=recolour)
    limg, lkey = legs_image(fig, formal, canon)
    lrec = {os.path.join(base, c + "_legs" + sfx + ".pal"): sheet.ramp_colours(P[c]) for c in D.SEAT_COLOURS}
    sheet.write_indexed_png(os.path.join(base, "legs%s.png" % sfx), limg, lkey, ramp, lrec)
