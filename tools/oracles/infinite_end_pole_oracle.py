#!/usr/bin/env python3
"""Writes tools/oracles/numeric/infinite_end_poles.txt: definite integrals

  tail      a + b/x^k (and a decaying term beside a constant: b e^(-x),
            b/(x^2+1), b x e^(-x)) from a bound to +-infinity, both ways
            round: a constant left under the integral diverges with its
            sign however the other term behaves (-1 + 1/x from 1 to
            infinity was Timed out), a lone decaying term converges when
            it falls faster than 1/x;
  pair      integrands that are no quotient of polynomials with rational
            coefficients and have two poles closer than 1E-11:
            1/((x-sqrt(s))(x-r)) with r a 13- or 14-digit decimal or
            sqrt(s) + 10^-m, (x-r)/(x-sqrt(s))^3, and
            1/((sin(x)-c)(sin(x)-c-10^-m)); a range holding a pole of odd
            order is Undefined, one with poles only at a bound the sign
            beside them;
  branch    Degree and Decimal and Complex: sqrt(cos x), sin x/sqrt(cos x),
            1/sqrt(cos x), cos x/sqrt(sin x) and sqrt(1-x^2) forms with a
            bound 1E-11 before or past the branch point (90, 180, 1):
            both parts of the complex value.

Truth: divergence from the poles' order and the signs beside them at 100
digits (sympy's limit for the tails), values by mpmath's quad split at the
branch points, at 40 digits.

Line: <casline input> => <want> <kind>, kind "exactly" (inf, -inf or
Undefined must print), "value" (a real), "complex" (want re,im) or
"nonreal" (Real mode must refuse).

    python3 tools/oracles/infinite_end_pole_oracle.py --write BASE.json NEW.json
        # writes the file: the rows the base casline missed and the mended
        # one gets right (their --check verdicts), and a sample
    python3 tools/oracles/infinite_end_pole_oracle.py --compare BASE NEW [-v]
        # the volume check: every row through both caslines, judged
        # (BASE or NEW may be the .json verdicts that --check BINARY FILE
        # saved)
"""
import os
import random
import subprocess
import sys

import mpmath as mp
import sympy as sp

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "numeric", "infinite_end_poles.txt")
mp.mp.dps = 40
X = sp.Symbol("x", real=True)

# Each mode with the share of the tail and pair rows it runs (CI and the
# volume check's time).
REAL_MODES = [("--angle rad --standard", 300), ("--angle rad --decimal", 300), ("--angle rad --decimal --complex", 250),
              ("--angle deg --decimal", 250)]


def sym(text):
    return sp.sympify(text.replace("^", "**").replace("_inf", "oo").replace("_e", "E"), locals={"x": X},
                      rational=True)


def fmt(v):
    return mp.nstr(v, 20, min_fixed=-3, max_fixed=6)


# ---- tails --------------------------------------------------------------

def tail_rows(rnd):
    out = []
    decays = [("%s/x", 1), ("%s/x^2", 2), ("%s/x^3", 3), ("%s/sqrt(x)", "1/2"), ("%s/x^(3/2)", "3/2"),
              ("%s*_e^(-x)", None), ("%s/(x^2+1)", None), ("%s*x*_e^(-x)", None), ("%s/(x+1)^2", None)]
    for a in ["-3", "-2", "-1", "-1/2", "0", "1/2", "1", "2", "3"]:
        for form, k in decays:
            for b in rnd.sample(["1", "-1", "2", "-3"], 2):
                term = form % b if not b.startswith("-") else form % ("(" + b + ")")
                text = term if a == "0" else ("%s+%s" % (a, term) if rnd.random() < 0.5 else
                                              "%s%s%s" % (term, "" if a.startswith("-") else "+", a))
                c = rnd.choice(["1", "2", "1/2", "3"])
                whole = k in (1, 2, 3) or form in ("%s/(x^2+1)",)
                ranges = [(c, "_inf"), ("_inf", c)]
                if whole:
                    ranges += [("-_inf", "-" + c), ("-" + c, "-_inf")]
                for lo, hi in ranges:
                    out.append(tail_truth(text, lo, hi))
    return out


def tail_truth(text, lower, upper):
    f = sym(text)
    a, b = sym(lower), sym(upper)
    lo, hi = (b, a) if (a == sp.oo or b == -sp.oo) else (a, b)
    F = sp.integrate(f, X, meijerg=False)
    value = sp.limit(F, X, hi, "-" if hi != sp.oo else "-") - sp.limit(F, X, lo, "+")
    if (lo, hi) != (a, b):
        value = -value
    line = "∫(%s,x,%s,%s)" % (text, lower, upper)
    if value in (sp.oo, -sp.oo):
        return line, "inf" if value == sp.oo else "-inf", "exactly"
    if value.has(sp.oo, sp.zoo, sp.nan) or not value.is_finite:
        return line, "Undefined", "exactly"
    return line, fmt(mp.mpf(sp.N(value, 45))), "value"


# ---- close pole pairs ---------------------------------------------------

def pole_verdict(f, poles, lo, hi):
    """Undefined, inf or -inf from f's signs and growth beside the poles in
    [lo, hi] (mpmath numbers, lo < hi); None when none lies there."""
    signs = set()
    with mp.workdps(110):
        for c in poles():
            if c < lo or c > hi:
                continue
            h = mp.mpf(10) ** -60
            left = f(c - h) if c > lo else None
            right = f(c + h) if c < hi else None
            for v, near in ((left, c - h * 10), (right, c + h * 10)):
                if v is not None:
                    # A pole: |f| grows at least tenfold as h falls tenfold.
                    assert abs(v) > 5 * abs(f(near)), (c, v)
            if left is not None and right is not None and mp.sign(left) != mp.sign(right):
                return "Undefined"
            for v in (left, right):
                if v is not None:
                    signs.add(int(mp.sign(v)))
    if not signs:
        return None
    if len(signs) > 1:
        return "Undefined"
    return "inf" if signs.pop() > 0 else "-inf"


def value_between(f, lo, hi, points):
    inner = sorted(p for p in points if lo < p < hi)
    return mp.quad(f, [lo] + inner + [hi], maxdegree=10)


def pair_rows(rnd):
    out = []
    cases = []
    for s in [2, 3, 5, 7]:
        for m in [11, 12, 13, 14]:
            cases.append(("1/((x-sqrt(%d))*(x-sqrt(%d)-10^(-%d)))" % (s, s, m),
                          lambda x, s=s, m=m: 1 / ((x - mp.sqrt(s)) * (x - mp.sqrt(s) - mp.mpf(10) ** -m)),
                          lambda s=s, m=m: [mp.sqrt(s), mp.sqrt(s) + mp.mpf(10) ** -m]))
        for digits in [13, 14]:
            r = mp.nstr(mp.sqrt(s), digits)
            cases.append(("1/(x-sqrt(%d))/(x-%s)" % (s, r),
                          lambda x, s=s, r=r: 1 / ((x - mp.sqrt(s)) * (x - mp.mpf(r))),
                          lambda s=s, r=r: [mp.sqrt(s), mp.mpf(r)]))
            cases.append(("(x-%s)/(x-sqrt(%d))^3" % (r, s),
                          lambda x, s=s, r=r: (x - mp.mpf(r)) / (x - mp.sqrt(s)) ** 3, lambda s=s: [mp.sqrt(s)]))
            cases.append(("(x-%s)/(x-sqrt(%d))^2" % (r, s),
                          lambda x, s=s, r=r: (x - mp.mpf(r)) / (x - mp.sqrt(s)) ** 2, lambda s=s: [mp.sqrt(s)]))
    for name in ["1/2", "1/3", "-1/2"]:
        for m in [12, 13, 14]:
            def poles(name=name, m=m):
                c, e = mp.mpf(sym(name)), mp.mpf(10) ** -m
                out = []
                for k in range(-2, 3):
                    for base in (mp.asin(c), mp.pi - mp.asin(c), mp.asin(c + e), mp.pi - mp.asin(c + e)):
                        out.append(base + 2 * mp.pi * k)
                return out
            cases.append(("1/((sin(x)-(%s))*(sin(x)-(%s)-10^(-%d)))" % (name, name, m),
                          lambda x, name=name, m=m: 1 / ((mp.sin(x) - mp.mpf(sym(name))) *
                                                         (mp.sin(x) - mp.mpf(sym(name)) - mp.mpf(10) ** -m)),
                          poles))
    for text, f, poles in cases:
        p = min(p for p in poles() if p > 0)
        for lower, upper in [("0", "2"), ("0", "3/2" if p < 1.5 else "5/2"), ("-1", "0"), ("2", "0"),
                             (mp.nstr(p - mp.mpf("0.5"), 4), mp.nstr(p + mp.mpf("0.5"), 4)),
                             ("0", mp.nstr(p - mp.mpf("0.01"), 5)), (mp.nstr(p + mp.mpf("0.01"), 5), "3")]:
            a, b = mp.mpf(sym(lower)), mp.mpf(sym(upper))
            lo, hi = min(a, b), max(a, b)
            line = "∫(%s,x,%s,%s)" % (text, lower, upper)
            d = pole_verdict(f, poles, lo, hi)
            if d is not None:
                if a > b and d != "Undefined":
                    d = "-inf" if d == "inf" else "inf"
                out.append((line, d, "exactly"))
            else:
                v = value_between(f, lo, hi, poles())
                out.append((line, fmt(-v if a > b else v), "value"))
    return out


# ---- branch points in degrees -------------------------------------------

def branch_rows(rnd):
    out = []
    deg = mp.pi / 180
    forms = [("sqrt(cos(x))", lambda x: mp.sqrt(mp.cos(x * deg)), 90),
             ("sin(x)/sqrt(cos(x))", lambda x: mp.sin(x * deg) / mp.sqrt(mp.cos(x * deg)), 90),
             ("1/sqrt(cos(x))", lambda x: 1 / mp.sqrt(mp.cos(x * deg)), 90),
             ("cos(x)/sqrt(sin(x))", lambda x: mp.cos(x * deg) / mp.sqrt(mp.sin(x * deg)), 180),
             ("cos(x)*sqrt(sin(x))", lambda x: mp.cos(x * deg) * mp.sqrt(mp.sin(x * deg)), 180),
             ("sin(x)*sqrt(cos(x))", lambda x: mp.sin(x * deg) * mp.sqrt(mp.cos(x * deg)), 90),
             ("sin(x)/sqrt(cos(x))", lambda x: mp.sin(x * deg) / mp.sqrt(mp.cos(x * deg)), -90),
             ("cos(x)/sqrt(sin(x))", lambda x: mp.cos(x * deg) / mp.sqrt(mp.sin(x * deg)), 0),
             ("x/sqrt(1-x^2)", lambda x: x / mp.sqrt(1 - x * x), 1),
             ("sqrt(1-x^2)", lambda x: mp.sqrt(1 - x * x), 1),
             ("1/sqrt(1-x^2)", lambda x: 1 / mp.sqrt(1 - x * x), 1),
             ("x*sqrt(x^2-1)", lambda x: x * mp.sqrt(x * x - 1), 1)]
    for text, f, point in forms:
        for m in [10, 11, 12]:
            for side in ["+", "-"]:
                end = "%d%s10^(-%d)" % (point, side, m)
                e = mp.mpf(10) ** -m
                endv = point + e if side == "+" else point - e
                start = {90: "0", -90: "0", 180: "90", 0: "90", 1: "0"}[point]
                for lower, upper in [(start, end), (end, start)]:
                    a = mp.mpf(sym(lower)) if lower != end else endv
                    b = mp.mpf(sym(upper)) if upper != end else endv
                    lo, hi = min(a, b), max(a, b)
                    def g(x, f=f):
                        # A node that rounds onto the branch point weighs
                        # nothing; its value there does not exist.
                        try:
                            return f(x)
                        except ZeroDivisionError:
                            return mp.mpf(0)
                    with mp.workdps(60):
                        v = mp.quad(g, sorted({lo, hi, mp.mpf(point)} if lo < point < hi else {lo, hi}))
                    if a > b:
                        v = -v
                    out.append(("∫(%s,x,%s,%s)" % (text, lower, upper), v))
    return out


def rows(seed=8202):
    rnd = random.Random(seed)
    real = tail_rows(rnd) + pair_rows(rnd)
    blocks = []
    for mode, share in REAL_MODES:
        blocks.append((mode, ["%s => %s %s" % r for r in random.Random(mode).sample(real, min(share, len(real)))]))
    branch = branch_rows(rnd)
    for mode in ["--angle deg --decimal --complex", "--angle deg --standard --complex", "--angle deg --decimal --real"]:
        block = []
        for line, v in branch:
            nonreal = abs(mp.im(v)) > mp.mpf(10) ** -30
            if "--complex" in mode:
                block.append("%s => %s,%s complex" % (line, fmt(mp.re(v)), fmt(mp.im(v))))
            elif nonreal:
                block.append("%s => Undefined nonreal" % line)
            else:
                block.append("%s => %s value" % (line, fmt(mp.re(v))))
        if block:
            blocks.append((mode, block))
    return blocks


# ---- the volume check ---------------------------------------------------

# Processes at once, and the seconds a line alone may take: on a shared
# machine ORACLE_WORKERS=2, and a shorter wait where a family is known to
# hang.
WORKERS = int(os.environ.get("ORACLE_WORKERS", "6"))
LINE_SECONDS = int(os.environ.get("ORACLE_LINE_SECONDS", "30"))


def run(binary, options, lines, batch=10):
    """casline's answer to each line: batches of lines through one process,
    a batch whose answers do not come out one a line again line by line, so
    that no line's output can shift another's."""
    from concurrent.futures import ThreadPoolExecutor
    env = dict(os.environ, LD_LIBRARY_PATH=os.path.dirname(os.path.abspath(binary)))

    def some(chunk):
        try:
            done = subprocess.run([binary] + options.split(), input="\n".join(chunk) + "\n", capture_output=True,
                                  text=True, timeout=4 * LINE_SECONDS, env=env)
        except subprocess.TimeoutExpired:
            return None
        out = done.stdout.split("\n")[:-1]
        if done.returncode not in (0, 1) or len(out) != len(chunk):
            return None
        return [o.strip() for o in out]

    def one(line):
        try:
            done = subprocess.run([binary] + options.split(), input=line + "\n", capture_output=True, text=True,
                                  timeout=LINE_SECONDS, env=env)
        except subprocess.TimeoutExpired:
            return "TIMEOUT"
        if done.returncode not in (0, 1):
            return "CRASH %d" % done.returncode
        return " / ".join(done.stdout.strip().split("\n"))

    def chunked(chunk):
        answers = some(chunk)
        return answers if answers is not None else [one(line) for line in chunk]

    chunks = [lines[i:i + batch] for i in range(0, len(lines), batch)]
    with ThreadPoolExecutor(WORKERS) as pool:
        return [a for answers in pool.map(chunked, chunks) for a in answers]


def parse_parts(text):
    """(re, im, unit) of a printed decimal or complex decimal, else None."""
    t = text.replace("\u2212", "-").replace("\u1d07", "e").replace(" ", "")
    if not t or t.startswith("ERROR") or t.startswith("\u222b"):
        return None
    try:
        if t.endswith("\u2148"):
            body = t[:-1]
            cut = max(body.rfind("+", 1), body.rfind("-", 1))
            while cut > 0 and body[cut - 1] == "e":
                cut = max(body.rfind("+", 1, cut - 1), body.rfind("-", 1, cut - 1))
            if cut <= 0:
                im = body if body not in ("", "-") else body + "1"
                return mp.mpf(0), mp.mpf(im), unit_of(im)
            re, im = body[:cut], body[cut:]
            if im in ("+", "-"):
                im += "1"
            return mp.mpf(re), mp.mpf(im), max(unit_of(re), unit_of(im))
        return mp.mpf(t), mp.mpf(0), unit_of(t)
    except (ValueError, TypeError):
        return None


def unit_of(t):
    mant, _, exp = t.lstrip("+-").partition("e")
    decimals = len(mant.split(".")[1]) if "." in mant else 0
    return mp.mpf(10) ** (-decimals + (int(exp) if exp else 0))


def judge(want, kind, shown, parts):
    """'right', 'wrong' or 'honest' (an error or the integral held)."""
    s = shown.replace("\u2212", "-")
    if s.startswith("\u222b") or s == "TIMEOUT":
        return "honest"
    if kind == "exactly":
        if s == {"inf": "\u221e", "-inf": "-\u221e", "Undefined": "Undefined"}[want]:
            return "right"
        if s.startswith("ERROR") or (s == "Undefined" and want != "Undefined"):
            return "honest"
        return "wrong"
    if kind == "nonreal":
        if "Non-Real" in s:
            return "right"
        return "honest" if s.startswith("ERROR") else "wrong"
    if s.startswith("ERROR"):
        return "honest"
    if parts is None:
        return "wrong"
    re, im, unit = parts
    if kind == "value":
        wr, wi = mp.mpf(want), mp.mpf(0)
    else:
        wr, wi = (mp.mpf(p) for p in want.split(","))
    size = max(abs(wr), abs(wi), 1)
    # Each part to its own size: a wrong small imaginary part is wrong even
    # beside a large real one; one the digits shown cannot hold is not.
    ok_re = abs(re - wr) <= max(unit, mp.mpf(10) ** -8 * max(abs(wr), 1))
    ok_im = abs(im - wi) <= max(unit, mp.mpf(10) ** -8 * abs(wi), mp.mpf(10) ** -11 * size)
    return "right" if ok_re and ok_im else "wrong"


def check(binary, blocks):
    verdicts = {}
    for directive, block in blocks:
        inputs = [line.split(" => ")[0].replace("∫(", "_int(") for line in block]
        shown = run(binary, directive.replace("--standard", ""), inputs)
        unit = "--angle deg" if "deg" in directive else "--angle rad"
        # Only exact forms need their value; the rest are read as shown.
        exact = [i for i, s in enumerate(shown) if s and parse_parts(s) is None and not s.startswith("ERROR") and
                 not s.startswith("\u222b") and s not in ("TIMEOUT", "Undefined", "\u221e", "-\u221e")]
        values = list(shown)
        for i, v in zip(exact, run(binary, unit + " --decimal --complex",
                                   [shown[i].replace("\u1d07", "_E") for i in exact])):
            values[i] = v
        for line, s, v in zip(block, shown, values):
            want, kind = line.split(" => ")[1].split(" ")
            verdicts[(directive, line)] = (judge(want, kind, s, parse_parts(v)), s)
    return verdicts


def verdicts_of(binary, blocks):
    """check(binary), or the verdicts saved by --check in a .json file."""
    import json
    if binary.endswith(".json"):
        with open(binary) as f:
            return {tuple(k.split(" || ")): tuple(v) for k, v in json.load(f).items()}
    return check(binary, blocks)


def compare(base, mine, blocks, verbose):
    a = verdicts_of(base, blocks)
    b = verdicts_of(mine, blocks)
    totals = {"base": {}, "mine": {}}
    regressions = 0
    for key in a:
        for name, table in (("base", a), ("mine", b)):
            totals[name][table[key][0]] = totals[name].get(table[key][0], 0) + 1
        if a[key][0] == "right" and b[key][0] != "right":
            regressions += 1
            print("REGRESSION %s | %s | base %s | now %s" % (key[0], key[1], a[key][1][:70], b[key][1][:70]))
        elif verbose and b[key][0] != "right":
            print("%s %s | %s | base %s | now %s" % (b[key][0], key[0], key[1], a[key][1][:70], b[key][1][:70]))
    for name in ("base", "mine"):
        print(name, " ".join("%s %d" % kv for kv in sorted(totals[name].items())))
    print("lines:", len(a), "regressions:", regressions)


def committed(blocks, rnd, base=None, mine=None):
    """The rows a test runs: those the base casline got wrong or left and
    the mended one gets right (their verdicts as --check saved them), and a
    modest sample of the rows both get right. Rows the mended one still
    misses are left out: they are the report's open list."""
    out = []
    for directive, block in blocks:
        if base is None or mine is None:
            missed, rest = [], list(block)
        else:
            verdict = lambda table, line: table.get((directive, line), ("",))[0]
            missed = [line for line in block if verdict(base, line) != "right" and verdict(mine, line) == "right"]
            rest = [line for line in block if verdict(base, line) == "right" and verdict(mine, line) == "right"]
        # An exact value beside a close pole pair cancels to 1E-11 of its
        # terms: 13-digit steps cannot read it back.
        if "--standard" in directive:
            rest = [line for line in rest if not ("sqrt(" in line and line.endswith(" value"))]
        # CI time: at most 60 of the missed rows a block.
        missed = sorted(rnd.sample(missed, min(len(missed), 60)))
        out.append((directive, missed + sorted(rnd.sample(rest, min(len(rest), 12)))))
    return out


def main():
    # --rows-cache FILE keeps the rows between runs (sympy takes minutes).
    cache = sys.argv[sys.argv.index("--rows-cache") + 1] if "--rows-cache" in sys.argv else None
    if cache and os.path.exists(cache):
        import json
        with open(cache) as f:
            blocks = [tuple(b) for b in json.load(f)]
    else:
        blocks = rows()
        if cache:
            import json
            with open(cache, "w") as f:
                json.dump(blocks, f)
    if len(sys.argv) > 3 and sys.argv[1] == "--check":
        import json
        with open(sys.argv[3], "w") as f:
            json.dump({" || ".join(k): v for k, v in check(sys.argv[2], blocks).items()}, f)
        return
    if len(sys.argv) > 3 and sys.argv[1] == "--compare":
        compare(sys.argv[2], sys.argv[3], blocks, "-v" in sys.argv)
        return
    if len(sys.argv) > 1 and sys.argv[1] == "--all":
        for directive, block in blocks:
            print(directive)
            print("\n".join(block))
        return
    writing = len(sys.argv) > 3 and sys.argv[1] == "--write"
    base = verdicts_of(sys.argv[2], blocks) if writing else None
    mine = verdicts_of(sys.argv[3], blocks) if writing else None
    with open(OUT, "w") as f:
        f.write("# Generated by tools/oracles/infinite_end_pole_oracle.py; do not edit.\n")
        for directive, block in committed(blocks, random.Random(8203), base, mine):
            f.write(directive + "\n")
            for line in block:
                f.write(line + "\n")


if __name__ == "__main__":
    main()
