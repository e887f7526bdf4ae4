// Stored expressions to numbers and text and back, for the applications.

#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/service/cas_service_internal.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"

namespace cas::service {

// Converts stored expressions to decimal numbers, text and type codes, and numbers and strings
// back to stored form. CasConvertStoredNumber picks the direction by its mode and runs the work
// under its own guard, while the functions that return a block go through PoolResult. The usual
// path reads a tree, evaluates or normalises it, copies the outcome into a number or a pool block
// and then frees the tree. CasStoredExprVarType works on the bytes alone and builds no tree.
char* TextToPool(const char* text) {
  const std::size_t length = std::strlen(text);
  auto* block = static_cast<char*>(CasAlloc(static_cast<std::uint32_t>(length + 1)));
  std::memcpy(block, text, length + 1);
  return block;
}

// Consumes the tree. The printer fills a temporary buffer of fixed size, and the pool block is
// then cut to the length of the text plus its terminator.
char* PrintToPool(CasNode* tree) {
  tree = CasDisplayForm(tree, 1);
  std::vector<char> buffer(kCasOutputBufferBytes);
  CasPrintToBuffer(tree, buffer.data());
  CasFreeTree(tree);
  return TextToPool(buffer.data());
}

}  // namespace cas::service

namespace {

using cas::service::ReadStored;
using cas::service::WriteStoredToPool;

CasErrorCode StoredToNumber(const std::uint8_t* stored, BcdComplex* value) {
  CasNode* tree = cas::service::DegreePass(ReadStored(stored));
  // The sign only refines an overflow; when it cannot be worked out the
  // value simply has no known sign.
  int knownSign = 0;
  // The sign is taken from a copy, before evaluation consumes the tree. The guard of its own keeps
  // a raise here from ending the whole conversion; knownSign then stays 0.
  cas::RunGuarded([&] {
    CasNode* sign = CasMakeUnary(kOpSignum, CasCopyTree(tree));
    knownSign = CasIsSmallInt(sign, 1) != 0 ? 1 : CasIsNegSmallInt(sign, 1) != 0 ? -1 : 0;
    CasFreeTree(sign);
  });
  tree = CasApproximate(CasEvaluate(tree));
  // The raise is caught by the guard in CasConvertStoredNumber, which also resets the pool.
  if (CasHasNestedList(tree) != 0) CasRaiseError(kCasErrArgumentType);
  // An overflow with a known sign becomes an infinity: with knownSign at -1 the result is minus
  // infinity. With 0 the overflow error stays in the tree and goes on to CasNormalizeResult.
  if (knownSign != 0 && CasErrorNodeHasCode(tree, kCasErrOverflow) != 0) {
    CasFreeTree(tree);
    tree = knownSign > 0 ? CasNewPlusInfinity() : CasNewMinusInfinity();
  }
  CasErrorCode code = kCasOk;
  tree = CasNormalizeResult(tree, &code);
  if ((code != kCasOk && cas::IsFailureCode(code))) return code;
  // The answer No Solution of the solve just run is words, not the truth
  // value FALSE: a program's Print in Decimal mode shows it as such.
  if (CasSolveAnsweredNone() != 0 && cas::service::IsNoSolution(tree)) {
    CasFreeTree(tree);
    return kCasErrUndefinedVariable;
  }
  code = CasNodeToBcdComplex(tree, value);
  CasFreeTree(tree);
  return code;
}

CasErrorCode NumberToStored(std::uint8_t** slot, const BcdComplex& value, bool realOnly) {
  CasErrorCode code = kCasOk;
  // A null node always comes with a failure code from CasNodeFromBcd, so returning code cannot
  // look like success, and the slot is left as it was.
  CasNode* re = CasNodeFromBcd(value.re, &code);
  if (re == nullptr) return code;
  CasNode* tree = re;
  // With realOnly set the imaginary part is not even looked at, so an error value there does no
  // harm.
  if (!realOnly) {
    CasNode* im = CasNodeFromBcd(value.im, &code);
    if (im == nullptr) return code;
    tree = CasNewBinaryConst(kOpComplex, re, im);
  }
  *slot = WriteStoredToPool(tree);
  CasFreeTree(tree);
  return kCasOk;
}

// Runs work under a guard for an entry point that hands back a pool block:
// null (and a clean pool) on a raise or a null result.
template <class Work>
auto PoolResult(bool clearNames, Work&& work) -> decltype(work()) {
  decltype(work()) result = nullptr;
  const CasErrorCode raised = cas::RunGuarded([&] { result = work(); });
  if (clearNames) CasClearProtectedNames();
  if (raised != kCasOk) result = nullptr;
  // A null result resets the pool even without a raise, for instance when CasStoredStringText
  // meets something other than a string.
  if (result == nullptr) CasResetPool();
  return result;
}

}  // namespace

CasErrorCode CasConvertStoredNumber(std::uint8_t** slot, BcdComplex* value, int mode) {
  // In mode 0 the slot is the input and must point to an expression; in modes 1 and 2 it receives
  // the output, so it may hold null on entry.
  if (slot == nullptr || value == nullptr || (mode == 0 && *slot == nullptr)) return kCasErrMemory;
  if (mode < 0 || mode > 2) return kCasErrSyntax;
  CasErrorCode code = kCasOk;
  const CasErrorCode raised = cas::RunGuarded([&] {
    code = mode == 0 ? StoredToNumber(*slot, value) : NumberToStored(slot, *value, mode == 2);
  });
  if (raised != kCasOk) {
    CasResetPool();
    code = raised;
  }
  CasClearProtectedNames();
  return code;
}

char* CasStoredExprToText(const std::uint8_t* stored) {
  // A size of 2 covers the size word alone, so there is no expression to print.
  if (stored == nullptr || CasReadStoredExprSize(stored) == 2) return nullptr;
  return PoolResult(false, [&]() -> char* {
    CasErrorCode code = kCasOk;
    // The code is not looked at: whatever tree normalising returns is printed.
    CasNode* tree = CasNormalizeResult(ReadStored(stored), &code);
    CasSetDisplayAssist(0);
    return cas::service::PrintToPool(tree);
  });
}

char* CasStoredStringText(const std::uint8_t* stored, int quoteless) {
  if (stored == nullptr) return nullptr;
  return PoolResult(true, [&]() -> char* {
    CasNode* tree = ReadStored(stored);
    if (tree->opcode != kOpString) {
      CasFreeTree(tree);
      return nullptr;
    }
    // Held in a std::string so that the text outlives the tree, which is freed before the pool
    // block is made. With quoteless at 0, abc comes back as "abc" with its quotes.
    std::string text = tree->u.text != nullptr ? tree->u.text : "";
    if (quoteless == 0) text = "\"" + text + "\"";
    CasFreeTree(tree);
    return cas::service::TextToPool(text.c_str());
  });
}

std::uint8_t* CasStringToStoredExpr(const char* text) {
  if (text == nullptr) return nullptr;
  return PoolResult(true, [&]() -> std::uint8_t* {
    CasNode* leaf = CasNewStringLeafRaw(text);
    std::uint8_t* block = WriteStoredToPool(leaf);
    CasFreeTree(leaf);
    return block;
  });
}

// The codes for real, complex, string and expression are those the store code uses for its
// elements and text items: 1, 2, 5 and 18. Null or a size below 5 gives 0.
int CasStoredExprVarType(const std::uint8_t* stored) {
  if (stored == nullptr) return 0;
  const std::uint16_t size = CasReadStoredExprSize(stored);
  // The size word, then the top record's opcode and operand count.
  constexpr std::uint16_t kTopRecordEnd = 5;
  if (size < kTopRecordEnd) return 0;
  switch (CasStoredExprTopOpcode(stored)) {
    case kOpReal: return 1;
    // The size is compared first so that byte 5 is read only when it belongs to the expression. A
    // complex whose next record is not a real counts as a general expression, 18.
    case kOpComplex: return size > kTopRecordEnd && stored[kTopRecordEnd] == kOpReal ? 2 : 18;
    case kOpString: return 5;
    case kOpList: return 10;
    case kOpMatrix: return 12;
    default: return 18;
  }
}
