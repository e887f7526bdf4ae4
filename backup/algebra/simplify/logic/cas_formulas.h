#pragma once
// Conjunction and disjunction that simplify the formula they build.
// Operands are judged first (a decided relation becomes a truth value);
// then the formula is filed into four lists under the connective C: R the
// normalised relations (inequalities first), O terms of the other
// connective, X xor terms, N everything else. Relations on one left side
// are merged by the interval tables, complementary literals decide the
// formula, absorbed terms vanish, and relation groups on one side are
// distributed so that the tables can work on them. At most 50 rule passes
// per call; the formula is then rebuilt from the lists.
//
// Truth values are error nodes 246 (true), 247 (false), 201 (undefined)
// and the TRUE/FALSE leaves; under and, false decides and true is neutral,
// under or the other way round. Any other error node among the operands is
// the result.
//
// The combiners consume their operands.

#include <cstdint>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

CasNode* CasAndFormulas(CasNode* a, CasNode* b);
CasNode* CasOrFormulas(CasNode* a, CasNode* b);
// The same simplification with the operands taken as they are, not judged
// (connective kOpAnd or kOpOr).
CasNode* CasCombineWithoutJudging(CasNode* a, CasNode* b, std::uint8_t connective);

// 1 when the formulas are equal trees, relations stating the same
// condition, or and/or/xor nodes of the same kind whose operands are
// equivalent crosswise. Only reads.
int CasFormulasEquivalent(const CasNode* a, const CasNode* b);

// The four lists of a formula under a connective.
struct CasFormulaLists {
  std::vector<CasNode*> relations;  // R
  std::vector<CasNode*> other;      // O: the other connective's terms
  std::vector<CasNode*> xors;       // X
  std::vector<CasNode*> rest;       // N
  void FreeAll();
  bool Empty() const;
};

void CasClassifyTerm(CasNode* formula, CasFormulaLists& lists, std::uint8_t connective);
void CasDedupeFormulas(std::vector<CasNode*>& list);
int CasHasComplementaryPair(const std::vector<CasNode*>& list);
// Joins the list from the left with the connective (kOpAnd, kOpOr or
// kOpXor), dropping neutral values. 1 when a deciding value ended the join
// (it is then in *joined); *joined is null when nothing is left. *dropped
// counts the neutral values met.
int CasJoinTerms(std::vector<CasNode*>& list, std::uint8_t connective, CasNode** joined, int* dropped);
CasNode* CasRebuildFormula(CasFormulaLists& lists, std::uint8_t connective);

// Rule functions: 0 nothing fired, 1 a rule fired and filed its results,
// 2 the formula is decided (the value in *decided).
int CasAndTermRules(CasFormulaLists& lists);
int CasOrTermRules(CasFormulaLists& lists);
int CasAndRelationRules(CasFormulaLists& lists, CasNode** decided);
int CasOrRelationRules(CasFormulaLists& lists, CasNode** decided);

// Shared by the rule files: the operands of a two-operand node.
inline CasNode* CasFirstOf(const CasNode* node) { return node->u.links.first; }
inline CasNode* CasSecondOf(const CasNode* node) { return node->u.links.cells->operand; }
bool CasIsBinaryOf(const CasNode* node, std::uint8_t opcode);
// y when the node is not(y), else null.
const CasNode* CasNegatedOperand(const CasNode* node);
