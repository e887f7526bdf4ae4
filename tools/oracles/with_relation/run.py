"""Run a list of lines through casline of both binaries in all 16 modes. Batch with per-line fallback."""
import subprocess, itertools
BINS = {'base': '/work/base11-bin/casline', 'mid': '/work/merged12c-bin/casline', 'new': 'build/bin/casline'}
MODES = []
for s in ('--standard', '--decimal'):
    for c in ('--real', '--complex'):
        for a in ('rad', 'deg'):
            for d in ('algebra', 'assistant'):
                MODES.append((s, c, '--angle', a, '--display', d))
def _run(binp, lines, opts, timeout=30):
    p = subprocess.run(['nice', 'timeout', str(timeout), binp] + list(opts),
                       input='\n'.join(lines) + '\n', capture_output=True, text=True)
    out = p.stdout.split('\n')
    if out and out[-1] == '': out = out[:-1]
    return p.returncode, out
def run(binp, lines, opts, batch=200):
    res = []
    for i in range(0, len(lines), batch):
        ch = lines[i:i+batch]
        rc, out = _run(binp, ch, opts)
        if len(out) == len(ch):
            res.extend(out)
        else:
            for l in ch:
                rc1, o1 = _run(binp, [l], opts, 20)
                res.append(o1[0] if len(o1) == 1 else '<<rc=%d %s>>' % (rc1, '|'.join(o1)[:100]))
    return res
def modestr(m):
    return ' '.join(m)
