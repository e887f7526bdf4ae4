// The two text entries of the command driver: CasRunCommandText and
// CasRunCommandToStored.

#include <cstring>

#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/calculus/sums/cas_decimal_closed_form.h"
#include "backup/algebra/kernel/service/cas_command_internal.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_exponent.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_decimal_relation.h"
#include "backup/algebra/simplify/approx/cas_exact_reading.h"

namespace {

// What differs between the two text entries.
struct Entry {
  bool numberOut = false;    // CasRunCommandText: numbers and truth values as a BcdComplex
  bool approximate = false;  // the caller forces an approximate result
  std::uint32_t capacity = kCasCommandStoredBytes;
  BcdComplex* number = nullptr;
  std::uint8_t* buffer = nullptr;
  int result = kCasCommandExpression;
};

// Copies the command into the scratch area with its terminator and rewrites
// the exponent entry there. False when the text does not fit: the scratch
// area is the 3072-byte output buffer, and nothing may be written past it.
bool CopyToScratch(const char* text, std::size_t length) {
  char* scratch = CasOutputBuffer();
  if (scratch == nullptr || length + 1 > kCasOutputBufferBytes) return false;
  std::memmove(scratch, text, length);
  scratch[length] = '\0';
  CasExpandExponentTokens(scratch);
  return true;
}

CasNode* Parse() {
  int position = 0;
  CasErrorCode code = kCasOk;
  CasNode* tree = nullptr;
  if (CasIsAssistMode()) {
    CasSetParserVariant(kCasParseAssistant);
    CasSetDisplayAssist(1);
    CasSetAssistMode(1);
    tree = CasParseInputAssist(CasOutputBuffer(), &position, &code);
  } else {
    tree = CasParseInput(CasOutputBuffer(), &position, &code);
  }
  if (tree == nullptr) CasRaiseError(code != kCasOk ? code : CasErrorCode{kCasErrSyntax});
  return tree;
}

// A real leaf, or a complex number of two real leaves.
bool TakeNumber(const CasNode* result, BcdComplex* number) {
  if (result->opcode == kOpReal) {
    number->re = result->u.real;
    number->im = BcdReal{};
    return true;
  }
  if (result->opcode != kOpComplex || result->count != 2) return false;
  const CasNode* re = result->u.links.first;
  const CasNode* im = result->u.links.cells->operand;
  if (re->opcode != kOpReal || im->opcode != kOpReal) return false;
  number->re = re->u.real;
  number->im = im->u.real;
  return true;
}

// Steps after the parse up to the normalised result.
CasNode* Evaluate(CasNode* tree, const Entry& entry) {
  if (entry.numberOut && CasTreeHasOpcode(tree, kOpApply)) {
    tree = CasPrepareApplies(tree, nullptr);
    CasSetDisplayDone(1);
    if (entry.approximate) tree = CasApproximateResult(tree);
    return tree;
  }
  cas::RefuseNestedDecompositions(tree);

  const std::uint8_t top = tree->opcode;
  const bool topApprox = top == kOpApprox;
  const bool topToFrac = top == kOpToFrac;
  if (entry.numberOut) CasSetToFracCommand(topToFrac ? 1 : 0);

  int decimal = 0;
  if ((entry.numberOut && entry.approximate) || (!topToFrac && CasGetDecimalMode() == 1) || cas::HasEigenCommand(tree))
    decimal = 1;
  else if (CasTreeHasOpcode(tree, kOpApprox))
    decimal = 1;
  CasSetDecimalCommand(decimal);

  // A relation or sign beside a value read back (sin(96966975)->r, then
  // r=sin(96966975)) gets no bounds finer than that value's source had in
  // 13-digit steps, up to the result shown: r was refuted on its rounding.
  // judge and the result's approximation decide it again once the names
  // are read, so the mark spans the command.
  cas::ReadBackScope readBack(decimal != 0 && CasJudgesReadBack(tree) != 0);
  cas::StoredValueJudgeScope storedValue(decimal != 0 && CasJudgesReadBack(tree) != 0 &&
                                         CasTreeHasOpcode(tree, kOpWith) == 0);
  bool keepShape = cas::HasKeepShapeCommand(tree);
  if (top == kOpCollect) {
    tree->opcode = kOpCollectDisplay;
    keepShape = true;
  }
  // Taken before the names are read and the steps round anything.
  CasNode* reading = decimal != 0 ? CasExactReadingOf(tree) : nullptr;
  cas::ExactReadingScope settled(reading != nullptr);
  if (decimal != 0) tree = CasReadNamesOfNumberRelations(tree);
  const std::vector<CasName> signBoundNames = CasSignBoundNames(tree);
  tree = cas::PrepareForEvaluation(tree);
  tree = cas::EvaluateByMode(tree);
  if (!signBoundNames.empty()) tree = CasKeepSpoiledNumbersExact(tree, signBoundNames);

  if (entry.numberOut) {
    // A relation's truth word too is settled on the reading: decided on a
    // difference the steps left as noise, it was the wrong one.
    if (tree->opcode == kOpError) return CasSettleOnExactReading(reading, tree);
    if (CasHasNestedList(tree)) CasRaiseError(kCasErrArgumentType);
  }

  if (!topApprox && CasGetDecimalMode() == 0) CasSetDecimalCommand(0);
  bool degreesUndone = false;
  if (keepShape || (tree->flags & kCasFlagKeepShape) != 0) {
    // The angles go back to degrees while the tree is still in evaluated
    // form: in the kept display form the product 180/pi * (pi*x/180) is
    // never merged again, and factor(sin(x)^2-1) would show that product
    // inside every sine.
    if (CasGetAngleMode() == 0) {
      tree = CasUndoDegreeMode(tree);
      degreesUndone = true;
    }
    tree = CasDisplayForm(tree, 1);
    tree->flags |= kCasFlagKeepShape;
    CasSetDisplayDone(1);
  }
  if (entry.numberOut && entry.approximate && !topToFrac) tree = CasApproximateResult(tree);
  if (CasDecimalCommand() != 0)
    tree = CasSettleOnExactReading(reading, tree);
  else
    CasFreeTree(reading);
  if (CasDecimalCommand()) tree = CasDecimalRelationResult(tree);
  if (!CasComplexAllowed() && CasContainsNonReal(tree)) tree = CasReplaceByError(tree, kCasErrNonReal);
  if (CasGetAngleMode() == 0 && !degreesUndone) tree = CasUndoDegreeMode(tree);
  return tree;
}

void Deliver(CasNode* result, Entry& entry) {
  if (entry.numberOut) {
    if (TakeNumber(result, entry.number)) {
      entry.result = kCasCommandNumber;
      return;
    }
    BcdReal truth{};
    const bool solveWord = CasSolveAnsweredNone() != 0 && cas::service::IsNoSolution(result);
    if (entry.approximate && !solveWord && CasResultToBcdTruth(result, &truth)) {
      entry.number->re = truth;
      entry.number->im = BcdReal{};
      entry.result = kCasCommandNumber;
      return;
    }
  }
  // The result goes only into the room the caller has.
  const std::uint16_t size = CasStoredExprSize(result);
  if (size > entry.capacity) CasRaiseError(kCasErrMemory);
  CasWriteStoredExpr(&result, entry.buffer, size);
  entry.result = kCasCommandExpression;
}

// The guarded pipeline shared by both entries; 0 or the code that ended it.
CasErrorCode RunCommand(Entry& entry) {
  CasSetSolveAnsweredNone(0);
  return cas::RunGuarded([&] {
    CasNode* tree = Evaluate(Parse(), entry);
    CasErrorCode code = kCasOk;
    tree = CasNormalizeResult(tree, &code);
    const bool word = code == kCasErrNoSolution || code == kCasErrDone;
    if (code != kCasOk && !(entry.numberOut && word)) CasRaiseError(code);
    Deliver(tree, entry);
    CasFreeTree(tree);
    CasPollBreak();
  });
}

// A command that ended with a code leaves no names protected, no tree in the
// pool and no break pending.
void FinishFailed() {
  CasClearProtectedNames();
  CasResetPool();
  cas::DrainPendingBreak();
}

}  // namespace

int CasRunCommandText(const char* text, int length, BcdComplex* number, std::uint8_t* buffer, int* error,
                      char approximate, std::uint16_t capacity) {
  if (error == nullptr) return kCasCommandError;
  *error = kCasOk;
  if (text == nullptr || number == nullptr || buffer == nullptr || length <= 0) {
    *error = kCasErrMemory;
    return kCasCommandError;
  }
  if (!CopyToScratch(text, static_cast<std::size_t>(length))) {
    *error = kCasErrMemory;
    return kCasCommandError;
  }
  CasSetDisplayDone(0);
  Entry entry;
  entry.numberOut = true;
  entry.approximate = approximate != 0;
  entry.capacity = capacity;
  entry.number = number;
  entry.buffer = buffer;
  const CasErrorCode code = RunCommand(entry);
  CasSetNumericRequest(0);
  if (code != kCasOk) {
    *error = code;
    FinishFailed();
    return kCasCommandError;
  }
  // Names the command protected (bound variables, Protect) would otherwise
  // stay symbolic in the next command.
  CasClearProtectedNames();
  return entry.result;
}

CasErrorCode CasRunCommandToStored(const char* text, std::uint8_t* buffer) {
  if (text == nullptr || buffer == nullptr) return kCasErrMemory;
  if (!CopyToScratch(text, std::strlen(text))) return kCasErrMemory;
  CasSetDisplayDone(0);
  CasMarkServiceCall();
  Entry entry;
  entry.buffer = buffer;
  const CasErrorCode code = RunCommand(entry);
  CasSetNumericRequest(0);
  if (code != kCasOk) {
    FinishFailed();
    return code;
  }
  CasClearProtectedNames();
  return kCasOk;
}
