#pragma once
// A decimal command's closed form of a sum or product over a range of
// names keeps the numbers its decimals would spoil. Shown as 13 digits,
// 1/6 of the sum of k^2 is 0.1666666666667, and that is what ans or a
// stored name read back: at n = 2 it gave 5.000000000001 for 5. So a
// fraction that 13 digits do not hold, and an integer past them (21!,
// 51090942171709440000, of the product of (k+21)/k), is marked to stay
// exact when the result is approximated; approx still gives decimals. So
// is one whose decimal takes all 13 digits (18!), which a read-back does
// not take as exact. A sign with no closed form over such a range keeps
// its term as typed for the same reason: the product of k/3 from n to 2n,
// its term shown as 0.3333333333333k, read back at n = 2 as 0.8888888888886
// for 8/9.
//
// Marks flags in place; allocates no nodes, raises only what the number
// routines raise.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The sign's answer (owned) with those numbers marked, when the command is
// a decimal one (not Assistant) and the sign's bounds (borrowed) hold a
// name; else the answer as it was.
CasNode* CasKeepClosedFormExact(CasNode* answer, const CasNode* lo, const CasNode* hi);

// A sum or product sign left standing (borrowed) in a decimal command (not
// Assistant) whose bounds hold a name and whose term holds such a number:
// the result keeps it as it is.
bool CasHeldSignKeepsExact(const CasNode* sign);

// The names in the bounds of the sum and product signs of a typed command
// (borrowed) in a decimal command (not Assistant); none otherwise. Such a
// sign's closed form may meet other numbers on the way to the result
// (divided by 3, under intg), and a number it makes there is one the
// decimals would spoil as much.
std::vector<CasName> CasSignBoundNames(const CasNode* command);

// The result (owned) of such a command with every such number marked, when
// it still holds one of those names (a closed form to read back); else as
// it was.
CasNode* CasKeepSpoiledNumbersExact(CasNode* result, const std::vector<CasName>& boundNames);
