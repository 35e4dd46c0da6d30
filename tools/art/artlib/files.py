"""Writers for the file forms the game reads: PNG (RGBA, RGB, 8-bit palette),
RIFF palettes and animation files (XML form, root "sequence")."""

import os
import struct
import zlib

import numpy as np


def _chunk(tag, data):
    body = tag + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xffffffff)


def _filtered_rows(raw, bpp):
    """Rows with filter type 4 (Paeth); the filter works on the unfiltered bytes, so it vectorises."""
    a = np.zeros_like(raw, dtype=np.int16)
    a[:, bpp:] = raw[:, :-bpp]
    b = np.zeros_like(raw, dtype=np.int16)
    b[1:, :] = raw[:-1, :]
    c = np.zeros_like(raw, dtype=np.int16)
    c[1:, bpp:] = raw[:-1, :-bpp]
    p = a + b - c
    pa = np.abs(p - a)
    pb = np.abs(p - b)
    pc = np.abs(p - c)
    pred = np.where((pa <= pb) & (pa <= pc), a, np.where(pb <= pc, b, c))
    out = (raw.astype(np.int16) - pred) & 0xff
    out = out.astype(np.uint8)
    rows = np.concatenate([np.full((raw.shape[0], 1), 4, np.uint8), out], axis=1)
    return rows.tobytes()


def _ensure_dir(path):
    d = os.path.dirname(path)
    if d:
        os.makedirs(d, exist_ok=True)


def write_png_rgba(path, rgba):
    """RGBA uint8 (h, w, 4). Written as colour type 2 when fully opaque, else 6. No gAMA."""
    h, w = rgba.shape[:2]
    opaque = bool((rgba[:, :, 3] == 255).all())
    if opaque:
        raw = np.ascontiguousarray(rgba[:, :, :3]).reshape(h, w * 3)
        ihdr = struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)
        data = _filtered_rows(raw, 3)
    else:
        raw = np.ascontiguousarray(rgba).reshape(h, w * 4)
        ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)
        data = _filtered_rows(raw, 4)
    _ensure_dir(path)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", ihdr))
        f.write(_chunk(b"IDAT", zlib.compress(data, 9)))
        f.write(_chunk(b"IEND", b""))


def write_png_indexed(path, index, palette, alpha):
    """8-bit palette PNG: index (h, w) uint8, palette (256, 3), alpha (256,).
    Always a full 256-entry PLTE and a 256-entry tRNS."""
    h, w = index.shape
    pal = np.asarray(palette, np.uint8).reshape(256, 3)
    trns = np.asarray(alpha, np.uint8).reshape(256)
    raw = np.ascontiguousarray(index, np.uint8)
    rows = np.concatenate([np.zeros((h, 1), np.uint8), raw], axis=1).tobytes()
    _ensure_dir(path)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(_chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 3, 0, 0, 0)))
        f.write(_chunk(b"PLTE", pal.tobytes()))
        f.write(_chunk(b"tRNS", trns.tobytes()))
        f.write(_chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(_chunk(b"IEND", b""))


def write_pal(path, palette):
    """RIFF palette of 256 entries. The chunk size is 8 + 4 * 256 = 1032 so that a reader
    taking (size - 8) / 4 entries applies all 256."""
    pal = np.asarray(palette, np.uint8).reshape(256, 3)
    entries = np.concatenate([pal, np.zeros((256, 1), np.uint8)], axis=1).tobytes()
    body = b"PAL " + b"data" + struct.pack("<I", 1032) + struct.pack("<HH", 0x0300, 256) + entries
    _ensure_dir(path)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", len(body)) + body)


def _xml_attr(text):
    return (str(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def write_anim_xml(path, name, sheet, sheet_w, sheet_h, frames, script=None, regx=0, regy=0,
                   mask=None):
    """Animation file, XML form. frames: list of dicts with name, x, y, w, h, regx, regy and
    anchors (list of (name, x, y), registration-relative). script: Lua text put in the
    "luascript" attribute (which keeps its line ends); None leaves the default script."""
    out = ['<sequence name="%s" source="generated">' % _xml_attr(name)]
    m = ' mask="%s"' % _xml_attr(mask) if mask else ""
    out.append('  <img name="%s"%s regx="%d" regy="%d" w="%d" h="%d"/>'
               % (_xml_attr(sheet), m, regx, regy, sheet_w, sheet_h))
    out.append("  <framelist>")
    for fr in frames:
        head = ('    <frame name="%s" x="%d" y="%d" w="%d" h="%d" regx="%d" regy="%d" xform="1 0 0 1 0 0"'
                % (_xml_attr(fr["name"]), fr["x"], fr["y"], fr["w"], fr["h"], fr["regx"], fr["regy"]))
        anchors = fr.get("anchors") or []
        if not anchors:
            out.append(head + "/>")
            continue
        out.append(head + ">")
        for an, ax, ay in anchors:
            out.append('      <anchor name="%s" x="%d" y="%d"/>' % (_xml_attr(an), ax, ay))
        out.append("    </frame>")
    out.append("  </framelist>")
    if script is not None:
        out.append('  <script luascript="%s"/>' % _xml_attr(script))
    out.append("</sequence>")
    _ensure_dir(path)
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(out) + "\n")
