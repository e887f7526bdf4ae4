#!/usr/bin/env python3
"""Writes judge_value/assistant_with_decisions.txt: a judge or piecewise whose
relation a with decides, in the Assistant display, against mpmath at 100
digits.

Each line puts a 13-digit real xw beside a constant sum S (pi, e, sqrt(3) or
ln(2) with a fraction) that it matches to its last digits, up to a few units
of the 13th digit off either way: the relation is decided by digits past the
13th. The want is the answer the exact values give (TRUE/FALSE, or the branch
taken). Neighbours: the same relation typed with the real in place, and the
real far from S.

The later groups run after a value is stored in xw (a number, pi, a list, or
the with's own value before each line): the with's value stands for the
name whatever it holds. They add sums and seq over a piecewise whose
condition is free of the index, and withs that give two names joined by
and, in the algebra display too. The last groups take seq over a judge or
piecewise whose condition holds the index beside the with's name. Run: python3 tools/oracles/assistant_with_decisions_oracle.py
"""
import os
import random

from mpmath import mp, mpf

mp.dps = 100
MODES = ["--decimal --display assistant", "--standard --display assistant",
         "--decimal --display assistant --angle deg"]


def constant_sum(rng):
    p, q = rng.randint(-40, 40) or 1, rng.choice([3, 7, 9, 13, 29])
    k = rng.randint(0, 4)
    if k == 0:
        return f"pi+{p}/{q}", mp.pi + mpf(p) / q
    if k == 1:
        return f"sqrt(3)+{p}/{q}", mp.sqrt(3) + mpf(p) / q
    if k == 2:
        return f"_e+{p}/{q}", mp.e + mpf(p) / q
    if k == 3:
        return f"2*(pi-{abs(p)}/{q})", 2 * (mp.pi - mpf(abs(p)) / q)
    return f"ln(2)+{p}/{q}", mp.log(2) + mpf(p) / q


def beside(rng, value, far):
    """A 13-digit real a few units of its last digit from value (or far off)."""
    unit = mpf(10) ** (int(mp.floor(mp.log10(abs(value)))) - 12)
    shift = rng.choice([-3, -2, -1, 0, 0, 1, 2, 3]) if not far else rng.choice([-1, 1]) * rng.randint(10**9, 10**11)
    text = mp.nstr(mp.nint(value / unit) * unit + shift * unit, 13, min_fixed=-30, max_fixed=30)
    return (text, mpf(text)) if "e" not in text else (None, None)


def truth(flag):
    return "TRUE" if flag else "FALSE"


def near_value(rng):
    """A constant sum, a with's value beside it, which side it lies on and
    the form of the line; None where the value met the sum."""
    st, sv = constant_sum(rng)
    xs, xv = beside(rng, sv, rng.random() < 0.15)
    if xs is None or xv == sv:
        return None
    return st, xs, xv < sv, rng.randint(0, 6)


def rows(rng, count):
    out = []
    while len(out) < count:
        drawn = near_value(rng)
        if drawn is None:
            continue
        st, xs, below, k = drawn
        if k == 0:
            out.append((f"judge(xw<{st})|xw={xs}", truth(below)))
        elif k == 1:
            out.append((f"judge(xw-({st})>0)|xw={xs}", truth(not below)))
        elif k == 2:
            out.append((f"piecewise(xw-({st})<0,1,2)|xw={xs}", "1" if below else "2"))
        elif k == 3:
            out.append((f"piecewise(xw<{st},1,2)|xw={xs}", "1" if below else "2"))
        elif k == 4:
            out.append((f"{{judge(xw>{st}),2}}|xw={xs}", "{" + truth(not below) + ",2}"))
        elif k == 5:
            out.append((f"piecewise(xw>{st},piecewise(xw<{st},3,4),5)|xw={xs}", "5" if below else "4"))
        else:
            out.append((f"judge({xs}<{st})", truth(below)))
    return out


# The algebra display reads the same withs: its parser binds their names.
STORED_MODES = MODES + ["--decimal", "--standard"]
# Values stored in xw before a group; None: the with's own value before each line.
STORES = ["9", "pi", "{1,2}", None]


def stored_rows(rng, count):
    """Lines whose display is the same in every mode, after a store to xw."""
    out = []
    while len(out) < count:
        drawn = near_value(rng)
        if drawn is None:
            continue
        st, xs, below, k = drawn
        if k == 0:
            out.append((xs, f"judge(xw<{st})|xw={xs}", truth(below)))
        elif k == 1:
            out.append((xs, f"judge(xw>{st})|xw={xs}", truth(not below)))
        elif k == 2:
            out.append((xs, f"piecewise(xw>={st},1,2)|xw={xs}", "2" if below else "1"))
        elif k == 3:
            out.append((xs, f"_sum(piecewise(xw<{st},k,-k),k,1,4)|xw={xs}", "10" if below else "-10"))
        elif k == 4:
            out.append((xs, f"seq(piecewise(xw<{st},k,-k),k,1,3)|xw={xs}", "{1,2,3}" if below else "{-1,-2,-3}"))
        elif k == 5:
            out.append((xs, f"judge(xw<{st} and yw>0)|xw={xs} and yw=1", truth(below)))
        else:
            out.append((xs, f"piecewise(xw<{st} and yw>0,1,2)|xw={xs} and yw=1", "1" if below else "2"))
    return out


def write_stored_groups(f):
    rng = random.Random(2116)
    for mode in STORED_MODES:
        for store in STORES:
            f.write(f"\n{mode}\n# {mode[2:]}, after {store or 'its own value'}->xw\n")
            if store is not None:
                f.write(f"> {store}->xw\n")
            for value, line, want in stored_rows(rng, 14):
                if store is None:
                    f.write(f"> {value}->xw\n")
                f.write(f"{line} => {want} exact\n")


def index_rows(rng, count):
    """seq whose condition holds the index beside the with's name: each
    member is decided on its own exact value, a hair either side of S."""
    out = []
    while len(out) < count:
        st, sv = constant_sum(rng)
        # 14 digits, so that the members fall either side of S
        unit = mpf(10) ** (int(mp.floor(mp.log10(abs(sv)))) - 13)
        xs = mp.nstr(mp.nint(sv / unit) * unit + rng.randint(-4, 2) * unit, 14, min_fixed=-30, max_fixed=30)
        if "e" in xs:
            continue
        xv = mpf(xs)
        step = mpf(10) ** -14
        members = [xv + k * step for k in range(3)]
        if any(m == sv for m in members):
            continue
        k = rng.randint(0, 2)
        if k == 0:
            want = "{" + ",".join(truth(m < sv) for m in members) + "}"
            out.append(f"seq(judge(xw+k*10^(-14)<{st}),k,0,2)|xw={xs} => {want}")
        elif k == 1:
            want = "{" + ",".join(str(j + 1 if m < sv else -j - 1) for j, m in enumerate(members)) + "}"
            out.append(f"seq(piecewise(xw+(k-1)*10^(-14)<{st},k,-k),k,1,3)|xw={xs} => {want}")
        else:
            want = "{" + ",".join(truth(m > sv) for m in reversed(members)) + "}"
            out.append(f"seq(judge(xw+k*10^(-14)>{st}),k,2,0,-1)|xw={xs} => {want}")
    return out


def write_index_groups(f):
    rng = random.Random(2117)
    for mode in STORED_MODES:
        f.write(f"\n{mode}\n# {mode[2:]}, seq on its index\n")
        for line in index_rows(rng, 24):
            f.write(f"{line} exact\n")


def main():
    rng = random.Random(2115)
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "judge_value", "assistant_with_decisions.txt")
    with open(path, "w") as f:
        f.write("# Written by tools/oracles/assistant_with_decisions_oracle.py (mpmath, 100 digits).\n")
        f.write("# input => want exact\n")
        for mode in MODES:
            f.write(f"\n{mode}\n# {mode[2:]}\n")
            for line, want in rows(rng, 60):
                f.write(f"{line} => {want} exact\n")
        write_stored_groups(f)
        write_index_groups(f)


if __name__ == "__main__":
    main()
