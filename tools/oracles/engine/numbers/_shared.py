"""What the volume checks of this folder share: the runner."""
import subprocess
import time


def _run_proc(binpath, lines, opts, timeout):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(timeout), binpath] + list(opts)
    t0 = time.time()
    try:
        p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True)
    except Exception as e:  # pragma: no cover
        return 2, [], str(e), time.time() - t0
    out = p.stdout.split('\n')
    if out and out[-1] == '':
        out = out[:-1]
    return p.returncode, out, p.stderr, time.time() - t0

def run_lines(binpath, lines, opts=(), batch=30, timeout=60):
    """One answer per line; a batch that does not answer every line is rerun
    line by line, so a hang (timeout) or crash is pinned on its line."""
    res = []
    for i in range(0, len(lines), batch):
        chunk = lines[i:i + batch]
        rc, out, err, dt = _run_proc(binpath, chunk, opts, timeout * max(1, len(chunk) // 4))
        if rc in (0, 1) and len(out) == len(chunk):
            res.extend(out)
            continue
        for line in chunk:
            rc1, o1, e1, dt1 = _run_proc(binpath, [line], opts, timeout)
            if rc1 == 124:
                res.append('<<HANG>>')
            elif rc1 in (0, 1) and len(o1) == 1:
                res.append(o1[0])
            else:
                res.append('<<CRASH rc=%d %s %s>>' % (rc1, ' | '.join(o1)[:200], e1.strip()[:200]))
    return res
