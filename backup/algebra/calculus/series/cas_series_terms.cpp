#include "backup/algebra/calculus/series/cas_series_terms.h"

#include <algorithm>
#include <limits>

#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/series/cas_series_node.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/canonical/cas_canonical_util.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"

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

CasOperandCell* NewCell(CasNode* operand, CasOperandCell* next) {
  auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
  cell->operand = operand;
  cell->next = next;
  return cell;
}

// Term index i (0-based) inserted; before is the cell of term i - 1 when
// i >= 2 (ignored otherwise).
void InsertTermAt(CasNode* list, std::size_t i, CasOperandCell* before, CasNode* term) {
  if (list->count == 0) {
    list->u.links.first = term;
    list->u.links.cells = nullptr;
  } else if (i == 0) {
    list->u.links.cells = NewCell(list->u.links.first, list->u.links.cells);
    list->u.links.first = term;
  } else if (i == 1) {
    list->u.links.cells = NewCell(term, list->u.links.cells);
  } else {
    before->next = NewCell(term, before->next);
  }
  ++list->count;
}

// Term index i freed and unlinked; before as above.
void RemoveTermAt(CasNode* list, std::size_t i, CasOperandCell* before) {
  CasOperandCell* gone = nullptr;
  if (i == 0) {
    CasFreeTree(list->u.links.first);
    gone = list->u.links.cells;
    list->u.links.first = gone != nullptr ? gone->operand : nullptr;
    if (gone != nullptr) list->u.links.cells = gone->next;
  } else if (i == 1) {
    gone = list->u.links.cells;
    list->u.links.cells = gone->next;
    CasFreeTree(gone->operand);
  } else {
    gone = before->next;
    before->next = gone->next;
    CasFreeTree(gone->operand);
  }
  if (gone != nullptr) CasFree(gone);
  --list->count;
}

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
  if (list->count == 0) return CasNewZero();
  const CasNode* term = list->u.links.first;
  for (const CasOperandCell* cell = list->u.links.cells;; cell = cell->next) {
    const int order = CompareExponents(ExponentOf(term), exponent);
    if (order < 0) break;
    if (order == 0) return CasCopyTree(CoefficientOf(term));
    if (cell == nullptr) break;
    term = cell->operand;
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

namespace {

// Where the term of an exponent stands in the list, or would be inserted:
// its index and the cell before, as InsertTermAt and RemoveTermAt take them;
// the term itself, or null when the list has none of that exponent.
struct SeriesTermPlace {
  std::size_t index = 0;
  CasOperandCell* before = nullptr;  // the cell before the term's cell (index >= 2)
  CasNode* term = nullptr;
};

SeriesTermPlace FindSeriesTerm(const CasNode* list, const CasNode* exponent) {
  SeriesTermPlace place;
  // Walk the terms keeping the slot that holds the current one, so that a
  // term is inserted or removed by relinking one cell.
  for (CasNode* term = list->count > 0 ? list->u.links.first : nullptr; term != nullptr; ++place.index) {
    const int order = CompareExponents(ExponentOf(term), exponent);
    if (order < 0) break;
    if (order == 0) {
      place.term = term;
      break;
    }
    if (place.index >= 1) place.before = place.before == nullptr ? list->u.links.cells : place.before->next;
    const CasOperandCell* next = place.index == 0 ? list->u.links.cells : place.before->next;
    term = next != nullptr ? next->operand : nullptr;
  }
  return place;
}

// A term the list does not hold yet, unless its coefficient is the integer 0.
void InsertNewSeriesTerm(CasNode* list, const SeriesTermPlace& place, CasNode* exponent, CasNode* coefficient) {
  if (IsIntegerZero(coefficient)) {
    CasFreeTree(coefficient);
    CasFreeTree(exponent);
    return;
  }
  InsertTermAt(list, place.index, place.before, NewOver(kOpList, {exponent, coefficient}));
}

}  // namespace

void CasSeriesSetTerm(CasNode* list, CasNode* exponent, CasNode* coefficient) {
  NeedList(list);
  const SeriesTermPlace place = FindSeriesTerm(list, exponent);
  if (place.term == nullptr) {
    InsertNewSeriesTerm(list, place, exponent, coefficient);
    return;
  }
  CasFreeTree(exponent);
  if (!IsIntegerZero(coefficient)) {
    CasNode** slot = &place.term->u.links.cells->operand;
    CasFreeTree(*slot);
    *slot = coefficient;
    return;
  }
  CasFreeTree(coefficient);
  RemoveTermAt(list, place.index, place.before);
}

void CasSeriesAddTerm(CasNode* list, CasNode* exponent, CasNode* coefficient) {
  NeedList(list);
  // One walk: the term's coefficient is added where it stands instead of
  // being copied out and set back.
  const SeriesTermPlace place = FindSeriesTerm(list, exponent);
  if (place.term == nullptr) {
    InsertNewSeriesTerm(list, place, exponent, CasMakeSumWithZero(coefficient));
    return;
  }
  CasNode** slot = &place.term->u.links.cells->operand;
  // Taken out while the sum is made: a raised error leaves no slot pointing
  // into consumed trees.
  CasNode* old = *slot;
  *slot = nullptr;
  CasNode* sum = SeriesAdd(coefficient, old);
  CasFreeTree(exponent);
  *slot = sum;
  if (IsIntegerZero(sum)) RemoveTermAt(list, place.index, place.before);
}

CasNode* CasSeriesMultiplyTermByTerm(CasNode* a, CasNode* b) {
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
      CasSeriesAddTerm(result, SeriesAdd(CasCopyTree(ExponentOf(ta)), CasCopyTree(ExponentOf(tb))),
                       CasMakeProductOfCopies(CoefficientOf(ta), CoefficientOf(tb)));
  CasFreeTree(a);
  CasFreeTree(b);
  return result;
}

namespace {

// A list's terms read once: exponents as ints, coefficients borrowed.
struct SmallExponentTerms {
  std::vector<int> exponents;
  std::vector<const CasNode*> coefficients;
  std::vector<CasNode**> slots;  // where each coefficient is held
};

bool ReadSmallExponentTerms(const CasNode* list, SmallExponentTerms* terms) {
  terms->exponents.reserve(list->count);
  terms->coefficients.reserve(list->count);
  for (const CasNode* term : Operands(list)) {
    int e = 0;
    if (!SmallIntValue(ExponentOf(term), &e)) return false;
    terms->exponents.push_back(e);
    terms->coefficients.push_back(CoefficientOf(term));
    terms->slots.push_back(&term->u.links.cells->operand);
  }
  return true;
}

// An exact integer of at most 3 bytes.
bool IsShortInteger(const CasNode* node) {
  return node != nullptr && node->opcode == kOpInteger && node->u.integer != nullptr &&
         !BigIsSpecial(node->u.integer) && BigLength(node->u.integer) <= 3;
}

bool IsShortRational(const CasNode* node) {
  if (IsShortInteger(node)) return true;
  return node != nullptr && node->opcode == kOpFraction && node->count == 2 && IsShortInteger(node->u.links.first) &&
         node->u.links.cells != nullptr && IsShortInteger(node->u.links.cells->operand);
}

// An exact rational or complex rational whose parts fit 3 bytes.
bool IsShortExactNumber(const CasNode* node) {
  if (IsShortRational(node)) return true;
  return node->opcode == kOpComplex && node->count == 2 && IsShortRational(node->u.links.first) &&
         node->u.links.cells != nullptr && IsShortRational(node->u.links.cells->operand);
}

// Whether the products and sums that would only make dropped terms can be
// left out without losing anything they could raise. With every coefficient
// an exact number of 3-byte parts, a product's parts stay within 12 bytes
// and a sum of at most 16 of them within about 200, below the 254 bytes
// where exact arithmetic overflows; nothing else of theirs can raise but a
// break or a full pool.
bool DroppedWorkCanBeSkipped(const SmallExponentTerms& a, const SmallExponentTerms& b) {
  if (std::min(a.coefficients.size(), b.coefficients.size()) > 16) return false;
  for (const SmallExponentTerms* terms : {&a, &b})
    for (const CasNode* c : terms->coefficients)
      if (!IsShortExactNumber(c)) return false;
  return true;
}

}  // namespace

namespace {

// Exact numbers, one complex, whose product CasMakeProductOfCopies works out
// on machine words from the operands themselves: taking b over would only
// add a copy of a.
bool IsSmallComplexPair(const CasNode* a, const CasNode* b) {
  return (a->opcode == kOpComplex || b->opcode == kOpComplex) && cas::canon::IsExactComplexPair(a, b) &&
         CasSmallExactComplexProductApplies(a, b);
}

}  // namespace

namespace {

// The product of CasSeriesMultiplySmallExponents; with takeB false, b is
// only read and left as it was (every product made of copies).
CasNode* MultiplySmallExponentLists(CasNode* a, const CasNode* b, int limit, bool takeB) {
  NeedList(a);
  NeedList(b);
  if (a->count == 0 || b->count == 0) return nullptr;
  SmallExponentTerms ta;
  SmallExponentTerms tb;
  if (!ReadSmallExponentTerms(a, &ta) || !ReadSmallExponentTerms(b, &tb)) return nullptr;
  // Each exponent's coefficient goes through the same steps, in the same
  // order, as term-by-term insertion makes them: the first product kept
  // beside 0, later ones added in front of the running sum, an integer 0
  // taking the term out. Only the places are found by index here.
  const int high = ta.exponents.front() + tb.exponents.front();
  const int low = ta.exponents.back() + tb.exponents.back();
  std::vector<CasNode*> sums(static_cast<std::size_t>(high - low + 1), nullptr);
  const bool skipDropped = DroppedWorkCanBeSkipped(ta, tb);
  for (std::size_t i = 0; i < ta.exponents.size(); ++i) {
    for (std::size_t j = 0; j < tb.exponents.size(); ++j) {
      const int e = ta.exponents[i] + tb.exponents[j];
      if (e > limit && skipDropped) continue;
      const CasNode* ca = ta.coefficients[i];
      const CasNode* cb = tb.coefficients[j];
      CasNode* product = nullptr;
      if (takeB && i + 1 == ta.exponents.size() && !cas::canon::IsExactRationalPair(ca, cb) &&
          !IsSmallComplexPair(ca, cb)) {
        // b's coefficient is used for the last time and its list is freed
        // below: it goes into the product itself where a copy would.
        *tb.slots[j] = nullptr;
        product = CasMakeProduct(CasCopyTree(ca), const_cast<CasNode*>(cb));
      } else {
        product = CasMakeProductOfCopies(ca, cb);
      }
      CasNode*& sum = sums[static_cast<std::size_t>(e - low)];
      if (sum == nullptr) {
        sum = CasMakeSumWithZero(product);
      } else {
        CasNode* old = sum;
        sum = nullptr;
        sum = SeriesAdd(product, old);
      }
      if (IsIntegerZero(sum)) {
        CasFreeTree(sum);
        sum = nullptr;
      }
    }
  }
  std::vector<CasNode*> terms;
  for (int e = high; e >= low; --e) {
    CasNode*& sum = sums[static_cast<std::size_t>(e - low)];
    if (sum == nullptr) continue;
    if (e > limit) {
      CasFreeTree(sum);
    } else {
      terms.push_back(NewOver(kOpList, {Int(e), sum}));
    }
    sum = nullptr;
  }
  CasFreeTree(a);
  if (takeB) CasFreeTree(const_cast<CasNode*>(b));
  return NewOver(kOpList, terms);
}

}  // namespace

CasNode* CasSeriesMultiplySmallExponents(CasNode* a, CasNode* b, int limit) {
  return MultiplySmallExponentLists(a, b, limit, true);
}

CasNode* CasSeriesMultiply(CasNode* a, CasNode* b) {
  if (CasNode* product = CasSeriesMultiplySmallExponents(a, b, std::numeric_limits<int>::max())) return product;
  return CasSeriesMultiplyTermByTerm(a, b);
}

int CasSeriesHasFractionalExponent(const CasNode* list) {
  NeedList(list);
  const std::vector<CasNode*> terms = Operands(list);
  for (std::size_t i = 0; i + 1 < terms.size(); ++i)
    if (ExponentOf(terms[i])->opcode != kOpInteger) return 1;
  return 0;
}

CasNode* CasSeriesMultiplyShifted(CasNode* running, CasNode* multiplier, int n) {
  const CasNode* qExp = LowestExponent(running);
  const CasNode* gExp = LowestExponent(multiplier);
  CasNode* qShift = qExp != nullptr && CasNumberIsNegative(qExp) != 0 ? CasCopyTree(qExp) : CasNewZero();
  CasNode* gShift = gExp != nullptr && CasNumberIsNegative(gExp) != 0 ? CasCopyTree(gExp) : CasNewZero();
  CasShiftExponents(running, qShift);
  CasShiftExponents(multiplier, gShift);
  CasNode* product = CasSeriesMultiplyTermByTerm(running, multiplier);
  CasNode* total = CasMakeSum(qShift, gShift);
  CasNode* limit = CasMakeDifference(Int(n), CasCopyTree(total));
  DropAbove(product, limit);
  CasFreeTree(limit);
  CasNode* back = CasMakeProduct(CasNewMinusOne(), total);
  CasShiftExponents(product, back);
  CasFreeTree(back);
  return product;
}

CasNode* CasSeriesMultiplyUpTo(CasNode* a, CasNode* b, int n) {
  // With integer exponents, lowering both lists to exponent 0, multiplying,
  // dropping above n - (q + g) and raising back by q + g is the product of
  // the lists as they are with the terms above n dropped.
  if (CasNode* product = CasSeriesMultiplySmallExponents(a, b, n)) return product;
  return CasSeriesMultiplyShifted(a, b, n);
}

CasNode* CasSeriesMultiplyUpToBorrowing(CasNode* a, const CasNode* b, int n) {
  NeedList(b);
  if (CasNode* product = MultiplySmallExponentLists(a, b, n, false)) return product;
  return CasSeriesMultiplyShifted(a, CasCopyTree(b), n);
}
