/*
 * Turns an expression tree into a polynomial in one chosen variable, held as a list of exponent
 * and coefficient terms, and turns such lists back into trees. A small integer polynomial is read
 * straight into terms; other input is expanded, cut into summands, split into exponent and
 * coefficient, and merged in descending exponent order. Lookups and updates rely on that order:
 * they walk from the highest exponent and stop at the first smaller one, and the degree comes from
 * the first term. The integer accessors share these helpers with the general ones. Nodes are
 * reused, so operands are detached before their old parent is freed.
 */
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

#include <algorithm>
#include <array>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/numbers/cas_power.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_arith.h"
#include "backup/algebra/simplify/polynomial/cas_dense_poly.h"
#include "backup/algebra/simplify/polynomial/cas_poly_internal.h"

using namespace cas::poly;

namespace {

// With no terms linked, the new list already stands for the zero polynomial.
CasNode* NewList() {
  CasNode* list = CasNewNode(kOpList, 0);
  list->u.links.first = nullptr;
  list->u.links.cells = nullptr;
  return list;
}

// The exponent of a factor in the variable, or null: a power whose base is
// the variable gives its exponent (the power and base are freed, *factor
// becomes null); the variable itself gives 1 (freed too).
CasNode* ExponentOfVariable(CasNode** factor, const CasNode* variable) {
  // The variable is matched by tree equality, so it may be a whole subtree and not just a name. A
  // power with another base, such as (x+1)^2 for x, gives null and leaves the factor untouched.
  CasNode* f = *factor;
  if (f->opcode == kOpPower && f->count == 2 && CasTreesEqual(f->u.links.first, variable)) {
    CasNode* base = nullptr;
    CasNode* exponent = nullptr;
    CasSplitBinary(f, &base, &exponent);
    CasFreeTree(base);
    *factor = nullptr;
    return exponent;
  }
  if (CasTreesEqual(f, variable)) {
    CasFreeTree(f);
    *factor = nullptr;
    return CasNewOne();
  }
  return nullptr;
}

// One summand as a term (summand consumed).
CasNode* SplitTerm(CasNode* summand, const CasNode* variable) {
  // A summand that is not a product is either the variable or its power, with coefficient 1, or
  // wholly a coefficient at exponent 0. Splitting by x, x^3 gives (3, 1) and sin(x) gives (0,
  // sin(x)).
  if (summand->opcode != kOpProduct) {
    CasNode* exponent = ExponentOfVariable(&summand, variable);
    if (exponent != nullptr) return NewTerm(exponent, CasNewOne());
    return NewTerm(CasNewZero(), summand);
  }
  std::vector<CasNode*> factors = Operands(summand);
  if (factors.size() == 1) {
    SetOperands(summand, {});
    CasFreeTree(summand);
    return NewTerm(CasNewZero(), factors[0]);
  }
  // Takes out the first factor in the variable and leaves the rest as the coefficient: 3*x^2*y
  // split by x gives exponent 2 and coefficient 3*y. The search ends there, so the summand must
  // hold the variable's power in a single factor, as an expanded product does.
  for (std::size_t i = 0; i < factors.size(); ++i) {
    CasNode* exponent = ExponentOfVariable(&factors[i], variable);
    if (exponent == nullptr) continue;
    // The slot is null now, because its factor has been freed, so it must go before the factors
    // are linked again.
    factors.erase(factors.begin() + static_cast<std::ptrdiff_t>(i));
    CasNode* coefficient;
    if (factors.empty()) {
      SetOperands(summand, {});
      CasFreeTree(summand);
      coefficient = CasNewOne();
    } else if (factors.size() == 1) {
      // A product left with one factor is replaced by that factor. Emptying the product first
      // keeps the factor alive when the product node is freed.
      SetOperands(summand, {});
      CasFreeTree(summand);
      coefficient = factors[0];
    } else {
      SetOperands(summand, factors);
      // The constant flag described the product with the variable in it, so it is worked out again
      // for the remaining factors.
      CasUpdateConstFlag(summand);
      coefficient = summand;
    }
    return NewTerm(exponent, coefficient);
  }
  return NewTerm(CasNewZero(), summand);
}

// Merges a term into the terms of a list being built (term consumed); the
// list is relinked once at the end, not after every merge. With parts set,
// the coefficients of a merge are gathered there (parts[i] beside terms[i])
// and summed later, in one sum; the term keeps the later exponent node as
// a merge does.
void InsertTerm(std::vector<CasNode*>& terms, CasNode* term, std::vector<std::vector<CasNode*>>* parts) {
  // A linear search keeps the exponents strictly descending. Inserting exponent 2 into terms with
  // exponents 3 and 1 passes 3, finds 2 greater than 1 and inserts before it. Symbolic exponents
  // work too, as the order is that of CasCompareTrees.
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const int order = CasCompareTrees(TermExponent(term), TermExponent(terms[i]));
    if (order > 0) {
      terms.insert(terms.begin() + static_cast<std::ptrdiff_t>(i), term);
      // The two vectors must grow at the same index, or later coefficients would be gathered
      // beside the wrong term.
      if (parts != nullptr) parts->insert(parts->begin() + static_cast<std::ptrdiff_t>(i), std::vector<CasNode*>{});
      return;
    }
    if (order == 0) {
      CasNode* old = terms[i];
      if (parts != nullptr) {
        (*parts)[i].push_back(TermCoefficient(term));
        // The coefficient already in the list moves to the new term and the newcomer waits in
        // parts. The old term then holds no coefficient, so freeing it takes away just its
        // exponent. No test for zero is needed on this path, because gathering is used only where
        // no like terms can cancel.
        SetTermCoefficient(term, TermCoefficient(old));
        SetTermCoefficient(old, nullptr);
        CasFreeTree(old);
        terms[i] = term;
        return;
      }
      // The sum takes over both coefficients, so both terms let go of theirs before they are
      // freed.
      CasNode* sum = CasMakeSum(TermCoefficient(term), TermCoefficient(old));
      SetTermCoefficient(term, nullptr);
      SetTermCoefficient(old, nullptr);
      // Coefficients that cancel, such as 2*a and -2*a, remove the whole term, since a list may
      // not hold a zero coefficient.
      if (IsBigIntegerZero(sum)) {
        CasFreeTree(sum);
        CasFreeTree(term);
        CasFreeTree(old);
        terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        CasNode* exponent = TermExponent(term);
        SetTermExponent(term, nullptr);
        CasFreeTree(term);
        CasFreeTree(old);
        terms[i] = NewTerm(exponent, sum);
      }
      return;
    }
  }
  terms.push_back(term);
  if (parts != nullptr) parts->push_back({});
}

// The list of a small integer polynomial in the variable (a free name),
// read without expanding, or null for any other tree. The expander gives
// such a tree back as the same polynomial; its list holds the integer
// coefficients by descending exponent, every leaf a finished one as these.
CasNode* DenseListOf(const CasNode* tree, const CasNode* variable) {
  // The quick path applies to a plain name under exact arithmetic. The tree is only read here, so
  // on null the caller still has it whole for the expander.
  if (variable->opcode != kOpName || !DenseExactArithmetic()) return nullptr;
  const CasNode* name = variable;
  std::vector<long long> coefficients;
  if (!DenseRead(tree, &name, coefficients) || !DenseLeavesFinished(tree) || !DenseNameIsFree(variable))
    return nullptr;
  std::vector<CasNode*> terms;
  // The index in coefficients is the exponent, so counting down gives descending terms. For 3*x^2
  // - 5 the array is -5, 0, 3 and the list becomes (2, 3), (0, -5). Zeros are skipped, and an
  // all-zero array leaves the empty list.
  for (std::size_t k = coefficients.size(); k-- > 0;)
    if (coefficients[k] != 0)
      terms.push_back(NewTerm(DenseLeaf(static_cast<long long>(k)), DenseLeaf(coefficients[k])));
  CasNode* list = NewList();
  SetOperands(list, terms);
  return list;
}

// Whether the sum's summands are monomials (an integer other than 0 and 1
// times names and their powers, each name once) with no two of the same
// exponents. Then no two summands leave like coefficients in any
// variable, so merging them one by one (each merge sorting the growing
// sum and finding no like terms) and sorting them all in one sum give the
// same sorted sum of the same nodes.
bool DistinctMonomials(const CasNode* sum) {
  // Few summands make few merges: nothing to gain from the check.
  if (sum->count < 8) return false;
  // A sum with more than four different names fails the check and is merged one summand at a time
  // instead.
  constexpr std::size_t kNames = 4;
  std::array<const CasNode*, kNames> names{};
  std::size_t known = 0;
  std::vector<std::array<long long, kNames>> exponents;
  exponents.reserve(sum->count);
  // One factor into the row; false for a factor of another shape.
  const auto take = [&](const CasNode* f, bool first, bool alone, std::array<long long, kNames>& row) {
    // A number is accepted only as the first factor, and never 0. The number 1 may stand alone as
    // a summand but not inside a product, where 1*x would not be in finished form.
    if (f->opcode == kOpInteger) return first && !IsBigIntegerZero(f) && (alone || !IsBigIntegerOne(f));
    long long e = 1;
    const CasNode* name = f;
    if (f->opcode == kOpPower) {
      // The exponent must be a small integer of at least 2; x^1 or x^n makes the whole check fail.
      if (f->count != 2 || f->u.links.cells == nullptr || !DenseLeafValue(f->u.links.cells->operand, &e) || e < 2)
        return false;
      name = f->u.links.first;
    }
    if (name->opcode != kOpName) return false;
    std::size_t at = 0;
    while (at < known && !CasTreesEqual(names[at], name)) ++at;
    if (at == known) {
      if (known == kNames) return false;
      names[known++] = name;
    }
    // A nonzero entry means the name has occurred before in this summand, as in x*x^2, so its
    // exponent would not be complete.
    if (row[at] != 0) return false;
    row[at] = e;
    return true;
  };
  const auto summandRow = [&](const CasNode* summand) {
    // A row holds one exponent per known name, in order of first appearance. With x and y known,
    // 3*x*y^2 gives 1, 2, 0, 0 and a plain number gives four zeros. The numeric factor is left
    // out, so 2*x and 5*x have equal rows.
    std::array<long long, kNames> row{};
    if (summand->opcode != kOpProduct) {
      if (!take(summand, true, true, row)) return false;
    } else {
      if (summand->u.links.first == nullptr || !take(summand->u.links.first, true, false, row)) return false;
      for (const CasOperandCell* cell = summand->u.links.cells; cell != nullptr; cell = cell->next)
        if (!take(cell->operand, false, false, row)) return false;
    }
    exponents.push_back(row);
    return true;
  };
  if (!summandRow(sum->u.links.first)) return false;
  for (const CasOperandCell* cell = sum->u.links.cells; cell != nullptr; cell = cell->next)
    if (!summandRow(cell->operand)) return false;
  // Sorting brings equal rows side by side, so comparing neighbours finds any repeat. Two plain
  // numbers in one sum also count as a repeat.
  std::sort(exponents.begin(), exponents.end());
  return std::adjacent_find(exponents.begin(), exponents.end()) == exponents.end();
}

// Shared by the sorted and unsorted converters. The variable is consumed on all paths, even when
// the first argument is not a list and is handed back.
CasNode* FromList(CasNode* list, CasNode* variable, bool simplify) {
  if (list == nullptr || list->opcode != kOpList) {
    CasFreeTree(variable);
    return list;
  }
  std::vector<CasNode*> terms = Operands(list);
  if (terms.empty()) {
    CasFreeTree(list);
    CasFreeTree(variable);
    return CasNewZero();
  }
  std::vector<CasNode*> parts;
  parts.reserve(terms.size());
  for (CasNode* term : terms) {
    // An operand that is not a term goes into the sum as it stands.
    if (!IsTerm(term)) {
      parts.push_back(term);
      continue;
    }
    CasNode* exponent = TermExponent(term);
    CasNode* coefficient = TermCoefficient(term);
    // The term gives up its exponent and coefficient before it is freed, as both live on in the
    // new product.
    SetOperands(term, {});
    CasFreeTree(term);
    parts.push_back(CasCoefficientTimesPower(coefficient, CasVariablePower(variable, exponent)));
  }
  CasFreeTree(variable);
  // A single part is returned by itself, so no sum with one operand is made.
  if (parts.size() == 1) {
    SetOperands(list, {});
    CasFreeTree(list);
    return parts[0];
  }
  // The list node itself becomes the sum. Its flags belonged to a list, so they are cleared and
  // the constant flag is computed from the new operands.
  SetOperands(list, parts);
  list->opcode = kOpSum;
  list->flags = 0;
  CasUpdateConstFlag(list);
  return simplify ? CasSimplifySum(list) : list;
}

// The term whose exponent equals the integer, or null; stops at the first
// smaller exponent.
CasNode* FindTerm(const CasNode* list, const BigInt* exponent) {
  NeedList(list);
  for (CasNode* term : Operands(list)) {
    // BigCompare gives 2 when the term's exponent is the smaller one. As exponents descend,
    // nothing after that point can match.
    const int order = BigCompare(IntegerExponent(term), exponent);
    if (order == 0) return term;
    if (order == 2) return nullptr;
  }
  return nullptr;
}

// Sets the coefficient at an exponent; zero tells whether the value is 0
// (then the term goes or is not made). The value is consumed.
void SetAt(CasNode* list, const BigInt* exponent, CasNode* value, bool zero) {
  // Either replaces, inserts or removes a term, so that order and the absence of zeros are kept.
  // The exponent is borrowed and copied when a new term is made.
  NeedList(list);
  std::vector<CasNode*> terms = Operands(list);
  for (std::size_t i = 0; i < terms.size(); ++i) {
    const int order = BigCompare(IntegerExponent(terms[i]), exponent);
    if (order == 2) {
      if (zero) {
        CasFreeTree(value);
        return;
      }
      // The first smaller exponent marks the place of the missing one: setting exponent 3 in a
      // list with 5 and 2 inserts before 2.
      terms.insert(terms.begin() + static_cast<std::ptrdiff_t>(i),
                   NewTerm(CasNewIntegerLeafChecked(BigCopy(exponent)), value));
      SetOperands(list, terms);
      return;
    }
    if (order == 0) {
      if (zero) {
        CasFreeTree(value);
        CasFreeTree(terms[i]);
        terms.erase(terms.begin() + static_cast<std::ptrdiff_t>(i));
        SetOperands(list, terms);
        return;
      }
      // The old coefficient is freed before the new one is stored, so the value must not be a part
      // of it. The list's own links do not change here.
      CasFreeTree(TermCoefficient(terms[i]));
      SetTermCoefficient(terms[i], value);
      return;
    }
  }
  if (zero) {
    CasFreeTree(value);
    return;
  }
  // Reached for an empty list or an exponent below all present ones, so the term belongs at the
  // end.
  terms.push_back(NewTerm(CasNewIntegerLeafChecked(BigCopy(exponent)), value));
  SetOperands(list, terms);
}

// Also checks that the coefficient is an integer leaf, so a general-form list is refused at the
// first symbolic coefficient read. The result still belongs to the leaf.
const BigInt* IntegerCoefficient(const CasNode* term) {
  NeedTerm(term);
  const CasNode* c = TermCoefficient(term);
  Need(c != nullptr && c->opcode == kOpInteger);
  return c->u.integer;
}

// The list of an expanded tree (consumed); gather: a coefficient's parts
// summed at once where DistinctMonomials allows it.
CasNode* BuildList(CasNode* tree, const CasNode* variable, bool gather) {
  Need(tree != nullptr && variable != nullptr);
  CasNode* list = NewList();
  // A leaf other than the variable is stored at exponent 0 without a zero test, which is how the
  // leaf 0 comes to give a one-term list.
  if (CasIsLeaf(tree)) {
    if (CasTreesEqual(tree, variable)) {
      CasFreeTree(tree);
      SetOperands(list, {NewTerm(CasNewOne(), CasNewOne())});
    } else {
      SetOperands(list, {NewTerm(CasNewZero(), tree)});
    }
    return list;
  }
  if (tree->opcode == kOpSum) {
    const bool distinct = gather && DistinctMonomials(tree);
    std::vector<CasNode*> summands = Operands(tree);
    // The summands move on into the terms, so the sum node is emptied before it is freed.
    SetOperands(tree, {});
    CasFreeTree(tree);
    std::vector<CasNode*> terms;
    terms.reserve(summands.size());
    std::vector<std::vector<CasNode*>> parts;
    std::vector<std::vector<CasNode*>>* gathered = distinct ? &parts : nullptr;
    for (CasNode* summand : summands) InsertTerm(terms, SplitTerm(summand, variable), gathered);
    if (distinct) {
      for (std::size_t i = 0; i < terms.size(); ++i) {
        // No gathered parts means that the exponent occurred once and its coefficient is already
        // final.
        if (parts[i].empty()) continue;
        std::vector<CasNode*>& sum = parts[i];
        // The first coefficient stayed in the term while later ones were gathered, so it has to
        // join them before the single sum is made.
        sum.push_back(TermCoefficient(terms[i]));
        SetTermCoefficient(terms[i], CasSimplifySum(NewOver(kOpSum, sum)));
      }
    }
    SetOperands(list, terms);
    return list;
  }
  // A product, a power or any other compound tree counts as one summand and gives one term.
  SetOperands(list, {SplitTerm(tree, variable)});
  return list;
}


}  // namespace

// The direct reader borrows the tree, so the tree is freed here once its list exists. Otherwise
// the expander consumes it.
CasNode* CasToCoefficientList(CasNode* tree, const CasNode* variable) {
  if (CasNode* list = DenseListOf(tree, variable); list != nullptr) {
    CasFreeTree(tree);
    return list;
  }
  return CasBuildCoefficientList(CasExpand(tree), variable);
}

// The tree must be expanded already, because nothing is multiplied out here: for x, an unexpanded
// (x+1)^2 would end up whole as a coefficient at exponent 0.
CasNode* CasBuildCoefficientList(CasNode* tree, const CasNode* variable) { return BuildList(tree, variable, true); }

CasNode* CasBuildCoefficientListByMerges(CasNode* tree, const CasNode* variable) {
  return BuildList(tree, variable, false);
}

CasNode* CasFromCoefficientList(CasNode* list, CasNode* variable) { return FromList(list, variable, true); }

CasNode* CasFromCoefficientListUnsorted(CasNode* list, CasNode* variable) { return FromList(list, variable, false); }

// The sign is turned before the content is taken and turned back afterwards. For -2*x + 4 the list
// becomes 2*x - 4, the content is 2, the primitive part x - 2 is negated to -x + 2, and the result
// is 2*(-x + 2).
CasNode* CasFromCoefficientListFactored(CasNode* list, CasNode* variable) {
  NeedList(list);
  if (list->count == 0) {
    CasFreeTree(list);
    CasFreeTree(variable);
    return CasNewZero();
  }
  NeedTerm(list->u.links.first);
  const bool flip = CasLeadsNegative(TermCoefficient(list->u.links.first)) != 0;
  if (flip) {
    for (CasNode* term : Operands(list)) {
      NeedTerm(term);
      SetTermCoefficient(term, CasMultiplyExpand(TermCoefficient(term), CasNewMinusOne()));
    }
  }
  CasNode* content = CasPrimitivePart(list);
  CasNode* tree = CasFromCoefficientList(list, variable);
  if (flip) tree = CasMultiplyExpand(tree, CasNewMinusOne());
  return CasMakeProduct(content, tree);
}

// The constant polynomial 1 is the same in any variable, so none is asked for.
CasNode* CasCoefficientListOne() {
  CasNode* list = NewList();
  SetOperands(list, {NewTerm(CasNewZero(), CasNewOne())});
  return list;
}

// The variable is copied where it is needed, which lets FromList call this once per term and free
// its own variable at the end.
CasNode* CasVariablePower(const CasNode* variable, CasNode* exponent) {
  if (IsBigIntegerZero(exponent)) {
    CasFreeTree(exponent);
    return CasNewOne();
  }
  if (IsBigIntegerOne(exponent)) {
    CasFreeTree(exponent);
    return CasCopyTree(variable);
  }
  return CasNewPowerNode(CasCopyTree(variable), exponent);
}

CasNode* CasCoefficientTimesPower(CasNode* coefficient, CasNode* power) {
  if (IsBigIntegerZero(coefficient) || IsBigIntegerZero(power)) {
    // Both opcodes must be read before the operands are freed.
    const bool infinite = coefficient->opcode == kOpInfinity || power->opcode == kOpInfinity;
    CasFreeTree(coefficient);
    CasFreeTree(power);
    return infinite ? CasNewErrorNode(kCasErrUndefined) : CasNewZero();
  }
  if (IsBigIntegerOne(coefficient)) {
    CasFreeTree(coefficient);
    return power;
  }
  if (IsBigIntegerOne(power)) {
    CasFreeTree(power);
    return coefficient;
  }
  return CasMakeProduct(coefficient, power);
}

// Looks only at the leading number: -3*x counts as negative, while a sum such as -x + 1 gives 0
// because it is neither a number nor a product.
int CasLeadsNegative(const CasNode* tree) {
  if (tree == nullptr) return 0;
  if (tree->opcode == kOpProduct && tree->count > 0) tree = tree->u.links.first;
  switch (tree->opcode) {
    case kOpInteger:
    case kOpFraction:
    case kOpReal:
      return CasNumberIsNegative(tree) ? 1 : 0;
    default:
      return 0;
  }
}

// The returned cell belongs to the term after the one handed out. For a one-term list it is
// already null while coefficient and exponent are valid, so a loop must use them before it tests
// the cell.
CasOperandCell* CasFirstTerm(const CasNode* list, CasNode** coefficient, CasNode** exponent) {
  NeedList(list);
  if (list->count == 0) {
    *coefficient = nullptr;
    *exponent = nullptr;
    return nullptr;
  }
  NeedTerm(list->u.links.first);
  *coefficient = TermCoefficient(list->u.links.first);
  *exponent = TermExponent(list->u.links.first);
  return list->u.links.cells;
}

CasOperandCell* CasNextTerm(const CasOperandCell* cell, CasNode** coefficient, CasNode** exponent) {
  // A null cell is an error here and not an end signal, so the caller tests it before each step.
  Need(cell != nullptr);
  NeedTerm(cell->operand);
  *coefficient = TermCoefficient(cell->operand);
  *exponent = TermExponent(cell->operand);
  return cell->next;
}

// The result 0 stands for a constant as well as for the empty list; CasCoefficientListDegreeBig
// tells them apart by its null.
std::int16_t CasCoefficientListDegree(const CasNode* list) {
  const BigInt* degree = CasCoefficientListDegreeBig(list);
  return degree == nullptr ? 0 : BigToShort(degree);
}

const BigInt* CasCoefficientListDegreeBig(const CasNode* list) {
  NeedList(list);
  if (list->count == 0) return nullptr;
  return IntegerExponent(list->u.links.first);
}

CasNode* CasLeadingCoefficient(const CasNode* list) {
  NeedList(list);
  if (list->count == 0) return CasNewZero();
  NeedTerm(list->u.links.first);
  return CasCopyTree(TermCoefficient(list->u.links.first));
}

CasNode* CasCoefficientOfDegree(const CasNode* list, std::int16_t exponent) {
  BigInt* e = BigFromShort(exponent);
  CasNode* result = CasCoefficientAt(list, e);
  BigFree(e);
  return result;
}

CasNode* CasCoefficientAt(const CasNode* list, const BigInt* exponent) {
  const CasNode* term = FindTerm(list, exponent);
  return term == nullptr ? CasNewZero() : CasCopyTree(TermCoefficient(term));
}

void CasSetCoefficient(CasNode* list, const BigInt* exponent, CasNode* coefficient) {
  Need(coefficient != nullptr && exponent != nullptr);
  SetAt(list, exponent, coefficient, IsBigIntegerZero(coefficient));
}

void CasSetCoefficientOfDegree(CasNode* list, std::int16_t exponent, CasNode* coefficient) {
  BigInt* e = BigFromShort(exponent);
  CasSetCoefficient(list, e, coefficient);
  BigFree(e);
}

// The old coefficient is a copy, so the list stays whole while the sum is made. A missing term
// counts as 0, and a sum of 0 removes the term.
void CasAddToCoefficient(CasNode* list, const BigInt* exponent, CasNode* addend) {
  CasNode* old = CasCoefficientAt(list, exponent);
  CasSetCoefficient(list, exponent, CasMakeSum(addend, old));
}

// The value is stored without a zero test, so the caller must pass a nonzero coefficient to keep
// the list's invariant.
void CasSetLeadingCoefficient(CasNode* list, CasNode* coefficient) {
  NeedList(list);
  if (list->count == 0) {
    CasFreeTree(coefficient);
    return;
  }
  NeedTerm(list->u.links.first);
  CasFreeTree(TermCoefficient(list->u.links.first));
  SetTermCoefficient(list->u.links.first, coefficient);
}

CasOperandCell* CasFirstIntegerTerm(const CasNode* list, const BigInt** coefficient, const BigInt** exponent) {
  NeedList(list);
  if (list->count == 0) {
    *coefficient = nullptr;
    *exponent = nullptr;
    return nullptr;
  }
  *coefficient = IntegerCoefficient(list->u.links.first);
  *exponent = IntegerExponent(list->u.links.first);
  return list->u.links.cells;
}

CasOperandCell* CasNextIntegerTerm(const CasOperandCell* cell, const BigInt** coefficient, const BigInt** exponent) {
  Need(cell != nullptr);
  *coefficient = IntegerCoefficient(cell->operand);
  *exponent = IntegerExponent(cell->operand);
  return cell->next;
}

std::int16_t CasIntDegree(const CasNode* list) {
  NeedList(list);
  if (list->count == 0) return 0;
  const BigInt* degree = IntegerExponent(list->u.links.first);
  // This test comes before the narrowing so that a degree such as 40000 raises 4 and not the shape
  // error of the general form.
  if (BigCompareAbsUShort(degree, 32767) == 1) CasRaiseError(kCasErrMemory);
  return BigToShort(degree);
}

BigInt* CasIntLeadingCoefficient(const CasNode* list) {
  NeedList(list);
  if (list->count == 0) return BigFromByte(0);
  return BigCopy(IntegerCoefficient(list->u.links.first));
}

BigInt* CasIntCoefficientAt(const CasNode* list, const BigInt* exponent) {
  const CasNode* term = FindTerm(list, exponent);
  return term == nullptr ? BigFromByte(0) : BigCopy(IntegerCoefficient(term));
}

BigInt* CasIntCoefficientOfDegree(const CasNode* list, std::int16_t exponent) {
  BigInt* e = BigFromShort(exponent);
  BigInt* result = CasIntCoefficientAt(list, e);
  BigFree(e);
  return result;
}

void CasIntSetCoefficient(CasNode* list, const BigInt* exponent, BigInt* coefficient) {
  Need(coefficient != nullptr && exponent != nullptr);
  if (BigIsZeroValue(coefficient)) {
    BigFree(coefficient);
    // The zero leaf is a mere placeholder: SetAt frees it and removes the term, if there is one.
    SetAt(list, exponent, CasNewZero(), true);
    return;
  }
  SetAt(list, exponent, CasNewIntegerLeafChecked(coefficient), false);
}

void CasIntSetCoefficientOfDegree(CasNode* list, std::int16_t exponent, BigInt* coefficient) {
  BigInt* e = BigFromShort(exponent);
  CasIntSetCoefficient(list, e, coefficient);
  BigFree(e);
}

void CasIntAddToCoefficient(CasNode* list, const BigInt* exponent, BigInt* addend) {
  Need(addend != nullptr);
  // Adding 0 changes nothing, so the search and the rewriting of the term are skipped.
  if (BigIsZeroValue(addend)) {
    BigFree(addend);
    return;
  }
  CasIntSetCoefficient(list, exponent, BigAdd(addend, CasIntCoefficientAt(list, exponent)));
}

void CasIntSetLeadingCoefficient(CasNode* list, BigInt* coefficient) {
  NeedList(list);
  if (list->count == 0) {
    BigFree(coefficient);
    return;
  }
  NeedTerm(list->u.links.first);
  // Changes the number inside the existing leaf, so no node is replaced. A zero would stay in the
  // list, so the caller must pass a nonzero value.
  CasSetIntegerLeaf(TermCoefficient(list->u.links.first), coefficient);
}

void CasSetIntegerLeaf(CasNode* leaf, BigInt* value) {
  Need(leaf != nullptr && leaf->opcode == kOpInteger && value != nullptr);
  // A special BigInt never reaches the leaf. Its kind is read first because the value is freed
  // before the error is raised.
  if (BigIsSpecial(value)) {
    const bool overflow = BigKind(value) == 4;
    BigFree(value);
    CasRaiseError(overflow ? kCasErrOverflow : kCasErrInternal);
  }
  CasReplaceBigInt(leaf, value);
  // An integer leaf keeps the length of its BigInt in count, so the two must change together.
  leaf->count = BigLength(value);
}
