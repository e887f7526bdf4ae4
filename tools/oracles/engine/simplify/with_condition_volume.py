#!/usr/bin/env python3
# ---- shared harness: runner, output reader, evaluator ----
import argparse, os, random, select, subprocess, sys, time, math, json
import mpmath as mp

mp.mp.dps = 50
SYNC = '7777777'
EQ_TOL = [mp.mpf('1e-35')]
EQ_ABS = [mp.mpf(0)]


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
            eq = abs(a - b) <= EQ_TOL[0] * (max(abs(a), abs(b)) if EQ_TOL[0] > mp.mpf('1e-20') else (1 + abs(a) + abs(b))) or abs(a - b) <= EQ_ABS[0]
            return eq if op == '=' else not eq
        if mp.im(a) != 0 or mp.im(b) != 0:
            raise Undef('complex relation')
        a, b = mp.re(a), mp.re(b)
        if abs(a - b) <= EQ_TOL[0] * (max(abs(a), abs(b)) if EQ_TOL[0] > mp.mpf('1e-20') else (1 + abs(a) + abs(b))) or abs(a - b) <= EQ_ABS[0]:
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

# ---- conditions under a with: sign facts, logarithms, powers, parts ----
from fractions import Fraction


class E:
    def __init__(self, s, f):
        self.s, self.f = s, f


def const_pool(rng):
    k = rng.random()
    if k < 0.45:
        v = rng.randint(-5, 5)
        return str(v) if v >= 0 else '(%d)' % v, mp.mpf(v)
    if k < 0.7:
        p, q = rng.randint(-9, 9), rng.randint(2, 5)
        return '(%d/%d)' % (p, q), mp.mpf(p) / q
    if k < 0.85:
        m = rng.choice([2, 3, 5])
        sg = rng.choice([1, -1])
        return ('sqrt(%d)' % m if sg > 0 else '(-sqrt(%d))' % m), sg * mp.sqrt(m)
    sg = rng.choice([1, -1])
    return ('pi' if sg > 0 else '(-pi)'), sg * mp.pi


SKIP_QUOTIENTS = [False]


def base_term(rng, complex_mode):
    c, cv = const_pool(rng)
    k = rng.randint(0, 13)
    while SKIP_QUOTIENTS[0] and k in (6, 10, 11, 12, 13):
        k = rng.randint(0, 13)
    if k == 10:
        return E('(%s/x)' % c, lambda e: cv / e['x'])
    if k == 11:
        return E('((x-%s)/(%s-x))' % (c, c), lambda e: (e['x'] - cv) / (cv - e['x']) if cv != e['x'] else mp.mpf(1) / 0)
    if k == 12:
        c2, cv2 = const_pool(rng)
        return E('((%s-x)/(x-%s))' % (c, c2), lambda e: (cv - e['x']) / (e['x'] - cv2))
    if k == 13:
        return E('(-x/y)', lambda e: -e['x'] / e['y'])
    if k == 0:
        return E('x', lambda e: e['x'])
    if k == 1:
        return E('(x-%s)' % c, lambda e: e['x'] - cv)
    if k == 2:
        return E('(%s-x)' % c, lambda e: cv - e['x'])
    if k == 3:
        return E('(x*y)', lambda e: e['x'] * e['y'])
    if k == 4:
        return E('(-x)', lambda e: -e['x'])
    if k == 5:
        return E('(2*x)', lambda e: 2 * e['x'])
    if k == 6:
        return E('(x/y)', lambda e: e['x'] / e['y'])
    if k == 7:
        return E('(x^3)', lambda e: e['x'] ** 3)
    if k == 8:
        return E('((x-%s)*y)' % c, lambda e: (e['x'] - cv) * e['y'])
    return E('(x^2)', lambda e: e['x'] ** 2)


def cpow(a, p, q, real):
    a = mp.mpmathify(a)
    if real and mp.im(a) == 0 and mp.re(a) < 0 and q % 2 == 1:
        v = mp.root(-mp.re(a), q) ** p
        return -v if p % 2 else v
    if a == 0:
        if p > 0:
            return mp.mpf(0)
        raise Undef()
    return chk(mp.power(a, mp.mpf(p) / q), real)


def wrap(rng, u, complex_mode, deg):
    fs = ['abs', 'signum', 'ln', 'sqrt', 'pow', 'log', 'arg', 'powq']
    if complex_mode:
        fs += ['re', 'im', 'conjg']
    f = rng.choice(fs)
    if f == 'abs':
        return E('abs(%s)' % u.s, lambda e: abs(u.f(e)))
    if f == 'signum':
        def sg(e):
            v = u.f(e)
            if v == 0:
                raise Undef()
            return v / abs(v)
        return E('signum(%s)' % u.s, sg)
    if f == 'ln':
        def ln(e):
            v = u.f(e)
            if v == 0:
                raise Undef()
            return chk(mp.log(v), not complex_mode)
        return E('ln(%s)' % u.s, ln)
    if f == 'log':
        def lg(e):
            v = u.f(e)
            if v == 0:
                raise Undef()
            return chk(mp.log(v), not complex_mode) / mp.log(10)
        return E('log(%s)' % u.s, lg)
    if f == 'sqrt':
        return E('sqrt(%s)' % u.s, lambda e: cpow(u.f(e), 1, 2, not complex_mode))
    if f == 'pow':
        n = rng.choice([2, 3, -1, -2])
        return E('(%s)^(%d)' % (u.s, n), lambda e: u.f(e) ** n)
    if f == 'powq':
        p, q = rng.choice([(1, 3), (2, 3), (3, 2), (1, 4), (-1, 2), (1, 5), (3, 4)])
        return E('(%s)^(%d/%d)' % (u.s, p, q), lambda e: cpow(u.f(e), p, q, not complex_mode))
    if f == 'arg':
        def ag(e, deg=deg):
            v = u.f(e)
            if v == 0:
                raise Undef()
            return mp.arg(v) * 180 / mp.pi if deg else mp.arg(v)
        return E('arg(%s)' % u.s, ag)
        if deg:
            return E('arg(%s)' % u.s, lambda e: mp.arg(u.f(e)) * 180 / mp.pi)
        return E('arg(%s)' % u.s, lambda e: mp.arg(u.f(e)))
    if f == 're':
        return E('re(%s)' % u.s, lambda e: mp.re(u.f(e)))
    if f == 'im':
        return E('im(%s)' % u.s, lambda e: mp.im(u.f(e)))
    return E('conjg(%s)' % u.s, lambda e: mp.conj(u.f(e)))


def expression(rng, complex_mode, deg):
    n = rng.choice([1, 1, 2, 2, 3])
    terms = []
    for _ in range(n):
        u = base_term(rng, complex_mode)
        if rng.random() < 0.3:
            u2 = base_term(rng, complex_mode)
            u = E('(%s*%s)' % (u.s, u2.s), (lambda a, b: lambda e: a.f(e) * b.f(e))(u, u2))
        t = wrap(rng, u, complex_mode, deg)
        if rng.random() < 0.2:
            t = wrap(rng, t, complex_mode, deg)
        terms.append(t)
    e = terms[0]
    for t in terms[1:]:
        op = rng.choice(['+', '*', '-'])
        a, b = e, t
        if op == '+':
            e = E('%s+%s' % (a.s, b.s), (lambda a, b: lambda v: a.f(v) + b.f(v))(a, b))
        elif op == '-':
            e = E('%s-(%s)' % (a.s, b.s), (lambda a, b: lambda v: a.f(v) - b.f(v))(a, b))
        else:
            e = E('(%s)*(%s)' % (a.s, b.s), (lambda a, b: lambda v: a.f(v) * b.f(v))(a, b))
    return e


def condition(rng):
    """Returns (text, list of (op, value)) with the region an intersection of half-lines."""
    parts = []
    k = rng.random()
    count = 1 if k < 0.75 else 2
    for _ in range(count):
        c, cv = const_pool(rng)
        op = rng.choice(['>', '<', '>=', '<=', '<>'])
        parts.append(('x%s%s' % (op, c), op, cv))
    if count == 1:
        return parts[0][0], [(p[1], p[2]) for p in parts]
    joiner = rng.choice(['list', 'and'])
    if joiner == 'list':
        return '{%s}' % ','.join(p[0] for p in parts), [(p[1], p[2]) for p in parts]
    return '%s and %s' % (parts[0][0], parts[1][0]), [(p[1], p[2]) for p in parts]


def holds(op, x, c):
    return {'>': x > c, '<': x < c, '>=': x >= c, '<=': x <= c, '<>': x != c}[op]


def sample_points(rng, conds, n=6):
    lo, hi = mp.mpf(-30), mp.mpf(30)
    pts = []
    tries = 0
    while len(pts) < n and tries < 4000:
        tries += 1
        r = rng.random()
        if r < 0.3:
            c = rng.choice(conds)[1]
            x = c + mp.mpf(rng.choice([1, -1])) * mp.mpf(10) ** rng.uniform(-6, 0.5)
        else:
            x = mp.mpf(rng.uniform(-12, 12))
        if all(holds(op, x, c) for op, c in conds):
            pts.append(x)
    return pts


def judge_with(line, got, expr, conds, pts, ys, complex_mode, deg, tally, flags):
    real = not complex_mode
    truths = []
    nonreal_any = False
    for x, y in zip(pts, ys):
        try:
            v = stable(lambda: expr.f({'x': x, 'y': y}))
            if real and abs(mp.im(v)) > mp.mpf('1e-40'):
                nonreal_any = True
                truths.append(None)
            else:
                truths.append(v if complex_mode else mp.re(v))
        except Unstable:
            truths.append('U')
        except NonReal:
            nonreal_any = True
            truths.append(None)
        except (Undef, ZeroDivisionError, ValueError):
            truths.append('U')
    if got == 'HANG':
        tally.add('hang', flags, line, got)
        return
    if got.startswith('CRASH') or 'Internal' in got:
        tally.add('wrong', flags, line, got, 'crash')
        return
    if not pts:
        tally.add('honest', flags, line, got, 'empty region')
        return
    if is_error(got):
        if got == 'No Solution':
            tally.add('wrong', flags, line, got, 'No Solution for a value expression')
            return
        if 'Non-Real' in got:
            if real and nonreal_any:
                tally.add('honest', flags, line, got)
            elif real and all(t == 'U' or t is None for t in truths):
                tally.add('honest', flags, line, got)
            else:
                tally.add('wrong', flags, line, got, 'Non-Real Result where every sampled value is real')
            return
        tally.add('honest', flags, line, got)
        return
    try:
        ans = read_answer(got)
    except ParseError:
        tally.add('honest', flags, line, got, 'unread')
        return
    if '|' in got:
        tally.add('honest', flags, line, got, 'kept')
        return
    bad = []
    for x, y, t in zip(pts, ys, truths):
        if t == 'U' or t is None:
            continue
        try:
            a = stable(lambda: ev(ans, {'x': x, 'y': y}, real=real, deg=deg))
        except Unstable:
            continue
        except NonReal:
            if t is None:
                continue
            bad.append('x=%s y=%s: answer non-real where the value is %s' % (mp.nstr(x, 10), mp.nstr(y, 6), mp.nstr(t, 12)))
            continue
        except (Undef, ZeroDivisionError, ValueError):
            bad.append('x=%s: answer undefined' % mp.nstr(x, 8))
            continue
        if isinstance(a, (bool, list)):
            bad.append('answer not a value')
            continue
        if t is None:
            # a real answer where the typed expression is non-real: the domain was widened
            # by the simplification of the expression itself, not judged here
            continue
        symbolic_decimal = '--decimal' in flags and any(ch.isalpha() for ch in got.replace('ᴇ', ''))
        tol = mp.mpf('1e-6') if symbolic_decimal else mp.mpf('1e-11')
        if symbolic_decimal and abs(a - t) < mp.mpf('1e-7'):
            continue
        if not close(a, t, tol):
            bad.append('x=%s y=%s: answer %s truth %s' % (mp.nstr(x, 10), mp.nstr(y, 6), mp.nstr(a, 12), mp.nstr(t, 12)))
    if bad:
        tally.add('wrong', flags, line, got, '; '.join(bad[:2]))
    else:
        tally.add('right', flags, line, got)


def main():
    ap = common_args('Expressions under a with of inequality conditions, judged at sample points of the region.')
    ap.add_argument('--skip-quotient-powers', action='store_true', help='no quotients among the bases')
    a = ap.parse_args()
    SKIP_QUOTIENTS[0] = a.skip_quotient_powers
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    modes = [['--real'], ['--complex'], ['--complex', '--angle', 'deg'], ['--real', '--decimal']]
    per = max(1, a.count // len(modes))
    for flags in modes:
        complex_mode = '--complex' in flags
        deg = 'deg' in flags
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        for i in range(per):
            expr = expression(rng, complex_mode, deg)
            ctext, conds = condition(rng)
            line = '%s|%s' % (expr.s, ctext)
            pts = sample_points(rng, conds)
            ys = [mp.mpf(rng.choice([-1, 1]) * rng.uniform(0.3, 5)) for _ in pts]
            got, _ = r.run(line)
            judge_with(line, got, expr, conds, pts, ys, complex_mode, deg, tally, flags)
        r.stop()
    tally.finish()


if __name__ == '__main__':
    main()
