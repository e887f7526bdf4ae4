#pragma once
// Decimal numbers of a display text written as exact fractions, so that the
// engine keeps an inflection search exact: given a decimal, it answers in
// approximate form and prints its general solutions with a 10-digit pi.
// Pure text work: no evaluation, no allocation beyond the result.

#include <functional>
#include <string>

// "0.5*sin(0.5x)" -> "(5/10)*sin((5/10)x)"; a number with the exponent mark
// (0xEE 0x03) takes a power of ten. Whole numbers, names holding digits and
// anything that is not plainly a number stay as they are.
std::string GraphExactDecimals(const std::string& text);

// The display text with each x and y that stands alone (not inside a longer
// name: max, exp, x1) replaced by replace(letter); two-byte characters are
// copied as they are.
std::string GraphMapLoneXY(const std::string& text, const std::function<std::string(char)>& replace);

// The display text with each lone variable (x, y, t, or the two-byte theta)
// replaced by value: the text's value at a point.
std::string GraphPutVariable(const std::string& text, const std::string& variable, const std::string& value);
