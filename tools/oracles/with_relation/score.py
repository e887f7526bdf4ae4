import json, collections, sys
for f in sys.argv[1:]:
    rows = json.load(open(f))
    ok = lambda c: c == 'ok'
    wrong = lambda c: c.startswith('WRONG') or c == 'CRASH'
    n = len(rows)
    s = dict(lines=n,
             wrong_base=sum(wrong(r['cb']) for r in rows), wrong_mid=sum(wrong(r['cm']) for r in rows),
             wrong_new=sum(wrong(r['cn']) for r in rows),
             reg_base=sum(ok(r['cb']) and not ok(r['cn']) for r in rows),
             reg_mid=sum(ok(r['cm']) and not ok(r['cn']) for r in rows),
             mended=sum(not ok(r['cb']) and ok(r['cn']) for r in rows))
    print(f, s)
    regs = [r for r in rows if (ok(r['cb']) or ok(r['cm'])) and not ok(r['cn'])]
    for r in regs[:6]: print('   REG', r['mode'], r['line'], '| base', r['base'], '| mid', r['mid'], '| new', r['new'], r['cn'])
