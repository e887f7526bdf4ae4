#!/usr/bin/env python3
"""Writes tools/oracles/factor/integers.txt: integers whose rest after the
prime table (below 30030) is past 2^64, with SymPy's factorint, each prime
checked by isprime and the product checked to give the integer back.

Lines:  ifac <n> | <p1>^<e1> <p2>^<e2> ...   (ascending primes)
read by backup/algebra/simplify/integers/tests/cas_wide_factor.cpp, which
factors each n completely and compares the pairs.

Families: primes of 20 to 120 digits (10^25+13 once ran the wheel past a
minute), two-word semiprimes (100000000000031*100000000000067), a prime
past one word beside table primes, powers of wide primes (rho alone would
need the square root of the prime), strong pseudoprimes to the first
prime bases, and rests whose smallest factor the wheel meets early.

Run:  python3 tools/oracles/integer_factor_oracle.py
      python3 tools/oracles/integer_factor_oracle.py --check OLD NEW [N] [SECONDS]
The second form writes nothing: it runs the found lines and N (default
240) draws of the families through two caslines (one process a line, at
most SECONDS, default 5, each; two at a time), counts right, wrong and
error (a time-out is an error) in each, and lists every line right in OLD
and not in NEW.
"""
import os
import random
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

import sympy

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "factor", "integers.txt")

FOUND = [10**25 + 13, 100000000000031 * 100000000000067]
# Strong pseudoprimes to the prime bases 2 .. 37 and 2 .. 31 (composite).
PSEUDOPRIMES = [3317044064679887385961981, 318665857834031151167461]


def prime_between(rng, low, high):
    return sympy.nextprime(rng.randrange(low, high))


def draw(rng, most=14):
    """most: the digits of the smaller prime of a semiprime (rho's steps
    grow as its square root)."""
    kind = rng.randrange(6)
    if kind == 0:
        return prime_between(rng, 10**19, 10**rng.randint(20, 40))
    if kind == 1:
        return prime_between(rng, 10**8, 10**most) * prime_between(rng, 10**12, 10**rng.randint(14, 25))
    if kind == 2:
        small = 1
        for _ in range(rng.randint(1, 4)):
            small *= rng.choice([2, 3, 5, 7, 251, 257, 30029]) ** rng.randint(1, 3)
        return small * prime_between(rng, 2**64, 10**rng.randint(20, 30))
    if kind == 3:
        return prime_between(rng, 30030, 10**rng.randint(6, 12)) ** rng.randint(3, 6)
    if kind == 4:
        # the wheel meets the small factor at once: the rest then fits one word
        return prime_between(rng, 30030, 200000) * prime_between(rng, 10**15, 10**18)
    return prime_between(rng, 30030, 10**6) * prime_between(rng, 10**19, 10**24) ** rng.randint(1, 2)


def expected(n):
    pairs = sorted(sympy.factorint(n).items())
    back = 1
    for p, e in pairs:
        assert sympy.isprime(p), p
        back *= p**e
    assert back == n, n
    return pairs


def row(n):
    return "ifac %d | %s" % (n, " ".join("%d^%d" % pe for pe in expected(n)))


def shown_pairs(text):
    """casline's product (2^2×3×1000003) as ascending (prime, exponent)."""
    pairs = []
    for piece in text.replace("\u00d7", "*").split("*"):
        base, _, exponent = piece.partition("^")
        pairs.append((int(base), int(exponent or 1)))
    return pairs


def run(prog, line, seconds):
    try:
        r = subprocess.run(["taskset", "-c", "2-7", prog, "--", line], capture_output=True, text=True, timeout=seconds)
        return r.stdout.strip()
    except subprocess.TimeoutExpired:
        return "ERROR :timeout"


def check(old, new, count, seconds):
    rng = random.Random(6114)
    numbers = FOUND + PSEUDOPRIMES + [draw(rng) for _ in range(count)]
    wants = [expected(n) for n in numbers]
    verdicts = {}
    for name, prog in (("old", old), ("new", new)):
        with ThreadPoolExecutor(2) as pool:
            shown = list(pool.map(lambda n: run(prog, "factor(%d)" % n, seconds), numbers))
        verdicts[name] = []
        for want, text in zip(wants, shown):
            if not text or text.startswith("ERROR"):
                verdicts[name].append(("error", text))
                continue
            try:
                ok = shown_pairs(text) == [(int(p), e) for p, e in want]
            except ValueError:
                ok = False
            verdicts[name].append(("right" if ok else "wrong", text))
        counts = {v: sum(1 for w, _ in verdicts[name] if w == v) for v in ("right", "wrong", "error")}
        print(name, "right %(right)d wrong %(wrong)d error %(error)d" % counts, flush=True)
    regressions = 0
    for n, (o, _), (v, text) in zip(numbers, verdicts["old"], verdicts["new"]):
        if o == "right" and v != "right":
            regressions += 1
            print("REGRESSION factor(%d) => %s" % (n, text))
        elif v != "right":
            print(v.upper(), "factor(%d) => %s" % (n, text))
    print("%d lines, %d regressions" % (len(numbers), regressions))
    return regressions


def write():
    rng = random.Random(6113)
    lines = ["# generated by tools/oracles/integer_factor_oracle.py (SymPy factorint, isprime)",
             "# rests past 2^64 that once ran the wheel past a minute"]
    lines += [row(n) for n in FOUND]
    lines.append("# strong pseudoprimes to the first prime bases")
    lines += [row(n) for n in PSEUDOPRIMES]
    lines.append("# wide primes, their powers and products (two words and more)")
    lines += [row(n) for n in (2**64 + 13, 10**40 + 121, (10**25 + 13)**2,
                               1000003**5, sympy.nextprime(10**119))]
    lines.append("# a fixed-seed sample of the families (6113), semiprimes' smaller prime below 10^11")
    lines += [row(draw(rng, 11)) for _ in range(40)]
    with open(OUT, "w") as f:
        f.write("\n".join(lines) + "\n")
    print("wrote %d lines to %s" % (len(lines), OUT))


if __name__ == "__main__":
    if len(sys.argv) >= 4 and sys.argv[1] == "--check":
        sys.exit(1 if check(sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 240,
                            float(sys.argv[5]) if len(sys.argv) > 5 else 5) else 0)
    write()
