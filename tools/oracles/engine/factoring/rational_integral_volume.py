#!/usr/bin/env python3
"""Indefinite integrals of rational functions (denominators of linear, bare-x and irreducible
quadratic factors with multiplicities, numerators of every degree, factored or expanded) through
casline; every answer is differentiated numerically (mpmath, 40 digits) at four points and must
give back the integrand. The partial fraction expansion is the step these integrals rest on."""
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

# ---- partial fractions through rational integrals: inputs and judge ----
import mpmath
mpmath.mp.dps = 40
XR = sp.Symbol('xr', real=True)

def pstr(e):
    return str(e).replace('**', '^').replace(' ', '')

def cases(rng, count):
    out = []
    for _ in range(count):
        factors = []
        for _ in range(rng.randint(1, 4)):
            kind = rng.choice(['lin', 'lin', 'quad', 'bare'])
            if kind == 'lin':
                f = rng.randint(1, 3) * X + rng.randint(-7, 7)
            elif kind == 'quad':
                b = rng.randint(-4, 4)
                c = rng.randint(b * b // 4 + 1, b * b // 4 + 9)
                f = X**2 + b * X + c
            else:
                f = X
            if f == X * 0 or sp.expand(f).is_number:
                continue
            factors.append(f ** rng.choice([1, 1, 1, 2, 3]))
        if not factors:
            factors = [X + 1]
        den = sp.prod(factors)
        dd = sp.degree(sp.expand(den), X)
        nd = rng.randint(0, dd + rng.choice([-1, -1, 0, 1, 2]))
        num = sum(rng.randint(-9, 9) * X**i for i in range(max(nd, 0) + 1))
        if num == 0:
            num = sp.Integer(1)
        if rng.random() < 0.5:
            dtext = '(' + '*'.join('(%s)' % pstr(f) for f in factors) + ')'
        else:
            dtext = '(%s)' % pstr(sp.expand(den))
        out.append(('rat', '_int((%s)/%s,x)' % (pstr(num), dtext), num / den))
    # dense sweep: products of n distinct linear factors, one of them the bare x
    for n in range(2, 13):
        den = sp.prod([X - i for i in range(n)])
        out.append(('sweep', '_int(1/(%s),x)' % '*'.join('(%s)' % pstr(X - i) for i in range(n)), 1 / den))
        den2 = X**rng.randint(1, 4) * sp.prod([(X + i)**rng.randint(1, 2) for i in range(1, n // 2 + 1)])
        out.append(('sweep', '_int(1/(%s),x)' % pstr(den2), 1 / den2))
    return out

def judge(integrand, out):
    if is_internal(out):
        return 'wrong', 'internal error'
    if is_error(out):
        return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
    if '∫' in out or '_int' in out:
        return 'honest', 'left as an integral'
    try:
        g = parse(out).subs(X, XR)
        F = sp.lambdify(XR, g, 'mpmath')
        h = sp.lambdify(XR, integrand.subs(X, XR), 'mpmath')
    except Exception as ex:
        return 'wrong', 'unreadable: %s' % ex
    for x0 in (mpmath.mpf('0.4137'), mpmath.mpf('-3.2919'), mpmath.mpf('7.0561'), mpmath.mpf('-0.8513')):
        try:
            t = h(x0)
        except Exception:
            continue
        if abs(t) > mpmath.mpf(10) ** 12:
            continue
        try:
            d = mpmath.diff(F, x0)
        except Exception as ex:
            return 'wrong', 'result not defined at %s' % x0
        if abs(mpmath.im(d)) > mpmath.mpf(10) ** -20 * max(1, abs(t)) or abs(mpmath.re(d) - t) > mpmath.mpf(10) ** -20 * max(1, abs(t)):
            return 'wrong', 'derivative at %s is %s, integrand %s' % (x0, mpmath.nstr(d, 15), mpmath.nstr(t, 15))
    return 'right', ''

def main():
    ap = argparse.ArgumentParser(description='Integrals of rational functions (partial fractions) checked by differentiation.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='rational_integral_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=400)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    res = run_lines(a.bin, [c[1] for c in cs], batch=20)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    with open(a.out, 'w') as fo:
        for (kind, line, f), (out, st) in zip(cs, res):
            if st == 'hang':
                v, why = 'hang', out
            elif st == 'crash':
                v, why = 'wrong', 'crash ' + out
            else:
                v, why = judge(f, out)
            counts[v] += 1
            bykind.setdefault(kind, {}).setdefault(v, 0)
            bykind[kind][v] += 1
            if v != 'right':
                fo.write(json.dumps({'kind': kind, 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (len(cs), counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        print('  %-6s %s' % (k, v))

if __name__ == '__main__':
    main()
