#!/usr/bin/env python3
"""Argument guards and threading: a table of fixed lines (strings, truth values, relations, error
operands, empty and mismatched lists, matrices under scalar functions) with their answers, and
random list arithmetic and functions of lists, each list answer compared element by element with
the same command run on each element alone."""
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

# ---- argument guards and threading: a table of fixed cases and random list arithmetic ----
TABLE = [
    ('abs("a")', 'ERROR :Invalid Syntax'), ('abs(x<1)', 'ERROR :Wrong Argument Type'),
    ('abs(x=-2)', 'abs(x)=2'), ('ln(a<>b)', 'ln(a)≠ln(b)'), ('ln(x<1)', 'ERROR :Wrong Argument Type'),
    ('sin(sin⁻¹(y))', 'y'), ('gcd(x=1,2)', 'ERROR :Wrong Argument Type'),
    ('fRound(a=b,2)', 'fRound(a,2)=fRound(b,2)'), ('1+"a"', 'ERROR :Wrong Argument Type'),
    ('x+(a and b)', 'ERROR :Invalid Syntax'), ('expand({(a+b)^2,c})', '{a^2+2×a×b+b^2,c}'),
    ('expand((a+b)^2=c)', 'a^2+2×a×b+b^2=c'), ('{}+1', 'ERROR :Wrong Argument Type'),
    ('{1,2}+x', '{x+1,x+2}'), ('(a=b)+c', 'a+c=b+c'), ('abs([[1,-2],[-3,4]])', '[[1,2],[3,4]]'),
    ('signum([[1,2]])', 'ERROR :Wrong Argument Type'), ('abs({})', 'ERROR :Wrong Argument Type'),
    ('{1,2}*[[1,2]]', 'ERROR :Wrong Argument Type'), ('{1,2}^2', '{1,4}'), ('{1,2,3}+{1,2}', 'ERROR :Invalid Dimension'),
    ('x+{1,2}+y+{3,4}', '{x+y+4,x+y+6}'), ('(a=b)*2', '2×a=2×b'), ('(a=b)+(c=d)', 'a+c=b+d'),
    ('numerator(x=2)', 'ERROR :Wrong Argument Type'), ('getLeft(not(a))', 'ERROR :Wrong Argument Type'), ('abs(not(a))', 'ERROR :Invalid Syntax'), ('abs(a and b)', 'ERROR :Invalid Syntax'),
    ('getLeft(a and b)', 'a'), ('mod(5,[[2,3]])', 'ERROR :Wrong Argument Type'),
    ('[[1,2],[3,4]]+[[1,2,3],[4,5,6]]', 'ERROR :Invalid Dimension'), ('[[1,2]]*[[3],[4]]', '[[11]]'),
    ('[[1,2]]*[[3,4]]', 'ERROR :Invalid Dimension'), ('[[1,2],[2,4]]^-1', 'Undefined'), ('[[1,2],[2,4]]^0', 'Undefined'),
    ('[[1,2],[3,4]]^0', '[[1,0],[0,1]]'), ('[[1,2],[3,4]]+1', 'ERROR :Wrong Argument Type'),
    ('2*[[1,2]]', '[[2,4]]'), ('[[1,2]]*2', '[[2,4]]'), ('[[x,0],[0,1]]^(1/2)', 'ERROR :Domain'),
    ('ln([[1,2,3],[4,5,6]])', 'ERROR :Invalid Dimension'), ('[[1,2]]/[[1,2]]', 'ERROR :Invalid Dimension'),
    ('[[2,4]]/2', '[[1,2]]'), ('5-(a+b)', '-a-b+5'), ('-(x-1)', '-x+1'), ('√(4)', '2'),
    ('arg([[1]])', 'ERROR :Wrong Argument Type'), ('arg(0)', 'Undefined'), ('signum(0)', 'Undefined'),
    ('abs(signum(x))', '1'), ('abs(abs(x)+3)', 'abs(x)+3'), ('signum(abs(x))', '1'),
    ('ln(1)', '0'), ('ln(0)', '-∞'), ('log(1000)', '3'), ('log(10,x)', 'log(x)'), ('exp(0)', '1'),
]

def rnum(rng):
    r = rng.random()
    if r < 0.6:
        return str(rng.randint(-9, 9))
    if r < 0.85:
        return '%d/%d' % (rng.randint(-9, 9), rng.randint(1, 9))
    return rng.choice(['x', 'y', 'π', '√(2)'])

def rlist(rng, n):
    return '{' + ','.join(rnum(rng) for _ in range(n)) + '}'

UNARY = ['abs', 'signum', 'sin', 'ln', 'arg', 'int', 'frac', 'expand', 'factor', 'approx', 'toFrac', 'numerator']

def cases(rng, count):
    out = []
    for t, want in TABLE:
        out.append(('table', [t], ('same', want)))
    for _ in range(count):
        k = rng.random()
        if k < 0.4:
            f = rng.choice(UNARY)
            n = rng.randint(1, 6)
            elems = [rnum(rng) for _ in range(n)]
            if f in ('ln', 'signum', 'arg'):
                elems = [e for e in elems if e not in ('0', '0/1') and not e.startswith('0/')] or ['1']
            out.append(('unary', ['%s({%s})' % (f, ','.join(elems))] + ['%s(%s)' % (f, e) for e in elems], ('elementwise', None)))
        elif k < 0.8:
            op = rng.choice(['+', '-', '*', '/', '^'])
            n = rng.randint(0, 5)
            m = n if rng.random() < 0.8 else rng.randint(0, 5)
            a, b = rlist(rng, n), rlist(rng, m)
            form = rng.choice(['LL', 'LS', 'SL'])
            s = rnum(rng)
            if form == 'LL':
                line = '(%s)%s(%s)' % (a, op, b)
                if m == 0 and op in '-/':
                    want = ('error', 'Wrong Argument Type')
                elif n != m:
                    want = ('error', 'Invalid Dimension')
                elif n == 0:
                    want = ('error', 'Wrong Argument Type')
                else:
                    want = ('pairs', [('(%s)%s(%s)' % (x, op, y)) for x, y in zip(a[1:-1].split(','), b[1:-1].split(','))])
            else:
                L = a
                if n == 0:
                    line = '(%s)%s(%s)' % ((L, op, s) if form == 'LS' else (s, op, L))
                    want = ('error', 'Wrong Argument Type')
                else:
                    els = L[1:-1].split(',')
                    if form == 'LS':
                        line = '(%s)%s(%s)' % (L, op, s)
                        want = ('pairs', ['(%s)%s(%s)' % (x, op, s) for x in els])
                    else:
                        line = '(%s)%s(%s)' % (s, op, L)
                        want = ('pairs', ['(%s)%s(%s)' % (s, op, x) for x in els])
            if want[0] == 'pairs':
                out.append(('listop', [line] + want[1], ('pairs', None)))
            else:
                out.append(('listop', [line], want))
        else:
            # three or more list operands in one sum or product, with scalars between
            n = rng.randint(1, 4)
            ls = [rlist(rng, n) for _ in range(rng.randint(2, 4))]
            sc = [rnum(rng) for _ in range(rng.randint(0, 2))]
            op = rng.choice(['+', '*'])
            items = ls + sc
            rng.shuffle(items)
            line = op.join('(%s)' % t for t in items)
            per = []
            for i in range(n):
                per.append(op.join('(%s)' % (t[1:-1].split(',')[i] if t.startswith('{') else t) for t in items))
            out.append(('nary', [line] + per, ('pairs', None)))
    return out

def split_list(s):
    s = s.strip()
    if not (s.startswith('{') and s.endswith('}')):
        return None
    return split_top(s[1:-1]) if s != '{}' else []

def judge(want, outs):
    first = outs[0]
    if is_internal(first):
        return 'wrong', 'internal error'
    kind, val = want
    if kind == 'same':
        return ('right', '') if first == val else ('wrong', 'expected %s' % val)
    if kind == 'error':
        return ('right', '') if val in first else ('wrong', 'expected %s' % val)
    parts = split_list(first)
    rest = outs[1:]
    if parts is None:
        # a list holding an error element is shown as that error
        if is_error(first) and any(r == first for r in rest):
            return 'right', ''
        return 'wrong', 'not a list; elements give %s' % rest
    if len(parts) != len(rest):
        return 'wrong', 'length %d, expected %d' % (len(parts), len(rest))
    for p, r in zip(parts, rest):
        if p != r and re.fullmatch(r'-?[0-9.]+(ᴇ[-+]?[0-9]+)?', p) and re.fullmatch(r'-?[0-9.]+(ᴇ[-+]?[0-9]+)?', r):
            if shown_as_list_element(to_py(p), to_py(r)):
                continue
        if p != r:
            if is_error(r) and ('Undefined' in p or 'ERROR' in p or p == r):
                continue
            try:
                if sp.simplify(parse(p) - parse(r)) == 0:
                    continue
            except Exception:
                pass
            return 'wrong', 'element %s, alone %s' % (p, r)
    return 'right', ''

def main():
    ap = argparse.ArgumentParser(description='Argument guards and threading over lists, equations and matrices.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='list_threading_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=600)
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    flat = []
    for _, lines, _ in cs:
        flat.extend(lines)
    res = run_lines(a.bin, flat, batch=100)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    pos = 0
    with open(a.out, 'w') as fo:
        for kind, lines, want in cs:
            rs = res[pos:pos + len(lines)]
            pos += len(lines)
            outs = [r[0] for r in rs]
            if rs[0][1] == 'hang':
                v, why = 'hang', outs[0]
            elif rs[0][1] == 'crash':
                v, why = 'wrong', 'crash ' + outs[0]
            else:
                v, why = judge(want, outs)
            counts[v] += 1
            bykind.setdefault(kind, {}).setdefault(v, 0)
            bykind[kind][v] += 1
            if v != 'right':
                fo.write(json.dumps({'kind': kind, 'verdict': v, 'line': lines[0], 'out': outs[0], 'why': why}, ensure_ascii=False) + '\n')
    print('cases %d  right %d  wrong %d  honest %d  hang %d' % (len(cs), counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        print('  %-7s %s' % (k, v))

if __name__ == '__main__':
    main()
