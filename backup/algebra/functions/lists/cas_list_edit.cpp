/*
 * Builds new lists out of parts of old ones and evaluates polynomials given by their coefficient
 * lists. The handlers follow one pattern: check the operands, collect copies of the wanted
 * elements in a vector, free the node, and wrap the vector in a list. The element vectors hold
 * pointers into the node, so copying must be finished before the node is freed. Rotate and shift
 * read their operands through the same checks and differ in what fills the places that become
 * empty.
 */
#include "backup/algebra/functions/lists/cas_list_edit.h"

#include <cstdint>
#include <vector>

#include "backup/algebra/functions/lists/cas_list_elements.h"
#include "backup/algebra/functions/lists/cas_list_stats.h"
#include "backup/algebra/functions/predicates/cas_not_algebraic.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace {

using Elements = std::vector<const CasNode*>;

// Applied to magnitudes, this limit makes sure that an accepted integer fits the conversion to
// short.
constexpr int kLargestCount = 32767;

void Check(const CasNode* node, std::uint8_t opcode, std::uint16_t fewest, std::uint16_t most) {
  // An opcode or operand count outside the limits is a mistake of the caller and raises, instead
  // of giving the user an error node.
  if (node == nullptr || node->opcode != opcode || node->count < fewest || node->count > most)
    CasRaiseError(kCasErrInternal);
}

bool NonRealInRealMode(const CasNode* node) { return !CasComplexAllowed() && CasContainsNonReal(node); }

bool IsContainer(const CasNode* node) { return node->opcode == kOpList || node->opcode == kOpMatrix; }

CasNode* EditListOf(const std::vector<CasNode*>& elements) {
  // The elements are taken over by the new list; without any the result is an empty list.
  if (elements.empty()) return CasNewNode(kOpList, 0);
  CasNode* list = CasNewNodeOver(kOpList, elements);
  CasUpdateConstFlag(list);
  return list;
}

// Copies of elements [from, to).
void AppendCopies(std::vector<CasNode*>& out, const Elements& elements, std::size_t from, std::size_t to) {
  for (std::size_t k = from; k < to; ++k) out.push_back(CasCopyTree(elements[k]));
}

// A count or position: an integer leaf within ±32767, or the error code
// that refuses it (43 for a non-algebraic tree, 16 for another non-integer,
// 15 beyond the range).
struct Count {
  // The value means something only while error is kCasOk; a refused count carries 0.
  int value = 0;
  CasErrorCode error = kCasOk;
};

Count ReadCount(const CasNode* tree) {
  if (CasIsNotAlgebraic(tree) != 0) return {0, kCasErrArgumentType};
  if (tree->opcode != kOpInteger) return {0, kCasErrDomain};
  // The size is compared before the conversion, which could not hold 40000. Because magnitudes are
  // compared, -32768 is refused as well.
  if (BigCompareAbsUShort(tree->u.integer, kLargestCount) == 1) return {0, kCasErrOverflow};
  return {CasIntegerToShort(tree), kCasOk};
}

// The list of rotate and shift: no list, matrix or string element.
bool IsEditableList(const CasNode* node) {
  if (node->opcode != kOpList) return false;
  for (const CasNode* element : cas::OperandsOf(node))
    if (IsContainer(element) || element->opcode == kOpString) return false;
  return true;
}

// Asked only after the count has been read and an empty list returned, so rotating {x = 1} by 1/2
// reports the bad count (16) and not the relation (43).
bool HoldsRelationOrTruth(const Elements& elements) {
  for (const CasNode* element : elements)
    if (CasIsRelationOrTruth(element)) return true;
  return false;
}

// rotate and shift share their checks; the list's elements and the count
// (absent: nullopt) come back through the out-parameters, or the error.
CasErrorCode ReadRotation(const CasNode* node, Count* count, bool* counted) {
  // The list is judged before the count. Without a count operand, count stays as the caller made
  // it and counted tells the caller to use its own default.
  if (!IsEditableList(node->u.links.first)) return kCasErrArgumentType;
  *counted = node->count == 2;
  if (*counted) {
    *count = ReadCount(CasSecondOperand(node));
    if (count->error != kCasOk) return count->error;
  }
  return kCasOk;
}

CasNode* Undefined() { return CasNewNode(kOpUndefined, 0); }

// c(n) + c(n-1)·x + ... + c(1)·x^(n-1) at one value of x.
CasNode* PolynomialAt(const CasNode* coefficients, const CasNode* x) {
  // Coefficients run from the highest power down, so the list is used up from its end. {1, 2, 3}
  // at 2 starts with 3, adds 2·2 to reach 7, then 1·2² to reach 11. The list must not be empty,
  // since its last element is read before the loop.
  CasNode* list = CasCopyTree(coefficients);
  CasNode* value = CasCopyTree(CasLastOperand(list));
  list = CasListDropLast(list);
  for (int power = 1; list->count > 0; ++power) {
    CasNode* term = CasMakeProduct(CasCopyTree(CasLastOperand(list)),
                                   CasMakePower(CasCopyTree(x), CasNewIntegerFromInt(power)));
    value = CasMakeSum(value, term);
    // The shortening consumes the old list and returns a new one, so the pointer has to be
    // replaced on every turn.
    list = CasListDropLast(list);
  }
  CasFreeTree(list);
  return value;
}

}  // namespace

CasNode* CasEvalSubList(CasNode* node) {
  Check(node, kOpSubList, 1, 3);
  if (NonRealInRealMode(node)) return CasReplaceByError(node, kCasErrNonReal);
  const CasNode* list = node->u.links.first;
  // An empty list is refused here, while rotate and shift hand one back as it is.
  if (list->opcode != kOpList || list->count == 0) return CasReplaceByError(node, kCasErrArgumentType);
  const Elements elements = cas::OperandsOf(list);
  for (const CasNode* element : elements)
    if (IsContainer(element)) return CasReplaceByError(node, kCasErrArgumentType);
  if (node->count == 1) return CasUnwrap(node);
  const Elements operands = cas::OperandsOf(node);
  const Elements positions(operands.begin() + 1, operands.end());
  // Three separate passes fix which error wins: kind before domain before size, whichever position
  // comes first. Positions 1/2 and x = 1 together give 43, not 16.
  for (const CasNode* position : positions)
    if (CasIsRelationOrTruth(position) || IsContainer(position)) return CasReplaceByError(node, kCasErrArgumentType);
  for (const CasNode* position : positions)
    if (position->opcode != kOpInteger) return CasReplaceByError(node, kCasErrDomain);
  for (const CasNode* position : positions)
    if (BigCompareAbsUShort(position->u.integer, kLargestCount) == 1) return CasReplaceByError(node, kCasErrOverflow);
  const int length = static_cast<int>(elements.size());
  // Positions count from 1 and both ends are included. From {a, b, c, d} the positions 2 and 3
  // copy indexes 1 up to but not including 3: {b, c}. A lone first position runs to the end of the
  // list.
  const int first = CasIntegerToShort(positions[0]);
  const int last = positions.size() == 2 ? CasIntegerToShort(positions[1]) : length;
  // Positions are not clipped to the list: 0, a reversed pair or an end past the last element is
  // an error.
  if (first < 1 || first > last || last > length) return CasReplaceByError(node, kCasErrDomain);
  std::vector<CasNode*> part;
  AppendCopies(part, elements, static_cast<std::size_t>(first - 1), static_cast<std::size_t>(last));
  CasFreeTree(node);
  return EditListOf(part);
}

CasNode* CasEvalRotate(CasNode* node) {
  Check(node, kOpRotate, 1, 2);
  Count count;
  bool counted = false;
  if (const CasErrorCode error = ReadRotation(node, &count, &counted); error != kCasOk)
    return CasReplaceByError(node, error);
  const Elements elements = cas::OperandsOf(node->u.links.first);
  // Returned before the length is used as a divisor below.
  if (elements.empty()) return CasUnwrap(node);
  if (HoldsRelationOrTruth(elements)) return CasReplaceByError(node, kCasErrArgumentType);
  const int length = static_cast<int>(elements.size());
  // k is the index that becomes the new front. Without a count it is length - 1, one step to the
  // right: {a, b, c} gives {c, a, b}. A count of 4 on three elements gives k = 1 and {b, c, a}.
  int k = counted ? count.value % length : length - 1;
  // The remainder keeps the sign of the count: -1 on three elements stays -1 and becomes 2 here,
  // the same single step to the right.
  if (k < 0) k += length;
  if (k == 0) return CasUnwrap(node);
  std::vector<CasNode*> rotated;
  AppendCopies(rotated, elements, static_cast<std::size_t>(k), elements.size());
  AppendCopies(rotated, elements, 0, static_cast<std::size_t>(k));
  CasFreeTree(node);
  return EditListOf(rotated);
}

CasNode* CasEvalShift(CasNode* node) {
  Check(node, kOpShift, 1, 2);
  if (NonRealInRealMode(node)) return CasReplaceByError(node, kCasErrNonReal);
  Count count;
  bool counted = false;
  if (const CasErrorCode error = ReadRotation(node, &count, &counted); error != kCasOk)
    return CasReplaceByError(node, error);
  const Elements elements = cas::OperandsOf(node->u.links.first);
  if (elements.empty()) return CasUnwrap(node);
  if (HoldsRelationOrTruth(elements)) return CasReplaceByError(node, kCasErrArgumentType);
  const int length = static_cast<int>(elements.size());
  // A positive count moves elements to the left, a negative one to the right, and the default is
  // one step to the right.
  const int n = counted ? count.value : -1;
  if (n == 0) return CasUnwrap(node);
  std::vector<CasNode*> shifted;
  // Nothing of the list survives such a shift. Taking this case first also keeps the index ranges
  // of the other two branches inside the list.
  if (n >= length || -n >= length) {
    for (int k = 0; k < length; ++k) shifted.push_back(Undefined());
  } else if (n > 0) {
    // The length is kept: {a, b, c} shifted by 1 is b, c and one Undefined.
    AppendCopies(shifted, elements, static_cast<std::size_t>(n), elements.size());
    for (int k = 0; k < n; ++k) shifted.push_back(Undefined());
  } else {
    // Shifted by -1, {a, b, c} becomes one Undefined followed by the first length + n = 2
    // elements, a and b.
    for (int k = 0; k < -n; ++k) shifted.push_back(Undefined());
    AppendCopies(shifted, elements, 0, static_cast<std::size_t>(length + n));
  }
  CasFreeTree(node);
  return EditListOf(shifted);
}

CasNode* CasEvalNewList(CasNode* node) {
  if (node == nullptr || node->opcode != kOpNewList) CasRaiseError(kCasErrInternal);
  CasFreeTree(node);
  return CasNewNode(kOpList, 0);
}

CasNode* CasEvalPolyEval(CasNode* node) {
  Check(node, kOpPolyEval, 1, 2);
  const CasNode* coefficients = node->u.links.first;
  // Without a second operand the polynomial is taken in the name x. That leaf does not belong to
  // the node, so both ways out free it separately.
  CasNode* ownX = node->count == 1 ? CasNewNameX() : nullptr;
  const CasNode* x = ownX != nullptr ? ownX : CasSecondOperand(node);
  bool xAlgebraic = true;
  // A filled list of x values is judged element by element; an empty one falls to the other branch
  // and is tested as a whole.
  if (x->opcode == kOpList && x->count > 0) {
    for (const CasNode* element : cas::OperandsOf(x))
      if (CasIsNotAlgebraic(element) != 0) xAlgebraic = false;
  } else {
    xAlgebraic = CasIsNotAlgebraic(x) == 0;
  }
  bool plain = CasIsPlainList(coefficients) && coefficients->count > 0;
  if (plain)
    for (const CasNode* c : cas::OperandsOf(coefficients))
      if (!CasIsPlainElement(c)) plain = false;
  if (!xAlgebraic || !plain) {
    CasFreeTree(ownX);
    return CasReplaceByError(node, kCasErrArgumentType);
  }
  CasNode* result = nullptr;
  // A constant polynomial has no power of x to build, but its result must still have the shape of
  // x: {5} at {1, 2} is {5, 5}.
  if (coefficients->count == 1) {
    CasNode* c = CasCopyTree(coefficients->u.links.first);
    // fill gives one copy of the coefficient per element of a list x.
    result = x->opcode == kOpList ? CasDispatch(CasNewBinary(kOpFill, c, CasCopyTree(x))) : c;
  } else if (x->opcode == kOpList) {
    std::vector<CasNode*> values;
    // One value for each element, in the same order: {1, 0} at {2, 3} gives {2, 3}.
    for (const CasNode* element : cas::OperandsOf(x)) values.push_back(PolynomialAt(coefficients, element));
    result = EditListOf(values);
  } else {
    result = PolynomialAt(coefficients, x);
  }
  CasFreeTree(ownX);
  CasFreeTree(node);
  return result;
}
