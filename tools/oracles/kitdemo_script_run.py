"""Shared helpers of the kitdemo volume scripts: run a script, read its PNG snapshots, classify message boxes."""
import hashlib
import os
import re
import struct
import subprocess
import tempfile
import zlib

UNSET = "-987.654321"


def read_png(path):
    """Palette-index PNG (8-bit, not interlaced) -> (width, height, rows as bytes)."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 8
    width = height = 0
    idat = b""
    bitdepth = 8
    while pos < len(data):
        length = struct.unpack(">I", data[pos:pos + 4])[0]
        kind = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, bitdepth = struct.unpack(">IIB", body[:9])
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    bpp = 1
    stride = (width * bitdepth + 7) // 8
    rows = []
    prev = bytearray(stride)
    i = 0
    for _ in range(height):
        ft = raw[i]
        line = bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if ft == 1:
                line[x] = (line[x] + a) & 255
            elif ft == 2:
                line[x] = (line[x] + b) & 255
            elif ft == 3:
                line[x] = (line[x] + ((a + b) >> 1)) & 255
            elif ft == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if (pa <= pb and pa <= pc) else (b if pb <= pc else c)
                line[x] = (line[x] + pr) & 255
        rows.append(bytes(line))
        prev = line
    if bitdepth != 8:
        # unpack to one byte per pixel
        out = []
        for r in rows:
            px = []
            for byte in r:
                for k in range(8 // bitdepth):
                    shift = 8 - bitdepth * (k + 1)
                    px.append((byte >> shift) & ((1 << bitdepth) - 1))
            out.append(bytes(px[:width]))
        rows = out
    return width, height, rows


def box_text_hash(path):
    """Hash of the message line of an error box (None when the screen shows no box title bar)."""
    w, h, rows = read_png(path)
    # fixed regions: the title bar of the error box and its one-line message under it
    region = b"".join(rows[y][7:152] for y in range(84, 100))
    title = b"".join(rows[y][7:152] for y in range(72, 82))
    return hashlib.sha1(title).hexdigest()[:10], hashlib.sha1(region).hexdigest()[:10]


def run(kitdemo, lines, timeout=60, cores="2-7"):
    """Runs a script; returns (stdout+stderr text, returncode or 'hang', snapshot dir)."""
    tmp = tempfile.mkdtemp(prefix="kd_")
    path = os.path.join(tmp, "s.txt")
    with open(path, "wb") as f:
        f.write(("\n".join(lines) + "\n").encode("latin-1"))
    env = dict(os.environ, ROMWRIGHT_UPDATE_GOLDENS="1")
    try:
        r = subprocess.run(["taskset", "-c", cores, "nice", "-n", "10", kitdemo, "--script", path, "--png",
                            os.path.join(tmp, "end.png"), "--golden-dir", tmp], capture_output=True,
                           timeout=timeout, env=env)
        text = (r.stdout + r.stderr).decode("latin-1")
        rc = r.returncode
    except subprocess.TimeoutExpired:
        text, rc = "", "hang"
    return text, rc, tmp


def traces(text):
    return [(a, b) for a, b in re.findall(r"xc=(\S+) yc=(\S+)", text)]


def calc_text(s):
    """The calculator's minus and exponent characters as ASCII."""
    s = s.replace("\xee\x01", "-").replace("\x87", "-")
    return re.sub("\xee[\x02-\x06]", "E", s)
