#include "backup/algebra/calculus/series/cas_series_terms.h"

#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"

using namespace cas::series;

namespace {

void NeedList(const CasNode* list) { Need(list != nullptr && list->opcode == kOpList); }

void NeedTerm(const CasNode* term) {
  Need(term != nullptr && term->opcode == kOpList && term->count == 2 && term->u.links.cells != nullptr);
}

CasNode* ExponentOf(const CasNode* term) {
  NeedTerm(term);
  return term->u.links.first;
}

CasNode* CoefficientOf(const CasNode* term) {
  NeedTerm(term);
  return term->u.links.cells->operand;
}

bool IsIntegerZero(const CasNode* node) { return node->opcode == kOpInteger && CasIsZero(node) != 0; }

}  // namespace

CasOperandCell* CasSeriesFirstTerm(const CasNode* list, CasNode** exponent, CasNode** coefficient) {
  NeedList(list);
  Need(list->count > 0);
  const CasNode* term = list->u.links.first;
  *exponent = ExponentOf(term);
  *coefficient = CoefficientOf(term);
  return list->u.links.cells;
}

CasOperandCell* CasSeriesNextTerm(const CasOperandCell* cell, CasNode** exponent, CasNode** coefficient) {
  if (cell == nullptr) return nullptr;
  *exponent = ExponentOf(cell->operand);
  *coefficient = CoefficientOf(cell->operand);
  return cell->next;
}

CasNode* CasSeriesCoefficient(const CasNode* list, const CasNode* exponent) {
  NeedList(list);
  for (const CasNode* term : Operands(list)) {
    const int order = CompareExponents(ExponentOf(term), exponent);
    if (order < 0) break;
    if (order == 0) return CasCopyTree(CoefficientOf(term));
  }
  return CasNewZero();
}

CasNode* CasSeriesLeadingExponent(const CasNode* list) {
  NeedList(list);
  return list->count == 0 ? nullptr : CasCopyTree(ExponentOf(list->u.links.first));
}

CasNode* CasSeriesLeadingCoefficient(const CasNode* list) {
  NeedList(list);
  return list->count == 0 ? CasNewZero() : CasCopyTree(CoefficientOf(list->u.links.first));
}

CasNode* CasSeriesSetLeadingCoefficient(CasNode* list, CasNode* coefficient) {
  NeedList(list);
  if (list->count == 0) {
    CasFreeTree(coefficient);
    return list;
  }
  CasNode* term = list->u.links.first;
  NeedTerm(term);
  CasFreeTree(term->u.links.cells->operand);
  term->u.links.cells->operand = coefficient;
  return list;
}

void CasSeriesSetTerm(CasNode* list, CasNode* exponent, CasNode* coefficient) {
  NeedList(list);
  std::vector<CasNode*> terms = Operands(list);
  std::size_t i = 0;
  for (; i < terms.size(); ++i) {
    const int order = CompareExponents(ExponentOf(terms[i]), exponent);
    if (order < 0) break;
    if (order == 0) {
      if (IsIntegerZero(coefficient)) {
        CasFreeTree(coefficient);
        CasFreeTree(exponent);
        CasFreeTree(terms[i]);
        terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(i));
        SetOperands(list, terms);
        return;
      }
      CasFreeTree(exponent);
      CasFreeTree(terms[i]->u.links.cells->operand);
      terms[i]->u.links.cells->operand = coefficient;
      return;
    }
  }
  if (IsIntegerZero(coefficient)) {
    CasFreeTree(coefficient);
    CasFreeTree(exponent);
    return;
  }
  terms.insert(terms.begin() + static_cast<std::ptrdiff_t>(i), NewOver(kOpList, {exponent, coefficient}));
  SetOperands(list, terms);
}

void CasSeriesAddTerm(CasNode* list, CasNode* exponent, CasNode* coefficient) {
  CasNode* old = CasSeriesCoefficient(list, exponent);
  CasSeriesSetTerm(list, exponent, Add(coefficient, old));
}

CasNode* CasSeriesMultiply(CasNode* a, CasNode* b) {
  NeedList(a);
  NeedList(b);
  if (a->count == 0) {
    CasFreeTree(b);
    return a;
  }
  if (b->count == 0) {
    CasFreeTree(a);
    return b;
  }
  CasNode* result = NewEmptyList();
  for (const CasNode* ta : Operands(a))
    for (const CasNode* tb : Operands(b))
      CasSeriesAddTerm(result, Add(CasCopyTree(ExponentOf(ta)), CasCopyTree(ExponentOf(tb))),
                       Mul(CasCopyTree(CoefficientOf(ta)), CasCopyTree(CoefficientOf(tb))));
  CasFreeTree(a);
  CasFreeTree(b);
  return result;
}

int CasSeriesHasFractionalExponent(const CasNode* list) {
  NeedList(list);
  const std::vector<CasNode*> terms = Operands(list);
  for (std::size_t i = 0; i + 1 < terms.size(); ++i)
    if (ExponentOf(terms[i])->opcode != kOpInteger) return 1;
  return 0;
}
