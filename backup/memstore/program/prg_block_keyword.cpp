/*
 * Compiles block commands and labels into jump codes while a statement is being tokenised.
 * TokBlockKeyword checks a command against the current block state, writes its code and records
 * labels; where a condition or value follows, it sets pendingTail, and TokStatementTail writes the
 * closing jump once that expression is in the output. A jump is a 2-byte code and a 4-byte slot of
 * zeros, filled in when the labels are resolved. Internal labels are a prefix and a block number,
 * and an opening block first saves the enclosing one on the stacks of the compile state.
 */
#include "backup/memstore/program/prg_block_keyword.h"

#include <cstring>

#include "backup/memstore/text/char_class.h"
#include "backup/memstore/tokens/tok_code.h"
#include "backup/memstore/tokens/tok_errors.h"

using namespace memstore;

namespace {

// Must equal the name TokInitCompileState puts in both targets; Break and Skip compare with it to
// refuse use outside a block that sets their target.
constexpr char kNoTarget[] = "_FREE";

// Appends bytes to the statement output after the space check: the bytes
// and the statement's end byte must fit the line.
class Writer {
 public:
  Writer(TokStatementContext* st) : st_(st) {}
  bool Fits(int n) const { return st_->outLength + n < kTokLineBytes; }
  int Position() const { return st_->outLength; }
  void Code(uint16_t code) {
    TokPutCode(st_->out + st_->outLength, code);
    st_->outLength += 2;
  }
  void Slot() {
    std::memset(st_->out + st_->outLength, 0, 4);
    st_->outLength += 4;
  }
  void Bytes(const uint8_t* bytes, int n) {
    std::memcpy(st_->out + st_->outLength, bytes, static_cast<size_t>(n));
    st_->outLength += n;
  }

 private:
  TokStatementContext* st_;
};

int Define(TokCompileState* cs, const char* text, uint16_t number, int position) {
  return TokAddLabel(cs, text, number, cs->definitionBase + static_cast<uint32_t>(position), true);
}

// A reference to the slot of a jump written at `jumpPosition`.
int Refer(TokCompileState* cs, const char* text, uint16_t number, int jumpPosition) {
  // The slot follows the 2-byte jump code: a jump at output position 10 with a reference base of
  // 40 has its slot at 52.
  return TokAddLabel(cs, text, number, cs->referenceBase + static_cast<uint32_t>(jumpPosition + 2), false);
}

// The counter is separate from blockNumber and is not restored by a pop, so labels made after an
// inner block closes do not reuse its number.
uint16_t NewBlockNumber(TokCompileState* cs) {
  cs->blockNumber = ++cs->blockCounter;
  return cs->blockNumber;
}

// A null prefix leaves that target alone: Switch sets only the Break target, so a Skip inside it
// still acts on the enclosing loop. The old targets must be pushed before this call.
void SetTargets(TokCompileState* cs, const char* breakPrefix, const char* skipPrefix, uint16_t n) {
  if (breakPrefix != nullptr) {
    std::strcpy(cs->breakTarget, breakPrefix);
    TokAppendNumber(cs->breakTarget, n);
  }
  if (skipPrefix != nullptr) {
    std::strcpy(cs->skipTarget, skipPrefix);
    TokAppendNumber(cs->skipTarget, n);
  }
}

int PushBoth(TokCompileState* cs) {
  const int status = TokPushBlock(cs);
  return status != kTokOk ? status : TokPushLoopTargets(cs);
}

int PopBoth(TokCompileState* cs) {
  const int status = TokPopBlock(cs);
  return status != kTokOk ? status : TokPopLoopTargets(cs);
}

// Zero marks b and c as unused; without that test they would match state 0, the state before a
// block is opened.
bool StateIs(const TokCompileState* cs, uint16_t a, uint16_t b = 0, uint16_t c = 0) {
  return cs->state == a || (b != 0 && cs->state == b) || (c != 0 && cs->state == c);
}

// Propagates the first error of a sequence of label and stack operations.
#define TRY(expr)                               \
  do {                                          \
    const int status_ = (expr);                 \
    if (status_ != kTokOk) return status_;      \
  } while (0)

// The loop variable of For: the source bytes between the store arrow and
// To. A special letter with one byte after it (the usual blank) is written
// as its ASCII letter.
int WriteLoopVariable(TokStatementContext* st, const TokLexeme& to, Writer& w) {
  const int start = st->storeArrowEnd;
  const int n = to.position - start;
  if (n < 0) return kTokErrSyntax;
  // Room for the 2-byte code, the variable's bytes and the closing NUL.
  if (!w.Fits(2 + n + 1)) return kTokErrLineTooLong;
  const uint8_t* bytes = st->source.text + start;
  w.Code(kJmpForTest);
  if (n == 3 && IsSpecialLetter(bytes[0], bytes[1])) {
    const uint8_t converted[2] = {static_cast<uint8_t>(SpecialLetterToAscii(bytes[0], bytes[1])), bytes[2]};
    w.Bytes(converted, 2);
  } else {
    w.Bytes(bytes, n);
  }
  const uint8_t nul = 0;
  w.Bytes(&nul, 1);
  return kTokOk;
}

}  // namespace

int TokBlockKeyword(TokCompileState* cs, TokStatementContext* st, const TokLexeme& lx) {
  Writer w(st);
  const uint16_t code = lx.code;
  const int p = w.Position();
  // Between If and Then, For and To, or Switch and its first Case the header is unfinished, so no
  // other block may open there.
  const bool headerOpen = StateIs(cs, kCmdIf, kCmdElseIf) || StateIs(cs, kCmdFor, kCmdSwitch);
  if (headerOpen && (code == kCmdDo || code == kCmdFor || code == kCmdIf || code == kCmdWhile || code == kCmdSwitch)) {
    return kTokErrSyntax;
  }
  st->blockKeyword = code;
  switch (code) {
    case kCmdGoto:
    case kCmdLbl:
      st->labelCommand = code;
      return kTokOk;
    case kCmdIf: {
      if (!w.Fits(2)) return kTokErrLineTooLong;
      // The push comes first because it saves the outer block's state and numbers, which the next
      // lines overwrite.
      TRY(TokPushBlock(cs));
      w.Code(kJmpCondition);
      // ifNumber keeps the number of the whole If for its end label _IE, while blockNumber moves
      // on with each ElseIf or Else.
      cs->ifNumber = NewBlockNumber(cs);
      cs->state = kCmdIf;
      st->pendingTail = kCmdIf;
      return kTokOk;
    }
    case kCmdThen:
      if (!StateIs(cs, kCmdIf, kCmdElseIf)) return kTokErrSyntax;
      cs->state = kCmdThen;
      return kTokOk;
    case kCmdElseIf:
      if (!StateIs(cs, kCmdThen)) return kTokErrSyntax;
      if (!w.Fits(8)) return kTokErrLineTooLong;
      // The jump ends the branch before by going to _IE. The previous condition's false jump must
      // land behind it, at p + 6 after the 2-byte code and 4-byte slot, where the new condition
      // starts.
      w.Code(kJmpAlways);
      w.Slot();
      w.Code(kJmpCondition);
      TRY(Refer(cs, "_IE", cs->ifNumber, p));
      TRY(Define(cs, "_EF", cs->blockNumber, p + 6));
      NewBlockNumber(cs);
      cs->state = kCmdElseIf;
      st->pendingTail = kCmdElseIf;
      return kTokOk;
    case kCmdElse:
      if (!StateIs(cs, kCmdThen)) return kTokErrSyntax;
      if (!w.Fits(6)) return kTokErrLineTooLong;
      w.Code(kJmpAlways);
      w.Slot();
      TRY(Refer(cs, "_IE", cs->ifNumber, p));
      TRY(Define(cs, "_EF", cs->blockNumber, p + 6));
      cs->state = kCmdElse;
      NewBlockNumber(cs);
      return kTokOk;
    case kCmdIfEnd:
      if (!StateIs(cs, kCmdThen, kCmdElse)) return kTokErrSyntax;
      // Without an Else, this is where the last false condition goes. After an Else no jump refers
      // to this number, which does no harm because only references are resolved.
      TRY(Define(cs, "_EF", cs->blockNumber, p));
      TRY(Define(cs, "_IE", cs->ifNumber, p));
      return TokPopBlock(cs);
    case kCmdFor: {
      if (!w.Fits(2)) return kTokErrLineTooLong;
      TRY(PushBoth(cs));
      w.Code(kJmpForStart);
      const uint16_t n = NewBlockNumber(cs);
      cs->state = kCmdFor;
      SetTargets(cs, "_FE", "_FL", n);
      return kTokOk;
    }
    case kCmdTo:
      if (!StateIs(cs, kCmdFor) || st->storeArrowEnd < 0) return kTokErrSyntax;
      TRY(WriteLoopVariable(st, lx, w));
      // p was taken before the loop variable was written, so _FL marks the start of the test code
      // and the jump from Next runs the test again.
      TRY(Define(cs, "_FL", cs->blockNumber, p));
      cs->state = kCmdTo;
      st->pendingTail = kCmdTo;
      return kTokOk;
    case kCmdStep:
      if (!StateIs(cs, kCmdTo)) return kTokErrSyntax;
      // Step ends the limit expression in mid-statement, so its false jump is written now. The
      // Fits check after it sees the new length because Writer reads it from the statement.
      TRY(TokStatementTail(cs, st));
      if (!w.Fits(2)) return kTokErrLineTooLong;
      w.Code(kJmpForStep);
      cs->state = kCmdStep;
      return kTokOk;
    case kCmdNext:
      if (!StateIs(cs, kCmdTo, kCmdStep)) return kTokErrSyntax;
      if (!w.Fits(6)) return kTokErrLineTooLong;
      w.Code(kJmpAlways);
      w.Slot();
      TRY(Refer(cs, "_FL", cs->blockNumber, p));
      TRY(Define(cs, "_FE", cs->blockNumber, p + 6));
      return PopBoth(cs);
    case kCmdWhile: {
      if (!w.Fits(2)) return kTokErrLineTooLong;
      TRY(PushBoth(cs));
      const uint16_t n = NewBlockNumber(cs);
      // _WL lies before the condition code, so the jump back from WhileEnd evaluates the condition
      // again.
      TRY(Define(cs, "_WL", n, p));
      w.Code(kJmpCondition);
      cs->state = kCmdWhile;
      SetTargets(cs, "_WE", "_WL", n);
      st->pendingTail = kCmdWhile;
      return kTokOk;
    }
    case kCmdWhileEnd:
      if (!StateIs(cs, kCmdWhile)) return kTokErrSyntax;
      if (!w.Fits(6)) return kTokErrLineTooLong;
      w.Code(kJmpAlways);
      w.Slot();
      TRY(Refer(cs, "_WL", cs->blockNumber, p));
      TRY(Define(cs, "_WE", cs->blockNumber, p + 6));
      return PopBoth(cs);
    case kCmdDo: {
      TRY(PushBoth(cs));
      const uint16_t n = NewBlockNumber(cs);
      TRY(Define(cs, "_DL", n, p));
      cs->state = kCmdDo;
      SetTargets(cs, "_DE", "_DL", n);
      return kTokOk;
    }
    case kCmdLpWhile:
      if (!StateIs(cs, kCmdDo)) return kTokErrSyntax;
      if (!w.Fits(2)) return kTokErrLineTooLong;
      w.Code(kJmpCondition);
      // The block stays open until the tail has written the jump back, which needs the number of
      // the Do block.
      st->pendingTail = kCmdLpWhile;
      return kTokOk;
    case kCmdSwitch: {
      if (cs->switchOpen) return kTokErrSyntax;
      if (!w.Fits(2)) return kTokErrLineTooLong;
      TRY(PushBoth(cs));
      w.Code(kJmpSwitchValue);
      cs->switchOpen = true;
      const uint16_t n = NewBlockNumber(cs);
      cs->state = kCmdSwitch;
      // Each Case and Default renumbers the block, so the Switch keeps its own number here for the
      // end label _SE.
      cs->ifNumber = n;
      SetTargets(cs, "_SE", nullptr, n);
      st->pendingTail = kCmdSwitch;
      return kTokOk;
    }
    case kCmdCase: {
      if (!StateIs(cs, kCmdSwitch, kCmdCase)) return kTokErrSyntax;
      if (!w.Fits(8)) return kTokErrLineTooLong;
      // The body of the previous case runs into this jump, which skips the test and enters this
      // Case's body at _CE. A failed test arrives at _C, p + 6, instead. If the Switch has number
      // 4, its first Case defines _C4 and takes number 5; when its test fails, control goes to
      // _C5, which the next Case, Default or SwitchEnd defines.
      w.Code(kJmpAlways);
      w.Slot();
      w.Code(kJmpCaseValue);
      TRY(Define(cs, "_C", cs->blockNumber, p + 6));
      const uint16_t n = NewBlockNumber(cs);
      TRY(Refer(cs, "_CE", n, p));
      cs->state = kCmdCase;
      st->pendingTail = kCmdCase;
      return kTokOk;
    }
    case kCmdDefault:
      if (!StateIs(cs, kCmdSwitch, kCmdCase)) return kTokErrSyntax;
      TRY(Define(cs, "_C", cs->blockNumber, p));
      cs->state = kCmdDefault;
      NewBlockNumber(cs);
      return kTokOk;
    case kCmdSwitchEnd:
      if (!StateIs(cs, kCmdSwitch, kCmdCase, kCmdDefault)) return kTokErrSyntax;
      if (!w.Fits(2)) return kTokErrLineTooLong;
      w.Code(kJmpSwitchEnd);
      // Both labels point at the end code just written, so a Break and a last failed test still
      // pass through it.
      TRY(Define(cs, "_C", cs->blockNumber, p));
      TRY(Define(cs, "_SE", cs->ifNumber, p));
      cs->switchOpen = false;
      return PopBoth(cs);
    case kCmdBreak:
    case kCmdSkip: {
      const char* target = code == kCmdBreak ? cs->breakTarget : cs->skipTarget;
      if (std::strcmp(target, kNoTarget) == 0) return kTokErrSyntax;
      if (!w.Fits(6)) return kTokErrLineTooLong;
      w.Code(kJmpAlways);
      w.Slot();
      // The target text already contains its block number, and 0 makes TokAddLabel append none.
      return Refer(cs, target, 0, p);
    }
    default:
      return kTokErrSyntax;
  }
}

int TokStatementTail(TokCompileState* cs, TokStatementContext* st) {
  const uint16_t pending = st->pendingTail;
  // Cleared at once, so a tail that Step has already written is not written again at the end of
  // the statement.
  st->pendingTail = 0;
  if (pending == 0) return kTokOk;
  Writer w(st);
  const int q = w.Position();
  if (!w.Fits(6)) return kTokErrLineTooLong;
  const uint16_t n = cs->blockNumber;
  switch (pending) {
    case kCmdIf:
    case kCmdElseIf:
      w.Code(kJmpIfFalse);
      w.Slot();
      return Refer(cs, "_EF", n, q);
    case kCmdWhile:
      w.Code(kJmpIfFalse);
      w.Slot();
      return Refer(cs, "_WE", n, q);
    case kCmdTo:
      w.Code(kJmpIfFalse);
      w.Slot();
      return Refer(cs, "_FE", n, q);
    case kCmdLpWhile:
      w.Code(kJmpIfTrue);
      w.Slot();
      // A true condition returns to the start of the body; a false one falls through to _DE behind
      // these 6 bytes, where Break lands too.
      TRY(Refer(cs, "_DL", n, q));
      TRY(Define(cs, "_DE", n, q + 6));
      return PopBoth(cs);
    case kCmdSwitch:
      w.Code(kJmpAlways);
      w.Slot();
      return Refer(cs, "_C", n, q);
    case kCmdCase:
      w.Code(kJmpIfFalse);
      w.Slot();
      TRY(Refer(cs, "_C", n, q));
      return Define(cs, "_CE", n, q + 6);
    default:
      return kTokOk;
  }
}

int TokLabelStatement(TokCompileState* cs, TokStatementContext* st, const TokLexeme& lx) {
  const uint16_t command = st->labelCommand;
  st->labelCommand = 0;
  st->labelTaken = true;
  const bool token = lx.kind == kLexOperator || lx.kind == kLexConstant || lx.kind == kLexFunction ||
                     lx.kind == kLexSystemVariable || lx.kind == kLexCommand || lx.kind == kLexKeyword ||
                     (lx.kind == kLexName && lx.code > 1);
  if (token) return kTokErrReservedName;
  if (lx.kind != kLexName && lx.kind != kLexSpecialLetter) return kTokErrInvalidName;
  // The scan let only valid names through, so the label has at most 8 bytes.
  char label[kTokLabelTextBytes] = {};
  std::memcpy(label, st->source.text + lx.position, static_cast<size_t>(lx.inputLength));
  Writer w(st);
  const int p = w.Position();
  if (command == kCmdGoto) {
    if (!w.Fits(6)) return kTokErrLineTooLong;
    w.Code(kJmpAlways);
    w.Slot();
    return Refer(cs, label, 0, p);
  }
  // Lbl writes no bytes: the label simply stands for the current output position.
  return Define(cs, label, 0, p);
}
