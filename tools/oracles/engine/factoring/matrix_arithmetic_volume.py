#!/usr/bin/env python3
"""Matrix arithmetic through casline: sums, differences, products, scalar multiples and
quotients, integer powers (negative, zero, singular), the errors of mismatched sizes and of
scalar plus matrix, and square roots, logarithms and exponentials of symmetric positive
matrices against mpmath. Exact answers are compared with SymPy element by element."""
# ---- shared runner and reader (copied into each script so each stands alone) ----
from _shared import *  # the runner and reader these scripts share
# ---- matrix arithmetic: inputs and judge ----
import mpmath as mp
mp.mp.dps = 30

def mtext(M):
    return '[' + ','.join('[' + ','.join(str(e).replace(' ', '').replace('**', '^') for e in row) + ']' for row in M.tolist()) + ']'

def rand_matrix(rng, r, c, R=9, frac=False):
    rows = []
    for _ in range(r):
        row = []
        for _ in range(c):
            v = sp.Integer(rng.randint(-R, R))
            if frac and rng.random() < 0.3:
                v = sp.Rational(rng.randint(-R, R), rng.randint(1, 7))
            row.append(v)
        rows.append(row)
    return sp.Matrix(rows)

def spd(rng, n):
    while True:
        B = rand_matrix(rng, n, n, 4)
        M = B * B.T + sp.eye(n) * rng.randint(1, 3)
        if M.det() != 0:
            return M

def cases(rng, count):
    out = []
    for _ in range(count):
        kind = rng.choice(['add', 'add', 'sub', 'mul', 'mul', 'scal', 'div', 'pow', 'pow', 'negpow',
                           'zeropow', 'singular', 'mismatch', 'scalarplus', 'sqrt', 'ln', 'exp', 'twopow', 'matpow'])
        n = rng.randint(1, 4)
        m = rng.randint(1, 4)
        A = rand_matrix(rng, n, m, frac=rng.random() < 0.3)
        if kind == 'add':
            B = rand_matrix(rng, n, m)
            out.append((kind, '%s+%s' % (mtext(A), mtext(B)), ('M', A + B)))
        elif kind == 'sub':
            B = rand_matrix(rng, n, m)
            out.append((kind, '%s-%s' % (mtext(A), mtext(B)), ('M', A - B)))
        elif kind == 'mul':
            p = rng.randint(1, 4)
            B = rand_matrix(rng, m, p, frac=rng.random() < 0.3)
            out.append((kind, '%s*%s' % (mtext(A), mtext(B)), ('M', A * B)))
        elif kind == 'scal':
            k = sp.Rational(rng.randint(-20, 20), rng.choice([1, 1, 3, 7]))
            if rng.random() < 0.5:
                out.append((kind, '(%s)*%s' % (k, mtext(A)), ('M', k * A)))
            else:
                out.append((kind, '%s*(%s)' % (mtext(A), k), ('M', A * k)))
        elif kind == 'div':
            k = rng.choice([2, 3, -5, 7])
            out.append((kind, '%s/%d' % (mtext(A), k), ('M', A / k)))
        elif kind in ('pow', 'negpow', 'zeropow', 'singular'):
            S = rand_matrix(rng, n, n, R=rng.choice([3, 9]), frac=rng.random() < 0.2)
            if kind == 'singular' and n > 1:
                S[n - 1, :] = S[0, :] * rng.randint(-2, 2)
            e = {'pow': rng.randint(1, 9), 'negpow': -rng.randint(1, 4), 'zeropow': 0, 'singular': rng.choice([0, -1, -2, 2])}[kind]
            if e <= 0 and S.det() == 0:
                exp = ('E', 'Undefined')
            else:
                exp = ('M', S ** e if e != 0 else sp.eye(n))
            out.append((kind, '%s^%s' % (mtext(S), '(%d)' % e if e < 0 else e), exp))
        elif kind == 'mismatch':
            sub = rng.choice(['add', 'mul', 'pow', 'div'])
            if sub == 'div':
                B = rand_matrix(rng, m, m)
                if B.det() != 0 and rng.random() < 0.5:
                    # a matrix divisor: Invalid Dimension, or the product by its inverse (noted as a deviation)
                    out.append(('divmat', '%s/%s' % (mtext(A), mtext(B)), ('D', A * B.inv())))
                    continue
            if sub == 'add':
                B = rand_matrix(rng, n, m + 1)
                out.append((kind, '%s+%s' % (mtext(A), mtext(B)), ('E', 'Invalid Dimension')))
            elif sub == 'mul':
                B = rand_matrix(rng, m + 1, 2)
                out.append((kind, '%s*%s' % (mtext(A), mtext(B)), ('E', 'Invalid Dimension')))
            elif sub == 'pow':
                B = rand_matrix(rng, n, n + 1)
                out.append((kind, '%s^%d' % (mtext(B), rng.randint(2, 3)), ('E', 'Invalid Dimension')))
            else:
                out.append((kind, '%s/%s' % (mtext(A), mtext(rand_matrix(rng, m + 1, m + 1))), ('E', 'Invalid Dimension')))
        elif kind == 'scalarplus':
            k = rng.randint(-5, 5)
            # a zero operand is dropped before the matrix is seen: Invalid Syntax (the sum's own rule)
            want = ('E', 'Invalid Syntax') if k == 0 else ('E', 'Wrong Argument Type')
            if rng.random() < 0.5:
                out.append((kind, '%s+%d' % (mtext(A), k), want))
            else:
                out.append((kind, '%d+%s' % (k, mtext(A)), want))
        elif kind == 'matpow':
            S = rand_matrix(rng, n, n)
            out.append((kind, '%s^%s' % (mtext(S), mtext(rand_matrix(rng, n, n))), ('E', 'Wrong Argument Type')))
        elif kind in ('sqrt', 'ln', 'exp', 'twopow'):
            if rng.random() < 0.25:
                S = sp.diag(*[rng.randint(1, 30) for _ in range(n)])
            else:
                S = spd(rng, n)
            Sn = mp.matrix([[mp.mpf(sp.Rational(e).p) / sp.Rational(e).q for e in row] for row in S.tolist()])
            if kind == 'sqrt':
                txt = '%s^(1/2)' % mtext(S)
                val = mp.sqrtm(Sn)
            elif kind == 'ln':
                txt = 'ln(%s)' % mtext(S)
                val = mp.logm(Sn)
            elif kind == 'exp':
                S = S / rng.choice([4, 8, 16])
                Sn = mp.matrix([[mp.mpf(sp.Rational(e).p) / sp.Rational(e).q for e in row] for row in S.tolist()])
                txt = '_e^(%s)' % mtext(S)
                val = mp.expm(Sn)
            else:
                S = S / rng.choice([4, 8])
                Sn = mp.matrix([[mp.mpf(sp.Rational(e).p) / sp.Rational(e).q for e in row] for row in S.tolist()])
                txt = '2^(%s)' % mtext(S)
                val = mp.expm(Sn * mp.log(2))
            out.append((kind, txt, ('N', [[mp.re(val[i, j]) for j in range(val.cols)] for i in range(val.rows)])))
    return out

def close(a, b):
    return abs(a - b) <= 2e-9 * max(1.0, abs(b)) or (abs(b) > 0 and abs(a - b) / abs(b) < 6e-10)

def judge(exp, out):
    if is_internal(out):
        return 'wrong', 'internal error'
    kind, val = exp
    if kind == 'D':
        if is_error(out) and 'Invalid Dimension' in out:
            return 'right', ''
        v, why = judge(('M', val), out)
        return v, ('DEVIATION: a matrix divisor answered with the product by its inverse' if v == 'right' else why)
    if kind == 'E':
        if is_error(out) or out.strip() == 'Undefined':
            return ('right', '') if val in out else ('wrong', 'error %s, expected %s' % (out, val))
        return 'wrong', 'answered where %s was expected' % val
    if is_error(out) or out.strip() == 'Undefined':
        return ('honest', out) if kind == 'N' else ('wrong', 'error where a matrix exists: ' + out)
    try:
        M = parse_matrix(out)
    except Exception as ex:
        return 'wrong', 'unreadable: %s' % ex
    if kind == 'M':
        if len(M) != val.rows or any(len(r) != val.cols for r in M):
            return 'wrong', 'shape'
        for i in range(val.rows):
            for j in range(val.cols):
                if sp.nsimplify(M[i][j]) != val[i, j] if M[i][j].is_Float else sp.simplify(M[i][j] - val[i, j]) != 0:
                    return 'wrong', 'element (%d,%d) is %s, truth %s' % (i + 1, j + 1, M[i][j], val[i, j])
        return 'right', ''
    n = len(val)
    if len(M) != n or any(len(r) != len(val[0]) for r in M):
        return 'wrong', 'shape'
    worst = 0.0
    for i in range(n):
        for j in range(len(val[0])):
            try:
                a = complex(sp.N(M[i][j], 20))
            except Exception:
                return 'wrong', 'element not numeric: %s' % M[i][j]
            if abs(a.imag) > 1e-9:
                return 'wrong', 'element (%d,%d) not real: %s' % (i + 1, j + 1, M[i][j])
            u = units_off(sp.N(M[i][j], 20), val[i][j], 10)
            if u > 0.5001 and abs(val[i][j]) > 1e-9 and not shown_as_list_element(sp.N(M[i][j], 20), val[i][j]):
                worst = max(worst, u)
                where = 'element (%d,%d) is %s, truth %s (%.1f units of the 10th digit)' % (i + 1, j + 1, M[i][j], val[i][j], u)
    if worst > 0:
        return 'wrong', where
    return 'right', ''

def main():
    ap = argparse.ArgumentParser(description='Matrix sums, products, powers and functions of square matrices, each answer checked.')
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='matrix_arithmetic_volume.failures.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=800)
    ap.add_argument('--mode', default='')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    cs = cases(rng, a.count)
    lines = [t for _, t, _ in cs]
    res = run_lines(a.bin, lines, opts=a.mode.split(), batch=40)
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    bykind = {}
    with open(a.out, 'w') as fo:
        for (kind, line, exp), (out, st) in zip(cs, res):
            if st == 'hang':
                v, why = 'hang', out
            elif st == 'crash':
                v, why = 'wrong', 'crash ' + out
            else:
                v, why = judge(exp, out)
            counts[v] += 1
            bykind.setdefault(kind, {}).setdefault(v, 0)
            bykind[kind][v] += 1
            if v != 'right' or why.startswith('DEVIATION'):
                fo.write(json.dumps({'kind': kind, 'verdict': v, 'line': line, 'out': out, 'why': why}, ensure_ascii=False) + '\n')
    print('lines %d  right %d  wrong %d  honest %d  hang %d' % (len(lines), counts['right'], counts['wrong'], counts['honest'], counts['hang']))
    for k, v in sorted(bykind.items()):
        print('  %-10s %s' % (k, v))

if __name__ == '__main__':
    main()
