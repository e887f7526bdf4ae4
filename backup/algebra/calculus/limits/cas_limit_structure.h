#pragma once
// The structural limit method: the factor free of the variable taken out,
// the rest normalised, and the limit of a sum, product, power, abs or
// function found from the limits of its parts (0 * infinity through
// repeated differentiation of a quotient, 0^0, 1^infinity and infinity^0
// through the logarithm). Every sub-limit goes back through CasLimitCore.
//
// Workers take over nothing unless stated; they answer with a limit, an
// error node, the Failed leaf, null, or the internal verdict 199.

#include "backup/algebra/kernel/nodes/cas_node.h"

// A factor free of the variable and the factor holding it (both new trees),
// their product equal to the tree (only read).
void CasSplitQuotientByVar(const CasNode* tree, const CasNode* variable, CasNode** constant, CasNode** rest);
// ln(f) - ln(g) and the like merged where each argument's limit is positive
// or +infinity (or 0 from above); the sum is taken over.
CasNode* CasCombineLogTerms(CasNode* sum, const CasNode* variable, const CasNode* point, const CasNode* direction);

CasNode* CasLimitSum(const CasNode* sum, const CasNode* variable, const CasNode* point, const CasNode* direction,
                     int depth, int mode);
CasNode* CasLimitProduct(const CasNode* product, const CasNode* variable, const CasNode* point,
                         const CasNode* direction, int depth, int mode);
CasNode* CasLimitPower(const CasNode* power, const CasNode* variable, const CasNode* point, const CasNode* direction,
                       int depth, int mode);
CasNode* CasLimitAbs(const CasNode* absNode, const CasNode* variable, const CasNode* point, const CasNode* direction,
                     int depth, int mode);
// A product of at least two factors (fewer raise 156) as a quotient N/D,
// differentiated until a limit appears; 199 when none does.
CasNode* CasLimitLHopital(const CasNode* product, const CasNode* variable, const CasNode* point,
                          const CasNode* direction, int depth, int mode);
// The limit of n/d, both tending to 0 or both to an infinity, by the
// quotient of their derivatives as given; 199 when none decides.
CasNode* CasLimitQuotient(const CasNode* numerator, const CasNode* denominator, const CasNode* variable,
                          const CasNode* point, const CasNode* direction, int depth, int mode);
// True when the tree holds a power u^(k u) whose base and exponent are both
// 0 at the point.
bool CasHoldsZeroToZeroPower(const CasNode* tree, const CasNode* variable, const CasNode* point);
// 1 when the tree stays bounded near the point.
int CasIsBoundedNear(const CasNode* tree, const CasNode* variable, const CasNode* point, const CasNode* direction);
