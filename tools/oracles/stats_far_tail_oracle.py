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
  summed or evaluated with exact log-gamma.

Writes backup/apps/statistics/calc/tests/data/far_tails.txt in the format
of stats_oracle.py (NAME ARG ... = EXPECTED ... TOL; "rel" before a
relative tolerance).

Run: python3 tools/oracles/stats_far_tail_oracle.py
"""
import os

import mpmath as mp

mp.mp.dps = 40

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "backup/apps/statistics/calc/tests/data/far_tails.txt")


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


def main():
    lines = ["# Student's t critical values: levels up to 0.999999, df 1 to 1000"]
    levels = ["0.9", "0.95", "0.99", "0.999", "0.9999", "0.99999", "0.999999"]
    dfs = [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 25, 30, 40, 60, 100, 250,
           499, 500, 1000, "2.5", "7.3", "10.5", "15.7", "123.4"]
    for c in levels:
        cm = mp.mpf(c)
        for df in dfs:
            t = t_quantile((1 - cm) / 2, mp.mpf(df))
            lines.append(f"TCritical {c} {df} = {num(-t)} {num(t)} rel 1e-10")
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


if __name__ == "__main__":
    main()
