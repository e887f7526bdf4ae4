#pragma once
// Passes that gather logarithms: sums of logarithms into the logarithm of
// a product, rational multiples into logarithms of powers, mixed natural
// and common logarithms merged, and powers whose exponent divides by the
// logarithm of their own base collapsed to powers of 10 or e.
//
// Every pass takes over its tree and returns an equivalent one.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasLogPass(CasNode* tree);
CasNode* CasLogToLn(CasNode* tree);
// op is 19 (ln) or 20 (log).
CasNode* CasCombineLogTerms(CasNode* tree, std::uint8_t op);
CasNode* CasCombineLogTermsOfSum(CasNode* sum, std::uint8_t op);
// Offers the term in *slot to the collecting product *collected (null while
// empty); 1 when taken (the slot then holds 0).
int CasTakeLogTerm(CasNode** slot, std::uint8_t op, CasNode** collected);
CasNode* CasMergeLogTerms(CasNode* tree);
CasNode* CasPowerOfLogBasePass(CasNode* tree);
CasNode* CasNormalizeLogArgument(CasNode* tree);
// Terms of a sum that are ln or log nodes with an operand.
int CasCountLogTerms(const CasNode* tree);
