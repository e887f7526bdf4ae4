#include "tools/casline/casline_session.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "backup/apps/statistics/calc/handlers/stat_handlers.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/service/cas_command.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/number_text/txt_complex_format.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/program/prg_core_start.h"
#include "backup/program/prg_value.h"
#include "backup/core/core_startup.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/variables/mcs_var_name.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "tools/casline/casline_text.h"

namespace casline {

namespace {

constexpr int kLanguageEnglish = 0;
constexpr int kMessageErrorPrefix = 341;

// Messages of the tokeniser's codes (the numbers the applications show).
struct TokMessage {
  int code;
  int message;
};
constexpr TokMessage kTokMessages[] = {
    {2, 345}, {7, 356}, {8, 348}, {34, 397}, {35, 361}, {36, 396},
    {37, 389}, {38, 399}, {39, 398}, {40, 354}, {45, 346}, {110, 422},
};

std::string Message(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

std::string TokenErrorText(int code) {
  for (const TokMessage& row : kTokMessages)
    if (row.code == code) return Message(kMessageErrorPrefix) + Message(row.message);
  return Message(kMessageErrorPrefix) + "Invalid Syntax";
}

// Codes whose text the engine leaves to the applications, with the messages
// the applications show for them; without these a user would read
// "Internal Error" for an ordinary mistake.
constexpr TokMessage kApplicationMessages[] = {
    {8, 348},  {32, 366}, {33, 367}, {35, 361}, {38, 399}, {39, 398},
    {47, 357}, {58, 380}, {68, 390}, {69, 391}, {75, 401},
};

// The engine's text of a code that ended a command. Codes that carry their
// own text read as result words there; here they are failures all the same.
std::string EngineErrorText(int code) {
  const std::string prefix = Message(kMessageErrorPrefix);
  for (const TokMessage& row : kApplicationMessages)
    if (row.code == code) return prefix + Message(row.message);
  std::vector<char> text(kCasOutputBufferBytes, 0);
  const CasErrorCode raised = cas::RunGuarded([&] { CasErrorText(text.data(), static_cast<CasErrorCode>(code)); });
  if (raised != kCasOk) return prefix + "code " + std::to_string(code);
  const std::string message = text.data();
  return message.compare(0, prefix.size(), prefix) == 0 ? message : prefix + message;
}

bool IsZero(const BcdReal& x) {
  static const BcdReal zero{};
  return std::memcmp(&x, &zero, sizeof x) == 0;
}

// The tokeniser marks a store arrow with byte 2 before its token; the
// engine reads a command only up to that byte, and the application stores
// the value under the name after the arrow.
constexpr char kStoreMark[] = "\x02\xE0\x09";

// Splits token text at its store arrow: *command is the part before it,
// *target the name after it (empty when there is no arrow). False when the
// arrow has nothing after it or a second arrow follows.
bool SplitStore(const std::string& tokens, std::string* command, std::string* target) {
  const std::size_t at = tokens.find(kStoreMark);
  *command = tokens.substr(0, at);
  target->clear();
  if (at == std::string::npos) return true;
  *target = tokens.substr(at + 3);
  return !target->empty() && target->find('\x02') == std::string::npos;
}

// Writes the result as an expression variable; 0 or an engine code.
int StoreResult(const std::string& target, int result, const BcdComplex& number, std::vector<std::uint8_t>& stored) {
  std::string name = target;
  if (const int code = McsCheckVarName(name.data()); code != 0) return code;
  if (result == kCasCommandNumber) {
    const CasErrorCode code = cas::RunGuarded([&] {
      // TRUE, FALSE, the infinities and Undefined come back as special
      // decimal values: they are stored as the words they stand for.
      CasErrorCode special = kCasOk;
      CasNode* tree = CasNodeFromBcd(number.re, &special);
      if (tree == nullptr) CasRaiseError(special);
      if (!IsZero(number.im)) tree = CasNewBinary(kOpComplex, tree, CasNewRealLeaf(number.im));
      const std::uint16_t size = CasStoredExprSize(tree);
      if (size > stored.size()) CasRaiseError(kCasErrMemory);
      CasWriteStoredExpr(&tree, stored.data(), size);
      CasFreeTree(tree);
    });
    if (code != kCasOk) return code;
  }
  return CasStoreExprVariable(stored.data(), name.c_str(), CasReadStoredExprSize(stored.data()));
}


std::string NumberText(const BcdComplex& number) {
  char text[64] = {};
  if (IsZero(number.im))
    TxtFormatReal(number.re, text);
  else
    TxtFormatComplex(number, text);
  return text;
}

}  // namespace

Session::~Session() {
  if (started_) SysStopCore();
}

bool Session::Start(const Options& options) {
  if (SysStartCore(kLanguageEnglish) == 0) return false;
  PrgStartProgramCore();
  StatStartProgramCommands();
  if (MathEditorInstall() == 0) {
    std::fprintf(stderr, "casline: the math editor was refused\n");
    SysStopCore();
    return false;
  }
  started_ = true;
  SetModes(options);
  return true;
}

void Session::SetModes(const Options& options) {
  approximate_ = options.decimalMode == 1;
  assistant_ = options.assistant;
  CasSetAngleMode(options.angleUnit);
  CasSetComplexMode(options.complexMode);
  CasSetDecimalMode(options.decimalMode);
  if (options.assistant) {
    CasEnableAssistMode();
    CasSetAssistMode(1);
  } else {
    CasSetAssistMode(0);
    CasDisableAssistMode();
  }
}

ShownLine Session::Run(std::string line, bool raw) {
  ShownLine shown;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.find_first_not_of(" \t") == std::string::npos) return shown;
  const LineResult result = Evaluate(line);
  shown.evaluated = true;
  shown.ok = result.ok;
  shown.text = raw ? CalcTextToRaw(result.calcText) : CalcTextToDisplay(result.calcText);
  return shown;
}

LineResult Session::Evaluate(const std::string& line) {
  LineResult out;
  std::string calcText;
  std::string detail;
  if (!LineToCalcText(line, &calcText, &detail)) {
    out.calcText = TokenErrorText(memstore::kTokErrSyntax);
    return out;
  }
  std::vector<char> tokens(kTokLineBytes, 0);
  int length = 0;
  if (const int code = TokTextToTokens(calcText.c_str(), tokens.data(), &length, nullptr); code != 0) {
    out.calcText = TokenErrorText(code);
    return out;
  }

  std::string command;
  std::string target;
  if (!SplitStore(std::string(tokens.data(), static_cast<std::size_t>(length)), &command, &target) || command.empty()) {
    out.calcText = TokenErrorText(memstore::kTokErrSyntax);
    return out;
  }

  CasAppResetPool();
  CasResetCommandState();
  BcdComplex number{};
  // The answer holds what a statement's answer holds, as in Main and the
  // program lines: an Assistant result written out in full (the cofactor
  // sums of a 5x5 determinant) passes the 3072 bytes of an expression slot.
  std::vector<std::uint8_t> stored(kPrgAnswerBytes, 0);
  int error = 0;
  const int result = CasRunCommandText(command.data(), static_cast<int>(command.size()), &number, stored.data(), &error, approximate_ ? 1 : 0,
                                       static_cast<std::uint16_t>(stored.size()));
  if (result == kCasCommandError) {
    out.calcText = EngineErrorText(error);
    return out;
  }
  if (!target.empty()) {
    if (const int code = StoreResult(target, result, number, stored); code != 0) {
      CasAppResetPool();
      const bool badName = code == memstore::kTokErrReservedName || code == memstore::kTokErrInvalidName ||
                           code == memstore::kTokErrNameTooLong;
      out.calcText = badName ? TokenErrorText(code) : EngineErrorText(code);
      return out;
    }
  }
  // The answer is kept as text, which "ans" reads back on a later line.
  // A number's text holds every digit; the reals of a list or matrix are
  // shown to fewer, so the answer prints them again in full: read back
  // from the shown digits, ans[1]-1/3 after {1/3,2/3} was -3.3E-11.
  std::string answer;
  if (result == kCasCommandNumber) {
    out.calcText = NumberText(number);
    answer = out.calcText;
  } else {
    std::vector<char> text(kCasOutputBufferBytes, 0);
    std::vector<char> full(kCasOutputBufferBytes, 0);
    const CasErrorCode code = cas::RunGuarded([&] {
      CasNode* tree = CasReadStoredExpr(stored.data(), static_cast<std::uint32_t>(stored.size()));
      CasNode* kept = CasCopyTree(tree);
      // ans reads the answer back as typed text: a quote or backslash inside
      // a string keeps its escape there, or the string ends early.
      AppFixStringEscapes(kept, 1);
      CasPrintResult(&tree, text.data(), assistant_ ? 0 : 1);
      CasFreeTree(tree);
      {
        AppPlainNumberScope plain(true);
        CasPrintResult(&kept, full.data(), assistant_ ? 0 : 1);
      }
      CasFreeTree(kept);
    });
    if (code != kCasOk) {
      CasAppResetPool();
      out.calcText = EngineErrorText(code);
      return out;
    }
    out.calcText = text.data();
    answer = full.data();
  }
  CasStoreAnswerText(answer.c_str());
  out.ok = true;
  return out;
}

}  // namespace casline
