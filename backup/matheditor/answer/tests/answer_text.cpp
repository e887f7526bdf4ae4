// The control's answer text: the linear text read back as an answer in
// place, or the linear text itself when that fails.
#include "backup/core/core_startup.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/matheditor/nodes/tests/node_fixture.h"

namespace {

struct Row {
  const char* typed;
  const char* answer;
};

class AnswerText : public mathtest::NodeTest {
 protected:
  void SetUp() override {
    NodeTest::SetUp();
    ASSERT_NE(SysStartCore(1), 0);
    SysSetSetupFlag(5, 0);  // algebra mode: answers simplified
    window = new Window(kittest::R(0, 0, 159, 239), 0);
    root->Add(window, 1);
    edit = new MathEdit(kittest::R(4, 20, 120, 36), true, 12, false, 3072, 3072);
    window->Add(edit, 1);
  }
  void TearDown() override {
    NodeTest::TearDown();
    SysStopCore();
  }
  std::string Answer(const char* typed) {
    edit->InsertText(CalcString(typed), false);
    CalcString out;
    edit->GetAnswerText(out, false);
    return out.Text();
  }
  Window* window = nullptr;
  MathEdit* edit = nullptr;
};

TEST_F(AnswerText, TheAnswerReplacesTheTextOrTheTextStays) {
  // The text is read back in answer form (parsed, not evaluated) and printed
  // with the product signs between numbers and letters dropped.
  const Row rows[] = {{"2*x", "2x"}, {"3*a*b", "3a\xEE\x10" "b"}, {"1+", "1+"}, {"", ""}, {"x^2)", "x^2)"}};
  for (const Row& r : rows) EXPECT_EQ(Answer(r.typed), r.answer) << r.typed;
  // The control's own content is not touched.
  CalcString shown;
  edit->GetText(shown, false);
  EXPECT_STREQ(shown.Text(), "x^2)");
}

// The answer text is what the applications store: under Fix 2 or Sci 3
// its numbers keep every digit.
TEST_F(AnswerText, NumbersKeepEveryDigitUnderFixAndSci) {
  for (const int form : {1, 2}) {
    SysSetSetupFlag(kSetupNumberFormat, form);
    SysSetSetupFlag(kSetupFormatDigits, form == 1 ? 2 : 3);
    EXPECT_EQ(Answer("0.123456"), "0.123456") << form;
    EXPECT_EQ(Answer("n+0.123456"), "n+0.123456") << form;
  }
  SysSetSetupFlag(kSetupNumberFormat, 0);
  SysSetSetupFlag(kSetupFormatDigits, 1);
}

// A subtraction stored back is written as typed, never with a factor 1.
TEST_F(AnswerText, DifferencesComeBackWithoutAUnitFactor) {
  const Row rows[] = {{"a-b", "a-b"}, {"1-x^2", "1-x^2"}, {"x=-y", "x=-y"}, {"c-sin(x)", "c-sin(x)"}};
  for (const Row& r : rows) EXPECT_EQ(Answer(r.typed), r.answer) << r.typed;
}

}  // namespace
