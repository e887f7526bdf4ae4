// The conversion of answer trees into display trees, by opcode.
#include "backup/matheditor/answer/answer_display_tree.h"

#include <new>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/print/cas_standing_relation.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/matheditor/nodes/math_binary_nodes.h"
#include "backup/matheditor/nodes/math_four_part_nodes.h"
#include "backup/matheditor/nodes/math_limit_node.h"
#include "backup/matheditor/nodes/math_grid_nodes.h"
#include "backup/matheditor/nodes/math_one_child_nodes.h"
#include "backup/matheditor/nodes/math_pair_node.h"
#include "backup/matheditor/nodes/math_text_node.h"

namespace {

using Operands = std::vector<const CasNode*>;

// With nothrow a failed allocation throws nothing and leaves the handle around a null pointer;
// JoinLevel passes over such a side.
MathNodeHandle Text(const char* text) { return MathNodeHandle(new (std::nothrow) MathTextNode(text, 0)); }

MathNodeHandle Pair(const MathNodeHandle& a, const MathNodeHandle& b) {
  return MathNodeHandle(new (std::nothrow) MathPairNode(a, b));
}

template <typename T, typename... Parts>
MathNodeHandle Make(const Parts&... parts) {
  return MathNodeHandle(new (std::nothrow) T(parts...));
}

// The operands of an inner node, read without the engine and never past
// the node's count.
Operands OperandsOf(const CasNode* node) {
  Operands out;
  // A null node, a leaf and a node without operands all give an empty list, so callers need one
  // test for the three. The leaf test has to come before u.links is read.
  if (node == nullptr || CasIsLeaf(node) || node->count == 0 || node->u.links.first == nullptr) return out;
  out.push_back(node->u.links.first);
  // The first operand sits in the node itself and the others in a chain of cells. With a count of
  // 3 the loop takes at most two cells, and a chain that ends sooner gives a shorter list.
  for (const CasOperandCell* c = node->u.links.cells; c != nullptr && out.size() < node->count; c = c->next) {
    out.push_back(c->operand);
  }
  return out;
}

// The printed text of a node, made under the guard; the code's error text
// when it cannot be printed.
MathNodeHandle Printed(const CasNode* node) {
  CasErrorCode code = 0;
  char* text = AppTreeToText(node, AppHeapAllocate, 1, &code);
  MathNodeHandle out = Text(text != nullptr ? text : "");
  // The text was made with AppHeapAllocate, so it goes back through AppHeapRelease, after the node
  // has been built from it.
  if (text != nullptr) AppHeapRelease(text);
  return out;
}

// One operand of a balanced join and the separator written before it.
struct JoinItem {
  // For a negated term of a sum this is the operand under the minus sign, not the negate node.
  const CasNode* tree;
  const char* separator;
};

MathNodeHandle Convert(const CasNode* node);

// An operand that is not there shows as empty text, so templates with fixed places can be filled
// from a node with too few operands.
MathNodeHandle At(const Operands& ops, std::size_t k) { return k < ops.size() ? Convert(ops[k]) : Text(""); }

// Fills a binary tree of the given depth from left to right. The index next is shared by the whole
// recursion, and each slot at depth 0 takes one item. Three items at depth 2 give ((a+)(b+))(c):
// the fourth slot finds no item and returns a null handle.
MathNodeHandle JoinLevel(int depth, const std::vector<JoinItem>& items, std::size_t& next) {
  if (depth > 0) {
    // The two halves are separate statements because both advance next; as arguments of one call
    // their order would not be fixed and the items could change places.
    MathNodeHandle left = JoinLevel(depth - 1, items, next);
    MathNodeHandle right = JoinLevel(depth - 1, items, next);
    // A null half means its slots lay past the last item, so the other half stands alone without a
    // pair around it.
    if (left.Get() == nullptr) return right;
    if (right.Get() == nullptr) return left;
    return Pair(left, right);
  }
  if (next >= items.size()) return MathNodeHandle();
  MathNodeHandle tree = Convert(items[next].tree);
  ++next;
  // next already points to the following item, whose separator is written after this one. The last
  // item gets none, and the separator of the first item is never written.
  if (next >= items.size()) return tree;
  return Pair(tree, Text(items[next].separator));
}

// Lists, products and sums, joined as a balanced tree of pairs; in a sum a
// negated term follows a minus sign instead of "+-".
MathNodeHandle BalancedJoin(std::uint8_t opcode, const Operands& ops) {
  std::vector<JoinItem> items;
  for (std::size_t k = 0; k < ops.size(); ++k) {
    JoinItem item{ops[k], opcode == kOpProduct ? "\xEE\x92" : opcode == kOpSum ? "+" : ","};
    // The first term keeps its negate node and gets its minus sign from Convert. For a, -b, c the
    // items are (a, +), (b, -), (c, +), which reads a-b+c.
    if (opcode == kOpSum && k > 0 && ops[k]->opcode == kOpNegate) {
      const Operands inner = OperandsOf(ops[k]);
      if (!inner.empty()) item = JoinItem{inner[0], "-"};
    }
    items.push_back(item);
  }
  int depth = 0;
  // Counts the bits of size - 1, the smallest depth with a slot for each item: 1 item gives 0, 2
  // give 1, 3 or 4 give 2, and 5 give 3. An empty list would yield a null handle, so both callers
  // test for it first.
  for (std::size_t n = items.empty() ? 0 : items.size() - 1; n > 0; n >>= 1) ++depth;
  std::size_t next = 0;
  return JoinLevel(depth, items, next);
}

// The elements without braces: Convert adds them for a list, while a call puts the same body in
// parentheses.
MathNodeHandle ListBody(const CasNode* node) {
  const Operands ops = OperandsOf(node);
  if (ops.empty()) return Text("");
  return BalancedJoin(kOpList, ops);
}

// Writes name(a,b,c), nesting the pairs to the left. Without operands there is nothing to put in
// parentheses, so the printed text is used.
MathNodeHandle FunctionForm(const CasNode* node, const Operands& ops) {
  if (ops.empty()) return Printed(node);
  MathNodeHandle a = Convert(ops[0]);
  for (std::size_t k = 1; k < ops.size(); ++k) a = Pair(Pair(a, Text(",")), Convert(ops[k]));
  return Pair(Text(CasOpcodeName(node->opcode)), Make<MathParenNode>(a));
}

// A relation's sides; those of a relation left standing show every digit
// of their reals, so that it does not read the other way.
MathNodeHandle Chain(const CasNode* node, const Operands& ops, const char* separator) {
  // Nothing reads this object, but it has to be a named local: it must last while the operands
  // below are converted, since their reals are printed then.
  CasStandingRelationDigits digits(node);
  MathNodeHandle a = At(ops, 0);
  for (std::size_t k = 1; k < ops.size(); ++k) a = Pair(Pair(a, Text(separator)), Convert(ops[k]));
  return a;
}

// Tells whether a power's base can stand without parentheses. The ranges are raw opcode values,
// and opcode 5 is left out of them, so renumbering the opcodes would change which bases get
// parentheses.
bool AtomicForDisplay(const CasNode* node) {
  const int op = node->opcode;
  return (op >= 0 && op <= 4) || (op >= 6 && op <= 9) || op == kOpMatrix;
}

// A matrix whose rows are not all lists of one length shows as its text.
MathNodeHandle MatrixOf(const CasNode* node, const Operands& rows) {
  if (rows.empty()) return Printed(node);
  // The first row sets the width. A row that is a leaf or an empty list has no operands, so it
  // ends in the printed text too.
  const std::size_t columns = OperandsOf(rows[0]).size();
  if (columns == 0) return Printed(node);
  std::vector<MathNodeHandle> cells;
  for (const CasNode* row : rows) {
    const Operands cellsOfRow = OperandsOf(row);
    if (cellsOfRow.size() != columns) return Printed(node);
    for (const CasNode* cell : cellsOfRow) cells.push_back(Convert(cell));
  }
  // The cells lie row by row: in a matrix with 3 columns, row 1 column 2 (from 0) is cell 5. The
  // size tests above make the number of cells equal rows times columns.
  MathNodeHandle matrix(MathMatrixNode::Make(std::move(cells), static_cast<int>(rows.size()), static_cast<int>(columns)));
  if (!matrix.IsSet()) return Printed(node);
  return Make<MathBracketNode>(matrix);
}

MathNodeHandle LimitOf(const Operands& ops) {
  // Without a third operand the limit point shows as 0.
  MathNodeHandle point = ops.size() < 3 ? Text("0") : Convert(ops[2]);
  if (ops.size() >= 4) {
    const CasNode* direction = ops[3];
    if (CasIsSmallInt(direction, 1)) {
      // Direction 1 puts one mark after the point; a negative direction, held either as a negate
      // node or as a negative small integer, puts the other. Another value leaves the point
      // unmarked.
      point = Pair(point, Text("\xED\xFA"));
    } else if (direction->opcode == kOpNegate || CasIsNegSmallInt(direction, 1)) {
      point = Pair(point, Text("\xED\xFB"));
    }
  }
  return Make<MathLimitNode>(At(ops, 0), At(ops, 1), point);
}

// Recursive centre of the conversion: the helpers above call it for their operands, so nesting in
// the answer becomes nesting of display nodes. The operands are gathered once here, and an opcode
// without a case of its own ends in FunctionForm.
MathNodeHandle Convert(const CasNode* node) {
  if (node == nullptr) return Text("");
  const Operands ops = OperandsOf(node);
  switch (node->opcode) {
    case kOpInteger:
    case kOpReal:
    case kOpName:
    case kOpString:
    case kOpAns:
    case kOpQualifiedName:
    case kOpWith:
    case kOpElement:
    case kOpStore:
    case kOpNoSolution:
    case kOpUndefined:
    case 86:
    case kOpError:
      return Printed(node);
    case kOpFraction:
    case kOpDivide: return Make<MathFractionNode>(At(ops, 0), At(ops, 1));
    case kOpComplex: return Text("\xEE\x01");
    case kOpList: return Make<MathBraceNode>(ListBody(node));
    case kOpPi: return Text("\xEE\x04");
    case kOpE: return Text("\xEE\x02");
    case kOpInfinity: return Text("\xEE\x05");
    case kOpProduct:
    case kOpSum: return ops.empty() ? FunctionForm(node, ops) : BalancedJoin(node->opcode, ops);
    case kOpPower: {
      if (ops.size() < 2) return FunctionForm(node, ops);
      MathNodeHandle base = Convert(ops[0]);
      // A sum as base needs this: without parentheses the exponent would seem to belong to its
      // last term.
      if (!AtomicForDisplay(ops[0])) base = Make<MathParenNode>(base);
      return Pair(base, Make<MathPowerNode>(Convert(ops[1])));
    }
    case kOpAbs: return Make<MathAbsNode>(At(ops, 0));
    case kOpFactorial: return Pair(At(ops, 0), Text("!"));
    case kOpDiff:
      // The template has no place for an order, so it serves a missing order or order 1; a second
      // derivative shows as printed text.
      if (ops.size() == 2 || (ops.size() == 3 && CasIsOne(ops[2]))) return Make<MathDiffNode>(At(ops, 0), At(ops, 1));
      return Printed(node);
    case kOpIntegral:
      if (ops.size() == 5) return Printed(node);
      // The engine keeps the bounds as operands 2 and 3, after operand 1, while the node takes
      // them in second and third place.
      if (ops.size() == 4) return Make<MathIntegralNode>(At(ops, 0), At(ops, 2), At(ops, 3), At(ops, 1));
      return Make<MathIntegralNode>(At(ops, 0), Text(""), Text(""), At(ops, 1));
    case kOpLim: return LimitOf(ops);
    case kOpProductSign: return Make<MathProductNode>(At(ops, 0), At(ops, 1), At(ops, 2), At(ops, 3));
    case kOpSumSign: return Make<MathFourPartNode>(At(ops, 0), At(ops, 1), At(ops, 2), At(ops, 3));
    case kOpEqual: return Chain(node, ops, "=");
    case kOpLess: return Chain(node, ops, "<");
    case kOpGreater: return Chain(node, ops, ">");
    case kOpLessEqual: return Chain(node, ops, "\xEE\x12");
    case kOpGreaterEqual: return Chain(node, ops, "\xEE\x13");
    case kOpNotEqual: return Chain(node, ops, "\xEE\x11");
    case kOpAnd: return Chain(node, ops, " and ");
    case kOpOr: return Chain(node, ops, " or ");
    case kOpXor: return Chain(node, ops, " xor ");
    case kOpInertTimes: {
      MathNodeHandle a = At(ops, 0);
      // The factors stand side by side without a separator, unlike those of kOpProduct.
      for (std::size_t k = 1; k < ops.size(); ++k) a = Pair(a, Convert(ops[k]));
      return a;
    }
    case kOpDerivative1:
    case kOpDerivative2:
    case kOpDerivative3: {
      MathNodeHandle a = At(ops, 0);
      // Writes one prime for kOpDerivative1 and one more for each opcode after it, so the three
      // opcodes must stay consecutive and in this order.
      for (int k = kOpDerivative1; k <= node->opcode; ++k) a = Pair(a, Text("'"));
      return a;
    }
    case kOpNegate: return Pair(Text("-"), At(ops, 0));
    case kOpDisplay124: return Make<MathNthRootNode>(At(ops, 0), At(ops, 1));
    case kOpDisplay125: return Make<MathParenNode>(At(ops, 0));
    case kOpDisplay126:
    case kOpDisplay127: return ops.empty() ? Printed(node) : Printed(ops[0]);
    case kOpMatrix: return MatrixOf(node, ops);
    case kOpSqrt: return Make<MathRootSignNode>(At(ops, 0));
    case kOpDegreeMark: return Pair(At(ops, 0), Text("\xEE\x06"));
    case kOpRadianMark: return Pair(At(ops, 0), Text("\xEE\x07"));
    case kOpPostfixPercent: return Pair(At(ops, 0), Text("%"));
    case kOpRand: return ops.empty() ? Text("rand()") : FunctionForm(node, ops);
    case kOpFalse: return Text("FALSE");
    case kOpTrue: return Text("TRUE");
    case kOpDone: return Text("done");
    case kOpCall: {
      // Operand 0 is what is called and operand 1 the list of arguments; a call without that list
      // shows empty parentheses.
      MathNodeHandle arguments = ops.size() >= 2 ? ListBody(ops[1]) : Text("");
      return Pair(At(ops, 0), Make<MathParenNode>(arguments));
    }
    default: return FunctionForm(node, ops);
  }
}

}  // namespace

MathNodeHandle AppTreeToMathNode(const CasNode* tree) { return Convert(tree); }
