#!/usr/bin/env python3
"""Writes backup/algebra/tests/cases/limit_self_power_oracle.txt: limits of

- B^B and B^(k B) where B tends to 0 (1 - x, x - 1, 2 - x at their zero), times a
  constant or a factor free of trouble, from each side: e^(B ln B) tends
  to 1 whichever way B goes (through the principal logarithm where B < 0);
- (B^(k B) - 1)/(B ln B), which tends to k, and (B^(k B) - 1)/B, an
  infinity, from the side where B > 0 (and in Real mode the principal
  value's infinity where B < 0), with B = (x - 1)^2, 1 - e^(x - 1),
  1 - cos(x - 1) too, k spread over the exponent's terms (-7/4 x + 7/2
  for 7/4 (2 - x)), a factor such as x + 5 beside the quotient, and
  1 - (1 - x)^(x - 1);
- (u - sin u)/(u - tan u) and 1/(tan u - u) with u = x + x^2, x - x^2
  at 0, where u - tan u starts at x^3 only once the x^2 of tan(u) has
  cancelled against the x^2 of u;
- (u^(k u) - 1)/(u ln u) with names in k, in a factor beside it or in the
  point (u = e^(x - 1) - 1, x - 1, x - c, x - a, 1 - cos(x - 1)), written as
  the limit less its answer, which must print 0: the answer, an expression
  in the names, is checked against mpmath at two sets of values for them;
- neighbours whose quotient method takes much room or large numbers:
  ln(2x + 4)/(2x + 4)^(5/3) + (1 - cos(2x + 4))^(-1/2) at -2 from above,
  and in Complex mode (x - 7) ln(3 - x) at 3, whose value is
  (x - 7)(ln|3 - x| + i pi): its real part grows as a logarithm while the
  imaginary part stays near -4 pi, so it tends to +infinity.

The oracle is mpmath at 220 digits: each expression is evaluated at
x = a + d h for h = 10^-15, 10^-30 and 10^-45; a value that stays is the
limit (printed as the small fraction it is), one that grows a million-fold
per step is an infinity of the last step's sign; one whose real part
grows by the same amount at every step (a logarithm) while its imaginary
part stays is an infinity of that real sign. A two-sided line needs both
sides to agree.

Run:  python3 tools/oracles/limit_self_power_oracle.py
"""
import os
from fractions import Fraction

import mpmath

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "..", "backup", "algebra", "tests", "cases", "limit_self_power_oracle.txt")
mpmath.mp.dps = 220
STEPS = [mpmath.mpf(10) ** -15, mpmath.mpf(10) ** -30, mpmath.mpf(10) ** -45]


def quotient(u):
    return lambda x: (u(x) - mpmath.sin(u(x))) / (u(x) - mpmath.tan(u(x)))


def power_of_itself(u, k):
    return u ** (k * u)


def k_quotient(u, k):
    return (u ** (k * u) - 1) / (u * mpmath.log(u))


def ln_quotient(x):
    u = mpmath.log(1 + x)
    return (u ** (-u) - 1) / u


def minus_one_over(u, k):
    return (u ** (k * u) - 1) / u


def difference_quotient(u, a, b):
    return (u ** (a * u) - u ** (b * u)) / (u * mpmath.log(u))


def spread_quotient(x):
    u = 2 - x
    return (u ** (-mpmath.mpf(7) / 4 * x + mpmath.mpf(7) / 2) - 1) / (u * mpmath.log(u))


def log_over_square(x, n):
    t = 2 * x + 4
    return n * mpmath.log(t) / t ** 2 + 1 / mpmath.sqrt(1 - mpmath.cos(t))


# (mode, line text, function of x, point, direction)
LINES = [
    ("real", "lim((1-x)^(1-x),x,1,-1)", lambda x: (1 - x) ** (1 - x), 1, -1),
    ("real", "lim(3*(1-x)^(1-x),x,1,-1)", lambda x: 3 * (1 - x) ** (1 - x), 1, -1),
    ("real", "lim((x+5)*(2-x)^(2-x),x,2,-1)", lambda x: (x + 5) * (2 - x) ** (2 - x), 2, -1),
    ("real", "lim(-2*(2-x)^(2-x)*(3-x)^(3-x),x,2,-1)", lambda x: -2 * (2 - x) ** (2 - x) * (3 - x) ** (3 - x), 2, -1),
    ("real", "lim((x-1)^(x-1),x,1,1)", lambda x: (x - 1) ** (x - 1), 1, 1),
    ("real", "lim(((x+x^2)-sin(x+x^2))/((x+x^2)-tan(x+x^2)),x,0,1)", quotient(lambda x: x + x * x), 0, 1),
    ("real", "lim(((x+x^2)-sin(x+x^2))/((x+x^2)-tan(x+x^2)),x,0,-1)", quotient(lambda x: x + x * x), 0, -1),
    ("real", "lim(((x+x^2)-sin(x+x^2))/((x+x^2)-tan(x+x^2)),x,0)", quotient(lambda x: x + x * x), 0, 0),
    ("real", "lim((x+5)*((x+x^2)-sin(x+x^2))/((x+x^2)-tan(x+x^2)),x,0,1)",
     lambda x: (x + 5) * quotient(lambda t: t + t * t)(x), 0, 1),
    ("real", "lim(((x-x^2)-sin(x-x^2))/((x-x^2)-tan(x-x^2)),x,0,1)", quotient(lambda x: x - x * x), 0, 1),
    ("real", "lim(1/(tan(x+x^2)-x-x^2),x,0,1)", lambda x: 1 / (mpmath.tan(x + x * x) - x - x * x), 0, 1),
    ("real", "lim(1/(tan(x+x^2)-x-x^2),x,0,-1)", lambda x: 1 / (mpmath.tan(x + x * x) - x - x * x), 0, -1),
    ("real", "lim(ln(2x+4)/(2x+4)^(5/3)+(1-cos(2x+4))^(-1/2),x,-2,1)",
     lambda x: mpmath.log(2 * x + 4) / (2 * x + 4) ** (mpmath.mpf(5) / 3) + 1 / mpmath.sqrt(2 * mpmath.sin(x + 2) ** 2),
     -2, 1),
    ("complex", "lim((x-7)*ln(3-x),x,3,1)", lambda x: (x - 7) * mpmath.log(mpmath.mpc(3 - x)), 3, 1),
    ("complex", "lim((x-7)*ln(3-x),x,3)", lambda x: (x - 7) * mpmath.log(mpmath.mpc(3 - x)), 3, 0),
    ("complex", "lim(3*(1-x)^(1-x),x,1,-1)", lambda x: 3 * (1 - x) ** (1 - x), 1, -1),
    # u^(k u) with k a factor of the exponent, and (u^(k u) - 1)/(u ln u), which tends to k
    ("real", "lim((1-x)^(2*(1-x)),x,1,-1)", lambda x: (1 - x) ** (2 * (1 - x)), 1, -1),
    ("real", "lim((2-x)^(3*(2-x)),x,2,-1)", lambda x: (2 - x) ** (3 * (2 - x)), 2, -1),
    ("real", "lim(-2*(1-cos(x))^(3*(1-cos(x))),x,0,-1)", lambda x: -2 * power_of_itself(1 - mpmath.cos(x), 3), 0, -1),
    ("real", "lim(3*(((1-x)^(-1*(1-x))-1)/((1-x)*ln(1-x))),x,1,-1)", lambda x: 3 * k_quotient(1 - x, -1), 1, -1),
    ("real", "lim(((x-1)^(2*(x-1))-1)/((x-1)*ln(x-1)),x,1,1)", lambda x: k_quotient(x - 1, 2), 1, 1),
    ("real", "lim(((sin(x))^(-2/3*sin(x))-1)/(sin(x)*ln(sin(x))),x,0,1)",
     lambda x: k_quotient(mpmath.sin(x), mpmath.mpf(-2) / 3), 0, 1),
    ("real", "lim(((1-x)^(5*(1-x))-1)/(1-x),x,1,-1)", lambda x: ((1 - x) ** (5 * (1 - x)) - 1) / (1 - x), 1, -1),
    ("real", "lim(1-(1-x)^(x-1),x,1,-1)", lambda x: 1 - (1 - x) ** (x - 1), 1, -1),
    ("real", "lim((x+5)*(((ln(1+x))^(-1*(ln(1+x)))-1)/(ln(1+x))),x,0,1)", lambda x: (x + 5) * ln_quotient(x), 0, 1),
    # (u^(k u) - 1)/u beside a factor, where the derivatives outgrow the pool and the usual route answers
    ("real", "lim((x+5)*((((x-1)^2)^((x-1)^2*(2))-1)/((x-1)^2)),x,1,-1)",
     lambda x: (x + 5) * minus_one_over((x - 1) ** 2, 2), 1, -1),
    ("real", "lim((x+5)*((((x-1)^2)^((x-1)^2*(7/4))-1)/((x-1)^2)),x,1)",
     lambda x: (x + 5) * minus_one_over((x - 1) ** 2, mpmath.mpf(7) / 4), 1, 0),
    ("real", "lim(((1-ℯ^(x-1))^(7/4*(1-ℯ^(x-1)))-1)/(1-ℯ^(x-1)),x,1,-1)",
     lambda x: minus_one_over(1 - mpmath.exp(x - 1), mpmath.mpf(7) / 4), 1, -1),
    ("real", "lim(((1-ℯ^(x-1))^(7/4*(1-ℯ^(x-1)))-1)/(1-ℯ^(x-1)),x,1,1)",
     lambda x: minus_one_over(1 - mpmath.exp(x - 1), mpmath.mpf(7) / 4), 1, 1),
    ("real", "lim((x+5)*((1-cos(x-1))^(7/4*(1-cos(x-1)))-1)/(1-cos(x-1)),x,1,1)",
     lambda x: (x + 5) * minus_one_over(1 - mpmath.cos(x - 1), mpmath.mpf(7) / 4), 1, 1),
    # k spread over the exponent's terms beside a factor
    ("real", "lim((x+5)*(((2-x)^(-7/4*x+7/2)-1)/((2-x)*ln(2-x))),x,2,-1)",
     lambda x: (x + 5) * spread_quotient(x), 2, -1),
    # (u^(k u) - 1)/(u ln u) beside a factor with a value at the point, where the factor's
    # derivative over one denominator with the rest hid the common factor
    ("real", "lim((x+5)*(((1-cos(x))^(3(1-cos(x)))-1)/((1-cos(x))*ln(1-cos(x)))),x,0,-1)",
     lambda x: (x + 5) * k_quotient(1 - mpmath.cos(x), 3), 0, -1),
    ("real", "lim((x+5)*((1-(1-cos(x))^(2(1-cos(x))))/((1-cos(x))*ln(1-cos(x)))),x,0,1)",
     lambda x: -(x + 5) * k_quotient(1 - mpmath.cos(x), 2), 0, 1),
    ("real", "lim((x+5)*((((x+2)^2)^(-1*(x+2)^2)-1)/((x+2)^2*ln((x+2)^2))),x,-2,1)",
     lambda x: (x + 5) * k_quotient((x + 2) ** 2, -1), -2, 1),
    # (u^(k u) - u^(b u))/(u ln u) with k a name given its value afterwards: the limit is taken with k
    # unknown, where the derivatives' quotient with k in the exponents had read 0 for k - b
    ("real", "lim((((x-1)^2)^(k*(x-1)^2)-((x-1)^2)^(2*(x-1)^2))/((x-1)^2*ln((x-1)^2)),x,1,1)|k=5/2",
     lambda x: difference_quotient((x - 1) ** 2, mpmath.mpf(5) / 2, 2), 1, 1),
    ("real", "lim(3*(((x-2)^2)^(2*(x-2)^2)-((x-2)^2)^(k*(x-2)^2))/((x-2)^2*ln((x-2)^2)),x,2,1)|k=-1",
     lambda x: 3 * difference_quotient((x - 2) ** 2, 2, -1), 2, 1),
    ("real", "lim((x+5)*((1-cos(x-1))^(k*(1-cos(x-1)))-(1-cos(x-1))^(7/4*(1-cos(x-1))))/((1-cos(x-1))*ln(1-cos(x-1))),x,1,1)|k=3",
     lambda x: (x + 5) * difference_quotient(1 - mpmath.cos(x - 1), 3, mpmath.mpf(7) / 4), 1, 1),
    ("real", "lim(((1-cos(x-1))^(7/4*(1-cos(x-1)))-(1-cos(x-1))^(k*(1-cos(x-1))))/((1-cos(x-1))*ln(1-cos(x-1))),x,1,1)|k=3",
     lambda x: difference_quotient(1 - mpmath.cos(x - 1), mpmath.mpf(7) / 4, 3), 1, 1),
    # u = e^(x - 1) - 1 with k holding a name given its value afterwards: the exponential
    # divided out of the whole quotient had kept the derivatives from cancelling
    ("real", "lim(((ℯ^(x-1)-1)^(2*a*(ℯ^(x-1)-1))-1)/((ℯ^(x-1)-1)*ln(ℯ^(x-1)-1)),x,1,1)|a=5/2",
     lambda x: k_quotient(e_minus_one(x), 5), 1, 1),
    ("real", "lim(a*(((ℯ^(x-1)-1)^(2*a*(ℯ^(x-1)-1))-1)/((ℯ^(x-1)-1)*ln(ℯ^(x-1)-1))),x,1,1)|a=-1",
     lambda x: -k_quotient(e_minus_one(x), -2), 1, 1),
    ("real", "lim(3*(((ℯ^(x-1)-1)^(2*a*(ℯ^(x-1)-1))-1)/((ℯ^(x-1)-1)*ln(ℯ^(x-1)-1))),x,1,1)|a=1/4",
     lambda x: 3 * k_quotient(e_minus_one(x), mpmath.mpf(1) / 2), 1, 1),
    ("real", "lim(((ℯ^(x-1)-1)^((ℯ^(x-1)-1)*(-3))-1)/((ℯ^(x-1)-1)*ln(ℯ^(x-1)-1)),x,1,1)",
     lambda x: k_quotient(e_minus_one(x), -3), 1, 1),
    # a name given 0 afterwards makes u^(a u) - 1 vanish: the limit is 0, not the generic answer's signum(0)
    ("real", "lim(((x-1)^(a*(x-1))-1)/(x-1),x,1,1)|a=0", lambda x: ((x - 1) ** (0 * (x - 1)) - 1) / (x - 1), 1, 1),
    ("real", "lim(((ℯ^(x-2)-1)^(a*(ℯ^(x-2)-1))-1)/(ℯ^(x-2)-1),x,2,1)|a=0",
     lambda x: minus_one_over(mpmath.exp(x - 2) - 1, 0), 2, 1),
    ("real", "lim((1-(x-1)^(2*a*(x-1)))/(1-x),x,1,1)|{a=0,b=1}", lambda x: (1 - (x - 1) ** (0 * (x - 1))) / (1 - x), 1, 1),
    # infinity minus infinity where the ratio to the slower term is 0 times two infinities
    ("real", "lim(ln((2x+4)^(1000))/(2x+4)^(2)+(1-cos(2x+4))^(-1/2),x,-2,1)", lambda x: log_over_square(x, 1000), -2, 1),
    ("real", "lim(ln((2x+4)^(300))/(2x+4)^(2)+(1-cos(2x+4))^(-1/2),x,-2,1)", lambda x: log_over_square(x, 300), -2, 1),
    ("complex", "lim((1-x)^(2*(1-x)),x,1,-1)", lambda x: (1 - x) ** (2 * (1 - x)), 1, -1),
    ("complex", "lim(-2*(1-cos(x))^(3*(1-cos(x))),x,0,-1)", lambda x: -2 * power_of_itself(1 - mpmath.cos(x), 3), 0, -1),
    ("complex", "lim(3*(((1-x)^(-1*(1-x))-1)/((1-x)*ln(1-x))),x,1,-1)", lambda x: 3 * k_quotient(1 - x, -1), 1, -1),
    ("complex", "lim(1-(1-x)^(x-1),x,1,-1)", lambda x: 1 - (1 - x) ** (x - 1), 1, -1),
    ("complex", "lim((x+5)*(((ln(1+x))^(-1*(ln(1+x)))-1)/(ln(1+x))),x,0)", lambda x: (x + 5) * ln_quotient(x), 0, 0),
    ("complex", "lim((x+5)*(((2-x)^(-7/4*x+7/2)-1)/((2-x)*ln(2-x))),x,2,-1)",
     lambda x: (x + 5) * spread_quotient(x), 2, -1),
    ("complex", "lim((x+5)*(((1-cos(x))^(3(1-cos(x)))-1)/((1-cos(x))*ln(1-cos(x)))),x,0)",
     lambda x: (x + 5) * k_quotient(1 - mpmath.cos(x), 3), 0, 0),
    ("complex", "lim(((ℯ^(x-2)-1)^(a*(ℯ^(x-2)-1))-1)/(ℯ^(x-2)-1),x,2,1)|a=0",
     lambda x: minus_one_over(mpmath.exp(x - 2) - 1, 0), 2, 1),
    ("decimal", "lim(((x-1)^(a*(x-1))-1)/(x-1),x,1,1)|a=0", lambda x: ((x - 1) ** (0 * (x - 1)) - 1) / (x - 1), 1, 1),
    ("decimal", "lim((x+5)*(((ln(1+x))^(-1*(ln(1+x)))-1)/(ln(1+x))),x,0,1)", lambda x: (x + 5) * ln_quotient(x), 0, 1),
    ("decimal", "lim(((x-1)^(2*(x-1))-1)/((x-1)*ln(x-1)),x,1,1)", lambda x: k_quotient(x - 1, 2), 1, 1),
    ("decimal", "lim((x+5)*((1-(1-cos(x))^(2(1-cos(x))))/((1-cos(x))*ln(1-cos(x)))),x,0,1)",
     lambda x: -(x + 5) * k_quotient(1 - mpmath.cos(x), 2), 0, 1),
    ("decimal", "lim(3*(((1-ℯ^(x-1))^(7/4*(1-ℯ^(x-1)))-1)/(1-ℯ^(x-1))),x,1,-1)",
     lambda x: 3 * minus_one_over(1 - mpmath.exp(x - 1), mpmath.mpf(7) / 4), 1, -1),
]


def e_minus_one(x):
    return mpmath.exp(x - 1) - 1


# (line, its answer in the names a, b, c, function of x and the names' values, point, direction)
NAMED = [
    ("lim(((ℯ^(x-1)-1)^(2*a*(ℯ^(x-1)-1))-1)/((ℯ^(x-1)-1)*ln(ℯ^(x-1)-1)),x,1,1)", "2*a",
     lambda x, n: k_quotient(e_minus_one(x), 2 * n["a"]), lambda n: 1, 1),
    ("lim(a*(((ℯ^(x-1)-1)^(2*a*(ℯ^(x-1)-1))-1)/((ℯ^(x-1)-1)*ln(ℯ^(x-1)-1))),x,1,1)", "2*a^2",
     lambda x, n: n["a"] * k_quotient(e_minus_one(x), 2 * n["a"]), lambda n: 1, 1),
    ("lim((x+b)*(((x-1)^((a+1)*(x-1))-1)/((x-1)*ln(x-1))),x,1,1)", "(a+1)*(b+1)",
     lambda x, n: (x + n["b"]) * k_quotient(x - 1, n["a"] + 1), lambda n: 1, 1),
    ("lim((x+b)*(((x-c)^(a*b*(x-c))-1)/((x-c)*ln(x-c))),x,c,1)", "a*b*(b+c)",
     lambda x, n: (x + n["b"]) * k_quotient(x - n["c"], n["a"] * n["b"]), lambda n: n["c"], 1),
    ("lim((x+5)*(((x-a)^(7/4*(x-a))-1)/((x-a)*ln(x-a))),x,a,1)", "7/4*(a+5)",
     lambda x, n: (x + 5) * k_quotient(x - n["a"], mpmath.mpf(7) / 4), lambda n: n["a"], 1),
    ("lim(b*(((1-cos(x-1))^(a*(1-cos(x-1)))-1)/((1-cos(x-1))*ln(1-cos(x-1)))),x,1,1)", "a*b",
     lambda x, n: n["b"] * k_quotient(1 - mpmath.cos(x - 1), n["a"]), lambda n: 1, 1),
    ("lim(-1+(x-1)^((a+1)*(x-1)),x,1,1)", "0", lambda x, n: -1 + (x - 1) ** ((n["a"] + 1) * (x - 1)), lambda n: 1, 1),
]
# (line, function of x and the names' values, point, direction): a limit that is an infinity
# of the sign of -a, printed as such; mpmath reads -infinity at a > 0 and +infinity at a < 0
SIGN_OF_MINUS_A = [
    ("real", "lim((1-(x-1)^(2*a*(x-1)))/(1-x),x,1,1)", lambda x, n: (1 - (x - 1) ** (2 * n["a"] * (x - 1))) / (1 - x), 1, 1),
    # ln(u^a) with u to 0 from above is a ln(u)
    ("real", "lim(ln(x^a)+a,x,0,1)", lambda x, n: mpmath.log(x ** n["a"]) + n["a"], 0, 1),
    ("real", "lim(ln((-x)^a),x,0,-1)", lambda x, n: mpmath.log((-x) ** n["a"]), 0, -1),
    ("complex", "lim(((x-1)^(a*(x-1))-1)/(x-1),x,1,1)", lambda x, n: ((x - 1) ** (n["a"] * (x - 1)) - 1) / (x - 1), 1, 1),
    ("complex", "lim(a*ln(x)+a,x,0,1)", lambda x, n: n["a"] * mpmath.log(x) + n["a"], 0, 1),
    ("complex", "lim(ln(x^a),x,0,1)", lambda x, n: mpmath.log(x ** n["a"]), 0, 1),
]
SAMPLES = [{"a": mpmath.mpf("0.73"), "b": mpmath.mpf("1.9"), "c": mpmath.mpf("0.4")},
           {"a": mpmath.mpf("-1.3"), "b": mpmath.mpf("2.6"), "c": mpmath.mpf("-0.7")}]


def named_line(line, answer, fn, point, d):
    for names in SAMPLES:
        value = side_value(lambda x: fn(x, names), point(names), d)
        want = eval(answer.replace("^", "**"), {}, dict(names))
        if isinstance(value, str) or abs(value - want) > 1e-9 * max(1, abs(want)):
            raise ValueError("answer not confirmed: " + line)
    return "%s-(%s) => 0" % (line, answer)


def sign_line(line, fn, point, d):
    signs = [side_value(lambda x: fn(x, names), point, d) for names in SAMPLES]
    if signs != ["-∞", "∞"]:
        raise ValueError("not an infinity of the sign of -a: " + line)
    return "%s => -∞×signum(a)" % line


def side_value(fn, a, d):
    """The side's limit as a number, or the text of a signed infinity."""
    near, nearer, nearest = (mpmath.mpc(fn(a + d * h)) for h in STEPS)
    if abs(nearest) > 1e25 and abs(nearest) > 1e6 * abs(nearer):
        if abs(nearest.imag) > 1e-6 * abs(nearest):
            raise ValueError("an infinity off the real axis")
        return "∞" if nearest.real > 0 else "-∞"
    rise, again = nearer.real - near.real, nearest.real - nearer.real
    if abs(rise) > 1 and abs(again - rise) < 1e-6 * abs(rise) and abs(nearest.imag - nearer.imag) < 1e-6 * abs(rise):
        return "∞" if rise > 0 else "-∞"
    if abs(nearest - nearer) > 1e-10 * max(1, abs(nearest)) or abs(nearest.imag) > 1e-10:
        raise ValueError("no limit read")
    return nearest.real


def side(fn, a, d):
    value = side_value(fn, a, d)
    if isinstance(value, str):
        return value
    number = value
    value = Fraction(float(number)).limit_denominator(100)
    if abs(mpmath.mpf(value.numerator) / value.denominator - number) > 1e-12:
        raise ValueError("not a small fraction")
    return str(value)


def expected(fn, a, d):
    if d != 0:
        return side(fn, a, d)
    above, below = side(fn, a, 1), side(fn, a, -1)
    if above != below:
        raise ValueError("sides differ")
    return above


def main():
    out = ["# Generated by tools/oracles/limit_self_power_oracle.py; do not edit."]
    # Decimal last: the options of a header stay for the lines below it.
    for mode, header in (("real", "--real"), ("complex", "--complex"), ("decimal", "--real --decimal")):
        out.append(header)
        out.append("# B^B and B^(k B) with B to 0, (B^(k B) - 1)/(B ln B), (u - sin u)/(u - tan u) with u = x +/- x^2,")
        out.append("# and quotients or sums whose derivatives take much room or large numbers")
        for m, line, fn, a, d in LINES:
            if m == mode:
                out.append("%s => %s" % (line, expected(fn, a, d)))
        if mode == "real":
            out.append("# (u^(k u) - 1)/(u ln u) with names in k, in a factor or in the point: the limit less its answer")
            for line, answer, fn, point, d in NAMED:
                out.append(named_line(line, answer, fn, point, d))
        if mode != "decimal":
            out.append("# 0 to a power holding a name inside a logarithm: an infinity or a number by its sign")
            for m, line, fn, point, d in SIGN_OF_MINUS_A:
                if m == mode:
                    out.append(sign_line(line, fn, point, d))
    with open(OUT, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
