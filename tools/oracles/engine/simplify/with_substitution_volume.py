#!/usr/bin/env python3
from _shared import *  # the runner and reader these scripts share

# ---- values put in by a with: x = v, lists and conjunctions of equations ----


def rexpr(rng, depth):
    if depth == 0 or rng.random() < 0.25:
        k = rng.random()
        if k < 0.4:
            return 'x'
        if k < 0.6:
            return 'y'
        return str(rng.randint(1, 9))
    k = rng.random()
    a = rexpr(rng, depth - 1)
    if k < 0.2:
        return '(%s+%s)' % (a, rexpr(rng, depth - 1))
    if k < 0.35:
        return '(%s-%s)' % (a, rexpr(rng, depth - 1))
    if k < 0.5:
        return '(%s*%s)' % (a, rexpr(rng, depth - 1))
    if k < 0.58:
        return '(%s/%s)' % (a, rexpr(rng, depth - 1))
    if k < 0.68:
        return '(%s)^%d' % (a, rng.choice([2, 3, -1, 4]))
    f = rng.choice(['sin', 'cos', 'tan', 'ln', '√', 'abs', 'ⅇ^', 'tan⁻¹', 'sinh'])
    if f == 'ⅇ^':
        return 'ⅇ^(%s)' % a
    return '%s(%s)' % (f, a)


def rvalue(rng, deg):
    k = rng.random()
    if k < 0.25:
        v = rng.randint(-12, 12)
        return ('(%d)' % v) if v < 0 else str(v)
    if k < 0.45:
        p, q = rng.randint(-20, 20), rng.randint(2, 9)
        return '(%d/%d)' % (p, q)
    if k < 0.65:
        digits = rng.randint(2, 16)
        m = rng.randint(10 ** (digits - 1), 10 ** digits - 1)
        e = rng.randint(-digits, 2)
        s = str(m)
        if e < 0:
            s = ('0.' + '0' * (-e - len(s)) + s) if -e >= len(s) else s[:len(s) + e] + '.' + s[len(s) + e:]
        else:
            s = s + '0' * e
        return ('(-%s)' % s) if rng.random() < 0.3 else s
    if k < 0.8:
        return '(%s√(%d))' % (rng.choice(['', '-', '2*', '1/3*']), rng.choice([2, 3, 5, 7]))
    if deg:
        return str(rng.choice([30, 45, 60, 90, 120, 135, 150, 180, 225, 270, 300, 360, -45, 15, 75]))
    return '(%sπ/%d)' % (rng.choice(['', '-', '2*', '3*', '5*']), rng.choice([2, 3, 4, 6, 12, 5]))


def ulp13(t):
    if t == 0:
        return mp.mpf('1e-99')
    e = int(mp.floor(mp.log10(abs(t))))
    return mp.mpf(10) ** (e - 12)


def judge_num(line, got, truth, real, deg, tally, flags, dec):
    if got == 'HANG':
        tally.add('hang', flags, line, got)
        return
    if got.startswith('CRASH') or 'Internal' in got:
        tally.add('wrong', flags, line, got, 'crash')
        return
    if truth == 'U':
        tally.add('honest' if is_error(got) else 'right', flags, line, got, '')
        return
    if truth == 'NR':
        if is_error(got):
            tally.add('honest', flags, line, got)
        else:
            try:
                a = ev(read_answer(got), {}, real=real, deg=deg)
                if abs(mp.im(a)) < mp.mpf('1e-30'):
                    tally.add('wrong', flags, line, got, 'a real value where the input is non-real')
                    return
            except Exception:
                pass
            tally.add('honest', flags, line, got, 'kept')
        return
    if is_error(got):
        if 'Overflow' in got or 'Memory' in got:
            tally.add('honest', flags, line, got)
        elif 'Undefined' in got and abs(truth) > mp.mpf('1e90'):
            tally.add('honest', flags, line, got)
        else:
            tally.add('wrong', flags, line, got, 'error where the value is %s' % mp.nstr(truth, 15))
        return
    try:
        a = ev(read_answer(got), {}, real=real, deg=deg)
    except ParseError:
        tally.add('honest', flags, line, got, 'unread')
        return
    except Undef as ex:
        if 'name' in str(ex):
            tally.add('honest', flags, line, got, 'kept')
        else:
            tally.add('wrong', flags, line, got, 'answer undefined, value %s' % mp.nstr(truth, 15))
        return
    if isinstance(a, (bool, list)):
        tally.add('wrong', flags, line, got, 'not a value')
        return
    if not dec or any(ch.isalpha() for ch in got.replace('ᴇ', '')):
        tol = mp.mpf('1e-20') if not dec else mp.mpf('5e-9')
        if close(a, truth, tol):
            tally.add('right', flags, line, got)
        else:
            tally.add('wrong', flags, line, got, 'value %s' % mp.nstr(truth, 16))
        return
    # a number shown in Decimal mode: judged to its 13th digit
    for part in ((mp.re(a), mp.re(truth)), (mp.im(a), mp.im(truth))):
        d, t = part
        scale = max(abs(mp.re(truth)), abs(mp.im(truth)))
        u = ulp13(scale)
        if abs(d - t) > u * mp.mpf('0.51') and abs(d - t) > mp.mpf('1e-99'):
            # values below the 13 digits of the larger part are shown as 0
            tally.add('wrong', flags, line, got, 'value %s (%s units of the 13th digit)' % (mp.nstr(truth, 16), mp.nstr(abs(d - t) / u, 3)))
            return
    tally.add('right', flags, line, got)


def main():
    ap = common_args('Values put in by a with (one equation, a list, a conjunction), judged against the value at 13 digits.')
    a = ap.parse_args()
    rng = random.Random(a.seed)
    tally = Tally(a.out)
    modes = [['--real'], ['--real', '--decimal'], ['--real', '--decimal', '--angle', 'deg'], ['--complex', '--decimal'],
             ['--real', '--display', 'assistant']]
    per = max(1, a.count // len(modes))
    for flags in modes:
        real = '--complex' not in flags
        deg = 'deg' in flags
        dec = '--decimal' in flags
        r = Runner(os.path.join(a.bin, 'casline'), flags)
        for i in range(per):
            e = rexpr(rng, rng.randint(1, 4))
            vx, vy = rvalue(rng, deg), rvalue(rng, deg)
            if not real and rng.random() < 0.4:
                vx = '(%s+%s*ⅈ)' % (rng.randint(-3, 3), rng.randint(1, 3))
            k = rng.random()
            if k < 0.5:
                line = '%s|{x=%s,y=%s}' % (e, vx, vy)
            elif k < 0.8:
                line = '%s|x=%s and y=%s' % (e, vx, vy)
            else:
                line = '(%s|x=%s)|y=%s' % (e, vx, vy)
            try:
                vxv = ev(read_answer(vx), {}, real=real, deg=deg)
                vyv = ev(read_answer(vy), {}, real=real, deg=deg)
                truth = ev(read_answer(e), {'x': vxv, 'y': vyv}, real=real, deg=deg)
                if real and isinstance(truth, mp.mpc) and abs(mp.im(truth)) > mp.mpf('1e-30'):
                    truth = 'NR'
                elif abs(truth) > mp.mpf('1e99'):
                    truth = 'U'
            except NonReal:
                truth = 'NR'
            except (Undef, ZeroDivisionError, ValueError, OverflowError):
                truth = 'U'
            got, _ = r.run(line)
            judge_num(line, got, truth, real, deg, tally, flags, dec)
        r.stop()
    tally.finish()


if __name__ == '__main__':
    main()
