import json, sys, re
import sympy as sp
from collections import Counter
X = sp.Symbol('x')
def exact_zero_at(r, xv):
    f = r['f'][0] if r['fam'] != 'intersect' else "(%s)-(%s)" % tuple(r['f'])
    f = f.replace('^', '**')
    if r['fam'] == 'xcal':
        pass  # (g)+k vs k : zero of g
    e = sp.sympify(f, locals={'ln': sp.log})
    if r['deg']:
        e = e.subs(X, X * sp.pi / 180)
    v = sp.Rational(xv)
    val = sp.simplify(e.subs(X, v))
    if r['fam'] == 'xcal':
        val = sp.simplify(val - sp.nsimplify(r['f'][0].split('+')[-1]))
    return val == 0
out = {}
for fn in sys.argv[1:]:
    rows = json.load(open(fn))
    for r in rows:
        for b in ('base', 'lead', 'mine'):
            v, why = r[b][0], r[b][1]
            if v == 'wrong' and why.startswith('shown'):
                xv = why.split()[1]
                if xv in (r['lo'], r['hi']) or float(xv) in (float(r['lo']), float(r['hi'])):
                    try:
                        if exact_zero_at(r, xv):
                            r[b] = ['right', 'exact zero on the edge'] + list(r[b][2:])
                    except Exception as e:
                        pass
    c = {b: Counter(r[b][0] for r in rows) for b in ('base', 'lead', 'mine')}
    reg = [r for r in rows if 'right' in (r['base'][0], r['lead'][0]) and r['mine'][0] not in ('right', 'crash')]
    fix = [r for r in rows if r['base'][0] != 'right' and r['mine'][0] == 'right']
    print(fn, len(rows), dict(c['base']), dict(c['lead']), dict(c['mine']), 'right in base or lead, not right in mine', len(reg), 'not right->right', len(fix))
    for r in reg:
        print("   REG", r['fam'], 'deg' if r['deg'] else 'rad', r['f'], r['lo'], r['hi'], 'truth', r['truth'][:2], '| base:', r['base'][0], '| lead:', r['lead'][0], '| mine:', r['mine'][0], r['mine'][1][:60])
