#!/usr/bin/env python3
"""abs, signum and arg of exact constants (Gaussian rationals, surd parts, products, whole and
fractional powers, polar forms c*e^(t*i), real constants minus close rationals, powers b^(c+d*i))
in Complex mode, Radian and Degree, Standard and Decimal; exact answers must equal the mpmath value
to 30 digits, decimal answers must be it rounded to 13 significant digits in each part."""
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

# ---- abs, signum and arg of exact constants: inputs and judge ----
import mpmath
mpmath.mp.dps = 50
MODES = {'rad-std': ['--complex'], 'rad-dec': ['--complex', '--decimal'],
         'deg-std': ['--complex', '--angle', 'deg'], 'deg-dec': ['--complex', '--angle', 'deg', '--decimal']}

def rat(rng, R=12):
    p = rng.randint(-R, R)
    q = rng.choice([1, 1, 1, 2, 3, 4, 5, 7])
    return sp.Rational(p, q)

def rtext(r):
    r = sp.Rational(r)
    return '(%d/%d)' % (r.p, r.q) if r.q != 1 else '(%d)' % r.p

def value(rng):
    """A constant as calculator text and as a sympy value."""
    k = rng.choice(['gauss', 'gauss', 'surd', 'prod', 'power', 'root', 'polar', 'polar', 'close', 'close', 'realsurd', 'cpow', 'cpow'])
    if k == 'cpow':
        bt, bv = rng.choice([('2', sp.Integer(2)), ('3', sp.Integer(3)), ('(1/2)', sp.Rational(1, 2)), ('π', sp.pi),
                             ('_e', sp.E), ('(-2)', sp.Integer(-2)), ('(-3)', sp.Integer(-3)), ('(5/3)', sp.Rational(5, 3))])
        c = sp.Rational(rng.randint(-3, 3), rng.choice([1, 2]))
        d = sp.Rational(rng.randint(-6, 6), rng.choice([1, 2, 3]))
        if d == 0:
            d = sp.Integer(-1)
        return k, '%s^(%s+%s*_i)' % (bt, rtext(c), rtext(d)), bv ** (c + d * sp.I)
    if k == 'gauss':
        a, b = rat(rng), rat(rng)
        return k, '%s+%s*_i' % (rtext(a), rtext(b)), a + b * sp.I
    if k == 'surd':
        a, b, c, d = rat(rng, 5), rat(rng, 5), rat(rng, 5), rat(rng, 5)
        n, m = rng.choice([2, 3, 5, 6, 7]), rng.choice([2, 3, 5, 10])
        return k, '(%s+%s*√(%d))+(%s+%s*√(%d))*_i' % (rtext(a), rtext(b), n, rtext(c), rtext(d), m), \
            (a + b * sp.sqrt(n)) + (c + d * sp.sqrt(m)) * sp.I
    if k == 'prod':
        a, b, c, d = rat(rng, 6), rat(rng, 6), rat(rng, 6), rat(rng, 6)
        return k, '(%s+%s*_i)*(%s+%s*_i)' % (rtext(a), rtext(b), rtext(c), rtext(d)), (a + b * sp.I) * (c + d * sp.I)
    if k == 'power':
        a, b = rng.randint(-4, 4), rng.randint(-4, 4)
        n = rng.randint(2, 14)
        return k, '(%d+%d*_i)^%d' % (a, b, n), sp.expand((a + b * sp.I) ** n)
    if k == 'root':
        a, b = rng.randint(-9, 9), rng.randint(-9, 9)
        n = rng.choice([2, 3, 4])
        return k, '(%d+%d*_i)^(1/%d)' % (a, b, n), (a + b * sp.I) ** sp.Rational(1, n)
    if k == 'polar':
        c = rat(rng, 6)
        if rng.random() < 0.5:
            t = sp.Rational(rng.randint(-40, 40), rng.choice([1, 2, 3, 4, 6, 12]))
            return k, '%s*_e^(%s*π*_i)' % (rtext(c), rtext(t)), c * sp.exp(t * sp.pi * sp.I)
        t = sp.Rational(rng.randint(-30, 30), rng.choice([1, 2, 3, 7]))
        return k, '%s*_e^(%s*_i)' % (rtext(c), rtext(t)), c * sp.exp(t * sp.I)
    if k == 'close':
        # a real constant minus a close rational: the sign needs digits
        base = rng.choice(['√(%d)', '(%d)^(1/3)', 'π', '_e', 'ln(%d)'])
        n = rng.choice([2, 3, 5, 7, 10, 11, 13, 17])
        txt = base % n if '%d' in base else base
        val = {'√(%d)': sp.sqrt(n), '(%d)^(1/3)': sp.root(n, 3), 'π': sp.pi, '_e': sp.E, 'ln(%d)': sp.log(n)}[base]
        cf = sp.continued_fraction_convergents(sp.continued_fraction_iterator(val))
        conv = None
        for i, cv in zip(range(rng.randint(2, 14)), cf):
            conv = cv
        sgn = rng.choice([1, -1])
        if rng.random() < 0.5:
            return k, '%d*(%s-%s)' % (sgn, txt, rtext(conv)), sgn * (val - conv)
        re_part = rat(rng, 3)
        return k, '(%s-%s)*_i+%s' % (txt, rtext(conv), rtext(re_part)), (val - conv) * sp.I + re_part
    a, b = rat(rng, 9), rat(rng, 9)
    n = rng.choice([2, 3, 5, 6, 7, 8, 10, 12])
    return k, '%s+%s*√(%d)' % (rtext(a), rtext(b), n), a + b * sp.sqrt(n)

def parse_deg(s):
    loc = dict(_LOC)
    loc['atan'] = lambda u: sp.atan(u) * 180 / sp.pi
    loc['asin'] = lambda u: sp.asin(u) * 180 / sp.pi
    loc['acos'] = lambda u: sp.acos(u) * 180 / sp.pi
    loc['sin'] = lambda u: sp.sin(u * sp.pi / 180)
    loc['cos'] = lambda u: sp.cos(u * sp.pi / 180)
    loc['tan'] = lambda u: sp.tan(u * sp.pi / 180)
    return parse_expr(to_py(s), local_dict=loc, transformations=_TR)

def truth(fn, z, deg):
    zz = mpmath.mpc(complex(sp.N(sp.re(z), 60)), 0) if False else mpmath.mpc(sp.N(sp.re(z), 60), sp.N(sp.im(z), 60))
    if fn == 'abs':
        return abs(zz)
    if fn == 'signum':
        return zz / abs(zz) if zz != 0 else None
    if zz == 0:
        return None
    a = mpmath.atan2(zz.imag, zz.real)
    if zz.imag == 0 and zz.real < 0:
        a = mpmath.pi
    return a * 180 / mpmath.pi if deg else a

def cases(rng, count):
    out = []
    for _ in range(count):
        k, txt, z = value(rng)
        if k == 'close' and txt.endswith(')') is False:
            pass
        fn = rng.choice(['abs', 'signum', 'arg', 'arg'])
        out.append((k, fn, '%s(%s)' % (fn, txt), z))
    return out

def judge(fn, z, out, mode):
    deg = mode.startswith('deg')
    t = truth(fn, z, deg)
    if is_internal(out):
        return 'wrong', 'internal error'
    if t is None:
        return ('right', '') if ('Undefined' in out) else ('wrong', 'expected Undefined')
    if is_error(out) or 'Undefined' in out:
        return ('honest', out) if any(h in out for h in HONEST) and 'Undefined' not in out else ('wrong', out)
    if fn + '(' in out:
        return 'honest', 'kept as typed'
    try:
        g = parse_deg(out) if deg else parse(out)
        gv = mpmath.mpc(sp.N(sp.re(g), 40), sp.N(sp.im(g), 40))
    except Exception as ex:
        return 'wrong', 'unreadable: %s' % out
    tc = mpmath.mpc(t)
    if mode.endswith('std'):
        if abs(gv - tc) <= mpmath.mpf(10) ** -30 * max(1, abs(tc)):
            return 'right', ''
        return 'wrong', 'value %s, truth %s' % (mpmath.nstr(gv, 15), mpmath.nstr(tc, 15))
    # decimal: each part to 13 significant digits
    worst = 0
    for sv, tv in ((gv.real, tc.real), (gv.imag, tc.imag)):
        if tv == 0 or abs(tv) <= mpmath.mpf(10) ** -30 * abs(tc):
            if sv != 0:
                return 'wrong', 'a part %s where the truth is 0' % mpmath.nstr(sv, 15)
            continue
        worst = max(worst, units_off(sv, tv, 13))
    if worst <= 0.5 + 1e-9:
        return 'right', ''
    return 'wrong', 'truth %s (%.2f units of the 13th digit)' % (mpmath.nstr(tc, 16), worst)

def main():
    ap = argparse.ArgumentParser(description='abs, signum and arg of exact complex and real constants in four modes.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='abs_signum_arg_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=400, help='lines per mode')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    total = 0
    with open(a.out, 'w') as fo:
        for mode, opts in MODES.items():
            lines = [c[2] for c in cs]
            res = run_lines(a.bin, lines, opts=opts, batch=50)
            for (kind, fn, line, z), (out, st) in zip(cs, res):
                total += 1
                if st == 'hang':
                    v, why = 'hang', out
                elif st == 'crash':
                    v, why = 'wrong', 'crash ' + out
                else:
                    v, why = judge(fn, z, out, mode)
                counts[v] += 1
                key = '%s/%s/%s' % (mode, fn, kind)
                bykind.setdefault(key, {}).setdefault(v, 0)
                bykind[key][v] += 1
                if v != 'right':
                    fo.write(json.dumps({'mode': mode, 'kind': kind, 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (total, counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        if set(v) != {'right'}:
            print('  %-28s %s' % (k, v))

if __name__ == '__main__':
    main()
