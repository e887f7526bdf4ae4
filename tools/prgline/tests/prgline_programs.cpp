// Stored programs and functions run end to end through prgline's session:
// the transcript at the program screen and the variables afterwards.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_local_frames.h"
#include "backup/memstore/variables/mcs_var_resolve.h"
#include "backup/program/prg_runner.h"
#include "backup/shell/shell_break.h"
#include "platform/clock.h"
#include "testing/jump_clock.h"
#include "tools/casline/casline_text.h"
#include "tools/prgline/prgline_session.h"

#ifndef PRGLINE_TEST_DIR
#define PRGLINE_TEST_DIR "tools/prgline/tests"
#endif

namespace {

using Lines = std::vector<std::string>;

std::string Display(const std::string& calcText) { return casline::CalcTextToDisplay(calcText); }

// Transcripts are UTF-8 already.
Lines Shown(const Lines& transcript) { return transcript; }

class PrglinePrograms : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    clock_ = std::make_unique<platform::ScopedClock>(jump_);
    session_ = std::make_unique<prgline::Session>();
    ASSERT_TRUE(session_->Start(casline::Options{}));
    std::ifstream in(std::string(PRGLINE_TEST_DIR) + "/programs.txt", std::ios::binary);
    ASSERT_TRUE(in) << "programs.txt";
    std::ostringstream all;
    all << in.rdbuf();
    std::string error;
    ASSERT_TRUE(session_->Load(all.str(), &error)) << error;
  }
  static void TearDownTestSuite() {
    session_.reset();
    clock_.reset();
  }

  static Lines Run(const std::string& call, const Lines& answers = {}) {
    session_->SetAnswers(answers);
    return Shown(session_->RunTranscript(call));
  }
  static std::string Value(const std::string& line) { return Display(session_->Evaluate(line).calcText); }

  static testsupport::JumpClock jump_;
  static std::unique_ptr<platform::ScopedClock> clock_;
  static std::unique_ptr<prgline::Session> session_;
};

testsupport::JumpClock PrglinePrograms::jump_;
std::unique_ptr<platform::ScopedClock> PrglinePrograms::clock_;
std::unique_ptr<prgline::Session> PrglinePrograms::session_;

TEST_F(PrglinePrograms, ForLoopsCountUpDownAndNotAtAll) {
  EXPECT_EQ(Run("up()"), (Lines{"PRINT 6", "PRINT 3", "END"}));
  EXPECT_EQ(Run("down()"), (Lines{"PRINT 3", "PRINT 2", "PRINT 1", "PRINT 1", "END"}));
  EXPECT_EQ(Run("zero()"), (Lines{"PRINT 3", "END"}));
}

TEST_F(PrglinePrograms, SwitchAndConditions) {
  EXPECT_EQ(Run("sw(1)"), (Lines{"PRINT one", "END"}));
  EXPECT_EQ(Run("sw(2)"), (Lines{"PRINT two", "END"}));
  EXPECT_EQ(Run("sw(7)"), (Lines{"PRINT other", "END"}));
  EXPECT_EQ(Run("undec()"), (Lines{"ERROR: Undefined Result in Condition Judgment"}));
}

TEST_F(PrglinePrograms, PrintFollowsTheDecimalSettingAndCutsLongTexts) {
  EXPECT_EQ(Run("decimal()"), (Lines{"PRINT 1/3", "PRINT 0.3333333333", "END"}));
  // A solve with no solution, or an answer a condition empties, prints the
  // words in both settings; a refuted relation in Decimal mode is the truth
  // value.
  EXPECT_EQ(Run("nosol()"), (Lines{"PRINT No Solution", "PRINT No Solution", "PRINT FALSE", "PRINT No Solution",
                                   "PRINT No Solution", "END"}));
  // Each step rounds in the grouping written: (a*3)/3 of a stored 1. is 1.
  EXPECT_EQ(Run("prodq()"), (Lines{"PRINT 0", "PRINT 0", "PRINT 0", "END"}));
  const Lines cut = Run("long()");
  ASSERT_EQ(cut.size(), 2u);
  EXPECT_EQ(cut[0], "PRINT " + std::string("12345678901234567890123456789012345678901234567890"
                                           "123456789012345678901234567890123456789012345678"));
}

// The output window keeps 30 Print lines (the 31st scrolled the first
// away) and its placed text; its stored copy gives them back.
TEST_F(PrglinePrograms, TheWindowsStoredCopyHoldsWhatItShows) {
  ASSERT_EQ(Run("thirty()").back(), "END");
  Lines expected;
  for (int k = 0; k < 30; ++k)
    expected.push_back("WINDOW 0," + std::to_string(1 + 10 * k) + " " + std::to_string(k + 2));
  expected.push_back("WINDOW LOCATE 100,41 here");
  EXPECT_EQ(session_->WindowLines(), expected);
}

TEST_F(PrglinePrograms, LocateChecksItsPlaceAndArguments) {
  EXPECT_EQ(Run("far()"), (Lines{"ERROR: Incorrect Argument"}));
  EXPECT_EQ(Run("near()"), (Lines{"LOCATE 10,20 here", "END"}));
}

TEST_F(PrglinePrograms, InputDialogsStoreTheirEntry) {
  EXPECT_EQ(Run("area()", {"ok 2"}), (Lines{"DIALOG \"\" radius? -> ok 2", "PRINT 4×π", "END"}));
  EXPECT_EQ(Value("r"), "2");
  EXPECT_EQ(Run("area()", {"close"}), (Lines{"DIALOG \"\" radius? -> close", "END"}))
      << "a closed dialog ends the run silently";
  EXPECT_EQ(Run("wmin()", {"ok 1+2ⅈ", "ok 3"}),
            (Lines{"DIALOG \"\" xmin? -> ok 1+2ⅈ", "ERROR Invalid Data Type", "DIALOG \"\" xmin? -> ok 3", "END"}));
  EXPECT_EQ(Value("xmin"), "3");
}

TEST_F(PrglinePrograms, FunctionAndStringInputAndTheOtherDialogs) {
  EXPECT_EQ(Run("ifn()", {"ok x^2"}), (Lines{"DIALOG \"\" gg? -> ok x^2", "PRINT 9", "END"}));
  EXPECT_EQ(Run("strin()", {"ok hello"}), (Lines{"DIALOG \"\" word? -> ok hello", "PRINT hello", "END"}));
  // The dialogs' other button is the break button: the run ends with 1.
  EXPECT_EQ(Run("nat()", {"ok", "button"}),
            (Lines{"DIALOG \"Show\" natural x^2 -> ok", "DIALOG \"Title\" done? -> button", "ERROR: Break"}));
}

TEST_F(PrglinePrograms, WaitsKeysAndQuits) {
  EXPECT_EQ(Run("waits()"), (Lines{"WAIT 360000", "PRINT waited", "END"}));
  EXPECT_EQ(Run("key()", {"key 41"}), (Lines{"GETKEY 13", "PRINT 13", "END"}));
  EXPECT_EQ(Run("key()"), (Lines{"GETKEY 0", "PRINT 0", "END"}));
}

TEST_F(PrglinePrograms, PauseLeavesARecordThatResumes) {
  EXPECT_EQ(Run("halves()"), (Lines{"PRINT a", "PAUSE"}));
  EXPECT_EQ(Shown(session_->ResumeTranscript()), (Lines{"PRINT b", "END"}));
  EXPECT_EQ(Shown(session_->ResumeTranscript()), (Lines{"ERROR: Exception Error Occurred"}))
      << "the record is used once";
  EXPECT_EQ(memstore::LocalDepth(), 0);
}

// Stop ends the run with END and leaves nothing of it behind: no level
// (so runs never pile up to the nesting limit), no in-use mark (the item
// can be renamed), and no local hiding the global of the same name.
TEST_F(PrglinePrograms, StopLeavesNoLevelMarkOrLocalBehind) {
  for (int run = 1; run <= 45; ++run) {
    ASSERT_EQ(Run("st()"), (Lines{"PRINT in st", "END"})) << "run " << run;
    ASSERT_EQ(memstore::LocalDepth(), 0) << "run " << run;
  }
  EXPECT_EQ(Run("renst()"), (Lines{"PRINT renamed", "END"}));
  EXPECT_EQ(Value("100->sx"), "100");
  EXPECT_EQ(Run("stouter()"), (Lines{"PRINT outer", "END"})) << "Stop in a called program ends the whole run";
  EXPECT_EQ(memstore::LocalDepth(), 0);
  EXPECT_EQ(Value("sx"), "100") << "the stopped program's local is gone";
  EXPECT_EQ(Value("7->sx"), "7");
  EXPECT_EQ(Run("showsx()"), (Lines{"PRINT 7", "END"})) << "the store reached the global";
  EXPECT_EQ(Run("renst()"), (Lines{"PRINT renamed", "END"}));
}

// A Pause record that was never resumed does not block the next Pause: a
// new run ends the paused one, and each pause resumes where it stopped.
TEST_F(PrglinePrograms, ASecondPauseReplacesTheFirst) {
  for (int run = 1; run <= 3; ++run) ASSERT_EQ(Run("hv()"), (Lines{"PRINT a", "PAUSE"})) << "run " << run;
  EXPECT_EQ(Run("hw()"), (Lines{"PRINT w", "PAUSE"}));
  EXPECT_EQ(memstore::LocalDepth(), 1) << "only the latest paused run keeps its level";
  EXPECT_EQ(Shown(session_->ResumeTranscript()), (Lines{"PRINT w2", "END"}));
  EXPECT_EQ(memstore::LocalDepth(), 0);
  EXPECT_EQ(Run("renst()"), (Lines{"PRINT renamed", "END"}));
}

// After a program call's closing parenthesis only blanks may follow: a
// store arrow is a syntax error before the program runs, not half a
// statement.
TEST_F(PrglinePrograms, AProgramCallTakesNoStoreArrow) {
  EXPECT_EQ(Value("55->sx"), "55");
  EXPECT_EQ(Run("subarrow()"), (Lines{"ERROR: Invalid Syntax"}));
  EXPECT_EQ(Value("sx"), "55");
  EXPECT_EQ(Run("subindex()"), (Lines{"ERROR: Invalid Syntax"}));
  EXPECT_EQ(Run("subblank()"), (Lines{"PRINT 3", "PRINT after3", "END"}));
  EXPECT_EQ(memstore::LocalDepth(), 0);
}

TEST_F(PrglinePrograms, ProgramsCallProgramsAndContinueAfterThem) {
  EXPECT_EQ(Run("outer()"), (Lines{"PRINT outer", "PRINT 20", "PRINT back", "END"}));
  EXPECT_EQ(memstore::LocalDepth(), 0);
}

// A call of a program that does not exist stops the run, whether its
// folder is named or not.
TEST_F(PrglinePrograms, ACallOfAMissingProgramIsAnUndefinedVariable) {
  EXPECT_EQ(Run("typo()"), (Lines{"PRINT before", "ERROR: Undefined Variable"}));
  EXPECT_EQ(Run("typoq()"), (Lines{"ERROR: Undefined Variable"}));
  EXPECT_EQ(memstore::LocalDepth(), 0);
}

// A function named as a run is evaluated as its call: its value is the
// result, and its errors are the call's.
TEST_F(PrglinePrograms, RunningAFunctionGivesItsValue) {
  EXPECT_EQ(Run("fact(5)"), (Lines{"RESULT 120", "END"}));
  EXPECT_EQ(Run("fib(10)"), (Lines{"RESULT 55", "END"}));
  EXPECT_EQ(Run("fact(1,2)"), (Lines{"ERROR: Incorrect Number of Arguments"}));
  EXPECT_EQ(memstore::LocalDepth(), 0);
}

// A root less the real it nearly is, beside a small offset and a step of
// the index: a function's sum or seq and a program's sum in Decimal give
// what a loop over the same terms gives (sqrt(5)-2.2360679774998 is
// -1.03E-14, so the offset 3E-14 makes every term hold and -5E-14 the
// first fail).
TEST_F(PrglinePrograms, SumsBesideARootAndItsRealMatchTheirLoop) {
  EXPECT_EQ(Run("rootsum(3*10^(-14))"), (Lines{"RESULT 3", "END"}));
  EXPECT_EQ(Run("rootsum(-5*10^(-14))"), (Lines{"RESULT 4", "END"}));
  EXPECT_EQ(Run("rootseq()"), (Lines{"RESULT {TRUE,TRUE,TRUE}", "END"}));
  EXPECT_EQ(Run("rootloop(3*10^(-14))"), (Lines{"PRINT 3", "PRINT 3", "END"}));
  EXPECT_EQ(Run("rootloop(-5*10^(-14))"), (Lines{"PRINT 4", "PRINT 4", "END"}));
}

// The root passed as an argument, its typed real and the offset beside it
// in the body: sqrt(2)-1.4142135623731 is -4.9E-15 and e^2-7.38905609893065
// is +2.3E-16, so with the offset -10^-15 only k = 0 holds. Read at the
// argument's leaf, the typed real was added to the offset in 13 digits.
TEST_F(PrglinePrograms, ARootPassedInBesideItsRealIsDecidedExactly) {
  const Lines first{"RESULT {TRUE,FALSE,FALSE}", "END"};
  EXPECT_EQ(Run("rootarg(sqrt(2),-1_E-15)"), first);
  EXPECT_EQ(Run("rootarg(sqrt(2),0)"), first);
  EXPECT_EQ(Run("exparg(_e^2,-1_E-15)"), first);
  EXPECT_EQ(Run("rootargp(sqrt(2),-1_E-15)"), (Lines{"PRINT {TRUE,FALSE,FALSE}", "END"}));
}

// A drawing error shows its box while the program runs: nobody is there
// to answer it, so the transcript has its message and the box takes its
// default answer (OK): the drawing command fails quietly and the run ends,
// instead of waiting for ever.
TEST_F(PrglinePrograms, AnErrorBoxOfACommandIsWrittenDownAndAnswered) {
  EXPECT_EQ(Run("drawbad()"), (Lines{"ERROR: Undefined Variable"}));
  EXPECT_EQ(Value("1+1"), "2");  // the session goes on
  EXPECT_EQ(memstore::LocalDepth(), 0);
}

TEST_F(PrglinePrograms, CallingATextItemShowsItInTheEditorsView) {
  // A 'G' item of kind word 0 is a text: source "hello", nothing compiled.
  const std::uint8_t item[20] = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0xFF, 0};
  ASSERT_EQ(McsWriteItem("main", "notes", 71, sizeof item, item), 0);
  EXPECT_EQ(Run("shownote()"), (Lines{"VIEW main\\notes", "PRINT 1", "END"}));
}

TEST_F(PrglinePrograms, FunctionsRecurseFortyLevels) {
  EXPECT_EQ(Value("fact(5)"), "120");
  EXPECT_EQ(Value("fib(10)"), "55");
  EXPECT_EQ(Value("fact(40)"), "815915283247897734345611269596115894272000000000") << "exact in a function body too";
  EXPECT_EQ(Value("fact(41)"), "ERROR: Nesting of subroutines exceeds 40 levels");
  EXPECT_EQ(memstore::LocalDepth(), 0) << "an error empties every level";
  EXPECT_EQ(Value("2*fact(3)+1"), "13");
  EXPECT_EQ(Value("2*nolocal(3)+1"), "ERROR: Not a Local Variable");
  EXPECT_EQ(Value("2*fact(3)+1"), "13") << "a failed call leaves the engine usable";
  EXPECT_EQ(Value("fprint(1)"), "ERROR: Invalid in a Function or Current Expression");
  EXPECT_EQ(Run("callf()"), (Lines{"ERROR: Invalid in a Function or Current Expression"}));
}

TEST_F(PrglinePrograms, TransferCommandsCheckTheirArgumentAndFail) {
  const std::uint8_t text[4] = {'x', 0, 0, 0};
  ASSERT_EQ(McsWriteItem("@APLWORK", "com_temp", 5, 4, text), 0);
  EXPECT_EQ(Run("sendl()"), (Lines{"ERROR: Communication Failure"}));
  EXPECT_NE(McsFindItem("@APLWORK", "com_temp", nullptr, nullptr, nullptr, nullptr), 0) << "com_temp deleted";
  EXPECT_EQ(Run("sendx()"), (Lines{"ERROR: Wrong Argument Type"}));
  // Indexes are read only for store targets: the parser refuses a[1] first.
  EXPECT_EQ(Run("recv()"), (Lines{"ERROR: Invalid Name"}));
  EXPECT_EQ(Run("sendv()"), (Lines{"ERROR: Communication Failure"}));
}

TEST_F(PrglinePrograms, TheStatementBudgetEndsEndlessLoops) {
  PrgSetStatementBudget(1000);
  PrgResetRunCounters();
  EXPECT_EQ(Value("forever(1)"), "ERROR: Break");
  PrgSetStatementBudget(0);
  EXPECT_EQ(memstore::LocalDepth(), 0);
}

TEST_F(PrglinePrograms, AQuitDuringWaitBreaksTheNextStatement) {
  EXPECT_EQ(Run("quits()", {"quit"}), (Lines{"WAIT 5000", "QUIT", "ERROR: Break"}));
  // The quit ended that run only: the session's next lines run as before.
  EXPECT_EQ(Value("1+1"), "2");
  EXPECT_EQ(Run("quits()"), (Lines{"WAIT 5000", "PRINT after", "END"}));
}

// Each way a line is broken off, then ordinary lines in the same session:
// the break must not stay pending for them.
TEST_F(PrglinePrograms, ABreakEndsOnlyItsOwnLine) {
  struct Case {
    const char* what;
    std::function<std::string()> breakLine;
  };
  const Case cases[] = {
      {"Escape held", [] {
         shell::SetEscapeDown(true);
         const std::string shown = Value("forever(1)");
         shell::SetEscapeDown(false);
         return shown;
       }},
      {"break key in a loop", [] {
         session_->SetAnswers({"key 15"});
         return Value("forever(1)");
       }},
      {"interrupt", [] {
         shell::RequestInterrupt();
         return Value("forever(1)");
       }},
      {"statement budget", [] {
         PrgSetStatementBudget(1000);
         PrgResetRunCounters();
         const std::string shown = Value("forever(1)");
         PrgSetStatementBudget(0);
         return shown;
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.breakLine(), "ERROR: Break") << c.what;
    EXPECT_EQ(Value("1+1"), "2") << c.what;
    EXPECT_EQ(Value("3*4"), "12") << c.what;
    EXPECT_EQ(Run("quits()"), (Lines{"WAIT 5000", "PRINT after", "END"})) << c.what;
  }
}

}  // namespace
