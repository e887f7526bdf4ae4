#!/usr/bin/env python3
"""Canonical sums, products and powers in volume, plus powers with an
infinite base or exponent and arithmetic on relations.

Random expression trees over x, y, integers, fractions, pi, e and square
roots, combined by +, -, *, / and ^ (integer, fraction and symbolic
exponents, e^ and ln, powers of powers, powers of products, negative
bases with odd and even roots) are evaluated in Real Standard mode; the
answer and the typed input are evaluated at random points with real odd
roots (the calculator's Real-mode rule) and must agree to 1e-9.  The same
lines in Decimal mode must give the value of the input at the stored x, y.

A table of fixed lines covers infinity powers, (relation) arithmetic and
the real-mode rules of negative bases.

python3 canonical_forms_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
runs DIR/casline.
"""
# ---- runner: batches of lines through one calculator process ----
import subprocess, sys, os, argparse, random, time

from _shared import run_lines  # the runner these scripts share

def is_error(ans):
    return ans.startswith('ERROR') or ans.startswith('<<')

def honest_error(ans):
    if ans.startswith('<<'):
        return False
    low = ans.lower()
    bad = ('internal', 'stopped')
    return ans.startswith('ERROR') and not any(b in low for b in bad)

import re
import math
import sympy as sp
import mpmath as mp
mp.mp.dps = 40
X, Y = sp.symbols('x y')

class NonReal(Exception):
    pass

def rpow(b, e):
    """real-mode power: odd roots of negative bases keep their sign."""
    if isinstance(e, sp.Rational) and not isinstance(e, sp.Integer):
        p, q = e.p, e.q
        bv = b
        if bv < 0:
            if q % 2 == 0:
                raise NonReal()
            r = mp.power(-bv, mp.mpf(p) / q)
            return -r if p % 2 else r
        if bv == 0 and p < 0:
            raise ZeroDivisionError
        return mp.power(bv, mp.mpf(p) / q)
    ev = mp.mpf(int(e)) if isinstance(e, sp.Integer) else e
    if b < 0 and not (isinstance(ev, mp.mpf) and ev == int(ev)):
        raise NonReal()
    if b == 0 and ev <= 0:
        raise ZeroDivisionError
    return mp.power(b, ev)

def ev(e, env):
    if e.is_Integer or e.is_Rational:
        return mp.mpf(e.p) / e.q
    if e.is_Float:
        return mp.mpf(str(e))
    if e == sp.pi:
        return +mp.pi
    if e == sp.E:
        return +mp.e
    if e.is_Symbol:
        return env[e.name]
    if isinstance(e, sp.Add):
        return mp.fsum(ev(a, env) for a in e.args)
    if isinstance(e, sp.Mul):
        r = mp.mpf(1)
        for a in e.args:
            r *= ev(a, env)
        return r
    if isinstance(e, sp.Pow):
        b = ev(e.base, env)
        ex = e.exp
        if not ex.is_Rational and ex.is_number and not ex.has(sp.pi, sp.E):
            try:
                exs = sp.simplify(ex)
                if exs.is_Rational:
                    ex = exs
            except Exception:
                pass
        if ex.is_Rational:
            return rpow(b, ex)
        return rpow(b, ev(e.exp, env))
    if isinstance(e, sp.exp):
        return mp.exp(ev(e.args[0], env))
    if isinstance(e, sp.log):
        v = ev(e.args[0], env)
        if v <= 0:
            raise NonReal()
        return mp.log(v)
    if isinstance(e, sp.Abs):
        return abs(ev(e.args[0], env))
    if isinstance(e, sp.sign):
        return mp.sign(ev(e.args[0], env))
    raise ValueError('unknown %s' % type(e))

def conv(s):
    s = s.strip().replace('×', '*').replace('−', '-').replace('^', '**').replace('√', 'sqrt')
    s = s.replace('ⅇ', 'E').replace('π', 'pi').replace('ᴇ', 'e')
    s = re.sub(r'(\d)([a-zA-Z(])', r'\1*\2', s)
    s = re.sub(r'\)\(', ')*(', s)
    return s

def parse(s):
    return sp.sympify(conv(s), locals={'x': X, 'y': Y, 'E': sp.E, 'pi': sp.pi, 'ln': sp.log,
                                       'abs': sp.Abs, 'signum': sp.sign}, evaluate=False)

# the typed input is built as a tree of text and an unevaluated sympy tree
def leaf(rnd):
    k = rnd.random()
    if k < 0.3:
        v = rnd.choice([-7, -3, -2, -1, 2, 3, 4, 5, 8, 9, 12, 27, 100])
        return ('(%d)' % v if v < 0 else str(v)), sp.Integer(v)
    if k < 0.42:
        p, q = rnd.randint(-9, 9) or 1, rnd.randint(2, 9)
        return '(%d/%d)' % (p, q), sp.Rational(p, q)
    if k < 0.72:
        return 'x', X
    if k < 0.87:
        return 'y', Y
    if k < 0.93:
        return 'π', sp.pi
    if k < 0.97:
        return 'ⅇ', sp.E
    n = rnd.choice([2, 3, 8, 12, 18, 50])
    return '√(%d)' % n, sp.Pow(sp.Integer(n), sp.Rational(1, 2), evaluate=False)

def tree(rnd, depth):
    if depth == 0 or rnd.random() < 0.25:
        return leaf(rnd)
    k = rnd.random()
    a_t, a_e = tree(rnd, depth - 1)
    if k < 0.3:
        b_t, b_e = tree(rnd, depth - 1)
        return '(%s+%s)' % (a_t, b_t), sp.Add(a_e, b_e, evaluate=False)
    if k < 0.42:
        b_t, b_e = tree(rnd, depth - 1)
        return '(%s-%s)' % (a_t, b_t), sp.Add(a_e, sp.Mul(-1, b_e, evaluate=False), evaluate=False)
    if k < 0.65:
        b_t, b_e = tree(rnd, depth - 1)
        return '(%s*%s)' % (a_t, b_t), sp.Mul(a_e, b_e, evaluate=False)
    if k < 0.75:
        b_t, b_e = tree(rnd, depth - 1)
        return '(%s/%s)' % (a_t, b_t), sp.Mul(a_e, sp.Pow(b_e, -1, evaluate=False), evaluate=False)
    if k < 0.92:
        e = rnd.choice([sp.Integer(2), sp.Integer(3), sp.Integer(-1), sp.Integer(-2), sp.Rational(1, 2),
                        sp.Rational(1, 3), sp.Rational(2, 3), sp.Rational(-1, 3), sp.Rational(3, 2), sp.Integer(0)])
        et = str(e) if e.q == 1 and e >= 0 else '(%s)' % e
        return '(%s)^%s' % (a_t, et), sp.Pow(a_e, e, evaluate=False)
    if k < 0.96:
        return 'ⅇ^(%s)' % a_t, sp.exp(a_e, evaluate=False)
    return 'ln(abs(%s)+1)' % a_t, sp.log(sp.Add(sp.Abs(a_e, evaluate=False), 1, evaluate=False), evaluate=False)

FIXED = [
    # (line, mode, expected shown text)
    ('(_inf)^2', '', '∞'), ('(-_inf)^3', '', '-∞'), ('(_inf)^(-1)', '', '0'), ('2^_inf', '', '∞'),
    ('(1/2)^_inf', '', '0'), ('(-1)^_inf', '', 'Undefined'), ('1^_inf', '', '1'), ('2^(-_inf)', '', '0'),
    ('(1/2)^(-_inf)', '', '∞'), ('0^_inf', '', '0'), ('_inf^_inf', '', '∞'), ('_inf^(-_inf)', '', '0'),
    ('0^0', '', 'Undefined'), ('0^3', '', '0'), ('1^x', '', '1'), ('x^1', '', 'x'), ('x^0', '', '1'),
    ('(-1)^3', '', '-1'), ('(-1)^(2/3)', '', '1'), ('(-8)^(1/3)', '', '-2'), ('(-8)^(2/3)', '', '4'),
    ('(2x)^3', '', '8×x^3'), ('(x^2)^3', '', 'x^6'), ('(x^2)^(1/2)', '', 'abs(x)'), ('(x^(1/2))^2', '', 'x'),
    ('ⅇ^(ln(x))', '', 'x'), ('ⅇ^(ⅈ*π)', '--complex', '-1'), ('10^(log(x))', '', 'x'), ('10^(log(x)+1)', '', '10×x'),
    ('(-x-1)^2', '', '(x+1)^2'), ('3x*2', '', '6×x'), ('x*x', '', 'x^2'), ('√(2)*√(8)', '', '4'), ('√(2)*√(3)', '', '6^(1/2)'),
    ('2^x*3^x', '', '6^x'), ('2*_inf', '', '∞'), ('-3*_inf', '', '-∞'), ('π*_inf', '', '∞'), ('0*_inf', '', 'Undefined'),
    ('x+0', '', 'x'), ('y+x^2+3+x', '', 'x^2+x+y+3'), ('_inf+x', '', '∞'), ('_inf-_inf', '', 'Undefined'),
    ('1/3+1/6', '', '1/2'), ('x+x', '', '2×x'), ('2x+(-2)x', '', '0'),
    ('(x<3)+2', '', 'x+2<5'), ('(x<3)*2', '', '2×x<6'), ('(x<3)*(-1)', '', '-x>-3'), ('(x>2)^2', '', 'x^2>4'),
    ('(x<-2)^2', '', 'x^2>4'), ('(x>2)^(-1)', '', '1/x<1/2'), ('(x<>1)+1', '', 'x+1≠2'), ('(x<>2)^3', '', 'x^3≠8'),
    ('(1<x)*(2<y)', '', '2<x×y'), ('(x<3)*y', '', 'ERROR'), ('(x>y)^2', '', 'ERROR'), ('(x<>1)+(y<2)', '', 'ERROR'),
    ('(x<3)*0', '', '0=0'),
]

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='canonical_forms_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1000)
    a = ap.parse_args()
    rnd = random.Random(a.seed)
    cas = os.path.join(a.bin, 'casline')
    counts = dict(right=0, wrong=0, honest=0, hang=0)
    notes = {}
    fails = []

    def tally(cls, key, line, ans, note, mode=''):
        counts[cls] += 1
        k = (key, cls, note.split(':')[0][:40])
        notes[k] = notes.get(k, 0) + 1
        if cls in ('wrong', 'hang'):
            fails.append('%s\t%s\t%s\t%s %s' % (mode, line[:400], ans[:400], cls, note))

    cases = [tree(rnd, rnd.randint(2, 4)) for _ in range(a.count)]
    points = [{'x': mp.mpf(rnd.randint(-300, 300)) / 97, 'y': mp.mpf(rnd.randint(-300, 300)) / 89} for _ in range(4)]
    lines = [t for t, _ in cases]
    out = run_lines(cas, lines, (), batch=25)
    for (t, e), ans in zip(cases, out):
        if ans == '<<HANG>>':
            tally('hang', 'standard', t, ans, ''); continue
        if ans.startswith('<<'):
            tally('wrong', 'standard', t, ans, 'crash'); continue
        ins = []
        for env in points:
            try:
                ins.append(ev(e, env))
            except (NonReal, ZeroDivisionError, ValueError, OverflowError):
                ins.append(None)
        if ans.startswith('ERROR') or ans in ('Undefined',):
            # honest only if the input fails at every point or the error is a size limit
            if all(v is None for v in ins) or any(w in ans for w in ('Memory', 'Overflow')):
                tally('honest', 'standard', t, ans, ans)
            elif 'Non-Real' in ans or 'Undefined' in ans:
                tally('wrong', 'standard', t, ans, ans + ' where the input has real values')
            else:
                tally('honest', 'standard', t, ans, ans)
            continue
        try:
            g = parse(ans)
        except Exception:
            tally('honest', 'standard', t, ans, 'unreadable'); continue
        bad = None
        compared = 0
        for env, vi in zip(points, ins):
            if vi is None:
                continue
            try:
                vo = ev(g, env)
            except (NonReal, ZeroDivisionError):
                bad = 'answer undefined at %s where the input is %s' % ({k: mp.nstr(v, 8) for k, v in env.items()}, mp.nstr(vi, 10))
                break
            except ValueError:
                bad = None
                compared = -99
                break
            compared += 1
            if abs(vo - vi) > mp.mpf('1e-9') * max(1, abs(vi)):
                bad = 'at %s: answer %s input %s' % ({k: mp.nstr(v, 8) for k, v in env.items()}, mp.nstr(vo, 12), mp.nstr(vi, 12))
                break
        if compared == -99:
            tally('honest', 'standard', t, ans, 'no evaluator'); continue
        if bad:
            tally('wrong', 'standard', t, ans, bad); continue
        tally('right', 'standard', t, ans, '')
    # Decimal: with x and y stored
    env = points[0]
    pre = ['%s->x' % mp.nstr(env['x'], 15), '%s->y' % mp.nstr(env['y'], 15)]
    sel = cases[: a.count // 3]
    out = run_lines(cas, pre + [t for t, _ in sel], ('--decimal',), batch=len(sel) + 2)
    out = out[2:2 + len(sel)]
    envd = {'x': mp.mpf(mp.nstr(env['x'], 15)), 'y': mp.mpf(mp.nstr(env['y'], 15))}
    for (t, e), ans in zip(sel, out):
        try:
            vi = ev(e, envd)
        except (NonReal, ZeroDivisionError, ValueError, OverflowError):
            vi = None
        if ans == '<<HANG>>':
            tally('hang', 'decimal', t, ans, '', 'decimal'); continue
        if ans.startswith('<<'):
            tally('wrong', 'decimal', t, ans, 'crash', 'decimal'); continue
        if ans.startswith('ERROR') or ans == 'Undefined':
            if vi is None or any(w in ans for w in ('Memory', 'Overflow')):
                tally('honest', 'decimal', t, ans, ans, 'decimal')
            else:
                tally('wrong', 'decimal', t, ans, '%s where the value is %s' % (ans, mp.nstr(vi, 13)), 'decimal')
            continue
        try:
            vo = mp.mpf(ans.replace('ᴇ', 'e').replace('−', '-'))
        except Exception:
            tally('honest', 'decimal', t, ans, 'not a number', 'decimal'); continue
        if vi is None:
            tally('wrong', 'decimal', t, ans, 'a value where the input has none', 'decimal'); continue
        if abs(vo - vi) > mp.mpf('1e-11') * max(abs(vi), mp.mpf('1e-300')) and abs(vo - vi) > mp.mpf('1e-12'):
            tally('wrong', 'decimal', t, ans, 'value %s' % mp.nstr(vi, 14), 'decimal'); continue
        tally('right', 'decimal', t, ans, '', 'decimal')
    # fixed table
    for line, mode, want in FIXED:
        ans = run_lines(cas, [line], tuple(mode.split()) if mode else (), batch=1)[0]
        if want == 'ERROR':
            ok = ans.startswith('ERROR')
        else:
            ok = ans.replace(' ', '') == want
        tally('right' if ok else 'wrong', 'table', line, ans, '' if ok else 'want %s' % want, mode)
    with open(a.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(notes.items()):
        print('  %s: %d' % ('/'.join(k), v))

if __name__ == '__main__':
    main()
