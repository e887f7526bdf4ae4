// The command line's answers, line after line in one session (stores
// persist), as prgline prints them.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "backup/memstore/program/prg_item_header.h"
#include "tools/casline/casline_text.h"
#include "tools/prgline/prgline_session.h"
#include "tools/prgline/tests/prgline_suite_fixture.h"

#ifndef PRGLINE_TEST_DIR
#define PRGLINE_TEST_DIR "tools/prgline/tests"
#endif

namespace {

struct LineCase {
  const char* input;
  const char* expected;
};

class PrglineLines : public prglinetest::SuiteSessionTest {
 protected:
  static void RunTable(const std::vector<LineCase>& lines) {
    for (const LineCase& line : lines) {
      const prgline::LineResult result = session_->Evaluate(line.input);
      EXPECT_EQ(casline::CalcTextToDisplay(result.calcText), line.expected) << line.input;
      EXPECT_EQ(result.ok, std::string(line.expected).rfind("ERROR: ", 0) != 0) << line.input;
    }
  }
};

TEST_F(PrglineLines, ExpressionsAndStores) {
  RunTable({
      {"1+2", "3"},
      {"5->a", "5"},
      {"a", "5"},
      {"{1,2,3}->b", "{1,2,3}"},
      {"9->b[4]", "{1,2,3,9}"},
      {"2->b[1]", "{2,2,3,9}"},
      {"DelVar a,b", "done"},
  });
}

// The Main area's number parts: a floor that 13 digits cannot fix is
// Overflow, never a wrong exact integer; exact values keep theirs.
TEST_F(PrglineLines, NumberPartsPastThirteenDigits) {
  RunTable({
      {"int(pi*10^15)", "ERROR: Overflow"},
      {"frac(ℯ^100)", "ERROR: Overflow"},
      {"mod(pi*10^15,7)", "ERROR: Overflow"},
      {"int(pi*10^10)", "31415926535"},
      {"intg(-10^20/3)", "-33333333333333333334"},
  });
}

// The statistics sums typed with a sigma read as the results of the last
// calculation unless a "(" follows.
TEST_F(PrglineLines, StatisticsSumsTypedWithASigma) {
  RunTable({
      {"{1,2,3,4}->xl", "{1,2,3,4}"},
      {"OneVariable xl", "done"},
      {"Σx", "10"},
      {"∑x", "10"},
      {"Σx²", "30"},
      {"Σx+1", "11"},
      {"DelVar xl", "done"},
  });
}

TEST_F(PrglineLines, StoreAndStatementErrors) {
  RunTable({
      {"{1,2,3}->b", "{1,2,3}"},
      {"1+2:3", "ERROR: Invalid Syntax"},
      {"Local x", "ERROR: Invalid Outside Function or Program"},
      {"1->b[6]", "ERROR: Invalid Dimension"},
      {"1->b[0]", "ERROR: Domain"},
      {"1->b[1.5]", "ERROR: Domain"},
      {"1->b[]", "ERROR: Incorrect Argument"},
      {"1->b[1,2,3]", "ERROR: Incorrect Argument"},
      {"1->a\\b\\c", "ERROR: Invalid Name"},
      {"1->system\\q", "ERROR: Invalid Path"},
      {"1->abcdefghi", "ERROR: Name is up to 8 bytes"},
      {"1->xc", "ERROR: Locked or Protected"},
      {"\"s\"->list1", "ERROR: Invalid Data Type"},
      {"c+1->c", "ERROR: Circular Reference"},
      {"1->1->q", "ERROR: Invalid Syntax"},
      {"b", "{1,2,3}"},
      {"DelVar b", "done"},
  });
}

TEST_F(PrglineLines, IndirectionThroughAStringVariable) {
  RunTable({
      {"\"b[2]\"->s", "\"b[2]\""},
      {"{4,5,6}->b", "{4,5,6}"},
      {"7->#s", "{4,7,6}"},
      {"3->s2", "3"},
      {"1->#s2", "ERROR: Invalid Data Type"},
      {"1->a[1]x", "ERROR: Invalid Syntax"},
      {"1->#s[1]", "ERROR: Invalid Syntax"},
      {"DelVar b,s,s2", "done"},
  });
}

TEST_F(PrglineLines, SystemVariablesTakeTheirOwnKind) {
  RunTable({
      {"2->xfact", "2"},
      {"xfact", "2"},
      {"{4,5}->list2", "{4,5}"},
      {"7->list2[3]", "{4,5,7}"},
      {"\"no\"->xfact", "ERROR: Invalid Data Type"},
  });
}

TEST_F(PrglineLines, StringCommands) {
  RunTable({
      {"StrSrc \"ABCABC\",\"BC\",p,3", "done"},
      {"p", "5"},
      {"StrSrc \"ABCABC\",\"BC\",p", "done"},
      {"p", "2"},
      {"StrSrc \"ABCABC\",\"BC\",p,6", "done"},
      {"p", "0"},
      {"StrRotate \"ABCD\",r,-1", "done"},
      {"r", "\"DABC\""},
      {"StrRotate \"ABCD\",r", "done"},
      {"r", "\"BCDA\""},
      {"StrShift \"ABCD\",t", "done"},
      {"t", "\"BCD \""},
      {"StrShift \"ABCD\",t,-2", "done"},
      {"t", "\"  AB\""},
      {"NumToStr 1/3,\"fix2\",u", "done"},
      {"u", "\"0.33\""},
      {"NumToStr 1,\"FIX\",u", "ERROR: Invalid String"},
      {"NumToStr 1,\"FIX12\",u", "ERROR: Invalid String"},
      {"RandSeed 10", "ERROR: Domain"},
      {"RandSeed 3.5", "ERROR: Domain"},
      {"RandSeed 3", "done"},
      {"StrLeft \"ABC\",-1,v", "ERROR: Domain"},
      {"StrLeft \"ABC\",0,v", "done"},
      {"v", "\"\""},
      {"StrMid \"ABCDE\",9,v", "done"},
      {"v", "\"\""},
      {"StrLen 5,v", "ERROR: Invalid Data Type"},
      // The tokeniser counts a command's arguments first.
      {"StrLen \"abc\"", "ERROR: Incorrect Number of Arguments"},
      {"StrLen \"abc\",", "ERROR: Invalid Syntax"},
      {"StrLen \"abc\",v,w", "ERROR: Incorrect Number of Arguments"},
      {"NumToChr 1024,v", "ERROR: Domain"},
      {"NumToChr 10,v", "done"},
      {"v", "\"\""},
      {"StrCmp \"b\",\"B\",v", "done"},
      {"v", "1"},
      {"ExpToStr \"s\",v", "ERROR: Invalid Data Type"},
  });
}

// The string commands and NumToStr against Python's str and decimal
// (string_oracle.py wrote the vectors).
TEST_F(PrglineLines, StringCommandsAgreeWithTheOracle) {
  std::ifstream in(std::string(PRGLINE_TEST_DIR) + "/string_vectors.txt");
  ASSERT_TRUE(in) << "string_vectors.txt";
  std::string row;
  int count = 0;
  while (std::getline(in, row)) {
    const std::size_t tab = row.find('\t');
    ASSERT_NE(tab, std::string::npos) << row;
    const std::string line = row.substr(0, tab);
    EXPECT_EQ(session_->Evaluate(line).calcText, "done") << line;
    EXPECT_EQ(casline::CalcTextToDisplay(session_->Evaluate("v").calcText), row.substr(tab + 1)) << line;
    ++count;
  }
  EXPECT_GT(count, 100);
}

TEST_F(PrglineLines, JoiningStopsAtTheLengthLimit) {
  const std::string half(1532, 'a');
  const std::string less(1531, 'a');
  ASSERT_TRUE(session_->Evaluate("\"" + half + "\"->h").ok);
  ASSERT_TRUE(session_->Evaluate("\"" + less + "\"->l").ok);
  EXPECT_EQ(session_->Evaluate("StrJoin h,h,j").calcText, "ERROR: Too Long String");
  EXPECT_EQ(session_->Evaluate("StrJoin l,h,j").calcText, "done");
  EXPECT_EQ(session_->Evaluate("StrLen j,n").calcText, "done");
  EXPECT_EQ(session_->Evaluate("n").calcText, "3063");
}

TEST_F(PrglineLines, FolderAndVariableCommands) {
  RunTable({
      {"DelVar list3", "done"},
      {"list3", "{}"},
      {"{1,2,3}->b", "{1,2,3}"},
      {"GetType b,t", "done"},
      {"t", "\"LIST\""},
      {"GetType nothing,t", "done"},
      {"t", "\"NONE\""},
      {"NewFolder main", "ERROR: Reserved Name or System Variable"},
      {"NewFolder system", "ERROR: Reserved Name or System Variable"},
      {"DelVar xmin", "ERROR: Locked or Protected"},
      {"DelVar nothing", "done"},
      {"NewFolder abc", "done"},
      {"NewFolder abc", "done"},
      {"SetFolder abc", "done"},
      {"DelFolder abc", "ERROR: Current Folder"},
      {"SetFolder main,old", "done"},
      {"old", "\"abc\""},
      {"GetFolder g", "done"},
      {"g", "\"main\""},
      {"1->abc\\q", "1"},
      {"DelFolder abc", "ERROR: Not an Empty Folder"},
      {"DelVar abc\\q", "done"},
      {"DelFolder abc", "done"},
      {"DelFolder abc", "done"},
      {"Clear_a_z zz", "ERROR: Folder"},
      // The tokeniser counts these arguments before the command runs.
      {"Lock", "ERROR: Incorrect Number of Arguments"},
      {"GetFolder g,h", "ERROR: Incorrect Number of Arguments"},
      {"3->a", "3"},
      {"Lock a", "done"},
      {"4->a", "ERROR: Locked or Protected"},
      {"Unlock a", "done"},
      {"Rename a,aa", "done"},
      {"aa", "3"},
      {"CopyVar aa,ab", "done"},
      {"ab", "3"},
      {"Clear_a_z", "done"},
      {"b", "b"},
  });
}

// MoveVar and CopyVar never overwrite another item: a move onto an existing
// name, or a copy onto an item of another type, is refused and both items
// keep their values; a copy onto the same type replaces it.
TEST_F(PrglineLines, MoveAndCopyKeepAnExistingDestination) {
  RunTable({
      {"DelVar a,b,c", "done"},
      {"NewFolder f2", "done"},
      {"5->a", "5"},
      {"{1,2}->f2\\a", "{1,2}"},
      {"MoveVar a,main,f2", "ERROR: This name already exists"},
      {"a", "5"},
      {"f2\\a", "{1,2}"},
      {"{1}->c", "{1}"},
      {"CopyVar a,c", "ERROR: This name already exists"},
      {"c", "{1}"},
      {"7->b", "7"},
      {"CopyVar a,b", "done"},
      {"b", "5"},
      {"DelVar f2\\a", "done"},
      {"MoveVar a,main,f2", "done"},
      {"f2\\a", "5"},
      // An absent variable is no error, whatever the destination holds.
      {"MoveVar a,main,f2", "done"},
      {"f2\\a", "5"},
  });
}

// GetType names every number a statement stores "NUM", in whatever form the
// store keeps it (integer, fraction, root, constant, decimal); a value that
// still holds a name, or is no real number, stays "EXPR".
TEST_F(PrglineLines, GetTypeNamesEveryStoredNumberNum) {
  struct Case {
    const char* value;
    const char* type;
  } cases[] = {
      {"7", "NUM"},       {"-5/2", "NUM"},     {"sqrt(2)", "NUM"}, {"0.5", "NUM"},
      {"π", "NUM"},       {"2^(1/3)", "NUM"},  {"x+1", "EXPR"},    {"sin(y)+x", "EXPR"},
      {"1/0", "EXPR"},    {"{1,2}", "LIST"},   {"\"7\"", "STR"},
  };
  session_->Evaluate("DelVar x,y");
  for (const Case& c : cases) {
    session_->Evaluate("DelVar q");
    session_->Evaluate(std::string(c.value) + "->q");
    ASSERT_EQ(Line("GetType q,t"), "done") << c.value;
    EXPECT_EQ(Line("t"), "\"" + std::string(c.type) + "\"") << c.value;
  }
  session_->Evaluate("DelVar q,t");
}

TEST_F(PrglineLines, DefineAndFunctions) {
  RunTable({
      {"Define f(x,y)=x+y", "done"},
      {"f(2,3)", "5"},
      {"GetType f,t", "done"},
      {"t", "\"FUNC\""},
      {"Define f(x, y)=x", "ERROR: Invalid Name"},
      {"Define g(x)=g(x)+1", "ERROR: Circular Reference"},
      {"Define y1(t)=t", "ERROR: Incorrect Argument"},
      {"{7}->k", "{7}"},
      {"Define k(x)=k(x)", "ERROR: Circular Reference"},
      {"k", "{7}"},
  });
}

// A call of a function inside its own argument is a value, not a cycle;
// a body that names its own function still is one.
TEST_F(PrglineLines, FunctionCalledInsideItsOwnArgument) {
  RunTable({
      {"Define f(x)=x^2", "done"},
      {"Define g(a,b)=a+b", "done"},
      {"f(f(2))", "16"},
      {"f(f(f(2)))", "256"},
      {"g(g(1,2),3)", "6"},
      {"f(x+f(1))", "(x+1)^2"},
      {"g(f(2),f(g(1,1)))", "8"},
      {"f(f(2),1)", "ERROR: Incorrect Number of Arguments"},
      {"f(f(1,2))", "ERROR: Incorrect Number of Arguments"},
      {"Define h(x)=h(x-1)", "ERROR: Circular Reference"},
  });
}

// A surface defined selected leaves it the only selected one of its sheet;
// the surfaces of other sheets keep their selection.
TEST_F(PrglineLines, DefiningASurfaceDeselectsTheOthersOfItsSheet) {
  const auto selected = [](const char* name) {
    std::uint32_t word = 0;
    EXPECT_EQ(TokReadItemWord12("system", name, &word), 0) << name;
    return word >> 24;
  };
  RunTable({{"Define z1(x,y)=x+y", "done"}, {"Define z21(x,y)=x", "done"}, {"Define z2(x,y)=x*y", "done"}});
  EXPECT_EQ(selected("z1"), 0u);
  EXPECT_EQ(selected("z2"), 1u);
  EXPECT_EQ(selected("z21"), 1u);
  RunTable({{"Define z1(x,y)=y", "done"}});
  EXPECT_EQ(selected("z1"), 1u);
  EXPECT_EQ(selected("z2"), 0u);
  EXPECT_EQ(selected("z21"), 1u);
  RunTable({{"Define z3(x)=x", "ERROR: Incorrect Argument"}});
  EXPECT_EQ(selected("z1"), 1u) << "a refused definition changes no other surface";
  RunTable({{"DelVar z1,z2,z21", "done"}});
}

TEST_F(PrglineLines, CommandsOfOtherApplicationsAndTheProgramOnes) {
  RunTable({
      // The statistics rows run their handlers (the choice must be quoted).
      {"OneSampleZTest 0,1,{1,2},1", "ERROR: Invalid Syntax"},
      {"{1,2}->list1", "{1,2}"},
      {"{4,5,7}->list2", "{4,5,7}"},
      {"LinearReg list1,list2", "ERROR: Invalid Dimension"},
      {"Circle 1,2,3", "ERROR: Invalid Outside Function or Program"},
      {"Print 1", "ERROR: Invalid Outside Function or Program"},
      {"Done", "done"},
  });
}

// In degree mode the answers whose display form is kept (factor, collect)
// show their angles in degrees again, typed and when a stored answer is
// read back; the sine's argument was shown as 180*1/pi*pi*x/180.
TEST(PrglineDegreeLines, KeptShapesShowTheirAnglesInDegrees) {
  prgline::Session session;
  casline::Options options;
  options.angleUnit = 0;
  ASSERT_TRUE(session.Start(options));
  const LineCase lines[] = {
      {"factor(sin(x)^2-1)", "(sin(x)-1)×(sin(x)+1)"},
      {"factor(sin(x+30)^2-1)->f", "(sin(x+30)-1)×(sin(x+30)+1)"},
      {"f", "(sin(x+30)-1)×(sin(x+30)+1)"},
      {"collect(x*sin(x)+x,x)", "(sin(x)+1)×x"},
      {"sin(30)", "1/2"},
  };
  for (const LineCase& line : lines) {
    const prgline::LineResult result = session.Evaluate(line.input);
    EXPECT_TRUE(result.ok) << line.input;
    EXPECT_EQ(casline::CalcTextToDisplay(result.calcText), line.expected) << line.input;
  }
}

}  // namespace
