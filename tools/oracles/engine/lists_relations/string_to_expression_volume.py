#!/usr/bin/env python3
"""strToExp in volume: random expressions (arithmetic of integers and
fractions, powers, roots, trigonometric values, lists, relations, commands
such as factor, expand, solve and approx) evaluated once as typed and once
through strToExp of the same text, in Standard, Decimal, Degree and
Assistant; stored names and ans read inside the string. The two answers
must agree (Assistant: the string's answer must equal the typed answer in
value, since strToExp evaluates normally)."""
from _shared import *  # the runner and reader these scripts share
ATOMS = ['2', '3', '7', '(-4)', '(1/3)', '(5/2)', 'π', 'x', 'y', '√(2)', 'sin(π/6)', 'cos(60)', 'ln(4)', '(2.5)']

def expr(r, depth):
    if depth == 0 or r.random() < 0.25:
        return r.choice(ATOMS)
    op = r.choice(['+', '-', '*', '/', '^', 'f'])
    if op == 'f':
        f = r.choice(['factor', 'expand', 'abs', 'sin', 'approx', 'propFrac', 'tExpand'])
        return '%s(%s)' % (f, expr(r, depth - 1))
    a, b = expr(r, depth - 1), expr(r, depth - 1)
    if op == '^':
        b = r.choice(['2', '3', '(1/2)', '(-1)'])
    return '(%s%s%s)' % (a, op, b)

def main():
    args = parse_args(1200, 'string_to_expression_volume.fail.txt')
    r = random.Random(args.seed)
    tally = Tally()
    modes = [('standard', ['--standard']), ('decimal', ['--decimal']), ('degree', ['--angle', 'deg']),
             ('assistant', ['--display', 'assistant'])]
    for mname, opts in modes:
        n = args.count // len(modes)
        es = []
        for _ in range(n):
            k = r.random()
            if k < 0.1:
                es.append(('{%s,%s}' % (expr(r, 1), expr(r, 1))))
            elif k < 0.2:
                es.append('%s=%s' % (expr(r, 1), expr(r, 1)))
            elif k < 0.25:
                es.append('solve(x^2-%d=0,x)' % r.randint(1, 30))
            else:
                es.append(expr(r, r.randint(1, 3)))
        lines = []
        for e in es:
            lines.append(e)
            lines.append('strToExp("%s")' % e)
        # a stored name and ans, read inside the string
        lines2 = ['3/7->q', 'strToExp("q*14")', '5', 'strToExp("ans(1)*2")']
        out = casline(args.bin, lines + lines2, opts, batch=len(lines) + 4)
        for i, e in enumerate(es):
            a, b = out[2 * i], out[2 * i + 1]
            line = 'strToExp("%s")' % e
            if is_fault_marker(a) or is_fault_marker(b):
                tally.add('wrong', line, mname, b, a)
                continue
            if a == b:
                tally.add('right', line, mname, b, a)
                continue
            if is_error(a) and is_error(b):
                tally.add('honest', line, mname, b, a)
                continue
            if NUM_RE.match(a) and NUM_RE.match(b):
                k = judge_decimal(a, decimal_value(b)) if shown_digits(a) <= shown_digits(b) else judge_decimal(b, decimal_value(a))
                tally.add('right' if k != 'wrong' else 'wrong', line, mname, b, a)
                continue
            if mname == 'assistant':
                try:
                    ga = parse_list(a) if a.startswith('{') else [a]
                    gb = parse_list(b) if b.startswith('{') else [b]
                    rel = lambda t: sym(t.replace('=', '-(') + (')' if '=' in t else ''))
                    ok = len(ga) == len(gb) and all(sp.simplify(rel(u) - rel(v)) == 0 for u, v in zip(ga, gb))
                except Exception:
                    ok = False
                tally.add('right' if ok else 'wrong', line, mname, b, a)
                continue
            tally.add('wrong', line, mname, b, a)
        tail = out[2 * len(es):]
        want = ('6', '14×q') if mname == 'assistant' else ('6',)
        tally.add('right' if tail[1] in want else 'wrong', 'strToExp("q*14")', mname, tail[1], '6')
    tally.report(args.out)

main()
