#!/usr/bin/env python3
"""toFrac of typed decimals (1 to 15 digits, exponents across the whole range) must give the
exact rational; approx of exact constants (fractions, 13-digit ties, big integers, roots, pi, e,
logarithms, powers, values near 1, near underflow and overflow) must give the value rounded
half up to 13 significant digits (mpmath at 60 digits)."""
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

# ---- toFrac of typed decimals and approx of exact values: inputs and judge ----
import mpmath
from decimal import Decimal
mpmath.mp.dps = 60

def dec_text(rng):
    nd = rng.randint(1, 15)
    digits = str(rng.randint(1, 9)) + ''.join(str(rng.randint(0, 9)) for _ in range(nd - 1))
    e = rng.choice([rng.randint(-12, 12), rng.randint(-300, 300), rng.choice([-499, -400, 0, 1, 13, 14, 15, 16, 499])])
    s = digits[0] + ('.' + digits[1:] if nd > 1 else '')
    sign = rng.choice(['', '-'])
    txt = sign + s + ('_E%d' % e if e else '')
    val = Fraction(Decimal(sign + s + 'e%d' % e))
    return txt, val

def exact_case(rng):
    """An exact constant as calculator text and as an mpmath value."""
    k = rng.choice(['frac', 'frac', 'tie', 'tie', 'bigint', 'root', 'pi', 'e', 'ln', 'pow', 'near1', 'tiny', 'huge'])
    if k == 'frac':
        p = rng.randint(-10**rng.randint(1, 30), 10**rng.randint(1, 30))
        q = rng.randint(1, 10**rng.randint(1, 30))
        return k, '%d/%d' % (p, q), mpmath.mpf(p) / q
    if k == 'tie':
        # a value whose 14th significant digit is an exact 5: the 13-digit rounding is a tie
        m = rng.randint(10**12, 10**13 - 1) * 10 + 5
        sh = rng.randint(-40, 40)
        sgn = rng.choice([1, -1])
        if sh >= 0:
            return k, '%d*10^%d/10^13' % (sgn * m, sh), sgn * mpmath.mpf(m) * mpmath.mpf(10)**sh / mpmath.mpf(10)**13
        return k, '%d/10^%d' % (sgn * m, 13 - sh), sgn * mpmath.mpf(m) / mpmath.mpf(10)**(13 - sh)
    if k == 'bigint':
        n = rng.randint(10**13, 10**rng.randint(14, 60))
        return k, str(n), mpmath.mpf(n)
    if k == 'root':
        n = rng.randint(2, 10**6)
        r = rng.choice([2, 3, 5, 7])
        return k, '%d^(1/%d)' % (n, r), mpmath.root(n, r)
    if k == 'pi':
        p, q = rng.randint(-999, 999), rng.randint(1, 999)
        return k, '%d*π/%d' % (p, q), p * mpmath.pi / q
    if k == 'e':
        p, q = rng.randint(-99, 99), rng.randint(1, 99)
        return k, '_e^(%d/%d)' % (p, q), mpmath.e ** (mpmath.mpf(p) / q)
    if k == 'ln':
        p, q = rng.randint(1, 10**8), rng.randint(1, 10**8)
        return k, 'ln(%d/%d)' % (p, q), mpmath.log(mpmath.mpf(p) / q)
    if k == 'pow':
        p, q = rng.randint(2, 50), rng.randint(1, 49)
        n = rng.randint(2, 120)
        return k, '(%d/%d)^%d' % (p, q, n), (mpmath.mpf(p) / q) ** n
    if k == 'near1':
        d = rng.randint(1, 99)
        s = rng.randint(12, 16)
        return k, '1-%d/10^%d' % (d, s), 1 - mpmath.mpf(d) / mpmath.mpf(10)**s
    if k == 'tiny':
        p = rng.randint(1, 999)
        s = rng.randint(90, 520)
        return k, '%d/10^%d' % (p, s), mpmath.mpf(p) / mpmath.mpf(10)**s
    p = rng.randint(1, 999)
    s = rng.randint(490, 520)
    return k, '%d*10^%d' % (p, s), mpmath.mpf(p) * mpmath.mpf(10)**s

def cases(rng, count):
    out = []
    for _ in range(count // 3):
        txt, val = dec_text(rng)
        out.append(('toFrac', 'toFrac(%s)' % txt, val))
    for _ in range(count - count // 3):
        k, txt, val = exact_case(rng)
        out.append(('approx-' + k, 'approx(%s)' % txt, val))
    return out

def judge(kind, val, out):
    if is_internal(out):
        return 'wrong', 'internal error'
    if kind == 'toFrac':
        if is_error(out):
            return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
        try:
            g = sp.Rational(parse(out))
        except Exception as ex:
            return 'wrong', 'not a rational: %s' % out
        return ('right', '') if Fraction(int(g.p), int(g.q)) == val else ('wrong', 'truth %s' % val)
    # approx: 13 significant digits, half up; the decimal kernel works in the double range:
    # beyond it Overflow, below the smallest normal double 0
    BIG = mpmath.mpf('1.7976931348623157e308')
    SMALL = mpmath.mpf('2.2250738585072014e-308')
    if is_error(out):
        if 'Overflow' in out and abs(val) >= BIG * mpmath.mpf('0.9999999'):
            return 'right', ''
        return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
    if abs(val) > BIG:
        return 'wrong', 'a number shown past the real range'
    try:
        shown = mpmath.mpf(to_py(out).replace('(', '').replace(')', ''))
    except Exception:
        return 'wrong', 'not a number: %s' % out
    if abs(val) < SMALL:
        if shown == 0:
            return 'right', ''
    u = units_off(shown, val, 13)
    if u <= 0.5 + 1e-9:
        # a tie must go up (away from zero)
        if abs(u - 0.5) < 1e-9 and abs(shown) < abs(val):
            return 'wrong', 'TIE rounded down: truth %s' % mpmath.nstr(val, 20)
        return 'right', ''
    return 'wrong', 'truth %s (%.2f units of the 13th digit)' % (mpmath.nstr(val, 20), u)

def main():
    ap = argparse.ArgumentParser(description='toFrac of typed decimals and approx of exact constants, each answer checked.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='decimal_conversion_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=1500)
    ap.add_argument('--mode', default='')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    lines = [t for _, t, _ in cs]
    res = run_lines(a.bin, lines, opts=a.mode.split(), batch=100)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    with open(a.out, 'w') as fo:
        for (kind, line, val), (out, st) in zip(cs, res):
            if st == 'hang':
                v, why = 'hang', out
            elif st == 'crash':
                v, why = 'wrong', 'crash ' + out
            else:
                v, why = judge(kind, val, out)
            counts[v] += 1
            bykind.setdefault(kind, {}).setdefault(v, 0)
            bykind[kind][v] += 1
            if v != 'right':
                fo.write(json.dumps({'kind': kind, 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (len(lines), counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        print('  %-14s %s' % (k, v))

if __name__ == '__main__':
    main()
