// The graph window's pointer and key modes driven by messages: pan and box
// drags, the cursor-key pan, the sketch tools with setup flag 26 at 0, 1
// and 2, the pointer readout, the Enter Value dialogs, Tangent, Inverse
// and Modify.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/modify/graph_modify.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/sketch/graph_sketch_dialogs.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/tests/graph_window_fixture.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/windows/graph_editor_dialogs.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/framework/ui/text_input_dialog.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/text_mixin.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_var_numbers.h"
#include "testing/edit_line_taps.h"

namespace {

using graphtest::D;
using graphtest::Real;
using graphwindowtest::PostSignal;

class SketchWindow : public graphwindowtest::WindowTest {
 protected:
  // Screen position of a view column and row (the area's own pixels).
  int X(GraphWindow* w, int column) const { return w->Area().client.left + column; }
  int Y(GraphWindow* w, int row) const { return w->Area().client.top + row; }
  static double ViewValue(int slot) {
    ViewWindowRecord r{};
    GraphLoadViewWindow(r);
    return D(r.v[slot]);
  }
  static bool LitAt(GraphWindow* w, int column, int viewRow) {
    return w->Picture().Lit(column, viewRow + (w->TallPane() ? 0 : kGraphHalfPaneFirstRow));
  }
  static std::string Prompt(GraphWindow* w) {
    return w->PromptBox() != nullptr && w->PromptBox()->Text() != nullptr ? w->PromptBox()->Text() : "";
  }
};

TEST_F(SketchWindow, PanDragAndCursorKeyMoveTheViewAlike) {
  GraphWindow* w = Draw("x");
  ASSERT_NE(w, nullptr);
  Signal(w, 3012);
  ASSERT_EQ(w->Mode(), kGraphModePanWait);
  EXPECT_EQ(Prompt(w), "Pan");
  // The picture dragged 12 pixels down: the view moves 12 rows up.
  Drag(w, X(w, 60), Y(w, 20), X(w, 60), Y(w, 32));
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_NEAR(ViewValue(kViewYMin), -3.8 + 1.2, 1e-12);
  const double dragged = ViewValue(kViewYMax);
  Key(w, 607);  // back down
  EXPECT_NEAR(ViewValue(kViewYMin), -3.8, 1e-12);
  Key(w, 606);
  EXPECT_NEAR(ViewValue(kViewYMax), dragged, 1e-12);
  // A drag to the right moves the view left.
  Signal(w, 3012);
  Drag(w, X(w, 60), Y(w, 20), X(w, 70), Y(w, 20));
  EXPECT_NEAR(ViewValue(kViewXMin), -7.7 - 1.0, 1e-12);
}

TEST_F(SketchWindow, ABoxZoomsAndAReleaseOutsideWaits) {
  GraphWindow* w = Draw("x");
  ASSERT_NE(w, nullptr);
  Signal(w, 3035);
  ASSERT_EQ(w->Mode(), kGraphModeBoxWait);
  Pen(w, GuiMessage::kPenDown, X(w, 38), Y(w, 18));
  ASSERT_EQ(w->Mode(), kGraphModeBoxDrag);
  // The leftmost column does not count: the drag goes on.
  Pen(w, GuiMessage::kPenUp, X(w, 0), Y(w, 40));
  EXPECT_EQ(w->Mode(), kGraphModeBoxDrag);
  Pen(w, GuiMessage::kPenUp, X(w, 118), Y(w, 58));
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_NEAR(ViewValue(kViewXMin), -4.0, 1e-12);
  EXPECT_NEAR(ViewValue(kViewXMax), 4.0, 1e-12);
  EXPECT_NEAR(ViewValue(kViewYMax), 2.0, 1e-12);
  EXPECT_NEAR(ViewValue(kViewYMin), -2.0, 1e-12);
}

TEST_F(SketchWindow, LineShowsItsEquationBySetting) {
  GraphWindow* w = Draw("x^2");
  ASSERT_NE(w, nullptr);
  // Flag 26 = 1: from (0, 0) to (2, 1) the equation at once.
  SysSetSetupFlag(26, 1);
  Signal(w, 3019);
  ASSERT_EQ(w->Mode(), kGraphModeLineWait);
  Drag(w, X(w, 78), Y(w, 38), X(w, 78), Y(w, 38));
  ASSERT_EQ(w->Mode(), 11);
  Drag(w, X(w, 98), Y(w, 28), X(w, 98), Y(w, 28));
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  const std::string equation = w->EditText();
  ASSERT_EQ(equation.substr(0, 2), "y=");
  BcdReal at{};
  std::string atTwo = equation.substr(2);
  for (std::size_t i = atTwo.find('x'); i != std::string::npos; i = atTwo.find('x')) atTwo.replace(i, 1, "(4)");
  ASSERT_EQ(GraphParseValueText(atTwo.c_str(), &at, true), 0) << equation;
  EXPECT_DOUBLE_EQ(D(at), 2.0);
  EXPECT_TRUE(LitAt(w, 88, 33));  // the middle of the line
  // Flag 26 = 2: the prompt first, the equation on Enter; same x: "x=".
  SysSetSetupFlag(26, 2);
  Signal(w, 3019);
  Drag(w, X(w, 88), Y(w, 10), X(w, 88), Y(w, 10));
  Drag(w, X(w, 88), Y(w, 60), X(w, 88), Y(w, 60));
  EXPECT_EQ(w->Mode(), kGraphModeLineWaitEnter);
  EXPECT_EQ(Prompt(w), "Line");
  EXPECT_EQ(w->EditText(), "");
  Key(w, 609);  // ignored
  EXPECT_EQ(w->Mode(), kGraphModeLineWaitEnter);
  Key(w, 13);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_EQ(w->EditText(), "x=1");
  // Esc while waiting clears the line and ends the mode.
  Signal(w, 3019);
  Drag(w, X(w, 20), Y(w, 10), X(w, 20), Y(w, 10));
  Drag(w, X(w, 30), Y(w, 60), X(w, 30), Y(w, 60));
  ASSERT_EQ(w->Mode(), kGraphModeLineWaitEnter);
  Key(w, 27);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_EQ(w->EditText(), "");
  // A line half done ends when the pane stops being active.
  Signal(w, 3019);
  Drag(w, X(w, 20), Y(w, 10), X(w, 20), Y(w, 10));
  ASSERT_EQ(w->Mode(), 11);
  w->OnMenuOwnerLost();
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
}

TEST_F(SketchWindow, CircleStaysRoundInGraphUnits) {
  SysSetSetupFlag(16, 0);  // no axes over the circle's points
  GraphWindow* w = Draw("x^2");
  ASSERT_NE(w, nullptr);
  SysSetSetupFlag(26, 1);
  Signal(w, 3025);
  Drag(w, X(w, 78), Y(w, 38), X(w, 78), Y(w, 38));
  ASSERT_EQ(w->Mode(), 20);
  Drag(w, X(w, 88), Y(w, 38), X(w, 88), Y(w, 38));
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_TRUE(LitAt(w, 88, 38));
  EXPECT_TRUE(LitAt(w, 78, 28));
  EXPECT_TRUE(LitAt(w, 68, 38));
  EXPECT_FALSE(LitAt(w, 83, 38));
  EXPECT_NE(w->EditText().find('='), std::string::npos) << w->EditText();
  // A wider view: x-dot 0.2, y-dot 0.1; radius 2 is 10 columns, 20 rows.
  GraphWindow* again = w;
  SysSetSetupFlag(26, 0);
  const BcdReal xmin = Real("-15.4");
  const BcdReal xmax = Real("15.4");
  char name[3];
  GraphCodeName(kViewVariableCodes[kViewXMin], name);
  ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, xmin.bytes), 0);
  GraphCodeName(kViewVariableCodes[kViewXMax], name);
  ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, xmax.bytes), 0);
  Signal(again, 3014);
  ASSERT_EQ(again->SketchCircleByValues(Real("0"), Real("0"), Real("2"), true), 0);
  EXPECT_TRUE(LitAt(again, 88, 38));
  EXPECT_TRUE(LitAt(again, 78, 18));
  EXPECT_TRUE(LitAt(again, 68, 38));
  EXPECT_FALSE(LitAt(again, 98, 38));
  EXPECT_FALSE(LitAt(again, 78, 28));
  EXPECT_EQ(again->EditText(), "");  // flag 26 = 0: no equation
  EXPECT_EQ(again->SketchCircleByValues(Real("40"), Real("0"), Real("2"), true), 8);
  EXPECT_EQ(again->SketchCircleByValues(Real("0"), Real("0"), Real("-1"), true), 8);
  EXPECT_EQ(again->SketchCircleByValues(Real("0"), Real("0"), Real("-1"), false), 0);
}

TEST_F(SketchWindow, VerticalHorizontalPlotAndDistance) {
  GraphWindow* w = Draw("x^2");
  ASSERT_NE(w, nullptr);
  SysSetSetupFlag(26, 0);
  Signal(w, 3027);
  Drag(w, X(w, 40), Y(w, 20), X(w, 40), Y(w, 20));
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_EQ(w->EditText(), "");
  for (int r = 0; r < kGraphPictureRows; ++r) ASSERT_TRUE(w->Picture().Lit(40, r)) << r;
  SysSetSetupFlag(26, 1);
  Signal(w, 3028);
  Drag(w, X(w, 40), Y(w, 28), X(w, 40), Y(w, 28));
  EXPECT_EQ(w->EditText(), "y=1");
  Signal(w, 3015);
  Drag(w, X(w, 120), Y(w, 5), X(w, 120), Y(w, 5));
  EXPECT_TRUE(LitAt(w, 120, 5));
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  // Distance: two crosses, the distance, state 0 with the prompt kept.
  Signal(w, 3073);
  Drag(w, X(w, 78), Y(w, 38), X(w, 78), Y(w, 38));
  EXPECT_EQ(w->Mode(), 34);
  Drag(w, X(w, 108), Y(w, 78 - 40), X(w, 108), Y(w, 78 - 40));
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_EQ(w->EditText(), "D=3");
  EXPECT_EQ(Prompt(w), "Distance");
  // Esc (the next EndMode) removes both.
  Key(w, 27);
  EXPECT_EQ(w->EditText(), "");
  EXPECT_EQ(w->PromptBox(), nullptr);
}

TEST_F(SketchWindow, TextGoesIntoThePictureAtThePointer) {
  SysSetSetupFlag(16, 0);
  GraphWindow* w = Draw("x^2");
  ASSERT_NE(w, nullptr);
  {
    graphwindowtest::DialogRun run({[](Widget* d) {
      auto* dialog = dynamic_cast<TextInputDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      dialog->Field()->SetText("AB");
      PostSignal(dialog, gui_id::kOk, gui_signal::kClicked);
    }});
    Signal(w, 3021);
  }
  ASSERT_EQ(w->Mode(), kGraphModeTextWait);
  EXPECT_EQ(Prompt(w), "Text");
  const auto litIn = [&](int c0, int c1, int r0, int r1) {
    int n = 0;
    for (int c = c0; c <= c1; ++c) {
      for (int r = r0; r <= r1; ++r) n += LitAt(w, c, r) ? 1 : 0;
    }
    return n;
  };
  const int before = litIn(100, 120, 5, 20);
  Drag(w, X(w, 100), Y(w, 20), X(w, 100), Y(w, 20));
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  // Bottom-left at the pointer: the glyphs lie above and right of it.
  EXPECT_GT(litIn(100, 120, 5, 20), before);
  EXPECT_EQ(litIn(100, 120, 21, 30), 0);
  // A second Text starts with an empty buffer: Cancel leaves it idle.
  {
    graphwindowtest::DialogRun run({[](Widget* d) { PostSignal(d, gui_id::kCancel, gui_signal::kClicked); }});
    Signal(w, 3021);
  }
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
}

// The Text tool's dialog takes 100 characters, a two-byte one counting
// once: 101 two-byte characters keep 200 bytes, 150 letters keep 100.
TEST_F(SketchWindow, TheTextDialogTakesAHundredCharactersOfEitherWidth) {
  GraphWindow* w = Draw("x^2");
  ASSERT_NE(w, nullptr);
  std::string twoByte;
  for (int i = 0; i < 101; ++i) twoByte += "\xEC\x41";
  std::size_t kept[2] = {};
  {
    graphwindowtest::DialogRun run({[&](Widget* d) {
      auto* dialog = dynamic_cast<TextInputDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      dialog->Field()->SetText(twoByte.c_str());
      kept[0] = std::strlen(dialog->Field()->Text());
      dialog->Field()->SetText(std::string(150, 'a').c_str());
      kept[1] = std::strlen(dialog->Field()->Text());
      PostSignal(dialog, gui_id::kCancel, gui_signal::kClicked);
    }});
    Signal(w, 3021);
  }
  EXPECT_EQ(kept[0], 200u);
  EXPECT_EQ(kept[1], 100u);
}

// The text's top row is the pointer's row less the height of font 6, so
// its glyph rows end just above the pointer: every pixel the tool adds is
// one of the glyph's, at that place.
TEST_F(SketchWindow, TextTopRowIsThePointerLessTheFontHeight) {
  SysSetSetupFlag(16, 0);
  GraphWindow* w = Draw("x^2");
  ASSERT_NE(w, nullptr);
  const GuiFont* font = GuiGetFont(6);
  ASSERT_NE(font, nullptr);
  const GuiFont* range = font;
  while (range != nullptr && ('A' < range->firstCode || 'A' > range->lastCode)) range = range->next;
  ASSERT_NE(range, nullptr);
  const int first = range->columns['A' - range->firstCode];
  const int last = range->columns['A' - range->firstCode + 1] - 1;
  constexpr int kColumn = 20;
  constexpr int kRow = 40;
  const int top = kRow - font->lineHeight;
  GraphPicture expected = w->Picture();
  int glyphPixels = 0;
  for (int r = 0; r < range->lineHeight; ++r) {
    for (int c = first; c <= last; ++c) {
      if ((range->strip[r * range->rowBytes + c / 8] & (0x80 >> (c % 8))) == 0) continue;
      expected.Set(expected.main, kColumn + c - first, top + r + kGraphHalfPaneFirstRow, true);
      ++glyphPixels;
    }
  }
  ASSERT_GT(glyphPixels, 0);
  {
    graphwindowtest::DialogRun run({[](Widget* d) {
      auto* dialog = dynamic_cast<TextInputDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      dialog->Field()->SetText("A");
      PostSignal(dialog, gui_id::kOk, gui_signal::kClicked);
    }});
    Signal(w, 3021);
  }
  ASSERT_FALSE(w->TallPane());
  Drag(w, X(w, kColumn), Y(w, kRow), X(w, kColumn), Y(w, kRow));
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  int differing = 0;
  for (int r = 0; r < kGraphPictureRows; ++r) {
    for (int c = 0; c < 156; ++c) differing += w->Picture().Lit(c, r) != expected.Lit(c, r) ? 1 : 0;
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(SketchWindow, ThePointerReadoutReplacesTheModeFields) {
  GraphWindow* w = Draw("x^2");
  ASSERT_NE(w, nullptr);
  auto* bar = dynamic_cast<ModeStatusBar*>(w->StatusBar());
  ASSERT_NE(bar, nullptr);
  Pen(w, GuiMessage::kPenDown, X(w, 78), Y(w, 28));
  EXPECT_EQ(bar->id, 2580);
  ASSERT_NE(bar->FieldById(3), nullptr);
  EXPECT_EQ(bar->FieldById(1), nullptr);
  EXPECT_STREQ(bar->FieldById(3)->Text(), "(0,1)");
  Pen(w, GuiMessage::kPenMove, X(w, 88), Y(w, 38));
  EXPECT_STREQ(bar->FieldById(3)->Text(), "(1,0)");
  Pen(w, GuiMessage::kPenUp, X(w, 88), Y(w, 38));
  EXPECT_EQ(bar->id, 0);
  EXPECT_EQ(bar->FieldById(3), nullptr);
  ASSERT_NE(bar->FieldById(1), nullptr);
  EXPECT_STREQ(bar->FieldById(1)->Text(), "Rad");
}

TEST_F(SketchWindow, TypingWhileLineWaitsOpensTheValueDialog) {
  GraphWindow* w = Draw("x^2");
  ASSERT_NE(w, nullptr);
  SysSetSetupFlag(26, 1);
  Signal(w, 3019);
  Key(w, '2');
  {
    graphwindowtest::DialogRun run({[](Widget* d) {
                     auto* dialog = dynamic_cast<TwoPointValueDialog*>(d);
                     ASSERT_NE(dialog, nullptr);
                     EXPECT_EQ(dialog->RowCount(), 4);
                     EXPECT_STREQ(dialog->Row(0)->Text(), "2");
                     dialog->Row(1)->EditString::SetText("1");
                     dialog->Row(2)->EditString::SetText("-2");
                     // OK with the last row empty keeps the dialog open.
                     PostSignal(dialog, gui_id::kOk, gui_signal::kClicked);
                   },
                   [](Widget* d) {
                     auto* dialog = dynamic_cast<TwoPointValueDialog*>(d);
                     ASSERT_NE(dialog, nullptr);
                     // Enter in the last row, which the user moved to.
                     GuiGetRoot()->SetFocus(dialog->Row(3));
                     dialog->Row(3)->EditString::SetText("1/4");
                     PostSignal(dialog, 3003, gui_signal::kEnter);
                   },
                   [](Widget* d) {
                     auto* dialog = dynamic_cast<TwoPointValueDialog*>(d);
                     ASSERT_NE(dialog, nullptr);
                     EXPECT_STREQ(dialog->Row(3)->Text(), "0.25");
                     PostSignal(dialog, gui_id::kOk, gui_signal::kClicked);
                   }});
    Settle();
  }
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  const std::string equation = w->EditText();
  ASSERT_EQ(equation.substr(0, 2), "y=") << equation;
  int column = 0, row = 0;
  ASSERT_EQ(w->View().XToColumn(Real("0"), &column), 0);
  ASSERT_EQ(w->View().YToRow(Real("0.625"), &row), 0);
  EXPECT_TRUE(LitAt(w, column, row));
}

// The value dialogs take typing in their first row, as a person types:
// the key that opened an Enter Value dialog stands there with the caret
// after it (Circle, then 3 and 5: x-value 35), a dialog opened from the
// menu starts there too, and Enter moves on to the second row. Keys go
// through the focus, never into a row directly.
TEST_F(SketchWindow, TypedValuesGoIntoTheFirstRow) {
  struct Case {
    const char* name;
    int command;       // the tool, or the command that opens the dialog
    int key;           // the key that opens it (0: the command does)
    const char* more;  // typed next
    const char* first; // the first row then
  };
  const Case cases[] = {
      {"Circle", 3025, '3', "5", "35"},   {"Line", 3019, '2', "5", "25"},
      {"Distance", 3073, '1', ".5", "1.5"}, {"Plot", 3015, '2', "5", "25"},
      {"Vertical", 3027, '4', "2", "42"}, {"Horizontal", 3028, '-', "1", "-1"},
      {"Zoom Factor", 3036, 0, "3", "3"}, {"Sequence Table Input", 3006, 0, "2", "2"},
  };
  auto type = [](const char* keys) {
    for (const char* k = keys; *k != '\0'; ++k) {
      GuiGetMessageQueue()->Push(GuiMessage::Key(static_cast<unsigned char>(*k), 0));
    }
  };
  auto rowsOf = [](Widget* d) {
    std::vector<std::string> rows;
    auto text = [](ValueEditLine* r) { return std::string(r->Text() != nullptr ? r->Text() : ""); };
    if (auto* sketch = dynamic_cast<SketchValueDialog*>(d)) {
      for (int i = 0; i < sketch->RowCount(); ++i) rows.push_back(text(sketch->Row(i)));
    } else if (auto* value = dynamic_cast<SeqTableInputDialog*>(d)) {
      for (int i = 0; i < value->RowCount(); ++i) rows.push_back(text(value->Row(i)));
    }
    return rows;
  };
  GraphRegisterDialogs();
  GraphWindow* w = Draw("x^2");
  ASSERT_NE(w, nullptr);
  SysSetSetupFlag(26, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> opened;
    std::vector<std::string> typed;
    std::vector<std::string> entered;
    {
      graphwindowtest::DialogRun run({[&](Widget* d) {
                                        opened = rowsOf(d);
                                        type(c.more);
                                      },
                                      [&](Widget* d) {
                                        typed = rowsOf(d);
                                        type("\r");
                                      },
                                      [&](Widget*) { type("7"); },
                                      [&](Widget* d) {
                                        entered = rowsOf(d);
                                        PostSignal(d, gui_id::kCancel, gui_signal::kClicked);
                                      }});
      if (c.command == 3006) {
        AppOpenWindow(3006, nullptr, 0);
      } else {
        Signal(w, c.command);
        if (c.key != 0) Key(w, c.key);
      }
      Settle();
    }
    ASSERT_FALSE(opened.empty());
    ASSERT_EQ(typed.size(), opened.size());
    EXPECT_EQ(typed[0], c.first);
    for (std::size_t i = 1; i < typed.size(); ++i) EXPECT_EQ(typed[i], opened[i]) << "row " << i + 1 << " untouched";
    ASSERT_EQ(entered.size(), opened.size());
    EXPECT_EQ(entered[0], c.first);
    if (entered.size() > 1) {
      EXPECT_EQ(entered[1], "7") << "Enter moves on to row 2";
    }
    w->EndMode(false);
  }
}

TEST_F(SketchWindow, CircleValuesAndStepDisplay) {
  GraphWindow* w = Draw("x^2");
  ASSERT_NE(w, nullptr);
  SysSetSetupFlag(26, 2);
  Signal(w, 3025);
  Key(w, '3');
  {
    graphwindowtest::DialogRun run({[](Widget* d) {
      auto* dialog = dynamic_cast<CircleValueDialog*>(d);
      ASSERT_NE(dialog, nullptr);
      EXPECT_STREQ(dialog->Row(0)->Text(), "3");
      dialog->Row(0)->EditString::SetText("0");
      dialog->Row(1)->EditString::SetText("0");
      dialog->Row(2)->EditString::SetText("1");
      PostSignal(dialog, gui_id::kOk, gui_signal::kClicked);
    }});
    Settle();
  }
  EXPECT_EQ(w->Mode(), kGraphModeCircleWaitEnter);
  EXPECT_EQ(Prompt(w), "Circle");
  EXPECT_EQ(w->SketchRecord().values, 1);
  EXPECT_TRUE(LitAt(w, 88, 38));
  Key(w, 13);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_NE(w->EditText().find('='), std::string::npos);
}

TEST_F(SketchWindow, TangentFromTheTraceAndInverseOfTheOnlyGraph) {
  GraphWindow* w = Draw("x^2");
  ASSERT_NE(w, nullptr);
  SysSetSetupFlag(26, 1);
  Signal(w, 3022);
  ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
  for (int i = 0; i < 10; ++i) Key(w, 609);
  EXPECT_DOUBLE_EQ(D(w->Point().x), 1.0);
  Key(w, 13);
  const std::string tangent = w->EditText();
  ASSERT_EQ(tangent.substr(0, 2), "y=") << tangent;
  EXPECT_TRUE(LitAt(w, 98, 38 - 30));  // (2, 3) on y = 2x - 1
  EXPECT_EQ(w->View().ItemCount(), 1);
  Key(w, 27);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  // Step display: the first EXE draws, the cursor keys wait, the second
  // EXE shows the equation. Normal at the vertex is the vertical x = 0.
  SysSetSetupFlag(26, 2);
  Signal(w, 3023);
  Key(w, 13);
  EXPECT_EQ(w->SketchRecord().waiting, 1);
  EXPECT_EQ(w->EditText(), "");
  Key(w, 609);
  EXPECT_DOUBLE_EQ(D(w->Point().x), 0.0);
  Key(w, 13);
  EXPECT_EQ(w->EditText(), "x=0");
  Key(w, 27);
  SysSetSetupFlag(26, 1);
  Signal(w, 3024);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_EQ(w->EditText(), "x=y^2");
}

// Step display (setup flag 26 = 2) shows, on the second EXE, the line the
// first EXE drew: the same equation as setup flag 26 = 1 at a point whose
// slope is not 0.
TEST_F(SketchWindow, StepDisplayShowsTheEquationOfTheLineItDrew) {
  struct Case {
    int command;
    int graph;  // 0 y1 = x^3, 1 y2 = x^2 (one down key)
    const char* equation;
  };
  const Case cases[] = {
      {3022, 0, "y=3\xEE\x10x-2"},      // tangent of x^3 at (1, 1)
      {3023, 1, "y=-0.5\xEE\x10x+1.5"},  // normal of x^2 at (1, 1)
  };
  ASSERT_EQ(GraphStoreFunction(2, kPlotY, 0, "x^2", 0, 1, nullptr), 0);
  GraphWindow* w = Draw("x^3");
  ASSERT_NE(w, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    for (int setting : {1, 2}) {
      SCOPED_TRACE(setting);
      SysSetSetupFlag(26, static_cast<std::uint8_t>(setting));
      Signal(w, c.command);
      ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
      for (int i = 0; i < c.graph; ++i) Key(w, 607);
      for (int i = 0; i < 10; ++i) Key(w, 609);
      ASSERT_DOUBLE_EQ(D(w->Point().x), 1.0);
      Key(w, 13);
      if (setting == 2) {
        EXPECT_EQ(w->EditText(), "");
        Key(w, 609);  // ignored between the two presses
        Key(w, 13);
      }
      EXPECT_EQ(w->EditText(), c.equation);
      EXPECT_DOUBLE_EQ(D(w->Point().x), 1.0);
      Key(w, 27);
      ASSERT_EQ(w->Mode(), kGraphModeIdle);
    }
  }
}

TEST_F(SketchWindow, ModifyRunsInTheEditLineAndRestoresThePicture) {
  GraphWindow* w = Draw("2x+1");
  ASSERT_NE(w, nullptr);
  const GraphPicture before = w->Picture();
  const BcdReal step = Real("0.5");
  ASSERT_EQ(McsWriteItemBytes("system", "\xE4\x28", 0, 12, step.bytes), 0);
  Signal(w, 3007);
  ASSERT_EQ(w->Mode(), kGraphModeModify);
  EXPECT_EQ(Prompt(w), "Modify");
  EXPECT_EQ(w->EditText(), "2\xEE\x10x+1");
  // Edited in the line, then Enter: the line's signal reaches the window
  // as its Enter, the edited formula is drawn and the area takes the keys.
  w->SetEditSelection("3\xEE\x10x+1", 0, 1);
  GuiMessage enter = GuiMessage::Key(13, 0);
  GuiGetRoot()->SetFocus(w->EditLineWidget());
  enter.target = w->EditLineWidget();
  w->EditLineWidget()->Message(enter);
  Settle();
  EXPECT_EQ(w->Mode(), kGraphModeModify);
  EXPECT_EQ(GuiGetRoot()->Focus(), &w->Area());
  w->SetEditSelection("2\xEE\x10x+1", 0, 1);
  Key(w, 609);
  EXPECT_EQ(w->EditText(), "2.5\xEE\x10x+1");
  int start = 0, end = 0;
  ASSERT_TRUE(w->EditSelection(&start, &end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  // Esc as typed, through the focus.
  GuiGetMessageQueue()->Push(GuiMessage::Key(27, 0));
  Settle();
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_NE(McsFindItem(kModifyFolder, kModifySave, nullptr, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(std::memcmp(before.main, w->Picture().main, sizeof before.main), 0);
}

// Modify as typed: Home and Shift+Right select the 2 of 2x+1 in the edit
// line, EXE draws and keeps the 2 selected, right steps it by 0.5.
TEST_F(SketchWindow, ModifyStepsTheNumberSelectedBeforeExe) {
  GraphWindow* w = DrawAndModify("2x+1", "0.5");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->Mode(), kGraphModeModify);
  ASSERT_EQ(GuiGetRoot()->Focus(), w->EditLineWidget());
  const auto type = [&](std::uint16_t key, std::uint32_t modifiers) {
    GuiGetMessageQueue()->Push(GuiMessage::Key(key, modifiers));
    Settle();
  };
  type(gui_key::kHome, 0);
  type(gui_key::kRight, gui_key::kShift);
  int start = 0, end = 0;
  ASSERT_TRUE(w->EditSelection(&start, &end));
  ASSERT_EQ(end - start, 1);
  type(gui_key::kEnter, 0);
  EXPECT_EQ(w->Mode(), kGraphModeModify);
  EXPECT_EQ(GuiGetRoot()->Focus(), &w->Area());
  ASSERT_TRUE(w->EditSelection(&start, &end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 1);
  type(gui_key::kRight, 0);
  EXPECT_EQ(w->EditText(), "2.5\xEE\x10x+1");
  ASSERT_TRUE(w->EditSelection(&start, &end));
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  type(gui_key::kLeft, 0);
  type(gui_key::kLeft, 0);
  EXPECT_EQ(w->EditText(), "1.5\xEE\x10x+1");
  type(gui_key::kEsc, 0);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
}

// Esc typed while the edit line has the focus ends the running mode as it
// does from the picture area: Modify, which starts with the focus in the
// line, and Trace and the Graph Controller after a tap on the line. The
// picture Modify saved comes back, and a further Esc leaves the line empty.
TEST_F(SketchWindow, EscInTheEditLineEndsTheMode) {
  GraphRegisterDialogs();
  GraphSetControllerAuto(0);
  char folder[16] = {};
  McsGetCurrentFolder(folder, nullptr, nullptr);
  for (const char* variable : {"a", "b"}) {
    char name[16] = {};
    std::strcpy(name, variable);
    const BcdReal one = Real("1");
    ASSERT_EQ(McsStoreReal(folder, name, one.bytes), 0);
  }
  GraphWindow* w = Draw("a*x+b");
  ASSERT_NE(w, nullptr);
  const GraphPicture drawn = w->Picture();
  const auto typed = [&](std::uint16_t key) {
    GuiGetMessageQueue()->Push(GuiMessage::Key(key, 0));
    Settle();
  };
  const auto tapTheLine = [&] {
    testkit::PushTapOnLine(w->EditLineWidget()->client);
    Settle();
  };
  struct Case {
    const char* name;
    std::function<void()> start;
    int mode;
    bool tap;
  };
  const Case cases[] = {
      {"Modify", [&] { Signal(w, 3007); }, kGraphModeModify, false},
      {"Trace", [&] { Signal(w, 3008); }, kGraphModeAnalysis, true},
      {"Graph Controller",
       [&] {
         graphwindowtest::DialogRun run(
             {[](Widget* d) { PostSignal(d, GraphControllerDialog::kModify, gui_signal::kClicked); }});
         Signal(w, 3089);
       },
       kGraphModeController, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.start();
    ASSERT_EQ(w->Mode(), c.mode);
    if (c.tap) tapTheLine();
    ASSERT_EQ(GuiGetRoot()->Focus(), w->EditLineWidget());
    typed(gui_key::kEsc);
    EXPECT_EQ(w->Mode(), kGraphModeIdle);
    EXPECT_EQ(w->EditText(), "");
    EXPECT_EQ(w->ReadoutX(), nullptr);
    EXPECT_EQ(std::memcmp(drawn.main, w->Picture().main, sizeof drawn.main), 0);
    // A second Esc, now the line's own, does not bring the mode's text back.
    typed(gui_key::kEsc);
    EXPECT_EQ(w->EditText(), "");
    // A Trace begun now takes the keys from the line: the arrow moves it.
    Signal(w, 3008);
    ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
    EXPECT_NE(GuiGetRoot()->Focus(), w->EditLineWidget());
    const std::string before = w->ReadoutX() != nullptr ? w->ReadoutX()->Text() : "";
    typed(gui_key::kRight);
    ASSERT_NE(w->ReadoutX(), nullptr);
    EXPECT_NE(w->ReadoutX()->Text(), before);
    EXPECT_EQ(w->EditText(), "");
    typed(gui_key::kEsc);
    ASSERT_EQ(w->Mode(), kGraphModeIdle);
  }
}

}  // namespace

namespace {

// The Graph Controller asks for its ranges in its dialog first: Cancel
// ends the running mode, Set stores what was typed and starts nothing,
// Modify starts stepping with the stored values in the readouts.
TEST_F(SketchWindow, GraphControllerAsksForItsRangesFirst) {
  GraphRegisterDialogs();
  GraphSetControllerAuto(0);
  for (const char* variable : {"a", "b"}) {
    char folder[16] = {};
    McsGetCurrentFolder(folder, nullptr, nullptr);
    char name[16] = {};
    std::strcpy(name, variable);
    const BcdReal zero = Real("0");
    ASSERT_EQ(McsStoreReal(folder, name, zero.bytes), 0);
  }
  GraphWindow* w = Draw("a*x+b");
  ASSERT_NE(w, nullptr);
  // 3089 with its dialog answered by the steps, each run when the queue
  // is empty (one key of a person at a time).
  const auto opens = [&](std::vector<std::function<void(Widget*)>> steps) {
    bool dialog = false;
    steps.insert(steps.begin(), [&](Widget* d) { dialog = dynamic_cast<GraphControllerDialog*>(d) != nullptr; });
    graphwindowtest::DialogRun run(steps);
    Signal(w, 3089);
    return dialog;
  };
  const auto press = [](std::uint16_t key) {
    return [key](Widget*) { GuiGetMessageQueue()->Push(GuiMessage::Key(key, 0)); };
  };
  const auto click = [](std::uint16_t id) { return [id](Widget* d) { PostSignal(d, id, gui_signal::kClicked); }; };
  // Cancel: the trace that ran is ended, nothing else happens.
  Signal(w, 3008);
  ASSERT_EQ(w->Mode(), kGraphModeAnalysis);
  EXPECT_TRUE(opens({click(gui_id::kCancel)}));
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_EQ(w->ReadoutX(), nullptr);
  // Set: the fields typed and closed with EXE, in line order (the names
  // a and b, then start, end and step of each); a step of -1 is kept as 1.
  // The first name field holds its stored name "a": one backspace first.
  std::vector<std::function<void(Widget*)>> typing{press(gui_key::kBackspace)};
  for (const char* field : {"a", "1", "3", "-1", "b", "1", "3", "1"}) {
    for (const char* c = field; *c != '\0'; ++c) typing.push_back(press(static_cast<std::uint16_t>(*c)));
    typing.push_back(press(gui_key::kEnter));
  }
  std::vector<std::string> typedTexts;
  typing.push_back([&](Widget* d) {
    auto* dialog = dynamic_cast<GraphControllerDialog*>(d);
    ASSERT_NE(dialog, nullptr);
    for (int line = 0; line < 8; ++line) typedTexts.push_back(dialog->Field(line)->Text());
    PostSignal(d, GraphControllerDialog::kSet, gui_signal::kClicked);
  });
  EXPECT_TRUE(opens(typing));
  EXPECT_EQ(typedTexts, (std::vector<std::string>{"a", "1", "3", "-1", "b", "1", "3", "1"}));
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  BcdReal stored{};
  ASSERT_EQ(McsReadItemBytes("system", "\xE4\x28", 0, 12, stored.bytes), 0);
  EXPECT_DOUBLE_EQ(D(stored), 1.0);
  ASSERT_EQ(McsReadItemBytes("system", "\xE4\x2A", 0, 12, stored.bytes), 0);
  EXPECT_DOUBLE_EQ(D(stored), 3.0);
  // Modify: stepping starts from the stored starts.
  EXPECT_TRUE(opens({click(GraphControllerDialog::kModify)}));
  ASSERT_EQ(w->Mode(), kGraphModeController);
  EXPECT_EQ(Prompt(w), "Modify");
  ASSERT_NE(w->ReadoutX(), nullptr);
  EXPECT_STREQ(w->ReadoutX()->Text(), "a=1");
  EXPECT_STREQ(w->ReadoutY()->Text(), "b=1");
  Key(w, 609);
  EXPECT_STREQ(w->ReadoutX()->Text(), "a=2");
  Key(w, 27);
  EXPECT_EQ(w->Mode(), kGraphModeIdle);
  EXPECT_EQ(w->ReadoutX(), nullptr);
}

}  // namespace
