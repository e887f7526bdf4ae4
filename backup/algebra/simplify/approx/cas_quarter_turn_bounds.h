#pragma once
// Bounds of sin, cos and tan of an exact angle pi*r (r rational), with the
// whole quarter turns taken off r exactly first. Near a zero of the sine or
// the cosine the value is about the angle's distance from the nearest
// multiple of pi/2; bounded from the angle itself, whose ends lie a unit of
// pi/2 apart (2E-19), that distance was lost below 1E-17: the integral of
// tan from 0 to 90 - 10^-15 degrees kept two or three digits, and nearer
// the pole none. Taken off exactly, the rest of the angle is known to its
// own relative precision however small it is.
//
// Reads its arguments only; the exact steps allocate and free nodes and may
// raise as the number arithmetic raises.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"

enum class CasQuarterTurn {
  kNotExact,  // the angle is no rational multiple of pi (or of a degree)
  kBounded,   // *out holds the value's bounds
  kPole,      // tan at an odd multiple of pi/2: no value
};

// opcode is kOpSin, kOpCos or kOpTan; angle is read as pi*r radians, or,
// with degrees set, as r' degrees (r = r'/180) for a rational r'.
CasQuarterTurn CasQuarterTurnBounds(std::uint8_t opcode, const CasNode* angle, bool degrees, CasBounds* out);

// The 13-digit value (a fresh real leaf) of sin or cos of pi*r radians
// near a zero (below 1E-6), where its guaranteed bounds fix it: the
// angle rounded to 13 digits first keeps its distance from the nearest
// quarter turn only to 1E-13 (the sine of 17999999999999pi/18000000000000,
// 1.7E-13, came out -2.1E-13). Null anywhere else, where the 13-digit
// steps lose no digit that matters.
CasNode* CasQuarterTurnValue(std::uint8_t opcode, const CasNode* angle);
