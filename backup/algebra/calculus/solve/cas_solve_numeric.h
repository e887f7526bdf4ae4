#pragma once
// The bridge between expression trees and the numeric back ends: the
// polynomial root finder (coefficients and roots travel through work items
// of the memory store folder "@APLWORK", made and deleted within one call,
// on every exit) and the numeric equation solver. A numeric solve node is
// a solve node (opcode 66) with the operands d (d = 0 is solved), the
// variable, the start value, the lower and the upper bound.

#include "backup/algebra/kernel/nodes/cas_node.h"

inline constexpr char kSolveWorkFolder[] = "@APLWORK";
inline constexpr char kSolveCoefficientItem[] = "pol_coef";
inline constexpr char kSolveRootItem[] = "pol_rslt";
inline constexpr char kSolveMultiplicityItem[] = "pol_mult";

// Polynomials up to this degree go to the root finder. Past the finder's
// usual 30 its search still settles; the equation solver would give one
// root of many.
inline constexpr int kSolveMostPolyDegree = 60;

// By polynomial roots when d is a polynomial of degree 1 or more in the
// variable (past 60 only proven roots answer, real ones in Real mode, and
// otherwise Can't Solve!), else by the equation solver.
// Consumes the node.
CasNode* CasSolveNumericNode(CasNode* node);
// By the equation solver from the start value. Consumes the node.
CasNode* CasSolveNumeric(CasNode* node);
// The roots x = r of a polynomial (consumed) of the given degree (1 to 60,
// else 156); real roots only when realOnly is set; or an error node. With
// exact rational coefficients the real roots are decided exactly: every
// distinct one is listed, however close to another.
CasNode* CasNumericPolyRoots(CasNode* polynomial, const CasNode* variable, int degree, int realOnly);
// The roots of a polynomial (consumed) of any degree from 1 (else 156),
// each proven to lie near the one listed (real ones only when realOnly is
// set); Can't Solve! when some root could not be proven. No work items.
CasNode* CasProvenPolyRoots(CasNode* polynomial, const CasNode* variable, int degree, int realOnly);
// 1 when the expression, with the variable replaced by 0, still holds a
// name, const or constn. Neither consumed.
int CasHasOtherUnknowns(const CasNode* expression, const CasNode* variable);
