// What the Variable Manager shows when a variable is opened, for every
// kind of value: variables made as a person makes them (command lines,
// Define, a loaded program), and program items of each header kind
// written as the store holds them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/number_text/txt_number_parse.h"
#include "backup/apps/varmgr/var_value_dialogs.h"
#include "backup/memstore/program/prg_item_header.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_var_numbers.h"
#include "tools/casline/casline_text.h"
#include "tools/prgline/prgline_session.h"
#include "tools/prgline/tests/prgline_suite_fixture.h"

namespace {

using PrglineValueViews = prglinetest::SuiteSessionTest;

const char* KindName(VarValueView::Kind kind) {
  switch (kind) {
    case VarValueView::kNothing: return "nothing";
    case VarValueView::kText: return "text";
    case VarValueView::kMath: return "math";
    case VarValueView::kPicture: return "picture";
  }
  return "?";
}

TEST_F(PrglineValueViews, EachKindOfValueShowsAsTheManagerShowsIt) {
  // Stored numbers: a typed number is an expression (type 18); the
  // plain real (1) and complex (2) records are what the system keeps.
  ASSERT_EQ(Line("2.5->vn"), "5/2");
  BcdReal half{};
  ASSERT_EQ(TxtParseReal("2.5", half), 1);
  BcdComplex z{};
  ASSERT_EQ(TxtParseReal("1", z.re), 1);
  ASSERT_EQ(TxtParseReal("-2", z.im), 1);
  char folder[9] = "main";
  char realName[9] = "vr";
  char complexName[9] = "vc";
  ASSERT_EQ(McsStoreReal(folder, realName, reinterpret_cast<const std::uint8_t*>(&half)), 0);
  ASSERT_EQ(McsStoreComplex(folder, complexName, reinterpret_cast<const std::uint8_t*>(&z)), 0);
  ASSERT_EQ(Line("\"abc\"->vs"), "\"abc\"");
  ASSERT_EQ(Line("{1,2,3}->vl"), "{1,2,3}");
  ASSERT_EQ(Line("x+1->ve"), "x+1");
  ASSERT_EQ(Line("Define vf(x)=x^2+1"), "done");
  std::string error;
  ASSERT_TRUE(session_->Load("Program vp()\nPrint 7\n", &error)) << error;
  // Program items by header kind: the text area is the parameter list, a
  // NUL, then the body up to 0xFF.
  const std::uint8_t textItem[20] = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'h', 'e', 'l', 'l', 'o', 0xFF, 0};
  std::uint8_t wordTwo[20];
  std::copy(textItem, textItem + 20, wordTwo);
  wordTwo[8] = 2;
  const std::uint8_t compiledOnly[16] = {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0, 0, 0};
  ASSERT_EQ(McsWriteItem("main", "vt", 71, sizeof textItem, textItem), 0);
  ASSERT_EQ(McsWriteItem("main", "vw", 71, sizeof wordTwo, wordTwo), 0);
  ASSERT_EQ(McsWriteItem("main", "vx", 71, sizeof compiledOnly, compiledOnly), 0);
  // A picture of 10 x 2 pixels (the width in the upper half of the first
  // little-endian word, the height in the lower half of the second), two
  // bytes a row.
  const std::uint8_t picture[20] = {0, 0, 10, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xC0, 0x80, 0x40};
  ASSERT_EQ(McsWriteItem("main", "vg", 77, sizeof picture, picture), 0);
  const std::uint8_t integer[4] = {7, 0, 0, 0};
  ASSERT_EQ(McsWriteItem("main", "vi", 3, sizeof integer, integer), 0);

  struct Case {
    const char* name;
    VarValueView::Kind kind;
    const char* text;  // shown in Unicode
  } cases[] = {
      {"vr", VarValueView::kText, "2.5"},
      {"vc", VarValueView::kText, "1-2ⅈ"},
      {"vn", VarValueView::kMath, "5/2"},
      {"vs", VarValueView::kText, "abc"},
      {"vl", VarValueView::kText, "{1,2,3}"},
      {"ve", VarValueView::kMath, "x+1"},          // an expression (type 18)
      {"vf", VarValueView::kText, "x^2+1"},        // Define: the token form as text
      {"vp", VarValueView::kText, "Print 7"},      // a program's body
      {"vt", VarValueView::kText, "hello"},        // a text item
      {"vw", VarValueView::kText, "hello"},
      {"vx", VarValueView::kNothing, ""},          // compiled only: nothing to show
      {"vi", VarValueView::kNothing, ""},
      {"nosuch", VarValueView::kNothing, ""},
  };
  for (const Case& c : cases) {
    const VarValueView view = VarValueOf("main", c.name);
    EXPECT_STREQ(KindName(view.kind), KindName(c.kind)) << c.name;
    EXPECT_EQ(casline::CalcTextToDisplay(view.text), c.text) << c.name;
    EXPECT_EQ(view.error, 0) << c.name;
  }

  const VarValueView pict = VarValueOf("main", "vg");
  EXPECT_EQ(pict.kind, VarValueView::kPicture);
  EXPECT_EQ(pict.width, 10);
  EXPECT_EQ(pict.height, 2);
  EXPECT_EQ(pict.rows, (std::vector<std::uint8_t>{0xFF, 0xC0, 0x80, 0x40}));
  EXPECT_EQ(Line("DelVar vr,vc,vn,vs,vl,ve,vf,vp,vt,vw,vx,vg,vi"), "done");
}

// A matrix is shown in the two-dimensional view.
TEST_F(PrglineValueViews, AMatrixShowsInTheMathView) {
  ASSERT_EQ(Line("[[1,2][3,4]]->vm"), "[[1,2],[3,4]]");
  std::uint8_t type = 0;
  ASSERT_EQ(McsFindItem("main", "vm", &type, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(type, 12);
  const VarValueView matrix = VarValueOf("main", "vm");
  EXPECT_EQ(matrix.error, 0);
  EXPECT_EQ(matrix.kind, VarValueView::kMath);
  EXPECT_EQ(casline::CalcTextToDisplay(matrix.text), "[[1,2],[3,4]]");
  EXPECT_EQ(Line("DelVar vm"), "done");
}

// A list or matrix shows what it holds: a name inside it stays a name
// after the name gets a value.
TEST_F(PrglineValueViews, AListOrMatrixShowsItsElementsAsStored) {
  ASSERT_EQ(Line("DelVar x"), "done");
  ASSERT_EQ(Line("{x,2}->al"), "{x,2}");
  ASSERT_EQ(Line("[[x,1][2,3]]->am"), "[[x,1],[2,3]]");
  ASSERT_EQ(Line("5->x"), "5");
  const VarValueView list = VarValueOf("main", "al");
  EXPECT_EQ(list.error, 0);
  EXPECT_EQ(list.kind, VarValueView::kText);
  EXPECT_EQ(casline::CalcTextToDisplay(list.text), "{x,2}");
  const VarValueView matrix = VarValueOf("main", "am");
  EXPECT_EQ(matrix.error, 0);
  EXPECT_EQ(matrix.kind, VarValueView::kMath);
  EXPECT_EQ(casline::CalcTextToDisplay(matrix.text), "[[x,1],[2,3]]");
  EXPECT_EQ(Line("DelVar al,am,x"), "done");
}

// The header kinds behind the program cases above: a kind word 2 item
// (listed "ERR") shows its body text, a Define'd function its token form
// turned into text.
TEST_F(PrglineValueViews, ProgramItemsOfTheErrorAndExpressionKindsShowTheirText) {
  ASSERT_EQ(Line("Define vq(x)=x^3-x"), "done");
  const std::uint8_t wordTwo[20] = {8, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 'b', 'o', 'd', 'y', 0xFF, 0, 0};
  ASSERT_EQ(McsWriteItem("main", "ve2", 71, sizeof wordTwo, wordTwo), 0);
  struct Case {
    const char* name;
    std::uint8_t type;
    int kindCode;
    const char* text;
  } cases[] = {
      {"ve2", 71, memstore::kProgramKindWord2, "body"},
      {"vq", 72, memstore::kProgramKindExpression, "x^3-x"},
  };
  for (const Case& c : cases) {
    std::uint8_t type = 0;
    std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
    ASSERT_EQ(McsFindItem("main", c.name, &type, nullptr, &data, &size), 0) << c.name;
    ASSERT_EQ(type, c.type) << c.name;
    int kind = -1;
    ASSERT_EQ(TokParseProgramHeader(data, size, type, nullptr, nullptr, &kind), 0) << c.name;
    ASSERT_EQ(kind, c.kindCode) << c.name;
    const VarValueView view = VarValueOf("main", c.name);
    EXPECT_EQ(view.kind, VarValueView::kText) << c.name;
    EXPECT_EQ(casline::CalcTextToDisplay(view.text), c.text) << c.name;
  }
  EXPECT_EQ(Line("DelVar vq,ve2"), "done");
}

}  // namespace
