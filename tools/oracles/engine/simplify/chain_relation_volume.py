#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- chains a op b op c of constants and of one name ----

POOL = [('1', mp.mpf(1)), ('2', mp.mpf(2)), ('(3/2)', mp.mpf(3) / 2), ('sqrt(2)', mp.sqrt(2)), ('pi', mp.pi),
        ('(22/7)', mp.mpf(22) / 7), ('_e', mp.e), ('(2*sqrt(2)/2)', mp.sqrt(2)), ('(sqrt(8)/2)', mp.sqrt(2)),
        ('ln(4)/ln(2)', mp.mpf(2)), ('(-1)', mp.mpf(-1)), ('(1.4142135623731)', mp.mpf('1.4142135623731')),
        ('(3.14159265358979)', mp.mpf('3.14159265358979')), ('(2^(1/3))', mp.cbrt(2)), ('(10^(-20))', mp.mpf(10) ** -20),
        ('0', mp.mpf(0)), ('(sin(π/4)*2)', mp.sqrt(2)), ('(1+10^(-13))', 1 + mp.mpf(10) ** -13)]


def holds(op, a, b):
    if abs(a - b) < mp.mpf('1e-40'):
        return op in ('<=', '>=')
    return {'<': a < b, '>': a > b, '<=': a < b, '>=': a > b}[op]


def main():
    ap = common_args('Chains of three constants (and with a name in the middle), judged against their truth.')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    for flags in (['--real'], ['--real', '--decimal'], ['--real', '--display', 'assistant']):
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        for i in range(a.count // 3):
            (sa, va), (sb, vb), (sc, vc) = rng.choice(POOL), rng.choice(POOL), rng.choice(POOL)
            d = rng.choice(['<', '>'])
            o1 = rng.choice([d, d + '='])
            o2 = rng.choice([d, d + '='])
            name = rng.random() < 0.35
            if name:
                line = '%s%s x %s%s' % (sa, o1, o2, sc)
                line = line.replace(' ', '')
            else:
                line = '%s%s%s%s%s' % (sa, o1, sb, o2, sc)
            got, _ = r.run(line)
            if got == 'HANG':
                tally.add('hang', flags, line, got)
                continue
            if got.startswith('CRASH') or 'Internal' in got:
                tally.add('wrong', flags, line, got, 'crash')
                continue
            dec = '--decimal' in flags
            if name:
                xs = [va, vc, (va + vc) / 2, va - 1, vc + 1, va + mp.mpf('1e-9'), vc - mp.mpf('1e-9')]
                truth = lambda x: holds(o1, va, x) and holds(o2, x, vc)
                anyt = holds(o1, va, vc) or (o1 == o2 == d and False) or abs(va - vc) < mp.mpf('1e-40') and o1.endswith('=') and o2.endswith('=')
                if d == '<':
                    anyt = va < vc or (abs(va - vc) < mp.mpf('1e-40') and o1.endswith('=') and o2.endswith('='))
                else:
                    anyt = va > vc or (abs(va - vc) < mp.mpf('1e-40') and o1.endswith('=') and o2.endswith('='))
                if got in ('No Solution', 'FALSE'):
                    if anyt and not (dec and abs(va - vc) < mp.mpf('1e-12') * (1 + abs(va))):
                        tally.add('wrong', flags, line, got, 'the chain holds for some x')
                    else:
                        tally.add('right', flags, line, got)
                    continue
                if is_error(got):
                    tally.add('honest', flags, line, got)
                    continue
                try:
                    ans = read_answer(got)
                except ParseError:
                    tally.add('honest', flags, line, got, 'unread')
                    continue
                bad = None
                for x in xs:
                    if dec and min(abs(x - va), abs(x - vc)) < mp.mpf('1e-8'):
                        continue
                    EQ_TOL[0] = mp.mpf('1e-9') if dec else mp.mpf('1e-35')
                    try:
                        v = ev(ans, {'x': x})
                    except Undef:
                        bad = 'unevaluable'
                        break
                    if v is True and not truth(x) or v is False and truth(x):
                        bad = 'x=%s: answer %s' % (mp.nstr(x, 15), v)
                        break
                if bad:
                    tally.add('wrong', flags, line, got, bad)
                else:
                    tally.add('right', flags, line, got)
                continue
            t = holds(o1, va, vb) and holds(o2, vb, vc)
            gap = min(abs(va - vb), abs(vb - vc)) / (1 + abs(vb))
            if dec and gap != 0 and gap < mp.mpf('1e-12'):
                tally.add('honest', flags, line, got, 'too close for 13 digits')
                continue
            said_false = got in ('No Solution', 'FALSE')
            if is_error(got) and not said_false:
                tally.add('honest', flags, line, got)
            elif t and said_false:
                tally.add('wrong', flags, line, got, 'holds but shown false')
            elif not t and not said_false:
                if 'assistant' in flags or gap < mp.mpf('1e-14'):
                    tally.add('honest', flags, line, got, 'kept')
                else:
                    tally.add('wrong', flags, line, got, 'false (gap %s) but shown as holding' % mp.nstr(gap, 3))
            else:
                tally.add('right', flags, line, got)
        r.stop()
    tally.finish()


if __name__ == '__main__':
    main()
