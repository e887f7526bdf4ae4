// The commands that talk to the user: Input, InputStr, InputFunc, Print,
// ClrText, DispText, Message, PrintNatural; and GetKey, GetPen, Locate.
// Each reads its arguments and hands the texts to the program screen.

#include <cstring>
#include <string>
#include <vector>

#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/program/commands/prg_arg_reader.h"
#include "backup/program/prg_core_commands.h"
#include "backup/program/prg_errors.h"
#include "backup/program/prg_scan.h"
#include "backup/program/prg_screen.h"
#include "backup/program/prg_status_error.h"
#include "backup/program/prg_store.h"
#include "backup/program/prg_value.h"
#include "backup/program/prg_wait.h"

namespace {

constexpr int kCutLimit = 100;
constexpr int kIoCallNameBytes = 17;

// Cuts the text after the first character that brings it to limit - 2
// bytes or more; true when it stayed whole.
bool CutText(std::string* text, int limit) {
  // The position moves by whole characters, so a cut never splits a two-byte one. With a limit of
  // 100, a long text of single bytes ends at 98 bytes, or at 99 when a two-byte character starts
  // at offset 97. A lead byte with nothing after it counts as one byte, which keeps the position
  // within the text.
  std::size_t at = 0;
  while (at < text->size()) {
    at += (prg::IsLead(static_cast<std::uint8_t>((*text)[at])) && at + 1 < text->size()) ? 2 : 1;
    if (at >= static_cast<std::size_t>(limit - 2)) {
      // A text that reaches the threshold exactly at its own end is whole: 98 single bytes stay as
      // they are.
      if (at < text->size()) {
        text->resize(at);
        return false;
      }
      return true;
    }
  }
  return true;
}

// A value's text: strings bare, numbers converted first.
int ValueTextOf(PrgArgReader& args, int mode, std::string* text, int* kind) {
  BcdComplex number{};
  std::uint8_t expr[kPrgExprBytes];
  if (const int code = args.Value(&number, expr, kind, mode); code != 0) return code;
  if (*kind == kValueReal || *kind == kValueComplex) {
    // Conversion works on a copy of the kind. The caller gets the kind the argument had before it,
    // and Print chooses its output flag by that.
    int converted = *kind;
    if (const int code = PrgConvertValue(&number, expr, sizeof expr, &converted); code != 0) return code;
    return PrgValueText(number, expr, converted, true, text);
  }
  return PrgValueText(number, expr, *kind, true, text);
}

// An optional string argument (prompt, title, message): mode 0 for the
// input commands, 2 for Message.
int StringText(PrgArgReader& args, int mode, std::string* text) {
  int kind = 0;
  BcdComplex number{};
  std::uint8_t expr[kPrgExprBytes];
  if (const int code = args.Value(&number, expr, &kind, mode); code != 0) return code;
  // Numbers and expressions are not turned into text here; a prompt, title or message that is not
  // a string is a data type error.
  if (kind != kValueString) return prg::kDataType;
  return PrgValueText(number, expr, kind, true, text);
}

// "name?" from a reference's name as written.
std::string DefaultPrompt(const char* folder, const char* name) {
  // A name that opens with a byte from 0xE0 to 0xEB is a token and must be expanded to readable
  // text; the folder is left out then. Other names are shown as a path built from folder and name.
  if (static_cast<std::uint8_t>(name[0]) >= 0xE0 && static_cast<std::uint8_t>(name[0]) <= 0xEB) {
    std::vector<char> display(kTokLineBytes, 0);
    TokTokensToText(name, display.data(), nullptr);
    return std::string(display.data()) + "?";
  }
  char path[20];
  PrgPathText(folder, name, path);
  return std::string(path) + "?";
}

// Both strings are optional and stay untouched when absent, so callers pass them in empty. The
// closing check also runs when neither was given.
int PromptAndTitle(PrgArgReader& args, std::string* prompt, std::string* title) {
  if (args.More())
    if (const int code = StringText(args, 0, prompt); code != 0) return code;
  if (args.More())
    if (const int code = StringText(args, 0, title); code != 0) return code;
  return args.End();
}

int InputCommand(const char** cursor, bool string) {
  PrgArgReader args(cursor, 1, 3);
  PrgVarRef ref{};
  // The reference comes first because the default prompt is made from it. The dialog opens after
  // the remaining arguments have been accepted, so a faulty statement never shows one.
  if (const int code = args.Reference(&ref, kUsageStore); code != 0) return code;
  std::string prompt;
  std::string title;
  if (const int code = PromptAndTitle(args, &prompt, &title); code != 0) return code;
  // A prompt written as an empty string is treated like a missing one and gets the default too.
  if (prompt.empty()) prompt = DefaultPrompt(ref.folder, ref.name);
  // The dialog is told what to expect: 2 for InputStr, 1 for Input, and 3 for Input into a system
  // variable of class 0.
  int kind = string ? 2 : 1;
  if (!string && ref.kind == kRefSystem && PrgSystemVariableClass(PrgNameToken(ref.name)) == 0) kind = 3;
  return PrgScreenServices().RunInputDialog(title.c_str(), prompt.c_str(), ref, kind);
}

int Input(const char** cursor) { return InputCommand(cursor, false); }
int InputStr(const char** cursor) { return InputCommand(cursor, true); }

// Takes its first argument apart by hand, since a name with a parameter list is not a plain
// reference. In f(x,y),"P" the name has length 1, the parameters are the 3 bytes x,y and the rest
// starts at the comma, from where the usual argument reader takes over.
int InputFunc(const char** cursor) {
  const char* p = *cursor;
  prg::SkipBlanks(&p);
  int n = 0;
  while (p[n] != '(') {
    // The search for the parenthesis must stop at the end of the statement, or it would run on
    // into the following one.
    if (prg::TerminatorAt(p + n, prg::kScanPlain) != prg::kTermNone || n > kIoCallNameBytes) return prg::kInvalidName;
    ++n;
  }
  PrgVarRef ref{};
  if (const int code = PrgParseVarRef(p, n, &ref, kUsageExisting, false); code != 0) return code;
  if (ref.kind == kRefSystem || ref.kind == kRefSystemElement || ref.kind == kRefSystemMatrixElement)
    return prg::kReservedName;
  // The prompt is built before the folder is resolved, so it shows the name as the program wrote
  // it.
  const std::string prompt0 = DefaultPrompt(ref.folder, ref.name);
  PrgInputFunctionTarget target{};
  std::memcpy(target.folder, ref.folder, 9);
  std::memcpy(target.name, ref.name, 9);
  // Without a folder in the reference, one is resolved in place in the target; the reference
  // itself stays unchanged.
  if (target.folder[0] == 0)
    if (const int status = McsResolveWriteFolder(target.folder, target.name); status != 0)
      return PrgMcsStatusToError(status);
  const char* params = p + n + 1;
  int length = 0;
  // The list ends at the first closing parenthesis, so parameters cannot contain parentheses of
  // their own.
  while (params[length] != ')') {
    if (prg::TerminatorAt(params + length, prg::kScanPlain) != prg::kTermNone) return prg::kArgument;
    ++length;
  }
  // Points into the program text and is not terminated there, so it has to be used together with
  // the length.
  target.params = params;
  target.paramsLength = length;
  const char* rest = params + length + 1;
  prg::SkipBlanks(&rest);
  // After the parenthesis, blanks aside, a comma or the end of the statement must follow.
  if (*rest != ',' && prg::TerminatorAt(rest, prg::kScanPlain) == prg::kTermNone) return prg::kSyntax;
  *cursor = rest;
  std::string prompt;
  std::string title;
  if (*rest == ',') {
    // The reader expects to start on an argument, so the comma is stepped over first. Without a
    // comma the cursor already rests on the terminator.
    ++*cursor;
    PrgArgReader args(cursor, 0, 2);
    if (const int code = PromptAndTitle(args, &prompt, &title); code != 0) return code;
  }
  if (prompt.empty()) prompt = prompt0;
  return PrgScreenServices().RunInputFuncDialog(title.c_str(), prompt.c_str(), target);
}

int Print(const char** cursor) {
  PrgArgReader args(cursor, 1, 1);
  if (!args.More()) return prg::kSyntax;
  std::string text;
  int kind = 0;
  if (const int code = ValueTextOf(args, 2, &text, &kind); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  // Shortening is no error: the result is ignored and the shortened line is printed.
  CutText(&text, kCutLimit);
  // Numbers and strings print with flag 1, expressions and the other kinds with flag 2.
  const int flag = (kind == kValueReal || kind == kValueComplex || kind == kValueString) ? 1 : 2;
  return PrgScreenServices().OutputPrintLine(text.c_str(), flag);
}

int ClrText(const char** cursor) {
  const int code = PrgScreenServices().OutputClearText();
  // The statement is skipped even when clearing failed, so the cursor has moved on whichever code
  // is returned. DispText keeps the same order.
  PrgSkipStatement(cursor);
  return code;
}

int DispText(const char** cursor) {
  const int code = PrgScreenServices().OutputDisplay();
  PrgSkipStatement(cursor);
  return code;
}

int Message(const char** cursor) {
  PrgArgReader args(cursor, 1, 2);
  if (!args.More()) return prg::kSyntax;
  std::string text;
  std::string title;
  if (const int code = StringText(args, 2, &text); code != 0) return code;
  if (args.More())
    if (const int code = StringText(args, 2, &title); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  return PrgScreenServices().RunMessageDialog(title.c_str(), text.c_str());
}

int PrintNatural(const char** cursor) {
  PrgArgReader args(cursor, 1, 2);
  if (!args.More()) return prg::kSyntax;
  std::string text;
  std::string title;
  int kind = 0;
  // Unlike Message, the first argument may be a value of another kind than string, and unlike
  // Print the text is handed over at full length.
  if (const int code = ValueTextOf(args, 2, &text, &kind); code != 0) return code;
  if (args.More())
    if (const int code = StringText(args, 2, &title); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  return PrgScreenServices().RunNaturalDialog(title.c_str(), text.c_str());
}

int GetKey(const char** cursor) {
  std::int32_t key = 0;
  // The key is polled before the arguments are read, so the time spent on parsing cannot change
  // which key is seen.
  PrgPollKey(&key);
  PrgArgReader args(cursor, 1, 1);
  if (!args.More()) return prg::kSyntax;
  PrgVarRef ref{};
  if (const int code = args.Reference(&ref, kUsageUser); code != 0) return code;
  if (const int code = args.End(); code != 0) return code;
  return PrgStoreInteger(ref, key);
}

int GetPen(const char** cursor) {
  std::int32_t x = 0;
  std::int32_t y = 0;
  // Both coordinates come from one poll, so they belong to the same pen position.
  PrgPollPen(&x, &y);
  PrgArgReader args(cursor, 1, 2);
  if (!args.More()) return prg::kSyntax;
  PrgVarRef column{};
  if (const int code = args.Reference(&column, kUsageUser); code != 0) return code;
  // The first coordinate is stored before the second variable is even read; an error there leaves
  // the first one written.
  if (const int code = PrgStoreInteger(column, x); code != 0) return code;
  if (args.More()) {
    PrgVarRef row{};
    if (const int code = args.Reference(&row, kUsageUser); code != 0) return code;
    if (const int code = PrgStoreInteger(row, y); code != 0) return code;
  }
  return args.End();
}

int Locate(const char** cursor) {
  // Fewer than three arguments is a syntax error.
  PrgArgReader args(cursor, 3, 3, prg::kSyntax);
  std::int32_t position[2] = {};
  for (std::int32_t& p : position) {
    if (!args.More()) return prg::kSyntax;
    BcdReal value{};
    if (const int code = args.Real(&value); code != 0) return code;
    // A failed conversion hands its status back unchanged as the command's error.
    if (const BcdStatus status = BcdToInt32(value, p); status != 0) return status;
    // Positions count from 1. No upper bound is checked here.
    if (p < 1) return prg::kArgument;
  }
  if (!args.More()) return prg::kSyntax;
  std::string text;
  int kind = 0;
  if (const int code = ValueTextOf(args, 2, &text, &kind); code != 0) return code;
  if (args.More()) return prg::kArgument;
  // Once three arguments are read, a syntax error from the closing check is reported as an
  // argument error; other codes pass through.
  if (const int code = args.End(); code != 0) return code == prg::kSyntax ? prg::kArgument : code;
  CutText(&text, kCutLimit);
  return PrgOutputLocateText(position[0], position[1], text.c_str());
}

constexpr PrgNamedCommand kIoRows[] = {
    {"Input", Input},       {"InputStr", InputStr}, {"InputFunc", InputFunc}, {"Print", Print},
    {"ClrText", ClrText},   {"DispText", DispText}, {"Message", Message},     {"PrintNatural", PrintNatural},
    {"GetKey", GetKey},     {"GetPen", GetPen},     {"Locate", Locate},
};

}  // namespace

// The caller receives a pointer to a constant table it must not free. The count follows from the
// table's size, so a new command needs just its row.
int PrgIoCommandRows(const PrgNamedCommand** rows) {
  *rows = kIoRows;
  return static_cast<int>(sizeof kIoRows / sizeof kIoRows[0]);
}
