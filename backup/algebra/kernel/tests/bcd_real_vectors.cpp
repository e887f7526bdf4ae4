// Decimal-real results against vectors computed independently from Python
// floats and a 13-digit half-up decimal context (tools/oracles).

#include "backup/algebra/kernel/decimal/bcd_add.h"
#include "backup/algebra/kernel/decimal/bcd_compare.h"
#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_div.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/algebra/kernel/decimal_math/bcd_hyperbolic.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal_math/bcd_pow.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal/bcd_scale.h"
#include "backup/algebra/kernel/decimal/bcd_text.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"
#include "backup/algebra/kernel/tests/bcd_test_values.h"

#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <vector>

namespace {

using bcd_test::Value;

// One row of the vector file, split at white space: "pow 2 3 = 8" would give op "pow", args {"2",
// "3"} and expected "8". The texts stay undecoded here, because the operation decides whether an
// argument is read as a decimal real, an integer or a double.
struct Case {
  int line;
  std::string op;
  std::vector<std::string> args;
  std::string expected;
};

std::vector<Case> LoadCases() {
  std::ifstream in(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/bcd_real_vectors.txt");
  std::vector<Case> cases;
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    // Counted before the skip below, so blank and comment lines count too and the number in a
    // failure message is the row's place in the file.
    ++line;
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    Case c{line, {}, {}, {}};
    words >> c.op;
    std::string w;
    while (words >> w && w != "=") c.args.push_back(w);
    // The loop above has already consumed the "=", so the next word is the result. A row without
    // "=" leaves expected empty.
    words >> c.expected;
    cases.push_back(c);
  }
  return cases;
}

// What an operation produced, as text comparable with the vector: a value
// (checked by bcd_test::Matches) or a plain word for relations, integers
// and texts.
struct Outcome {
  BcdStatus status = 0;
  BcdReal value{};
  // Selects what the test compares: value and status when true, word alone when false.
  bool isValue = true;
  std::string word;
};

using UnaryStep = BcdStatus (*)(BcdReal&);
using BinaryStep = BcdStatus (*)(BcdReal&, const BcdReal&);
using WithUnit = BcdStatus (*)(BcdReal&, std::uint16_t);

// The kernel functions work in place, so the decoded argument is put into o.value and f overwrites
// it with the result. The overload is chosen by the signature of the function named in the table;
// at() throws if a row has too few arguments.
std::function<Outcome(const Case&)> Of(UnaryStep f) {
  return [f](const Case& c) {
    Outcome o;
    o.value = Value(c.args.at(0));
    o.status = f(o.value);
    return o;
  };
}
std::function<Outcome(const Case&)> Of(BinaryStep f) {
  return [f](const Case& c) {
    Outcome o;
    o.value = Value(c.args.at(0));
    o.status = f(o.value, Value(c.args.at(1)));
    return o;
  };
}
// The second argument is a plain integer, not a decimal real. It is narrowed to 16 unsigned bits,
// so it must lie in 0..65535 to arrive unchanged.
std::function<Outcome(const Case&)> Of(WithUnit f) {
  return [f](const Case& c) {
    Outcome o;
    o.value = Value(c.args.at(0));
    o.status = f(o.value, static_cast<std::uint16_t>(std::stoi(c.args.at(1))));
    return o;
  };
}
// The answer is cast to int and compared as text, which lets one template serve relations with
// different return types.
template <class R> std::function<Outcome(const Case&)> Relation(R f) {
  return [f](const Case& c) {
    Outcome o;
    BcdReal a = Value(c.args.at(0));
    o.isValue = false;
    o.word = std::to_string(static_cast<int>(f(a, Value(c.args.at(1)))));
    return o;
  };
}
// Int cannot be deduced from f, so the table names it. Success yields the integer as a word; a
// nonzero status becomes an error value with that code, so a row can expect "err" followed by the
// number.
template <class Int, class F> std::function<Outcome(const Case&)> ToInteger(F f) {
  return [f](const Case& c) {
    Outcome o;
    Int out = 0;
    o.status = f(Value(c.args.at(0)), out);
    o.isValue = o.status != 0;
    if (o.isValue) {
      BcdMakeError(o.status, o.value);
    } else {
      o.word = std::to_string(out);
    }
    return o;
  };
}

// Built once, on the first call. The reference matters: the test compares find() and end() from
// separate calls, which must belong to the same map.
const std::map<std::string, std::function<Outcome(const Case&)>>& Operations() {
  static const std::map<std::string, std::function<Outcome(const Case&)>> ops = {
      {"add", Of(BcdAdd)},
      {"sub", Of(BcdSub)},
      {"mul", Of(BcdMul)},
      {"div", Of(BcdDiv)},
      {"pow", Of(BcdPow)},
      {"remainder", Of(BcdIntRemainder)},
      {"sqrt", Of(BcdSqrt)},
      {"exp", Of(BcdExp)},
      {"pow10", Of(BcdPow10)},
      {"ln", Of(BcdLn)},
      {"log10", Of(BcdLog10)},
      {"ln1p", Of(BcdLn1p)},
      {"sin", Of(BcdSin)},
      {"cos", Of(BcdCos)},
      {"tan", Of(BcdTan)},
      {"asin", Of(BcdAsin)},
      {"acos", Of(BcdAcos)},
      {"atan", Of(BcdAtan)},
      {"sinh", Of(BcdSinh)},
      {"cosh", Of(BcdCosh)},
      {"tanh", Of(BcdTanh)},
      {"asinh", Of(BcdAsinh)},
      {"acosh", Of(BcdAcosh)},
      {"atanh", Of(BcdAtanh)},
      {"deg2unit", Of(BcdDegreesToUnit)},
      {"rad2unit", Of(BcdRadiansToUnit)},
      {"reciprocal", Of(BcdReciprocal)},
      {"square", Of(BcdSquare)},
      {"intpart", Of(BcdIntPart)},
      {"fracpart", Of(BcdFracPart)},
      {"floor", Of(BcdFloor)},
      {"round", Of(BcdRoundToInteger)},
      {"roundsig", Of(BcdRoundSignificant)},
      {"roundupsig", Of(BcdRoundUpSignificant)},
      {"scale",
       [](const Case& c) {
         // Has its own lambda because the power of ten is signed, while the integer overload of Of
         // passes an unsigned one.
         Outcome o;
         o.value = Value(c.args.at(0));
         o.status = BcdScalePow10(o.value, static_cast<std::int16_t>(std::stoi(c.args.at(1))));
         return o;
       }},
      {"cmp", Relation(BcdCompare)},
      {"cmpeq", Relation(BcdCompareEqual)},
      {"toint16", ToInteger<std::int16_t>(BcdToInt16)},
      {"toint32", ToInteger<std::int32_t>(BcdToInt32)},
      {"totext",
       [](const Case& c) {
         Outcome o;
         char text[kBcdTextBytes];
         BcdToText(Value(c.args.at(0)), text);
         o.isValue = false;
         o.word = text;
         return o;
       }},
      {"round13",
       [](const Case& c) {
         // The argument is read as a binary double, not through Value, so the rounding under test
         // starts from the double itself.
         Outcome o;
         const std::string& s = c.args.at(0);
         double d = 0;
         std::from_chars(s.data(), s.data() + s.size(), d);
         BcdFromDouble(d, o.value);
         return o;
       }},
  };
  return ops;
}

TEST(BcdRealVectors, EveryCaseMatchesTheOracle) {
  const std::vector<Case> cases = LoadCases();
  // With an empty list the loop below would pass without checking anything.
  ASSERT_GT(cases.size(), 1000u) << "vector file missing or truncated";
  int failures = 0;
  for (const Case& c : cases) {
    std::string row = "line " + std::to_string(c.line) + ": " + c.op;
    for (const auto& a : c.args) row += " " + a;
    row += " = " + c.expected;
    SCOPED_TRACE(row);
    const auto op = Operations().find(c.op);
    ASSERT_NE(op, Operations().end()) << "unknown operation";
    const Outcome o = op->second(c);
    bool ok = false;
    if (o.isValue) {
      // "err16" wants an error value with code 16 and also status 16; other value texts, "undef"
      // and "+inf" included, want status 0.
      const bool wantError = c.expected.rfind("err", 0) == 0;
      const BcdStatus wantStatus = wantError ? static_cast<BcdStatus>(std::stoi(c.expected.substr(3))) : 0;
      ok = bcd_test::Matches(o.value, c.expected) && o.status == wantStatus;
      EXPECT_TRUE(ok) << "got status " << o.status << ", " << bcd_test::Describe(o.value) << " want "
                      << bcd_test::Describe(Value(c.expected));
    } else {
      ok = o.word == c.expected;
      EXPECT_EQ(o.word, c.expected);
    }
    // The counter moves only on a mismatch, so the 41st one ends the test and keeps the log
    // readable.
    if (!ok && ++failures > 40) FAIL() << "too many failures";
  }
}

}  // namespace
