#!/usr/bin/env python3
"""Times the algebra engine's benchmarks against maxima and pari-gp on the
same problems and prints the ratios (ours / theirs; below 1 is faster).

How each side is timed
- Ours: the benchmark's real (wall) time per call, as Google Benchmark
  reports it for one repetition of the benchmark (each repetition runs the
  call until about --min-time seconds have passed and divides).
- maxima: each problem in each round in a maxima process of its own (its
  time per call depends on what ran before it in the same process: a shared
  process moved some figures tenfold from run to run); after the problem's
  setup, a calibrating loop of about --min-time seconds warms it up and
  fixes n, then a for-loop of n calls stores each result in an array,
  timed by its wall clock (elapsed_real_time, which ticks in about 10 ms,
  so a loop of 0.3 s is good to a few per cent). maxima's run-time clock is
  not used: it misses the system time of its garbage collection.
- gp: likewise a gp process per problem and round, n fixed by a calibrating
  loop, the n calls timed with gettime() (gp's process time, in ms).
The statements of the SETUP tables run once, untimed, before the timing
(the input built, as the benchmarks build theirs with the clock paused).

The machine's load moves these figures a lot (maxima slows most), so the
whole sweep, ours, maxima and gp, is repeated --rounds times, the sides
interleaved, and each cell shows the median of the rounds with its range
(min-max). The load average before and after the run is printed: figures
taken above a load of about 1 are not quiet ones.

Where the other systems have no command of exactly our result, the nearest
is timed (dSolve with conditions is maxima's ode2 followed by ic2; gp has
no differential-equation solver): simplify of the 200-term sum gives its
square-free and content factorisation, which is maxima's sqfr and, in gp
(no multivariate square-free), the full factor; det gives the expanded
polynomial, which is maxima's newdet and gp's matdet. The integrals, limits
and sums are timed in maxima alone (gp has no symbolic integration, limit
or sum); maxima's definite integral across the pole of 1/x^2 ends in its
divergence error, which is caught. rSolve of a second-order recurrence is
maxima's solve_rec (its share package); gp has no counterpart. The typed
lines (bench_typed_lines) run whole through casline's line road: the text
tokenised, evaluated and the answer printed. The definite integral that
ends in our numeric back end is timed against maxima's quad_qags and gp's
intnum, which are numeric from the start.

Needs a build with the benchmarks (-DROMWRIGHT_BENCH=ON) and maxima; gp
(pari-gp) is optional (a missing gp leaves its columns empty).

Run:  python3 tools/algebra_vs_maxima.py [--build build-bench] [--rounds 5]
          [--min-time 0.3] [--only REGEX]
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess

TYPED = "bench_typed_lines"

# (label, bench program, benchmark name, maxima expression, gp expression or None)
PROBLEMS = [
    ("expand((x+y+z)^12)", "bench_expand", "BM_ExpandTrinomialPower12", "expand((x+y+z)^12)", "(x+y+z)^12"),
    ("simplify, 200 terms", "bench_simplify", "BM_SimplifyTwoHundredTerms", "sqfr(p200)", "factor(p200)"),
    ("det, symbolic 5x5", "bench_simplify", "BM_DetSymbolic5x5", "newdet(m5)", "matdet(m5)"),
    ("solve, quartic", "bench_solve", "SolveQuartic", "solve(x^4+2*x^3-13*x^2-14*x+24=0,x)", None),
    ("lim, degree 20 at inf", "bench_limit_series", "BM_LimitRationalDegree20AtInfinity", "limit(r20,x,inf)",
     None),
    ("lim, (x^20-1)/(x^19-1)", "bench_limit_series", "BM_LimitRationalDegree20AtCommonRoot",
     "limit((x^20-1)/(x^19-1),x,1)", None),
    ("series, 3 factors to 10", "bench_limit_series", "BM_SeriesOfThreeFactorsToOrder10",
     "taylor(sin(x)*cos(x)*exp(x),x,0,10)", None),
    ("diff, 200 nodes", "bench_diff", "BM_DiffTwoHundredNodes", "diff(d200,x)", None),
    # integration: ten antiderivatives and five definite integrals
    ("int 1/(x^3+1)", "bench_integrate", "BM_Antiderivative/RationalCubic", "integrate(1/(x^3+1),x)", None),
    ("int (x+3)/(x^2+2x+5)", "bench_integrate", "BM_Antiderivative/RationalQuadratic",
     "integrate((x+3)/(x^2+2*x+5),x)", None),
    ("int 1/(x^4+1)", "bench_integrate", "BM_Antiderivative/RationalQuartic", "integrate(1/(x^4+1),x)", None),
    ("int sin(x)^2", "bench_integrate", "BM_Antiderivative/SineSquared", "integrate(sin(x)^2,x)", None),
    ("int 1/(2+cos(x))", "bench_integrate", "BM_Antiderivative/HalfAngle", "integrate(1/(2+cos(x)),x)", None),
    ("int x^3*e^x", "bench_integrate", "BM_Antiderivative/CubeTimesExp", "integrate(x^3*exp(x),x)", None),
    ("int x*ln(x)", "bench_integrate", "BM_Antiderivative/XTimesLn", "integrate(x*log(x),x)", None),
    ("int x^2*sin(x)", "bench_integrate", "BM_Antiderivative/SquareTimesSine", "integrate(x^2*sin(x),x)", None),
    ("int sqrt(1-x^2)", "bench_integrate", "BM_Antiderivative/RootOfOneMinusSquare", "integrate(sqrt(1-x^2),x)",
     None),
    ("int sqrt(x^2+1)", "bench_integrate", "BM_Antiderivative/RootOfSquarePlusOne", "integrate(sqrt(x^2+1),x)",
     None),
    ("int x^2, 0..1", "bench_integrate", "BM_Definite/SquareOverUnit", "integrate(x^2,x,0,1)", None),
    ("int 1/(x^2+1), 0..1", "bench_integrate", "BM_Definite/ArctanOverUnit", "integrate(1/(x^2+1),x,0,1)", None),
    ("int abs(x), -2..3", "bench_integrate", "BM_Definite/AbsSplit", "integrate(abs(x),x,-2,3)", None),
    # maxima reports the divergence as an error, caught so the run goes on
    ("int 1/x^2, -1..1", "bench_integrate", "BM_Definite/PoleInside", "errcatch(integrate(1/x^2,x,-1,1))", None),
    ("int e^-x, 0..inf", "bench_integrate", "BM_Definite/Improper", "integrate(exp(-x),x,0,inf)", None),
    ("rSolve, second order", "bench_rsolve", "RSolveSecondOrder",
     "solve_rec(a[n+2]=a[n+1]+a[n], a[n], a[0]=0, a[1]=1)", None),
    ("dSolve, 2nd order, y(0), y'(0)", "bench_dsolve", "DSolveSecondOrderWithConditions",
     "ic2(ode2('diff(y,x,2)+3*'diff(y,x)+2*y=%e^x, y, x), x=0, y=1, 'diff(y,x)=0)", None),
    # typed lines found slow beside maxima
    ("int sin(x)^3*cos(x)^2", TYPED, "BM_TypedLine/SineCubeCosineSquare", "integrate(sin(x)^3*cos(x)^2,x)", None),
    ("diff of a rational, 3rd", TYPED, "BM_TypedLine/ThirdDerivativeOfRational", "diff((x^2+1)/(x^3-x+2),x,3)",
     None),
    ("taylor tan to 11", TYPED, "BM_TypedLine/TaylorTanOrder11", "taylor(tan(x),x,0,11)", None),
    ("gcd, bivariate degree 9", TYPED, "BM_TypedLine/GcdBivariateDegree9",
     "gcd(expand((x^2+x*y-1)^2*(x-2*y+3)^3*(x+y^2)),expand((x^2+x*y-1)^2*(x-2*y+3)^2*(x^2-y+2)))",
     "gcd((x^2+x*y-1)^2*(x-2*y+3)^3*(x+y^2),(x^2+x*y-1)^2*(x-2*y+3)^2*(x^2-y+2))"),
    ("factor, bivariate", TYPED, "BM_TypedLine/FactorBivariate",
     "factor(expand((x^2*y+3*x-y^2+1)*(x^3-2*x*y^2+y+4)))", "factor((x^2*y+3*x-y^2+1)*(x^3-2*x*y^2+y+4))"),
    ("inverse, integer 5x5", TYPED, "BM_TypedLine/InverseInteger5x5",
     "invert(matrix([2,1,0,3,1],[1,3,2,0,4],[0,2,4,1,1],[3,0,1,5,2],[1,1,2,2,6]))",
     "[2,1,0,3,1;1,3,2,0,4;0,2,4,1,1;3,0,1,5,2;1,1,2,2,6]^-1"),
    ("factor 998244353*1e9+7", TYPED, "BM_TypedLine/FactorTwoLargePrimes", "factor(998244353*1000000007)",
     "factor(998244353*1000000007)"),
    # everyday problems
    ("factor, degree 12", TYPED, "BM_TypedLine/FactorDegree12",
     "factor(expand((x^3-2*x+5)*(x^4+3*x^3-x+2)*(x^5-x^2+4*x-3)))",
     "factor((x^3-2*x+5)*(x^4+3*x^3-x+2)*(x^5-x^2+4*x-3))"),
    ("gcd, degree 20", TYPED, "BM_TypedLine/GcdDegree20",
     "gcd(expand((x^8-3*x^5+2*x^3-x+7)*(x^12+x^7-4*x^4+2*x^2-5)),"
     "expand((x^8-3*x^5+2*x^3-x+7)*(2*x^12-x^9+3*x^5+x-1)))",
     "gcd((x^8-3*x^5+2*x^3-x+7)*(x^12+x^7-4*x^4+2*x^2-5),(x^8-3*x^5+2*x^3-x+7)*(2*x^12-x^9+3*x^5+x-1))"),
    ("inverse, numeric 4x4", TYPED, "BM_TypedLine/InverseNumeric4x4",
     "invert(matrix([2,1,0,3],[1,3,2,0],[0,2,4,1],[3,0,1,5]))", "[2,1,0,3;1,3,2,0;0,2,4,1;3,0,1,5]^-1"),
    ("inverse, symbolic 3x3", TYPED, "BM_TypedLine/InverseSymbolic3x3", "invert(matrix([a,b,c],[d,p,q],[r,s,t]))",
     "[a,b,c;d,p,q;r,s,t]^-1"),
    ("solve 3x3, parameter", TYPED, "BM_TypedLine/SolveLinear3x3WithParameter",
     "linsolve([x+y+z=a,x-y+2*z=1,2*x+y-z=3],[x,y,z])", "matsolve([1,1,1;1,-1,2;2,1,-1],[a;1;3])"),
    ("lim sin(3x)/x, 0", TYPED, "BM_TypedLine/LimitSineRatio", "limit(sin(3*x)/x,x,0)", None),
    ("lim (1+2/x)^x, inf", TYPED, "BM_TypedLine/LimitCompoundInterest", "limit((1+2/x)^x,x,inf)", None),
    ("lim (sqrt(x+1)-1)/x, 0", TYPED, "BM_TypedLine/LimitRootDifference", "limit((sqrt(x+1)-1)/x,x,0)", None),
    ("int x*cos(x)", TYPED, "BM_TypedLine/ByPartsCosine", "integrate(x*cos(x),x)", None),
    ("int x^2*ln(x)", TYPED, "BM_TypedLine/ByPartsLog", "integrate(x^2*log(x),x)", None),
    ("int x*cos(x^2)", TYPED, "BM_TypedLine/Substitution", "integrate(x*cos(x^2),x)", None),
    ("int e^(-x^2), 0..1", TYPED, "BM_TypedLine/DefiniteNumeric", "quad_qags(exp(-x^2),x,0,1)",
     "intnum(x=0,1,exp(-x^2))"),
    ("sum k^3+2k, 1..n", TYPED, "BM_TypedLine/SumOfPolynomial", "ev(sum(k^3+2*k,k,1,n),simpsum)", None),
]

_M5 = "[" + ";".join(",".join("%s%d" % (r, c) for c in range(1, 6)) for r in "abcdf") + "]"

# label -> maxima statements run once before the timing
MAXIMA_SETUP = {
    "simplify, 200 terms": "p200: expand(sum((i+1)*x^i, i, 0, 19) * sum((j+1)*y^j, j, 0, 9))",
    "det, symbolic 5x5": "m5: matrix(%s)" % ",".join(
        "[" + ",".join("%s%d" % (r, c) for c in range(1, 6)) + "]" for r in "abcdf"),
    "lim, degree 20 at inf": "r20: sum((k+1)*x^k,k,0,20)/sum((k+2)*x^k,k,0,20)",
    "diff, 200 nodes": "d200: sum(k*x^k*sin(k*x)*exp(x/k)*cos(x+k),k,1,10)",
    "rSolve, second order": "load(solve_rec)",
}

# label -> gp statements run once before the timing
GP_SETUP = {
    "simplify, 200 terms": "p200 = sum(i=0,19,(i+1)*x^i) * sum(j=0,9,(j+1)*y^j)",
    "det, symbolic 5x5": "m5 = %s" % _M5,
}


def load_average():
    try:
        with open("/proc/loadavg") as f:
            return f.read().split()[0]
    except OSError:
        return "?"


def ours(build, problems, min_time):
    """Seconds per call of each problem in one repetition; None where the
    program is missing or the benchmark failed."""
    by_program = {}
    for k, (_, program, name, _, _) in enumerate(problems):
        by_program.setdefault(program, []).append((k, name))
    times = [None] * len(problems)
    for program, entries in by_program.items():
        path = os.path.join(build, "bin", program)
        if not os.path.exists(path):
            continue
        pattern = "^(%s)$" % "|".join(re.escape(name) for _, name in entries)
        out = subprocess.run([path, "--benchmark_filter=" + pattern, "--benchmark_format=json",
                              "--benchmark_min_time=%g" % min_time], capture_output=True, text=True).stdout
        try:
            results = {b["name"]: b for b in json.loads(out)["benchmarks"]}
        except (ValueError, KeyError):
            continue
        for k, name in entries:
            bench = results.get(name)
            if bench is None or "error_occurred" in bench:
                continue
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[bench["time_unit"]]
            times[k] = bench["real_time"] * scale
    return times


def maxima_time(expr, setup, min_time):
    """Seconds per call in a maxima of its own: the setup, a calibrating loop
    that runs until min_time seconds have passed (it also warms maxima up),
    then n calls in a for-loop storing each result, by the wall clock."""
    lines = ["display2d:false$"] + (["%s$" % setup] if setup else [])
    lines.append("block([zz_count:0, zz_start:elapsed_real_time()], while elapsed_real_time() - zz_start < %g do "
                 "(%s, zz_count:zz_count+1), zz_n:zz_count)$" % (min_time, expr))
    lines.append("block([zz_start, zz_results:make_array(any, zz_n)], zz_start:elapsed_real_time(), "
                 "for zz_i:0 thru zz_n - 1 do zz_results[zz_i]:(%s), "
                 "print(\"T\", (elapsed_real_time() - zz_start) / zz_n))$" % expr)
    out = subprocess.run(["maxima", "--very-quiet", "--batch-string", "\n".join(lines)], capture_output=True,
                         text=True).stdout
    match = re.search(r"^T (\S+)\s*$", out, re.M)
    return float(match.group(1)) if match else None


def gp_time(setup, expr, min_time):
    """Seconds per call in a gp of its own: a calibrating loop by the wall
    clock, then n calls timed by gettime()."""
    if shutil.which("gp") is None:
        return None
    lines = ["default(parisize, 64000000);"] + ([setup + ";"] if setup else [])
    lines.append("my(zz_start = getwalltime(), zz_count = 0); while(getwalltime() - zz_start < %d, %s; zz_count++); "
                 "zz_n = zz_count;" % (int(min_time * 1000), expr))
    lines.append("my(zz_result); gettime(); for(zz_i = 1, zz_n, zz_result = %s); "
                 "printf(\"T %%.6f\\n\", gettime() * 1000. / zz_n);" % expr)
    out = subprocess.run(["gp", "-q", "-f"], input="\n".join(lines) + "\n", capture_output=True,
                         text=True).stdout
    match = re.search(r"^T (\S+)\s*$", out, re.M)
    return float(match.group(1)) * 1e-6 if match else None  # printed in microseconds


def summary(samples):
    values = [s for s in samples if s is not None]
    if not values:
        return None
    return statistics.median(values), min(values), max(values)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build-bench", help="build folder with the benchmarks")
    parser.add_argument("--rounds", type=int, default=5, help="repeats of the whole sweep")
    parser.add_argument("--min-time", type=float, default=0.3, help="seconds each timing runs for")
    parser.add_argument("--only", default="", help="regular expression: problems whose label matches")
    args = parser.parse_args()

    problems = [p for p in PROBLEMS if re.search(args.only, p[0])]

    print("load average before: %s" % load_average())
    mine, theirs, paris = [[] for _ in problems], [[] for _ in problems], [[] for _ in problems]
    for _ in range(args.rounds):
        for k, t in enumerate(ours(args.build, problems, args.min_time)):
            mine[k].append(t)
        for k, (label, _, _, maxima_expr, gp_expr) in enumerate(problems):
            theirs[k].append(maxima_time(maxima_expr, MAXIMA_SETUP.get(label), args.min_time))
            if gp_expr:
                paris[k].append(gp_time(GP_SETUP.get(label), gp_expr, args.min_time))
    print("load average after: %s" % load_average())
    print("%d rounds; each cell: median (min-max) in microseconds; ratios of the medians" % args.rounds)

    def shown(s):
        return "%26s" % ("%.1f (%.1f-%.1f)" % tuple(x * 1e6 for x in s)) if s else "%26s" % "-"

    def ratio(a, b):
        return "%8.2f" % (a[0] / b[0]) if a and b and b[0] > 0 else "%8s" % "-"

    print("%-28s %26s %26s %26s %8s %8s" % ("problem", "ours", "maxima", "gp", "/maxima", "/gp"))
    for k, problem in enumerate(problems):
        a, b, c = summary(mine[k]), summary(theirs[k]), summary(paris[k])
        print("%-28s %s %s %s %s %s" % (problem[0], shown(a), shown(b), shown(c), ratio(a, b), ratio(a, c)))


if __name__ == "__main__":
    main()
