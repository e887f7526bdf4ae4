// Command text evaluated for an application: a number when the result is
// one, otherwise the result as a stored expression.

#include <cstdlib>
#include <cstring>

#include "backup/algebra/kernel/nodes/app_tree_copy.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/numbers/cas_exponent.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace cas::service {

// Turns command text into a decimal number or a stored expression, with failures reported as an
// error code. Both public entry points go through EvalTextEntry, which presets the outputs, runs
// EvalTextWork under RunGuarded and cleans up after a raise. EvalTextWork rewrites the text inside
// the shared output buffer, parses it into a pool tree, evaluates and normalises that tree, and
// only then picks the form of the answer. The buffer, the pool and the command flags are shared
// with the rest of the engine, so the order of these steps matters.
ScratchText::ScratchText(const char* text) {
  // held_ becomes true only when this object acquired the buffer itself; a buffer somebody else
  // already holds is used but never released here.
  if (CasOutputBuffer() == nullptr) held_ = CasAcquireOutputBuffer() > 0;
  char* scratch = CasOutputBuffer();
  // The text may already lie in the scratch area; anything that does not
  // fit there with its terminator is refused rather than copied past it.
  const std::size_t length = strnlen(text, kCasOutputBufferBytes);
  // strnlen stops at the buffer size, so a length equal to it means no terminator was found in
  // range. With the 3072-byte area, 3071 characters still fit and 3072 are refused.
  if (scratch == nullptr || length >= kCasOutputBufferBytes) {
    // The destructor does not run for an object whose constructor raises, so the buffer has to be
    // given back by hand first.
    if (held_) CasReleaseOutputBuffer();
    CasRaiseError(kCasErrMemory);
  }
  // Source and target may overlap, which memcpy would not allow; the extra byte carries the
  // terminator.
  std::memmove(scratch, text, length + 1);
  text_ = scratch;
}

ScratchText::~ScratchText() {
  if (held_) CasReleaseOutputBuffer();
}

CasNode* ParseByMode(const char* text) {
  int position = 0;
  CasErrorCode code = kCasOk;
  CasNode* tree = CasIsAssistMode() != 0 ? CasParseInputAssist(text, &position, &code)
                                         : CasParseInput(text, &position, &code);
  // A null tree is what marks failure; the parser's code is used when it set one, and a plain
  // syntax error otherwise.
  if (tree == nullptr) CasRaiseError(code != kCasOk ? code : CasErrorCode{kCasErrSyntax});
  return tree;
}

CasNode* RealModeCheck(CasNode* tree) {
  // Only mode 1 replaces the tree. Callers must go on with the returned pointer, not the one they
  // passed in.
  if (CasGetComplexMode() == 1 && CasContainsNonReal(tree) != 0) return CasReplaceByError(tree, kCasErrNonReal);
  return tree;
}

}  // namespace cas::service

namespace {

using cas::service::IsRealLeaf;

// Looks at the opcode alone: a complex node counts even when its parts are exact, so a number in
// this sense may still need CasApproximate before conversion.
bool IsNumber(const CasNode* tree) {
  return tree->opcode == kOpInteger || tree->opcode == kOpReal || tree->opcode == kOpComplex;
}

void* HeapAllocate(std::size_t bytes) { return std::malloc(bytes); }
void HeapRelease(void* block) { std::free(block); }

// The result moves out of the pool and comes back as one stored block.
std::uint8_t* StoreResult(CasNode* tree) {
  // The pool tree is freed before the stored block is written, so the pool does not have to hold
  // both at once; the heap copy bridges the gap.
  CasNode* copy = AppCopyTree(tree, HeapAllocate, HeapRelease);
  if (copy == nullptr) CasRaiseError(kCasErrMemory);
  CasFreeTree(tree);
  std::uint8_t* block = nullptr;
  // The heap copy must not outlive a raise (pool full, too large to store).
  struct Release {
    CasNode* tree;
    ~Release() { AppFreeTree(tree, HeapRelease); }
  } release{copy};
  block = cas::service::WriteStoredToPool(copy);
  return block;
}

// Returns kCasEvalNumber with *number and *error filled, or kCasEvalExpression with *slot filled;
// other failures leave by a raise. A number can come back together with a nonzero *error.
int EvalTextWork(const char* text, BcdComplex* number, std::uint8_t** slot, int* error, bool approximate,
                 bool keepExact) {
  cas::service::ScratchText scratch(text);
  char* source = scratch.text();
  bool rewritten = false;
  // Approximate mode short-circuits the test, so its exponent tokens are not expanded here and
  // rewritten stays false. Otherwise rewritten records that the expansion changed something, which
  // later steers the choice of result form.
  if (approximate || CasExpandExponentTokens(source) == 0) {
    CasInsertImplicitMantissa(source);
  } else {
    rewritten = true;
  }

  CasNode* tree = cas::service::ParseByMode(source);
  // Has to come before evaluation: it clears the solve flag read further down, so that the flag
  // can only speak for this command.
  CasResetCommandState();
  // The degree pass belongs before evaluation and is undone after any approximation, before the
  // result is normalised.
  tree = cas::service::DegreePass(tree);
  if (cas::service::HasFactorisation(tree)) CasRaiseError(kCasErrSyntax);
  tree = CasEvaluate(tree);
  if (CasHasNestedList(tree) != 0) CasRaiseError(kCasErrArgumentType);
  tree = cas::service::RealModeCheck(tree);
  if (approximate && !IsRealLeaf(tree)) tree = CasApproximate(tree);
  tree = cas::service::UndoDegreePass(tree);
  CasErrorCode normalised = kCasOk;
  tree = CasNormalizeResult(tree, &normalised);
  // A code that is not a failure is dropped here and the normalised tree is kept.
  if ((normalised != kCasOk && cas::IsFailureCode(normalised))) CasRaiseError(normalised);

  BcdComplex value{};
  // Kept exact, an integer or fraction stays a stored expression; only a
  // decimal number comes back as one.
  const bool decimalNumber = tree->opcode == kOpReal ||
                             (tree->opcode == kOpComplex && IsRealLeaf(cas::service::ComplexRe(tree)) &&
                              IsRealLeaf(cas::service::ComplexIm(tree)));
  // An integer result 7 enters this branch for CasEvalText but not for CasEvalTextExact, while a
  // decimal 2.5 enters it for both. Without keepExact, rewritten text is tried as a number
  // whatever its tree looks like.
  if (keepExact ? decimalNumber : (IsNumber(tree) || rewritten)) {
    // Taken now because CasApproximate may replace the node.
    const bool wasNumber = IsNumber(tree);
    // CasNodeToBcdComplex reads real leaves, not integers, so an exact number must become decimal
    // first.
    if (!approximate) tree = CasApproximate(tree);
    CasErrorCode code = CasNodeToBcdComplex(tree, &value);
    // The real part's error wins over the imaginary part's.
    if (code == kCasOk && wasNumber) {
      const CasErrorCode re = BcdCheckError(value.re);
      const CasErrorCode im = BcdCheckError(value.im);
      code = re != kCasOk ? re : im;
    }
    // Rewritten text that does not convert falls through and is tried as a truth value or stored.
    // For other text the code goes back beside the number, except an undefined variable, which is
    // raised.
    if (code == kCasOk || !rewritten) {
      if (code == kCasErrUndefinedVariable) CasRaiseError(code);
      if (number == nullptr) CasRaiseError(kCasErrMemory);
      *number = value;
      *error = code;
      CasFreeTree(tree);
      return kCasEvalNumber;
    }
  }
  // When solve found nothing, the No Solution result skips the truth conversion and is stored as
  // an expression.
  const bool solveWord = CasSolveAnsweredNone() != 0 && cas::service::IsNoSolution(tree);
  if (!solveWord && CasResultToBcdTruth(tree, &value.re) != 0) {
    if (number == nullptr) CasRaiseError(kCasErrMemory);
    // The truth conversion fills only the real part.
    BcdFromSmallInt(0, value.im);
    *number = value;
    CasFreeTree(tree);
    return kCasEvalNumber;
  }
  if (slot == nullptr) CasRaiseError(kCasErrMemory);
  *slot = StoreResult(tree);
  return kCasEvalExpression;
}

}  // namespace

namespace {

int EvalTextEntry(const char* text, BcdComplex* number, std::uint8_t** slot, int* error, char approximate,
                  bool keepExact);

}  // namespace

int CasEvalText(const char* text, BcdComplex* number, std::uint8_t** slot, int* error, char approximate) {
  return EvalTextEntry(text, number, slot, error, approximate, false);
}

int CasEvalTextExact(const char* text, BcdComplex* number, std::uint8_t** slot, int* error, char approximate) {
  return EvalTextEntry(text, number, slot, error, approximate, true);
}

namespace {

int EvalTextEntry(const char* text, BcdComplex* number, std::uint8_t** slot, int* error, char approximate,
                  bool keepExact) {
  int ignored = 0;
  // A local stands in for a missing error pointer, so later writes need no test.
  if (error == nullptr) error = &ignored;
  *error = kCasOk;
  if (slot != nullptr) *slot = nullptr;
  if (text == nullptr) {
    *error = kCasErrSyntax;
    return kCasEvalError;
  }
  int result = kCasEvalError;
  CasErrorCode raised = kCasOk;
  {
    // This scope ends before the code can be raised again below, so the decimal switch is restored
    // and the protected names are cleared even when control does not come back.
    cas::service::DecimalCommandScope decimal;
    raised = cas::RunGuarded([&] { result = EvalTextWork(text, number, slot, error, approximate != 0, keepExact); });
    CasClearProtectedNames();
  }
  CasSetNumericRequest(0);
  if (raised != kCasOk) {
    // With an outer error frame waiting, this call does not return, and the pool reset below is
    // not reached.
    cas::service::RaiseAgainIfNested(raised);
    if (slot != nullptr) *slot = nullptr;
    *error = raised;
    result = kCasEvalError;
  }
  // Reset only on failure: on success *slot may point to a block in the pool.
  if (result == kCasEvalError) CasResetPool();
  return result;
}

}  // namespace
