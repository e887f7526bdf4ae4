#!/usr/bin/env python3
"""Writes the meaning vectors of the algebra engine's command-line cases.

The printed form of a result is the engine's own, so these vectors do not
fix it: each case gives a command line and what it means, and the vector
holds the value of that meaning at a few random points. The test
(tools/casline/tests/oracle_vectors.cpp) runs the line through casline,
puts each point into the printed result and compares the values.

Input: tools/oracles/algebra/<topic>.cases, one case per line:

    expand((a+b)^3) :: (a+b)^3

  - left of " :: " the casline input, right of it the meaning as a SymPy
    expression (^ is read as a power; pi, E, I, sqrt, log, sin ...);
  - "# text" heads a group; "--option ..." lines (casline's options:
    --decimal, --complex, --angle deg ...) pass through and set the modes
    of the lines below; "@tol 1e-9" sets the relative tolerance of the
    decimal comparisons below it (default 1e-10); "@range positive" makes
    the points of the lines below positive ("@range any" undoes it);
    "@unevaluated <reason>" allows the next line's result to still hold
    the integral sign (for a closed form the calculator cannot write);
    blank lines are skipped.

Output: tools/oracles/algebra/<topic>.txt beside it (generated; do not
edit), one case per line:

    expand((a+b)^3) => (a=2/7 b=-3/5) -1331/42875 ; (a=5/3 b=1/4) 12167/1728

  - each "(assignments) value" is one point: the variables of the meaning
    get the rational values, and the meaning's value there is an exact
    rational "p/q", a decimal with 15 significant digits, or a complex
    value "[re, im]" of two such numbers; a case without variables has one
    point "()";
  - the directives and comments of the .cases file are kept; "@open" is
    put before an integral line whose meaning SymPy leaves as an integral
    (its result may then still hold the integral sign).

Each value is computed with SymPy (exactly, then to 30 digits with mpmath
where it is not rational) and checked against maxima at the same point when
maxima can evaluate the meaning: a disagreement stops the run, so a vector
is never written from one oracle alone where both can answer.

Needs python3-sympy, python3-mpmath and maxima (for generating only; the
vectors are committed).

Run:  python3 tools/oracles/algebra_oracle.py [topic ...]
      (every .cases file of tools/oracles/algebra/ when no topic is given)
"""

import glob
import os
import random
import re
import subprocess
import sys
import zlib

import mpmath
import sympy
from sympy.parsing.sympy_parser import parse_expr, standard_transformations, convert_xor, \
    implicit_multiplication_application

INTEGRAL_SIGN = "\u222b"
FOLDER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "algebra")
POINTS = 3
DIGITS = 15
TRANSFORMS = standard_transformations + (convert_xor, implicit_multiplication_application)
LOCALS = {"E": sympy.E, "I": sympy.I, "pi": sympy.pi, "ln": sympy.log, "abs": sympy.Abs,
          "real_root": sympy.real_root}


def meaning_of(text):
    return parse_expr(text, local_dict=dict(LOCALS), transformations=TRANSFORMS)


def number_text(value):
    """A real SymPy number as exact "p/q" or as a 15-digit decimal."""
    if value.is_Rational:
        return str(value)
    with mpmath.workdps(40):
        return mpmath.nstr(mpmath.mpf(sympy.N(value, 40)), DIGITS, min_fixed=1, max_fixed=0).replace("e", "E")


def value_text(value):
    value = sympy.nsimplify(value) if value.is_Float else value
    re_part, im_part = value.as_real_imag()
    re_part, im_part = sympy.simplify(re_part), sympy.simplify(im_part)
    if im_part == 0:
        return number_text(re_part)
    return "[%s, %s]" % (number_text(re_part), number_text(im_part))


def finite(value):
    if value.has(sympy.zoo, sympy.nan, sympy.oo, -sympy.oo):
        return False
    if value.is_finite is None and value.is_number:  # special functions: decide numerically
        return mpmath.isfinite(complex(sympy.N(value, 30)).real)
    return bool(value.is_finite)


def points_for(line, symbols, positive):
    """POINTS points of small non-zero rationals, the same on every run."""
    rng = random.Random(zlib.crc32(line.encode()))
    chosen = []
    while len(chosen) < (POINTS if symbols else 1):
        sign = 1 if positive else rng.choice([-1, 1])
        chosen.append({s: sympy.Rational(sign * rng.randint(1, 9), rng.randint(2, 9))
                       for s in symbols})
    return chosen


def to_maxima(expr):
    """The meaning in maxima's syntax, or None when it has no spelling there."""
    text = sympy.printing.str.sstr(expr).replace("**", "^")
    for sym, word in (("pi", "%pi"), ("E", "%e"), ("I", "%i"), ("Abs", "abs")):
        text = re.sub(r"\b%s\b" % sym, word, text)
    if re.search(r"\b(real_root|Piecewise|zoo|nan)\b", text):
        return None
    return text


def maxima_values(jobs):
    """Complex values of maxima for (expression, point) jobs; None where it
    gives no number."""
    if not jobs:
        return []
    lines = ["display2d:false$", "ratprint:false$"]
    for k, (text, point) in enumerate(jobs):
        subst = ",".join("%s=%s" % (s, v) for s, v in point.items())
        inner = "subst([%s], %s)" % (subst, text) if subst else text
        lines.append('errcatch(block([v], v: float(rectform(%s)), print("V%d", realpart(v), imagpart(v))))$'
                     % (inner, k))
    out = subprocess.run(["maxima", "--very-quiet", "--batch-string", "\n".join(lines)], capture_output=True,
                         text=True, timeout=600).stdout
    values = [None] * len(jobs)
    for match in re.finditer(r"^V(\d+) (\S+) (\S+)\s*$", out, re.M):
        try:
            values[int(match.group(1))] = complex(float(match.group(2)), float(match.group(3)))
        except ValueError:
            pass
    return values


def close(a, b):
    return abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b))


def generate(topic):
    source = os.path.join(FOLDER, topic + ".cases")
    out = ["# Generated by tools/oracles/algebra_oracle.py from %s.cases; do not edit." % topic]
    cases = []  # (index in out, input, [(point, value, sympy complex)])
    jobs = []
    job_owner = []
    positive = False
    unevaluated = False
    with open(source) as f:
        for number, raw in enumerate(f, 1):
            line = raw.rstrip("\n")
            stripped = line.strip()
            if stripped.startswith("@range "):
                positive = stripped.split()[1] == "positive"
                continue
            if not stripped or stripped.startswith("#") or stripped.startswith("--") or stripped.startswith("@"):
                if stripped:
                    out.append(stripped)
                    if stripped.startswith("@unevaluated"):
                        unevaluated = True
                continue
            if " :: " not in line:
                sys.exit("%s:%d: no ' :: ' between input and meaning" % (source, number))
            command, meaning_text = (part.strip() for part in line.split(" :: ", 1))
            meaning = meaning_of(meaning_text)
            # An integral line whose meaning SymPy cannot bring to a closed
            # form may stay an integral; any other must not (the test fails
            # a result that still holds the integral sign).
            if INTEGRAL_SIGN in command and meaning.has(sympy.Integral) and not unevaluated:
                out.append("@open")
            unevaluated = False
            symbols = sorted(meaning.free_symbols, key=lambda s: s.name)
            points = []
            for point in points_for(command, symbols, positive):
                tries = 0
                value = sympy.simplify(meaning.subs(point))
                while not finite(value):
                    tries += 1
                    if tries > 20:
                        sys.exit("%s:%d: no finite point found" % (source, number))
                    point = points_for(command + "#" * tries, symbols, positive)[0]
                    value = sympy.simplify(meaning.subs(point))
                points.append((point, value))
            maxima_text = to_maxima(meaning)
            if maxima_text is not None:
                for point, _ in points:
                    jobs.append((maxima_text, {s.name: "(%s)" % v for s, v in point.items()}))
                    job_owner.append((len(cases), len(jobs) - 1))
            cases.append((len(out), command, points, source, number))
            out.append(None)
    checks = maxima_values(jobs)
    per_case = {}
    compared = sum(1 for v in checks if v is not None)
    for case_index, job_index in job_owner:
        per_case.setdefault(case_index, []).append(checks[job_index])
    for case_index, (slot, command, points, where, number) in enumerate(cases):
        for (point, value), other in zip(points, per_case.get(case_index, [])):
            if other is None:
                continue
            mine = complex(sympy.N(value, 30))
            if not close(mine, other):
                sys.exit("%s:%d: SymPy and maxima disagree at %s: %r against %r" % (where, number, point, mine, other))
        shown = []
        for point, value in points:
            assignment = " ".join("%s=%s" % (s.name, v) for s, v in sorted(point.items(), key=lambda kv: kv[0].name))
            shown.append("(%s) %s" % (assignment, value_text(value)))
        out[slot] = "%s => %s" % (command, " ; ".join(shown))
    with open(os.path.join(FOLDER, topic + ".txt"), "w") as f:
        f.write("\n".join(out) + "\n")
    print("%s: %d cases, %d of their points checked against maxima" % (topic, len(cases), compared))


def main():
    topics = sys.argv[1:] or sorted(os.path.splitext(os.path.basename(p))[0]
                                    for p in glob.glob(os.path.join(FOLDER, "*.cases")))
    for topic in topics:
        generate(topic)


if __name__ == "__main__":
    main()
