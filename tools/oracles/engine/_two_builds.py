"""What the volume checks that take --old and --vectors share: counts of
two builds over the same lines, the lines right in the old one and not in
the new one (regressions), and vector rows for
tools/casline/tests/thirteen_digit_vectors.cpp ("input => want other", two
13-digit answers accepted for the true value, grouped under mode lines).

A verdict is 'right', 'wrong', 'honest' or 'hang'. A row goes to the
vectors only where the new build prints one of its accepted answers: the
lines the change mends, and a sample of the lines right in both.
"""
import os
import random
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
import thirteen_digit_volume as tdv  # noqa: E402  (accepted 13-digit answers, canonical text)

VERDICTS = ('right', 'wrong', 'honest', 'hang')


def accepted(value):
    """The 13-digit answers accepted for a real mpmath value."""
    return tdv.accepted(value)


def prints_accepted(shown, want):
    return want is not None and tdv.canonical(shown) in want


def report(keys, old, new, out):
    """keys: one label per line (mode and input); old, new: verdict lists
    (old may be None). Prints the counts, writes the regressions to out
    and returns their number."""
    def counts(verdicts):
        return ' / '.join('%d %s' % (verdicts.count(v), v) for v in VERDICTS)
    print('new: %s' % counts(new))
    if old is None:
        return 0
    print('old: %s' % counts(old))
    regressions = [k for k, o, n in zip(keys, old, new) if o == 'right' and n != 'right']
    mended = sum(1 for o, n in zip(old, new) if o != 'right' and n == 'right')
    print('mended %d, regressions %d' % (mended, len(regressions)))
    with open(out, 'w') as f:
        f.write(''.join('REGRESSION %s\n' % k for k in regressions))
    return len(regressions)


def write_vectors(path, header, rows, sample=0.04, seed=7):
    """rows: (mode flags text, input, accepted answers or None, old verdict,
    new shown answer). Keeps the rows the new build prints right whose old
    verdict was not right, and a sample of the others."""
    rng = random.Random(seed)
    kept = {}
    for flags, line, want, old_verdict, shown in rows:
        if not prints_accepted(shown, want):
            continue
        if old_verdict == 'right' and rng.random() >= sample:
            continue
        kept.setdefault(flags, []).append('%s => %s %s' % (line, want[0], want[-1]))
    with open(path, 'w') as f:
        f.write(header)
        for flags in sorted(kept):
            f.write('%s\n' % flags)
            f.write(''.join(r + '\n' for r in kept[flags]))
    print('vector rows %d -> %s' % (sum(len(v) for v in kept.values()), path))
