#!/usr/bin/env python3
"""Decimal values (Decimal mode and approx) of exact constants that nearly cancel: ln n, log n,
square and cube roots, pi and e minus a continued-fraction convergent (scaled), logarithms of
ratios close to 1 and differences of logarithms; each must be the mpmath value rounded to 13
significant digits."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
import argparse, json, os, re, subprocess, sys, time, random
from fractions import Fraction

def run_lines(bindir, lines, opts=(), batch=40, prog='casline', tmo=60):
    """Run lines through casline in batches; a batch that does not answer every
    line is re-run line by line (60 s each) so one hang or crash shows alone.
    Returns a list of (output, status) with status 'ok', 'hang' or 'crash'."""
    exe = os.path.join(bindir, prog)
    out = []
    def one(chunk, limit):
        try:
            p = subprocess.run(['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(limit), exe] + list(opts),
                               input='\n'.join(chunk) + '\n', capture_output=True, text=True)
        except Exception as ex:
            return 999, [], str(ex)
        res = p.stdout.split('\n')
        if res and res[-1] == '':
            res = res[:-1]
        return p.returncode, res, p.stderr
    for i in range(0, len(lines), batch):
        chunk = lines[i:i + batch]
        rc, res, err = one(chunk, max(tmo, 4 * len(chunk)))
        if rc in (0, 1) and len(res) == len(chunk):
            out.extend((r, 'ok') for r in res)
            continue
        for line in chunk:
            t0 = time.time()
            rc1, r1, e1 = one([line], tmo)
            if rc1 == 124:
                out.append(('<timeout %.0fs>' % (time.time() - t0), 'hang'))
            elif rc1 in (0, 1) and len(r1) == 1:
                out.append((r1[0], 'ok'))
            else:
                out.append(('<rc=%d %s %s>' % (rc1, ' | '.join(r1), e1.strip()[:200]), 'crash'))
    return out

HONEST = ('Insufficient Memory', 'Overflow', 'Undefined', 'Non-Real Result', 'Too Many', 'Memory',
          'Domain', 'Invalid', 'Wrong Argument', 'Argument', 'Break', 'Singular', 'Underflow')

def is_error(s):
    return s.startswith('ERROR')

def is_internal(s):
    return 'Internal Error' in s
import sympy as sp
from sympy.parsing.sympy_parser import parse_expr, standard_transformations, implicit_multiplication_application
X, Y, Z, W = sp.symbols('x y z w')
_LOC = {'x': X, 'y': Y, 'z': Z, 'w': W, 'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'oo': sp.oo,
        'ln': sp.log, 'log': lambda *a: sp.log(a[0], 10) if len(a) == 1 else sp.log(a[1], a[0]),
        'sqrt': sp.sqrt, 'abs': sp.Abs, 'sin': sp.sin, 'cos': sp.cos, 'tan': sp.tan,
        'asin': sp.asin, 'acos': sp.acos, 'atan': sp.atan, 'sinh': sp.sinh, 'cosh': sp.cosh,
        'tanh': sp.tanh, 'asinh': sp.asinh, 'acosh': sp.acosh, 'atanh': sp.atanh,
        'signum': sp.sign, 'arg': sp.arg}
_TR = standard_transformations + (implicit_multiplication_application,)

def to_py(s):
    s = s.strip()
    for a, b in (('sinh⁻¹', 'asinh'), ('cosh⁻¹', 'acosh'), ('tanh⁻¹', 'atanh'),
                 ('sin⁻¹', 'asin'), ('cos⁻¹', 'acos'), ('tan⁻¹', 'atan'),
                 ('×', '*'), ('ⅈ', '(I)'), ('ⅇ', '(E)'), ('π', '(pi)'), ('√', 'sqrt'),
                 ('∞', 'oo'), ('−', '-'), ('^', '**'), ('∠', ' ANGLE ')):
        s = s.replace(a, b)
    s = re.sub(r'ᴇ\+?', 'e', s)
    return s

def parse(s, evaluate=True):
    return parse_expr(to_py(s), local_dict=dict(_LOC), transformations=_TR, evaluate=evaluate)

def split_top(inner):
    parts, depth, cur = [], 0, ''
    for ch in inner:
        if ch in '([{':
            depth += 1
        if ch in ')]}':
            depth -= 1
        if ch == ',' and depth == 0:
            parts.append(cur)
            cur = ''
        else:
            cur += ch
    parts.append(cur)
    return parts

def parse_matrix(s):
    s = s.strip()
    if not (s.startswith('[[') and s.endswith(']]')):
        raise ValueError('not a matrix: ' + s)
    rows = s[2:-2].split('],[')
    return [[parse(e) for e in split_top(r)] for r in rows]

def parse_list(s):
    s = s.strip()
    if not (s.startswith('{') and s.endswith('}')):
        raise ValueError('not a list: ' + s)
    if s == '{}':
        return []
    return [parse(e) for e in split_top(s[1:-1])]

def units_off(shown, truth, nsig):
    """How many units of the nsig-th significant digit the shown value is from the truth."""
    import mpmath
    shown = mpmath.mpf(str(shown)) if not isinstance(shown, mpmath.mpf) else shown
    truth = mpmath.mpf(truth)
    if truth == 0:
        return 0.0 if shown == 0 else (float('inf') if abs(shown) > 1e-12 else float(abs(shown) * 1e12))
    best = float('inf')
    for ref in (abs(truth), abs(shown) if shown != 0 else abs(truth)):
        e = int(mpmath.floor(mpmath.log10(ref)))
        unit = mpmath.mpf(10) ** (e - nsig + 1)
        best = min(best, float(abs(shown - truth) / unit))
    return best

def round_sig(v, n):
    """v rounded half up to n significant digits (mpmath)."""
    import mpmath
    v = mpmath.mpf(v)
    if v == 0:
        return v
    e = int(mpmath.floor(mpmath.log10(abs(v))))
    q = mpmath.mpf(10) ** (e - n + 1)
    r = mpmath.floor(abs(v) / q + mpmath.mpf('0.5')) * q
    return r if v > 0 else -r

def shown_as_list_element(shown, truth):
    """A list or matrix element shows 10 digits of the value the engine holds to 13: accept the
    10-digit rounding of the truth and of its 13-digit rounding (the display rounds twice)."""
    import mpmath
    s = mpmath.mpf(str(shown))
    for cand in (round_sig(truth, 10), round_sig(round_sig(truth, 13), 10)):
        if cand == 0 and s == 0:
            return True
        if cand != 0 and abs(s - cand) <= abs(cand) * mpmath.mpf('1e-14'):
            return True
    return False

# ---- decimal values of exact constants that cancel: inputs and judge ----
import mpmath
mpmath.mp.dps = 80

def convergent(val, depth):
    it = sp.continued_fraction_iterator(val)
    conv = None
    for i, cv in zip(range(depth), sp.continued_fraction_convergents(it)):
        conv = cv
    return sp.Rational(conv)

def case(rng):
    k = rng.choice(['ln', 'ln', 'log', 'lnratio', 'lndiff', 'sqrt', 'cbrt', 'pi', 'e'])
    n = rng.choice([2, 3, 5, 6, 7, 10, 11, 13, 17, 19, 23, 29, 31])
    d = rng.randint(3, 16)
    if k == 'ln':
        v = sp.log(n)
        txt, tv = 'ln(%d)' % n, mpmath.log(n)
    elif k == 'log':
        if n == 10:
            n = 7
        v = sp.log(n, 10)
        txt, tv = 'log(%d)' % n, mpmath.log10(n)
    elif k == 'lnratio':
        a = rng.randint(10, 10**6)
        b = a + rng.randint(1, 50)
        return k, 'ln(%d/%d)' % (b, a), mpmath.log(mpmath.mpf(b) / a)
    elif k == 'lndiff':
        a = rng.randint(2, 10**4)
        b = a + rng.randint(1, 9)
        c = sp.Rational(rng.randint(1, 9), rng.randint(2, 5))
        return k, 'ln(%d)-ln(%d)-(%s)*0' % (b, a, c), mpmath.log(b) - mpmath.log(a)
    elif k == 'sqrt':
        v = sp.sqrt(n)
        txt, tv = '√(%d)' % n, mpmath.sqrt(n)
    elif k == 'cbrt':
        v = sp.root(n, 3)
        txt, tv = '%d^(1/3)' % n, mpmath.cbrt(n)
    elif k == 'pi':
        v = sp.pi
        txt, tv = 'π', mpmath.pi
    else:
        v = sp.E
        txt, tv = '_e', mpmath.e
    c = convergent(v, d)
    m = rng.choice([1, 1, 3, 10**rng.randint(1, 6)])
    return k, '%d*(%s-%d/%d)' % (m, txt, c.p, c.q), m * (tv - mpmath.mpf(c.p) / c.q)

def judge(val, out):
    if is_internal(out):
        return 'wrong', 'internal error'
    if is_error(out):
        return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
    try:
        shown = mpmath.mpf(to_py(out))
    except Exception:
        return 'wrong', 'not a number: %s' % out
    u = units_off(shown, val, 13)
    if u <= 0.5 + 1e-9:
        return 'right', ''
    return 'wrong', 'truth %s (%.3g units of the 13th digit)' % (mpmath.nstr(val, 16), u)

def main():
    ap = argparse.ArgumentParser(description='Decimal values of logarithms, roots, pi and e beside close rationals.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='cancelling_constant_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=500)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = [case(rng) for _ in range(a.count)]
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    with open(a.out, 'w') as fo:
        for mode, opts, wrap in (('decimal', ['--decimal'], '%s'), ('approx', [], 'approx(%s)')):
            lines = [wrap % t for _, t, _ in cs]
            res = run_lines(a.bin, lines, opts=opts, batch=100)
            for (kind, _, val), line, (out, st) in zip(cs, lines, res):
                if st == 'hang':
                    v, why = 'hang', out
                elif st == 'crash':
                    v, why = 'wrong', 'crash ' + out
                else:
                    v, why = judge(val, out)
                counts[v] += 1
                key = '%s/%s' % (mode, kind)
                bykind.setdefault(key, {}).setdefault(v, 0)
                bykind[key][v] += 1
                if v != 'right':
                    fo.write(json.dumps({'mode': mode, 'kind': kind, 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (sum(counts.values()), counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        print('  %-14s %s' % (k, v))

if __name__ == '__main__':
    main()
