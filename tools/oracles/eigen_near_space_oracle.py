#!/usr/bin/env python3
"""Writes tools/oracles/matrix/eigennearspaces.txt: rational matrices with
eigenvalues 10^-12 to 10^-5 apart (near pairs, an exact double beside a near
value, symmetric or not) or a simple value 10^-4 to 10^-2 beside a Jordan
block, where every unit vector of the pair's plane has a
residual of about their distance, so that eigVc's columns must be judged by
their distance from the true eigenspace.

The eigenvalues and eigenspaces are SymPy's, exact; each eigenspace is
checked against the null space of A - t·I by mpmath's SVD at 80 digits and
written as an orthonormal basis. The test
(tools/casline/tests/eigen_near_space_vectors.cpp) matches eigVl's shown
values to the true ones, closest pairs first, and asks every eigVc column to
lie within 10^-6 of the eigenspace of its value.
Lines:
  nearspace <matrix> | <re im ; ... of each value, n> | <independent> |
            <basis of each value's eigenspace: vectors "re im ; ..." joined
             by & , one group per value, groups joined by />

Run:  python3 tools/oracles/eigen_near_space_oracle.py
"""
import os

import mpmath
import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "matrix", "eigennearspaces.txt")

E7 = "1/10000000"
HAND = [
    # A near pair split by 2·10^-7 about 1 and 0: eigVl shows 1 and
    # 0.9999999, and the first column was (0.5229, 0.8524), no eigenvector.
    "[[1,%s],[%s,1]]" % (E7, E7),
    "[[0,%s],[%s,0]]" % (E7, E7),
    "[[5,1/2000000],[1/2000000,5]]",
    # Not symmetric: -3 and -3.00000001.
    "[[(-37500001/12500000),(7/25000000)],[(-1/50000000),(-299999993/100000000)]]",
    # Symmetric: an exact double 1 beside 1.000001, and the same times 1000.
    "[[(9000001/9000000),(1/4500000),(1/4500000)],[(1/4500000),(2250001/2250000),(1/2250000)],"
    "[(1/4500000),(1/2250000),(2250001/2250000)]]",
    "[[(9000001/9000),(1/4500),(1/4500)],[(1/4500),(2250001/2250),(1/2250)],[(1/4500),(1/2250),(2250001/2250)]]",
    # Lower triangular: an exact double -1 beside -1 + 10^-7 and -1 + 10^-8.
    "[[-1,0,0],[0,-1,0],[-1/10000000,-1/10000000,-1+1/10000000]]",
    "[[-1,0,0],[0,-1,0],[-1/100000000,-1/100000000,-1+1/100000000]]",
    # Distinct values shown right, -4 beside -3.999999995.
    "[[(-4),(0),(0),(0)],[(-3500000001/100000000),(-799999999/200000000),(1799999997/200000000),"
    "(-2199999999/100000000)],[(-13),(0),(-1),(-8)],[(-2),(0),(0),(-5)]]",
    # Symmetric, a triple 0 beside -10^-5: a column taken from the
    # iteration's complex value was refused in Real mode (Non-Real Result).
    "[[(99999/625000),(1/750000),(-99999/625000),(150001/468750),(37499/468750)],[(1/750000),(-1/900000),"
    "(-1/750000),(-1/562500),(1/562500)],[(-99999/625000),(-1/750000),(99999/625000),(-150001/468750),"
    "(-37499/468750)],[(150001/468750),(-1/562500),(-150001/468750),(449998/703125),(112502/703125)],"
    "[(37499/468750),(1/562500),(-37499/468750),(112502/703125),(28123/703125)]]",
    # An exact double beside a near value whose second column came out as
    # a copy of the first: 0 beside 3·10^-5, 2 beside 2 + 10^-6, 0 beside
    # -10^-6 and -1 in a 4 x 4, and -1 beside -0.999997 in a 6 x 6.
    "[[0,0,-3/25000],[0,0,3/100000],[0,0,3/100000]]",
    "[[2,0,1/1000000],[0,2,1/1000000],[0,0,2+1/1000000]]",
    "[[0,0,0,0],[0,0,3/500000,-2],[0,0,-1/1000000,0],[0,0,0,-1]]",
    "[[(-1),(0),(0),(0),(0),(0)],[(0),(-1),(0),(0),(0),(16/5)],[(0),(0),(-999997/1000000),(0),(0),(3199997/1000000)],"
    "[(0),(0),(0),(11/5),(0),(0)],[(0),(0),(2999997/1000000),(-1/5),(2),(-3199997/1000000)],"
    "[(0),(0),(0),(0),(0),(11/5)]]",
    # J3(9/7) beside 9/7 - 3·10^-4: the simple value's column was a mix
    # from the block's generalised eigenspace with a residual of 5·10^-10.
    "[[(93/7),(-9),(6),(12)],[(-12),(51/7),(-5),(-10)],[(-120009/5000),(90009/5000),(-187521/17500),(-120009/5000)],"
    "[(-79991/10000),(29991/10000),(-14997/5000),(-329937/70000)]]",
    # J2(7/2) beside 3.5001: the block's second column lay 0.89 off every
    # eigenspace (the block has one vector, so it repeats it).
    "[[(7/2),(-63751/1250),(-52001/1000),(24),(1/5000)],[(-8),(281877/1250),(87001/500),(-191),(49999/2500)],"
    "[(6),(-432503/2500),(-267003/2000),(293/2),(-149997/10000)],[(-4),(138751/1250),(87001/1000),(-92),"
    "(49999/5000)],[(-2),(23),(11),(-63/2),(17/2)]]",
    # A double -4 beside -4.000000003 and -3.999999997, three values shown
    # as -4: distinct values, not a Jordan block's split, so each keeps the
    # vectors of its own eigenspace.
    "[[(-4),(0),(0),(0),(0),(128/7)],[(0),(-4),(0),(0),(0),(-128/7)],[(-3/125000000),(124/5),(-5760000003/200000000),(1550000003/125000000),(6200000003/100000000),(141600000231/3500000000)],"
    "[(-3/1000000000),(0),(0),(-3999999997/1000000000),(0),(3/250000000)],[(-9/1000000000),(62/5),(-6200000003/500000000),(6200000009/1000000000),(6750000003/250000000),(3100000003/125000000)],[(0),(0),(0),(0),(0),(4/7)]]",
    # An exact double beside a value 10^-10 and 10^-12 away, shown alike:
    # the space at their mean held the neighbour's vector, and a right
    # column of the double was replaced by one 5·10^-6 and 0.65 off.
    "[[(500),(-528),(-264),(498),(569999999983/5000000000),(-128)],[(0),(-5),(0),(0),(0),(0)],"
    "[(266),(-272),(-141),(266),(279999999993/5000000000),(-56)],[(-356),(376),(188),(-354),"
    "(-409999999987/5000000000),(96)],[(0),(0),(0),(0),(-50000000001/10000000000),(0)],"
    "[(32),(-32),(-16),(32),(15999999999/2000000000),(-13)]]",
    "[[(2749999999997/5500000000000),(3/5500000000000),(1/2750000000000)],[(9/11000000000000),"
    "(5499999999991/11000000000000),(-3/5500000000000)],[(-3/5500000000000),(3/5500000000000),"
    "(1375000000001/2750000000000)]]",
    # The same shown three times, the columns unit vectors off the double's
    # space and the neighbour without one: 4 beside 4 - 10^-12, -1 beside
    # -1.000000007.
    "[[(3999999999999/1000000000000),(1/500000000000),(1/1000000000000)],[0,4,0],[0,0,4]]",
    "[[(-125000007/125000000),(-49/1000000000),(49/500000000)],[(-7/125000000),(-1000000049/1000000000),"
    "(49/500000000)],[(-7/125000000),(-49/1000000000),(-499999951/500000000)]]",
    # -6/7 twice beside -6/7 - 10^-12: the neighbour's column lay 0.5 off.
    "[[(-5999999999993/7000000000000),(3/1000000000000),(1/500000000000)],[(-1/1000000000000),"
    "(-6000000000021/7000000000000),(-1/500000000000)],[(1/2000000000000),(3/2000000000000),"
    "(-5999999999993/7000000000000)]]",
]


def number_text(x):
    x = mpmath.mpf(x)
    return mpmath.nstr(x, 17, min_fixed=-300, max_fixed=300) if abs(x) > mpmath.mpf(10) ** -40 else "0"


def pair_text(z):
    z = mpmath.mpc(z)
    return number_text(z.real) + " " + number_text(z.imag)


def orthonormal(vectors):
    out = []
    for v in vectors:
        w = [mpmath.mpc(x) for x in v]
        for b in out:
            dot = sum(mpmath.conj(bi) * wi for bi, wi in zip(b, w))
            w = [wi - dot * bi for bi, wi in zip(b, w)]
        norm = mpmath.sqrt(sum(abs(x) ** 2 for x in w))
        out.append([x / norm for x in w])
    return out


def svd_null_dimension(m, t):
    """The null space of A - t·I by mpmath's SVD at 80 digits."""
    mpmath.mp.dps = 80
    n = m.shape[0]
    a = mpmath.matrix([[mpmath.mpmathify(sympy.N(m[r, c] - (t if r == c else 0), 90)) for c in range(n)]
                       for r in range(n)])
    s = mpmath.svd_c(a, compute_uv=False)
    dimension = sum(1 for k in range(n) if abs(s[k]) < mpmath.mpf(10) ** -60)
    mpmath.mp.dps = 40
    return dimension


def line_of(text):
    m = sympy.Matrix(sympy.sympify(text))
    n = m.shape[0]
    mpmath.mp.dps = 40
    roots = []
    groups = []
    independent = 0
    for value, multiplicity, vectors in m.eigenvects():
        assert svd_null_dimension(m, value) == len(vectors), text
        basis = orthonormal([[sympy.N(x, 50) for x in v] for v in vectors])
        independent += len(vectors)
        for _ in range(multiplicity):
            roots.append(pair_text(sympy.N(value, 50)))
            groups.append(" & ".join(" ; ".join(pair_text(x) for x in b) for b in basis))
    assert len(roots) == n
    return "nearspace %s | %s | %d | %s\n" % (text, " ; ".join(roots), independent, " / ".join(groups))


def main():
    with open(OUT, "w") as f:
        f.write("# generated by tools/oracles/eigen_near_space_oracle.py (SymPy, mpmath)\n")
        f.write("# values 10^-12 to 10^-5 apart: each eigVc column within 10^-6 of its value's eigenspace\n")
        for text in HAND:
            f.write(line_of(text))


if __name__ == "__main__":
    main()
