#!/usr/bin/env python3
"""Volume check of sums and products of int, intg, frac and mod of the index
over numeric and symbolic ranges, read back after the answer (ans|n=v) and
put in at once (Σ(...)|n=v), and of products and sums of rational terms
over ranges between names that may meet a pole or a zero factor; sympy and
direct exact sums as the oracle. Writer of
backup/algebra/tests/cases/number_part_sum_oracle.txt.

Lines (seeded): Σ and Π of number parts of k/q (q = 2 to 12, and 5k/7,
-k/3, squares, products with k) over short, long and reversed numeric
ranges, 1..n, 0..n, n..n+2, n..n+3, n-1..n+5; each range of names also
answered and then read back at a few whole values of n. Beside them the
lines of product_range_volume_check.py (Π and Σ of rational terms with
poles and zeros over numeric and symbolic ranges) and the same terms over
ranges that grow with their name (n..2n, n+1..2n, n..3n, 2n..3n+1), also
read back. Standard, Decimal, Assistant and Decimal Assistant.

Judging: a held sign or an error is honest. A number is compared exactly
(Standard) or with the true value rounded half up to 13 digits (Decimal):
a read-back 0.5000000000007 for 1/2 is wrong. An answer with names is
compared with the explicit sum at whole values of its names (that of
sum_pole_range_volume_check.py); in a decimal answer a number part that
holds a name and a decimal of a fraction no 13 digits hold (0.1666666667 of
1/6) is wrong, since read back it steps at the wrong values.

Run:  python3 tools/oracles/number_part_sum_volume_check.py NEW BASE [--write] [--mode=NAME]
(--mode=NAME --write per mode, then --join). --lines=readback --out=PATH
writes the read-backs of closed forms (ans, at once, a stored name) to a
case file of their own (--lines=decimal_value: put in at a value typed
with a decimal point, and number parts of closed forms read back); --mode= also takes decimal_complex, decimal_degree
and standard_complex_degree.
"""
import decimal
import os
import re
import random
import sys

import sympy

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import derivative_lines_volume_check as lines_check  # noqa: E402
import product_range_volume_check as product_check  # noqa: E402
import sum_pole_range_volume_check as pole_check  # noqa: E402
from sum_pole_range_volume_check import K, N, PARTS, HELD, convention, read, evaluate, undefined  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "tests", "cases", "number_part_sum_oracle.txt")
MODES = {"standard": [], "decimal": ["--decimal"], "assistant": ["--display", "assistant"],
         "assistant_decimal": ["--decimal", "--display", "assistant"]}
# Run only when named with --mode=NAME (the read-backs in the other units).
MORE_MODES = {"decimal_complex": ["--decimal", "--complex"], "decimal_degree": ["--decimal", "--angle", "deg"],
              "standard_complex_degree": ["--complex", "--angle", "deg"]}
lines_check.MODES.update(MODES)
lines_check.MODES.update(MORE_MODES)
DIRECTIVES = {"standard": "--standard\n--real\n--display algebra\n", "decimal": "--decimal\n--real\n--display algebra\n",
              "assistant": "--standard\n--real\n--display assistant\n",
              "assistant_decimal": "--decimal\n--real\n--display assistant\n",
              "decimal_complex": "--decimal\n--complex\n--angle rad\n--display algebra\n",
              "decimal_degree": "--decimal\n--real\n--angle deg\n--display algebra\n",
              "standard_complex_degree": "--standard\n--complex\n--angle deg\n--display algebra\n"}
rng = random.Random(32)


def part(name, arg):
    return PARTS[name](arg)


STEP_TERMS = [(f"{p}(k/{q})", part(p, K / q)) for p in ("frac", "int", "intg") for q in (2, 3, 4, 5, 6, 7, 8, 9, 12)]
STEP_TERMS += [("int(5k/7)", part("int", 5 * K / 7)), ("frac(5k/7)", part("frac", 5 * K / 7)),
               ("intg(-k/3)", part("intg", -K / 3)), ("frac(-k/6)", part("frac", -K / 6)),
               ("frac(k/6)^2", part("frac", K / 6)**2), ("k*frac(k/3)", K * part("frac", K / 3)),
               ("int(k/3)+frac(k/4)", part("int", K / 3) + part("frac", K / 4)), ("mod(k,3)", sympy.Mod(K, 3)),
               ("mod(k/3,1)", sympy.Mod(K / 3, 1)), ("intg(2k/3)", part("intg", 2 * K / 3)),
               ("frac(3k/8)", part("frac", 3 * K / 8)), ("int(k/11)", part("int", K / 11))]
STEP_PRODUCTS = [("int(k/3)+1", part("int", K / 3) + 1), ("frac(k/6)+1", part("frac", K / 6) + 1),
                 ("intg(k/7)+2", part("intg", K / 7) + 2), ("frac(k/2)+1", part("frac", K / 2) + 1)]
NUMERIC = ((1, 4), (-5, 3), (0, 30), (2, 300), (7, 9), (6, 8), (5, 2))
NAMED = (("n", "n+2"), ("n", "n+3"), ("n-1", "n+5"), (1, "n"), (0, "n"))
GROWING = (("n", "2n"), ("n+1", "2n"), ("n", "3n"), ("2n", "3n+1"))


def ends_at(lo, hi, nv):
    return tuple(int(sympy.sympify(re.sub(r"(\d)n", r"\1*n", str(end))).subs(N, nv)) for end in (lo, hi))


def read_backs(sign, text, term, lo, hi, product, values, stored=False):
    """The sign, then ans|n=v; and the sign with |n=v at once; with stored,
    also the sign stored in a name, then name|n=v."""
    lines = []
    for nv in values:
        low, high = ends_at(lo, hi, nv)
        if high < low - 1:
            continue
        truth = ("num", (term, low, high, product))
        lines.append(("pair", f"{sign}({text},k,{lo},{hi})", None))
        lines.append(truth[:1] + (f"ans|n={nv}", truth[1]))
        lines.append(truth[:1] + (f"{sign}({text},k,{lo},{hi})|n={nv}", truth[1]))
        if stored:
            lines.append(("pair", f"{sign}({text},k,{lo},{hi})->ff", None))
            lines.append(truth[:1] + (f"ff|n={nv}", truth[1]))
    return lines


def step_lines():
    lines = []
    for sign, table in (("Σ", STEP_TERMS), ("Π", STEP_PRODUCTS)):
        product = sign == "Π"
        for text, term in table:
            for lo, hi in NUMERIC:
                lines.append(("num", f"{sign}({text},k,{lo},{hi})", (term, lo, hi, product)))
            for lo, hi in NAMED:
                kind = "upper" if isinstance(lo, int) else "lower"
                lines.append((kind, f"{sign}({text},k,{lo},{hi})", (term, lo, hi, product)))
                picks = rng.sample(range(-4, 15), 2) + [6, 7]
                lines += read_backs(sign, text, term, lo, hi, product, sorted(set(picks)))
    return lines


def growing_lines():
    lines = []
    for sign, table in (("Π", product_check.PRODUCTS), ("Σ", pole_check.RATIONAL)):
        product = sign == "Π"
        for text, term in table:
            for lo, hi in GROWING:
                lines.append(("lower", f"{sign}({text},k,{lo},{hi})",
                              (term, lo.replace("2n", "2*n"), hi.replace("2n", "2*n").replace("3n", "3*n"), product)))
            for lo, hi in (("n", "2n"), ("n", "n+3"), ("n-2", "n+1")):
                lines += read_backs(sign, text, term, lo, hi, product, (-2, 0, 1, 3))
    return lines


# Terms whose closed forms over ranges of names are read back at whole
# values: telescoping and polynomial sums, products of rational factors.
READ_BACK_SUMS = [("k/(k+1)-(k-1)/k", K / (K + 1) - (K - 1) / K), ("1/(k*(k+1))", 1 / (K * (K + 1))),
                  ("1/(k^2-1)", 1 / (K**2 - 1)), ("1/((2k-1)*(2k+1))", 1 / ((2 * K - 1) * (2 * K + 1))),
                  ("1/((k+4)*(k+5))", 1 / ((K + 4) * (K + 5))), ("k^2", K**2), ("k^3/7", K**3 / 7),
                  ("(k+1)/3", (K + 1) / 3), ("1/(k*(k+2))", 1 / (K * (K + 2))),
                  ("(2k+1)/(k^2*(k+1)^2)", (2 * K + 1) / (K**2 * (K + 1)**2)),
                  ("k^3-k", K**3 - K), ("2k^2+k/3", 2 * K**2 + K / 3), ("(k^4+1)/12", (K**4 + 1) / 12),
                  ("2^k", 2**K), ("k*2^k", K * 2**K), ("(1/3)^k", sympy.Rational(1, 3)**K),
                  ("3^k/7", 3**K / 7), ("(2/3)^k", sympy.Rational(2, 3)**K)]
READ_BACK_PRODUCTS = [("(k+21)/k", (K + 21) / K), ("k/(k+18)", K / (K + 18)), ("1-1/k^2", 1 - 1 / K**2),
                      ("1+1/k", 1 + 1 / K), ("(k+2)/k", (K + 2) / K), ("(2k+1)/(2k-1)", (2 * K + 1) / (2 * K - 1)),
                      ("(k+7)/(k+3)", (K + 7) / (K + 3)), ("(k+13)/k", (K + 13) / K), ("k/(k+9)", K / (K + 9)),
                      ("(3k+1)/(3k-2)", (3 * K + 1) / (3 * K - 2)), ("1+2/k", 1 + 2 / K),
                      ("k/3", K / 3), ("(k+1)/7", (K + 1) / 7), ("2^k/3", 2**K / 3), ("(1/3)^k", sympy.Rational(1, 3)**K),
                      ("3*2^k", 3 * 2**K)]
READ_BACK_RANGES = (("2n", "3n+1"), ("1", "n"), ("n", "2n"), ("n+1", "3n"), ("2n", "4n-1"))
# The decimal_value family also over ranges a fixed length past a bound,
# whose closed forms over 7 or 9 keep a long whole factor (18!/7 has 12
# digits: read back, frac of it took it for a rounding).
DECIMAL_VALUE_RANGES = READ_BACK_RANGES + (("1", "n+2"), ("n", "n+9"))


def readback_lines():
    """Closed forms over ranges of names of polynomial, rational and
    geometric terms, each answered and then read back at whole values three
    ways (ans|n=v, the sign with |n=v at once, and a stored name): in
    Decimal the read-back must show the 13 digits of the exact sum or
    product."""
    lines = []
    for sign, table in (("Σ", READ_BACK_SUMS), ("Π", READ_BACK_PRODUCTS)):
        product = sign == "Π"
        for text, term in table:
            for lo, hi in READ_BACK_RANGES:
                lines += read_backs(sign, text, term, lo, hi, product, (-1, 0, 1, 2, 3, 5, 9), stored=True)
    return lines


def trunc(x):
    return sympy.sign(x) * sympy.floor(abs(x))


def decimal_value_lines():
    """The read-back closed forms put in at a whole value typed as a decimal
    (n=7.0, n=7.), at once and through ans, and int, intg and frac of a
    closed form over a number, answered and then read back: the bound and
    the part must still be worked out exactly."""
    lines = []
    for sign, table in (("Σ", READ_BACK_SUMS), ("Π", READ_BACK_PRODUCTS)):
        product = sign == "Π"
        for text, term in table:
            for lo, hi in DECIMAL_VALUE_RANGES:
                for nv in ((2, 5, 7) if (lo, hi) in READ_BACK_RANGES else (2, 7, 8)):
                    low, high = ends_at(lo, hi, nv)
                    if high < low - 1:
                        continue
                    truth = (term, low, high, product)
                    typed = f"{nv}.0" if (nv + len(text)) % 2 else f"{nv}."
                    lines.append(("num", f"{sign}({text},k,{lo},{hi})|n={typed}", truth))
                    lines.append(("pair", f"{sign}({text},k,{lo},{hi})", None))
                    lines.append(("num", f"ans|n={typed}", truth))
                    value = convention(*truth)
                    if undefined(value):
                        continue
                    for name, q in (("intg", 3), ("frac", 7), ("int", 9)):
                        whole = sympy.Rational(value) / q
                        part = {"intg": sympy.floor(whole), "int": trunc(whole), "frac": whole - trunc(whole)}[name]
                        lines.append(("pair", f"{name}({sign}({text},k,{lo},{hi})/{q})", None))
                        lines.append(("value", f"ans|n={nv}", part))
                        if (lo, hi) not in READ_BACK_RANGES:
                            lines.append(("pair", f"{name}({sign}({text},k,{lo},{hi})/{q})", None))
                            lines.append(("value", f"ans|n={nv}.0", part))
    return lines


def numeric_part_lines():
    """Products and sums of number parts of p*k/q over ranges of 11 to 41
    whole values: every digit of the product, Standard and Decimal."""
    lines = []
    fractions = sorted({(p, q) for q in range(2, 10) for p in range(1, 2 * q) if sympy.gcd(p, q) == 1})
    for p, q in fractions:
        kq = f"{p}k/{q}" if p > 1 else f"k/{q}"
        for part_name in ("int", "intg"):
            term = part(part_name, p * K / q) + 1
            text = f"{part_name}({kq})+1"
            for lo, hi in ((0, 24), (1, 30), (0, 40), (3, 17)):
                lines.append(("num", f"Π({text},k,{lo},{hi})", (term, lo, hi, True)))
        term = part("frac", p * K / q) + 1
        lines.append(("num", f"Π(frac({kq})+1,k,0,24)", (term, 0, 24, True)))
        lines.append(("num", f"Σ(k*int({kq}),k,0,40)", (K * part("int", p * K / q), 0, 40, False)))
    return lines


def rounded13(value):
    with decimal.localcontext() as ctx:
        ctx.prec, ctx.rounding = 60, decimal.ROUND_HALF_UP
        exact = decimal.Decimal(value.p) / decimal.Decimal(value.q)
        if exact == 0:
            return exact
        ctx.prec = 13
        return +exact


def long_fraction(f):
    """A shown decimal of a fraction whose decimal does not end within 13
    digits (1/6, 5/7): read back, a number part of it steps at the wrong
    values."""
    r = sympy.nsimplify(abs(f), tolerance=1e-9, rational=True)
    if r.q == 1 or r.q > 1000:
        return False
    q = r.q
    for p in (2, 5):
        while q % p == 0:
            q //= p
    return q != 1


def steps_at_long_fraction(printed):
    """A number part whose argument, as printed, holds such a decimal (read
    from the text: worked out first, frac(0.1666666667*(1+6)) would hide it
    in 1.1666666669)."""
    for match in re.finditer(r"\b(int|intg|frac|mod)\(", printed):
        depth, end = 1, match.end()
        while end < len(printed) and depth:
            depth += {"(": 1, ")": -1}.get(printed[end], 0)
            end += 1
        if any(long_fraction(sympy.Float(d)) for d in re.findall(r"\d+\.\d+", printed[match.end():end])):
            return True
    return False


def judge(kind, truth, printed, mode):
    if truth is None or (kind != "value" and not truth) or any(h in printed for h in HELD):
        return "honest"
    decimal_mode = "decimal" in mode
    # a number part of such a decimal, left for later, steps wrongly
    if decimal_mode and steps_at_long_fraction(printed):
        return "wrong"
    if kind not in ("num", "value"):
        return pole_check.judge(kind, truth, printed, "decimal" if decimal_mode else mode)
    want = truth if kind == "value" else convention(*truth)
    if printed == "Undefined":
        return "right" if undefined(want) else "wrong"
    try:
        expr = read(printed)
        # an answer left as written (Assistant) is worked out as shown
        got = evaluate(expr, {})
        if undefined(want) or undefined(got):
            return "right" if undefined(want) and undefined(got) else "wrong"
        if got.free_symbols:
            return "wrong"
        if not got.has(sympy.Float):
            return "right" if sympy.simplify(got - want) == 0 else "wrong"
        if expr.is_Number:
            shown = decimal.Decimal(printed.replace("ᴇ", "E").replace("−", "-"))
            return "right" if shown == rounded13(sympy.Rational(want)) else "wrong"
        return "right" if lines_check.close(got, want, 1e-9) else "wrong"
    except Exception:  # noqa: BLE001 - an answer sympy cannot read is judged wrong
        return "wrong"


def main():
    if "--join" in sys.argv:
        target = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--out=")), OUT)
        pole_check.OUT = target
        pole_check.HEADER = "# Generated by tools/oracles/number_part_sum_volume_check.py; do not edit.\n"
        with open(target, "w", encoding="utf-8") as out:
            out.write(pole_check.HEADER)
            for mode in list(MODES) + list(MORE_MODES):
                if not os.path.exists(f"{target}.{mode}"):
                    continue
                with open(f"{target}.{mode}", encoding="utf-8") as section:
                    out.write(section.read())
                os.remove(f"{target}.{mode}")
        return
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    bins = {"new": args[0], "base": args[1]}
    for a in sys.argv[1:]:
        if a.startswith("--mode="):
            wanted = a.split("=", 1)[1]
            MODES.update(MORE_MODES)
            for name in list(MODES):
                if name != wanted:
                    del MODES[name]
    # --out=PATH writes the sample there instead (a family of its own)
    out_path = next((a.split("=", 1)[1] for a in sys.argv[1:] if a.startswith("--out=")), None)
    pole_check.falls_short = long_fraction
    families = {"step": step_lines, "growing": growing_lines, "product": product_check.product_lines,
                "sum": product_check.sum_lines, "readback": readback_lines, "numeric": numeric_part_lines,
                "decimal_value": decimal_value_lines}
    # --lines=NAME,NAME runs those families alone
    chosen = next((a.split("=", 1)[1].split(",") for a in sys.argv[1:] if a.startswith("--lines=")), list(families))
    lines = [line for name in chosen for line in families[name]()]
    inputs = [line for _, line, _ in lines]
    counts = {who: {"right": 0, "wrong": 0, "honest": 0} for who in bins}
    regressions, mended, kept = [], [], []
    judged = sum(1 for kind, _, _ in lines if kind != "pair")
    for mode in MODES:
        outs = {who: lines_check.run(path, mode, inputs) for who, path in bins.items()}
        for i, (kind, line, truth) in enumerate(lines):
            if kind == "pair":
                continue
            verdict = {who: judge(kind, truth, outs[who][i], mode) for who in bins}
            for who, v in verdict.items():
                counts[who][v] += 1
            new = outs["new"][i]
            # a read-back line is written with the line before it
            reads = line.startswith("ans|") or line.startswith("ff|")
            row = ((line, new),) if not reads else ((lines[i - 1][1], outs["new"][i - 1]), (line, new))
            if verdict["new"] != "right":
                print(f"{verdict['new'].upper()} [{mode}] {' ; '.join(l for l, _ in row)} => {new}")
            if verdict["base"] == "right" and verdict["new"] != "right":
                regressions.append((mode, row, outs["base"][i]))
            if verdict["new"] != "wrong" and verdict["base"] == "wrong":
                mended.append((mode, row))
            elif verdict["new"] == "right":
                kept.append((mode, row))
    print(f"lines: {judged * len(MODES)} judged ({len(lines) * len(MODES)} run)")
    for who, c in counts.items():
        print(f"{who}: right {c['right']}, wrong {c['wrong']}, honest {c['honest']}")
    print(f"right in base, not in new: {len(regressions)}")
    for mode, row, old in regressions:
        print(f"REGRESSION [{mode}] {' ; '.join(l for l, _ in row)}: base {old} / new {row[-1][1]}")
    print(f"mended (wrong in base, not in new): {len(mended)}")
    if "--write" in sys.argv:
        picked = rng.sample(mended, min(40, len(mended))) + rng.sample(kept, min(15, len(kept)))
        mode = next(iter(MODES))
        with open(f"{out_path or OUT}.{mode}", "w", encoding="utf-8") as out:
            out.write(DIRECTIVES[mode])
            what = ("closed forms over ranges of names read back (ans, at once, a stored name)" if out_path else
                    "number parts of the index and ranges between names, read back")
            out.write(f"# {what}, {mode}\n")
            for row in sorted({row for m, row in picked if m == mode}):
                for line, answer in row:
                    out.write(f"{line} => {answer}\n")


if __name__ == "__main__":
    main()
