// judge and piecewise of real constants that are zero in disguise, and of
// their neighbours off by 10^-3, 10^-13 and 10^-14 to 10^-30, against
// mpmath at 80 digits: tools/oracles/judge_value_oracle.py writes
// tools/oracles/judge_value/judge_value.txt. A zero must be decided as zero
// and a neighbour as non-zero, as a value and as a relation with 0, in
// Standard and Decimal mode and with the Assistant display; put in for x by
// a with, the value must be decided by its sign in Standard and Decimal
// mode, not by the noise of its 13-digit steps; approx shows the value.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/vector_text.h"
#include "testing/vector_sample.h"

namespace judge_value_vectors {

struct Row {
  std::string kind;  // zero, near or far
  std::string expression;
  int sign;          // of the oracle's value; 0 for a zero
  std::string value;  // the oracle's, 20 digits
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/judge_value/judge_value.txt");
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    const std::vector<std::string> fields = vectortext::SplitTrimmed(text, " | ");
    if (fields.size() != 3) continue;
    const int sign = fields[0] == "zero" ? 0 : (fields[2][0] == '-' ? -1 : 1);
    rows.push_back({fields[0], fields[1], sign, fields[2]});
  }
  return rows;
}

std::string Shown(casline::Session& session, const std::string& line) {
  const casline::ShownLine shown = session.Run(line, false);
  return shown.ok ? shown.text : "failed: " + shown.text;
}

std::string Truth(bool holds) { return holds ? "TRUE" : "FALSE"; }

// Empty when every line asked of the row answers rightly, else why not.
std::string Fault(casline::Session& session, const Row& row,
                  const std::vector<std::pair<std::string, std::string>>& asked) {
  std::string fault;
  for (const auto& [line, expected] : asked)
    if (std::string shown = Shown(session, line); shown != expected)
      fault += " " + line + " gave " + shown + ", not " + expected + ";";
  return fault.empty() ? "" : row.kind + fault;
}

std::string AsValue(casline::Session& session, const Row& row) {
  const std::string& e = row.expression;
  const bool zero = row.sign == 0;
  return Fault(session, row,
               {{"judge(" + e + ")", Truth(!zero)},
                {"piecewise(" + e + ",1,2,3)", zero ? "2" : "1"},
                {"judge(" + e + "=0)", Truth(zero)},
                {"judge(" + e + "<>0)", Truth(!zero)}});
}

std::string PutInByWith(casline::Session& session, const Row& row) {
  const std::string with = "|x=" + row.expression;
  return Fault(session, row,
               {{"piecewise(x>0,1,2)" + with, row.sign > 0 ? "1" : "2"},
                {"piecewise(x<0,1,2)" + with, row.sign < 0 ? "1" : "2"},
                {"piecewise(x,1,2)" + with, row.sign != 0 ? "1" : "2"},
                {"judge(x=0)" + with, Truth(row.sign == 0)}});
}

// approx shows the value to its 13th digit, and a zero as 0: not the noise
// of 13-digit steps, 1.00009E-12 for (pi+1)^2-(pi^2+2pi+1).
std::string Approximated(casline::Session& session, const Row& row) {
  const std::string line = "approx(" + row.expression + ")";
  const std::string shown = Shown(session, line);
  const std::string value = vectortext::ReplaceAll(row.value, "e", "E");
  const bool right = row.sign == 0 ? shown == "0" : vectortext::MatchesToTheLastDigit(shown, value, false);
  return right ? "" : row.kind + " " + line + " gave " + shown + ", not " + (row.sign == 0 ? "0" : row.value);
}

void CheckAll(const casline::Options& options, std::string (*ask)(casline::Session&, const Row&)) {
  const std::vector<Row> rows = Rows();
  ASSERT_GT(rows.size(), 200u) << "the vector file was not read";
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  std::vector<std::string> faults;
  testing_support::VectorSample sample;
  for (const Row& row : rows) {
    if (sample.Skips()) continue;
    if (std::string fault = ask(session, row); !fault.empty()) faults.push_back(fault);
  }
  EXPECT_TRUE(faults.empty()) << faults.size() << " wrong, first:" << faults.front();
}

casline::Options Decimal() {
  casline::Options decimal;
  decimal.decimalMode = 1;
  return decimal;
}

TEST(JudgeValueVectors, ZeroConstantsAreDecidedAsZeroInEveryMode) {
  CheckAll(casline::Options{}, AsValue);
  CheckAll(Decimal(), AsValue);
  casline::Options assistant;
  assistant.assistant = true;
  CheckAll(assistant, AsValue);
}

TEST(JudgeValueVectors, AConstantPutInByAWithIsDecidedByItsSign) {
  CheckAll(casline::Options{}, PutInByWith);
  CheckAll(Decimal(), PutInByWith);
}

TEST(JudgeValueVectors, ApproxOfAConstantIsItsValueNotItsNoise) {
  CheckAll(casline::Options{}, Approximated);
  CheckAll(Decimal(), Approximated);
}

}  // namespace judge_value_vectors
