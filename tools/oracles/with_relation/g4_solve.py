"""G4: quadratics near a double root with N*ln(a) coefficients, linear solves with huge logs; 16 modes, both binaries, mpmath truth."""
import random, sys, json, re, mpmath as mp, collections
from run import BINS, MODES, run, modestr
mp.mp.dps = 80
random.seed(int(sys.argv[1])); NQ = int(sys.argv[2])
cases = []
for _ in range(NQ):
    Nn = random.choice([1000, 10**6, 10**7, 12345, 10**9]); av = random.choice([2, 3, 5, 7, 10])
    b = Nn*mp.log(av); b2 = b*b
    kind = random.choice(['int', 'dec1', 'dec3', 'exact'])
    delta = random.choice([-2, -1, -0.5, -0.1, 0, 0.1, 0.3, 0.5, 1, 2, 5, 100])
    c = b2 - mp.mpf(delta)
    if kind == 'int': ct = str(int(mp.nint(c))); cv = mp.mpf(ct)
    elif kind == 'dec1': ct = mp.nstr(mp.floor(c*10)/10, 40, strip_zeros=False); cv = mp.floor(c*10)/10
    elif kind == 'dec3': cv = mp.floor(c*1000)/1000; ct = mp.nstr(cv, 40)
    else: ct = None
    if ct is None: continue
    if '.' in ct: ct = ct.rstrip('0').rstrip('.') if '.' in ct else ct
    cv = mp.mpf(ct)
    cases.append(('solve(x^2-2*%d*ln(%d)*x+%s=0,x)' % (Nn, av, ct), ('q', b, b2 - cv)))
for _ in range(NQ // 2):
    Nn = random.choice([10**3, 10**12, 10**15, 10**20, 10**50, 10**100, 10**300, 10**499]); av = random.choice([2, 3, 7])
    cc = random.choice(['0', '1', '-7', '0.5'])
    cases.append(('solve(2x-%d*ln(%d)=%s,x)' % (Nn, av, cc), ('l', (mp.mpf(cc) + Nn*mp.log(av))/2)))
def parse_roots(o):
    if not (o.startswith('{') and o.endswith('}')): return None
    out = []
    for p in o[1:-1].split(','):
        p = p.strip()
        if not p.startswith('x='): return None
        t = p[2:].replace('ᴇ', 'e').replace('×', '*').replace('ⅈ', 'j').replace('−', '-')
        t = re.sub(r'(\d)j', r'\1*1j', t).replace('j', '1j') if 'j' in t else t
        try: out.append(complex(eval(t.replace('1*1j', '*1j').replace('*1j', '*1j'))))
        except Exception: return 'unparsed'
    return out
def judge(o, case, cx):
    o = o.strip()
    if o.startswith('<<'): return 'CRASH'
    if 'Overflow' in o or 'Memory' in o or 'Error' in o.upper(): return 'err'
    kind = case[0]
    if kind == 'q':
        b, disc = case[1], case[2]
        if disc < 0 and not cx: truth = []
        elif disc < 0: s = mp.sqrt(-disc); truth = [complex(b, float(-s)), complex(b, float(s))]
        else: s = mp.sqrt(disc); truth = sorted([float(b - s), float(b + s)])
        tol = 1e-9 * float(b) + (1e-3 * float(mp.sqrt(abs(disc))) if disc != 0 else 1e-9 * float(b))
    else:
        truth = [float(case[1])]; tol = 1e-9 * abs(float(case[1]))
    if o == 'No Solution': return 'ok' if truth == [] else 'WRONG-nosol'
    r = parse_roots(o)
    if r is None or r == 'unparsed': return 'undec:' + o[:40]
    if truth == []: return 'WRONG-roots'
    if disc_close(r, truth, tol): return 'ok'
    return 'WRONG'
def disc_close(r, truth, tol):
    if len(truth) == 2 and len(r) == 1: r = r * 2  # a double root given once
    if len(r) != len(truth): return False
    rs = sorted(r, key=lambda z: (z.real, z.imag)); ts = sorted(truth, key=lambda z: (complex(z).real, complex(z).imag))
    return all(abs(a - complex(b)) <= tol for a, b in zip(rs, ts))
rows = []
for m in MODES:
    cx = '--complex' in m
    res = {bb: run(p, [c[0] for c in cases], m) for bb, p in BINS.items()}
    for i, (s, case) in enumerate(cases):
        rows.append(dict(mode=modestr(m), line=s, truth=str(case[1:]), base=res['base'][i], new=res['new'][i], mid=res['mid'][i],
                         cb=judge(res['base'][i], case, cx), cn=judge(res['new'][i], case, cx), cm=judge(res['mid'][i], case, cx)))
json.dump(rows, open(sys.argv[3], 'w'), indent=0)
print(len(rows), collections.Counter((r['cb'].split(':')[0], r['cn'].split(':')[0]) for r in rows))
