// prgline run as a program: command lines, sources, runs with answers on
// the test clock, shown variables, and its exit status.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Outcome {
  std::string out;
  int status = -1;
};

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string TempFile(const std::string& text) {
  char path[] = "/tmp/prgline_testXXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  close(fd);
  return path;
}

Outcome Prgline(const std::vector<std::string>& args, const std::string& input = "") {
  const std::string in = TempFile(input);
  std::string command = std::string(ROMWRIGHT_BIN_DIR "/prgline");
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += " < " + in + " 2>/dev/null";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  char chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  unlink(in.c_str());
  return run;
}

TEST(PrglineProgram, LinesFromStandardInputAndTheExitStatus) {
  const Outcome ok = Prgline({}, "1+2\n5->a\na\n");
  EXPECT_EQ(ok.out, "3\n5\n5\n");
  EXPECT_EQ(ok.status, 0);
  const Outcome failed = Prgline({"Local x"});
  EXPECT_EQ(failed.out, "ERROR: Invalid Outside Function or Program\n");
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(Prgline({"--no-such-option"}).status, 2);
  EXPECT_EQ(Prgline({"--clock", "slow"}).status, 2);
}

TEST(PrglineProgram, ARunWithAnswersOnTheTestClock) {
  const std::string source = TempFile("Program area()\nInput r,\"radius?\"\nWait 2\nPrint r^2\n");
  const std::string answers = TempFile("ok 3\n");
  const Outcome run = Prgline({"--clock", "test", "--load", source, "--answers", answers, "--run", "area()", "--show", "r"});
  // The transcript, the output window's lines read back from its stored
  // copy, then the shown variable.
  EXPECT_EQ(run.out, "DIALOG \"\" radius? -> ok 3\nWAIT 2000\nPRINT 9\nEND\nWINDOW 0,1 9\n3\n");
  EXPECT_EQ(run.status, 0);
  unlink(source.c_str());
  unlink(answers.c_str());
}

// A second error box made at the freed first one's address is still
// printed, and every run ends with its ERROR or END line.
TEST(PrglineProgram, EveryRunEndsWithItsErrorOrEndLine) {
  const std::string source = TempFile("Program g3()\nPrint \"start\"\nDrawGraph\nPrint \"drawn\"\n"
                                      "Program ok1()\nPrint 1\n");
  const Outcome run =
      Prgline({"--load", source, "--run", "g3()", "--run", "g3()", "--run", "ok1()", "--run", "g3()"});
  const std::string failed = "PRINT start\nERROR: No Functions Selected\n";
  EXPECT_EQ(run.out.substr(0, run.out.find("WINDOW")), failed + failed + "PRINT 1\nEND\n" + failed);
  EXPECT_EQ(run.status, 1);
  unlink(source.c_str());
}

// Command lines give decimal answers in Decimal mode, and "ans" holds the
// last answer, as the Main area keeps it.
TEST(PrglineProgram, DecimalAnswersAndTheLastAnswerOnCommandLines) {
  struct Case {
    std::vector<std::string> options;
    const char* lines;
    const char* printed;
  } cases[] = {
      {{"--decimal"}, "1/3\n2.5\n{1,1/4}\n", "0.3333333333\n2.5\n{1,0.25}\n"},
      {{"--decimal"}, "0.5->q\nGetType q,t\nt\n", "0.5\ndone\n\"NUM\"\n"},
      {{"--decimal"}, "1/3\nans*3\n", "0.3333333333\n1\n"},
      // Exact parts past the double range, a quotient well inside it.
      {{"--decimal"}, "1.1^300\n-(10^310+1)/10^309\nans/4\n", "2.617010996ᴇ+12\n-10\n-2.5\n"},
      {{}, "1/3\n2.5\n", "1/3\n5/2\n"},
      {{}, "2+3\nans*2\nans+1\n", "5\n10\n11\n"},
      {{}, "{1,2}\nans[2]\n", "{1,2}\n2\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Prgline(c.options, c.lines);
    EXPECT_EQ(run.out, c.printed) << c.lines;
    EXPECT_EQ(run.status, 0) << c.lines;
  }
}

// In Decimal mode a relation of two constants that lie closer together
// than their bounds can tell stands with its exact sides: the sides' 13-digit
// values showed their noise (-2.100541963E-13>0 for a difference of
// -5.4E-19, and pi>r as 3.141592654>3.141592654). A difference of 5.4E-19
// is told by the digits; one below 10^-120 is not.
TEST(PrglineProgram, DecimalRelationsTooNearToDecideStandWithTheirExactSides) {
  const std::string nearPi = "31415926535897932384626433832795028841971693993751058209749445923078164062862089986280348253421170679821480865132823066470938446096";
  const Outcome run = Prgline({"--decimal"},
                              "(pi-3141592653589793239/10^18)>0\npi>3141592653589793239/10^18\n"
                              "(pi-31415926535897/10^13)<0\n2<1\n(pi-" + nearPi + "/10^130)>0\n");
  const std::string lines = run.out.substr(0, run.out.rfind('\n', run.out.size() - 2) + 1);
  EXPECT_EQ(lines, "No Solution\nNo Solution\nNo Solution\nNo Solution\n");
  const std::string last = run.out.substr(lines.size());
  EXPECT_NE(last.find("+\xCF\x80>0"), std::string::npos) << last;
  EXPECT_EQ(last.find("\xE1\xB4\x87"), std::string::npos) << last;
  EXPECT_EQ(run.status, 0);
}

// On Main's line in Decimal mode a relation whose side is typed with a
// constant beside a real is decided on that side's exact value, also where
// the constant is 1 in disguise (e^0, sqrt(3/3)) or a root of a fraction:
// a side rounded to 13 digits first flipped each of these. So are typed
// reals beside whole numbers and fractions alone: 1/25.2 is 5/126, below
// 0.0396825396825397 (its 13-digit quotient 0.03968253968254 is above).
TEST(PrglineProgram, DecimalRelationsWithATypedConstantAreDecidedOnTheExactSide) {
  const Outcome run = Prgline({"--decimal"},
                              "_e^(0)/25.2<0.0396825396825397\n2.222222222222<sqrt(3/3)/0.9*2\n"
                              "0.474608448030375\xE2\x89\xA4_e^(0)/2.107\n224.58925471477\xE2\x89\xA4" "389.0/sqrt(3)\n"
                              "sqrt(7/2)/85.0<0.022009749333962\n29021.75195312\xE2\x89\xA4sqrt(5/7)*34339.0\n"
                              "1/25.2<0.0396825396825397\n");
  EXPECT_EQ(run.out, "TRUE\nTRUE\nNo Solution\nNo Solution\nNo Solution\nTRUE\nTRUE\n");
  EXPECT_EQ(run.status, 0);
}

// A function of a typed real in Decimal mode is the one operation on the
// value as typed: taken apart exactly first, sin of 3.14159265358979 came
// out near -2E-13 and large angles wrong from the 6th digit; read as a
// double, its sin was 3.231089149E-15 (true 3.238462643E-15).
TEST(PrglineProgram, DecimalFunctionsOfTypedRealsKeepEveryDigit) {
  const char* lines = "sin(3.14159265358979)\ntan(76970.297542402)\ncos(-344247.86038102)\nsin(123456.78901234)\n";
  const Outcome decimal = Prgline({"--decimal"}, lines);
  EXPECT_EQ(decimal.out, "3.238462643ᴇ-15\n3.311542702\n-8.617608903ᴇ-3\n-0.9986634446\n");
  EXPECT_EQ(decimal.status, 0);
}

// Decimal answers that must cancel to 0 on the command line: e to a whole
// power was e's 15 digits raised to it (e^9 a unit high, e^-700 twelve
// low), a fraction in a product with a quotient was multiplied in after
// the division (9.6*(20/3)/12 a unit high), and ln of a point near the
// unit circle was ln of the modulus rounded to 13 digits.
TEST(PrglineProgram, DecimalWholePowersOfEFractionFactorsAndLogsNearTheUnitCircle) {
  struct Case {
    std::vector<std::string> options;
    const char* lines;
    const char* printed;
  } cases[] = {
      {{"--decimal"}, "ℯ^(9)-ℯ^(9.)\n", "0\n"},
      {{"--decimal"}, "ℯ^(-700)/ℯ^(-700.)-1\n", "0\n"},
      {{"--decimal"}, "9.6*(20/3)/12-(9.6*20)/3/12\n", "0\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Prgline(c.options, c.lines);
    EXPECT_EQ(run.out, c.printed) << c.lines;
    EXPECT_EQ(run.status, 0) << c.lines;
  }
  // The true real part is 2.39719091ᴇ-12; 1.000000000002 as a double is
  // off by 4ᴇ-17, so only its first digits are asked for (3.000044657ᴇ-12
  // before).
  const Outcome ln = Prgline({"--decimal", "--complex"}, "ln(1.000000000002-8.91281ᴇ-7*ⅈ)\n");
  EXPECT_EQ(ln.out.rfind("-8.91281ᴇ-7×ⅈ+2.3971", 0), 0u) << ln.out;
  EXPECT_EQ(ln.status, 0);
}

// ans and a stored real are read back in Decimal mode as the doubles they
// are: ans was the ten digits shown (ans-1 after 1.0000000000001 gave 0,
// not the double difference 9.992007221626E-14), and a stored real was
// made exact and approximated again (sin of a stored 3.14159265358979 came
// out as -2.068231071E-13). Standard mode still reads
// a stored real as the exact number its digits spell.
TEST(PrglineProgram, AnsAndStoredRealsKeepEveryDigitInDecimalMode) {
  struct Case {
    std::vector<std::string> options;
    const char* lines;
    const char* printed;
  } cases[] = {
      {{"--decimal"}, "1.0000000000001\nans-1\n", "1\n9.992007222ᴇ-14\n"},
      {{"--decimal"}, "2/3.\nans-2/3.\n", "0.6666666667\n0\n"},
      {{"--decimal"}, "3.14159265358979->a\nsin(a)\n", "3.141592654\n3.238462643ᴇ-15\n"},
      {{"--decimal"}, "-344247.86038102->c\ncos(c)\n", "-344247.8604\n-8.617608903ᴇ-3\n"},
      {{"--decimal"}, "{3.14159265358979}->l\nsin(l[1])\n", "{3.141592654}\n3.238462643ᴇ-15\n"},
      {{"--decimal"}, "[[76970.297542402]]->m\ntan(m[1,1])\n", "[[76970.29754]]\n3.311542702\n"},
      {{}, "3.7->a\na*2\n", "37/10\n37/5\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Prgline(c.options, c.lines);
    EXPECT_EQ(run.out, c.printed) << c.lines;
    EXPECT_EQ(run.status, 0) << c.lines;
  }
}

// Reals read back from a variable, a list or matrix element or ans are
// computed on as typed ones are. A quotient is one division: a/b took b's
// reciprocal rounded to 13 digits first, so ans minus the typed quotient
// was -1E-12. In degree mode the angle's turns are taken off its digits:
// sin of a stored 180 was the sine of a rounded pi (-2.068231071E-13) and
// tan of a stored 90 a large number, where the pole is Undefined (a typed
// 90. too); tan^-1 of a stored real was scaled from radians, a rounding
// of its own. Standard mode keeps the exact quotient.
TEST(PrglineProgram, QuotientsAndDegreeAnglesOfRealsReadBackAreOneOperation) {
  struct Case {
    std::vector<std::string> options;
    const char* lines;
    const char* printed;
  } cases[] = {
      {{"--decimal"}, "5.->a\n3.->b\na/b\nans-5./3.\n", "5\n3\n1.666666667\n0\n"},
      {{"--decimal"}, "{5.,3.}->l\nl[1]/l[2]\nans-5./3.\n", "{5,3}\n1.666666667\n0\n"},
      {{"--decimal"}, "[[5.,3.]]->m\nm[1,1]/m[1,2]\nans-5./3.\n", "[[5,3]]\n1.666666667\n0\n"},
      {{"--decimal"}, "3.->b\n5.\nans/b\nans-5./3.\n", "3\n5\n1.666666667\n0\n"},
      {{"--decimal", "--angle", "deg"}, "180.->a\nsin(a)\n540.\nsin(ans)\n", "180\n0\n540\n0\n"},
      {{"--decimal", "--angle", "deg"}, "{270.}->l\ncos(l[1])\n", "{270}\n0\n"},
      {{"--decimal", "--angle", "deg"}, "90.->a\ntan(a)\n-90.->a\ntan(a)\ntan(90.)\n",
       "90\nUndefined\n-90\nUndefined\nUndefined\n"},
      // ans less its source shows ans's own rounding, as r-sin(7) does.
      {{"--decimal", "--angle", "deg"}, "7.18->c\ntan⁻¹(c)\nans-tan⁻¹(7.18)\n",
       "7.18\n82.07109152\n-4.673363723\xE1\xB4\x87-12\n"},
      {{"--angle", "deg"}, "5.->a\n3.->b\na/b\n180.->a\nsin(a)\n", "5\n3\n5/3\n180\n0\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Prgline(c.options, c.lines);
    EXPECT_EQ(run.out, c.printed) << c.lines;
    EXPECT_EQ(run.status, 0) << c.lines;
  }
}

// On Main's line a product of reals is rounded once per step in the
// grouping written, typed, stored or from ans: a*(b*c) rounds b*c first,
// where it was one product taken largest first (one unit off in the 13th
// digit, shown by the difference with the model's value). A quotient with
// a complex number is one division per part: (0.3+0.6i)/3, a list element
// over a real and a real over a complex number took a 13-digit reciprocal.
TEST(PrglineProgram, DecimalProductsAndComplexQuotientsRoundOncePerStep) {
  struct Case {
    std::vector<std::string> options;
    const char* lines;
    const char* printed;
  } cases[] = {
      {{"--decimal"}, "5.999*(8.949*3.23645)-173.7489833089\n", "0\n"},
      {{"--decimal"}, "5.999->a\n8.949->b\n3.23645->c\na*(b*c)-173.7489833089\n", "5.999\n8.949\n3.23645\n0\n"},
      {{"--decimal"}, "8.949->b\n3.23645->c\n5.999\nans*(b*c)-173.7489833089\n", "8.949\n3.23645\n5.999\n0\n"},
      {{"--decimal", "--complex"}, "(0.3+0.6_i)/3-(0.1+0.2_i)\n", "0\n"},
      {{"--decimal", "--complex"}, "2./(0.3+0.6_i)-(1.333333333333-2.666666666667_i)\n", "0\n"},
      {{"--decimal", "--complex"}, "{0.3+0.6_i,2}/3.->l\nl[1]-(0.1+0.2_i)\n", "{0.2×ⅈ+0.1,0.6666666667}\n0\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = Prgline(c.options, c.lines);
    EXPECT_EQ(run.out, c.printed) << c.lines;
    EXPECT_EQ(run.status, 0) << c.lines;
  }
}

// A constant minus a typed real that agrees with it to 13 digits is 0 in
// Decimal arithmetic, but the relation is decided by the constant's bounds:
// decided on that 0, ln(3)-1.098612288668>0 (truly 1.1E-13) was No
// Solution and ln(3)-1.098612288668=0 held. A relation that holds shows its
// sides in decimal form where they show that it holds, else TRUE: its
// decimal sides 0>0 read as false, and so did not, If and a stored copy.
// A multiple of pi less a typed real is taken on the real's exact digits,
// so 2*pi-6.283185307180 is its true -4.1E-13 and its side shows the truth;
// so is a square root less one (√2-1.414213562373 is 9.5E-14).
TEST(PrglineProgram, DecimalRelationsOfAConstantAndATypedRealFollowTheBounds) {
  const Outcome run = Prgline({"--decimal"},
                              "ln(3)-1.098612288668>0\n√(2)-1.414213562373>0\nln(3)-1.098612288668=0\n"
                              "π-3.14159265358979<0\n2*π-6.283185307180<0\nx+1.5>π\nπ>3\n"
                              "not(ln(3)-1.098612288668>0)\n");
  EXPECT_EQ(run.out,
            "TRUE\n9.504880169\xE1\xB4\x87-14>0\nNo Solution\nNo Solution\n-4.135230747\xE1\xB4\x87-13<0\n"
            "x+1.5>3.141592654\n3.141592654>3\n"
            "FALSE\n");
  EXPECT_EQ(run.status, 0);
}

// The rows of a vector file of tools/oracles/constant_sign, split at " | ";
// with a kind, only the rows of that kind (their first field).
std::vector<std::vector<std::string>> VectorRows(const std::string& name, const std::string& kind = "") {
  std::vector<std::vector<std::string>> rows;
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/constant_sign/" + name);
  for (std::string text; std::getline(in, text);) {
    if (text.empty() || text[0] == '#') continue;
    if (!kind.empty() && text.rfind(kind + " | ", 0) != 0) continue;
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
      const std::size_t at = text.find(" | ", start);
      fields.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
      if (at == std::string::npos) break;
      start = at + 3;
    }
    rows.push_back(fields);
  }
  return rows;
}

// What each run printed, up to and with its END or ERROR line.
std::vector<std::string> Runs(const std::string& out) {
  std::vector<std::string> runs(1);
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = out.substr(start, end - start);
    if (line.rfind("WINDOW", 0) == 0) break;
    runs.back() += line + "\n";
    if (line == "END" || line.rfind("ERROR", 0) == 0) runs.emplace_back();
  }
  runs.pop_back();
  return runs;
}

// If, While and Do-LpWhile conditions on a relation of a constant and a
// rational or typed real next to it, in both modes: the branch follows the
// constant's bounds (If pi>3.14159265358979 took Else), and a condition the
// bounds cannot decide stops the run with its error instead of picking a
// branch ((pi-3141592653589793238/10^18)<0 took Then). relation_truth.txt,
// from tools/oracles/relation_truth_oracle.py, valued by mpmath.
// A rational and a multiple of a square root less a typed real
// (42-24*sqrt(3)-0.4307806183467>0) took the 13-digit noise's branch in
// Standard mode.
// beyond: some rows lie beyond what the bounds can tell, so some runs stop.
void CheckConditionsOnRows(const std::vector<std::vector<std::string>>& rows, const std::vector<std::string>& settings,
                           bool beyond) {
  std::string source;
  std::vector<std::string> args;
  std::vector<std::string> expected;  // per run: what it prints when decided
  std::vector<bool> must;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 4u) << rows[i][0];
    const std::string& cond = rows[i][1];
    const bool holds = rows[i][2] == "true";
    const std::string n = std::to_string(i);
    source += "Program i" + n + "()\nIf " + cond + "\nThen\nPrint \"T\"\nElse\nPrint \"F\"\nIfEnd\n";
    source += "Program w" + n + "()\n0->k\nWhile (" + cond + ") and k<3\nk+1->k\nWhileEnd\nPrint k\n";
    source += "Program d" + n + "()\n0->j\nDo\nj+1->j\nLpWhile (" + cond + ") and j<3\nPrint j\n";
    for (const char* kind : {"i", "w", "d"}) {
      args.push_back("--run");
      args.push_back(kind + n + "()");
      must.push_back(rows[i][3] == "must");
    }
    expected.push_back(holds ? "PRINT T\nEND\n" : "PRINT F\nEND\n");
    expected.push_back(holds ? "PRINT 3\nEND\n" : "PRINT 0\nEND\n");
    expected.push_back(holds ? "PRINT 3\nEND\n" : "PRINT 1\nEND\n");
  }
  const std::string file = TempFile(source);
  const std::string undecided = "ERROR: Undefined Result in Condition Judgment\n";
  for (const char* mode : {"--decimal", "--standard"}) {
    std::vector<std::string> all = settings;
    all.insert(all.end(), {mode, "--load", file});
    all.insert(all.end(), args.begin(), args.end());
    const std::vector<std::string> runs = Runs(Prgline(all).out);
    ASSERT_EQ(runs.size(), expected.size()) << mode;
    int stopped = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      const std::string where = std::string(mode) + " " + args[2 * r + 1];
      if (runs[r] == undecided && !must[r]) {
        ++stopped;
        continue;
      }
      EXPECT_EQ(runs[r], expected[r]) << where;
    }
    if (beyond) {
      EXPECT_GT(stopped, 0) << mode << ": some conditions lie beyond what the bounds can tell";
    }
  }
  unlink(file.c_str());
}

// A condition that reads a stored Undefined (the pole tan(90) in Degree
// mode, signum(0), a list element holding either) cannot be decided: If,
// While and Do-LpWhile stop with the condition error instead of taking a
// branch. Read back as the Undefined leaf, c>5 was solved for x, found no
// solution and judged FALSE, and c*0 came out 0; so did 0/c and abs(c)*0,
// c^0 came out 1, and min(c,1)<2 was decided on c held as the unsigned
// infinity.
TEST(PrglineProgram, ConditionsOnAStoredUndefinedStopTheRun) {
  const std::vector<std::pair<std::string, std::string>> stores = {
      {"tan(90)->c", "c"},   {"tan(-90)->c", "c"},   {"tan(90.)->c", "c"},
      {"signum(0)->c", "c"}, {"{1,tan(90),3}->l", "l[2]"}, {"{signum(0),2}->l", "l[1]"}};
  const std::vector<std::string> conditions = {"#>5", "#<5",   "#=5",     "#<>5",  "5<#",       "#>=0",
                                               "#=#", "#-#=0", "#*0=0",   "0*#<1", "not(#>5)", "#+1>0",
                                               "#",   "#>5 and 1<2", "0/#=0", "abs(#)*0=0", "#^0=1",
                                               "signum(#)*0<1", "min(#,1)<2", "max(#,1)>0", "(#-#)*0=0",
                                               "piecewise(#>5,1,0)=0"};
  std::string source;
  std::vector<std::string> args;
  std::vector<std::string> what;
  for (const auto& [store, read] : stores) {
    for (std::string condition : conditions) {
      for (std::size_t at; (at = condition.find('#')) != std::string::npos;) condition.replace(at, 1, read);
      const std::string n = std::to_string(what.size());
      source += "Program i" + n + "()\n" + store + "\nIf " + condition + "\nThen\nPrint \"T\"\nElse\nPrint \"F\"\nIfEnd\n";
      source += "Program w" + n + "()\n" + store + "\n0->k\nWhile (" + condition + ") and k<2\nk+1->k\nWhileEnd\n";
      source += "Program d" + n + "()\n" + store + "\n0->j\nDo\nj+1->j\nLpWhile (" + condition + ") and j<2\n";
      for (const char* kind : {"i", "w", "d"}) {
        args.insert(args.end(), {"--run", kind + n + "()"});
        what.push_back(std::string(kind) + ": " + store + " then " + condition);
      }
    }
  }
  const std::string file = TempFile(source);
  // The Assistant works with names unread: u*0=0 was solved for u and held.
  // It stores tan(90) as typed, not as Undefined, so only signum(0) is read
  // there.
  const std::vector<std::vector<std::string>> modes = {
      {"--standard"}, {"--decimal"}, {"--standard", "--display", "assistant"}};
  for (const std::vector<std::string>& mode : modes) {
    std::vector<std::string> all = {"--angle", "deg", "--load", file};
    all.insert(all.end(), mode.begin(), mode.end());
    all.insert(all.end(), args.begin(), args.end());
    const std::vector<std::string> runs = Runs(Prgline(all).out);
    ASSERT_EQ(runs.size(), what.size()) << mode.back();
    for (std::size_t r = 0; r < runs.size(); ++r) {
      if (mode.back() == "assistant" && what[r].find("tan(") != std::string::npos) continue;
      EXPECT_EQ(runs[r], "ERROR: Undefined Result in Condition Judgment\n") << mode.back() << " " << what[r];
    }
  }
  unlink(file.c_str());
}

TEST(PrglineProgram, ConditionsOnConstantsFollowTheBoundsOrStopUndecided) {
  const std::vector<std::vector<std::string>> rows = VectorRows("relation_truth.txt", "truth");
  ASSERT_GT(rows.size(), 40u);
  CheckConditionsOnRows(rows, {}, true);
}

// The same in Degree mode, on sin, cos and tan of p/q degrees beside the
// rational or typed real next to them: the angle is bounded in degrees
// (cos(20/7)<99875692121892235/10^17 took Then, decided on the 13-digit
// cosine). Main's line in Decimal mode shows the truth, or stands, or
// shows sides that keep the function; a relation kept with both sides
// worked out to numbers is one the handler found to hold (tan^-1 of
// 1.4422495703074-3^(1/3), negative, against 0 showed No Solution for <).
TEST(PrglineProgram, DegreeConditionsAndLinesFollowTheBoundsInDegrees) {
  const std::vector<std::vector<std::string>> rows = VectorRows("relation_truth.txt", "degree");
  ASSERT_GT(rows.size(), 30u);
  CheckConditionsOnRows(rows, {"--angle", "deg"}, false);
  std::string lines;
  for (const std::vector<std::string>& row : rows) lines += row[1] + "\n";
  const Outcome run = Prgline({"--decimal", "--angle", "deg"}, lines);
  std::vector<std::string> shown;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    shown.push_back(run.out.substr(start, end - start));
  ASSERT_EQ(shown.size(), rows.size()) << run.out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string where = rows[i][1] + "\n  shown: " + shown[i];
    const bool keptOnNumbers = shown[i].find_first_of("<>") != std::string::npos &&
                               shown[i].find_first_not_of("0123456789.-<>=\xE1\xB4\x87") == std::string::npos;
    if (shown[i] == "TRUE" || shown[i] == "No Solution" || keptOnNumbers) {
      EXPECT_EQ(shown[i] != "No Solution", rows[i][2] == "true") << where;
      continue;
    }
    EXPECT_NE(rows[i][3], "must") << where << "\n  the bounds decide this one";
  }
}

// A Degree sine, cosine or tangent stored exactly in Standard mode, then
// compared after SetDecimal, is judged as the typed function is: folded to
// its 13-digit value when read back, tan(413/8)->c made c<>1.26281753 take
// Else (it is 1.6E-13 larger) while the same If on tan(413/8) took Then.
// The Degree rows of relation_truth.txt whose left side starts with the
// function; a condition may stop undecided only where the bounds cannot
// tell.
TEST(PrglineProgram, DegreeTrigStoredExactlyIsComparedAsTyped) {
  std::string source;
  std::vector<std::string> args;
  std::vector<std::string> expected;
  std::vector<bool> must;
  for (const std::vector<std::string>& row : VectorRows("relation_truth.txt", "degree")) {
    ASSERT_EQ(row.size(), 4u) << row[0];
    const std::string& text = row[1];
    if (text.rfind("sin(", 0) != 0 && text.rfind("cos(", 0) != 0 && text.rfind("tan(", 0) != 0) continue;
    std::size_t close = 3;
    for (int depth = 0; close < text.size(); ++close) {
      depth += text[close] == '(' ? 1 : text[close] == ')' ? -1 : 0;
      if (depth == 0) break;
    }
    ASSERT_LT(close, text.size()) << text;
    const std::string n = std::to_string(args.size() / 2);
    source += "Program s" + n + "()\nSetStandard\nSetDegree\n" + text.substr(0, close + 1) +
              "->c\nSetDecimal\nIf c" + text.substr(close + 1) + "\nThen\nPrint \"T\"\nElse\nPrint \"F\"\nIfEnd\n";
    args.insert(args.end(), {"--run", "s" + n + "()"});
    expected.push_back(row[2] == "true" ? "PRINT T\nEND\n" : "PRINT F\nEND\n");
    must.push_back(row[3] == "must");
  }
  ASSERT_GT(expected.size(), 30u);
  const std::string file = TempFile(source);
  std::vector<std::string> all = {"--load", file};
  all.insert(all.end(), args.begin(), args.end());
  const Outcome run = Prgline(all);
  const std::vector<std::string> runs = Runs(run.out);
  ASSERT_EQ(runs.size(), expected.size()) << run.out;
  int decided = 0;
  for (std::size_t r = 0; r < expected.size(); ++r) {
    if (runs[r] == "ERROR: Undefined Result in Condition Judgment\n" && !must[r]) continue;
    EXPECT_EQ(runs[r], expected[r]) << args[2 * r + 1] << " of\n" << source;
    ++decided;
  }
  EXPECT_GT(decided, 30);
  unlink(file.c_str());
}

// A number as a line prints it (1.5ᴇ-3 for 1.5E-3); false for anything else.
bool PrintedNumber(std::string text, double* value) {
  for (std::size_t at; (at = text.find("\xE1\xB4\x87")) != std::string::npos;) text.replace(at, 3, "e");
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// tan^-1 of k over a constant within 10^-13 of 0, and arg of such a
// constant plus +-i or +-2i, on Main's line in Decimal Degree: a number
// shown is the angle in degrees. Left standing in radians, then taken out
// of the degree scale, tan^-1(1/(pi-314159265358979324/10^17)) showed the
// quarter turn -1.570796327 for -90, and 2*tan^-1(1/(e-...)) Undefined;
// with the typed real folded into one decimal beside the root,
// tan^-1(1/(sqrt(2)-1.41421356237309)) showed -90 for +90.
// near_zero_angles.txt, from tools/oracles/near_zero_angle_oracle.py.
TEST(PrglineProgram, AnglesNearAQuarterTurnOnMainsLineAreShownInDegrees) {
  const std::vector<std::vector<std::string>> rows = VectorRows("near_zero_angles.txt");
  ASSERT_GT(rows.size(), 20u);
  std::string lines;
  for (const std::vector<std::string>& row : rows) lines += row[1] + "\n";
  const Outcome run = Prgline({"--decimal", "--complex", "--angle", "deg"}, lines);
  std::vector<std::string> shown;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    shown.push_back(run.out.substr(start, end - start));
  ASSERT_EQ(shown.size(), rows.size()) << run.out;
  int shownRight = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 4u) << rows[i][0];
    const double degrees = std::stod(rows[i][2]) * 180 / 3.14159265358979323846;
    const std::string where = rows[i][1] + " (truly " + std::to_string(degrees) + " degrees)\n  shown: " + shown[i];
    double value = 0;
    if (!PrintedNumber(shown[i], &value)) {
      EXPECT_NE(rows[i][3], "must") << where << "\n  the bounds decide this one";
      EXPECT_EQ(shown[i].find("Undefined"), std::string::npos) << where;
      continue;
    }
    EXPECT_NEAR(value, degrees, 1e-9 * std::fabs(degrees)) << where;
    ++shownRight;
  }
  EXPECT_GT(shownRight, 20);
}

// The first decimal literal of a line (digits, a point, digits) with the
// zeros that end it dropped, as a real prints; empty when there is none.
std::string TypedRealDigits(const std::string& line) {
  const std::size_t point = line.find('.');
  if (point == std::string::npos || point == 0 || !std::isdigit(static_cast<unsigned char>(line[point - 1])))
    return "";
  std::size_t begin = point;
  while (begin > 0 && std::isdigit(static_cast<unsigned char>(line[begin - 1]))) --begin;
  std::size_t end = point + 1;
  while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
  std::string digits = line.substr(begin, end - begin);
  while (digits.back() == '0') digits.pop_back();
  if (digits.back() == '.') digits.pop_back();
  return digits;
}

// A rational beside one square root (sqrt(5)-223606797749978969/10^17) is
// worked out over its conjugate, so its decimal value is sure to every
// digit shown, and so is one less a typed real, read at its digits, and a
// cube root, e or a logarithm beside them, bounded in integers until its
// digits are fixed:
// "6.409173669ᴇ-18>0" may stand for a relation c-r > 0 or
// c-r < 0 that it shows truly, and "x+5.016157536ᴇ-19>x" for x+c>x+r. True
// when line is such a row and shown is v>0 or v<0 (x+v>x, x+v<x) with v of
// the sign that makes it read as holds says.
bool SurdSidesShowTheTruth(const std::string& line, const std::string& shown, bool holds) {
  // One square root, one cube root written ^(1/3), e, or one logarithm:
  // each is valued to every digit beside rationals and typed reals.
  std::string mark = "sqrt(";
  std::size_t root = line.find(mark);
  if (root == std::string::npos) root = line.find(mark = "^(1/3)");
  if (root == std::string::npos) root = line.find(mark = "_e");
  if (root == std::string::npos) root = line.find(mark = "ln(");
  if (root == std::string::npos) root = line.find(mark = "log(");
  if (root == std::string::npos || line.find(mark, root + 1) != std::string::npos) return false;
  const std::string rest = line.substr(0, root) + line.substr(root + mark.size());
  if (rest.find_first_not_of("0123456789.()+-*/^<>x") != std::string::npos) return false;
  // x+c>x and x+c<x: a name on both sides that cancels leaves c against 0.
  const bool named = rest.find('x') != std::string::npos;
  const std::string zero = named ? "x" : "0";
  if (shown.size() < 3 || shown.compare(shown.size() - 2, 2, ">" + zero) != 0) {
    if (shown.size() < 3 || shown.compare(shown.size() - 2, 2, "<" + zero) != 0) return false;
  }
  if (named && shown[0] != 'x') return false;
  std::string number = shown.substr(named ? 1 : 0, shown.size() - (named ? 3 : 2));
  const std::string exponent = "\xE1\xB4\x87";
  for (std::size_t at; (at = number.find(exponent)) != std::string::npos;) number.replace(at, exponent.size(), "E");
  char* end = nullptr;
  const double v = std::strtod(number.c_str(), &end);
  if (end == number.c_str() || *end != '\0' || v == 0) return false;
  const bool greater = shown[shown.size() - 2] == '>';
  return (greater ? v > 0 : v < 0) == holds;
}

// Main's line in Decimal mode on relations of a constant and the rational
// of 15 to 20 digits next to it (c-r and r-c against 0), and of a constant
// and a typed real next to it: a relation the bounds decide shows TRUE or
// No Solution as it holds or not; one they cannot decide stands with its
// exact sides. No line shows decimal sides: their 13-digit values are
// noise here ((sqrt(13)-36055512754639892931/10^19)>0 showed 0>0, and
// (ln(19)-294443897916644045/10^17)>0, which holds,
// -9.996448114E-13>0). sign_decimal.txt and relation_truth.txt, from
// tools/oracles, valued by mpmath.
TEST(PrglineProgram, DecimalMainLineRelationsNearAConstantShowTheirTruthOrExactSides) {
  struct Row {
    std::string line;
    bool holds;
    bool must;
  };
  std::vector<Row> rows;
  for (const std::vector<std::string>& fields : VectorRows("sign_decimal.txt")) {
    ASSERT_EQ(fields.size(), 4u) << fields[0];
    const int sign = std::stoi(fields[2]);
    if (sign == 0) continue;
    rows.push_back({"(" + fields[1] + ")>0", sign > 0, fields[3] == "must"});
    rows.push_back({"(" + fields[1] + ")<0", sign < 0, fields[3] == "must"});
  }
  for (const std::vector<std::string>& fields : VectorRows("relation_truth.txt", "truth")) {
    ASSERT_EQ(fields.size(), 4u) << fields[0];
    rows.push_back({fields[1], fields[2] == "true", fields[3] == "must"});
  }
  ASSERT_GT(rows.size(), 150u);
  std::string lines;
  for (const Row& row : rows) lines += row.line + "\n";
  const Outcome run = Prgline({"--decimal"}, lines);
  std::vector<std::string> shown;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    shown.push_back(run.out.substr(start, end - start));
  ASSERT_EQ(shown.size(), rows.size()) << run.out;
  int standing = 0;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string where = rows[i].line + "\n  shown: " + shown[i] + (rows[i].holds ? "\n  holds" : "\n  false");
    if (shown[i] == "TRUE" || shown[i] == "No Solution") {
      EXPECT_EQ(shown[i] == "TRUE", rows[i].holds) << where;
      continue;
    }
    if (SurdSidesShowTheTruth(rows[i].line, shown[i], rows[i].holds)) continue;
    EXPECT_FALSE(rows[i].must) << where << "\n  the bounds decide this one";
    // Standing: the exact constant is still there, and no decimal side.
    bool exact = false;
    for (const char* mark : {"\xCF\x80", "\xE2\x84\xAF", "\xE2\x88\x9A", "ln(", "^", "tan(", "sin(", "cos("})
      exact = exact || shown[i].find(mark) != std::string::npos;
    EXPECT_TRUE(exact && shown[i].find("ᴇ") == std::string::npos) << where;
    // A typed real keeps every digit: cut to ten, it can read the other way.
    const std::string typed = TypedRealDigits(rows[i].line);
    if (!typed.empty()) {
      EXPECT_NE(shown[i].find(typed), std::string::npos) << where << "\n  typed: " << typed;
    }
    ++standing;
  }
  EXPECT_GT(standing, 0) << "some rows lie beyond what the bounds can tell";
}

// The decimal value of the constant part shown beside the name in
// "y+c op y" or "y op y+c"; false when shown has another form.
bool ConstantBesideName(const std::string& shown, double* value) {
  std::string text = shown;
  const std::string exponent = "\xE1\xB4\x87";
  for (std::size_t at; (at = text.find(exponent)) != std::string::npos;) text.replace(at, exponent.size(), "E");
  for (const char* op : {"\xE2\x89\xA4", "\xE2\x89\xA5", "<", ">"}) {
    const std::size_t at = text.find(op);
    if (at == std::string::npos) continue;
    const std::string left = text.substr(0, at);
    const std::string right = text.substr(at + std::strlen(op));
    const std::string side = left == "y" ? right : right == "y" ? left : "";
    if (side.size() < 2 || side[0] != 'y') return false;
    char* end = nullptr;
    *value = std::strtod(side.c_str() + 1, &end);
    return end != side.c_str() + 1 && *end == '\0';
  }
  return false;
}

// Each row's line (field 1 of four) typed on Main's line in one run with
// these options; what each shows, one per row.
void ShownMainLines(const std::vector<std::vector<std::string>>& rows, const std::vector<std::string>& options,
                    std::vector<std::string>* shown) {
  std::string lines;
  for (const std::vector<std::string>& fields : rows) {
    ASSERT_EQ(fields.size(), 4u) << fields[0];
    lines += fields[1] + "\n";
  }
  const Outcome run = Prgline(options, lines);
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    shown->push_back(run.out.substr(start, end - start));
  ASSERT_EQ(shown->size(), rows.size()) << run.out;
}

// A name beside a rational and a multiple of one square root that nearly
// cancel: the constant part is worked out over its conjugate, as it is
// standing alone, so it is shown to every digit or the truth is shown.
// The parts rounded one by one gave y+9.992007222E-13<=y for a part that
// is -5.9E-14. surd_name_relation.txt, valued by mpmath.
TEST(PrglineProgram, DecimalMainLineRelationsWithANameBesideACancellingRootKeepTheirDigits) {
  const std::vector<std::vector<std::string>> rows = VectorRows("surd_name_relation.txt");
  ASSERT_GT(rows.size(), 10u);
  std::vector<std::string> shown;
  ASSERT_NO_FATAL_FAILURE(ShownMainLines(rows, {"--decimal"}, &shown));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string where = rows[i][1] + "\n  shown: " + shown[i] + "\n  constant part: " + rows[i][2];
    const bool holds = rows[i][3] == "true";
    if (shown[i] == "TRUE" || shown[i] == "No Solution") {
      EXPECT_EQ(shown[i] == "TRUE", holds) << where;
      continue;
    }
    double value = 0;
    ASSERT_TRUE(ConstantBesideName(shown[i], &value)) << where;
    const double truth = std::stod(rows[i][2]);
    EXPECT_NEAR(value, truth, 1e-9 * std::fabs(truth)) << where;
  }
}

// The real and imaginary parts of a Complex Decimal line's value, as
// "-1.275ᴇ-7×ⅈ-5" shows them; false for any other form.
bool ComplexParts(const std::string& shown, double* re, double* im) {
  std::string text;
  const std::string exponent = "\xE1\xB4\x87";  // ᴇ
  const std::string times = "\xC3\x97";        // ×
  const std::string unit = "\xE2\x85\x88";    // ⅈ
  for (std::size_t k = 0; k < shown.size();) {
    if (shown.compare(k, exponent.size(), exponent) == 0) {
      text += 'e';
      k += exponent.size();
    } else if (shown.compare(k, times.size(), times) == 0) {
      k += times.size();
    } else if (shown.compare(k, unit.size(), unit) == 0) {
      text += 'i';
      k += unit.size();
    } else {
      text += shown[k++];
    }
  }
  *re = 0;
  *im = 0;
  std::size_t start = 0;
  for (std::size_t k = 1; k <= text.size(); ++k) {
    if (k < text.size() && !((text[k] == '+' || text[k] == '-') && text[k - 1] != 'e')) continue;
    std::string term = text.substr(start, k - start);
    start = k;
    const bool imaginary = !term.empty() && term.back() == 'i';
    if (imaginary) term.pop_back();
    if (term.empty() || term == "+" || term == "-") term += "1";
    char* end = nullptr;
    const double value = std::strtod(term.c_str(), &end);
    if (end == term.c_str() || *end != '\0') return false;
    *(imaginary ? im : re) += value;
  }
  return true;
}

// Sums whose parts nearly cancel, typed on Main's line in Complex Decimal
// mode: a rational beside an imaginary pair of surds, a real pair beside an
// imaginary one or beside ⅈ/d, a rational beside two near real surds, and
// approx() of such a sum stored in a name. Each part is shown to its own
// ten digits; rounded term by term, 8+√A·ⅈ-2√B·ⅈ showed -1.0E-4ⅈ+8 for
// 2.3E-8ⅈ+8, a real pair beside an imaginary one or beside ⅈ/3 (read back
// as ⅈ·3^(-1)) lost the real part, and a stored 1+√A·ⅈ-kⅈ, whose
// rationals fold into 1-kⅈ, came back with half its digits.
// mixed_surd_sum.txt, valued by mpmath.
TEST(PrglineProgram, ComplexDecimalMainLineSumsKeepTheDigitsOfEachPart) {
  const std::vector<std::vector<std::string>> rows = VectorRows("mixed_surd_sum.txt");
  ASSERT_GT(rows.size(), 10u);
  std::vector<std::string> shown;
  ASSERT_NO_FATAL_FAILURE(ShownMainLines(rows, {"--complex", "--decimal"}, &shown));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string where = rows[i][1] + "\n  shown: " + shown[i];
    double re = 0;
    double im = 0;
    ASSERT_TRUE(ComplexParts(shown[i], &re, &im)) << where;
    const double wantRe = std::stod(rows[i][2]);
    const double wantIm = std::stod(rows[i][3]);
    EXPECT_NEAR(re, wantRe, 1e-9 * std::fabs(wantRe)) << where;
    EXPECT_NEAR(im, wantIm, 1e-9 * std::fabs(wantIm)) << where;
  }
}

// Each line typed on Main's line in Decimal mode shows its text.
void ExpectDecimalMainLineShows(const std::vector<std::pair<std::string, std::string>>& rows) {
  std::string lines;
  for (const auto& row : rows) lines += row.first + "\n";
  const Outcome run = Prgline({"--decimal"}, lines);
  std::vector<std::string> shown;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    shown.push_back(run.out.substr(start, end - start));
  ASSERT_EQ(shown.size(), rows.size()) << run.out;
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(shown[i], rows[i].second) << rows[i].first;
}

// A relation of a constant and a typed real that the bounds cannot decide
// stands with the real as typed, every digit: cut to the line's ten,
// cosh(1)<1.5430806348 (false by 1.5E-11) would show cosh(1)<1.543080635,
// which reads true. A decided relation and one with a name keep the
// display's digits; tan has bounds, so the tangent rows are decided.
TEST(PrglineProgram, DecimalStandingRelationsShowTheTypedRealWhole) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"cosh(1)<1.5430806348", "cosh(1)<1.5430806348"},
      {"cosh(1)<1.543080634815", "cosh(1)<1.543080634815"},
      {"-1.543080634815>-cosh(1)", "-1.543080634815>-cosh(1)"},
      {"cosh(1)-1.543080634815>0", "-1.543080634815+cosh(1)>0"},
      {"cosh(3)>10.06766199577", "cosh(3)>10.06766199577"},
      {"tan(1)<1.5574077245", "No Solution"},
      {"tan(1)-1.557407724654>0", "TRUE"},
      {"ln(3)<1.0987", "1.098612289<1.0987"},
      {"x+1.5>3.123456789012", "x+1.5>3.123456789"},
  };
  ExpectDecimalMainLineShows(rows);
}

// Main's line in Decimal mode, one step per operation in the order
// written: m*r/n is (m*r)/n (7*0.3/3 took 0.3 times 7/3 rounded and came
// out 0.6999999999999); pi over a real takes pi as 3.1415926535898 (its
// 13 digits put pi/0.7 a unit high). A relation with a constant over a
// typed real is decided on the exact quotient: taken as e times the
// rounded 1/3.0, 0.9060939428196<e/3.0 read false. The differences show
// the last digit the line's ten would hide.
TEST(PrglineProgram, DecimalStepsFollowTheWrittenOrderAndRelationsTheExactQuotient) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"7*0.3/3-0.7", "0"},
      {"31*3.8/19-6.2", "0"},
      {"(83*770.0)/7-9130", "0"},
      {"pi/0.7-4.487989505128", "0"},
      {"(0.7)/pi-0.2228169203287", "0"},
      {"0.9060939428196<_e/3.0", "TRUE"},
      {"0.9060939428196>_e/3.0", "No Solution"},
      {"pi^(4)/1.07*2>182.0730673533", "No Solution"},
      {"pi^(4)/1.07*2<182.0730673533", "TRUE"},
  };
  ExpectDecimalMainLineShows(rows);
}

// signum and arg of a constant next to 0, and a relation of one stored and
// read back by a program in Decimal mode: signum(pi-3141592653589793238/
// 10^18) (+4.6E-19) was -1 and arg of it pi, taken from the noise of the
// approximation; the digits tell it, and they stand where nothing can. A relation that
// holds, stored, reads back as true in If and not (its decimal sides 0>0
// read as false).
TEST(PrglineProgram, DecimalSignsAndStoredRelationsNearAConstantFollowTheBounds) {
  const std::string source = TempFile(
      "Program s()\nPrint signum(\xCF\x80-3141592653589793238/10^18)\nPrint arg(\xCF\x80-3141592653589793238/10^18)\n"
      "Print signum(\xCF\x80-3141592653589793/10^15)\nPrint arg(3141592653589793/10^15-\xCF\x80)\n"
      "ln(3)-1.098612288668>0->t\nIf t\nThen\nPrint \"T\"\nElse\nPrint \"F\"\nIfEnd\nPrint not(t)\n"
      "(ln(19)-294443897916644045/10^17)>0->u\nPrint not(u)\n");
  const Outcome run = Prgline({"--decimal", "--load", source, "--run", "s()"});
  EXPECT_EQ(run.out.substr(0, run.out.find("WINDOW")),
            "PRINT 1\nPRINT 0\n"
            "PRINT 1\nPRINT 3.141592654\nPRINT T\nPRINT FALSE\nPRINT FALSE\nEND\n");
  EXPECT_EQ(run.status, 0);
  unlink(source.c_str());
}

// An angle a program works out from its loop variable is settled in
// degrees once the variable's value is known: approx(cos(b-90)) at 180
// was -1.03E-13 and approx(tan(b-90)) -9.67E12, both modes alike.
TEST(PrglineProgram, DegreeAnglesWorkedOutFromALoopVariableAreSettledInDegrees) {
  const std::string source = TempFile(
      "Program d()\nFor 180->b To 180\nPrint approx(cos(b-90))\nPrint approx(tan(b-90))\n"
      "Print approx(tan(b/2))\nNext\n");
  for (const std::vector<std::string>& modes :
       {std::vector<std::string>{"--angle", "deg"}, std::vector<std::string>{"--angle", "deg", "--decimal"}}) {
    std::vector<std::string> args = modes;
    for (const char* word : {"--load", source.c_str(), "--run", "d()"}) args.push_back(word);
    const Outcome run = Prgline(args);
    EXPECT_NE(run.out.find("PRINT 0\nPRINT Undefined\nPRINT Undefined\nEND\n"), std::string::npos)
        << modes.back() << "\n" << run.out;
    EXPECT_EQ(run.status, 0);
  }
}

// An angle worked out from seq's or a sum's own index times a typed decimal
// is settled in degrees once the index has its value, in a loop as on the
// command line: in Decimal mode tan at 90 inside seq was -9.67E12 and the
// sum of cosines at 60, 120 and 180 -0.9999999999985.
TEST(PrglineProgram, DegreeAnglesOfASeqOrSumIndexAreSettledInDegrees) {
  const std::string source = TempFile(
      "Program s()\nFor 1->n To 2\nPrint seq(tan(k*45.*n),k,0,2)\nPrint \xCE\xA3(cos(k*60.*n),k,1,3)\nNext\n");
  for (const std::vector<std::string>& modes :
       {std::vector<std::string>{"--angle", "deg"}, std::vector<std::string>{"--angle", "deg", "--decimal"}}) {
    std::vector<std::string> args = modes;
    for (const char* word : {"--load", source.c_str(), "--run", "s()"}) args.push_back(word);
    const Outcome run = Prgline(args);
    EXPECT_NE(run.out.find("PRINT {0,1,Undefined}\nPRINT -1\nPRINT {0,Undefined,0}\nPRINT 0\nEND\n"),
              std::string::npos)
        << modes.back() << "\n" << run.out;
    EXPECT_EQ(run.status, 0);
  }
}

// The value a with puts into its body is an angle settled in degrees: in
// Decimal mode tan(x)|x=c at a stored 90. was -9.67E12, sin at 180. -2E-13.
TEST(PrglineProgram, DegreeAnglesPutInByAWithAreSettledInDegrees) {
  const std::string source = TempFile(
      "Program w()\nFor 1->n To 2\n90.*n->c\nPrint tan(x)|x=c\nPrint sin(x)|x=2*c\nPrint {tan(x),cos(x)}|x=c\n"
      "Next\n");
  for (const std::vector<std::string>& modes :
       {std::vector<std::string>{"--angle", "deg"}, std::vector<std::string>{"--angle", "deg", "--decimal"}}) {
    std::vector<std::string> args = modes;
    for (const char* word : {"--load", source.c_str(), "--run", "w()"}) args.push_back(word);
    const Outcome run = Prgline(args);
    EXPECT_NE(run.out.find("PRINT Undefined\nPRINT 0\nPRINT {Undefined,0}\nPRINT 0\nPRINT 0\nPRINT {0,-1}\nEND\n"),
              std::string::npos)
        << modes.back() << "\n" << run.out;
    EXPECT_EQ(run.status, 0);
  }
}

// A Decimal Assistant program decides a with's judge or piecewise on the
// with's exact values, whatever its names hold: after 9->xw the stored 9
// stood in the with's condition and the 13-digit steps took over
// (judge(xw>pi/3)|xw=1.047197551197 was FALSE).
TEST(PrglineProgram, DecimalAssistantWithsDecideOverAStoredName) {
  const std::string source = TempFile(
      "Program w(v)\n9->xw\nPrint judge(xw>pi/3)|xw=1.047197551197\n"
      "Print piecewise(xw>=pi/7,3,4)+1|xw=0.4487989505128\n"
      "Print judge(xw<pi+19/7 and yw>0)|xw=5.855878367874 and yw=1\n"
      "Print _sum(piecewise(xw<3*(pi-12/29),k,-k),k,1,4)|xw=8.183398650425\nPrint judge(xw>pi/3)|xw=v\n");
  for (const std::vector<std::string>& modes :
       {std::vector<std::string>{"--decimal"}, std::vector<std::string>{"--decimal", "--angle", "deg"}}) {
    std::vector<std::string> args = modes;
    for (const char* word : {"--display", "assistant", "--load", source.c_str(), "--run", "w(0.4487989505128)"})
      args.push_back(word);
    const Outcome run = Prgline(args);
    EXPECT_NE(run.out.find("PRINT TRUE\nPRINT 5\nPRINT TRUE\nPRINT -10\nPRINT FALSE\nEND\n"), std::string::npos)
        << modes.back() << "\n" << run.out;
    EXPECT_EQ(run.status, 0);
  }
}

// A loop's or a local's value in the index's name never stands for the
// index of a sum that waits for a seq, a with or an outer sum: after the
// For loop left k at 3, each sum of piecewise(k>j,1,0) was 3 (k read as 3
// in every term).
TEST(PrglineProgram, SumsOverAnIndexNameThatHoldsAValue) {
  const std::string source = TempFile(
      "Program f()\nFor 1->k To 3\nNext\nPrint seq(\xCE\xA3(piecewise(k>j,1,0),k,1,3),j,1,2)\n"
      "Print \xCE\xA3(piecewise(k>j,1,0),k,1,3)|j=1\nPrint \xCE\xA0(piecewise(k>j,2,1),k,1,4)|j=2\nPrint k\n"
      "Program l()\nLocal k,j\n3->k\nPrint \xCE\xA3(\xCE\xA3(piecewise(k=j,1,0),k,1,6),j,1,4)\n"
      "Print seq(\xCE\xA3(mod(k,7)+piecewise(k>j,1,0),k,1,1000),j,1,2)\n");
  for (const char* mode : {"--standard", "--decimal"}) {
    const Outcome run = Prgline({mode, "--load", source, "--run", "f()", "--run", "l()"});
    EXPECT_NE(run.out.find("PRINT {2,1}\nPRINT 2\nPRINT 4\nPRINT 3\nEND\n"), std::string::npos)
        << mode << "\n" << run.out;
    EXPECT_NE(run.out.find("PRINT 4\nPRINT {4002,4001}\nEND\n"), std::string::npos) << mode << "\n" << run.out;
    EXPECT_EQ(run.status, 0);
  }
}

// 1/tan at a pole of the tangent is 0 in Decimal mode as in Standard mode,
// for a typed, stored or answered angle and under approx (Decimal gave
// Undefined); a sum or a product over whole bounds typed as decimals is
// evaluated, and one over a pole stays as typed.
TEST(PrglineProgram, ReciprocalTangentAtItsPoleAndDecimalBoundsInDegrees) {
  const std::string lines =
      "1/tan(90.)\n270.->b\n1/tan(b)\n-90.\n1/tan(ans)\napprox(1/tan(90))\n\xCE\xA3(tan(k*45.),k,1.,1.)\n"
      "\xCE\xA0(cos(k*60.),k,1.,3.)\n\xCE\xA3(cos(k*60.),k,1,3.)\n";
  // Standard mode reads the typed decimals as exact numbers.
  for (const auto& [modes, product] :
       {std::pair{std::vector<std::string>{"--angle", "deg"}, "1/4"},
        std::pair{std::vector<std::string>{"--angle", "deg", "--decimal"}, "0.25"}}) {
    const Outcome run = Prgline(modes, lines);
    EXPECT_EQ(run.out, std::string("0\n270\n0\n-90\n0\n0\n1\n") + product + "\n-1\n") << modes.back();
    EXPECT_EQ(run.status, 0);
  }
  const std::string source = TempFile(
      "Program r()\nFor 1->n To 3\n90.*(2*n-1)->c\nPrint 1/tan(c)\nPrint \xCE\xA3(cos(k*60.),k,n*1.,n*1.+2.)\nNext\n");
  for (const std::vector<std::string>& modes :
       {std::vector<std::string>{"--angle", "deg"}, std::vector<std::string>{"--angle", "deg", "--decimal"}}) {
    std::vector<std::string> args = modes;
    for (const char* word : {"--load", source.c_str(), "--run", "r()"}) args.push_back(word);
    const Outcome run = Prgline(args);
    EXPECT_NE(run.out.find("PRINT 0\nPRINT -1\nPRINT 0\nPRINT -2\nPRINT 0\nPRINT -1\nEND\n"), std::string::npos)
        << modes.back() << "\n" << run.out;
    EXPECT_EQ(run.status, 0);
  }
}

// A sum or a product over a pole of the tangent stays as typed when a
// program prints it, as on the command line: in Decimal mode Print
// approximated its body with a 13-digit pi/180 and showed 2.864788976E12
// for the sum of tan(45k) over 2..2.
TEST(PrglineProgram, DegreeSumOrProductOverAPoleStaysAsTypedInAProgram) {
  const std::string source = TempFile(
      "Program p()\nFor 1->n To 3\nPrint \xCE\xA3(tan(k*45.),k,n,n+1)\nPrint \xCE\xA0(tan(k*45.),k,n*1.,n*1.+1.)\n"
      "Print \xCE\xA3(tan(k*45),k,n,n)\nNext\n");
  const std::string sum = "\xE2\x88\x91(tan(45×k),k,";
  const std::string product = "\xE2\x88\x8F(tan(45×k),k,";
  const std::string want = "PRINT " + sum + "1,2)\nPRINT " + product + "1,2)\nPRINT 1\nPRINT " + sum +
                           "2,3)\nPRINT " + product + "2,3)\nPRINT " + sum + "2,2)\nPRINT -1\nPRINT 0\nPRINT -1\nEND\n";
  for (const std::vector<std::string>& modes :
       {std::vector<std::string>{"--angle", "deg"}, std::vector<std::string>{"--angle", "deg", "--decimal"}}) {
    std::vector<std::string> args = modes;
    for (const char* word : {"--load", source.c_str(), "--run", "p()"}) args.push_back(word);
    const Outcome run = Prgline(args);
    EXPECT_NE(run.out.find(want), std::string::npos) << modes.back() << "\n" << run.out;
    EXPECT_EQ(run.status, 0);
  }
}

// sin, cos and tan of typed decimals near multiples of pi/2 in Radian and
// Decimal mode, every line of tools/oracles/numeric/radian_trig.txt typed
// into one run: each of the ten digits shown is the oracle's
// (sin(3.14159265358) was right to four digits).
TEST(PrglineProgram, RadianTrigNearAMultipleOfHalfPiKeepsEveryDigit) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/numeric/radian_trig.txt");
  ASSERT_TRUE(in);
  std::vector<std::vector<std::string>> rows;  // input, value, kind
  std::string lines;
  for (std::string text; std::getline(in, text);) {
    const std::size_t arrow = text.find(" => ");
    if (arrow == std::string::npos) continue;
    const std::string want = text.substr(arrow + 4);
    const std::size_t blank = want.find(' ');
    rows.push_back({text.substr(0, arrow), want.substr(0, blank), want.substr(blank + 1)});
    lines += rows.back()[0] + "\n";
  }
  ASSERT_GT(rows.size(), 700u);
  const Outcome run = Prgline({"--decimal", "--angle", "rad"}, lines);
  std::vector<std::string> printed;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    printed.push_back(run.out.substr(start, end - start));
  ASSERT_EQ(printed.size(), rows.size()) << run.out;
  const auto parse = [](std::string text, long double* mantissa, int* exponent) {
    for (const std::string& mark : {std::string("ᴇ"), std::string("E")}) {
      const std::size_t at = text.find(mark);
      if (at == std::string::npos) continue;
      *exponent = std::stoi(text.substr(at + mark.size()));
      text = text.substr(0, at);
      *mantissa = std::stold(text);
      return true;
    }
    *exponent = 0;
    *mantissa = std::stold(text);
    return true;
  };
  for (std::size_t i = 0; i < rows.size(); ++i) {
    long double got = 0, want = 0;
    int gotExponent = 0, wantExponent = 0;
    ASSERT_TRUE(parse(printed[i], &got, &gotExponent) && parse(rows[i][1], &want, &wantExponent)) << printed[i];
    const long double gotValue = got * std::pow(10.0L, gotExponent);
    const long double wantValue = want * std::pow(10.0L, wantExponent);
    // Main shows 10 digits: each shown digit is the 13-digit value's
    // rounding (half a unit of the 10th digit, and the 13th digit's own
    // half unit, one unit more for a "near" row).
    const long double place = std::floor(std::log10(std::fabs(wantValue)));
    const long double unit13 = std::pow(10.0L, place - 12);
    const long double slack = 0.5L * std::pow(10.0L, place - 9) + (rows[i][2] == "exact" ? 0.5L : 1.5L) * unit13;
    EXPECT_LE(std::fabs(gotValue - wantValue), slack) << rows[i][0] << "\n  printed: " << printed[i]
                                                       << "\n  wanted:  " << rows[i][1];
  }
}

// The index of a For loop beside pi in Radian and Decimal mode: each sum
// of one index in tools/oracles/numeric/radian_pi_routes.txt (mpmath) is
// printed from a loop over that index, and must show the oracle's digits.
// The counter holds 1., which took pi at 13 digits: k*pi/2-1.5707963
// printed 2.6795E-8, sin(k*pi) -2.067615374E-13 and tan(k*pi/2) a large
// number, where the typed lines give 2.679489662E-8, 0 and Undefined.
TEST(PrglineProgram, RadianLoopIndexBesidePiKeepsEveryDigit) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/numeric/radian_pi_routes.txt");
  ASSERT_TRUE(in);
  const std::string sum = "\xCE\xA3(";
  std::vector<std::pair<std::string, std::string>> rows;  // body, value
  std::string program = "Program p()\nFor 1->j To 2\nPrint sin(j*\xCF\x80)\nPrint tan(j*\xCF\x80/2)\nNext\n";
  // The rows of a Degree part, and a group's rows after its "> " line (they
  // read what it stored), are no Radian loop's.
  bool degrees = false;
  bool stored = false;
  for (std::string text; std::getline(in, text);) {
    degrees = degrees || text == "--decimal --angle deg";
    if (text.rfind("# ", 0) == 0) stored = false;
    stored = stored || text.rfind("> ", 0) == 0;
    const std::size_t arrow = text.find(" => ");
    if (degrees || stored || text.rfind(sum, 0) != 0 || arrow == std::string::npos) continue;
    // Σ(body,j,k,k): the body, and k; a sum over more values is no loop's.
    const std::string call = text.substr(sum.size(), arrow - sum.size() - 1);
    const std::size_t bound = call.rfind(',');
    const std::size_t index = call.rfind(",j,", bound - 1);
    ASSERT_NE(index, std::string::npos) << text;
    const std::string k = call.substr(bound + 1);
    if (call.substr(index + 3, bound - index - 3) != k) continue;
    rows.push_back({call.substr(0, index), text.substr(arrow + 4, text.find(' ', arrow + 4) - arrow - 4)});
    program += "For " + k + "->j To " + k + "\nPrint " + rows.back().first + "\nNext\n";
  }
  ASSERT_GT(rows.size(), 30u);
  const std::string source = TempFile(program);
  const Outcome run = Prgline({"--decimal", "--angle", "rad", "--load", source, "--run", "p()"});
  std::vector<std::string> printed;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    if (run.out.compare(start, 6, "PRINT ") == 0) printed.push_back(run.out.substr(start + 6, end - start - 6));
  ASSERT_EQ(printed.size(), rows.size() + 4) << run.out;
  EXPECT_EQ(printed[0], "0");
  EXPECT_EQ(printed[1], "Undefined");
  EXPECT_EQ(printed[2], "0");
  EXPECT_EQ(printed[3], "0");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string shown = printed[i + 4];
    for (const std::string& mark : {std::string("\xE1\xB4\x87"), std::string("\xE2\x88\x92")}) {
      for (std::size_t at; (at = shown.find(mark)) != std::string::npos;)
        shown.replace(at, mark.size(), mark[0] == '\xE1' ? "E" : "-");
    }
    const long double got = std::stold(shown);
    const long double want = std::stold(rows[i].second);
    // Ten digits shown: half a unit of the 10th digit and the 13-digit
    // value's own half unit.
    const long double place = std::floor(std::log10(std::fabs(want)));
    const long double slack = 0.5L * std::pow(10.0L, place - 9) + 0.5L * std::pow(10.0L, place - 12);
    EXPECT_LE(std::fabs(got - want), slack) << rows[i].first << "\n  printed: " << printed[i + 4]
                                            << "\n  wanted:  " << rows[i].second;
  }
}

// The same in Degree mode: each seq of one index in the Degree part of
// radian_pi_routes.txt (mpmath) is printed from a For loop over that
// index. The counter took pi at 13 digits in Degree mode only:
// j*pi-25.13274123 at j = 8 printed -1.280000106E-9 for -1.281654092E-9,
// and tan(j*pi+(90-25.13274123)) was wrong from the third digit.
TEST(PrglineProgram, DegreeLoopIndexBesidePiKeepsEveryDigit) {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/tools/oracles/numeric/radian_pi_routes.txt");
  ASSERT_TRUE(in);
  std::vector<std::pair<std::string, std::string>> rows;  // body, value
  std::string program = "Program p()\n";
  bool degrees = false;
  // A group's rows after its "> " line read what it stored: no loop's.
  bool stored = false;
  for (std::string text; std::getline(in, text);) {
    degrees = degrees || text == "--decimal --angle deg";
    if (text.rfind("# ", 0) == 0) stored = false;
    stored = stored || text.rfind("> ", 0) == 0;
    const std::size_t arrow = text.find(" => {");
    if (!degrees || stored || text.rfind("seq(", 0) != 0 || arrow == std::string::npos) continue;
    // seq(body,j,k,k): the body and k, one index only.
    const std::string call = text.substr(4, arrow - 5);
    const std::size_t last = call.rfind(',');
    const std::size_t first = call.rfind(',', last - 1);
    const std::size_t index = call.rfind(",j,", first);
    ASSERT_NE(index, std::string::npos) << text;
    const std::string k = call.substr(last + 1);
    if (call.substr(first + 1, last - first - 1) != k) continue;
    const std::string value = text.substr(arrow + 5, text.find('}', arrow) - arrow - 5);
    if (value.find(',') != std::string::npos) continue;
    rows.push_back({call.substr(0, index), value});
    program += "For " + k + "->j To " + k + "\nPrint " + rows.back().first + "\nNext\n";
  }
  ASSERT_GT(rows.size(), 10u);
  const Outcome run = Prgline({"--decimal", "--angle", "deg", "--load", TempFile(program), "--run", "p()"});
  std::vector<std::string> printed;
  for (std::size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
    if (run.out.compare(start, 6, "PRINT ") == 0) printed.push_back(run.out.substr(start + 6, end - start - 6));
  ASSERT_EQ(printed.size(), rows.size()) << run.out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::string shown = printed[i];
    for (const std::string& mark : {std::string("\xE1\xB4\x87"), std::string("\xE2\x88\x92")}) {
      for (std::size_t at; (at = shown.find(mark)) != std::string::npos;)
        shown.replace(at, mark.size(), mark[0] == '\xE1' ? "E" : "-");
    }
    const long double got = std::stold(shown);
    const long double want = std::stold(rows[i].second);
    // Ten digits shown: half a unit of the 10th digit and the 13-digit
    // value's own half unit.
    const long double place = std::floor(std::log10(std::fabs(want)));
    const long double slack = 0.5L * std::pow(10.0L, place - 9) + 0.5L * std::pow(10.0L, place - 12);
    EXPECT_LE(std::fabs(got - want), slack) << rows[i].first << "\n  printed: " << printed[i]
                                            << "\n  wanted:  " << rows[i].second;
  }
}

// A value past the decimal range has no decimal answer: in Decimal mode
// the line gives Overflow, as the Main area does, and the next line goes
// on; a value below the range has underflowed and is zero, alone or as a
// term; in Standard mode the exact value is the answer.
TEST(PrglineProgram, DecimalAnswersPastTheRangeAreOverflowErrors) {
  const char* lines = "1_E-400\n1_E400\n1_E300*1_E300\n2+3\n1+_e^(-750.)\n(1_E-200)^2\n1/(1+_e^(800.))\n";
  const Outcome decimal = Prgline({"--decimal"}, lines);
  EXPECT_EQ(decimal.out, "0\nERROR: Overflow\nERROR: Overflow\n5\n1\n0\n0\n");
  EXPECT_EQ(decimal.status, 1);
  const Outcome standard = Prgline({}, "1_E-400\n1_E400\n");
  EXPECT_EQ(standard.out, "1/1" + std::string(400, '0') + "\n1" + std::string(400, '0') + "\n");
  EXPECT_EQ(standard.status, 0);
}

// The statistics windows a run opens: DispStat's result rows are printed,
// and the histogram's Set Interval dialog takes the next answer or its
// default button; a cancel or a refused entry ends the run, never hangs.
TEST(PrglineProgram, StatisticsWindowsOfARunArePrintedAndAnswered) {
  const std::string source = TempFile("Program d()\n{1,2,3,4}->k\nOneVariable k\nDispStat\nPrint \"after\"\n"
                                      "Program h()\n{1,2,2,3,3,3,4}->k\nStatGraph 1,On,Histogram,k\n"
                                      "DrawStat\nPrint \"after\"\n");
  const Outcome shown = Prgline({"--load", source, "--run", "d()"});
  for (const char* row : {"STAT One-Variable\n", "STAT x̄ =2.5\n", "STAT Σx =10\n", "STAT n =4\n", "STAT maxX =4\n",
                          "PRINT after\nEND\n"}) {
    EXPECT_NE(shown.out.find(row), std::string::npos) << row << "in\n" << shown.out;
  }
  // The y-bar label's second byte is 0x0D: its row keeps it, and every
  // later row its own label (they once each took the next row's).
  const Outcome two = Prgline({}, "{1,2,3}->a\n{2,4,6}->b\nTwoVariable a,b\nDispStat\n");
  EXPECT_NE(two.out.find("STAT n =3\nSTAT \xC8\xB3 =4\nSTAT \xCE\xA3y =12\nSTAT \xCE\xA3y\xC2\xB2 =56\n"), std::string::npos)
      << two.out;
  EXPECT_NE(two.out.find("STAT maxY =6\ndone\n"), std::string::npos) << two.out;
  // On a command line too, before its answer.
  const Outcome line = Prgline({}, "{1,2,3,4}->k\nOneVariable k\nDispStat\n");
  EXPECT_NE(line.out.find("done\nSTAT One-Variable\nSTAT x̄ =2.5\n"), std::string::npos) << line.out;
  EXPECT_EQ(line.out.substr(line.out.size() - 5), "done\n") << line.out;
  const std::string dialog = "DIALOG \"Set Interval\" HStart: [1] HStep: [0.3334] -> ";
  const struct {
    const char* answers;
    const char* transcript;
    const char* shownValues;
  } rows[] = {
      {"", "ok\nPRINT after\nEND\n", "1\n1667/5000\n"},
      {"ok 2,0.5\n", "ok 2,0.5\nPRINT after\nEND\n", "2\n1/2\n"},
      {"button\n", "button\nERROR: stopped without a message\n", "1\n1667/5000\n"},
      // HStart was taken before HStep was refused.
      {"ok 2,-1\n", "ok 2,-1\nERROR: Stat Graph Setting\nEND\n", "2\n1667/5000\n"},
  };
  for (const auto& row : rows) {
    const std::string answers = TempFile(row.answers);
    const Outcome run = Prgline({"--load", source, "--answers", answers, "--run", "h()", "--show", "HStart,HStep"});
    EXPECT_EQ(run.out.rfind(dialog + row.transcript, 0), 0u) << row.answers << "\n" << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - std::string(row.shownValues).size()), row.shownValues) << row.answers;
    unlink(answers.c_str());
  }
  unlink(source.c_str());
}

// The suggested histogram step is (max - floor(min)) / 9 rounded up to its
// fourth significant digit below 1 (fifth from 1 up), raised unless the
// excess is below a tenth of a step: 0.869229 / 9 = 0.096581 offers 0.09659.
TEST(PrglineProgram, HistogramStepRoundsUpOnTheDecimalDigits) {
  const struct {
    const char* list;
    const char* dialog;
    const char* shownValues;
  } rows[] = {
      {"{-0.140141,-0.130771}", "HStart: [-1] HStep: [0.09659]", "-1\n9659/100000\n"},
      {"{1,2,2,3,3,3,4}", "HStart: [1] HStep: [0.3334]", "1\n1667/5000\n"},
      {"{0,9.0009}", "HStart: [0] HStep: [1.0001]", "0\n10001/10000\n"},
      // An excess of exactly a tenth of a step is raised; below it, not.
      {"{0,9.00009}", "HStart: [0] HStep: [1.0001]", "0\n10001/10000\n"},
      {"{0,9.000081}", "HStart: [0] HStep: [1]", "0\n1\n"},
  };
  const std::string answers = TempFile("");
  for (const auto& row : rows) {
    const std::string source =
        TempFile(std::string("Program h()\n") + row.list + "->k\nStatGraph 1,On,Histogram,k\nDrawStat\n");
    const Outcome run = Prgline({"--load", source, "--answers", answers, "--run", "h()", "--show", "HStart,HStep"});
    const std::string dialog = std::string("DIALOG \"Set Interval\" ") + row.dialog + " -> ok";
    EXPECT_EQ(run.out.rfind(dialog, 0), 0u) << row.list << "\n" << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - std::string(row.shownValues).size()), row.shownValues) << row.list;
    unlink(source.c_str());
  }
  unlink(answers.c_str());
}

}  // namespace
