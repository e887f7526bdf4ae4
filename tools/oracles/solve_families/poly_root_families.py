#!/usr/bin/env python3
"""Numeric roots of random integer polynomials (degree given as a range)
against sympy's real_roots (Real and Decimal mode) or nroots of the
square-free part (Complex mode): every root listed, none extra.
Statuses per line go to a JSON file.

Run:  python3 poly_root_families.py SEED N LOW HIGH std|cplx|dec CASLINE OUT.json
"""
import random, sympy as sp, sys, conv
from conv import x
random.seed(int(sys.argv[1])); N=int(sys.argv[2]); lo,hi=int(sys.argv[3]),int(sys.argv[4]); MODE=sys.argv[5]; conv.CASL=sys.argv[6]; OUT=sys.argv[7]
STAT={}
FL={'std':[],'cplx':['--complex'],'dec':['--decimal']}[MODE]
cases=[]
for i in range(N):
    d=random.randint(lo,hi)
    c=[random.randint(-9,9) for _ in range(d)]+[random.choice([1,-1,2])]
    f=sum(ci*x**k for k,ci in enumerate(c))
    cases.append(f)
fm=lambda f: str(f).replace('**','^').replace('*','×')
outs=conv.run(['solve(%s=0,x)'%fm(f) for f in cases],FL)
bad=[];ok=0;err=[]
for f,o in zip(cases,outs):
    p=sp.Poly(f,x)
    if MODE=='cplx': want=[complex(r) for r in sp.Poly(sp.sqf_part(f),x).nroots(n=30,maxsteps=500)]
    else: want=[complex(float(r)) for r in sp.real_roots(p)]
    uw=[]
    for r in want:
        if all(abs(r-u)>1e-7 for u in uw): uw.append(r)
    if o.startswith('ERROR') or o=='MISSING': err.append((fm(f),o)); STAT[fm(f)]=('err',o); continue
    if o=='No Solution': got=[]
    else:
        try: got=[complex(conv.to_sympy(e.split('=',1)[1]).evalf()) for e in conv.split_list(o) if e.startswith('x=')]
        except Exception: err.append((fm(f),'PARSE '+o)); STAT[fm(f)]=('err',o); continue
    miss=[u for u in uw if all(abs(u-g)>1e-6*(1+abs(u)) for g in got)]
    extra=[g for g in got if all(abs(u-g)>1e-6*(1+abs(u)) for u in uw)]
    if miss or extra: STAT[fm(f)]=('wrong',o[:200]); bad.append((p.degree(),fm(f),'missing',[complex(round(m.real,6),round(m.imag,6)) for m in miss],'extra',extra[:3]))
    else: ok+=1; STAT[fm(f)]=('ok','')
print(MODE,'deg',lo,hi,'tried',N,'ok',ok,'bad',len(bad),'err',len(err))
for b in sorted(bad)[:6]: print('BAD',b)
for e in err[:4]: print('ERR',e)

import json
json.dump(STAT,open(OUT,'w'))
