#pragma once
// Internal to the command driver: the steps that the text entries and the
// execution of an "apply" share.

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

// Raises 2 when "LU" or "QR" occurs anywhere below the top of the tree:
// their results cannot be operands of another command.
void RefuseNestedDecompositions(const CasNode* tree);
// "eigVl" or "eigVc" anywhere: these commands only run approximately.
bool HasEigenCommand(const CasNode* tree);
// "factor", "rFactor" or "factorOut" anywhere: the result keeps its shape.
bool HasKeepShapeCommand(const CasNode* tree);
// Decimal input made exact unless the command runs approximately (then a
// function of a typed real is one operation of the double kernel, rounded
// once), then the degree pass in degree mode. Takes over the tree.
CasNode* PrepareForEvaluation(CasNode* tree);
// Inside products, for an approximate command: a real times 10^k (what the
// exponent entry writes) becomes the one real it stands for, -1 times a real
// the negated real, and a real over a real one quotient. Takes over the
// tree.
CasNode* FoldDecimalLiterals(CasNode* tree);
// For an approximate command in degree mode, before the degree pass: sin,
// cos and tan of a number and the inverse functions of a real become their
// value in degrees, computed at once. Takes over the tree.
CasNode* FoldDegreeTrig(CasNode* tree);
// The evaluator of the current mode: Assistant mode evaluates without
// automatic simplification. Takes over the tree.
CasNode* EvaluateByMode(CasNode* tree);
// The typed command (owned) with each node that isTarget picks replaced by
// decide's answer where it gives one (the node freed); a target decide
// declines stays as typed and is not entered. Forms that bind names (with,
// sum and product signs, seq, integrals) and nodes of the opcode
// alsoBinding are not entered either.
CasNode* ReplaceDecidedNodes(CasNode* tree, bool (*isTarget)(const CasNode*), CasNode* (*decide)(const CasNode*),
                             std::uint8_t alsoBinding);
// Asks the break hook once and drops the answer, so that a break that ended
// the command is not reported again by the next one. Never raises.
void DrainPendingBreak();

}  // namespace cas
