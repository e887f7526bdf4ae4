"""What the volume checks of this folder share."""
# ---- shared runner and reader (copied verbatim into every generator) ----
import argparse, os, random, re, subprocess, sys, time
from concurrent.futures import ThreadPoolExecutor

def _call(binary, opts, lines, timeout):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(timeout), binary] + list(opts)
    t0 = time.time()
    try:
        p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True,
                           timeout=timeout + 10)
        rc, out, err = p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired:
        rc, out, err = 124, '', 'timeout'
    res = out.split('\n')
    if res and res[-1] == '':
        res.pop()
    return rc, res, err, time.time() - t0

def run_batches(binary, jobs, timeout=60, workers=2):
    """jobs: list of (opts, [lines], fresh) ; returns list of output lists.
    A batch that does not answer every line (crash, hang) is re-run line by line,
    each line in a fresh process; a line that then fails is marked."""
    def one(job):
        opts, lines = job[0], job[1]
        rc, res, err, dt = _call(binary, opts, lines, timeout)
        if rc in (0, 1) and len(res) == len(lines):
            return res
        out = []
        for ln in lines:
            rc1, r1, e1, dt1 = _call(binary, opts, [ln], timeout)
            if rc1 == 124:
                out.append('<<HANG>>')
            elif rc1 in (0, 1) and len(r1) == 1:
                out.append(r1[0])
            else:
                out.append('<<CRASH rc=%d %s %s>>' % (rc1, ' | '.join(r1)[:200], e1.strip()[:200]))
        return out
    with ThreadPoolExecutor(max_workers=workers) as ex:
        return list(ex.map(one, jobs))

def to_py(s):
    s = s.strip()
    for a, b in (('sinh⁻¹', 'asinh'), ('cosh⁻¹', 'acosh'), ('tanh⁻¹', 'atanh'),
                 ('sin⁻¹', 'asin'), ('cos⁻¹', 'acos'), ('tan⁻¹', 'atan'),
                 ('×', '*'), ('ⅇ', 'E'), ('π', 'pi'), ('√', 'sqrt'), ('∞', 'oo'), ('−', '-'), ('^', '**')):
        s = s.replace(a, b)
    s = re.sub(r'ᴇ\+?', '*10**', s)
    s = re.sub(r'(\d)ⅈ', r'\1*I', s)
    s = re.sub(r'\)ⅈ', r')*I', s)
    s = s.replace('ⅈ', 'I')
    s = re.sub(r'(\d)([a-zA-Z\(])', r'\1*\2', s)
    s = re.sub(r'\)\(', ')*(', s)
    return s

_SP = None
def sym(s):
    global _SP
    import sympy as sp
    if _SP is None:
        _SP = {'E': sp.E, 'I': sp.I, 'pi': sp.pi, 'oo': sp.oo, 'ln': sp.log,
               'log': lambda u, b=10: sp.log(u, b), 'sqrt': sp.sqrt, 'abs': sp.Abs,
               'sin': sp.sin, 'cos': sp.cos, 'tan': sp.tan, 'asin': sp.asin, 'acos': sp.acos,
               'atan': sp.atan, 'sinh': sp.sinh, 'cosh': sp.cosh, 'tanh': sp.tanh,
               'asinh': sp.asinh, 'acosh': sp.acosh, 'atanh': sp.atanh, 'signum': sp.sign,
               'x': sp.Symbol('x'), 'y': sp.Symbol('y'), 'e': sp.E}
    return sp.sympify(to_py(s), locals=_SP)

def split_top(s):
    parts, depth, cur = [], 0, ''
    for ch in s:
        if ch in '([{': depth += 1
        if ch in ')]}': depth -= 1
        if ch == ',' and depth == 0:
            parts.append(cur); cur = ''
        else:
            cur += ch
    parts.append(cur)
    return parts

def parse_list(s):
    s = s.strip()
    if not (s.startswith('{') and s.endswith('}')):
        raise ValueError('not a list: ' + s)
    inner = s[1:-1]
    return [] if not inner else [sym(p) for p in split_top(inner)]

def parse_matrix(s):
    s = s.strip()
    if not (s.startswith('[[') and s.endswith(']]')):
        raise ValueError('not a matrix: ' + s)
    rows = split_top(s[1:-1])
    return [[sym(p) for p in split_top(r.strip()[1:-1])] for r in rows]

HONEST = ('Insufficient Memory', 'Overflow', 'Undefined', 'Non-Real', 'Domain', 'Invalid Dimension',
          'Wrong Argument', 'Too Complicated', 'Out of Range', 'Stack', 'Time')

def is_error(s):
    return s.startswith('ERROR')

def is_honest_error(s):
    return s.startswith('ERROR') and any(h in s for h in HONEST) and 'Internal' not in s

def mat_text(m):
    return '[[' + '],['.join(','.join(str(v) for v in r) for r in m) + ']]'

class Tally:
    def __init__(self):
        self.c = {'right': 0, 'wrong': 0, 'honest': 0, 'hang': 0, 'crash': 0}
        self.fails = []
    def add(self, kind, line, note=''):
        self.c[kind] += 1
        if kind != 'right' and kind != 'honest' or (kind == 'honest' and note.startswith('!')):
            self.fails.append('%s\t%s\t%s' % (kind, line, note))
    def report(self, out):
        print('right %(right)d  wrong %(wrong)d  honest %(honest)d  hang %(hang)d  crash %(crash)d' % self.c)
        if out:
            with open(out, 'w') as f:
                f.write('\n'.join(self.fails) + ('\n' if self.fails else ''))

def classify_raw(t, line, got):
    """Common classes for an answer that cannot be judged: returns True when handled."""
    if got == '<<HANG>>':
        t.add('hang', line, got); return True
    if got.startswith('<<CRASH') or 'Internal' in got:
        t.add('crash', line, got); return True
    return False

def std_args(default_count, default_out, extra=(), flags=()):
    """The common options; extra: (option, default) pairs a script adds;
    flags: (name, help) of extra switches a script takes."""
    ap = argparse.ArgumentParser()
    for name, text in flags:
        ap.add_argument(name, action='store_true', help=text)
    ap.add_argument('--bin', required=True, help='folder holding casline')
    ap.add_argument('--out', default=default_out)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('--count', type=int, default=default_count)
    ap.add_argument('--workers', type=int, default=2)
    for option, default in extra:
        ap.add_argument(option, default=default)
    return ap.parse_args()
# ---- end of shared part ----
