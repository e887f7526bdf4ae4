// casline run as a program: lines in, one result per line out, with its
// options, its error lines and its exit status.

#include <gtest/gtest.h>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_text.h"
#include "backup/memstore/tokens/tok_name_table.h"
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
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

// Runs casline with the arguments and the text on standard input.
Outcome Casline(const std::vector<std::string>& args, const std::string& input = "") {
  char path[] = "/tmp/casline_inputXXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  close(fd);
  std::string command = std::string(ROMWRIGHT_BIN_DIR "/casline");
  for (const std::string& arg : args) command += " " + Quote(arg);
  command += std::string(" < ") + path + " 2>/dev/null";
  Outcome run;
  FILE* pipe = popen(command.c_str(), "r");
  EXPECT_NE(pipe, nullptr);
  char chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) run.out.append(chunk, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  unlink(path);
  return run;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

struct Row {
  const char* input;
  const char* output;
};

void ExpectLines(const std::vector<std::string>& options, const std::vector<Row>& rows, int status) {
  std::string input;
  for (const Row& row : rows) input += std::string(row.input) + "\n";
  const Outcome run = Casline(options, input);
  EXPECT_EQ(run.status, status);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), rows.size()) << run.out;
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(lines[i], rows[i].output) << "input: " << rows[i].input;
}

// What each line prints is checked by the engine's case files
// (backup/algebra/tests/cases), which run casline's own line road; here the
// program around it: standard input, options reaching the session, and the
// exit status saying whether every line worked.
TEST(Casline, ReadsLinesAndItsStatusSaysWhetherEveryLineWorked) {
  ExpectLines({}, {{"2^10", "1024"}, {"ans/4", "256"}, {"3->x", "3"}, {"x+1", "4"}}, 0);
  ExpectLines({}, {{"1+1", "2"}, {"(", "ERROR :Invalid Syntax"}, {"2+3", "5"}}, 1);
  ExpectLines({"--decimal"}, {{"1/4->w", "0.25"}, {"w*2", "0.5"}}, 0);
  ExpectLines({"--display", "assistant"}, {{"1+2", "1+2"}}, 0);
  ExpectLines({"--raw", "--complex"}, {{"sqrt(-4)", "2\\xEE\\x10\\xEE\\x01"}}, 0);
  // A message of two lines (Timed out.) prints on the line of its input.
  ExpectLines({}, {{"_int(1/(3t-1)^3,t,1/3-10^(-13),-0.67,0)", "ERROR :Timed out. The end condition was not satisfied."},
                   {"1+1", "2"}},
              1);
}

// A truth value stored in Decimal mode is read back as that truth value by
// the logic operators and judge: it was stored as a special decimal and read
// back as Overflow.
TEST(Casline, TruthValuesStoredInDecimalModeReadBackAsTruthValues) {
  {
    ExpectLines({"--decimal"},
                {{"TRUE->q", "TRUE"},
                 {"not(q)", "FALSE"},
                 {"judge(q)", "TRUE"},
                 {"q and 1<2", "TRUE"},
                 {"q or 1>2", "TRUE"},
                 {"1<2->p", "TRUE"},
                 {"not(p)", "FALSE"},
                 {"FALSE->f", "FALSE"},
                 {"not(f)", "TRUE"},
                 {"f or q", "TRUE"}},
                0);
  }
}

TEST(Casline, ArgumentsAreCommandLines) {
  Outcome run = Casline({"2^3", "ans+1", "--", "--1"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "8\n9\n1\n");
}

TEST(Casline, OptionsAreChecked) {
  struct Case {
    std::vector<std::string> args;
    int status;
  } cases[] = {
      {{"--bogus"}, 2},
      {{"--angle"}, 2},
      {{"--angle", "grad"}, 2},  // the engine has no grad unit
      {{"--angle", "turns"}, 2},
      {{"--display", "pretty"}, 2},
      {{"--raw=yes"}, 2},
      {{"--angle", "deg", "1+1"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
    EXPECT_EQ(Casline(c.args).status, c.status);
  }
}

TEST(Casline, HelpListsTheOptions) {
  const Outcome run = Casline({"--help"});
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"--angle", "--real", "--complex", "--standard", "--decimal", "--display", "--raw"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  // Every spelling the input reads besides the table's own characters.
  for (const char* spelling : {"pi", "sqrt(", "<=", ">=", "<>", "!=", "->", "U+212F", "U+03A3", "U+03A0", "U+0394"})
    EXPECT_NE(run.out.find(spelling), std::string::npos) << spelling;
  // Each character a keyboard lacks is named with an ASCII spelling.
  for (const char* character : {"\xE2\x85\x88", "\xE2\x84\xAF", "\xE2\x88\xAB", "\xE2\x88\x9E", "\xE1\xB4\x87",
                                "\xE2\x89\xA4", "\xE2\x89\xA5", "\xE2\x89\xA0", "\xCE\xA3", "\xCE\xA0", "\xE2\x88\x9A",
                                "\xCF\x80", "\xE2\x86\x92"})
    EXPECT_NE(run.out.find(character), std::string::npos) << character;
  // The names of functions and commands, as the catalog has them.
  for (const char* name : {"functions:", "expand(", "solve(", "commands:", "DelVar", "Define"})
    EXPECT_NE(run.out.find(name), std::string::npos) << name;
  // The engine answers every listed name; the text claims no gap.
  EXPECT_EQ(run.out.find("does not handle"), std::string::npos);
}

// Every spelling --help lists reads as the character it names, and each
// works as a person would type it in a whole line.
TEST(Casline, EachListedSpellingReadsAsItsCharacter) {
  std::size_t count = 0;
  const casline::HelpSpelling* rows = casline::HelpSpellings(&count);
  ASSERT_GE(count, 13u);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string listed(rows[i].ascii);
    // "<> or !=" lists two spellings.
    for (std::size_t from = 0; from < listed.size();) {
      std::size_t end = listed.find(" or ", from);
      if (end == std::string::npos) end = listed.size();
      const std::string spelling = listed.substr(from, end - from);
      SCOPED_TRACE(spelling);
      // A call spelling keeps its parenthesis.
      const std::string expected = std::string(rows[i].character) + (spelling.back() == '(' ? "(" : "");
      EXPECT_EQ(casline::ReplaceAsciiSpellings(spelling), expected);
      from = end == listed.size() ? end : end + 4;
    }
  }
  const Outcome run = Casline({"--complex"}, "_i^2\n_e^0\n1.5_E3\n_int(x^2,x,0,3)\n_sum(k,k,1,10)\n_prod(k,k,1,5)\n_inf\n");
  EXPECT_EQ(Lines(run.out), (std::vector<std::string>{"-1", "1", "1500", "9", "55", "120", "\xE2\x88\x9E"}))
      << run.out;
}

// Every statistics spelling reads as its result variable's token name, as
// a whole word only.
TEST(Casline, StatisticsSpellingsReadAsTheirTokens) {
  const auto& rows = casline::StatisticsSpellings();
  ASSERT_GE(rows.size(), 30u);
  for (const casline::StatisticsSpelling& row : rows) {
    SCOPED_TRACE(row.ascii);
    std::string calc, error;
    ASSERT_TRUE(casline::LineToCalcText(row.ascii, &calc, &error)) << error;
    EXPECT_NE(TokLookupName(calc.c_str()), 0) << casline::CalcTextToRaw(calc);
    EXPECT_EQ(casline::ReplaceAsciiSpellings(std::string("1+") + row.ascii + "*2"), "1+" + row.utf8 + "*2");
    EXPECT_EQ(casline::ReplaceAsciiSpellings(std::string(row.ascii) + "z"), std::string(row.ascii) + "z");
    EXPECT_EQ(casline::ReplaceAsciiSpellings(std::string("a") + row.ascii), std::string("a") + row.ascii);
    EXPECT_EQ(casline::ReplaceAsciiSpellings(std::string("\"") + row.ascii + "\""), std::string("\"") + row.ascii + "\"");
  }
  // No shorter spelling takes the start of a longer one.
  EXPECT_NE(casline::ReplaceAsciiSpellings("_Sx2"), casline::ReplaceAsciiSpellings("_Sx") + "2");
  EXPECT_NE(casline::ReplaceAsciiSpellings("_xsn1"), casline::ReplaceAsciiSpellings("_xsn") + "1");
  const Outcome run = Casline({"--help"});
  EXPECT_NE(run.out.find("_xsn1"), std::string::npos);
}

TEST(Casline, BadInputNeverCrashes) {
  std::string longLine(5000, '1');
  const Outcome run = Casline({}, "\xFF\xFE\n" + longLine + "\n\n   \n1+1\r\n");
  EXPECT_EQ(run.status, 1);
  const std::vector<std::string> lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 3u) << run.out;  // blank lines give nothing
  EXPECT_EQ(lines[0].rfind("ERROR :", 0), 0u);
  EXPECT_EQ(lines[1].rfind("ERROR :", 0), 0u);
  EXPECT_EQ(lines[2], "2");
}

}  // namespace
