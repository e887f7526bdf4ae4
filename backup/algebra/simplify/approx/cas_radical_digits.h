#pragma once
// The decimal value of a real constant built from integers, fractions, pi
// and e by sums, products, integer powers and real roots (√, x^(m/k)),
// rounded once to 13 digits. Worked out term by term in 13-digit steps, a
// sum whose terms nearly cancel keeps only the digits that survive the
// cancelling: √2 + √3 + √5 - 3211102657/475723447 lost its last five, and
// 2pi + e - 900146713563863/10^14 all of them. Here the value is bounded
// by integers at a scale of 10^K, every step rounded outward (roots by
// Newton's rule, pi by Machin's, e by its series), and K grows until both
// bounds round to the same 13 digits, so every digit shown is sure
// whatever the cancelling.
//
// Reads its arguments only. A break raises 1, a tree too deep 157 and a
// full pool 4; a value the bounds cannot settle gives null.

#include <span>

#include "backup/algebra/kernel/nodes/cas_node.h"

// A real leaf for the sum of the terms (borrowed) of that form, ln and log
// of positive values among them, each times factor when given (a rational
// number node); null when no term holds a root, e, ln or log, when a term
// holds anything else (a name, a decimal real, ⅈ, a root of a value that
// is not real), when a step passes the integers' size, or when the bounds
// never leave 0 or a rounding boundary within the digits tried. In Complex mode an odd root of a negative value is the
// principal one, which is not real, so it gives null there too.
CasNode* CasRadicalTermsValue(std::span<const CasNode* const> terms, const CasNode* factor = nullptr);

// The same for one constant tree (borrowed): a sum, or a product of
// rational factors and one sum. Null for any other tree.
CasNode* CasRadicalSumValue(const CasNode* tree);

// The value of a real constant (borrowed) of the forms CasCompareByDigits
// reads, tan^-1 too in Radian mode, ln of a positive value and abs, and
// powers past those multiplied out (an exponent past 64, or worked out
// from whole numbers and fractions) as e^(y ln x): of a positive value, or
// a whole one of a negative value. Rounded once to the digits asked (13,
// or up to the 15 a real holds): a real leaf, every digit sure. Null for a
// node not read, or bounds that have not settled on those digits of one
// sign at 160 digits (a value that is 0, or too near it or a rounding
// boundary).
// In Degree mode tan^-1 is read in degrees when degreeArcTan is set (a
// typed command's reading, whose tan^-1 gives degrees), else refused (an
// evaluated tree does not say which unit its tan^-1 is in).
CasNode* CasConstantByDigits(const CasNode* tree, int digits = 13, bool degreeArcTan = false);
// The same reading whole powers up to 32767 too, by squaring (a typed
// decimal to a large power, as a limit's value at its point).
CasNode* CasConstantOfLongPowersByDigits(const CasNode* tree, int digits = 13);

// a against b (both borrowed), two real constants that may also hold pi,
// typed reals (read as the exact decimals they are) and sin, cos and tan
// (of radian angles; in Degree mode an angle without pi is in degrees):
// bounded at 40 digits, then at more up to 120, until the bounds part.
// kCasSignPositive or kCasSignNegative when they part; kCasSignZero when
// they are still together at 10^-120 (equal, or closer than that: no
// proof of equality); kCasSignUnknown for a node not read or bounds left
// undecided at 120 digits.
// With logs set, ln of a positive value is read too.
int CasCompareByDigits(const CasNode* a, const CasNode* b, bool logs = false);
