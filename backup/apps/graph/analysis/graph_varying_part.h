#pragma once
// The part of a display text that moves with its variable: the text less
// the plain numbers added to it at its outermost level ("sin(x)+10^10" ->
// "sin(x)", "-(x-2/7)^2+10^10+1/3" -> "-(x-2/7)^2"). Max and Min compare
// that part's values, whose digits a large constant beside it does not
// round away, and find the same x. Pure text work.

#include <string>

// Empty where the text adds no such number, has nothing else, or is not a
// plain sum (a list, a condition, an equation).
std::string GraphVaryingPart(const std::string& text);
