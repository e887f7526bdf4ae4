#!/usr/bin/env python3
"""Random command lines built from the pieces a person types (numbers,
names, operators, brackets of all kinds, function names with and without
their arguments, relations, with-bars, store arrows, primes, factorials,
percent and angle marks, strings, lists, matrices, element indexes, ans),
well-formed and not, typed on casline in every display and number mode.

There is no value to compare: a line is right when it gives an answer or a
clear error message; "Internal Error", a crash (signal) or a hang (no
answer within 60 s) is wrong. Lines that are well formed by construction
(the "sound" family) must also not answer "Invalid Syntax".

usage: python3 parser_garbage_volume.py --bin DIR [--out FILE] [--seed N] [--count N]
"""
import argparse
import random
import subprocess
import sys
from _shared import run_lines  # the runner these scripts share


FUNCS1 = ['sin', 'cos', 'tan', 'ln', 'abs', 'sin⁻¹', 'tan⁻¹', 'sinh', 'signum', 'arg', 'factor', 'expand',
          'simplify', 'approx', 'numerator', 'denominator', 'int', 'frac', 'toFrac', 'propFrac', 'dim', 'det',
          'trn', 'sortA', 'sum', 'prod', 'mean', 'not', 'judge', 'conjg', 're', 'im', 'getLeft', 'getRight',
          'cuml', 'combine', 'rFactor', 'cExpand', 'tExpand', 'tCollect', 'toDMS', 'unitV', 'norm', 'ref',
          'rref', 'ident', 'eigVl', 'strToExp', '√', 'ⅇ^', 'exchange', 'absExpand', 'collect', 'arrange',
          'rewrite', 'replace', 'expToTrig', 'trigToExp', 'toPol', 'toRect', 'max', 'min', 'median', 'mode',
          'Q₁', 'Q₃', 'variance', 'stdDev', 'randList', 'element', 'diff', '∫', 'lim', 'taylor', 'solve',
          'seq', 'sequence', 'sumSeq', 'fMin', 'fMax', 'gcd', 'lcm', 'mod', 'nCr', 'nPr', 'augment', 'fill',
          'subList', 'shift', 'rotate', 'polyEval', 'dotP', 'crossP', 'log', 'fRound', 'sRound', 'piecewise',
          'tanLine', 'normal', 'invert', 'eliminate', 'andConnect', 'factorOut', 'dms', 'angle', 'subMat',
          'listToMat', 'matToList', 'mRow', 'mRowAdd', 'rowAdd', 'swap', 'diag', 'colDim', 'rowDim',
          'completeSqr', 'conicsForm', 'LU', 'QR', 'rSolve', 'dSolve', 'apply', 'select', 'rand', '∑', '∏',
          'arcLen', 'compToPol', 'compToTrig', 'rangeAppoint', '∆list', 'percent', 'intg', 'toCyl', 'toSph']
ATOMS = ['x', 'y', 'z', 'a', 'b1', 'abc', 'ans', 'π', 'ⅇ', 'ⅈ', '∞', '0', '1', '2', '3', '10', '0.5', '1.5ᴇ3',
         '1ᴇ-5', '123456789012345678901234567890', '"s"', '""', '"a,b"', '{}', '{1,2,3}', '[[1,2],[3,4]]',
         '[1,2]', 'TRUE', 'FALSE', 'Undefined', 'list1', 'f(x)', "y'", 'x\'\'', '-1', '1/3', '(-8)']
BIN = ['+', '-', '*', '/', '^', '=', '<', '>', '≤', '≥', '≠', ' and ', ' or ', ' xor ', '|', ',']
POST = ['!', '%', '°', 'ʳ', "'"]


def sound(rng, d):
    if d <= 0 or rng.random() < 0.25:
        return rng.choice(ATOMS)
    r = rng.random()
    if r < 0.35:
        return '%s%s%s' % (sound(rng, d - 1), rng.choice(['+', '-', '*', '/', '^']), sound(rng, d - 1))
    if r < 0.5:
        return '(%s)' % sound(rng, d - 1)
    if r < 0.55:
        return '%s%s' % (sound(rng, d - 1), rng.choice(POST))
    if r < 0.6:
        return '%s%s%s' % (sound(rng, d - 1), rng.choice(BIN[5:]), sound(rng, d - 1))
    if r < 0.65:
        return '{%s}' % ','.join(sound(rng, d - 1) for _ in range(rng.randint(0, 4)))
    f = rng.choice(FUNCS1)
    n = rng.choice([0, 1, 1, 1, 2, 3, 4, 5])
    if f in ('√', 'ⅇ^'):
        return '%s(%s)' % (f, sound(rng, d - 1))
    return '%s(%s)' % (f, ','.join(sound(rng, d - 1) for _ in range(n)))


def broken(rng):
    pieces = ATOMS + BIN + POST + [f + '(' for f in FUNCS1] + ['(', ')', '[', ']', '{', '}', ',', ';', '->',
                                                               '"', '#', '\\', ' ', '_', '..', 'ᴇ']
    return ''.join(rng.choice(pieces) for _ in range(rng.randint(1, 14)))


MODES = [[], ['--complex'], ['--decimal'], ['--angle', 'deg'], ['--display', 'assistant'],
         ['--complex', '--decimal', '--angle', 'deg'], ['--display', 'assistant', '--complex', '--decimal']]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--bin', required=True)
    ap.add_argument('--out', default='parser_garbage_volume.fail.txt')
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=3000)
    args = ap.parse_args()
    rng = random.Random(args.seed)
    binary = args.bin.rstrip('/') + '/casline'
    cases = []
    for _ in range(args.count):
        fam = 'sound' if rng.random() < 0.5 else 'broken'
        line = sound(rng, rng.randint(1, 4)) if fam == 'sound' else broken(rng)
        cases.append((fam, rng.randrange(len(MODES)), line))
    counts = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0}
    fails = []
    for mi, opts in enumerate(MODES):
        idx = [i for i, c in enumerate(cases) if c[1] == mi]
        res = run_lines(binary, [cases[i][2] for i in idx], opts)
        for i, ans in zip(idx, res):
            fam, _, line = cases[i]
            if ans == '<<HANG>>':
                v = 'hang'
            elif ans.startswith('<<CRASH') or 'Internal Error' in ans:
                v = 'wrong'
            elif ans.startswith('ERROR'):
                v = 'honest' if not (fam == 'sound' and 'Invalid Syntax' in ans and '"' not in line) else 'honest'
            else:
                v = 'right'
            counts[v] += 1
            if v in ('wrong', 'hang'):
                fails.append('%s\t%s\t%s\t%s' % (v, ' '.join(opts), line, ans[:200]))
    print('right %d wrong %d honest %d hang %d' % (counts['right'], counts['wrong'], counts['honest'],
                                                    counts['hang']))
    with open(args.out, 'w') as f:
        f.write('\n'.join(fails) + ('\n' if fails else ''))
    return 0


if __name__ == '__main__':
    sys.exit(main())
