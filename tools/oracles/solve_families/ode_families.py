#!/usr/bin/env python3
"""dSolve lines checked by substitution with sympy: systems
{y'=a*y+b*z+s, z'=c*y+d*z} (half of them decoupled, a zero on the
diagonal in some), first-order initial value problems, second order with
forcing, first order of several shapes (by slope at random points). An
answer must satisfy the equations (and conditions) and carry the right
number of arbitrary constants. Statuses per line go to a JSON file.

Run:  python3 ode_families.py SEED N std|dec|deg sys|sysord|ivp1|o2|o1 CASLINE OUT.json
"""
import random, sympy as sp, sys, conv, math, itertools
from conv import x,y,z
seed=int(sys.argv[1]); N=int(sys.argv[2]); MODE=sys.argv[3]; KIND=sys.argv[4]; BIN=sys.argv[5]; OUT=sys.argv[6]
conv.CASL=BIN
STAT={}
random.seed(seed)
FL={'std':[],'dec':['--decimal'],'cplx':['--complex'],'deg':['--angle','deg'],'asst':['--display','assistant']}[MODE]
def fmt(e):
    s=str(e).replace('**','^').replace('*','×').replace('exp(','ⅇ^(').replace('log(','ln(')
    return s
Y=sp.Function('Y')(x)
def ri(a,b,nz=False):
    while True:
        k=random.randint(a,b)
        if k or not nz: return k
forc=lambda: random.choice([0,0,x,x**2+1,sp.exp(ri(-2,2,True)*x),sp.sin(ri(1,3)*x),sp.cos(2*x),3,sp.exp(x)*x])
cases=[]
for i in range(N):
    if KIND=='o2':
        p=ri(-4,4);q=ri(-5,5);f=forc()
        lhs=f"y''+{p}×y'+{q}×y"; ode=Y.diff(x,2)+p*Y.diff(x)+q*Y-f; txt=f"dSolve({lhs}={fmt(f)},x,y)"; order=2
    elif KIND=='o3':
        r=[ri(-2,2) for _ in range(3)]
        cpoly=sp.expand((sp.Symbol('s')-r[0])*(sp.Symbol('s')-r[1])*(sp.Symbol('s')-r[2])) if random.random()<0.6 else sp.Symbol('s')**3+ri(-3,3)*sp.Symbol('s')**2+ri(-3,3)*sp.Symbol('s')+ri(-3,3)
        c=sp.Poly(cpoly,sp.Symbol('s')).all_coeffs()
        f=random.choice([0,0,1,x,sp.exp(2*x)])
        txt=f"dSolve(y'''+{c[1]}×y''+{c[2]}×y'+{c[3]}×y={fmt(f)},x,y)"; ode=Y.diff(x,3)+c[1]*Y.diff(x,2)+c[2]*Y.diff(x)+c[3]*Y-f; order=3
    elif KIND=='eul':
        a=ri(-3,3);b=ri(-4,4)
        txt=f"dSolve(x^2×y''+{a}×x×y'+{b}×y=0,x,y)"; ode=x**2*Y.diff(x,2)+a*x*Y.diff(x)+b*Y; order=2
    elif KIND=='o1':
        k=random.randrange(6)
        a=ri(-3,3,True);b=ri(-3,3)
        g=[a*y+b*x, a*x*y, y**2*ri(1,2)+0, a*y+sp.exp(b*x), y/x+a, a*y+b*y**3, (x+y)/x, sp.sin(x)*y, y*(1-y), x*y**2][random.randrange(10)]
        txt=f"dSolve(y'={fmt(g)},x,y)"; ode=None; G=g; order=1
    elif KIND=='ivp2':
        p=ri(-3,3);q=ri(-4,4);f=random.choice([0,0,1,x,sp.exp(x)]);v0=ri(-3,3);v1=ri(-3,3)
        txt=f"dSolve(y''+{p}×y'+{q}×y={fmt(f)},x,y,y(0)={v0},y'(0)={v1})"; ode=Y.diff(x,2)+p*Y.diff(x)+q*Y-f; order=2; cond=(v0,v1)
    elif KIND=='ivp1':
        a=ri(-3,3,True);b=ri(-3,3);v0=ri(-3,3)
        g=random.choice([a*y+b, a*y+b*x, a*x*y, a*y+sp.exp(x)])
        txt=f"dSolve(y'={fmt(g)},x,y,y(0)={v0})"; ode=Y.diff(x)-g.subs(y,Y); order=1; cond=(v0,)
    elif KIND=='sys':
        A=[ri(-3,3) for _ in range(4)]; s1=random.choice([0,0,1,x,2,-3])
        # decoupled shapes (one equation free of the other unknown) half the time
        if random.random()<0.5: A[random.choice([1,2])]=0
        if random.random()<0.3: A[random.choice([0,3])]=0

        txt=f"dSolve({{y'={fmt(A[0]*y+A[1]*z+s1)},z'={fmt(A[2]*y+A[3]*z)}}},x,{{y,z}})"; ode=A; order=-1; S1=s1
    elif KIND=='sysord':
        # the same systems typed in other orders: the z'-equation first, the
        # unknowns listed {z,y}, or both sides moved to the left
        A=[ri(-3,3) for _ in range(4)]; s1=random.choice([0,0,1,x,2,-3])
        if random.random()<0.3: A[random.choice([1,2])]=0
        e1=(y,A[0]*y+A[1]*z+s1); e2=(z,A[2]*y+A[3]*z)
        def typed(u,g):
            if random.random()<0.5: return f"{u}'={fmt(g)}"
            return f"{u}'+{fmt(-g)}=0" if g!=0 else f"{u}'=0"
        eqs2=[typed(*e1),typed(*e2)]
        if random.random()<0.7: eqs2.reverse()
        us='{z,y}' if random.random()<0.5 else '{y,z}'
        txt="dSolve({"+eqs2[0]+","+eqs2[1]+"},x,"+us+")"; ode=A; order=-1; S1=s1; KSYS=True
    cases.append(dict(txt=txt.replace('+-','-'),ode=ode,order=order,kind=KIND,G=locals().get('G'),cond=locals().get('cond'),S1=locals().get('S1')))
def DG(e):
    if MODE!='deg': return e
    D=sp.pi/180
    return e.replace(sp.sin,lambda u:sp.sin(D*u)).replace(sp.cos,lambda u:sp.cos(D*u)).replace(sp.tan,lambda u:sp.tan(D*u))
for c in cases:
    if MODE=='deg' and c['ode'] is not None and c['kind'] not in ('sys','sysord'): c['ode']=DG(c['ode'])
    if MODE=='deg' and c['G'] is not None: c['G']=DG(c['G'])
outs=conv.run([c['txt'] for c in cases],FL)
st={'ok':0,'wrong':0,'err':0,'unsolved':0,'unverified':0}; bad=[];errs=[];unv=[]
rng=random.Random(5)
def num(e,sub):
    return complex(e.subs(sub).evalf(25))
for c,o in zip(cases,outs):
    o=o.strip()
    if o.startswith('ERROR') or o=='MISSING': st['err']+=1; STAT[c['txt']]=('err',o); errs.append((c['txt'],o)); continue
    try:
        ents=conv.split_list(o); eqs=[]
        for en in ents:
            l,r=en.split('=',1); eqs.append((DG(conv.to_sympy(l)),DG(conv.to_sympy(r))))
    except Exception as ex: st['err']+=1; STAT[c['txt']]=('err',o); errs.append((c['txt'],'PARSE '+o)); continue
    if any('∫' in en or "'" in en for en in ents): st['unsolved']+=1; STAT[c['txt']]=('unsolved',o); errs.append((c['txt'],'UNSOLVED '+o)); continue
    try:
        if c['kind'] in ('sys','sysord'):
            sol={str(l):r for l,r in eqs}
            if set(sol)!={'y','z'}: raise ValueError('shape')
            A=c['ode']; Ys,Zs=sol['y'],sol['z']
            r1=Ys.diff(x)-(A[0]*Ys+A[1]*Zs+c['S1']); r2=Zs.diff(x)-(A[2]*Ys+A[3]*Zs)
            res=[r1,r2]; consts=sorted((Ys.free_symbols|Zs.free_symbols)-{x},key=str)
            if len(consts)!=2: bad.append((c['txt'],o,'constants %s'%consts)); st['wrong']+=1; STAT[c['txt']]=('wrong',o); continue
        elif c['kind']=='o1':
            (l,r),=eqs
            F=l-r; consts=sorted(F.free_symbols-{x,y},key=str)
            # check at random points: solve for const, compare slope
            okp=0; badp=None
            for trial in range(12):
                x0=rng.uniform(0.3,1.5); y0=rng.uniform(0.2,0.8)*rng.choice([1,-1])
                try:
                    if consts:
                        C=consts[0]; Fs=F.subs({x:x0,y:y0}); sl=sp.solve(Fs,C); Cv=sl[0] if sl else sp.nsolve(Fs,C,1)
                        FF=F.subs(C,Cv)
                    else: FF=F
                    Fx=complex(FF.diff(x).subs({x:x0,y:y0}).evalf()); Fy=complex(FF.diff(y).subs({x:x0,y:y0}).evalf())
                    if abs(Fy)<1e-9: continue
                    slope=-Fx/Fy; want=complex(c['G'].subs({x:x0,y:y0}).evalf())
                    if abs(slope.imag)>1e-7 and abs(want.imag)<1e-12: continue
                    if abs(slope-want)>1e-6*(1+abs(want)): badp=(x0,y0,slope,want); break
                    okp+=1
                except Exception as ex: continue
            if badp: st['wrong']+=1; STAT[c['txt']]=('wrong',o); bad.append((c['txt'],o,badp)); continue
            if okp<3: st['unverified']+=1; STAT[c['txt']]=('unverified',o); unv.append((c['txt'],o)); continue
            st['ok']+=1; STAT[c['txt']]=('ok',o); continue
        else:
            (l,r),=eqs
            if str(l)!='y': st['unverified']+=1; STAT[c['txt']]=('unverified',o); unv.append((c['txt'],o)); continue
            Ys=r; consts=sorted(Ys.free_symbols-{x},key=str)
            res=[c['ode'].subs(Y,Ys).doit()]
            want=c['order'] if c['cond'] is None else 0
            if len(consts)!=want: st['wrong']+=1; STAT[c['txt']]=('wrong',o); bad.append((c['txt'],o,'constants %s'%consts)); continue
            if c['cond'] is not None:
                res.append(Ys.subs(x,0)-c['cond'][0])
                if len(c['cond'])>1: res.append(Ys.diff(x).subs(x,0)-c['cond'][1])
        badr=None
        for trial in range(3):
            sub={q:rng.uniform(-2,2) for q in consts}; sub[x]=rng.uniform(0.3,1.7)
            for rr in res:
                v=num(rr,sub)
                if abs(v)>(1e-4 if MODE=="dec" else 1e-7)*(1+max(abs(num(q,sub)) for q in [Ys] if True)): badr=(sub,v);break
            if badr: break
        if badr: st['wrong']+=1; STAT[c['txt']]=('wrong',o); bad.append((c['txt'],o,str(badr)[:120]))
        else: st['ok']+=1; STAT[c['txt']]=('ok',o)
    except Exception as ex:
        st['unverified']+=1; STAT[c['txt']]=('unverified',o); unv.append((c['txt'],o+' EXC '+str(ex)[:60]))
import json
print(KIND,MODE,'tried',len(cases),st)
json.dump(STAT,open(OUT,'w'))
for b in sorted(bad,key=lambda b:len(b[0]))[:10]: print('WRONG',b)
for b in sorted(errs,key=lambda b:len(b[0]))[:8]: print('ERR',b)
for b in sorted(unv,key=lambda b:len(b[0]))[:5]: print('UNVER',b)
