// Text to display tree through the bridge, with the error reporting.
#include "backup/matheditor/answer/answer_eval.h"

#include <cstring>
#include <new>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/matheditor/answer/answer_display_tree.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_text.h"

namespace {

constexpr int kErrorPrefixMessage = 341;
// A failure with this code opens no message box and shows no error text.
constexpr int kSilentCode = 134;
constexpr std::uint16_t kClosedByCloseButton = 1000;

MathNodeHandle TextNode(const char* text) { return MathNodeHandle(new (std::nothrow) MathTextNode(text, 0)); }

// A text that starts with the error prefix is the printed form of an error.
bool StartsWithErrorPrefix(const char* text) {
  const char* prefix = SysMessageText(kErrorPrefixMessage);
  if (prefix == nullptr) return false;
  // Both texts need at least five characters, since exactly five are compared.
  CalcString p(prefix), t(text);
  return t.CharCount() >= 5 && p.CharCount() >= 5 && TxtCompareChars(text, prefix, 5) == 0;
}

bool IsErrorNode(const CasNode* node) { return node != nullptr && node->opcode == kOpError; }

// Releases with the counterpart of the allocator given to AppEvalText; null is allowed, as a
// failed run may leave no answer.
void FreeAnswer(CasNode* answer) {
  if (answer != nullptr) AppFreeTree(answer, AppHeapRelease);
}

}  // namespace

MathNodeHandle AppEvalToMathNode(const CalcString& text, bool plainNumber, bool report, int reset) {
  int code = 0;
  int position = 0;
  return AppEvalToMathNode(text, plainNumber, report, reset, &code, &position);
}

// Returns the display tree on success and the input text when a failure is not reported. A
// reported failure gives the error's text for a few codes and otherwise an empty node.
MathNodeHandle AppEvalToMathNode(const CalcString& text, bool plainNumber, bool report, int reset, int* outCode,
                                 int* outPosition) {
  *outCode = 0;
  *outPosition = 0;
  // Lasts until the function returns, so it covers the evaluation and the conversion of the answer
  // alike.
  AppPlainNumberScope plain(plainNumber);
  if (text.ByteLength() == 0) return TextNode(text.Text());
  // AppEvalText may clear its text on a failure: it works on a copy.
  std::vector<char> copy(text.Text(), text.Text() + text.ByteLength() + 1);
  CasNode* answer = nullptr;
  int position = 0;
  int code = 0;
  if (StartsWithErrorPrefix(text.Text())) {
    // The text already is an error, so it is not evaluated: code 1 goes to the caller, and with
    // report off the text comes back unchanged without a box.
    code = 1;
    report = false;
  } else {
    code = AppEvalText(copy.data(), &answer, AppHeapAllocate, AppHeapRelease, kAppEvalDisplayTree, &position, reset);
  }
  // After a statement run a failure comes back as an error node with the
  // code in place of the offset.
  if (code != 0) {
    *outCode = code;
    *outPosition = position;
  } else if (answer == nullptr || IsErrorNode(answer)) {
    *outCode = position != 0 ? position : 1;
  }
  if (code != 0 && !report) {
    FreeAnswer(answer);
    return TextNode(text.Text());
  }
  if (report && (code != 0 || (position != 0 && IsErrorNode(answer)))) {
    int shown = code != 0 ? code : position;
    FreeAnswer(answer);
    if (shown == kSilentCode) shown = 0;
    // Closing the box by its close button drops the code, which leads to the empty node below.
    if (shown != 0 && AppShowCalcError(shown) == kClosedByCloseButton) shown = 0;
    if (shown == 4 || shown == 15 || shown == 17) {
      char buffer[3072];
      buffer[0] = '\0';
      // Runs under the guard because the engine may raise here; the text is then empty.
      const int err = fw::bridge::Guarded([&] { CasErrorText(buffer, static_cast<CasErrorCode>(shown)); });
      return TextNode(err == 0 ? buffer : "");
    }
    return MathNodeHandle(MathEmptyNodeGet());
  }
  // Reached with code 0: an error node that was not reported or carries no code, or no answer at
  // all, gives back the input text.
  if (IsErrorNode(answer) || answer == nullptr) {
    FreeAnswer(answer);
    return TextNode(text.Text());
  }
  // The conversion reads the answer, so it must finish before the tree is freed.
  MathNodeHandle tree = AppTreeToMathNode(answer);
  FreeAnswer(answer);
  return tree;
}

MathNodeHandle AppEvalToMathNodeStandard(const CalcString& text, bool plainNumber, bool report, int reset) {
  // Decimal mode off for the call, back on afterwards on every path.
  struct StandardMode {
    // Set before the constructor body runs, and kept so that the destructor restores decimal mode
    // only if it was on. The engine's mode and the setup flag change together.
    bool wasDecimal = SysGetSetupFlag(4) == 1;
    StandardMode() {
      if (wasDecimal) {
        CasSetDecimalMode(0);
        SysSetSetupFlag(4, 0);
      }
    }
    ~StandardMode() {
      if (wasDecimal) {
        CasSetDecimalMode(1);
        SysSetSetupFlag(4, 1);
      }
    }
  } standard;
  return AppEvalToMathNode(text, plainNumber, report, reset);
}
