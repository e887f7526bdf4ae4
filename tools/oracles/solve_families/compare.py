"""Run:  python3 compare.py (in the folder of the JSON files)

Compares the old and new build's statuses per input (from the *_families.py
runs): wrong before -> after, and right before -> not right after."""
import json, glob, collections
tot=collections.Counter(); lines=[]
for old in sorted(glob.glob('*_old.json')):
    new=old.replace('_old','_new')
    try: A=json.load(open(old)); B=json.load(open(new))
    except Exception: continue
    fam=old[:-9]; c=collections.Counter()
    for k in A:
        a=A[k][0]; b=B.get(k,('missing',''))[0]
        c['n']+=1; c['ok_before']+=a=='ok'; c['ok_after']+=b=='ok'
        c['wrong_before']+=a in('wrong','incomplete'); c['wrong_after']+=b in('wrong','incomplete')
        if a=='ok' and b!='ok': c['regress']+=1; lines.append(('REGRESS',fam,k,A[k][1],B[k][1]))
        if a!='ok' and b=='ok': c['fixed']+=1; lines.append(('FIXED',fam,k,A[k][1],B[k][1]))
        if b in('wrong','incomplete'): lines.append(('STILLWRONG' if a==b else 'NEWWRONG',fam,k,A[k][1],B[k][1]))
    tot.update(c); print(fam,dict(c))
print('TOTAL',dict(tot))
for l in lines: print(*l,sep=' | ')
