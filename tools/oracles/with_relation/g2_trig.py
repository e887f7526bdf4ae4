"""G2: exact trig identity ties with typed reals / rationals; all forms, 16 modes, both binaries. Truth: the identity holds exactly."""
import random, sys, json
from run import BINS, MODES, run, modestr
from g1c_forms import classify
random.seed(int(sys.argv[1])); N = int(sys.argv[2])
IDS = [  # (lhs, rhs) with A the angle text, H the half turn text
 ('sin(A)', 'sin(H-A)'), ('cos(A)', '-cos(H-A)'), ('sin(A)^2+cos(A)^2', '1'), ('tan(A)', 'sin(A)/cos(A)'),
 ('sin(2*A)', '2sin(A)*cos(A)'), ('cos(A)', 'cos(-A)'), ('tan(A)', 'tan(A+H)'), ('sin(A)', 'sin(A+2*H)'),
 ('cos(2*A)', '1-2sin(A)^2'), ('sin(A)', '-sin(A+H)'), ('cos(A)^2', '(1+cos(2*A))/2'),
]
ANG = ['0.7', '1.23', '2.5', '0.3', '3/7', '1.1', '12.5', '0.05', '5/pi', '1/pi', '2', '40.2']
OPS = [('=', True), ('<>', False), ('<=', True), ('>=', True), ('<', False), ('>', False)]
items = []
for _ in range(N):
    (l, r), a, (op, t) = random.choice(IDS), random.choice(ANG), random.choice(OPS)
    items.append((l, r, a, op, t))
rows = []
for m in MODES:
    H = '180' if 'deg' in m else 'pi'
    lines = []
    for l, r, a, op, t in items:
        L = l.replace('A', '(%s)' % a).replace('H', H); R = r.replace('A', '(%s)' % a).replace('H', H)
        Lx = l.replace('A', 'x').replace('H', H); Rx = r.replace('A', 'x').replace('H', H)
        for s in ['%s%s%s' % (L, op, R), 'judge(%s%s%s)' % (L, op, R), '%s%s%s|x=%s' % (Lx, op, Rx, a),
                  'judge(%s%s%s)|x=%s' % (Lx, op, Rx, a), 'seq(judge(%s%s%s),x,%s,%s)' % (Lx, op, Rx, a, a)]:
            lines.append((s, t))
    res = {b: run(p, [x[0] for x in lines], m) for b, p in BINS.items()}
    for i, (s, t) in enumerate(lines):
        rows.append(dict(mode=modestr(m), line=s, truth=t, gap=0, base=res['base'][i], new=res['new'][i], mid=res['mid'][i],
                         cb=classify(res['base'][i], t), cn=classify(res['new'][i], t), cm=classify(res['mid'][i], t)))
json.dump(rows, open(sys.argv[3], 'w'), indent=0)
