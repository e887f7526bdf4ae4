#!/usr/bin/env python3
"""Volume check of tan^-1, sin, cos and tan of a typed decimal D less an
exact constant X that D nearly cancels, in Decimal mode and through approx
in Standard mode, in degrees and radians, against mpmath at 60 digits with
D read exactly as typed.

X is tan^-1(p+q*sqrt(n)), sqrt(n) or k*pi/q; D is X's value at 12 to 15
digits moved a few units of its last (the cancelling lines), or a value
far from X (the neighbours).

A line is right when it prints a real number whose every shown digit is
the truth's to within one unit of the last shown (13 at most; fewer where
the value's bounds fix fewer). A line that prints no number is wrong.

Prints per kind and setting the lines and the wrong ones; with a second
casline (the one before a change) also the lines right there and wrong in
the first.

Run:  python3 tools/oracles/arctan_cancel_volume_check.py build/bin/casline [old/casline] [--show N]
"""

import random
import re
import subprocess
import sys
from decimal import Decimal

import mpmath

mpmath.mp.dps = 60
SEED = 20261216
PER_KIND = 40


def typed(value, digits, step):
    """value at the given significant digits, moved step units of the last."""
    e = int(mpmath.floor(mpmath.log10(abs(value))))
    shift = digits - 1 - e
    q = int(mpmath.floor(abs(value) * mpmath.mpf(10) ** shift + mpmath.mpf(1) / 2)) + step
    text = format(Decimal(max(q, 1)).scaleb(-shift), "f")
    return ("-" if value < 0 else "") + text


def bracket(text):
    return "(%s)" % text if text.startswith("-") else text


def constant(rng, unit):
    """An exact constant: its text and value (angles in the unit)."""
    scale = 180 / mpmath.pi if unit == "deg" else 1
    form = rng.choice(["atan", "atan", "sqrt", "pi"])
    if form == "atan":
        p, q, n = rng.randint(-5, 5), rng.randint(1, 4), rng.choice([2, 3, 5, 6, 7])
        sign = "+" if q > 0 else ""
        return "tan\u207b\u00b9(%d%s%dsqrt(%d))" % (p, sign, q, n), mpmath.atan(p + q * mpmath.sqrt(n)) * scale
    if form == "sqrt":
        n = rng.choice([2, 3, 5, 6, 7, 10, 11, 13, 17, 3000])
        return "sqrt(%d)" % n, mpmath.sqrt(n)
    k, q = rng.randint(1, 9), rng.choice([2, 3, 4, 5, 6, 7, 9])
    return "%dpi/%d" % (k, q), k * mpmath.pi / q


def function_value(name, x, unit):
    angle = x * mpmath.pi / 180 if unit == "deg" else x
    if name == "tan\u207b\u00b9":
        return mpmath.atan(x) * (180 / mpmath.pi if unit == "deg" else 1)
    return {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan}[name](angle)


def lines_for(rng, unit):
    rows = []
    for kind, names in (("atan", ["tan\u207b\u00b9"]), ("trig", ["sin", "cos", "tan"])):
        for near in (True, False):
            made = 0
            while made < PER_KIND:
                text, x = constant(rng, unit)
                if abs(x) < mpmath.mpf("1e-3"):
                    continue
                d = typed(x, rng.randint(12, 15), rng.choice([-3, -2, -1, 1, 2, 3])) if near else \
                    typed(x * mpmath.mpf(rng.uniform(0.3, 1.7)) + rng.choice([-1, 1]), rng.randint(8, 14), 0)
                diff = mpmath.mpf(d) - x
                if diff == 0:
                    continue
                name = rng.choice(names)
                value = function_value(name, diff, unit)
                rows.append(("%s-%s" % (kind, "near" if near else "far"),
                             "%s(%s-(%s))" % (name, bracket(d), text), value))
                made += 1
    return rows


NUMBER = re.compile(r"^(-?)(\d*)\.?(\d*)(?:\u1d07(-?\d+))?$")


def right(shown, truth):
    m = NUMBER.match(shown.strip())
    if m is None or (m.group(2) + m.group(3)) == "":
        return False
    sign, whole, frac, exp = m.groups()
    digits = (whole + frac).lstrip("0")
    value = mpmath.mpf((sign + (whole or "0") + "." + (frac or "0")) + ("e" + exp if exp else ""))
    if value == 0:
        return truth == 0
    if not digits:
        return False
    lead = int(mpmath.floor(mpmath.log10(abs(value))))
    unit = mpmath.mpf(10) ** (lead - len(digits.rstrip("0") or "0") + 1)
    unit = max(unit, mpmath.mpf(10) ** (lead - 12))
    return abs(value - truth) <= unit * (1 + mpmath.mpf("1e-9"))


def run(casline, lines, unit, mode):
    args = [casline, "--angle", unit, "--decimal" if mode == "Decimal" else "--standard"]
    text = "\n".join(("approx(%s)" % l if mode == "Standard" else l) for l in lines) + "\n"
    out = subprocess.run(args, input=text, capture_output=True, text=True, timeout=600).stdout
    return out.split("\n")[:len(lines)]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    show = int(sys.argv[sys.argv.index("--show") + 1]) if "--show" in sys.argv else 0
    if "--show" in sys.argv:
        args.remove(str(show))
    new, old = args[0], args[1] if len(args) > 1 else None
    rng = random.Random(SEED)
    total = wrong_new = wrong_old = worse = 0
    for unit in ("deg", "rad"):
        rows = lines_for(rng, unit)
        for mode in ("Decimal", "Standard"):
            shown_new = run(new, [r[1] for r in rows], unit, mode)
            shown_old = run(old, [r[1] for r in rows], unit, mode) if old else None
            by_kind = {}
            for i, (kind, line, truth) in enumerate(rows):
                ok_new = right(shown_new[i], truth)
                ok_old = right(shown_old[i], truth) if old else True
                k = by_kind.setdefault(kind, [0, 0, 0, 0])
                k[0] += 1
                k[1] += not ok_new
                k[2] += not ok_old
                if old and ok_old and not ok_new:
                    k[3] += 1
                    print("WORSE %s %s: %s -> %s (truth %s)" % (unit, mode, line, shown_old[i], shown_new[i],
                                                                mpmath.nstr(truth, 15)))
                elif not ok_new and show > 0:
                    show -= 1
                    print("wrong %s %s: %s -> %s (truth %s)" % (unit, mode, line, shown_new[i],
                                                                mpmath.nstr(truth, 15)))
            for kind, (n, wn, wo, ws) in sorted(by_kind.items()):
                print("%s %s %-10s lines %4d  wrong now %4d%s" % (
                    unit, mode, kind, n, wn, "  wrong before %4d  worse %d" % (wo, ws) if old else ""))
                total += n
                wrong_new += wn
                wrong_old += wo
                worse += ws
    print("total %d  wrong now %d%s" % (total, wrong_new,
                                        "  wrong before %d  worse %d" % (wrong_old, worse) if old else ""))


if __name__ == "__main__":
    main()
