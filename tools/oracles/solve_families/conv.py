import re, sympy as sp, subprocess
x,y,z,n,t=sp.symbols('x y z n t')
CASL='build/bin/casline'  # set by each script from its arguments
def run(lines, flags=()):
    inp=''.join(l+'\n"@@"\n' for l in lines)
    p=subprocess.run(['nice',CASL,*flags],input=inp,capture_output=True,text=True,timeout=3000)
    out=[];cur=[]
    for l in p.stdout.split('\n'):
        if l=='"@@"': out.append(' '.join(cur));cur=[]
        else: cur.append(l)
    out+=['MISSING']*(len(lines)-len(out))
    return out[:len(lines)]
REPL=[('sin⁻¹','asin'),('cos⁻¹','acos'),('tan⁻¹','atan'),('sinh⁻¹','asinh'),('cosh⁻¹','acosh'),('tanh⁻¹','atanh'),
('×','*'),('ⅇ','E'),('π','pi'),('ⅈ','I'),('√','sqrt'),('^','**'),('−','-'),('signum','sign'),
('aₙ₊₁','a_n1'),('aₙ₊₂','a_n2'),('aₙ','a_n'),('bₙ₊₁','b_n1'),('bₙ','b_n'),('cₙ','c_n'),('≠','!='),('ᴇ','*10**')]
def to_sympy(s):
    s=s.strip()
    for a,b in REPL: s=s.replace(a,b)
    s=re.sub(r'constn\((\d+)\)',r'N\1',s)
    s=re.sub(r'const\((\d+)\)',r'C\1',s)
    s=re.sub(r'\bln\(',r'LN(',s)
    s=re.sub(r'\blog\(',r'LOG10(',s)
    loc={'LN':sp.log,'LOG10':lambda u: sp.log(u,10),'E':sp.E,'pi':sp.pi,'I':sp.I,'sign':sp.sign,'abs':sp.Abs}
    for k in range(1,10): loc['C%d'%k]=sp.Symbol('C%d'%k); loc['N%d'%k]=sp.Symbol('N%d'%k)
    return sp.sympify(s,locals=loc)
def split_list(s):
    s=s.strip()
    assert s.startswith('{') and s.endswith('}'), s
    body=s[1:-1]
    parts=[];d=0;cur=''
    for ch in body:
        if ch in '([{': d+=1
        if ch in ')]}': d-=1
        if ch==',' and d==0: parts.append(cur);cur=''
        else: cur+=ch
    if cur: parts.append(cur)
    return parts
