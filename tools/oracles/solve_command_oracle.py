#!/usr/bin/env python3
"""Writes tools/oracles/solve/solve.txt from tools/oracles/solve/solve.cases.

Each case line is "<casline input> :: <equation in SymPy syntax>" (the
unknown is x; a case line may start with "--complex" to ask for every
complex root). SymPy's solveset over the reals (or the complexes) gives the
finite solution set, written as the sorted real values to 15 digits:
    <casline input> => v1 ; v2 ; ...
(an empty right side: no solution). Complex values are written [re,im].
A meaning may end with "in LO HI": the real domain is then the open
interval (LO, HI), for equations that are defined only there (SymPy's
solveset would otherwise keep roots where a logarithm is not real).
tools/casline/tests/solve_vectors.cpp runs each input through casline,
approximates the answer and compares the two sets within 1e-9.
Run with python3-sympy:  python3 tools/oracles/solve_command_oracle.py
"""
import os

import sympy as sp

HERE = os.path.dirname(os.path.abspath(__file__))
CASES = os.path.join(HERE, "solve", "solve.cases")
OUT = os.path.join(HERE, "solve", "solve.txt")

x = sp.Symbol("x")


def values(equation, domain):
    lhs, rhs = equation.split("=", 1) if "=" in equation else (equation, "0")
    expr = sp.sympify(lhs.replace("^", "**"), locals={"x": x, "ln": sp.log, "e": sp.E}) - sp.sympify(
        rhs.replace("^", "**"), locals={"x": x, "ln": sp.log, "e": sp.E})
    found = sp.solveset(expr, x, domain=domain)
    if found == sp.S.EmptySet:
        return []
    if not isinstance(found, sp.FiniteSet):
        raise ValueError("not a finite set: %s" % equation)
    out = []
    for v in found:
        c = complex(sp.N(v, 30))
        out.append((c.real, c.imag))
    out.sort()
    return out


def text(v):
    re, im = v
    if abs(im) < 1e-14:
        return "%.15g" % re
    return "[%.15g,%.15g]" % (re, im)


def main():
    lines = []
    with open(CASES, encoding="utf-8") as cases:
        for raw in cases:
            line = raw.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                lines.append(line)
                continue
            complex_mode = line.startswith("--complex ")
            if complex_mode:
                line = line[len("--complex "):]
            command, meaning = [part.strip() for part in line.split("::")]
            domain = sp.S.Complexes if complex_mode else sp.S.Reals
            if " in " in meaning:
                meaning, bounds = meaning.split(" in ")
                lo, hi = [sp.sympify(b) for b in bounds.split()]
                domain = sp.Interval.open(lo, hi)
            found = values(meaning, domain)
            prefix = "--complex " if complex_mode else ""
            lines.append("%s%s => %s" % (prefix, command, " ; ".join(text(v) for v in found)))
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
