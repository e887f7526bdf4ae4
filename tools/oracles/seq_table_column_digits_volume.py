#!/usr/bin/env python3
"""Every cell of random sequence tables read at full digits, judged exactly.

The sequences keep exact decimal terms of at most 13 significant digits
(large starts with small steps, growth by decimal factors, explicit
linear and quadratic formulas), so that the difference, quotient, sum and
running-sum columns are where digits can be lost.  The table is opened in
view mode 1..4 (3105..3108), with or without running sums; the right key
walks the cursor through every cell in reading order (it wraps from the
last column to the next row), and after each step an expect step that
fails on purpose prints the edit line (id 2600), which shows the cursor
cell's full value.

Truth: Python Fractions.  A cell is right when the shown number is the
truth rounded at the shown last digit (half a unit, plus a hair); an
undefined cell must read Undefined or Error.

    python3 seq_table_column_digits_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse
import json
import os
import random
import re
import subprocess
import tempfile
from decimal import Decimal
from fractions import Fraction


def dec(s):
    return Fraction(Decimal(s))


def build(rng):
    fam = rng.choice(["step", "step", "factor", "explicit", "two"])
    big = rng.choice(["123456.789", "98765.4321", "1000000", "7.25", "-54321.0625", "3141.5926"])
    small = rng.choice(["0.000001", "0.0003", "0.0125", "-0.00007", "0.5", "1.0001"])
    if fam == "step":
        case = {"kind": 3136, "text": "a_n+" + small, "start": big,
                "f": ("step", dec(small))}
    elif fam == "factor":
        q = rng.choice(["1.0001", "1.01", "0.999", "1.5", "-0.9"])
        case = {"kind": 3136, "text": "a_n*" + q, "start": rng.choice(["1000", "2.5", "-3", "123.456"]),
                "f": ("factor", dec(q))}
    elif fam == "two":
        case = {"kind": 3138, "text": "a_n1+a_n*" + small, "start": big, "start1": rng.choice(["1", "0.5", "1000.001"]),
                "f": ("two", dec(small))}
    else:
        c = rng.choice(["0.001", "0.0000003", "12.5", "-0.0625"])
        b = rng.choice(["100000", "0.3", "-7777.7"])
        case = {"kind": 3140, "text": "%s*n^2+%s" % (c, b), "f": ("explicit", dec(c), dec(b))}
    case["mode"] = rng.randint(1, 4)
    case["sums"] = rng.random() < 0.5
    case["end"] = rng.randint(2, 6)
    return case


def terms(case):
    f = case["f"]
    n_end = case["end"]
    out = []
    if f[0] == "explicit":
        return [f[1] * n * n + f[2] for n in range(0, n_end + 1)]
    a = dec(case["start"])
    if f[0] == "two":
        a1 = dec(case["start1"])
        out = [a, a1]
        while len(out) < n_end + 1:
            out.append(out[-1] + out[-2] * f[1])
        return out[:n_end + 1]
    out = [a]
    while len(out) < n_end + 1:
        out.append(out[-1] + f[1] if f[0] == "step" else out[-1] * f[1])
    return out


def table(case):
    t = terms(case)
    sums = case["sums"]
    mode = case["mode"]
    rows = []
    running = Fraction(0)
    for n, v in enumerate(t):
        running += v
        line = [Fraction(n), v] + ([running] if sums else [])
        rows.append(line)
    for k, line in enumerate(rows):
        p = rows[k - 1][1] if k else None
        c = line[1]
        if mode == 1:
            line.append(None if k == 0 else c - p)
        elif mode == 2:
            line.append(None if k == 0 or p == 0 else c / p)
        elif mode == 4:
            line.append(None if k == 0 else c + p)
        else:
            d = None if k == 0 else c - p
            line.append(d)
            if k <= 1:
                line.append(None)
            else:
                pd = rows[k - 1][-2] if mode == 3 else None
                line.append(None if (pd is None or pd == 0) else d / pd)
    return rows


def script_of(case):
    lines = ["demo graph"]
    if case["kind"] == 3140:
        lines.append("seed sequence 1 3140 " + case["text"])
    else:
        lines.append("seed sequence 1 %d %s" % (case["kind"], case["text"]))
        lines.append("seed start 1 0 " + case["start"])
        if case["kind"] == 3138:
            lines.append("seed start 1 1 " + case["start1"])
    lines += ["seed flag 7 %d" % (1 if case["sums"] else 0), "seed flag 6 2",
              "seed flag 30 %d" % (2 if case["kind"] == 3138 else 0),
              "seed real E445 0", "seed real E446 %d" % case["end"]]
    if case["kind"] == 3140:
        lines += ["command 210", "tap 80 140"]
    lines.append("command %d" % (3104 + case["mode"]))
    cells = sum(len(r) for r in table(case))
    lines.append("expect text 2600 zzz")
    for _ in range(cells - 1):
        lines += ["key 609", "expect text 2600 zzz"]
    return "\n".join(lines) + "\n"


def judge_cell(text, truth):
    t = text.replace("\xee\x03", "e").replace("\xe2\x88\x92", "-")
    if truth is None:
        return t in ("Undefined", "Error", ""), "undefined expected, %r shown" % text
    m = re.fullmatch(r"(-?)(\d+)(?:\.(\d+))?(?:e([+-]?\d+))?", t)
    if not m:
        return False, "%r, truth %s" % (text, float(truth))
    digits = len(m.group(3) or "")
    exp = int(m.group(4) or 0)
    shown = Fraction(Decimal(t.replace("e", "E")))
    unit = Fraction(10) ** (exp - digits)
    err = abs(shown - truth)
    if err <= unit / 2 + abs(truth) / 10 ** 15:
        return True, ""
    return False, "%r, truth %s (off %.3g units of the last digit)" % (text, "%.17g" % float(truth), float(err / unit))


def parse_shown(text):
    t = text.replace("\xee\x03", "e").replace("\xe2\x88\x92", "-")
    if not re.fullmatch(r"-?\d+(?:\.\d+)?(?:e[+-]?\d+)?", t):
        return None
    return Fraction(Decimal(t.replace("e", "E")))


def from_shown(case, shown, r, c):
    """The extra column's cell computed from the shown term cells."""
    sums = case["sums"]
    mode = case["mode"]
    term = 1
    first_extra = 2 + (1 if sums else 0)
    if c < first_extra or r == 0:
        return None
    p, cur = shown.get((r - 1, term)), shown.get((r, term))
    if p is None or cur is None:
        return None
    if mode == 1:
        return cur - p
    if mode == 2:
        return None if p == 0 else cur / p
    if mode == 4:
        return cur + p
    if c == first_extra:
        return cur - p
    if r == 1:
        return None
    d1, d0 = shown.get((r, first_extra)), shown.get((r - 1, first_extra))
    if d1 is None or d0 is None or d0 == 0:
        return None
    return d1 / d0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--out", default="seq_table_column_digits_volume.failures.jsonl")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=200)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    binary = os.path.join(a.bin, "kitdemo")
    counts = {}
    cells = {"right": 0, "wrong": 0}
    kinds = {"lost-by-arithmetic": 0, "rounded-terms": 0}
    with tempfile.TemporaryDirectory() as tmp, open(a.out, "w") as outf:
        for i in range(a.count):
            case = build(rng)
            script = script_of(case)
            path = os.path.join(tmp, "s.txt")
            open(path, "w", encoding="latin-1").write(script)
            try:
                p = subprocess.run([binary, "--script", path, "--png", os.path.join(tmp, "s.png")],
                                   capture_output=True, timeout=60)
                err = p.stderr.decode("latin-1")
                if "bad seed" in err:
                    raise SystemExit("harness: " + err)
                texts = re.findall(r'the text is "(.*)"', err)
                if p.returncode < 0:
                    status, why = "crash", "signal %d" % -p.returncode
                else:
                    flat = [(r, c, v) for r, line in enumerate(table(case)) for c, v in enumerate(line)]
                    status, why = "right", ""
                    bad = []
                    if len(texts) != len(flat):
                        status, why = "wrong", "read %d cells of %d" % (len(texts), len(flat))
                    else:
                        # the extra columns are also judged against the same
                        # operation on the terms as the table shows them (full
                        # digits), which is what the table computes from: a
                        # cell off from that is lost by the arithmetic itself
                        shown = {}
                        for (r, c, v), text in zip(flat, texts):
                            shown[(r, c)] = parse_shown(text)
                        for (r, c, v), text in zip(flat, texts):
                            ok, reason = judge_cell(text, v)
                            if not ok:
                                own = from_shown(case, shown, r, c)
                                if own is not None:
                                    ok2, _ = judge_cell(text, own)
                                    kinds["lost-by-arithmetic" if not ok2 else "rounded-terms"] += 1
                                    reason += " [from the shown terms: %s]" % ("%.17g" % float(own))
                            cells["right" if ok else "wrong"] += 1
                            if not ok:
                                bad.append("row %d col %d: %s" % (r, c, reason))
                        if bad:
                            status, why = "wrong", "; ".join(bad[:4]) + (" (+%d)" % (len(bad) - 4) if len(bad) > 4 else "")
            except subprocess.TimeoutExpired:
                status, why, texts = "hang", "over 60 s", []
            counts[status] = counts.get(status, 0) + 1
            if status != "right":
                c2 = dict(case)
                c2["f"] = str(case["f"])
                outf.write(json.dumps({"i": i, "status": status, "why": why, "case": c2, "script": script}) + "\n")
                outf.flush()
    print(" ".join("%s=%d" % (k, counts.get(k, 0)) for k in ["right", "wrong", "honest", "hang", "crash"]),
          "| cells right=%d wrong=%d" % (cells["right"], cells["wrong"]),
          "| of the wrong extra-column cells: off the operation on the shown terms too=%d, right from the shown terms=%d"
          % (kinds["lost-by-arithmetic"], kinds["rounded-terms"]))


if __name__ == "__main__":
    main()
