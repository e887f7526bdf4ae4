// The printer's walk. One walk serves both the printing and the length
// pre-count: it is written once over a sink that either appends through the
// output buffer or only adds up byte lengths, so the two cannot drift apart.

#include <array>
#include <charconv>
#include <cstring>
#include <string>

#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/numbers/cas_number.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/engine/cas_output_buffer.h"
#include "backup/algebra/kernel/parse/cas_parse.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/print/cas_print.h"
#include "backup/algebra/kernel/print/cas_standing_relation.h"
#include "backup/algebra/kernel/numbers/cas_real_ops.h"
#include "backup/algebra/kernel/engine/engine.h"
#include "backup/algebra/kernel/number_text/txt_digits.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

constexpr char kQuote = '"';
constexpr char kVerbatimQuote = 5;

// A string's bytes through a writing sink; verbatim output turns the
// stored quote mark back into a plain quote.
template <class Sink>
void WriteStringBytes(Sink& sink, char* text, bool verbatim) {
  if (text == nullptr) return;
  for (char* p = text; *p != '\0'; ++p) {
    if (verbatim && *p == kVerbatimQuote) *p = kQuote;
    sink.Char(*p);
  }
}

// A name in token form expanded to plain text, or its stored bytes when the
// expansion fails.
class NameText {
 public:
  explicit NameText(const CasName& name) {
    char stored[sizeof name.bytes + 1] = {};
    std::memcpy(stored, name.bytes, sizeof name.bytes);
    if (TokTokensToText(stored, text_.data(), nullptr) != 0) std::memcpy(text_.data(), stored, sizeof stored);
  }
  const char* c_str() const { return text_.data(); }

 private:
  std::array<char, kTokLineBytes> text_{};
};

// The decimal text of an integer of at most eight magnitude bytes, written
// without the pool: most printed integers are small, and a pool copy per
// integer would dominate the printing time.
bool SmallDecimal(const BigInt* value, char (&digits)[24]) {
  const unsigned length = BigLength(value);
  if (length > 8 || BigIsSpecial(value)) return false;
  std::uint64_t magnitude = 0;
  for (unsigned i = length; i-- > 0;) magnitude = magnitude << 8 | BigMagnitude(value)[i];
  char* p = digits;
  if (BigIsNegative(value)) *p++ = '-';
  const auto result = std::to_chars(p, digits + sizeof digits - 1, magnitude);
  *result.ptr = '\0';
  return true;
}

// Appends through the output buffer's counted appends.
class WriteSink {
 public:
  explicit WriteSink(char* position)
      : pos_(position), verbatim_(CasGetParserVariant() == kCasParseVerbatim) {
    *pos_ = '\0';
  }
  char* position() const { return pos_; }

  void Text(const char* text) { pos_ = CasAppendOutputText(pos_, text); }
  void Char(char c) { pos_ = CasAppendOutputChar(pos_, c); }
  void Integer(const BigInt* value) {
    char digits[24];
    if (SmallDecimal(value, digits)) {
      Text(digits);
    } else {
      pos_ = BigAppendDecimal(BigCopy(value), pos_);
    }
  }
  void Real(const BcdReal& value) { pos_ = CasRealAppendDisplay(value, pos_); }
  void StringBytes(char* text) { WriteStringBytes(*this, text, verbatim_); }

 private:
  char* pos_;
  bool verbatim_;
};

// Adds up what WriteSink would write.
class CountSink {
 public:
  std::size_t length() const { return length_; }

  void Text(const char* text) { length_ += std::strlen(text); }
  void Char(char) { ++length_; }
  void Integer(const BigInt* value) { length_ += static_cast<std::size_t>(BigDecimalLength(value)); }
  void Real(const BcdReal& value) {
    // A trial formatting: the display text depends on the display setup,
    // so only the formatter itself knows its length.
    char scratch[kTxtNumberBytes + 1] = {};
    const std::uint32_t saved = CasOutputCount();
    CasSetOutputCount(0);
    struct Restore {
      std::uint32_t count;
      ~Restore() { CasSetOutputCount(count); }
    } restore{saved};
    const char* end = CasRealAppendDisplay(value, scratch);
    length_ += static_cast<std::size_t>(end - scratch);
  }
  void StringBytes(const char* text) {
    if (text != nullptr) length_ += std::strlen(text);
  }

 private:
  std::size_t length_ = 0;
};

// Writes at most room bytes and its terminator; what does not fit is cut,
// never written past and never refused: the caller wants a bounded prefix.
class BoundedSink {
 public:
  BoundedSink(char* position, std::size_t room)
      : pos_(position), room_(room), verbatim_(CasGetParserVariant() == kCasParseVerbatim) {
    *pos_ = '\0';
  }
  char* position() const { return pos_; }

  void Text(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) Char(*p);
  }
  void Char(char c) {
    if (room_ == 0) return;
    *pos_++ = c;
    *pos_ = '\0';
    --room_;
  }
  void Integer(const BigInt* value) {
    std::string digits(static_cast<std::size_t>(BigDecimalLength(value)) + 1, '\0');
    BigAppendDecimalUncounted(BigCopy(value), digits.data());
    Text(digits.c_str());
  }
  void Real(const BcdReal& value) {
    char scratch[kTxtNumberBytes + 1] = {};
    const std::uint32_t saved = CasOutputCount();
    CasSetOutputCount(0);
    struct Restore {
      std::uint32_t count;
      ~Restore() { CasSetOutputCount(count); }
    } restore{saved};
    CasRealAppendDisplay(value, scratch);
    Text(scratch);
  }
  void StringBytes(char* text) { WriteStringBytes(*this, text, verbatim_); }

 private:
  char* pos_;
  std::size_t room_;
  bool verbatim_;
};

bool IsSmallInteger(const CasNode* node, int value) {
  if (node == nullptr || node->opcode != kOpInteger) return false;
  return value >= 0 ? CasIsSmallInt(node, static_cast<std::uint8_t>(value)) != 0
                    : CasIsNegSmallInt(node, static_cast<std::uint8_t>(-value)) != 0;
}

// Operand list walk without the operand accessors' count checks: the
// printer follows the links that are there.
template <class Visit>
void ForEachOperand(CasNode* node, Visit&& visit) {
  if (CasIsLeaf(node) || node->count == 0) return;
  visit(node->u.links.first);
  for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) visit(cell->operand);
}

bool BaseIsBare(const CasNode* base) {
  switch (base->opcode) {
    case kOpInteger:
    case kOpReal:
    case kOpName:
    case kOpString:
    case kOpComplex:
    case kOpList:
    case kOpPi:
    case kOpE:
    case kOpMatrix:
      return true;
    default:
      return false;
  }
}

template <class Sink>
class Printer {
 public:
  explicit Printer(Sink& sink) : sink_(sink) {}

  void Node(CasNode* node) {
    if (node == nullptr) CasRaiseError(kCasErrInternal);
    cas::RecursionGuard guard;
    switch (node->opcode) {
      case kOpInteger:
        sink_.Integer(node->u.integer);
        return;
      case kOpReal:
        sink_.Real(node->u.real);
        return;
      case kOpName:
        sink_.Text(NameText(node->u.name).c_str());
        return;
      case kOpString:
        sink_.Char(kQuote);
        sink_.StringBytes(node->u.text);
        sink_.Char(kQuote);
        return;
      case kOpQualifiedName:
        if (node->u.text != nullptr) sink_.Text(node->u.text);
        return;
      case kOpFraction:
        Fraction(node);
        return;
      case kOpComplex:
        Complex(node);
        return;
      case kOpList:
        Bracketed(node, '{', '}');
        return;
      case kOpMatrix:
        Bracketed(node, '[', ']');
        return;
      case kOpPi:
      case kOpE:
      case kOpAns:
      case kOpIdentity:
      case kOpNoSolution:
      case kOpOverflow:
      case kOpUndefined:
      case kOpFalse:
      case kOpTrue:
      case kOpDone:
      case kOpRclAllAns:
      case kOpClearVarAll:
        sink_.Text(CasOpcodeName(node->opcode));
        return;
      case kOpInfinity:
        if (node->count > 0 && IsSmallInteger(node->u.links.first, -1)) sink_.Char('-');
        sink_.Text(CasOpcodeName(kOpInfinity));
        return;
      case kOpEqual:
      case kOpLess:
      case kOpGreater:
      case kOpLessEqual:
      case kOpGreaterEqual:
      case kOpNotEqual: {
        CasStandingRelationDigits digits(node);
        Infix(node);
        return;
      }
      case kOpProduct:
      case kOpWith:
      case kOpSubtract:
      case kOpDivide:
      case kOpStore:
        Infix(node);
        return;
      case kOpSum:
        Sum(node);
        return;
      case kOpPower:
        Power(node);
        return;
      case kOpAnd:
      case kOpOr:
      case kOpXor:
        Logic(node);
        return;
      case kOpNegate:
        sink_.Char('-');
        At(First(node), 6);
        return;
      case kOpFactorial:
        Postfix(node, "!");
        return;
      case kOpPostfixPercent:
        Postfix(node, "%");
        return;
      case kOpDegreeMark:
        Postfix(node, "\xEE\x06");
        return;
      case kOpRadianMark:
        Postfix(node, "\xEE\x07");
        return;
      case kOpDerivative1:
      case kOpDerivative2:
      case kOpDerivative3:
        Node(First(node));
        for (int i = kOpDerivative1; i <= node->opcode; ++i) sink_.Char('\'');
        return;
      case kOpDisplay125:
        sink_.Char('(');
        Node(First(node));
        sink_.Char(')');
        return;
      case kOpElement:
        Element(node);
        return;
      case kOpSqrt:
        sink_.Char('(');
        Node(First(node));
        sink_.Text(")^(1/2)");
        return;
      case kOpCall:
        Call(node);
        return;
      default:
        sink_.Text(CasOpcodeName(node->opcode));
        Bracketed(node, '(', ')');
        return;
    }
  }

 private:
  static CasNode* First(CasNode* node) {
    if (node->count == 0) CasRaiseError(kCasErrInternal);
    return node->u.links.first;
  }

  // An operand at a threshold: in parentheses when its precedence is below.
  void At(CasNode* operand, int threshold) {
    if (operand == nullptr) CasRaiseError(kCasErrInternal);
    if (CasNeedsParentheses(CasPrintPrecedence(operand), threshold)) {
      sink_.Char('(');
      Node(operand);
      sink_.Char(')');
    } else {
      Node(operand);
    }
  }

  void Bracketed(CasNode* node, char open, char close) {
    sink_.Char(open);
    bool first = true;
    ForEachOperand(node, [&](CasNode* operand) {
      if (!first) sink_.Char(',');
      first = false;
      Node(operand);
    });
    sink_.Char(close);
  }

  void Fraction(CasNode* node) {
    if (node->count != 2) CasRaiseError(kCasErrInternal);
    Node(node->u.links.first);
    sink_.Char('/');
    Node(node->u.links.cells->operand);
  }

  void Complex(CasNode* node) {
    if (node->count != 2) CasRaiseError(kCasErrInternal);
    CasNode* re = node->u.links.first;
    CasNode* im = node->u.links.cells->operand;
    const bool reZero = IsSmallInteger(re, 0);
    const bool imZero = IsSmallInteger(im, 0);
    sink_.Char('(');
    if (!reZero) {
      Node(re);
      if (!imZero) sink_.Char(CasNumberIsNegative(im) ? '-' : '+');
    }
    if (!imZero) {
      if (reZero) {
        Coefficient(im);
      } else {
        int sign = 0;
        CasNode* magnitude = CasNumberAbsSign(CasCopyTree(im), &sign);
        Coefficient(magnitude);
        CasFreeTree(magnitude);
      }
      sink_.Text("\xEE\x01");
    } else if (reZero) {
      sink_.Char('0');
    }
    sink_.Char(')');
  }

  void Coefficient(CasNode* value) {
    if (IsSmallInteger(value, 1)) return;
    Node(value);
    sink_.Char('*');
  }

  void Infix(CasNode* node) {
    if (node->count == 0) CasRaiseError(kCasErrInternal);
    const char* op = CasOperatorText(node->opcode);
    const int right = CasRightThreshold(node->opcode);
    CasNode* first = node->u.links.first;
    CasOperandCell* cell = node->u.links.cells;
    if (node->opcode == kOpProduct && cell != nullptr && CasRealShowsAsOne(first)) {
      // A leading real 1 says nothing to the reader; the next factor still
      // takes the place of a first factor (a sum keeps its parentheses).
      At(cell->operand, CasLeftThreshold(node->opcode));
      cell = cell->next;
    } else {
      At(first, CasLeftThreshold(node->opcode));
    }
    for (; cell != nullptr; cell = cell->next) {
      sink_.Text(op);
      At(cell->operand, right);
    }
  }

  void Sum(CasNode* node) {
    if (node->count < 2 || node->u.links.cells == nullptr) CasRaiseError(kCasErrInternal);
    Node(node->u.links.first);
    for (CasOperandCell* cell = node->u.links.cells; cell != nullptr; cell = cell->next) {
      if (cell->operand->opcode != kOpNegate) sink_.Char('+');
      Node(cell->operand);
    }
  }

  void Power(CasNode* node) {
    if (node->count != 2) CasRaiseError(kCasErrInternal);
    CasNode* base = node->u.links.first;
    if (BaseIsBare(base)) {
      Node(base);
    } else {
      sink_.Char('(');
      Node(base);
      sink_.Char(')');
    }
    sink_.Char('^');
    At(node->u.links.cells->operand, 8);
  }

  void Logic(CasNode* node) {
    if (node->count == 0) CasRaiseError(kCasErrInternal);
    if (node->count == 1) {
      sink_.Text(node->opcode == kOpAnd ? "and" : node->opcode == kOpOr ? "or" : "xor");
      sink_.Char(' ');
      Node(node->u.links.first);
      return;
    }
    Infix(node);
  }

  void Postfix(CasNode* node, const char* mark) {
    CasNode* operand = First(node);
    if (CasPrintPrecedence(operand) == 9) {
      Node(operand);
    } else {
      sink_.Char('(');
      Node(operand);
      sink_.Char(')');
    }
    sink_.Text(mark);
  }

  void Element(CasNode* node) {
    if (node->count < 2) CasRaiseError(kCasErrInternal);
    Node(node->u.links.first);
    sink_.Char('[');
    CasOperandCell* cell = node->u.links.cells;
    Node(cell->operand);
    if (cell->next != nullptr) {
      sink_.Char(',');
      Node(cell->next->operand);
    }
    sink_.Char(']');
  }

  void Call(CasNode* node) {
    if (node->count < 2) CasRaiseError(kCasErrInternal);
    Node(node->u.links.first);
    Bracketed(node->u.links.cells->operand, '(', ')');
  }

  Sink& sink_;
};

}  // namespace


char* CasPrintNode(CasNode* node, char* position) {
  if (position == nullptr) CasRaiseError(kCasErrInternal);
  WriteSink sink(position);
  Printer<WriteSink>(sink).Node(node);
  return sink.position();
}

std::size_t CasPrintLength(const CasNode* node) {
  CountSink sink;
  // The counting walk never changes the tree.
  Printer<CountSink>(sink).Node(const_cast<CasNode*>(node));
  return sink.length();
}

char* CasPrintToBuffer(CasNode* tree, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) CasRaiseError(kCasErrInternal);
  BoundedSink sink(buffer, size - 1);
  Printer<BoundedSink>(sink).Node(tree);
  return sink.position();
}

char* CasPrintToBuffer(CasNode* tree, char* buffer) {
  if (buffer == nullptr) CasRaiseError(kCasErrInternal);
  CasSetOutputCount(0);
  struct ResetCount {
    ~ResetCount() { CasSetOutputCount(0); }
  } reset;
  return CasPrintNode(tree, buffer);
}
