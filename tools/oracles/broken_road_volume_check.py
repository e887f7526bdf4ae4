#!/usr/bin/env python3
"""Volume check of four families of lines that used to end casline or show
Internal Error, each judged against mpmath:

  signum   signum(b^(c+d*i)) in Complex mode, b in 2, 3, 1/2, pi, e, -2, -3,
           5/3 and c, d small integers: the truth is z/|z| of the principal
           power (the unit is then the same in Radian and Degree mode, whose
           printed cos and sin take degrees).
  with     (a/x)^(p/q)|x op c and ((x-b)/(d-x))^(p/q)|x op c in Real and
           Complex mode: the answer is evaluated at points that meet the
           condition and compared with the principal power (Complex) or the
           real power (Real: an odd root of a negative value is real, an even
           one Non-Real).
  constn   sin^-1, cos^-1 and tanh^-1 of a*n+b with n the integer constant,
           Real mode, Standard, Decimal and approx: when one integer puts the
           argument in [-1, 1] the answer is the function there; when none
           does, Non-Real Result; when several do, the function must stay
           (any value is wrong).
  decpow   (+-m E-k)^n in Decimal mode for whole n: a value inside the double
           range is compared to 12 digits, one past it must be Overflow, one
           below it 0 (the engine's one rule for both).

Judging: right, wrong (a value shown as success that is not the truth, an
infinity for a finite value, a crash) and honest (an error or the line kept
as typed). With a second binary folder the lines right there and not in
the first are listed as regressions.

Run:  python3 tools/oracles/broken_road_volume_check.py --bin DIR [--base DIR]
          [--families signum,with,constn,decpow] [--write FILE]
--write FILE keeps, as a casline case file, the lines the base got wrong
(or that ended it; one in four of the with family) and one right line in
fifteen, each with what the new build prints and judged right there.
"""
import argparse
import itertools
import math
import re
import subprocess
import sys
from fractions import Fraction

import mpmath

mpmath.mp.dps = 40

# ---------------------------------------------------------------- running

def run_lines(binary, options, lines):
    """casline's output per line; a crash reruns the batch line by line, and a
    line that ends casline on its own answers CRASH."""
    out = []
    for start in range(0, len(lines), 40):
        batch = lines[start:start + 40]
        shown = run_batch(binary, options, batch)
        if shown is None:
            shown = []
            for line in batch:
                one = run_batch(binary, options, [line])
                shown.append("CRASH" if one is None else one[0])
        out.extend(shown)
    return out


def run_batch(binary, options, batch):
    try:
        p = subprocess.run([binary + "/casline"] + options, input="\n".join(batch) + "\n", capture_output=True,
                           text=True, timeout=120)
    except subprocess.TimeoutExpired:
        return None
    got = p.stdout.split("\n")
    # casline ends with 1 after a line that failed; a signal is a crash.
    if p.returncode not in (0, 1) or len(got) < len(batch):
        return None
    return got[:len(batch)]


# ---------------------------------------------------------------- reading answers

class V:
    """A value with its exact rational form where it has one, so that powers
    of negative bases can take the real odd root in Real mode."""
    real_mode = False

    def __init__(self, value, exact=None):
        self.value = value
        self.exact = exact

    @staticmethod
    def of(x):
        return x if isinstance(x, V) else V(mpmath.mpf(x), Fraction(x))

    def __add__(self, o):
        o = V.of(o)
        return V(self.value + o.value, self.exact + o.exact if self.exact is not None and o.exact is not None else None)

    __radd__ = __add__

    def __sub__(self, o):
        o = V.of(o)
        return V(self.value - o.value, self.exact - o.exact if self.exact is not None and o.exact is not None else None)

    def __rsub__(self, o):
        return V.of(o) - self

    def __mul__(self, o):
        o = V.of(o)
        return V(self.value * o.value, self.exact * o.exact if self.exact is not None and o.exact is not None else None)

    __rmul__ = __mul__

    def __truediv__(self, o):
        o = V.of(o)
        exact = None
        if self.exact is not None and o.exact is not None and o.exact != 0:
            exact = self.exact / o.exact
        return V(self.value / o.value, exact)

    def __rtruediv__(self, o):
        return V.of(o) / self

    def __neg__(self):
        return V(-self.value, -self.exact if self.exact is not None else None)

    def __pos__(self):
        return self

    def __pow__(self, o):
        o = V.of(o)
        b = self.value
        if o.exact is not None and o.exact.denominator == 1 and self.exact is not None:
            n = int(o.exact)
            if self.exact == 0 and n < 0:
                raise ZeroDivisionError
            e = self.exact ** n
            return V(mpmath.mpf(e.numerator) / e.denominator, e)
        if V.real_mode and o.exact is not None and mpmath.im(b) == 0 and mpmath.re(b) < 0:
            if o.exact.denominator % 2 == 1:
                magnitude = mpmath.power(-mpmath.re(b), o.value)
                return V(magnitude if o.exact.numerator % 2 == 0 else -magnitude)
            raise ValueError("non-real")
        return V(mpmath.power(mpmath.mpc(b) if mpmath.re(b) < 0 or mpmath.im(b) != 0 else b, o.value))

    def __rpow__(self, o):
        return V.of(o) ** self


def function(name, degree):
    def f(x):
        x = V.of(x).value
        if name in ("sin", "cos", "tan") and degree:
            x = x * mpmath.pi / 180
        value = {"sin": mpmath.sin, "cos": mpmath.cos, "tan": mpmath.tan, "ln": mpmath.log, "sqrt": mpmath.sqrt,
                 "abs": abs, "sinh": mpmath.sinh, "cosh": mpmath.cosh, "tanh": mpmath.tanh, "asin": mpmath.asin,
                 "acos": mpmath.acos, "atanh": mpmath.atanh, "atan": mpmath.atan}[name](x)
        if name in ("asin", "acos", "atan") and degree:
            value = value * 180 / mpmath.pi
        return V(value)
    return f


def shown_decimal(text):
    """A shown decimal; one that is the 10-digit rounding of a fraction of
    small denominator (a root's exponent, 0.3333333333) is taken as it."""
    exact = Fraction(text)
    near = exact.limit_denominator(60)
    if near != exact and abs(near - exact) <= Fraction(1, 10 ** 9) * max(1, abs(near)) and len(text) >= 11:
        exact = near
    return V(mpmath.mpf(exact.numerator) / exact.denominator, exact)


def evaluate(text, names, degree=False, real=False):
    """The value of a printed answer, or None when it cannot be read."""
    t = text.strip()
    if not t or t.startswith("ERROR") or "constn" in t or "∞" in t or t == "CRASH" or t == "Undefined":
        return None
    t = re.sub(r"(?<=[\d)])ⅈ", "*ⅈ", t)
    t = (t.replace("×", "*").replace("^", "**").replace("ⅈ", "I").replace("π", "PI").replace("ⅇ", "E")
          .replace("ℯ", "E").replace("√(", "sqrt(").replace("sin⁻¹", "asin").replace("cos⁻¹", "acos")
          .replace("tan⁻¹", "atan").replace("tanh⁻¹", "atanh").replace("ᴇ", "e").replace("−", "-"))
    if re.search(r"[^\w\s\.\+\-\*/\(\)]", t):
        return None
    t = re.sub(r"(?<![\w.])(\d+\.\d*(?:e[+-]?\d+)?|\d+e[+-]?\d+)", r"DEC('\1')", t)
    t = re.sub(r"(?<![\w.'])(\d+)(?![\w.'])", r"V.of(\1)", t)
    V.real_mode = real
    scope = {"V": V, "DEC": shown_decimal, "I": V(mpmath.mpc(0, 1)),
             "PI": V(mpmath.pi), "E": V(mpmath.e)}
    for name in ("sin", "cos", "tan", "ln", "sqrt", "abs", "sinh", "cosh", "tanh", "asin", "acos", "atanh",
                 "atan"):
        scope[name] = function(name, degree)
    scope.update(names)
    try:
        return eval(t, {"__builtins__": {}}, scope).value
    except Exception:
        return None


def digits_right(got, truth):
    """Each part of got is the part of truth to 13 significant digits."""
    got = mpmath.mpc(got)
    truth = mpmath.mpc(truth)
    for g, t in ((got.real, truth.real), (got.imag, truth.imag)):
        unit = mpmath.mpf(10) ** (mpmath.floor(mpmath.log10(abs(t))) - 12) if abs(t) > 1e-12 else mpmath.mpf(1e-13)
        if abs(g - t) > 1.5 * unit:
            return False
    return True


def close(a, b, tolerance):
    return abs(mpmath.mpc(a) - mpmath.mpc(b)) <= tolerance * max(1, abs(b))


# ---------------------------------------------------------------- families
# Each family yields (mode options, line, judge) with judge(shown) giving
# "right", "wrong" or "honest".

def signum_family():
    bases = {"2": 2, "3": 3, "1/2": mpmath.mpf(1) / 2, "π": mpmath.pi, "ℯ": mpmath.e, "-2": -2, "-3": -3,
             "5/3": mpmath.mpf(5) / 3}
    for (btext, b), c, d in itertools.product(bases.items(), range(-2, 3), [-9, -4, -2, -1, 1, 2, 5]):
        exponent = f"({c}+({d})*_i)" if c != 0 else f"(({d})*_i)"
        line = f"signum(({btext})^{exponent})" if btext[0] == "-" or "/" in btext else f"signum({btext}^{exponent})"
        z = mpmath.exp(mpmath.mpc(c, d) * mpmath.log(mpmath.mpc(b)))
        truth = z / abs(z)
        for options in (["--complex"], ["--complex", "--angle", "deg"], ["--complex", "--decimal"]):
            degree = "deg" in options

            def judge(shown, truth=truth, degree=degree):
                if shown == "CRASH" or "Internal" in shown:
                    return "wrong"
                value = evaluate(shown, {}, degree=degree)
                if value is None:
                    return "honest" if shown.startswith("ERROR") or "signum" in shown else "wrong"
                # Every shown digit: each part to 13 digits, a unit and a half at most.
                return "right" if digits_right(value, truth) else "wrong"
            yield options, line, judge


def with_family():
    exponents = ["1/2", "1/3", "1/5", "2/3", "3/4", "-1/2", "-1/3", "1/15", "0.5"]
    tops = ["-1", "1", "-2", "2", "-3", "(-3/2)", "5"]
    conditions = [(">", 0), (">", 3), (">=", 1), ("<", 0), ("<", -3), ("<=", -5), ("<", 4)]
    shapes = [(f"({a}/x)", lambda x, a=a: Fraction(a.strip("()")) / x) for a in tops]
    shapes += [("((1-x)/x)", lambda x: (1 - x) / x), ("((1-x)/(x-2))", lambda x: (1 - x) / (x - 2)),
               ("((x-1)/(2-x))", lambda x: (x - 1) / (2 - x)), ("((-x)/(x+1))", lambda x: -x / (x + 1)),
               ("((4-x)/(x-1))", lambda x: (4 - x) / (x - 1)), ("((x+2)/(-1-x))", lambda x: (x + 2) / (-1 - x))]
    for (text, value), p, (op, c) in itertools.product(shapes, exponents, conditions):
        line = f"{text}^({p})|x{op}{c}"
        points = [c + s for s in (Fraction(1, 2), Fraction(27, 10), Fraction(113, 10))] if op[0] == ">" else \
            [c - s for s in (Fraction(1, 2), Fraction(27, 10), Fraction(113, 10))]
        points = [x for x in points if x not in (0, 1, 2, -1)]
        exponent = Fraction(p) if "." not in p else Fraction(1, 2)
        for options in (["--complex"], [], ["--complex", "--decimal"], ["--decimal"]):
            real = "--complex" not in options

            # Decimal mode shows a result holding names to 10 digits.
            tolerance = 1e-9 if "--decimal" in options else 1e-11

            def judge(shown, points=points, exponent=exponent, value=value, real=real, tolerance=tolerance):
                if shown == "CRASH" or "Internal" in shown:
                    return "wrong"
                if shown.startswith("ERROR"):
                    return "honest"
                if "|" in shown:
                    shown = shown.split("|")[0]
                kept = False
                for x in points:
                    v = value(x)
                    got = evaluate(shown, {"x": V(mpmath.mpf(x.numerator) / x.denominator, x)}, real=real)
                    if real:
                        if v < 0 and exponent.denominator % 2 == 0:
                            # Non-Real there: only a form that is non-real there too may stand.
                            if got is not None:
                                return "wrong"
                            kept = True
                            continue
                        magnitude = mpmath.power(abs(mpmath.mpf(v.numerator) / v.denominator), exponent)
                        truth = -magnitude if v < 0 and exponent.numerator % 2 == 1 else magnitude
                    else:
                        truth = mpmath.power(mpmath.mpc(mpmath.mpf(v.numerator) / v.denominator), exponent)
                    if got is None or not close(got, truth, tolerance):
                        return "wrong"
                return "honest" if kept else "right"
            yield options, line, judge


def constn_family():
    for f, a, b in itertools.product(["sin⁻¹", "cos⁻¹", "tanh⁻¹"], [1, -1, 2, -2, 3, 5],
                                     ["0", "1", "-1", "2", "3", "7", "1/2", "5/2", "-3/2"]):
        arg = f"{a}*constn(1)+{b}"
        line = f"{f}({arg})"
        bf = Fraction(b)
        fits = [n for n in range(-20, 21) if -1 <= a * n + bf <= 1]
        fn = {"sin⁻¹": mpmath.asin, "cos⁻¹": mpmath.acos, "tanh⁻¹": mpmath.atanh}[f]
        for options, wrap in ((["--decimal"], "{}"), (["--decimal", "--angle", "deg"], "{}"), ([], "{}"),
                              ([], "approx({})")):
            degree = "deg" in options and f != "tanh⁻¹"

            def judge(shown, fits=fits, a=a, bf=bf, fn=fn, degree=degree):
                if shown == "CRASH" or "Internal" in shown:
                    return "wrong"
                if "constn" in shown:
                    return "honest"
                if len(fits) == 0:
                    return "right" if "Non-Real" in shown else ("honest" if shown.startswith("ERROR") else "wrong")
                if len(fits) > 1:
                    return "honest" if shown.startswith("ERROR") and "Non-Real" not in shown else "wrong"
                u = a * fits[0] + bf
                if abs(u) == 1 and fn is mpmath.atanh:
                    return "right" if "∞" in shown else ("honest" if shown.startswith("ERROR") else "wrong")
                truth = fn(mpmath.mpf(u.numerator) / u.denominator)
                if degree:
                    truth = truth * 180 / mpmath.pi
                got = evaluate(shown, {})
                if got is None:
                    return "honest" if shown.startswith("ERROR") else "wrong"
                return "right" if close(got, truth, 1e-11) else "wrong"
            yield options, wrap.format(line), judge


def decpow_family():
    double_max = Fraction(int(sys.float_info.max))
    double_min = Fraction(1, 10 ** 308)
    for m, k, sign, n in itertools.product(["1", "2", "7.5"], [10, 60, 100, 110, 120, 160, 200, 300],
                                           [1, -1], [-1, -2, -3, -4, -5, 2, 3]):
        x = sign * Fraction(m) / 10 ** k
        line = f"({'-' if sign < 0 else ''}{m}_E-{k})^({n})"
        truth = x ** n

        def judge(shown, truth=truth):
            if shown == "CRASH" or "Internal" in shown:
                return "wrong"
            if abs(truth) > double_max:
                return "right" if "Overflow" in shown else ("honest" if shown.startswith("ERROR") else "wrong")
            if abs(truth) < double_min:
                return "right" if shown.strip() == "0" else "wrong"
            got = evaluate(shown, {})
            if got is None:
                return "honest" if shown.startswith("ERROR") else "wrong"
            exact = mpmath.mpf(truth.numerator) / truth.denominator
            return "right" if close(got, exact, 1e-12) else "wrong"
        yield ["--decimal"], line, judge
        yield ["--decimal", "--complex"], line, judge


FAMILIES = {"signum": signum_family, "with": with_family, "constn": constn_family, "decpow": decpow_family}


def judge_build(binary, cases):
    by_mode = {}
    for options, line, judge in cases:
        by_mode.setdefault(tuple(options), []).append((line, judge))
    verdicts = {}
    for options, rows in by_mode.items():
        shown = run_lines(binary, list(options), [line for line, _ in rows])
        for (line, judge), text in zip(rows, shown):
            verdicts[(options, line)] = (judge(text), text)
    return verdicts


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    parser.add_argument("--base")
    parser.add_argument("--families", default=",".join(FAMILIES))
    parser.add_argument("--write")
    args = parser.parse_args()
    kept = []
    regressions = 0
    for family in args.families.split(","):
        cases = list(FAMILIES[family]())
        new = judge_build(args.bin, cases)
        base = judge_build(args.base, cases) if args.base else None
        for name, verdicts in (("new", new), ("base", base)):
            if verdicts is None:
                continue
            counts = {k: sum(1 for v, _ in verdicts.values() if v == k) for k in ("right", "wrong", "honest")}
            print(f"{family} {name}: {len(verdicts)} lines: right {counts['right']}, wrong {counts['wrong']}, "
                  f"honest {counts['honest']}")
        for key, (verdict, text) in new.items():
            if verdict == "wrong":
                print(f"  wrong now: {' '.join(key[0])} {key[1]} -> {text}")
            if base is not None and base[key][0] == "right" and verdict != "right":
                regressions += 1
                print(f"  REGRESSION: {' '.join(key[0])} {key[1]} -> {text} (base {base[key][1]})")
        if args.write and base is not None:
            # Every line the base got wrong, one in four for the large with
            # family, and one right line in fifteen.
            step = 4 if family == "with" else 1
            failed = 0
            for i, (key, (verdict, text)) in enumerate(new.items()):
                if verdict != "right":
                    continue
                if base[key][0] != "right":
                    failed += 1
                    if failed % step == 0:
                        kept.append((family, key, text))
                elif i % 15 == 0:
                    kept.append((family, key, text))
    print(f"regressions: {regressions}")
    if args.write:
        with open(args.write, "w") as out:
            out.write("# Written by tools/oracles/broken_road_volume_check.py --write: lines that\n"
                      "# ended casline, showed Internal Error or a wrong value, and a sample of\n"
                      "# right ones, each judged right against mpmath.\n")
            current = None
            for family, (options, line), text in kept:
                heading = (family, options)
                if heading != current:
                    out.write(f"\n# {family}\n")
                    out.write(" ".join(("--real", "--standard", "--angle rad") + options) + "\n")
                    current = heading
                out.write(f"{line} => {text}\n" if not text.startswith("ERROR :") else
                          f"{line} => error {text[len('ERROR :'):]}\n")
    return 1 if regressions else 0


if __name__ == "__main__":
    sys.exit(main())
