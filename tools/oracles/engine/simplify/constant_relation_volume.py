#!/usr/bin/env python3
# ---- shared harness: runner, output reader, evaluator ----
import argparse, os, random, select, subprocess, sys, time, math, json
import mpmath as mp

mp.mp.dps = 50
SYNC = '7777777'
EQ_TOL = [mp.mpf('1e-35')]


class Runner:
    """Feeds lines to one casline process, one at a time, with a per-line limit."""

    def __init__(self, binary, flags, limit=60.0):
        self.cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', binary] + flags
        self.limit = limit
        self.p = None

    def start(self):
        self.p = subprocess.Popen(self.cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT)

    def stop(self):
        if self.p is not None:
            try:
                self.p.kill()
                self.p.wait(5)
            except Exception:
                pass
            self.p = None

    def run_pair(self, first, second):
        """Two lines in a row with no mark between (the second may read ans); two texts."""
        text, sec = self.run(first + '\n' + second)
        if text in ('HANG',) or text.startswith('CRASH'):
            return text, text
        parts = text.split('\n')
        if len(parts) != 2:
            return text, 'UNPAIRED'
        return parts[0], parts[1]

    def run(self, line):
        """Returns (text, seconds); text is 'HANG' past the limit, 'CRASH ...' when the process died."""
        if self.p is None or self.p.poll() is not None:
            self.start()
        t0 = time.time()
        try:
            self.p.stdin.write((line + '\n' + SYNC + '\n').encode())
            self.p.stdin.flush()
        except BrokenPipeError:
            self.stop()
            return 'CRASH (pipe)', 0.0
        out = []
        buf = b''
        fd = self.p.stdout.fileno()
        while True:
            left = self.limit - (time.time() - t0)
            if left <= 0:
                self.stop()
                return 'HANG', time.time() - t0
            r, _, _ = select.select([fd], [], [], left)
            if not r:
                continue
            chunk = os.read(fd, 65536)
            if not chunk:
                rc = self.p.wait()
                self.p = None
                return 'CRASH rc=%s %s' % (rc, buf.decode('utf-8', 'replace')[-200:]), time.time() - t0
            buf += chunk
            while b'\n' in buf:
                ln, buf = buf.split(b'\n', 1)
                s = ln.decode('utf-8', 'replace')
                if s == SYNC:
                    return '\n'.join(out), time.time() - t0
                out.append(s)


# ---- reading the calculator's output ----
FUNCS1 = {'sin', 'cos', 'tan', 'sin⁻¹', 'cos⁻¹', 'tan⁻¹', 'sinh', 'cosh', 'tanh', 'sinh⁻¹', 'cosh⁻¹',
          'tanh⁻¹', 'ln', 'log', 'abs', 'signum', 'arg', 're', 'im', 'conjg', 'not', '√', 'int', 'floor',
          'ceiling', 'intg', 'frac', 'real', 'imag', 'iPart', 'fPart', 'round'}


class ParseError(Exception):
    pass


def tokenize(s):
    toks = []
    i = 0
    n = len(s)
    while i < n:
        c = s[i]
        if c in ' \t':
            i += 1
            continue
        if c.isdigit() or (c == '.' and i + 1 < n and s[i + 1].isdigit()):
            j = i
            while j < n and (s[j].isdigit() or s[j] == '.'):
                j += 1
            if j < n and s[j] == 'ᴇ':
                j += 1
                if j < n and s[j] in '+-':
                    j += 1
                while j < n and s[j].isdigit():
                    j += 1
            toks.append(('num', s[i:j]))
            i = j
            continue
        if c.isalpha() and c not in 'πⅇⅈ∞ᴇ':
            j = i
            while j < n and (s[j].isalnum() or s[j] in '_⁻¹') and s[j] not in 'πⅇⅈ∞×':
                j += 1
            toks.append(('id', s[i:j]))
            i = j
            continue
        if c in 'πⅇⅈ∞':
            toks.append(('const', c))
            i += 1
            continue
        if s.startswith('≤', i) or s.startswith('≥', i) or s.startswith('≠', i):
            toks.append(('rel', c))
            i += 1
            continue
        if c in '<>=':
            if s.startswith('<=', i):
                toks.append(('rel', '≤')); i += 2; continue
            if s.startswith('>=', i):
                toks.append(('rel', '≥')); i += 2; continue
            if s.startswith('<>', i):
                toks.append(('rel', '≠')); i += 2; continue
            toks.append(('rel', c))
            i += 1
            continue
        if c in '+-×*/^(){},!√|':
            toks.append(('op', {'*': '×'}.get(c, c)))
            i += 1
            continue
        raise ParseError('char %r in %r' % (c, s))
    return toks


class P:
    def __init__(self, s):
        self.t = tokenize(s)
        self.i = 0

    def peek(self, k=0):
        return self.t[self.i + k] if self.i + k < len(self.t) else (None, None)

    def take(self):
        tk = self.peek()
        self.i += 1
        return tk

    def expect(self, v):
        tk = self.take()
        if tk[1] != v:
            raise ParseError('expected %s got %s' % (v, tk))

    def parse(self):
        e = self.p_or()
        if self.i != len(self.t):
            raise ParseError('trailing %s' % (self.t[self.i:],))
        return e

    def p_or(self):
        e = self.p_and()
        while self.peek() in (('id', 'or'), ('id', 'xor')):
            op = self.take()[1]
            e = (op, e, self.p_and())
        return e

    def p_and(self):
        e = self.p_not()
        while self.peek() == ('id', 'and'):
            self.take()
            e = ('and', e, self.p_not())
        return e

    def p_not(self):
        if self.peek() == ('id', 'not') and self.peek(1) != ('op', '('):
            self.take()
            return ('not', self.p_not())
        return self.p_rel()

    def p_rel(self):
        e = self.p_add()
        parts = [e]
        ops = []
        while self.peek()[0] == 'rel':
            ops.append(self.take()[1])
            parts.append(self.p_add())
        if not ops:
            return e
        if len(ops) == 1:
            return ('rel', ops[0], parts[0], parts[1])
        r = None
        for k, op in enumerate(ops):
            x = ('rel', op, parts[k], parts[k + 1])
            r = x if r is None else ('and', r, x)
        return r

    def p_add(self):
        if self.peek() == ('op', '-'):
            self.take()
            e = ('neg', self.p_mul())
        elif self.peek() == ('op', '+'):
            self.take()
            e = self.p_mul()
        else:
            e = self.p_mul()
        while self.peek() in (('op', '+'), ('op', '-')):
            op = self.take()[1]
            r = self.p_mul()
            e = ('+', e, r) if op == '+' else ('-', e, r)
        return e

    def p_mul(self):
        e = self.p_unary()
        while self.peek() in (('op', '×'), ('op', '/')):
            op = self.take()[1]
            r = self.p_unary()
            e = ('*', e, r) if op == '×' else ('/', e, r)
        return e

    def p_unary(self):
        if self.peek() == ('op', '-'):
            self.take()
            return ('neg', self.p_unary())
        return self.p_pow()

    def p_pow(self):
        b = self.p_post()
        if self.peek() == ('op', '^'):
            self.take()
            if self.peek() == ('op', '-'):
                self.take()
                ex = ('neg', self.p_pow())
            else:
                ex = self.p_pow()
            return ('^', b, ex)
        return b

    def p_post(self):
        e = self.p_atom()
        while self.peek() == ('op', '!'):
            self.take()
            e = ('fn', 'fact', [e])
        return e

    def p_atom(self):
        k, v = self.take()
        if k == 'num':
            return ('num', v)
        if k == 'const':
            return ('const', v)
        if k == 'op' and v == '(':
            e = self.p_or()
            self.expect(')')
            return e
        if k == 'op' and v == '{':
            items = []
            if self.peek() != ('op', '}'):
                items.append(self.p_or())
                while self.peek() == ('op', ','):
                    self.take()
                    items.append(self.p_or())
            self.expect('}')
            return ('list', items)
        if k == 'op' and v == '√':
            if self.peek() == ('op', '('):
                self.take()
                e = self.p_or()
                self.expect(')')
            else:
                e = self.p_post()
            return ('fn', '√', [e])
        if k == 'id':
            if v in ('TRUE', 'FALSE'):
                return ('bool', v == 'TRUE')
            if self.peek() == ('op', '('):
                self.take()
                args = [self.p_or()]
                while self.peek() == ('op', ','):
                    self.take()
                    args.append(self.p_or())
                self.expect(')')
                return ('fn', v, args)
            return ('name', v)
        raise ParseError('atom %s %s' % (k, v))


def read_answer(s):
    return P(s).parse()


def num_value(text):
    t = text.replace('ᴇ', 'e')
    return mp.mpf(t)


def rational_of(node):
    """Exact rational value of a node built from integers, or None."""
    from fractions import Fraction
    k = node[0]
    if k == 'num' and 'ᴇ' not in node[1] and '.' not in node[1]:
        return Fraction(int(node[1]))
    if k == 'num' and 'ᴇ' not in node[1]:
        f = Fraction(node[1]).limit_denominator(50)
        if abs(float(f) - float(node[1])) < 1e-9 * max(1, abs(float(f))):
            return f
        return None
    if k == 'neg':
        r = rational_of(node[1])
        return -r if r is not None else None
    if k == '/':
        a, b = rational_of(node[1]), rational_of(node[2])
        if a is not None and b not in (None, 0):
            return a / b
    return None


class Undef(Exception):
    pass


class NonReal(Undef):
    pass


def chk(v, real):
    if real and isinstance(v, mp.mpc) and abs(mp.im(v)) > mp.mpf('1e-40') * (1 + abs(v)):
        raise NonReal('non-real')
    return v


def power(a, b, bnode, real):
    a = mp.mpmathify(a)
    b = mp.mpmathify(b)
    r = rational_of(bnode) if bnode is not None else None
    if real and r is not None and mp.im(a) == 0 and mp.re(a) < 0:
        if r.denominator % 2 == 1:
            v = mp.root(-mp.re(a), r.denominator) ** r.numerator
            return -v if r.numerator % 2 else v
    if a == 0:
        if mp.re(b) > 0:
            return mp.mpf(0)
        if b == 0:
            return mp.mpf(1)
        raise Undef()
    if abs(b) * abs(mp.log(abs(a))) > 10 ** 5:
        raise Undef('power too large for the oracle')
    return chk(mp.power(a, b), real and mp.im(a) == 0 and mp.im(b) == 0)


def ev(node, env, real=True, deg=False):
    """Value of a read answer at the names of env (mpmath; booleans for formulas)."""
    k = node[0]
    if k == 'num':
        return num_value(node[1])
    if k == 'const':
        return {'π': mp.pi, 'ⅇ': mp.e, 'ⅈ': mp.mpc(0, 1), '∞': mp.inf}[node[1]]
    if k == 'name':
        if node[1] in env:
            return env[node[1]]
        if node[1] == 'e':
            return env.get('e', mp.e)
        raise Undef('name ' + node[1])
    if k == 'bool':
        return node[1]
    if k == 'neg':
        return -ev(node[1], env, real, deg)
    if k in '+-*/':
        a = ev(node[1], env, real, deg)
        b = ev(node[2], env, real, deg)
        if k == '+':
            return a + b
        if k == '-':
            return a - b
        if k == '*':
            return a * b
        if b == 0:
            raise Undef('div0')
        return a / b
    if k == '^':
        a = ev(node[1], env, real, deg)
        b = ev(node[2], env, real, deg)
        return power(a, b, node[2], real)
    if k == 'rel':
        a = ev(node[2], env, real, deg)
        b = ev(node[3], env, real, deg)
        op = node[1]
        if op in ('=', '≠'):
            eq = abs(a - b) <= EQ_TOL[0] * (max(abs(a), abs(b)) if EQ_TOL[0] > mp.mpf('1e-20') else (1 + abs(a) + abs(b)))
            return eq if op == '=' else not eq
        if mp.im(a) != 0 or mp.im(b) != 0:
            raise Undef('complex relation')
        a, b = mp.re(a), mp.re(b)
        if abs(a - b) <= EQ_TOL[0] * (max(abs(a), abs(b)) if EQ_TOL[0] > mp.mpf('1e-20') else (1 + abs(a) + abs(b))):
            return op in ('≤', '≥')
        return {'<': a < b, '>': a > b, '≤': a <= b, '≥': a >= b}[op]
    if k in ('and', 'or', 'xor'):
        a = truth(ev(node[1], env, real, deg))
        b = truth(ev(node[2], env, real, deg))
        return {'and': a and b, 'or': a or b, 'xor': a != b}[k]
    if k == 'not':
        return not truth(ev(node[1], env, real, deg))
    if k == 'list':
        return [ev(x, env, real, deg) for x in node[1]]
    if k == 'fn':
        name = node[1]
        args = [ev(x, env, real, deg) for x in node[2]]
        x = args[0]
        if name == 'not':
            return not truth(x)
        if name in ('sin', 'cos', 'tan', 'sinh', 'cosh', 'tanh') and abs(x) > 10 ** 6:
            raise Undef('argument too large for the oracle')
        ang = (lambda u: u * mp.pi / 180) if deg else (lambda u: u)
        inv = (lambda u: u * 180 / mp.pi) if deg else (lambda u: u)
        if name == 'sin':
            return mp.sin(ang(x))
        if name == 'cos':
            return mp.cos(ang(x))
        if name == 'tan':
            return mp.tan(ang(x))
        if name == 'sin⁻¹':
            return inv(chk(mp.asin(x), real and mp.im(x) == 0))
        if name == 'cos⁻¹':
            return inv(chk(mp.acos(x), real and mp.im(x) == 0))
        if name == 'tan⁻¹':
            return inv(mp.atan(x))
        if name == 'sinh':
            return mp.sinh(x)
        if name == 'cosh':
            return mp.cosh(x)
        if name == 'tanh':
            return mp.tanh(x)
        if name == 'ln':
            if x == 0:
                raise Undef('ln0')
            return chk(mp.log(x), real and mp.im(x) == 0)
        if name == 'log':
            if len(args) == 2:
                return mp.log(args[0]) / mp.log(args[1])
            if x == 0:
                raise Undef('log0')
            return chk(mp.log(x, 10), real and mp.im(x) == 0)
        if name == 'abs':
            return abs(x)
        if name == 'signum':
            if x == 0:
                raise Undef('signum0')
            return x / abs(x)
        if name == 'arg':
            if x == 0:
                raise Undef('arg0')
            return inv(mp.arg(x))
        if name == 're':
            return mp.re(x)
        if name == 'im':
            return mp.im(x)
        if name == 'conjg':
            return mp.conj(x)
        if name in ('√', 'sqrt'):
            return power(x, mp.mpf(0.5), ('/', ('num', '1'), ('num', '2')), real)
        if name == 'fact':
            return mp.gamma(x + 1)
        raise Undef('fn ' + name)
    raise Undef('node ' + k)


class Unstable(Undef):
    pass


def stable(fn):
    """fn() at two working precisions; a value on a branch cut (the two disagree) is refused."""
    old = mp.mp.dps
    try:
        mp.mp.dps = 50
        a = fn()
        mp.mp.dps = 66
        b = fn()
    finally:
        mp.mp.dps = old
    if isinstance(a, (bool, list)) or isinstance(b, (bool, list)):
        return a
    if abs(a - b) > mp.mpf('1e-30') * (1 + abs(a)):
        raise Unstable('branch')
    return a


def truth(v):
    if isinstance(v, bool):
        return v
    raise Undef('not a truth value')


def close(a, b, rel=mp.mpf('1e-11')):
    a = mp.mpmathify(a)
    b = mp.mpmathify(b)
    d = abs(a - b)
    return d <= rel * max(abs(a), abs(b)) or d <= mp.mpf('1e-25')


def is_error(out):
    return out.startswith('ERROR') or out == 'No Solution' or out.startswith('Undefined')


def common_args(desc):
    ap = argparse.ArgumentParser(description=desc)
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default=None)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=400)
    return ap


class Tally:
    def __init__(self, out_path):
        self.c = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
        self.fail = []
        self.out_path = out_path

    def add(self, verdict, flags, line, got, why=''):
        self.c[verdict] += 1
        if verdict in ('wrong', 'hang') or (verdict == 'honest' and os.environ.get('SHOW_HONEST')):
            self.fail.append('%s | %s | %s | %s | %s' % (verdict.upper(), ' '.join(flags), line, got, why))

    def finish(self):
        print('right %(right)d  wrong %(wrong)d  honest %(honest)d  hang %(hang)d' % self.c)
        if self.out_path:
            with open(self.out_path, 'w') as f:
                for x in self.fail:
                    f.write(x + '\n')
        for x in self.fail[:40]:
            print(x)
# ---- end of shared harness ----

# ---- relations between constants: equal values written two ways, and near ties ----


def pair_algebraic(rng):
    p, q = rng.randint(-7, 7), rng.choice([1, -1, 2, -2, 3])
    m = rng.choice([2, 3, 5, 6, 7, 10])
    n = rng.choice([2, 3])
    A = mp.mpf(p) + q * mp.sqrt(m)
    # (p + q*sqrt(m))^n expanded
    from math import comb
    ra, rb = 0, 0
    for k in range(n + 1):
        c = comb(n, k) * p ** (n - k) * q ** k
        if k % 2 == 0:
            ra += c * m ** (k // 2)
        else:
            rb += c * m ** (k // 2)
    return '(%d+(%d)*√(%d))^%d' % (p, q, m, n), '%d+(%d)*√(%d)' % (ra, rb, m), A ** n


IDS = [
    ('sin(π/12)', '(√(6)-√(2))/4', mp.sin(mp.pi / 12)),
    ('cos(π/5)', '(1+√(5))/4', mp.cos(mp.pi / 5)),
    ('tan(π/8)', '√(2)-1', mp.tan(mp.pi / 8)),
    ('ln(6)', 'ln(2)+ln(3)', mp.log(6)),
    ('ln(8)', '3*ln(2)', mp.log(8)),
    ('log(1000)', '3', mp.mpf(3)),
    ('ⅇ^(ln(3))', '3', mp.mpf(3)),
    ('2^(1/3)*4^(1/3)', '2', mp.mpf(2)),
    ('√(3+2*√(2))', '1+√(2)', 1 + mp.sqrt(2)),
    ('1/(√(2)+1)', '√(2)-1', mp.sqrt(2) - 1),
    ('tan⁻¹(1)+tan⁻¹(2)+tan⁻¹(3)', 'π', mp.pi),
    ('sin⁻¹(1/2)', 'π/6', mp.pi / 6),
    ('√(8)', '2*√(2)', 2 * mp.sqrt(2)),
    ('(√(3)+√(2))*(√(3)-√(2))', '1', mp.mpf(1)),
    ('10^20+√(2)', '(10^10+√(2)/10^10)*10^10', mp.mpf(10) ** 20 + mp.sqrt(2)),
    ('ln(10)*log(ⅇ)', '1', mp.mpf(1)),
    ('4*tan⁻¹(1/5)-tan⁻¹(1/239)', 'π/4', mp.pi / 4),
    ('cos(π/7)+cos(3*π/7)+cos(5*π/7)', '1/2', mp.mpf(1) / 2),
    ('(2+√(3))^(1/2)', '(√(6)+√(2))/2', mp.sqrt(2 + mp.sqrt(3))),
    ('(10+6*√(3))^(1/3)', '1+√(3)', 1 + mp.sqrt(3)),
    ('sinh(ln(2))', '3/4', mp.mpf(3) / 4),
    ('(√(2)^√(2))^√(2)', '2', mp.mpf(2)),
    ('π^2/6', '1.6449340668482264365', mp.pi ** 2 / 6),
    ('ⅇ', '2.7182818284590452354', mp.e),
]


CIDS = [
    ('(1+ⅈ)^2', '2*ⅈ', mp.mpc(0, 2)),
    ('ⅇ^(ⅈ*π/3)', '1/2+√(3)/2*ⅈ', mp.exp(mp.mpc(0, 1) * mp.pi / 3)),
    ('√(-4)', '2*ⅈ', mp.mpc(0, 2)),
    ('(1+ⅈ)/(1-ⅈ)', 'ⅈ', mp.mpc(0, 1)),
    ('(2+√(3)*ⅈ)*(2-√(3)*ⅈ)', '7', mp.mpf(7)),
    ('ln(-1)', 'π*ⅈ', mp.mpc(0, 1) * mp.pi),
    ('(1+√(3)*ⅈ)^3', '-8', mp.mpf(-8)),
    ('ⅈ^ⅈ', 'ⅇ^(-π/2)', mp.exp(-mp.pi / 2)),
    ('(√(2)+√(2)*ⅈ)^2', '4*ⅈ', mp.mpc(0, 4)),
    ('1/(1+ⅈ)', '(1-ⅈ)/2', mp.mpc(0.5, -0.5)),
]


def case(rng, cplx=False):
    k = rng.random()
    if cplx and k < 0.5:
        lhs, rhs, v = rng.choice(CIDS)
        if rng.random() < 0.5:
            return lhs, rhs, v, v
        s = rng.choice([1, -1])
        kk = rng.choice([3, 9, 13, 15, 20])
        return lhs, '(%s)%s10^(%d)*ⅈ' % (rhs, '+' if s > 0 else '-', -kk), v, v + s * mp.mpc(0, 1) * mp.mpf(10) ** -kk
    if k < 0.35:
        lhs, rhs, v = pair_algebraic(rng)
    else:
        lhs, rhs, v = rng.choice(IDS)
        if rhs.startswith('1.6449') or rhs.startswith('2.71828'):
            # decimals typed: exact as written in Standard mode
            v2 = mp.mpf(rhs)
            return lhs, rhs, v, v2
    d = rng.random()
    if d < 0.4:
        return lhs, rhs, v, v
    k10 = rng.choice([3, 6, 9, 12, 13, 14, 15, 16, 18, 22, 30])
    s = rng.choice([1, -1])
    mag = max(1, int(mp.floor(mp.log10(abs(v) + 1))))
    pert = '%s10^(%d)' % ('+' if s > 0 else '-', mag - k10)
    return lhs, '(%s)%s' % (rhs, pert), v, v + s * mp.mpf(10) ** (mag - k10)


def expected(op, a, b):
    if abs(a - b) <= mp.mpf('1e-40') * (1 + abs(a)):
        return op in ('=', '<=', '>=')
    if isinstance(a, mp.mpc) or isinstance(b, mp.mpc):
        if op in ('=', '<>'):
            return op == '<>'
        return None
    return {'=': False, '<>': True, '<': a < b, '>': a > b, '<=': a < b, '>=': a > b}[op]


def main():
    ap = common_args('Relations between constants: equal values written two ways and near ties, as relations and under and/or.')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    undecided = 0
    decidable = []
    modes = [['--real'], ['--complex'], ['--real', '--decimal']]
    per = max(1, a.count // len(modes))
    for flags in modes:
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        dec = '--decimal' in flags
        for i in range(per):
            lhs, rhs, va, vb = case(rng, '--complex' in flags)
            if rng.random() < 0.5:
                lhs, rhs, va, vb = rhs, lhs, vb, va
            op = rng.choice(['=', '<>', '<', '>', '<=', '>='])
            if (isinstance(va, mp.mpc) or isinstance(vb, mp.mpc)) and op not in ('=', '<>'):
                op = rng.choice(['=', '<>'])
            t = expected(op, va, vb)
            gap = abs(va - vb) / (1 + abs(va))
            wrap = rng.random()
            if wrap < 0.7:
                line = '%s%s%s' % (lhs, op, rhs)
                form = 'rel'
            else:
                line = '(%s%s%s) and (x>0)' % (lhs, op, rhs)
                form = 'and'
            if dec and gap != 0 and gap < mp.mpf('1e-9'):
                continue
            got, _ = r.run(line)
            if got == 'HANG':
                tally.add('hang', flags, line, got)
                continue
            if got.startswith('CRASH') or 'Internal' in got:
                tally.add('wrong', flags, line, got, 'crash')
                continue
            said_false = got in ('No Solution', 'FALSE')
            if form == 'and':
                said_true = got in ('x>0', '0<x')
            else:
                said_true = (not said_false) and not is_error(got) and got != 'TRUE'
                if got == 'TRUE':
                    said_true = True
            if is_error(got) and not said_false:
                tally.add('honest', flags, line, got)
                continue
            if t and said_false:
                tally.add('wrong', flags, line, got, 'holds (gap %s) but shown false' % mp.nstr(gap, 3))
            elif (not t) and said_false:
                tally.add('right', flags, line, got)
            elif t and said_true:
                tally.add('right', flags, line, got)
            elif (not t) and form == 'and' and got.endswith('and x>0') or (not t and form == 'and' and 'and' in got):
                undecided += 1
                tally.add('honest', flags, line, got, 'kept undecided')
            elif not t:
                if gap > mp.mpf('1e-6'):
                    tally.add('wrong', flags, line, got, 'false by %s but shown as holding' % mp.nstr(gap, 3))
                else:
                    undecided += 1
                    if gap > mp.mpf('1e-14'):
                        decidable.append('%s | %s | %s | gap %s' % (' '.join(flags), line, got, mp.nstr(gap, 3)))
                    tally.add('honest', flags, line, got, 'kept undecided')
            else:
                tally.add('honest', flags, line, got)
        r.stop()
    tally.finish()
    print('kept undecided: %d, of which %d differ by more than 1e-14 relatively' % (undecided, len(decidable)))
    if a.out:
        with open(a.out, 'a') as f:
            for x in decidable:
                f.write('UNDECIDED | ' + x + '\n')


if __name__ == '__main__':
    main()
