// The services the framework needs of the math editor and the applications:
// the defaults answer as if neither were there, an installed table is
// called, and reset or core stop brings the defaults back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "backup/core/core_startup.h"
#include "backup/framework/app_services.h"
#include "backup/framework/math_editor_services.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/widgets/rect.h"
#include "backup/widgets/widget.h"

// The editor's types are opaque to the framework; these stand in for them.
class MathNode {
 public:
  // What EditorNodeText hands out. The node only borrows the pointer, so the tests give it string
  // literals.
  const char* text = "";
};
class MathEdit {
 public:
  const char* text = "";
};

namespace {

class EntryWidget : public Widget {
 public:
  EntryWidget() : Widget(0, 0) { SetTypeCode(42); }
};

// Every test starts and ends with the defaults.
class UpperServices : public ::testing::Test {
 protected:
  void SetUp() override {
    // The service tables are shared by the whole program, so a table left installed by one test
    // would answer in the next.
    FwResetMathEditorServices();
    FwResetAppServices();
  }
  void TearDown() override {
    FwResetMathEditorServices();
    FwResetAppServices();
  }
};

// The widget the editor hook was last asked about, kept only to compare its address.
const Widget* cursorAskedFor = nullptr;

int EditorCursorBox(const Widget& entry, Rect& box) {
  cursorAskedFor = &entry;
  // Four different values, so a check on one side of the box cannot pass by reading another.
  box = Rect{1, 2, 3, 4};
  return 1;
}

void EditorNodeText(const MathNode& node, CalcString& out) { out.InitFromText(node.text); }

std::string statementRun;

std::uint16_t AppRunStatement(const char* tokenText, std::uint8_t* answer) {
  // Copies the text, so the check after the call does not depend on the caller's pointer.
  statementRun = tokenText;
  answer[0] = 0x5A;
  return 0;
}

void AppEditText(const MathEdit& edit, CalcString& out) { out.InitFromText(edit.text); }

TEST_F(UpperServices, WithoutTheEditorNoWidgetIsAMathEntryAndNodesHaveNoText) {
  EntryWidget entry;
  // Filled with sevens so that any write by the default would show.
  Rect box{7, 7, 7, 7};
  EXPECT_EQ(FwMathEditorServices().MathEntryCursorBox(entry, box), 0);
  EXPECT_EQ(box.left, 7);  // untouched
  EXPECT_EQ(box.bottom, 7);
  MathNode node;
  node.text = "x+1";
  // The old text must go: the default empties the output instead of leaving it alone, unlike the
  // box above.
  CalcString text("old");
  FwMathEditorServices().MathNodeToLinearText(node, text);
  EXPECT_STREQ(text.Text(), "");
}

TEST_F(UpperServices, WithoutTheApplicationsNoStatementRunsAndEditsHaveNoText) {
  std::uint8_t answer[4] = {1, 2, 3, 4};
  // The default reports its own code and does not touch the answer, so callers must check the
  // result before reading the answer.
  EXPECT_EQ(FwAppServices().CasExecuteStatementText("1+1", answer), kFwNoStatementRunner);
  EXPECT_EQ(answer[0], 1);  // left as it was
  MathEdit edit;
  edit.text = "2x";
  CalcString text("old");
  FwAppServices().MathEditGetFullText(edit, text);
  EXPECT_STREQ(text.Text(), "");
}

TEST_F(UpperServices, TheInstalledEditorIsCalledUntilReset) {
  ASSERT_EQ(FwInstallMathEditorServices({EditorCursorBox, EditorNodeText}), 1);
  EntryWidget entry;
  Rect box;
  EXPECT_EQ(FwMathEditorServices().MathEntryCursorBox(entry, box), 1);
  EXPECT_EQ(cursorAskedFor, &entry);
  EXPECT_EQ(box.right, 3);
  MathNode node;
  node.text = "x+1";
  CalcString text;
  FwMathEditorServices().MathNodeToLinearText(node, text);
  EXPECT_STREQ(text.Text(), "x+1");

  // The same call now returns 0, so the reset took the hook out of the table.
  FwResetMathEditorServices();
  EXPECT_EQ(FwMathEditorServices().MathEntryCursorBox(entry, box), 0);
}

TEST_F(UpperServices, TheInstalledApplicationsAreCalledAndANullMemberKeepsItsDefault) {
  // The null second member falls back to the default, which is why "old" becomes empty below
  // although a table is installed.
  ASSERT_EQ(FwInstallAppServices({AppRunStatement, nullptr}), 1);
  std::uint8_t answer[4] = {};
  EXPECT_EQ(FwAppServices().CasExecuteStatementText("3->x", answer), 0);
  EXPECT_EQ(statementRun, "3->x");
  EXPECT_EQ(answer[0], 0x5A);
  MathEdit edit;
  edit.text = "2x";
  CalcString text("old");
  FwAppServices().MathEditGetFullText(edit, text);
  EXPECT_STREQ(text.Text(), "");

  // A second install replaces the whole table and is not merged with the first: the null statement
  // member brings back the default, not AppRunStatement.
  ASSERT_EQ(FwInstallAppServices({nullptr, AppEditText}), 1);
  FwAppServices().MathEditGetFullText(edit, text);
  EXPECT_STREQ(text.Text(), "2x");
  EXPECT_EQ(FwAppServices().CasExecuteStatementText("3->x", answer), kFwNoStatementRunner);
}

TEST_F(UpperServices, CoreStopPutsTheDefaultsBack) {
  ASSERT_EQ(FwInstallMathEditorServices({EditorCursorBox, EditorNodeText}), 1);
  ASSERT_EQ(FwInstallAppServices({AppRunStatement, AppEditText}), 1);
  // Both tables are full at this point and no reset is called, so the defaults seen below come
  // from stopping the core.
  SysStopCore();
  EntryWidget entry;
  Rect box;
  EXPECT_EQ(FwMathEditorServices().MathEntryCursorBox(entry, box), 0);
  std::uint8_t answer[4] = {};
  EXPECT_EQ(FwAppServices().CasExecuteStatementText("1", answer), kFwNoStatementRunner);
}

}  // namespace
