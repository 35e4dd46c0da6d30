"""The nine customer figures: body sheets (plain and formal), legs, palettes."""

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
MENU = (-18, 10)
CUP = (-14, -6)
BABY_STAND = (-8, -34)
BABY_SIT = (-9, 14)

FIGURES = ["old_male", "young_female", "bookworm_female", "cellphone_male", "business_female",
           "fitness_female", "mom_female", "dad_male", "kid_male"]


def looks(fig, formal):
    L = {
        "old_male": dict(hair_style="bald", hair=(226, 222, 214), moustache=(236, 232, 226), glasses=True,
                         belly=3.0, width=18.0, shirt_style="coat", pants=(110, 96, 80), skin="skin1", scale=0.96),
        "young_female": dict(hair_style="long", hair=(196, 112, 48), skirt=True, pants=(70, 70, 110), lashes=True,
                             width=14.5, skin="skin1"),
        "bookworm_female": dict(hair_style="bun", hair=(84, 52, 34), glasses=True, lashes=True, width=15.0,
                                pants=(108, 84, 64), skirt=True, skin="skin2", shirt_style="coat"),
        "cellphone_male": dict(hair_style="spiky", hair=(40, 30, 26), width=16.5, pants=(56, 60, 80), skin="skin3"),
        "business_female": dict(hair_style="bob", hair=(30, 24, 22), lashes=True, width=15.0, shirt_style="blazer",
                                skirt=True, pants=(52, 52, 64), skin="skin4", collar=(250, 250, 250)),
        "fitness_female": dict(hair_style="ponytail", hair=(236, 196, 96), lashes=True, width=15.0, shirt_style="tank",
                               pants=(48, 48, 60), skin="skin2", shoes=(240, 240, 240)),
        "mom_female": dict(hair_style="curly", hair=(120, 60, 40), lashes=True, width=16.0, shirt_style="dress",
                           skirt=True, pants=F.RAMP_KEY, skin="skin3"),
        "dad_male": dict(hair_style="short", hair=(100, 64, 36), beard=(100, 64, 36), width=19.0, belly=2.0,
                         pants=(84, 90, 70), skin="skin2", scale=1.04),
        "kid_male": dict(hair_style="short", hair=(150, 90, 40), cap=(60, 120, 200), scale=0.74, width=13.5,
                         pants=(70, 110, 170), skin="skin1"),
    }[fig]
    L = dict(L)
    if formal:
        L["bow"] = (40, 30, 30) if not L.get("lashes") else None
        if L.get("shirt_style") in (None, "shirt", "tank"):
            L["shirt_style"] = "coat" if not L.get("lashes") else "dress"
            if L["shirt_style"] == "dress":
                L["skirt"] = True
                L["pants"] = F.RAMP_KEY
        if not L.get("lashes"):
            L["pants"] = (44, 40, 48)
            L["shoes"] = (30, 26, 26)
        L["collar"] = (250, 250, 250) if not L.get("lashes") else (250, 214, 100)
        if L.get("lashes"):
            # evening dress in the seat colour, a gold collar piece
            L.update(shirt_style="dress", skirt=True, pants=F.RAMP_KEY, shoes=(40, 30, 34))
        if fig == "kid_male":
            L["cap"] = None
    return F.Look(**L)


# ---- props ------------------------------------------------------------------------------

def prop_phone(ctx, hands, g):
    h = hands.get("near")
    if h:
        shape(ctx, "rrect", (60, 60, 70), h[0] - 2.5, h[1] - 6, 5, 9, 1.2, light=0.4)


def prop_book(ctx, hands, g):
    h = hands.get("near")
    if h:
        shape(ctx, "rrect", (120, 60, 120), h[0] - 7, h[1] - 8, 9, 12, 1.0, light=0.2)
        line(ctx, [(h[0] - 6, h[1] - 7), (h[0] - 6, h[1] + 3)], "paper", 1.2)


def prop_briefcase(ctx, hands, g):
    h = hands.get("near")
    if h:
        shape(ctx, "rrect", (120, 76, 44), h[0] - 7, h[1] + 1, 14, 10, 1.5, light=0.25)
        line(ctx, [(h[0] - 2, h[1] + 1), (h[0] - 2, h[1] - 1), (h[0] + 2, h[1] - 1), (h[0] + 2, h[1] + 1)], "ink", 1.0)


def prop_bag(ctx, hands, g):
    y = g["hip_y"] - 2
    shape(ctx, "rrect", (60, 150, 170), 2, y - 6, 16, 9, 4, light=0.3)
    line(ctx, [(4, y - 4), (0, g["shoulder_y"] + 2)], (40, 100, 110), 1.4)


def prop_baby(ctx, hands, g):
    y = g["shoulder_y"] + 10
    shape(ctx, "ellipse", (250, 236, 200), -7, y + 2, 7, 5, light=0.2)
    shape(ctx, "ellipse", "skin1", -10, y - 2, 4.2, 4.2, shaded=False)
    dot(ctx, -12, y - 2.4, 0.7)


PROPS = {
    "cellphone_male": {"draw": prop_phone},
    "bookworm_female": {"draw": prop_book},
    "business_female": {"draw": prop_briefcase},
    "fitness_female": {"draw": prop_bag, "behind": True},
    "mom_female": {"draw": prop_baby},
}


# ---- poses -----------------------------------------------------------------------------

def stand_poses(fig):
    """Standing clips: name -> list of (Pose, prop?)."""
    phone = fig == "cellphone_male"
    book = fig == "bookworm_female"
    baby = fig == "mom_female"
    def base(i, **kw):
        na = (0.1 + 0.05 * math.sin(i * math.pi / 2), 0.25)
        if phone:
            na = (2.3, 2.0)
        if book:
            na = (0.5, 1.2)
        if baby:
            na = (0.6, 1.6)
        kw.setdefault("near_arm", na)
        kw.setdefault("far_arm", (-0.12, 0.25 if not baby else 1.5))
        return F.Pose(**kw)
    bob = [0, -0.6, -1.0, -0.6]
    out = {}
    out["Stand"] = [base(i, bob=bob[i], mouth="open" if phone and i % 2 else "smile") for i in range(4)]
    out["StandUnhappy"] = [base(i, bob=bob[i] * 0.5, mouth="flat", brows="sad", head_tilt=-0.08) for i in range(4)]
    out["StandMad"] = [base(i, bob=[0, -1.2, 0, -1.2][i], mouth="frown", brows="angry", lean=0.05,
                            far_arm=(-0.6, 1.8)) for i in range(4)]
    wave = [2.5, 2.8, 2.5, 2.2]
    busy = phone or baby or fig == "business_female"   # the near hand is taken: wave with the other
    out["StandRollover"] = [base(i, mouth="open", near_arm=(wave[i], 0.4 + 0.3 * (i % 2)) if not busy else None,
                                 far_arm=(wave[i], 0.4) if busy else (-0.12, 0.25), blush=True)
                            for i in range(4)]
    for p in out["StandRollover"]:
        if p.near_arm is None:
            p.near_arm = (2.3, 2.0) if phone else (0.6, 1.6) if baby else (0.1, 0.25)
    return out


def sit_poses(fig):
    table = (1.35, -0.2)
    out = {}
    out["ReadMenu"] = [F.Pose(posture="sit", near_arm=(1.1, 0.9), far_arm=(1.2, 0.9), head_tilt=0.12 * (i % 2) - 0.05,
                              eyes="open", mouth="flat") for i in range(4)]
    out["CallWaiter"] = [F.Pose(posture="sit", near_arm=([2.7, 2.9, 2.7, 2.5][i], 0.3), far_arm=table, mouth="open",
                                head_tilt=-0.1) for i in range(4)]
    out["Eat"] = [F.Pose(posture="sit", near_arm=[(1.3, 0.0), (1.5, 1.4), (1.6, 2.1), (1.5, 1.4)][i], far_arm=table,
                         mouth=["smile", "open", "chew", "chew"][i]) for i in range(4)]
    out["Idle"] = [F.Pose(posture="sit", near_arm=table, far_arm=table, bob=[0, -0.7][i]) for i in range(2)]
    out["IdleSad"] = [F.Pose(posture="sit", near_arm=(0.9, 0.4), far_arm=table, mouth="frown", brows="sad",
                             head_tilt=-0.15, bob=[0, 0.6][i]) for i in range(2)]
    out["PreFood"] = [F.Pose(posture="sit", near_arm=(1.5, [0.2, -0.2][i]), far_arm=(1.5, 0.1), mouth="open",
                             blush=True, bob=[0, -1.0][i]) for i in range(2)]
    out["Drink"] = [F.Pose(posture="sit", near_arm=[(1.2, 0.3), (1.6, 1.6), (1.8, 2.2), (1.9, 2.4)][i], far_arm=table,
                           head_tilt=[0, 0.05, 0.15, 0.22][i], mouth="flat", eyes="closed" if i == 3 else "open")
                    for i in range(4)]
    out["SitAngry"] = [F.Pose(posture="sit", near_arm=(0.5, 1.5), far_arm=(0.5, 1.5), mouth="frown", brows="angry",
                              bob=[0, -1.0][i]) for i in range(2)]
    for n, tilt in (("BuzzLeftMad", 0.15), ("BuzzRightMad", -0.25), ("BuzzUpMad", 0.3), ("BuzzDownMad", -0.3)):
        out[n] = [F.Pose(posture="sit", near_arm=(0.9, 0.3), far_arm=table, mouth=["frown", "open"][i], brows="angry",
                         head_tilt=tilt, lean=-0.05 if "Right" in n else 0.05) for i in range(2)]
    out["Leave1"] = [F.Pose(posture="sit", near_arm=([2.6, 3.0, 2.6, 3.0][i], 0.2), far_arm=([2.6, 3.0, 2.6, 3.0][i], 0.2),
                            mouth="open", blush=True, bob=[0, -1.5, 0, -1.5][i]) for i in range(4)]
    return out


def leave_poses(fig, angry):
    brows = "angry" if angry else "normal"
    mouth = "frown" if angry else "smile"
    seq = [F.Pose(view="side", near_arm=(0.3, 0.4), mouth=mouth, brows=brows, bob=3.0),
           F.Pose(view="side", near_arm=(0.15, 0.3), mouth=mouth, brows=brows),
           F.Pose(view="front", mouth=mouth, brows=brows),
           F.Pose(view="back", legs_front=0.0),
           F.Pose(view="back", legs_front=0.25, bob=-1.0),
           F.Pose(view="back", legs_front=0.75, bob=-1.0)]
    if angry:
        seq[0] = F.Pose(view="side", far_arm=(-0.6, 1.8), near_arm=(-0.4, 1.8), mouth="frown", brows="angry", bob=2.0)
    return seq


STAND_ORDER = ["Stand", "StandUnhappy", "StandMad", "StandRollover"]
SIT_ORDER = [("ReadMenu", 4), ("CallWaiter", 4), ("Eat", 4), ("Idle", 2), ("IdleSad", 2), ("PreFood", 2),
             ("Drink", 4), ("SitAngry", 2), ("BuzzLeftMad", 2), ("BuzzRightMad", 2), ("BuzzUpMad", 2),
             ("BuzzDownMad", 2), ("Leave1", 4)]

SCRIPTS = [
    ("Stand", "delay(180) while true do frames{1,2,3,4} end"),
    ("StandUnhappy", "delay(180) while true do frames{5,6,7,8} end"),
    ("StandMad", "delay(120) while true do frames{9,10,11,12} end"),
    ("StandRollover", "delay(100) while true do frames{13,14,15,16} end"),
    ("ReadMenu", "delay(250) while true do frames{17,18,19,20} end"),
    ("CallWaiter", "delay(150) while true do frames{21,22,23,24} end"),
    ("Eat", "delay(150) while true do frames{25,26,27,28} end"),
    ("Idle", "delay(400) while true do frames{29,30} end"),
    ("IdleSad", "delay(400) while true do frames{31,32} end"),
    ("PreFood", "delay(200) while true do frames{33,34} end"),
    ("Drink", "delay(200) frames{35,36,37,38,37,36,35}"),
    ("SitAngry", "delay(120) while true do frames{39,40} end"),
    ("BuzzLeftMad", "delay(120) while true do frames{41,42} end"),
    ("BuzzRightMad", "delay(120) while true do frames{43,44} end"),
    ("BuzzUpMad", "delay(120) while true do frames{45,46} end"),
    ("BuzzDownMad", "delay(120) while true do frames{47,48} end"),
    ("Leave1", "delay(150) loop(2, {49,50,51,52})"),
    ("Leave2", "delay(120) frames{53,54,55} fadeout(3) frames{56,57,58}"),
    ("Ditch1", "delay(100) frames{59,60,61} fadeout(3) frames{62,63,64}"),
    ("DoAnim", "Stand()"),
]


def _frame(look, pose, ramp, seated, prop, anchors, name):
    origin = HIPS if seated else FEET
    def fn(ctx, r):
        F.draw_person(ctx, look, pose, r, prop=prop)
    img, key = sheet.render(CELL_W, CELL_H, origin[0], origin[1], fn, ramp=ramp, keyed=True)
    return sheet.Frame(img, REG[0], REG[1], anchors, name, key)


def smoke_stand(look):
    return (0, int(round(FEET[1] - REG[1] - 80 * look.scale - 14)))


def smoke_sit(look):
    return (0, int(round(HIPS[1] - REG[1] - 57 * look.scale - 14)))


def body_frames(fig, formal, ramp):
    look = looks(fig, formal)
    prop = PROPS.get(fig)
    st = [("smoke",) + smoke_stand(look), ("hide_legs", 0, 0)]
    si = [("smoke",) + smoke_sit(look), ("legs",) + LEGS_ANCHOR]
    frames = []
    sp = stand_poses(fig)
    for clip in STAND_ORDER:
        for i, p in enumerate(sp[clip]):
            an = list(st)
            if not frames:
                an = [("sit_offset",) + SIT_OFFSET] + an
                if fig == "mom_female":
                    an.append(("baby",) + BABY_STAND)
            frames.append(_frame(look, p, ramp, False, prop, an, "%s_%d" % (clip, i + 1)))
    sitp = sit_poses(fig)
    sit_prop = None
    for clip, n in SIT_ORDER:
        for i, p in enumerate(sitp[clip]):
            an = list(si)
            if clip == "ReadMenu":
                an.append(("menu",) + MENU)
            if clip == "Drink":
                an.append(("cup",) + CUP)
            frames.append(_frame(look, p, ramp, True, sit_prop, an, "%s_%d" % (clip, i + 1)))
    for clip, angry in (("Leave2", False), ("Ditch1", True)):
        for i, p in enumerate(leave_poses(fig, angry)):
            frames.append(_frame(look, p, ramp, False, prop if p.view == "side" else None, list(st),
                                 "%s_%d" % (clip, i + 1)))
    if fig == "mom_female":
        # seated frames posed to hold the baby (drawn separately at "baby"): the far arm cradles
        for clip, n in SIT_ORDER:
            for i, p in enumerate(sitp[clip]):
                p.far_arm = (0.9, 2.0)
                if clip in ("Idle", "IdleSad", "SitAngry") or clip.startswith("Buzz"):
                    p.near_arm = (0.8, 1.9)
                an = list(si) + [("baby",) + BABY_SIT]
                if clip == "ReadMenu":
                    an.append(("menu",) + MENU)
                if clip == "Drink":
                    an.append(("cup",) + CUP)
                frames.append(_frame(look, p, ramp, True, None, an, "%s_Baby_%d" % (clip, i + 1)))
    return frames


def baby_scripts():
    """The "_Baby" twins of mom's clips: standing ones show the plain frames (the baby is
    painted in), seated ones the arms-holding frames that follow the plain plan."""
    out = []
    for name, body in SCRIPTS:
        if name in ("DoAnim", "Leave2", "Ditch1"):
            continue
        if name.startswith("Stand"):
            out.append((name + "_Baby", body))
            continue
        def shift(m):
            return str(int(m.group(0)) + 48)
        import re
        out.append((name + "_Baby", re.sub(r"\b(1[7-9]|[2-4][0-9]|5[0-2])\b", shift, body.split(" ", 1)[0]) + " " +
                    re.sub(r"\b(1[7-9]|[2-4][0-9]|5[0-2])\b", shift, body.split(" ", 1)[1])))
    return out


def draw_baby(ctx, ramp, mood, k, formal):
    """A swaddled baby, blanket in the ramp colour, facing left."""
    shape(ctx, "ellipse", ramp, 2, 3, 9, 6, light=0.35)
    line(ctx, [(-2, 0), (6, 6)], D.shade(ramp, -0.3), 1.0)
    shape(ctx, "ellipse", "skin1", -6, -3, 5.2, 5.0, light=0.2)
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
        hip = (22, 4)
        knee = (5, 6)
        foot = (4, 19)
        s = look.scale
        kx = hip[0] + (knee[0] - hip[0]) * s
        knee = (kx, knee[1])
        foot = (kx - 0.5, 6 + 13 * s)
        if look.skirt:
            D.limb(ctx, [hip, knee, foot], skin, 5.6)
            shape(ctx, "poly", pc, [(hip[0] + 4, hip[1] - 3), (knee[0] + 3, knee[1] - 4), (knee[0] + 2, knee[1] + 3), (hip[0] + 4, hip[1] + 4)], light=0.2)
        else:
            D.limb(ctx, [hip, knee, foot], pc, 6.2)
        sh = D.P[look.shoes] if isinstance(look.shoes, str) else look.shoes
        shape(ctx, "ellipse", sh, foot[0] - 2.2, foot[1] + 1, 4.4, 2.5, light=0.3)
    img, key = sheet.render(32, 24, 0, 0, fn, ramp=ramp, keyed=True)
    return img, key


def build(out):
    """Every figure's files; one job per figure."""
    return [(_build_one, (out, fig)) for fig in FIGURES] + [(build_babies, (out,))]


def _build_one(out, fig):
    base = os.path.join(out, "customers", fig)
    for formal in (False, True):
        sfx = "_formal" if formal else ""
        canon = P["red"]
        ramp = sheet.ramp_colours(canon)
        frames = body_frames(fig, formal, canon)
        recolour = {os.path.join(base, c + sfx + ".pal"): sheet.ramp_colours(P[c]) for c in D.SEAT_COLOURS}
        script = sheet.clip_script(SCRIPTS + (baby_scripts() if fig == "mom_female" else []))
        sheet.write_anim(os.path.join(base, "anim%s.anm" % sfx), fig + sfx, frames, script,
                         sheet_name="anim%s.png" % sfx, indexed=True, ramp=ramp, recolour=recolour)
        limg, lkey = legs_image(fig, formal, canon)
        lrec = {os.path.join(base, c + "_legs" + sfx + ".pal"): sheet.ramp_colours(P[c]) for c in D.SEAT_COLOURS}
        sheet.write_indexed_png(os.path.join(base, "legs%s.png" % sfx), limg, lkey, ramp, lrec)
