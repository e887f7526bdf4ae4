#!/usr/bin/env python3
"""Times the algebra engine's benchmarks against maxima and pari-gp on the
same problems and prints the ratios (ours / theirs; below 1 is faster).

Each problem names a benchmark of bench/ (program and benchmark name) and
the same computation in maxima's syntax; PARI gives it in gp's syntax where
gp has one, and the SETUP tables the statements each side runs once before
timing (the input built, untimed, as the benchmarks build theirs with the
clock paused). Our time is the benchmark's mean time per call; maxima's and
gp's are measured in one run of each that repeats the computation until a
second has passed and divides by the count, so start-up is not counted.

Where the other systems have no command of exactly our result, the nearest
is timed (dSolve with conditions is maxima's ode2 followed by ic2; gp has
no differential-equation solver): simplify of the 200-term sum gives its square-free and content
factorisation, which is maxima's sqfr and, in gp (no multivariate
square-free), the full factor; det gives the expanded polynomial, which is
maxima's newdet and gp's matdet. The integrals are timed in maxima alone
(gp has no symbolic integration); maxima's definite integral across the
pole of 1/x^2 ends in its divergence error, which is caught.

Needs a build with the benchmarks (-DROMWRIGHT_BENCH=ON), maxima and gp
(a missing gp leaves its columns empty).

Run:  python3 tools/algebra_vs_maxima.py [build folder, default build]
"""

import json
import os
import re
import shutil
import subprocess
import sys

# (label, bench program, benchmark name, maxima expression)
PROBLEMS = [
    ("expand((x+y+z)^12)", "bench_expand", "BM_ExpandTrinomialPower12", "expand((x+y+z)^12)"),
    ("simplify, 200 terms", "bench_simplify", "BM_SimplifyTwoHundredTerms", "sqfr(p200)"),
    ("det, symbolic 5x5", "bench_simplify", "BM_DetSymbolic5x5", "newdet(m5)"),
    ("solve, quartic", "bench_solve", "SolveQuartic", "solve(x^4+2*x^3-13*x^2-14*x+24=0,x)"),
    ("lim, degree 20 at inf", "bench_limit_series", "BM_LimitRationalDegree20AtInfinity", "limit(r20,x,inf)"),
    ("lim, (x^20-1)/(x^19-1)", "bench_limit_series", "BM_LimitRationalDegree20AtCommonRoot",
     "limit((x^20-1)/(x^19-1),x,1)"),
    ("series, 3 factors to 10", "bench_limit_series", "BM_SeriesOfThreeFactorsToOrder10",
     "taylor(sin(x)*cos(x)*exp(x),x,0,10)"),
    ("diff, 200 nodes", "bench_diff", "BM_DiffTwoHundredNodes", "diff(d200,x)"),
    # integration: ten antiderivatives and five definite integrals
    ("int 1/(x^3+1)", "bench_integrate", "BM_Antiderivative/RationalCubic", "integrate(1/(x^3+1),x)"),
    ("int (x+3)/(x^2+2x+5)", "bench_integrate", "BM_Antiderivative/RationalQuadratic",
     "integrate((x+3)/(x^2+2*x+5),x)"),
    ("int 1/(x^4+1)", "bench_integrate", "BM_Antiderivative/RationalQuartic", "integrate(1/(x^4+1),x)"),
    ("int sin(x)^2", "bench_integrate", "BM_Antiderivative/SineSquared", "integrate(sin(x)^2,x)"),
    ("int 1/(2+cos(x))", "bench_integrate", "BM_Antiderivative/HalfAngle", "integrate(1/(2+cos(x)),x)"),
    ("int x^3*e^x", "bench_integrate", "BM_Antiderivative/CubeTimesExp", "integrate(x^3*exp(x),x)"),
    ("int x*ln(x)", "bench_integrate", "BM_Antiderivative/XTimesLn", "integrate(x*log(x),x)"),
    ("int x^2*sin(x)", "bench_integrate", "BM_Antiderivative/SquareTimesSine", "integrate(x^2*sin(x),x)"),
    ("int sqrt(1-x^2)", "bench_integrate", "BM_Antiderivative/RootOfOneMinusSquare", "integrate(sqrt(1-x^2),x)"),
    ("int sqrt(x^2+1)", "bench_integrate", "BM_Antiderivative/RootOfSquarePlusOne", "integrate(sqrt(x^2+1),x)"),
    ("int x^2, 0..1", "bench_integrate", "BM_Definite/SquareOverUnit", "integrate(x^2,x,0,1)"),
    ("int 1/(x^2+1), 0..1", "bench_integrate", "BM_Definite/ArctanOverUnit", "integrate(1/(x^2+1),x,0,1)"),
    ("int abs(x), -2..3", "bench_integrate", "BM_Definite/AbsSplit", "integrate(abs(x),x,-2,3)"),
    # maxima reports the divergence as an error, caught so the run goes on
    ("int 1/x^2, -1..1", "bench_integrate", "BM_Definite/PoleInside", "errcatch(integrate(1/x^2,x,-1,1))"),
    ("int e^-x, 0..inf", "bench_integrate", "BM_Definite/Improper", "integrate(exp(-x),x,0,inf)"),
    ("dSolve, 2nd order, y(0), y'(0)", "bench_dsolve", "DSolveSecondOrderWithConditions",
     "ic2(ode2('diff(y,x,2)+3*'diff(y,x)+2*y=%e^x, y, x), x=0, y=1, 'diff(y,x)=0)"),
]

_M5 = "[" + ";".join(",".join("%s%d" % (r, c) for c in range(1, 6)) for r in "abcdf") + "]"

# label -> maxima statements run once before the timing
MAXIMA_SETUP = {
    "simplify, 200 terms": "p200: expand(sum((i+1)*x^i, i, 0, 19) * sum((j+1)*y^j, j, 0, 9))",
    "det, symbolic 5x5": "m5: matrix(%s)" % ",".join(
        "[" + ",".join("%s%d" % (r, c) for c in range(1, 6)) + "]" for r in "abcdf"),
    "lim, degree 20 at inf": "r20: sum((k+1)*x^k,k,0,20)/sum((k+2)*x^k,k,0,20)",
    "diff, 200 nodes": "d200: sum(k*x^k*sin(k*x)*exp(x/k)*cos(x+k),k,1,10)",
}

# label -> (gp statements run once before the timing, gp expression)
PARI = {
    "expand((x+y+z)^12)": ("", "(x+y+z)^12"),
    "simplify, 200 terms": ("p200 = sum(i=0,19,(i+1)*x^i) * sum(j=0,9,(j+1)*y^j)", "factor(p200)"),
    "det, symbolic 5x5": ("m5 = %s" % _M5, "matdet(m5)"),
}


def ours(build, program, name):
    path = os.path.join(build, "bin", program)
    if not os.path.exists(path):
        return None
    out = subprocess.run([path, "--benchmark_filter=^%s$" % re.escape(name), "--benchmark_format=json"], capture_output=True,
                         text=True, check=True).stdout
    for bench in json.loads(out)["benchmarks"]:
        if bench["name"] == name and "error_occurred" not in bench:
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[bench["time_unit"]]
            return bench["real_time"] * scale
    return None


def maxima_times(expressions, setups=()):
    # Definite integrals must not stop to ask about signs.
    lines = ["display2d:false$", "assume(x > -10)$"] + ["%s$" % setup for setup in setups]
    for k, expr in enumerate(expressions):
        lines.append("block([n:0, t0:elapsed_real_time()], while elapsed_real_time() - t0 < 1.0 do "
                     "(%s, n:n+1), print(\"T%d\", (elapsed_real_time() - t0) / n))$" % (expr, k))
    out = subprocess.run(["maxima", "--very-quiet", "--batch-string", "\n".join(lines)], capture_output=True,
                         text=True, check=True).stdout
    times = {}
    for match in re.finditer(r"^T(\d+) (\S+)\s*$", out, re.M):
        times[int(match.group(1))] = float(match.group(2))
    return [times.get(k) for k in range(len(expressions))]


def gp_times(problems):
    """Seconds per call of each (setup, expression) in one gp run; None where
    a problem has none or gp is missing."""
    if shutil.which("gp") is None:
        return [None] * len(problems)
    lines = ["default(parisize, 64000000);"]
    for k, problem in enumerate(problems):
        if problem is None:
            continue
        setup, expr = problem
        if setup:
            lines.append(setup + ";")
        lines.append("my(t0 = getwalltime(), n = 0); while(getwalltime() - t0 < 1000, %s; n++); "
                     "printf(\"T%d %%.3f\\n\", (getwalltime() - t0) * 1000. / n);" % (expr, k))
    out = subprocess.run(["gp", "-q", "-f"], input="\n".join(lines) + "\n", capture_output=True, text=True,
                         check=True).stdout
    times = {}
    for match in re.finditer(r"^T(\d+) (\S+)\s*$", out, re.M):
        times[int(match.group(1))] = float(match.group(2)) * 1e-6  # printed in microseconds
    return [times.get(k) for k in range(len(problems))]


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build"
    theirs = maxima_times([p[3] for p in PROBLEMS], [MAXIMA_SETUP[p[0]] for p in PROBLEMS if p[0] in MAXIMA_SETUP])
    paris = gp_times([PARI.get(p[0]) for p in PROBLEMS])
    print("%-28s %12s %12s %12s %8s %8s" % ("problem", "ours (us)", "maxima (us)", "gp (us)", "/maxima", "/gp"))
    for (label, program, name, _), their, pari in zip(PROBLEMS, theirs, paris):
        mine = ours(build, program, name)
        shown = lambda t: "%12.1f" % (t * 1e6) if t else "%12s" % "-"
        ratio = lambda a, b: "%8.2f" % (a / b) if a and b else "%8s" % "-"
        print("%-28s %s %s %s %s %s" % (label, shown(mine), shown(their), shown(pari), ratio(mine, their),
                                         ratio(mine, pari)))


if __name__ == "__main__":
    main()
