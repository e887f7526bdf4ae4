#pragma once
// The derivative engine: the one place where differentiation rules live.
// Sums, lists, products and powers by their rules, the elementary functions
// through the chain rule, integrals by the Leibniz rule and derivatives of
// derivatives by raising their order. What has no rule comes back as a held
// derivative: a diff node (expression, variable) flagged final.
//
// The variable may be any subtree: a subtree equal to it has derivative 1.
// Every entry consumes the tree it is given and only reads the variable.
// Errors of the user's input are error nodes; a null tree or variable and a
// malformed node raise 156.

#include "backup/algebra/calculus/diff/cas_poly_derivative.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// The simplified derivative of the tree with respect to the variable.
CasNode* CasDerivative(CasNode* tree, const CasNode* variable);

// The held derivative of a copy of the tree: diff(tree, variable), final.
CasNode* CasNewHeldDerivative(const CasNode* tree, const CasNode* variable);

// The evaluation of a diff node (expression, variable[, order[, point]]):
// checks, threading over lists, the derivative of the given order, brought
// to rational normal form and taken at the point when there is one. An
// order above 100 leaves the node as it is (flagged final).
CasNode* CasDiffCore(CasNode* node);

// For tests: false makes the product rule copy the whole product for each
// term, the factor it replaces included, and the rules differentiate
// copies of leaves and of the variable itself.
void CasSetProductRuleSkipsReplacedFactor(bool on);
