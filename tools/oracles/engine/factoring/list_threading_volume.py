#!/usr/bin/env python3
"""Argument guards and threading: a table of fixed lines (strings, truth values, relations, error
operands, empty and mismatched lists, matrices under scalar functions) with their answers, and
random list arithmetic and functions of lists, each list answer compared element by element with
the same command run on each element alone."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
from _shared import *  # the runner and reader these scripts share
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
