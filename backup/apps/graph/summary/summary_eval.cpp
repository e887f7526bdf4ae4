// Text evaluation for the summary analysis.

#include "backup/apps/graph/summary/summary_eval.h"

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_guarded.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/shell/shell_break.h"

namespace {

// Runs display texts through the engine and turns the outcome into a real or a text. Values go
// from display text to token form, to a compiled function, to one evaluation at x; whole commands
// go through an expression tree and are printed back as text. Failures come back as codes, and the
// real-valued forms also carry the code inside the returned number, so callers that ignore it
// still receive an error value.
constexpr int kEvalSyntax = 2;

BcdReal SummaryErrorOf(int code) {
  BcdReal v{};
  BcdMakeError(static_cast<std::uint16_t>(code), v);
  return v;
}

// Bytes 0x80..0xFE lead a two-byte character or token.
bool SummaryIsLeadByte(unsigned char b) { return b >= 0x80 && b != 0xFF; }

}  // namespace

// The compiled function lives only for this call and is released before the evaluation code is
// tested.
BcdReal EvalTextAtXCode(const BcdReal& x, const std::string& text, int* code) {
  *code = 0;
  CalcString tokens;
  int status = 0;
  TokStringToTokenForm(tokens, CalcString(text.c_str()), &status);
  if (status != 0) {
    *code = status;
    return SummaryErrorOf(status);
  }
  CasErrorCode compileCode = 0;
  std::uint8_t* compiled = AppCompileFunctionText(tokens.Text(), AppHeapAllocate, &compileCode);
  if (compiled == nullptr) {
    *code = compileCode != 0 ? compileCode : kEvalSyntax;
    return SummaryErrorOf(*code);
  }
  // v carries x into the evaluation and the result out of it.
  BcdReal v = x;
  const CasErrorCode evalCode = CasEvalAtValue(compiled, "x", &v, 0, 0);
  AppHeapRelease(compiled);
  if (evalCode != 0) {
    *code = evalCode;
    return SummaryErrorOf(evalCode);
  }
  return v;
}

BcdReal EvalTextValueCode(const std::string& text, int* code) {
  const BcdReal zero{};
  // The text is evaluated at x = 0, so an x in it does not fail for want of a value.
  return EvalTextAtXCode(zero, text, code);
}

BcdReal EvalTextAtX(const BcdReal& x, const std::string& text) {
  int code = 0;
  return EvalTextAtXCode(x, text, &code);
}

BcdReal EvalTextValue(const std::string& text) {
  int code = 0;
  return EvalTextValueCode(text, &code);
}

// The protection of x and y surrounds only the evaluation and is lifted before any result is
// examined, so no return path can leave it on.
std::string SummaryEvaluate(const std::string& command, int* code) {
  AppProtectXY();
  CasErrorCode c = 0;
  CasNode* tree = AppEvalTextToTree(command.c_str(), AppHeapAllocate, AppHeapRelease, &c);
  AppUnprotectXY();
  // A break seen while the engine worked counts even when it finished.
  if (c == 0 && ShellPollBreak() != 0) c = kCasErrBreak;
  *code = c;
  // A tree can exist beside an error, for instance when the break is noticed after the engine
  // finished; it is freed here and the null test below handles both cases.
  if (c != 0 && tree != nullptr) {
    AppFreeTree(tree, AppHeapRelease);
    tree = nullptr;
  }
  if (tree == nullptr) {
    if (*code == 0) *code = kEvalSyntax;
    return "";
  }
  CasErrorCode printCode = 0;
  char* text = AppTreeToText(tree, AppHeapAllocate, 1, &printCode);
  AppFreeTree(tree, AppHeapRelease);
  // The text is copied before its heap block is released.
  std::string out = printCode == 0 && text != nullptr ? text : "";
  AppHeapRelease(text);
  if (printCode != 0) {
    *code = printCode;
    out.clear();
  }
  return out;
}

std::string SummaryNumberText(const BcdReal& value) {
  char text[40] = {};
  TxtFormatReal(value, text);
  return text;
}

// Commas are judged by depth: max(x,1) passes because its comma is at depth 1, while x,1 fails. A
// colon or line end fails at any depth. The depth may not drop below zero on the way, so x)+(x
// fails although its brackets balance in number.
bool SummaryIsOneExpression(const std::string& displayText) {
  if (displayText.empty()) return false;
  CalcString tokens;
  int status = 0;
  TokStringToTokenForm(tokens, CalcString(displayText.c_str()), &status);
  if (status != 0) return false;
  int depth = 0;
  for (const char* p = tokens.Text(); *p != '\0'; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    if (SummaryIsLeadByte(b)) {
      if (p[1] == '\0') return false;  // a lone lead byte at the end
      // 0xE009: the store arrow.
      if (b == 0xE0 && static_cast<unsigned char>(p[1]) == 0x09) return false;
      // The second byte is skipped so that one equal to a bracket or comma code is not counted as
      // such.
      ++p;
      continue;
    }
    switch (b) {
      case '(': case '[': case '{': ++depth; break;
      case ')': case ']': case '}':
        if (--depth < 0) return false;
        break;
      case ',':
        if (depth == 0) return false;
        break;
      case ':': case '\r': case '\n': case 0x01: case 0x02:
        return false;
      default: break;
    }
  }
  return depth == 0;
}
