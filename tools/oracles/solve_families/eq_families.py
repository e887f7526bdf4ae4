#!/usr/bin/env python3
"""One-atom equations solved by casline, checked against sign changes of
the function found by mpmath on a grid (roots refined with findroot), and
each answer (families expanded over their integers) substituted back:
e^(ax+b)=c (with even a and b<0 weighted in), b^(ax+b), ln, sin, cos, tan,
abs of k*(linear) = c (content k>1 weighted in), square roots, quadratics
in e^x, sin(x)+-cos(x). Statuses per line go to a JSON file.

Run:  python3 eq_families.py SEED N std|dec|cplx|deg|asst CASLINE OUT.json
"""
import random, sympy as sp, sys, conv, re, math, itertools
from conv import x
seed=int(sys.argv[1]); N=int(sys.argv[2]); MODE=sys.argv[3]; BIN=sys.argv[4]; OUT=sys.argv[5]
conv.CASL=BIN
random.seed(seed)
FL={'std':[],'dec':['--decimal'],'cplx':['--complex'],'deg':['--angle','deg'],'asst':['--display','assistant']}[MODE]
DEG = MODE=='deg'
def fmt(e):
    s=str(e).replace('**','^').replace('*','×').replace('exp(','ⅇ^(').replace('Abs(','abs(').replace('sqrt(','√(')
    s=s.replace('log(','ln(').replace('LOGTEN(','log(')
    return s
LOGTEN=sp.Function('LOGTEN')
def r(a,b,nz=True):
    while True:
        k=random.randint(a,b)
        if k or not nz: return k
fams=[]
def gen():
    k=random.randrange(14)
    if k>=10:
        # targets: e^(a·x+b)=c with even a and b<0, abs(k·u)=c with content k>1
        if k<=11:
            a=random.choice([-4,-2,2,4,6]); b=random.randint(-6,-1)
            return sp.exp(a*x+b), random.choice([sp.Integer(random.randint(1,6)),sp.Rational(random.randint(1,5),random.randint(2,5))]),'exp_even'
        kk=random.choice([2,3,4,6]); u=kk*(r(-3,3)*x+r(-4,4,False))
        return sp.Abs(sp.expand(u)), sp.Integer(random.choice([0,0,1,2,3])),'abs_content'
    k=random.randrange(10)
    a=r(-3,3);b=r(-4,4,False);c=r(-5,5,False)
    u=a*x+b
    if k==0: return sp.exp(u), sp.Integer(abs(c) or 1)*random.choice([1,sp.Rational(1,2),3]),'exp'
    if k==1: return sp.Integer(random.choice([2,3,10]))**u, sp.Integer(abs(c) or 1),'pow'
    if k==2: return sp.log(u), sp.Integer(c),'ln'
    if k==3: return sp.sin(u), random.choice([0,1,-1,sp.Rational(1,2),-sp.Rational(1,2),sp.sqrt(3)/2,sp.Rational(1,3)]),'sin'
    if k==4: return sp.cos(u), random.choice([0,1,-1,sp.Rational(1,2),-sp.Rational(1,2),sp.sqrt(2)/2,sp.Rational(2,3)]),'cos'
    if k==5: return sp.tan(u), random.choice([0,1,-1,sp.sqrt(3),2]),'tan'
    if k==6: return sp.Abs(u), sp.Integer(c),'abs'
    if k==7: return sp.sqrt(u), r(-2,2)*x+r(-3,3,False),'sqrt'
    if k==8:
        p=r(-4,4,False);q=r(-6,6,False); return sp.exp(2*x)+p*sp.exp(x)+q, sp.Integer(0),'expquad'
    if k==9: return sp.sin(x)+random.choice([1,-1,2])*sp.cos(x), random.choice([0,1,-1,sp.Rational(1,2)]),'sincos'
cases=[(L,sp.sympify(R),k) for L,R,k in (gen() for i in range(N))]
cmds=['solve(%s=%s,x)'%(fmt(L),fmt(R)) for L,R,k in cases]
outs=conv.run(cmds,FL)
st={'ok':0,'wrong':0,'incomplete':0,'err':0,'unsolved':0,'nosol_ok':0}; bad=[]; inc=[]; errs=[]
def fnum(L,R):
    D=sp.pi/180 if DEG else 1
    e=(L-R)
    if DEG: e=e.replace(sp.sin,lambda u:sp.sin(D*u)).replace(sp.cos,lambda u:sp.cos(D*u)).replace(sp.tan,lambda u:sp.tan(D*u))
    return sp.lambdify(x,e,'mpmath'),e
import mpmath
def realval(f,p):
    try:
        v=f(mpmath.mpf(p))
        if isinstance(v,mpmath.mpc):
            if abs(v.imag)>1e-20: return None
            v=v.real
        return float(v)
    except Exception: return None
REC=[]; STAT={}
for (L,R,kind),c,o in zip(cases,cmds,outs):
    REC.append(c)
    o=o.strip()
    f,e=fnum(L,R)
    lo,hi=(-600,600) if DEG else (-10,10)
    # oracle roots by sign change
    M=4000; xs=[lo+(hi-lo)*i/M for i in range(M+1)]; vs=[realval(f,p) for p in xs]
    roots=[]
    for i in range(M):
        a,b=vs[i],vs[i+1]
        if a is None or b is None: continue
        if a==0: roots.append(xs[i]); continue
        if a*b<0:
            try:
                rt=float(mpmath.findroot(lambda t: f(t).real if isinstance(f(t),mpmath.mpc) else f(t),(xs[i],xs[i+1]),solver='anderson'))
                vv=realval(f,rt)
                if vv is not None and abs(vv)<1e-6: roots.append(rt)
            except Exception: pass
    if o.startswith('ERROR') or o=='MISSING': st['err']+=1; STAT[c]=('err',o); errs.append((c,o,roots[:3])); continue
    if o=='No Solution':
        if roots: st['wrong']+=1; STAT[c]=('wrong',o); bad.append((c,o,'oracle roots',[round(q,6) for q in roots[:4]]))
        else: st['nosol_ok']+=1; STAT[c]=('ok',o)
        continue
    try:
        ents=conv.split_list(o); sols=[]; uns=False
        for en in ents:
            l,rr=en.split('=',1)
            if l.strip()!='x': uns=True; continue
            sv=conv.to_sympy(rr)
            if DEG: sv=sv.replace(sp.atan,lambda u:sp.atan(u)*180/sp.pi).replace(sp.asin,lambda u:sp.asin(u)*180/sp.pi).replace(sp.acos,lambda u:sp.acos(u)*180/sp.pi)
            sols.append(sv)
    except Exception as ex: st['err']+=1; STAT[c]=('err',o); errs.append((c,'PARSE '+o)); continue
    if uns: st['unsolved']+=1; STAT[c]=('unsolved',o); errs.append((c,'UNSOLVED '+o)); continue
    # expand families
    vals=[]
    for s in sols:
        syms=[q for q in s.free_symbols]
        if any(q.name.startswith('C') or q.name not in ('N1','N2','N3','N4') for q in syms if not q.name.startswith('N')): pass
        if syms:
            for combo in itertools.product(range(-60,61) if DEG else range(-20,21),repeat=len(syms)):
                vals.append(complex(s.subs(dict(zip(syms,combo))).evalf(20)))
        else: vals.append(complex(s.evalf(20)))
    # soundness
    unsound=[]
    for v in vals:
        if abs(v.imag)>1e-9:
            if MODE!='cplx': unsound.append(v)
            continue
        fv=realval(f,v.real)
        if fv is None or abs(fv)>1e-6*(1+abs(float(R.evalf())) if R.is_number else 1): unsound.append(v)
    realvals=[v.real for v in vals if abs(v.imag)<=1e-9]
    missing=[q for q in roots if all(abs(q-v)>1e-5*(1+abs(q)) for v in realvals)]
    if unsound: st['wrong']+=1; STAT[c]=('wrong',o); bad.append((c,o,'unsound',unsound[:2]))
    elif missing: st['incomplete']+=1; STAT[c]=('incomplete',o); inc.append((c,o,'missing',[round(q,6) for q in missing[:3]]))
    else: st['ok']+=1; STAT[c]=('ok',o)
import json
print(MODE,'tried',len(cases),st)
json.dump(STAT,open(OUT,'w'))
for b in sorted(bad,key=lambda b:len(b[0]))[:14]: print('WRONG',b)
for b in sorted(inc,key=lambda b:len(b[0]))[:10]: print('INCOMPLETE',b)
for b in sorted(errs,key=lambda b:len(b[0]))[:8]: print('ERR',b)
