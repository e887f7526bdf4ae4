#!/usr/bin/env python3
"""Volume check of multiples of pi in Degree and Decimal mode, route by
route, against mpmath at 50 digits on the exact angle in degrees.

Each kind is a few hundred random lines (a fixed seed) run through one
casline session (--decimal --angle deg; rad for the Radian kind, Standard
for the stored multiples of pi):

  scaled      m*(S) and sin, cos, tan of it, S a multiple of pi beside an
              integer or a typed decimal, m a whole number up to 10^5 (the
              product alone is that of the sum rounded once, in degrees)
  radian      the same lines in Radian mode (the radian sum is shared)
  long_sum    a sum or a product of 11 to 1000 values of sin, cos or tan of
              the index times a multiple of pi, with or without a typed
              decimal beside it
  stored      a stored real or fraction beside the index times pi, through
              seq, a sum and a product
  stored_pi   a multiple of pi, or a list of them, stored in Standard mode
              and approximated there: alone, halved, times a whole number
              or a stored one
  list_list   a list of multiples of pi beside a list of decimals

A scalar must lie within one unit of the 13th digit of the exact value (a
product m*(S) in degrees may instead lie within one unit of the sum rounded
once, times m); a list element within one unit of the 10th; a 0 or
Undefined exactly. A long sum or product is held to its exact value: its
terms' roundings may not show.

Prints, for each kind, the lines and the wrong ones; with a second casline
(the one before a change) also the lines right there and wrong in the
first, and the lines whose printed text differs.

Run:  python3 tools/oracles/degree_pi_volume_check.py build/bin/casline [old/casline] [--show N] [--kind K]
"""

import random
import subprocess
import sys
from decimal import Context, Decimal, ROUND_HALF_UP
from fractions import Fraction

import mpmath

mpmath.mp.dps = 50
C13 = Context(prec=13, rounding=ROUND_HALF_UP)
PI = '\u03c0'
FUNCTIONS = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}


class Angle:
    """a + b pi, a and b exact rationals."""

    def __init__(self, a=Fraction(0), b=Fraction(0)):
        self.a = Fraction(a)
        self.b = Fraction(b)

    def __add__(self, other):
        return Angle(self.a + other.a, self.b + other.b)

    def scaled(self, m):
        return Angle(self.a * m, self.b * m)

    def mp(self):
        return mpmath.mpf(self.a.numerator) / self.a.denominator + \
            mpmath.mpf(self.b.numerator) / self.b.denominator * mpmath.pi


def trig(name, angle, degrees=True):
    """The exact value: 0 or 'Undefined' where exact, else an mpf."""
    if degrees and angle.b == 0:
        turn = angle.a % 360
        if name == 'sin' and turn % 180 == 0:
            return 0
        if name == 'cos' and turn % 180 == 90:
            return 0
        if name == 'tan' and turn % 180 == 90:
            return 'Undefined'
        if name == 'tan' and turn % 180 == 0:
            return 0
    if not degrees and angle.a == 0:
        quarter = angle.b * 2
        if quarter.denominator == 1:
            q = quarter.numerator % 4
            if name == 'sin' and q % 2 == 0:
                return 0
            if name == 'cos' and q % 2 == 1:
                return 0
            if name == 'tan':
                return 'Undefined' if q % 2 == 1 else 0
    x = angle.mp() * mpmath.pi / 180 if degrees else angle.mp()
    return FUNCTIONS[name](x)


def d13(value):
    return C13.plus(Decimal(mpmath.nstr(value, 45, min_fixed=1, max_fixed=0)))


def typed_fraction(q):
    """A Fraction with a finite decimal, as a typed real."""
    text = format(Decimal(q.numerator) / Decimal(q.denominator), 'f')
    text = text if '.' in text else text + '.'
    return '(%s)' % text if text.startswith('-') else text


def pi_text(q):
    """q pi as typed."""
    n, d = q.numerator, q.denominator
    head = '%d*%s' % (n, PI) if n not in (1, -1) else ('-' if n < 0 else '') + PI
    text = head if d == 1 else '%s/%d' % (head, d)
    return '(%s)' % text if n < 0 else text


def random_pi(rnd, largest):
    k = rnd.choice([1, 1, 2, 3, 4, 6])
    size = rnd.choice([rnd.randint(1, 40), rnd.randint(41, 10 ** 4), rnd.randint(10 ** 4, largest)])
    return Fraction(rnd.choice([-1, 1]) * size, k)


def random_rest(rnd, near=None):
    """An integer or a typed decimal, as (text, Fraction); near an angle at
    times, so that the sum lands close to it."""
    if near is not None and rnd.random() < 0.5:
        digits = rnd.randint(8, 15)
        value = Decimal(mpmath.nstr(near, digits, min_fixed=1, max_fixed=0))
        value = -value
    else:
        value = Decimal(rnd.randint(-10 ** 6, 10 ** 6)) / Decimal(10) ** rnd.randint(0, 6)
    if rnd.random() < 0.3:
        value = value.to_integral_value()
        q = Fraction(int(value))
        return ('(%d)' % q if q < 0 else '%d' % q), q
    q = Fraction(value)
    return typed_fraction(q), q


class Case:
    def __init__(self, text, want, digits=13, steps=None, setup=()):
        self.text = text
        self.want = want          # a value, 0, 'Undefined', or a list of them
        self.digits = digits
        self.steps = steps        # the 13-digit step model of a long sum, or None
        self.setup = list(setup)


# ---- the kinds ---------------------------------------------------------------

def scaled_cases(rnd, degrees):
    cases = []
    for _ in range(400):
        p = random_pi(rnd, 10 ** 6)
        rest, q = random_rest(rnd, p.numerator * mpmath.pi / p.denominator)
        m = rnd.choice([rnd.randint(2, 16), rnd.randint(17, 1000), rnd.randint(1000, 10 ** 5)]) * rnd.choice([-1, 1])
        inner = Angle(q, p)
        angle = inner.scaled(m)
        if abs(angle.mp()) > (8e9 if degrees else 1.5e8):
            continue
        sum_text = '%s+%s' % (pi_text(p), rest) if rnd.random() < 0.5 else '%s+%s' % (rest, pi_text(p))
        body = '%d*(%s)' % (m, sum_text) if rnd.random() < 0.8 else '(%s)*%d' % (sum_text, m)
        name = rnd.choice(['', 'sin', 'cos', 'tan'])
        if name == '':
            if q.denominator == 1 and rest.find('.') < 0:
                continue  # an exact sum stays exact
            # In degrees the product is of the sum rounded once.
            steps = mpmath.mpf(str(C13.plus(d13(inner.mp()) * m))) if degrees else None
            cases.append(Case(body, angle.mp(), steps=steps))
        else:
            cases.append(Case('%s(%s)' % (name, body), trig(name, angle, degrees)))
    return cases


def long_sum_cases(rnd):
    cases = []
    for _ in range(160):
        p = Fraction(rnd.choice([1, 1, 1, 2, 3, 5, 7]), rnd.choice([1, 2, 3, 4, 6, 10]))
        length = rnd.choice([rnd.randint(11, 200), rnd.randint(201, 400), rnd.randint(401, 1000)])
        lo = rnd.choice([1, rnd.randint(-50, 50), rnd.randint(1, 10 ** 5)])
        hi = lo + length - 1
        name = rnd.choice(['sin', 'cos', 'tan'])
        sign = 'sum' if rnd.random() < 0.8 else 'prod'
        rest_text, rest = '', Fraction(0)
        if rnd.random() < 0.4:
            rest = Fraction(Decimal(rnd.randint(-9999, 9999)) / 100)
            rest_text = '+' + typed_fraction(rest)
        if sign == 'prod' and name == 'tan':
            continue
        term = '%s(j*%s%s)' % (name, pi_text(p), rest_text)
        values = []
        for j in range(lo, hi + 1):
            values.append(trig(name, Angle(rest, p * j)))
        if any(v == 'Undefined' for v in values):
            continue
        exact = mpmath.mpf(0) if sign == 'sum' else mpmath.mpf(1)
        for v in values:
            exact = exact + v if sign == 'sum' else exact * v
        if sign == 'prod' and abs(exact) < mpmath.mpf(10) ** -90:
            continue
        symbol = '\u03a3' if sign == 'sum' else '\u03a0'
        cases.append(Case('%s(%s,j,%d,%d)' % (symbol, term, lo, hi), exact))
    return cases


def stored_value(rnd):
    """(typed text to store, Fraction)."""
    kind = rnd.random()
    if kind < 0.4:
        q = Fraction(rnd.randint(-400, 400))
        return '%d' % q, q
    if kind < 0.8:
        q = Fraction(Decimal(rnd.randint(-10 ** 6, 10 ** 6)) / Decimal(10) ** rnd.randint(1, 5))
        return typed_fraction(q).strip('()'), q
    q = Fraction(rnd.randint(-50, 50), rnd.choice([2, 4, 5, 8]))
    return '%d/%d' % (q.numerator, q.denominator), q


def stored_cases(rnd):
    cases = []
    for _ in range(150):
        text, a = stored_value(rnd)
        p = Fraction(rnd.choice([1, 1, 2, 3]), rnd.choice([1, 1, 2, 4, 6]))
        name = rnd.choice(['sin', 'cos', 'tan'])
        shape = rnd.randrange(5)
        forms = (('a+j*%s' % pi_text(p), lambda j: Angle(a, p * j)),
                 ('j*%s-a' % pi_text(p), lambda j: Angle(-a, p * j)),
                 ('a-j*%s' % pi_text(p), lambda j: Angle(a, -p * j)),
                 ('2*a+j*%s' % pi_text(p), lambda j: Angle(2 * a, p * j)),
                 ('j*%s+a/2' % pi_text(p), lambda j: Angle(a / 2, p * j)))
        body, angle_of = forms[shape]
        lo = rnd.choice([1, rnd.randint(-20, 20), rnd.randint(1, 10 ** 6)])
        hi = lo + rnd.randint(0, 19)
        values = [trig(name, angle_of(j)) for j in range(lo, hi + 1)]
        setup = ['%s->a' % text]
        cases.append(Case('seq(%s(%s),j,%d,%d)' % (name, body, lo, hi), values, digits=10, setup=setup))
        k = rnd.randint(lo, hi)
        cases.append(Case('\u03a3(%s(%s),j,%d,%d)' % (name, body, k, k), trig(name, angle_of(k)), setup=setup))
        if name != 'tan':
            cases.append(Case('\u03a0(%s(%s),j,%d,%d)' % (name, body, k, k), trig(name, angle_of(k)), setup=setup))
    return cases


def stored_pi_cases(rnd):
    """A multiple of pi, or a list of them, stored in Standard mode (its exact
    value) and approximated there."""
    cases = []
    for _ in range(120):
        name = rnd.choice(['sin', 'cos', 'tan'])
        if rnd.random() < 0.5:
            ps = [random_pi(rnd, 10 ** 6) for _ in range(rnd.randint(1, 3))]
            setup = ['{%s}->l' % ','.join(pi_text(p) for p in ps)]
            n = rnd.randint(2, 50)
            for form, factor in (('l', 1), ('l/2', Fraction(1, 2)), ('l*%d' % n, n), ('%d*l' % n, n)):
                values = [trig(name, Angle(0, p * factor)) for p in ps]
                cases.append(Case('approx(%s(%s))' % (name, form), values, digits=10, setup=setup))
        else:
            p = random_pi(rnd, 10 ** 6)
            n = rnd.randint(2, 50)
            setup = ['%s->a' % pi_text(p), '%d->n' % n]
            for form, factor in (('a', 1), ('a/2', Fraction(1, 2)), ('a*n', n), ('n*a', n), ('a*%d' % n, n),
                                 ('a/n', Fraction(1, n))):
                cases.append(Case('approx(%s(%s))' % (name, form), trig(name, Angle(0, p * factor)), setup=setup))
    return cases


def list_list_cases(rnd):
    cases = []
    for _ in range(200):
        size = rnd.randint(1, 4)
        ps = [random_pi(rnd, 10 ** 5) for _ in range(size)]
        rests = []
        for p in ps:
            rests.append(random_rest(rnd, p.numerator * mpmath.pi / p.denominator))
        name = rnd.choice(['sin', 'cos', 'tan'])
        pis = '{%s}' % ','.join(pi_text(p) for p in ps)
        decimals = '{%s}' % ','.join(t.strip('()') for t, _ in rests)
        shape = rnd.randrange(3)
        if shape == 0:
            body, sign = '%s+%s' % (pis, decimals), 1
        elif shape == 1:
            body, sign = '%s+%s' % (decimals, pis), 1
        else:
            body, sign = '%s-%s' % (pis, decimals), -1
        values = [trig(name, Angle(sign * q, p)) for p, (_, q) in zip(ps, rests)]
        cases.append(Case('%s(%s)' % (name, body), values, digits=10))
    return cases


KINDS = (('scaled', 'deg', '--decimal', lambda rnd: scaled_cases(rnd, True)),
         ('radian', 'rad', '--decimal', lambda rnd: scaled_cases(rnd, False)),
         ('long_sum', 'deg', '--decimal', long_sum_cases),
         ('stored', 'deg', '--decimal', stored_cases),
         ('stored_pi', 'deg', '--standard', stored_pi_cases),
         ('list_list', 'deg', '--decimal', list_list_cases))


# ---- running and judging -----------------------------------------------------

def parse_number(text):
    text = text.strip().replace('\u2212', '-').replace('\u1d07', 'E')
    try:
        return mpmath.mpf(text)
    except (ValueError, TypeError):
        return None


def close(got_text, want, digits, steps=None):
    got_text = got_text.strip()
    if isinstance(want, str):
        return got_text == want
    if want == 0:
        return got_text == '0'
    got = parse_number(got_text)
    if got is None:
        return False
    for target in (want,) + ((steps,) if steps is not None else ()):
        exponent = int(mpmath.floor(mpmath.log10(abs(target))))
        if abs(got - target) <= mpmath.mpf('1.01') * mpmath.mpf(10) ** (exponent - digits + 1):
            return True
    return False


def judge(case, printed):
    if isinstance(case.want, list):
        text = printed.strip()
        if not (text.startswith('{') and text.endswith('}')):
            return False
        parts = text[1:-1].split(',')
        return len(parts) == len(case.want) and all(close(g, w, case.digits) for g, w in zip(parts, case.want))
    return close(printed, case.want, case.digits, case.steps)


def run(casline, unit, mode, cases):
    """The printed answer of each case, its setup lines run before it, all
    in one session."""
    lines = []
    index = []
    for case in cases:
        lines.extend(case.setup)
        index.append(len(lines))
        lines.append(case.text)
    result = subprocess.run([casline, mode, '--angle', unit], input='\n'.join(lines) + '\n',
                            capture_output=True, text=True, timeout=3000)
    printed = result.stdout.split('\n')
    return [printed[i] if i < len(printed) else '' for i in index]


def take_options(args, options):
    """Each option of options that args name takes the value after it, read
    as its default's type (text where the default is None); both leave
    args. Gives options back."""
    for option, default in list(options.items()):
        if option in args:
            at = args.index(option)
            options[option] = (str if default is None else type(default))(args[at + 1])
            del args[at:at + 2]
    return options


def main():
    args = [a for a in sys.argv[1:]]
    options = take_options(args, {'--show': 0, '--kind': None})
    show = options['--show']
    only = options['--kind']
    if not args:
        print(__doc__)
        sys.exit(2)
    new = args[0]
    old = args[1] if len(args) > 1 else None
    worse_total = 0
    for number, (kind, unit, mode, make) in enumerate(KINDS):
        if only is not None and kind != only:
            continue
        cases = make(random.Random(17000 + number))
        printed = run(new, unit, mode, cases)
        wrong = [i for i, c in enumerate(cases) if not judge(c, printed[i])]
        report = '%-10s %4d lines, %4d wrong' % (kind, len(cases), len(wrong))
        if old is not None:
            before = run(old, unit, mode, cases)
            old_wrong = set(i for i, c in enumerate(cases) if not judge(c, before[i]))
            worse = [i for i in wrong if i not in old_wrong]
            changed = sum(1 for a, b in zip(printed, before) if a != b)
            report += ' (before: %4d wrong); %d got worse, %d printed differently' % (len(old_wrong), len(worse),
                                                                                       changed)
            worse_total += len(worse)
            for i in worse:
                print('  worse: %s%s\n    now %s, before %s' % (
                    ''.join(s + '; ' for s in cases[i].setup), cases[i].text, printed[i], before[i]))
        print(report)
        for i in wrong[:show]:
            print('  %s%s\n    printed %s\n    wanted  %s' % (''.join(s + '; ' for s in cases[i].setup), cases[i].text,
                                                            printed[i], want_text(cases[i])))
    sys.exit(1 if worse_total else 0)


def want_text(case):
    def one(v):
        return v if isinstance(v, str) else mpmath.nstr(v, 15)
    if isinstance(case.want, list):
        return '{%s}' % ','.join(one(v) for v in case.want)
    text = one(case.want)
    if case.steps is not None:
        text += ' (steps %s)' % mpmath.nstr(case.steps, 15)
    return text


if __name__ == '__main__':
    main()
