// The graph dialogs: line style and relation of an editor line, the
// Built-In templates, the Graph Controller and the 2D View Window dialog,
// driven through their signals as the widgets send them.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "backup/apps/graph/editor/graph_function_items.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/sketch/graph_sketch_dialogs.h"
#include "backup/apps/graph/tests/graph_fixture.h"
#include "backup/apps/graph/tests/graph_kit_fixture.h"
#include "backup/apps/graph/windows/graph_editor_dialogs.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/apps/graph/windows/view_window_dialog.h"
#include "backup/core/core_startup.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/link/fonts/kit_glyph_source.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/message_window.h"
#include "backup/widgets/tests/kit_fixture.h"

namespace {

using graphtest::D;
using graphtest::Real;

class GraphDialogsTest : public graphtest::GraphKitTest {
 protected:
  // A signal of a widget inside the dialog, handled at once.
  static std::uint16_t Send(Widget* dialog, Widget* from, std::uint16_t id, int n) {
    GuiMessage m(GuiMessage::SignalType(id, n), dialog);
    m.code = id;
    m.source = from;
    return dialog->Message(m);
  }
  static std::uint16_t Press(Widget* dialog, std::uint16_t id) { return Send(dialog, nullptr, id, gui_signal::kClicked); }
  // Every box that comes up meanwhile (an error) is counted and closed.
  void CloseBoxes() {
    kittest::Pump() = [this] {
      ++boxes;
      if (auto* box = dynamic_cast<MessageWindow*>(GuiGetRoot()->firstChild))
        shown.push_back(box->Text2() != nullptr ? box->Text2() : "");
      GuiGetMessageQueue()->Push(GuiMessage(GuiMessage::kClose, GuiGetRoot()->firstChild));
    };
  }
  static void Choose(RadioButton* b) {
    b->SetSelected(true);
    b->DeselectSiblings();
  }
  static double Stored(const char* name) {
    BcdReal v{};
    EXPECT_EQ(McsReadItemBytes("system", name, 0, 12, v.bytes), 0);
    return D(v);
  }
  static void SetSystem(const char* name, const char* text) {
    const BcdReal v = Real(text);
    ASSERT_EQ(McsWriteItemBytes("system", name, 0, 12, v.bytes), 0);
  }
  static BcdReal StoredView(int slot) {
    ViewWindowRecord r{};
    GraphLoadViewWindow(r);
    return r.v[slot];
  }
  int boxes = 0;
  // The second text of each message box closed, in order.
  std::vector<std::string> shown;
};

TEST_F(GraphDialogsTest, PlotTypeOffersTheSixStylesAndOkReturnsTheChosenOne) {
  std::uint8_t style = 2;
  auto* dialog = new GraphPlotTypeDialog(&style);
  root->Add(dialog, 1);
  for (int s = 0; s < 6; ++s) {
    EXPECT_EQ(dialog->Button(s)->id, 1280 + s);
    EXPECT_EQ(dialog->Button(s)->IsSelected(), s == 2) << s;
  }
  Choose(dialog->Button(5));
  Press(dialog, gui_id::kOk);
  EXPECT_EQ(style, 5);
  // Nothing selected: OK writes nothing.
  std::uint8_t untouched = 4;
  auto* second = new GraphPlotTypeDialog(&untouched);
  root->Add(second, 1);
  second->Button(4)->SetSelected(false);
  EXPECT_EQ(Press(second, gui_id::kOk), 0);
  EXPECT_EQ(untouched, 4);
}

// Beside each style's button the dialog shows its 31 x 9 icon: corner
// brackets round a sample of the line along the middle row, as the style
// draws it.
TEST_F(GraphDialogsTest, PlotTypeShowsTheSixLineStyleIcons) {
  std::uint8_t style = 0;
  auto* dialog = new GraphPlotTypeDialog(&style);
  root->Add(dialog, 1);
  root->SetFocus(dialog);
  Settle();
  const CalcScreen* screen = GuiGetCalcScreen();
  ASSERT_NE(screen, nullptr);
  const int left = dialog->client.right - 31 - 2;
  for (int s = 0; s < 6; ++s) {
    SCOPED_TRACE(s);
    const int top = dialog->client.top + 10 + 10 * s;
    const auto lit = [&](int dx, int dy) {
      return screen->Pixels()[static_cast<std::size_t>((top + dy) * CalcScreen::kWidth + left + dx)] == 1;
    };
    // The row of the sample, columns 3..27, as a string of '#' and '.'.
    const auto row = [&](int dy) {
      std::string r;
      for (int dx = 3; dx <= 27; ++dx) r += lit(dx, dy) ? '#' : '.';
      return r;
    };
    for (const auto& [cx, cy, sx, sy] : {std::array<int, 4>{0, 0, 1, 1}, std::array<int, 4>{30, 0, -1, 1},
                                         std::array<int, 4>{0, 8, 1, -1}, std::array<int, 4>{30, 8, -1, -1}}) {
      EXPECT_TRUE(lit(cx, cy) && lit(cx + sx, cy) && lit(cx, cy + sy)) << "corner " << cx << "," << cy;
      EXPECT_FALSE(lit(cx + sx, cy + sy)) << "inside corner " << cx << "," << cy;
    }
    const std::string solid(25, '#');
    const std::string none(25, '.');
    switch (s) {
      case 0:  // one pixel
        EXPECT_EQ(row(3), none);
        EXPECT_EQ(row(4), solid);
        EXPECT_EQ(row(5), none);
        break;
      case 1:  // two pixels
        EXPECT_EQ(row(4), solid);
        EXPECT_EQ(row(5), solid);
        EXPECT_EQ(row(3), none);
        break;
      case 2:  // two-pixel dashes, two on and one off
        EXPECT_EQ(row(4), "##.##.##.##.##.##.##.##.#");
        EXPECT_EQ(row(5), row(4));
        break;
      case 3:    // hollow squares
      case 4: {  // crosses
        int marks = 0;
        for (int c = 4; c <= 26; ++c) {
          const bool square = lit(c, 3) && lit(c, 5) && lit(c - 1, 4) && lit(c + 1, 4) && !lit(c, 4) &&
                              lit(c - 1, 3) && lit(c + 1, 5);
          const bool cross = lit(c, 3) && lit(c, 5) && lit(c - 1, 4) && lit(c + 1, 4) && lit(c, 4) &&
                             !lit(c - 1, 3) && !lit(c + 1, 5);
          marks += (s == 3 ? square : cross) ? 1 : 0;
        }
        EXPECT_GE(marks, 4);
        EXPECT_EQ(row(1), none);
        EXPECT_EQ(row(7), none);
        break;
      }
      case 5:  // every second pixel
        EXPECT_EQ(row(4), "#.#.#.#.#.#.#.#.#.#.#.#.#");
        EXPECT_EQ(row(3), none);
        EXPECT_EQ(row(5), none);
        break;
    }
  }
  root->Destroy(dialog);
}

TEST_F(GraphDialogsTest, RelationTypeListsTheKindsOfTheLinesSide) {
  struct Case {
    int kind;
    std::vector<int> ids;
  };
  const Case cases[] = {
      {3128, {3126, 3128, 3130, 3132, 3134}},
      {3123, {3123, 3127, 3129, 3131, 3133}},
      {3133, {3123, 3127, 3129, 3131, 3133}},
  };
  for (const Case& c : cases) {
    int kind = c.kind;
    auto* dialog = new GraphRelationTypeDialog(&kind);
    root->Add(dialog, 1);
    std::vector<int> ids;
    for (RadioButton* b : dialog->Buttons()) {
      ids.push_back(b->id);
      EXPECT_EQ(b->IsSelected(), b->id == c.kind) << b->id;
    }
    EXPECT_EQ(ids, c.ids) << c.kind;
    Choose(dialog->Buttons()[2]);
    Press(dialog, gui_id::kOk);
    EXPECT_EQ(kind, c.ids[2]);
  }
}

TEST_F(GraphDialogsTest, BuiltInFillsTheTemplateAndSimplifies) {
  for (int index = 0; index < kBuiltInTemplates; ++index) {
    CalcString result;
    auto* dialog = new BuiltInFunctionDialog(index, &result);
    root->Add(dialog, 1);
    EXPECT_EQ(dialog->FieldCount(), index == 0 ? 2 : index == 1 ? 3 : 4) << index;
    EXPECT_STREQ(result.Text(), GraphBuiltInTemplate(index));
    root->Remove(dialog, 0);
    delete dialog;
  }
  CalcString result;
  auto* dialog = new BuiltInFunctionDialog(0, &result);
  root->Add(dialog, 1);
  CloseBoxes();
  // An empty field keeps the dialog open without a message.
  dialog->Field(0)->EditString::SetText("2");
  EXPECT_EQ(Press(dialog, gui_id::kOk), 0);
  EXPECT_EQ(boxes, 0);
  // A syntax error is shown and keeps the dialog open.
  dialog->Field(1)->EditString::SetText("3+");
  EXPECT_EQ(Press(dialog, gui_id::kOk), 0);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(root->Focus(), dialog->Field(1));
  // EXE takes a value over in display form.
  dialog->Field(1)->EditString::SetText("1+2");
  Send(dialog, dialog->Field(1), 3001, gui_signal::kEnter);
  EXPECT_STREQ(dialog->Field(1)->Text(), "3");
  // EXE in the first field moves on to the second, marked as entered.
  Send(dialog, dialog->Field(0), 3000, gui_signal::kEnter);
  EXPECT_EQ(root->Focus(), dialog->Field(1));
  EXPECT_TRUE(dialog->Field(1)->Entered());
  Press(dialog, gui_id::kOk);
  const std::string text = result.Text();
  ASSERT_EQ(text.substr(0, 2), "y=");
  EXPECT_EQ(text.find('a'), std::string::npos) << text;
  EXPECT_EQ(text.find('b'), std::string::npos) << text;
  // The function drawn is 2x+3: its value at x = 5 is 13.
  BcdReal at5{};
  ASSERT_EQ(GraphParseValueText((text.substr(2) + "|x=5").c_str(), &at5, true), 0) << text;
  EXPECT_EQ(D(at5), 13.0);
}

TEST_F(GraphDialogsTest, ControllerStoresMagnitudesAndRefusesEqualNames) {
  SetSystem("\xE4\x26", "1");
  CloseBoxes();
  auto* dialog = new GraphControllerDialog();
  root->Add(dialog, 1);
  EXPECT_STREQ(dialog->Field(0)->Text(), "a");
  EXPECT_STREQ(dialog->Field(4)->Text(), "b");
  EXPECT_STREQ(dialog->Field(1)->Text(), "1");
  EXPECT_TRUE(dialog->ManualButton()->IsSelected());
  // Both names "a": Invalid Name, the second name focused, nothing written.
  dialog->Field(4)->EditString::SetText("a");
  dialog->Field(3)->EditString::SetText("-0.5");
  EXPECT_EQ(Press(dialog, GraphControllerDialog::kSet), 0);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(root->Focus(), dialog->Field(4));
  EXPECT_NE(Stored("\xE4\x28"), 0.5);
  // A negative step is stored as its magnitude; Auto and the names too.
  dialog->Field(4)->EditString::SetText("c");
  Choose(dialog->AutoButton());
  Press(dialog, GraphControllerDialog::kSet);
  EXPECT_EQ(Stored("\xE4\x28"), 0.5);
  EXPECT_EQ(GraphGetControllerAuto(), 1);
  char name[12] = {};
  int kind = 0;
  ASSERT_EQ(McsGetListElement("system", "Modify", 12, 1, &kind, name), 0);
  EXPECT_STREQ(name, "c");
}

TEST_F(GraphDialogsTest, ControllerShowsAnUnterminatedNameCutToEightCharacters) {
  const char twelve[12] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l'};
  ASSERT_EQ(McsSetListElement("system", "Modify", 12, 0, 5, twelve), 0);
  auto* dialog = new GraphControllerDialog();
  root->Add(dialog, 1);
  EXPECT_STREQ(dialog->Field(0)->Text(), "abcdefgh");
}

// Up and down in the Enter Value rows go from the row that has the focus:
// two downs typed before the first is handled go two rows down, a signal
// that arrives while the dialog itself has the focus moves nothing. The
// row reached is marked so that typing replaces its text.
TEST_F(GraphDialogsTest, ValueRowsMoveFromTheFocusedRowAndMarkTheRowReached) {
  BcdReal out[4]{};
  auto* dialog = new TwoPointValueDialog(&out[0], &out[1], &out[2], &out[3], 0);
  root->Add(dialog, 1);
  const auto key = [](Widget* to, std::uint16_t code) {
    GuiMessage m = GuiMessage::Key(code, 0);
    m.target = to;
    to->Message(m);
  };
  for (int i = 0; i < 4; ++i) dialog->Row(i)->EditString::SetText(std::to_string(i + 1).c_str());
  root->SetFocus(dialog->Row(0));
  Settle();
  key(dialog->Row(0), gui_key::kDown);
  key(dialog->Row(0), gui_key::kDown);
  Settle();
  EXPECT_EQ(root->Focus(), dialog->Row(2));
  EXPECT_TRUE(dialog->Row(2)->Entered());
  EXPECT_FALSE(dialog->Row(1)->Entered());
  // Up goes to the row above; the one left loses its mark.
  key(dialog->Row(2), gui_key::kUp);
  Settle();
  EXPECT_EQ(root->Focus(), dialog->Row(1));
  EXPECT_TRUE(dialog->Row(1)->Entered());
  EXPECT_FALSE(dialog->Row(2)->Entered());
  dialog->Row(1)->SetCaretToCharacter(1);
  key(dialog->Row(1), '7');
  key(dialog->Row(1), '8');
  EXPECT_STREQ(dialog->Row(1)->Text(), "78");
  // Enter on the last row gives the focus to the dialog; a row's signal
  // arriving then is not a move.
  root->SetFocus(dialog->Row(3));
  Settle();
  key(dialog->Row(3), gui_key::kEnter);
  Settle();
  EXPECT_EQ(root->Focus(), dialog);
  Send(dialog, dialog->Row(2), 3002, gui_signal::kSelected);
  Send(dialog, dialog->Row(2), 3002, gui_signal::kDeselected);
  EXPECT_EQ(root->Focus(), dialog);
}

class ViewWindowDialogTest : public GraphDialogsTest {
 protected:
  ViewWindowDialog* Open(int tall) {
    auto* dialog = new ViewWindowDialog(tall);
    root->Add(dialog, 1);
    return dialog;
  }
  static void Type(ViewWindowDialog* d, int row, const char* text) {
    d->Row(row)->EditString::SetText(text);
    Send(d, d->Row(row), d->Row(row)->id, gui_signal::kEnter);
  }
};

TEST_F(ViewWindowDialogTest, EditingARangeOrADotUpdatesItsPartner) {
  ViewWindowDialog* d = Open(0);
  EXPECT_STREQ(d->Row(kViewXMin)->Text(), "-7.7");
  EXPECT_EQ(root->Focus(), d->Row(kViewXMin));
  Type(d, kViewXMax, "10");
  EXPECT_NEAR(D(d->Record().v[kViewXDot]), 17.7 / 154, 1e-12);
  EXPECT_STREQ(d->Row(kViewXDot)->Text(), "0.1149350649351");
  EXPECT_EQ(root->Focus(), d->Row(kViewXScl));
  Type(d, kViewYDot, "0.2");
  EXPECT_NEAR(D(d->Record().v[kViewYMax]), 11.4, 1e-12);
  // The parameter step turns to point from tmin towards tmax.
  Type(d, kViewTMax, "360");
  Type(d, kViewTStep, "3");
  Type(d, kViewTMin, "400");
  EXPECT_EQ(D(d->Record().v[kViewTStep]), -3.0);
  // Cancel writes nothing.
  Press(d, gui_id::kCancel);
  EXPECT_EQ(D(StoredView(kViewXMax)), 7.7);
}

TEST_F(ViewWindowDialogTest, TallPaneShowsTheLongRangeAndStoresTheShortOne) {
  ViewWindowDialog* d = Open(1);
  EXPECT_STREQ(d->Row(kViewYMin)->Text(), "-8.8");
  EXPECT_STREQ(d->Row(kViewYMax)->Text(), "8.8");
  Press(d, gui_id::kOk);
  EXPECT_EQ(D(StoredView(kViewYMin)), -3.8);
  EXPECT_EQ(D(StoredView(kViewYMax)), 3.8);
}

TEST_F(ViewWindowDialogTest, OutOfRangeValuesAreRefusedWith84) {
  CloseBoxes();
  ViewWindowDialog* d = Open(0);
  const std::string outOfRange = "View Window value is out of range";
  // Typed with the exponent key: a number past the engine's own range is
  // out of the view window's range, not an overflow of the arithmetic.
  for (const int row : {kViewXMin, kViewXDot, kViewTStep}) {
    shown.clear();
    Type(d, row, "1\xEE\x03" "998");
    EXPECT_EQ(shown, std::vector<std::string>{outOfRange}) << row;
    EXPECT_EQ(root->Focus(), d->Row(row));
    d->Row(row)->EditString::SetText("1");
  }
  Type(d, kViewYScl, "1E998");
  EXPECT_EQ(boxes, 4);
  EXPECT_EQ(root->Focus(), d->Row(kViewYScl));
  // OK walks from the last row: the same value is refused there too and
  // nothing is written.
  d->Row(kViewXMin)->EditString::SetText("-2");
  EXPECT_EQ(Press(d, gui_id::kOk), 0);
  EXPECT_EQ(boxes, 5);
  EXPECT_EQ(D(StoredView(kViewXMin)), -7.7);
}

// Ends at the edge of the number range: their difference overflows, yet
// the dot is in range, shown as a number the rows read back, and OK stores
// the whole view without a message.
TEST_F(ViewWindowDialogTest, RangesAtTheEdgeOfTheNumbersGiveADotInRange) {
  CloseBoxes();
  ViewWindowDialog* d = Open(0);
  const std::string big = "1\xEE\x03" "308";
  const std::string minusBig = "-" + big;
  const struct {
    int low, high, dot;
    double expectedDot;
  } rows[] = {{kViewXMin, kViewXMax, kViewXDot, 1e308 / 77}, {kViewYMin, kViewYMax, kViewYDot, 1e308 / 38}};
  for (const auto& row : rows) {
    Type(d, row.low, minusBig.c_str());
    Type(d, row.high, big.c_str());
    EXPECT_EQ(boxes, 0) << row.dot;
    EXPECT_NEAR(D(d->Record().v[row.dot]) / row.expectedDot, 1.0, 1e-12) << row.dot;
    BcdReal shown{};
    EXPECT_EQ(GraphParseValueText(d->Row(row.dot)->Text(), &shown, true), 0) << d->Row(row.dot)->Text();
  }
  Press(d, gui_id::kOk);
  EXPECT_EQ(boxes, 0);
  EXPECT_NEAR(D(StoredView(kViewXMax)), 1e308, 1e296);
  EXPECT_NEAR(D(StoredView(kViewYDot)) / (1e308 / 38), 1.0, 1e-12);
}

// Emptied and left, a row shows its value again on the screen at once.
TEST_F(ViewWindowDialogTest, ARowEmptiedAndLeftIsRepaintedWithItsValue) {
  ViewWindowDialog* d = Open(0);
  Settle();
  ValueEditLine* xmin = d->Row(kViewXMin);
  ASSERT_EQ(root->Focus(), xmin);
  const auto key = [](Widget* to, std::uint16_t code) {
    GuiMessage m = GuiMessage::Key(code, 0);
    m.target = to;
    to->Message(m);
  };
  for (int i = 0; i < 8; ++i) key(xmin, gui_key::kBackspace);
  Settle();
  ASSERT_TRUE(xmin->Text() == nullptr || xmin->Text()[0] == '\0');
  const auto inked = [](const Rect& r) {
    const CalcScreen* screen = GuiGetCalcScreen();
    int count = 0;
    for (int y = r.top; y <= r.bottom; ++y) {
      for (int x = r.left; x <= r.right; ++x) {
        count += screen->Pixels()[static_cast<std::size_t>(y * CalcScreen::kWidth + x)] == 1 ? 1 : 0;
      }
    }
    return count;
  };
  const Rect inside = geo::Make(xmin->bounds.left + 2, xmin->bounds.top + 2, xmin->bounds.right - 2,
                                xmin->bounds.bottom - 2);
  key(xmin, gui_key::kDown);
  Settle();
  EXPECT_EQ(root->Focus(), d->Row(kViewXMax));
  EXPECT_STREQ(xmin->Text(), "-7.7");
  EXPECT_GT(inked(inside), 10);
}

TEST_F(ViewWindowDialogTest, AutomaticViewMakesTheRangesUndefined) {
  ViewWindowDialog* d = Open(0);
  d->XLogBox()->SetChecked(true);
  Send(d, d->XLogBox(), ViewWindowDialog::kXLogBox, gui_signal::kOn);
  EXPECT_FALSE(d->Editable(kViewXScl));
  EXPECT_FALSE(d->Editable(kViewXDot));
  EXPECT_STREQ(d->Row(kViewXDot)->Text(), "Undefined");
  Press(d, 3045);  // Initial with x-log: 1..1000
  EXPECT_STREQ(d->Row(kViewXMin)->Text(), "1");
  EXPECT_STREQ(d->Row(kViewXMax)->Text(), "1000");
  Press(d, ViewWindowDialog::kAutoViewCommand);
  for (int row = 0; row <= kViewYDot; ++row) EXPECT_FALSE(d->Editable(row)) << row;
  EXPECT_TRUE(d->Editable(kViewTMin));
  EXPECT_FALSE(d->XLogBox()->IsChecked());
  EXPECT_FALSE(d->YLogBox()->IsChecked());
  d->Row(kViewTStep)->EditString::SetText("0.5");
  Press(d, gui_id::kOk);
  EXPECT_EQ(GraphGetAutoView(), 1);
  EXPECT_EQ(GraphGetXLog(), 0);
  EXPECT_EQ(D(StoredView(kViewTStep)), 0.5);
  // The values the preset filled in are stored with the rest.
  EXPECT_EQ(D(StoredView(kViewXMax)), 1000.0);
}

}  // namespace
