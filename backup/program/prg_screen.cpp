/*
 * Keeps one table of output and dialog functions that running programs call through, and turns
 * what was typed into a dialog into a stored value or function. Until a screen is installed, the
 * services that return a code answer with an own-text error and the two note hooks do nothing.
 * PrgResetScreen, registered as a stop reset, puts that state back. The two accept functions
 * report through done and code: done stays false when the entry was refused before any store was
 * tried.
 */
#include "backup/program/prg_screen.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/core/core_stop_resets.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/program/prg_command_table.h"
#include "backup/program/prg_define_function.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_service_slot.h"
#include "backup/program/prg_store.h"
#include "backup/program/prg_value.h"
#include "backup/shell/shell_break.h"

namespace {

constexpr int kLocateLimit = 290;
constexpr int kDecimalFlag = 4;

int NoWindow() { return PrgOwnTextError("No program output window"); }
int NoClear() { return NoWindow(); }
int NoPrint(const char*, int) { return NoWindow(); }
int NoLocate(int, int, const char*) { return NoWindow(); }
int NoMessage(const char*, const char*) { return NoWindow(); }
int NoInput(const char*, const char*, const PrgVarRef&, int) { return NoWindow(); }
int NoInputFunc(const char*, const char*, const PrgInputFunctionTarget&) { return NoWindow(); }
int NoView(const char*, const char*) { return NoWindow(); }
void NoNoteWait(std::uint32_t) {}
void NoNoteKey(int) {}

// Filled by position, so the order must match the fields of PrgScreen. NoClear and NoMessage each
// serve two slots of the same signature.
constexpr PrgScreen kNoScreen = {NoClear,     NoClear,  NoPrint, NoLocate,   NoMessage, NoInput,
                                 NoInputFunc, NoMessage, NoView, NoNoteWait, NoNoteKey};

// A local static is built on first use and starts as a copy of the fallbacks, so a call made
// before any installation still finds a function in each slot.
PrgScreen& InstalledScreen() {
  static PrgScreen screen = kNoScreen;
  return screen;
}

}  // namespace

const PrgScreen& PrgScreenServices() { return InstalledScreen(); }

int PrgInstallScreen(const PrgScreen& s) {
  // The reset is registered before any slot changes; if that fails, the table is left as it was
  // and 0 is returned.
  if (SysAddStopReset(PrgResetScreen) == 0) return 0;
  PrgScreen& t = InstalledScreen();
  PrgTakeServiceSlot(t.OutputClearText, s.OutputClearText, kNoScreen.OutputClearText);
  PrgTakeServiceSlot(t.OutputDisplay, s.OutputDisplay, kNoScreen.OutputDisplay);
  PrgTakeServiceSlot(t.OutputPrintLine, s.OutputPrintLine, kNoScreen.OutputPrintLine);
  PrgTakeServiceSlot(t.OutputLocateText, s.OutputLocateText, kNoScreen.OutputLocateText);
  PrgTakeServiceSlot(t.RunMessageDialog, s.RunMessageDialog, kNoScreen.RunMessageDialog);
  PrgTakeServiceSlot(t.RunInputDialog, s.RunInputDialog, kNoScreen.RunInputDialog);
  PrgTakeServiceSlot(t.RunInputFuncDialog, s.RunInputFuncDialog, kNoScreen.RunInputFuncDialog);
  PrgTakeServiceSlot(t.RunNaturalDialog, s.RunNaturalDialog, kNoScreen.RunNaturalDialog);
  PrgTakeServiceSlot(t.OpenTextView, s.OpenTextView, kNoScreen.OpenTextView);
  PrgTakeServiceSlot(t.NoteWait, s.NoteWait, kNoScreen.NoteWait);
  PrgTakeServiceSlot(t.NoteKey, s.NoteKey, kNoScreen.NoteKey);
  return 1;
}

void PrgResetScreen() { InstalledScreen() = kNoScreen; }

int PrgOutputLocateText(int x, int y, const char* text) {
  // The limit itself is allowed: 290 reaches the installed service, while 291 returns the argument
  // error without calling it.
  if (x > kLocateLimit || y > kLocateLimit) return prg::kArgument;
  return InstalledScreen().OutputLocateText(x, y, text);
}

// Kind 2 stores the entry as a string without evaluating it; other kinds convert it to tokens and
// evaluate it. Once a store is tried, done is true even if the store fails, and code carries its
// result.
void PrgAcceptInput(int kind, const PrgVarRef& target, const char* entry, bool* done, int* code) {
  *done = false;
  *code = 0;
  // Handled ahead of the empty-entry test, so an empty or null entry is stored here as an empty
  // string.
  if (kind == 2) {
    std::uint8_t* block = CasStringToStoredExpr(entry != nullptr ? entry : "");
    // A null block can come from a break as well as from lack of memory; polling the break state
    // decides which code is reported.
    if (block == nullptr) {
      *done = true;
      *code = ShellPollBreak() != 0 ? prg::kBreak : prg::kMemory;
      return;
    }
    *code = PrgStoreValue(BcdComplex{}, block, target, kValueString);
    // The block is freed here whether or not the store succeeded.
    CasFree(block);
    *done = true;
    return;
  }
  if (entry == nullptr || entry[0] == 0) return;  // an empty entry keeps the dialog open, silently
  std::vector<char> tokens(kTokLineBytes, 0);
  int length = 0;
  if (const int error = TokTextToTokens(entry, tokens.data(), &length, nullptr); error != 0) {
    *code = error;
    return;
  }
  BcdComplex number{};
  std::uint8_t* block = nullptr;
  int error = 0;
  const char approximate = SysGetSetupFlag(kDecimalFlag) == 1 ? 1 : 0;
  const int result = CasEvalText(tokens.data(), &number, &block, &error, approximate);
  // The evaluator's own error code is not passed on here; the entry is reported as a wrong data
  // type.
  if (result == kCasEvalError) {
    *code = prg::kDataType;
    return;
  }
  if (result == kCasEvalNumber) {
    if (error != 0) {
      *code = error;
      return;
    }
    // Evaluation can succeed and still yield a number that is itself an error value, whose code is
    // then taken from the real part.
    const std::uint8_t numberKind = BcdComplexKind(number);
    if (numberKind == BcdComplexIsError) {
      *code = BcdErrorCode(number.re);
      return;
    }
    const int valueKind = numberKind == BcdComplexIsReal ? kValueReal : kValueComplex;
    // Kind 3 refuses a complex number before anything is stored, so the target keeps its old
    // value.
    if (kind == 3 && valueKind == kValueComplex) {
      *code = prg::kDataType;
      return;
    }
    *code = PrgStoreValue(number, nullptr, target, valueKind);
    *done = true;
    return;
  }
  int type = CasStoredExprVarType(block);
  // These four types are all stored as plain expressions; other types keep their own number.
  if (type == 1 || type == 2 || type == 6 || type == 0) type = kValueExpression;
  *code = PrgStoreValue(number, block, target, type);
  CasFree(block);
  *done = true;
}

// Unlike PrgAcceptInput, a null or empty entry is not turned away first but goes through token
// conversion as empty text. A conversion error leaves done false; after the definition is tried,
// done is true whatever its code.
void PrgAcceptInputFunction(const PrgInputFunctionTarget& target, const char* entry, bool* done, int* code) {
  *done = false;
  std::vector<char> tokens(kTokLineBytes, 0);
  int length = 0;
  if (const int error = TokTextToTokens(entry != nullptr ? entry : "", tokens.data(), &length, nullptr); error != 0) {
    *code = error;
    return;
  }
  *code = PrgDefineFunction(target.folder, target.name, target.params, tokens.data(), target.paramsLength, length, 0, 0);
  *done = true;
}
