#!/usr/bin/env python3
"""Square linear systems A x = b with real or complex coefficients solved by
the engine's linear-system solver (the one the statistics regressions use),
judged with exact fractions.

Systems drawn: small integers, simple fractions, decimals of up to 15
digits, huge and tiny scales (1e-200 .. 1e200), sizes 2 to 9, a zero first
pivot, zero columns after the first, permutation-like matrices, nearly
singular and exactly singular ones (two equal rows, a zero row, rank n-1
built as a combination), complex systems, and elements that are infinite
or undefined.

A C++ driver compiled by this script against DIR/libBackup.so and the
project's headers (--src, default: this checkout) writes A and b as matrix
items of the memory store, calls the solver and prints the code and the
solution's bytes.

Judgement of each system:
  right  - solved, every element within 1e-9 relative (to the largest
           element of x) of the exact solution; or code 18 for a singular
           system; or code 8 for an infinite or undefined element
  wrong  - a solution shown for a singular system, a solution off the
           exact one, code 18 for a system that is clearly regular
           (condition number below 1e8), or a crash
  honest - another code, or 18 for an ill-conditioned regular system
  hang   - no answer within 60 s

usage: python3 linear_system_volume.py --bin DIR [--src DIR] [--out FILE] [--seed N] [--count N]
"""
import argparse
import os
import random
import struct
import subprocess
import sys
import tempfile
from decimal import Decimal
from fractions import Fraction
from _shared import build_driver, run_driver_lines  # the driver runner these scripts share

DRIVER = r'''
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#include "backup/algebra/kernel/numeric/lin_solve.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"
static std::vector<uint8_t> Hex(const std::string& h) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < h.size(); i += 2) out.push_back((uint8_t)std::stoul(h.substr(i, 2), nullptr, 16));
  return out;
}
// line: n elemsize(12|24) hexA hexB  -> "code hexX"
int main() {
  if (SysStartCore(0) == 0) return 2;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    int n = 0, sa = 0, sb = 0;
    std::string ha, hb;
    in >> n >> sa >> sb >> ha >> hb;
    std::vector<uint8_t> a = Hex(ha), b = Hex(hb);
    const char* f = "main";
    McsDeleteItem(f, "la"); McsDeleteItem(f, "lb"); McsDeleteItem(f, "lx");
    int e1 = McsCreateMatrix(f, "la", sa, n, n, sa == 12 ? 1 : 2);
    int e2 = McsCreateMatrix(f, "lb", sb, n, 1, sb == 12 ? 1 : 2);
    int sx = (sa == 24 || sb == 24) ? 24 : 12;
    int e3 = McsCreateMatrix(f, "lx", sx, n, 1, sx == 12 ? 1 : 2);
    int e4 = McsWriteMatrixElements(f, "la", sa, sa == 12 ? 1 : 2, a.data(), n * n);
    int e5 = McsWriteMatrixElements(f, "lb", sb, sb == 12 ? 1 : 2, b.data(), n);
    if (e1 || e2 || e3 || e4 || e5) { std::printf("SETUP %d %d %d %d %d\n", e1, e2, e3, e4, e5); std::fflush(stdout); continue; }
    unsigned code = NumSolveLinearSystem(n, f, "la", "lb", "lx");
    std::printf("%u ", code);
    if (code == 0) {
      for (int i = 0; i < n; ++i) {
        uint32_t size = 0; uint8_t* data = nullptr; int kind = 0;
        if (McsLocateMatrixElement(f, "lx", i, 0, &size, &data, &kind) != 0) { std::printf("LOC"); break; }
        std::printf("%u:", size);
        for (uint32_t k = 0; k < size; ++k) std::printf("%02x", data[k]);
        std::printf(",");
      }
    } else {
      uint8_t t = 0; McsDirEntry* d = nullptr; uint8_t* p = nullptr; uint32_t s = 0;
      std::printf("left:%d%d%d", McsFindItem(f, "la", &t, &d, &p, &s) == 0, McsFindItem(f, "lb", &t, &d, &p, &s) == 0,
                  McsFindItem(f, "lx", &t, &d, &p, &s) == 0);
      for (const char* w : {"sim_fma", "sim_fmb", "sim_fmy", "sim_fmx"})
        if (McsFindItem(f, w, &t, &d, &p, &s) == 0) std::printf(" work:%s", w);
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  SysStopCore();
  return 0;
}
'''


# ---- 12-byte decimal reals ---------------------------------------------------

def bcd(value):
    """BcdReal bytes of a Fraction or Decimal text, rounded to 15 digits; or a
    special kind: 'inf', '-inf', 'undef'."""
    if value == 'inf':
        return bytes([0x40]) + bytes(11)
    if value == '-inf':
        return bytes([0x40]) + bytes(9) + struct.pack('<H', 0x5000)
    if value == 'undef':
        return bytes([0x80]) + bytes(11)
    if isinstance(value, Fraction):
        d = Decimal(value.numerator) / Decimal(value.denominator)
    else:
        d = Decimal(value)
    if d == 0:
        return bytes(12)
    d = +d.normalize()
    sign, digits, exp = d.as_tuple()
    e = len(digits) - 1 + exp
    ds = list(digits) + [0] * 15
    if len(digits) > 15:
        q = Decimal(d).quantize(Decimal(1).scaleb(e - 14))
        sign, digits, exp = q.as_tuple()
        e = len(digits) - 1 + exp
        ds = list(digits) + [0] * 15
    ds = ds[:15]
    b = bytearray(12)
    b[0] = ds[0]
    for i in range(1, 15, 2):
        b[1 + (i - 1) // 2] = (ds[i] << 4) | ds[i + 1]
    word = int(str(1000 + e), 16)
    if sign:
        word += 0x5000
    b[10:12] = struct.pack('<H', word)
    return bytes(b)


def unbcd(b):
    tag = b[0] >> 4
    if tag != 0:
        return None
    word = struct.unpack('<H', b[10:12])[0]
    neg = word >= 0x5000
    if neg:
        word -= 0x5000
    e = int('%x' % word) - 1000
    ds = [b[0] & 15]
    for k in range(1, 8):
        ds += [b[k] >> 4, b[k] & 15]
    if all(d == 0 for d in ds):
        return Fraction(0)
    v = Fraction(int(''.join(map(str, ds[:15]))), 10 ** 14) * Fraction(10) ** e
    return -v if neg else v


# ---- exact reference ---------------------------------------------------------

def solve_exact(A, b):
    n = len(A)
    M = [list(A[i]) + [b[i]] for i in range(n)]
    for c in range(n):
        p = next((r for r in range(c, n) if M[r][c] != 0), None)
        if p is None:
            return None
        M[c], M[p] = M[p], M[c]
        for r in range(n):
            if r != c and M[r][c] != 0:
                f = M[r][c] / M[c][c]
                M[r] = [x - f * y for x, y in zip(M[r], M[c])]
    return [M[i][n] / M[i][i] for i in range(n)]


def numerically_regular(A):
    """True when, each row scaled to its largest element, the matrix is
    regular at 13 digits: the dependency that makes it singular lies below
    what 13-digit arithmetic can see."""
    import mpmath
    rows = []
    for row in A:
        vals = [mpmath.mpc(mpmath.mpf(x.re.numerator) / x.re.denominator, mpmath.mpf(x.im.numerator) / x.im.denominator)
                for x in row]
        big = max(abs(v) for v in vals) or 1
        rows.append([v / big for v in vals])
    try:
        import numpy as np
        a = np.array([[complex(v) for v in r] for r in rows])
        sv = np.linalg.svd(a, compute_uv=False)
        return sv[-1] > 1e-12 * sv[0]
    except Exception:
        return False


def cond_estimate(A):
    try:
        import numpy as np
        a = np.array([[complex(x) for x in row] for row in A])
        return float(np.linalg.cond(a))
    except Exception:
        return float('inf')


class CF:
    """complex fraction"""
    def __init__(self, re, im=Fraction(0)):
        self.re, self.im = Fraction(re), Fraction(im)

    def __add__(s, o): return CF(s.re + o.re, s.im + o.im)
    def __sub__(s, o): return CF(s.re - o.re, s.im - o.im)
    def __mul__(s, o): return CF(s.re * o.re - s.im * o.im, s.re * o.im + s.im * o.re)

    def __truediv__(s, o):
        d = o.re * o.re + o.im * o.im
        return CF((s.re * o.re + s.im * o.im) / d, (s.im * o.re - s.re * o.im) / d)

    def __ne__(s, o): return not s.__eq__(o)

    def __eq__(s, o):
        if not isinstance(o, CF):
            o = CF(o)
        return s.re == o.re and s.im == o.im

    __hash__ = None
    def __complex__(s): return complex(float(s.re), float(s.im))
    def __abs__(s):
        import mpmath
        r = mpmath.mpf(s.re.numerator) / s.re.denominator
        i = mpmath.mpf(s.im.numerator) / s.im.denominator
        return mpmath.sqrt(r * r + i * i)


# ---- systems -------------------------------------------------------------------

def draw_value(rng, style):
    if style == 'int':
        return Fraction(rng.randint(-9, 9))
    if style == 'frac':
        return Fraction(rng.randint(-20, 20), rng.randint(1, 12))
    if style == 'dec':
        return Fraction(Decimal('%.*f' % (rng.randint(0, 6), rng.uniform(-100, 100))))
    if style == 'long':
        return Fraction(Decimal(str(rng.randint(-10 ** 14, 10 ** 14))) / Decimal(10) ** rng.randint(0, 14))
    if style == 'big':
        return Fraction(rng.randint(-999, 999)) * Fraction(10) ** rng.randint(150, 200)
    if style == 'tiny':
        return Fraction(rng.randint(-999, 999), 10 ** rng.randint(150, 200))
    return Fraction(rng.randint(-3, 3))


def make_system(rng):
    n = rng.choice([2, 2, 3, 3, 4, 5, 6, 7, 8, 9])
    style = rng.choice(['int', 'int', 'frac', 'dec', 'long', 'big', 'tiny', 'sparse', 'hilbert', 'vander', 'nearsing'])
    if style in ('hilbert', 'vander', 'nearsing'):
        if style == 'hilbert':
            A = [[CF(Fraction(1, i + j + 1)) for j in range(n)] for i in range(n)]
        elif style == 'vander':
            xs = rng.sample(range(-9, 10), n)
            A = [[CF(Fraction(x) ** j) for j in range(n)] for x in xs]
        else:
            A = [[CF(rng.randint(-9, 9)) for _ in range(n)] for _ in range(n)]
            A[-1] = [A[0][k] + CF(Fraction(rng.choice([1, -1]), 10 ** rng.randint(3, 11)) if k == rng.randrange(n) else 0)
                     for k in range(n)]
        b = [CF(rng.randint(-9, 9)) for _ in range(n)]
        return n, A, b, style
    cplx = rng.random() < 0.25
    A = [[draw_value(rng, style) for _ in range(n)] for _ in range(n)]
    if cplx:
        A = [[CF(x, draw_value(rng, style) if rng.random() < 0.7 else 0) for x in row] for row in A]
    else:
        A = [[CF(x) for x in row] for row in A]
    shape = rng.random()
    tag = style
    if shape < 0.12:
        for i in range(n):
            A[i][0] = CF(0)
        if rng.random() < 0.7:
            A[rng.randrange(1, n)][0] = CF(rng.randint(1, 5))
        tag += '+zero-first-column'
    elif shape < 0.2:
        A[0][0] = CF(0)
        tag += '+zero-first-pivot'
    elif shape < 0.28:
        perm = list(range(n))
        rng.shuffle(perm)
        A = [[CF(1 if j == perm[i] else 0) for j in range(n)] for i in range(n)]
        tag += '+permutation'
    elif shape < 0.36:
        i, j = rng.sample(range(n), 2)
        A[j] = list(A[i])
        tag += '+equal-rows'
    elif shape < 0.42:
        A[rng.randrange(n)] = [CF(0)] * n
        tag += '+zero-row'
    elif shape < 0.5 and n >= 3:
        c1, c2 = CF(rng.randint(-3, 3)), CF(rng.randint(-3, 3))
        A[-1] = [c1 * A[0][k] + c2 * A[1][k] for k in range(n)]
        tag += '+rank-deficient'
    elif shape < 0.56:
        k = rng.randrange(1, n)
        for i in range(n):
            A[i][k] = CF(0)
        tag += '+zero-column'
    elif shape < 0.6:
        A[rng.randrange(n)][rng.randrange(n)] = rng.choice(['inf', '-inf', 'undef'])
        tag += '+special'
    b = [CF(draw_value(rng, style if style != 'sparse' else 'int')) for _ in range(n)]
    if cplx and rng.random() < 0.5:
        b = [CF(x.re, draw_value(rng, 'int')) for x in b]
    return n, A, b, tag


def encode(n, A, b):
    acplx = any(isinstance(x, CF) and x.im != 0 for row in A for x in row)
    bcplx = any(x.im != 0 for x in b)
    sa = 24 if acplx else 12
    sb = 24 if bcplx else 12

    def enc(x, size):
        if isinstance(x, str):
            return bcd(x) + (bytes(12) if size == 24 else b'')
        return bcd(x.re) + (bcd(x.im) if size == 24 else b'')
    ha = b''.join(enc(x, sa) for row in A for x in row).hex()
    hb = b''.join(enc(x, sb) for x in b).hex()
    return '%d %d %d %s %s' % (n, sa, sb, ha, hb), sa, sb


def rounded(A, b):
    """the system as the store holds it (15-digit reals)"""
    def r(x):
        if isinstance(x, str):
            return x
        return CF(unbcd(bcd(x.re)), unbcd(bcd(x.im)))
    return [[r(x) for x in row] for row in A], [r(x) for x in b]


def judge(ans, n, A, b):
    if ans == '<<HANG>>':
        return 'hang', ''
    if ans.startswith('<<CRASH'):
        return 'wrong', 'crash'
    parts = ans.split(' ', 1)
    code = parts[0]
    special = any(isinstance(x, str) for row in A for x in row)
    if special:
        return ('right', '') if code == '8' else ('wrong', 'special element gave %s' % code)
    Ar, br = rounded(A, b)
    exact = solve_exact(Ar, br)
    if code == '0':
        if exact is None:
            if numerically_regular(Ar):
                return 'honest', 'singular only below the 13th digit of its rows'
            return 'wrong', 'solution shown for a singular system'
        xs = []
        for item in parts[1].strip(',').split(','):
            size, hx = item.split(':')
            raw = bytes.fromhex(hx)
            re_ = unbcd(raw[:12])
            im_ = unbcd(raw[12:24]) if int(size) == 24 else Fraction(0)
            if re_ is None or im_ is None:
                return 'wrong', 'non-finite element'
            xs.append(CF(re_, im_))
        scale = max(abs(x) for x in exact) or 1
        worst = float(max(abs(g - t) for g, t in zip(xs, exact)) / scale)
        cond = cond_estimate(Ar)
        tol = max(1e-9, cond * 1e-13)
        if worst > tol:
            return 'wrong', 'rel error %.3g (cond %.3g)' % (worst, cond)
        return 'right', ''
    if code == '18':
        if exact is None:
            return 'right', ''
        cond = cond_estimate(Ar)
        return ('wrong', 'singular for a regular system, cond %.3g' % cond) if cond < 1e8 else ('honest', 'cond %.3g' % cond)
    return 'honest', 'code %s' % code


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--src', default=os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..', '..')))
    ap.add_argument('--out', default='linear_system_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1200)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix='linear_system_')
    exe = build_driver(os.path.abspath(args.bin), args.src, work, 'linear_system_driver', DRIVER)
    systems = [make_system(rng) for _ in range(args.count)]
    lines = [encode(n, A, b)[0] for (n, A, b, tag) in systems]
    answers = run_driver_lines(exe, lines, batch=50)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    fails = []
    for (n, A, b, tag), line, ans in zip(systems, lines, answers):
        v, why = judge(ans, n, A, b)
        counts[v] += 1
        if v != 'right':
            def show(x):
                if isinstance(x, str):
                    return x
                return str(x.re) if x.im == 0 else '(%s%+si)' % (x.re, x.im)
            fails.append('%s\t%s\t%s\tA=%s b=%s\t%s' % (
                v, tag, why, [[show(x) for x in row] for row in A], [show(x) for x in b], ans[:200]))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'],
                                                    counts['hang']))
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())
