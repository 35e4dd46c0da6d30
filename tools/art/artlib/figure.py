"""A posable flat-vector person: side view (facing left), front view and back view, standing,
walking or seated (torso only), drawn around the feet at (0, 0) with y growing downward."""

import math

from . import draw as D
from .draw import P, limb, shape, dot, line, ellipse_path, poly_path, fill_shaded

RAMP_KEY = "ramp"   # colour name that stands for the recolourable shirt in a Look


class Look:
    """What a person looks like. Colour values are RGB tuples or palette names; the value
    RAMP_KEY means the recolourable ramp colour passed at draw time."""

    def __init__(self, **kw):
        self.scale = 1.0
        self.width = 16.0
        self.belly = 0.0
        self.skin = "skin2"
        self.hair = (92, 58, 36)
        self.hair_style = "short"
        self.shirt = RAMP_KEY
        self.shirt_style = "shirt"     # shirt, coat, dress, tank, blazer, apron
        self.sleeve = None             # colour of the sleeves (None: the shirt's)
        self.pants = (70, 74, 96)
        self.skirt = False
        self.shoes = (70, 46, 36)
        self.glasses = False
        self.beard = None
        self.moustache = None
        self.cap = None
        self.apron = None
        self.collar = None
        self.bow = None
        self.lashes = False
        self.badge = None       # name badge colour on the chest
        self.earring = None
        self.pocket = False     # a pocket on the apron
        # build: multipliers of the standard proportions, and the figure's habitual stance
        self.leg_len = 1.0
        self.torso_len = 1.0
        self.head_size = 1.0
        self.arm_len = 1.0
        self.limb = 1.0          # thickness of arms and legs
        self.shoulders = 1.0     # torso width at the shoulders (side view: chest depth)
        self.hips = 1.0
        self.stoop = 0.0         # habitual forward lean
        self.head_fwd = 0.0      # head pushed forward (px)
        self.knees = 0.0         # habitual knee bend when standing
        self.gown = False        # the skirt falls to the ankles
        self.lapels = None       # colour of a dinner jacket's lapels (a white shirt front shows)
        self.pearls = False
        self.__dict__.update(kw)


class Pose:
    def __init__(self, **kw):
        self.view = "side"
        self.posture = "stand"
        self.walk = None          # phase in turns (0..1) or None
        self.near_arm = (0.15, 0.2)   # upper arm angle, forearm bend (radians, + = forward)
        self.far_arm = (-0.1, 0.2)
        self.lean = 0.0
        self.bob = 0.0
        self.head_tilt = 0.0
        self.mouth = "smile"
        self.brows = "normal"
        self.eyes = "open"
        self.blush = False
        self.stride = 0.45
        self.arms_front = None     # front/back view: (left, right) arm raise in radians
        self.legs_front = None     # front/back view walking: phase
        self.slump = 0.0           # shoulders sunk (px off the torso)
        self.head_dx = 0.0         # head moved forward (px)
        self.head_dy = 0.0         # head moved down (px)
        self.face = None           # "red": flushed with anger
        self.steam = None          # phase of the steam puffs over an angry head
        self.toe = 0.0             # near foot's toe raised (radians): tapping
        self.look_back = False     # side view: the head turned to look behind
        self.tear = False
        self.__dict__.update(kw)


def _c(look, value, ramp):
    if value == RAMP_KEY:
        return ramp
    return P[value] if isinstance(value, str) else value


def _rot(v, a):
    """Rotates a downward vector so that + angles swing toward -x (forward, facing left)."""
    x, y = v
    return (x * math.cos(a) - y * math.sin(a), x * math.sin(a) + y * math.cos(a))


def _seg(origin, length, angle):
    # angle 0 = straight down; + swings forward (toward -x)
    return (origin[0] - length * math.sin(angle), origin[1] + length * math.cos(angle))


def geometry(look, pose):
    s = look.scale
    g = {}
    g["leg"] = 17.0 * s * look.leg_len
    g["hip_y"] = -2 * g["leg"] * math.cos(look.knees * 0.5) + pose.bob
    g["torso"] = 23.0 * s * look.torso_len - pose.slump
    g["head_r"] = 9.2 * (0.85 + 0.15 * s) * look.head_size
    lift = 0.0
    if pose.posture == "sit":
        g["hip_y"] = 0.0
        lift = pose.bob     # seated, the upper body rises and sinks on the hips
    lean = pose.lean + look.stoop
    g["lean"] = lean
    g["shoulder_y"] = g["hip_y"] - g["torso"] + lift
    g["neck"] = (-g["torso"] * math.sin(lean) * 0.5, g["shoulder_y"])
    g["head"] = (g["neck"][0] - 2.0 * math.sin(lean) - look.head_fwd - pose.head_dx,
                 g["shoulder_y"] - g["head_r"] - 1.5 * s + pose.head_dy)
    return g


def shoulder_side(look, pose):
    """The near shoulder in side view (where the near arm starts)."""
    g = geometry(look, pose)
    return (g["neck"][0] + 0.5, g["shoulder_y"] + 3.0 * look.scale)


def reach(look, pose, target, far=False, elbow_out=True):
    """Arm angles (upper arm, bend) that put the hand at target, side view. With elbow_out the
    elbow bends backward and down (the natural way for a figure facing left)."""
    sx, sy = shoulder_side(look, pose)
    if far:
        sx, sy = sx + 2.0, sy + 0.5
    l1, l2 = 11.5 * look.scale * look.arm_len, 11.0 * look.scale * look.arm_len
    vx, vy = target[0] - sx, target[1] - sy
    d = max(1e-3, min(math.hypot(vx, vy), l1 + l2 - 0.01))
    phi = math.atan2(-vx, vy)
    alpha = math.acos(max(-1.0, min(1.0, (l1 * l1 + d * d - l2 * l2) / (2 * l1 * d))))
    best = None
    for sgn in (1, -1):
        a1 = phi + sgn * alpha
        ex, ey = sx - l1 * math.sin(a1), sy + l1 * math.cos(a1)
        a2 = math.atan2(-(target[0] - ex), target[1] - ey)
        score = ex if elbow_out else -ex
        if best is None or score > best[0]:
            best = (score, a1, a2 - a1)
    return (best[1], best[2])


def draw_person(ctx, look, pose, ramp, part="all", prop=None):
    """Draws around (0, 0) = the feet (standing) or the hips (seated)."""
    if pose.view == "side":
        _side(ctx, look, pose, ramp, part, prop)
    else:
        _frontback(ctx, look, pose, ramp, part, prop)


# ---- side view, facing left ----------------------------------------------------------

def _leg_side(ctx, look, hip, thigh_a, knee_bend, g, colour, shoe, toe=0.0):
    thigh_a += look.knees * 0.5
    knee_bend += look.knees
    knee = _seg(hip, g["leg"], thigh_a)
    foot = _seg(knee, g["leg"], thigh_a - knee_bend)
    w = 6.2 * look.scale * look.limb
    limb(ctx, [hip, knee, foot], colour, w)
    # shoe pointing forward (-x); a raised toe turns it about the heel
    ctx.save()
    ctx.translate(foot[0] + 1.5, foot[1])
    ctx.rotate(toe)
    shape(ctx, "ellipse", shoe, -3.7, -1.2, 4.6 * look.scale, 2.6, light=0.3)
    ctx.restore()
    return foot


def _arm_side(ctx, look, shoulder, arm, g, sleeve, skin, draw_hand=True):
    up, bend = arm
    elbow = _seg(shoulder, 11.5 * look.scale * look.arm_len, up)
    hand = _seg(elbow, 11.0 * look.scale * look.arm_len, up + bend)
    limb(ctx, [shoulder, elbow], sleeve, 5.6 * look.scale * look.limb)
    limb(ctx, [elbow, hand], skin, 4.2 * look.scale * look.limb)
    if draw_hand:
        shape(ctx, "ellipse", skin, hand[0], hand[1], 2.6, 2.6, shaded=False)
    return hand


def _torso_side(ctx, look, pose, g, shirt):
    s = look.scale
    hx, hy = 0.0, g["hip_y"]
    sx, sy = g["neck"]
    w = look.width * 0.62
    ws, wh = w * look.shoulders, w * look.hips
    b = look.belly
    pts = [(sx - ws * 0.45, sy + 1), (sx + ws * 0.55, sy + 1), (hx + wh * 0.6, hy + 2),
           (hx - wh * 0.55 - b, hy + 2), (hx - w * 0.6 - b * 1.2, (sy + hy) / 2 + 3)]
    if look.shirt_style == "dress":
        pts = [(sx - ws * 0.45, sy + 1), (sx + ws * 0.55, sy + 1), (hx + wh * 0.9, hy + 10 * s),
               (hx - wh * 1.1, hy + 10 * s), (hx - w * 0.6, (sy + hy) / 2 + 3)]
        if pose.posture == "sit":
            pts[2] = (hx + w * 0.8, hy + 3)
            pts[3] = (hx - w * 1.4, hy + 3)
    shape(ctx, "poly", shirt, pts, smooth=True, light=0.3, dark=-0.3)
    if look.shirt_style in ("coat", "blazer"):
        # lapel and buttons
        line(ctx, [(sx - w * 0.35, sy + 2), (sx - w * 0.1, sy + 9 * s), (hx - w * 0.45, hy + 1)], "ink", 1.0)
        dot(ctx, hx - w * 0.35, hy - 6 * s, 0.9)
    if look.apron is not None:
        ap = [(sx - w * 0.5, sy + 6 * s), (sx - w * 0.05, sy + 6 * s), (hx - w * 0.05, hy + 8 * s),
              (hx - w * 0.7, hy + 8 * s)]
        shape(ctx, "poly", look.apron, ap, light=0.2)
    if look.lapels is not None:
        shape(ctx, "poly", (252, 252, 250), [(sx - ws * 0.45, sy + 1), (sx - w * 0.05, sy + 1), (sx - w * 0.3, sy + 12 * s)], shaded=False,
              width=0.8)
        shape(ctx, "poly", look.lapels, [(sx - w * 0.05, sy + 1), (sx + w * 0.15, sy + 2), (sx - w * 0.25, sy + 13 * s)], shaded=False,
              width=0.8)
    if look.collar is not None:
        shape(ctx, "poly", look.collar, [(sx - w * 0.5, sy), (sx + w * 0.2, sy), (sx - w * 0.2, sy + 4 * s)], shaded=False)
    if look.pearls:
        for i in range(5):
            dot(ctx, sx - w * 0.45 + i * w * 0.16, sy + 2.5 + 1.6 * math.sin(i * math.pi / 4), 1.0, (252, 250, 244))
    if look.bow is not None:
        shape(ctx, "poly", look.bow, [(sx - 3, sy + 0.5), (sx + 1, sy + 2.5), (sx - 3, sy + 4.5)], shaded=False)
    if look.badge is not None:
        shape(ctx, "rrect", look.badge, sx - w * 0.4, sy + 4 * s, 3.2, 2.6, 0.8, shaded=False, width=0.8)


RED_FACE = (228, 84, 66)


def face_skin(skin, pose):
    return D.mix(skin, RED_FACE, 0.5) if pose.face == "red" else skin


def steam(ctx, x, y, r, phase):
    """Puffs of steam rising from both sides of an angry head."""
    for side in (-1, 1):
        for k in range(2):
            t = ((phase + k * 2 + (side > 0)) % 4) / 4.0
            px = x + side * (r * 0.8 + 3 + 4 * t)
            py = y - r * 0.9 - 3 - 10 * t
            rr = 2.2 + 2.2 * t
            ctx.new_sub_path()
            ctx.arc(px, py, rr, 0, 2 * math.pi)
            ctx.set_source_rgba(0.35, 0.3, 0.3, 0.9 * (1 - 0.6 * t))
            ctx.set_line_width(1.0)
            ctx.stroke_preserve()
            ctx.set_source_rgba(0.97, 0.97, 0.97, 0.95 * (1 - 0.5 * t))
            ctx.fill()


def _head_side(ctx, look, pose, g, skin, hair):
    hx, hy = g["head"]
    r = g["head_r"]
    skin = face_skin(skin, pose)
    ctx.save()
    ctx.translate(hx, hy)
    ctx.rotate(-pose.head_tilt)
    if pose.look_back:
        ctx.scale(-1, 1)
    # hair behind
    st = look.hair_style
    if st in ("long", "ponytail", "bob", "bun", "curly"):
        if st == "long":
            shape(ctx, "poly", hair, [(-1, -r), (r + 2, -r * 0.4), (r + 3, r * 1.6), (r * 0.2, r * 1.5), (0, 0)], smooth=True)
        elif st == "bob":
            shape(ctx, "poly", hair, [(-2, -r), (r + 1.5, -r * 0.5), (r + 2, r * 0.9), (r * 0.2, r * 1.0), (0, 0)], smooth=True)
        elif st == "ponytail":
            shape(ctx, "poly", hair, [(r * 0.6, -r * 0.6), (r * 1.7, -r * 0.2), (r * 1.9, r * 1.2), (r * 1.2, r * 0.4)], smooth=True)
        elif st == "bun":
            shape(ctx, "ellipse", hair, r * 0.75, -r * 0.85, r * 0.5, r * 0.5)
        elif st == "curly":
            for (cx, cy) in ((r * 0.7, -r * 0.7), (r * 0.9, 0), (r * 0.6, r * 0.6)):
                shape(ctx, "ellipse", hair, cx, cy, r * 0.5, r * 0.5)
    # ear-side head
    shape(ctx, "ellipse", skin, 0, 0, r, r * 1.02, light=0.2, dark=-0.15)
    # nose
    shape(ctx, "ellipse", skin, -r * 0.95, r * 0.1, 2.2, 1.9, shaded=False)
    # hair cap on top
    if st != "bald":
        if st == "spiky":
            pts = [(-r * 0.9, -r * 0.3), (-r * 0.8, -r * 1.1), (-r * 0.3, -r * 0.95), (0, -r * 1.45),
                   (r * 0.4, -r * 1.05), (r * 0.95, -r * 1.2), (r * 1.05, -r * 0.2), (r * 0.7, r * 0.3)]
            shape(ctx, "poly", hair, pts)
        else:
            top = -r * 1.15 if st not in ("curly",) else -r * 1.25
            pts = [(-r * 0.95, -r * 0.25), (-r * 0.8, -r * 0.85), (-r * 0.1, top), (r * 0.8, -r * 0.85),
                   (r * 1.08, -r * 0.1), (r * 0.75, r * 0.55), (r * 0.35, -r * 0.15), (-r * 0.4, -r * 0.45)]
            shape(ctx, "poly", hair, pts, smooth=True, light=0.25)
    else:
        line(ctx, [(r * 0.3, -r * 0.1), (r * 0.95, r * 0.1)], look.hair, 2.4)
    # ear
    shape(ctx, "ellipse", skin, r * 0.25, r * 0.1, 2.0, 2.6, shaded=False)
    if look.earring is not None:
        dot(ctx, r * 0.25, r * 0.1 + 3.4, 1.1, look.earring)
    _face_side(ctx, look, pose, r, skin)
    if look.cap is not None:
        shape(ctx, "poly", look.cap, [(-r * 0.95, -r * 0.35), (-r * 0.8, -r * 1.05), (r * 0.2, -r * 1.25),
                                      (r * 1.0, -r * 0.7), (r * 1.0, -r * 0.35)], smooth=False, light=0.3)
        shape(ctx, "poly", look.cap, [(-r * 0.9, -r * 0.45), (-r * 1.75, -r * 0.3), (-r * 0.9, -r * 0.2)], shaded=False)
    ctx.restore()
    if pose.steam is not None:
        steam(ctx, hx, hy, r, pose.steam)


def _face_side(ctx, look, pose, r, skin):
    ex, ey = -r * 0.5, -r * 0.15
    if pose.eyes == "closed":
        line(ctx, [(ex - 1.6, ey), (ex + 1.4, ey + 0.3)], "ink", 1.1)
    elif pose.eyes == "happy":
        ctx.move_to(ex - 1.7, ey + 0.6)
        ctx.curve_to(ex - 1.0, ey - 1.4, ex + 0.8, ey - 1.4, ex + 1.5, ey + 0.6)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(1.1)
        ctx.stroke()
    else:
        dx, dy = {"up": (-0.2, -0.9), "down": (-0.3, 0.8), "wide": (0, 0), "glare": (-0.5, 0.2)}.get(pose.eyes, (0, 0))
        if pose.eyes == "wide":
            shape(ctx, "ellipse", "white", ex, ey, 1.9, 2.1, shaded=False, width=0.7)
        dot(ctx, ex + dx, ey + dy, 1.35 if pose.eyes != "glare" else 1.2)
        dot(ctx, ex - 0.4 + dx, ey - 0.5 + dy, 0.45, "white")
        if look.lashes:
            line(ctx, [(ex + 0.6, ey - 1.3), (ex + 1.6, ey - 2.3)], "ink", 0.8)
    by = ey - 3.2
    if pose.brows == "angry":
        line(ctx, [(ex - 2.4, by + 1.9), (ex + 1.6, by - 0.6)], "ink", 1.4)
    elif pose.brows == "sad":
        line(ctx, [(ex - 2.2, by - 0.6), (ex + 1.6, by + 1.2)], "ink", 1.2)
    elif pose.brows == "raised":
        line(ctx, [(ex - 2.0, by - 0.8), (ex + 1.6, by - 1.2)], look.hair if look.hair_style != "bald" else "ink_soft", 1.0)
    else:
        line(ctx, [(ex - 2.0, by), (ex + 1.6, by - 0.2)], look.hair if look.hair_style != "bald" else "ink_soft", 1.0)
    if look.glasses:
        ctx.new_sub_path()
        ctx.arc(ex, ey, 2.8, 0, 2 * math.pi)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(0.9)
        ctx.stroke()
        line(ctx, [(ex + 2.8, ey), (r * 0.25, ey)], "ink", 0.9)
    mx, my = -r * 0.6, r * 0.5
    if look.moustache is not None:
        shape(ctx, "ellipse", look.moustache, mx - 0.5, my - 1.6, 2.8, 1.2, shaded=False, outline=False)
    if look.beard is not None:
        shape(ctx, "poly", look.beard, [(-r * 0.9, r * 0.2), (r * 0.2, r * 0.3), (-r * 0.1, r * 1.05), (-r * 0.8, r * 0.95)], smooth=True, shaded=False)
    m = pose.mouth
    if m == "smile":
        ctx.move_to(mx - 1.6, my - 0.4)
        ctx.curve_to(mx - 0.9, my + 1.2, mx + 0.8, my + 1.0, mx + 1.4, my - 0.2)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(1.0)
        ctx.stroke()
    elif m == "frown":
        ctx.move_to(mx - 1.6, my + 0.8)
        ctx.curve_to(mx - 0.8, my - 0.6, mx + 0.8, my - 0.6, mx + 1.4, my + 0.9)
        ctx.set_source_rgb(*D.rgb("ink"))
        ctx.set_line_width(1.0)
        ctx.stroke()
    elif m == "open":
        shape(ctx, "ellipse", (150, 40, 40), mx, my + 0.2, 1.6, 1.5, shaded=False, width=0.9)
    elif m == "chew":
        shape(ctx, "ellipse", (150, 40, 40), mx, my + 0.2, 1.3, 0.8, shaded=False, width=0.9)
        dot(ctx, mx + 2.6, my - 0.6, 1.6, D.shade(skin, -0.12))
    elif m == "grin":
        ctx.move_to(mx - 2.4, my - 0.8)
        ctx.curve_to(mx - 1.6, my + 2.6, mx + 1.2, my + 2.6, mx + 1.8, my - 0.6)
        ctx.close_path()
        fill_shaded(ctx, (150, 40, 40), my - 1, my + 2.4, width=0.9)
    elif m == "o":
        shape(ctx, "ellipse", (120, 36, 36), mx, my + 0.4, 1.0, 1.3, shaded=False, width=0.8)
    elif m == "grit":
        shape(ctx, "rrect", "white", mx - 2.2, my - 0.8, 4.0, 2.2, 0.6, shaded=False, width=0.9)
        line(ctx, [(mx - 2.0, my + 0.3), (mx + 1.6, my + 0.3)], "ink", 0.6)
    else:
        line(ctx, [(mx - 1.4, my + 0.2), (mx + 1.4, my + 0.2)], "ink", 1.0)
    if pose.blush:
        dot(ctx, -r * 0.3, r * 0.3, 1.6, (240, 130, 120), 0.6)
    if pose.tear:
        shape(ctx, "poly", (120, 180, 240), [(ex + 0.2, ey + 1.6), (ex - 0.9, ey + 4.2), (ex + 0.2, ey + 5.0), (ex + 1.1, ey + 4.2)],
              smooth=True, shaded=False, width=0.6)


def _side(ctx, look, pose, ramp, part, prop):
    g = geometry(look, pose)
    skin = _c(look, look.skin, ramp)
    hair = _c(look, look.hair, ramp)
    shirt = _c(look, look.shirt, ramp)
    sleeve = _c(look, look.sleeve, ramp) if look.sleeve is not None else shirt
    pants = _c(look, look.pants, ramp)
    shoes = _c(look, look.shoes, ramp)
    far_sleeve = D.shade(sleeve, -0.18)
    hip = (0.0, g["hip_y"])
    shoulder = (g["neck"][0] + 0.5, g["shoulder_y"] + 3.0 * look.scale)
    far_shoulder = (shoulder[0] + 2.0, shoulder[1] + 0.5)
    lower = part in ("all", "lower")
    upper = part in ("all", "upper")
    if pose.walk is not None:
        ph = pose.walk * 2 * math.pi
        a_near = pose.stride * math.sin(ph)
        a_far = -a_near
        b_near = 0.5 * max(0.0, math.sin(ph + math.pi / 2)) + 0.1
        b_far = 0.5 * max(0.0, math.sin(ph - math.pi / 2)) + 0.1
    else:
        a_near, a_far, b_near, b_far = 0.05, -0.05, 0.05, 0.05
    hands = {}
    if upper and prop is not None and prop.get("behind"):
        prop["draw"](ctx, hands, g)
    if upper and pose.posture == "stand" or upper and pose.posture == "sit":
        hands["far"] = _arm_side(ctx, look, far_shoulder, pose.far_arm, g, far_sleeve, D.shade(skin, -0.12))
    if prop is not None and prop.get("far") and upper:
        prop["draw"](ctx, hands, g)
    if lower and pose.posture == "stand":
        far_p = D.shade(pants, -0.2)
        if look.skirt:
            _leg_side(ctx, look, (hip[0] + 1, hip[1]), a_far, b_far, g, D.shade(skin, -0.12), D.shade(shoes, -0.15))
            _leg_side(ctx, look, (hip[0] - 1, hip[1]), a_near, b_near, g, skin, shoes, pose.toe)
            w = look.width * 0.7 * look.hips
            if look.gown:
                shape(ctx, "poly", pants, [(-w * 0.55, hip[1] - 4), (w * 0.55, hip[1] - 4), (w * 1.1, -4), (w * 0.5, -1.5),
                                           (-w * 0.6, -1.5), (-w * 1.3, -4)], smooth=True, light=0.25)
            else:
                shape(ctx, "poly", pants, [(-w * 0.55, hip[1] - 4), (w * 0.55, hip[1] - 4), (w * 0.9, hip[1] + 11 * look.scale),
                                           (-w * 1.0, hip[1] + 11 * look.scale)], light=0.25)
        else:
            _leg_side(ctx, look, (hip[0] + 1, hip[1]), a_far, b_far, g, far_p, D.shade(shoes, -0.15))
            _leg_side(ctx, look, (hip[0] - 1, hip[1]), a_near, b_near, g, pants, shoes, pose.toe)
            shape(ctx, "ellipse", pants, 0, hip[1] + 1, look.width * 0.42 * look.hips, 4.5, light=0.1)
    if upper:
        _torso_side(ctx, look, pose, g, shirt)
        _head_side(ctx, look, pose, g, skin, hair)
        if prop is not None and prop.get("mid"):
            prop["draw"](ctx, hands, g)
        hands["near"] = _arm_side(ctx, look, shoulder, pose.near_arm, g, sleeve, skin)
        if prop is not None and not (prop.get("far") or prop.get("behind") or prop.get("mid")):
            prop["draw"](ctx, hands, g)
    return hands


# ---- front and back views ----------------------------------------------------------------

def _frontback(ctx, look, pose, ramp, part, prop):
    g = geometry(look, pose)
    s = look.scale
    back = pose.view == "back"
    skin = _c(look, look.skin, ramp)
    hair = _c(look, look.hair, ramp)
    shirt = _c(look, look.shirt, ramp)
    sleeve = _c(look, look.sleeve, ramp) if look.sleeve is not None else shirt
    pants = _c(look, look.pants, ramp)
    shoes = _c(look, look.shoes, ramp)
    hy = g["hip_y"]
    sy = g["shoulder_y"]
    w = look.width
    lower = part in ("all", "lower")
    upper = part in ("all", "upper")
    ph = pose.legs_front
    lift = [0.0, 0.0]
    if ph is not None:
        v = math.sin(ph * 2 * math.pi)
        lift = [max(0.0, v) * 4.0, max(0.0, -v) * 4.0]
    if lower and pose.posture == "stand":
        legc = skin if look.skirt else pants
        for i, sx in enumerate((-w * 0.22, w * 0.22)):
            foot_y = -lift[i]
            limb(ctx, [(sx, hy), (sx * 1.05, foot_y - 3)], legc, 6.2 * s)
            shape(ctx, "ellipse", shoes, sx * 1.1, foot_y - 1.8, 3.4 * s, 2.6, light=0.3)
        if look.skirt:
            hem = -3.0 if look.gown else hy + 11 * s
            flare = 1.05 if look.gown else 0.78
            shape(ctx, "poly", pants, [(-w * 0.5, hy - 4), (w * 0.5, hy - 4), (w * flare, hem),
                                       (-w * flare, hem)], light=0.25)
        else:
            shape(ctx, "rrect", pants, -w * 0.46, hy - 3, w * 0.92, 7, 3, light=0.1)
    if not upper:
        return {}
    arms = pose.arms_front or (0.1, 0.1)
    hands = {}
    # arms behind the torso in back view are drawn after it; in front view before
    def arm(side, raise_a):
        sx = side * (w * 0.5 + 1.0)
        sh = (sx, sy + 3.5 * s)
        el = (sx + side * 2.0 * math.cos(raise_a) , sh[1] + 11.0 * s * math.cos(raise_a) - 0.0)
        el = (sx + side * (1.5 + 4.0 * math.sin(raise_a) * 0.3), sh[1] + 11.0 * s * math.cos(raise_a * 0.6))
        hd = (el[0] - side * 5.0 * math.sin(raise_a), el[1] + 10.0 * s * math.cos(raise_a * 1.4))
        limb(ctx, [sh, el], sleeve, 5.4 * s)
        limb(ctx, [el, hd], skin, 4.0 * s)
        shape(ctx, "ellipse", skin, hd[0], hd[1], 2.6, 2.6, shaded=False)
        return hd
    if back and look.hair_style in ("long", "bob"):
        pass
    # torso
    b = look.belly
    if look.shirt_style == "dress":
        tp = [(-w * 0.45, sy), (w * 0.45, sy), (w * 0.78, hy + 10 * s), (-w * 0.78, hy + 10 * s)]
    else:
        tp = [(-w * 0.48, sy), (w * 0.48, sy), (w * 0.5 + b * 0.5, (sy + hy) / 2), (w * 0.45, hy + 2),
              (-w * 0.45, hy + 2), (-w * 0.5 - b * 0.5, (sy + hy) / 2)]
    shape(ctx, "poly", shirt, tp, smooth=look.shirt_style != "dress", light=0.3, dark=-0.3)
    if not back and look.apron is not None:
        shape(ctx, "poly", look.apron, [(-w * 0.3, sy + 7 * s), (w * 0.3, sy + 7 * s), (w * 0.4, hy + 9 * s),
                                        (-w * 0.4, hy + 9 * s)], light=0.2)
    if not back and look.apron is not None and look.pocket:
        shape(ctx, "rrect", look.apron, -w * 0.22, hy - 1, w * 0.44, 5, 1.5, shaded=False, width=0.9)
    if not back and look.badge is not None:
        shape(ctx, "rrect", look.badge, w * 0.12, sy + 3 * s, 4.2, 2.6, 0.8, shaded=False, width=0.8)
    if back and look.apron is not None:
        line(ctx, [(-w * 0.45, hy - 4), (w * 0.45, hy - 4)], look.apron, 1.6)
    if not back and look.lapels is not None:
        shape(ctx, "poly", (252, 252, 250), [(-3.5, sy), (3.5, sy), (0, sy + 10 * s)], shaded=False, width=0.8)
        for side in (-1, 1):
            shape(ctx, "poly", look.lapels, [(side * 3.5, sy), (side * 6, sy + 1), (side * 1, sy + 11 * s)], shaded=False, width=0.8)
    if not back and look.collar is not None:
        shape(ctx, "poly", look.collar, [(-4, sy), (4, sy), (0, sy + 4)], shaded=False)
    if not back and look.pearls:
        for i in range(7):
            dot(ctx, -4.5 + i * 1.5, sy + 2 + 1.5 * math.sin(i * math.pi / 6), 0.9, (252, 250, 244))
    if not back and look.bow is not None:
        shape(ctx, "poly", look.bow, [(-4, sy + 0.5), (0, sy + 2.5), (4, sy + 0.5), (4, sy + 4.5), (0, sy + 2.5), (-4, sy + 4.5)], shaded=False, width=1.0)
    if not back and look.shirt_style in ("coat", "blazer"):
        line(ctx, [(-3, sy + 1), (0, sy + 8 * s), (3, sy + 1)], "ink", 1.0)
        line(ctx, [(0, sy + 8 * s), (0, hy + 1)], "ink", 0.9)
    hands["left"] = arm(-1, arms[0])
    hands["right"] = arm(1, arms[1])
    # head
    hxx, hyy = 0.0, g["head"][1]
    r = g["head_r"]
    st = look.hair_style
    ctx.save()
    ctx.translate(hxx, hyy)
    ctx.rotate(-pose.head_tilt)
    if st in ("long", "bob", "ponytail", "curly") and not back:
        ext = 1.5 if st == "long" else 0.9
        shape(ctx, "poly", hair, [(-r * 1.1, -r * 0.2), (-r * 1.15, r * ext), (r * 1.15, r * ext), (r * 1.1, -r * 0.2), (0, -r * 1.1)], smooth=True)
    if st == "bun":
        shape(ctx, "ellipse", hair, 0, -r * 1.15, r * 0.5, r * 0.45)
    fskin = face_skin(skin, pose)
    for ex in (-r, r):
        shape(ctx, "ellipse", fskin, ex * 1.0, r * 0.1, 2.0, 2.6, shaded=False)
    shape(ctx, "ellipse", fskin, 0, 0, r, r * 1.02, light=0.2, dark=-0.15)
    if back:
        if st != "bald":
            ext = {"long": 1.6, "bob": 1.0, "ponytail": 0.6, "curly": 1.0}.get(st, 0.55)
            shape(ctx, "poly", hair, [(-r * 1.05, -r * 0.1), (-r * 0.8, -r * 0.9), (0, -r * 1.15), (r * 0.8, -r * 0.9), (r * 1.05, -r * 0.1),
                                      (r * 0.95, r * ext), (-r * 0.95, r * ext)], smooth=True, light=0.25)
            if st == "ponytail":
                shape(ctx, "poly", hair, [(-r * 0.3, r * 0.1), (r * 0.3, r * 0.1), (r * 0.25, r * 1.7), (-r * 0.25, r * 1.7)], smooth=True)
        else:
            line(ctx, [(-r * 0.8, r * 0.2), (r * 0.8, r * 0.2)], look.hair, 2.2)
    else:
        if st == "spiky":
            pts = [(-r, -r * 0.2), (-r * 0.9, -r * 1.0), (-r * 0.4, -r * 0.9), (0, -r * 1.4), (r * 0.4, -r * 0.9),
                   (r * 0.9, -r * 1.0), (r, -r * 0.2), (r * 0.4, -r * 0.6), (-r * 0.4, -r * 0.6)]
            shape(ctx, "poly", hair, pts)
        elif st != "bald":
            top = -r * 1.18
            pts = [(-r * 1.05, -r * 0.05), (-r * 0.85, -r * 0.85), (0, top), (r * 0.85, -r * 0.85), (r * 1.05, -r * 0.05),
                   (r * 0.6, -r * 0.55), (-r * 0.2, -r * 0.65), (-r * 0.7, -r * 0.45)]
            shape(ctx, "poly", hair, pts, smooth=True, light=0.25)
        else:
            for ex in (-1, 1):
                line(ctx, [(ex * r * 0.95, -r * 0.2), (ex * r * 0.9, r * 0.3)], look.hair, 2.2)
        # face
        for ex in (-r * 0.38, r * 0.38):
            if pose.eyes == "closed":
                line(ctx, [(ex - 1.4, -r * 0.1), (ex + 1.4, -r * 0.1)], "ink", 1.1)
            else:
                dot(ctx, ex, -r * 0.1, 1.35)
                dot(ctx, ex - 0.4, -r * 0.1 - 0.5, 0.45, "white")
            by = -r * 0.1 - 3.2
            if pose.brows == "angry":
                line(ctx, [(ex - 1.8 * (1 if ex < 0 else -1), by - 0.6), (ex + 1.8 * (1 if ex < 0 else -1), by + 0.8)], "ink", 1.0)
            else:
                line(ctx, [(ex - 1.7, by), (ex + 1.7, by)], look.hair if st != "bald" else "ink_soft", 1.0)
            if look.glasses:
                ctx.new_sub_path()
                ctx.arc(ex, -r * 0.1, 2.8, 0, 2 * math.pi)
                ctx.set_source_rgb(*D.rgb("ink"))
                ctx.set_line_width(0.9)
                ctx.stroke()
        if look.moustache is not None:
            shape(ctx, "ellipse", look.moustache, 0, r * 0.38, 3.2, 1.2, shaded=False, outline=False)
        if look.beard is not None:
            shape(ctx, "poly", look.beard, [(-r * 0.8, r * 0.2), (r * 0.8, r * 0.2), (r * 0.4, r * 1.0), (-r * 0.4, r * 1.0)], smooth=True, shaded=False)
        my = r * 0.52
        if pose.mouth == "smile":
            ctx.move_to(-2, my - 0.5)
            ctx.curve_to(-1, my + 1.3, 1, my + 1.3, 2, my - 0.5)
            ctx.set_source_rgb(*D.rgb("ink"))
            ctx.set_line_width(1.0)
            ctx.stroke()
        elif pose.mouth == "open":
            shape(ctx, "ellipse", (150, 40, 40), 0, my + 0.3, 1.8, 1.5, shaded=False, width=0.9)
        elif pose.mouth == "frown":
            ctx.move_to(-2, my + 0.8)
            ctx.curve_to(-1, my - 0.6, 1, my - 0.6, 2, my + 0.8)
            ctx.set_source_rgb(*D.rgb("ink"))
            ctx.set_line_width(1.0)
            ctx.stroke()
        else:
            line(ctx, [(-1.6, my), (1.6, my)], "ink", 1.0)
        if pose.blush:
            for ex in (-r * 0.6, r * 0.6):
                dot(ctx, ex, r * 0.3, 1.6, (240, 130, 120), 0.6)
    if look.cap is not None:
        shape(ctx, "poly", look.cap, [(-r * 1.0, -r * 0.4), (-r * 0.8, -r * 1.05), (r * 0.8, -r * 1.05), (r * 1.0, -r * 0.4)], light=0.3)
        if not back:
            shape(ctx, "poly", look.cap, [(-r * 0.95, -r * 0.45), (r * 0.95, -r * 0.45), (r * 0.8, -r * 0.15), (-r * 0.8, -r * 0.15)],
                  shaded=False, width=1.0)
        else:
            line(ctx, [(-r * 0.3, -r * 0.5), (r * 0.3, -r * 0.5)], D.shade(look.cap, -0.3), 1.2)
    ctx.restore()
    if pose.steam is not None:
        steam(ctx, hxx, hyy, r, pose.steam)
    if prop is not None:
        prop["draw"](ctx, hands, g)
    return hands
