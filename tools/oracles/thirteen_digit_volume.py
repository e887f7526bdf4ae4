"""Shared driver of the 13-digit volume checks: accepted answers from an
mpmath value, two casline builds run over the same lines, each answer
judged, counts and regressions written out, and the lines the change mends
with a sample of lines right in both kept as vector rows ("input => want
other", two of the accepted answers).

A case is (flags tuple, setup lines, input line, accepted answers). The
setup lines (stores) run before the input in the same session; their output
is not judged. Accepted answers: 13-digit texts d.dddEk, "0", "Undefined"
(an error then counts as honest too), "~" followed by a value and a
relative tolerance for answers the decimal reals cannot give to 13 digits,
or "=" followed by the value to 25 digits for answers that may show fewer
digits than 13: every digit shown must be right (within a unit of the last
one shown), and fewer than 8 shown count as honest; "R" followed by the
value to 25 digits where every digit shown must be its rounding (13 right,
fewer honest); "!" where an error is the answer.
"""
import decimal
import os
import random
import subprocess
import sys

import mpmath as mp

CTX = decimal.Context(prec=13, rounding=decimal.ROUND_HALF_UP)


# casline's flags for the decimal and complex modes.
DEC_REAL = ('--decimal',)
DEC_COMPLEX = ('--decimal', '--complex')
STD_REAL = ()
STD_COMPLEX = ('--complex',)


def mpq(f):
    """A fraction as an mpmath number at the caller's precision."""
    return mp.mpf(f.numerator) / f.denominator


def arguments(vector_name):
    """NEW_BIN OLD_BIN [OUT_DIR] [--vectors] of a check's command line; the
    vector file (under numeric/) only with --vectors."""
    args = [a for a in sys.argv[1:] if not a.startswith('--')]
    new = args[0] if len(args) > 0 else 'build/bin'
    old = args[1] if len(args) > 1 else 'build/bin'
    out = args[2] if len(args) > 2 else '.'
    here = os.path.dirname(os.path.abspath(__file__))
    vectors = os.path.join(here, 'numeric', vector_name) if '--vectors' in sys.argv else None
    return new, old, out, vectors


def also_old():
    """The builds named by --also-old=BIN[,BIN...], or None."""
    return next((a.split('=', 1)[1] for a in sys.argv[1:] if a.startswith('--also-old=')), None)


def full(v):
    return decimal.Decimal(mp.nstr(v, 40, min_fixed=-10**6, max_fixed=10**6))


def text(d):
    return '0' if d == 0 else '{:E}'.format(d.normalize()).replace('E+', 'E')


def accepted(v, also=()):
    """13-digit texts accepted for the true value v (None: a pole). Next to
    a tie (within 1E-3 of a unit of the 13th digit) either neighbour; the
    values in also (Decimals) rounded too."""
    if v is None:
        return ['Undefined']
    if v == 0:
        return ['0']
    d = full(v)
    r = CTX.plus(d)
    out = {text(r)}
    ulp = decimal.Decimal(1).scaleb(r.adjusted() - 12)
    if abs(abs(d - r) - ulp / 2) < ulp / 1000:
        out.add(text(CTX.plus(r + ulp if d > r else r - ulp)))
    for a in also:
        out.add(text(CTX.plus(a)))
    return sorted(out)


def rounded(v):
    """v rounded half up to 13 digits, as a Decimal."""
    return CTX.plus(full(v))


def canonical(shown):
    s = shown.strip().replace('−', '-').replace('ᴇ', 'E')
    if s in ('Undefined', '0'):
        return s
    try:
        return text(decimal.Decimal(s))
    except decimal.InvalidOperation:
        return None


def parse_complex(shown):
    """A printed real or complex number as (re, im) Decimals, or None."""
    s = shown.strip().replace('−', '-').replace('ᴇ', 'E')
    if not s.endswith('ⅈ'):
        c = canonical(s)
        return None if c in (None, 'Undefined') else (decimal.Decimal(c), decimal.Decimal(0))
    body = s[:-1]
    cut = None
    for i in range(len(body) - 1, 0, -1):
        if body[i] in '+-' and body[i - 1] != 'E':
            cut = i
            break
    re_, im_ = ('0', body) if cut is None else (body[:cut], body[cut:])
    im_ = {'': '1', '+': '1', '-': '-1'}.get(im_, im_)
    try:
        return decimal.Decimal(re_), decimal.Decimal(im_)
    except decimal.InvalidOperation:
        return None


def rounding_of(value, shown):
    """shown (a Decimal) is value rounded half up at shown's last digit."""
    digits = len(shown.as_tuple().digits)
    return decimal.Context(prec=digits, rounding=decimal.ROUND_HALF_UP).plus(value) == shown


def judge(shown, want):
    if want == ['!']:
        # An error is the answer (Non-Real).
        return 'right' if shown.startswith('ERROR') else 'wrong'
    if want and want[0].startswith('R'):
        # Every digit shown is the value's own rounding: 13 of them right,
        # fewer honest, and 0 only for 0.
        if shown.startswith('ERROR'):
            return 'honest'
        value = decimal.Decimal(want[0][1:])
        got = canonical(shown)
        if got in (None, 'Undefined'):
            return 'wrong'
        got = decimal.Decimal(got)
        if got == 0 or value == 0:
            return 'right' if got == value else 'wrong'
        if not rounding_of(value, got):
            return 'wrong'
        return 'right' if len(got.as_tuple().digits) >= 13 or CTX.plus(value) == got else 'honest'
    if want == ['Undefined']:
        return 'honest' if shown.startswith('ERROR') or shown.strip() == 'Undefined' else 'wrong'
    if shown.startswith('ERROR') or shown.startswith(('∑(', '∏(', 'lim(')):
        # an error, or a sign or limit kept as typed
        return 'honest'
    if want and want[0].startswith('~'):
        value, tolerance = (decimal.Decimal(w) for w in want[0][1:].split(','))
        got = canonical(shown)
        if got in (None, 'Undefined'):
            return 'wrong'
        got = decimal.Decimal(got)
        return 'right' if abs(got - value) <= tolerance * max(abs(value), decimal.Decimal('1E-300')) else 'wrong'
    if want and want[0].startswith('='):
        value = decimal.Decimal(want[0][1:])
        got = canonical(shown)
        if got in (None, 'Undefined'):
            return 'wrong'
        got = decimal.Decimal(got)
        if got == 0:
            return 'right' if value == 0 else 'wrong'
        unit = decimal.Decimal(1).scaleb(got.adjusted() - len(got.as_tuple().digits) + 1)
        if abs(got - value) > unit:
            return 'wrong'
        return 'right' if len(got.as_tuple().digits) >= 8 or value == got else 'honest'
    if want and want[0].startswith('('):
        got = parse_complex(shown)
        parts = [tuple(w.strip('()').split(',')) for w in want]
        if got is None:
            return 'wrong'
        return 'right' if any(got == (decimal.Decimal(a), decimal.Decimal(b)) for a, b in parts) else 'wrong'
    return 'right' if canonical(shown) in want else 'wrong'


def run(binary, flags, lines):
    env = dict(os.environ, LD_LIBRARY_PATH=binary)
    p = subprocess.run(['taskset', '-c', '2-7', 'nice', os.path.join(binary, 'casline'), *flags],
                       input='\n'.join(lines) + '\n', capture_output=True, text=True, env=env, timeout=3000)
    out = p.stdout.split('\n')[:len(lines)]
    assert len(out) == len(lines), (flags, len(out), len(lines))
    return out


def shown_answers(binary, cases):
    """Each case's printed answer; cases with setup lines share a session
    per flags, their setup run just before them."""
    groups = {}
    for i, (flags, setup, line, want) in enumerate(cases):
        groups.setdefault(flags, []).append(i)
    shown = [None] * len(cases)
    for flags, idx in groups.items():
        lines, where = [], []
        for i in idx:
            lines += list(cases[i][1])
            where.append(len(lines))
            lines.append(cases[i][2])
        out = run(binary, flags, lines)
        for i, k in zip(idx, where):
            shown[i] = out[k]
    return shown


def check(cases, new, old, out_dir, vector_file=None, header='', sample=0.04, seed=7, also_old=None, keep_last=0):
    """Runs both builds, writes summary.txt to out_dir (and the vector rows
    when vector_file is given; with also_old, further old builds (comma
    separated), their wrong lines are kept too; the last keep_last cases are kept whenever
    the new build has them right); returns the regression count."""
    answers = {'new': shown_answers(new, cases), 'old': shown_answers(old, cases)}
    also = None
    for build in also_old.split(',') if also_old else ():
        verdicts_there = [judge(a, c[3]) for a, c in zip(shown_answers(build, cases), cases)]
        also = verdicts_there if also is None else [
            v if v != 'right' else w for v, w in zip(also, verdicts_there)]
    verdicts = {k: [judge(a, c[3]) for a, c in zip(v, cases)] for k, v in answers.items()}
    counts = {k: {w: v.count(w) for w in ('right', 'wrong', 'honest')} for k, v in verdicts.items()}
    regressions = [i for i in range(len(cases)) if verdicts['old'][i] == 'right' and verdicts['new'][i] != 'right']
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, 'summary.txt'), 'w') as f:
        f.write('lines %d\nnew %s\nold %s\nregressions %d\n' % (len(cases), counts['new'], counts['old'],
                                                               len(regressions)))
        for i in range(len(cases)):
            if verdicts['new'][i] != 'right' or verdicts['old'][i] != 'right':
                tag = 'REGRESSION ' if i in regressions else ''
                f.write('%s%s/%s %s %s%s new=%s old=%s want=%s\n' % (
                    tag, verdicts['old'][i], verdicts['new'][i], ' '.join(cases[i][0]),
                    ''.join(s + ' : ' for s in cases[i][1]), cases[i][2], answers['new'][i], answers['old'][i],
                    cases[i][3]))
    print('lines %d new %s old %s regressions %d' % (len(cases), counts['new'], counts['old'], len(regressions)))
    if vector_file:
        rng = random.Random(seed)
        # Lines the change mends, and a sample of lines right in both.
        keep = [i for i in range(len(cases))
                if verdicts['new'][i] == 'right' and (verdicts['old'][i] != 'right' or rng.random() < sample or
                                                      (also is not None and also[i] != 'right') or
                                                      i >= len(cases) - keep_last)]
        with open(vector_file, 'w') as f:
            f.write(header)
            flags_now = None
            for i in sorted(keep, key=lambda i: cases[i][0]):
                flags, setup, line, want = cases[i]
                if flags != flags_now:
                    f.write('%s\n' % (' '.join(flags) or '--standard'))
                    flags_now = flags
                for s in setup:
                    f.write('> %s\n' % s)
                f.write('%s => %s %s\n' % (line, want[0], want[-1]))
    return len(regressions)


def against(args, make_cases, script, dps=60):
    """A volume script's --against run: its cases drawn at dps digits
    (make_cases(rng, count)), both builds run and judged (check), the vector
    rows written; exits 1 when the new build has a regression."""
    with mp.workdps(dps):
        cases = make_cases(random.Random(args.seed), args.count)
    regressions = check(cases, args.bin, args.against, args.summary, args.vectors,
                        '# Generated by %s --against; do not edit.\n' % script)
    sys.exit(1 if regressions else 0)
