"""What the volume checks of this folder share: 41 lines once copied into each."""
import subprocess
import mpmath as mp

mp.mp.dps = 40


def run_lines(binary, lines, opts=(), batch=60, timeout=60):
    out = []
    for i in range(0, len(lines), batch):
        chunk = lines[i:i + batch]
        res = _call(binary, chunk, opts, timeout * 3)
        if res is not None and len(res) == len(chunk):
            out.extend(res)
            continue
        for line in chunk:
            r = _call(binary, [line], opts, timeout)
            if r is None:
                out.append('<<HANG>>')
            elif len(r) != 1:
                out.append('<<CRASH ' + ' | '.join(r)[:200] + '>>')
            else:
                out.append(r[0])
    return out


def _call(binary, lines, opts, timeout):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(timeout), binary] + list(opts)
    try:
        p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True,
                           timeout=timeout + 10)
    except subprocess.TimeoutExpired:
        return None
    if p.returncode == 124:
        return None
    if p.returncode not in (0, 1):
        return ['<<CRASH rc=%d %s>>' % (p.returncode, p.stderr.strip()[:150])]
    res = p.stdout.split('\n')
    if res and res[-1] == '':
        res.pop()
    return res


