/*
 * Evaluates the commands that join, fill, convert and cut matrices and lists. Each handler raises
 * on a malformed node and otherwise copies the operands into a vector and frees the node. From
 * then on that vector owns the trees, so a return path either frees it through Fail or FreeAll, or
 * hands one tree out and frees the rest. Results are built from fresh copies while the operands
 * are still alive, and matrices are put together row by row through RowOf and MatrixOf.
 */
#include "backup/algebra/functions/matrix/cas_matrix_build.h"

#include <vector>

#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/functions/matrix/cas_matrix_args.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/simplify/sets/cas_operand_sets.h"

namespace {

// The operands are copied before the node is freed, so the caller's node pointer is dead
// afterwards and the returned vector is the sole owner.
std::vector<CasNode*> TakeOperands(CasNode* node) {
  std::vector<CasNode*> out;
  for (const CasNode* operand : cas::OperandsOf(node)) out.push_back(CasCopyTree(operand));
  CasFreeTree(node);
  return out;
}

// Slots are set to null as they are freed, so a second pass over the same vector cannot free a
// tree twice. Slots that were emptied earlier are passed on as null.
void FreeAll(std::vector<CasNode*>& nodes) {
  for (CasNode*& x : nodes) {
    CasFreeTree(x);
    x = nullptr;
  }
}

CasNode* Fail(std::vector<CasNode*>& operands, CasErrorCode code) {
  FreeAll(operands);
  return CasNewErrorNode(code);
}

// One operand is the answer; the others are freed.
CasNode* Answer(std::vector<CasNode*>& operands, std::size_t keep) {
  // The slot is emptied first; otherwise FreeAll would free the tree that is being returned.
  CasNode* out = operands[keep];
  operands[keep] = nullptr;
  FreeAll(operands);
  return out;
}

// An empty list is a legal result, for example fill({a,b},{0,0}), and gets its node without going
// through the vector.
CasNode* BuildListOf(std::vector<CasNode*> elements) {
  if (elements.empty()) return CasNewNode(kOpList, 0);
  return CasNewNodeOver(kOpList, elements);
}

// A row is itself a kOpMatrix node, so a matrix is a kOpMatrix node whose operands are kOpMatrix
// nodes. The new node takes over the elements, and its constant flag is refreshed once they are in
// place.
CasNode* RowOf(std::vector<CasNode*> elements) {
  CasNode* row = CasNewNodeOver(kOpMatrix, elements);
  CasUpdateConstFlag(row);
  return row;
}

// Rows must come from RowOf, so that their own flags are already up to date when the outer flag is
// computed.
CasNode* MatrixOf(std::vector<CasNode*> rows) {
  CasNode* m = CasNewNodeOver(kOpMatrix, rows);
  CasUpdateConstFlag(m);
  return m;
}

// Each slot needs its own deep copy, because a tree shared by two parents would be freed twice. x
// stays with the caller.
std::vector<CasNode*> Copies(const CasNode* x, std::size_t n) {
  std::vector<CasNode*> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back(CasCopyTree(x));
  return out;
}

// Separates the two argument errors: an operand of these kinds gives the type error, while other
// unusable operands, such as a symbol used as a count, give the domain error.
bool WrongKind(const CasNode* x) { return CasIsRelationOrTruth(x) || x->opcode == kOpList || x->opcode == kOpMatrix; }

bool NonRealRefused(const CasNode* node) { return !CasComplexAllowed() && CasContainsNonReal(node); }

// True for an unevaluated expression with a matrix somewhere inside it, such as a sum of two
// matrices. Plain matrices, lists and leaves need no evaluation.
bool HasMatrixValue(const CasNode* x) {
  return x->opcode != kOpMatrix && x->opcode != kOpList && !CasIsLeaf(x) && CasTreeHasOpcode(x, kOpMatrix);
}

bool IsNegative(const CasNode* leaf) { return BigIsNegative(leaf->u.integer); }
// Reads the integer member of the leaf, so the opcode must have been checked first. 32767 still
// passes and 32768 does not.
bool AboveShort(const CasNode* leaf) { return BigCompareShort(leaf->u.integer, 32767) == 1; }

// Like TakeOperands, but x is kept and remains the caller's to free.
std::vector<CasNode*> BuildElements(const CasNode* x) {
  std::vector<CasNode*> out;
  for (const CasNode* e : cas::OperandsOf(x)) out.push_back(CasCopyTree(e));
  return out;
}

// fill with a list of values and a list of repetition counts.
CasNode* Repeat(std::vector<CasNode*>& a) {
  // Both pointers look into a, so they may be used only until FreeAll.
  const CasNode* values = a[0];
  const CasNode* counts = a[1];
  if (CasHasNestedList(values)) return Fail(a, kCasErrArgumentType);
  if (values->count != counts->count) return Fail(a, kCasErrDimension);
  // The counts are all checked and converted before a value is copied, so a failure has nothing
  // but the operands to free.
  std::vector<std::size_t> times;
  for (const CasNode* count : cas::OperandsOf(counts)) {
    // Zero is allowed and drops its value from the result.
    if (count->opcode != kOpInteger || IsNegative(count)) return Fail(a, kCasErrDomain);
    // Tested ahead of the conversion, so an over-large count gives an error node here instead of
    // raising.
    if (AboveShort(count)) return Fail(a, kCasErrMemory);
    times.push_back(static_cast<std::size_t>(CasIntegerToShort(count)));
  }
  // fill({x,y},{2,1}) gives times = {2,1} and the result {x,x,y}.
  std::vector<CasNode*> out;
  std::size_t k = 0;
  for (const CasNode* value : cas::OperandsOf(values)) {
    for (std::size_t i = 0; i < times[k]; ++i) out.push_back(CasCopyTree(value));
    ++k;
  }
  FreeAll(a);
  return BuildListOf(std::move(out));
}

}  // namespace

CasNode* CasEvalAugment(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count != 2) CasRaiseError(kCasErrInternal);
  std::vector<CasNode*> a = TakeOperands(node);
  for (std::size_t i = 0; i < 2; ++i) {
    // Evaluation consumes the operand, so its slot is overwritten with the result. The left
    // operand goes first: if it gives an error, the right one is not evaluated.
    if (HasMatrixValue(a[i])) a[i] = CasEvaluate(a[i]);
    if (a[i]->opcode == kOpError) return Answer(a, i);
  }
  // Checked after the evaluation above, which may itself have produced a non-real element.
  if (!CasComplexAllowed()) {
    for (std::size_t i = 0; i < 2; ++i) {
      if (!CasContainsNonReal(a[i])) continue;
      CasNode* error = CasReplaceByError(a[i], kCasErrNonReal);
      // CasReplaceByError has consumed this operand, so the slot must be null before the rest is
      // freed.
      a[i] = nullptr;
      FreeAll(a);
      return error;
    }
  }
  // Both operands must be of the same kind; a list is not joined to a matrix.
  if (a[0]->opcode != a[1]->opcode || CasHasNestedList(a[0]) || CasHasNestedList(a[1]))
    return Fail(a, kCasErrArgumentType);
  if (a[0]->opcode == kOpList) {
    std::vector<CasNode*> joined = BuildElements(a[0]);
    for (CasNode* x : BuildElements(a[1])) joined.push_back(x);
    FreeAll(a);
    return BuildListOf(std::move(joined));
  }
  // Two operands of another common kind, such as two integers, get past the opcode comparison and
  // are refused here.
  if (!CasIsMatrix(a[0]) || !CasIsMatrix(a[1])) return Fail(a, kCasErrArgumentType);
  // The count of a matrix node is its number of rows. Only the rows have to agree; the widths may
  // differ.
  if (a[0]->count != a[1]->count) return Fail(a, kCasErrDimension);
  for (std::size_t i = 0; i < 2; ++i) {
    a[i] = CasResolveAngleMarks(a[i]);
    // What is no longer a matrix after the conversion becomes the answer in place of the joined
    // matrix.
    if (!CasIsMatrix(a[i])) return Answer(a, i);
  }
  std::vector<CasNode*> rows;
  // These pointers look into a[1], so the operands have to stay alive until the loop is done.
  const std::vector<const CasNode*> right = cas::OperandsOf(a[1]);
  std::size_t r = 0;
  // [[1,2],[3,4]] and [[5],[6]] give the rows [1,2,5] and [3,4,6].
  for (const CasNode* row : cas::OperandsOf(a[0])) {
    std::vector<CasNode*> elements = BuildElements(row);
    for (CasNode* x : BuildElements(right[r])) elements.push_back(x);
    rows.push_back(RowOf(std::move(elements)));
    ++r;
  }
  FreeAll(a);
  return MatrixOf(std::move(rows));
}

// The second operand selects the form: a list or matrix serves as a template for the shape,
// integers give the size. The template forms refuse a third operand.
CasNode* CasEvalFill(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count < 2 || node->count > 3) CasRaiseError(kCasErrInternal);
  if (NonRealRefused(node)) return CasReplaceByError(node, kCasErrNonReal);
  std::vector<CasNode*> a = TakeOperands(node);
  const CasNode* value = a[0];
  const CasNode* shape = a[1];
  const bool three = a.size() == 3;
  if (CasHasNestedList(shape)) return Fail(a, kCasErrArgumentType);
  if (shape->opcode == kOpList) {
    if (three) return Fail(a, kCasErrArgumentCount);
    if (value->opcode == kOpList) return Repeat(a);
    // Only the length of the template list counts: fill(7,{1,2,3}) gives {7,7,7}. The copies are
    // made before FreeAll because value and shape point into a.
    CasNode* out = BuildListOf(Copies(value, shape->count));
    FreeAll(a);
    return out;
  }
  if (shape->opcode == kOpMatrix) {
    // A bare row carries the matrix opcode too, but is not accepted as a template.
    if (!CasIsMatrix(shape)) return Fail(a, kCasErrArgumentType);
    if (three) return Fail(a, kCasErrArgumentCount);
    if (CasIsRelationOrTruth(value)) return Fail(a, kCasErrArgumentType);
    std::vector<CasNode*> rows;
    // Each new row is as wide as the matching row of the template.
    for (const CasNode* row : cas::OperandsOf(shape)) rows.push_back(RowOf(Copies(value, row->count)));
    FreeAll(a);
    return MatrixOf(std::move(rows));
  }
  if (three) {
    if (WrongKind(shape) || WrongKind(a[2])) return Fail(a, kCasErrArgumentType);
    if (shape->opcode != kOpInteger || a[2]->opcode != kOpInteger) return Fail(a, kCasErrDomain);
    // Both sizes are converted before the value is looked at, so an over-large size raises even
    // when the value is of the wrong kind.
    const std::int16_t rows = CasIntegerToShort(shape);
    const std::int16_t columns = CasIntegerToShort(a[2]);
    if (CasIsRelationOrTruth(value)) return Fail(a, kCasErrArgumentType);
    if (rows < 1 || columns < 1) return Fail(a, kCasErrDomain);
    std::vector<CasNode*> out;
    for (std::int16_t r = 0; r < rows; ++r) out.push_back(RowOf(Copies(value, static_cast<std::size_t>(columns))));
    FreeAll(a);
    return MatrixOf(std::move(out));
  }
  if (shape->opcode == kOpInteger) {
    // Zero is refused here, although the form with a list of counts accepts it.
    if (IsNegative(shape) || CasIsZero(shape)) return Fail(a, kCasErrDomain);
    const std::int16_t n = CasIntegerToCount(shape);
    // The value is not restricted in this form: fill({1,2},2) gives {{1,2},{1,2}}.
    CasNode* out = BuildListOf(Copies(value, static_cast<std::size_t>(n)));
    FreeAll(a);
    return out;
  }
  return Fail(a, WrongKind(shape) ? kCasErrArgumentType : kCasErrDomain);
}

CasNode* CasEvalMatToList(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count != 2) CasRaiseError(kCasErrInternal);
  if (NonRealRefused(node)) return CasReplaceByError(node, kCasErrNonReal);
  std::vector<CasNode*> a = TakeOperands(node);
  // These operands are refused before the evaluation below gets to see them.
  if (CasIsEmptyMatrixNode(a[0]) || CasListHasNestedOrString(a[0]) || CasTreeHasOpcode(a[0], kOpString))
    return Fail(a, kCasErrArgumentType);
  if (!CasIsMatrix(a[0])) {
    a[0] = CasMatrixValueOf(a[0]);
    // An expression without a matrix value has become an error node by now, and that node is the
    // answer.
    if (!CasIsMatrix(a[0])) return Answer(a, 0);
  }
  if (WrongKind(a[1])) return Fail(a, kCasErrArgumentType);
  if (a[1]->opcode != kOpInteger) return Fail(a, kCasErrDomain);
  const std::int16_t column = CasIntegerToShort(a[1]);
  a[0] = CasResolveAngleMarks(a[0]);
  if (!CasIsMatrix(a[0])) return Answer(a, 0);
  // Comes after the angle conversion, so an error from the conversion takes precedence over a
  // column below 1. The test also makes the unsigned cast below valid.
  if (column < 1) return Fail(a, kCasErrDomain);
  CasNode* out = CasMatrixColumnToList(a[0], static_cast<std::uint32_t>(column));
  FreeAll(a);
  return out;
}

CasNode* CasEvalListToMat(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count == 0) CasRaiseError(kCasErrInternal);
  if (CasTreeHasOpcode(node, kOpString)) return CasReplaceByError(node, kCasErrArgumentType);
  std::vector<CasNode*> a = TakeOperands(node);
  // An empty list is refused, so the matrix built below has at least one row.
  const auto plainList = [](const CasNode* x) {
    return x->opcode == kOpList && x->count > 0 && !CasListHasNestedOrString(x);
  };
  // The first list is checked ahead of the loop because its length sets the number of rows.
  if (!plainList(a[0])) return Fail(a, kCasErrArgumentType);
  const std::size_t n = a[0]->count;
  for (const CasNode* list : a) {
    if (!plainList(list)) return Fail(a, kCasErrArgumentType);
    if (list->count != n) return Fail(a, kCasErrDimension);
    for (const CasNode* x : cas::OperandsOf(list))
      if (CasIsRelationOrTruth(x) || x->opcode == kOpList || CasHasNestedList(x)) return Fail(a, kCasErrArgumentType);
  }
  // Each list is a column, so its r-th element is appended to row r: listToMat({1,2},{3,4}) gives
  // [[1,3],[2,4]].
  std::vector<std::vector<CasNode*>> rows(n);
  for (const CasNode* list : a) {
    std::size_t r = 0;
    for (const CasNode* x : cas::OperandsOf(list)) rows[r++].push_back(CasCopyTree(x));
  }
  std::vector<CasNode*> out;
  for (auto& row : rows) out.push_back(RowOf(std::move(row)));
  FreeAll(a);
  return MatrixOf(std::move(out));
}

CasNode* CasEvalSubMat(CasNode* node) {
  if (node == nullptr || CasIsLeaf(node) || node->count == 0 || node->count > 5) CasRaiseError(kCasErrInternal);
  if (NonRealRefused(node)) return CasReplaceByError(node, kCasErrNonReal);
  std::vector<CasNode*> a = TakeOperands(node);
  if (!CasIsMatrix(a[0])) {
    // An empty matrix also fails CasIsMatrix, so it is sorted out before CasMatrixValueOf treats
    // the operand as an expression.
    if (CasIsEmptyMatrixNode(a[0])) return Fail(a, kCasErrArgumentType);
    a[0] = CasMatrixValueOf(a[0]);
    if (!CasIsMatrix(a[0])) return Answer(a, 0);
  }
  if (CasMatrixHasForeignElement(a[0])) return Fail(a, kCasErrArgumentType);
  // Signed, so that the bounds from the operands, which may be negative, compare correctly with 1
  // and with each other.
  const auto rows = static_cast<std::int32_t>(CasMatrixRowCount(a[0]));
  const auto columns = static_cast<std::int32_t>(CasMatrixColumnCount(a[0]));
  // r1, c1, r2, c2 from the operands given, the rest to the far corner.
  std::int32_t bounds[4] = {1, 1, rows, columns};
  // The limit of five operands keeps i - 1 within bounds. For a 3 × 4 matrix, subMat(m,2) gives
  // {2,1,3,4}: rows 2 to 3, columns 1 to 4.
  for (std::size_t i = 1; i < a.size(); ++i) {
    if (a[i]->opcode != kOpInteger) return Fail(a, WrongKind(a[i]) ? kCasErrArgumentType : kCasErrDomain);
    bounds[i - 1] = CasIntegerToShort(a[i]);
  }
  // Without positions the whole matrix is the answer, and a holds nothing else to free.
  if (a.size() == 1) {
    CasNode* whole = CasResolveAngleMarks(a[0]);
    a[0] = nullptr;
    return whole;
  }
  const auto [r1, c1, r2, c2] = bounds;
  if (r2 < r1 || c2 < c1 || r1 < 1 || c1 < 1) return Fail(a, kCasErrDomain);
  a[0] = CasResolveAngleMarks(a[0]);
  if (!CasIsMatrix(a[0])) return Answer(a, 0);
  // Taken out of the vector so that FreeAll spares it; CasMatrixSubBlock receives it.
  CasNode* m = a[0];
  a[0] = nullptr;
  FreeAll(a);
  // The two row bounds come first here, unlike the command's operand order r1, c1, r2, c2.
  return CasMatrixSubBlock(m, r1, r2, c1, c2);
}
