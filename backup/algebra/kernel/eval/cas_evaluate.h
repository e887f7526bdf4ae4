#pragma once
// The evaluator: a tree is evaluated bottom-up, operands first to last, and
// each node is then handed to the dispatcher, which calls the handler of
// its opcode. A failure carried by an operand (an error node with a failure
// code) replaces its parent, so it reaches the top of the tree; later
// operands of that parent are not evaluated.
//
// Every evaluation, operand walk and dispatch polls the break key (a pending
// break raises 1) and is bounded by the engine's stack guard (157 instead
// of a crash, whichever path evaluates). Handlers raise through the error
// frames; nothing is freed on an error path (the guard's pool reset does it).
//
// Ownership: every operation takes over its tree and returns the result the
// caller owns.

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasEvaluate(CasNode* tree);
// The node's value from its handler, or the node itself; its operands must
// already be evaluated.
CasNode* CasDispatch(CasNode* node);
// Dispatches again every node flagged re-evaluate and each of its ancestors,
// bottom-up; unmarked subtrees are left as they are.
CasNode* CasReevaluateMarked(CasNode* tree);
// 1 for expr | condition where expr calls mod and the condition gives a
// name a value (name = v, alone, in a list or joined by and). expr is then
// evaluated with its names taken for reals (cas::RealNamesScope), so that a
// mod waits for the values: mod(x,3) | x=13.3 is 13/10, not the 133/10 of
// x reduced as an integer first. Else 0.
int CasWithGivesModulusValues(const CasNode* node);
// 1 for expr | condition where expr holds a piecewise or judge and the
// condition gives a name a value: expr decides on the values put in.
int CasWithDecidesOnValues(const CasNode* node);
// 1 for relation | condition where the relation holds no piecewise or
// judge and the condition gives a name a value.
int CasWithRelatesOnValues(const CasNode* node);
// 1 for expr | condition where expr takes a limit and the condition gives
// a name a value.
int CasWithTakesLimitOnValues(const CasNode* node);
// 1 for seq, a sum or a product whose body calls mod: its index gets its
// values after the body is evaluated, so the body is evaluated with its
// names taken for reals as under a with (reduced as an integer first,
// mod(k,5) was k). Else 0.
int CasIndexGivesModulusValues(const CasNode* node);
// 1 for a relation, or signum or arg, whose operands are numbers worked out
// by sums, products, quotients and whole powers, a real among them and one
// operand more than a number: in a decimal command its typed decimals are
// the exact decimals typed (0.33333333333333<1/3 holds), made so by the
// command's preparation. A chain a<b<c counts by its ends, so each of its
// pairs is decided as that pair alone. Else 0.
int CasIsExactNumberRelation(const CasNode* node);
// 1 for an angle of typed decimals worked out as above, up to 1E5 in size,
// that a relation's side keeps as the exact decimals typed for the bounds
// of its sin, cos or tan. Else 0.
int CasIsKeptTypedAngle(const CasNode* angle);
// 1 when the names of a relation's two sides cancel: their difference,
// evaluated apart, holds none (x+sin(0.5)>x+0.479425538604203); for
// signum or arg, when their operand evaluated apart holds none
// (signum(x-x+1.68085106383-79/47)). Else 0.
int CasNamesCancel(const CasNode* relation);
// 1 when a relation, or the operand of signum or arg, in the tree reads back
// a stored value or ans.
int CasJudgesReadBack(const CasNode* tree);
// 1 for a real that a number part in a decimal command takes for the
// rounding of a longer number typed (see TypedDecimalsExact): its digits
// may end before its units. Else 0.
int CasNumberPartTakesAsRounding(const BcdReal& value);
// Such an angle (taken) as the exact number its typed decimals work out
// to; the angle with its decimals made exact where it is no number.
CasNode* CasExactTypedAngle(CasNode* angle);
// CasNewUnary, then one dispatch.
CasNode* CasMakeUnary(std::uint8_t opcode, CasNode* operand);

// Poll the break key through the engine's break-poll hook; a pending break
// raises 1. Both return 0 otherwise.
int CasPollBreak();
int CasCheckBreak();

// A one-byte marker set at the start of some service entry points.
void CasMarkServiceCall();
void CasClearServiceCall();
int CasServiceCallMarked();
