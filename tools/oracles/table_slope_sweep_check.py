#!/usr/bin/env python3
"""Number-table derivative cells in volume: the same dense tables built by
two kitdemo binaries (a base and a candidate), every derivative cell
judged against mpmath at 40 digits.

A cell is right when every digit it shows is right (half a unit of its last
shown digit, as the table rounds), an honest error when it reads Undefined
where the oracle has no derivative (a cusp, a jump, a pole, a vertical
tangent), an error cell when it reads Undefined where the oracle has one,
and wrong otherwise. Prints the counts per binary and every cell right in
the base but not in the candidate (a regression).

With --values the value cells are judged too (y, r, x(t) and y(t)), from
every stored digit: a value is right when it lies within a unit of its
last stored digit of the truth (a value whose terms cancel, 1 - sin x
beside a quarter turn, once kept noise there); --cancel takes only the
sweeps where terms cancel.

usage: table_slope_sweep_check.py BASE_KITDEMO BASE_LIBDIR CANDIDATE_KITDEMO [--quick | --near | --cancel |
       --degree | --whole | --only NAME] [--values] [--jobs N]

--degree takes the Degree sweeps over a trace's points (functions,
parametric and polar graphs): a trace's dy/dx readout is the same slope.
--whole takes the sweeps whose slopes lie between 1E9 and 1E10 (exp, x^4,
tan beside 90 degrees, dy/dx beside vertical tangents in degrees and of
x = t^3): a whole number's units are digits there, and a last 0 that is
none is wrong.
"""

import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

import mpmath as mp

mp.mp.dps = 40
THETA = "\xed\x6e"

# (name, kind y|pol|par, texts, angle 0 deg / 1 rad, start, end, step)
SWEEPS = [
    ("1mcos_r", "y", ["1-cos(x)"], 1, "-0.2", "0.2", "0.0001"),
    ("1mcos_d", "y", ["1-cos(x)"], 0, "-10", "10", "0.005"),
    ("1msin_d", "y", ["1-sin(x)"], 0, "80", "100", "0.005"),
    ("1msin_r", "y", ["1-sin(x)"], 1, "1.4", "1.7", "0.0001"),
    ("expm1", "y", ["exp(x)-1-x"], 1, "-0.2", "0.2", "0.0001"),
    ("ln1p", "y", ["ln(1+x)-x"], 1, "-0.2", "0.2", "0.0001"),
    ("tanmsin", "y", ["tan(x)-sin(x)"], 1, "-0.3", "0.3", "0.00015"),
    ("xmsin", "y", ["x-sin(x)"], 1, "-0.5", "0.5", "0.00025"),
    ("cosd2", "y", ["cos(x)-cos(2*x)"], 0, "-20", "20", "0.01"),
    ("cub", "y", ["(x-1)^3"], 1, "0.9", "1.1", "0.00005"),
    ("big", "y", ["x^2+1000000"], 1, "-2", "2", "0.001"),
    ("sin_d", "y", ["sin(x)"], 0, "-720", "720", "0.15"),
    ("tan_d", "y", ["tan(x)"], 0, "-450", "450", "0.1"),
    ("rat", "y", ["1/(x^2-2)"], 1, "-5", "4.998", "0.001"),
    ("abs", "y", ["abs(x-1/3)"], 1, "-2", "2", "0.0005"),
    ("sqrt", "y", ["x^(1/2)"], 1, "-1", "20", "0.0025"),
    ("sinx", "y", ["sin(x)/x"], 1, "-10", "9.996", "0.002"),
    ("exp", "y", ["exp(x)"], 1, "-30", "30", "0.01"),
    ("pol_1msin_d", "pol", ["1-sin(T)"], 0, "0", "360", "0.05"),
    # Beside 90 degrees dx/dtheta keeps a ten-thousandth of its terms: 87.1
    # and 92.9 once showed a last digit of dy/dx no estimate shared.
    ("pol_1msin_d90", "pol", ["1-sin(T)"], 0, "87", "93", "0.1"),
    ("pol_2pcos_r", "pol", ["2+cos(T)"], 1, "3.1", "3.18", "0.0001"),
    ("pol_2pcos_d", "pol", ["2+cos(T)"], 0, "170", "190", "0.01"),
    ("cyc_d", "par", ["t/60-sin(t)", "1-cos(t)"], 0, "-360", "360", "0.2"),
    ("cyc_r", "par", ["t-sin(t)", "1-cos(t)"], 1, "-1.5", "1.5", "0.001"),
    # Beside extrema in degrees the slope is a few millionths and the
    # values keep few digits of it: once "Error" at 0.01 and 0.03.
    ("cos_d0", "y", ["cos(x)"], 0, "-0.2", "0.2", "0.0005"),
    ("sin_d90", "y", ["sin(x)"], 0, "89.8", "90.2", "0.0005"),
    ("sin_d270", "y", ["sin(x)"], 0, "269.9", "270.1", "0.0005"),
    ("1mcos_d0", "y", ["1-cos(x)"], 0, "-0.1", "0.1", "0.0005"),
    ("1msin_d90n", "y", ["1-sin(x)"], 0, "89.9", "90.1", "0.0005"),
    ("sin2_d90", "y", ["sin(x)^2"], 0, "89.9", "90.1", "0.0005"),
    ("cos2x_d90", "y", ["cos(2*x)"], 0, "89.95", "90.05", "0.00025"),
    ("poly_d1", "y", ["x^2-2*x+5"], 0, "0.9", "1.1", "0.0005"),
    ("cubic_d1", "y", ["x^3-3*x"], 0, "0.99", "1.01", "0.00005"),
    ("tanmsin0", "y", ["tan(x)-sin(x)"], 1, "-0.003", "0.003", "0.00001"),
    # Vertical tangents: dx/dtheta (dx/dt) a small difference of terms
    # near 1, dy/dx a large quotient.
    ("pol_2pcos_r2", "pol", ["2+cos(T)"], 1, "3.13", "3.153", "0.0001"),
    ("pol_2pcos_d2", "pol", ["2+cos(T)"], 0, "179.5", "180.5", "0.005"),
    ("pol_1msin_d90f", "pol", ["1-sin(T)"], 0, "89.5", "90.5", "0.01"),
    ("par_circ_r", "par", ["cos(t)", "sin(t)"], 1, "-0.01", "0.01", "0.0001"),
    ("par_circ_d", "par", ["cos(t)", "sin(t)"], 0, "-1", "1", "0.01"),
    ("par_cube_r", "par", ["t^3", "t"], 1, "-0.01", "0.01", "0.0001"),
    # Beside the vertical tangent at a quarter turn dy/dx is some 1E+7:
    # once stored 18660000 for 18660269.79.
    ("pol_cos_r90", "pol", ["cos(T)"], 1, "1.5706", "1.571", "0.000002"),
    ("pol_cos3_r90", "pol", ["cos(3*T)"], 1, "1.5706", "1.571", "0.000002"),
    # x(t) and dy/dt are differences of parts near 1 there.
    ("par_1msin_r", "par", ["1-sin(t)", "cos(t)+t"], 1, "1.565", "1.576", "0.0001"),
    # Beside the cusp of 1 - sin theta: dx/dtheta is -cos^2 - (1 - sin) sin,
    # whose second term 13-digit steps lose (3.73E+7 for 2.488E+7), and in
    # degrees cells that once read Error where the slope exists.
    ("pol_1msin_r90", "pol", ["1-sin(T)"], 1, "1.5706", "1.571", "0.000002"),
    ("pol_1msin_d90c", "pol", ["1-sin(T)"], 0, "89.95", "90.05", "0.0005"),
    ("pol_1mcos_r0", "pol", ["1-cos(T)"], 1, "-0.0002", "0.0002", "0.000002"),
    ("pol_1mcos_d0", "pol", ["1-cos(T)"], 0, "-0.05", "0.05", "0.0005"),
    ("pol_cos3_d90", "pol", ["cos(3*T)"], 0, "89.99", "90.01", "0.0001"),
    ("par_1mcos_d", "par", ["1-cos(t)", "t-sin(t)"], 0, "-0.1", "0.1", "0.001"),
    ("par_1mcos_r", "par", ["1-cos(t)", "t-sin(t)"], 1, "-0.002", "0.002", "0.00002"),
    ("xmsin_c", "y", ["x-sin(x)"], 1, "-0.02", "0.02", "0.0002"),
    ("1msin_c", "y", ["1-sin(x)"], 1, "1.56", "1.58", "0.0001"),
    ("1msin_dc", "y", ["1-sin(x)"], 0, "89.5", "90.5", "0.005"),
    ("1mcos_dc", "y", ["1-cos(x)"], 0, "-0.5", "0.5", "0.005"),
    # Degree mode over the points a trace steps to (its readout dy/dx is
    # the same slope): functions, parametric pairs and polar graphs.
    ("deg_tan", "y", ["tan(x)"], 0, "-400", "400", "2.5"),
    ("deg_sincos", "y", ["sin(x)*cos(x)"], 0, "-385", "385", "1"),
    ("deg_xsin", "y", ["x*sin(x)"], 0, "-720", "720", "2.5"),
    ("deg_sin3", "y", ["sin(x)^3"], 0, "-360", "360", "1.25"),
    ("deg_csc", "y", ["1/sin(x)"], 0, "-385", "385", "1"),
    ("deg_mix", "y", ["cos(2*x)+sin(x/2)"], 0, "-720", "720", "2.5"),
    ("deg_circ", "par", ["cos(t)", "sin(t)"], 0, "0", "360", "1"),
    ("deg_astroid", "par", ["cos(t)^3", "sin(t)^3"], 0, "-360", "360", "2.5"),
    ("deg_lissa", "par", ["sin(2*t)", "cos(3*t)"], 0, "0", "360", "0.5"),
    ("deg_rose", "pol", ["cos(3*T)"], 0, "0", "360", "0.5"),
    ("deg_rose2", "pol", ["2*sin(2*T)"], 0, "-180", "180", "0.5"),
    ("deg_limacon", "pol", ["1+2*cos(T)"], 0, "0", "360", "0.5"),
    ("deg_spiral", "pol", ["T/90"], 0, "0", "720", "2.5"),
    ("deg_card", "pol", ["1-sin(T)"], 0, "-180", "180", "0.25"),
    # Beside the pole at 90 degrees slopes of many digits end just below a
    # tie (57.7540014983, 588150.311495): no 5 rounded up to in the cells.
    ("deg_sec90", "y", ["1/cos(x)"], 0, "89", "91", "0.001"),
    ("deg_tan90", "y", ["tan(x)"], 0, "89.99", "90.01", "0.00001"),
    # A cusp at 90 degrees whose one-sided slopes barely bend beside it:
    # within a hundredth of it their values part by a few units of the
    # 13th digit only, which once read as a cusp (Undefined).
    ("deg_sqrt90", "y", ["(1-sin(x))^(1/2)"], 0, "89.99", "90.01", "0.00001"),
    # Slopes from 1E9 to 1E10, whose plain form shows the units: a bound
    # that missed them once stored 4041977950 for 4041977947.2 (exp at
    # 22.12) and 6966333820 for 6966333824.9 (2 + cos theta at 179.97).
    ("whole_exp", "y", ["exp(x)"], 1, "20.7", "23", "0.001"),
    ("whole_x4", "y", ["x^4"], 1, "600", "700", "0.05"),
    ("whole_tan_d", "y", ["tan(x)"], 0, "89.9997", "89.99993", "0.0000005"),
    ("whole_pol_2pcos_d", "pol", ["2+cos(T)"], 0, "179.9", "180.1", "0.0005"),
    ("whole_pol_cos_d", "pol", ["cos(T)"], 0, "89.999", "90.001", "0.000005"),
    ("whole_par_cube", "par", ["t^3", "t"], 1, "-0.001", "0.001", "0.000005"),
    # Units the quotients' bound left unsure or on the wrong side of a tie:
    # exp at 21.905 stored 3260022710 for 3260022714.7, x^4 at 630.3
    # 1001617520 for 1001617520.508, tan at 89.999868 degrees 3288325271
    # for 3288325270.4995.
    ("whole_exp_wide", "y", ["exp(x)"], 1, "18.3", "23.5", "0.0013"),
    ("whole_x5", "y", ["x^5"], 1, "80", "670", "0.59"),
    ("whole_x3", "y", ["x^3"], 1, "5700", "57700", "52"),
    ("whole_tan_d_fine", "y", ["tan(x)"], 0, "89.99924", "89.9999924", "0.00000075"),
]
# The sweeps beside extrema in degrees and beside vertical tangents.
NEAR = {"cos_d0", "sin_d90", "sin_d270", "1mcos_d0", "1msin_d90n", "sin2_d90", "cos2x_d90", "poly_d1", "cubic_d1",
        "tanmsin0", "pol_2pcos_r2", "pol_2pcos_d2", "pol_1msin_d90f", "par_circ_r", "par_circ_d", "par_cube_r",
        "pol_1msin_d90", "pol_2pcos_r", "pol_2pcos_d", "pol_cos_r90", "pol_cos3_r90", "par_1msin_r"}
CANCEL = {"pol_1msin_r90", "pol_1msin_d90c", "pol_1mcos_r0", "pol_1mcos_d0", "pol_cos3_d90", "par_1mcos_d",
          "par_1mcos_r", "xmsin_c", "1msin_c", "1msin_dc", "1mcos_dc", "pol_cos3_r90", "pol_cos_r90",
          "pol_1msin_d90f", "1msin_d90n", "1mcos_r", "1msin_r", "par_1msin_r", "1mcos_d0", "tanmsin0"}
DEGREE = {name for name, *_ in SWEEPS if name.startswith("deg_")}
WHOLE = {name for name, *_ in SWEEPS if name.startswith("whole_")}
QUICK = {"1mcos_r", "expm1", "cyc_d", "pol_1msin_d", "pol_1msin_d90", "abs", "tan_d"}


def env_for(angle):
    conv = (lambda t: t * mp.pi / 180) if angle == 0 else (lambda t: t)
    return dict(sin=lambda t: mp.sin(conv(t)), cos=lambda t: mp.cos(conv(t)), tan=lambda t: mp.tan(conv(t)),
                exp=mp.exp, ln=mp.log, abs=abs)


def function(text, var, angle):
    env = env_for(angle)
    src = text.replace("^", "**").replace("T", "t")
    return lambda v: eval(src, env, {var: v, "t": v})


def shown_bound(s):
    m = re.match(r"^-?(\d+)(?:\.(\d+))?(?:E([+-]?\d+))?$", s)
    if not m:
        return None
    dec = len(m.group(2) or "")
    ex = int(m.group(3) or 0)
    if dec == 0 and ex == 0:
        # A whole number shows its digits to the units.
        return mp.mpf("0.5")
    return mp.mpf("0.5") * mp.mpf(10) ** (ex - dec)


def slope(f, x):
    """f'(x) where f is differentiable there, else None."""
    try:
        v = f(x)
        if mp.im(v) != 0:
            return None
        d = mp.diff(f, x)
        h = mp.mpf(10) ** -18
        left, right = (f(x) - f(x - h)) / h, (f(x + h) - f(x)) / h
        if abs(left - right) > mp.mpf(10) ** -6 * max(1, abs(left)):
            return None
        return mp.re(d)
    except (ZeroDivisionError, ValueError, OverflowError):
        return None


def script(kind, texts, angle, start, end, step, values=False):
    lines = ["demo graph"]
    if kind == "y":
        lines.append("seed function 1 3123 " + texts[0])
    elif kind == "pol":
        lines.append("seed function 1 3125 " + texts[0].replace("T", THETA))
    flag31 = {"y": 0, "par": 1, "pol": 2}[kind]
    lines += ["seed flag 2 %d" % angle, "seed flag 8 0", "seed flag 22 1", "seed flag 31 %d" % flag31,
              "seed real E42C " + start, "seed real E42D " + end, "seed real E42E " + step]
    if kind == "par":
        lines += ["command 208", "command 3124", "type " + texts[0], "key enter", "type " + texts[1], "key enter"]
    lines += ["command 3102", "command 9001"] + (["command 9005"] if values else [])
    return "\n".join(lines) + "\n"


def run(binary, libdir, text):
    with tempfile.TemporaryDirectory() as d:
        path = os.path.join(d, "s.txt")
        with open(path, "w", encoding="latin-1") as f:
            f.write(text)
        env = dict(os.environ)
        if libdir:
            env["LD_LIBRARY_PATH"] = libdir
        out = subprocess.run([binary, "--script", path, "--png", os.path.join(d, "s.png")], capture_output=True,
                             env=env, timeout=1800).stdout.decode("latin-1").replace("\xee\x03", "E")
    return [l.split() for l in out.splitlines() if l.strip() and not l.startswith("kitdemo")]


def oracle_cells(kind, texts, angle, t):
    """(column index in the dump row, oracle) of each derivative cell."""
    if kind == "y":
        return [(2, slope(function(texts[0], "x", angle), t))]
    if kind == "pol":
        r = function(texts[0], "t", angle)
        conv = (lambda v: v * mp.pi / 180) if angle == 0 else (lambda v: v)
        x = lambda v: r(v) * mp.cos(conv(v))
        y = lambda v: r(v) * mp.sin(conv(v))
        dr, dx, dy = slope(r, t), slope(x, t), slope(y, t)
        dydx = dy / dx if dx is not None and dy is not None and abs(dx) > mp.mpf(10) ** -25 else None
        return [(2, dr), (3, dydx)]
    fx, fy = function(texts[0], "t", angle), function(texts[1], "t", angle)
    dx, dy = slope(fx, t), slope(fy, t)
    dydx = dy / dx if dx is not None and dy is not None and abs(dx) > mp.mpf(10) ** -25 else None
    return [(3, dx), (4, dy), (5, dydx)]


def value_at(f, t):
    """f(t), or None where it has no value (1/sin x at 0)."""
    try:
        return f(t)
    except (ZeroDivisionError, ValueError):
        return None


def value_cells(kind, texts, angle, t):
    """(column index in the dump row, oracle) of each value cell."""
    if kind == "y":
        return [(1, value_at(function(texts[0], "x", angle), t))]
    if kind == "pol":
        return [(1, value_at(function(texts[0], "t", angle), t))]
    return [(1, value_at(function(texts[0], "t", angle), t)), (2, value_at(function(texts[1], "t", angle), t))]


def judge_value(s, truth):
    """A stored value: within a unit of its last stored digit of the truth."""
    if truth is None:
        return "honest" if s in ("Undefined", "Error") else "wrong"
    if s in ("Undefined", "Error"):
        return "error"
    b = shown_bound(s)
    if b is None:
        return "wrong"
    return "right" if abs(mp.mpf(s) - truth) <= 2 * b * mp.mpf("1.0001") + mp.mpf(10) ** -30 else "wrong"


def judge(s, truth):
    if s == "Undefined":
        return "honest" if truth is None else "error"
    if truth is None:
        return "wrong"
    b = shown_bound(s)
    if b is None:
        return "wrong"
    return "right" if abs(mp.mpf(s) - truth) <= b * mp.mpf("1.0001") + mp.mpf(10) ** -30 else "wrong"


def main():
    base, libdir, cand = sys.argv[1:4]
    quick = "--quick" in sys.argv
    near = "--near" in sys.argv
    only = sys.argv[sys.argv.index("--only") + 1] if "--only" in sys.argv else None
    cancel = "--cancel" in sys.argv
    degree = "--degree" in sys.argv
    whole = "--whole" in sys.argv
    values = "--values" in sys.argv
    jobs = int(sys.argv[sys.argv.index("--jobs") + 1]) if "--jobs" in sys.argv else 1
    totals = {"base": {}, "cand": {}}
    regressions = []
    chosen = [s for s in SWEEPS if not ((quick and s[0] not in QUICK) or (near and s[0] not in NEAR) or
                                        (cancel and s[0] not in CANCEL) or (degree and s[0] not in DEGREE) or
                                        (whole and s[0] not in WHOLE) or
                                        (only is not None and s[0] != only))]

    def both(sweep):
        text = script(*sweep[1:], values=values)
        return {"base": run(base, libdir, text), "cand": run(cand, "", text)}

    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        dumps = list(pool.map(both, chosen))
    for (name, kind, texts, angle, start, end, step), rows in zip(chosen, dumps):
        counts = {"base": {}, "cand": {}}
        # With --values the dump is the table twice: six decimals, then every
        # stored digit.
        half = {who: len(r) // 2 if values else len(r) for who, r in rows.items()}
        for i, (rb, rc) in enumerate(zip(rows["base"][:half["base"]], rows["cand"][:half["cand"]])):
            t = mp.mpf(start) + mp.mpf(step) * i
            cells = [(col, truth, judge, rb, rc) for col, truth in oracle_cells(kind, texts, angle, t)]
            if values:
                vb, vc = rows["base"][half["base"] + i], rows["cand"][half["cand"] + i]
                cells += [(col, truth, judge_value, vb, vc) for col, truth in value_cells(kind, texts, angle, t)]
            for col, truth, judging, rb_, rc_ in cells:
                verdict = {}
                for who, r in (("base", rb_), ("cand", rc_)):
                    v = judging(r[col], truth) if col < len(r) else "wrong"
                    verdict[who] = v
                    counts[who][v] = counts[who].get(v, 0) + 1
                if verdict["base"] in ("right", "honest") and verdict["cand"] != verdict["base"]:
                    regressions.append((name, rb_[0], col, rb_[col], rc_[col], truth))
                if verdict["cand"] not in ("right", "honest"):
                    print("  %s %s col %d: base %s cand %s truth %s" % (name, rc_[0], col, rb_[col], rc_[col],
                                                                      mp.nstr(truth, 12) if truth is not None else "none"))
        for who in counts:
            for k, v in counts[who].items():
                totals[who][k] = totals[who].get(k, 0) + v
        print("%s rows=%d base=%s cand=%s" % (name, len(rows["cand"]), counts["base"], counts["cand"]), flush=True)
    print("TOTAL base", totals["base"])
    print("TOTAL cand", totals["cand"])
    print("REGRESSIONS", len(regressions))
    for r in regressions:
        print("  ", r)


if __name__ == "__main__":
    main()
