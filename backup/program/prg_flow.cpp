// Block statements, Return, Stop, Pause and Wait.

#include "backup/program/prg_flow.h"

#include <cstring>
#include <string>

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_var_numbers.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/commands/prg_arg_reader.h"
#include "backup/program/prg_args.h"
#include "backup/program/prg_body.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_runner.h"
#include "backup/program/prg_scan.h"
#include "backup/program/prg_statement.h"
#include "backup/program/prg_status_error.h"
#include "backup/program/prg_store.h"
#include "backup/program/prg_value.h"

namespace {

constexpr int kJumpOperandBytes = 4;
constexpr std::int32_t kDefaultWaitSeconds = 360;
constexpr std::int32_t kWaitCap = 360;

// The pointer is kept inside the function, so it is set up on first use, whatever the order in
// which other files initialise.
PrgWaitFn& WaitHandler() {
  static PrgWaitFn wait = nullptr;
  return wait;
}

// A real value of a text span in evaluation mode 1: 0, 32 when not real.
int EvaluateReal(const char* text, int length, BcdReal* value) {
  BcdComplex number{};
  std::uint8_t expr[kPrgExprBytes];
  int kind = 0;
  if (const int code = PrgEvaluateText(text, length, &number, expr, sizeof expr, &kind, 1); code != 0) return code;
  // An expression result gets one attempt at becoming a number; what is still not real after that,
  // a complex number included, is 32.
  if (kind == kValueExpression)
    if (const int code = PrgConvertValue(&number, expr, sizeof expr, &kind); code != 0) return code;
  if (kind != kValueReal) return prg::kDataType;
  *value = number.re;
  return 0;
}

// Reads a jump operand; 104 when it or its target lies outside the body.
int ReadJump(const char** cursor, const char** target) {
  const PrgBody* body = PrgRunningBody();
  if (body == nullptr) return prg::kException;
  const char* operand = *cursor;
  // All four operand bytes must lie before the end of the body, or reading them would run past it.
  if (!body->Holds(operand) || body->OffsetOf(operand) + kJumpOperandBytes > body->endOffset) return prg::kException;
  const auto* b = reinterpret_cast<const std::uint8_t*>(operand);
  const std::uint32_t offset = static_cast<std::uint32_t>(b[0]) << 24 | static_cast<std::uint32_t>(b[1]) << 16 |
                               static_cast<std::uint32_t>(b[2]) << 8 | b[3];
  // The operand is big-endian and counts from word0: bytes 00 00 01 2C mean word0 + 300. The sum
  // is made in 64 bits so that a huge offset cannot wrap round into the body. A target equal to
  // endOffset is accepted.
  const std::uint64_t at = static_cast<std::uint64_t>(body->word0) + offset;
  if (at < body->bodyOffset || at > body->endOffset) return prg::kException;
  *target = body->At(static_cast<std::uint32_t>(at));
  *cursor = operand + kJumpOperandBytes;
  return 0;
}

int Condition(const char** cursor, PrgContext* context) {
  int length = 0;
  const int kind = prg::ScanToTerminator(*cursor, prg::kScanBlock, &length);
  if (kind == prg::kTermArrow) return prg::kSyntax;
  // The condition's text is wrapped in parentheses behind a two-byte prefix, so CasEvalCondition
  // receives the whole span as one operand. The result stays in the context for the jump that
  // follows.
  std::string text = "\xE0\xA6(";
  text.append(*cursor, static_cast<std::size_t>(length));
  text += ')';
  std::uint8_t truth = 2;
  if (const CasErrorCode code = CasEvalCondition(text.c_str(), &truth); code != 0) return code;
  context->condition = truth;
  *cursor += length;
  return 0;
}

int JumpIf(const char** cursor, bool when, const PrgContext& context) {
  const char* target = nullptr;
  if (const int code = ReadJump(cursor, &target); code != 0) return code;
  // ReadJump has already moved the cursor past the operand, so a jump not taken simply goes on
  // there. The target is checked in both cases.
  if ((context.condition != 0) == when) *cursor = target;
  return 0;
}

int JumpIfTrue(const char** cursor, PrgContext* context) { return JumpIf(cursor, true, *context); }
int JumpIfFalse(const char** cursor, PrgContext* context) { return JumpIf(cursor, false, *context); }

int Jump(const char** cursor, PrgContext*) {
  const char* target = nullptr;
  if (const int code = ReadJump(cursor, &target); code != 0) return code;
  *cursor = target;
  return 0;
}

// The loop variable of For: its folder and name, read as a real.
int LoopVariable(const char* text, int length, char* folder, char* name, BcdReal* value) {
  PrgVarRef ref{};
  if (const int code = PrgParseVarRef(text, length, &ref, kUsageUser, true); code != 0) return code;
  std::memcpy(folder, ref.folder, 9);
  std::memcpy(name, ref.name, 9);
  // A name without a folder gets the folder it is found in, and ForTest later stores the new value
  // to that same folder.
  if (folder[0] == 0 && McsResolveReadFolder(folder, name) != 0) return prg::kUndefinedVariable;
  // A real variable (the usual case) is read as it is stored; anything
  // else goes through the engine, which converts what converts.
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  if (McsFindItem(folder, name, &type, nullptr, &data, &size) == 0 && type == 1 && size == sizeof value->bytes) {
    std::memcpy(value->bytes, data, sizeof value->bytes);
    if (BcdKindOf(*value) == BcdKind::Finite) return 0;
  }
  char path[20];
  PrgPathText(folder, name, path);
  return EvaluateReal(path, static_cast<int>(std::strlen(path)), value);
}

int ForInit(const char** cursor, PrgContext* context) {
  // Tells the next ForTest to compare the start value as it stands, without adding the step.
  context->firstPass = 1;
  int length = 0;
  if (prg::ScanToTerminator(*cursor, prg::kScanArrow, &length) != prg::kTermArrow) return prg::kSyntax;
  BcdReal start{};
  if (const int code = EvaluateReal(*cursor, length, &start); code != 0) return code;
  PrgVarRef ref{};
  int consumed = 0;
  const char* target = *cursor + length + prg::kStoreArrowBytes;
  if (const int code = PrgParseStoreTarget(target, &ref, &consumed, kUsageUser); code != 0) return code;
  BcdComplex number{};
  // The start value is stored in the variable itself; the context keeps no count, and ForTest
  // reads the variable again on each pass.
  number.re = start;
  if (const int code = PrgStoreValue(number, nullptr, ref, kValueReal); code != 0) return code;
  *cursor = target + consumed;
  return 0;
}

int ForTest(const char** cursor, PrgContext* context) {
  const PrgBody* body = PrgRunningBody();
  if (body == nullptr) return prg::kException;
  int length = 0;
  prg::ScanToTerminator(*cursor, prg::kScanArrow, &length);
  // Blanks before the separator are not part of the name, but length keeps counting them because
  // the end text is found from it.
  int variableLength = length;
  while (variableLength > 0 && (*cursor)[variableLength - 1] == ' ') --variableLength;
  char folder[9];
  char name[9];
  BcdReal variable{};
  // Variable, end and step are all worked out anew on each pass, so a loop body that changes the
  // variable or a value used in the limits changes the loop's course.
  if (const int code = LoopVariable(*cursor, variableLength, folder, name, &variable); code != 0) return code;
  const char* endText = *cursor + length + 1;
  int endLength = 0;
  prg::ScanToTerminator(endText, prg::kScanBlock, &endLength);
  BcdReal end{};
  if (const int code = EvaluateReal(endText, endLength, &end); code != 0) return code;
  // Past the jump that follows, a Step clause may give the step.
  const char* after = endText + endLength;
  BcdReal step{};
  BcdFromInt32(1, step);
  bool down = false;
  // The step token is looked for 6 bytes on, past a two-byte token and its four-byte jump operand;
  // its text starts at 8. Without it the step stays 1.
  if (body->Holds(after) && body->OffsetOf(after) + 8 <= body->endOffset && prg::TokenAt(after + 6) == 0xE806) {
    const char* stepText = after + 8;
    int stepLength = 0;
    prg::ScanToTerminator(stepText, prg::kScanArrow, &stepLength);
    if (const int code = EvaluateReal(stepText, stepLength, &step); code != 0) return code;
    down = (BcdCompare(step, BcdReal{}) & BcdLess) != 0;
  }
  if (context->firstPass != 0) {
    context->firstPass = 0;
  } else if (const BcdStatus status = BcdAdd(variable, step); status != 0) {
    return status;
  }
  const BcdRelation order = BcdCompare(end, variable);
  if (order == BcdRelationError) return BcdErrorCode(end) != 0 ? BcdErrorCode(end) : BcdErrorCode(variable);
  // The end is compared with the variable, so greater means there is still room upwards. From 1 to
  // 3 by 1, the values 1, 2 and 3 go on and 4 stops; from 3 to 1 by -1, 0 stops. A step of zero
  // counts as upwards.
  const bool go = order == BcdEqual || (order == BcdLess && down) || (order == BcdGreater && !down);
  context->condition = go ? 1 : 0;
  // A value past the end is not stored, so after a loop from 1 to 3 the variable still holds 3.
  if (go)
    if (const int status = McsStoreReal(folder, name, variable.bytes); status != 0) return PrgMcsStatusToError(status);
  *cursor = after;
  return 0;
}

int SkipStep(const char** cursor, PrgContext*) {
  int length = 0;
  // ForTest has already read the step, so its text is only passed over here, together with the
  // terminator behind it.
  if (prg::ScanToTerminator(*cursor, prg::kScanArrow, &length) == prg::kTermArrow) return prg::kSyntax;
  *cursor += length;
  *cursor += prg::TerminatorLength(*cursor);
  return 0;
}

int SwitchValue(const char** cursor, PrgContext* context) {
  int length = 0;
  prg::ScanToTerminator(*cursor, prg::kScanBlock, &length);
  // The value is worked out once and kept in the context, where each CaseTest compares with it.
  if (const int code = EvaluateReal(*cursor, length, &context->value); code != 0) return code;
  *cursor += length;
  return 0;
}

int CaseTest(const char** cursor, PrgContext* context) {
  int length = 0;
  prg::ScanToTerminator(*cursor, prg::kScanBlock, &length);
  BcdReal value{};
  if (const int code = EvaluateReal(*cursor, length, &value); code != 0) return code;
  const BcdRelation order = BcdCompare(value, context->value);
  if (order == BcdRelationError) return BcdErrorCode(value);
  // The outcome goes into the same condition field that Condition fills, so the ordinary
  // conditional jumps serve cases too.
  context->condition = order == BcdEqual ? 1 : 0;
  *cursor += length;
  return 0;
}

int SkipBlock(const char** cursor, PrgContext*) { return PrgSkipStatement(cursor); }

int Return(const char** cursor, PrgContext*) {
  PrgStatementState& state = PrgCurrentStatement();
  PrgArgReader args(cursor, 0, 1);
  if (args.More()) {
    BcdComplex number{};
    std::uint8_t expr[kPrgExprBytes];
    int kind = 0;
    if (const int code = args.Value(&number, expr, &kind, 2); code != 0) return code;
    // The value is evaluated before the mode is looked at, so an error in the expression is
    // reported ahead of the 8 for a program that returns a value.
    if (state.mode == kModeProgram) return prg::kArgument;
    // The answer is copied from expr, so a numeric result is converted into it first.
    if (kind == kValueReal || kind == kValueComplex)
      if (const int code = PrgConvertValue(&number, expr, sizeof expr, &kind); code != 0) return code;
    const std::uint32_t size = PrgStoredSize(expr, sizeof expr);
    // The size is checked against the caller's buffer before the copy; a missing buffer or a size
    // of 0 also gives 4.
    if (size == 0 || size > state.answerCapacity || state.answer == nullptr) return prg::kMemory;
    std::memcpy(state.answer, expr, size);
    if (const int code = args.End(); code != 0) return code;
  } else {
    PrgSkipStatement(cursor);
  }
  // Set last, so a Return that failed on the way does not count as done.
  state.returned = true;
  return 0;
}

int Stop(const char** cursor, PrgContext*) {
  PrgSkipStatement(cursor);
  // An internal result rather than an error: it ends the run without a message to the user.
  return prg::kStop;
}

int Pause(const char** cursor, PrgContext* context) {
  PrgSkipStatement(cursor);
  // The cursor already stands on the terminator, so the position handed over lies behind Pause's
  // own text.
  return PrgPauseRun(*cursor, *context);
}

int Wait(const char** cursor, PrgContext*) {
  PrgArgReader args(cursor, 0, 1);
  std::int32_t seconds = kDefaultWaitSeconds;
  if (args.More()) {
    BcdReal value{};
    if (const int code = args.Real(&value); code != 0) return code;
    if (const BcdStatus status = BcdToInt32(value, seconds); status != 0) return status;
    if (seconds < 0) return prg::kDomain;
    if (const int code = args.End(); code != 0) return code;
  } else {
    PrgSkipStatement(cursor);
  }
  // Long waits are cut, not refused: 500 becomes 360, the same as Wait without an argument.
  // Negative values were turned down with 16 above.
  if (seconds > kWaitCap) seconds = kWaitCap;
  // With no handler installed, Wait succeeds at once.
  return WaitHandler() != nullptr ? WaitHandler()(seconds) : 0;
}

}  // namespace

void PrgSetWaitHandler(PrgWaitFn wait) { WaitHandler() = wait; }

void PrgInstallFlowHandlers() {
  // ForTest looks for 0xE806 in the body by its number, so the SkipStep code must be changed in
  // both places.
  PrgSetFlowHandler(0xE801, Condition);
  PrgSetFlowHandler(0xE802, JumpIfTrue);
  PrgSetFlowHandler(0xE803, JumpIfFalse);
  PrgSetFlowHandler(0xE804, Jump);
  PrgSetFlowHandler(0xE805, ForTest);
  PrgSetFlowHandler(0xE806, SkipStep);
  PrgSetFlowHandler(0xE807, SwitchValue);
  PrgSetFlowHandler(0xE808, CaseTest);
  PrgSetFlowHandler(0xE809, ForInit);
  PrgSetFlowHandler(0xE80A, SkipBlock);
  PrgSetFlowHandler(0xE825, Return);
  PrgSetFlowHandler(0xE826, Stop);
  PrgSetFlowHandler(0xE827, Pause);
  PrgSetFlowHandler(0xE828, Wait);
}
