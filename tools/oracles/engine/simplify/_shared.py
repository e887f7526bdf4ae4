"""What the volume checks of this folder share."""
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
