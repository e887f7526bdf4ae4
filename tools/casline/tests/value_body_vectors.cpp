// Bodies whose names get their values afterwards, against sympy:
// tools/oracles/value_bodies_oracle.py writes
// tools/oracles/judge_value/value_bodies.txt. A piecewise under a with that
// gives its name a value must choose by that value, and mod of the index in
// seq, a sum or a product must be taken at each index value, not reduced
// with the index as a bare name first. tools/oracles/sign_piece_bodies_oracle.py
// writes tools/oracles/judge_value/sign_piece_bodies.txt: the same bodies,
// a piecewise on the index of a sum or product too, over up to 255 values
// and past them, in Standard, Decimal and Assistant modes. In a body a
// constant scaled by the index is decided exactly, not by its rounding.
// tools/oracles/nested_sign_bodies_oracle.py writes
// tools/oracles/judge_value/nested_sign_bodies.txt: signs inside seq or a
// sum whose mod or bounds hold the outer index.
// tools/oracles/nested_piece_bodies_oracle.py writes
// tools/oracles/judge_value/nested_piece_bodies.txt: signs inside seq or a
// sum whose piecewise compares the inner index with the outer one.
// tools/oracles/long_range_pieces_oracle.py writes
// tools/oracles/judge_value/long_range_pieces.txt: sums and products of
// mods and piecewise choices of the index past 255 values.
// tools/oracles/logic_piece_quotient_oracle.py writes
// tools/oracles/judge_value/logic_piece_quotient.txt: piecewise conditions
// joined by and, or, not and xor in signs, seq and integrals, Decimal
// number parts of the index over a stored whole number (also beside
// constants and in nested sums and seq), Assistant mods of expressions
// holding a stored name, and piecewise conditions on a stored name.
// tools/oracles/stored_index_bodies_oracle.py writes
// tools/oracles/judge_value/stored_index_bodies.txt: the same nested bodies
// with values stored under the index names, middle sums of int, intg or
// frac by the middle index, and long products with a zero factor.
// tools/oracles/near_tie_with_sums_oracle.py writes
// tools/oracles/judge_value/near_tie_with_sums.txt: sums under a with
// beside constants that cancel to near 0.
// tools/oracles/deep_judge_with_oracle.py writes
// tools/oracles/judge_value/deep_judge_with.txt: judge and piecewise of a
// name against a deep constant, decided once the with's value comes.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "testing/vector_sample.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/directive_line.h"
#include "tools/casline/tests/moded_vector_file.h"
#include "tools/casline/tests/vector_text.h"

namespace value_body_vectors {

void CheckFile(const std::string& file, const casline::Options& options, int minimum = 31) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/judge_value/" + file);
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  int rows = 0;
  testing_support::VectorSample sample;
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    const std::vector<std::string> fields = vectortext::SplitTrimmed(text, " | ");
    ASSERT_EQ(fields.size(), 2u) << text;
    ++rows;
    if (sample.Skips()) continue;
    const casline::ShownLine shown = session.Run(fields[0], false);
    EXPECT_TRUE(shown.ok && shown.text == fields[1]) << fields[0] << " gave " << shown.text << ", not " << fields[1];
  }
  EXPECT_GE(rows, minimum) << "the vector file was not read";
}

TEST(ValueBodyVectors, BodiesAreEvaluatedAtTheirValues) { CheckFile("value_bodies.txt", casline::Options{}); }

// A constant put in whose sign the exact road cannot settle is decided by
// its 13-digit value, not sent to the piecewise's undecided branch.
TEST(ValueBodyVectors, ADecimalWithThatCannotDecideExactlyDecidesByTheValue) {
  casline::Options decimal;
  decimal.decimalMode = 1;
  CheckFile("decimal_with_bodies.txt", decimal);
}

// Solved for the name before the value comes, such a relation filled the
// node pool; the with's value decides it.
TEST(ValueBodyVectors, ADeepConstantAgainstAWaitingNameIsDecidedByItsValue) {
  casline::Options decimal;
  decimal.decimalMode = 1;
  CheckFile("deep_judge_with.txt", decimal, 6);
}

TEST(ValueBodyVectors, AWaitingPiecewiseWithoutItsValueTakesItsLastBranch) {
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"piecewise(x>0,a,b)|y=2", "b"},
      {"piecewise(x>0,a,b,c)|y=2", "c"},
      {"seq(piecewise(x>0,1,2),k,1,3)", "{2,2,2}"},
      {"piecewise(x>y,a,b)|{x=2,y=1}", "a"},
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(session.Run(line, false).text, value) << line;
}

// A line's printed answer against its want, of one of the generator's
// kinds: exact text; a Decimal number to its last digit; an Assistant value
// worked out (no sign, seq, mod or piecewise left) that Standard mode
// prints as want; an Assistant answer of any form that Standard mode
// prints as want (reads); a sign left standing with its body's function in
// it.
// The Assistant's answer is read back in Standard mode on the same session
// (the core is process-wide), and the modes are put back after it.
bool PrintsWant(casline::Session& session, const casline::Options& modes, const std::string& want,
                const std::string& kind, const casline::ShownLine& shown, std::string* seen) {
  *seen = shown.text;
  if (!shown.ok) return false;
  if (kind == "exact") return shown.text == want;
  if (kind == "near") return vectortext::MatchesToTheLastDigit(shown.text, want, false);
  if (kind == "value" || kind == "reads") {
    if (kind == "value")
      for (const char* left : {"\xE2\x88\x91", "\xE2\x88\x8F", "seq(", "mod(", "piecewise("})
        if (shown.text.find(left) != std::string::npos) return false;
    session.SetModes(casline::Options{});
    const casline::ShownLine value = session.Run(shown.text, false);
    session.SetModes(modes);
    *seen += " (worth " + value.text + ")";
    return value.ok && value.text == want;
  }
  const std::vector<std::string> parts = vectortext::Split(want, "|");
  return kind == "held" && parts.size() == 2 && shown.text.rfind(parts[0] + "(", 0) == 0 &&
         shown.text.find(parts[1] + "(") != std::string::npos;
}

// Every case of a moded vector file under tools/oracles/judge_value, of
// more than minimum cases.
void CheckModedVectorFile(const std::string& name, int minimum) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/judge_value/" + name);
  ASSERT_TRUE(in) << "cannot read " << name;
  casline::Session session;
  casline::Options modes;
  ASSERT_TRUE(session.Start(modes));
  std::string group;
  int checked = 0;
  testing_support::VectorSample sample;
  for (std::string text; std::getline(in, text);) {
    if (vectortext::Trim(text).empty()) continue;
    if (text.rfind("# ", 0) == 0) {
      group = text.substr(2);
      continue;
    }
    if (text.rfind("--", 0) == 0) {
      std::string error;
      ASSERT_TRUE(caselines::ApplyDirective(text, casline::Options{}, &modes, &error)) << text << ": " << error;
      session.SetModes(modes);
      continue;
    }
    if (text.rfind("> ", 0) == 0) {
      EXPECT_TRUE(session.Run(text.substr(2), false).ok) << "[" << group << "] " << text;
      continue;
    }
    const std::vector<std::string> sides = vectortext::Split(text, " => ");
    ASSERT_EQ(sides.size(), 2u) << text;
    const std::vector<std::string> wants = vectortext::Split(vectortext::Trim(sides[1]), " ");
    ASSERT_EQ(wants.size(), 2u) << text;
    ++checked;
    const bool stores = sides[0].find("->") != std::string::npos || sides[0].find("\xE2\x86\x92") != std::string::npos;
    if (!stores && sample.Skips()) continue;
    std::string seen;
    EXPECT_TRUE(PrintsWant(session, modes, wants[0], wants[1], session.Run(sides[0], false), &seen))
        << "[" << group << "] " << sides[0] << "\n  printed: " << seen << "\n  wanted:  " << wants[0] << " ("
        << wants[1] << ")";
  }
  EXPECT_GT(checked, minimum) << name << " was not read";
}

TEST(ValueBodyVectors, SignAndSeqBodiesTakeTheIndexInPiecesInEveryMode) {
  CheckModedVectorFile("sign_piece_bodies.txt", 100);
}

// An inner sign whose mod holds the index of an outer seq or sum waits for
// each of its values (mod took the outer index, a bare name, for an integer
// and the sum of mod(k,j) became the sum of k), and so does one whose
// bounds are that index; an Assistant with keeps the mod its value goes
// into.
TEST(ValueBodyVectors, InnerSignsWaitForTheOuterIndex) {
  CheckModedVectorFile("nested_sign_bodies.txt", 60);
}

// Past 255 values a sum of mods and piecewise choices of the index, or a
// product of such factors that repeat, is put together piece by piece and
// residue class by residue class (the sign stayed unevaluated), over a
// million values too, reversed ranges negated or inverted.
TEST(ValueBodyVectors, LongRangesArePutTogetherByPieces) {
  CheckModedVectorFile("long_range_pieces.txt", 40);
}

// A piecewise comparing an inner sign's index with an outer index waits for
// the outer one's values (the inner sum, put back together at each value,
// decided on its own index as a bare name and took the false branch in
// every term), and three levels of such sums no longer run out of memory.
TEST(ValueBodyVectors, InnerPiecewiseWaitsForTheOuterIndex) {
  CheckModedVectorFile("nested_piece_bodies.txt", 60);
}

// A value stored under an index's name never stands for the index: a sum
// waiting whole for an outer seq, with or sum is worked out again with its
// index bound (after 3->k the sum of piecewise(k>j,1,0) took k = 3 in every
// term). A middle sum of int(k/i) beside a piecewise of the outer index no
// longer runs out of memory, and a long product with a zero factor is 0,
// not an overflow of its other factors.
TEST(ValueBodyVectors, StoredIndexNamesStayBoundToTheirSigns) {
  CheckModedVectorFile("stored_index_bodies.txt", 60);
}

// A piecewise condition joining relations of the index with and, or, not
// or xor decides each term (the sign or integral gave Invalid Syntax), and
// in Decimal mode int, intg and frac of the index over a stored whole
// number are taken exactly (k/j of a stored 7 was k times a rounded 1/7,
// and int at k = 7 gave 0); an Assistant mod of an expression holding a
// stored name is not reduced as for an integer name (after 2->j,
// mod(j+1,3) was 1+j); an Assistant piecewise reads the stored names of its
// condition (after 7->j, piecewise(j>3,9,2) took the 2); and the number
// part stays exact beside pi or k! and in a sum over i up to i (after
// 7->j, the sum of int(k/j)*pi at k = 7 was 0).
TEST(ValueBodyVectors, LogicConditionsAndStoredDivisorsDecideEachTerm) {
  CheckModedVectorFile("logic_piece_quotient.txt", 60);
}

// A piecewise on the index waits for each of its values, inside another
// sign, seq or with too; a mod or piecewise of the index that would meet a
// name with no value (symbolic bounds, another name in the mod) or an
// endless range leaves the sign standing rather than a value that holds
// for no value of the name; a stored value of the index does not leak in.
TEST(ValueBodyVectors, PiecesOfTheIndexMeetOnlyNumbers) {
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Σ(Σ(piecewise(k>j,1,0),k,1,5),j,1,5)", "10"},
      {"seq(Σ(piecewise(k>j,1,0),k,1,12),j,1,4)", "{11,10,9,8}"},
      {"Σ(piecewise(k>j,1,0),k,1,12)|j=4", "8"},
      {"Σ(piecewise(k>2,{k,1},0),k,1,5)", "{12,3}"},
      {"Σ(piecewise(k≠3,1/(k-3),0),k,1,20)", "23763863/12252240"},
      {"Π(piecewise(k>2,k,1),k,7,1)", "1/360"},
      {"Σ(mod(k,3),k,n,n+12)", "∑(mod(k,3),k,n,n+12)"},
      {"Σ(mod(k*x,3),k,1,12)", "∑(mod(k×x,3),k,1,12)"},
      {"Σ(piecewise(k>2,k,0),k,n,n+3)", "∑(piecewise(k>2,k,0),k,n,n+3)"},
      {"Σ(piecewise(k<3,1/k^2,0),k,1,∞)", "∑(piecewise(k<3,1/k^2,0),k,1,∞)"},
      {"Σ(Σ(mod(k,x),k,1,i),i,1,12)", "∑(∑(mod(k,x),k,1,i),i,1,12)"},
      {"Σ(Σ(mod(k,x),k,1,i),i,1,12)|x=3", "82"},
      {"5→m", "5"},
      {"Σ(piecewise(m>2,m,0),m,1,5)", "12"},
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(session.Run(line, false).text, value) << line;
}

// A piecewise on the index whose condition sets a typed real against a
// constant it matches to its last digits waits for each index value and is
// then decided exactly, given by a with or written in (solved for the index
// beside the bare name, the gap's rounding chose one branch for every term);
// sin or cos of a number beside a with's value no longer meets its e^(i)
// form (Non-Real Result). tools/oracles/near_tie_sign_bodies_oracle.py
// writes tools/oracles/judge_value/near_tie_sign_bodies.txt.
// A sum under a with whose condition adds a constant cancelling to near 0
// keeps that constant exact while it waits, and decides each term on the
// exact value once x is put in (Decimal rounded the gap beside x+k and
// x = -1, k = 1 took the rounding's branch); a step of the index beside a
// log a whole number from its tie is decided at each index value, not
// solved for the index over logs gathered into an overflowing power; whole
// numbers beside a typed real and its constant leave the real unrounded.
// tools/oracles/near_tie_with_sums_oracle.py writes
// tools/oracles/judge_value/near_tie_with_sums.txt.
TEST(ValueBodyVectors, NearZeroGapsUnderAWithAreDecidedExactly) {
  CheckModedVectorFile("near_tie_with_sums.txt", 60);
}

TEST(ValueBodyVectors, NearTiesOnTheIndexAreDecidedExactly) {
  CheckModedVectorFile("near_tie_sign_bodies.txt", 40);
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Π(piecewise(x<ℯ+k,2,3),k,0,0)|x=2.7182818284534", "2"},
      {"Π(piecewise(2.7182818284534<ℯ+k,2,3),k,0,0)", "2"},
      {"Σ(piecewise(x+k*10^(-13)>π,1,2),k,0,0)|x=3.1415926535901", "1"},
      {"Π(piecewise(x+k*10^(-13)>π,2,3),k,0,6)|x=3.1415926535901", "128"},
      {"Π(piecewise(x+k*10^(-13)>ln(7),2,3),k,0,0)|x=1.9459101490557", "2"},
      {"Σ(piecewise(x+k*10^(-13)>sin(1)+2,1,2),k,0,0)|x=2.841470984808", "1"},
      {"Σ(piecewise(x+k>sin(1),1,2),k,0,1)|x=0.84", "3"},
  };
  for (const auto& [line, value] : cases) EXPECT_EQ(session.Run(line, false).text, value) << line;
}

// The Assistant decides a judge or piecewise under a with on the exact
// values, as the evaluator does: a 13-digit real beside a constant sum that
// matches it to its last digits (tools/oracles/assistant_with_decisions_oracle.py
// writes tools/oracles/judge_value/assistant_with_decisions.txt). On the
// values stepped in 13 digits, judge(xw<pi+4/9)|xw=3.586037098034 was false,
// and each member of a seq on its index after the first likewise
// (seq(judge(xw+k*10^(-14)<S),k,0,2)).
TEST(ValueBodyVectors, AssistantWithsDecideOnTheExactValues) {
  int checked = 0;
  testing_support::VectorSample sample;
  vectortext::RunModedVectorFile(
      std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/judge_value/assistant_with_decisions.txt",
      [](const vectortext::ModedLine& line, const casline::ShownLine& shown) {
        EXPECT_TRUE(shown.ok && shown.text == line.first)
            << "[" << line.group << "] " << line.input << " gave " << shown.text << ", not " << line.first;
      },
      &checked, &sample);
  EXPECT_GT(checked, 500) << "the vector file was not read";
}

// A judge the with's values do not decide stays undecided in the
// Assistant; one that waited for a value no with gave is decided as it
// stands, not shown as a held judge.
TEST(ValueBodyVectors, AssistantJudgesTheValuesLeaveOpenAreUndefined) {
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  for (const char* modes : {"--display assistant", "--decimal --display assistant"}) {
    std::string error;
    casline::Options options;
    ASSERT_TRUE(caselines::ApplyDirective(modes, casline::Options{}, &options, &error)) << error;
    session.SetModes(options);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"judge(xw<y)|xw=3", "Undefined"},
        {"judge(xw>0)|xw>1", "Undefined"},
        {"judge(xw<4)|xw=3", "TRUE"},
        {"{judge(xw<y),judge(xw<4)}|xw=3", "{Undefined,TRUE}"},
        {"seq(judge(k>2),k,1,4)", "{FALSE,FALSE,TRUE,TRUE}"},
    };
    for (const auto& [line, value] : cases) EXPECT_EQ(session.Run(line, false).text, value) << modes << ": " << line;
  }
}

// The Assistant takes a limit under a with on the values put in, as the
// evaluator does: the limit taken first, for any a, and read at a = 0
// showed -∞×signum(0) for a limit of 0 (values from sympy).
TEST(ValueBodyVectors, AssistantLimitsAreTakenAtTheWithsValues) {
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  for (const char* modes : {"--display assistant", "--decimal --display assistant"}) {
    std::string error;
    casline::Options options;
    ASSERT_TRUE(caselines::ApplyDirective(modes, casline::Options{}, &options, &error)) << error;
    session.SetModes(options);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"lim((1-(x-1)^(2*a*(x-1)))/(1-x),x,1,1)|a=0", "0"},
        {"lim((1-(x-1)^(2*a*(x-1)))/(1-x),x,1,1)|a=1", "-\xE2\x88\x9E"},
        {"lim((1-(x-1)^(2*a*(x-1)))/(1-x),x,1,1)|a=-1", "\xE2\x88\x9E"},
        {"lim(a*ln(x),x,0,1)|a=0", "0"},
        {"lim(a/x,x,0,1)|a=0", "0"},
        {"lim(x^a,x,0,1)|a=0", "1"},
        {"{lim(a*ln(x),x,0,1),a}|a=0", "{0,0}"},
        {"lim(a*ln(x),x,0,1)|a=-1", "\xE2\x88\x9E"},
    };
    for (const auto& [line, value] : cases) EXPECT_EQ(session.Run(line, false).text, value) << modes << ": " << line;
  }
}

// The Assistant shows a result as written: a sum whose terms cancel keeps
// its terms, and a function of a fraction its function, its numbers
// approximated. The algebra display still shows the number they make.
TEST(ValueBodyVectors, AssistantDecimalResultsKeepTheirWrittenShape) {
  casline::Session session;
  casline::Options assistant;
  assistant.decimalMode = 1;
  assistant.assistant = true;
  ASSERT_TRUE(session.Start(assistant));
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"pi-pi", "3.141592654-3.141592654"},
      {"sin(1)-15/57*61-sin(1)", "sin(1)-0.2631578947\xC3\x97" "61-sin(1)"},
      {"cos(3/7)+229.66", "cos(0.4285714286)+229.66"},
      {"tan(5/3)-tan(5/3)", "tan(1.666666667)-tan(1.666666667)"},
  };
  for (const auto& [line, shape] : cases) EXPECT_EQ(session.Run(line, false).text, shape) << line;
  casline::Options algebra;
  algebra.decimalMode = 1;
  session.SetModes(algebra);
  EXPECT_EQ(session.Run("pi-pi", false).text, "0");
  EXPECT_EQ(session.Run("sin(1)-15/57*61-sin(1)", false).text, "-16.05263157895");
}

}  // namespace value_body_vectors
