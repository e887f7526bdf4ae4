#pragma once
// strToExp (210): the text of a string read as a command line and
// evaluated, as the command driver would: at most 3071 characters of it
// are taken, a string that calls strToExp again is refused (75), and so
// are apply, LU and QR inside it (2). Token and parse failures come back as
// error nodes with their codes. Consumes its node.
//
// CasDiffOfIntegral: the first diff(integral(f, x), x) of a tree (order
// absent or 1) replaced by f, in place; null when the tree holds none. The
// command driver and strToExp use it in Assistant mode, where the integral
// is not to be worked out only to be differentiated again.

#include <cstddef>

#include "backup/algebra/kernel/nodes/cas_node.h"

// The most characters of a string that strToExp reads.
inline constexpr std::size_t kCasStrToExpMaxChars = 3071;

CasNode* CasEvalStrToExp(CasNode* node);
CasNode* CasDiffOfIntegral(CasNode* tree);
