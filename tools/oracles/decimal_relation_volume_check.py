#!/usr/bin/env python3
"""Volume check of relations, signum and tan^-1 beside typed decimals, in
Decimal and Standard mode, in degrees and radians, against mpmath at 60
digits with every typed decimal read exactly as typed.

Kinds (a fixed seed, a few hundred lines each):

  ident     trigonometric identities of an angle k*pi/q (or a typed
            angle, the neighbours), either side first, =, <=, >= and <>,
            through judge and as typed
  quotient  x*D/x op f(A), and D op f(A) without the name (neighbours)
  cancel    D+z op X+z, signum(x+D-x-(X)), signum(x-x+D-(X)),
            signum((D-(X))*x/x) and the name-free signum(D-(X)), X a
            fraction, p+q*sqrt(n), k*pi/q or sin/cos of a typed angle
  atan      tan^-1(D-(tan^-1(X))) with D the typed value of tan^-1(X) next
            to it: the sign and the first two digits must be right
  large     f(A) op D and signum(D-f(A)) with A from 1E5 to 1E6 (and, as
            neighbours, below 1E4)

A judge line is wrong when it prints the other truth value; a line as
typed when it is refuted (FALSE, No Solution) while true or TRUE while
false; a signum when it prints a sign other than the truth's (standing
unevaluated counts as undecided); a tan^-1 when its printed number has the
other sign or is off in its first five digits (a value not printed as a
number counts as undecided).

Prints, per kind and setting, the lines and the wrong ones; with a second
casline (the one before a change) also the lines right there and wrong in
the first.

Run:  python3 tools/oracles/decimal_relation_volume_check.py build/bin/casline [old/casline] [--show N]
"""

import random
import subprocess
import sys
from decimal import Decimal

import mpmath

mpmath.mp.dps = 60
PI = '\u03c0'
FUNCTIONS = {'sin': mpmath.sin, 'cos': mpmath.cos, 'tan': mpmath.tan}
OPS = ['<', '>', '<=', '>=', '=', '<>']
# A tan^-1 of a difference that cancels has the digits its operand's
# bounds fix, two or more: its leading two must be right.
LEADING = mpmath.mpf('1e-2')


def holds(diff, op):
    return {'<': diff < 0, '>': diff > 0, '<=': diff <= 0, '>=': diff >= 0, '=': diff == 0, '<>': diff != 0}[op]


def sign(x):
    return 0 if x == 0 else (1 if x > 0 else -1)


def typed(value, digits, step):
    """The typed decimal of the given significant digits next to value,
    moved by step units of its last digit."""
    e = int(mpmath.floor(mpmath.log10(abs(value))))
    shift = digits - 1 - e
    q = int(mpmath.floor(abs(value) * mpmath.mpf(10) ** shift + mpmath.mpf(1) / 2)) + step
    q = max(q, 1)
    text = format(Decimal(q).scaleb(-shift), 'f')
    return ('-' if value < 0 else '') + text


def exact(text):
    return mpmath.mpf(text)


def bracket(text):
    return '(%s)' % text if text.startswith('-') else text


def radians(angle, unit):
    return angle * mpmath.pi / 180 if unit == 'deg' else angle


IDENTITIES = [('sin({a})^2+cos({a})^2', '1'), ('1', 'cos({a})^2+sin({a})^2'), ('1-cos({a})^2', 'sin({a})^2'),
              ('cos({a}+{a})', '1-2sin({a})^2'), ('sin(2*{a})', '2sin({a})cos({a})'),
              ('cos({a})^2-sin({a})^2', 'cos(2*{a})'), ('tan({a})', 'sin({a})/cos({a})')]
SWAPPED = {'=': '=', '<>': '<>', '<=': '>=', '>=': '<='}


def ident_rows(rng, unit):
    if rng.random() < 0.75:
        k, q = rng.randint(1, 11), rng.choice([3, 5, 7, 9, 11])
        text = '%d%s/%d' % (k, PI, q)
        a = radians(k * mpmath.pi / q, unit)
    else:
        text = rng.choice(['%d' % rng.randint(1, 359), '%d.5' % rng.randint(0, 89)])
        a = radians(mpmath.mpf(text), unit)
    left, right = rng.choice(IDENTITIES)
    if 'tan' in left and abs(mpmath.cos(a)) < 0.01:
        return []
    op = rng.choice(['=', '<=', '>=', '<>'])
    if rng.random() < 0.5:
        left, right, op = right, left, SWAPPED[op]
    line = '%s%s%s' % (left.format(a=text), op, right.format(a=text))
    truth = op != '<>'
    return [('ident', unit, 'judge(%s)' % line, 'judge', truth), ('ident', unit, line, 'bare', truth)]


def angle_text(rng, unit):
    if unit == 'deg':
        return '%d.%d' % (rng.randint(0, 359), rng.randint(1, 9))
    return '%d.%02d' % (rng.randint(0, 6), rng.randint(1, 99))


def quotient_rows(rng, unit):
    f = rng.choice(sorted(FUNCTIONS))
    text = angle_text(rng, unit)
    v = FUNCTIONS[f](radians(mpmath.mpf(text), unit))
    if abs(v) < mpmath.mpf('1e-3') or abs(v) > 1e3:
        return []
    d = typed(v, rng.randint(13, 15), rng.choice([-1, 0, 1]))
    diff = exact(d) - v
    op = rng.choice(['<', '>', '<=', '>='])
    name = rng.choice(['x', 'y', '2*x'])
    return [('quotient', unit, 'judge(%s*%s/%s%s%s(%s))' % (name, bracket(d), name, op, f, text), 'judge',
             holds(diff, op)),
            ('quotient', unit, 'judge(%s%s%s(%s))' % (bracket(d), op, f, text), 'judge', holds(diff, op))]


def exact_operand(rng, unit):
    kind = rng.random()
    if kind < 0.35:
        p, q = rng.randint(-99, 99), rng.randint(2, 97)
        if mpmath.mpf(p) / q == 0 or p % q == 0:
            return None, None
        return '%d/%d' % (p, q), mpmath.mpf(p) / q
    if kind < 0.7:
        p, q, n = rng.randint(-5, 5), rng.randint(1, 4), rng.choice([2, 3, 5, 6, 7])
        return '%d+%dsqrt(%d)' % (p, q, n), p + q * mpmath.sqrt(n)
    if kind < 0.8:
        k, q = rng.randint(1, 9), rng.randint(1, 7)
        return '%d%s/%d' % (k, PI, q), k * mpmath.pi / q
    f = rng.choice(['sin', 'cos'])
    text = angle_text(rng, unit)
    return '%s(%s)' % (f, text), FUNCTIONS[f](radians(mpmath.mpf(text), unit))


def cancel_rows(rng, unit):
    x, v = exact_operand(rng, unit)
    if x is None or abs(v) < mpmath.mpf('1e-3'):
        return []
    d = typed(v, rng.randint(12, 15), rng.choice([-2, -1, 1, 2]))
    diff = exact(d) - v
    op = rng.choice(['<', '>', '<=', '>='])
    rows = [('cancel', unit, 'judge(%s+z%s%s+z)' % (bracket(d), op, x), 'judge', holds(diff, op)),
            ('cancel', unit, 'signum(x+%s-x-(%s))' % (bracket(d), x), 'signum', sign(diff)),
            ('cancel', unit, 'signum(x-x+%s-(%s))' % (bracket(d), x), 'signum', sign(diff)),
            ('cancel', unit, 'signum((%s-(%s))*x/x)' % (bracket(d), x), 'signum', sign(diff)),
            ('cancel', unit, 'signum(%s-(%s))' % (bracket(d), x), 'signum', sign(diff)),
            ('cancel', unit, 'judge(%s%s%s)' % (bracket(d), op, x), 'judge', holds(diff, op))]
    return rows


def atan_rows(rng, unit):
    p, q, n = rng.randint(-5, 5), rng.randint(1, 4), rng.choice([2, 3, 5, 6, 7])
    x = '%d+%dsqrt(%d)' % (p, q, n)
    inner = mpmath.atan(p + q * mpmath.sqrt(n))
    if unit == 'deg':
        inner = inner * 180 / mpmath.pi
    if abs(inner) < mpmath.mpf('1e-3'):
        return []
    d = typed(inner, rng.randint(12, 14), rng.choice([-2, -1, 0, 1, 2]))
    arg = exact(d) - inner
    # Equal exactly (60.000000000000 and tan^-1(sqrt(3)) in degrees).
    if abs(arg) < mpmath.mpf(10) ** -40:
        return []
    value = mpmath.atan(arg) * (180 / mpmath.pi if unit == 'deg' else 1)
    return [('atan', unit, 'tan\u207b\u00b9(%s-(tan\u207b\u00b9(%s)))' % (bracket(d), x), 'value', value)]


def large_rows(rng, unit):
    neighbour = rng.random() < 0.25
    whole = rng.randint(10, 9999) if neighbour else rng.randint(100000, 999999)
    text = '%d.%d' % (whole, rng.randint(1, 9))
    f = rng.choice(sorted(FUNCTIONS))
    v = FUNCTIONS[f](radians(mpmath.mpf(text), unit))
    if abs(v) < mpmath.mpf('1e-3') or abs(v) > 1e3:
        return []
    d = typed(v, rng.randint(13, 15), rng.choice([-2, -1, 1, 2]))
    diff = v - exact(d)
    op = rng.choice(OPS)
    return [('large', unit, 'judge(%s(%s)%s%s)' % (f, text, op, bracket(d)), 'judge', holds(diff, op)),
            ('large', unit, 'signum(%s-%s(%s))' % (bracket(d), f, text), 'signum', -sign(diff))]


GROUPS = [(ident_rows, 150), (quotient_rows, 100), (cancel_rows, 60), (atan_rows, 120), (large_rows, 100)]


def rows():
    rng = random.Random(7)
    out = []
    for unit in ('deg', 'rad'):
        for make, count in GROUPS:
            for _ in range(count):
                out += make(rng, unit)
    return out


def number(text):
    t = text.replace('\u1d07', 'e').replace('\u2212', '-')
    try:
        return mpmath.mpf(t)
    except (ValueError, TypeError):
        return None


def verdict(kind, printed, truth):
    """right, wrong or undecided."""
    if kind == 'judge':
        if printed in ('TRUE', 'FALSE'):
            return 'right' if (printed == 'TRUE') == truth else 'wrong'
        return 'undecided'
    if kind == 'bare':
        if printed in ('FALSE', 'No Solution'):
            return 'wrong' if truth else 'right'
        if printed == 'TRUE':
            return 'right' if truth else 'wrong'
        return 'undecided'
    if kind == 'signum':
        if printed.startswith('signum') or printed.startswith('sign'):
            return 'undecided'
        want = {1: '1', -1: '-1', 0: 'Undefined'}[truth]
        return 'right' if printed == want else 'wrong'
    value = number(printed)
    if value is None:
        return 'undecided'
    if sign(value) != sign(truth):
        return 'wrong'
    return 'right' if abs(value - truth) <= abs(truth) * LEADING else 'wrong'


def run(casline, lines, unit, mode):
    args = ['taskset', '-c', '0-7', casline, '--angle', unit] + (['--decimal'] if mode == 'Decimal' else [])
    out = subprocess.run(args, input='\n'.join(lines) + '\n', capture_output=True, text=True, timeout=3000).stdout
    printed = out.split('\n')[:len(lines)]
    assert len(printed) == len(lines), (len(printed), len(lines))
    return printed


def main():
    show = 5
    argv = sys.argv[1:]
    if '--show' in argv:
        at = argv.index('--show')
        show = int(argv[at + 1])
        del argv[at:at + 2]
    new = argv[0]
    old = argv[1] if len(argv) > 1 else None
    table = rows()
    totals = {}
    worse = []
    for unit in ('deg', 'rad'):
        chosen = [r for r in table if r[1] == unit]
        lines = [r[2] for r in chosen]
        for mode in ('Decimal', 'Standard'):
            now = run(new, lines, unit, mode)
            before = run(old, lines, unit, mode) if old else None
            for i, (kind, _, line, how, truth) in enumerate(chosen):
                key = (kind, unit, mode)
                t = totals.setdefault(key, {'lines': 0, 'wrong': [], 'wrong_before': 0})
                t['lines'] += 1
                v = verdict(how, now[i], truth)
                if v == 'wrong':
                    t['wrong'].append((line, now[i], truth))
                if before is not None:
                    b = verdict(how, before[i], truth)
                    t['wrong_before'] += b == 'wrong'
                    if b != 'wrong' and v == 'wrong':
                        worse.append((kind, unit, mode, line, before[i], now[i], truth))
    all_lines = sum(t['lines'] for t in totals.values())
    all_wrong = sum(len(t['wrong']) for t in totals.values())
    all_before = sum(t['wrong_before'] for t in totals.values())
    for key in sorted(totals):
        t = totals[key]
        before = (' (before %d)' % t['wrong_before']) if old else ''
        print('%-8s %-3s %-8s lines %4d wrong %4d%s' % (key + (t['lines'], len(t['wrong']), before)))
        for line, printed, truth in t['wrong'][:show]:
            print('    %s -> %s (truth %s)' % (line, printed, mpmath.nstr(truth, 6) if how_is_value(truth) else truth))
    print('all: lines %d wrong %d%s' % (all_lines, all_wrong, (' (before %d)' % all_before) if old else ''))
    if old:
        print('right or undecided before, wrong now: %d' % len(worse))
        for w in worse[:50]:
            print('   ', w)


def how_is_value(truth):
    return isinstance(truth, mpmath.mpf)


if __name__ == '__main__':
    main()
