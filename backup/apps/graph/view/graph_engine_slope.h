#pragma once
// The engine's own derivative of a graph's text at a point, as a check on
// the difference quotients of its values (of y=f(x) and x=f(y), of x(t)
// and y(t), of r, x and y of r=f(theta)). The engine
// differentiates the item's text and puts the point in, all in exact
// arithmetic (the text's decimals and the point as fractions): no
// difference of two rounded values, so a large constant or a large smooth
// part beside the slope costs it no digits. A whole number or a fraction is
// the answer; the one rounding to a double leaves it right to 15 digits.
// Any other exact answer (cos(41/10)) is only approximated, with no bound
// of its own: it overrules only a quotient whose first digit is wrong.
// Writes no trace variable.

#include <string>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/apps/graph/view/graph_slopes.h"

// The display text (the engine's input) of an item's text in token form.
std::string GraphEngineText(const std::string& tokenText);

// The derivative of a display text by a variable ("x", "y", "t" or theta)
// at s. out->ok false where the engine's exact answer is no rational number
// (a function such as sin, a text it cannot differentiate, a list, a
// decimal the text takes from a variable) or fails; *approximate then
// holds the exact answer approximated where it has a real value, else NaN.
// 0, or a break.
int GraphEngineDerivative(const std::string& text, const char* variable, const BcdReal& s, GraphDerivative* out,
                          double* approximate);
// The sign of the text's exact value at s less offset (both put in as
// fractions of their stored digits): -1, 0 or 1 where the engine decides
// it (a rational text, or a constant such as 2^(1/2) it compares on its
// own digits), else 2. Where 13-digit values read 0 over a run, this
// still parts the run's two sides. 0, or a break.
int GraphExactSign(const std::string& text, const char* variable, const BcdReal& s, const BcdReal& offset, int* sign);
// The same at a point written as an engine text (a fraction, or the
// middle of two: finer than a decimal real holds).
int GraphExactSignAt(const std::string& text, const char* variable, const std::string& point, const BcdReal& offset,
                     int* sign);
// The sign of the text's exact derivative at s: -1, 0 or 1 where the
// engine decides it, else 2. 0, or a break.
int GraphExactSlopeSign(const std::string& text, const char* variable, const BcdReal& s, int* sign);
// The text's value at s (put in as the fraction of its stored digits),
// worked out exactly by the engine and then approximated: no 13-digit
// rounding of a part (x - 1/3 at 0.3333333333333) before the end.
// *value undefined where the exact answer is no rational number. 0, or a
// break.
int GraphExactValue(const std::string& text, const char* variable, const BcdReal& s, BcdReal* value);
// The same for any real answer: the exact one approximated at its end, as
// Main shows f|x=s (2^(1/2) (x + 1/3) at 2 too); undefined where there is
// no real answer. 0, or a break.
int GraphEngineValue(const std::string& text, const char* variable, const BcdReal& s, BcdReal* value);
// The answer of a display text (an exact constant, or a command without
// decimals whose answer is one) to 13 digits, rounded once from bounds on
// the exact constant: terms that cancel (1/100 - 180 sin(1/100)/pi) cost
// it no digits. Undefined where the bounds do not settle them, or the
// answer is no real constant (it holds a name, or a decimal already
// rounded), or an error. 0, or a break.
int GraphEngineSureConstant(const std::string& text, BcdReal* value);
// s as an exact fraction of its stored digits, as the engine reads it.
std::string GraphExactFraction(const BcdReal& s);
// The engine's answer to a display text, x and y kept symbolic, as display
// text: empty after an error. 0, or a break.
int GraphEngineAnswerText(const std::string& command, std::string* text);

// *d, the difference quotients' derivative of the text at s, checked
// against the engine's (GraphCheckedDerivative); 0, or a break. None where
// f has no value at s. Where the text has a break (frac, mod, int,
// signum, max, min, abs) or the engine no rule, the text's exact values at
// s and s +- h (h a tiny power of ten) decide: quotients from the two
// sides that part mark a jump or a cusp (no derivative, though a large
// constant hid it from the values); agreeing, they are the derivative.
// Where the quotients found none, or only a 0 their values belie, the
// engine's value stands where its own derivative has no break at s (and,
// approximated, where the value's rounding explains their failure).
// *broken (when asked) tells whether the exact values found a jump or a cusp.
// *engineValue (when asked): the engine's own derivative at s, exact or
// approximated, for a text without a break; NaN where there is none.
int GraphEngineCheck(const std::string& text, const char* variable, const BcdReal& s, GraphDerivative* d,
                     bool* broken = nullptr, double* engineValue = nullptr);

// The engine's derivative of a text without a break at s with a bound of
// its own: exact (a rational answer), or approximated, bounded by five
// units of its last printed digit and by three times how far its values a
// unit of s's 11th digit to either side miss a straight line through it
// (terms that cancel inside move it with the point). out->ok false where
// there is none. With ownDigits the approximation's own 13 digits are read
// instead of its printing (which drops a run of zeros). 0, or a break.
int GraphEngineBoundedDerivative(const std::string& text, const char* variable, const BcdReal& s,
                                 GraphDerivative* out, bool ownDigits = false);

// The engine's exact derivative of the text at s as one constant, rounded
// once to 15 sure digits from bounds on it (exp x at 21.905 past 1E9,
// whose units the other roads leave unsure); out->ok false where they do
// not settle or there is no real value. Only for a text without a break
// (the engine differentiates abs, signum, frac ... as if smooth). 0, or a
// break.
int GraphEngineSureDerivative(const std::string& text, const char* variable, const BcdReal& s,
                              GraphDerivative* out);

// The quotient of the engine's exact derivatives of top and bottom at s
// (dy/dx of a parametric or polar graph), rounded once to 13 sure digits
// from bounds on the exact constant; out->ok false where they do not
// settle or there is no real quotient. 0, or a break.
int GraphEngineSureQuotient(const std::string& top, const std::string& bottom, const char* variable,
                            const BcdReal& s, GraphDerivative* out);

// The difference quotients' derivative checked against the engine's. A
// point where the quotients find none (their steps disagree: a pole, a
// jump, a cusp) keeps none. Where the two agree within their bounds, the one
// that leaves more digits sure; where they do not, the quotients' bound has
// missed what rounding hides in the values (a large constant beside the
// slope: "1E+1" for 5.07, "0" for 1E-3, a pole's share under a large
// smooth part), and the engine's value stands. With no exact value, an
// approximate one (not NaN) stands, to its first few digits, only where
// the quotients' shown value misses it in its first digit (sin x + 1E10 at
// 4.1 read -1 for -0.575), or, where the values' rounding makes the
// quotients loose (roundingHides), inside their bound with more digits.
GraphDerivative GraphCheckedDerivative(const GraphDerivative& quotients, const GraphDerivative& engine,
                                       double approximate, bool roundingHides);
