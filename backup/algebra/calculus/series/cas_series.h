#pragma once
// The series expansion engine: an expression expanded in powers of
// (variable - point), negative (Laurent) and fractional (Puiseux) powers
// included, up to a requested order. The common core of taylor, of the
// limit engine's leading-term method and of the pole test of integration.
//
// The working record is the series node, opcode 37 with the operands
//   precision bound  -infinity (nothing expanded), a number P (the terms
//                    serve every order below P) or +infinity (exact);
//   variable         a name leaf;
//   point            the expansion point (0 once an infinite point has been
//                    reduced through variable -> 1/variable);
//   term list        see cas_series_terms.h, exponents descending;
//   expression       what the series stands for (rules change it while
//                    they work, see the rules);
//   side mark        optional: -1 from below, 1 from above.
//
// An expression the engine cannot expand is answered with the Failed leaf
// (opcode 88, no operands), never with an error; every caller tests for
// it. A series node of the wrong shape, or an order outside
// -32767..32767, raises 156. Every operation takes over the series node
// it is given and returns it updated, or the Failed leaf (the node freed).

#include <cstdint>

#include "backup/algebra/kernel/nodes/cas_node.h"

// A new series node (-infinity, variable, point, empty list, expression),
// the side mark appended when it is not null; variable, point and side are
// copied, the expression taken over.
CasNode* CasNewSeriesNode(const CasNode* variable, const CasNode* point, CasNode* expression, const CasNode* side);

// Expands the node so that its term list is complete up to the exponent
// given by order (an integer leaf, only read). flag is the sum-met flag of
// the whole expansion, owned by the caller and 0 at the start.
CasNode* CasSeriesExpand(CasNode* node, const CasNode* order, std::uint8_t* flag);

// 1 when expression is a polynomial in (variable - point), negative powers
// of exactly (variable - point) allowed; at an infinite point only powers
// of the variable itself. A null tree gives 0.
int CasIsLaurentPolynomialAt(const CasNode* expression, const CasNode* variable, const CasNode* point);
// For a node (variable, point, empty list, expression) whose expression
// passed the test above: the order (copied) is put in front as the bound
// and the term list filled directly. At an infinite point the exponents are
// those of 1/variable, in ascending order.
CasNode* CasSeriesOfPolynomial(CasNode* node, const CasNode* order);
// The term list of a Laurent polynomial expression (only read) in powers of
// (variable - point) up to the exponent order (an integer leaf), built from
// truncated pieces so that powers of sums are never multiplied out past the
// order, whatever their exponent; negative powers of (variable - point)
// itself may stand anywhere (the other factors of a product are then built
// that much further). Null when the point is infinite or holds the
// variable, the order is outside -32767..32767, or the expression holds
// anything but sums, products, non-negative integer powers and integer
// powers of (variable - point) around the variable.
CasNode* CasTruncatedPolynomialTerms(const CasNode* expression, const CasNode* variable, const CasNode* point,
                                     const CasNode* order);
// CasToCoefficientList of the tree (taken over) in the variable, the
// expansion skipped for an exact number, the variable, or an exact number
// times the variable (outside approximate arithmetic), which it gives back
// unchanged.
CasNode* CasSeriesTermsOfPolynomial(CasNode* tree, const CasNode* variable);

// Leading terms with an exponent above order dropped; other nodes as they
// are. CasTruncateTerms does it on a bare term list.
CasNode* CasSeriesTruncate(CasNode* node, const CasNode* order);
CasNode* CasTruncateTerms(CasNode* list, const CasNode* order);
// 1 for a series node whose last term has a negative exponent; 0 for other
// nodes and empty lists.
int CasSeriesHasPole(const CasNode* node);
// 1 when some exponent of the node's term list is a fraction.
int CasSeriesHasFractionExponent(const CasNode* node);
// Subtracts s from every exponent of the list, in place.
void CasShiftExponents(CasNode* list, const CasNode* s);
