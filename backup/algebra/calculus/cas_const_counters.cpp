/*
 * Builds the numbered constant nodes from counters held in the current engine's calculus state.
 * Reading a counter never moves it: a caller that has used a number must set the next one itself.
 * The const builders go through one helper, while the constn builder does its own range handling
 * because it also writes the folded counter back.
 */
#include "backup/algebra/calculus/cas_const_counters.h"

#include "backup/algebra/calculus/cas_calculus_start.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"

namespace {

constexpr int kLargestConstant = 256;

CasNode* ConstAt(int k) {
  if (k < 0) return CasNewErrorNode(kCasErrDomain);
  // Folding example: 257 becomes 1 and 300 becomes 44, while 256 stays.
  if (k > kLargestConstant) k -= kLargestConstant;
  CasNode* node = CasNewUnary(kOpConst, CasNewIntegerFromInt(k));
  node->flags = kCasFlagFinal;
  return node;
}

}  // namespace

std::int16_t CasGetConstCounter() { return cas::TheCalculusState().constCounter; }
std::int16_t CasGetConstnCounter() { return cas::TheCalculusState().constnCounter; }
void CasSetConstCounter(std::int16_t value) { cas::TheCalculusState().constCounter = value; }
void CasSetConstnCounter(std::int16_t value) { cas::TheCalculusState().constnCounter = value; }

CasNode* CasNewConstNode(std::int16_t k) { return ConstAt(k); }
CasNode* CasNewConstAtCounter() { return ConstAt(CasGetConstCounter()); }
CasNode* CasNewConstAtCounterPlus1() { return ConstAt(CasGetConstCounter() + 1); }
CasNode* CasNewConstAtCounterPlus2() { return ConstAt(CasGetConstCounter() + 2); }

CasNode* CasNewConstnAtCounter() {
  int k = CasGetConstnCounter();
  if (k < 0) CasRaiseError(kCasErrDomain);
  if (k > kLargestConstant) {
    k -= kLargestConstant;
    // Stored back so that the next read continues from the folded number.
    CasSetConstnCounter(static_cast<std::int16_t>(k));
  }
  CasNode* node = CasNewUnary(kOpConstn, CasNewIntegerFromInt(k));
  node->flags = kCasFlagFinal | kCasFlagConstant;
  return node;
}
