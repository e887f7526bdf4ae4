/*
 * Lets a test write operands as strings and compare results either as strings or as numbers. Node
 * builds a tree by recursive descent over the text, and Show walks a tree back into text, so an
 * expected result can be one literal. Show, Value and IsNumericTree all reach the children through
 * Operands, which flattens the engine's first link and cell chain into one vector. Value is the
 * looser check: it reduces a tree to one complex number, so differently arranged trees with equal
 * values can be compared within a tolerance.
 */
#pragma once
// Test helpers: number nodes from short texts, canonical texts of results,
// and the complex value of a numeric tree, independent of the code under
// test (only node construction, big-integer text and the decimal-real text
// form are used).
//
// Texts: "12", "-7/2" (a fraction node as written, not reduced), "r7.5E-1"
// (a real: mantissa without trailing zeros, exponent left out when 0),
// "(1/2,-3)" (a complex node), "err16" (an error node), "inf0", "inf1",
// "inf-1" (infinities). Results of other kinds show as "+(..)", "*(..)",
// "^(..)" for sums, products and powers, "i", "pi", "e".

#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/algebra/kernel/bigint/big_int.h"
#include "backup/algebra/kernel/engine/cas_error_node.h"
#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"

namespace numtest {

// The digits are converted without the sign, which is applied afterwards.
inline BigInt* BigFromText(const std::string& text) {
  const bool negative = !text.empty() && text[0] == '-';
  BigInt* value = BigFromDecimalText(text.c_str() + (negative ? 1 : 0));
  // Zero is a single magnitude unit of 0 and is left alone, so "-0" gives the same integer as "0".
  if (negative && !(BigLength(value) == 1 && BigMagnitude(value)[0] == 0)) value = BigNegate(value);
  return value;
}

inline std::string BigText(const BigInt* x) {
  if (BigIsSpecial(x)) return "overflow";
  std::vector<char> buffer(2 * 256 * 3 + 8);
  // The conversion is handed a copy, so the integer inside the tree under test is not passed to
  // it.
  BigAppendDecimalUncounted(BigCopy(x), buffer.data());
  return buffer.data();
}

// Splits "a,b" at the top-level comma.
inline std::pair<std::string, std::string> SplitPair(const std::string& inner) {
  // Commas inside nested parentheses are passed over: "(1,2),3" splits into "(1,2)" and "3",
  // because the first comma is met at depth 1.
  int depth = 0;
  for (std::size_t i = 0; i < inner.size(); ++i) {
    if (inner[i] == '(') ++depth;
    if (inner[i] == ')') --depth;
    if (inner[i] == ',' && depth == 0) return {inner.substr(0, i), inner.substr(i + 1)};
  }
  throw std::invalid_argument("no pair in " + inner);
}

inline CasNode* Node(const std::string& text) {
  if (text.empty()) throw std::invalid_argument("empty number text");
  if (text[0] == '(') {
    // The outer parentheses are dropped and each half is parsed as a text of its own, so the parts
    // may be fractions, reals or complex nodes again.
    auto [re, im] = SplitPair(text.substr(1, text.size() - 2));
    return CasNewBinaryConst(kOpComplex, Node(re), Node(im));
  }
  if (text[0] == 'r') return CasNewRealLeaf(bcd_test::Value(text.substr(1)));
  if (text.rfind("err", 0) == 0) return CasNewErrorNode(static_cast<CasErrorCode>(std::stoi(text.substr(3))));
  if (text == "inf0") return CasNewUnsignedInfinity();
  if (text == "inf1") return CasNewPlusInfinity();
  if (text == "inf-1") return CasNewMinusInfinity();
  // Looked for only after the complex case has returned, because "(1/2,-3)" contains a slash too.
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return CasNewIntegerLeaf(BigFromText(text));
  CasNode* fraction = CasNewBinary(kOpFraction, CasNewIntegerLeaf(BigFromText(text.substr(0, slash))),
                                   CasNewIntegerLeaf(BigFromText(text.substr(slash + 1))));
  fraction->flags |= kCasFlagFinal;
  return fraction;
}

inline std::string RealText(const BcdReal& x) {
  switch (BcdKindOf(x)) {
    case BcdKind::Finite:
      break;
    case BcdKind::PlusInfinity:
      return "r+inf";
    case BcdKind::MinusInfinity:
      return "r-inf";
    case BcdKind::Undefined:
      return "rundef";
    case BcdKind::Error:
      return "rerr" + std::to_string(BcdErrorCode(x));
    default:
      return "r?";
  }
  char text[kBcdTextBytes] = {};
  BcdToText(x, text);
  std::string s = text;
  const std::size_t e = s.find('E');
  // The exponent is split off first so that the trimming below cannot touch its zeros: "7.50E-10"
  // gives "7.5" and "E-10".
  std::string mantissa = s.substr(0, e), exponent = e == std::string::npos ? "" : s.substr(e);
  // Zeros are dropped only behind a decimal point; without this test "100" would shrink to "1". A
  // point left bare, as in "5.", goes last.
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return "r" + mantissa + exponent;
}

inline std::vector<const CasNode*> Operands(const CasNode* x) {
  std::vector<const CasNode*> out;
  // A leaf keeps its number in u, where other nodes keep their links, so it must be ruled out
  // before the links are read.
  if (CasIsLeaf(x)) return out;
  if (x->u.links.first != nullptr) out.push_back(x->u.links.first);
  for (const CasOperandCell* c = x->u.links.cells; c != nullptr; c = c->next) out.push_back(c->operand);
  return out;
}

inline std::string Show(const CasNode* x) {
  if (x == nullptr) return "null";
  auto joined = [&](const char* head) {
    std::string s = head;
    s += "(";
    bool first = true;
    for (const CasNode* o : Operands(x)) {
      if (!first) s += ",";
      first = false;
      s += Show(o);
    }
    return s + ")";
  };
  switch (x->opcode) {
    case kOpInteger:
      return BigText(x->u.integer);
    case kOpReal:
      return RealText(x->u.real);
    case kOpFraction: {
      auto ops = Operands(x);
      // A fraction without exactly two operands is printed with its kind name, so a malformed tree
      // shows up in the failure text instead of causing an access past the vector.
      return ops.size() == 2 ? Show(ops[0]) + "/" + Show(ops[1]) : joined("fraction");
    }
    case kOpComplex: {
      auto ops = Operands(x);
      return ops.size() == 2 ? "(" + Show(ops[0]) + "," + Show(ops[1]) + ")" : joined("complex");
    }
    case kOpError: {
      std::string s = "err";
      // A length above 3 means a code already follows "err", so a node with several codes reads
      // like "err16,4".
      for (const CasNode* o : Operands(x)) s += (s.size() > 3 ? "," : "") + BigText(o->u.integer);
      return s;
    }
    case kOpInfinity:
      return "inf" + Show(x->u.links.first);
    case kOpSum:
      return joined("+");
    case kOpProduct:
      return joined("*");
    case kOpPower:
      return joined("^");
    case kOpPi:
      return "pi";
    case kOpE:
      return "e";
    case kOpSymbolicComplex:
      return joined("cform");
    default:
      // The temporary string lives until the full expression ends, so its c_str() stays valid
      // throughout the call to joined.
      return joined(("op" + std::to_string(x->opcode)).c_str());
  }
}

using Complex = std::complex<long double>;

// The value of a tree of numbers, sums, products, powers (principal
// values), pi and e; NaN for anything else.
inline Complex Value(const CasNode* x) {
  const long double nan = std::nanl("");
  switch (x->opcode) {
    case kOpInteger:
      return std::strtold(BigText(x->u.integer).c_str(), nullptr);
    case kOpReal: {
      if (BcdKindOf(x->u.real) != BcdKind::Finite) return nan;
      char text[kBcdTextBytes] = {};
      BcdToText(x->u.real, text);
      return std::strtold(text, nullptr);
    }
    case kOpFraction:
    case kOpComplex: {
      auto ops = Operands(x);
      if (ops.size() != 2) return nan;
      return x->opcode == kOpFraction ? Value(ops[0]) / Value(ops[1])
                                      : Value(ops[0]) + Complex(0, 1) * Value(ops[1]);
    }
    case kOpSum: {
      // Starts at the neutral element, 0 here and 1 for products, which is also the value of a
      // node without operands.
      Complex s = 0;
      for (const CasNode* o : Operands(x)) s += Value(o);
      return s;
    }
    case kOpProduct: {
      Complex p = 1;
      for (const CasNode* o : Operands(x)) p *= Value(o);
      return p;
    }
    case kOpPower: {
      auto ops = Operands(x);
      // The complex pow takes the principal branch: (-8)^(1/3) gives about 1+1.732i, not -2.
      return ops.size() == 2 ? std::pow(Value(ops[0]), Value(ops[1])) : nan;
    }
    case kOpPi:
      return 3.14159265358979323846264338327950288L;
    case kOpE:
      return 2.71828182845904523536028747135266250L;
    default:
      return nan;
  }
}

// True when the tree holds only numbers, sums, products and powers.
inline bool IsNumericTree(const CasNode* x) {
  // Fractions and complex nodes are accepted without looking at their operands, while sums,
  // products and powers are searched to the leaves. Pi and e are refused although Value can
  // compute them, so a result left symbolic is told apart from a number.
  switch (x->opcode) {
    case kOpInteger:
    case kOpReal:
    case kOpFraction:
    case kOpComplex:
      return true;
    case kOpSum:
    case kOpProduct:
    case kOpPower:
      for (const CasNode* o : Operands(x))
        if (!IsNumericTree(o)) return false;
      return true;
    default:
      return false;
  }
}

}  // namespace numtest
