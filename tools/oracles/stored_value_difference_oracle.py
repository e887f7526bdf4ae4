#!/usr/bin/env python3
"""Writes Decimal-mode casline lines in which a real read back (stored with
->, taken from ans, an element of a stored list, or typed with the 13
digits shown) stands beside the exact value it was rounded from, or beside
a whole number, so that the two nearly cancel.

A real read back is the value its 13 digits spell (rounded half up from
the source, as the kernel shows it); the truth of each line is mpmath's at
50 digits with that real taken exactly. Sources: sin, cos and tan of small
integers and fractions (in radians and in degrees), sin^-1 and cos^-1 of
fractions (in radians, typed only beside the digits of their value), ln
of fractions, multiples of pi, square roots, fractions and powers
of e. Forms: r-S, S-r, (x-S)|x=r, r-(S+10^-15),
ans-S, L[1]-S, and beside them r+S and 2r-S, which do not cancel. The
same differences under a whole factor, a quotient by one, abs or minus:
k*(r-S), (r-S)/k, abs(r-S), -(S-r).

Whole parts: a real of 13 digits with 3 after the point, stored, less its
int or intg, and the other way round.

Answers that are lists and matrices: ans keeps every digit of their
elements, so ans[1]-p/q is the element's 13 digits less p/q, and frac of an
element of ({p/q,...})*10^10 is the fraction those digits spell.

Relations: judge of =, < and >, signum and piecewise of a real read back
beside the fraction it came from, decided on its 13 digits.

Nested sums: a real of the 13 digits of pi+p/q (typed, or stored from the
sum) less (pi+p/q) or m*(pi+p/q), under signum or judge: the sign of the
exact difference. The same difference under a whole factor, a quotient by
a whole number or both, nested or flat, and of a list of two such reals.

Inverse functions: sin^-1, cos^-1 and tan^-1 (radians) of the 13 digits of
sin, cos or tan of a whole n, typed or stored, less the angle they give
back; and in degrees the typed 13 digits of one of them of p/q less the
function itself.

Powers: a whole power of such a difference, alone or scaled by a whole
number.

A line marked "word" must print that word; one marked "exact" must print the truth rounded half up to 13 digits,
digit for digit (the cancelling rows, where 13-digit steps lose all or most
digits); "near" within a unit of the 13th digit (the steps of the rows
beside them round more than once). "> " lines set up the line after them.
Read by casline's stored_value_difference_vectors.cpp.
"""
import os
import random
import re
from decimal import ROUND_HALF_UP, Context, Decimal

import mpmath

mpmath.mp.dps = 50
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'numeric', 'stored_value_differences.txt')
TEN = Context(prec=13, rounding=ROUND_HALF_UP)


def d13(v):
    """v rounded half up to 13 significant digits, as a Decimal."""
    return TEN.plus(Decimal(mpmath.nstr(v, 40, min_fixed=-60, max_fixed=60)))


def typed(d):
    """A Decimal as a plain typed decimal (no exponent)."""
    text = format(d, 'f')
    if '.' in text:
        text = text.rstrip('0').rstrip('.')
    return text


def shown(v):
    """The oracle field: v rounded to 13 digits as d.dddEk, "0" for zero."""
    if v == 0:
        return '0'
    d = d13(v)
    sign, digits, exponent = d.as_tuple()
    text = ''.join(map(str, digits)).rstrip('0') or '0'
    e = len(digits) + exponent - 1
    out = ('-' if sign else '') + text[0] + ('.' + text[1:] if len(text) > 1 else '')
    return '%sE%d' % (out, e)


def source(rng, degrees):
    """(text, exact value) of a source."""
    angle = (lambda a: a * mpmath.pi / 180) if degrees else (lambda a: a)
    if rng.random() < 0.08:
        p, q = rng.randint(1, 40), rng.randint(1, 9)
        if p == q:
            p += 1
        return 'ln(%d/%d)' % (p, q), mpmath.log(mpmath.mpf(p) / q)
    if not degrees and rng.random() < 0.1:
        q = rng.randint(2, 40)
        p = rng.choice([x for x in range(1 - q, q) if x != 0])
        f = rng.choice(['sin', 'cos'])
        return '%s\u207b\u00b9(%d/%d)' % (f, p, q), (mpmath.asin if f == 'sin' else mpmath.acos)(mpmath.mpf(p) / q)
    k = rng.random()
    if k < 0.35:
        f = rng.choice(['sin', 'cos', 'tan'])
        if rng.random() < 0.7:
            n = rng.choice([rng.randint(1, 400), rng.randint(1, 9)])
            return '%s(%d)' % (f, n), getattr(mpmath, f)(angle(mpmath.mpf(n)))
        p, q = rng.randint(1, 50), rng.randint(2, 13)
        return '%s(%d/%d)' % (f, p, q), getattr(mpmath, f)(angle(mpmath.mpf(p) / q))
    if k < 0.5:
        c, d = rng.choice([(1, 6), (1, 3), (2, 3), (3, 4), (1, 7), (1, 12), (5, 6), (1, 1)])
        return ('%d*pi/%d' % (c, d) if (c, d) != (1, 1) else 'pi'), c * mpmath.pi / d
    if k < 0.65:
        n = rng.choice([x for x in range(2, 200) if int(x ** 0.5) ** 2 != x])
        c = rng.choice([1, 1, 2, 3, 5])
        return ('%d*sqrt(%d)' % (c, n) if c > 1 else 'sqrt(%d)' % n), c * mpmath.sqrt(n)
    if k < 0.85:
        q = rng.choice([3, 6, 7, 9, 11, 13, 17, 19, 21, 23, 29, 31, 37, 41, 97, 101, 113, 999])
        p = rng.choice([x for x in range(-99, 100) if x != 0 and x % q != 0])
        return '(%d/%d)' % (p, q), mpmath.mpf(p) / q
    p = rng.choice([-5, -4, -3, -2, -1, 2, 3, 4, 5, 6, 7, 8, 9])
    return '_e^(%d)' % p, mpmath.e ** p


def cancelling_rows(out, rng, degrees, count):
    forms = ['stored', 'swapped', 'with', 'shifted', 'ans', 'typed', 'element', 'sum', 'double']
    for i in range(count):
        text, v = source(rng, degrees)
        d = d13(v)
        r = mpmath.mpf(str(d))
        form = forms[i % len(forms)]
        if '\u207b' in text:
            # The kernel's own sin^-1 and cos^-1 may store a 13th digit a
            # unit off the rounding, so these are typed with the digits.
            form = 'typed'
        if form == 'stored':
            out += ['> %s->r' % text, 'r-%s => %s exact' % (text, shown(r - v))]
        elif form == 'swapped':
            out += ['> %s->r' % text, '%s-r => %s exact' % (text, shown(v - r))]
        elif form == 'with':
            out += ['> %s->r' % text, '(x-%s)|x=r => %s exact' % (text, shown(r - v))]
        elif form == 'shifted':
            out += ['> %s->r' % text, 'r-(%s+10^(-15)) => %s exact' % (text, shown(r - v - mpmath.mpf(10) ** -15))]
        elif form == 'ans':
            out += ['> %s' % text, 'ans-%s => %s exact' % (text, shown(r - v))]
        elif form == 'typed':
            out += ['%s-%s => %s exact' % (typed(d), text, shown(r - v))]
        elif form == 'element':
            out += ['> {%s,1}->l' % text, 'l[1]-%s => %s exact' % (text, shown(r - v))]
        elif form == 'sum':
            out += ['> %s->r' % text, 'r+%s => %s near' % (text, shown(r + v))]
        else:
            out += ['> %s->r' % text, '2*r-%s => %s near' % (text, shown(2 * r - v))]


def reader(rng, text, d, form):
    """(set-up lines, the real's text in the line) for a real read back."""
    if '\u207b' in text or form == 'typed':
        return [], typed(d)
    if form == 'stored':
        return ['> %s->r' % text], 'r'
    if form == 'ans':
        return ['> %s' % text], 'ans'
    return ['> {%s,1}->l' % text], 'l[1]'


def scaled_rows(out, rng, degrees, count):
    """A difference of a real read back and its source under a whole
    factor, a quotient, abs or minus: worked out before it is scaled, so
    its digits are those of the difference alone (all 13 under abs and
    minus; under a factor within a unit of the 13th)."""
    forms = ['stored', 'ans', 'typed', 'element']
    wraps = ['times', 'over', 'abs', 'minus', 'scaled abs', 'minus over']
    for i in range(count):
        text, v = source(rng, degrees)
        d = d13(v)
        r = mpmath.mpf(str(d))
        setup, x = reader(rng, text, d, forms[i % len(forms)])
        difference, delta = ('(%s-%s)' % (x, text), r - v) if rng.random() < 0.7 else ('(%s-%s)' % (text, x), v - r)
        k = rng.choice([2, 3, 4, 5, 6, 7, 9, 11, 12, 25, 100])
        wrap = wraps[(i // len(forms)) % len(wraps)]
        line, truth = {
            'times': ('%d*%s' % (k, difference), k * delta),
            'over': ('%s/%d' % (difference, k), delta / k),
            'abs': ('abs%s' % difference, abs(delta)),
            'minus': ('-%s' % difference, -delta),
            'scaled abs': ('%s*abs%s' % (k, difference), k * abs(delta)),
            'minus over': ('-%s/%d' % (difference, k), -delta / k),
        }[wrap]
        # Where the steps leave digits of the difference, a factor rounds
        # them once more: within a unit, as the sums beside the others.
        mark = 'exact' if wrap in ('abs', 'minus') else 'near'
        out += setup + ['%s => %s %s' % (line, shown(truth), mark)]


def whole_part_rows(out, rng, count):
    for _ in range(count):
        whole = rng.randint(10 ** 9, 10 ** 10 - 1)
        c = Decimal('%d.%03d' % (whole, rng.randint(1, 999)))
        if rng.random() < 0.4:
            c = -c
        x = mpmath.mpf(str(c))
        trunc, floor = mpmath.mpf(int(x)), mpmath.floor(x)
        out.append('> %s->c' % typed(c))
        form = rng.choice(['int(c)-c', 'c-int(c)', 'intg(c)-c', 'c-intg(c)'])
        truth = {'int(c)-c': trunc - x, 'c-int(c)': x - trunc, 'intg(c)-c': floor - x, 'c-intg(c)': x - floor}[form]
        out.append('%s => %s exact' % (form, shown(truth)))


def answer_rows(out, rng, count):
    for i in range(count):
        q = rng.choice([3, 7, 9, 11, 13, 17, 19, 23, 29, 31, 37])
        ps = [rng.choice([x for x in range(1, 3 * q) if x % q != 0]) for _ in range(4)]
        items = ['%d/%d' % (p, q) for p in ps]
        values = [mpmath.mpf(p) / q for p in ps]
        if i % 4 == 0:
            out += ['> {%s}' % ','.join(items), 'ans[2]-%s => %s exact' % (items[1], shown(mpmath.mpf(str(d13(values[1]))) - values[1]))]
        elif i % 4 == 1:
            out += ['> [[%s,%s],[%s,%s]]' % tuple(items),
                    'ans[2,1]-%s => %s exact' % (items[2], shown(mpmath.mpf(str(d13(values[2]))) - values[2]))]
        elif i % 4 == 2:
            element = mpmath.mpf(str(d13(values[0] * 10 ** 10)))
            out += ['> {%s}*10^10' % ','.join(items), 'frac(ans[1]) => %s exact' % shown(element - mpmath.floor(element))]
        else:
            element = mpmath.mpf(str(d13(values[3] * 10 ** 10)))
            out += ['> [[%s,%s],[%s,%s]]*10^10' % tuple(items),
                    'frac(ans[2,2]) => %s exact' % shown(element - mpmath.floor(element))]


def relation_rows(out, rng, count):
    """Relations, signs and piecewise of a real read back beside the
    fraction it came from (or a fraction 10^-15 past it): decided on the
    real's 13 digits, never taken as equal."""
    for i in range(count):
        q = rng.choice([3, 7, 9, 11, 13, 17, 19, 23, 29, 31, 37, 41, 47, 97, 101, 999])
        p = rng.choice([x for x in range(-99, 100) if x != 0 and x % q != 0])
        text, v = '(%d/%d)' % (p, q), mpmath.mpf(p) / q
        if i % 3 == 2:
            text, v = '(%s+10^(-15))' % text, v + mpmath.mpf(10) ** -15
        r = mpmath.mpf(str(d13(mpmath.mpf(p) / q)))
        out.append('> %d/%d->r' % (p, q) if i % 2 == 0 else '> %d/%d' % (p, q))
        x = 'r' if i % 2 == 0 else 'ans'
        form = rng.choice(['eq', 'gt', 'lt', 'sign', 'piece'])
        if form == 'eq':
            out.append('judge(%s=%s) => %s word' % (x, text, 'TRUE' if r == v else 'FALSE'))
        elif form == 'gt':
            out.append('judge(%s>%s) => %s word' % (x, text, 'TRUE' if r > v else 'FALSE'))
        elif form == 'lt':
            out.append('judge(%s<%s) => %s word' % (x, text, 'TRUE' if r < v else 'FALSE'))
        elif form == 'sign':
            out.append('signum(%s-%s) => %s exact' % (x, text, '1' if r > v else '-1'))
        else:
            out.append('piecewise(%s>=%s,1,2) => %s exact' % (x, text, '1' if r >= v else '2'))


def nested_sum_rows(out, rng, count):
    """A sum of pi and a fraction written inside a difference with a real
    of its 13 digits (typed, or stored from the same sum), under signum or
    judge: the sign of the exact difference, as the flat sum gives it."""
    for i in range(count):
        c, d = rng.choice([(1, 1), (2, 1), (1, 2), (1, 3), (3, 1), (1, 7), (5, 6)])
        pi_text = 'pi' if (c, d) == (1, 1) else ('%d*pi' % c if d == 1 else ('pi/%d' % d if c == 1 else '%d*pi/%d' % (c, d)))
        q = rng.choice([3, 6, 7, 9, 11, 13, 17])
        p = rng.choice([x for x in range(1, 3 * q) if x % q != 0])
        plus = rng.random() < 0.6
        inner = '%s%s%d/%d' % (pi_text, '+' if plus else '-', p, q)
        v = c * mpmath.pi / d + (1 if plus else -1) * mpmath.mpf(p) / q
        m = rng.choice([1, 1, 1, 1, 1, 2, 3])
        if i % 2 == 0:
            x, r = typed(d13(v)), mpmath.mpf(str(d13(v)))
        else:
            out.append('> %s->q' % inner)
            x, r = 'q', mpmath.mpf(str(d13(v)))
        difference = '%s-(%s)' % (x, inner) if m == 1 else '%s-%d*(%s)' % (x, m, inner)
        delta = r - m * v
        if i % 4 < 2:
            out.append('signum(%s) => %s exact' % (difference, '1' if delta > 0 else '-1'))
        else:
            out.append('judge(%s<0) => %s word' % (difference, 'TRUE' if delta < 0 else 'FALSE'))


def scaled_nested_rows(out, rng, count):
    """The same difference of a real (typed, or stored from the sum) and a
    sum of pi and a fraction, written nested or flat, under a whole factor,
    a quotient by a whole number, or both: k*(x-(S)), (x-(S))/n,
    k*(x-(S))/n, -(x-(S))/n, (x-pi-p/q)/n, and a list of two reals less
    (S), over n, stored. The exact difference scaled, rounded once: all 13
    digits."""
    for i in range(count):
        c, d = rng.choice([(1, 1), (1, 1), (2, 1), (1, 2), (1, 3), (3, 1), (5, 6)])
        pi_text = 'pi' if (c, d) == (1, 1) else ('%d*pi' % c if d == 1 else ('pi/%d' % d if c == 1 else '%d*pi/%d' % (c, d)))
        q = rng.choice([3, 7, 9, 11, 13, 17])
        p = rng.choice([x for x in range(1, 3 * q) if x % q != 0])
        plus = rng.random() < 0.6
        sign = '+' if plus else '-'
        inner = '%s%s%d/%d' % (pi_text, sign, p, q)
        v = c * mpmath.pi / d + (1 if plus else -1) * mpmath.mpf(p) / q
        r = mpmath.mpf(str(d13(v)))
        if i % 3 == 2:
            out.append('> %s->q' % inner)
            x = 'q'
        else:
            x = typed(d13(v))
        k = rng.choice([2, 3, 5, 7, 9, 13])
        n = rng.choice([3, 6, 7, 9, 11, 12])
        delta = r - v
        form = (i // 3) % 6
        if form == 0:
            line, truth = '%d*(%s-(%s))' % (k, x, inner), k * delta
        elif form == 1:
            line, truth = '(%s-(%s))/%d' % (x, inner, n), delta / n
        elif form == 2:
            line, truth = '%d*(%s-(%s))/%d' % (k, x, inner, n), k * delta / n
        elif form == 3:
            line, truth = '-(%s-(%s))/%d' % (x, inner, n), -delta / n
        elif form == 4:
            line, truth = '(%s-%s%s%d/%d)/%d' % (x, pi_text, '-' if plus else '+', p, q, n), delta / n
        else:
            step = mpmath.mpf(10) ** (int(mpmath.floor(mpmath.log10(abs(v)))) - 12)
            second = typed(d13(v + step))
            # A list shows ten digits: its elements are read back stored.
            out += ['> ({%s,%s}-(%s))/%d->l' % (x, second, inner, n), 'l[1] => %s exact' % shown(delta / n),
                    'l[2] => %s exact' % shown((mpmath.mpf(second) - v) / n)]
            continue
        out.append('%s => %s exact' % (line, shown(truth)))


def power_rows(out, rng, degrees, count):
    """A difference of a real read back and its source raised to a whole
    power, alone, scaled, or of a scaled difference: (r-S)^2, k*(r-S)^2,
    (k*(r-S))^2, (r-S)^3. The power of the cancelled difference, within a
    unit (the steps may round the power once more)."""
    forms = ['stored', 'ans', 'typed', 'element']
    for i in range(count):
        text, v = source(rng, degrees)
        d = d13(v)
        r = mpmath.mpf(str(d))
        if r == v:
            continue
        setup, x = reader(rng, text, d, forms[i % len(forms)])
        k = rng.choice([2, 3, 5, 7])
        delta = r - v
        line, truth = [
            ('(%s-%s)^2' % (x, text), delta ** 2),
            ('%d*(%s-%s)^2' % (k, x, text), k * delta ** 2),
            ('(%d*(%s-%s))^2' % (k, x, text), (k * delta) ** 2),
            ('(%s-%s)^3' % (x, text), delta ** 3),
        ][(i // len(forms)) % 4]
        out += setup + ['%s => %s near' % (line, shown(truth))]


def pi_text(k, rest):
    """k*pi+rest as text, rest a signed term like '-7'."""
    head = '' if k == 0 else ('pi' if k == 1 else ('-pi' if k == -1 else '%d*pi' % k))
    return (head + rest) if head else rest.lstrip('+')


def inverse_rows(out, rng, count):
    """sin^-1, cos^-1 and tan^-1 of a real read back from sin, cos or tan
    of a whole n (typed with its 13 digits, or stored), less the angle they
    give back: n less the whole turns or half turns it lies past."""
    for i in range(count):
        n = rng.randint(2, 60)
        f = rng.choice(['sin', 'cos', 'tan'])
        v = getattr(mpmath, f)(n)
        d = d13(v)
        r = mpmath.mpf(str(d))
        if f == 'tan':
            k = int(mpmath.nint(n / mpmath.pi))
            angle, text = n - k * mpmath.pi, pi_text(-k, '+%d' % n)
        else:
            k = int(mpmath.nint(n / (2 * mpmath.pi)))
            y = n - 2 * k * mpmath.pi
            if f == 'cos':
                angle, text = abs(y), pi_text(-2 * k, '+%d' % n) if y > 0 else pi_text(2 * k, '-%d' % n)
            elif abs(y) <= mpmath.pi / 2:
                angle, text = y, pi_text(-2 * k, '+%d' % n)
            else:
                s = 1 if y > 0 else -1
                angle, text = s * mpmath.pi - y, pi_text(2 * k + s, '-%d' % n)
        inverse = getattr(mpmath, 'a' + f)(r)
        assert abs(inverse - angle) < mpmath.mpf(10) ** -9
        if i % 2 == 0:
            x = typed(d)
        else:
            out.append('> %s(%d)->r' % (f, n))
            x = 'r'
        out.append('%s\u207b\u00b9(%s)-(%s) => %s exact' % (f, x, text, shown(inverse - angle)))


def degree_inverse_rows(out, rng, count):
    """In degrees: the 13 digits of sin^-1, cos^-1 or tan^-1 of p/q, typed,
    less the same function of p/q."""
    for _ in range(count):
        q = rng.randint(2, 40)
        p = rng.choice([x for x in range(1 - q, q) if x != 0])
        f = rng.choice(['sin', 'cos', 'tan'])
        v = getattr(mpmath, 'a' + f)(mpmath.mpf(p) / q) * 180 / mpmath.pi
        d = d13(v)
        r = mpmath.mpf(str(d))
        # A whole angle (sin^-1(1/2) is 30) leaves mpmath's own noise.
        delta = r - v if abs(r - v) > mpmath.mpf(10) ** -30 else 0
        out.append('%s-%s\u207b\u00b9(%d/%d) => %s exact' % (typed(d), f, p, q, shown(delta)))


def exact_value(line):
    """mpmath's value of a line of pi, integers and typed decimals."""
    text = re.sub(r'(\d+(\.\d+)?)', lambda m: "mpmath.mpf('%s')" % m.group(1), line)
    return eval(text.replace('pi', 'mpmath.pi'), {'mpmath': mpmath})


def deep_quotient_rows(out, rng, count):
    """Quotients of pi sums nested 40 deep, and balanced trees of them 7
    deep, exact or with a typed real at the bottom: each must come back at
    once, with the value to its last unit."""
    chains = ['(pi+{})/3', '-({}-pi)/7', '2*(pi-{})/7', '(pi+{}+1/3)/(-2)', '(pi+{}-1/7)/(-3)']
    for i in range(count):
        bottom = rng.choice(['0', '1/%d' % rng.randint(2, 9), '%d.%d' % (rng.randint(0, 9), rng.randint(1, 99))])
        if i % 4 == 3:
            def tree(depth):
                if depth == 0:
                    return 'pi+%s-(%d/11)' % (bottom, rng.randint(1, 9))
                return '(pi+%s-(%s))/3' % (tree(depth - 1), tree(depth - 1))
            line = tree(7)
        else:
            line = bottom
            form = rng.choice(chains)
            for _ in range(40):
                line = form.format(line)
        out.append('%s => %s near' % (line, shown(exact_value(line))))


def named_tree_rows(out, rng, count, wrap='{}'):
    """Balanced trees 7 and 8 deep of quotients of sums of pi, e or a whole
    number with a name at every leaf: x or y given by |, or ss stored.
    Each tree's two halves cancel, so its value is its head over the
    divisor; the 8-deep ones are too large for the nested-sum read and take
    the usual road. Under approx the name is given inside it."""
    heads = [('pi', mpmath.pi), ('_e', mpmath.e), ('2', mpmath.mpf(2))]
    for i in range(count):
        head, value = heads[i % len(heads)]
        name = ['x', 'y', 'ss'][i // len(heads) % 3]
        divisor = rng.choice([3, 4, 7])
        leaf = name
        for _ in range(7 + i % 2):
            leaf = '(%s+%s-(%s))/%d' % (head, leaf, leaf, divisor)
        given = mpmath.mpf(rng.randint(1, 99)) / 100
        if name == 'ss':
            out.append('> %s->ss' % typed(Decimal(str(given))))
            line = wrap.format(leaf)
        else:
            line = wrap.format('%s|%s=%s' % (leaf, name, typed(Decimal(str(given)))))
        out.append('%s => %s near' % (line, shown(value / divisor)))


# A quotient of a pi sum under a square, a cube or a reciprocal:
# rounded once as a quotient and again by the function, these came out
# more than a unit off.
POWERED_QUOTIENTS = [
    '((2.232501744501-(pi+-10/11))/11)^2', '((3.284449796444-(pi+1/7))/13)^2',
    '((4.906298535943-(pi+30/17))/11)^2', '((-8.283185307181-(-2*pi+-14/7))/6)^2',
    '1/((4.14159265359-pi-11/11)/11)', '1/((5.318063241822-(pi+37/17))/17)',
]
POWERED_DEGREE_QUOTIENTS = [
    '(13*(3.91937043137-pi-7/9))^3', '(7*(6.252703764702-(pi+28/9)))^3',
    '(3*(4.295438807433-(pi+15/13)))^3', '(-4*(0.7886514771194-(pi+-40/17)))^3',
]


def powered_quotient_rows(out, lines):
    """Each line with mpmath's value, to within a unit of the last digit."""
    for line in lines:
        out.append('%s => %s near' % (line, shown(exact_value(line.replace('^', '**')))))


def wrapped_sum(rng):
    """(text, exact value) of a nested sum of pi, e or a root and a fraction."""
    p, q = rng.choice([x for x in range(-60, 61) if x != 0]), rng.choice([3, 5, 7, 9, 11, 13, 17])
    kind = rng.randrange(4)
    if kind == 0:
        return 'pi+%d/%d' % (p, q), mpmath.pi + mpmath.mpf(p) / q
    if kind == 1:
        return '_e+(%d/%d+_e)' % (p, q), 2 * mpmath.e + mpmath.mpf(p) / q
    if kind == 2:
        k = rng.choice([2, 3, 5, 6])
        return 'sqrt(%d)+%d/%d' % (k, p, q), mpmath.sqrt(k) + mpmath.mpf(p) / q
    return '2*pi-_e+%d/%d' % (p, q), 2 * mpmath.pi - mpmath.e + mpmath.mpf(p) / q


def wrapped_difference_rows(out, rng, degrees, count):
    """A typed real within a few units of the 13th digit of such a sum,
    less the sum, under a root, in a list, and in degrees under sin of a
    quotient and cos less 1: each of the exact difference. Taken in
    13-digit steps the difference is noise."""
    for i in range(count):
        text, v = wrapped_sum(rng)
        step = mpmath.mpf(10) ** (int(mpmath.floor(mpmath.log10(abs(v)))) - 12)
        x = d13(v + rng.choice([0, 1, -1, 3, -2]) * step)
        delta = mpmath.mpf(str(x)) - v
        if delta == 0:
            continue
        difference = '(%s-(%s))' % (typed(x), text)
        n = rng.choice([3, 7, 9, 11, 13, 17])
        form = i % 2 if not degrees else 2 + i % 2
        if degrees and text.startswith('pi+'):
            # The wide degree sum of a quotient is rounded once.
            out.append('sin(%s/%d) => %s exact' % (difference, n, shown(mpmath.sin(delta / n * mpmath.pi / 180))))
        elif form == 0:
            out.append('(abs(%s/%d))^(1/2) => %s near' % (difference, n, shown(mpmath.sqrt(abs(delta) / n))))
        elif form == 1:
            out += ['> {%s/%d,1}->l' % (difference, n), 'l[1] => %s near' % shown(delta / n)]
        else:
            out.append('cos(%s)-1 => %s near' % (difference, shown(mpmath.cos(delta * mpmath.pi / 180) - 1)))


def decided_difference_rows(out, rng, count):
    """The same differences scaled by m/n under a relation with 0, signum
    and a reciprocal: the sign, and the value, of the exact difference."""
    for i in range(count):
        text, v = wrapped_sum(rng)
        step = mpmath.mpf(10) ** (int(mpmath.floor(mpmath.log10(abs(v)))) - 12)
        x = d13(v + rng.choice([1, -1, 3, -2]) * step)
        delta = mpmath.mpf(str(x)) - v
        m, n = rng.choice([3, 5, 13, -6]), rng.choice([7, 9, 11])
        difference = '%d*(%s-(%s))/%d' % (m, typed(x), text, n)
        value = m * delta / n
        form = i % 4
        if form == 0:
            out.append('%s<0 => %s word' % (difference, 'TRUE' if value < 0 else 'FALSE'))
        elif form == 1:
            out.append('judge(%s>0) => %s word' % (difference, 'TRUE' if value > 0 else 'FALSE'))
        elif form == 2:
            out.append('signum(%s) => %s exact' % (difference, '1' if value > 0 else '-1'))
        else:
            out.append('1/(%s) => %s near' % (difference, shown(1 / value)))


def root_rows(out, rng, count, algebra):
    """Square and cube roots of such a difference over n: the root of the
    exact difference rounded half up, every digit. The Assistant display
    shows a cube root as written, so there the square root alone."""
    for i in range(count):
        text, v = wrapped_sum(rng)
        step = mpmath.mpf(10) ** (int(mpmath.floor(mpmath.log10(abs(v)))) - 12)
        x = d13(v + rng.choice([1, -1, 3, -2]) * step)
        delta = mpmath.mpf(str(x)) - v
        n = rng.choice([3, 7, 9, 11, 13, 17])
        difference = '(%s-(%s))' % (typed(x), text)
        form = i % 3 if algebra else 0
        if form == 2:
            out.append('(abs(%s/%d))^(1/3) => %s exact' % (difference, n, shown(mpmath.cbrt(abs(delta) / n))))
        elif form == 1:
            out.append('sqrt(abs(%s)/%d) => %s exact' % (difference, n, shown(mpmath.sqrt(abs(delta) / n))))
        else:
            out.append('(abs(%s/%d))^(1/2) => %s exact' % (difference, n, shown(mpmath.sqrt(abs(delta) / n))))


def chain_value(line, values):
    """mpmath's value of a chain of pi, e, roots and quotients, names given."""
    text = re.sub(r'(?<![\w.])(\d+(\.\d+)?)', lambda m: "mpmath.mpf('%s')" % m.group(1), line)
    text = text.replace('_e', 'mpmath.e').replace('sqrt(', 'mpmath.sqrt(').replace('pi', 'mpmath.pi')
    env = {'mpmath': mpmath}
    env.update(values)
    return eval(text, env)


# Links of a chain: sums of pi, e and roots around the rest, over small
# whole numbers.
CHAIN_LINKS = ['(pi+{})/3', '2*(pi-{})/7', '(sqrt(3)-({}))/2', '(_e+sqrt(2)+({}))/5', '(pi+sqrt(2)+({}))/4',
               '(sqrt(2)+({}))/2']


# A chain 90 links deep of pi, e and root sums over x: the nested sums read
# flat at every link filled the node pool.
DEEP_CHAIN_FIXTURE = (
    '((pi+(pi+(_e+sqrt(2)+((sqrt(3)-((pi+(sqrt(3)-(sqrt(2)+((_e+(sqrt(3)-(2*(pi-(2*(pi-((pi+sqrt(2)+((_e+'
    '(_e+(_e+(sqrt(3)-(sqrt(2)+(2*(pi-(sqrt(2)+((sqrt(3)-((pi+2*(pi-((sqrt(3)-((sqrt(3)-((sqrt(3)-(sqrt(2'
    ')+(2*(pi-(sqrt(2)+(sqrt(2)+((pi+sqrt(2)+(sqrt(2)+((sqrt(3)-(2*(pi-(sqrt(2)+((sqrt(3)-((pi+2*(pi-((pi'
    '+2*(pi-(sqrt(2)+(2*(pi-(sqrt(2)+((sqrt(3)-((_e+(pi+(pi+(sqrt(3)-((_e+2*(pi-((pi+(pi+(pi+sqrt(2)+(sqr'
    't(2)+(2*(pi-(2*(pi-(sqrt(2)+((sqrt(3)-((pi+sqrt(2)+(2*(pi-(sqrt(2)+(sqrt(2)+(2*(pi-(2*(pi-(2*(pi-(2*'
    '(pi-((pi+(_e+sqrt(2)+(2*(pi-((_e+sqrt(2)+(2*(pi-((sqrt(3)-((_e+(_e+sqrt(2)+((_e+(_e+sqrt(2)+((_e+2*('
    'pi-((_e+(_e+(pi+2*(pi-(x))/7)/4)/3)/3))/7)/3)/5)/3)/3)/5)/3)/3))/2))/7)/5)/3))/7)/5)/3)/4))/7))/7))/'
    '7))/7)/5)/5))/7)/5)/4))/2)/5))/7))/7)/5)/5)/4)/4)/4))/7)/3))/2)/4)/4)/3))/2)/5))/7)/5))/7)/4))/7)/4)'
    ')/2)/5))/7))/2)/5)/5)/4)/5)/5))/7)/5))/2))/2))/2))/7)/4))/2)/5))/7)/5))/2)/3)/3)/3)/5)/4))/7))/7))/2'
    ')/3)/5))/2)/4))/2)/5)/3)/4)/4)')
DEEP_CHAIN_REAL = '1.069786589609'
DEEP_CHAIN_GIVEN = '0.3333333333333'


def deep_chain_fixture_rows(out):
    value = chain_value(DEEP_CHAIN_FIXTURE, {'x': mpmath.mpf(DEEP_CHAIN_GIVEN)})
    sign = 1 if mpmath.mpf(DEEP_CHAIN_REAL) > value else -1
    out.append('signum(%s-%s)|x=%s => %d exact' % (DEEP_CHAIN_REAL, DEEP_CHAIN_FIXTURE, DEEP_CHAIN_GIVEN, sign))


def deep_chain_rows(out, rng, count):
    """The sign of a typed real less a chain of pi, e and root sums 30 to
    60 links deep over x given by |, a unit or two of the last digit from
    the chain's value."""
    for _ in range(count):
        line = 'x'
        for _ in range(rng.choice([30, 45, 60])):
            line = rng.choice(CHAIN_LINKS).format(line)
        given = Decimal(rng.randint(1, 99)) / 100
        value = chain_value(line, {'x': mpmath.mpf(str(given))})
        x = d13(value) + rng.choice([-2, -1, 1, 2]) * Decimal(10) ** (value_exponent(value) - 12)
        sign = 1 if mpmath.mpf(str(x)) > value else -1
        out.append('signum(%s-(%s))|x=%s => %d exact' % (typed(x), line, typed(given), sign))


def value_exponent(v):
    return int(mpmath.floor(mpmath.log10(abs(v))))


def main():
    rng = random.Random(20261216)
    out = ['# Generated by tools/oracles/stored_value_difference_oracle.py; do not edit.']
    for unit in ('rad', 'deg'):
        out.append('--decimal --angle %s' % unit)
        out.append('# A real read back beside its source, in %s' % ('degrees' if unit == 'deg' else 'radians'))
        cancelling_rows(out, rng, unit == 'deg', 180)
    out.append('--decimal --angle rad --complex')
    out.append('# The same in Complex mode')
    cancelling_rows(out, rng, False, 45)
    out.append('--decimal --angle rad')
    out.append('# A stored real of 13 digits less its whole part')
    whole_part_rows(out, rng, 40)
    out.append('# A real read back beside a fraction in a relation')
    relation_rows(out, rng, 60)
    out.append('# Elements of a list or matrix answer')
    answer_rows(out, rng, 40)
    rng = random.Random(20261217)
    for unit in ('rad', 'deg'):
        out.append('--decimal --angle %s' % unit)
        out.append('# A difference read back under a factor, abs or minus, in %s' % (
            'degrees' if unit == 'deg' else 'radians'))
        scaled_rows(out, rng, unit == 'deg', 96)
    rng = random.Random(20261218)
    out.append('--decimal --angle rad')
    out.append('# A sum of pi and a fraction inside a difference, under signum or judge')
    nested_sum_rows(out, rng, 96)
    out.append('# sin^-1, cos^-1 and tan^-1 of a real read back, less the angle they give')
    inverse_rows(out, rng, 60)
    out.append('--decimal --angle deg')
    out.append('# An inverse function of a fraction in degrees beside its 13 digits')
    degree_inverse_rows(out, rng, 60)
    for unit in ('rad', 'deg'):
        out.append('--decimal --angle %s' % unit)
        out.append('# A whole power of a difference read back, in %s' % ('degrees' if unit == 'deg' else 'radians'))
        power_rows(out, rng, unit == 'deg', 48)
    rng = random.Random(20261219)
    for unit in ('rad', 'deg'):
        out.append('--decimal --angle %s' % unit)
        out.append('# A sum of pi and a fraction inside a scaled difference, in %s' % (
            'degrees' if unit == 'deg' else 'radians'))
        scaled_nested_rows(out, rng, 144)
    rng = random.Random(20261220)
    for unit in ('rad', 'deg'):
        out.append('--decimal --angle %s' % unit)
        out.append('# Quotients of pi sums nested deep, in %s' % ('degrees' if unit == 'deg' else 'radians'))
        deep_quotient_rows(out, rng, 12)
        out.append('# Powers and reciprocals of such quotients')
        powered_quotient_rows(out, POWERED_QUOTIENTS + (POWERED_DEGREE_QUOTIENTS if unit == 'deg' else []))
    rng = random.Random(20261221)
    for modes in ('--decimal --angle rad', '--decimal --angle deg', '--decimal --angle rad --complex'):
        out.append(modes)
        out.append('# Deep trees of quotients with names at the leaves (%s)' % modes[2:].replace(' --', ', '))
        named_tree_rows(out, rng, 12)
    out.append('--standard --angle rad')
    out.append('# The same under approx in Standard mode')
    named_tree_rows(out, rng, 6, 'approx({})')
    rng = random.Random(20261222)
    for unit in ('rad', 'deg'):
        out.append('--decimal --angle %s' % unit)
        out.append('# A typed real less a nested sum of pi, e or a root, wrapped, in %s' % (
            'degrees' if unit == 'deg' else 'radians'))
        wrapped_difference_rows(out, rng, unit == 'deg', 40)
    out.append('--decimal --angle rad')
    out.append('# The same under a relation, signum and a reciprocal')
    decided_difference_rows(out, rng, 240)
    rng = random.Random(20261223)
    for display in ('algebra', 'assistant'):
        out.append('--decimal --angle rad --display %s' % display)
        out.append('# Roots of such a difference (%s display)' % display)
        root_rows(out, rng, 60, display == 'algebra')
    rng = random.Random(20261224)
    out.append('--decimal --angle rad')
    out.append('# Deep chains with a name at the bottom, under signum')
    deep_chain_rows(out, rng, 16)
    deep_chain_fixture_rows(out)
    with open(OUT, 'w', encoding='utf-8') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
