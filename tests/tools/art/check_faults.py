#!/usr/bin/python3
"""The measured rules of tools/art/check.py catch the faults they are there for: each case
writes a small tree with one good and one faulty file of a kind and expects a report for the
faulty one only."""

import os
import shutil
import sys
import tempfile
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(HERE))), "tools", "art")
sys.path.insert(0, ART)

import quality  # noqa: E402
from artlib import files, sheet, synth  # noqa: E402


def run(rule, tree, entry):
    msgs = []
    getattr(quality, rule)(tree, entry, msgs.append)
    return msgs


def tone(seconds, level_db, f=440.0, channels=1, rate=synth.RATE):
    t = np.arange(int(seconds * rate)) / float(rate)
    x = np.sin(2 * np.pi * f * t) * 10 ** ((level_db + 3.0) / 20.0)
    return x if channels == 1 else np.stack([x, x * 0.9], axis=1)


class Tree(unittest.TestCase):
    def setUp(self):
        self.tree = tempfile.mkdtemp(prefix="artfaults")
        quality._decoded.clear()

    def tearDown(self):
        shutil.rmtree(self.tree, ignore_errors=True)

    def path(self, rel):
        p = os.path.join(self.tree, rel)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        return p


class SoundLevels(Tree):
    ENTRY = {"sfx_levels": "audio/sfx", "level_db": -16, "tolerance_db": 3, "window_s": 0.3, "clicks": ["click"], "click_peak_db": -6}

    def test_levels_and_clipping(self):
        cases = {"even": tone(0.5, -16), "quiet": tone(0.5, -25), "loud": tone(0.5, -10),
                 "short_even": tone(0.1, -11.2),     # a tenth of a second counts over the whole window
                 "click": tone(0.03, -3) * 0.5}      # judged by its peak (-6 dBFS)
        clipped = np.clip(tone(0.5, -16) * 8.0, -1.0, 1.0)
        for i, (name, x) in enumerate(sorted(cases.items())):
            synth.write_ogg(self.path("audio/sfx/%s.ogg" % name), x, 10 + i, quality=3)
        synth.write_ogg(self.path("audio/sfx/clipped.ogg"), clipped, 30, quality=3)
        msgs = run("sfx_levels", self.tree, self.ENTRY)
        flagged = sorted({m.split(":")[0].split("/")[-1] for m in msgs})
        self.assertEqual(flagged, ["clipped.ogg", "loud.ogg", "quiet.ogg"], msgs)
        msgs = run("no_clipping", self.tree, {"no_clipping": ["audio/sfx"], "max_peak_db": -0.5})
        self.assertEqual([m.split(":")[0] for m in msgs], ["audio/sfx/clipped.ogg"], msgs)


class MusicForm(Tree):
    ENTRY = {"music_form": "audio/music", "rate": 44100, "channels": 2, "max_edge_silence_ms": 50, "silence_db": -70, "min_s": 60, "max_s": 90}

    def test_format_edges_and_length(self):
        good = tone(61.0, -18, channels=2)
        synth.write_ogg(self.path("audio/music/good/good_music_a1.ogg"), good, 40, quality=-1)
        rate = 22050
        bad = np.concatenate([np.zeros(int(0.2 * rate)), tone(30.0, -18, rate=rate), np.zeros(rate)])
        synth.write_ogg(self.path("audio/music/bad/bad_music_a1.ogg"), bad, 41, quality=0, rate=rate)
        msgs = run("music_form", self.tree, self.ENTRY)
        self.assertTrue(all(m.startswith("audio/music/bad/") for m in msgs), msgs)
        text = " ".join(msgs)
        for what in ("22050 Hz, 1 channels", "leading silence", "trailing silence", "lasts"):
            self.assertIn(what, text)


class Rooms(Tree):
    @staticmethod
    def room(seed):
        r = np.random.RandomState(seed)
        img = np.zeros((600, 800, 4), np.uint8)
        img[:, :, 3] = 255
        img[:, :, :3] = 200
        for _ in range(40):
            x, y = r.randint(0, 760), r.randint(0, 560)
            w, h = r.randint(20, 200), r.randint(10, 120)
            img[y:y + h, x:x + w, :3] = r.randint(0, 255, 3)
        return img

    def test_a_recolour_is_caught(self):
        a = self.room(1)
        recoloured = a.copy()
        recoloured[:, :, :3] = np.clip(a[:, :, [2, 0, 1]].astype(int) * 0.8 + 30, 0, 255).astype(np.uint8)
        files.write_png_rgba(self.path("a.png"), a)
        files.write_png_rgba(self.path("a_recoloured.png"), recoloured)
        files.write_png_rgba(self.path("b.png"), self.room(2))
        msgs = run("rooms_distinct", self.tree, {"rooms_distinct": ["a", "b", "a_recoloured"], "max_similarity": 0.5})
        self.assertEqual(len(msgs), 1, msgs)
        self.assertIn("a and a_recoloured", msgs[0])


class Decor(Tree):
    def test_recoloured_variants_are_not_richer(self):
        base = np.zeros((40, 40, 4), np.uint8)
        base[8:32, 8:32] = (180, 60, 60, 255)
        for v in range(3):
            flat = base.copy()
            flat[8:32, 8:32, 0] = 180 - 40 * v         # only the colour changes
            files.write_png_rgba(self.path("flat/frames/%d_%d.png" % (1, v)), flat)
            rich = base.copy()
            for k in range(1 + 3 * v):                 # each variant adds detail
                rich[10 + 2 * k:11 + 2 * k, 10:30] = (250, 250, 250, 255)
            files.write_png_rgba(self.path("rich/frames/%d_%d.png" % (1, v)), rich)
        for k in range(2, 9):
            for name in ("flat", "rich"):
                for v in range(3):
                    shutil.copy(self.path("rich/frames/1_%d.png" % v), self.path("%s/frames/%d_%d.png" % (name, k, v)))
        entry = {"step": 1.05, "total": 1.25}
        self.assertEqual(run("decor_richer", self.tree, dict(entry, decor_richer="rich/frames")), [])
        msgs = run("decor_richer", self.tree, dict(entry, decor_richer="flat/frames"))
        self.assertEqual(len(msgs), 1, msgs)
        self.assertIn("piece 1", msgs[0])


def _chair(path, colour_rows):
    """A 20 x 20 chair in wood with `colour_rows` rows of the seat colour."""
    img = np.zeros((20, 20, 4), np.uint8)
    img[:, 4:16] = (120, 80, 50, 255)
    key = np.zeros((20, 20), bool)
    key[:colour_rows, 4:16] = True
    img[key] = (70, 168, 82, 255)
    sheet.write_anim(path, "chair", [sheet.Frame(img, 10, 15, [("sit", 0, -5)], "c", key)], None, indexed=True,
                     ramp=sheet.ramp_colours((70, 168, 82)))


class Chairs(Tree):
    def test_seat_colour_share(self):
        _chair(self.path("thin/green.anm"), 1)
        _chair(self.path("cushioned/green.anm"), 8)
        self.assertEqual(run("ramp_share", self.tree, {"ramp_share": "cushioned/green.anm", "min": 0.25}), [])
        self.assertEqual(len(run("ramp_share", self.tree, {"ramp_share": "thin/green.anm", "min": 0.25})), 1)


def _figure(path, frames, script):
    fr = [sheet.Frame(img, 32, 64, [("sit_offset", 0, -36)] if i == 0 else [], "f%d" % i, key) for i, (img, key) in enumerate(frames)]
    sheet.write_anim(path, "fig", fr, sheet.clip_script(script), indexed=True, ramp=sheet.ramp_colours((222, 64, 56)))


def _body(top, extra=0, width=16):
    img = np.zeros((128, 64, 4), np.uint8)
    img[top:100, 32 - width // 2:32 + width // 2] = (200, 160, 120, 255)
    if extra:
        img[top:top + extra, 10:54] = (40, 40, 40, 255)     # arms flung out
    key = np.zeros((128, 64), bool)
    return img, key


class Moods(Tree):
    def test_one_pixel_moods_and_held_poses(self):
        calm = _body(30)
        cross = _body(30)
        cross[0][60, 30:34] = (10, 10, 10, 255)              # a frown's worth of change
        _figure(self.path("same/anim.anm"), [calm, cross], [("Stand", "frames{1}"), ("StandMad", "frames{2}"),
                                                          ("Idle", "delay(300) while true do frames{1,2,1} end")])
        _figure(self.path("moody/anim.anm"), [calm, _body(30, 20), _body(40), _body(36, 4)],
                [("Stand", "frames{1}"), ("StandMad", "frames{2}"), ("Idle", "delay(300) while true do frames{1,3,4} end")])
        entry = {"min_changed": 0.15, "pairs": [["Stand", "StandMad"]], "distinct": {"Idle": 3}}
        self.assertEqual(run("moods_distinct", self.tree, dict(entry, moods_distinct="moody/anim.anm")), [])
        msgs = run("moods_distinct", self.tree, dict(entry, moods_distinct="same/anim.anm"))
        self.assertEqual(len(msgs), 2, msgs)
        self.assertIn("Stand and StandMad", " ".join(msgs))
        self.assertIn("Idle shows 2", " ".join(msgs))


class Faces(Tree):
    def test_diner_in_front_covers_the_one_behind(self):
        _figure(self.path("customers/tall/anim.anm"), [_body(20)], [("Idle", "frames{1}")])
        _figure(self.path("customers/small/anim.anm"), [_body(44)], [("Idle", "frames{1}")])
        _chair(self.path("chairs/green.anm"), 8)
        for name, gap in (("close", 30), ("spaced", 60)):
            t = np.zeros((40, 40, 4), np.uint8)
            t[:, :, 3] = 255
            anchors = [("chair1", -30, -10), ("chair2", -30, -10 + gap), ("chair3", 30, -10 + gap), ("chair4", 30, -10)]
            sheet.write_anim(self.path("tables/%s.anm" % name), name, [sheet.Frame(t, 20, 20, anchors, "t")], None)
        entry = {"chair": "chairs/green.anm", "seats": "4", "figures": ["customers/tall/anim.anm", "customers/small/anim.anm"],
                 "frame": "f0", "clear_px": 34, "max_cover": 0.05}
        self.assertEqual(run("faces_clear", self.tree, dict(entry, faces_clear="tables/spaced.anm")), [])
        self.assertEqual(len(run("faces_clear", self.tree, dict(entry, faces_clear="tables/close.anm"))), 1)


if __name__ == "__main__":
    unittest.main()
