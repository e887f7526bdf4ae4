// The program compiler: block commands, jumps and labels compiled into jump
// codes whose targets are resolved in the item.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "backup/memstore/store/mcs_le_bytes.h"
#include "backup/memstore/program/prg_compile.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/tests/store_fixture.h"
#include "backup/memstore/tokens/tok_errors.h"
#include "testing/hex.h"

namespace {

using namespace memstore;

using testsupport::EscapedText;

// Writes a program item the way the editor stores one: header, parameter
// text and NUL, statements, 0xFF, padding with 0x11.
int PutProgram(const char* name, const std::string& parameters, const std::string& statements,
               uint32_t kindWord = 1, uint8_t type = kItemTypeProgram) {
  // The source length stored below counts the parameter text, its NUL, the statements and the
  // 0xFF, but not the header or the padding. For the statement A alone it is 3, and the 15 bytes
  // of header and source are padded to 16.
  std::string source = parameters + std::string(1, '\0') + statements + "\xFF";
  // Zeroing the header leaves the compiled length at offset 4 at 0, so the item starts with no
  // compiled area.
  std::vector<uint8_t> item(12 + source.size(), 0);
  StoreLe32(item.data(), static_cast<uint32_t>(source.size()));
  StoreLe32(item.data() + 8, kindWord);
  std::memcpy(item.data() + 12, source.data(), source.size());
  while (item.size() % 4 != 0) item.push_back(0x11);
  return McsWriteItem("main", name, type, static_cast<uint32_t>(item.size()), item.data());
}

// Expected compiled areas, written as pieces: text, codes, jumps to marks
// and the marks themselves. A jump's target is the mark's offset in the
// compiled area plus 12.
struct Piece {
  // The text member holds literal bytes for kText but the mark's name for kJump and kMark; kCode
  // leaves it empty.
  enum Kind { kText, kCode, kJump, kMark } kind;
  std::string text;
  uint16_t code = 0;
};
Piece T(const std::string& text) { return {Piece::kText, text, 0}; }
Piece C(uint16_t code) { return {Piece::kCode, "", code}; }
Piece J(uint16_t code, const std::string& mark) { return {Piece::kJump, mark, code}; }
Piece M(const std::string& mark) { return {Piece::kMark, mark, 0}; }

// Works in two passes because a jump may name a mark that comes later: the first pass fixes the
// offsets of the marks, the second writes the bytes.
std::string Assemble(const std::vector<Piece>& pieces) {
  std::map<std::string, uint32_t> marks;
  uint32_t offset = 0;
  for (const Piece& p : pieces) {
    // A mark takes no bytes, so two marks in a row share one offset, as next and switchEnd do in
    // the case with a Switch inside a loop.
    if (p.kind == Piece::kMark) marks[p.text] = offset;
    offset += p.kind == Piece::kText ? p.text.size() : p.kind == Piece::kCode ? 2 : p.kind == Piece::kJump ? 6 : 0;
  }
  std::string out;
  for (const Piece& p : pieces) {
    switch (p.kind) {
      case Piece::kText:
        out += p.text;
        break;
      case Piece::kCode:
        out += static_cast<char>(p.code >> 8);
        out += static_cast<char>(p.code & 0xFF);
        break;
      case Piece::kJump: {
        out += static_cast<char>(p.code >> 8);
        out += static_cast<char>(p.code & 0xFF);
        // at() throws on a mark missing from the pieces, so a mistyped name cannot pass as a jump
        // to offset 0. In the While case head lies at offset 1, behind the NUL of the empty
        // parameter list, which gives target 13; exit lies at 20, which gives 32.
        const uint32_t target = marks.at(p.text) + 12;
        // Targets are written high byte first, unlike the little-endian lengths in the item
        // header.
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((target >> shift) & 0xFF);
        break;
      }
      case Piece::kMark:
        break;
    }
  }
  return out;
}

// Built by count, since a string made from the literal "\0" would be empty.
const std::string kNul(1, '\0');
const std::string kEnd = "\xFF";

class ProgramCompiler : public storetest::StoreTest {
 protected:
  // The compiled area of the item, checked against its header.
  std::string Compiled(const char* name) {
    const std::vector<uint8_t> item = Read("main", name);
    // The bracketed texts match no expected area, so a damaged item fails the caller's comparison
    // instead of being read out of bounds.
    if (item.size() < 12) return "<no item>";
    const uint32_t sourceLength = LoadLe32(item.data());
    const uint32_t compiledLength = LoadLe32(item.data() + 4);
    // The item must end at the compiled area rounded up to four bytes: 12 + 3 + 4 = 19 gives 20.
    // Leftovers of an earlier, longer area would show here.
    EXPECT_EQ(item.size(), (12 + sourceLength + compiledLength + 3) & ~3u) << "item not cut after the compiled area";
    if (12 + sourceLength + compiledLength > item.size()) return "<bad lengths>";
    return std::string(reinterpret_cast<const char*>(item.data()) + 12 + sourceLength, compiledLength);
  }

  std::string Source(const char* name) {
    const std::vector<uint8_t> item = Read("main", name);
    const uint32_t sourceLength = LoadLe32(item.data());
    return std::string(reinterpret_cast<const char*>(item.data()) + 12, sourceLength);
  }
};

struct CompileCase {
  const char* why;
  std::string statements;
  std::vector<Piece> expected;
};

// The expected pieces show the scheme. A condition is followed by an 0xE803 jump to the way out
// when it fails; 0xE804 jumps unconditionally, closing loops and carrying out Break, Skip and
// Goto; LpWhile goes back to the head with 0xE802. A line end becomes a NUL, and a colon is kept
// with 0x01 in front.
TEST_F(ProgramCompiler, BlockCommandsBecomeJumpsWithResolvedTargets) {
  // In a Switch, a finished body jumps over the next Case test into the next body, so without a
  // Break A runs on into B and C. Break goes to the 0xE80A code at the end. A For stores the start
  // value first, then tests the variable against the limit at the place its closing jump returns
  // to. A special letter used as the loop variable is written as its plain ASCII letter.
  const std::vector<CompileCase> cases = {
      {"If, Then, Else, IfEnd",
       "If A\rThen B\rElse C\rIfEnd",
       {T(kNul), C(0xE801), T(" A"), J(0xE803, "else"), T(kNul), T(" B" + kNul), J(0xE804, "end"), M("else"),
        T(" C" + kNul), M("end"), T(kEnd)}},
      {"If without Else",
       "If A:Then B:IfEnd",
       {T(kNul), C(0xE801), T(" A"), J(0xE803, "end"), T("\x01:"), T(" B\x01:"), M("end"), T(kEnd)}},
      {"ElseIf chain",
       "If A\rThen 1\rElseIf B\rThen 2\rIfEnd",
       {T(kNul), C(0xE801), T(" A"), J(0xE803, "elseif"), T(kNul), T(" 1" + kNul), J(0xE804, "end"), M("elseif"),
        C(0xE801), T(" B"), J(0xE803, "end"), T(kNul), T(" 2" + kNul), M("end"), T(kEnd)}},
      {"For with Step",
       "For 1\xEE\x0F" "I To 9 Step 2\rI\rNext",
       {T(kNul), C(0xE809), T(" 1\x02\xE0\x09I "), M("test"), C(0xE805), T("I " + kNul), T(" 9 "),
        J(0xE803, "exit"), C(0xE806), T(" 2" + kNul), T("I" + kNul), J(0xE804, "test"), M("exit"), T(kEnd)}},
      {"For over a special letter",
       "For 1\xEE\x0F\xEC\xA1 To 3\rNext",
       {T(kNul), C(0xE809), T(" 1\x02\xE0\x09" "A "), M("test"), C(0xE805), T("A " + kNul), T(" 3"),
        J(0xE803, "exit"), T(kNul), J(0xE804, "test"), M("exit"), T(kEnd)}},
      {"While",
       "While A\rB\rWhileEnd",
       {T(kNul), M("head"), C(0xE801), T(" A"), J(0xE803, "exit"), T(kNul), T("B" + kNul), J(0xE804, "head"),
        M("exit"), T(kEnd)}},
      {"Do and LpWhile",
       "Do\rB\rLpWhile A",
       {T(kNul), M("head"), T(kNul), T("B" + kNul), C(0xE801), T(" A"), J(0xE802, "head"), M("exit"), T(kEnd)}},
      {"Break and Skip in a While",
       "While A\rBreak\rSkip\rWhileEnd",
       {T(kNul), M("head"), C(0xE801), T(" A"), J(0xE803, "exit"), T(kNul), J(0xE804, "exit"), T(kNul),
        J(0xE804, "head"), T(kNul), J(0xE804, "head"), M("exit"), T(kEnd)}},
      {"Switch with Case and Default",
       "Switch X\rCase 1\rA\rCase 2\rB\rDefault\rC\rSwitchEnd",
       {T(kNul), C(0xE807), T(" X"), J(0xE804, "case1"), T(kNul), J(0xE804, "body1"), M("case1"), C(0xE808),
        T(" 1"), J(0xE803, "case2"), M("body1"), T(kNul), T("A" + kNul), J(0xE804, "body2"), M("case2"), C(0xE808),
        T(" 2"), J(0xE803, "default"), M("body2"), T(kNul), T("B" + kNul), M("default"), T(kNul), T("C" + kNul),
        M("end"), C(0xE80A), T(kEnd)}},
      {"Break in a Switch inside a loop leaves the Switch, Skip continues the loop",
       "Do\rSwitch X\rCase 1\rBreak\rSkip\rSwitchEnd\rLpWhile A",
       {T(kNul), M("loop"), T(kNul), C(0xE807), T(" X"), J(0xE804, "case1"), T(kNul), J(0xE804, "body1"),
        M("case1"), C(0xE808), T(" 1"), J(0xE803, "next"), M("body1"), T(kNul), J(0xE804, "switchEnd"), T(kNul),
        J(0xE804, "loop"), T(kNul), M("next"), M("switchEnd"), C(0xE80A), T(kNul), C(0xE801), T(" A"),
        J(0xE802, "loop"), T(kEnd)}},
      {"Goto and Lbl",
       "Goto X\rA\rLbl X\r",
       {T(kNul), T(" "), J(0xE804, "x"), T(kNul), T("A" + kNul), T(" "), M("x"), T(kNul), T(kEnd)}},
      {"a label defined twice takes the first definition",
       "Lbl X\rA\rLbl X\rGoto X\r",
       {T(kNul), T(" "), M("x"), T(kNul), T("A" + kNul), T(" " + kNul), T(" "), J(0xE804, "x"), T(kNul),
        T(kEnd)}},
      {"nested loops keep their own targets",
       "While A\rDo\rBreak\rLpWhile B\rBreak\rWhileEnd",
       {T(kNul), M("w"), C(0xE801), T(" A"), J(0xE803, "wexit"), T(kNul), M("d"), T(kNul), J(0xE804, "dexit"),
        T(kNul), C(0xE801), T(" B"), J(0xE802, "d"), M("dexit"), T(kNul), J(0xE804, "wexit"), T(kNul),
        J(0xE804, "w"), M("wexit"), T(kEnd)}},
  };
  for (const CompileCase& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + EscapedText(c.statements));
    ASSERT_EQ(PutProgram("prog", "", c.statements), 0);
    const std::string source = Source("prog");
    // Success must write 0 over the -1, not leave the argument alone.
    int position = -1;
    EXPECT_EQ(TokCompileProgram("main", "prog", &position), kTokOk);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(EscapedText(Compiled("prog")), EscapedText(Assemble(c.expected)));
    EXPECT_EQ(Source("prog"), source) << "the source must stay as typed";
    uint32_t kind = 0;
    EXPECT_EQ(TokReadItemWord8("main", "prog", &kind), 0);
    EXPECT_EQ(kind, 1u);
    // Every case uses the same name, so the item is removed before the next one is written.
    EXPECT_EQ(McsDeleteItem("main", "prog"), 0);
  }
}

TEST_F(ProgramCompiler, ParameterListIsCheckedAtTheStartOfTheCompiledArea) {
  ASSERT_EQ(PutProgram("prog", "a,b2", "Return a"), 0);
  EXPECT_EQ(TokCompileProgram("main", "prog", nullptr), kTokOk);
  // The parameter text and its NUL stand unchanged ahead of the statements, and Return becomes the
  // code 0xE825.
  EXPECT_EQ(EscapedText(Compiled("prog")), EscapedText(std::string("a,b2") + kNul + "\xE8\x25 a" + kEnd));
  ASSERT_EQ(PutProgram("blank", " a , b2 ", "Return a"), 0);
  EXPECT_EQ(TokCompileProgram("main", "blank", nullptr), kTokErrInvalidName) << "a blank around a name";
}

TEST_F(ProgramCompiler, CompilingAgainReplacesTheCompiledArea) {
  ASSERT_EQ(PutProgram("prog", "", "If A\rThen B\rIfEnd"), 0);
  ASSERT_EQ(TokCompileProgram("main", "prog", nullptr), kTokOk);
  const std::string first = Compiled("prog");
  // This run starts from an item that already has a compiled area. Compiled also checks the item
  // size, so a second area appended behind the first would fail.
  ASSERT_EQ(TokCompileProgram("main", "prog", nullptr), kTokOk);
  EXPECT_EQ(EscapedText(Compiled("prog")), EscapedText(first));
}

struct FailureCase {
  const char* why;
  std::string parameters;
  std::string statements;
  int status;
  // Byte offset of the failing statement in the source, counting the parameter list and its NUL.
  // With no parameters, the )C in "A\rB\r)C" starts at 5. The offset is 0 for errors tied to no
  // single statement, such as an unclosed block, and also for an undefined label or a bad
  // parameter.
  int position;
};

TEST_F(ProgramCompiler, ErrorsLeaveTheSourceAndNoCompiledArea) {
  // A label must not run up to the 0xFF: Goto A as the last statement fails, while the same kind
  // of Goto with a line end behind it compiles in the cases above.
  const std::vector<FailureCase> cases = {
      {"Else without Then", "", "Else", kTokErrSyntax, 1},
      {"Next without To", "", "For 1\xEE\x0F" "I\rNext", kTokErrSyntax, 10},
      {"LpWhile outside Do", "", "A\rLpWhile B", kTokErrSyntax, 3},
      {"nested Switch", "", "Switch A\rCase 1\rSwitch B", kTokErrSyntax, 17},
      {"Break at the top level", "", "Break", kTokErrSyntax, 1},
      {"Skip in a Switch outside loops", "", "Switch A\rCase 1\rSkip\rSwitchEnd", kTokErrSyntax, 17},
      {"unclosed If", "", "If A\rThen B", kTokErrSyntax, 0},
      {"unclosed While", "", "While A", kTokErrSyntax, 0},
      {"Goto to an undefined label", "", "Goto X\rA", kTokErrJump, 0},
      {"error in the third statement", "", "A\rB\r)C", kTokErrParenthesis, 5},
      {"If inside an incomplete If header", "", "If A\rIf B", kTokErrSyntax, 6},
      {"To without a store arrow", "", "For I To 3\rNext", kTokErrSyntax, 1},
      {"store arrow after a block command other than For", "", "If 1\xEE\x0F" "A", kTokErrSyntax, 1},
      {"something after a label", "", "Lbl A B", kTokErrInvalidName, 1},
      {"label at the program's end byte", "", "Lbl A ", kTokErrLabelAtProgramEnd, 1},
      {"Goto as the last statement needs a line end", "", "Lbl A\rGoto A", kTokErrLabelAtProgramEnd, 7},
      {"label that is a token", "", "Lbl sin", kTokErrReservedName, 1},
      {"label that is a number", "", "Goto 1", kTokErrInvalidName, 1},
      {"bad parameter", "1a", "A", kTokErrInvalidName, 0},
      {"reserved parameter", "ans", "A", kTokErrReservedName, 0},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(std::string(c.why) + ": " + EscapedText(c.statements));
    ASSERT_EQ(PutProgram("prog", c.parameters, c.statements), 0);
    const std::string source = Source("prog");
    int position = -1;
    EXPECT_EQ(TokCompileProgram("main", "prog", &position), c.status);
    EXPECT_EQ(position, c.position);
    // An empty result means a compiled length of 0, with the item ending right after the padded
    // source.
    EXPECT_EQ(Compiled("prog"), "");
    EXPECT_EQ(Source("prog"), source);
    EXPECT_EQ(McsDeleteItem("main", "prog"), 0);
  }
}

TEST_F(ProgramCompiler, TooManyLabelsOrBlocksGiveStack) {
  std::string labels;
  // The number makes each label different, so the limit is met by 301 names and not by one label
  // defined again.
  for (int k = 0; k < 301; ++k) labels += "Lbl L" + std::to_string(k) + "\r";
  ASSERT_EQ(PutProgram("prog", "", labels), 0);
  EXPECT_EQ(TokCompileProgram("main", "prog", nullptr), kTokErrStack);
  EXPECT_EQ(Compiled("prog"), "");

  std::string nested;
  // None of the blocks is closed, yet the stack error must come before the syntax error that an
  // unclosed block gives.
  for (int k = 0; k < 301; ++k) nested += "Do\r";
  ASSERT_EQ(PutProgram("deep", "", nested), 0);
  EXPECT_EQ(TokCompileProgram("main", "deep", nullptr), kTokErrStack);
}

TEST_F(ProgramCompiler, ItemsThatAreNoProgram) {
  int position = -1;
  EXPECT_EQ(TokCompileProgram("main", "none", &position), kTokErrItem);
  EXPECT_EQ(Put("main", "list", 16, 1, 10), 0);
  EXPECT_EQ(TokCompileProgram("main", "list", &position), kTokErrNotProgram);
  // A function defined by an expression is never compiled and stays whole.
  ASSERT_EQ(PutProgram("fn", "", "x+1", 3, kItemTypeFunction), 0);
  // The whole item is compared, header and padding included, because a refused call must not
  // change any of it.
  const std::vector<uint8_t> before = Read("main", "fn");
  EXPECT_EQ(TokCompileProgram("main", "fn", &position), kTokErrNotProgram);
  EXPECT_EQ(Read("main", "fn"), before);
  // A source length past the item's end.
  std::vector<uint8_t> broken(16, 0);
  // The header claims 1000 source bytes in an item of 16, so following that length would read far
  // past the end.
  StoreLe32(broken.data(), 1000);
  StoreLe32(broken.data() + 8, 1);
  ASSERT_EQ(McsWriteItem("main", "broken", kItemTypeProgram, 16, broken.data()), 0);
  EXPECT_EQ(TokCompileProgram("main", "broken", &position), kTokErrItem);
  EXPECT_EQ(Read("main", "broken"), broken);
}

// A source whose parameter list has no NUL (header words 4, 0, k, then
// "aaaa") once compiled and was then refused by the header reader when
// run: the compiler refuses it with the same code and leaves it whole.
TEST_F(ProgramCompiler, ParameterListWithoutNulIsRefusedAsTheHeaderReaderDoes) {
  for (uint32_t kindWord : {0u, 1u, 2u}) {
    SCOPED_TRACE(kindWord);
    // The fill puts aaaa into bytes 12 to 15, which the source length of 4 covers exactly, so the
    // source holds no NUL.
    std::vector<uint8_t> item(16, 'a');
    StoreLe32(item.data(), 4);
    StoreLe32(item.data() + 4, 0);
    StoreLe32(item.data() + 8, kindWord);
    // The result is ignored because no P exists in the first round.
    McsDeleteItem("main", "P");
    ASSERT_EQ(McsWriteItem("main", "P", kItemTypeProgram, 16, item.data()), 0);
    const char* parameters = nullptr;
    const char* text = nullptr;
    int kind = -1;
    EXPECT_EQ(TokFunctionKind("main", "P", &parameters, &text, &kind), kTokErrNotProgram);
    int position = -1;
    EXPECT_EQ(TokCompileProgram("main", "P", &position), kTokErrNotProgram);
    EXPECT_EQ(Read("main", "P"), item);
  }
}

TEST_F(ProgramCompiler, SourceWithoutEndByteEndsAtTheSourceLength) {
  std::vector<uint8_t> item(16, 0);
  StoreLe32(item.data(), 3);
  StoreLe32(item.data() + 8, 1);
  item[12] = 0;
  item[13] = 'A';
  item[14] = 'B';  // no 0xFF
  item[15] = 'C';  // outside the source
  ASSERT_EQ(McsWriteItem("main", "prog", kItemTypeProgram, 16, item.data()), 0);
  EXPECT_EQ(TokCompileProgram("main", "prog", nullptr), kTokOk);
  // The compiler adds the 0xFF itself and stops before the C. A source of 3 and a compiled area of
  // 4 bytes make an item of 20 after rounding.
  EXPECT_EQ(EscapedText(Compiled("prog")), EscapedText(kNul + "AB" + kEnd));
}

TEST_F(ProgramCompiler, EmptySourceCompilesToItsEndByte) {
  // With a source length of 0 the item is only a header. That counts as an empty parameter list
  // without statements, whereas a source that has bytes but no NUL is refused.
  std::vector<uint8_t> item(12, 0);
  StoreLe32(item.data() + 8, 1);
  ASSERT_EQ(McsWriteItem("main", "prog", kItemTypeProgram, 12, item.data()), 0);
  EXPECT_EQ(TokCompileProgram("main", "prog", nullptr), kTokOk);
  EXPECT_EQ(EscapedText(Compiled("prog")), EscapedText(kNul + kEnd));
}

TEST_F(ProgramCompiler, LockedItemGivesItemErrorAndStaysUncompiled) {
  ASSERT_EQ(PutProgram("prog", "", "A"), 0);
  ASSERT_EQ(McsLockItem("main", "prog"), 0);
  // A locked item gives the same code as a missing one.
  EXPECT_EQ(TokCompileProgram("main", "prog", nullptr), kTokErrItem);
  ASSERT_EQ(McsUnlockItem("main", "prog"), 0);
  EXPECT_EQ(Compiled("prog"), "");
}

}  // namespace
