#!/usr/bin/env python3
"""Equation editing in volume: absExpand of abs(p*x+q) R b for every
relation R and b of every sign (including 0 and a name-free constant
expression), andConnect of two conditions on x (consistent, contradictory,
touching, strict and non-strict), insert of each operation 0-3 with
positive, negative and fraction values into relations, rewrite and exchange
of random relations; Standard and Assistant display. Each answer must have
the same truth set as the input on a dense set of x values (the boundary
points included), read with sympy."""
from _shared import *  # the runner and reader these scripts share
OPS = ['=', '<', '>', '<=', '>=', '≠']

def holds(op, l, r):
    d = l - r
    return {'=': d == 0, '<': d < 0, '>': d > 0, '<=': d <= 0, '>=': d >= 0, '≠': d != 0}[op]

REL_RE = re.compile(r'(<=|>=|≤|≥|≠|<|>|=)')

def truth_fn(ans):
    """A function x -> bool for an answer made of relations joined by and/or
    (chains a<b<c allowed), or None when it cannot be read."""
    s = ans.strip()
    if s == 'No Solution':
        return lambda v: False
    if s in ('true', 'TRUE'):
        return lambda v: True
    ors = [p.strip() for p in s.split(' or ')]
    groups = [[q.strip() for q in p.split(' and ')] for p in ors]
    checks = []
    for g in groups:
        conj = []
        for rel in g:
            parts = REL_RE.split(rel)
            if len(parts) < 3:
                return None
            exprs = [sp.sympify(to_py(p), locals=LOC) for p in parts[0::2]]
            ops = [{'≤': '<=', '≥': '>='}.get(o, o) for o in parts[1::2]]
            conj.append((exprs, ops))
        checks.append(conj)
    def f(v):
        for conj in checks:
            ok = True
            for exprs, ops in conj:
                vals = [e.subs(X, v) for e in exprs]
                for i, op in enumerate(ops):
                    if not holds(op, vals[i], vals[i + 1]):
                        ok = False
                        break
                if not ok:
                    break
            if ok:
                return True
        return False
    return f

def samples(points):
    pts = set()
    for p in points:
        for d in (0, sp.Rational(1, 3), -sp.Rational(1, 3), sp.Rational(1, 1000), -sp.Rational(1, 1000), 2, -2):
            pts.add(p + d)
    for k in range(-12, 13):
        pts.add(sp.Rational(k, 2))
    return sorted(pts)

def rnd_const(r):
    k = r.random()
    if k < 0.7:
        return str(r.randint(-6, 6)), sp.Integer(0) + r.randint(-6, 6) if False else None
    return None

def main():
    args = parse_args(1500, 'equation_editing_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    cases = []
    for _ in range(args.count):
        kind = r.choice(['abs', 'abs', 'and', 'and', 'insert', 'insert', 'rewrite', 'exchange'])
        if kind == 'abs':
            p, q = r.choice([1, 1, 2, -1, -3]), r.randint(-5, 5)
            b = r.choice([sp.Integer(r.randint(-4, 6)), sp.Integer(0), sp.Rational(r.randint(-9, 9), 4), sp.sqrt(2) - 1, 1 - sp.sqrt(3)])
            op = r.choice(OPS)
            inner = '%d*x+(%d)' % (p, q)
            line = 'absExpand(abs(%s)%s(%s))' % (inner, op, str(b).replace('**', '^'))
            f = lambda v, p=p, q=q, b=b, op=op: holds(op, abs(p * v + q), b)
            pts = [sp.Rational(-q, p), (b - q) / p, (-b - q) / p]
        elif kind == 'and':
            a1, a2 = sp.Rational(r.randint(-6, 6), r.choice([1, 2])), sp.Rational(r.randint(-6, 6), r.choice([1, 2]))
            o1, o2 = r.choice(OPS[:5]), r.choice(OPS)
            lhs1 = r.choice(['x', 'x', '2*x', 'x+1'])
            line = 'andConnect(%s%s%s,%s%s%s)' % (lhs1, o1, a1, lhs1, o2, a2)
            e1 = sp.sympify(lhs1, locals=LOC)
            f = lambda v, e1=e1, o1=o1, o2=o2, a1=a1, a2=a2: holds(o1, e1.subs(X, v), a1) and holds(o2, e1.subs(X, v), a2)
            pts = [sp.solve(e1 - a1, X)[0], sp.solve(e1 - a2, X)[0]]
        elif kind == 'insert':
            op = r.choice(OPS)
            a = r.randint(-5, 5)
            k = r.randint(0, 3)
            v = r.choice([sp.Integer(r.randint(1, 5)), sp.Integer(-r.randint(1, 5)), sp.Rational(r.randint(-7, 7) or 1, 3)])
            lhs = r.choice(['x', '2*x+1', '-x+3'])
            line = 'insert(%s%s%d,%d,%s)' % (lhs, op, a, k, '(%s)' % v)
            e1 = sp.sympify(lhs, locals=LOC)
            f = lambda vv, e1=e1, op=op, a=a: holds(op, e1.subs(X, vv), a)
            pts = [sp.solve(e1 - a, X)[0]]
        elif kind == 'rewrite':
            op = r.choice(OPS)
            l = r.choice(['x^2', '2*x+1', 'x', '3-x'])
            rr = r.choice(['x+2', '5', '2*x', '-1'])
            line = 'rewrite(%s%s%s)' % (l, op, rr)
            el, er = sp.sympify(l.replace('^', '**'), locals=LOC), sp.sympify(rr, locals=LOC)
            f = lambda v, el=el, er=er, op=op: holds(op, el.subs(X, v), er.subs(X, v))
            pts = [s for s in sp.solve(el - er, X) if s.is_real] or [0]
        else:
            op = r.choice(OPS)
            l = r.choice(['x', '2*x+1'])
            rr = str(r.randint(-5, 5))
            line = 'exchange(%s%s%s)' % (l, op, rr)
            el, er = sp.sympify(l, locals=LOC), sp.Integer(int(rr))
            f = lambda v, el=el, er=er, op=op: holds(op, el.subs(X, v), er)
            pts = [sp.solve(el - er, X)[0]]
        cases.append((line, f, pts))
    for mname, opts in (('standard', ['--standard']), ('assistant', ['--display', 'assistant'])):
        sub = cases[: len(cases) // 2] if mname == 'standard' else cases[len(cases) // 2:]
        for (line, f, pts), ans in zip(sub, casline(args.bin, [c[0] for c in sub], opts)):
            if is_fault_marker(ans):
                tally.add('hang' if 'HANG' in ans else 'wrong', line, mname, ans, '')
                continue
            if is_error(ans):
                want_none = not any(f(v) for v in samples(pts))
                tally.add('right' if (ans == 'ERROR :No Solution' and want_none) else 'honest', line, mname, ans, '')
                continue
            try:
                g = truth_fn(ans)
            except Exception:
                g = None
            if g is None:
                tally.add('wrong', line, mname, ans, 'unreadable')
                continue
            bad = [v for v in samples(pts) if bool(g(v)) != bool(f(v))]
            tally.add('right' if not bad else 'wrong', line, mname, ans, '' if not bad else 'differs at x=%s' % bad[0])
    tally.report(args.out)

main()
