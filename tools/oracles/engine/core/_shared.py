"""What the volume checks of this folder share."""
import os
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
                           timeout=timeout + 10, errors='replace')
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


def build_driver(bindir, srcdir, workdir, name, source):
    """Compiles a small driver program against the built Backup library; returns its path."""
    cpp = os.path.join(workdir, name + '.cpp')
    exe = os.path.join(workdir, name)
    with open(cpp, 'w') as f:
        f.write(source)
    subprocess.run(['taskset', '-c', '2-7', 'nice', '-n', '10', 'g++', '-std=c++20', '-O1', '-I', srcdir, '-o', exe,
                    cpp, '-L', bindir, '-lBackup', '-lplatform', '-Wl,-rpath,' + bindir], check=True)
    return exe


def run_driver_lines(exe, lines, batch=80, timeout=60):
    """The driver's answers, one per line; a batch that does not answer every line
    cleanly is re-run line by line (hang or crash kept)."""
    out = []
    for i in range(0, len(lines), batch):
        chunk = lines[i:i + batch]
        res = _call_driver(exe, chunk, timeout * 3)
        if res is not None and len(res) == len(chunk) and not any(r.startswith('<<') for r in res):
            out.extend(res)
            continue
        for line in chunk:
            r = _call_driver(exe, [line], timeout)
            if r is None:
                out.append('<<HANG>>')
            elif len(r) != 1:
                out.append('<<CRASH ' + ' | '.join(r)[:200] + '>>')
            else:
                out.append(r[0])
    return out


def _call_driver(exe, lines, timeout):
    cmd = ['taskset', '-c', '2-7', 'nice', '-n', '10', 'timeout', str(timeout), exe]
    try:
        p = subprocess.run(cmd, input='\n'.join(lines) + '\n', capture_output=True, text=True,
                           timeout=timeout + 10, errors='replace')
    except subprocess.TimeoutExpired:
        return None
    if p.returncode == 124:
        return None
    res = p.stdout.split('\n')
    if res and res[-1] == '':
        res.pop()
    if p.returncode != 0:
        res.append('<<CRASH rc=%d %s>>' % (p.returncode, p.stderr.strip()[-150:]))
    return res
