// The stored conic equation, the one-expression check and the conic's
// plot items.

#include "backup/apps/graph/conics/conic_items.h"

#include <cstring>
#include <memory>
#include <vector>

#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/view/graph_plot_item.h"
#include "backup/apps/graph/view/graph_view.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/text/calc_text.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

// Turns the text of a conic equation into plot items on a view's stack. DrawConicsEquation reads
// the stored token bytes, expands them to display text and passes that to GraphConicItemsFromText.
// There the text must pass ConicsIsOneExpression before it is spliced into engine commands: one
// conicsForm call classifies the conic, and a second one returns the equations to plot, which are
// cut from the answer list and put into token form. Errors travel back as non-zero codes, and
// DrawConicsEquation is the one that shows them.
constexpr int kItemsInvalidSyntax = 2;
constexpr int kItemsNoFunctions = 49;
// The bits under 0x700 tell the three item types apart: 0x100 for y = f(x), 0x200 for x = f(y) and
// 0x400 for parametric.
constexpr std::uint32_t kConicY = 0x1108;
constexpr std::uint32_t kConicX = 0x1208;
constexpr std::uint32_t kConicParam = 0x1409;
constexpr std::uint16_t kConicKindWord = 0x040D;
constexpr std::uint16_t kConicParamKindWord = 0x140D;

// The text from its third character on: the "y=" or "x=" of a plotting
// equation dropped (a shorter text gives the empty text).
std::string ConicsRightHandSide(const std::string& equation) {
  std::size_t i = 0;
  for (int chars = 0; chars < 2 && i < equation.size(); ++chars) {
    const auto b = static_cast<unsigned char>(equation[i]);
    // Bytes 0xEC to 0xEE lead a two-byte character, so they advance by two; a lead byte at the
    // very end counts as one. "y=2x" gives "2x".
    i += (b >= 0xEC && b <= 0xEE && i + 1 < equation.size()) ? 2 : 1;
  }
  return i < equation.size() ? equation.substr(i) : std::string();
}

// The plotting equation's right-hand side in token form, and whether the
// equation is x = f(y).
std::string ConicsTokenBody(const std::string& equation, bool* xOfY) {
  *xOfY = !equation.empty() && equation[0] == 'x';
  // Only the right-hand side is converted, since the item's flags carry the direction: "x=y^2"
  // sets *xOfY and gives the tokens of "y^2".
  CalcString tokens;
  TokStringToTokenForm(tokens, CalcString(ConicsRightHandSide(equation).c_str()));
  return tokens.Text();
}

}  // namespace

ConicsEqStatus ConicsEquationFromBytes(std::uint8_t type, const std::uint8_t* data, std::uint32_t size,
                                       std::string* text) {
  text->clear();
  if (type != kConicsEqType) return ConicsEqStatus::kNotText;
  // An item without data counts as found with an empty text; ConicsIsOneExpression later refuses
  // the empty text.
  if (data == nullptr || size == 0) return ConicsEqStatus::kFound;
  // The search is bounded by size, so data without a NUL is not read past its end.
  const void* nul = std::memchr(data, 0, size);
  const std::size_t length = nul != nullptr ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(nul) - data) : size;
  text->assign(reinterpret_cast<const char*>(data), length);
  return ConicsEqStatus::kFound;
}

ConicsEqStatus ConicsReadEquation(std::string* text) {
  text->clear();
  if (GraphItemExists("system", kConicsEqName) == 0) return ConicsEqStatus::kMissing;
  std::uint32_t size = 0;
  const std::uint8_t* data = GraphItemData("system", kConicsEqName, &size);
  return ConicsEquationFromBytes(GraphItemType("system", kConicsEqName), data, size, text);
}

bool ConicsIsOneExpression(const std::string& text) {
  if (text.empty()) return false;
  std::vector<char> tokens(kTokLineBytes, '\0');
  if (TokTextToTokens(text.c_str(), tokens.data(), nullptr, nullptr) != 0) return false;
  // The tokeniser closes brackets left open; a close without its open, a
  // comma between arguments of the command around the text, a statement
  // separator or a store arrow would change that command.
  int depth = 0;
  bool inString = false;
  for (const char* p = tokens.data(); *p != '\0'; ++p) {
    const auto b = static_cast<unsigned char>(*p);
    // Brackets, commas and separators inside a string literal are plain characters and must not be
    // counted.
    if (inString) {
      if (b == '"') inString = false;
      continue;
    }
    // A byte from 0xE0 up leads a two-byte token. Its second byte is skipped because it may have
    // the same value as a bracket or comma.
    if (b >= 0xE0) {
      if (b == 0xE0 && static_cast<unsigned char>(p[1]) == 0x09) return false;  // store arrow
      // A lead byte with nothing after it is refused; stepping over its second byte would jump
      // past the terminator.
      if (p[1] == '\0') return false;
      ++p;
      continue;
    }
    switch (b) {
      case '"': inString = true; break;
      case '(': case '[': case '{': ++depth; break;
      case ')': case ']': case '}':
        // Checking at each close matters, not just the final count: "a)+(b" balances in total, yet
        // spliced in it would give "conicsForm(a)+(b,0)".
        if (--depth < 0) return false;
        break;
      case ',':
        // "x,y" would add an argument to the surrounding command, while the comma in "{1,2}"
        // belongs to the list.
        if (depth == 0) return false;
        break;
      case ':': case '\r': case '\n': case 0x01: case 0x02:
        return false;
      default: break;
    }
  }
  return depth == 0 && !inString;
}

ExpressionHandle ConicsEvaluate(const std::string& text, ConicsProtect protect, int* code) {
  // Names are protected only around this one evaluation. The protection is lifted straight after
  // it, before the outcome is looked at, so a failure does not leave names protected.
  if (protect == ConicsProtect::kXY) AppProtectXY();
  if (protect == ConicsProtect::kT) AppProtectNamePair("t", nullptr);
  CasErrorCode c = 0;
  CasNode* tree = AppEvalTextToTree(text.c_str(), AppHeapAllocate, AppHeapRelease, &c);
  if (protect != ConicsProtect::kNone) AppClearProtectedNames();
  ExpressionHandle handle;
  if (tree != nullptr && c == 0) {
    handle.SetTree(tree);
  } else if (tree != nullptr) {
    // A tree that comes with an error code does not go into the handle, so it has to be freed
    // here.
    AppFreeTree(tree, AppHeapRelease);
  }
  *code = tree == nullptr && c == 0 ? kItemsInvalidSyntax : static_cast<int>(c);
  // A missing tree without a code was turned into 2 above, so an empty handle comes with a
  // non-zero code.
  return handle;
}

std::string ConicsText(const ExpressionHandle& handle) {
  // A failed conversion also gives the empty text, which is why callers test for emptiness as well
  // as for the code.
  if (handle.Tree() == nullptr) return {};
  CasErrorCode code = 0;
  const CalcString text = handle.ToText(&code);
  return code == 0 ? text.Text() : std::string();
}

int GraphConicItemsFromText(GraphView& view, const std::string& text, int* kindOut) {
  if (kindOut != nullptr) *kindOut = 0;
  if (!ConicsIsOneExpression(text)) return kItemsInvalidSyntax;
  int code = 0;
  const std::string answer = ConicsText(ConicsEvaluate("conicsForm(" + text + ",0)", ConicsProtect::kNone, &code));
  if (code != 0) return code;
  // The answer list holds the six coefficients at indices 0 to 5, the kind at 6 and the relation
  // text at 7.
  const int kind = TxtParseInt(GraphListElementText(answer, 6).c_str());
  // Set before the range check, so the caller learns the kind even when it is refused.
  if (kindOut != nullptr) *kindOut = kind;
  if (kind < kConicFirstDrawable || kind > kConicLastKind) return kItemsInvalidSyntax;
  const std::string relation = GraphListElementText(answer, 7);
  const std::string coefficients =
      ConicsText(ConicsEvaluate("subList(" + answer + ",1,6)", ConicsProtect::kXY, &code));
  if (code != 0) return code;
  if (coefficients.empty()) return kItemsInvalidSyntax;
  // The engine's answer memory is put back to a plain number before the
  // drawing form is asked for.
  ConicsEvaluate("1+2", ConicsProtect::kNone, &code);
  // The drawing form's number is the kind plus 17, so kinds 2 to 17 ask for forms 19 to 34. t
  // stays symbolic because some of these forms are parametric.
  const std::string drawing = ConicsText(
      ConicsEvaluate("conicsForm(" + coefficients + "," + std::to_string(kind + 17) + ")", ConicsProtect::kT, &code));
  if (code != 0) return code;
  if (drawing.empty()) return kItemsInvalidSyntax;

  bool xOfY = false;
  const std::string first = ConicsTokenBody(GraphListElementText(drawing, 0), &xOfY);
  auto make = [&](const std::string& body, bool x) {
    auto item = GraphPlotItem::FromText(x ? kConicX : kConicY, body.c_str(), 0, 0);
    // The type bits are cleared and set again so that the item ends up with exactly one of them.
    item->flags = (item->flags & ~std::uint32_t{0x700}) | (x ? kConicX : kConicY);
    item->kindWord = kConicKindWord;
    item->number = kind;
    item->caption = relation;
    return item;
  };
  // For these kinds the two list elements are the two halves of one parametric curve, so they
  // share a single item and the direction flag is not needed.
  if (kind >= 6 && kind <= 13) {
    bool unused = false;
    const std::string second = ConicsTokenBody(GraphListElementText(drawing, 1), &unused);
    auto item = GraphPlotItem::FromTexts(kConicParam, first.c_str(), second.c_str(), 0, 0);
    item->flags |= kConicParam;
    item->kindWord = kConicParamKindWord;
    item->number = kind;
    item->caption = relation;
    view.PushItem(std::move(item));
    return 0;
  }
  view.PushItem(make(first, xOfY));
  // The last kind is a pair of lines. Each line gets its own item and its own direction, as one
  // may be x = f(y) while the other is y = f(x).
  if (kind == kConicLastKind) {
    bool secondX = false;
    const std::string second = ConicsTokenBody(GraphListElementText(drawing, 1), &secondX);
    view.PushItem(make(second, secondX));
  }
  return 0;
}

int ConicsFindItem(GraphView& view) {
  for (int i = 0; i < view.ItemCount(); ++i) {
    if ((view.Item(i).flags & kItemConic) != 0) return i;
  }
  return -1;
}

int GraphView::DrawConicsEquation() {
  ClearItems();
  std::string stored;
  const ConicsEqStatus status = ConicsReadEquation(&stored);
  if (status == ConicsEqStatus::kMissing) {
    owner_.ShowError(kItemsNoFunctions);
    return 1;
  }
  std::vector<char> shown(kTokLineBytes, '\0');
  // The length test must come before the expansion: stored tokens of kTokLineBytes or more are
  // refused without being expanded.
  if (status != ConicsEqStatus::kFound || stored.size() >= kTokLineBytes ||
      TokTokensToText(stored.c_str(), shown.data(), nullptr) != 0) {
    owner_.ShowError(kItemsInvalidSyntax);
    return 1;
  }
  if (const int code = GraphConicItemsFromText(*this, shown.data()); code != 0) {
    ClearItems();
    owner_.ShowError(code);
    return 1;
  }
  return Redraw(true);
}
