#!/usr/bin/env python3
"""Summary tables of random functions through kitdemo, judged with SymPy.

Each run stores y1 = f(x) (polynomials whose derivative has chosen roots,
rational functions with poles, x*exp(k*x), x*ln(x), (x-c)*sqrt(x), sums of
sines and cosines in Radian or Degree), with or without the f'' row and an
automatic View Window, opens the summary table (3103), prints the view
window it set (9002), then G-Plot (3110) hands the summary's x values to
the number table, which is dumped with every digit (9005).

The model: the x values are the real zeros of f', of f'' (when its row is
shown), and of the denominators of f and f' (and f''), each once, in
ascending order, restricted to |x| < 1E100 or, for periodic answers, to
[-3pi, 3pi] (Radian) or [-540, 540] (Degree); one point gives x0 -+ 7.7
(ends moved into the real domain by seven halvings), two or more give the
mean spacing beyond the outer points; y from 155 samples, widened by an
eighth of its span on each side.  A pole may be kept (f undefined there)
or dropped (the engine's answer decides); both are accepted.

    python3 summary_auto_view_volume.py --bin DIR [--out FILE] [--seed N] [--count N] [--all]

Counts: right / wrong / honest (an error shown, no table) / hang / crash.
"""
import argparse
import json
import os
import random
import re
import subprocess
import tempfile

import mpmath as mp
import sympy as sp

mp.mp.dps = 40
X = sp.Symbol("x", real=True)


def calc_text(expr):
    t = sp.sstr(expr)
    t = t.replace("**", "^")
    t = t.replace("log(", "ln(")
    t = t.replace("sqrt(", "\xee\x50(")
    return t


def build_function(rng):
    fam = rng.choice(["poly", "poly", "poly", "rat", "rat", "exp", "ln", "sqrt", "trig"])
    degree_mode = False
    if fam == "poly":
        m = rng.choice([1, 2, 2, 3])
        roots = rng.sample([-3, -2, -1, sp.Rational(-1, 2), 0, sp.Rational(1, 3), 1, 2, sp.Rational(5, 2), 4], m)
        k = rng.choice([1, -1, 2, sp.Rational(1, 3), -3])
        fp = k * sp.prod([X - r for r in roots])
        f = sp.expand(sp.integrate(fp, X) + rng.choice([0, 1, -2, sp.Rational(1, 2)]))
    elif fam == "rat":
        a = rng.choice([1, 2, 3, 4])
        b = rng.choice([-2, -1, 1, 2, 3])
        f = rng.choice([
            (X ** 2 + a) / (X - b),
            X / (X ** 2 + a),
            1 / ((X - b) * (X + a)),
            (X - b) ** 2 / (X ** 2 + a),
            (X ** 2 - a) / (X ** 2 + 1),
            X + a / X,
        ])
    elif fam == "exp":
        k = rng.choice([1, -1, 2, sp.Rational(-1, 2)])
        f = rng.choice([X * sp.exp(k * X), X ** 2 * sp.exp(-abs(k) * X), sp.exp(k * X) - X])
    elif fam == "ln":
        f = rng.choice([X * sp.log(X), sp.log(X) / X, X ** 2 * sp.log(X)])
    elif fam == "sqrt":
        c = rng.choice([1, 2, 3])
        f = rng.choice([(X - c) * sp.sqrt(X), X * sp.sqrt(c - X)])
    else:
        degree_mode = rng.random() < 0.5
        a = rng.choice([1, 2, -1])
        b = rng.choice([0, 1, 3])
        base = rng.choice(["sin", "cos", "mix", "sin2"])
        if base == "sin":
            f = a * sp.sin(X)
        elif base == "cos":
            f = a * sp.cos(X) + b
        elif base == "sin2":
            f = sp.sin(2 * X)
        else:
            f = sp.sin(X) + sp.cos(X)
    return fam, f, degree_mode


def sym_in_mode(f, degree_mode):
    if not degree_mode:
        return f
    return f.subs({sp.sin(X): sp.sin(sp.pi * X / 180), sp.cos(X): sp.cos(sp.pi * X / 180),
                   sp.sin(2 * X): sp.sin(sp.pi * 2 * X / 180)})


def real_zeros(expr, periodic, degree_mode):
    if periodic:
        lim = 540 if degree_mode else 3 * sp.pi
        dom = sp.Interval(-lim, lim)
    else:
        dom = sp.S.Reals
        num = sp.numer(sp.together(expr))
        if num.is_polynomial(X):
            roots = sp.Poly(num, X).real_roots()
            den = sp.denom(sp.together(expr))
            return sorted({r for r in roots if den.subs(X, r) != 0}, key=lambda v: float(v))
    s = sp.solveset(sp.Eq(expr, 0), X, dom)
    if s is sp.S.EmptySet:
        return []
    if not isinstance(s, sp.FiniteSet):
        raise ValueError("unsolved set %s" % s)
    return [v for v in s]


def is_real_at(fm, x):
    try:
        v = complex(sp.N(fm.subs(X, x), 30))
    except (TypeError, ValueError):
        return False
    return abs(v.imag) < 1e-25 and v.real == v.real


def model(fam, f, degree_mode, with_second):
    fm = sym_in_mode(f, degree_mode)
    fp = sp.diff(fm, X)
    fpp = sp.diff(fm, X, 2)
    periodic = fam == "trig"
    cands = set()
    for e in [fp] + ([fpp] if with_second else []):
        cands |= set(real_zeros(sp.simplify(e), periodic, degree_mode))
    denoms = [f, sp.diff(f, X)] + ([sp.diff(f, X, 2)] if with_second else [])
    poles = set()
    for e in denoms:
        d = sp.denom(sp.together(sym_in_mode(e, degree_mode)))
        if d.free_symbols:
            z = set(real_zeros(d, periodic, degree_mode))
            cands |= z
            poles |= z
    kept, optional = [], []
    for c in sorted(cands, key=lambda v: float(v)):
        v = fm.subs(X, c)
        fin = v.is_finite and v.is_real
        if c in poles and not fin:
            optional.append(c)
        elif fin or v in (sp.zoo, sp.oo, -sp.oo, sp.nan):
            kept.append(c)
    variants = []
    for keep_poles in (True, False):
        pts = sorted(kept + (optional if keep_poles else []), key=lambda v: float(v))
        variants.append(pts)
    out = []
    for pts in variants:
        if len(pts) > 30:
            out.append(("error", 9))
            continue
        if not pts:
            out.append(("error", 27))
            continue
        if len(pts) == 1:
            x0 = mp.mpf(sp.N(pts[0], 40))
            lower, upper = x0 - mp.mpf("7.7"), x0 + mp.mpf("7.7")

            def narrow(a, b, direction):
                found = None
                for _ in range(7):
                    m = (a + b) / 2
                    if is_real_at(fm, sp.Float(m, 40)):
                        found = m
                        if direction == 0:
                            b = m
                        else:
                            a = m
                    else:
                        if direction == 0:
                            a = m
                        else:
                            b = m
                return found
            if not is_real_at(fm, sp.Float(lower, 40)):
                lower = narrow(lower, x0, 0)
                if lower is None:
                    out.append(("error", 27))
                    continue
            if not is_real_at(fm, sp.Float(upper, 40)):
                upper = narrow(x0, upper, 1)
                if upper is None:
                    out.append(("error", 27))
                    continue
        else:
            first = mp.mpf(sp.N(pts[0], 40))
            last = mp.mpf(sp.N(pts[-1], 40))
            d = (last - first) / (len(pts) - 1)
            lower, upper = first - d, last + d
        # y fit from 155 samples
        fl = sp.lambdify(X, fm, modules="mpmath")
        xdot = (upper - lower) / 154
        lo = hi = None
        pole_values = [mp.mpf(sp.N(q, 40)) for q in pts if q in poles]
        for i in range(155):
            x = lower + i * xdot
            if x != 0 and mp.floor(mp.log10(abs(x))) < mp.floor(mp.log10(abs(xdot))) - 8:
                x = mp.mpf(0)
            # a sample meant to fall on a pole point is skipped like the pole
            if any(abs(x - q) <= abs(xdot) * mp.mpf("1e-9") for q in pole_values):
                continue
            try:
                y = fl(x)
            except (ZeroDivisionError, ValueError):
                continue
            if isinstance(y, mp.mpc):
                if abs(y.imag) > mp.mpf("1e-25"):
                    continue
                y = y.real
            if not mp.isfinite(y):
                continue
            lo = y if lo is None or y < lo else lo
            hi = y if hi is None or y > hi else hi
        if lo is None:
            yr = None
        elif lo == hi:
            yr = None
        else:
            yr = (lo - (hi - lo) / 8, hi + (hi - lo) / 8)
        vals = []
        for p in pts:
            v = fm.subs(X, p)
            vals.append(mp.mpf(sp.N(v, 40)) if (v.is_finite and v.is_real) else None)
        out.append(("ok", [mp.mpf(sp.N(p, 40)) for p in pts], vals, (lower, upper), yr))
    return out


def num(tok):
    t = re.sub(r"[\x80-\xff].", "e", tok).replace("e+", "e")
    try:
        return mp.mpf(t)
    except (ValueError, TypeError):
        return None


def close(a, b, rel=mp.mpf("1e-9"), absolute=mp.mpf("1e-11")):
    return a is not None and b is not None and abs(a - b) <= absolute + rel * max(abs(a), abs(b))


def judge(variants, out, graph_path=False):
    lines = [l for l in out.splitlines() if l.strip()]
    if graph_path:
        # the graph window's automatic view: only the view window is read;
        # an error (85, shown) leaves the view as it was (-7.7..7.7,
        # -3.8..3.8), judged honest when the model has an error too
        if lines and lines[0] == "x -7.7..7.7 y -3.8..3.8":
            if any(v[0] == "error" for v in variants):
                return "honest", "error as expected"
            return "honest-unexpected", "an error (the view unchanged) where the model has a view"
        lines.append("-999 -999")
    view = [l for l in lines if l.startswith("x ") and ".." in l]
    rows = [l for l in lines if not (l.startswith("x ") and ".." in l)]
    if not view or not rows or rows == ["no table"]:
        if all(v[0] == "error" for v in variants):
            return "honest", "error as expected"
        return "honest-unexpected", "no table where the model has one: " + " | ".join(lines)
    reasons = []
    for v in variants:
        if v[0] != "ok":
            reasons.append("model says error %s" % v[1])
            continue
        _, pts, vals, (lower, upper), yr = v
        if graph_path:
            rows = [""] * len(pts)
        if len(rows) != len(pts) and not graph_path:
            reasons.append("%d points shown, model %d (%s)" % (len(rows), len(pts), ", ".join(mp.nstr(p, 8) for p in pts)))
            continue
        bad = None
        for r, (line, p, fv) in enumerate(zip(rows, pts, vals) if not graph_path else []):
            toks = line.split()
            if not close(num(toks[0]), p):
                bad = "point %d x %s, truth %s" % (r, toks[0], mp.nstr(p, 15))
                break
            if fv is not None and not close(num(toks[1]), fv):
                bad = "point %d f %s, truth %s" % (r, toks[1], mp.nstr(fv, 15))
                break
        if bad:
            reasons.append(bad)
            continue
        m = re.match(r"x (\S+)\.\.(\S+) y (\S+)\.\.(\S+)", view[0])
        xl, xu, yl, yu = (num(t) for t in m.groups())
        span = abs(upper - lower)
        if not (close(xl, lower, absolute=span * mp.mpf("1e-10")) and close(xu, upper, absolute=span * mp.mpf("1e-10"))):
            reasons.append("view x %s..%s, truth %s..%s" % (m.group(1), m.group(2), mp.nstr(lower, 13), mp.nstr(upper, 13)))
            continue
        if yr is not None:
            ys = abs(yr[1] - yr[0])
            if not (close(yl, yr[0], rel=mp.mpf("1e-7"), absolute=ys * mp.mpf("1e-6")) and
                    close(yu, yr[1], rel=mp.mpf("1e-7"), absolute=ys * mp.mpf("1e-6"))):
                reasons.append("view y %s..%s, truth %s..%s" % (m.group(3), m.group(4), mp.nstr(yr[0], 13), mp.nstr(yr[1], 13)))
                continue
        return "right", ""
    return "wrong", "; ".join(reasons)


def script_of(f, degree_mode, with_second, graph_path=False):
    if graph_path:
        return "\n".join([
            "demo graph",
            "seed function 1 3123 " + calc_text(f),
            "seed flag 2 %d" % (0 if degree_mode else 1),
            "seed flag 11 0",
            "seed autoview 1",
            "command 3097",
            "command 9002",
        ]) + "\n"
    return "\n".join([
        "demo graph",
        "seed function 1 3123 " + calc_text(f),
        "seed flag 2 %d" % (0 if degree_mode else 1),
        "seed flag 10 %d" % (1 if with_second else 0),
        "seed flag 11 0",
        "seed flag 22 0",
        "seed autoview 1",
        "command 3103",
        "command 9002",
        "command 3110",
        "command 9005",
    ]) + "\n"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--out", default="summary_auto_view_volume.failures.jsonl")
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=200)
    ap.add_argument("--all", action="store_true", help="log every case, right and honest ones too")
    a = ap.parse_args()
    rng = random.Random(a.seed)
    binary = os.path.join(a.bin, "kitdemo")
    counts = {}
    with tempfile.TemporaryDirectory() as tmp, open(a.out, "w") as outf:
        for i in range(a.count):
            fam, f, degree_mode = build_function(rng)
            graph_path = rng.random() < 0.3
            with_second = graph_path or rng.random() < 0.5
            script = script_of(f, degree_mode, with_second, graph_path)
            try:
                variants = model(fam, f, degree_mode, with_second)
            except Exception as e:  # the model cannot judge this one
                counts["skip"] = counts.get("skip", 0) + 1
                outf.write(json.dumps({"i": i, "status": "skip", "why": repr(e)[:300], "f": calc_text(f)}) + "\n")
                continue
            path = os.path.join(tmp, "s.txt")
            open(path, "w", encoding="latin-1").write(script)
            try:
                p = subprocess.run([binary, "--script", path, "--png", os.path.join(tmp, "s.png")],
                                   capture_output=True, timeout=60)
                text = p.stdout.decode("latin-1")
                if b"bad seed" in p.stderr:
                    raise SystemExit("harness: " + p.stderr.decode())
                status, why = ("crash", "signal %d" % -p.returncode) if p.returncode < 0 else judge(variants, text, graph_path)
            except subprocess.TimeoutExpired:
                status, why, text = "hang", "over 60 s", ""
            counts[status] = counts.get(status, 0) + 1
            if a.all or status not in ("right", "honest"):
                outf.write(json.dumps({"i": i, "status": status, "why": why, "family": fam, "graph_path": graph_path,
                                       "f": calc_text(f), "script": script, "output": text}) + "\n")
                outf.flush()
    order = ["right", "wrong", "honest", "honest-unexpected", "hang", "crash", "skip"]
    print(" ".join("%s=%d" % (k, counts.get(k, 0)) for k in order))


if __name__ == "__main__":
    main()
