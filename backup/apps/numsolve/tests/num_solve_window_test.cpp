// The Numeric Solve window: the rows Enter lists, the refusals it shows,
// Execute with its result box, and the variable solved for kept selected.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/apps/numsolve/num_solve_window.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_entry_box.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/program/prg_core_start.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/program_kit_fixture.h"
#include "tools/casline/casline_text.h"

namespace {

class NumSolveWindowTest : public appkit::ProgramKitTest {
 protected:
  void SetUp() override {
    ProgramKitTest::SetUp();
    if (HasFatalFailure()) return;
    NumSolveStartApplication();
    AddMainWindow();
    ASSERT_NE(AppOpenWindow(numsolve::kTypeCode, nullptr, 1), nullptr);
    window = dynamic_cast<NumSolveWindow*>(main->FindPaneByType(numsolve::kTypeCode));
    ASSERT_NE(window, nullptr);
    // Every box is answered with its default button.
    kittest::Pump() = [&] {
      ++boxes;
      queue->Push(GuiMessage::Key(gui_key::kEnter, 0));
    };
  }
  void Equation(const std::string& line) {
    std::string text, error;
    ASSERT_TRUE(casline::LineToCalcText(line, &text, &error)) << line;
    MathEdit* edit = window->Equation();
    edit->SelectAll();
    edit->DeleteSelectionNow();
    edit->InsertText(CalcString(text.c_str()), false);
    ASSERT_EQ(window->StoreEquation(), 0);
    window->Refresh();
  }
  std::string FieldText(int row) const {
    const EditString* field = window->Field(row);
    return field != nullptr && field->Text() != nullptr ? field->Text() : "";
  }
  NumSolveWindow* window = nullptr;
  int boxes = 0;
};

TEST_F(NumSolveWindowTest, EnterListsTheVariablesWithTheDefaultBounds) {
  Equation("x^2=2");
  ASSERT_EQ(window->Variables(), std::vector<std::string>{"x"});
  EXPECT_EQ(casline::CalcTextToDisplay(FieldText(numsolve::kUpperRow)), "9ᴇ+999");
  EXPECT_EQ(casline::CalcTextToDisplay(FieldText(numsolve::kLowerRow)), "-9ᴇ+999");
  ASSERT_NE(window->Radio(1), nullptr);
  EXPECT_TRUE(window->Radio(1)->IsSelected());
  EXPECT_EQ(boxes, 0);
}

TEST_F(NumSolveWindowTest, ExecuteSolvesFromTheTypedValueAndKeepsTheVariableChosen) {
  Equation("a*x=b");
  ASSERT_EQ(window->Variables().size(), 3u);
  window->Field(1)->SetText("2");  // a
  window->Field(2)->SetText("1");  // x
  window->Field(3)->SetText("6");  // b
  GuiMessage execute(GuiMessage::SignalType(numsolve::kExecute, gui_signal::kClicked), window);
  // x is the second row: choose it.
  window->Radio(1)->SetSelected(false);
  window->Radio(2)->SetSelected(true);
  window->Message(execute);
  EXPECT_EQ(boxes, 1);  // the result box
  EXPECT_EQ(window->SolveVariable(), "x");
  EXPECT_EQ(window->LastOutcome().resultLine, "x=3");
  EXPECT_EQ(FieldText(2), "3");
  // The rows made again after the solve keep x chosen; a newly stored
  // equation starts from its first variable.
  window->Refresh();
  ASSERT_NE(window->Radio(2), nullptr);
  EXPECT_TRUE(window->Radio(2)->IsSelected());
  Equation("a*x=b+1");
  EXPECT_TRUE(window->Radio(1)->IsSelected());
}

TEST_F(NumSolveWindowTest, AComplexFieldIsRefusedAndAHundredVariablesAreNotListed) {
  Equation("x^2=2");
  std::string complexText, error;
  ASSERT_TRUE(casline::LineToCalcText("1+2*ⅈ", &complexText, &error));
  window->Field(1)->SetText(complexText.c_str());  // not a real number
  EXPECT_EQ(window->StoreAllValues(), 32);
  std::string sum;
  for (int i = 0; i < 100; ++i) sum += (i == 0 ? "" : "+") + std::string("v") + std::to_string(i);
  Equation(sum + "=0");
  EXPECT_TRUE(window->Variables().empty());
  EXPECT_EQ(boxes, 1);  // "Exceeds Maximum Number of Variables"
}

// Clear All (answered OK) takes the rows away, the focused value field
// with them: the keys typed next go into the empty equation.
TEST_F(NumSolveWindowTest, KeysTypedAfterClearAllGoToTheEquation) {
  const auto typeKeys = [&](const std::string& keys) {
    for (char c : keys) queue->Push(GuiMessage::Key(static_cast<std::uint16_t>(c), 0));
    Settle();
  };
  // The equation typed and entered as a person does: x's value field
  // takes the focus.
  root->SetFocus(window->Equation());
  typeKeys("x^2=2");
  queue->Push(GuiMessage::Key(gui_key::kEnter, 0));
  Settle();
  ASSERT_NE(window->Field(1), nullptr);
  ASSERT_EQ(root->Focus(), window->Field(1));
  GuiMessage clearAll(GuiMessage::SignalType(numsolve::kClearAll, gui_signal::kClicked), window);
  queue->Push(clearAll);
  Settle();
  EXPECT_EQ(boxes, 1);  // "Clear All" asked and answered OK
  EXPECT_TRUE(window->Variables().empty());
  typeKeys("3=3");
  CalcString text;
  window->Equation()->GetFullText(text, false);
  EXPECT_EQ(casline::CalcTextToDisplay(text.Text()), "3=3");
  EXPECT_EQ(root->Focus(), window->Equation());
}

// The equation is reached by a tap each time, also after Enter moved the
// focus to a value field or relisted the rows; the keys go into it.
TEST_F(NumSolveWindowTest, TapsReachTheEquationAfterEnterMovedTheFocus) {
  MathEdit* equation = window->Equation();
  const auto tapEquationEnd = [&] {
    const Rect& b = equation->Parent()->bounds;
    Tap(b.right - 4, (b.top + b.bottom) / 2);
  };
  tapEquationEnd();
  ASSERT_EQ(root->Focus(), equation);
  TypeKeys("a*x=6");
  PressKey(gui_key::kEnter);
  ASSERT_EQ(window->Variables(), (std::vector<std::string>{"a", "x"}));
  ASSERT_EQ(root->Focus(), window->Field(1));
  // Enter in the equation again relists the rows and leaves it.
  tapEquationEnd();
  EXPECT_EQ(root->Focus(), equation);
  PressKey(gui_key::kEnter);
  ASSERT_NE(root->Focus(), equation);
  tapEquationEnd();
  EXPECT_EQ(root->Focus(), equation);
  EXPECT_FALSE(root->PointerCaptured());
  TypeKeys("+1");
  CalcString text;
  equation->GetFullText(text, false);
  // Enter showed the equation as the engine reads it: the product with
  // its dot.
  EXPECT_EQ(casline::CalcTextToDisplay(text.Text()), "a⋅x=6+1");
  EXPECT_EQ(FieldText(1), "");
}

// A long equation typed to its end scrolls its start out of view; Enter
// shows it again from its start, and so does every listing afterwards.
TEST_F(NumSolveWindowTest, EnterShowsALongEquationFromItsStart) {
  MathEdit* equation = window->Equation();
  auto* box = dynamic_cast<MathEntryBox*>(equation->Parent());
  ASSERT_NE(box, nullptr);
  const Rect& b = box->bounds;
  Tap(b.right - 4, (b.top + b.bottom) / 2);
  ASSERT_EQ(root->Focus(), equation);
  TypeKeys("a*x^2+b*x+c=d*x^3+e*x+f+g*x^4+h");
  ASSERT_TRUE(box->LeftArrowShown());
  ASSERT_FALSE(box->RightArrowShown());
  const auto expectStartShown = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_FALSE(box->LeftArrowShown());
    EXPECT_TRUE(box->RightArrowShown());
    EXPECT_EQ(equation->bounds.left, box->client.left);
  };
  PressKey(gui_key::kEnter);
  ASSERT_EQ(window->Variables().size(), 9u);
  expectStartShown("after Enter");
  // Shown again as a display tree: products with their dots, powers raised.
  CalcString text;
  equation->GetFullText(text, false);
  EXPECT_EQ(casline::CalcTextToDisplay(text.Text()), "a⋅x^(2)+b⋅x+c=d⋅x^(3)+e⋅x+f+g⋅x^(4)+h");
  queue->Push(GuiMessage(GuiMessage::SignalType(numsolve::kExecute, gui_signal::kClicked), window));
  Settle();
  EXPECT_GE(boxes, 1);
  expectStartShown("after Execute");
}

// A value typed into a field and left without Enter is not lost when the
// rows are listed anew: by Enter in the equation, Initialize Bound or
// Clear a-z (which clears only single letters). Bad input stays in its
// field and gets its error from Execute.
class NumSolveTypedValueTest : public NumSolveWindowTest {
 protected:
  void TapEquation() {
    const Rect& b = window->Equation()->Parent()->bounds;
    Tap(b.right - 4, (b.top + b.bottom) / 2);
    ASSERT_EQ(root->Focus(), window->Equation());
  }
  // The equation typed and entered, then `typed` typed into the first
  // variable's field after a tap, with no Enter.
  void TypeIntoFirstField(const std::string& equation, const std::string& typed) {
    TapEquation();
    TypeKeys(equation);
    PressKey(gui_key::kEnter);
    ASSERT_NE(window->Field(1), nullptr);
    TapCentre(window->Field(1));
    ASSERT_EQ(root->Focus(), window->Field(1));
    TypeKeys(typed);
    ASSERT_EQ(FieldText(1), typed);
  }
  // Execute solving for the second variable.
  void ExecuteForSecond() {
    ASSERT_NE(window->Radio(2), nullptr);
    TapCentre(window->Radio(2));
    ASSERT_TRUE(window->Radio(2)->IsSelected());
    queue->Push(GuiMessage(GuiMessage::SignalType(numsolve::kExecute, gui_signal::kClicked), window));
    Settle();
  }
};

TEST_F(NumSolveTypedValueTest, AValueTypedWithoutEnterOutlivesTheEquationsEnter) {
  TypeIntoFirstField("a*x=6", "2");
  TapEquation();
  PressKey(gui_key::kEnter);
  ASSERT_EQ(window->Variables(), (std::vector<std::string>{"a", "x"}));
  EXPECT_EQ(FieldText(1), "2");
  // It was stored into a: the solve uses it.
  ExecuteForSecond();
  EXPECT_EQ(window->LastOutcome().resultLine, "x=3");
  EXPECT_EQ(boxes, 1);  // the result box
}

TEST_F(NumSolveTypedValueTest, BadInputTypedWithoutEnterIsKeptAndRefusedByExecute) {
  TypeIntoFirstField("a*x=6", "2+");
  TapEquation();
  PressKey(gui_key::kEnter);
  EXPECT_EQ(FieldText(1), "2+");
  EXPECT_EQ(boxes, 0);
  ExecuteForSecond();
  EXPECT_EQ(boxes, 1);  // "Invalid Syntax", and no solve
  EXPECT_EQ(window->LastOutcome().resultLine, "");
  EXPECT_EQ(root->Focus(), window->Field(1));
  EXPECT_EQ(FieldText(1), "2+");
}

// A kept text belongs to its row: an equation without the variable drops
// it, and the variable's row listed again later is empty (a has no value).
TEST_F(NumSolveTypedValueTest, ATypedTextGoesWhenTheEquationNoLongerHasItsVariable) {
  TypeIntoFirstField("a*x=6", "1+");
  const auto replaceFirstLetter = [&](const char* letter) {
    TapEquation();
    PressKey(gui_key::kHome);
    PressKey(gui_key::kDelete);
    TypeKeys(letter);
    PressKey(gui_key::kEnter);
  };
  replaceFirstLetter("b");
  ASSERT_EQ(window->Variables(), (std::vector<std::string>{"b", "x"}));
  EXPECT_EQ(FieldText(1), "");
  replaceFirstLetter("a");
  ASSERT_EQ(window->Variables(), (std::vector<std::string>{"a", "x"}));
  EXPECT_EQ(FieldText(1), "");
  EXPECT_EQ(boxes, 0);
}

TEST_F(NumSolveTypedValueTest, MenuCommandsThatListTheRowsAgainKeepTypedValues) {
  // Clear a-z asks first and clears the x=3 that the first case solved.
  const struct {
    std::uint16_t command;
    const char* name;
    int boxes;
  } cases[] = {{numsolve::kInitBounds, "Initialize Bound", 0}, {numsolve::kClearAtoZ, "Clear a-z", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    window->Equation()->SelectAll();
    window->Equation()->DeleteSelectionNow();
    TypeIntoFirstField("rate*x=6", "2");
    boxes = 0;
    queue->Push(GuiMessage(GuiMessage::SignalType(c.command, gui_signal::kClicked), window));
    Settle();
    ASSERT_EQ(window->Variables(), (std::vector<std::string>{"rate", "x"}));
    EXPECT_EQ(boxes, c.boxes);
    EXPECT_EQ(FieldText(1), "2");
    EXPECT_EQ(FieldText(2), "");
    ExecuteForSecond();
    EXPECT_EQ(window->LastOutcome().resultLine, "x=3");
  }
}

// A solve that does not converge asks whether to go on: the box shows the
// result line and the Left-Right line, each whole and one under the other,
// above the question. No ends the solving.
TEST_F(NumSolveWindowTest, TheContinueBoxShowsTheResultAndLeftRightLinesAboveTheQuestion) {
  Equation("x^3-2*x-5=0");
  window->Field(1)->SetText("0");
  struct Shown {
    std::string text;
    Rect at;
  };
  std::vector<Shown> texts;
  Rect boxBounds{};
  kittest::Pump() = [&] {
    ++boxes;
    for (Widget* w = root->FirstChild(); w != nullptr && texts.empty(); w = w->NextSibling()) {
      auto* box = dynamic_cast<Window*>(w);
      if (box == nullptr || !box->IsModal()) continue;
      boxBounds = box->bounds;
      for (Widget* c = box->FirstChild(); c != nullptr; c = c->NextSibling())
        if (auto* text = dynamic_cast<TextMixin*>(c); text != nullptr && text->Text() != nullptr)
          texts.push_back({casline::CalcTextToDisplay(text->Text()), c->bounds});
    }
    queue->Push(GuiMessage::Key(gui_key::kEsc, 0));
  };
  GuiMessage execute(GuiMessage::SignalType(numsolve::kExecute, gui_signal::kClicked), window);
  window->Message(execute);
  EXPECT_EQ(boxes, 1);
  ASSERT_EQ(window->LastOutcome().code, 29);
  const auto find = [&](const std::string& start) -> const Shown* {
    for (const Shown& s : texts)
      if (s.text.rfind(start, 0) == 0) return &s;
    return nullptr;
  };
  const Shown* result = find("x=");
  const Shown* difference = find("Left-Right=");
  const Shown* question = find("Did not converge.");
  ASSERT_NE(result, nullptr);
  ASSERT_NE(difference, nullptr);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(result->text, casline::CalcTextToDisplay(window->LastOutcome().resultLine.c_str()));
  EXPECT_EQ(difference->text, casline::CalcTextToDisplay(window->LastOutcome().differenceLine.c_str()));
  EXPECT_LT(result->at.bottom, difference->at.top);
  EXPECT_LT(difference->at.bottom, question->at.top);
  for (const Shown* s : {result, difference, question}) {
    EXPECT_GE(s->at.left, boxBounds.left) << s->text;
    EXPECT_LE(s->at.right, boxBounds.right) << s->text;
    EXPECT_GE(s->at.top, boxBounds.top) << s->text;
    EXPECT_LE(s->at.bottom, boxBounds.bottom) << s->text;
  }
}

}  // namespace
