#pragma once
// A typed decimal number with more significant digits than a decimal real
// holds (15) is kept exact: its real leaf would drop the rest without
// rounding, and e<2.718281828459047 compared e with 2.71828182845904.
//
// Reads the scanner's literal text (digits, a point, the exponent token
// 0xE4 0x04 with a sign and digits); no I/O, nothing kept.

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// The exact integer or fraction the literal stands for when its digits go
// beyond what the real leaf `read` (the literal's decimal reading) holds;
// null when the real is the literal's whole value, or is no finite number,
// or the exact value would leave the big-integer range.
CasNode* CasLongLiteralExact(const char* text, const BcdReal& read);
