"""G1: exact constants vs long typed decimals (14-20 significant digits), near ties.
Forms: bare relation, judge(), bare relation under |, judge under |, seq(judge). All 16 modes, both binaries."""
import random, sys, json, mpmath as mp
from run import BINS, MODES, run, modestr
mp.mp.dps = 60
random.seed(int(sys.argv[1]) if len(sys.argv) > 1 else 1)
NPER = int(sys.argv[2]) if len(sys.argv) > 2 else 400
def D(x, deg): return x*mp.pi/180 if deg else x
CONSTS = [
 ('pi', lambda d: mp.pi), ('_e', lambda d: mp.e), ('sqrt(2)', lambda d: mp.sqrt(2)), ('sqrt(3)', lambda d: mp.sqrt(3)),
 ('sqrt(7)', lambda d: mp.sqrt(7)), ('ln(2)', lambda d: mp.log(2)), ('ln(3)', lambda d: mp.log(3)), ('ln(10)', lambda d: mp.log(10)),
 ('pi^2', lambda d: mp.pi**2), ('_e^2', lambda d: mp.e**2), ('1/pi', lambda d: 1/mp.pi), ('pi/4', lambda d: mp.pi/4),
 ('sqrt(2)/2', lambda d: mp.sqrt(2)/2), ('2pi', lambda d: 2*mp.pi), ('pi+_e', lambda d: mp.pi+mp.e), ('1000ln(2)', lambda d: 1000*mp.log(2)),
 ('sin(1)', lambda d: mp.sin(D(1, d))), ('cos(2)', lambda d: mp.cos(D(2, d))), ('tan(1)', lambda d: mp.tan(D(1, d))),
 ('log(2)', lambda d: mp.log10(2)), ('_e^(-1)', lambda d: 1/mp.e), ('sqrt(10)', lambda d: mp.sqrt(10)), ('pi*10^8', lambda d: mp.pi*10**8),
 ('ln(2)/10^6', lambda d: mp.log(2)/10**6),
]
OPS = ['<', '>', '<=', '>=', '=', '<>']
def truth(v, op, w):
    return {'<': v < w, '>': v > w, '<=': v <= w, '>=': v >= w, '=': v == w, '<>': v != w}[op]
def dec_text(v, nsig, k):
    # v rounded down to nsig significant digits, plus k units in the last place
    e = int(mp.floor(mp.log10(abs(v))))
    q = int(mp.floor(v * mp.mpf(10)**(nsig-1-e))) + k
    if q == 0: q = 1
    s = str(abs(q)); 
    scale = nsig-1-e  # value = q / 10^scale
    sg = '-' if q < 0 else ''
    if scale <= 0: return sg + s + '0'*(-scale) + '.', mp.mpf(q)*10**(-scale)
    if len(s) <= scale: s = '0'*(scale-len(s)+1) + s
    t = s[:-scale] + '.' + s[-scale:]
    return sg + t, mp.mpf(q)/mp.mpf(10)**scale
def make_lines():
    L = []
    for _ in range(NPER):
        ct, cf = random.choice(CONSTS)
        nsig = random.choice([13, 14, 15, 16, 17, 18, 20])
        k = random.choice([-2, -1, 0, 1, 2, 3])
        op = random.choice(OPS)
        for form in ['bare', 'judge', 'with', 'jwith', 'seq', 'swap']:
            L.append((ct, nsig, k, op, form))
    return L
def line_for(item, deg):
    ct, nsig, k, op, form = item
    v = CONSTS[[c[0] for c in CONSTS].index(ct)][1](deg)
    dt, dv = dec_text(v, nsig, k)
    if form == 'bare': s = '%s%s%s' % (ct, op, dt); t = truth(v, op, dv)
    elif form == 'swap': s = '%s%s%s' % (dt, op, ct); t = truth(dv, op, v)
    elif form == 'judge': s = 'judge(%s%s%s)' % (ct, op, dt); t = truth(v, op, dv)
    elif form == 'with': s = 'x%s%s|x=%s' % (op, dt, ct); t = truth(v, op, dv)
    elif form == 'jwith': s = 'judge(x%s%s)|x=%s' % (op, dt, ct); t = truth(v, op, dv)
    else: s = 'seq(judge(%s%s%s+0*k),k,1,2)' % (ct, op, dt); t = truth(v, op, dv)
    gap = abs(v-dv)/abs(v)
    return s, t, float(gap)
def classify(out, t):
    o = out.strip()
    if o.startswith('{') and 'TRUE' in o or o.startswith('{') and 'FALSE' in o:
        parts = o[1:-1].split(',')
        if all(p == 'TRUE' for p in parts): o = 'TRUE'
        elif all(p == 'FALSE' for p in parts): o = 'FALSE'
        else: return 'WRONG-MIXED'
    if o in ('TRUE',): return 'ok' if t else 'WRONG'
    if o in ('FALSE', 'No Solution'): return 'ok' if not t else 'WRONG'
    if o.startswith('<<'): return 'CRASH'
    if any(w in o for w in ('Error', 'Overflow', 'Memory', 'Invalid', 'Wrong', 'Domain', 'Non-Real')): return 'err'
    return 'undec'
if __name__ == '__main__':
    items = make_lines()
    rows = []
    for m in MODES:
        deg = 'deg' in m
        lines = [line_for(it, deg) for it in items]
        res = {b: run(p, [l[0] for l in lines], m) for b, p in BINS.items()}
        for i, (s, t, gap) in enumerate(lines):
            cb, cn, cm = classify(res['base'][i], t), classify(res['new'][i], t), classify(res['mid'][i], t)
            rows.append(dict(mode=modestr(m), line=s, truth=t, gap=gap, base=res['base'][i], new=res['new'][i], mid=res['mid'][i], cb=cb, cn=cn, cm=cm))
    json.dump(rows, open(sys.argv[3] if len(sys.argv) > 3 else 'g1.json', 'w'), indent=0)
