#!/usr/bin/env python3
"""rSolve lines checked by exact iteration (fractions): second-order linear
recurrences (Q = 0 among them) and affine first-order systems, half of
them with the eigenvalue 1 that reduces them to a recurrence with Q = 0
or a double root. Statuses per line go to a JSON file.

Run:  python3 rec_families.py SEED N std|dec|cplx|deg sys|lin2|lin1|frac|hole CASLINE OUT.json
"""
import random, sympy as sp, sys, conv, math
from fractions import Fraction as F
from conv import n
seed=int(sys.argv[1]); N=int(sys.argv[2]); MODE=sys.argv[3]; KIND=sys.argv[4]; BIN=sys.argv[5]; OUT=sys.argv[6]
conv.CASL=BIN
STAT={}
random.seed(seed)
FL={'std':[],'dec':['--decimal'],'cplx':['--complex'],'deg':['--angle','deg'],'asst':['--display','assistant']}[MODE]
A1,A0,A2='aₙ₊₁','aₙ','aₙ₊₂'; B1,B0='bₙ₊₁','bₙ'
def ri(a,b,nz=False):
    while True:
        k=random.randint(a,b)
        if k or not nz: return k
def t(c,s):
    if c==0: return ''
    return ('+' if c>0 else '-')+(s if abs(c)==1 and s else str(abs(c))+s)
cases=[]
for i in range(N):
    if KIND=='lin1':
        p=ri(-3,3,True);q=ri(-4,4);r=random.choice([0,0,1,2]);s=random.choice([0,0,2,3])
        i0=random.choice([0,1]);v=ri(-5,5)
        rhs=t(p,A0)+t(q,'')+t(r,'n')+('+%d^n'%s if s else '')
        txt='rSolve(%s=%s,a%d=%d)'%(A1,rhs.lstrip('+'),i0,v)
        step=lambda k,a,p=p,q=q,r=r,s=s: p*a+q+r*k+(s**k if s else 0)
        cases.append((txt,i0,[F(v)],step,1,None))
    elif KIND=='lin2':
        P=ri(-3,3);Q=ri(-3,3,True) if random.random()<0.8 else 0;S=random.choice([0,0,1,-2]); i0=random.choice([0,1]); v=ri(-3,3);w=ri(-3,3)
        rhs=t(P,A1)+t(Q,A0)+t(S,'')
        txt='rSolve(%s=%s,a%d=%d,a%d=%d)'%(A2,rhs.lstrip('+'),i0,v,i0+1,w)
        step=lambda k,a,b,P=P,Q=Q,S=S: P*b+Q*a+S
        cases.append((txt,i0,[F(v),F(w)],step,2,None))
    elif KIND=='frac':
        p,q,r,s=ri(-3,3),ri(-3,3),ri(-2,2,True),ri(-3,3)
        if p*s-q*r==0: continue
        v=ri(0,4)
        txt='rSolve(%s=(%s)/(%s),a0=%d)'%(A1,(t(p,A0)+t(q,'')).lstrip('+') or '0',(t(r,A0)+t(s,'')).lstrip('+'),v)
        step=lambda k,a,p=p,q=q,r=r,s=s: (p*a+q)/(r*a+s)
        cases.append((txt,0,[F(v)],step,1,None))
    elif KIND=='hole':
        # a removable hole typed into the right side: (c·a_n+d)·(a_n-h)/(a_n-h)
        # written expanded, or k·(a_n-h)/(a_n-h); the typed recurrence is
        # undefined once a term meets h. Starts on the hole, ones that reach
        # it in a few steps, ones that never do, and symbolic starts.
        h=ri(-3,3); shape=random.random()
        if shape<0.6:
            c=random.choice([1,1,-1,2,3,-2]); d=ri(-3,3); k=random.choice([1,1,2,-1])
            num=sp.expand(k*(c*sp.Symbol('A')+d)*(sp.Symbol('A')-h)); den=k*(sp.Symbol('A')-h)
            f=lambda a,c=c,d=d: c*a+d
            back=[h]
            for _ in range(3):
                if c: back.append(F(back[-1]-d,c))
        elif shape<0.8:
            c=0; d=ri(-3,3,True); k=random.choice([1,2,-3])
            num=sp.expand(k*d*(sp.Symbol('A')-h)); den=k*(sp.Symbol('A')-h)
            f=lambda a,d=d: F(d); back=[h]
        else:
            # second order: (a_{n+1}^2-a_n^2)/(a_{n+1}-a_n) = a_{n+1}+a_n
            v,w=ri(-3,3),ri(-3,3); i0=random.choice([0,1])
            txt='rSolve(%s=(%s^2-%s^2)/(%s-%s),a%d=%d,a%d=%d)'%(A2,A1,A0,A1,A0,i0,v,i0+1,w)
            def step(k,a,b):
                if a==b: raise ZeroDivisionError
                return a+b
            cases.append((txt,i0,[F(v),F(w)],step,2,{'sym':False}))
            continue
        fmt=lambda e: str(e).replace('**','^').replace('*','').replace('A',A0).replace(' ','')
        rec='%s=(%s)/(%s)'%(A1,fmt(num),fmt(den))
        i0=random.choice([0,1]); pick=random.random()
        if pick<0.15:
            cases.append(('rSolve(%s,a%d=a%d)'%(rec,i0,i0),i0,None,None,1,{'sym':True})); continue
        v=random.choice(back) if pick<0.65 else F(ri(-5,5))
        def step(k,a,h=h,f=f):
            if a==h: raise ZeroDivisionError
            return f(a)
        sv=str(v)
        if pick>0.9:
            # two given values, the second through the recurrence
            try: w=step(i0,v)
            except ZeroDivisionError: w=F(ri(-3,3))
            txt='rSolve(%s,a%d=%s,a%d=%s)'%(rec,i0,sv,i0+1,str(w))
            cases.append((txt,i0,[v,w],lambda k,a,b,step=step: step(k+1,b),2,{'sym':False,'first':step}))
        else:
            cases.append(('rSolve(%s,a%d=%s)'%(rec,i0,sv),i0,[v],step,1,{'sym':False}))
    elif KIND=='sys':
        al,be,ga,de=ri(-2,2),ri(-2,2,True),ri(-2,2,True),ri(-2,2); s1=random.choice([0,0,1]); s2=random.choice([0,0,-1])
        if random.random()<0.5:
            # eigenvalue 1: (al-1)(de-1) = be·ga, with an affine part
            for _ in range(50):
                al,de,be=ri(-3,3),ri(-3,3),ri(-3,3,True)
                if ((al-1)*(de-1))%be==0 and ((al-1)*(de-1))//be!=0: ga=((al-1)*(de-1))//be; break
            s1=random.choice([1,2,-1]); s2=random.choice([0,1])
        v,w=ri(-3,3),ri(-3,3); i0=random.choice([0,1])
        ra=(t(al,A0)+t(be,B0)+t(s1,'')).lstrip('+'); rb=(t(ga,A0)+t(de,B0)+t(s2,'')).lstrip('+')
        txt='rSolve({%s=%s,%s=%s},{a%d=%d,b%d=%d})'%(A1,ra,B1,rb,i0,v,i0,w)
        step=(al,be,ga,de,s1,s2)
        cases.append((txt,i0,[F(v),F(w)],step,'sys',None))
outs=conv.run([c[0] for c in cases],FL)
st={'ok':0,'wrong':0,'err':0,'unsolved':0}; bad=[];errs=[]
for (txt,i0,vals,step,kind,extra),o in zip(cases,outs):
    o=o.strip()
    if (o.startswith('ERROR') or o=='MISSING') and extra is None: st['err']+=1; STAT[txt]=('err',o); errs.append((txt,o)); continue
    # iterate
    K=10
    hole=None
    if extra is not None:
        # hole family: a symbolic start has no one closed form past the hole
        # (some start reaches it): any answer is wrong; a given start is
        # iterated 60 steps, and a term met on the hole leaves no sequence
        if extra['sym']:
            if o.startswith('{') and "'" not in o and '₊' not in o.split('=')[0]:
                st['wrong']+=1; STAT[txt]=('wrong',o); bad.append((txt,o,'symbolic start answered')); continue
            st['unsolved']+=1; STAT[txt]=('unsolved',o); continue
        K=60
    try:
        if kind==2 and extra is not None and 'first' in extra:
            # two given values: the second must follow from the first
            try: ok2=extra['first'](i0,vals[0])==vals[1]
            except ZeroDivisionError: ok2=False
            if not ok2: raise ZeroDivisionError
        if kind==1:
            seq=[vals[0]]
            for k in range(i0,i0+K): seq.append(step(k,seq[-1]))
            want={'a_n':seq}
        elif kind==2:
            seq=vals[:]
            for k in range(i0,i0+K): seq.append(step(k,seq[-2],seq[-1]))
            want={'a_n':seq}
        else:
            al,be,ga,de,s1,s2=step; A=[vals[0]];B=[vals[1]]
            for k in range(K): A.append(al*A[-1]+be*B[-1]+s1); B.append(ga*A[-2]+de*B[-1]+s2)
            want={'a_n':A,'b_n':B}
    except ZeroDivisionError:
        if extra is None: continue
        hole=True
    if hole:
        # no sequence: an answer is wrong, an error or the input kept is right
        if o.startswith('{') and '₊' not in o.split('=')[0]:
            st['wrong']+=1; STAT[txt]=('wrong',o); bad.append((txt,o,'undefined term answered'))
        else: st['ok']+=1; STAT[txt]=('ok',o)
        continue
    try:
        ents=conv.split_list(o); got={}
        for en in ents:
            l,r=en.split('=',1); got[str(conv.to_sympy(l))]=conv.to_sympy(r)
    except Exception as ex: st['err']+=1; STAT[txt]=('err',o); errs.append((txt,'PARSE '+o)); continue
    if set(got)!=set(want): st['unsolved']+=1; STAT[txt]=('unsolved',o); errs.append((txt,'UNSOLVED '+o)); continue
    badv=None
    for key,seq in want.items():
        for j,val in enumerate(seq[:8]):
            nn=i0+j
            try: gv=complex(got[key].subs(n,nn).evalf(30))
            except Exception: gv=complex('nan')
            if not abs(gv-float(val))<=1e-7*(1+abs(float(val))): badv=(key,nn,str(val),gv);break
        if badv: break
    if badv: st['wrong']+=1; STAT[txt]=('wrong',o); bad.append((txt,o,badv))
    else: st['ok']+=1; STAT[txt]=('ok',o)
import json
print(KIND,MODE,'tried',len(cases),st)
json.dump(STAT,open(OUT,'w'))
for b in sorted(bad,key=lambda b:len(b[0]))[:10]: print('WRONG',b)
for b in sorted(errs,key=lambda b:len(b[0]))[:8]: print('ERR',b)
