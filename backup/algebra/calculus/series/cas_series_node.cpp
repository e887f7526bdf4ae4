/*
 * Handles the series node that the expansion rules pass around: one tree holding the bound,
 * variable, point, term list, expression and an optional side mark at fixed positions. The steps
 * here read or replace those parts, start fresh or repeated expansions, and trim term lists, which
 * mostly run from the highest exponent down, so cutting above a limit works at the front and
 * removing false lowest terms works at the back. Polynomial expressions bypass the rules and get
 * their list directly from their coefficients. The last part is a per-thread memo of constant
 * powers' series and exponential pairs. It takes entries only between the opening and closing of
 * the outermost scope, and each look-up compares the arithmetic settings as well as the trees.
 */
#include "backup/algebra/calculus/series/cas_series_node.h"

#include <array>

#include "backup/algebra/calculus/series/cas_series.h"
#include "backup/algebra/calculus/series/cas_series_internal.h"
#include "backup/algebra/calculus/series/cas_series_kept.h"
#include "backup/algebra/calculus/series/cas_series_terms.h"
#include "backup/algebra/functions/trig/cas_trig_rewrite.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_order.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/simplify/canonical/cas_product.h"
#include "backup/algebra/simplify/canonical/cas_sum.h"
#include "backup/algebra/simplify/cas_simplify_flags.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/algebra/simplify/approx/cas_exact_zero.h"
#include "backup/algebra/simplify/approx/cas_bounds_off_zero.h"
#include "backup/algebra/simplify/approx/cas_value_bounds.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/polynomial/cas_coeff_list.h"

namespace cas::series {

void NeedSeriesNode(const CasNode* node) {
  Need(node != nullptr && node->opcode == kOpTaylor && node->count >= 5);
}

const CasNode* VariableOf(const CasNode* node) { return OperandAt(node, kVariable); }
const CasNode* PointOf(const CasNode* node) { return OperandAt(node, kPoint); }
CasNode* TermsOf(const CasNode* node) { return OperandAt(node, kTerms); }
CasNode* ExpressionOf(const CasNode* node) { return OperandAt(node, kExpression); }
const CasNode* BoundOf(const CasNode* node) { return OperandAt(node, kBound); }
// The side mark is the only optional part, so its presence is read from the operand count: five
// operands mean none, six mean one.
const CasNode* SideOf(const CasNode* node) { return node->count > kSide ? OperandAt(node, kSide) : nullptr; }

// Replacing the list frees the old one, so an exponent or coefficient borrowed from it (as
// LowestExponent returns) must be copied before this call.
void SetTerms(CasNode* node, CasNode* list) { ReplaceOperandAt(node, kTerms, list); }
void SetExpression(CasNode* node, CasNode* expression) { ReplaceOperandAt(node, kExpression, expression); }
void SetBound(CasNode* node, CasNode* bound) { ReplaceOperandAt(node, kBound, bound); }
void SetBoundInt(CasNode* node, int bound) { SetBound(node, Int(bound)); }
void SetBoundExact(CasNode* node) { SetBound(node, CasNewPlusInfinity()); }

void ResetSeries(CasNode* node) {
  SetBound(node, CasNewMinusInfinity());
  SetTerms(node, NewEmptyList());
}

// Takes over the expression but copies the variable, point and side, so the new node shares
// nothing with the one it is modelled on and either can be freed first.
CasNode* NewSubSeries(const CasNode* node, CasNode* expression) {
  return CasNewSeriesNode(VariableOf(node), PointOf(node), expression, SideOf(node));
}

// The expansion may hand back a different node, such as the failed leaf, so callers must go on
// with the result and not with the pointer they passed. The order leaf is only borrowed by the
// expansion and is freed here.
CasNode* ExpandAt(CasNode* node, int order, std::uint8_t* flag) {
  CasNode* leaf = Int(order);
  CasNode* result = CasSeriesExpand(node, leaf, flag);
  CasFreeTree(leaf);
  return result;
}

CasNode* ExpandNonEmpty(CasNode* node, int order, std::uint8_t* flag) {
  node = ExpandAt(node, order, flag);
  // An empty list can mean that the lowest term lies above the order, not that the expression is
  // 0. From order 3 this tries 4, 5 and so on up to 11, and a list still empty after that is left
  // for the caller to judge.
  for (int raise = 1; raise <= 8 && !IsFailed(node) && TermsOf(node)->count == 0; ++raise) {
    ResetSeries(node);
    node = ExpandAt(node, order + raise, flag);
  }
  return node;
}

CasNode* FailSeries(CasNode* node) {
  CasFreeTree(node);
  return NewFailed();
}

// Relies on terms running from the highest exponent down: for exponents 3, 1, -2 it gives -2. The
// list CasSeriesOfPolynomial makes at an infinite point runs the other way, and there the last
// term is the highest.
const CasNode* LowestExponent(const CasNode* list) {
  if (list == nullptr || CasIsLeaf(list) || list->count == 0) return nullptr;
  const CasNode* last = list->u.links.first;
  for (const CasOperandCell* cell = list->u.links.cells; cell != nullptr; cell = cell->next) last = cell->operand;
  return last->u.links.first;
}

namespace {

bool LeadsWithIntegerZero(const CasNode* list) {
  if (list == nullptr || CasIsLeaf(list) || list->count == 0) return false;
  // Each term is a pair whose first operand is the exponent and whose second, in the cells, is the
  // coefficient.
  const CasNode* c = list->u.links.first->u.links.cells->operand;
  return c->opcode == kOpInteger && CasIsZero(c) != 0;
}

}  // namespace

void DropLeadingZeros(CasNode* list) {
  // Nearly always nothing to drop: the terms are listed only when the first
  // one goes.
  if (!LeadsWithIntegerZero(list)) return;
  std::vector<CasNode*> terms = Operands(list);
  std::size_t drop = 0;
  while (drop < terms.size()) {
    const CasNode* c = terms[drop]->u.links.cells->operand;
    if (!(c->opcode == kOpInteger && CasIsZero(c) != 0)) break;
    ++drop;
  }
  if (drop == 0) return;
  // The dropped terms are freed before they leave the vector, because SetOperands relinks only the
  // ones that remain.
  for (std::size_t i = 0; i < drop; ++i) CasFreeTree(terms[i]);
  terms.erase(terms.begin(), terms.begin() + static_cast<std::ptrdiff_t>(drop));
  SetOperands(list, terms);
}

namespace {

int IsTrigFamily(const CasNode* node) { return node->opcode >= kOpSin && node->opcode <= kOpAtanh ? 1 : 0; }

bool ProvedZero(const CasNode* coefficient);

}  // namespace

// Answers false whenever no proof is found, so false does not mean that the coefficient is
// non-zero.
bool IsExactlyZero(const CasNode* coefficient) {
  if (coefficient->opcode == kOpInteger || coefficient->opcode == kOpFraction) return CasIsZero(coefficient) != 0;
  // A leaf that is no rational, such as a name, is not provably 0. When the error frames are used
  // up no guarded attempt can be started, so the question is left unproved.
  if (CasIsLeaf(coefficient) || CasErrorDepth() >= kCasErrorFrameSlots) return false;
  bool zero = false;
  const CasErrorCode code = cas::RunGuarded([&] { zero = ProvedZero(coefficient); });
  // A user break or exhausted memory must reach the outer handler. Any other error only means that
  // this proof did not succeed.
  if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
  return code == kCasOk && zero;
}

namespace {

bool ProvedZero(const CasNode* coefficient) {
  // The cheap test goes first: when numeric bounds already exclude 0, the costly exact comparison
  // is skipped.
  if (CasBoundsKeepOffZero(coefficient)) return false;
  CasNode* zero = CasNewZero();
  bool zeroDifference = CasDifferenceIsExactlyZero(coefficient, zero);
  // A function's value against its tidied form cancels once both are
  // written the same way: sinh(e) against sinh(cosh(1) + sinh(1)) as
  // functions, sinh(ln 2) against 3/4 as powers of e.
  for (const CasTreeFn rewrite : {CasExpToTrig, CasTrigToExp}) {
    if (zeroDifference || CasTreeAnyNode(coefficient, IsTrigFamily) == 0 || CasErrorDepth() >= kCasErrorFrameSlots)
      break;
    CasNode* rewritten = nullptr;
    // Each rewrite starts from a copy of the original coefficient, not from the previous rewrite,
    // so the second attempt is independent of the first. The guard lets one refused rewrite pass
    // while the other is still tried.
    const CasErrorCode code = cas::RunGuarded([&] { rewritten = rewrite(CasCopyTree(coefficient)); });
    if (code == kCasErrBreak || code == kCasErrMemory) CasRaiseError(code);
    if (code == kCasOk) {
      zeroDifference = CasDifferenceIsExactlyZero(rewritten, zero);
      CasFreeTree(rewritten);
    }
  }
  CasFreeTree(zero);
  return zeroDifference;
}

}  // namespace

// Works from the lowest term up and stops at the first coefficient not proved 0, so a hidden zero
// further up the list stays. This matters because LowestExponent reads the last term: a false one
// there would give a wrong leading power. The list may end up empty.
void DropLowestExactZeros(CasNode* list) {
  if (list == nullptr || CasIsLeaf(list) || list->count == 0) return;
  std::vector<CasNode*> terms = Operands(list);
  std::size_t kept = terms.size();
  while (kept > 0 && IsExactlyZero(terms[kept - 1]->u.links.cells->operand)) --kept;
  if (kept == terms.size()) return;
  for (std::size_t i = kept; i < terms.size(); ++i) CasFreeTree(terms[i]);
  terms.resize(kept);
  SetOperands(list, terms);
}

// Needs descending exponents, since it stops at the first one within the limit: with limit 3,
// exponents 5, 4, 3, 1 become 3, 1. The limit itself is kept.
void DropAbove(CasNode* list, const CasNode* limit) {
  std::vector<CasNode*> terms = Operands(list);
  std::size_t drop = 0;
  while (drop < terms.size() && CompareExponents(terms[drop]->u.links.first, limit) > 0) ++drop;
  if (drop == 0) return;
  for (std::size_t i = 0; i < drop; ++i) CasFreeTree(terms[i]);
  terms.erase(terms.begin(), terms.begin() + static_cast<std::ptrdiff_t>(drop));
  SetOperands(list, terms);
}

}  // namespace cas::series

using namespace cas::series;

// The operand order must match kBound to kSide. The expression is taken over and the rest copied.
// The node starts in the same state as after ResetSeries, with bound -infinity and no terms.
CasNode* CasNewSeriesNode(const CasNode* variable, const CasNode* point, CasNode* expression, const CasNode* side) {
  std::vector<CasNode*> operands = {CasNewMinusInfinity(), CasCopyTree(variable), CasCopyTree(point), NewEmptyList(),
                                    expression};
  if (side != nullptr) operands.push_back(CasCopyTree(side));
  return NewOver(kOpTaylor, operands);
}

int CasIsLaurentPolynomialAt(const CasNode* expression, const CasNode* variable, const CasNode* point) {
  if (expression == nullptr) return 0;
  const std::uint8_t op = expression->opcode;
  if (CasIsLeaf(expression) || op == kOpFraction || op == kOpComplex) return 1;
  // Anything free of the variable counts as a coefficient, however complicated, so 1/ln(2) passes.
  if (CasTreeContains(variable, expression) == 0) return 1;
  if (op == kOpSum || op == kOpProduct) {
    for (const CasNode* operand : Operands(expression))
      if (CasIsLaurentPolynomialAt(operand, variable, point) == 0) return 0;
    return 1;
  }
  if (op != kOpPower) return 0;
  Need(expression->count == 2);
  const CasNode* base = expression->u.links.first;
  const CasNode* exponent = CasSecondOperand(expression);
  // The variable in an exponent, as in 2^x, is no polynomial.
  if (CasTreeContains(variable, exponent) != 0) return 0;
  if (exponent->opcode != kOpInteger) return 0;  // a non-integer power of the variable
  // At infinity only powers of the bare variable pass: x^(-2) does, (x + 1)^2 does not.
  if (point->opcode == kOpInfinity) return CasTreesEqual(base, variable);
  // A whole power that is not negative multiplies out, so only its base has to qualify.
  if (CasNumberIsNegative(exponent) == 0) return CasIsLaurentPolynomialAt(base, variable, point);
  if (CasIsZero(point) != 0 && CasTreesEqual(base, variable) != 0) return 1;
  // A negative power has finitely many terms only when its base is exactly variable - point.
  // Adding the point tests that: for (x - 2)^(-3) at 2, (x - 2) + 2 gives x and it passes, while
  // (x + 1)^(-1) at 2 gives x + 3 and fails.
  CasNode* shifted = CasMakeSum(CasCopyTree(base), CasCopyTree(point));
  const int exact = CasTreesEqual(shifted, variable);
  CasFreeTree(shifted);
  return exact;
}

namespace {

// The expression moved to the point: variable replaced by variable + point.
CasNode* ShiftedToPoint(CasNode* expression, const CasNode* variable, const CasNode* point) {
  // Takes over the expression. After the move, powers of the variable stand for powers of variable
  // - point: x^2 at 3 becomes x^2 + 6x + 9, the coefficients of (x - 3)^2, (x - 3) and 1. At point
  // 0 nothing changes.
  if (CasIsZero(point) != 0) return expression;
  CasNode* moved = CasMakeSum(CasCopyTree(variable), CasCopyTree(point));
  CasNode* result = CasSubstituteFreeAndEval(expression, variable, moved);
  CasFreeTree(moved);
  return CasExpand(result);
}

}  // namespace

CasNode* CasSeriesOfPolynomial(CasNode* node, const CasNode* order) {
  Need(node != nullptr && node->opcode == kOpTaylor && node->count >= 4);
  std::vector<CasNode*> operands = Operands(node);
  // The node arrives without a bound, its variable first. Putting the order in front supplies the
  // bound and moves the other parts to the positions the accessors expect, so VariableOf and the
  // rest may be used only after this.
  operands.insert(operands.begin(), CasCopyTree(order));
  SetOperands(node, operands);
  const CasNode* variable = VariableOf(node);
  const CasNode* point = PointOf(node);
  CasNode* expression = CasCopyTree(ExpressionOf(node));
  if (point->opcode != kOpInfinity) {
    // The direct route only borrows the expression, which is then freed below. When it gives null,
    // the slower route moves, expands and truncates, and consumes the expression itself.
    CasNode* list = CasTruncatedPolynomialTerms(expression, variable, point, order);
    if (list == nullptr) {
      list = CasTruncateTerms(CasToCoefficientList(ShiftedToPoint(expression, variable, point), variable), order);
    } else {
      CasFreeTree(expression);
    }
    SetTerms(node, list);
    return node;
  }
  CasNode* list = CasToCoefficientList(expression, variable);
  // At infinity the series runs in powers of 1/x, so an exponent e of x counts as -e. Keeping -e
  // <= order means keeping e >= -order: for x + x^(-3) at order 2, x stays and becomes exponent
  // -1, while x^(-3) is dropped.
  CasNode* negated = CasMakeProduct(CasNewMinusOne(), CasCopyTree(order));
  std::vector<CasNode*> terms = Operands(list);
  std::size_t keep = 0;
  while (keep < terms.size() && CompareExponents(terms[keep]->u.links.first, negated) >= 0) ++keep;
  for (std::size_t i = keep; i < terms.size(); ++i) CasFreeTree(terms[i]);
  terms.resize(keep);
  for (CasNode* term : terms) term->u.links.first = CasMakeProduct(CasNewMinusOne(), term->u.links.first);
  SetOperands(list, terms);
  CasFreeTree(negated);
  SetTerms(node, list);
  return node;
}

CasNode* CasTruncateTerms(CasNode* list, const CasNode* order) {
  Need(list != nullptr && list->opcode == kOpList);
  DropAbove(list, order);
  return list;
}

// A node of another kind, or one without a bound yet, comes back unchanged. Only the terms are
// cut; the stored bound stays as it was.
CasNode* CasSeriesTruncate(CasNode* node, const CasNode* order) {
  if (node == nullptr || node->opcode != kOpTaylor || node->count < 5) return node;
  CasTruncateTerms(TermsOf(node), order);
  return node;
}

int CasSeriesHasPole(const CasNode* node) {
  if (node == nullptr || node->opcode != kOpTaylor || node->count < 4) return 0;
  // A four-operand node has no bound yet, so its terms stand at position 2 instead of kTerms.
  const CasNode* list = node->count >= 5 ? TermsOf(node) : OperandAt(node, 2);
  Need(list->opcode == kOpList);
  // Every term is read, not only the last: a polynomial's list at an
  // infinite point runs from the lowest exponent up.
  for (const CasNode* term : Operands(list)) {
    const CasNode* exponent = term->u.links.first;
    // An exponent that is no real number is passed over and does not count as a pole.
    if (CasIsRealNumber(exponent) != 0 && CasNumberIsNegative(exponent) != 0) return 1;
  }
  return 0;
}

int CasSeriesHasFractionExponent(const CasNode* node) {
  NeedSeriesNode(node);
  for (const CasNode* term : Operands(TermsOf(node)))
    if (term->u.links.first->opcode == kOpFraction) return 1;
  return 0;
}

// Subtracts s from every exponent in place: with s = 1, exponents 2, 1 become 1, 0, which is how a
// base is brought to a lowest exponent of 0. Coefficients and the node's bound are not touched, so
// a caller that needs the bound to follow must shift it too.
void CasShiftExponents(CasNode* list, const CasNode* s) {
  Need(list != nullptr && list->opcode == kOpList);
  for (CasNode* term : Operands(list))
    term->u.links.first = CasMakeDifference(term->u.links.first, CasCopyTree(s));
}

// ---- constant powers' series kept within one expansion ----

namespace cas::series {

namespace {

using KeptSettings = std::array<int, 10>;

// The settings and switches the arithmetic of a series reads.
KeptSettings CurrentKeptSettings() {
  // A setting that changes the arithmetic has to be listed here, with the array size raised to
  // match. Otherwise a series made under one value would be handed out under another.
  return {CasGetAngleMode(),       CasGetComplexMode(),     CasGetDecimalMode(), CasIsAssistMode(),
          CasIsApproxArith(),      CasDecimalCommand(),     CasComplexAllowed(), CasIsFactorActive(),
          CasIsExpandInProgress(), CasGetProductSortMode()};
}

struct KeptConstPower {
  CasNode* series = nullptr;  // owned: factor, variable, point, side and terms
  int order = 0;
  KeptSettings settings{};
};

// A handful covers e^(±i·u) for the few arguments one command meets.
constexpr std::size_t kMaxKeptConstPowers = 8;

struct KeptExpPairEntry {
  CasNode* argument = nullptr;  // owned copies
  CasNode* plus = nullptr;
  CasNode* minus = nullptr;
  bool imaginary = false;
  KeptSettings settings{};
};

// One argument for sin and cos alike; a few more for sums of them.
constexpr std::size_t kMaxKeptExpPairs = 4;

struct KeptConstPowers {
  std::vector<KeptConstPower> kept;
  std::vector<KeptExpPairEntry> pairs;
};

// The open scope's series; the storage keeps its capacity between scopes,
// so that keeping a series never allocates.
thread_local KeptConstPowers keptConstPowerStorage;
// Null while no scope is open, which turns every look-up and every keep below into a no-op.
thread_local KeptConstPowers* openKeptConstPowers = nullptr;
thread_local bool constPowersKept = true;
thread_local bool expPairsKept = true;

// No name in the tree but the variable.
bool OnlyNameIsVariable(const CasNode* tree, const CasNode* variable) {
  if (tree->opcode == kOpName) return CasTreesEqual(tree, variable) != 0;
  if (CasIsLeaf(tree) || tree->count == 0) return true;
  if (!OnlyNameIsVariable(tree->u.links.first, variable)) return false;
  for (const CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next)
    if (!OnlyNameIsVariable(cell->operand, variable)) return false;
  return true;
}

bool SameOrBothAbsent(const CasNode* a, const CasNode* b) {
  if (a == nullptr || b == nullptr) return a == b;
  return CasTreesIdentical(a, b) != 0;
}

}  // namespace

KeptConstPowerScope::KeptConstPowerScope() {
  // A nested scope leaves opened_ false, so its destructor frees nothing and the outer scope's
  // entries survive it. With the switch off no scope opens at all, which stops the pairs being
  // kept as well.
  if (openKeptConstPowers != nullptr || !constPowersKept) return;
  keptConstPowerStorage.kept.reserve(kMaxKeptConstPowers);
  keptConstPowerStorage.pairs.reserve(kMaxKeptExpPairs);
  openKeptConstPowers = &keptConstPowerStorage;
  opened_ = true;
}

KeptConstPowerScope::~KeptConstPowerScope() {
  if (!opened_) return;
  for (KeptConstPower& entry : openKeptConstPowers->kept) CasFreeTree(entry.series);
  openKeptConstPowers->kept.clear();
  for (KeptExpPairEntry& entry : openKeptConstPowers->pairs) {
    CasFreeTree(entry.argument);
    CasFreeTree(entry.plus);
    CasFreeTree(entry.minus);
  }
  // Clearing keeps the reserved capacity for the next scope.
  openKeptConstPowers->pairs.clear();
  openKeptConstPowers = nullptr;
}

bool ConstPowerMayBeKept(const CasNode* node, const CasNode* factor) {
  if (openKeptConstPowers == nullptr) return false;
  if (factor->opcode != kOpPower || factor->count != 2) return false;
  const CasNode* variable = VariableOf(node);
  const CasNode* point = PointOf(node);
  if (variable->opcode != kOpName || point->opcode == kOpInfinity) return false;
  const CasNode* base = factor->u.links.first;
  const CasNode* exponent = factor->u.links.cells->operand;
  // The base must hold no name and the exponent must hold the variable: 2^x qualifies, x^2 and 2^3
  // do not.
  if (CasTreeHasOpcode(base, kOpName) != 0 || CasTreeContains(variable, exponent) == 0) return false;
  // Another name, as in e^(a·x), could have a stored value that the memo does not compare, so it
  // is refused. The two tests on the point together mean that it holds no name at all.
  return OnlyNameIsVariable(exponent, variable) && OnlyNameIsVariable(point, variable) &&
         CasTreeContains(variable, point) == 0 && CasIsLaurentPolynomialAt(exponent, variable, point) != 0;
}

const CasNode* KeptConstPowerSeries(const CasNode* node, const CasNode* factor, int order) {
  if (openKeptConstPowers == nullptr || openKeptConstPowers->kept.empty()) return nullptr;
  const KeptSettings settings = CurrentKeptSettings();
  for (const KeptConstPower& entry : openKeptConstPowers->kept) {
    // The order must match exactly: a series kept at order 5 is not cut down to serve order 3. The
    // integer comparisons come first because they are far cheaper than comparing trees.
    if (entry.order != order || entry.settings != settings) continue;
    const CasNode* series = entry.series;
    if (CasTreesIdentical(ExpressionOf(series), factor) != 0 && CasTreesIdentical(VariableOf(series), VariableOf(node)) != 0 &&
        CasTreesIdentical(PointOf(series), PointOf(node)) != 0 && SameOrBothAbsent(SideOf(series), SideOf(node)))
      return series;
  }
  return nullptr;
}

const CasNode* KeepConstPowerSeries(CasNode* series, const CasNode* factor, int order) {
  // A full memo refuses new entries instead of evicting old ones, so series already lent out stay
  // valid until the scope closes.
  if (openKeptConstPowers == nullptr || openKeptConstPowers->kept.size() >= kMaxKeptConstPowers) return nullptr;
  // Look-ups compare the node's own expression with the factor, so a series whose expression was
  // changed during expansion could not be found again under this factor.
  if (CasTreesIdentical(ExpressionOf(series), factor) == 0) return nullptr;
  openKeptConstPowers->kept.push_back({series, order, CurrentKeptSettings()});
  return series;
}

// Read only when a scope opens, so a change made inside an open scope takes effect from the next
// one.
void SetConstPowerSeriesKept(bool on) { constPowersKept = on; }

std::size_t KeptSeriesCount() {
  if (openKeptConstPowers == nullptr) return 0;
  return openKeptConstPowers->kept.size() + openKeptConstPowers->pairs.size();
}

bool ExpPairMayBeKept(const CasNode* node, const CasNode* u) {
  if (openKeptConstPowers == nullptr || !expPairsKept) return false;
  const CasNode* variable = VariableOf(node);
  // Unlike for a constant power's series, the point plays no part, because the pair is made from u
  // and the settings alone.
  return variable->opcode == kOpName && OnlyNameIsVariable(u, variable);
}

bool KeptExpPair(const CasNode* u, bool imaginary, CasNode** plus, CasNode** minus) {
  if (openKeptConstPowers == nullptr || openKeptConstPowers->pairs.empty()) return false;
  const KeptSettings settings = CurrentKeptSettings();
  for (const KeptExpPairEntry& entry : openKeptConstPowers->pairs) {
    // The same argument can have two pairs, e^(±i·u) for sin and cos and e^(±u) for sinh and cosh,
    // and this flag keeps them apart.
    if (entry.imaginary != imaginary || entry.settings != settings) continue;
    if (CasTreesIdentical(entry.argument, u) == 0) continue;
    *plus = CasCopyTree(entry.plus);
    *minus = CasCopyTree(entry.minus);
    return true;
  }
  return false;
}

void KeepExpPair(const CasNode* u, bool imaginary, const CasNode* plus, const CasNode* minus) {
  if (openKeptConstPowers == nullptr || openKeptConstPowers->pairs.size() >= kMaxKeptExpPairs) return;
  KeptExpPairEntry entry;
  entry.imaginary = imaginary;
  entry.settings = CurrentKeptSettings();
  entry.argument = CasCopyTree(u);
  entry.plus = CasCopyTree(plus);
  entry.minus = CasCopyTree(minus);
  // The entry's pointers pass to the memo, and the scope's destructor frees them. The size check
  // above keeps this within the reserved capacity.
  openKeptConstPowers->pairs.push_back(entry);
}

// Checked by ExpPairMayBeKept on each call, so unlike the switch for constant powers it takes
// effect within an open scope.
void SetExpPairsKept(bool on) { expPairsKept = on; }

}  // namespace cas::series
