/*
 * Turns a sum, product or power with relations among its operands into one relation whose sides
 * keep their terms unsimplified. The combiners walk the operands in order, gather copies in a
 * Sides object, and free the node only after the last operand has been copied. A relation that
 * evaluates to true, false or an error ends the operation with an error node. Products also follow
 * the signs of their factors, because these settle the direction, while powers ask a helper for
 * the operator between the two new sides.
 */
#include "backup/algebra/functions/assistant/cas_relations_in_terms.h"

#include <utility>
#include <vector>

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/simplify/approx/cas_value_compare.h"
#include "backup/algebra/simplify/relations/cas_relation_arith.h"
#include "backup/algebra/simplify/relations/cas_sign_helpers.h"

namespace {

bool InTermsIsInequality(const CasNode* x) { return CasIsInequalityOp(x->opcode) != 0; }
bool IsStrict(const CasNode* x) { return x->opcode == kOpLess || x->opcode == kOpGreater; }
const CasNode* Left(const CasNode* r) { return r->u.links.first; }
const CasNode* Right(const CasNode* r) { return CasSecondOperand(r); }

// The relation evaluated normally decides to a truth value or an error.
bool DecidesOrFails(const CasNode* relation) {
  // Evaluation works on a copy, so the relation keeps the user's form for the result; the value
  // serves only this test and is freed here.
  CasNode* value = CasEvalInAlgebraMode(relation);
  const bool bad = value->opcode == kOpError || value->opcode == kOpTrue || value->opcode == kOpFalse;
  CasFreeTree(value);
  return bad;
}

// The left and right sides gathered so far, as unsimplified sums or
// products.
class Sides {
 public:
  // The opcode is the operation that joins the terms, a sum or a product, and not the relation
  // that Finish puts on top.
  explicit Sides(std::uint8_t opcode) : opcode_(opcode) {}
  // Frees what was gathered when a combiner returns early with an error; after Finish both
  // pointers are null and nothing is left to free.
  ~Sides() {
    CasFreeTree(left_);
    CasFreeTree(right_);
  }
  Sides(const Sides&) = delete;
  Sides& operator=(const Sides&) = delete;

  // Takes copies, so the operands stay with the node and can be freed together with it later.
  void Add(const CasNode* l, const CasNode* r) {
    left_ = AddTo(left_, CasCopyTree(l));
    right_ = AddTo(right_, CasCopyTree(r));
  }
  void AddBoth(const CasNode* term) { Add(term, term); }
  const CasNode* left() const { return left_; }
  const CasNode* right() const { return right_; }

  // Hands both sides over to the new relation. The pointers are cleared because the destructor
  // would otherwise free trees that the result now owns.
  CasNode* Finish(std::uint8_t relation) {
    CasUpdateConstFlag(left_);
    CasUpdateConstFlag(right_);
    CasNode* const operands[] = {left_, right_};
    CasNode* result = CasNewNodeOver(relation, operands);
    result->flags = 0;
    left_ = nullptr;
    right_ = nullptr;
    return result;
  }

 private:
  // The first term becomes the side itself. If it already has the joining opcode, later terms are
  // appended to it: (a+b = c)+d gives a+b+d on the left and c+d on the right. A later term that is
  // a sum goes in as one operand.
  CasNode* AddTo(CasNode* side, CasNode* term) {
    if (side == nullptr) return term;
    if (side->opcode == opcode_ && !CasIsLeaf(side)) {
      CasAppendOperand(side, term);
      return side;
    }
    CasNode* const operands[] = {side, term};
    CasNode* node = CasNewNodeOver(opcode_, operands);
    node->flags = 0;
    return node;
  }

  std::uint8_t opcode_;
  CasNode* left_ = nullptr;
  CasNode* right_ = nullptr;
};

CasNode* Fail(CasNode* node, CasErrorCode code) { return CasReplaceByError(node, code); }

// A positive direction means that the left side is the larger one; a negative one, and 0 too,
// gives the less-than forms.
std::uint8_t InequalityOp(int direction, bool strict) {
  if (direction > 0) return strict ? kOpGreater : kOpGreaterEqual;
  return strict ? kOpLess : kOpLessEqual;
}

// The unknown sign fails both this test and the next, so neither may be read as the negation of
// the other.
bool NonNegative(int sign) { return sign == kCasSignZero || sign == kCasSignPositive; }
bool NonPositive(int sign) { return sign == kCasSignZero || sign == kCasSignNegative; }

}  // namespace

// Works for sums and products alike, since equal things may be added or multiplied side by side:
// (a = b)·c becomes a·c = b·c.
CasNode* CasCombineEquations(CasNode* node) {
  Sides sides(node->opcode);
  for (const CasNode* operand : cas::OperandsOf(node)) {
    if (operand->opcode == kOpEqual) {
      if (DecidesOrFails(operand)) return Fail(node, kCasErrDomain);
      sides.Add(Left(operand), Right(operand));
    } else {
      sides.AddBoth(operand);
    }
  }
  CasFreeTree(node);
  return sides.Finish(kOpEqual);
}

// Allows one not-equal only, because two of them prove nothing about the sum: 1 ≠ 2 and 2 ≠ 1 add
// up to 3 on both sides.
CasNode* CasCombineNotEqualSum(CasNode* node) {
  Sides sides(kOpSum);
  int notEqual = 0;
  // The kinds of all operands are checked before any is evaluated, so an operand that is not
  // allowed here decides the error code.
  for (const CasNode* operand : cas::OperandsOf(node)) {
    if (InTermsIsInequality(operand)) return Fail(node, kCasErrArgumentType);
    if (operand->opcode == kOpNotEqual && ++notEqual > 1) return Fail(node, kCasErrArgumentType);
  }
  for (const CasNode* operand : cas::OperandsOf(node)) {
    if (operand->opcode == kOpEqual || operand->opcode == kOpNotEqual) {
      if (DecidesOrFails(operand)) return Fail(node, kCasErrDomain);
      sides.Add(Left(operand), Right(operand));
    } else {
      sides.AddBoth(operand);
    }
  }
  CasFreeTree(node);
  return sides.Finish(kOpNotEqual);
}

// The first inequality fixes the direction and opposite ones are turned round before they are
// added: (a < b)+(c > d) becomes a+d < b+c. One strict inequality makes the whole sum strict.
CasNode* CasCombineInequalitySum(CasNode* node) {
  Sides sides(kOpSum);
  int direction = 0;
  bool strict = false;
  for (const CasNode* operand : cas::OperandsOf(node)) {
    if (!CasIsRelation(operand)) {
      if (CasContainsNonReal(operand) != 0) return Fail(node, kCasErrDomain);
      sides.AddBoth(operand);
      continue;
    }
    // The value is kept here instead of calling DecidesOrFails, because it must also be searched
    // for non-real parts, which have no order.
    CasNode* value = CasEvalInAlgebraMode(operand);
    const bool bad = value->opcode == kOpError || value->opcode == kOpTrue || value->opcode == kOpFalse ||
                     CasContainsNonReal(value) != 0;
    CasFreeTree(value);
    if (bad) return Fail(node, kCasErrDomain);
    if (!InTermsIsInequality(operand)) {
      sides.Add(Left(operand), Right(operand));
      continue;
    }
    const int d = CasRelationDirection(operand);
    if (direction == 0) direction = d;
    strict = strict || IsStrict(operand);
    if (d == direction)
      sides.Add(Left(operand), Right(operand));
    else
      sides.Add(Right(operand), Left(operand));
  }
  CasFreeTree(node);
  return sides.Finish(InequalityOp(direction, strict));
}

// Multiplying keeps the two sides different only if the factor is not 0, so every factor needs a
// known sign. A factor of 0 turns the result into an equation: (a ≠ b)·0 becomes a·0 = b·0.
CasNode* CasCombineNotEqualProduct(CasNode* node) {
  Sides sides(kOpProduct);
  int notEqual = 0;
  bool equation = false;
  for (const CasNode* operand : cas::OperandsOf(node)) {
    if (InTermsIsInequality(operand)) return Fail(node, kCasErrArgumentType);
    if (operand->opcode == kOpNotEqual && ++notEqual > 1) return Fail(node, kCasErrArgumentType);
  }
  for (const CasNode* operand : cas::OperandsOf(node)) {
    if (operand->opcode == kOpEqual || operand->opcode == kOpNotEqual) {
      if (DecidesOrFails(operand)) return Fail(node, kCasErrDomain);
      if (operand->opcode == kOpEqual) {
        const int e = CasSignOfEvaluated(Left(operand));
        const int f = CasSignOfEvaluated(Right(operand));
        // Both sides of an equation have the same value, so the known sign of one is enough.
        if (e == kCasSignUnknown && f == kCasSignUnknown) return Fail(node, kCasErrArgumentType);
        if (e == kCasSignZero || f == kCasSignZero) equation = true;
      }
      sides.Add(Left(operand), Right(operand));
    } else {
      const int s = CasSignOfEvaluated(operand);
      if (s == kCasSignUnknown) return Fail(node, kCasErrArgumentType);
      if (s == kCasSignZero) equation = true;
      sides.AddBoth(operand);
    }
  }
  CasFreeTree(node);
  return sides.Finish(equation ? kOpEqual : kOpNotEqual);
}

// Folds the operands one at a time into the gathered sides. Direction stays 0 until an inequality
// arrives, and a zero factor switches to an equation for good, after which signs no longer matter.
// Otherwise each step needs enough known signs to tell which side of the product is the larger.
CasNode* CasCombineInequalityProduct(CasNode* node) {
  Sides sides(kOpProduct);
  int direction = 0;  // D
  bool strict = false;
  bool equation = false;  // E
  bool first = true;
  for (const CasNode* operand : cas::OperandsOf(node)) {
    const bool relation = CasIsRelation(operand) != 0;
    if (relation && DecidesOrFails(operand)) return Fail(node, kCasErrDomain);
    // The first operand only sets the starting state, as there is nothing gathered to compare it
    // with. A negative plain factor is not recorded in the direction here; the first inequality
    // picks it up from the gathered sides.
    if (first) {
      first = false;
      if (InTermsIsInequality(operand)) {
        direction = CasRelationDirection(operand);
        strict = IsStrict(operand);
        sides.Add(Left(operand), Right(operand));
      } else if (relation) {
        const int e = CasSignOfEvaluated(Left(operand));
        const int f = CasSignOfEvaluated(Right(operand));
        if (e == kCasSignUnknown && f == kCasSignUnknown) return Fail(node, kCasErrArgumentType);
        if (e == kCasSignZero || f == kCasSignZero) equation = true;
        sides.Add(Left(operand), Right(operand));
      } else {
        const int s = CasSignOfEvaluated(operand);
        if (s == kCasSignUnknown) return Fail(node, kCasErrArgumentType);
        if (s == kCasSignZero) equation = true;
        sides.AddBoth(operand);
      }
      continue;
    }
    if (!relation) {
      const int s = CasSignOfEvaluated(operand);
      if (!equation && s == kCasSignUnknown) return Fail(node, kCasErrArgumentType);
      if (s == kCasSignZero) {
        equation = true;
        direction = 0;
      } else if (!equation && s == kCasSignNegative && direction != 0) {
        direction = -direction;
      }
      sides.AddBoth(operand);
      continue;
    }
    if (!InTermsIsInequality(operand)) {
      const int e = CasSignOfEvaluated(Left(operand));
      const int f = CasSignOfEvaluated(Right(operand));
      if (!equation && e == kCasSignUnknown && f == kCasSignUnknown) return Fail(node, kCasErrArgumentType);
      if (e == kCasSignZero || f == kCasSignZero) {
        equation = true;
        direction = 0;
      } else if (e == kCasSignNegative || f == kCasSignNegative) {
        direction = -direction;
      }
      sides.Add(Left(operand), Right(operand));
      continue;
    }
    const int d = CasRelationDirection(operand);
    // The earlier strictness is needed separately, since the final rule weighs it against that of
    // the new operand.
    const bool strictBefore = strict;
    strict = strict || IsStrict(operand);
    if (equation) {
      sides.Add(Left(operand), Right(operand));
      continue;
    }
    // So far only plain terms and equations were gathered, so both sides are equal in value and
    // one known sign suffices. With -2 gathered, x < 5 becomes (-2)·x > (-2)·5.
    if (direction == 0) {
      direction = d;
      const int l = CasSignOfEvaluated(sides.left());
      const int r = CasSignOfEvaluated(sides.right());
      if (l == kCasSignUnknown && r == kCasSignUnknown) return Fail(node, kCasErrArgumentType);
      if (l == kCasSignNegative || r == kCasSignNegative) direction = -direction;
      sides.Add(Left(operand), Right(operand));
      continue;
    }
    // G and H: signs of the larger and smaller gathered side; L and M:
    // those of the larger and smaller side of the new inequality.
    const int gl = CasSignOfEvaluated(sides.left());
    const int gr = CasSignOfEvaluated(sides.right());
    const int G = direction > 0 ? gl : gr;
    const int H = direction > 0 ? gr : gl;
    const int nl = CasSignOfEvaluated(Left(operand));
    const int nr = CasSignOfEvaluated(Right(operand));
    const int L = d > 0 ? nl : nr;
    const int M = d > 0 ? nr : nl;
    // Sides of opposite signs pair the larger of one with the smaller of
    // the other. A strict inequality times a non-strict one stays strict
    // only where the side that carries the strictness cannot be 0
    // ((1 < 2)·(0 <= 0) is 0 = 0).
    bool exchange = false;
    bool gatheredNonZero = false;
    bool newNonZero = false;
    // If the smaller gathered side is not negative, the larger one cannot be either, so G may be
    // unknown here.
    if (NonNegative(H)) {
      gatheredNonZero = G == kCasSignPositive || H == kCasSignPositive;
      if (NonNegative(M)) {
        // With no negative sides, larger goes with larger. Side values 2 < 3 and 5 > 4 differ in
        // direction, so the second is swapped: 2·4 < 3·5.
        exchange = d != direction;
        newNonZero = M == kCasSignPositive;
      } else if (NonPositive(L)) {
        // The new sides are not positive, so the result turns round: 2 < 3 and -5 < -4 are paired
        // crosswise as 2·(-4) > 3·(-5), that is -8 > -15.
        exchange = d == direction;
        direction = -direction;
        newNonZero = L == kCasSignNegative || M == kCasSignNegative;
      } else {
        return Fail(node, kCasErrArgumentType);
      }
    } else {
      // From here on both gathered sides must be at most 0. The sign of the larger one proves this
      // for both, so a positive or unknown G is refused.
      if (G == kCasSignPositive || G == kCasSignUnknown) return Fail(node, kCasErrArgumentType);
      gatheredNonZero = G == kCasSignNegative || H == kCasSignNegative;
      if (NonPositive(L)) {
        // Two pairs without positive sides reverse the order: -3 < -2 and -5 < -4 give 15 > 8,
        // with no swap as the directions agree.
        exchange = d != direction;
        direction = -direction;
        newNonZero = L == kCasSignNegative;
      } else if (NonNegative(M)) {
        // Gathered sides at most 0 against new ones at least 0 keep the direction but pair
        // crosswise: -3 < -2 and 4 < 5 give (-3)·5 < (-2)·4.
        exchange = d == direction;
        newNonZero = L == kCasSignPositive || M == kCasSignPositive;
      } else {
        return Fail(node, kCasErrArgumentType);
      }
    }
    const bool strictNew = IsStrict(operand);
    // For example, 0 < 3 times 2 <= 2 stays strict, as 0 < 6, because the smaller new side is
    // positive.
    strict = (strictBefore && strictNew) || (strictBefore && newNonZero) || (strictNew && gatheredNonZero);
    if (exchange)
      sides.Add(Right(operand), Left(operand));
    else
      sides.Add(Left(operand), Right(operand));
  }
  CasFreeTree(node);
  return sides.Finish(equation ? static_cast<std::uint8_t>(kOpEqual) : InequalityOp(direction, strict));
}

namespace {

// A power node (base, exponent) over copies, through the power step.
CasNode* PowerSide(const CasNode* base, const CasNode* exponent) {
  CasNode* const operands[] = {CasCopyTree(base), CasCopyTree(exponent)};
  CasNode* power = CasNewNodeOver(kOpPower, operands);
  power->flags = 0;
  return CasAssistPower(power, 0);
}

CasNode* RelationOver(std::uint8_t op, CasNode* l, CasNode* r) {
  CasNode* const operands[] = {l, r};
  CasNode* node = CasNewNodeOver(op, operands);
  node->flags = 0;
  return node;
}

// Callers deal with an equation as exponent before they ask this, so the relations refused here
// are the other kinds.
bool RefusedExponent(const CasNode* x) {
  return CasIsRelationOrTruth(x) != 0 || x->opcode == kOpList || CasIsMatrix(x) != 0;
}

// The operator between l^x and r^x for the base relation, or 0.
std::uint8_t PowerOperator(const CasNode* base, const CasNode* exponent) {
  // The operator helpers expect a whole power node, so a temporary one is built over copies and
  // freed once the operator is known.
  CasNode* const operands[] = {CasCopyTree(base), CasCopyTree(exponent)};
  CasNode* power = CasNewNodeOver(kOpPower, operands);
  std::uint8_t op = 0;
  const int ok = base->opcode == kOpNotEqual ? CasPowerNotEqualOp(power, &op) : CasPowerInequalityOp(power, &op);
  CasFreeTree(power);
  return ok != 0 ? op : 0;
}

}  // namespace

// An exponent that is an equation is matched side by side: (a = b)^(c = d) becomes a^c = b^d. Any
// other permitted exponent is copied to both sides.
CasNode* CasPowerOfEquation(CasNode* power) {
  const CasNode* base = power->u.links.first;
  const CasNode* x = CasSecondOperand(power);
  if (DecidesOrFails(base)) return Fail(power, kCasErrDomain);
  if (x->opcode == kOpEqual) {
    if (DecidesOrFails(x)) return Fail(power, kCasErrDomain);
    CasNode* result = RelationOver(kOpEqual, PowerSide(Left(base), Left(x)), PowerSide(Right(base), Right(x)));
    // The base and exponent pointers lead into this node, so it can be freed only after both new
    // sides have been built from copies.
    CasFreeTree(power);
    return result;
  }
  if (RefusedExponent(x)) return Fail(power, kCasErrArgumentType);
  CasNode* result = RelationOver(kOpEqual, PowerSide(Left(base), x), PowerSide(Right(base), x));
  CasFreeTree(power);
  return result;
}

// Unlike with an equation, the operator may change or not exist for a given exponent, so it is
// settled before any side is built; none found gives a domain error.
CasNode* CasPowerOfRelation(CasNode* power) {
  const CasNode* base = power->u.links.first;
  const CasNode* x = CasSecondOperand(power);
  if (DecidesOrFails(base)) return Fail(power, kCasErrDomain);
  if (x->opcode == kOpEqual) {
    if (DecidesOrFails(x)) return Fail(power, kCasErrDomain);
    // Both sides of the exponent equation have the same value, so the right one is tried when the
    // left one yields no operator.
    std::uint8_t op = PowerOperator(base, Left(x));
    if (op == 0) op = PowerOperator(base, Right(x));
    if (op == 0) return Fail(power, kCasErrDomain);
    CasNode* result = RelationOver(op, PowerSide(Left(base), Left(x)), PowerSide(Right(base), Right(x)));
    CasFreeTree(power);
    return result;
  }
  if (RefusedExponent(x)) return Fail(power, kCasErrArgumentType);
  const std::uint8_t op = PowerOperator(base, x);
  if (op == 0) return Fail(power, kCasErrDomain);
  CasNode* result = RelationOver(op, PowerSide(Left(base), x), PowerSide(Right(base), x));
  CasFreeTree(power);
  return result;
}
