#!/usr/bin/python3
"""Checks an asset tree against the required-names list (manifest/required.json).

    check.py [--tree DIR] [--groups g1,g2 | --all] [--kind all|names|quality]

Reports every missing name, every clip or anchor a file lacks, clips that end where they must
loop or loop where they must end, frames a script shows that do not exist, and every size
constraint that a file breaks; and, for the groups marked "quality", every measured rule of
quality.py that the tree breaks (sound levels, clipping, the music's form, rooms, decor, chairs,
moods, faces). Exit status 1 when anything is reported.
"""

import argparse
import itertools
import json
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, HERE)

import quality  # noqa: E402

# entry kinds measured by quality.py (the rest are names, files and their structure)
QUALITY = ["sfx_levels", "no_clipping", "music_form", "rooms_distinct", "decor_richer", "ramp_share", "moods_distinct",
           "faces_clear"]

# Runs one clip of a script under a stand-in of the animation library that advances time
# instead of waiting. Prints: status duration_ms min_frame max_frame frames_shown.
LUA_HARNESS = r"""
local src = ...
local clips = {}
for i = 2, table.getn(arg) do clips[table.getn(clips) + 1] = arg[i] end
local function run(clip)
  local t, minf, maxf, shown = 0, 1e9, -1e9, 0
  local period = 16
  local env = {}
  setmetatable(env, {__index = _G})
  env.SetCurrentFrame = function(i) if i < minf then minf = i end if i > maxf then maxf = i end shown = shown + 1 end
  env.WaitLuaNextFrame = function(ms) t = t + (ms or 0) coroutine.yield() end
  env.delay = function(ms) period = ms end
  env.pause = function(ms) env.WaitLuaNextFrame(ms) end
  env.showFrame = function() env.WaitLuaNextFrame(period) end
  env.frames = function(list) for i = 1, table.getn(list) do env.SetCurrentFrame(list[i] - 1) env.WaitLuaNextFrame(period) end end
  env.loop = function(n, list) for k = 1, n do env.frames(list) end end
  env.fadeout = function(n) end
  env.fadein = function(n) end
  env.setAlpha = function(a) end
  env.SetAlpha = function(a) end
  env.random = function(a, b) return a end
  env.Random = env.random
  env.spawn = function(tb) return 0 end
  env.isPlaying = function() return false end
  env.halt = function() end
  env.done = function() error("done() is not allowed") end
  local chunk, err = loadstring(src .. "\nreturn " .. clip)
  if not chunk then return "error 0 0 0 0 " .. string.gsub(err, "%s+", "_") end
  setfenv(chunk, env)
  local ok, fn = pcall(chunk)
  if not ok then return "error 0 0 0 0 " .. string.gsub(tostring(fn), "%s+", "_") end
  if type(fn) ~= "function" then return "missing 0 0 0 0" end
  setfenv(fn, env)
  local co = coroutine.create(fn)
  local steps = 0
  while true do
    local ok2, e = coroutine.resume(co)
    if not ok2 then return "error 0 0 0 0 " .. string.gsub(tostring(e), "%s+", "_") end
    if coroutine.status(co) == "dead" then return string.format("end %d %d %d %d", t, minf, maxf, shown) end
    steps = steps + 1
    if steps > 3000 then return string.format("loop %d %d %d %d", t, minf, maxf, shown) end
  end
end
for i = 1, table.getn(clips) do print(clips[i] .. " " .. run(clips[i])) end
"""


class Report:
    def __init__(self):
        self.problems = []

    def add(self, group, msg):
        self.problems.append("%s: %s" % (group, msg))


def expand(entry, gvars):
    """Yields (entry with placeholders filled) for every combination of the variables used."""
    local = dict(gvars)
    local.update(entry.get("each", {}))
    text = json.dumps({k: v for k, v in entry.items() if k != "each"})
    names = sorted(set(re.findall(r"\{(\w+)(?:\.\d)?\}", text)))
    names = [n for n in names if n in local]
    for combo in itertools.product(*[local[n] for n in names]):
        s = text
        for n, v in zip(names, combo):
            parts = v.split(":")
            for i, p in enumerate(parts):
                s = s.replace("{%s.%d}" % (n, i), p)
            s = s.replace("{%s}" % n, v)
        yield json.loads(s)


# ---- file readers -------------------------------------------------------------------------

def png_info(path):
    """(width, height, colour type, bit depth, PLTE entries, has tRNS) or None."""
    try:
        data = open(path, "rb").read()
    except OSError:
        return None
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    pos, info = 8, {}
    while pos + 8 <= len(data):
        n, tag = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            w, h, bd, ct = struct.unpack(">IIBB", body[:10])
            info.update(w=w, h=h, bd=bd, ct=ct)
        elif tag == b"PLTE":
            info["plte"] = n // 3
        elif tag == b"tRNS":
            info["trns"] = True
        elif tag == b"gAMA":
            info["gama"] = True
        pos += 12 + n
    return info


def resolve_tex(tree, name):
    for cand in (name, name + ".png", name + ".jpg"):
        p = os.path.join(tree, cand)
        if os.path.isfile(p):
            return p
    return None


def resolve_anim(tree, name):
    for cand in (name, name + ".xml"):
        p = os.path.join(tree, cand)
        if os.path.isfile(p):
            return p
    return None


class Anim:
    def __init__(self, path):
        root = ET.parse(path).getroot()
        if root.tag != "sequence":
            raise ValueError("root is not sequence")
        img = root.find("img")
        if img is None:
            raise ValueError("no img node")
        self.sheet = img.get("name", "")
        self.img_reg = (int(img.get("regx", "0") or 0), int(img.get("regy", "0") or 0))
        fl = root.find("framelist")
        if fl is None:
            raise ValueError("no framelist node")
        self.frames = []
        for f in fl.findall("frame"):
            fr = {k: int(f.get(k, "0")) for k in ("x", "y", "w", "h", "regx", "regy")}
            fr["name"] = f.get("name", "")
            fr["anchors"] = {}
            for a in f.findall("anchor"):
                fr["anchors"].setdefault(a.get("name"), (int(a.get("x", "0")), int(a.get("y", "0"))))
            self.frames.append(fr)
        if not self.frames:
            raise ValueError("no frames")
        sc = root.find("script")
        self.script = None
        if sc is not None:
            self.script = sc.get("luascript") or (sc.text or "")
        if self.script is None:
            n = len(self.frames)
            self.script = "function DoAnim()\n    delay(60);\n    frames{%s};\nend\n" % ",".join(str(i + 1) for i in range(n))
        self.path = path

    def box(self, i):
        f = self.frames[i]
        return (-f["regx"], -f["regy"], f["w"] - f["regx"], f["h"] - f["regy"])

    def union_box(self):
        b = [0, 0, 0, 0]
        for i in range(len(self.frames)):
            x0, y0, x1, y1 = self.box(i)
            b = [min(b[0], x0), min(b[1], y0), max(b[2], x1), max(b[3], y1)]
        return tuple(b)


_clip_cache = {}


def run_clips(script, clips):
    """Runs every clip of one script in one Lua process; returns clip -> (status, numbers, error)."""
    todo = [c for c in clips if (script, c) not in _clip_cache]
    if todo:
        r = subprocess.run(["lua5.1", "-", script] + todo, input=LUA_HARNESS, capture_output=True, text=True,
                           timeout=60)
        got = {}
        for ln in r.stdout.splitlines():
            parts = ln.split()
            if len(parts) >= 6:
                got[parts[0]] = (parts[1], [int(float(x)) for x in parts[2:6]], " ".join(parts[6:]))
        for c in todo:
            _clip_cache[(script, c)] = got.get(c, ("error", [0, 0, 0, 0], r.stderr.strip().replace(" ", "_")))
    return {c: _clip_cache[(script, c)] for c in clips}


# ---- checks --------------------------------------------------------------------------------

class Checker:
    def __init__(self, tree, rep):
        self.tree, self.rep = tree, rep
        self.anims = {}

    def anim(self, g, name):
        if name in self.anims:
            return self.anims[name]
        p = resolve_anim(self.tree, name)
        a = None
        if p is None:
            self.rep.add(g, "missing animation %s (or %s.xml)" % (name, name))
        elif not p.endswith(".xml"):
            self.rep.add(g, "%s: only the XML form is written here" % name)
        else:
            try:
                a = Anim(p)
            except (ValueError, ET.ParseError) as e:
                self.rep.add(g, "%s: unreadable: %s" % (name, e))
        self.anims[name] = a
        return a

    def check_anim(self, g, e):
        name = e["anim"]
        a = self.anim(g, name)
        if a is None:
            return
        folder = os.path.dirname(name)
        sheet_path = os.path.join(self.tree, folder, a.sheet)
        info = png_info(sheet_path)
        if info is None:
            self.rep.add(g, "%s: sheet %s missing or not a PNG" % (name, a.sheet))
        else:
            if info.get("gama"):
                self.rep.add(g, "%s: sheet carries gAMA" % name)
            if e.get("sheet") == "indexed":
                self._indexed(g, sheet_path, info, "%s sheet" % name)
            for i, f in enumerate(a.frames):
                if f["x"] < 0 or f["y"] < 0 or f["x"] + f["w"] > info["w"] or f["y"] + f["h"] > info["h"]:
                    self.rep.add(g, "%s: frame %d lies outside its sheet" % (name, i))
                    break
        mx = e.get("frame_max", [800, 600])
        for i, f in enumerate(a.frames):
            if f["w"] > mx[0] or f["h"] > mx[1]:
                self.rep.add(g, "%s: frame %d is %dx%d, above %dx%d" % (name, i, f["w"], f["h"], mx[0], mx[1]))
                break
        if e.get("same_size_frames"):
            if len({(f["w"], f["h"], f["regx"], f["regy"]) for f in a.frames}) != 1:
                self.rep.add(g, "%s: frames differ in canvas or registration point" % name)
        if len(a.frames) < e.get("frames_min", 1):
            self.rep.add(g, "%s: %d frames, needs at least %d" % (name, len(a.frames), e["frames_min"]))
        f0 = a.frames[0]["anchors"]
        for an in e.get("anchors_frame0", []):
            if an not in f0:
                self.rep.add(g, "%s: frame 0 lacks anchor \"%s\"" % (name, an))
        for an in e.get("anchors_absent_frame0", []):
            if an in f0:
                self.rep.add(g, "%s: frame 0 must not carry anchor \"%s\"" % (name, an))
        if e.get("img_reg_set") and a.img_reg == (0, 0):
            self.rep.add(g, "%s: the image header's registration point is not set" % name)
        clips = {}
        for kind in ("clips", "clips_loop", "clips_end"):
            for c in e.get(kind, []):
                clips.setdefault(c, kind)
        for c in e.get("anchors_clip", {}):
            clips.setdefault(c, "clips")
        results = run_clips(a.script, list(clips))
        for c, kind in clips.items():
            status, (ms, fmin, fmax, shown), err = results[c]
            if status == "missing":
                self.rep.add(g, "%s: no clip \"%s\"" % (name, c))
                continue
            if status == "error":
                self.rep.add(g, "%s: clip \"%s\" fails: %s" % (name, c, err))
                continue
            if shown == 0:
                self.rep.add(g, "%s: clip \"%s\" shows no frame" % (name, c))
                continue
            if fmin < 0 or fmax >= len(a.frames):
                self.rep.add(g, "%s: clip \"%s\" shows frame %d of %d" % (name, c, (fmax if fmax >= len(a.frames) else fmin) + 1, len(a.frames)))
            if kind == "clips_loop" and status != "loop":
                self.rep.add(g, "%s: clip \"%s\" must keep playing but ends after %d ms" % (name, c, ms))
            if kind == "clips_end" and status != "end":
                self.rep.add(g, "%s: clip \"%s\" must end but keeps playing" % (name, c))
            need = e.get("min_ms", {}).get(c)
            if need and status == "end" and ms < need:
                self.rep.add(g, "%s: clip \"%s\" lasts %d ms, needs %d" % (name, c, ms, need))
            for an in e.get("anchors_clip", {}).get(c, []):
                frames = self._clip_frames(a.script, c)
                lacking = [i for i in frames if i < len(a.frames) and an not in a.frames[i]["anchors"]]
                if lacking:
                    self.rep.add(g, "%s: clip \"%s\" frame %d lacks anchor \"%s\"" % (name, c, lacking[0], an))

    def _clip_frames(self, script, clip):
        body = quality.clip_body(script, clip)
        if body is None:
            return []
        return sorted({int(x) - 1 for x in re.findall(r"\d+", " ".join(re.findall(r"\{([\d,\s]*)\}", body)))})

    def _indexed(self, g, path, info, what):
        if info.get("ct") != 3 or info.get("bd") != 8:
            self.rep.add(g, "%s: not an 8-bit palette PNG" % what)
        elif info.get("plte") != 256:
            self.rep.add(g, "%s: palette has %s entries, not 256" % (what, info.get("plte")))
        if not info.get("trns"):
            self.rep.add(g, "%s: no tRNS chunk" % what)

    def check(self, g, e):
        t = self.tree
        for kind in QUALITY:
            if kind in e:
                getattr(quality, kind)(t, e, lambda msg: self.rep.add(g, msg))
                return
        if "anim" in e:
            self.check_anim(g, e)
        elif "tex" in e:
            p = resolve_tex(t, e["tex"])
            if p is None:
                self.rep.add(g, "missing texture %s (.png or .jpg)" % e["tex"])
                return
            info = png_info(p)
            if p.endswith(".png") and info is None:
                self.rep.add(g, "%s: not a PNG" % e["tex"])
                return
            if info:
                if info.get("gama"):
                    self.rep.add(g, "%s: carries gAMA" % e["tex"])
                if e.get("seamless"):
                    from PIL import Image
                    import numpy as np
                    px = np.asarray(Image.open(p).convert("RGBA"), np.float64)
                    wrap = np.abs(px[:, 0] - px[:, -1]).mean()
                    typical = np.abs(np.diff(px, axis=1)).mean()
                    if wrap > 3 * typical + 4:
                        self.rep.add(g, "%s: the left and right edges do not join (%.1f against %.1f)" % (e["tex"], wrap, typical))
                if "blank" in e:
                    from PIL import Image
                    import numpy as np
                    x0, y0, x1, y1 = e["blank"]
                    px = np.asarray(Image.open(p).convert("RGBA"), np.int32)[y0:y1, x0:x1]
                    dev = np.abs(px[:, :, :3] - px[:, :, :3].reshape(-1, 3).mean(axis=0)).max() if px.size else 999
                    if px.size == 0 or px[:, :, 3].min() < 255 or dev > 24:
                        self.rep.add(g, "%s: the area %s must be a blank, opaque field for text" % (e["tex"], e["blank"]))
                for k, op in (("w", "=="), ("h", "=="), ("w_min", ">="), ("h_min", ">=")):
                    if k in e:
                        v = info[k[0]]
                        ok = v == e[k] if op == "==" else v >= e[k]
                        if not ok:
                            self.rep.add(g, "%s: %s is %d, needs %s %d" % (e["tex"], "width" if k[0] == "w" else "height", v, op, e[k]))
        elif "indexed" in e:
            p = os.path.join(t, e["indexed"])
            info = png_info(p)
            if info is None:
                self.rep.add(g, "missing indexed PNG %s" % e["indexed"])
            else:
                self._indexed(g, p, info, e["indexed"])
        elif "pal" in e:
            p = os.path.join(t, e["pal"])
            if not os.path.isfile(p):
                self.rep.add(g, "missing palette %s" % e["pal"])
                return
            d = open(p, "rb").read()
            n = struct.unpack("<I", d[16:20])[0] if len(d) >= 20 else 0
            if d[:4] != b"RIFF" or d[8:16] != b"PAL data":
                self.rep.add(g, "%s: not a RIFF palette" % e["pal"])
            elif (n - 8) // 4 < 256 or len(d) < 24 + 1024:
                self.rep.add(g, "%s: applies %d entries, not 256" % (e["pal"], min((n - 8) // 4, (len(d) - 24) // 4)))
        elif "ogg" in e:
            p = os.path.join(t, e["ogg"])
            if not os.path.isfile(p):
                self.rep.add(g, "missing sound %s" % e["ogg"])
            elif open(p, "rb").read(4) != b"OggS":
                self.rep.add(g, "%s: not an Ogg file" % e["ogg"])
        elif "only_ogg" in e:
            d = os.path.join(t, e["only_ogg"])
            for f in sorted(os.listdir(d)) if os.path.isdir(d) else []:
                if not f.endswith(".ogg"):
                    self.rep.add(g, "%s/%s: the folder must hold only Ogg files" % (e["only_ogg"], f))
        elif "cursor" in e:
            p = os.path.join(t, e["cursor"])
            if not os.path.isfile(p):
                self.rep.add(g, "missing cursor %s" % e["cursor"])
                return
            from PIL import Image
            im = Image.open(p).convert("RGBA")
            px = im.load()
            key = lambda q: q[3] == 0 or q[:3] == (255, 0, 255)
            if key(px[1, 1]):
                self.rep.add(g, "%s: the hot spot pixel (1, 1) is transparent" % e["cursor"])
            if not key(px[0, 0]):
                self.rep.add(g, "%s: pixel (0, 0) should be key colour (tip at (1, 1))" % e["cursor"])
        elif "decor_xml" in e:
            p = os.path.join(t, e["decor_xml"])
            try:
                root = ET.parse(p).getroot()
            except (OSError, ET.ParseError) as ex:
                self.rep.add(g, "%s: unreadable: %s" % (e["decor_xml"], ex))
                return
            cl = int(root.get("chairLevel") or 0)
            if not 1 <= cl <= e.get("chair_max", 9):
                self.rep.add(g, "%s: chairLevel %d outside 1..%d" % (e["decor_xml"], cl, e.get("chair_max", 9)))
            img = root.find("img")
            rx, ry = int(img.get("regx", "0")), int(img.get("regy", "0"))
            folder = os.path.dirname(e["decor_xml"])
            names = set()
            for fr in root.find("framelist"):
                names.add(fr.get("name"))
                info = png_info(os.path.join(t, folder, "frames", fr.get("name")))
                if info is None:
                    self.rep.add(g, "%s: piece %s has no picture" % (e["decor_xml"], fr.get("name")))
                    continue
                x, y = rx - int(fr.get("regx")), ry - int(fr.get("regy"))
                if x < 0 or y < 0 or x + info["w"] > 800 or y + info["h"] > 600:
                    self.rep.add(g, "%s: piece %s leaves the screen" % (e["decor_xml"], fr.get("name")))
            for piece in range(1, 9):
                for v in range(3):
                    if "%d_%d.png" % (piece, v) not in names:
                        self.rep.add(g, "%s: no piece %d_%d.png" % (e["decor_xml"], piece, v))
        elif "file" in e:
            if not os.path.isfile(os.path.join(t, e["file"])):
                self.rep.add(g, "missing file %s" % e["file"])
        elif "table_box" in e:
            box = self.station_box(g, e["table_box"], e["chair"], e["seats"], (0, 0))
            if box and -box[1] > e["max_above"]:
                self.rep.add(g, "%s: art and top chairs reach %d px above the table point, at most %d allowed "
                                "(aligned box top must stay at or below y 200 in the top row)" % (e["table_box"], -box[1], e["max_above"]))
        elif "tutorial_table" in e:
            x, y = e["at"]
            box = self.station_box(g, e["tutorial_table"], e["chair"], 2, (x, y), lowered=False)
            if box:
                if "bottom_max" in e and box[3] > e["bottom_max"]:
                    self.rep.add(g, "tutorial table at %s: bottom %d below %d (the arrow under it)" % (e["at"], box[3], e["bottom_max"]))
                if "top_min" in e and box[1] < e["top_min"]:
                    self.rep.add(g, "tutorial table at %s: top %d above %d (the arrow over it)" % (e["at"], box[1], e["top_min"]))
                if "left_min" in e and box[0] < e["left_min"]:
                    self.rep.add(g, "tutorial table at %s: left %d left of %d (the arrow beside it)" % (e["at"], box[0], e["left_min"]))
        else:
            self.rep.add(g, "unknown entry %s" % e)

    def station_box(self, g, table, chair, seats, pos, lowered=True):
        ta, ca = self.anim(g, table), self.anim(g, chair)
        if ta is None or ca is None:
            return None
        b = list(ta.box(0))
        b = [b[0] + pos[0], b[1] + pos[1], b[2] + pos[0], b[3] + pos[1]]
        cb = ca.union_box()
        for i in range(1, seats + 1):
            an = ta.frames[0]["anchors"].get("chair%d" % i)
            if an is None:
                continue
            cx, cy = pos[0] + an[0], pos[1] + an[1]
            b = [min(b[0], cx + cb[0]), min(b[1], cy + cb[1]), max(b[2], cx + cb[2]), max(b[3], cy + cb[3])]
        if lowered:
            b[3] += 20
        return b


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--tree", default=os.path.join(REPO, "assets"))
    ap.add_argument("--manifest", default=os.path.join(HERE, "manifest", "required.json"))
    ap.add_argument("--groups", default="")
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--kind", choices=("all", "names", "quality"), default="all",
                    help="names: the names and structure of files; quality: the measured rules")
    a = ap.parse_args()
    man = json.load(open(a.manifest))
    groups = man["groups"]
    if a.groups:
        sel = a.groups.split(",")
    elif a.all:
        sel = list(groups)
    else:
        sel = [g for g, v in groups.items() if v.get("done")]
    if a.kind != "all":
        sel = [g for g in sel if g in groups and bool(groups[g].get("quality")) == (a.kind == "quality")]
    rep = Report()
    ch = Checker(a.tree, rep)
    count = 0
    for g in sel:
        if g not in groups:
            rep.add(g, "no such group")
            continue
        for entry in groups[g]["entries"]:
            for e in expand(entry, man["vars"]):
                count += 1
                ch.check(g, e)
    for p in rep.problems:
        print(p)
    print("%d entries in %d groups checked, %d problems" % (count, len(sel), len(rep.problems)))
    return 1 if rep.problems else 0


if __name__ == "__main__":
    sys.exit(main())
