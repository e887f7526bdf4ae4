#!/usr/bin/python3
"""Times R (Rscript, r-base-core) on the work of bench/bench_stats.cpp and
prints our times beside R's with the ratios. Our times come from a run of
the bench_stats program (built with -DROMWRIGHT_BENCH=ON); pass its path
as the first argument (default build-bench/bin/bench_stats).

R does the same statistics in one run: mean, sum, sum of squares, both
deviations, quantiles, min, max and the modes of 9,999 values; lm with its
summary; lm(Y ~ A*B) with sum contrasts and drop1 F tests on 5×6 levels,
4 observations per cell; loops of 10,000 pnorm, pt (df 7) and pbinom
(n 50) calls.
"""
import json
import os
import subprocess
import sys

R_SCRIPT = r'''
i <- 0:9998
x <- (i %% 97) + i / 1000
y <- 3.5 * x + 2 + sin(i) * 4
t <- function(f, reps) { s <- proc.time()[["elapsed"]]; for (k in 1:reps) f(); (proc.time()[["elapsed"]] - s) / reps * 1000 }
onevar <- function() { n <- length(x); m <- mean(x); s <- sum(x); s2 <- sum(x^2); sdn <- sqrt(sum((x-m)^2)/n);
  sd1 <- sd(x); q <- quantile(x, c(.25,.5,.75), type=2); r <- range(x); tb <- table(x); md <- names(tb)[tb == max(tb)] }
linreg <- function() summary(lm(y ~ x))
A <- factor(rep(1:5, each=24)); B <- factor(rep(rep(1:6, each=4), 5))
Y <- 10 + as.numeric(A) - 1 + 0.5 * (as.numeric(B) - 1) + cos((as.numeric(A)-1)*24 + (as.numeric(B)-1)*4 + rep(0:3, 30)) * 2
options(contrasts=c("contr.sum","contr.poly"))
twoway <- function() drop1(lm(Y ~ A*B), ~., test="F")
lo <- -3 + (0:9999) * 0.0006
normcd <- function() for (v in lo) pnorm(1.5) - pnorm(v)
tcd <- function() for (v in lo) pt(1.5, 7) - pt(v, 7)
binom <- function() for (k in 0:9999) pbinom(k %% 50, 50, 0.3)
cat(sprintf('{"OneVariable": %f, "LinearRegWithMSe": %f, "TwoWayAnova": %f, "NormCD10000": %f, "TCD10000": %f, "BinomialCD10000": %f}\n',
  t(onevar, 50), t(linreg, 50), t(twoway, 50), t(normcd, 5), t(tcd, 5), t(binom, 5)))
'''

GOALS = {"OneVariable": 10, "LinearRegWithMSe": 20, "TwoWayAnova": 50, "NormCD10000": 10, "TCD10000": 10,
         "BinomialCD10000": 50}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    bench = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "build-bench/bin/bench_stats")
    ours_run = subprocess.run([bench, "--benchmark_format=json"], check=True, capture_output=True, text=True)
    ours = {b["name"].replace("BM_", ""): b["real_time"] for b in json.loads(ours_run.stdout)["benchmarks"]}
    r_run = subprocess.run(["Rscript", "-e", R_SCRIPT], check=True, capture_output=True, text=True)
    theirs = json.loads(r_run.stdout.strip().splitlines()[-1])
    print(f"{'work':<18} {'ours ms':>10} {'R ms':>10} {'ratio':>8} {'goal':>6}")
    for name, goal in GOALS.items():
        ratio = ours[name] / theirs[name] if theirs[name] > 0 else float("inf")
        print(f"{name:<18} {ours[name]:>10.2f} {theirs[name]:>10.2f} {ratio:>8.1f} {goal:>6}")


if __name__ == "__main__":
    main()
