"""G7: quadratic inequalities near a double root with N*ln(a) coefficients, Decimal modes (8) checked by bounds,
Standard modes (8) checked by shape (No Solution / all / interval / two rays). Both binaries."""
import random, sys, json, re, collections, mpmath as mp
from run import BINS, MODES, run, modestr
mp.mp.dps = 80
random.seed(int(sys.argv[1])); NQ = int(sys.argv[2])
cases = []
for _ in range(NQ):
    Nn = random.choice([1000, 10**6, 12345, 10**7, 100, 10]); av = random.choice([2, 3, 5, 7, 10])
    b = Nn*mp.log(av); b2 = b*b
    delta = random.choice([-3, -1, -0.5, -0.1, -0.01, 0.01, 0.1, 0.5, 1, 3, 50])
    dig = random.choice([0, 1, 2])
    cv = mp.floor((b2 - delta) * 10**dig) / 10**dig; ct = mp.nstr(cv, 60)
    if '.' in ct: ct = ct.rstrip('0').rstrip('.')
    op = random.choice(['<', '>', '<=', '>='])
    cases.append(('solve(x^2-2*%d*ln(%d)*x+%s%s0,x)' % (Nn, av, ct, op), (b, b2 - mp.mpf(ct), op)))
def expect(b, disc, op):
    if disc < 0: return ('none',) if op in ('<', '<=') else ('all',)
    s = mp.sqrt(disc); r1, r2 = float(b - s), float(b + s)
    return ('in', r1, r2) if op in ('<', '<=') else ('out', r1, r2)
NUM = r'(-?[0-9.]+(?:ᴇ-?[0-9]+)?)'
def shape(o):
    o = o.strip()
    if o == 'No Solution': return ('none',)
    if o == '{x=x}': return ('all',)
    if 'Overflow' in o or 'ERROR' in o: return ('err',)
    m = re.fullmatch(r'\{(.+?)[<≤]x[<≤](.+)\}', o)
    if m: return ('in', m.group(1), m.group(2))
    m = re.fullmatch(r'\{x[<≤](.+?),(.+?)[<≤]x\}', o) or re.fullmatch(r'\{x[<≤](.+?),x[>≥](.+)\}', o)
    if m: return ('out', m.group(1), m.group(2))
    return ('other', o)
def num(s):
    try: return float(s.replace('ᴇ', 'e'))
    except Exception: return None
def judge(o, case, decimal):
    b, disc, op = case; e = expect(b, disc, op); g = shape(o)
    if o.startswith('<<'): return 'CRASH'
    if g[0] == 'err': return 'err'
    if g[0] == 'other': return 'undec'
    if g[0] != e[0]: return 'WRONG-shape'
    if g[0] in ('none', 'all') or not decimal: return 'ok'
    a1, a2 = num(g[1]), num(g[2])
    if a1 is None or a2 is None: return 'undec'
    tol = 1e-9 * abs(float(b)) + 1e-12
    return 'ok' if abs(a1 - e[1]) <= tol and abs(a2 - e[2]) <= tol else 'WRONG-bounds'
rows = []
for m in MODES:
    res = {bb: run(p, [c[0] for c in cases], m) for bb, p in BINS.items()}
    for i, (s, case) in enumerate(cases):
        rows.append(dict(mode=modestr(m), line=s, disc=mp.nstr(case[1], 8), base=res['base'][i], new=res['new'][i], mid=res['mid'][i],
                         cb=judge(res['base'][i], case, '--decimal' in m), cn=judge(res['new'][i], case, '--decimal' in m), cm=judge(res['mid'][i], case, '--decimal' in m)))
json.dump(rows, open(sys.argv[3], 'w'), indent=0)
print(len(rows), collections.Counter((r['cb'], r['cn']) for r in rows))
print(collections.Counter((r['mode'].split()[0], r['mode'].split()[-1], r['cn']) for r in rows if r['cn'] != 'ok'))
