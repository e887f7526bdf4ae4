#include "backup/algebra/kernel/eval/cas_index_term_bounds.h"

#include <cmath>
#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/approx/cas_sure_digits.h"
#include "backup/algebra/simplify/sets/cas_error_search.h"

// A named namespace: unity builds put this file beside others with helpers
// of the same names.
namespace index_term_bounds {
namespace {

// Every name in *slot for which valueOf gives a tree becomes that tree; the
// constant flags are recomputed on the way up, as the bounds read them.
template <class ValueOf>
void PutIn(CasNode** slot, const ValueOf& valueOf) {
  CasNode* tree = *slot;
  if (tree == nullptr) return;
  cas::RecursionGuard guard;
  if (tree->opcode == kOpName) {
    if (CasNode* value = valueOf(tree)) {
      CasFreeTree(tree);
      *slot = value;
    }
    return;
  }
  if (CasIsLeaf(tree)) return;
  PutIn(&tree->u.links.first, valueOf);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) PutIn(&cell->operand, valueOf);
  CasUpdateConstFlag(tree);
}

// A stored value the bounds may stand on: an exact constant with no
// function of an angle in it. Such a function stored would hold its angle
// in degrees, and the bounds read angles as radian measures.
bool PlainConstant(const CasNode* value) {
  if (value == nullptr || (value->flags & kCasFlagConstant) == 0 || CasFindRealError(value) != kCasOk) return false;
  for (const std::uint8_t opcode : {kOpName, kOpSin, kOpCos, kOpTan, kOpAsin, kOpAcos, kOpAtan, kOpList, kOpMatrix})
    if (CasTreeHasOpcode(value, opcode) != 0) return false;
  return true;
}

// The value a name holds, read exactly: in 13-digit steps a stored 1/3
// would be bounded as 0.3333333333333. Null when it is no plain constant.
CasNode* StoredValue(const CasNode* name) {
  CasNode* value = nullptr;
  const int decimal = CasDecimalCommand();
  CasSetDecimalCommand(0);
  const CasErrorCode code = cas::RunGuarded([&] { value = CasEvaluate(CasCopyTree(name)); });
  CasSetDecimalCommand(decimal);
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code == kCasOk && PlainConstant(value)) return value;
  if (code == kCasOk) CasFreeTree(value);
  return nullptr;
}

// How far a value worked out in 13-digit steps may lie from the exact one:
// each term and each step rounds to within half a unit of its 13th digit,
// 5E-13 of itself; twice that, to spare.
constexpr long double kStepRounding = 1e-12L;

}  // namespace
}  // namespace index_term_bounds

namespace cas {

IndexTermBounds::IndexTermBounds(const CasNode* body, const CasNode* index, bool sum)
    : body_(CasCopyTree(body)), index_(index), sum_(sum) {
  using namespace index_term_bounds;
  // A protection's list of names is no value: the bounds would read it as
  // one once the names were put in.
  if (CasTreeHasOpcodePair(body_, kOpProtect, kOpUnprotect) != 0) {
    known_ = false;
    return;
  }
  PutIn(&body_, [index](const CasNode* name) -> CasNode* {
    return CasTreesEqual(name, index) != 0 ? nullptr : StoredValue(name);
  });
}

IndexTermBounds::~IndexTermBounds() { CasFreeTree(body_); }

void IndexTermBounds::Add(const CasNode* indexValue) {
  using namespace index_term_bounds;
  if (!known_) return;
  CasNode* term = CasCopyTree(body_);
  PutIn(&term, [this, indexValue](const CasNode* name) -> CasNode* {
    return CasTreesEqual(name, index_) != 0 ? CasCopyTree(indexValue) : nullptr;
  });
  CasBounds bounds{};
  bool bounded = false;
  const CasErrorCode code = RunGuarded([&] {
    // The degree pass made every angle a radian measure (pi/180 times the
    // angle typed), so the bounds read it in radians.
    ModeScope radians;
    radians.AngleMode(1);
    bounded = CasValueBounds(term, &bounds);
  });
  CasFreeTree(term);
  if (code == kCasErrBreak) CasRaiseError(code);
  if (code != kCasOk || !bounded) {
    known_ = false;
    return;
  }
  total_ = count_ == 0 ? bounds : sum_ ? CasBoundsSum(total_, bounds) : CasBoundsProduct(total_, bounds);
  magnitude_ += std::fmax(std::fabs(bounds.low), std::fabs(bounds.high));
  ++count_;
  if (!std::isfinite(total_.low) || !std::isfinite(total_.high)) known_ = false;
}

CasNode* IndexTermBounds::Settle(const BcdReal& stepped) const {
  using namespace index_term_bounds;
  if (!known_ || count_ == 0 || BcdKindOf(stepped) != BcdKind::Finite) return nullptr;
  const long double value = BcdToDouble(stepped);
  const long double reach = sum_ ? kStepRounding * (magnitude_ + std::fabs(value))
                                 : kStepRounding * 2 * count_ * std::fabs(value);
  if (value < total_.low - reach || value > total_.high + reach) return nullptr;
  return CasSureDigitsOfBounds(total_, stepped);
}

}  // namespace cas
