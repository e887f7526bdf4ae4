// Point evaluation of stored expressions for the graph, table and numeric
// applications: one variable (or two) bound to decimal values, the result
// handed back as a decimal real or complex number.

#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/operators/cas_operators.h"

namespace {

using cas::service::DecimalCommandScope;
using cas::service::NameFromText;
using cas::service::ReadStored;

CasNode* ValueNode(const BcdReal& value, int rationalise) {
  CasErrorCode code = kCasOk;
  CasNode* node = CasNodeFromBcd(value, &code);
  if (node == nullptr) CasRaiseError(code);
  return rationalise != 0 ? CasRealsToRationals(node) : node;
}

bool IsStringOrMatrix(const CasNode* tree) { return tree->opcode == kOpString || tree->opcode == kOpMatrix; }

// Approximates, rejects nested list elements and normalises; a failure the
// result stands for is returned in *code.
CasNode* FinishNumeric(CasNode* tree, CasErrorCode* code) {
  tree = CasApproximate(tree);
  if (CasHasNestedList(tree) != 0) CasRaiseError(kCasErrArgumentType);
  CasErrorCode normalised = kCasOk;
  tree = CasNormalizeResult(tree, &normalised);
  *code = (normalised != kCasOk && cas::IsFailureCode(normalised)) ? normalised : CasErrorCode{kCasOk};
  return tree;
}

CasErrorCode EvalAtValueWork(const std::uint8_t* stored, const char* variableText, BcdReal* value, int rationalise,
                             int index) {
  CasNode* expr = ReadStored(stored);
  CasNode* variable = NameFromText(variableText);
  CasNode* point = ValueNode(*value, rationalise);
  CasNode* result = CasEvalWithVariable(expr, variable, point, rationalise);
  CasErrorCode code = kCasOk;
  result = FinishNumeric(result, &code);
  if (code != kCasOk) return code;
  if (IsStringOrMatrix(result)) return kCasErrArgumentType;
  const CasNode* picked = result;
  if (index > 0 && result->opcode == kOpList) {
    if (index > result->count) return kCasErrDimension;
    picked = CasOperandAt(result, index - 1);
  }
  code = CasResultToRealValue(picked, value);
  CasFreeTree(result);
  CasFreeTree(point);
  CasFreeTree(variable);
  return code;
}

// The expression with the second value put in and evaluated; when that is
// exactly zero, with the first value put in first instead.
CasNode* EvaluateInEitherOrder(CasNode* expr, const CasNode* first, const CasNode* firstPoint, const CasNode* second,
                               const CasNode* secondPoint) {
  CasNode* withFirst = CasCopyTree(expr);
  CasSubstitute(&withFirst, first, firstPoint, 0);
  CasNode* withSecond = expr;
  CasSubstitute(&withSecond, second, secondPoint, 0);
  {
    // The other name gets its value next: a mod must not reduce it as an
    // integer meanwhile (mod(x*y,3) at y=1.5 is no 1.5*x).
    cas::RealNamesScope realNames;
    withFirst = CasEvaluate(withFirst);
    withSecond = CasEvaluate(withSecond);
  }
  CasNode* result = nullptr;
  if (CasIsZero(withSecond) != 0) {
    CasSubstitute(&withFirst, second, secondPoint, 0);
    result = withFirst;
    CasFreeTree(withSecond);
  } else {
    CasSubstitute(&withSecond, first, firstPoint, 0);
    result = withSecond;
    CasFreeTree(withFirst);
  }
  return CasEvaluate(result);
}

CasErrorCode EvalAtTwoValuesWork(const std::uint8_t* stored, const char* firstText, const char* secondText,
                                 BcdReal* firstValue, const BcdReal& secondValue, int rationalise) {
  CasNode* first = NameFromText(firstText);
  CasNode* second = NameFromText(secondText);
  for (const char* text : {firstText, secondText}) {
    if (CasNode* refusal = CasCheckReservedName(text); refusal != nullptr) CasRaiseError(kCasErrReservedName);
  }
  CasNode* expr = ReadStored(stored);
  if (expr->opcode == kOpString || expr->opcode == kOpList || expr->opcode == kOpMatrix)
    CasRaiseError(kCasErrArgumentType);
  if (rationalise != 0) expr = CasRealsToRationals(expr);
  for (const CasNode* name : {first, second}) {
    if (CasNode* refusal = CasProtectName(name); refusal != nullptr) CasRaiseError(kCasErrReservedName);
  }
  CasNode* firstPoint = ValueNode(*firstValue, rationalise);
  CasNode* secondPoint = ValueNode(secondValue, rationalise);

  CasNode* result = nullptr;
  if (CasGetAngleMode() == 0) {
    // Degree mode: both values go in before anything is evaluated, so that
    // every sin, cos and tan sees its whole angle in degrees and reduces it
    // exactly, as the one-variable road does; a half-evaluated surface
    // would already have had its angles scaled.
    CasSubstitute(&expr, first, firstPoint, 0);
    CasSubstitute(&expr, second, secondPoint, 0);
    result = cas::service::EvaluateInDegrees(expr);
  } else {
    result = EvaluateInEitherOrder(expr, first, firstPoint, second, secondPoint);
  }
  CasErrorCode code = kCasOk;
  result = FinishNumeric(result, &code);
  if (code != kCasOk) return code;
  if (IsStringOrMatrix(result) || result->opcode == kOpList) return kCasErrArgumentType;
  code = CasResultToRealValue(result, firstValue);
  CasUnprotectName(first);
  CasUnprotectName(second);
  for (CasNode* tree : {result, firstPoint, secondPoint, first, second}) CasFreeTree(tree);
  return code;
}

void MakeUndefined(BcdComplex* value) {
  BcdMakeUndefined(value->re);
  BcdFromSmallInt(0, value->im);
}

CasErrorCode EvalAtComplexWork(const std::uint8_t* stored, const std::uint8_t* storedName, BcdComplex* value) {
  CasNode* expr = ReadStored(stored);
  const bool factorial = CasTreeHasOpcode(expr, kOpFactorial) != 0;
  CasNode* variable = ReadStored(storedName);
  if (variable->opcode != kOpName) CasRaiseError(kCasErrNameTooLong);

  // The back ends call this for many points without a pool reset: every
  // way out gives back what the call took.
  const auto done = [&](CasErrorCode code, CasNode* point) {
    for (CasNode* tree : {expr, variable, point}) CasFreeTree(tree);
    return code;
  };
  CasErrorCode code = kCasOk;
  CasNode* point = CasNodeFromBcd(value->re, &code);
  if (point == nullptr) return done(code, nullptr);
  if (BcdKindOf(value->re) == BcdKind::Finite) {
    BcdReal im = value->im;
    if (BcdKindOf(im) == BcdKind::Error) return done(BcdErrorCode(im), point);
    if (BcdKindOf(im) != BcdKind::Finite) {
      MakeUndefined(value);
      return done(kCasOk, point);
    }
    // A zero imaginary part leaves the point real, as the engine's
    // arithmetic expects of a complex number.
    if (BcdIsZero(im) != BcdEqual) point = CasNewBinaryConst(kOpComplex, point, CasNewRealLeaf(im));
  }

  CasNode* result = CasEvalWithVariable(expr, variable, point, 0);
  result = FinishNumeric(result, &code);
  if (code == kCasOk) {
    BcdComplex out{};
    code = CasNodeToBcdComplex(result, &out);
    if (code == kCasOk) {
      *value = out;
    } else if (factorial && CasTreeHasOpcode(result, kOpName) == 0) {
      MakeUndefined(value);
      code = kCasOk;
    }
  } else if (factorial) {
    MakeUndefined(value);
    code = kCasOk;
  }
  for (CasNode* tree : {result, point, variable}) CasFreeTree(tree);
  return code;
}

}  // namespace

CasErrorCode CasEvalAtValue(const std::uint8_t* stored, const char* variable, BcdReal* value, char rationalise,
                            int index) {
  if (stored == nullptr || variable == nullptr || value == nullptr) return kCasErrSyntax;
  CasErrorCode code = kCasOk;
  CasErrorCode raised = kCasOk;
  {
    DecimalCommandScope decimal;
    CasSetApproxArith();
    raised = cas::RunGuarded([&] { code = EvalAtValueWork(stored, variable, value, rationalise, index); });
    CasClearApproxArith();
    CasClearProtectedNames();
  }
  if (raised != kCasOk) code = cas::service::RaiseAgainIfNested(raised);
  if (code != kCasOk) CasResetPool();
  return code;
}

CasErrorCode CasEvalAtTwoValues(const std::uint8_t* stored, const char* firstVariable, const char* secondVariable,
                                BcdReal* firstValue, const BcdReal* secondValue, char rationalise) {
  if (stored == nullptr || firstVariable == nullptr || secondVariable == nullptr || firstValue == nullptr ||
      secondValue == nullptr)
    return kCasErrSyntax;
  CasErrorCode code = kCasOk;
  CasErrorCode raised = kCasOk;
  {
    DecimalCommandScope decimal;
    CasSetApproxArith();
    raised = cas::RunGuarded([&] {
      code = EvalAtTwoValuesWork(stored, firstVariable, secondVariable, firstValue, *secondValue, rationalise);
    });
    CasClearApproxArith();
    CasClearProtectedNames();
  }
  if (raised != kCasOk) code = cas::service::RaiseAgainIfNested(raised);
  if (code != kCasOk) CasResetPool();
  return code;
}

CasErrorCode CasEvalAtComplex(const std::uint8_t* stored, const std::uint8_t* variable, BcdComplex* value) {
  if (stored == nullptr || variable == nullptr || value == nullptr) return kCasErrSyntax;
  DecimalCommandScope decimal;
  CasErrorCode found = kCasOk;
  const CasErrorCode raised = cas::RunGuarded([&] { found = EvalAtComplexWork(stored, variable, value); });
  if (raised != kCasOk) {
    BcdMakeError(raised, value->re);
    return kCasOk;
  }
  if (found != kCasOk) BcdMakeError(found, value->re);
  return found;
}
