#include "backup/algebra/kernel/print/cas_standing_relation.h"

#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"

namespace {

bool IsRelationOpcode(std::uint8_t opcode) {
  return opcode == kOpEqual || opcode == kOpNotEqual || opcode == kOpLess || opcode == kOpGreater ||
         opcode == kOpLessEqual || opcode == kOpGreaterEqual;
}

// No name and nothing but a number or a constant.
bool ConstantSide(const CasNode* side) {
  return side != nullptr && CasTreeHasOpcode(side, kOpName) == 0 &&
         CasTreeHasOpcodeTriple(side, kOpList, kOpMatrix, kOpString) == 0 &&
         CasTreeHasOpcodeTriple(side, kOpError, kOpUndefined, kOpInfinity) == 0;
}

// A number, or a number read back from text with its sign as a negation.
bool PlainNumber(const CasNode* side) {
  if (side->opcode == kOpNegate && side->count == 1 && side->u.links.first != nullptr)
    side = side->u.links.first;
  return CasIsNumber(side) != 0;
}

}  // namespace

bool CasRelationStands(const CasNode* relation) {
  if (relation == nullptr || !IsRelationOpcode(relation->opcode) || relation->count != 2 ||
      relation->u.links.first == nullptr || relation->u.links.cells == nullptr)
    return false;
  const CasNode* a = relation->u.links.first;
  const CasNode* b = relation->u.links.cells->operand;
  if (!ConstantSide(a) || !ConstantSide(b)) return false;
  // Two numbers are the decimal sides of a decided relation.
  if (PlainNumber(a) && PlainNumber(b)) return false;
  return CasTreeHasOpcode(a, kOpReal) != 0 || CasTreeHasOpcode(b, kOpReal) != 0;
}

CasStandingRelationDigits::CasStandingRelationDigits(const CasNode* relation)
    : on_(CasRelationStands(relation)), before_(CasRealTextStandard()) {
  if (on_) CasSetRealTextStandard(true);
}

CasStandingRelationDigits::~CasStandingRelationDigits() {
  if (on_) CasSetRealTextStandard(before_);
}
