#!/usr/bin/env python3
"""Volume check of the decimal trigonometric and hyperbolic functions and
their inverses: some 13,000 lines (Real and Complex, radians and degrees,
Decimal mode and approx) around complex tan and tanh far from the real
axis, complex arcsine, arccosine and arctangent, the inverse functions near
their branch points and reals near 1, with their neighbours, run through
two casline builds (the one after a change and the one before), each answer
against mpmath at 420 digits with the typed decimals read as written.

A line is right when it prints a number whose every part is within 5E-12
of the true part's size (a part below the smallest normal double must print
as 0), or an error the mode calls for (Non-Real for a typed i in Real mode,
Domain past the radian functions' limit, Overflow past the range). Writes
results.json (every line, both answers, the truth) and summary.txt (counts
right/wrong before and after, per set, and every line right before and
wrong after) to OUT_DIR.

Run:  python3 tools/oracles/decimal_trig_volume_check.py NEW_BIN_DIR OLD_BIN_DIR [OUT_DIR]
"""
import json, random, re, subprocess, sys, os
from collections import Counter
import mpmath as mp
mp.mp.dps = 40
NEW = sys.argv[1] if len(sys.argv) > 1 else 'build/bin'
BASE = sys.argv[2] if len(sys.argv) > 2 else 'build/bin'
OUT = sys.argv[3] if len(sys.argv) > 3 else '.'
DBL_MIN = mp.mpf('2.2250738585072014e-308')

F = {'sin': mp.sin, 'cos': mp.cos, 'tan': mp.tan, 'sin⁻¹': mp.asin, 'cos⁻¹': mp.acos, 'tan⁻¹': mp.atan,
     'sinh': mp.sinh, 'cosh': mp.cosh, 'tanh': mp.tanh, 'sinh⁻¹': mp.asinh, 'cosh⁻¹': mp.acosh, 'tanh⁻¹': mp.atanh,
     'ln': mp.log}
INV = {'sin⁻¹', 'cos⁻¹', 'tan⁻¹'}
DIR = {'sin', 'cos', 'tan'}

def lit(v, digits=None):
    """casline decimal literal of a float/str."""
    s = v if isinstance(v, str) else (repr(v) if digits is None else ('%.*g' % (digits, v)))
    s = s.replace('e+', 'e')
    if 'e' in s:
        m, e = s.split('e'); 
        if '.' not in m: m += '.'
        return '%s_E%d' % (m, int(e))
    return s if '.' in s else s + '.'

def arg_text(re_, im_):
    if im_ is None: return re_
    sign = '-' if im_.startswith('-') else '+'
    return '(%s%s%s_i)' % (re_, sign, im_.lstrip('-'))

def mpval(t):
    return mp.mpf(t.replace('_E', 'e').rstrip('.') if not t.endswith('.') else t[:-1])

def truth(f, re_, im_, deg, approx=False):
    z = mpval(re_) if im_ is None else mp.mpc(mpval(re_), mpval(im_))
    if deg and f in DIR: z = z * mp.pi / 180
    try:
        with mp.workdps(420):  # 1 - x at x = 1E100 and the like keep their digits
            w = F[f](z)
            if deg and f in INV: w = w * 180 / mp.pi
            w = mp.mpc(w)
    except Exception:
        return None
    return w

NUM = re.compile(r'^[-+]?(\d+\.?\d*|\.\d+)(ᴇ[-+]?\d+)?$')
def num(t):
    return mp.mpf(t.replace('ᴇ', 'e'))

def parse(o):
    """printed complex number -> mpc, or None."""
    o = o.strip().replace('×', '')
    if o.endswith('ⅈ'):
        body = o[:-1]
        # split at the last sign that is not right after ᴇ
        k = None
        for i in range(len(body) - 1, 0, -1):
            if body[i] in '+-' and body[i - 1] != 'ᴇ':
                k = i; break
        if k is None:
            re_, im_ = '0', body
        else:
            re_, im_ = body[:k], body[k:]
        if im_ in ('', '+'): im_ = '1'
        if im_ == '-': im_ = '-1'
        if not NUM.match(re_) or not NUM.match(im_): return None
        return mp.mpc(num(re_), num(im_))
    if NUM.match(o): return mp.mpc(num(o), 0)
    return None

def part_ok(v, w, modulus):
    if abs(w) < DBL_MIN: return abs(v) < 1e-300
    return abs(v - w) <= 5e-12 * abs(w)

def judge(out, w, cplx, f, z_abs, typed_complex=False):
    """'ok', 'ok-err', 'WRONG', 'ERR', 'UNP' (strict) and loose flag."""
    if out.startswith('ERROR'):
        if w is None: return 'ok-err', True
        if typed_complex and not cplx and 'Non-Real' in out: return 'ok-err', True
        nonreal = abs(w.imag) > 1e-30 * max(1, abs(w))
        if nonreal and not cplx and 'Non-Real' in out: return 'ok-err', True
        if 'Domain' in out and f in DIR and z_abs >= 5e7 * mp.pi * 0.99: return 'ok-err', True
        if 'Overflow' in out and (abs(w.real) > 1e307 or abs(w.imag) > 1e307): return 'ok-err', True
        return 'ERR', False
    if w is None: return 'WRONG', False
    nonreal = abs(w.imag) > 1e-30 * max(1, abs(w))
    if nonreal and not cplx: return 'WRONG', False
    v = parse(out)
    if v is None: return 'UNP', False
    loose = abs(v - w) <= 1e-9 * max(1, abs(w))
    strict = part_ok(v.real, w.real, abs(w)) and part_ok(v.imag, w.imag, abs(w))
    return ('ok' if strict else 'WRONG'), loose

def run(binary, flags, cmds):
    p = subprocess.run(['nice', os.path.join(binary, 'casline'), *flags], input='\n'.join(cmds) + '\n',
                       capture_output=True, text=True, timeout=3000)
    out = p.stdout.split('\n')
    if out and out[-1] == '': out = out[:-1]
    assert len(out) == len(cmds), (flags, len(out), len(cmds))
    return out

# ---------------------------------------------------------------- cases
cases = []  # (set, flags tuple, f, re, im, approx_form)
def add(setname, flags, f, re_, im_=None, approx=None):
    cases.append((setname, tuple(flags), f, re_, im_, approx))

def sweep_numtrig():
    rng = random.Random(5)
    def rnd():
        r = rng.random()
        if r < 0.3: v = round(rng.uniform(-1.2, 1.2), rng.choice([1, 2, 3, 4]))
        elif r < 0.6: v = round(rng.uniform(-10, 10), rng.choice([1, 2, 3]))
        elif r < 0.8: v = rng.choice([0.5, -0.5, 1.5, -1.5, 2.5, 0.1, -0.1, 1.01, -1.01, 0.99, 3.14, -3.14, 100.5, 1e-5, -1e-5])
        else: v = round(rng.uniform(-1000, 1000), 1)
        if v == int(v): v = v + 0.25
        return v
    pts = []
    for f in [k for k in F if k != 'ln']:
        for i in range(70):
            r = rnd()
            pts.append((f, r, rnd() if rng.random() < 0.35 else None))
    for mode in [('--real', '--angle', 'rad'), ('--complex', '--angle', 'rad'), ('--real', '--angle', 'deg'), ('--complex', '--angle', 'deg')]:
        for f, r, i in pts:
            add('numtrig', ('--decimal',) + mode, f, lit(r), None if i is None else lit(i))

def sweep_edge():
    args = []
    for k in range(1, 12):
        for s in ['0.' + '9' * k, '1.' + '0' * (k - 1) + '1', '-0.' + '9' * k, '0.' + '0' * k + '1', '-0.' + '0' * k + '1', '1' + '0' * k + '.5', '355.' + '0' * (k % 5) + '1']:
            args.append(s)
    args += ['3.14159265359', '1.5707963268', '6.28318530718', '-3.14159265359', '1.57079632679', '314159.265359', '1_E-99', '9.99999999999_E99']
    fs = ['sin⁻¹', 'cos⁻¹', 'tanh⁻¹', 'cosh⁻¹', 'sinh⁻¹', 'tan', 'sin', 'cos', 'tanh', 'ln']
    for flags in [('--decimal', '--complex'), ('--decimal',), ('--decimal', '--complex', '--angle', 'deg')]:
        for f in fs:
            if 'deg' in flags and f not in INV and f not in DIR: continue
            for a in args: add('edge', flags, f, a)

def sweep_inverse_complex(rng):
    def part(lo=-6, hi=6):
        v = 10 ** rng.uniform(lo, hi) * rng.choice([-1, 1])
        return lit(v, rng.randint(1, 7))
    for _ in range(450):
        re_, im_ = part(), part()
        for f in ['sin⁻¹', 'cos⁻¹']:
            for flags in [('--decimal', '--complex'), ('--decimal', '--complex', '--angle', 'deg')]:
                add('inv-complex', flags, f, re_, im_)
    # near the branch points +-1
    for _ in range(150):
        k = rng.randint(1, 12); m = rng.randint(1, 14)
        re_ = lit(rng.choice([-1, 1]) * (1 + rng.choice([-1, 1]) * rng.randint(1, 9) * 10 ** -k), 13)
        im_ = lit(rng.choice([-1, 1]) * rng.randint(1, 9) * 10 ** -m)
        for f in ['sin⁻¹', 'cos⁻¹', 'sinh⁻¹', 'cosh⁻¹', 'tanh⁻¹', 'tan⁻¹']:
            add('inv-branch', ('--decimal', '--complex'), f, re_, im_)
    # arctan and arctanh near their branch points +-i and +-1
    for _ in range(100):
        k = rng.randint(1, 12); m = rng.randint(1, 14)
        near = lit(rng.choice([-1, 1]) * (1 + rng.choice([-1, 1]) * rng.randint(1, 9) * 10 ** -k), 13)
        small = lit(rng.choice([-1, 1]) * rng.randint(1, 9) * 10 ** -m)
        add('inv-branch', ('--decimal', '--complex'), 'tan⁻¹', small, near)
        add('inv-branch', ('--decimal', '--complex'), 'tanh⁻¹', near, small)
    # large/small mixes and neighbours: the hyperbolic inverses and arctan
    for _ in range(150):
        re_, im_ = part(-9, 9), part(-9, 9)
        for f in ['sinh⁻¹', 'cosh⁻¹', 'tanh⁻¹', 'tan⁻¹', 'ln']:
            add('inv-neighbour', ('--decimal', '--complex'), f, re_, im_)

def sweep_tan_far(rng):
    xs = ['1.5707963268', '3.14159265359', '-1.57079632679', '0.5', '1.', '-2.25', '7.5', '100.5', '1_E-5', '-3.1']
    for _ in range(260):
        x = rng.choice(xs) if rng.random() < 0.3 else lit(rng.uniform(-12, 12), rng.randint(2, 13))
        r = rng.random()
        if r < 0.2: y = rng.uniform(19.9, 20.1)
        elif r < 0.45: y = rng.uniform(353, 357)
        elif r < 0.7: y = 10 ** rng.uniform(1.1, 3.5)
        else: y = rng.uniform(0.5, 25)
        y = lit(y * rng.choice([-1, 1]), rng.randint(2, 13))
        add('tan-far', ('--decimal', '--complex'), 'tan', x, y)
        add('tan-far', ('--decimal', '--complex'), 'tanh', y, x)
        add('tan-far', ('--decimal', '--complex'), 'sin', x, y)
        add('tan-far', ('--decimal', '--complex'), 'cosh', y, x)
    for _ in range(100):
        x = lit(rng.uniform(-300, 300), rng.randint(2, 8)); y = lit(rng.choice([-1, 1]) * 10 ** rng.uniform(2, 5.5), rng.randint(2, 9))
        add('tan-far-deg', ('--decimal', '--complex', '--angle', 'deg'), 'tan', x, y)

def sweep_near_one(rng):
    for _ in range(120):
        k = rng.randint(1, 12)
        d = rng.randint(1, 999) * 10 ** -(k + 2)
        up = lit(1 + d, 13); down = lit(1 - d, 13)
        for flags in [('--decimal',), ('--decimal', '--complex')]:
            add('near-one', flags, 'cosh⁻¹', up)
            add('near-one', flags, 'tanh⁻¹', down)
            add('near-one', flags, 'tanh⁻¹', '-' + down)
        for f in ['cos⁻¹', 'sin⁻¹']:
            add('near-one', ('--decimal', '--complex'), f, up)
            add('near-one', ('--decimal', '--complex'), f, '-' + up)
            add('near-one', ('--decimal', '--complex', '--angle', 'deg'), f, up)
        add('near-one', ('--decimal', '--complex'), 'cosh⁻¹', '-' + up)
    for _ in range(150):
        x = lit(rng.uniform(1, 2), 13); t = lit(rng.uniform(0.5, 1), 13)
        add('near-one', ('--decimal',), 'cosh⁻¹', x)
        add('near-one', ('--decimal',), 'tanh⁻¹', t)
        add('near-one', ('--decimal',), 'tanh⁻¹', '-' + t)
        add('near-one', ('--decimal',), 'cosh⁻¹', lit(10 ** rng.uniform(0.3, 300), 13))
        add('near-one', ('--decimal',), 'tanh⁻¹', lit(rng.uniform(-0.5, 0.5), 13))

def sweep_approx(rng):
    for _ in range(120):
        p = rng.randint(-999, 999); q = rng.randint(1, 999); a = rng.randint(-99999, 99999); b = rng.randint(1, 99)
        re_ = '%d/%d' % (p, q); im_ = '%d/%d' % (a, b)
        for f in ['sin⁻¹', 'cos⁻¹', 'tan', 'tanh']:
            add('approx', ('--complex',), f, re_, im_, approx=True)

def build_cmd(c):
    s, flags, f, re_, im_, approx = c
    if approx:
        return 'approx(%s((%s)+(%s)*_i))' % (f, re_, im_)
    return '%s(%s)' % (f, arg_text(re_, im_))

def truth_of(c):
    s, flags, f, re_, im_, approx = c
    deg = 'deg' in flags
    if approx:
        from fractions import Fraction
        z = mp.mpc(mp.mpf(Fraction(re_).numerator) / Fraction(re_).denominator, mp.mpf(Fraction(im_).numerator) / Fraction(im_).denominator)
        try: return mp.mpc(F[f](z))
        except Exception: return None
    return truth(f, re_, im_, deg)

def main():
    rng = random.Random(2323)
    sweep_numtrig(); sweep_edge(); sweep_inverse_complex(rng); sweep_tan_far(rng); sweep_near_one(rng); sweep_approx(rng)
    groups = {}
    for idx, c in enumerate(cases): groups.setdefault(c[1], []).append(idx)
    outs = {'base': [None] * len(cases), 'new': [None] * len(cases)}
    for flags, idxs in groups.items():
        cmds = [build_cmd(cases[i]) for i in idxs]
        for name, binary in (('base', BASE), ('new', NEW)):
            for i, o in zip(idxs, run(binary, flags, cmds)): outs[name][i] = o
    rows = []; counts = Counter(); per_set = Counter()
    for i, c in enumerate(cases):
        w = truth_of(c)
        cplx = '--complex' in c[1]
        z_abs = abs(truth(c[2], c[3], c[4], False) if False else mp.mpf(0))
        try:
            z_abs = abs(mpval(c[3])) if c[4] is None else abs(mp.mpc(mpval(c[3]), mpval(c[4])))
        except Exception: z_abs = 0
        typed = c[4] is not None
        jb, lb = judge(outs['base'][i], w, cplx, c[2], z_abs, typed)
        jn, ln_ = judge(outs['new'][i], w, cplx, c[2], z_abs, typed)
        rb = jb in ('ok', 'ok-err'); rn = jn in ('ok', 'ok-err')
        key = ('right' if rb else 'wrong') + '->' + ('right' if rn else 'wrong')
        counts[key] += 1; per_set[(c[0], key)] += 1
        counts['loose ' + ('right' if lb else 'wrong') + '->' + ('right' if ln_ else 'wrong')] += 1
        rows.append(dict(set=c[0], flags=' '.join(c[1]), cmd=build_cmd(c), base=outs['base'][i], new=outs['new'][i],
                         truth=None if w is None else mp.nstr(w, 16), base_j=jb, new_j=jn, key=key))
    json.dump(rows, open(os.path.join(OUT, 'results.json'), 'w'), indent=0, ensure_ascii=False)
    with open(os.path.join(OUT, 'summary.txt'), 'w') as f:
        f.write('inputs %d\n' % len(cases))
        for k, v in sorted(counts.items()): f.write('%s %d\n' % (k, v))
        f.write('\nper set:\n')
        for (s, k), v in sorted(per_set.items()): f.write('%-14s %-14s %d\n' % (s, k, v))
        f.write('\nregressions (right -> wrong):\n')
        for r in rows:
            if r['key'] == 'right->wrong': f.write('%s | %s | base %s | new %s | truth %s\n' % (r['flags'], r['cmd'], r['base'], r['new'], r['truth']))
        f.write('\nstill wrong (wrong -> wrong):\n')
        for r in rows:
            if r['key'] == 'wrong->wrong': f.write('%s | %s | base %s | new %s | truth %s\n' % (r['flags'], r['cmd'], r['base'], r['new'], r['truth']))
    print(open(os.path.join(OUT, 'summary.txt')).read()[:3000])

if __name__ == '__main__':
    main()
