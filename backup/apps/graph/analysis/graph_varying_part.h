#pragma once
// The part of a display text that moves with its variable: the text less
// the plain numbers added to it at its outermost level ("sin(x)+10^10" ->
// "sin(x)", "-(x-2/7)^2+10^10+1/3" -> "-(x-2/7)^2"). Max and Min compare
// that part's values, whose digits a large constant beside it does not
// round away, and find the same x. Text work: the caller judges names.

#include <functional>
#include <string>

// Whether a term of the sum that is no plain number (a stored name) holds
// a constant all the same.
using GraphConstantTerm = std::function<bool(const std::string& term)>;

// Empty where the text adds no such number, has nothing else, or is not a
// plain sum (a matrix, an equation). A list's numbers added outside its
// braces go from every member; a condition after '|' stays as it is.
std::string GraphVaryingPart(const std::string& text, const GraphConstantTerm& isConstant = {});
