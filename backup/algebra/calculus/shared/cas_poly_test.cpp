/*
 * Decides polynomial membership from the atoms a tree shares with the variable, and builds and
 * recognises temporary names by spelling alone, with no record of the names made.
 */
#include "backup/algebra/calculus/shared/cas_poly_test.h"

#include <cstring>
#include <string>

#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"

int CasIsPolynomialIn(const CasNode* tree, const CasNode* variable) {
  CasNode* atoms = CasSharedVariables(tree, variable);
  int answer = 0;
  if (atoms == nullptr || atoms->count == 0)
    answer = 1;
  else if (atoms->count == 1 && CasTreesEqual(atoms->u.links.first, variable) != 0)
    answer = 1;
  CasFreeTree(atoms);
  return answer;
}

CasNode* CasNewIndexedTempName(std::int16_t n) {
  const std::string text = "__" + std::to_string(n);
  return CasNewNameLeaf(text.c_str());
}

int CasIsIndexedTempName(const CasNode* name) {
  if (name == nullptr || name->opcode != kOpName) return 0;
  const char* b = name->u.name.bytes;
  if (b[0] != '_' || b[1] != '_') return 0;
  int k = 2;
  if (k < 8 && b[k] == '-') ++k;
  const int firstDigit = k;
  while (k < 8 && b[k] >= '0' && b[k] <= '9') ++k;
  // Turns down "__" and "__-", where the scan found no digit.
  if (k == firstDigit) return 0;
  // A name may fill all eight bytes with no terminator: "__-32768" ends at k == 8, while "__1a"
  // stops on the letter and fails.
  return k == 8 || b[k] == '\0' ? 1 : 0;
}
