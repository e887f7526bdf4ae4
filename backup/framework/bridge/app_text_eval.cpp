// Text entry points of the bridge: text to tree, function compile, the
// protected-name scope and the CalcString evaluations.

#include "backup/framework/bridge/app_text_eval.h"

#include <cstring>
#include <vector>

#include "backup/algebra/functions/assistant/cas_eval_no_simplify.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_mode_scope.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/engine/cas_text.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/numbers/cas_exponent.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/shell/shell_break.h"

namespace {

constexpr int kNameBytes = 8;
// The message that prefixes the printed form of an error.
constexpr int kErrorPrefixMessage = 341;
constexpr int kErrorPrefixChars = 5;

bool HoldsLuOrQr(const CasNode* tree) {
  return CasTreeHasOpcode(tree, kOpLU) != 0 || CasTreeHasOpcode(tree, kOpQR) != 0;
}

// The code of a failure, or the break code when a break is pending.
CasErrorCode FailureCode(CasErrorCode code) { return ShellPollBreak() != 0 ? CasErrorCode{kCasErrBreak} : code; }

// Puts the Assistant setting and the approximate switch back and empties
// the protected names however the compile ends (a raise to an outer frame
// is a C++ exception that passes through here).
class CompileScope {
 public:
  CompileScope() : assist_(CasIsAssistMode()) {}
  ~CompileScope() {
    CasSetAssistMode(assist_);
    CasClearApproxArith();
    CasClearProtectedNames();
  }
  CompileScope(const CompileScope&) = delete;
  CompileScope& operator=(const CompileScope&) = delete;

 private:
  int assist_;
};

// 1 when the text starts with the first characters of the error prefix.
bool IsPrintedError(const char* text) {
  const char* prefix = SysMessageText(kErrorPrefixMessage);
  if (prefix == nullptr) return false;
  CalcString a(text);
  CalcString b(prefix);
  if (a.CharCount() < kErrorPrefixChars || b.CharCount() < kErrorPrefixChars) return false;
  // Compare character by character: the first five characters' bytes.
  const char* p = a.Text();
  const char* q = b.Text();
  for (int i = 0; i < kErrorPrefixChars; ++i) {
    const int width = static_cast<unsigned char>(*q) >= 0xEC ? 2 : 1;
    if (std::memcmp(p, q, static_cast<std::size_t>(width)) != 0) return false;
    p += width;
    q += width;
  }
  return true;
}

}  // namespace

AppPlainNumberScope::AppPlainNumberScope(bool on) : on_(on), before_(CasRealTextStandard()) {
  if (on_) CasSetRealTextStandard(true);
}

AppPlainNumberScope::~AppPlainNumberScope() {
  if (on_) CasSetRealTextStandard(before_);
}

bool AppAnswerHoldsRelation(const CasNode* answer) {
  if (answer == nullptr) return false;
  return CasTreeHasOpcodeTriple(answer, kOpEqual, kOpNotEqual, kOpLess) != 0 ||
         CasTreeHasOpcodeTriple(answer, kOpGreater, kOpLessEqual, kOpGreaterEqual) != 0;
}

CasNode* AppEvalTextToTree(const char* text, AppAllocateFn allocate, AppReleaseFn release, CasErrorCode* code) {
  CasErrorCode local = kCasOk;
  if (code == nullptr) code = &local;
  *code = kCasOk;
  if (text == nullptr) {
    *code = kCasErrSyntax;
    return nullptr;
  }
  std::vector<char> tokens(kAppTokenBufferBytes, '\0');
  const int tokenCode = TokTextToTokens(text, tokens.data(), nullptr, nullptr);
  if (tokenCode != 0) {
    *code = fw::bridge::PassOutward(static_cast<CasErrorCode>(tokenCode));
    return nullptr;
  }
  CasNode* copy = nullptr;
  const CasErrorCode failure = cas::RunGuarded([&] {
    CasExpandExponentTokens(tokens.data());
    CasErrorCode parseCode = kCasOk;
    CasNode* tree = CasParseInput(tokens.data(), nullptr, &parseCode);
    if (tree == nullptr) CasRaiseError(parseCode != kCasOk ? parseCode : CasErrorCode{kCasErrSyntax});
    CasResetCommandState();
    const bool degrees = CasGetAngleMode() == 0;
    if (HoldsLuOrQr(tree)) CasRaiseError(kCasErrSyntax);
    CasClearServiceCall();
    // In degrees each sin, cos and tan of a number is taken from the angle
    // reduced exactly by whole and quarter turns (sin 180 is 0, a tangent
    // pole Undefined), not from a 13-digit pi/180.
    tree = degrees ? CasEvaluateInDegrees(tree) : CasEvaluate(tree);
    if (degrees) tree = CasUndoDegreeMode(tree);
    CasErrorCode normalCode = kCasOk;
    tree = CasNormalizeResult(tree, &normalCode);
    if (normalCode != kCasOk) CasRaiseError(normalCode);
    copy = AppCopyTree(tree, allocate, release);
    if (copy == nullptr && tree != nullptr) CasRaiseError(kCasErrMemory);
    CasFreeTree(tree);
  });
  if (failure == kCasOk) {
    CasAppResetPoolNoClear();
    return copy;
  }
  fw::bridge::PassOutward(failure);
  *code = FailureCode(failure);
  CasAppResetPool();
  return nullptr;
}

std::uint8_t* AppCompileFunctionText(const char* tokenText, AppAllocateFn allocate, CasErrorCode* code) {
  CasErrorCode local = kCasOk;
  if (code == nullptr) code = &local;
  *code = kCasOk;
  if (tokenText == nullptr) {
    *code = kCasErrSyntax;
    return nullptr;
  }
  // The text with its terminator must fit the token buffer; a longer one is
  // refused before anything is copied.
  const std::size_t length = std::strlen(tokenText);
  if (length + 1 > kAppTokenBufferBytes) {
    *code = fw::bridge::PassOutward(kCasErrMemory);
    return nullptr;
  }
  std::vector<char> tokens(kAppTokenBufferBytes, '\0');
  std::memcpy(tokens.data(), tokenText, length + 1);

  std::uint8_t* block = nullptr;
  bool noBlock = false;
  CasErrorCode failure = kCasOk;
  {
    CompileScope scope;
    cas::RealNamesScope realNames;
    failure = cas::RunGuarded([&] {
      CasExpandExponentTokens(tokens.data());
      CasErrorCode parseCode = kCasOk;
      CasNode* tree = CasParseInput(tokens.data(), nullptr, &parseCode);
      if (tree == nullptr) CasRaiseError(parseCode != kCasOk ? parseCode : CasErrorCode{kCasErrSyntax});
      CasResetCommandState();
      CasSetParserVariant(kCasParseAssistant);
      CasSetAssistMode(1);
      CasSetApproxArith();
      if (const CasErrorCode c = AppProtectXY(); c != kCasOk) CasRaiseError(c);
      if (HoldsLuOrQr(tree)) CasRaiseError(kCasErrSyntax);
      CasClearServiceCall();
      tree = CasEvalNoSimplify(tree);
      CasClearProtectedNames();
      const std::uint16_t size = CasStoredExprSize(tree);
      block = static_cast<std::uint8_t*>(allocate(size));
      if (block == nullptr) {
        noBlock = true;
        CasFreeTree(tree);
        return;
      }
      CasWriteStoredExpr(&tree, block, size);
      CasFreeTree(tree);
    });
  }
  if (failure == kCasOk && !noBlock) {
    CasAppResetPoolNoClear();
    return block;
  }
  if (failure == kCasOk) failure = kCasErrMemory;
  fw::bridge::PassOutward(failure);
  *code = FailureCode(failure);
  CasAppResetPool();
  return nullptr;
}

CasErrorCode AppProtectNamePair(const char* name1, const char* name2) {
  if (name1 == nullptr) return kCasOk;
  if (std::strlen(name1) > kNameBytes || (name2 != nullptr && std::strlen(name2) > kNameBytes)) {
    return kCasErrNameTooLong;
  }
  return fw::bridge::Guarded([&] {
    for (const char* name : {name2, name1}) {
      if (name == nullptr) continue;
      CasNode* leaf = CasNewNameLeaf(name);
      if (CasIsNameUnprotected(leaf) != 0) {
        CasNode* refused = CasProtectName(leaf);
        if (refused != nullptr) CasFreeTree(refused);
      }
      CasFreeTree(leaf);
    }
  });
}

CasErrorCode AppClearProtectedNames() {
  CasClearProtectedNames();
  return kCasOk;
}

CasErrorCode AppProtectXY() { return AppProtectNamePair("x", "y"); }

CasErrorCode AppUnprotectXY() { return AppClearProtectedNames(); }

CasNode* AppEvalCalcString(const CalcString& text, int plainNumber) {
  AppPlainNumberScope plain(plainNumber != 0);
  CalcString copy(text);
  if (copy.ByteLength() == 0) return nullptr;
  if (IsPrintedError(copy.Text())) return nullptr;
  CasNode* answer = nullptr;
  int position = 0;
  const CasErrorCode code =
      AppEvalText(copy.Begin(), &answer, AppHeapAllocate, AppHeapRelease, kAppEvalDisplayTree, &position, 1);
  if (code != kCasOk) return nullptr;
  return answer;
}

int AppEvalStringInPlace(CalcString& text) {
  CasNode* answer = AppEvalCalcString(text, 0);
  if (answer == nullptr) return 0;
  if (answer->opcode == kOpError) {
    AppFreeTree(answer, AppHeapRelease);
    return 0;
  }
  CasErrorCode printCode = kCasOk;
  char* printed = nullptr;
  {
    // The text is stored: it keeps every digit, not the shown format's.
    AppPlainNumberScope plain(true);
    printed = AppTreeToText(answer, AppHeapAllocate, 1, &printCode);
  }
  AppFreeTree(answer, AppHeapRelease);
  // On a print failure the text is the error's message: not the answer.
  if (printed == nullptr || printCode != kCasOk) {
    AppHeapRelease(printed);
    return 0;
  }
  CasDropNumberTimesSign(printed);
  text.AssignText(printed);
  AppHeapRelease(printed);
  return 1;
}
