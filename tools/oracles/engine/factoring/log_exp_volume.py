#!/usr/bin/env python3
"""ln, log (with and without a base) and exp of exact constants: integers with small and large
prime factors, fractions, negative values and negative multiples of pi and e, powers, e^(a+b*i)
with b past pi, 10^(b*i). Real mode must refuse non-real values; exact answers must equal the
principal value (mpmath) to 28 digits; decimal answers must be it rounded to 13 digits per part."""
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

# ---- ln, log and exp of exact constants: inputs and judge ----
import mpmath
mpmath.mp.dps = 50
MODES = {'real-std': ['--real'], 'cplx-std': ['--complex'], 'real-dec': ['--real', '--decimal'],
         'cplx-dec': ['--complex', '--decimal']}

def smooth(rng):
    n = 1
    for p in rng.sample([2, 3, 5, 7, 11, 13, 101, 251, 257, 65537], rng.randint(1, 4)):
        n *= p ** rng.randint(1, 9)
    return n

def case(rng):
    k = rng.choice(['int', 'int', 'frac', 'neg', 'negconst', 'log', 'log', 'logbase', 'pow', 'exppow', 'big', 'exp', 'tenpow'])
    if k == 'int':
        n = smooth(rng) * rng.choice([1, 1, rng.randint(2, 10**6)])
        return k, 'ln(%d)' % n, mpmath.log(n)
    if k == 'frac':
        p, q = smooth(rng), smooth(rng)
        return k, 'ln(%d/%d)' % (p, q), mpmath.log(mpmath.mpf(p) / q)
    if k == 'neg':
        n = rng.choice([smooth(rng), sp.Rational(smooth(rng), smooth(rng))])
        f = rng.choice(['ln', 'log'])
        v = mpmath.log(-mpmath.mpf(sp.Rational(n).p) / sp.Rational(n).q)
        if f == 'log':
            v = v / mpmath.log(10)
        return k, '%s(-%s)' % (f, sp.Rational(n)), v
    if k == 'negconst':
        c = rng.randint(1, 40)
        kk = rng.choice(['π', '_e'])
        f = rng.choice(['ln', 'log'])
        v = mpmath.log(-c * (mpmath.pi if kk == 'π' else mpmath.e))
        if f == 'log':
            v = v / mpmath.log(10)
        return k, '%s(-%d*%s)' % (f, c, kk), v
    if k == 'log':
        n = smooth(rng) * rng.choice([1, 10**rng.randint(1, 30)])
        if rng.random() < 0.3:
            q = smooth(rng)
            return k, 'log(%d/%d)' % (n, q), mpmath.log10(mpmath.mpf(n) / q)
        return k, 'log(%d)' % n, mpmath.log10(n)
    if k == 'logbase':
        b = rng.choice([2, 3, 4, 8, 16, 10, 100, sp.Rational(1, 2), sp.Rational(2, 3), -2, -8])
        x = rng.choice([smooth(rng), 2**rng.randint(1, 30), -4, sp.Rational(1, 8)])
        v = mpmath.log(mpmath.mpf(sp.Rational(x).p) / sp.Rational(x).q) / mpmath.log(mpmath.mpf(sp.Rational(b).p) / sp.Rational(b).q)
        return k, 'log(%s,%s)' % (b, x), v
    if k == 'pow':
        p, q = rng.randint(2, 30), rng.randint(1, 30)
        r, s = rng.randint(-9, 9), rng.randint(1, 6)
        return k, 'ln((%d/%d)^(%d/%d))' % (p, q, r, s), mpmath.log((mpmath.mpf(p) / q) ** (mpmath.mpf(r) / s))
    if k == 'exppow':
        a = sp.Rational(rng.randint(-12, 12), rng.choice([1, 2, 3]))
        b = sp.Rational(rng.randint(-40, 40), rng.choice([1, 2, 4, 7, 10]))
        z = mpmath.mpc(mpmath.mpf(a.p) / a.q, mpmath.mpf(b.p) / b.q)
        return k, 'ln(_e^(%s+%s*_i))' % (a, b), mpmath.log(mpmath.exp(z))
    if k == 'big':
        n = rng.randint(10**20, 10**40)
        return k, 'ln(%d)' % n, mpmath.log(n)
    if k == 'exp':
        a = sp.Rational(rng.randint(-300, 300), rng.choice([1, 3, 7]))
        return k, 'exp(%s)' % a, mpmath.exp(mpmath.mpf(a.p) / a.q)
    b = sp.Rational(rng.randint(-30, 30), rng.choice([1, 2, 3, 5]))
    z = mpmath.mpc(0, mpmath.mpf(b.p) / b.q) if rng.random() < 0.5 else mpmath.mpf(b.p) / b.q
    txt = 'log(10^(%s*_i))' % b if isinstance(z, mpmath.mpc) else 'log(10^(%s))' % b
    return k, txt, mpmath.log(mpmath.power(10, z)) / mpmath.log(10)

def cases(rng, count):
    return [case(rng) for _ in range(count)]

def judge(val, out, mode, line):
    val = mpmath.mpc(val)
    nonreal = abs(val.imag) > mpmath.mpf(10) ** -30 * abs(val)
    if is_internal(out):
        return 'wrong', 'internal error'
    if mode.startswith('real') and (nonreal or '_i' in line):
        if 'Non-Real' in out:
            return 'right', ''
        return 'wrong', 'Real mode: expected Non-Real Result'
    if is_error(out) or 'Undefined' in out:
        return ('honest', out) if any(h in out for h in HONEST) else ('wrong', out)
    if re.search(r'\b(ln|log)\(ⅇ|\bln\(\S*ⅇ\^', out) and line.startswith('ln(_e^'):
        return 'honest', 'kept as typed'
    try:
        g = parse(out)
        gv = mpmath.mpc(sp.N(sp.re(g), 40), sp.N(sp.im(g), 40))
    except Exception:
        return 'wrong', 'unreadable: %s' % out
    if mode.endswith('std'):
        if any(ch in out for ch in '.') and 'ᴇ' not in out and not re.search(r'\d\.\d', line):
            dec = True
        else:
            dec = False
        if abs(gv - val) <= mpmath.mpf(10) ** -28 * max(1, abs(val)):
            return ('wrong', 'a decimal in Standard mode') if dec else ('right', '')
        if dec and abs(gv - val) <= mpmath.mpf(10) ** -10 * max(1, abs(val)):
            return 'wrong', 'a decimal in Standard mode: %s for %s' % (out, mpmath.nstr(val, 16))
        return 'wrong', 'value %s, truth %s' % (mpmath.nstr(gv, 16), mpmath.nstr(val, 16))
    worst = 0
    for sv, tv in ((gv.real, val.real), (gv.imag, val.imag)):
        if tv == 0 or abs(tv) <= mpmath.mpf(10) ** -30 * abs(val):
            if sv != 0:
                return 'wrong', 'a part %s where the truth is 0' % mpmath.nstr(sv, 15)
            continue
        worst = max(worst, units_off(sv, tv, 13))
    if worst <= 0.5 + 1e-9:
        return 'right', ''
    return 'wrong', 'truth %s (%.2f units of the 13th digit)' % (mpmath.nstr(val, 16), worst)

def main():
    ap = argparse.ArgumentParser(description='ln, log and exp of exact constants in Real and Complex, Standard and Decimal.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='log_exp_volume.failures.txt')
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
            res = run_lines(a.bin, [c[1] for c in cs], opts=opts, batch=50)
            for (kind, line, val), (out, st) in zip(cs, res):
                total += 1
                if st == 'hang':
                    v, why = 'hang', out
                elif st == 'crash':
                    v, why = 'wrong', 'crash ' + out
                else:
                    v, why = judge(val, out, mode, line)
                counts[v] += 1
                key = '%s/%s' % (mode, kind)
                bykind.setdefault(key, {}).setdefault(v, 0)
                bykind[key][v] += 1
                if v != 'right':
                    fo.write(json.dumps({'mode': mode, 'kind': kind, 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (total, counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        if set(v) != {'right'}:
            print('  %-20s %s' % (k, v))

if __name__ == '__main__':
    main()
