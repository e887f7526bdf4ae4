// Call forms: a name applied to an argument list runs the user function or
// program of that name. A function defined by an expression is expanded:
// its body is parsed, the arguments go in as held copies and the result is
// evaluated; the function's key stays protected meanwhile, so a function
// that reaches itself through others is left unexpanded instead of looping.
// A program runs with the arguments as a stored expression and an empty
// protected-names table, and gets the caller's table back afterwards.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/eval/cas_degree_mode.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/eval/cas_program_services.h"
#include "backup/algebra/kernel/nodes/cas_search.h"
#include "backup/algebra/kernel/stored/cas_stored_expr.h"
#include "backup/algebra/kernel/nodes/cas_substitute.h"
#include "backup/algebra/kernel/eval/cas_symbols.h"
#include "backup/algebra/kernel/eval/cas_symbols_internal.h"
#include "backup/algebra/simplify/cas_holds.h"
#include "backup/algebra/simplify/operators/cas_operators.h"
#include "backup/memstore/variables/mcs_local_frames.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/memstore/program/prg_item_header.h"

using cas::OperandsOf;

namespace {

using cas::kProgramBufferBytes;

void CopyCut(char* destination, std::size_t capacity, const char* source, std::size_t length) {
  const std::size_t n = std::min(length, capacity - 1);
  std::memcpy(destination, source, n);
  destination[n] = '\0';
}

// The parameter names of a function item: comma-separated, a byte of 0xE0
// or above leading a two-byte character (whose trail may be any byte).
std::vector<std::string> ParameterNames(const char* text) {
  std::vector<std::string> names;
  std::string current;
  const auto* p = reinterpret_cast<const unsigned char*>(text != nullptr ? text : "");
  for (; *p != 0; ++p) {
    if (*p >= 0xE0 && p[1] != 0) {
      current += static_cast<char>(*p);
      current += static_cast<char>(*++p);
    } else if (*p == ',') {
      names.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(*p);
    }
  }
  if (!current.empty() || !names.empty()) names.push_back(current);
  return names;
}

// Pops the local-variable level a function call opened, also when a raise
// unwinds through the call.
class LocalLevel {
 public:
  LocalLevel() = default;
  LocalLevel(const LocalLevel&) = delete;
  LocalLevel& operator=(const LocalLevel&) = delete;
  int Open(char (&folder)[9]) {
    int previousDepth = memstore::LocalDepth();
    const int status = McsPushLocalFrame(folder, &previousDepth, nullptr);
    // A level whose folder could not be found was counted all the same:
    // take it back, so that a refused call leaves no level behind.
    if (status != 0 && status != kLocalLevelsFull) memstore::SetLocalDepth(previousDepth);
    open_ = status == 0;
    return status;
  }
  void Close() {
    if (open_) McsPopLocalFrame(0);
    open_ = false;
  }
  ~LocalLevel() { Close(); }

 private:
  bool open_ = false;
};

// Gives the caller's protected names back after a program run.
class ProtectedNamesSwap {
 public:
  ProtectedNamesSwap() : saved_(cas::SaveAndClearProtectedNames()) {}
  ~ProtectedNamesSwap() { cas::RestoreProtectedNames(saved_); }
  ProtectedNamesSwap(const ProtectedNamesSwap&) = delete;
  ProtectedNamesSwap& operator=(const ProtectedNamesSwap&) = delete;

 private:
  cas::ProtectedNamesSnapshot saved_;
};

CasNode* ExpandFunction(const char* name, const char* parameterText, const char* bodyText, CasNode* call,
                        CasNode* arguments, const char* key) {
  if (CasIsKeyProtected(key)) {
    CasFreeTree(arguments);
    call->flags |= kCasFlagFinal;
    return call;
  }
  if (CasIsAssistMode()) {
    CasFreeTree(arguments);
    return call;
  }
  // The item's texts live in the store, which moves when the local level
  // is opened: keep copies.
  const std::vector<std::string> parameterTexts = ParameterNames(parameterText);
  const std::string body = bodyText != nullptr ? bodyText : "";
  CasFreeTree(call);
  if (OperandsOf(arguments).size() != parameterTexts.size()) {
    CasFreeTree(arguments);
    return CasNewErrorNode(kCasErrArgumentCount);
  }
  // The arguments are evaluated before the key is protected and substituted
  // evaluated: a call of the function inside its own argument, f(f(2)), is
  // then an ordinary value (4), not a call that the recursion guard would
  // leave unexpanded or the self-reference test take for a cycle.
  arguments = CasEvaluate(arguments);
  if (arguments != nullptr && arguments->opcode == kOpError) return arguments;

  CasProtectKey(key);
  std::vector<CasNode*> parameters;
  for (const std::string& text : parameterTexts) parameters.push_back(CasNewNameLeaf(text.c_str()));

  auto finish = [&](CasNode* result) {
    for (CasNode* parameter : parameters) CasFreeTree(parameter);
    CasFreeTree(arguments);
    CasUnprotectKey(key);
    return result;
  };

  const std::vector<const CasNode*> values = OperandsOf(arguments);
  if (values.size() != parameters.size()) return finish(CasNewErrorNode(kCasErrArgumentCount));

  CasNode* tree = nullptr;
  {
    char folder[9] = {};
    LocalLevel level;
    if (const int status = level.Open(folder); status != 0)
      return finish(CasNewErrorNode(cas::CurrentProgramServices().mcsStatusToError(status)));
    for (std::size_t i = 0; i < parameters.size(); ++i)
      if (!CasTreeContains(parameters[i], values[i])) CasStoreTreeInFolder(values[i], parameters[i], folder);
    int position = 0;
    CasErrorCode code = kCasOk;
    tree = CasParseInput(body.c_str(), &position, &code);
    level.Close();
    if (tree == nullptr) return finish(CasNewErrorNode(code != kCasOk ? code : static_cast<CasErrorCode>(kCasErrSyntax)));
  }

  if (CasGetAngleMode() == 0) tree = CasApplyDegreeMode(tree);
  if (CasTreeHasOpcode(tree, kOpReal) && !CasDecimalCommand()) tree = CasRealsToRationals(tree);
  // A body that names its own function is a cycle; the arguments are
  // values and may name it freely, so the body is tested before they go in.
  CasNode* self = CasNewNameLeaf(name);
  const bool circular = CasTreeContains(self, tree) != 0;
  CasFreeTree(self);
  if (circular) {
    CasFreeTree(tree);
    return finish(CasNewErrorNode(kCasErrCircularReference));
  }
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    CasNode* held = CasNewUnary(kOpInert, CasCopyTree(values[i]));
    CasReplaceSubtree(&tree, parameters[i], held);
    CasFreeTree(held);
  }
  tree = CasEvaluate(CasReleaseHolds(tree));
  if (tree != nullptr) tree->flags |= kCasFlagFinal;
  return finish(tree);
}

CasNode* RunProgram(const char* folder, const char* name, CasNode* call, CasNode* arguments) {
  CasFreeTree(call);
  arguments = CasEvaluate(arguments);
  // A list too large for the exchange buffer is refused before anything
  // is written, instead of running past the buffer.
  const std::uint16_t size = CasStoredExprSize(arguments);
  if (size > kProgramBufferBytes) {
    CasFreeTree(arguments);
    return CasNewErrorNode(kCasErrMemory);
  }
  std::vector<std::uint8_t> buffer(kProgramBufferBytes);
  CasWriteStoredExpr(&arguments, buffer.data(), size);
  CasFreeTree(arguments);

  int status = 0;
  {
    ProtectedNamesSwap swap;
    status = cas::CurrentProgramServices().runFromExpression(folder, name, buffer.data());
  }
  if (status != 0) return CasNewErrorNode(static_cast<CasErrorCode>(status));
  CasNode* result = CasReadStoredExpr(buffer.data(), kProgramBufferBytes);
  if (result != nullptr) result->flags |= kCasFlagFinal;
  return result;
}

}  // namespace

CasErrorCode CasSplitCallName(const CasNode* nameOperand, CasCallName* out) {
  if (out == nullptr) CasRaiseError(kCasErrInternal);
  *out = CasCallName{};
  if (nameOperand == nullptr) return kCasErrArgumentType;
  switch (nameOperand->opcode) {
    case kOpQualifiedName: {
      const char* text = nameOperand->u.text != nullptr ? nameOperand->u.text : "";
      const char* slash = std::strchr(text, '\\');
      if (slash == nullptr) {
        CopyCut(out->name, sizeof out->name, text, std::strlen(text));
      } else {
        CopyCut(out->folder, sizeof out->folder, text, static_cast<std::size_t>(slash - text));
        CopyCut(out->name, sizeof out->name, slash + 1, std::strlen(slash + 1));
      }
      break;
    }
    case kOpName:
    case kOpDerivative1:
    case kOpDerivative2:
    case kOpDerivative3: {
      const std::string printed = cas::PrintedKey(nameOperand);
      CopyCut(out->name, sizeof out->name, printed.c_str(), printed.size());
      break;
    }
    default:
      return kCasErrArgumentType;
  }
  std::string key = out->folder[0] != '\0' ? std::string(out->folder) + "$" + out->name : std::string(out->name);
  CopyCut(out->key, sizeof out->key, key.c_str(), key.size());
  return kCasOk;
}

CasNode* CasEvaluateCall(CasNode* call) {
  if (call == nullptr || call->opcode != kOpCall) CasRaiseError(kCasErrInternal);
  const CasNode* nameOperand = call->u.links.first;
  CasNode* arguments = call->u.links.cells != nullptr ? call->u.links.cells->operand : nullptr;
  if (CasIsApproxArith()) {
    call->flags |= kCasFlagFinal;
    if (nameOperand != nullptr) call->u.links.first->flags |= kCasFlagFinal;
    if (arguments != nullptr) arguments->flags |= kCasFlagFinal;
    return call;
  }
  CasPollBreak();
  CasCallName parts;
  if (const CasErrorCode code = CasSplitCallName(nameOperand, &parts); code != kCasOk)
    return CasReplaceByError(call, code);
  return CasCallUserFunction(parts.folder, parts.name, call, CasCopyTree(arguments), parts.key);
}

CasNode* CasCallUserFunction(const char* folder, const char* name, CasNode* call, CasNode* arguments,
                             const char* key) {
  if (!cas::StoreIsOpen()) {
    CasFreeTree(arguments);
    return call;
  }
  char folderBytes[9] = {};
  char nameBytes[9] = {};
  CopyCut(folderBytes, sizeof folderBytes, folder != nullptr ? folder : "", std::strlen(folder != nullptr ? folder : ""));
  CopyCut(nameBytes, sizeof nameBytes, name != nullptr ? name : "", std::strlen(name != nullptr ? name : ""));
  McsResolveReadFolder(folderBytes, nameBytes);
  folderBytes[8] = '\0';

  const char* parameterText = nullptr;
  const char* bodyText = nullptr;
  int kind = -1;
  const int status = TokFunctionKind(folderBytes, nameBytes, &parameterText, &bodyText, &kind);
  if (status == 4) {
    CasFreeTree(arguments);
    return call;
  }
  if (status != 0) {
    CasFreeTree(arguments);
    return CasReplaceByError(call, kCasErrNotFunctionName);
  }
  if (kind == memstore::kProgramKindExpression)
    return ExpandFunction(name != nullptr ? name : "", parameterText, bodyText, call, arguments,
                          key != nullptr ? key : "");
  return RunProgram(folderBytes, nameBytes, call, arguments);
}
