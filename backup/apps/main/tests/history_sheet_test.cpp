// The Main work area driven as a person would: Enter on rows, chains of
// answers recomputed, the entry line repeated, Clear All, the stored
// history reopened, the row limit, the answer format toggle, and the
// start-up's services.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "backup/algebra/kernel/eval/cas_var_bridge.h"
#include "backup/apps/main/history_sheet_window.h"
#include "backup/apps/main/main_menus.h"
#include "backup/apps/main/main_start.h"
#include "backup/core/core_startup.h"
#include "backup/framework/app_interface.h"
#include "backup/framework/bridge/app_bridge.h"
#include "backup/framework/bridge/expression_handle.h"
#include "backup/framework/controls/choice_box.h"
#include "backup/framework/windows/app_tool_bar.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/framework/windows/app_window_factory.h"
#include "backup/matheditor/edit/math_edit.h"
#include "backup/matheditor/edit/math_editor_install.h"
#include "backup/matheditor/nodes/math_text_node.h"
#include "backup/memstore/files/mcs_stream.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/program/prg_core_start.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/program_kit_fixture.h"
#include "tools/casline/casline_text.h"

namespace {

class MainSheet : public appkit::ProgramKitTest {
 protected:
  void SetUp() override {
    ProgramKitTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(MainStartApplication(), 1);
    AddMainWindow();
    ASSERT_NE(AppOpenWindow(history::kTypeCode, nullptr, 1), nullptr);
  }
  HistorySheetWindow* Sheet() const {
    return dynamic_cast<HistorySheetWindow*>(main->FindPaneByType(history::kTypeCode));
  }
  static std::string Calc(const std::string& line) {
    std::string text, error;
    EXPECT_TRUE(casline::LineToCalcText(casline::ReplaceAsciiSpellings(line), &text, &error)) << line;
    return text;
  }
  // Types the text into a row (replacing it) and presses Enter there.
  void Enter(int index, const std::string& line) {
    HistoryRowBox* row = Sheet()->RowAt(index);
    MathEdit* edit = row->Edit();
    root->SetFocus(edit);
    edit->SelectAll();
    edit->DeleteSelectionNow();
    if (!line.empty()) edit->InsertText(CalcString(Calc(line).c_str()), false);
    Sheet()->RunFrom(edit);
  }
  void EnterOnLast(const std::string& line) { Enter(Sheet()->RowCount() - 1, line); }
  std::vector<std::string> Rows() const {
    std::vector<std::string> texts;
    for (int i = 0; i < Sheet()->RowCount(); ++i) {
      texts.push_back(casline::CalcTextToDisplay(HistorySheetWindow::RowText(Sheet()->RowAt(i), false)));
    }
    return texts;
  }
  static std::string Answer() {
    char buffer[256] = {};
    CasLoadAnswerText(buffer, sizeof buffer);
    return casline::CalcTextToDisplay(buffer);
  }
  // Another window takes the pane (the sheet goes, saving its rows); the
  // write, when given, runs in between; then the Main area opens again.
  void Reopen(const std::function<void()>& between = nullptr) {
    HistorySheetWindow* old = Sheet();
    auto* other = new AppWorkWindow(old->bounds, nullptr, nullptr, main);
    other->SetTypeCode(190);
    ASSERT_NE(main->ReplaceWindow(old, other, 1), 0);
    ASSERT_EQ(Sheet(), nullptr);
    if (between) between();
    ASSERT_NE(AppOpenWindow(history::kTypeCode, nullptr, 1), nullptr);
    ASSERT_NE(Sheet(), nullptr);
  }
};

using Texts = std::vector<std::string>;

TEST_F(MainSheet, EnterEvaluatesTheEntryLineAndRepeatsThePreviousInputWhenEmpty) {
  EXPECT_EQ(Rows(), Texts{""});
  EnterOnLast("2+3");
  EXPECT_EQ(Rows(), (Texts{"2+3", "5", ""}));
  EXPECT_EQ(Answer(), "5");
  EnterOnLast("");
  EXPECT_EQ(Rows(), (Texts{"2+3", "5", "2+3", "5", ""}));
}

TEST_F(MainSheet, EditingAnEarlierInputRecomputesTheChainAndAnErrorStopsIt) {
  EnterOnLast("2+3");
  EnterOnLast("ans*2");
  EnterOnLast("ans+1");
  ASSERT_EQ(Rows()[1], "5");
  ASSERT_EQ(Rows()[3], "10");
  ASSERT_EQ(Rows()[5], "11");
  Enter(0, "2+4");
  EXPECT_EQ(Rows()[1], "6");
  EXPECT_EQ(Rows()[3], "12");
  EXPECT_EQ(Rows()[5], "13");
  EXPECT_EQ(Answer(), "13");
  // An error in the second input: the third keeps its result.
  kittest::Pump() = [&] { queue->Push(GuiMessage::Key(gui_key::kEnter, 0)); };
  Enter(2, "ans/0+");
  EXPECT_EQ(Rows()[5], "13");
}

TEST_F(MainSheet, AfterClearAllEnterDoesNothingAndTheAnswerIsZero) {
  EnterOnLast("2+3");
  kittest::Pump() = [&] { queue->Push(GuiMessage::Key(gui_key::kEnter, 0)); };
  Sheet()->ClearAll();
  EXPECT_EQ(Rows(), Texts{""});
  EXPECT_EQ(Answer(), "0");
  EnterOnLast("");
  EXPECT_EQ(Rows(), Texts{""});
  EXPECT_EQ(Answer(), "0");
}

// Clear All, chosen as the Edit menu sends it and answered with OK from
// the keys, also puts the application choice back on its first entry,
// wherever the tool bar keeps the box.
TEST_F(MainSheet, ClearAllPutsTheApplicationChoiceBackOnItsFirstEntry) {
  EnterOnLast("2+3");
  std::function<ChoiceBox*(Widget*)> find = [&](Widget* w) -> ChoiceBox* {
    for (Widget* c = w != nullptr ? w->FirstChild() : nullptr; c != nullptr; c = c->NextSibling()) {
      if (c->TypeCode() == choice::kBoxType) return static_cast<ChoiceBox*>(c);
      if (ChoiceBox* inner = find(c)) return inner;
    }
    return nullptr;
  };
  ChoiceBox* box = find(Sheet()->ToolBar());
  ASSERT_NE(box, nullptr);
  // The geometry entry (206) opens nothing: the sheet stays with the box.
  box->Select(5);
  box->SendSignal(gui_signal::kClicked);
  Settle();
  ASSERT_NE(Sheet(), nullptr);
  ASSERT_EQ(box->CurrentIndex(), 5);
  root->SetFocus(Sheet()->RowAt(Sheet()->RowCount() - 1)->Edit());
  kittest::Pump() = [&] { queue->Push(GuiMessage::Key(gui_key::kEnter, 0)); };
  GuiMessage clearAll;
  clearAll.type = GuiMessage::SignalType(1914, gui_signal::kClicked);
  Sheet()->Message(clearAll);
  Settle();
  EXPECT_EQ(Rows(), Texts{""});
  EXPECT_EQ(box->CurrentIndex(), 0);
}

TEST_F(MainSheet, ReopeningShowsTheSameRowsAndFormats) {
  EnterOnLast("1/3");
  root->SetFocus(Sheet()->RowAt(0)->Edit());
  Sheet()->ToggleAndRerun();
  const Texts before = Rows();
  const std::uint8_t format = Sheet()->RowAt(0)->Format();
  ASSERT_EQ(format, 2);
  Reopen();
  EXPECT_EQ(Rows(), before);
  EXPECT_EQ(Sheet()->RowAt(0)->Format(), format);
}

// Rows pressed as a person presses them: taps through the kit after the
// focus left a tapped row without a tap.
class MainSheetTaps : public MainSheet {
 public:
  using MainSheet::PressKey;
  using MainSheet::TapCentre;
  using MainSheet::root;
 protected:
  // Typed on the entry line, then Enter.
  void EnterTyped(const std::string& keys) {
    TypeKeys(keys);
    PressKey(gui_key::kEnter);
  }
  // A tap right of an input's text puts the caret at its end.
  void TapInputEnd(int index) {
    const Rect& b = Sheet()->RowAt(index)->bounds;
    Tap(b.right - 8, (b.top + b.bottom) / 2);
  }
  MathEdit* EditAt(int index) const { return Sheet()->RowAt(index)->Edit(); }
};

// How the focus leaves the tapped first input.
struct FocusLeaves {
  const char* name;
  void (*leave)(MainSheetTaps&);
};

void PrintTo(const FocusLeaves& leaves, std::ostream* out) { *out << leaves.name; }

class MainSheetRowTaps : public MainSheetTaps, public ::testing::WithParamInterface<FocusLeaves> {};

TEST_P(MainSheetRowTaps, ATapReachesTheRowAgainHoweverTheFocusLeftIt) {
  EnterTyped("3");
  TapInputEnd(0);
  ASSERT_EQ(root->Focus(), EditAt(0));
  GetParam().leave(*this);
  ASSERT_NE(root->Focus(), EditAt(0));
  TapInputEnd(0);
  EXPECT_EQ(root->Focus(), EditAt(0));
  EXPECT_FALSE(root->PointerCaptured());
  TypeKeys("7");
  EXPECT_EQ(Rows()[0], "37");
  EXPECT_EQ(Rows().back(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Leaving, MainSheetRowTaps,
    ::testing::Values(FocusLeaves{"Enter", [](MainSheetTaps& t) { t.PressKey(gui_key::kEnter); }},
                      FocusLeaves{"DownTwice",
                                  [](MainSheetTaps& t) {
                                    t.PressKey(gui_key::kDown);
                                    t.PressKey(gui_key::kDown);
                                  }},
                      FocusLeaves{"DownUpDown",
                                  [](MainSheetTaps& t) {
                                    t.PressKey(gui_key::kDown);
                                    t.PressKey(gui_key::kUp);
                                    t.PressKey(gui_key::kDown);
                                  }},
                      // The toolbar's format toggle reruns the row and moves on.
                      FocusLeaves{"FormatToggle",
                                  [](MainSheetTaps& t) {
                                    t.TapCentre(t.root->FindById(history::kToggleFormat, 1));
                                  }}),
    [](const ::testing::TestParamInfo<FocusLeaves>& info) { return std::string(info.param.name); });

TEST_F(MainSheetTaps, ATapOnAnotherRowAfterEnterTakesTheKeys) {
  EnterTyped("3");
  EnterTyped("ans^2");
  TapInputEnd(0);
  PressKey(gui_key::kEnter);
  TapInputEnd(2);
  TypeKeys("+1");
  PressKey(gui_key::kEnter);
  EXPECT_EQ(Rows(), (Texts{"3", "3", "ans^2+1", "10", ""}));
}

TEST_F(MainSheetTaps, ATapOnAResultSelectsItWholeAndEnterMakesItTheAnswer) {
  EnterTyped("7");
  EnterTyped("x/3+1");
  // The last result, tapped after the focus left the entry line by Enter.
  MathEdit* result = EditAt(3);
  TapCentre(result);
  EXPECT_EQ(root->Focus(), result);
  EXPECT_TRUE(result->HasSelection());
  EXPECT_FALSE(root->PointerCaptured());
  EnterTyped("");
  // The answer is the result as its evaluation stored it, in full.
  EXPECT_EQ(Answer(), "x/3+1");
  // An input above it still takes a tap and keys.
  TapInputEnd(0);
  TypeKeys("5");
  EXPECT_EQ(Rows()[0], "75");
}

// In Decimal mode a row shows ten digits, but ans is its answer with every
// digit, whichever way it is set: Enter, a tap on a result and Enter there
// (the chain below it runs again), the history read back from its item,
// and a deleted pair. 2/3. less ans is then 0, where the ten digits shown
// leave 3.329991838E-11.
TEST_F(MainSheetTaps, InDecimalModeAnsKeepsEveryDigitOnEveryPathThatSetsIt) {
  SysSetSetupFlag(kSetupDecimalMode, 1);
  EnterTyped("2/3.");
  ASSERT_EQ(Rows(), (Texts{"2/3.", "0.6666666667", ""}));
  EXPECT_EQ(Answer(), "0.6666666666667");
  EnterTyped("ans-2/3.");
  EXPECT_EQ(Rows()[3], "0");
  TapCentre(EditAt(1));
  ASSERT_TRUE(EditAt(1)->HasSelection());
  PressKey(gui_key::kEnter);
  EXPECT_EQ(Rows()[3], "0");
  Reopen();
  Enter(2, "ans-2/3.");
  EXPECT_EQ(Rows()[3], "0");
  root->SetFocus(EditAt(3));
  Sheet()->DeletePair();
  ASSERT_EQ(Rows(), (Texts{"2/3.", "0.6666666667", ""}));
  EXPECT_EQ(Answer(), "0.6666666666667");
}

// A history stored without its item of full answers (as an older one is)
// gives ans as its rows show it: the ten digits are all there is.
TEST_F(MainSheetTaps, AHistoryWithoutItsAnswersGivesAnsAsTheRowShowsIt) {
  SysSetSetupFlag(kSetupDecimalMode, 1);
  EnterTyped("2/3.");
  EnterTyped("7");
  Reopen([] {
    ASSERT_EQ(McsFindItem("@APLWORK", "a_Histor", nullptr, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(McsDeleteItem("@APLWORK", "a_Histor"), 0);
  });
  Enter(2, "ans-2/3.");
  EXPECT_EQ(Rows()[3], "3.329991838ᴇ-11");
}

// A tap and the keys typed right after it, queued together before the root
// handles the tap: the keys go where the tap put the caret.
TEST_F(MainSheetTaps, KeysQueuedBehindATapGoWhereTheTapPutTheCaret) {
  EnterTyped("3");
  ASSERT_NE(root->Focus(), EditAt(0));
  const Rect& b = Sheet()->RowAt(0)->bounds;
  queue->Push(At(GuiMessage::kPenDown, b.right - 8, (b.top + b.bottom) / 2));
  queue->Push(At(GuiMessage::kPenUp, b.right - 8, (b.top + b.bottom) / 2));
  queue->Push(GuiMessage::Key('7', 0));
  Settle();
  EXPECT_EQ(Rows()[0], "37");
}

// Drags as the pen gives them: each event handled before the next arrives,
// or all of them queued before the root handles the press (as the scripted
// driver's drag, and a pen faster than the screen).
struct Delivery {
  const char* name;
  bool burst;
};

void PrintTo(const Delivery& delivery, std::ostream* out) { *out << delivery.name; }

const Delivery kDeliveries[] = {{"StepByStep", false}, {"OneBurst", true}};

class MainSheetDragging : public MainSheetTaps {
 protected:
  int MiddleY(int index) const {
    const Rect& b = Sheet()->RowAt(index)->bounds;
    return (b.top + b.bottom) / 2;
  }
  // Over "bcd" of an input row holding abcdef.
  void SelectBcd(int index, bool burst) {
    const int left = EditAt(index)->bounds.left;
    Drag(left + kBcdFrom, MiddleY(index), left + kBcdTo, MiddleY(index), 4, burst);
  }
  static constexpr int kBcdFrom = 6;
  static constexpr int kBcdTo = 22;
};

class MainSheetDrags : public MainSheetDragging, public ::testing::WithParamInterface<Delivery> {};

TEST_P(MainSheetDrags, ADragOverAnInputWithoutTheFocusSelectsWhatItPasses) {
  EnterTyped("abcdef");
  ASSERT_NE(root->Focus(), EditAt(0));
  SelectBcd(0, GetParam().burst);
  EXPECT_EQ(root->Focus(), EditAt(0));
  EXPECT_FALSE(root->PointerCaptured());
  EXPECT_EQ(casline::CalcTextToDisplay(HistorySheetWindow::RowText(Sheet()->RowAt(0), true)), "aselect(bcd)ef");
}

INSTANTIATE_TEST_SUITE_P(Deliveries, MainSheetDrags, ::testing::ValuesIn(kDeliveries),
                         [](const ::testing::TestParamInfo<Delivery>& info) { return std::string(info.param.name); });

// A selection dragged from a row and released on the entry line right of
// its short text, over the row's box beside the edit: the entry line takes
// a copy at its end, and the row keeps its text.
struct DropCase {
  const char* name;
  const char* typed;  // the first input
  bool fromResult;    // the result row's whole text, else "bcd" of the input
  bool burst;
  const char* entryAfter;
};

void PrintTo(const DropCase& drop, std::ostream* out) { *out << drop.name; }

class MainSheetDrops : public MainSheetDragging, public ::testing::WithParamInterface<DropCase> {};

TEST_P(MainSheetDrops, ASelectionDroppedBesideTheEntryLineTextGoesToItsEnd) {
  const DropCase& drop = GetParam();
  EnterTyped(drop.typed);
  TypeKeys("1+");
  MathEdit* source = EditAt(drop.fromResult ? 1 : 0);
  int fromX = 0;
  if (drop.fromResult) {
    TapCentre(source);
    fromX = (source->bounds.left + source->bounds.right) / 2;
  } else {
    SelectBcd(0, false);
    fromX = source->bounds.left + (kBcdFrom + kBcdTo) / 2;
  }
  ASSERT_TRUE(source->HasSelection());
  MathEdit* entry = EditAt(2);
  const int toX = entry->bounds.right + 12;
  ASSERT_LT(toX, Sheet()->RowAt(2)->client.right);
  Drag(fromX, MiddleY(drop.fromResult ? 1 : 0), toX, MiddleY(2), 6, drop.burst);
  EXPECT_FALSE(root->PointerCaptured());
  EXPECT_EQ(root->Focus(), entry);
  const Texts rows = Rows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], drop.typed);
  EXPECT_EQ(rows[2], drop.entryAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, MainSheetDrops,
    ::testing::Values(DropCase{"InputStepByStep", "abcdef", false, false, "1+bcd"},
                      DropCase{"InputOneBurst", "abcdef", false, true, "1+bcd"},
                      DropCase{"ResultStepByStep", "6", true, false, "1+6"},
                      DropCase{"ResultOneBurst", "6", true, true, "1+6"}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

TEST_F(MainSheet, TheFormatToggleCyclesExactAndDecimalAnswers) {
  EnterOnLast("1/3");
  EXPECT_EQ(Rows()[1], "((1)/(3))");
  root->SetFocus(Sheet()->RowAt(0)->Edit());
  Sheet()->ToggleAndRerun();
  EXPECT_EQ(Rows()[1], "0.3333333333");
  EXPECT_EQ(Sheet()->RowAt(0)->Format(), 2);
  root->SetFocus(Sheet()->RowAt(0)->Edit());
  Sheet()->ToggleAndRerun();
  EXPECT_EQ(Rows()[1], "((1)/(3))");
  EXPECT_EQ(Sheet()->RowAt(0)->Format(), 0);
}

TEST_F(MainSheet, ThirtyPairsAndEnterLeaveSixtyOneRows) {
  for (int i = 0; i < 31; ++i) EnterOnLast(std::to_string(i));
  EXPECT_EQ(Sheet()->RowCount(), 61);
  EXPECT_EQ(Rows().front(), "1");
  EXPECT_EQ(Rows().back(), "");
}

TEST_F(MainSheet, AStoredHistoryStartingWithAVersionTwoByteGivesOneEntryLine) {
  EnterOnLast("2+3");
  Reopen([] {
    const std::uint8_t bytes[4] = {2, 82, 0, 0};
    ASSERT_EQ(McsWriteItem("@APLWORK", "History", 6, 4, bytes), 0);
  });
  EXPECT_EQ(Rows(), Texts{""});
}

TEST_F(MainSheet, TheRoomCheckRefusesAnItemPastTheLimitAndCountsTheReplacedResult) {
  EnterOnLast("2+3");
  ASSERT_TRUE(Sheet()->SaveRows());
  std::uint32_t stored = 0;
  ASSERT_EQ(McsFindItem("@APLWORK", "History", nullptr, nullptr, nullptr, &stored), 0);
  // Just past 20,480 bytes for a new pair; the same growth replacing the
  // result row "5" (at least one node, 14 bytes) fits.
  const std::uint32_t length = 20464 - 11 - stored;
  int boxes = 0;
  kittest::Pump() = [&] {
    ++boxes;
    queue->Push(GuiMessage::Key(gui_key::kEnter, 0));
  };
  EXPECT_FALSE(Sheet()->CheckRoom(length, Sheet()->RowAt(2), MathNodeHandle()));
  EXPECT_EQ(boxes, 1);
  EXPECT_TRUE(Sheet()->CheckRoom(length, Sheet()->RowAt(1), MathNodeHandle()));
  EXPECT_TRUE(Sheet()->CheckRoom(10, Sheet()->RowAt(2), MathNodeHandle()));
  EXPECT_EQ(boxes, 1);
}

TEST_F(MainSheet, DeletingPairsKeepsTheEntryLineAndTheAnswerFollowsTheLastResult) {
  EnterOnLast("2+3");
  EnterOnLast("7");
  // The entry line deleted: a new one takes its place.
  root->SetFocus(Sheet()->RowAt(4)->Edit());
  Sheet()->DeletePair();
  EXPECT_EQ(Rows(), (Texts{"2+3", "5", "7", "7", ""}));
  // The last pair, from its result row: the answer goes back to 5.
  root->SetFocus(Sheet()->RowAt(3)->Edit());
  Sheet()->DeletePair();
  EXPECT_EQ(Rows(), (Texts{"2+3", "5", ""}));
  EXPECT_EQ(Answer(), "5");
  root->SetFocus(Sheet()->RowAt(0)->Edit());
  Sheet()->DeletePair();
  EXPECT_EQ(Rows(), Texts{""});
  EXPECT_EQ(Answer(), "0");
}

TEST_F(MainSheet, StripSelectRemovesEachMarkWithItsClosingParenthesis) {
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {{"select(x+1)*2", "x+1*2"}, {"a+select(b)+select(c)", "a+b+c"}, {"select(x", "x"}, {"2+3", "2+3"}};
  for (const Case& c : cases) EXPECT_EQ(HistorySheetWindow::StripSelect(c.text), c.expected) << c.text;
}

TEST_F(MainSheet, InteractiveExpandWrapsTheSelectionAndEvaluatesAtOnce) {
  MathEdit* edit = Sheet()->RowAt(0)->Edit();
  root->SetFocus(edit);
  edit->InsertText(CalcString(Calc("(x+1)*(x-1)").c_str()), false);
  edit->SelectAll();
  GuiMessage expand(GuiMessage::SignalType(577, gui_signal::kClicked), Sheet());
  Sheet()->Message(expand);
  ASSERT_EQ(Sheet()->RowCount(), 3);
  EXPECT_EQ(Rows()[0], "expand((x+1)*(x-1))");
  // The same command typed as a command line gives the same answer.
  ExpressionHandle typed;
  CasErrorCode code = kCasOk;
  typed.InitFromStringErr(CalcString(Calc("expand((x+1)*(x-1))").c_str()), &code, 1, nullptr, 1);
  ASSERT_EQ(code, kCasOk);
  ExpressionHandle shown;
  shown.InitFromStringErr(CalcString(HistorySheetWindow::RowText(Sheet()->RowAt(1), false).c_str()), &code, 1,
                          nullptr, 1);
  EXPECT_EQ(casline::CalcTextToDisplay(shown.ToText().Text()), casline::CalcTextToDisplay(typed.ToText().Text()));
  EXPECT_EQ(Rows()[1], "x^(2)-1");
}

TEST_F(MainSheet, ActionInsertsTheNameWithoutEvaluatingAndInteractiveNeedsASelection) {
  MathEdit* edit = Sheet()->RowAt(0)->Edit();
  root->SetFocus(edit);
  struct Case {
    std::uint16_t id;
    const char* text;
  } cases[] = {{334, "diff("}, {400, " or "}};
  for (const Case& c : cases) {
    edit->SelectAll();
    edit->DeleteSelectionNow();
    EXPECT_TRUE(ActionCommand(edit, GuiMessage::SignalType(c.id, gui_signal::kClicked)));
    EXPECT_EQ(casline::CalcTextToDisplay(HistorySheetWindow::RowText(Sheet()->RowAt(0), false)), c.text);
    EXPECT_EQ(Sheet()->RowCount(), 1);
  }
  EXPECT_FALSE(ActionCommand(edit, GuiMessage::SignalType(577, gui_signal::kClicked)));
  int boxes = 0;
  kittest::Pump() = [&] {
    ++boxes;
    queue->Push(GuiMessage::Key(gui_key::kEnter, 0));
  };
  EXPECT_FALSE(InteractiveCommand(edit, GuiMessage::SignalType(577, gui_signal::kClicked)));
  EXPECT_EQ(boxes, 1);  // "No Formula Selected"
  // Another signal kind of a menu id, or an id without an item, is no command.
  EXPECT_FALSE(InteractiveCommand(edit, GuiMessage::SignalType(577, gui_signal::kOn)));
  EXPECT_FALSE(InteractiveCommand(edit, GuiMessage::SignalType(564, gui_signal::kClicked)));
  EXPECT_FALSE(InteractiveCommand(edit, GuiMessage::SignalType(500, gui_signal::kClicked)));
  EXPECT_EQ(boxes, 1);
}

TEST_F(MainSheet, ChoiceTwoHundredSixOpensNothing) {
  EXPECT_EQ(AppOpenWindow(206, nullptr, 1), nullptr);
  EXPECT_NE(Sheet(), nullptr);
}

// A work window of one type, standing in for an application's window.
template <std::uint8_t Type>
AppWorkWindow* PlainWindowOf(const Rect& pane, AppMainWindow* owner) {
  auto* window = new AppWorkWindow(pane, nullptr, nullptr, owner);
  window->SetTypeCode(Type);
  return window;
}

// The tool bar's application choice: its entries in their order; a pick
// puts the chosen application in the work area's own pane in place of the
// sheet (no second pane), and 206 opens nothing.
TEST_F(MainSheet, TheApplicationChoiceReplacesTheWorkAreaInItsPane) {
  const int expected[] = {208, 204, 211, 205, 210, 206, 209, 207, 212, 217};
  const ChoiceRecord* table = HistorySheetWindow::ApplicationChoices();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(table[i].value, expected[i]) << i;
  EXPECT_EQ(table[10].picture, nullptr);
  EXPECT_EQ(table[10].value, history::kAppChoice);

  // Every application's maker builds a plain window of its type.
  const std::pair<int, AppWorkWindow* (*)(const Rect&, AppMainWindow*)> makers[] = {
      {208, &PlainWindowOf<208>}, {204, &PlainWindowOf<204>}, {211, &PlainWindowOf<211>},
      {205, &PlainWindowOf<205>}, {210, &PlainWindowOf<210>}, {206, &PlainWindowOf<206>},
      {209, &PlainWindowOf<209>}, {207, &PlainWindowOf<207>}, {212, &PlainWindowOf<212>},
      {217, &PlainWindowOf<217>},
  };
  for (const auto& [type, maker] : makers) {
    AppWindowRow row;
    row.type = static_cast<std::uint8_t>(type);
    row.build = maker;
    ASSERT_EQ(AppRegisterWindow(type, row), 1);
  }
  std::function<ChoiceBox*(Widget*)> find = [&](Widget* w) -> ChoiceBox* {
    for (Widget* c = w != nullptr ? w->FirstChild() : nullptr; c != nullptr; c = c->NextSibling()) {
      if (c->TypeCode() == choice::kBoxType) return static_cast<ChoiceBox*>(c);
      if (ChoiceBox* inner = find(c)) return inner;
    }
    return nullptr;
  };
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(expected[i]);
    if (Sheet() == nullptr) {
      ASSERT_NE(AppOpenWindow(history::kTypeCode, nullptr, 1), nullptr);
      AppWorkWindow* other = main->OtherPane(Sheet());
      if (other != nullptr) main->CloseWindow(other);
    }
    HistorySheetWindow* sheet = Sheet();
    ASSERT_NE(sheet, nullptr);
    const Rect paneRect = sheet->bounds;
    const bool upper = main->UpperPane() == sheet;
    ASSERT_EQ(main->OtherPane(sheet), nullptr);
    ChoiceBox* box = find(sheet->ToolBar());
    ASSERT_NE(box, nullptr);
    box->Select(i);
    box->SendSignal(gui_signal::kClicked);
    Settle();
    AppWorkWindow* pane = upper ? main->UpperPane() : main->LowerPane();
    ASSERT_NE(pane, nullptr);
    if (expected[i] == 206) {
      EXPECT_EQ(pane, Sheet()) << "206 opens nothing";
      continue;
    }
    EXPECT_EQ(pane->TypeCode(), expected[i]) << "the pane holds the chosen application";
    EXPECT_EQ(Sheet(), nullptr) << "the work area gave its pane away";
    EXPECT_EQ(main->OtherPane(pane), nullptr) << "the screen is not split";
    EXPECT_EQ(main->MenuOwner(), pane);
    EXPECT_EQ(geo::Width(pane->bounds), geo::Width(paneRect));
    EXPECT_EQ(geo::Height(pane->bounds), geo::Height(paneRect));
  }
}

// A history row as a stream record: the expression, the answer format
// and the border kind read back; a record written without the format byte
// reads as format 0; a clone is a private copy; broken bytes change nothing.
TEST_F(MainSheet, AHistoryRowRecordReadsBackAndACloneCopiesIt) {
  struct Case {
    const char* line;
    std::uint8_t format;
    bool writeFormat;
    std::uint8_t expectedFormat;
  } cases[] = {
      {"x^2+1", 2, true, 2},
      {"2+3", 1, true, 1},
      {"sin(x)", 2, false, 0},  // stored without the format byte
      {"", 1, true, 1},         // an empty row
  };
  EnterOnLast("");
  HistoryRowBox* row = Sheet()->RowAt(0);
  MathEdit* edit = row->Edit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    root->SetFocus(edit);
    edit->SelectAll();
    edit->DeleteSelectionNow();
    if (c.line[0] != 0) edit->InsertText(CalcString(Calc(c.line).c_str()), false);
    row->SetFormat(c.format);
    row->SetBorderKind(gui_border::kLine);
    {
      McsStream out;
      out.InitWriter("RowRec", "@APLWORK", 6);
      for (int pass = 0; pass < 2; ++pass) {
        if (c.writeFormat) {
          row->WriteTo(out);
        } else {
          // The older record: style word and empty mark, no format byte.
          MathNodeHandle tree;
          edit->GetRoot(tree);
          out.WriteU16(row->style);
          out.WriteByte(0);
          tree->Save(out);
        }
        if (pass == 0) out.Finish();
      }
      ASSERT_EQ(out.Ok(), 1);
    }
    HistoryRowBox copy(row->bounds, 0);
    copy.SetFormat(3);
    {
      McsStream in;
      in.InitReader("RowRec", "@APLWORK", 6);
      ASSERT_EQ(copy.ReadFrom(in, c.writeFormat), 1);
    }
    EXPECT_EQ(casline::CalcTextToDisplay(HistorySheetWindow::RowText(&copy, false)), c.line);
    EXPECT_EQ(copy.Format(), c.expectedFormat);
    EXPECT_EQ(copy.BorderKind(), gui_border::kLine);

    HistoryRowBox* clone = row->Clone();
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(casline::CalcTextToDisplay(HistorySheetWindow::RowText(clone, false)), c.line);
    EXPECT_EQ(clone->Format(), c.format);
    EXPECT_EQ(clone->style, row->style);
    // A private copy: changing the original leaves it.
    edit->InsertText(CalcString("7"), false);
    EXPECT_EQ(casline::CalcTextToDisplay(HistorySheetWindow::RowText(clone, false)), c.line);
    delete clone;
  }
  // Bytes that hold no expression are refused and leave the row alone.
  const std::uint8_t junk[] = {0x00, 0x41, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFF};
  ASSERT_EQ(McsWriteItem("@APLWORK", "RowRec", 6, sizeof junk, junk), 0);
  HistoryRowBox target(row->bounds, 0);
  target.Edit()->InsertText(CalcString("5"), false);
  target.SetFormat(1);
  McsStream bad;
  bad.InitReader("RowRec", "@APLWORK", 6);
  EXPECT_EQ(target.ReadFrom(bad, true), 0);
  EXPECT_EQ(HistorySheetWindow::RowText(&target, false), "5");
  EXPECT_EQ(target.Format(), 1);
}

// A text node whose copy cannot be made, as when memory runs out while a
// tree is copied.
class RowCloneRefusedTextNode : public MathTextNode {
 public:
  using MathTextNode::MathTextNode;
  MathNode* Clone() const override { return nullptr; }
};

// A clone that cannot get a tree of its own is refused: no row comes back
// (in particular none that shares the original's tree), and the original
// keeps its tree and text.
TEST_F(MainSheet, ARefusedCloneGivesNoRowAndLeavesTheOriginal) {
  struct Case {
    const char* name;
    std::function<MathNode*()> make;
    bool raiseLimits;  // the original's edit takes a tree past the usual limits
  } cases[] = {
      {"the tree cannot be copied", [] { return new RowCloneRefusedTextNode(CalcString("x+1"), 1, 0); }, false},
      {"the tree is past a new edit's limits",
       [] { return new MathTextNode(CalcString(std::string(3100, '7').c_str()), 1, 0); }, true},
  };
  EnterOnLast("");
  HistoryRowBox* row = Sheet()->RowAt(0);
  MathEdit* edit = row->Edit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MathNodeHandle tree(c.make());
    ASSERT_TRUE(edit->InsertNode(tree, c.raiseLimits));
    row->SetFormat(2);
    const std::string before = HistorySheetWindow::RowText(row, false);
    HistoryRowBox* clone = row->Clone();
    EXPECT_EQ(clone, nullptr);
    if (clone != nullptr) {
      MathNodeHandle cloned;
      clone->Edit()->GetRoot(cloned);
      EXPECT_FALSE(cloned.SameNode(tree)) << "the clone shares the original's tree";
      delete clone;
    }
    MathNodeHandle after;
    edit->GetRoot(after);
    EXPECT_TRUE(after.SameNode(tree)) << "the original keeps its tree";
    EXPECT_EQ(HistorySheetWindow::RowText(row, false), before);
    EXPECT_EQ(row->Format(), 2);
  }
}

TEST_F(MainSheet, TheStartUpRunsStatementsAndCoreStopPutsTheDefaultsBack) {
  ExpressionHandle handle;
  CasErrorCode code = kCasOk;
  int position = -1;
  handle.InitFromStringErr(CalcString(Calc("5->a").c_str()), &code, kAppEvalStatement, &position, 1);
  EXPECT_EQ(code, kCasOk);
  EXPECT_EQ(McsFindItem("main", "a", nullptr, nullptr, nullptr, nullptr), 0);
  std::uint8_t buffer[64] = {};
  SysStopCore();
  EXPECT_EQ(FwAppServices().CasExecuteStatementText("", buffer), kFwNoStatementRunner);
  EXPECT_FALSE(AppHasWindowRow(history::kTypeCode));
  ASSERT_NE(SysStartCore(0), 0);
}

}  // namespace
