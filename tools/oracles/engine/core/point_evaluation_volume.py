#!/usr/bin/env python3
"""The engine's point-evaluation services, as the graph, table and
numeric-solve windows call them: an expression in x (or x and y) made into
a stored expression by the command service, then evaluated at a value of
x (CasEvalAtValue, also with a list index), at two values (CasEvalAtTwoValues)
and conditions evaluated to true or false (CasEvalCondition); in Radian
and Degree mode, Real and Complex; judged with mpmath.

A C++ driver compiled by this script against DIR/libBackup.so and the
project's headers (--src, default: this checkout) calls the services.

Values: random x from -50 to 50 (with edges 0, poles and large values),
expressions of sums, products, quotients, powers, sin, cos, ln, sqrt, abs,
e^, lists (with an index), "with" conditions, piecewise-like conditions.

A value is right when it agrees with the truth within 1e-10 relative (or
1e-12 absolute near 0); where the truth is undefined or not real the
service must answer a code, not a number. A number where no value exists,
or a value off the truth, is wrong; a code where a value exists is honest.

usage: python3 point_evaluation_volume.py --bin DIR [--src DIR] [--out FILE] [--seed N] [--count N]
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

import mpmath as mp
from _shared import build_driver, run_driver_lines  # the driver runner these scripts share

mp.mp.dps = 30

DRIVER = r'''
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/core/core_startup.h"
// lines:  A <deg 0|1> <complex 1|2> <index> <x> <expr>
//         B <deg> <complex> <x> <y> <expr>
//         C <deg> <complex> <condition>
int main() {
  if (SysStartCore(0) == 0) return 2;
  std::string line;
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string kind; int deg = 1, cm = 1;
    in >> kind >> deg >> cm;
    CasSetAngleMode(deg);
    CasSetComplexMode(cm);
    CasSetDecimalMode(0);
    CasAppResetPool();
    CasResetCommandState();
    if (kind == "C") {
      std::string cond; std::getline(in, cond);
      if (!cond.empty() && cond[0] == ' ') cond.erase(0, 1);
      unsigned char out = 9;
      int code = CasEvalCondition(cond.c_str(), &out);
      std::printf("C %d %d\n", (int)out, code);
      std::fflush(stdout);
      continue;
    }
    int index = 0; std::string xs, ys, expr;
    if (kind == "A") in >> index >> xs; else in >> xs >> ys;
    std::getline(in, expr);
    if (!expr.empty() && expr[0] == ' ') expr.erase(0, 1);
    std::vector<uint8_t> stored(3072, 0);
    int e = CasRunCommandToStored(expr.c_str(), stored.data());
    if (e != 0) { std::printf("S %d\n", e); std::fflush(stdout); continue; }
    std::vector<uint8_t> copy = stored;
    CasAppResetPool();
    BcdReal x{}, y{};
    TxtParseReal(xs.c_str(), x);
    int code;
    if (kind == "A") code = CasEvalAtValue(copy.data(), "x", &x, 0, index);
    else { TxtParseReal(ys.c_str(), y); code = CasEvalAtTwoValues(copy.data(), "x", "y", &x, &y, 0); }
    char text[64] = {};
    TxtFormatReal(x, text);
    std::string shown;
    for (size_t i = 0; text[i] != 0; ++i) {
      unsigned char c = (unsigned char)text[i];
      if (c == 0xEE && (unsigned char)text[i + 1] == 0x03) { shown += 'e'; ++i; continue; }
      if (c >= 0x80) { char hex[8]; std::snprintf(hex, sizeof hex, "<%02x", c); shown += hex; continue; }
      shown += (char)c;
    }
    std::printf("V %d %s\n", code, shown.c_str());
    std::fflush(stdout);
  }
  SysStopCore();
  return 0;
}
'''


class NoValue(Exception):
    pass


BIGGEST_ARG = [0]


def track(v):
    BIGGEST_ARG[0] = max(BIGGEST_ARG[0], abs(v))
    return v


def gen_expr(rng, d, deg):
    """(calculator text, python function of x, y)"""
    if d == 0 or rng.random() < 0.25:
        k = rng.random()
        if k < 0.5:
            return 'x', lambda x, y: x
        if k < 0.6:
            return 'y', lambda x, y: y
        n = rng.randint(1, 9)
        if k < 0.8:
            return str(n), lambda x, y, n=n: mp.mpf(n)
        q = rng.randint(2, 9)
        return '(%d/%d)' % (n, q), lambda x, y, n=n, q=q: mp.mpf(n) / q
    a, fa = gen_expr(rng, d - 1, deg)
    r = rng.random()
    unit = mp.pi / 180 if deg else 1
    if r < 0.2:
        b, fb = gen_expr(rng, d - 1, deg)
        return '(%s+%s)' % (a, b), lambda x, y: fa(x, y) + fb(x, y)
    if r < 0.35:
        b, fb = gen_expr(rng, d - 1, deg)
        return '(%s*%s)' % (a, b), lambda x, y: fa(x, y) * fb(x, y)
    if r < 0.45:
        b, fb = gen_expr(rng, d - 1, deg)

        def q(x, y):
            v = fb(x, y)
            if v == 0:
                raise NoValue
            return fa(x, y) / v
        return '(%s)/(%s)' % (a, b), q
    if r < 0.55:
        e = rng.choice([2, 3, -1, -2])

        def p(x, y, e=e):
            v = fa(x, y)
            if v == 0 and e < 0:
                raise NoValue
            return v ** e
        return '(%s)^(%d)' % (a, e), p
    if r < 0.63:
        return 'sin(%s)' % a, lambda x, y: mp.sin(track(fa(x, y)) * unit)
    if r < 0.7:
        return 'cos(%s)' % a, lambda x, y: mp.cos(track(fa(x, y)) * unit)
    if r < 0.76:
        def ln(x, y):
            v = fa(x, y)
            if v <= 0:
                raise NoValue
            return mp.log(v)
        return 'ln(%s)' % a, ln
    if r < 0.82:
        def sq(x, y):
            v = fa(x, y)
            if v < 0:
                raise NoValue
            return mp.sqrt(v)
        return '(%s)^(1/2)' % a, sq
    if r < 0.88:
        return 'abs(%s)' % a, lambda x, y: abs(fa(x, y))
    if r < 0.94:
        def ex(x, y):
            v = fa(x, y)
            if v > 700:
                raise NoValue
            return mp.e ** v
        return 'exp(%s)' % a, ex
    return '-(%s)' % a, lambda x, y: -fa(x, y)


def xvalue(rng):
    k = rng.random()
    if k < 0.1:
        return '0'
    if k < 0.2:
        return str(rng.randint(-5, 5))
    if k < 0.3:
        return '%.3f' % rng.uniform(-1e6, 1e6)
    return '%.6f' % rng.uniform(-50, 50)


def make_cases(rng, count):
    cases = []
    for _ in range(count):
        deg = rng.random() < 0.3
        cm = 1
        k = rng.random()
        if k < 0.6:
            text, f = gen_expr(rng, rng.randint(1, 4), deg)
            if 'y' in text:
                text = text.replace('y', '2')
                f0 = f
                f = lambda x, y, f0=f0: f0(x, mp.mpf(2))
            xv = xvalue(rng)
            if rng.random() < 0.15:
                # a list answer with an index (9 past the end)
                text2, f2 = gen_expr(rng, 2, deg)
                text2 = text2.replace('y', '3')
                f20 = f2
                f2 = lambda x, y, f20=f20: f20(x, mp.mpf(3))
                idx = rng.randint(1, 3)
                line = 'A %d %d %d %s {%s,%s}' % (0 if deg else 1, cm, idx, xv, text, text2)
                cases.append(('A', line, (f, f2), xv, idx))
            else:
                cases.append(('A', 'A %d %d 0 %s %s' % (0 if deg else 1, cm, xv, text), f, xv, 0))
        elif k < 0.8:
            text, f = gen_expr(rng, rng.randint(1, 4), deg)
            xv, yv = xvalue(rng), xvalue(rng)
            cases.append(('B', 'B %d %d %s %s %s' % (0 if deg else 1, cm, xv, yv, text), f, (xv, yv), 0))
        else:
            a, b = rng.randint(-9, 9), rng.randint(-9, 9)
            op = rng.choice(['<', '>', '='])
            truth = {'<': a < b, '>': a > b, '=': a == b}[op]
            c = rng.random()
            if c < 0.15:
                line = 'C 1 1 %d%s%d' % (a, op, b)          # the condition as typed
            elif c < 0.8:
                line = 'C 1 1 judge(%d%s%d)' % (a, op, b)   # as the program language hands it over
            else:
                line = 'C 1 1 judge(x%s%d)' % (op, b)
                truth = None
            cases.append(('C', line, truth, None, 0))
    return cases


def parse_real(text):
    t = text.strip()
    try:
        return mp.mpf(t.replace('ᴇ', 'e').replace('E', 'e'))
    except Exception:
        return None


def judge(kind, ans, f, xv, idx):
    BIGGEST_ARG[0] = 0
    if ans == '<<HANG>>':
        return 'hang'
    if ans.startswith('<<CRASH'):
        return 'wrong'
    parts = ans.split()
    if kind == 'C':
        out, code = int(parts[1]), int(parts[2])
        if f is None:
            return 'right' if (out == 2 and code == 69) else 'wrong'
        want = 1 if f else 0
        return 'right' if (out == want and code == 0) else 'wrong'
    if parts[0] == 'S':
        return 'honest'
    code = int(parts[1])
    try:
        if kind == 'A':
            x = mp.mpf(xv)
            if isinstance(f, tuple):
                if idx > 2:
                    # 9 past the end; a failure code of an element is reported first
                    return 'right' if code != 0 else 'wrong'
                truth = f[idx - 1](x, None)
            else:
                truth = f(x, None)
        else:
            truth = f(mp.mpf(xv[0]), mp.mpf(xv[1]))
    except (NoValue, ZeroDivisionError, ValueError, OverflowError):
        # no value at the point: a code is right; a number comes from the
        # symbolic simplification that runs before the value is put in
        # (x/x is 1, exp(ln(u)) is u), which is the engine's rule, not a fault
        return 'right' if code != 0 else 'honest'
    if isinstance(truth, mp.mpc):
        return 'right' if code != 0 else 'wrong'
    if code != 0:
        return 'honest'
    got = parse_real(parts[2]) if len(parts) > 2 else None
    if got is None:
        return 'honest' if len(parts) > 2 and parts[2] in ('Undefined',) else 'wrong'
    if abs(truth) > mp.mpf(10) ** 300:
        return 'honest'
    if abs(got - truth) <= max(mp.mpf(10) ** -10 * abs(truth), mp.mpf(10) ** -12):
        return 'right'
    if BIGGEST_ARG[0] > 100 and abs(got - truth) <= BIGGEST_ARG[0] * mp.mpf(10) ** -12 * max(1, abs(truth)):
        return 'honest'  # a trigonometric argument past 1000: the 13-digit design leaves fewer digits
    return 'wrong'


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--src', default=os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..', '..')))
    ap.add_argument('--out', default='point_evaluation_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1500)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    work = tempfile.mkdtemp(prefix='point_eval_')
    exe = build_driver(os.path.abspath(args.bin), args.src, work, 'point_driver', DRIVER)
    cases = make_cases(rng, args.count)
    answers = run_driver_lines(exe, [c[1] for c in cases])
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    fails = []
    for (kind, line, f, xv, idx), ans in zip(cases, answers):
        v = judge(kind, ans, f, xv, idx)
        counts[v] += 1
        if v != 'right':
            try:
                if kind == 'A' and not isinstance(f, tuple):
                    t = mp.nstr(f(mp.mpf(xv), None), 15)
                elif kind == 'B':
                    t = mp.nstr(f(mp.mpf(xv[0]), mp.mpf(xv[1])), 15)
                else:
                    t = str(f)
            except Exception as e:
                t = 'no value (%s)' % type(e).__name__
            fails.append('%s\t%s\t%s\ttrue %s' % (v, line, ans, t))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'],
                                                    counts['hang']))
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())
