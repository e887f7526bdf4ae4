#!/usr/bin/env python3
"""The conics G-Solve answers, from SymPy's diagonalisation of the conic.

Writes backup/apps/graph/conics/tests/data/conics_analysis.txt, read by the
conic analysis tests (conics_oracle_test.cpp). For every conic
A x^2 + B xy + C y^2 + D x + E y + F = 0 the quadratic form
[[A, B/2], [B/2, C]] is diagonalised exactly: its eigenvectors give the
axes, the centre solves the linear part (or, for a parabola, the vertex
comes from completing the square along the axis), and from there the
foci, vertices, centre, radius, asymptotes, directrix, axis of symmetry,
latus rectum and eccentricity follow. Nothing here uses the calculator's
rotation formulas.

Each line:  <equation>|<family>|<command>|<answer>
  family   parabola, circle, ellipse or hyperbola
  command  focus, vertex, center, radius, eccentricity, latus, directrix,
           symmetry, asymptotes
  answer   points "x,y;x,y" (a set), one value, or lines "a,b,c;a,b,c"
           meaning a*x + b*y = c with (a, b) a unit normal (a set)
Numbers to 20 significant digits. Equations are the engine's ASCII input.

Run without arguments: python3 tools/oracles/conics_analysis_oracle.py
"""

import os

import sympy as sp

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "backup", "apps", "graph", "conics",
                   "tests", "data", "conics_analysis.txt")

CONICS = [
    # axis-parallel ellipses, both orientations, one moved
    "x^2/9+y^2/4=1",
    "x^2/4+y^2/9=1",
    "(x-1)^2/16+(y+2)^2/4=1",
    # axis-parallel hyperbolas
    "x^2/4-y^2=1",
    "y^2/4-x^2/9=1",
    "(x+1)^2/9-(y-2)^2/16=1",
    # circles
    "(x-1)^2+(y+2)^2=9",
    "x^2+y^2-4*x+6*y-3=0",
    # parabolas opening up, down, right, left
    "y=x^2",
    "y=-2*x^2+4*x+1",
    "x=y^2+2*y",
    "x=-(y-1)^2/4+3",
    # turned conics: A = C (an exact quarter turn) and A != C (decimals)
    "x^2+x*y+y^2=1",
    "x^2+x*y+y^2+2*x-3*y-3=0",
    "2*x^2-3*x*y+2*y^2-x+4*y=7",
    "x^2+3*x*y+y^2=5",
    "-3*x^2+2*x*y-3*y^2+6*x+1=0",
    "5*x^2+4*x*y+2*y^2=6",
    "x*y=1",
    "3*x^2+10*x*y+3*y^2=8",
    "x^2-4*x*y-2*y^2=6",
    "x^2-2*x*y+y^2-x-y=0",
    "4*x^2-4*x*y+y^2-5*x=0",
    # turned parabolas with A^2 < C^2: the turned x^2 coefficient is the
    # zero one, and a decimal turn leaves it as a residue
    "x^2+8*x*y+16*y^2+2*x-3*y+1=0",
    "x^2-8*x*y+16*y^2+2*x-3*y+1=0",
    "x^2+6*x*y+9*y^2+2*x-y=1",
    "x^2-6*x*y+9*y^2+2*x-3*y+1=0",
    "-x^2+4*x*y-4*y^2+3*x+y=2",
    # turned hyperbolas with C = 0: one asymptote is vertical
    "2*x^2+3*x*y=5",
    "x^2-x*y=1",
    "x^2-x*y+x=1",
    "2*x^2+3*x*y+y=5",
]


def parse(equation):
    x, y = sp.symbols("x y", real=True)
    left, right = equation.replace("^", "**").split("=")
    poly = sp.Poly(sp.expand(sp.sympify(left, locals={"x": x, "y": y}) - sp.sympify(right, locals={"x": x, "y": y})),
                   x, y)
    c = lambda i, j: sp.nsimplify(poly.coeff_monomial(x**i * y**j))
    return c(2, 0), c(1, 1), c(0, 2), c(1, 0), c(0, 1), c(0, 0)


def unit(v):
    v = sp.Matrix(v)
    return sp.simplify(v / sp.sqrt(v.dot(v)))


def num(v):
    return sp.N(sp.simplify(v), 30)


def fmt(v):
    v = num(v)
    if abs(v) < sp.Float("1e-25"):
        v = sp.Integer(0)
    return sp.Float(v, 20).__format__(".19e") if v != 0 else "0"


def points(ps):
    return ";".join(fmt(p[0]) + "," + fmt(p[1]) for p in ps)


def line(normal, point):
    n = unit(normal)
    c = n.dot(sp.Matrix(point))
    return (n[0], n[1], c)


def lines(ls):
    return ";".join(fmt(a) + "," + fmt(b) + "," + fmt(c) for a, b, c in ls)


def eigen(M):
    pairs = []
    for value, _, vectors in M.eigenvects():
        for v in vectors:
            pairs.append((sp.simplify(value), unit(v)))
    return pairs


def analyse(equation):
    A, B, C, D, E, F = parse(equation)
    M = sp.Matrix([[A, B / 2], [B / 2, C]])
    g = sp.Matrix([D, E])
    out = []
    if sp.simplify(M.det()) == 0:
        (l0, v0), (l1, v1) = eigen(M)
        lam, vn, va = (l0, v0, v1) if l0 != 0 else (l1, v1, v0)
        p = g.dot(va)
        q = g.dot(vn)
        n0 = -q / (2 * lam)
        s0 = -(lam * n0**2 + q * n0 + F) / p
        k = -lam / p
        f = 1 / (4 * k)
        at = lambda s, n: list(s * va + n * vn)
        out.append(("focus", points([at(s0 + f, n0)])))
        out.append(("vertex", points([at(s0, n0)])))
        out.append(("directrix", lines([line(va, at(s0 - f, n0))])))
        out.append(("symmetry", lines([line(vn, at(s0, n0))])))
        out.append(("latus", fmt(sp.Abs(1 / k))))
        out.append(("eccentricity", "1"))
        return "parabola", out
    center = M.solve(-g / 2)
    Fc = sp.simplify(F + g.dot(center) / 2)
    (l0, v0), (l1, v1) = eigen(M)
    s0 = sp.simplify(-Fc / l0)
    s1 = sp.simplify(-Fc / l1)
    cp = list(center)
    out.append(("center", points([cp])))
    if s0 > 0 and s1 > 0:
        if sp.simplify(s0 - s1) == 0:
            out.append(("radius", fmt(sp.sqrt(s0))))
            return "circle", out
        (sm, vm), (sn, vs) = ((s0, v0), (s1, v1)) if s0 > s1 else ((s1, v1), (s0, v0))
        c = sp.sqrt(sm - sn)
        out.append(("focus", points([list(center + c * vm), list(center - c * vm)])))
        out.append(("vertex", points([list(center + sp.sqrt(sm) * vm), list(center - sp.sqrt(sm) * vm),
                                      list(center + sp.sqrt(sn) * vs), list(center - sp.sqrt(sn) * vs)])))
        out.append(("eccentricity", fmt(c / sp.sqrt(sm))))
        return "ellipse", out
    (st, vt), (sj, vj) = ((s0, v0), (s1, v1)) if s0 > 0 else ((s1, v1), (s0, v0))
    c = sp.sqrt(st - sj)
    out.append(("focus", points([list(center + c * vt), list(center - c * vt)])))
    out.append(("vertex", points([list(center + sp.sqrt(st) * vt), list(center - sp.sqrt(st) * vt)])))
    out.append(("eccentricity", fmt(c / sp.sqrt(st))))
    asymptotes = []
    for sign in (1, -1):
        d = sp.sqrt(st) * vt + sign * sp.sqrt(-sj) * vj
        asymptotes.append(line([-d[1], d[0]], cp))
    out.append(("asymptotes", lines(asymptotes)))
    return "hyperbola", out


def main():
    rows = ["# Conic analyses from SymPy; written by tools/oracles/conics_analysis_oracle.py"]
    for equation in CONICS:
        family, answers = analyse(equation)
        for command, answer in answers:
            rows.append(f"{equation}|{family}|{command}|{answer}")
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="ascii") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
