"""Reading casline answers of solve as sets of the real line, and
comparing them with a truth built from exact endpoints (mpmath, 80 digits).

A set is a sorted list of pieces (low, low_in, high, high_in) with None
for an unbounded end; a single point is (v, True, v, True)."""

import re

import mpmath
import sympy as sp

mpmath.mp.dps = 80
SHOWN = {"<": "<", "<=": "≤", ">": ">", ">=": "≥"}
MIRROR = {"<": ">", ">": "<", "<=": ">=", ">=": "<="}


def sympy_text(text):
    """Calculator text as sympy input: log is base 10, ln natural."""
    t = (text.replace("×ⅈ", "*I").replace("ⅈ", "I").replace("×", "*").replace("^", "**")
         .replace("√", "sqrt").replace("π", "pi").replace("ⅇ", "E").replace("ᴇ", "e").replace("−", "-"))
    return re.sub(r"\blog\(", "log10(", t).replace("ln(", "log(")


def exact(text):
    """The sympy value of calculator text (None when it is unreadable)."""
    try:
        return sp.sympify(sympy_text(text), locals={"log10": lambda u: sp.log(u, 10)}, rational=True)
    except Exception:
        return None


def value(text):
    """The real value of an endpoint as printed (None when unreadable)."""
    v = exact(text)
    if v is None:
        return None
    try:
        return mpmath.mpf(str(sp.N(v, 90)))
    except Exception:
        return None


def split_top(text):
    parts, depth, start = [], 0, 0
    for i, ch in enumerate(text):
        depth += ch == "("
        depth -= ch == ")"
        if ch == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return parts


PIECE = re.compile(r"^(?:(.+?)(<|≤))?x(?:(<|≤|>|≥|=)(.+))?$")


def parse(answer):
    """The set of an answer, or None when it is no set of x (unsolved forms,
    errors)."""
    if answer == "No Solution" or answer == "{}":
        return []
    if not (answer.startswith("{") and answer.endswith("}")):
        return None
    pieces = []
    for part in split_top(answer[1:-1]):
        if part == "x=x":
            pieces.append((None, False, None, False))
            continue
        m = PIECE.match(part)
        if m is None:
            return None
        low_text, low_op, high_op, high_text = m.groups()
        if low_text is None and high_op is None:
            return None
        if "x" in (low_text or "") or "x" in (high_text or ""):
            return None
        if high_op == "=":
            v = value(high_text)
            if v is None:
                return None
            pieces.append((v, True, v, True))
            continue
        low = high = None
        low_in = high_in = False
        if low_text is not None:
            low, low_in = value(low_text), low_op == "≤"
            if low is None:
                return None
        if high_op in ("<", "≤"):
            high, high_in = value(high_text), high_op == "≤"
            if high is None:
                return None
        elif high_op in (">", "≥"):
            low, low_in = value(high_text), high_op == "≥"
            if low is None:
                return None
        pieces.append((low, low_in, high, high_in))
    return sorted(pieces, key=lambda p: (p[0] is not None, p[0] if p[0] is not None else 0))


def quadratic_set(r1, r2, disc_sign, op):
    """The set where (x - r1)(x - r2) op 0 (r1 <= r2; disc_sign the sign of
    the discriminant, so that a double root is exact)."""
    closed = op in ("<=", ">=")
    if op in ("<", "<="):
        if disc_sign < 0 or (disc_sign == 0 and not closed):
            return []
        return [(r1, closed, r2, closed)]
    if disc_sign < 0 or (disc_sign == 0 and closed):
        return [(None, False, None, False)]
    return [(None, False, r1, closed), (r2, closed, None, False)]


def same_end(a, b, rel):
    if a is None or b is None:
        return a is None and b is None
    return abs(a - b) <= rel * max(abs(b), mpmath.mpf(1)) 


def same_set(got, want, rel=mpmath.mpf(10) ** -60):
    if got is None or len(got) != len(want):
        return False
    return all(same_end(g[0], w[0], rel) and same_end(g[2], w[2], rel) and
               (g[0] is None or g[1] == w[1]) and (g[2] is None or g[3] == w[3])
               for g, w in zip(got, want))
