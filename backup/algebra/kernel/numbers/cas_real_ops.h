#pragma once
// The engine's layer over the decimal-real library: wrappers that take
// values, apply one library operation on a copy and report its result kind
// as an engine error code; raising operations for the places where a value
// that is not finite must stop the command; and the real constants.
//
// Wrappers never raise: the code of a failed result goes through the
// out-parameter (0 for a finite result) and the special value is returned.
// The raising operations raise through the error frames (15 for values that
// are not finite, an error value's own code, 156 for misuse). Nothing here
// keeps state; every constant is made afresh on each call.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"

struct CasNode;

// ---- wrappers with an error out-parameter ----
BcdReal CasRealAdd(const BcdReal& a, const BcdReal& b, CasErrorCode* error);
BcdReal CasRealSub(const BcdReal& a, const BcdReal& b, CasErrorCode* error);
BcdReal CasRealMul(const BcdReal& a, const BcdReal& b, CasErrorCode* error);
BcdReal CasRealDiv(const BcdReal& a, const BcdReal& b, CasErrorCode* error);
BcdReal CasRealPow(const BcdReal& a, const BcdReal& b, CasErrorCode* error);
BcdReal CasRealSqrt(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealExp(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealPiPow(const BcdReal& x, CasErrorCode* error);  // pi^x
BcdReal CasRealLn(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealLog10(const BcdReal& x, CasErrorCode* error);
// Angles in radians.
BcdReal CasRealSin(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealCos(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealTan(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealAsin(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealAcos(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealAtan(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealSinh(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealCosh(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealTanh(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealAsinh(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealAcosh(const BcdReal& x, CasErrorCode* error);
BcdReal CasRealAtanh(const BcdReal& x, CasErrorCode* error);

// ---- the range of approximate values ----
// The one range rule of the engine's approximate numbers. Every decimal
// value the engine makes passes through it: its arithmetic and functions
// (the wrappers above), a decimal literal, the decimal value of an exact
// number, a negative power, a number handed to an application; Main, the
// list cells, the tables and the statistics all compute through these.
// A finite value whose magnitude is below the smallest normal double
// (2.2250738585072014E-308) has underflowed and is zero: below it a double
// keeps fewer than the 13 digits the value shows. A value beyond the
// largest double is an infinity, which the engine reports as Overflow: an
// overflow stays an error.
BcdReal CasRealFlushUnderflow(const BcdReal& x);
// True when x (finite and non-zero) lies below the normal double range.
bool CasRealIsUnderflow(const BcdReal& x);

// ---- result kinds ----
// Finite 0; undefined 201; an error value its code, 3 becoming 15; the
// infinities, TRUE and FALSE 15.
CasErrorCode CasRealStatusToError(const BcdReal& x);
// Returns for a finite value; raises an error value's own code (3 as 3) and
// 15 for every other kind, undefined included.
void CasRealCheck(const BcdReal& x);

// ---- raising operations and tests ----
BcdReal CasRealAbs(const BcdReal& x);   // CasRealCheck on the result
BcdReal CasRealFrac(const BcdReal& x);  // fractional part, sign kept
BcdReal CasRealFloor(const BcdReal& x); // greatest integer not above x
// The floor as a 16-bit integer; a value that is not finite or a floor
// outside -32768..32767 raises 15.
std::int16_t CasRealFloorToShort(const BcdReal& x);
BcdReal CasRealFromShort(std::int16_t value);
BcdReal CasRealNegate(const BcdReal& x);  // 0 stays 0, infinities swap
// -1, 0 or 1 (infinities -1 or 1); other values that are not finite raise 15.
int CasRealSign(const BcdReal& x);
// Comparisons: non-zero when the relation holds, 0 otherwise and on any
// value that cannot be compared.
int CasRealEqual(const BcdReal& a, const BcdReal& b);
int CasRealIsZero(const BcdReal& x);
int CasRealGreater(const BcdReal& a, const BcdReal& b);         // 4
int CasRealGreaterOrEqual(const BcdReal& a, const BcdReal& b);
int CasRealLess(const BcdReal& a, const BcdReal& b);            // 2
// Non-zero (2) when |x| is below 10^-6, 10^-10, 10^-14, 10^-18; a value
// that is not finite raises as CasRealAbs does.
int CasRealIsTiny6(const BcdReal& x);
int CasRealIsTiny10(const BcdReal& x);
int CasRealIsTiny14(const BcdReal& x);
int CasRealIsTiny18(const BcdReal& x);
// x! for an integral x (a fraction raises 156; a failing product 15).
BcdReal CasRealFactorial(const BcdReal& x);
// x^e by squaring for e 0..255 (e = 0 gives 1); a failing product raises 15.
BcdReal CasRealPowByte(const BcdReal& x, std::uint8_t e);

// ---- text ----
// The value of a decimal text (exponent mark 0xEE 0x03); CasRealCheck on
// the result, so a text that is no number raises 15. Null raises 156.
BcdReal CasRealFromText(const char* text);
// 1 when node is a real leaf whose standard display text is exactly "1".
int CasRealShowsAsOne(const CasNode* node);
// 1 when the real's display text under the current display setup has no
// digit other than 0 before its exponent (Fix rounding -0.001 to 0.00).
int CasRealShowsAsZero(const BcdReal& value);
// 1 when the two reals' display texts under the current display setup
// differ (Fix 2 shows 1.0986 and 1.0987 both as 1.10).
int CasRealsShowApart(const BcdReal& a, const BcdReal& b);
// Appends x's display text (by the display setup flags, or the standard
// form while the standard-text switch is on) through the counted appends of
// the output buffer; returns the new end. CasRealCheck on x first.
char* CasRealAppendDisplay(const BcdReal& x, char* out);

// ---- constants ----
BcdReal CasRealZero();
BcdReal CasRealOne();
BcdReal CasRealTwo();
BcdReal CasRealTen();
BcdReal CasRealMinusOne();
BcdReal CasRealHalf();
BcdReal CasRealPi();
BcdReal CasRealE();
BcdReal CasRealTiny6();
BcdReal CasRealTiny10();
BcdReal CasRealTiny14();
BcdReal CasRealTiny18();
BcdReal CasRealTwoPow15();
// 3^(3/4) / (2 sqrt(pi)) to ten places: the coefficient-bound factor of the
// polynomial factorisation.
BcdReal CasRealFactorBound();
