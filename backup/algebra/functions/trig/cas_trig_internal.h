#pragma once
// Small steps the trigonometric and hyperbolic handlers share.

#include <cstdint>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/engine/cas_error_codes.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::trig {

// 156 unless the node has the opcode and one operand.
void CheckNode(const CasNode* node, std::uint8_t opcode);
// A decimal function of a real leaf, in place; an error node with the
// function's code when it fails; 156 for anything but a real leaf.
using RealFn = BcdReal (*)(const BcdReal&, CasErrorCode*);
CasNode* OfReal(CasNode* leaf, RealFn fn);
// A cExpand node of the tree, dispatched.
CasNode* CExpand(CasNode* tree);
bool HoldsName(const CasNode* tree);
// A complex literal whose real part is a real leaf, or a complex form.
bool IsDecimalComplex(const CasNode* x);
// -tree, multiplied out.
CasNode* Negate(CasNode* tree);
// i·tree.
CasNode* TimesI(CasNode* tree);
// The node relabelled and dispatched again.
CasNode* Relabel(CasNode* node, std::uint8_t opcode);
// The comparison code of a against b (0 equal, 1 greater, 2 smaller, 3
// undecided); both kept.
int Compare(const CasNode* a, const CasNode* b);
// A formula of t: as built when t holds a name, else cExpand of it.
CasNode* ExpandUnlessName(CasNode* formula, bool name);
// (1 - t²)^(1/2) and (1 + t²)^(1/2); t kept.
CasNode* RootOneMinusSquare(const CasNode* t);
CasNode* RootOnePlusSquare(const CasNode* t);
// u kept: the real value's floor of approx(a / period) times period
// taken off a.
CasNode* ReduceModulo(CasNode* a, CasNode* period);
// A complex value without names: a complex literal anywhere and no name,
// string, const or constn.
bool IsNumericComplex(const CasNode* tree);
// The parts a = re u, b = im u of a numeric constant u (kept); false, with
// nothing left, when either is undecided.
bool Parts(const CasNode* u, CasNode** a, CasNode** b);
// Whether a equals the constant, which is freed.
bool EqualsFree(const CasNode* a, CasNode* constant);
// f(c) with c a numeric constant.
bool IsFunctionOfNumericConstant(const CasNode* x, std::uint8_t opcode);
// A product of trigonometric functions under the node merged into one
// (CasMergeTrigPair) and dispatched again; *done says whether it merged.
CasNode* TryMerge(CasNode* node, bool* done);

}  // namespace cas::trig
