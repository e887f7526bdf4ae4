// The engine bridge: the guard, result words, and evaluation of text.

#include "backup/framework/bridge/app_bridge.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_text.h"
#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/nodes/cas_walk.h"
#include "backup/algebra/kernel/numbers/cas_exponent.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/print/cas_display.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/framework/app_interface.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/shell/shell_break.h"

namespace {

// A statement's answer arrives here as a stored expression.
constexpr std::size_t kStatementAnswerBytes = 15360;
// The token form of "Done".
constexpr char kDoneToken[] = "\xE8\x55";

// Carries state from one AppEvalText call to the next. Statement mode sets it; answer mode reads
// it to choose how strings are unescaped and whether the answer is settled, then clears it.
bool statementAnswerPending = false;

// The decimal command is not cleared here. Answer mode needs it to decide on settling and clears
// it itself afterwards.
void ClearCommandFlags() {
  CasSetToFracCommand(0);
  CasSetDisplayDone(0);
  CasClearApproxArith();
}

CasNode* NewWordNode(std::uint8_t opcode) {
  CasNode* node = CasNewNode(opcode, 0);
  node->flags = kCasFlagFinal;
  return node;
}

// One string leaf's text rewritten by mode; null when nothing changes.
bool FixText(const char* text, int mode, std::string& out) {
  // Stays false when the output equals the input, so the caller can keep the old block. Mode 1
  // turns a"b\c into a\"b\\c, mode 2 turns it into a\"b\c, and mode 0 turns the mode 1 form back
  // into a"b\c.
  bool changed = false;
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0xE0) {  // a two-byte character: its second byte is never a mark
      out += text[i];
      // A lead byte with nothing after it is kept and ends the loop, so the index never steps past
      // the terminator.
      if (text[i + 1] == '\0') break;
      out += text[++i];
      continue;
    }
    if (byte == '"' || byte == 0x05) {
      if (mode == 0) {
        out += '"';
        changed = changed || byte != '"';
      } else {
        // The mark itself is kept behind the backslash, 0x05 included. Mode 0 later drops the
        // backslash and keeps the byte after it, so it restores what mode 1 escaped.
        out += '\\';
        out += text[i];
        changed = true;
      }
      continue;
    }
    if (byte == '\\') {
      if (mode == 0) {
        changed = true;
        // A lone backslash at the end escapes nothing and is dropped, which can leave the whole
        // text empty.
        if (text[i + 1] == '\0') break;
        out += text[++i];
        // The character after a backslash is kept whatever it is; the second
        // byte of a two-byte character goes with it.
        if (static_cast<unsigned char>(out.back()) >= 0xE0 && text[i + 1] != '\0') out += text[++i];
        continue;
      }
      // Only the extra backslash is added here; the original one is appended below. In mode 2 just
      // that original is written.
      if (mode == 1) {
        out += '\\';
        changed = true;
      }
    }
    out += text[i];
  }
  return changed;
}

// A tan^-1 of a constant that the approximation left standing: its quarter
// turn's sign is beyond the bounds.
bool HoldsStandingArcTan(const CasNode* tree) {
  return CasTreeAnyNode(tree, [](const CasNode* n) {
           return n->opcode == kOpAtan && n->count == 1 && (n->u.links.first->flags & kCasFlagConstant) != 0 ? 1 : 0;
         }) != 0;
}

// The settling of a statement's answer printed in approximate form: the
// parsed text is approximated again as the command would have been. Where
// the command left a tan^-1 standing, so does the settling: its answer is
// kept as shown. Taken back out of the degree scale, the standing radian
// tan^-1 was approximated on its own, and
// tan^-1(1/(pi-314159265358979324/10^17)) showed -1.570796327 for -90.
CasNode* SettleStatementAnswer(CasNode* tree, bool rsolveParsed) {
  (void)rsolveParsed;  // the parse flag is read by variable lookup; the kernel sets it itself
  int approximateDisplay = 1;
  if (CasTreeHasOpcodeTriple(tree, kOpInteger, kOpPi, kOpE) != 0) {
    // The copy must be taken before the passes below consume the tree. It is made only when a
    // tan^-1 is present, since only then can the shown form be needed again.
    CasNode* shown = CasTreeHasOpcode(tree, kOpAtan) != 0 ? CasCopyTree(tree) : nullptr;
    const bool degrees = CasGetAngleMode() == 0;
    if (degrees) tree = CasApplyDegreeMode(tree);
    CasMarkServiceCall();
    if (CasIsAlgebraMode() == 0 && CasDisplayDone() == 0) {
      tree = CasApproximate(CasEvaluate(tree));
    } else {
      tree = CasApproximateResult(tree);
    }
    if (shown != nullptr && HoldsStandingArcTan(tree)) {
      CasFreeTree(tree);
      // The copy dates from before the degree mode was applied, so this path must not undo it.
      // Only the other branch does.
      tree = shown;
    } else {
      CasFreeTree(shown);
      // Approximate display is given up when the command already fixed the display or the tree
      // must keep its shape.
      if (CasDisplayDone() != 0 || (tree->flags & kCasFlagKeepShape) != 0) approximateDisplay = 0;
      tree = CasDisplayVerbatim(tree);
      if ((tree->flags & kCasFlagKeepShape) == 0) tree = CasDisplayForm(tree, approximateDisplay);
      if (degrees) tree = CasUndoDegreeMode(tree);
    }
  }
  // Runs for a settled answer, for one kept as shown and for one that needed no approximation,
  // because the number format applies to all three.
  const std::uint8_t format = SysGetSetupFlag(0);
  if (format == 1 || format == 2) tree = AppAddDecimalCoefficients(tree);
  return tree;
}

}  // namespace

void* AppHeapAllocate(std::size_t bytes) { return std::malloc(bytes); }
void AppHeapRelease(void* block) { std::free(block); }

// Call this only after the entry's own guarded run has ended: a depth above 0 then means an outer
// caller's frame. Code 0 is never raised.
CasErrorCode fw::bridge::PassOutward(CasErrorCode code) {
  if (code != kCasOk && CasErrorDepth() > 0) CasRaiseError(code);
  return code;
}

int AppStatementAnswerPending() { return statementAnswerPending ? 1 : 0; }

CasNode* AppResultWordToNode(CasErrorCode* code) {
  std::uint8_t opcode = 0;
  switch (*code) {
    case 18: opcode = kOpNoSolution; break;
    case 106: opcode = kOpDone; break;
    case 201: opcode = kOpUndefined; break;
    case 246: opcode = kOpTrue; break;
    case 247: opcode = kOpFalse; break;
    default: return nullptr;
  }
  // The node is made before the code is cleared, so a full pool raises while *code still holds the
  // result word.
  CasNode* node = NewWordNode(opcode);
  *code = kCasOk;
  return node;
}

// Walks the tree recursively and changes string leaves in place. A null text stands for an empty
// string and is left alone.
void AppFixStringEscapes(CasNode* tree, int mode) {
  if (tree == nullptr) return;
  if (tree->opcode == kOpString) {
    if (tree->u.text == nullptr) return;
    std::string fixed;
    if (!FixText(tree->u.text, mode, fixed)) return;
    // The new block is taken before the old one is freed, so an allocation that raises leaves the
    // leaf with its old text.
    auto* block = static_cast<char*>(CasAlloc(static_cast<std::uint32_t>(fixed.size() + 1)));
    std::memcpy(block, fixed.c_str(), fixed.size() + 1);
    CasFree(tree->u.text);
    // An empty result is stored as null, not as a block holding only a terminator. A text of one
    // backslash in mode 0 ends this way.
    tree->u.text = fixed.empty() ? nullptr : block;
    if (fixed.empty()) CasFree(block);
    return;
  }
  // The links share a union with the leaf values, so they may be followed only once leaves are
  // ruled out.
  if (CasIsLeaf(tree)) return;
  AppFixStringEscapes(tree->u.links.first, mode);
  for (CasOperandCell* cell = tree->u.links.cells; cell != nullptr; cell = cell->next) {
    AppFixStringEscapes(cell->operand, mode);
  }
}

CasNode* AppAddDecimalCoefficients(CasNode* tree) {
  if (tree == nullptr) return tree;
  BcdReal one{};
  BcdFromInt16(1, one);
  switch (tree->opcode) {
    case kOpComplex: {
      CasNode* im = tree->count == 2 ? tree->u.links.cells->operand : nullptr;
      BcdReal minusOne = CasRealMinusOne();
      if (im != nullptr && im->opcode == kOpReal && std::memcmp(&im->u.real, &minusOne, sizeof minusOne) == 0) {
        im->u.real = one;
        return CasNewBinary(kOpProduct, CasNewRealLeaf(minusOne), tree);
      }
      return CasNewBinary(kOpProduct, CasNewRealLeaf(one), tree);
    }
    case kOpName:
      return CasNewBinary(kOpProduct, CasNewRealLeaf(one), tree);
    case kOpProduct:
      // A product that holds a real anywhere, such as 2.5*x, already prints with the format's
      // digits. Otherwise one 1 goes in front and the operands are not visited, so x*y becomes
      // 1*x*y and not 1*(1*x)*(1*y).
      if (tree->count == 0 || CasTreeHasOpcode(tree, kOpReal) != 0) return tree;
      return CasPrependOperand(tree, CasNewRealLeaf(one));
    default:
      break;
  }
  if (CasIsLeaf(tree)) return tree;
  // Other operators keep their shape and have each operand treated by itself: x+2.5*y becomes
  // 1*x+2.5*y.
  CasMapOperands(&tree, AppAddDecimalCoefficients);
  return tree;
}

// Works in three stages: the text is tokenised outside the guard, then run or parsed in the pool
// under the guard, and the result is copied to the caller's allocator. The pool tree is freed
// after the copy, so the caller owns only the copy.
CasErrorCode AppEvalText(char* text, CasNode** answer, AppAllocateFn allocate, AppReleaseFn release, int flags,
                         int* errorPosition, int reset) {
  // The numeric request serves this evaluation only, however it ends.
  struct NumericRequestUse {
    ~NumericRequestUse() { CasSetNumericRequest(0); }
  } numericRequestUse;
  int position = 0;
  if (errorPosition == nullptr) errorPosition = &position;
  *errorPosition = 0;
  if (text == nullptr || text[0] == '\0') {
    CasAppResetPool();
    statementAnswerPending = false;
    return kCasErrSyntax;
  }
  // The engine's scratch would do for the tokens, but the parser may use it.
  std::vector<char> tokens(kTokLineBytes, '\0');
  int consumed = 0;
  const int tokenCode = TokTextToTokens(text, tokens.data(), nullptr, &consumed);
  if (tokenCode != 0) {
    *errorPosition = consumed;
    text[0] = '\0';
    CasAppResetPool();
    statementAnswerPending = false;
    return fw::bridge::PassOutward(static_cast<CasErrorCode>(tokenCode));
  }
  // Polled here but raised inside the guard, so a break takes the same failure path as an engine
  // error.
  const bool breakPending = ShellPollBreak() != 0;

  // Past this point a failure is reported as the statement's answer when a
  // statement ran just before.
  bool answerPhase = false;
  CasNode* result = nullptr;
  const CasErrorCode code = cas::RunGuarded([&] {
    if (breakPending) CasRaiseError(kCasErrBreak);
    CasResetCommandState();
    if ((flags & kAppEvalStatement) != 0) {
      CasExpandExponentTokens(tokens.data());
      // Cleared before the statement runs, not after, so that what the statement sets is not wiped
      // by this call.
      ClearCommandFlags();
      CasClearProtectedNames();
      CasClearServiceCall();
      std::vector<std::uint8_t> stored(kStatementAnswerBytes, 0);
      CasErrorCode runCode = FwAppServices().CasExecuteStatementText(tokens.data(), stored.data());
      if (runCode != kCasOk) {
        // Code 106, for instance, becomes a Done node and counts as success; a code that is no
        // result word is raised.
        result = AppResultWordToNode(&runCode);
        if (result == nullptr) CasRaiseError(runCode);
      } else {
        const std::uint16_t size = CasReadStoredExprSize(stored.data());
        // The size comes from the stored data itself, so it is checked against the 15360-byte
        // buffer before the expression is read.
        if (size > stored.size()) CasRaiseError(kCasErrInternal);
        result = CasReadStoredExpr(stored.data(), size);
        // Escaped so that the strings survive being printed and parsed again; answer mode removes
        // the escapes with mode 0.
        AppFixStringEscapes(result, 1);
      }
      statementAnswerPending = true;
    } else {
      // Names protected by a statement run must last until its answer has been parsed, so they are
      // kept while one is pending.
      if (!statementAnswerPending) CasClearProtectedNames();
      CasReplaceAllText(tokens.data(), "\x02\xE0\x09", "\xE0\x09", kTokLineBytes);
      // The two result words are recognised before the parser, which would otherwise take them for
      // expressions.
      if (CasTextEqualNoCase(tokens.data(), "No Solution") != 0) {
        result = NewWordNode(kOpNoSolution);
      } else if (std::strcmp(tokens.data(), kDoneToken) == 0) {
        result = NewWordNode(kOpDone);
      } else {
        answerPhase = true;
        // After a reset nothing is pending, so strings are treated with mode 2, no settling takes
        // place, and a failure comes back as its code.
        if (reset != 0) {
          ClearCommandFlags();
          CasClearProtectedNames();
          statementAnswerPending = false;
        }
        const bool pending = statementAnswerPending;
        const bool rsolveParsed = CasParsedRSolve() != 0;
        CasSetParserVariant(kCasParseVerbatim);
        CasInsertImplicitMantissa(tokens.data());
        CasErrorCode parseCode = kCasOk;
        result = CasParseText(tokens.data(), errorPosition, &parseCode);
        // A null tree with code 0 is reported as a syntax error, so a failed parse never raises
        // code 0.
        if (result == nullptr) CasRaiseError(parseCode != kCasOk ? parseCode : CasErrorCode{kCasErrSyntax});
        AppFixStringEscapes(result, pending ? 0 : 2);
        if (pending && CasToFracCommand() == 0 && CasDecimalCommand() != 0 &&
            (CasTreeHasOpcodePair(result, kOpInteger, kOpName) != 0 ||
             CasTreeHasOpcodePair(result, kOpPi, kOpE) != 0)) {
          result = SettleStatementAnswer(result, rsolveParsed);
        }
        CasErrorCode normalCode = kCasOk;
        result = CasNormalizeResult(result, &normalCode);
        // Normalising can end in a result word: 201 here gives an Undefined node and the call
        // still succeeds.
        if (normalCode != kCasOk) {
          CasFreeTree(result);
          result = AppResultWordToNode(&normalCode);
          if (result == nullptr) CasRaiseError(normalCode);
        }
      }
      // These flags are dropped only now because settling and its display choice depend on them.
      CasSetDecimalCommand(0);
      CasSetDisplayDone(0);
      CasClearApproxArith();
      statementAnswerPending = false;
      CasClearProtectedNames();
      answerPhase = true;
    }
    if ((flags & kAppEvalDisplayTree) != 0) result = CasDisplayVerbatim(result);
    CasErrorCode finalCode = kCasOk;
    result = CasNormalizeResult(result, &finalCode);
    // Unlike the normalising in answer mode above, a result word at this point is a failure too.
    if (finalCode != kCasOk) CasRaiseError(finalCode);
  });
  if (code == kCasOk) {
    CasNode* copy = AppCopyTree(result, allocate, release);
    CasFreeTree(result);
    // A null copy means the allocator failed only if there was a tree to copy.
    if (copy == nullptr && result != nullptr) {
      text[0] = '\0';
      CasAppResetPool();
      statementAnswerPending = false;
      return fw::bridge::PassOutward(kCasErrMemory);
    }
    *answer = copy;
    return kCasOk;
  }
  text[0] = '\0';
  fw::bridge::PassOutward(code);
  CasAppResetPool();
  // Read before the pending flag is cleared on the next line. If a statement's printed answer
  // fails to parse with code 2, the call returns 0, an error node for 2, and 2 in *errorPosition.
  const bool reportAsAnswer = answerPhase && statementAnswerPending;
  statementAnswerPending = false;
  if (reportAsAnswer) {
    CasNode* errorAnswer = nullptr;
    // Building the error node can itself fail, so it has its own guard; the original code is then
    // returned instead.
    if (cas::RunGuarded([&] {
          CasNode* node = CasNewErrorNode(code);
          errorAnswer = AppCopyTree(node, allocate, release);
          CasFreeTree(node);
        }) == kCasOk &&
        errorAnswer != nullptr) {
      *answer = errorAnswer;
      *errorPosition = code;
      return kCasOk;
    }
  }
  return code;
}
