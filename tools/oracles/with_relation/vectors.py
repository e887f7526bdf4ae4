"""Rows for with_relation_volume.txt: every line wrong before this change or
now, plus a fixed sample of the rest."""
import json, random, sys
out = []
rng = random.Random(5)
for f in sys.argv[1:]:
    rows = json.load(open(f))
    bad = [r for r in rows if any(r[c] != 'ok' and (r[c].startswith('WRONG') or r[c] == 'CRASH') for c in ('cm', 'cn'))]
    rest = [r for r in rows if r not in bad]
    seen = set()
    for r in bad + rng.sample(rest, min(40, len(rest))):
        key = (r['mode'], r['line'])
        if key in seen: continue
        seen.add(key)
        out.append('%s | %s | %s | base %s | before %s | now %s' % (f.split('.')[0], r['mode'], r['line'], r['cb'], r['cm'], r['cn']))
print('\n'.join(out))
