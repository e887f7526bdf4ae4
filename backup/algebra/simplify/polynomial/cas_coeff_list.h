#pragma once
// Coefficient lists: the engine's one representation of a polynomial in
// one variable, built from ordinary nodes so that the pool, CasFreeTree and
// CasCopyTree serve them like any expression.
//
// A list is a node of opcode 7 whose operands are its terms, highest
// exponent first; a term is a node of opcode 7 with two operands, the
// exponent and the coefficient. The variable is not stored: operations that
// need it take it as an argument. Invariants: exponents strictly descending
// (CasCompareTrees), no coefficient equal to the integer 0, the zero
// polynomial is the empty list. The one exception is a list built from a
// leaf, which is [(0, leaf)] even for the leaf 0 (readers give degree 0 and
// leading coefficient 0 for both).
//
// General form: integer-leaf exponents, coefficients any tree (a builder may
// store a symbolic exponent such as the n of x^n; only the builders and the
// converters back to a tree accept those). Integer form: exponents and
// coefficients are integer leaves, read and written as BigInts.
//
// Ownership: walkers (First/Next term, DegreeBig) hand out borrowed
// pointers; getters of coefficients hand out copies; setters consume the
// value they store. Builders borrow the variable; the converters back to a
// tree consume list and variable.
//
// Errors: a list or term of the wrong shape raises 156; CasIntDegree raises
// 4 above 32767; an overflowed BigInt stored into a leaf raises 15; 0 times
// an infinity while converting back becomes an error node 201.

#include <cstdint>

#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

// ---- building and converting ----
// CasExpand of the tree, then CasBuildCoefficientList.
CasNode* CasToCoefficientList(CasNode* tree, const CasNode* variable);
// The list of an expanded tree (consumed).
CasNode* CasBuildCoefficientList(CasNode* tree, const CasNode* variable);
// The same with like powers merged one summand at a time, each merge a
// CasMakeSum; CasBuildCoefficientList sums a coefficient's parts at once
// where that gives the same nodes.
CasNode* CasBuildCoefficientListByMerges(CasNode* tree, const CasNode* variable);
// The simplified sum of the terms; a non-list is returned unchanged.
CasNode* CasFromCoefficientList(CasNode* list, CasNode* variable);
// The same without the final sum simplification: descending powers.
CasNode* CasFromCoefficientListUnsorted(CasNode* list, CasNode* variable);
// Content times primitive part (the content taken with a positive leading
// coefficient; a minus sign stays inside the primitive part).
CasNode* CasFromCoefficientListFactored(CasNode* list, CasNode* variable);
// [(0, 1)].
CasNode* CasCoefficientListOne();

// The pieces of the converters: variable^exponent (1 for the integer 0, a
// copy of the variable for 1, else an unsimplified power of a copy); the
// variable is kept, the exponent consumed.
CasNode* CasVariablePower(const CasNode* variable, CasNode* exponent);
// coefficient * power: an error node 201 for 0 times an infinity, 0 for 0
// times anything else, one side when the other is 1, else CasMakeProduct.
CasNode* CasCoefficientTimesPower(CasNode* coefficient, CasNode* power);
// A negative real number, integer or fraction, or a product whose first
// factor is one (complex numbers never count). Only reads.
int CasLeadsNegative(const CasNode* tree);

// ---- general-form access ----
// Borrowed coefficient and exponent of term 1; returns the cell of term 2.
// An empty list gives nulls and null.
CasOperandCell* CasFirstTerm(const CasNode* list, CasNode** coefficient, CasNode** exponent);
CasOperandCell* CasNextTerm(const CasOperandCell* cell, CasNode** coefficient, CasNode** exponent);
// The first exponent as a 16-bit value (156 outside -32767..32767), 0 when
// empty.
std::int16_t CasCoefficientListDegree(const CasNode* list);
// The first exponent's BigInt (borrowed), null when empty.
const BigInt* CasCoefficientListDegreeBig(const CasNode* list);
// Copies; the integer 0 when empty or absent.
CasNode* CasLeadingCoefficient(const CasNode* list);
CasNode* CasCoefficientOfDegree(const CasNode* list, std::int16_t exponent);
CasNode* CasCoefficientAt(const CasNode* list, const BigInt* exponent);
// In place; the coefficient is consumed. 0 removes the term.
void CasSetCoefficient(CasNode* list, const BigInt* exponent, CasNode* coefficient);
void CasSetCoefficientOfDegree(CasNode* list, std::int16_t exponent, CasNode* coefficient);
// The coefficient becomes CasMakeSum(addend, old coefficient).
void CasAddToCoefficient(CasNode* list, const BigInt* exponent, CasNode* addend);
// Replaces the first coefficient; on the empty list it is freed.
void CasSetLeadingCoefficient(CasNode* list, CasNode* coefficient);

// ---- integer-form access ----
CasOperandCell* CasFirstIntegerTerm(const CasNode* list, const BigInt** coefficient, const BigInt** exponent);
CasOperandCell* CasNextIntegerTerm(const CasOperandCell* cell, const BigInt** coefficient, const BigInt** exponent);
// 0 when empty; raises 4 when the degree's magnitude is above 32767.
std::int16_t CasIntDegree(const CasNode* list);
// Copies; BigInt 0 when empty or absent.
BigInt* CasIntLeadingCoefficient(const CasNode* list);
BigInt* CasIntCoefficientAt(const CasNode* list, const BigInt* exponent);
BigInt* CasIntCoefficientOfDegree(const CasNode* list, std::int16_t exponent);
// In place; the value is consumed; 0 removes the term.
void CasIntSetCoefficient(CasNode* list, const BigInt* exponent, BigInt* coefficient);
void CasIntSetCoefficientOfDegree(CasNode* list, std::int16_t exponent, BigInt* coefficient);
// Nothing for an addend 0, else addend + old coefficient.
void CasIntAddToCoefficient(CasNode* list, const BigInt* exponent, BigInt* addend);
void CasIntSetLeadingCoefficient(CasNode* list, BigInt* coefficient);
// Gives an integer leaf a new payload (consumed); 156 for another node.
void CasSetIntegerLeaf(CasNode* leaf, BigInt* value);
