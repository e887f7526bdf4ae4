#!/usr/bin/env python3
"""Oracle vectors for the statistics distributions in their far tails and
at large parameters, from mpmath at 40 digits (no double arithmetic
anywhere in the chain):

- TCritical C df: the critical values of Student's t for levels up to
  0.999999 and df from 1 to 1000 (whole and fractional), the quantile found
  by bisection on the regularized incomplete beta
  P(T > t) = I_{df/(df+t^2)}(df/2, 1/2) / 2;
- BinomialPD/BinomialCD x n p and PoissonPD/PoissonCD x mu for n and mu
  from 1E6 to 1E13, at the mean and 1, 3 and 8 standard deviations away,
  summed or evaluated with exact log-gamma;
- ChiPD/ChiCD for df from 1E4 to 1E13, FPD/FCD and TCD for df up to
  2E6 (and the normal branch above), and TCritical for df from 1E4 to 1E9,
  at and around the centre: mpmath's hypergeometric series do not converge
  at these parameters, so these rows come from R (pchisq, pf, pt, qt,
  dchisq, df), whose incomplete gamma and beta use asymptotic expansions
  there; the densities come from mpmath at 40 digits.

Writes backup/apps/statistics/calc/tests/data/far_tails.txt (and the large
degrees of freedom to large_df.txt) in the format
of stats_oracle.py (NAME ARG ... = EXPECTED ... TOL; "rel" before a
relative tolerance).

Run: python3 tools/oracles/stats_far_tail_oracle.py [large-df | far-tails]
"""
import os
import subprocess
import sys

import mpmath as mp

mp.mp.dps = 40

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "backup/apps/statistics/calc/tests/data/far_tails.txt")
OUT_LARGE_DF = os.path.join(ROOT, "backup/apps/statistics/calc/tests/data/large_df.txt")


def num(v):
    """A decimal real of at most 13 significant digits as text."""
    return mp.nstr(mp.mpf(v), 17, strip_zeros=True).replace("e+", "e")


def whole13(x):
    """A whole number rounded to the 13 significant digits of a decimal real."""
    return mp.mpf(mp.nstr(mp.floor(x), 13, strip_zeros=False, min_fixed=-mp.inf, max_fixed=mp.inf))


def t_upper(t, df):
    return mp.betainc(df / 2, mp.mpf(1) / 2, 0, df / (df + t * t), regularized=True) / 2


def t_quantile(q, df):
    lo, hi = mp.mpf(0), mp.mpf(1)
    while t_upper(hi, df) > q:
        hi *= 2
    for _ in range(160):
        mid = (lo + hi) / 2
        if t_upper(mid, df) > q:
            lo = mid
        else:
            hi = mid
    return (lo + hi) / 2


def binom_pd(x, n, p):
    return mp.exp(mp.loggamma(n + 1) - mp.loggamma(x + 1) - mp.loggamma(n - x + 1) + x * mp.log(p) +
                  (n - x) * mp.log1p(-p))


def binom_cd(x, n, p):
    """P(X <= x) as the sum of the smaller side's terms from x outward, each
    from the one before by the ratio of neighbours, at 40 digits."""
    q = 1 - p
    lower = x < n * p
    k = x if lower else x + 1
    term = binom_pd(k, n, p)
    total = term
    while True:
        if lower:
            if k == 0:
                break
            term *= k / (n - k + 1) * (q / p)
            k -= 1
        else:
            if k == n:
                break
            term *= (n - k) / (k + 1) * (p / q)
            k += 1
        if term < total * mp.mpf("1e-30"):
            break
        total += term
    return total if lower else 1 - total


def pois_pd(x, mu):
    return mp.exp(-mu + x * mp.log(mu) - mp.loggamma(x + 1))


def pois_cd(x, mu):
    # Q(x + 1, mu) = P(X <= x)
    return mp.gammainc(x + 1, mu, mp.inf, regularized=True)


def prob_line(name, args, value):
    if value < mp.mpf("1e-99"):
        tol = "1e-99"
        value = mp.mpf(0) if value < mp.mpf("1e-99") else value
        return f"{name} {' '.join(args)} = {num(value)} {tol}"
    tol = "rel 1e-9" if value < 0.5 else "1e-11"
    return f"{name} {' '.join(args)} = {num(value)} {tol}"


def r_values(expressions):
    """Each R expression's value, to 17 significant digits."""
    script = "\n".join(f"cat(sprintf('%.17g', {e}), '\\n')" for e in expressions)
    out = subprocess.run(["R", "--vanilla", "--slave"], input=script, check=True, capture_output=True,
                         text=True).stdout
    return [mp.mpf(v) for v in out.split()]


def even13(x):
    """An even whole number of at most 13 significant digits near x (its
    half is then exact in 13 digits too)."""
    v = whole13(x)
    digits = max(int(mp.floor(mp.log10(v))) - 12, 0)
    unit = mp.mpf(10) ** digits
    return v if int(v / unit) % 2 == 0 else v + unit


def r13(x):
    return mp.mpf(mp.nstr(x, 13))


def large_df_lines():
    """(name, args, R expression or mpmath value, tolerance kind) rows."""
    rows = []
    for exponent in range(4, 14):
        df = mp.mpf(10) ** exponent
        sd = mp.sqrt(2 * df)
        for k in (-3, -1, 0, 1, 3):
            x = even13(df + k * sd)
            rows.append(("ChiCD", ["0", num(x), num(df)], f"pchisq({num(x)}, {num(df)})"))
        x = even13(df + sd)
        a = df / 2
        rows.append(("ChiPD", [num(x), num(df)],
                     mp.exp(-x / 2 + (a - 1) * mp.log(x) - a * mp.log(2) - mp.loggamma(a))))
    for x, df in (("1000002000000", "1e12"), ("10000010000000", "1e13"), ("100000500000", "1e11"),
                  ("10000050000", "1e10"), ("1000050000", "1e9"), ("1002000", "1e6")):
        rows.append(("ChiCD", ["0", x, df], f"pchisq({x}, {df})"))
    for d1, d2 in (("1e4", "1e4"), ("1e6", "1e6"), ("2e6", "2e6"), ("3", "2e6"), ("2e6", "5"), ("1e5", "2e6"),
                   ("1000", "1000")):
        spread = mp.sqrt(2 / mp.mpf(d1) + 2 / mp.mpf(d2))
        for k in (-3, -1, 0, 1, 3):
            f = r13(1 + k * spread)
            if f <= 0:
                continue
            rows.append(("FCD", ["0", num(f), d1, d2], f"pf({num(f)}, {d1}, {d2})"))
            rows.append(("FCD", [num(f), "inf", d1, d2], f"pf({num(f)}, {d1}, {d2}, lower.tail=FALSE)"))
        f = r13(1 + spread)
        a, b = mp.mpf(d1) / 2, mp.mpf(d2) / 2
        rows.append(("FPD", [num(f), d1, d2],
                     mp.exp(a * mp.log(2 * a) + b * mp.log(2 * b) + (a - 1) * mp.log(f) - (a + b) * mp.log(2 * a * f + 2 * b) -
                            mp.loggamma(a) - mp.loggamma(b) + mp.loggamma(a + b))))
    rows.append(("FCD", ["1", "2", "3", "2e6"], "pf(2, 3, 2e6) - pf(1, 3, 2e6)"))
    rows.append(("FCD", ["1.002", "inf", "2e6", "2e6"], "pf(1.002, 2e6, 2e6, lower.tail=FALSE)"))
    rows.append(("FCD", ["1.003", "inf", "1e6", "1e6"], "pf(1.003, 1e6, 1e6, lower.tail=FALSE)"))
    for df in ("1e4", "1e5", "1e6", "1999999.5", "2e6", "3e6"):
        for t in ("0.5", "1.96", "3", "5"):
            rows.append(("TCD", [t, "1e99", df], f"pt({t}, {df}, lower.tail=FALSE)"))
        rows.append(("TCD", ["-1", "2", df], f"pt(2, {df}) - pt(-1, {df})"))
    return rows


def main():
    lines = ["# Student's t critical values: levels up to 0.999999, df 1 to 1000"]
    levels = ["0.9", "0.95", "0.99", "0.999", "0.9999", "0.99999", "0.999999"]
    dfs = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25, 30, 40, 60, 100, 250,
           499, 500, 1000, "2.5", "7.3", "10.5", "15.7", "123.4"]
    for c in levels:
        cm = mp.mpf(c)
        for df in dfs:
            t = t_quantile((1 - cm) / 2, mp.mpf(df))
            tol = "rel 1e-10" if mp.mpf(df) < 2000000 else "rel 2e-9"
            lines.append(f"TCritical {c} {df} = {num(-t)} {num(t)} {tol}")
    lines.append("# Binomial at large n: mean, 1, 3 and 8 standard deviations either side")
    for exponent in range(6, 14):
        for lead in (1, 3):
            n = mp.mpf(lead) * mp.mpf(10) ** exponent
            for p in ("0.5", "0.3", "0.01"):
                pm = mp.mpf(p)
                mean = n * pm
                sd = mp.sqrt(n * pm * (1 - pm))
                for k in (-8, -3, -1, 0, 1, 3, 8):
                    x = whole13(mean + k * sd)
                    args = [num(x), num(n), p]
                    lines.append(prob_line("BinomialPD", args, binom_pd(x, n, pm)))
                    # Summing the terms takes about 10 standard deviations'
                    # worth: up to n = 3E8 here.
                    if exponent <= 8:
                        lines.append(prob_line("BinomialCD", args, binom_cd(x, n, pm)))
            if p == "0.5" and lead == 1:
                # By symmetry, P(X <= n/2) = (1 + P(X = n/2))/2 for even n.
                half = n / 2
                lines.append(prob_line("BinomialCD", [num(half), num(n), "0.5"], (1 + binom_pd(half, n, mp.mpf("0.5"))) / 2))
    lines.append("# Poisson at large mu: mean, 1, 3 and 8 standard deviations either side")
    for exponent in range(6, 14):
        for mu_text in (f"1e{exponent}", f"3.5e{exponent}"):
            mu = mp.mpf(mu_text)
            sd = mp.sqrt(mu)
            for k in (-8, -3, -1, 0, 1, 3, 8):
                x = whole13(mu + k * sd)
                args = [num(x), mu_text]
                lines.append(prob_line("PoissonPD", args, pois_pd(x, mu)))
                # mpmath's incomplete gamma takes tens of seconds from 1E12
                # on: there the middle alone.
                if exponent <= 11 or k == 0:
                    lines.append(prob_line("PoissonCD", args, pois_cd(x, mu)))
    lines.append("# The cases that came out wrong before")
    lines.append(prob_line("PoissonPD", ["1e12", "1e12"], pois_pd(mp.mpf("1e12"), mp.mpf("1e12"))))
    lines.append(prob_line("PoissonPD", ["1000031622", "1e9"], pois_pd(mp.mpf(1000031622), mp.mpf("1e9"))))
    lines.append(prob_line("BinomialPD", ["5e11", "1e12", "0.5"], binom_pd(mp.mpf("5e11"), mp.mpf("1e12"), mp.mpf("0.5"))))
    lines.append(prob_line("BinomialCD", ["5e9", "1e10", "0.5"], (1 + binom_pd(mp.mpf("5e9"), mp.mpf("1e10"), mp.mpf("0.5"))) / 2))
    # n odd: P(X <= (n - 1)/2) is exactly one half.
    lines.append(prob_line("BinomialCD", ["4999999999999", "9999999999999", "0.5"], mp.mpf("0.5")))
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{len(lines)} lines to {OUT}")


def main_large_df():
    lines = ["# Chi-square, F and t at large degrees of freedom"]
    rows = large_df_lines()
    exprs = [r[2] for r in rows if isinstance(r[2], str)]
    values = iter(r_values(exprs))
    for name, args, source in rows:
        value = next(values) if isinstance(source, str) else source
        if name.endswith("PD"):
            # A density above 1 is checked to relative digits.
            lines.append(f"{name} {' '.join(args)} = {num(value)} rel 1e-10")
        else:
            lines.append(prob_line(name, args, value))
    lines.append("# t critical values at large df, from R's qt; from df 2E6 on the quantile is the")
    lines.append("# normal one corrected for df, and the normal quantile of 1E-6 carries about 1E-9")
    crit = [(c, df) for c in ("0.95", "0.999999") for df in ("1e4", "1e6", "1999999", "2e6", "2000001", "1e7", "1e9")]
    for (c, df), t in zip(crit, r_values([f"qt(1 - (1 - {c}) / 2, {df})" for c, df in crit])):
        tol = "rel 1e-10" if mp.mpf(df) < 2000000 else "rel 2e-9"
        lines.append(f"TCritical {c} {df} = {num(-t)} {num(t)} {tol}")
    with open(OUT_LARGE_DF, "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"{len(lines)} lines to {OUT_LARGE_DF}")


if __name__ == "__main__":
    # "large-df" alone writes only large_df.txt (the far tails take minutes);
    # "far-tails" alone writes only far_tails.txt (large_df.txt needs R).
    if sys.argv[1:] != ["large-df"]:
        main()
    if sys.argv[1:] != ["far-tails"]:
        main_large_df()
