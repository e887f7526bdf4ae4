// The statistics commands run as command lines through prgline's session
// (text to tokens, the statement runner, the command table, the handlers)
// against the oracle vectors of the statistics calculations, with the
// argument errors, the published variables and what a failure leaves.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/apps/statistics/calc/tests/oracle_lines.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/program/prg_command_table.h"
#include "backup/shell/shell_break.h"
#include "tools/prgline/prgline_screen.h"
#include "tools/prgline/prgline_session.h"
#include "tools/prgline/tests/prgline_suite_fixture.h"

namespace {

using namespace statcalc;
using stattest::OracleLine;

// Relative closeness.
::testing::AssertionResult Near(double actual, double expected, double rel) {
  if (std::fabs(actual - expected) <= rel * std::fabs(expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "actual " << actual << " expected " << expected;
}

class PrglineStatistics : public prglinetest::SuiteSessionTest {
 protected:
  static prgline::LineResult Run(const std::string& line) { return session_->Evaluate(line); }

  // Runs the line and expects success.
  static void Ok(const std::string& line) {
    const prgline::LineResult r = Run(line);
    EXPECT_TRUE(r.ok) << line << ": " << r.calcText;
  }
  // Runs the line and expects the error's message.
  static void Fails(const std::string& line, int code) {
    const prgline::LineResult r = Run(line);
    EXPECT_FALSE(r.ok) << line;
    EXPECT_EQ(r.calcText, "ERROR: " + prgline::ErrorMessage(code)) << line << " (want " << code << ")";
  }

  static void PutReal(const char* name, double value) {
    const Real r = stattest::ArgReal(value);
    ASSERT_EQ(McsWriteItem("main", name, 1, 12, r.v.bytes), 0);
  }
  static void PutList(const char* name, const std::vector<double>& values) {
    std::vector<Real> reals;
    for (double v : values) reals.push_back(Real::Of(v));
    ASSERT_EQ(statcalc::StatWriteRealList({"main", name}, reals), 0);
  }
  // Arguments as variables a1, a2, ...: "a1,a2,..." from index first.
  static std::string PutArgs(const std::vector<double>& args, size_t first) {
    std::string text;
    for (size_t i = first; i < args.size(); ++i) {
      const std::string name = "a" + std::to_string(i - first + 1);
      PutReal(name.c_str(), args[i]);
      text += (text.empty() ? "" : ",") + name;
    }
    return text;
  }
  static double Var(std::uint16_t code) {
    Real value;
    if (!StatSysVarGetReal(code, value.v)) return std::nan("");
    return value.ToDouble();
  }
  static Real VarReal(std::uint16_t code) {
    Real value = Real::Error(65);
    StatSysVarGetReal(code, value.v);
    return value;
  }
  static bool Exists(std::uint16_t code) { return StatSysVarFind(code, nullptr) == 1; }

  // No result variable, no STATCALC kind and no work item.
  static void ExpectNothingLeft(const std::string& what) {
    for (std::uint32_t c = 0xE463; c <= 0xE4CC; ++c) {
      if ((c >= 0xE464 && c <= 0xE475) || c == 0xE494 || c == 0xE495 || (c >= 0xE4C2 && c <= 0xE4C6)) continue;
      EXPECT_FALSE(Exists(static_cast<std::uint16_t>(c))) << what << ": result " << std::hex << c;
    }
    EXPECT_EQ(StatCalcStateKind(), 0u) << what;
    for (const char* item : {"prg_k1", "prg_k2", "prg_k3", "prg_k4", "stmp", "sta_obs"})
      EXPECT_NE(McsFindItem("@APLWORK", item, nullptr, nullptr, nullptr, nullptr), 0) << what << ": " << item;
  }

  static std::string Alternative(double code) { return code < 0 ? "\">\"" : code > 0 ? "\"<\"" : "\"\xE2\x89\xA0\""; }
};

TEST_F(PrglineStatistics, OneVariableOnAStoredList) {
  Ok("{1,2,3,4}->xl");
  Ok("OneVariable xl");
  EXPECT_EQ(Run("x\xCC\x84").calcText, "5/2");
  // The result names typed in their ASCII spellings.
  EXPECT_EQ(Run("_xbar").calcText, "5/2");
  EXPECT_EQ(Run("_Sx2").calcText, "30");
  EXPECT_EQ(Run("_Sx").calcText, "10");
  EXPECT_EQ(Run("_Q1Stat+_Q3Stat").calcText, "5");
  EXPECT_EQ(Run("_xsn").calcText, "894427191/800000000");  // 1.118033988750
  EXPECT_EQ(Run("_xsn1").calcText, "40343576523/31250000000");  // 1.290994448736
  EXPECT_EQ(Run("_xsn1x").calcText, "ERROR: Invalid Name");  // a longer word is no result name
  EXPECT_EQ(Var(kVarMeanX), 2.5);
  EXPECT_EQ(Var(kVarSumX2), 30);
  EXPECT_TRUE(Near(Var(kVarSigmaNX), 1.118033988750, 1e-12));
  EXPECT_TRUE(Near(Var(kVarSigmaN1X), 1.290994448736, 1e-12));
  EXPECT_EQ(Var(kVarQ1), 1.5);
  EXPECT_EQ(Var(kVarQ3), 3.5);
  EXPECT_EQ(StatCalcStateKind(), 1u);
  Ok("{5}->xs");
  Ok("OneVariable xs");
  EXPECT_FALSE(Exists(kVarSigmaN1X));
  EXPECT_EQ(Var(kVarMeanX), 5);
  Fails("OneVariable xl,1,xl", 45);
}

TEST_F(PrglineStatistics, LinearRegWithFormulaResidualAndPreviousReg) {
  Ok("{1,2,3}->xl");
  Ok("{2,4,7}->yl");
  Ok("LinearReg xl,yl,1,y3,On");
  EXPECT_EQ(Var(kVarACoef), 2.5);
  EXPECT_TRUE(Near(Var(kVarBCoef), -0.6666666666667, 1e-12));
  EXPECT_TRUE(Near(Var(kVarRCorr), 0.9933992678, 1e-10));
  EXPECT_TRUE(Near(Var(kVarMSe), 0.1666666666667, 1e-12));
  EXPECT_TRUE(Exists(kVarResidual));
  EXPECT_EQ(McsFindItem("system", "y3", nullptr, nullptr, nullptr, nullptr), 0);
  statcalc::StatGraphSetting previous;
  ASSERT_EQ(previous.Load(0), 0);
  EXPECT_EQ(previous.on, 1);
  EXPECT_EQ(previous.graphType, 9);
  EXPECT_STREQ(previous.xName, "xl");
  EXPECT_STREQ(previous.freqName, "");
  Fails("LinearReg xl", 45);
  Fails("LinearReg xl,yl,1,yt1", 2);
  Fails("LinearReg xl,yl,1,x1", 2);
  Fails("LinearReg xl,yl,2", 16);
  Fails("LinearReg xl,yl,1,y3,On,On", 45);
  Fails("LinearReg xl,nosuch", 65);
  Fails("LinearReg xl[1],yl", 43);
  Fails("QuadReg xl,yl,1,y3,Maybe", 2);
}

TEST_F(PrglineStatistics, EveryRegressionAgainstTheOracle) {
  const std::map<int, const char*> commands = {
      {3, "LinearReg"}, {4, "MedMedLine"}, {5, "QuadReg"},  {6, "CubicReg"},  {7, "QuartReg"},    {8, "LogReg"},
      {9, "ExpReg"},    {10, "abExpReg"},  {11, "PowerReg"}, {12, "SinReg"}, {13, "LogisticReg"},
  };
  int run = 0;
  for (const OracleLine& line : stattest::ReadOracle("regressions.txt")) {
    if (line.name != "Reg" || line.lists.size() < 3) continue;
    const int type = static_cast<int>(line.args[0]);
    if (!commands.count(type)) continue;
    PutList("rx", line.lists[1]);
    PutList("ry", line.lists[2]);
    std::string command = std::string(commands.at(type)) + " rx,ry";
    if (type <= 11 && line.lists.size() > 3 && line.lists[3].size() > 1) {
      PutList("rf", line.lists[3]);
      command += ",rf";
    }
    const prgline::LineResult r = Run(command);
    if (line.error != 0) {
      EXPECT_EQ(r.calcText, "ERROR: " + prgline::ErrorMessage(line.error)) << line.text;
      continue;
    }
    ASSERT_TRUE(r.ok) << line.text << ": " << r.calcText;
    ++run;
    const std::uint16_t codes[] = {kVarACoef, kVarBCoef};
    for (size_t i = 0; i < 2 && i < line.expected.size(); ++i)
      EXPECT_TRUE(stattest::Matches(line, VarReal(codes[i]), line.expected[i])) << command;
  }
  EXPECT_GT(run, 8);
}

// A number's text as typed on the calculator: the exponent as "_E".
std::string CalcExponent(std::string text) {
  for (const char* e : {"e+", "e"}) {
    if (const size_t at = text.find(e); at != std::string::npos) return text.replace(at, std::strlen(e), "_E");
  }
  return text;
}

// Reads the named oracle files one after the other.
std::vector<OracleLine> OracleFiles(std::initializer_list<const char*> files) {
  std::vector<OracleLine> all;
  for (const char* file : files) {
    for (OracleLine& line : stattest::ReadOracle(file)) all.push_back(std::move(line));
  }
  return all;
}

// The distributions of scipy's vectors and the far tails of the t and the
// normal, the short binomial tails at large n and the settled counts past
// the exact range (tails.txt, 50-digit mpmath).
TEST_F(PrglineStatistics, DistributionsAgainstTheOracle) {
  int run = 0;
  static const char* const kNames[] = {"NormPD", "NormCD", "NormCDZ", "InvNorm", "TPD", "TCD", "ChiPD", "ChiCD", "FPD", "FCD",
                                       "BinomialPD", "BinomialCD", "PoissonPD", "PoissonCD", "GeoPD", "GeoCD"};
  for (const OracleLine& line : OracleFiles({"distributions.txt", "tails.txt", "limits.txt"})) {
    if (std::find(std::begin(kNames), std::end(kNames), line.name) == std::end(kNames)) continue;
    // NormCDZ rows are NormCD's standardized bounds.
    std::string command = (line.name == "NormCDZ" ? std::string("NormCD") : line.name) + " ";
    if (line.name == "InvNorm") {
      const double tail = line.args[0];
      command += std::string(tail < 0 ? "\"L\"," : tail > 0 ? "\"R\"," : "\"C\",") + PutArgs(line.args, 1);
    } else {
      command += PutArgs(line.args, 0);
    }
    const prgline::LineResult r = Run(command);
    if (line.error != 0) {
      EXPECT_EQ(r.calcText, "ERROR: " + prgline::ErrorMessage(line.error)) << line.text;
      ExpectNothingLeft(line.text);
      continue;
    }
    ASSERT_TRUE(r.ok) << line.text << ": " << r.calcText;
    ++run;
    if (line.name == "InvNorm") {
      const double low = std::min(line.expected[0], line.expected.size() > 1 ? line.expected[1] : line.expected[0]);
      EXPECT_TRUE(stattest::Matches(line, VarReal(kVarX1InvN), line.expected.size() > 1 ? low : line.expected[0]));
      continue;
    }
    if (line.name == "NormCDZ") {
      EXPECT_TRUE(stattest::Matches(line, VarReal(kVarZLower), line.expected[0]));
      EXPECT_TRUE(stattest::Matches(line, VarReal(kVarZUpper), line.expected[1]));
      continue;
    }
    EXPECT_TRUE(stattest::Matches(line, VarReal(kVarProb), line.expected[0]));
  }
  EXPECT_GT(run, 1300);
}

// Fits on x clustered far from 0 and the far tails, typed as lines: a
// quartic's r² was -2.7E19, TCD's tail -2E-13, a one-sided T test ended
// in "Stat Calculation", InvNorm of 1E-20 was -infinity and PoissonCD
// 1E300,5 error 53.
TEST_F(PrglineStatistics, ClusteredFitsAndFarTailsAsTyped) {
  Ok("{1000.001,1000.002,1000.003,1000.004,1000.005,1000.006,1000.007,1000.008,1000.009,1000.01}->qx");
  Ok("{3,1,4,1,5,9,2,6,5,3}->qy");
  Ok("QuartReg qx,qy");
  EXPECT_TRUE(Near(Var(kVarR2Corr), 0.3301765023, 1e-8));
  EXPECT_TRUE(Near(Var(kVarMSe), 7.354662005, 1e-8));
  Ok("TCD 15,\xE2\x88\x9E,30");
  EXPECT_TRUE(Near(Var(kVarProb), 8.766648278742e-16, 1e-9)) << Var(kVarProb);
  Ok("OneSampleTTest \">\",0,1.492555785315,1,101");
  EXPECT_TRUE(Near(Var(kVarProb), 1.2123669942297e-27, 1e-8)) << Var(kVarProb);
  Ok("OneSampleTTest \"\xE2\x89\xA0\",0,1.492555785315,1,101");
  EXPECT_TRUE(Near(Var(kVarProb), 2.4247339884593e-27, 1e-8)) << Var(kVarProb);
  Ok("InvNorm \"L\",1ᴇ-20,1,0");
  EXPECT_TRUE(Near(Var(kVarX1InvN), -9.262340089798, 1e-11)) << Var(kVarX1InvN);
  Ok("BinomialCD 0,10000000,1ᴇ-7");
  EXPECT_TRUE(Near(Var(kVarProb), 0.3678794227775, 1e-11)) << Var(kVarProb);
  Ok("PoissonCD 1ᴇ300,5");
  EXPECT_EQ(Var(kVarProb), 1.0);
  Fails("PoissonCD 1ᴇ300,1ᴇ300", 53);
}

// Small probabilities as typed: a chi-square upper tail as the difference
// of two values near 1 came out 2.4 % off or 0 (and ChiTest's p with it),
// t areas near 0 as 1 less two tails near ½ lost their digits, and the t
// density at large df lost 1E-9 to df·ln w.
TEST_F(PrglineStatistics, SmallAreasAndFarChiSquareTailsAsTyped) {
  struct Case {
    const char* line;
    double prob;
  };
  const Case cases[] = {
      {"ChiCD 50,\xE2\x88\x9E,1", 1.5374597944280349e-12},
      {"ChiCD 100,\xE2\x88\x9E,5", 5.2851483609432401e-20},
      {"ChiCD 60,80,1", 9.4853631613354281e-15},
      {"TCD -1\xE1\xB4\x87-10,1\xE1\xB4\x87-10,5", 7.5921337964498886e-11},
      {"TCD 0,1\xE1\xB4\x87-10,30", 3.9563218489409776e-11},
      {"TCD -1\xE1\xB4\x87-12,2\xE1\xB4\x87-12,2.5", 1.0854261720886951e-12},
  };
  for (const Case& c : cases) {
    Ok(c.line);
    EXPECT_TRUE(Near(Var(kVarProb), c.prob, 1e-10)) << c.line << ": " << Var(kVarProb);
  }
  Ok("[[80,20],[20,80]]->mp");
  Ok("ChiTest mp");
  EXPECT_TRUE(Near(Var(kVarChiValue), 72, 1e-10)) << Var(kVarChiValue);
  EXPECT_TRUE(Near(Var(kVarProb), 2.1519736712498913e-17, 1e-9)) << Var(kVarProb);
  Ok("TPD 15,1\xE1\xB4\x87" "4");
  EXPECT_TRUE(Near(Var(kVarProb), 1.903198791336668e-49, 1e-10)) << Var(kVarProb);
}

// Data far from zero with a small spread: the fit works on the offsets
// from the first point, so only the double kernel's own error of about
// 6E-8 in each value 1E9 + k/1000 remains (the expected values are exact
// rational arithmetic on the typed inputs). Summed about zero, MSe was
// a third off.
TEST_F(PrglineStatistics, DataFarFromZeroKeepsItsDigits) {
  Ok("seq(1000000000+k/1000,k,1,20)->xl");
  Ok("{3.002,3.0043,3.0058,3.0085,3.0096,3.0121,3.014,3.0157,3.0182,3.0199,3.0224,3.0235,3.0262,3.028,3.0298,"
     "3.0323,3.0339,3.0361,3.0376,3.0402}->yl");
  Ok("LinearReg xl,yl");
  EXPECT_TRUE(Near(Var(kVarACoef), 1.9958646616541353, 1e-5)) << Var(kVarACoef);
  EXPECT_TRUE(Near(Var(kVarMSe), 8.211821219715957e-08, 1e-3)) << Var(kVarMSe);
}

// The logarithmic line and the polynomials far from 0 in y: residuals and
// spreads taken about the centroid's offsets as for the straight line
// (expected: exact least squares on the typed values). Summed about ȳ,
// LogReg's MSe was 3E-4 off and QuadReg's r² 7E-6.
TEST_F(PrglineStatistics, OtherModelsFarFromZeroKeepTheirDigits) {
  Ok("seq(1000+k/100,k,1,10)->xl");
  Ok("{1000000.001444,1000000.002042,1000000.002529,1000000.00436,1000000.004976,1000000.006294,"
     "1000000.007465,1000000.007755,1000000.009164,1000000.009553}->yl");
  Ok("LogReg xl,yl");
  EXPECT_TRUE(Near(Var(kVarMSe), 1.27244901870242e-7, 2e-5)) << Var(kVarMSe);
  Ok("seq(k,k,1,11)->xl");
  Ok("{1000000001.386,1000000000.448,1000000001.558,1000000000.941,1000000001.95,1000000000.593,"
     "1000000001.897,1000000000.044,1000000000.852,1000000001.715,1000000001.876}->yl");
  Ok("QuadReg xl,yl");
  EXPECT_TRUE(Near(Var(kVarR2Corr), 0.0712284099176099, 2e-6)) << Var(kVarR2Corr);
}

// An inverse normal beyond the number range is an infinity of the
// quantile's own sign: the left tail's small area far below, the right
// tail's far above.
TEST_F(PrglineStatistics, InvNormBeyondTheRangeTakesTheQuantilesSign) {
  const struct {
    const char* line;
    double sign;
  } rows[] = {
      {"InvNorm \"L\",1ᴇ-30,1ᴇ299,0", -1},
      {"InvNorm \"R\",1ᴇ-30,1ᴇ299,0", 1},
      {"InvNorm \"L\",0.01,5ᴇ299,0", -1},
      {"InvNorm \"L\",0.99,5ᴇ299,0", 1},
      {"InvNorm \"L\",0.5,1,-9.99ᴇ299", -1},
      {"InvNorm \"R\",0.5,1,9.99ᴇ299", 1},
  };
  for (const auto& row : rows) {
    Ok(row.line);
    EXPECT_EQ(VarReal(kVarX1InvN).Kind(), row.sign > 0 ? BcdKind::PlusInfinity : BcdKind::MinusInfinity) << row.line;
  }
}

// An infinite bound stays infinite whatever sigma and mu: its z is ±∞ and
// its tail 0 or 1. A stand-in of ±1E299 gave the whole line 0 with mu
// 9E299, 0.68 with sigma 1E299, and (-∞, -2E299) a negative probability.
TEST_F(PrglineStatistics, NormCDInfiniteBoundStaysInfiniteNearTheRange) {
  const double inf = INFINITY;
  const struct {
    const char* line;
    double prob, zLower, zUpper;
  } rows[] = {
      {"NormCD -\xE2\x88\x9E,\xE2\x88\x9E,1,9ᴇ299", 1, -inf, inf},
      {"NormCD -\xE2\x88\x9E,\xE2\x88\x9E,1ᴇ299,0", 1, -inf, inf},
      {"NormCD -\xE2\x88\x9E,0,1ᴇ299,0", 0.5, -inf, 0},
      {"NormCD -\xE2\x88\x9E,0,2,0", 0.5, -inf, 0},
      {"NormCD -\xE2\x88\x9E,-2ᴇ299,2ᴇ298,0", 7.6198530241605261e-24, -inf, -10},
      {"NormCD 8.266191129068ᴇ299,\xE2\x88\x9E,2.752801952756ᴇ299,0", 0.0013374172432733956, 3.0028281260089218, inf},
      {"NormCD \xE2\x88\x9E,-\xE2\x88\x9E,9.99ᴇ299,-9.99ᴇ299", -1, inf, -inf},
      {"NormCD \xE2\x88\x9E,\xE2\x88\x9E,1,0", 0, inf, inf},
      {"NormCD -\xE2\x88\x9E,9.99ᴇ299,1ᴇ-5,9.99ᴇ299", 0.5, -inf, 0},
  };
  for (const auto& row : rows) {
    Ok(row.line);
    EXPECT_TRUE(Near(Var(kVarProb), row.prob, 1e-11)) << row.line << ": " << Var(kVarProb);
    for (const auto& [code, z] : {std::pair{kVarZLower, row.zLower}, std::pair{kVarZUpper, row.zUpper}}) {
      const Real value = VarReal(code);
      if (std::isinf(z)) {
        EXPECT_EQ(value.Kind(), z > 0 ? BcdKind::PlusInfinity : BcdKind::MinusInfinity) << row.line;
      } else {
        EXPECT_TRUE(value.IsFinite() && Near(value.ToDouble(), z, 1e-12)) << row.line << ": " << value.ToDouble();
      }
    }
  }
}

// The left and right tails with the area near ½ as typed: 2·area - 1
// cancelled, and the area read as a double had lost digits already
// (0.50000001 gave 2.506628287E-8, 0.5000000000001 gave 0).
TEST_F(PrglineStatistics, InvNormNearTheMedianKeepsItsDigits) {
  const struct {
    const char* line;
    double x1;
  } rows[] = {
      {"InvNorm \"L\",0.50000001,1,0", 2.5066282746310008e-8},
      {"InvNorm \"L\",0.500000001,1,0", 2.5066282746310005e-9},
      {"InvNorm \"L\",0.5000000000001,1,0", 2.5066282746310005e-13},
      {"InvNorm \"L\",0.4999999999999,1,0", -2.5066282746310005e-13},
      {"InvNorm \"R\",0.5000000000009,1,0", -2.2559654471679005e-12},
      {"InvNorm \"L\",0.5001622620902,1,0", 0.00040673075441028395},
      {"InvNorm \"r\",0.4999999999941,3,0", 4.4367320460968709e-11},
  };
  for (const auto& row : rows) {
    Ok(row.line);
    EXPECT_TRUE(Near(Var(kVarX1InvN), row.x1, 1e-11)) << row.line << ": " << Var(kVarX1InvN);
  }
}

TEST_F(PrglineStatistics, TheIssueDistributionRows) {
  Ok("NormCD -1.96,1.96,1,0");
  EXPECT_TRUE(Near(Var(kVarProb), 0.9500042097, 1e-10));
  EXPECT_EQ(StatCalcStateKind(), 119u);
  Ok("NormCD -\xE2\x88\x9E,0,2,0");
  EXPECT_EQ(Var(kVarProb), 0.5);
  EXPECT_EQ(VarReal(kVarZLower).Kind(), BcdKind::MinusInfinity);
  Ok("InvNorm \"c\",0.95,1,0");
  EXPECT_TRUE(Near(Var(kVarX1InvN), -1.959963985, 1e-9));
  EXPECT_TRUE(Near(Var(kVarX2InvN), 1.959963985, 1e-9));
  Ok("TCD -2,2,5");
  EXPECT_TRUE(Near(Var(kVarProb), 0.8980605212, 1e-10));
  // The stored values to the last of their 13 digits.
  Ok("BinomialCD 3,10,0.5");
  EXPECT_TRUE(Equal(VarReal(kVarProb), Real::Of(0.171875)));
  Ok("OneSampleZTest \"\xE2\x89\xA0\",0,1,8,1");
  EXPECT_EQ(Var(kVarZValue), 8);
  EXPECT_TRUE(Equal(VarReal(kVarProb), Real::Of(1.244192114854e-15))) << Var(kVarProb);
  Ok("PoissonCD 989,990");
  EXPECT_TRUE(Near(Var(kVarProb), 0.4957735703, 1e-9));
  Fails("NormPD \xE2\x88\x9E,1,0", 43);
  ExpectNothingLeft("NormPD infinite x");
  Fails("NormPD 1,1", 45);
  Fails("NormPD 1,1,0,2", 45);
  Fails("NormPD", 45);
  Fails("NormPD 1,(1,2),0", 2);
  Fails("InvNorm \"x\",0.95,1,0", 2);
  Fails("InvNorm c,0.95,1,0", 2);
}

// A slope test on points near a line, typed as a person would: t came from
// 1 - r², which kept 7 of its digits here (979.7758277 shown for
// 979.7758009) and 1 where 1 - r² is 1E-12; s cancelled the same way.
// Residuals of 1E-6 of the data keep 7 digits in 13-digit arithmetic.
TEST_F(PrglineStatistics, LinRegTTestNearALineShowsEveryDigit) {
  struct Case {
    const char* x;
    const char* y;
    double t, s, prob, rel;
  };
  const Case cases[] = {
      {"{1,2,3,4,5,6,7,8,9,10,11,12}", "{1.01,2.02,2.99,4.01,5,5.99,7.02,8,9.01,9.99,11.02,12}", 979.77580088987403,
       0.012201685083672619, 1.5093249992264379e-26, 1e-10},
      {"{1000001,1000002,1000003,1000004,1000005,1000006,1000007,1000008,1000009,1000010,1000011,1000012}",
       "{5001.01,5002.02,5002.99,5004.01,5005,5005.99,5007.02,5008,5009.01,5009.99,5011.02,5012}",
       979.77580088987403, 0.012201685083672619, 1.5093249992264379e-26, 1e-10},
      {"{1,2,3,4,5,6,7,8,9,10}",
       "{10.00001,12.99998,16.00001,19,22.00002,24.99999,27.99999,31.00002,34,36.99998}", 1749542.1419427781,
       1.557484374161608e-5, 6.3795899204302476e-48, 1e-6},
  };
  for (const Case& c : cases) {
    Ok(std::string(c.x) + "->lx");
    Ok(std::string(c.y) + "->ly");
    Ok("LinRegTTest \">\",lx,ly");
    EXPECT_TRUE(Near(Var(kVarTValue), c.t, c.rel)) << c.y;
    EXPECT_TRUE(Near(Var(kVarSStat), c.s, c.rel)) << c.y;
    EXPECT_TRUE(Near(Var(kVarProb), c.prob, 10 * c.rel)) << c.y;
  }
}

TEST_F(PrglineStatistics, TestsAndIntervalsAgainstTheOracle) {
  int run = 0;
  for (const OracleLine& line : OracleFiles({"tests.txt", "tails.txt", "limits.txt"})) {
    std::string command;
    std::vector<std::uint16_t> outputs;
    const std::vector<double>& a = line.args;
    const std::string alt = a.empty() ? "" : Alternative(a[0]) + ",";
    if (line.name == "OneSampleZTest" || line.name == "TwoSampleZTest" || line.name == "OnePropZTest" ||
        line.name == "TwoPropZTest" || line.name == "OneSampleTTest" || line.name == "TwoSampleFTest") {
      command = line.name + " " + alt + PutArgs(a, 1);
      outputs = {line.name.find("TTest") != std::string::npos ? kVarTValue
                 : line.name == "TwoSampleFTest"             ? kVarFValue
                                                             : kVarZValue,
                 kVarProb};
    } else if (line.name == "TwoSampleTTest") {
      std::vector<double> numbers(a.begin(), a.end() - 1);
      command = line.name + " " + alt + PutArgs(numbers, 1) + (a.back() != 0 ? ",On" : ",Off");
      outputs = {kVarTValue, kVarProb, kVarDf};
    } else if (line.name == "TwoSampleTTestList") {
      PutList("s1", line.lists[1]);
      PutList("s2", line.lists[2]);
      command = "TwoSampleTTest " + alt + "s1,s2,1,," + (a[3] != 0 ? "On" : "Off");
      outputs = {kVarTValue, kVarProb, kVarDf};
    } else if (line.name == "OneSampleTTestList") {
      PutList("s1", line.lists[2]);
      command = "OneSampleTTest " + alt + PutArgs({a[1]}, 0) + ",s1";
      outputs = {kVarTValue, kVarProb};
    } else if (line.name == "LinRegTTest") {
      PutList("s1", line.lists[1]);
      PutList("s2", line.lists[2]);
      command = "LinRegTTest " + alt + "s1,s2";
      if (line.lists.size() > 3) {
        PutList("s3", line.lists[3]);
        command += ",s3";
      }
      outputs = {kVarTValue, kVarProb, kVarDf, kVarACoef, kVarBCoef, kVarSStat, kVarRCorr, kVarR2Corr};
    } else if (line.name == "ChiTest") {
      const int rows = static_cast<int>(a[0]);
      const std::vector<double>& cells = line.lists[1];
      const int columns = static_cast<int>(cells.size()) / rows;
      command = "ChiTest [";
      for (int i = 0; i < rows; ++i) {
        command += i ? ",[" : "[";
        for (int j = 0; j < columns; ++j) {
          char number[32];
          std::snprintf(number, sizeof number, "%s%.17g", j ? "," : "", cells[i * columns + j]);
          command += CalcExponent(number);
        }
        command += "]";
      }
      command += "]";
      outputs = {kVarChiValue, kVarProb, kVarDf};
    } else if (line.name == "OneWayANOVA") {
      PutList("s1", line.lists[0]);
      PutList("s2", line.lists[1]);
      command = "OneWayANOVA s1,s2";
      outputs = {kVarFValueA, kVarProbA};
    } else if (line.name == "TwoWayANOVA") {
      PutList("s1", line.lists[0]);
      PutList("s2", line.lists[1]);
      PutList("s3", line.lists[2]);
      command = "TwoWayANOVA s1,s2,s3";
      outputs = {kVarDfA, kVarSumSA, kVarMeanSA, kVarFValueA, kVarProbA,
                 kVarDfB, kVarSumSB, kVarMeanSB, kVarFValueB, kVarProbB};
    } else if (line.name.find("Int") != std::string::npos) {
      command = line.name + " ";
      if (line.name == "TwoSampleTInt") {
        std::vector<double> numbers(a.begin(), a.end() - 1);
        command += PutArgs(numbers, 0) + (a.back() != 0 ? ",On" : ",Off");
      } else {
        command += PutArgs(a, 0);
      }
      outputs = {kVarLInterval, kVarRInterval};
    } else {
      continue;
    }
    const prgline::LineResult r = Run(command);
    if (line.error != 0) {
      EXPECT_EQ(r.calcText, "ERROR: " + prgline::ErrorMessage(line.error)) << line.text;
      ExpectNothingLeft(line.text);
      continue;
    }
    ASSERT_TRUE(r.ok) << line.text << " as " << command << ": " << r.calcText;
    ++run;
    for (size_t i = 0; i < outputs.size() && i < line.expected.size(); ++i)
      EXPECT_TRUE(Near(VarReal(outputs[i]).ToDouble(), line.expected[i], std::max(line.tolerance, 1e-9)) ||
                  stattest::Matches(line, VarReal(outputs[i]), line.expected[i]))
          << command << " output " << i;
    for (const char* item : {"prg_k1", "prg_k2", "prg_k3", "prg_k4", "sta_obs"})
      EXPECT_NE(McsFindItem("@APLWORK", item, nullptr, nullptr, nullptr, nullptr), 0) << command << ": " << item;
  }
  EXPECT_GT(run, 90);
}

TEST_F(PrglineStatistics, GraphSettingsAndSortsInAStoredProgram) {
  std::string error;
  ASSERT_TRUE(session_->Load("Program stg()\n"
                             "{3,1,2}->k\n"
                             "{30,10,20}->c\n"
                             "StatGraph 2,On,Scatter,k,c,1,Cross\n"
                             "StatGraph 3,On\n"
                             "StatGraph 4,On,NPPlot,k,Dot\n"
                             "StatGraphSel Off,\"graph\"\n"
                             "MultiSortA k,c\n"
                             "Program badgraph()\n"
                             "StatGraph 1,On,Histogram,k,k,k\n"
                             "Program badsel()\n"
                             "StatGraphSel Off,\"other\"\n"
                             "Program badsort()\n"
                             "MultiSortA k,,c\n"
                             "Program badnum()\n"
                             "StatGraph 10,On\n"
                             "Program offall()\n"
                             "StatGraphSel Off\n",
                             &error))
      << error;
  ASSERT_EQ(session_->RunProgram("stg()").calcText, "done");
  statcalc::StatGraphSetting g;
  ASSERT_EQ(g.Load(2), 0);
  EXPECT_EQ(g.on, 1);
  EXPECT_EQ(g.graphType, 1);
  EXPECT_STREQ(g.xName, "k");
  EXPECT_STREQ(g.yName, "c");
  EXPECT_STREQ(g.freqName, "");
  EXPECT_EQ(g.mark, 2);
  ASSERT_EQ(g.Load(4), 0);
  EXPECT_EQ(g.graphType, 3);
  EXPECT_EQ(g.mark, 4);
  ASSERT_EQ(g.Load(3), 0);
  EXPECT_EQ(g.on, 1);
  EXPECT_EQ(Run("k").calcText, "{1,2,3}");
  EXPECT_EQ(Run("c").calcText, "{10,20,30}");
  EXPECT_EQ(session_->RunProgram("badgraph()").calcText, "ERROR: " + prgline::ErrorMessage(45));
  EXPECT_EQ(session_->RunProgram("badsel()").calcText, "ERROR: " + prgline::ErrorMessage(2));
  EXPECT_EQ(session_->RunProgram("badsort()").calcText, "ERROR: " + prgline::ErrorMessage(2));
  EXPECT_EQ(session_->RunProgram("badnum()").calcText, "ERROR: " + prgline::ErrorMessage(2));
  ASSERT_EQ(session_->RunProgram("offall()").calcText, "done");
  ASSERT_EQ(g.Load(2), 0);
  EXPECT_EQ(g.on, 0);
  // Only in programs on the command line; DispStat is allowed there, and
  // its result window's rows are what prgline prints of it.
  Fails("StatGraph 1,On", 41);
  Fails("MultiSortA k", 41);
  Fails("DrawStat", 41);
  Ok("OneVariable k");
  prgline::TakeTranscript();
  const prgline::LineResult shown = Run("DispStat");
  EXPECT_TRUE(shown.ok) << shown.calcText;
  const std::vector<std::string> rows = prgline::TakeTranscript();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front(), "STAT One-Variable");
}

TEST_F(PrglineStatistics, DataFormsAndArgumentErrorsOfTheTests) {
  PutList("d1", {1, 2, 3, 4, 5});
  PutList("d2", {2, 4, 5, 4, 5});
  PutList("f1", {1, 1, 2, 1, 1});
  PutReal("sv", 3);
  Ok("OneSampleZTest \"\xE2\x89\xA0\",0,1,8,1");
  EXPECT_EQ(Var(kVarZValue), 8);
  EXPECT_TRUE(Near(Var(kVarProb), 1.244192114854e-15, 1e-10));
  EXPECT_EQ(StatCalcStateKind(), 100u);
  EXPECT_EQ(StatCalcStateFlags(), 1u);
  Ok("OneSampleZTest \">\",0,1,d1");
  EXPECT_EQ(Var(kVarN), 5);
  EXPECT_EQ(StatCalcStateFlags(), 2u | 256u);
  Ok("OneSampleZTest \"<\",0,1,d1,1");
  Ok("OneSampleZTest \"<\",0,1,d1,f1");
  EXPECT_EQ(Var(kVarN), 6);
  Fails("OneSampleZTest \"<\",0,1,d1,2", 16);
  // The token table counts arguments before the command runs.
  Fails("OneSampleZTest \"<\",0,1,d1,f1,f1", 45);
  Fails("TwoSampleZTest \"<\",1,1,d1,d2,f1,f1,3", 45);
  Fails("TwoSampleZTest \"<\",1,1,8,d2,1,1", 32);
  Fails("OneSampleTTest \"<\",0,d1,1,3", 2);
  Ok("\">\"->al");
  Fails("OneSampleZTest al,0,1,8,1", 2);
  ExpectNothingLeft("choice as a variable");
  Fails("OneSampleZTest \"<\",0,1,nosuch", 65);
  Fails("OneSampleZTest \"<\",0,1,{1,2}", 43);
  Ok("OneSampleZTest \"<\",0,1,sv,4");
  EXPECT_EQ(Var(kVarMeanX), 3);
  Ok("TwoSampleTTest \"\xE2\x89\xA0\",1,1,5,2,1,5,On");
  EXPECT_TRUE(Exists(kVarSxp));
  EXPECT_EQ(StatCalcStateFlags() & 0x0C, 8u);
  Ok("TwoSampleTTest \"\xE2\x89\xA0\",1,1,5,2,1,5,Off");
  EXPECT_FALSE(Exists(kVarSxp));
  EXPECT_EQ(StatCalcStateFlags() & 0x0C, 4u);
  Ok("LinRegTTest \"\xE2\x89\xA0\",d1,d2,1,y1");
  EXPECT_TRUE(Near(Var(kVarTValue), 2.121320344, 1e-9));
  EXPECT_TRUE(Near(Var(kVarACoef), 2.2, 1e-12));
  EXPECT_EQ(McsFindItem("system", "y1", nullptr, nullptr, nullptr, nullptr), 0);
  Fails("LinRegTTest \"\xE2\x89\xA0\",d1,d2,1,yt1", 2);
  ExpectNothingLeft("LinRegTTest yt1");
  Fails("LinRegTTest \"\xE2\x89\xA0\",d1,d2,1,q", 2);
  Fails("LinRegTTest \"\xE2\x89\xA0\",d1,d2,1,yz", 2);
  Fails("LinRegTTest \"\xE2\x89\xA0\",d1,d2,1,y0", 2);
  Ok("ChiTest [[10,20],[30,40]]");
  EXPECT_TRUE(Near(Var(kVarChiValue), 0.7936507937, 1e-9));
  EXPECT_EQ(Run("Expected").calcText, "[[12,18],[28,42]]");
  Fails("ChiTest {1,2}", 32);
  ExpectNothingLeft("ChiTest of a list");
  PutList("g1", {1, 1, 2, 2});
  PutList("g2", {1, 3, 5, 7});
  Ok("OneWayANOVA g1,g2");
  EXPECT_EQ(Var(kVarFValueA), 8);
  Fails("OneWayANOVA g1,sv", 43);
  Fails("OneWayANOVA g1,nosuch", 65);
  PutList("ta", {1, 1, 2, 2});
  PutList("tb", {1, 2, 1, 2});
  Ok("TwoWayANOVA ta,tb,g2");
  EXPECT_EQ(StatCalcStateKind(), 111u);
  EXPECT_FALSE(Exists(kVarFValueAB));
  PutList("ta2", {1, 1, 2, 2, 1, 1, 2, 2});
  PutList("tb2", {1, 2, 1, 2, 1, 2, 1, 2});
  PutList("td2", {1, 3, 5, 7, 2, 3, 4, 9});
  Ok("TwoWayANOVA ta2,tb2,td2");
  EXPECT_EQ(StatCalcStateKind(), 110u);
  EXPECT_TRUE(Exists(kVarFValueAB));
  Fails("OnePropZInt 0.95,30", 45);
  Fails("OnePropZInt 0.95,30,50,1", 45);
  // Saturations: a perfect line, groups without spread.
  PutList("lx", {1, 2, 3, 4});
  PutList("ly", {2, 4, 6, 8});
  Ok("LinRegTTest \"\xE2\x89\xA0\",lx,ly");
  EXPECT_EQ(VarReal(kVarTValue).Kind(), BcdKind::PlusInfinity);
  PutList("wd", {1, 1, 3, 3});
  Ok("OneWayANOVA g1,wd");
  EXPECT_EQ(Var(kVarFValueA), 9.99e299);
}

// Data of the other kind in the second data slot is refused as such, whichever comes first:
// a literal and a real variable after a list, and a list after a number.
TEST_F(PrglineStatistics, SecondDataArgumentOfTheOtherKind) {
  PutList("ka", {1, 2, 3, 4, 5});
  PutList("kb", {2, 3, 4, 5, 9});
  PutReal("kq", 3);
  const std::string ne = "\"\xE2\x89\xA0\",";
  const std::vector<std::string> heads = {"TwoSampleTTest " + ne, "TwoSampleZTest " + ne + "1,1,",
                                          "TwoSampleFTest " + ne, "TwoSampleTInt 0.95,",
                                          "TwoSampleZInt 0.95,1,1,"};
  for (const std::string& head : heads) {
    Fails(head + "ka,3", 32);
    Fails(head + "ka,kq", 32);
    Fails(head + "ka,-kq", 32);
    Fails(head + "kq,ka", 32);
    Fails(head + "3,ka", 32);
    Fails(head + "ka,nosuch", 65);
    Ok(head + "ka,kb");
  }
}

TEST_F(PrglineStatistics, OneTwoVariableAndListFormsAgainstTheOracle) {
  int run = 0;
  for (const OracleLine& line : stattest::ReadOracle("commands.txt")) {
    const std::vector<double>& a = line.args;
    std::string command;
    std::vector<std::uint16_t> outputs;
    auto freq = [&](size_t i) {
      if (line.lists[i].size() < 2) return std::string();
      PutList("sf", line.lists[i]);
      return std::string(",sf");
    };
    if (line.name == "OneVariable") {
      PutList("s1", line.lists[0]);
      command = "OneVariable s1" + freq(1);
      outputs = {kVarN, kVarMeanX, kVarSumX, kVarSumX2, kVarSigmaNX, kVarSigmaN1X, kVarMinX, kVarMaxX};
    } else if (line.name == "TwoVariable") {
      PutList("s1", line.lists[0]);
      PutList("s2", line.lists[1]);
      command = "TwoVariable s1,s2" + freq(2);
      outputs = {kVarSumXY, kVarMeanY, kVarSumY, kVarSumY2, kVarSigmaNY};
    } else if (line.name == "OneSampleZTestList") {
      PutList("s1", line.lists[3]);
      command = "OneSampleZTest " + Alternative(a[0]) + "," + PutArgs({a[1], a[2]}, 0) + ",s1" + freq(4);
      outputs = {kVarZValue, kVarProb};
    } else if (line.name == "OneSampleZIntList") {
      PutList("s1", line.lists[2]);
      command = "OneSampleZInt " + PutArgs({a[0], a[1]}, 0) + ",s1" + freq(3);
      outputs = {kVarLInterval, kVarRInterval};
    } else if (line.name == "OneSampleTIntList") {
      PutList("s1", line.lists[1]);
      command = "OneSampleTInt " + PutArgs({a[0]}, 0) + ",s1" + freq(2);
      outputs = {kVarLInterval, kVarRInterval};
    } else if (line.name == "TwoSampleZTestList") {
      PutList("s1", line.lists[3]);
      PutList("s2", line.lists[4]);
      command = "TwoSampleZTest " + Alternative(a[0]) + "," + PutArgs({a[1], a[2]}, 0) + ",s1,s2";
      outputs = {kVarZValue, kVarProb};
    } else if (line.name == "TwoSampleFTestList") {
      PutList("s1", line.lists[1]);
      PutList("s2", line.lists[2]);
      command = "TwoSampleFTest " + Alternative(a[0]) + ",s1,s2";
      outputs = {kVarFValue, kVarProb};
    } else {
      ADD_FAILURE() << "unknown vector " << line.text;
      continue;
    }
    const prgline::LineResult r = Run(command);
    ASSERT_TRUE(r.ok) << line.text << " as " << command << ": " << r.calcText;
    ++run;
    for (size_t i = 0; i < outputs.size(); ++i)
      EXPECT_TRUE(stattest::Matches(line, VarReal(outputs[i]), line.expected[i])) << command << " output " << i;
  }
  EXPECT_GT(run, 25);
}

// Σ (y − ŷ)² of the published coefficients, in double arithmetic.
double ResidualSum(bool sinusoidal, const std::vector<double>& x, const std::vector<double>& y, const double c[4]) {
  double sum = 0;
  for (size_t i = 0; i < x.size(); ++i) {
    const double fit = sinusoidal ? c[0] * std::sin(c[1] * x[i] + c[2]) + c[3] : c[2] / (1 + c[0] * std::exp(-c[1] * x[i]));
    sum += (y[i] - fit) * (y[i] - fit);
  }
  return sum;
}

TEST_F(PrglineStatistics, NonlinearAndMedianFitsOnTheCommandLine) {
  int run = 0;
  for (const OracleLine& line : stattest::ReadOracle("regressions.txt")) {
    if (line.name != "SinReg" && line.name != "LogisticReg") continue;
    PutList("nx", line.lists[0]);
    PutList("ny", line.lists[1]);
    ASSERT_TRUE(Run(line.name + " nx,ny").ok) << line.text;
    ++run;
    const double c[4] = {Var(kVarACoef), Var(kVarBCoef), Var(kVarCCoef), Var(kVarDCoef)};
    const double ssr = ResidualSum(line.name == "SinReg", line.lists[0], line.lists[1], c);
    EXPECT_NEAR(ssr, line.expected[0], line.tolerance * line.expected[0] + 1e-12) << line.text;
  }
  EXPECT_GE(run, 6);
  // A frequency list is no argument of the nonlinear fits.
  Fails("SinReg nx,ny,sf,y1", 2);
  PutList("mx", {1, 2, 3, 4, 5, 6, 7, 8, 9});
  PutList("my", {3, 5, 7, 9, 11, 13, 15, 17, 19});
  Ok("MedMedLine mx,my,1,y2");
  EXPECT_NEAR(Var(kVarACoef), 2, 1e-12);
  EXPECT_NEAR(Var(kVarBCoef), 1, 1e-11);
  EXPECT_EQ(McsFindItem("system", "y2", nullptr, nullptr, nullptr, nullptr), 0);
}

// One failing line per command after a successful one: the failure takes
// every published result with it.
TEST_F(PrglineStatistics, AFailureOfEveryCommandLeavesNothing) {
  PutList("e1", {1, 2, 3});
  PutList("e4", {1, 2, 3, 4});
  PutList("ez", {0, 0, 0});
  const char* const failures[] = {
      "OneVariable e1,ez",          "TwoVariable e1,e4",          "LinearReg e1,e4",
      "MedMedLine e1,e4",           "QuadReg e1,e4",              "CubicReg e1,e4",
      "QuartReg e1,e4",             "LogReg ez,e1",               "ExpReg e1,ez",
      "abExpReg e1,ez",             "PowerReg ez,e1",             "SinReg e1,e4",
      "LogisticReg e1,e4",          "OneSampleZTest \"<\",0,-1,1,1", "TwoSampleZTest \"<\",-1,1,e1,e4",
      "OnePropZTest \"<\",2,1,2",   "TwoPropZTest \"<\",3,2,1,2", "OneSampleTTest \"<\",0,1,-1,3",
      "TwoSampleTTest \"<\",e1,e4,ez", "LinRegTTest \"<\",e1,e4",  "ChiTest [[1,-2],[3,4]]",
      "TwoSampleFTest \"<\",e1,e4,ez", "OneWayANOVA e1,e4",       "TwoWayANOVA e1,e1,e4",
      "OneSampleZInt 2,1,1,1",      "TwoSampleZInt 2,1,1,1,2,1,2", "OnePropZInt 0.9,3,2",
      "TwoPropZInt 0.9,3,2,1,2",    "OneSampleTInt 0.9,e1,ez",    "TwoSampleTInt 2,e1,e4",
      "NormPD 0,-1,0",              "NormCD 1,0,-1,0",            "InvNorm \"L\",2,1,0",
      "TPD 0,-1",                   "TCD 0,1,0",                  "ChiPD 1,0",
      "ChiCD 0,1,-2",               "FPD 1,0,1",                  "FCD 0,1,1,0",
      "BinomialPD 1,2,2",           "BinomialCD 1,-2,0.5",        "PoissonPD 1,-1",
      "PoissonCD 1,-1",             "GeoPD 1,2",                  "GeoCD 1,-0.5",
  };
  for (const char* failure : failures) {
    Ok("OneVariable e1");
    ASSERT_TRUE(Exists(kVarMeanX));
    const prgline::LineResult r = Run(failure);
    EXPECT_FALSE(r.ok) << failure;
    if (std::string(failure).rfind("ChiTest", 0) == 0) {
      // A failed ChiTest publishes nothing, but Expected keeps the
      // observed counts it was given.
      EXPECT_EQ(Run("Expected").calcText, "[[1,-2],[3,4]]");
      StatSysVarDelete(kVarExpected);
    }
    ExpectNothingLeft(failure);
  }
}

// A command reads the results it is given before it clears them: the
// residuals of a fit, and the mean, deviation and count of OneVariable,
// were deleted first and then reported missing.
TEST_F(PrglineStatistics, ACommandReadsTheResultsItIsGiven) {
  PutList("a", {1, 2, 3, 4, 5});
  PutList("b", {2, 4, 7, 8, 11});
  const struct {
    const char* before;
    const char* command;
    std::uint16_t output;
    double expected;  // mpmath on the residuals {0,-0.2,0.6,-0.6,0.2} and on {1,...,5}
  } rows[] = {
      {"LinearReg a,b,1,,On", "OneVariable residual", kVarSumX2, 0.8},
      {"LinearReg a,b,1,,On", "OneSampleTInt 0.95,residual", kVarRInterval, 0.5552890210396},
      {"LinearReg a,b,1,,On", "LinearReg a,residual", kVarBCoef, 0},
      {"LinearReg a,b,1,,On", "OneSampleTTest \"\xE2\x89\xA0\",0,residual", kVarProb, 1},
      {"OneVariable a", "OneSampleTInt 0.95,_xbar,_xsn1,nStat", kVarRInterval, 4.963243161478},
      {"OneVariable a", "NormCD -_inf,4,_xsn1,_xbar", kVarProb, 0.7364553715672},
      {"OneVariable a", "NormPD _xbar,1,0", kVarProb, 0.004431848411938},
      {"OneVariable a", "InvNorm \"C\",0.5,_xsn1,_xbar", kVarX2InvN, 4.066461934529},
      {"OneVariable a", "OneSampleZTest \"<\",3,1,_xbar,nStat", kVarProb, 0.5},
  };
  for (const auto& row : rows) {
    Ok(row.before);
    Ok(row.command);
    EXPECT_TRUE(Near(Var(row.output), row.expected, 1e-11) || std::fabs(Var(row.output) - row.expected) < 1e-12)
        << row.before << " then " << row.command << ": " << Var(row.output);
    for (const char* item : {"sta_arg1", "sta_arg2", "prg_k1", "prg_k2"})
      EXPECT_NE(McsFindItem("@APLWORK", item, nullptr, nullptr, nullptr, nullptr), 0) << row.command << ": " << item;
  }
  // Read first, cleared all the same: an argument error leaves nothing.
  Ok("LinearReg a,b,1,,On");
  Fails("OneVariable residual,nolist", 32);
  ExpectNothingLeft("OneVariable residual,nolist");
  Ok("OneVariable a");
  Fails("NormPD _xbar,a,0", 43);
  ExpectNothingLeft("NormPD _xbar,a,0");
}

// The far tail of the inverse t: C = 0.999999 with 10 degrees of freedom
// needs t* = 10.51649; an unguarded Newton run gave 2.808 here, and at
// C = 0.9999 with df 10 no answer at all. Oracle values from mpmath.
TEST_F(PrglineStatistics, TIntervalsInTheFarTail) {
  Ok("OneSampleTInt 0.999999,0,1,11");
  EXPECT_TRUE(Near(Var(kVarRInterval), 3.170841027148, 1e-11));
  EXPECT_TRUE(Near(Var(kVarLInterval), -3.170841027148, 1e-11));
  Ok("OneSampleTInt 0.9999,0,1,11");
  EXPECT_TRUE(Near(Var(kVarRInterval), 6.211050891291 / std::sqrt(11.0), 1e-11));
  Ok("TwoSampleTInt 0.99999,0,1,8,0,1,8");
  EXPECT_TRUE(Near(Var(kVarRInterval), 3.353226146122, 1e-11));
  EXPECT_EQ(Var(kVarDf), 14);
}

// Large parameters: the probability, or 53, never a wrong number
// (PoissonPD gave 9.36E-14 for the true 3.989E-7).
TEST_F(PrglineStatistics, DiscreteProbabilitiesAtLargeParameters) {
  Ok("PoissonPD 10^12,10^12");
  EXPECT_TRUE(Near(Var(kVarProb), 3.989422804014e-7, 1e-10));
  Ok("BinomialCD 5*10^9,10^10,0.5");
  EXPECT_TRUE(Near(Var(kVarProb), 0.5000039894228, 1e-11));
  Ok("BinomialPD 5*10^11,10^12,0.5");
  EXPECT_TRUE(Near(Var(kVarProb), 7.978845608027e-7, 1e-10));
}

// OneVariable without arguments (also "OneVariable ," and as a program
// line) takes list1 with frequency 1.
TEST_F(PrglineStatistics, OneVariableDefaultsToList1) {
  Ok("{5,3,8,3,6}->list1");
  Ok("OneVariable");
  EXPECT_EQ(Run("x\xCC\x84").calcText, "5");
  Ok("{1,2}->list1");
  Ok("OneVariable ,");
  EXPECT_EQ(Var(kVarMeanX), 1.5);
  std::string error;
  ASSERT_TRUE(session_->Load("Program onev()\n"
                             "{2,4}->list1\n"
                             "OneVariable\n"
                             "Program nochi()\n"
                             "ChiTest\n"
                             "Program nosel()\n"
                             "StatGraphSel\n",
                             &error))
      << error;
  ASSERT_EQ(session_->RunProgram("onev()").calcText, "done");
  EXPECT_EQ(Var(kVarMeanX), 3);
  EXPECT_EQ(StatCalcStateKind(), 1u);
  // Without their one required argument: "Invalid Syntax".
  EXPECT_EQ(session_->RunProgram("nochi()").calcText, "ERROR: " + prgline::ErrorMessage(2));
  EXPECT_EQ(session_->RunProgram("nosel()").calcText, "ERROR: " + prgline::ErrorMessage(2));
  Fails("ChiTest", 2);
}

// Lists of strings as the program language stores them sort by their
// text, after the numbers; a string in a statistics list is refused as
// "Invalid Data Type".
TEST_F(PrglineStatistics, StringsInSortsAndStatistics) {
  std::string error;
  ASSERT_TRUE(session_->Load("Program srt()\n"
                             "{3,1,2}->k1\n"
                             "{\"a\",\"b\",\"c\"}->k2\n"
                             "MultiSortA k1,k2\n"
                             "{\"b\",3,\"a\",1}->k3\n"
                             "MultiSortD k3\n",
                             &error))
      << error;
  ASSERT_EQ(session_->RunProgram("srt()").calcText, "done");
  EXPECT_EQ(Run("k1").calcText, "{1,2,3}");
  EXPECT_EQ(Run("k2").calcText, "{\"b\",\"c\",\"a\"}");
  EXPECT_EQ(Run("k3").calcText, "{\"b\",\"a\",3,1}");
  Ok("{1,\"a\"}->sl");
  Fails("OneVariable sl", 32);
  Fails("OneSampleTInt 0.95,sl", 32);
}

// The handlers' own counts, below the token table's (which a stored
// program's text meets first): the handler is given the argument text
// directly.
TEST_F(PrglineStatistics, HandlersCountTheirOwnArguments) {
  PutList("h1", {1, 2, 3});
  struct Row {
    const char* command;
    const char* arguments;
    int error;
  };
  const Row rows[] = {
      {"NormPD", " 1,1", 45},
      {"NormPD", "", 45},
      {"NormPD", " 1,1,0,5", 45},
      {"NormCD", " 1,2,1", 45},
      {"OnePropZTest", " \"<\",0.5,3", 45},
      {"OneSampleZTest", " \"<\",0,1", 45},
      {"OneSampleZTest", " \"<\",0,1,8", 45},
      {"OneSampleZTest", " \"<\",0,1,h1,1,2", 8},
      {"OneSampleZTest", "", 45},
      {"TwoSampleZTest", " \"<\",1,1,h1", 45},
      {"OneWayANOVA", " h1", 45},
      {"TwoWayANOVA", " h1,h1", 45},
      {"LinRegTTest", " \"<\",h1", 45},
      {"ChiTest", " [[1,2],[3,4]],1", 8},
      {"LinearReg", " h1", 45},
      {"OneVariable", " h1,1,h1", 45},
      {"StatGraph", " 1", 45},
      {"StatGraphSel", "", 2},
      {"MultiSortA", " h1,h1,h1,h1,h1,h1,h1", 45},
      {"InvNorm", " \"L\",0.5", 45},
  };
  for (const Row& row : rows) {
    const PrgCommandHandler handler = PrgCommandHandlerOf(PrgCommandCode(row.command));
    ASSERT_NE(handler, nullptr) << row.command;
    const char* cursor = row.arguments;
    EXPECT_EQ(handler(&cursor), row.error) << row.command << row.arguments;
  }
  // Every statistics row has its handler.
  for (int i = 0; i < kPrgCommandSlots; ++i) {
    const PrgCommandRow& r = PrgCommandRows()[i];
    if (r.owner == kOwnerStatistics) {
      EXPECT_NE(PrgCommandHandlerOf(r.code), nullptr) << r.name;
    }
  }
}

// The calculations' error numbers reach the command line unchanged, in
// their order: a missing list, then kinds, then counts and frequencies.
TEST_F(PrglineStatistics, CalculationErrorsInTheirOrder) {
  PutList("c1", {1, 2, 3});
  PutList("c4", {1, 2, 3, 4});
  PutList("cz", {0, 0, 0});
  PutList("cs", {1, -1, 0});
  PutList("ch", {1, 0.5, 1});
  PutList("cn", {2, -1, 0});
  Ok("\"a\"->cq");
  const struct {
    const char* line;
    int error;
  } rows[] = {
      {"OneVariable nosuch", 65},     {"LinearReg c1,nosuch", 65},  {"LinearReg nosuch,cq", 65},
      {"LinearReg cq,nosuch", 65},    {"OneVariable cq", 43},       {"LinearReg c1,c4", 9},
      {"OneVariable c1,cz", 9},       {"OneVariable c1,cs", 53},    {"OneSampleZTest \"<\",0,1,c1,ch", 16},
      {"SinReg c1,c1", 53},
      // Frequencies of a test: the zero total before any single frequency's kind.
      {"OneSampleTTest \"<\",0,c1,cs", 53}, {"OneSampleZTest \"<\",0,1,c1,cs", 53},
      {"OneSampleTInt 0.95,c1,cs", 53},       {"OneSampleTTest \"<\",0,c1,cn", 16},
      {"OneSampleTTest \"<\",0,c1,cz", 9},
  };
  for (const auto& row : rows) {
    Fails(row.line, row.error);
    ExpectNothingLeft(row.line);
  }
}

// A break held down when a command is to run: the line ends with the
// break and publishes nothing (the calculation tests break every poll of
// a run; here the statement runner's own poll comes first). The break
// ends that line only: the same command then runs.
TEST_F(PrglineStatistics, ABreakLeavesNothing) {
  PutList("b1", {1, 2, 3, 4, 5, 6});
  PutList("b2", {2, 4, 5, 4, 5, 7});
  Fails("LinearReg b1,nosuch", 65);
  shell::SetEscapeDown(true);
  const prgline::LineResult r = Run("LinearReg b1,b2");
  shell::SetEscapeDown(false);
  EXPECT_EQ(r.calcText, "ERROR: " + prgline::ErrorMessage(1));
  ExpectNothingLeft("a break");
  EXPECT_TRUE(Run("LinearReg b1,b2").ok) << "the line after a break";
}

}  // namespace
