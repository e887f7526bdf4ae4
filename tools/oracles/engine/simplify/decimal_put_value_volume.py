#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- Decimal mode: a value put in by a with, shown alone and in one operation, against the same line typed ----


def main():
    ap = common_args('y|y=V and f(y)|y=V in Decimal mode for V over fractions of pi, roots and logarithms, judged to the 13th digit.')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    vals = []
    for p in range(1, 12):
        for q in (2, 3, 5, 7, 9, 11, 12):
            vals.append(('%d*π/%d' % (p, q), p * mp.pi / q))
    for k in range(2, 40):
        if int(mp.sqrt(k)) ** 2 != k:
            vals.append(('√(%d)' % k, mp.sqrt(k)))
        vals.append(('ln(%d)' % k, mp.log(k)))
    forms = [('y', lambda v: v), ('3*y', lambda v: 3 * v), ('y^2', lambda v: v * v), ('1/y', lambda v: 1 / v),
             ('y+1', lambda v: v + 1), ('ⅇ^(y)', lambda v: mp.exp(v))]
    rng.shuffle(vals)
    vals = vals[:a.count]
    r = Runner(os.path.join(a.bin, 'casline'), ['--real', '--decimal'])
    for vs, vv in vals:
        for sg in (1, -1):
            for fs, ff in forms:
                V = vs if sg > 0 else '-%s' % vs
                line = '%s|y=%s' % (fs, V)
                t = ff(sg * vv)
                got, _ = r.run(line)
                if got == 'HANG':
                    tally.add('hang', ['--decimal'], line, got)
                    continue
                if is_error(got) or got.startswith('CRASH'):
                    tally.add('wrong' if 'CRASH' in got or 'Internal' in got else 'honest', ['--decimal'], line, got)
                    continue
                try:
                    d = ev(read_answer(got), {})
                except Exception:
                    tally.add('honest', ['--decimal'], line, got, 'unread')
                    continue
                e = int(mp.floor(mp.log10(abs(t))))
                u = mp.mpf(10) ** (e - 12)
                err = abs(d - t) / u
                if err > mp.mpf('0.51'):
                    typed, _ = r.run(fs.replace('y', '(' + V + ')'))
                    tally.add('wrong', ['--decimal'], line, got, 'value %s (%s units); typed with the value: %s' % (mp.nstr(t, 16), mp.nstr(err, 3), typed))
                else:
                    tally.add('right', ['--decimal'], line, got)
    r.stop()
    tally.finish()


if __name__ == '__main__':
    main()
