// Value text, list text, token form, expression arithmetic and item checks.

#include "backup/apps/graph/windows/graph_value_helpers.h"

#include <cstring>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/core/graph_link_defaults.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/store/mcs_records.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace {

// Turns text into numbers, list elements and token form for the graph windows, and reads or guards
// stored items. Value text is converted to tokens and evaluated to a complex number, which
// GraphRealOfComplex narrows to a real; the steps answer 0 or an error code that the caller can
// show. The sheet-name functions share one fixed form, a 16-byte list element padded with zeros,
// and fall back on the default name when an element can't be read.
constexpr int kOverflowCode = 15;

bool IsLead(unsigned char b) { return b >= 0xEC && b <= 0xEE; }

// The elements of a braced list text, split at top-level commas.
std::vector<std::string> SplitList(const std::string& text) {
  std::vector<std::string> elements;
  if (text.empty() || text[0] != '{') return elements;
  std::string current;
  int depth = 0;
  bool inString = false;
  // Only a comma at depth 0 outside a string splits, so "{1,{2,3},(4,5)}" gives "1", "{2,3}" and
  // "(4,5)". The brace that closes the list ends the scan; "{}" gives one empty element.
  for (std::size_t i = 1; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    // A lead byte and its follower are copied as a pair, so the second byte is never taken for a
    // comma, quote or bracket.
    if (IsLead(b) && i + 1 < text.size()) {
      current += text[i];
      current += text[++i];
      continue;
    }
    if (inString) {
      current += text[i];
      if (b == '"') inString = false;
      continue;
    }
    if (b == '"') inString = true;
    if (b == '(' || b == '[' || b == '{') ++depth;
    if ((b == ')' || b == ']') && depth > 0) --depth;
    if (b == '}') {
      if (depth == 0) {
        elements.push_back(current);
        return elements;
      }
      --depth;
    }
    if (b == ',' && depth == 0) {
      elements.push_back(current);
      current.clear();
      continue;
    }
    current += text[i];
  }
  elements.push_back(current);
  return elements;
}

}  // namespace

int GraphParseComplexText(const char* text, BcdComplex* number) {
  *number = BcdComplex{};
  std::vector<char> tokens(kTokLineBytes, '\0');
  if (text == nullptr || TokTextToTokens(text, tokens.data(), nullptr, nullptr) != 0) return 2;
  std::uint8_t* stored = nullptr;
  int error = 0;
  const int result = CasEvalText(tokens.data(), number, &stored, &error, 1);
  if (result == kCasEvalError) return error != 0 ? error : 2;
  // The text evaluated to an expression rather than a number: the pool is reset and the caller
  // gets code 32.
  if (result == kCasEvalExpression) {
    CasAppResetPool();
    return 32;
  }
  return error;
}

int GraphRealOfComplex(const BcdComplex& number, BcdReal* value, bool realRequired) {
  // The result is an error value until the checks have passed, so a caller that ignores the code
  // doesn't compute with an old number.
  BcdMakeError(3, *value);
  if (BcdComplexKind(number) != 1) return 17;
  // A literal beyond the real range (1E500) keeps its digits here; it is
  // no value the tables can compute with.
  if (BcdKindOf(number.re) == BcdKind::Finite && !BcdInRealRange(number.re)) return kOverflowCode;
  // Without realRequired a real that is not finite is accepted and handed on as it is.
  if (realRequired && BcdKindOf(number.re) != BcdKind::Finite) return 32;
  *value = number.re;
  return 0;
}

int GraphParseValueText(const char* text, BcdReal* value, bool realRequired) {
  // Set here as well, because a parse failure returns before GraphRealOfComplex is reached.
  BcdMakeError(3, *value);
  BcdComplex number{};
  if (const int code = GraphParseComplexText(text, &number); code != 0) return code;
  return GraphRealOfComplex(number, value, realRequired);
}

int GraphParseViewValue(const char* text, BcdReal* value) {
  const int code = GraphParseValueText(text, value, true);
  // View values report overflow under their own code, 84; other codes pass unchanged.
  return code == kOverflowCode ? 84 : code;
}

std::string GraphListElementText(const std::string& listText, int index) {
  const std::string command = "dim(" + listText + ")";
  SysHoldBreak(1);
  AppProtectXY();
  AppProtectNamePair("t", nullptr);
  CasErrorCode code = 0;
  CasNode* tree = AppEvalTextToTree(command.c_str(), AppHeapAllocate, AppHeapRelease, &code);
  // The protection and the break hold end before the tree is tested, so the early returns below
  // can't leave them in force.
  AppClearProtectedNames();
  SysHoldBreak(0);
  if (tree == nullptr) return "";
  ExpressionHandle handle;
  handle.SetTree(tree);
  const CalcString dimension = handle.ToText();
  const std::string dim = dimension.Text();
  if (dim.empty()) return "";
  // A negative index asks for the dimension itself.
  if (index < 0) return dim;
  if (index >= std::atoi(dim.c_str())) return "";
  const std::vector<std::string> elements = SplitList(listText);
  // The element is returned as written, not evaluated: index 1 of "{1,2+3,5}" gives "2+3".
  return static_cast<std::size_t>(index) < elements.size() ? elements[static_cast<std::size_t>(index)] : "";
}

CalcString& TokStringToTokenForm(CalcString& out, const CalcString& text, int* status) {
  std::vector<char> tokens(kTokLineBytes, '\0');
  const int code = TokTextToTokens(text.Text(), tokens.data(), nullptr, nullptr);
  if (status != nullptr) *status = code;
  // The tokens are built in a separate buffer before out changes, so out and text may be the same
  // object. A failed conversion leaves out empty and its code in status.
  out.InitFromText(code == 0 ? tokens.data() : "");
  return out;
}

CalcString& TokStringFromTokenForm(CalcString& out, const char* tokenText) {
  std::vector<char> text(kTokLineBytes + 1, '\0');
  // Null, empty and unconvertible token text all give an empty string, with no code to tell them
  // apart.
  if (tokenText == nullptr || tokenText[0] == '\0' || TokTokensToText(tokenText, text.data(), nullptr) != 0) {
    out.InitFromText("");
  } else {
    out.InitFromText(text.data());
  }
  return out;
}

// In these five, l is the receiver and r the argument; for subtract, divide and power the order
// changes the result.
ExpressionHandle ExprAdd(const ExpressionHandle& l, const ExpressionHandle& r) { return l.ApplyBinary(13, r); }
ExpressionHandle ExprSubtract(const ExpressionHandle& l, const ExpressionHandle& r) { return l.ApplyBinary(121, r); }
ExpressionHandle ExprMultiply(const ExpressionHandle& l, const ExpressionHandle& r) { return l.ApplyBinary(12, r); }
ExpressionHandle ExprDivide(const ExpressionHandle& l, const ExpressionHandle& r) { return l.ApplyBinary(122, r); }
ExpressionHandle ExprPower(const ExpressionHandle& l, const ExpressionHandle& r) { return l.ApplyBinary(14, r); }
ExpressionHandle ExprSqrt(const ExpressionHandle& operand) { return operand.ApplyUnary(173); }

int GraphRefuseLockedItem(const char* folder, const char* name) {
  std::uint8_t type = 0;
  McsDirEntry* entry = nullptr;
  // An item that isn't found can't be locked, so it is not refused.
  if (McsFindItem(folder, name, &type, &entry, nullptr, nullptr) != 0) return 0;
  const bool locked = entry != nullptr && (entry->Flags() & memstore::kItemFlagLocked) != 0;
  if ((type & 0x40) == 0 && !locked) return 0;
  AppShowError(47, 0);
  return 1;
}

int GraphReadMatrixReal(const char* folder, const char* name, int row, int column, BcdReal* value) {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  // Rows and columns count from 1 here and from 0 in the store. The test must come before the
  // cast, where 0 - 1 would wrap to a huge index.
  if (row < 1 || column < 1 ||
      McsLocateMatrixElement(folder, name, static_cast<std::uint32_t>(row - 1), static_cast<std::uint32_t>(column - 1),
                             &size, &data, &kind) != 0) {
    return 4;
  }
  // Only a 12-byte real element is copied; another kind becomes undefined, and the call still
  // succeeds.
  if (kind == 1 && size >= 12 && data != nullptr) {
    std::memcpy(value->bytes, data, 12);
  } else {
    BcdMakeUndefined(*value);
  }
  return 0;
}

void GraphRenameDefaultSheets(const char* oldBase) {
  if (oldBase == nullptr) return;
  for (const char* item : {"Sheet3D", "Sheet"}) {
    for (int i = 0; i < 5; ++i) {
      char stored[17] = {};
      int kind = 0;
      if (McsGetListElement("system", item, 16, static_cast<std::uint32_t>(i), &kind, stored) != 0) continue;
      const std::string expected = std::string(oldBase) + std::to_string(i + 1);
      // Only a name that is exactly the old base and its number, such as "Sheet3" for base "Sheet"
      // and i = 2, is replaced; names the user chose stay.
      if (expected != std::string(stored, strnlen(stored, 16))) continue;
      char name[16] = {};
      GraphSheetName(i + 1, name);
      McsSetListElement("system", item, 16, static_cast<std::uint32_t>(i), 5, name);
    }
  }
}

std::string GraphSheetNameIn(const char* item, int sheet) {
  char name[17] = {};
  int kind = 0;
  if (McsGetListElement("system", item, 16, static_cast<std::uint32_t>(sheet), &kind, name) != 0) {
    GraphSheetName(sheet + 1, name);
  }
  // A name may fill all 16 bytes without a NUL, so its length is bounded here.
  return std::string(name, strnlen(name, 16));
}

void GraphStoreSheetNameIn(const char* item, int sheet, const char* name) {
  char stored[16] = {};
  // At most 16 bytes are copied and the rest stay zero, so a shorter name leaves nothing of the
  // old one.
  std::memcpy(stored, name, strnlen(name, sizeof stored));
  McsSetListElement("system", item, 16, static_cast<std::uint32_t>(sheet), 5, stored);
}
