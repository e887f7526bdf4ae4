"""What the volume checks of this folder share."""
from _shared import *  # the runner and reader the judge builds on
import _shared  # its symbol table is filled on first use
# ---- value judge: an answer against a value computed with mpmath ----
import mpmath as mp
mp.mp.dps = 40

def _sympy_value(s, deg=False):
    import sympy as sp
    if deg:
        loc = dict(_shared._SP or {})
        if not loc:
            sym('0'); loc = dict(_shared._SP)
        k = sp.pi / 180
        loc.update({'sin': lambda u: sp.sin(u * k), 'cos': lambda u: sp.cos(u * k), 'tan': lambda u: sp.tan(u * k),
                    'asin': lambda u: sp.asin(u) / k, 'acos': lambda u: sp.acos(u) / k, 'atan': lambda u: sp.atan(u) / k})
        e = sp.sympify(to_py(s), locals=loc)
    else:
        e = sym(s)
    if e.free_symbols:
        e = e.subs({sp.Symbol('x'): sp.Rational(3, 10), sp.Symbol('y'): sp.Rational(7, 10)})
        if e.free_symbols:
            raise ValueError('names left')
    v = sp.N(e, 40)
    return mp.mpc(str(sp.re(v)), str(sp.im(v)))

def _is_decimal_text(s):
    return re.fullmatch(r'[-0-9.ᴇ+×ⅈ]*', s) is not None and '.' in s

def _ulp13(x):
    x = abs(x)
    if x == 0: return mp.mpf(0)
    return mp.mpf(10) ** (mp.floor(mp.log10(x)) - 12)

def _part_err(got, want):
    """error of a 13-digit part in units of its last digit"""
    if want == 0:
        return mp.inf if got != 0 else 0
    return abs(got - want) / _ulp13(want)

def judge_value(t, line, got, want, tag='', decimal=False, rel=mp.mpf('1e-20'), deg=False):
    """want: mpc value, or ('ERR', text) for an expected error, or ('ANY',) to skip.
    Exact (Standard) answers must agree to rel; decimal answers (any '.' in the
    text) are held to 13 digits: more than half a unit off in the 13th digit of
    either part is wrong ('unit off' when at most one unit)."""
    if classify_raw(t, line, got):
        return
    if isinstance(want, tuple):
        if want[0] == 'UNDEF':
            ok = got in ('Undefined', '∞') or 'Undefined' in got
            t.add('right' if ok else 'wrong', line, '%s want Undefined, got %s' % (tag, got[:200]))
            return
        if want[0] == 'ERR':
            ok = got.startswith('ERROR') and want[1] in got
            t.add('right' if ok else 'wrong', line, '%s want error %s, got %s' % (tag, want[1], got[:200]))
            return
        t.add('right', line); return
    if got.startswith('ERROR') or got in ('Undefined',):
        kind = 'honest' if is_honest_error(got) or got == 'Undefined' else 'wrong'
        t.add(kind, line, '!%s got %s want %s' % (tag, got, mp.nstr(want, 15)))
        return
    want = mp.mpc(want)
    if abs(want) < mp.mpf('1e-35'): want = mp.mpc(0)
    if abs(want.real) < abs(want) * mp.mpf('1e-30'): want = mp.mpc(0, want.imag)
    if abs(want.imag) < abs(want) * mp.mpf('1e-30'): want = mp.mpc(want.real, 0)
    try:
        # a plain decimal is read at full precision: read as a float, an
        # answer rounded half up at an exact tie looked half a unit too far
        plain = got.replace('ᴇ', 'e').replace('−', '-')
        if re.fullmatch(r'-?[0-9]*\.?[0-9]*(e[-+]?[0-9]+)?', plain) and re.search('[0-9]', plain):
            v = mp.mpc(mp.mpf(plain))
        else:
            v = _sympy_value(got, deg)
    except Exception as e:
        t.add('wrong', line, '%s unreadable or symbolic answer %s (want %s)' % (tag, got[:200], mp.nstr(want, 15)))
        return
    if ('.' in got or 'ᴇ' in got or '--decimal' in tag) and not re.search(r'[a-zπⅇ√]', got):
        if decimal or True:
            er, ei = _part_err(v.real, want.real), _part_err(v.imag, want.imag)
            # a part that should be 0 but is tiny compared with the other part is judged relative to the value
            if want.real == 0 and abs(v.real) <= abs(want) * mp.mpf('1e-13'):
                er = 0 if v.real == 0 else er
            if want.imag == 0 and abs(v.imag) <= abs(want) * mp.mpf('1e-13'):
                ei = 0 if v.imag == 0 else ei
            e = max(er, ei)
            if e <= mp.mpf('0.5000001'):
                t.add('right', line)
            else:
                t.add('wrong', line, '%s %s got %s want %s (%.3g units of the 13th digit)' % (
                    tag, 'unit off' if e <= 1.0000001 else 'WRONG', got, mp.nstr(want, 16), float(min(e, 1e30))))
            return
    scale = max(mp.mpf(1), abs(want))
    if abs(v - want) <= rel * scale:
        t.add('right', line)
    else:
        t.add('wrong', line, '%s WRONG got %s = %s want %s' % (tag, got[:200], mp.nstr(v, 15), mp.nstr(want, 15)))

def run_value_cases(binary, cases, workers, batch=60):
    """cases: list of (opts tuple, line, want, tag). Lines of the same options are batched."""
    groups = {}
    for i, c in enumerate(cases):
        groups.setdefault(tuple(c[0]), []).append(i)
    jobs, index = [], []
    for opts, idx in groups.items():
        for k in range(0, len(idx), batch):
            part = idx[k:k + batch]
            jobs.append((list(opts), [cases[i][1] for i in part]))
            index.append(part)
    outs = run_batches(binary, jobs, workers=workers)
    res = [None] * len(cases)
    for part, out in zip(index, outs):
        for i, o in zip(part, out):
            res[i] = o
    return res
# ---- end of value judge ----
