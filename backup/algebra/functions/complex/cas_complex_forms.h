#pragma once
// Complex forms and complex expansion. A complex value whose parts are
// numbers is a complex literal (opcode 6); one whose parts are real-valued
// trees is a complex form (opcode 118, printed SymbolicComplex). Complex
// expansion rewrites a tree bottom-up so that every complex-valued subtree
// becomes one literal or form holding its real and its imaginary part;
// real subtrees stay ordinary trees. cExpand (opcode 81) shows it to the
// user; the engine uses it wherever it needs the two parts of a value.
//
// Every operation takes over the trees it is given and returns the tree
// that replaces them, except the predicate. Internal error 156 is raised
// for a part of a literal or form that is itself complex and for misuse.

#include "backup/algebra/kernel/nodes/cas_node.h"

// 1 when complex expansion must leave the tree alone: held and calculus
// forms, factorial, int, intg, frac, max, min and dms anywhere in it.
int CasHasNonAlgebraicForm(const CasNode* tree);

// A zero imaginary part gives re alone; two numbers a complex literal;
// otherwise a complex form. A real leaf beside a constant part makes that
// part approximate.
CasNode* CasMakeComplexForm(CasNode* re, CasNode* im);

// The expanded tree: a literal or form at the top when the value is complex.
CasNode* CasComplexExpandTree(CasNode* tree);
// The rule of the node's own opcode, its operands already expanded.
CasNode* CasComplexExpandNode(CasNode* tree);

// Every top-level form becomes the raw sum re + i*im (relations, lists,
// matrices and logic operands walked); the sum keeps its display order.
CasNode* CasFormToSum(CasNode* tree);
// CasFormToSum, then one pass through the dispatcher.
CasNode* CasComplexFormToSum(CasNode* tree);
// Expansion, then re + i*expand(im) as a simplified sum.
CasNode* CasComplexToSum(CasNode* tree);

// Handler of cExpand (opcode 81).
CasNode* CasEvalCExpand(CasNode* node);

// The rules of the arithmetic and sign functions; each takes the node of
// its opcode with its operands already expanded.
CasNode* CasComplexSum(CasNode* sum);
CasNode* CasComplexProduct(CasNode* product);
CasNode* CasComplexPower(CasNode* power);
CasNode* CasComplexExpandInfinity(CasNode* infinity);
CasNode* CasComplexAbs(CasNode* absNode);
CasNode* CasComplexArg(CasNode* argNode);
CasNode* CasComplexSignum(CasNode* signumNode);
CasNode* CasComplexConjugate(CasNode* conjgNode);
CasNode* CasComplexInertTimes(CasNode* inertTimes);

// arg(x + i*y) from the two parts, the quadrant taken from their signs.
CasNode* CasComplexArgOfParts(CasNode* x, CasNode* y);
// sqrt(2(a + b))/2 when flag is 1, sqrt(2(a - b))/2 when it is 0.
CasNode* CasHalfRootOfTwice(CasNode* a, CasNode* b, int flag);
