// judge and piecewise of real constants that are zero in disguise, and of
// their neighbours off by 10^-3, against mpmath at 80 digits:
// tools/oracles/judge_value_oracle.py writes
// tools/oracles/judge_value/judge_value.txt. A zero must be decided as zero
// and a neighbour as non-zero, in Standard and Decimal mode and with the
// Assistant display. The rows off by 10^-14 to 10^-30 are for checks by
// hand: below 10^-14 a value the bounds cannot separate from 0 counts as 0.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/vector_text.h"

namespace judge_value_vectors {

struct Row {
  std::string kind;  // zero or far
  std::string expression;
};

std::vector<Row> Rows() {
  std::vector<Row> rows;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/judge_value/judge_value.txt");
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    const std::vector<std::string> fields = vectortext::SplitTrimmed(text, " | ");
    if (fields.size() == 3 && fields[0] != "near") rows.push_back({fields[0], fields[1]});
  }
  return rows;
}

std::string Shown(casline::Session& session, const std::string& line) {
  const casline::ShownLine shown = session.Run(line, false);
  return shown.ok ? shown.text : "failed: " + shown.text;
}

// Empty when judge and piecewise answer rightly for the row, else why not.
std::string Fault(casline::Session& session, const Row& row) {
  const std::string judged = Shown(session, "judge(" + row.expression + ")");
  const std::string chosen = Shown(session, "piecewise(" + row.expression + ",1,2,3)");
  const bool zero = row.kind == "zero";
  const bool judgeRight = judged == (zero ? "FALSE" : "TRUE");
  const bool choiceRight = chosen == (zero ? "2" : "1");
  if (judgeRight && choiceRight) return "";
  return row.kind + " " + row.expression + ": judge " + judged + ", piecewise " + chosen;
}

void CheckAll(const casline::Options& options) {
  const std::vector<Row> rows = Rows();
  ASSERT_GT(rows.size(), 100u) << "the vector file was not read";
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  std::vector<std::string> faults;
  for (const Row& row : rows)
    if (std::string fault = Fault(session, row); !fault.empty()) faults.push_back(fault);
  EXPECT_TRUE(faults.empty()) << faults.size() << " wrong, first: " << faults.front();
}

TEST(JudgeValueVectors, ZeroConstantsAreDecidedAsZeroInEveryMode) {
  CheckAll(casline::Options{});
  casline::Options decimal;
  decimal.decimalMode = 1;
  CheckAll(decimal);
  casline::Options assistant;
  assistant.assistant = true;
  CheckAll(assistant);
}

}  // namespace judge_value_vectors
