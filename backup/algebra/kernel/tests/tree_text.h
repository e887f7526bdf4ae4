/*
 * Reads prefix text by recursive descent and prints trees back by a matching walk. Tree hands its
 * string to a Parser, whose Item calls itself for each operand and then builds a node from the
 * head's opcode, or makes a leaf from a single token. OpcodeOf and HeadOf translate between heads
 * and opcodes, both falling back on the engine's opcode list. Malformed structure and unknown
 * heads throw std::invalid_argument, so a mistyped case stops instead of giving a different tree.
 */
#pragma once
// Test helpers: expression trees from a small prefix notation and back, so
// that cases read as one line each and results compare as text.
//
//   atoms:  12  -7/2 (a fraction node as written)  r2.5 (a real)
//           x  abc (names)  "text" (a string)  q:main\x (a qualified name)
//           pi  e  i (the complex number (0,1))  err16  inf0 inf1 inf-1
//   nodes:  (+ a b ...) sum   (* a b ...) product   (^ a b) power
//           (neg a) (- a b) (/ a b) (sqrt a) (c re im) complex
//           (list ...) (mat (row ...) ...) (= a b) (< a b)
//           (#N a ...) any opcode by number, (name a ...) any opcode by its
//           printed name (sin, diff, with ...).
// Nodes are built raw (flags 0) with the constant flag recomputed, as the
// parser leaves them; numbers carry final and constant.

#include <cctype>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/tests/number_nodes.h"

namespace treetext {

// Several spellings may share an opcode: "mat" and "row" are both kOpMatrix, so (mat (row 1 2)) is
// a matrix inside a matrix and prints as (mat (mat 1 2)).
inline const std::map<std::string, std::uint8_t>& Symbols() {
  static const std::map<std::string, std::uint8_t> symbols = {
      {"+", kOpSum},        {"*", kOpProduct},     {"^", kOpPower},      {"neg", kOpNegate},
      {"-", kOpSubtract},   {"/", kOpDivide},      {"sqrt", kOpSqrt},    {"c", kOpComplex},
      {"list", kOpList},    {"mat", kOpMatrix},    {"row", kOpMatrix},   {"=", kOpEqual},
      {"<", kOpLess},       {">", kOpGreater},     {"<=", kOpLessEqual}, {">=", kOpGreaterEqual},
      {"!=", kOpNotEqual},  {"and", kOpAnd},       {"or", kOpOr},        {"xor", kOpXor},
      {"with", kOpWith},    {"asin", kOpAsin},     {"acos", kOpAcos},    {"atan", kOpAtan},
      {"integral", kOpIntegral}, {"sumsign", kOpSumSign}, {"prodsign", kOpProductSign},
      {"call", kOpCall},    {"inertpow", kOpInertPower}, {"frac", kOpFraction},
      {"inf", kOpInfinity}, {"inert", kOpInert},   {"fixed", kOpInertFixed}, {"times", kOpInertTimes},
      {"heavy", kOpHeavy},  {"protect", kOpProtect},
  };
  return symbols;
}

inline std::uint8_t OpcodeOf(const std::string& head) {
  // The number is cut to one byte, so it has to lie in 0 to 255: #300 would become 44. A lone "#"
  // goes on to the name lookups.
  if (head.size() > 1 && head[0] == '#') return static_cast<std::uint8_t>(std::stoi(head.substr(1)));
  // Asked first, so that a spelling in the table wins over a function or printed name that reads
  // the same.
  if (auto it = Symbols().find(head); it != Symbols().end()) return it->second;
  if (std::uint8_t op = CasLookupFunctionName(head.c_str()); op != 0) return op;
// Expands to one comparison for each entry of the opcode list, and the first match in list order
// returns. The cast keeps the comparison well formed where an entry's text is a plain nullptr.
#define TREETEXT_NAME(enumerator, code, text, owner, state) \
  if (text != nullptr && head == static_cast<const char*>(text)) return code;
  CAS_OPCODE_LIST(TREETEXT_NAME)
#undef TREETEXT_NAME
  throw std::invalid_argument("unknown head " + head);
}

class Parser {
 public:
  explicit Parser(const std::string& text) : text_(text) {}

  CasNode* Parse() {
    CasNode* node = Item();
    Skip();
    // One text holds exactly one tree: "a b" or a surplus ")" throws here.
    if (pos_ != text_.size()) throw std::invalid_argument("trailing text in " + text_);
    return node;
  }

 private:
  void Skip() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
  }

  // A quoted token runs to the next quote, spaces and parentheses included, and keeps both quotes
  // so that Atom can tell it from a name. There is no escape for a quote inside it.
  std::string Token() {
    Skip();
    const std::size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '"') {
      ++pos_;
      while (pos_ < text_.size() && text_[pos_] != '"') ++pos_;
      // Steps over the closing quote. If that is absent, the position ends one past the size,
      // which Parse reports as trailing text and Item as an unclosed parenthesis.
      ++pos_;
      return text_.substr(start, pos_ - start);
    }
    while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])) && text_[pos_] != '(' &&
           text_[pos_] != ')')
      ++pos_;
    // Reached at the end of the text or where a parenthesis stands in place of a token, as in
    // "()", which has no head.
    if (start == pos_) throw std::invalid_argument("expected a token in " + text_);
    return text_.substr(start, pos_ - start);
  }

  // In (+ 1 (* 2 x)) the head is "+", the loop reads 1, then calls itself for the product, and
  // stops at the ")" that belongs to the sum.
  CasNode* Item() {
    Skip();
    if (pos_ < text_.size() && text_[pos_] == '(') {
      ++pos_;
      const std::string head = Token();
      std::vector<CasNode*> operands;
      for (;;) {
        Skip();
        if (pos_ >= text_.size()) throw std::invalid_argument("unclosed ( in " + text_);
        if (text_[pos_] == ')') break;
        operands.push_back(Item());
      }
      ++pos_;
      return Build(OpcodeOf(head), operands);
    }
    return Atom(Token());
  }

  // The first operand hangs on the node itself and the others on a linked list of cells: (+ a b c)
  // has first = a and cells b, c. With one operand the list is null, with none both links are.
  static CasNode* Build(std::uint8_t opcode, const std::vector<CasNode*>& operands) {
    CasNode* node = CasNewNode(opcode, static_cast<std::uint16_t>(operands.size()));
    node->u.links.first = nullptr;
    node->u.links.cells = nullptr;
    if (!operands.empty()) node->u.links.first = operands[0];
    // Points at the link to fill next, at first the node's own and then the last cell's, so that
    // cells are appended in operand order.
    CasOperandCell** tail = &node->u.links.cells;
    for (std::size_t i = 1; i < operands.size(); ++i) {
      auto* cell = static_cast<CasOperandCell*>(CasAlloc(sizeof(CasOperandCell)));
      cell->operand = operands[i];
      cell->next = nullptr;
      *tail = cell;
      tail = &cell->next;
    }
    // Runs after the operands are linked, because whether the node is constant depends on them.
    CasUpdateConstFlag(node);
    if (opcode == kOpFraction) node->flags |= kCasFlagFinal;
    return node;
  }

  // The order of the tests decides what can be a name: whatever no earlier test claims becomes
  // one, so a variable called e, i or pi cannot be written this way.
  static CasNode* Atom(const std::string& token) {
    const char c = token[0];
    // An "r" marks a real only before a digit or a minus, so "r" and "rate" stay names while "r2"
    // is a number.
    const bool real = c == 'r' && token.size() > 1 &&
                      (std::isdigit(static_cast<unsigned char>(token[1])) || token[1] == '-');
    if (std::isdigit(static_cast<unsigned char>(c)) || (c == '-' && token.size() > 1) || real)
      return numtest::Node(token);
    if (token.rfind("err", 0) == 0 && token.size() > 3 && std::isdigit(static_cast<unsigned char>(token[3])))
      return numtest::Node(token);
    if (token == "inf0" || token == "inf1" || token == "inf-1") return numtest::Node(token);
    if (token == "pi") return CasNewPi();
    if (token == "e") return CasNewE();
    if (token == "i") return CasNewImagUnit();
    if (c == '"') return CasNewStringLeafRaw(token.substr(1, token.size() - 2).c_str());
    if (token.rfind("q:", 0) == 0) return CasNewQualifiedNameLeaf(token.substr(2).c_str());
    return CasNewNameLeaf(token.c_str());
  }

  // A reference, not a copy: the string must outlive the parser, as it does within the single
  // expression in Tree.
  const std::string& text_;
  std::size_t pos_ = 0;
};

inline CasNode* Tree(const std::string& text) { return Parser(text).Parse(); }

// Opcodes in the switch get the short heads that Symbols reads. Others take their printed name
// from the opcode list, and one without a name becomes "#" and its number, which OpcodeOf accepts.
inline std::string HeadOf(std::uint8_t opcode) {
  switch (opcode) {
    case kOpSum:
      return "+";
    case kOpProduct:
      return "*";
    case kOpPower:
      return "^";
    case kOpComplex:
      return "c";
    case kOpList:
      return "list";
    case kOpMatrix:
      return "mat";
    case kOpEqual:
      return "=";
    case kOpWith:
      return "with";
    case kOpAsin:
      return "asin";
    case kOpAcos:
      return "acos";
    case kOpAtan:
      return "atan";
    default:
      break;
  }
#define TREETEXT_HEAD(enumerator, code, text, owner, state) \
  if (opcode == code && text != nullptr) return text;
  CAS_OPCODE_LIST(TREETEXT_HEAD)
#undef TREETEXT_HEAD
  return "#" + std::to_string(opcode);
}

inline std::string Text(const CasNode* x) {
  if (x == nullptr) return "null";
  switch (x->opcode) {
    case kOpInteger:
    case kOpReal:
    case kOpError:
      return numtest::Show(x);
    case kOpFraction: {
      auto ops = numtest::Operands(x);
      // Only a quotient of two integers prints as 7/2; a fraction with other operands leaves the
      // switch and prints in prefix form, which shows its parts.
      if (ops.size() == 2 && ops[0]->opcode == kOpInteger && ops[1]->opcode == kOpInteger)
        return numtest::Show(ops[0]) + "/" + numtest::Show(ops[1]);
      break;
    }
    case kOpName: {
      // A name may fill all 8 bytes with no terminator; the ninth, zeroed byte ends the string.
      char bytes[9] = {};
      std::memcpy(bytes, x->u.name.bytes, 8);
      return bytes;
    }
    case kOpString:
      return std::string("\"") + (x->u.text != nullptr ? x->u.text : "") + "\"";
    case kOpQualifiedName:
      return std::string("q:") + (x->u.text != nullptr ? x->u.text : "");
    case kOpPi:
      return "pi";
    case kOpE:
      return "e";
    case kOpInfinity:
      return "inf" + numtest::Show(x->u.links.first);
    default:
      break;
  }
  std::string s = "(" + HeadOf(x->opcode);
  for (const CasNode* operand : numtest::Operands(x)) s += " " + Text(operand);
  return s + ")";
}

// Every node's opcode and flags beside its text, so that two trees that
// differ only in a flag the evaluator reads later show differently.
inline std::string TextWithFlags(const CasNode* node) {
  if (node == nullptr) return "null";
  std::string text = std::to_string(node->opcode) + "/" + std::to_string(node->flags);
  // The leaf test comes before the links are read, since a leaf keeps other data in u. A leaf or a
  // node without operands prints as opcode/flags:text, other nodes as opcode/flags and their
  // operands in parentheses.
  if (CasIsLeaf(node) || node->u.links.first == nullptr) return text + ":" + Text(node);
  text += "(" + TextWithFlags(node->u.links.first);
  for (const CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next)
    text += " " + TextWithFlags(cell->operand);
  return text + ")";
}

}  // namespace treetext
