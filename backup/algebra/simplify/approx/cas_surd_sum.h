#pragma once
// The decimal value of p + q·√n (p and q rational, n a positive integer)
// where the two parts nearly cancel, as the small root of a quadratic
// does: 777777/2 - √604937061725/2 is 1.2857E-6, and its parts rounded to
// 14 digits each leave 1.3000E-6. Written (p² - q²n) / (p - q√n), the top
// is exact and the bottom adds two numbers of one sign, so every digit
// shown is sure.
//
// Reads its argument only.

#include <span>

#include "backup/algebra/kernel/nodes/cas_node.h"

// A real leaf for a sum of rational terms and rational multiples of one
// √n whose rational and surd parts have opposite signs, or of multiples of
// two surds √n1 and √n2 of opposite signs (√3 - √(2999999/1000000)); the
// same times ⅈ, as a pure imaginary number, where every term holds ⅈ
// (√10002·ⅈ - √9998·ⅈ). Also a rational beside two such surds, and a sum
// mixing real and imaginary terms of these forms where a part has terms of
// both signs (8 + √A·ⅈ - √B·ⅈ): each part is taken on its own, in integers
// where they hold it, and the parts are joined. Null for any other tree
// (the usual approximation then serves).
CasNode* CasApproximateCancellingSurd(const CasNode* sum);

// The same for terms of a sum taken on their own, such as the constant
// terms beside a name; null unless they all have that form.
CasNode* CasApproximateCancellingTerms(std::span<const CasNode* const> terms);

// Rational factors times such a sum, as a root (-1 + √n)/D of a quadratic
// is held. Also a sum whose parts have one sign, when a part or the bottom
// is past the decimal range and would be read as infinite: the value is
// taken with every step in range. Null otherwise.
CasNode* CasApproximateSurdMultiple(const CasNode* product);

// The exact sign of a sum of rational terms and rational multiples of one
// √n: -1, 0 or 1, read from p² - q²n where p and q have opposite signs; 2
// for any other tree. Rounding cannot decide 5E9 - √(25E18 + 1).
int CasCancellingSurdSign(const CasNode* sum);
