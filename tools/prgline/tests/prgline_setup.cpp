// The setup commands as command lines and in a stored program: the flag
// each one writes, the arguments refused with "Invalid Syntax" (flags left
// alone), and the list and picture choices written into the setup
// reference lists.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "tools/casline/casline_text.h"
#include "tools/prgline/prgline_session.h"
#include "tools/prgline/tests/prgline_suite_fixture.h"

namespace {

// Written into a flag before a command, so that a write shows even when
// the command writes the value the flag had.
constexpr std::uint8_t kSentinel = 0x5A;

class PrglineSetup : public prglinetest::SuiteSessionTest {
 protected:
  // The setup commands are program statements: the line runs as the body
  // of a program, and the answer is the run's last transcript line ("END"
  // or the error).
  static std::string Statement(const std::string& line) {
    // A program that has run keeps its name: each statement gets its own.
    static int count = 0;
    const std::string name = "st" + std::to_string(++count);
    std::string error;
    if (!session_->Load("Program " + name + "()\n" + line + "\n", &error)) return "load: " + error;
    const std::vector<std::string> transcript = session_->RunTranscript(name + "()");
    return transcript.empty() ? "" : transcript.back();
  }
  // Element `index` of a setup reference list ("" when it cannot be read).
  static std::string Element(const char* list, int index) {
    char text[13] = {};
    int kind = 0;
    if (McsGetListElement("system", list, 12, static_cast<std::uint32_t>(index), &kind, text) != 0) return "";
    return std::string(text, strnlen(text, 12));
  }
};

TEST_F(PrglineSetup, EachCommandWritesItsFlag) {
  struct Case {
    const char* line;
    int flag;
    int value;
  } cases[] = {
      {"SetDispGCon On", 23, 1},    {"SetDispGCon Off", 23, 0},    {"SetStatWinAuto On", 24, 0},
      {"SetStatWinAuto Off", 24, 1}, {"SetAxes On", 16, 1},        {"SetAxes Off", 16, 0},
      {"SetAxes3D On", 28, 1},      {"SetAxes3D Off", 28, 0},      {"SetAxes3D Box", 28, 2},
      {"SetCoord On", 14, 1},       {"SetCoord Off", 14, 0},       {"SetDeriv On", 22, 1},
      {"SetDeriv Off", 22, 0},      {"SetFunc On", 13, 1},         {"SetFunc Off", 13, 0},
      {"SetGrid On", 15, 1},        {"SetGrid Off", 15, 0},        {"SetLabel On", 17, 1},
      {"SetLabel Off", 17, 0},      {"SetLabel3D On", 29, 1},      {"SetLabel3D Off", 29, 0},
      {"SetLeadCursor On", 18, 1},  {"SetLeadCursor Off", 18, 0},  {"SetSequence On", 26, 1},
      {"SetSequence Off", 26, 0},   {"SetSequence StepDisp", 26, 2}, {"SetSimulGraph On", 21, 1},
      {"SetSimulGraph Off", 21, 0}, {"SetSmryTableQD On", 10, 1},  {"SetSmryTableQD Off", 10, 0},
      {"SetCellWidth 2", 6, 0},     {"SetCellWidth 3", 6, 1},      {"SetCellWidth 4", 6, 2},
      {"SetNormal 2", 1, 2},        {"SetNormal 1", 1, 1},         {"SetNormal 1", 0, 0},
      {"SetFix 5", 0, 1},           {"SetFix 5", 1, 5},            {"SetFix 0", 1, 0},
      {"SetSci 9", 0, 2},           {"SetSci 9", 1, 9},            {"SetNormal 1", 0, 0},
      {"SetComplex", 3, 2},         {"SetReal", 3, 1},             {"SetCoordOff3D", 27, 2},
      {"SetCoordPol3D", 27, 1},     {"SetCoordRect3D", 27, 0},     {"SetDecimal", 4, 1},
      {"SetStandard", 4, 0},        {"SetRadian", 2, 1},           {"SetDegree", 2, 0},
      {"SetDrawPlt", 25, 1},        {"SetDrawCon", 25, 0},         {"SetTVariable list3", 8, 3},
      {"SetTVariable list6", 8, 6}, {"SetTVariable TableInput", 8, 0}, {"SetSmryTable list1", 11, 1},
      {"SetSmryTable VWin", 11, 0}, {"SetBG Off", 19, 0},
  };
  for (const Case& c : cases) {
    SysSetSetupFlag(c.flag, kSentinel);
    EXPECT_EQ(Statement(c.line), "END") << c.line;
    EXPECT_EQ(SysGetSetupFlag(c.flag), c.value) << c.line << " flag " << c.flag;
  }
}

TEST_F(PrglineSetup, WrongArgumentsAreInvalidSyntaxAndLeaveTheFlags) {
  struct Case {
    const char* line;
    int flag;
  } cases[] = {
      {"SetAxes On On", 16},      {"SetAxes \"On\"", 16},     
      {"SetAxes Box", 16},        {"SetAxes 1", 16},          {"SetFix 10", 1},
      {"SetFix x", 1},            {"SetNormal 3", 1},         {"SetNormal 0", 0},
      {"SetCellWidth 5", 6},      {"SetSequence Box", 26},    {"SetStatWinAuto StepDisp", 24},
  };
  // (A second argument after a comma, or an argument of a command that
  // takes none, is refused already when the program is read: the
  // statement never runs.)
  for (const Case& c : cases) {
    SysSetSetupFlag(c.flag, kSentinel);
    EXPECT_EQ(Statement(c.line), "ERROR: Invalid Syntax") << c.line;
    EXPECT_EQ(SysGetSetupFlag(c.flag), kSentinel) << c.line << " flag " << c.flag;
  }
}

TEST_F(PrglineSetup, NamedListsAndPicturesAreWrittenIntoTheSetupReferences) {
  ASSERT_EQ(Line("{1,2,3}->ul"), "{1,2,3}");
  ASSERT_EQ(Line("5->notlist"), "5");
  // A picture of 16 x 2 pixels: the header's first word holds the width in
  // its upper half, the second the height in its lower half.
  const std::uint8_t picture[20] = {0, 16, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0x81, 0x81, 0xFF};
  ASSERT_EQ(McsWriteItem("main", "pic", 77, sizeof picture, picture), 0);

  SysSetSetupFlag(9, 0);
  EXPECT_EQ(Statement("SetTVariable ul"), "END");
  EXPECT_EQ(SysGetSetupFlag(8), 7);
  EXPECT_EQ(SysGetSetupFlag(9), 1);
  EXPECT_EQ(Element("StupList", 0), "main");
  EXPECT_EQ(Element("StupList", 1), "ul");
  // A statistics list writes only the flag.
  EXPECT_EQ(Statement("SetTVariable list3"), "END");
  EXPECT_EQ(SysGetSetupFlag(8), 3);
  EXPECT_EQ(Element("StupList", 1), "ul");

  EXPECT_EQ(Statement("SetSmryTable ul"), "END");
  EXPECT_EQ(SysGetSetupFlag(11), 7);
  EXPECT_EQ(SysGetSetupFlag(12), 1);
  EXPECT_EQ(Element("StupList", 2), "main");
  EXPECT_EQ(Element("StupList", 3), "ul");

  EXPECT_EQ(Statement("SetBG pic"), "END");
  EXPECT_EQ(SysGetSetupFlag(19), 1);
  EXPECT_EQ(SysGetSetupFlag(20), 1);
  EXPECT_EQ(Element("StupPict", 0), "main");
  EXPECT_EQ(Element("StupPict", 1), "pic");

  // Missing names, other types and bad names; nothing is written.
  struct Refusal {
    const char* line;
    const char* error;
    int flag;
  } refusals[] = {
      {"SetTVariable nosuch", "ERROR: Incorrect Argument", 8},
      {"SetTVariable notlist", "ERROR: Incorrect Argument", 8},
      {"SetTVariable pic", "ERROR: Incorrect Argument", 8},
      {"SetSmryTable notlist", "ERROR: Incorrect Argument", 11},
      {"SetBG ul", "ERROR: Incorrect Argument", 19},
      {"SetBG nosuch", "ERROR: Incorrect Argument", 19},
      {"SetTVariable a\\b\\c", "ERROR: Invalid Name", 8},
      // Another command's keyword is read as a name, and is none.
      {"SetTVariable VWin", "ERROR: Invalid Name", 8},
      {"SetSmryTable TableInput", "ERROR: Invalid Name", 11},
  };
  for (const Refusal& r : refusals) {
    SysSetSetupFlag(r.flag, kSentinel);
    EXPECT_EQ(Statement(r.line), r.error) << r.line;
    EXPECT_EQ(SysGetSetupFlag(r.flag), kSentinel) << r.line;
  }
  EXPECT_EQ(Element("StupList", 1), "ul");
  EXPECT_EQ(Element("StupPict", 1), "pic");
  EXPECT_EQ(Line("DelVar ul,notlist,pic"), "done");
}

// A list in a program's local folder cannot be named: it would be gone
// when the table reads it.
TEST_F(PrglineSetup, AListOfAProgramsLocalFolderIsRefused) {
  std::string error;
  ASSERT_TRUE(session_->Load("Program setloc()\nLocal q\n{1,2}->q\nSetTVariable q\n", &error)) << error;
  SysSetSetupFlag(8, kSentinel);
  EXPECT_EQ(session_->RunTranscript("setloc()"), (std::vector<std::string>{"ERROR: Incorrect Argument"}));
  EXPECT_EQ(SysGetSetupFlag(8), kSentinel);
}

// A value that Fix rounds to zero reads as an unsigned zero wherever it is
// printed (alone, as a list element, as a term or a factor); one that rounds
// away from zero keeps its sign.
TEST_F(PrglineSetup, FixShowsAValueThatRoundsToZeroWithoutASign) {
  struct Case {
    const char* format;
    const char* expression;
    const char* shown;
  } cases[] = {
      {"SetFix 2", "-0.001", "0.00"},
      {"SetFix 2", "0-0.004", "0.00"},
      {"SetFix 2", "1-1.003", "0.00"},
      {"SetFix 2", "-0.005", "-0.01"},
      {"SetFix 2", "-1.5", "-1.50"},
      {"SetFix 2", "{-0.001,0.001,-0.02}", "{0.00,0.00,-0.02}"},
      {"SetFix 2", "x-0.001", "x+0.00"},
      {"SetFix 2", "-0.001*x", "0.00\xC3\x97x"},
      {"SetFix 0", "-0.4", "0."},
      {"SetFix 0", "-0.5", "-1."},
      {"SetSci 2", "-0.001", "-1.0\xE1\xB4\x87-3"},
  };
  for (const Case& c : cases) {
    static int count = 0;
    const std::string name = "fz" + std::to_string(++count);
    std::string error;
    ASSERT_TRUE(session_->Load("Program " + name + "()\nSetDecimal\n" + c.format + "\nPrint " + c.expression + "\n", &error))
        << error;
    const std::vector<std::string> transcript = session_->RunTranscript(name + "()");
    ASSERT_FALSE(transcript.empty()) << c.expression;
    EXPECT_EQ(transcript.front(), std::string("PRINT ") + c.shown) << c.format << ": " << c.expression;
  }
  Statement("SetNormal 1");
  Statement("SetStandard");
}

}  // namespace
