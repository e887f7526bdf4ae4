#pragma once
// The steps the trigonometric rewriting files share: one function node to
// powers of e and back, the walk helpers, the splitting of exponents and
// the marks. Internal to functions/trig.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::trigrw {

// Leaves and the nodes no rule enters: pi, e, infinity, error nodes and
// the imaginary-part mark.
bool IsAtom(const CasNode* node);
bool IsTrigOpcode(std::uint8_t opcode);  // sin, cos, tan
bool HoldsTrig(const CasNode* tree);      // a sin, cos or tan anywhere
// The operand slots of a node that is not an atom, in order.
std::vector<CasNode**> OperandSlots(CasNode* node);
// fn applied to every node, operands before their node.
CasNode* MapBottomUp(CasNode* tree, CasNode* (*fn)(CasNode*));
// fn applied to each operand of an inner node.
void MapOperands(CasNode* node, CasNode* (*fn)(CasNode*));
// The raw power e^exponent.
CasNode* ExpPower(CasNode* exponent);
bool IsPowerOfE(const CasNode* node);
bool IsIntegerLeaf(const CasNode* node);
// The same tree node for node: kinds, flags, counts and payloads.
bool IdenticalTrees(const CasNode* a, const CasNode* b);

// One sin, cos (always), tan (tangent switch), sinh, cosh (hyperbolic
// switch) or tanh (both) node as powers of e, flagged for re-evaluation;
// anything else unchanged and unflagged.
CasNode* TrigNodeToExp(CasNode* node, bool tangents, bool hyperbolic);
// One inverse function node as logarithms.
CasNode* InverseTrigNodeToLn(CasNode* node);

// u = re + i·im for an exponent u (taken over). A leading complex factor
// it cannot read leaves u whole as the real part.
void SplitReIm(CasNode* u, CasNode** re, CasNode** im);
// One power of e as cos + i·sin times cosh + sinh (hyperbolic switch on)
// or times the power of the real part (off); other nodes unchanged.
CasNode* ExpNodeToTrig(CasNode* node, bool hyperbolic);
// ExpNodeToTrig with the switch off, bottom-up.
CasNode* ExpToTrigTree(CasNode* tree);
// Powers of e with a sum exponent split into products, and e^(k·i·x) as
// (e^(±i·x))^|k|, bottom-up.
CasNode* SplitExpPowers(CasNode* tree);
// Sines and cosines of a product or power as powers of e, multiplied out,
// flagged nodes re-evaluated.
CasNode* ProductTrigToExpEval(CasNode* tree);
// A product or power of sines and cosines through powers of e,
// multiplied out there, and back: the core of tCollect.
CasNode* RoundTripThroughE(CasNode* node);
// c·sin(u)^a·cos(u)^b, c rational, u a name or a positive integer times a
// name, 2 <= a + b <= 24, outside Assistant mode: the sum of rational
// multiples of cos(m·u) and sin(m·u) the round trip gives, its coefficients
// worked out on machine integers by the binomial expansion; null for any
// other product or power.
CasNode* SinCosPowerToTrig(const CasNode* node);
// tCollect without a scope, its walk taking operands before their node
// even where the whole tree is c·sin(u)^a·cos(u)^b: the general path that
// tCollect's one-step conversion of such a product must match.
CasNode* CollectUnkeptOperandsFirst(CasNode* tree);
// Its way back from an exponential form: each power of e as cos + i·sin,
// then the whole expanded.
CasNode* RoundTripThroughEByExpand(CasNode* tree);
// An accepted exponential form (IsExpandedExpSum) whose exponents are
// i·k·x, one name x and integers k, with e^(ikx) and e^(-ikx) paired into
// rational multiples of cos(kx) and sin(kx) and evaluated: the tree the way
// back above gives, without expanding its products of complex sums. Null
// (tree untouched) for any other form or when a part is not rational.
CasNode* PairedExpFormToTrig(const CasNode* tree);
// Its middle step: products and powers of e in the exponential form
// multiplied out bottom-up, then the whole evaluated.
CasNode* ExpFormsExpandedEval(CasNode* tree);
// A sum of rationals and of c·e^u, c rational or (c 0 k), u a sum of
// (c 0 k) and (c 0 k)·name, outside Assistant mode: the exponential form
// of products of sines and cosines of multiples of names, which the
// middle step gives back node for node, so the round trip leaves it out.
bool IsExpandedExpSum(const CasNode* tree);
// c·sin(u) or c·cos(u), c rational, u a name or a positive rational times
// a name, outside Assistant mode: the round trip gives such an evaluated
// product back node for node, so the collect leaves it as it is.
bool IsRoundTripFixedPoint(const CasNode* node);
// first · (the rest multiplied out), then the sum simplified.
CasNode* MultiplyOutProduct(CasNode* product);
// base^n with an integer leaf n whose base holds e: the base expanded and
// raised by the binomial expansion (a negative n inverts the result).
CasNode* ExpandPowerOfExpSum(CasNode* power);

// sin(v) or cos(v), its argument already expanded, through powers of e and
// back: tExpand's step for one sine or cosine (assist: the Assistant form,
// without the evaluation before the split).
CasNode* SineOrCosineThroughE(CasNode* node, bool assist);
// sin(v) or cos(v) of a name v the evaluator left as it is (no stored
// value), both without flags, outside Assistant mode: the step above gives
// such a node back node for node, so tExpand leaves it as it is.
bool IsSineOrCosineOfUnknown(const CasNode* node);

// The expansion core of tExpand; in the Assistant form a sum argument of
// sin or cos stays as written and nothing is evaluated before the split.
CasNode* ExpandTree(CasNode* tree, bool assist);
CasNode* ExpandTreeAssist(CasNode* tree);

// Complex literals a + b·i as a + mark(b) and infinity held; and back.
CasNode* MarkComplexAndInfinity(CasNode* tree);
CasNode* UnmarkComplexAndInfinity(CasNode* tree);
// pi inside the arguments of sin, cos, tan, sinh, cosh and tanh as the
// name "0", and back.
CasNode* HidePiInTrig(CasNode* tree);
CasNode* RestorePiInTrig(CasNode* tree);

}  // namespace cas::trigrw
