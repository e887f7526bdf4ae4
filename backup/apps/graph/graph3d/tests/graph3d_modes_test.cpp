// The 3D graph window's modes on z = x^2 - y^2 in the reset view (-3..3,
// 25 grid lines): trace over the grid points, z-Cal at typed points (far
// outside included), text placed by the pointer, pictures stored and
// recalled through the checked reader, axis names, Clear All and the
// view errors of a draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "backup/apps/graph/graph3d/graph3d_drawing.h"
#include "backup/apps/graph/graph3d/graph3d_function_items.h"
#include "backup/apps/graph/graph3d/tests/graph3d_fixture.h"
#include "backup/apps/graph/graph3d/tests/graph3d_kit_fixture.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/framework/input/clip_data.h"
#include "backup/framework/ui/app_ui_helpers.h"
#include "backup/framework/ui/text_input_dialog.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/text_mixin.h"
#include "testing/edit_line_taps.h"

namespace {

using graph3dkit::DialogSteps;
using graph3dkit::Signal;
using graph3dkit::SystemValue;
using graph3dtest::Real;

constexpr const char* kXc = "\xE4\x30";
constexpr const char* kYc = "\xE4\x31";
constexpr const char* kZc = "\xE4\x32";

class Graph3DModes : public graph3dkit::Graph3DKitTest {
 protected:
  // z-Cal (3068) with x and y answered through its dialog.
  static void ZCalAt(Graph3DWindow* w, const char* x, const char* y) {
    DialogSteps steps({[x, y](Widget* d) {
      auto* dialog = static_cast<SeqTableInputDialog*>(d);
      dialog->Row(0)->EditString::SetText(x);
      dialog->Row(1)->EditString::SetText(y);
      Signal(d, gui_id::kOk, gui_signal::kClicked);
    }});
    w->Command(3068);
  }
  // Trace (3008), or z-Cal at (1, 1).
  static void StartMode(Graph3DWindow* w, int mode) {
    if (mode == Graph3DWindow::kTrace) {
      w->Command(3008);
    } else {
      ZCalAt(w, "1", "1");
    }
  }
  static std::string Shown(const Graph3DWindow* w, int n) {
    ValueLabel* label = w->Readout(n);
    return label != nullptr ? label->DisplayText() : "(none)";
  }
};

TEST_F(Graph3DModes, TraceStartsAtTheGridCentreAndWalksWithinTheGrid) {
  Graph3DWindow* w = Open();
  ASSERT_TRUE(w->Shown());
  w->Command(3008);
  ASSERT_EQ(w->Mode(), Graph3DWindow::kTrace);
  EXPECT_EQ(w->TracePoint().i, 12);
  EXPECT_EQ(w->TracePoint().j, 12);
  EXPECT_EQ(SystemValue(kXc), 0.0);
  EXPECT_EQ(SystemValue(kZc), 0.0);
  EXPECT_EQ(Shown(w, 1), "xc=0");
  EXPECT_EQ(Shown(w, 3), "zc=0");
  // The message label comes with the readouts, empty, at place 4.
  ValueLabel* message = w->Readout(4);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->id, 2500);
  EXPECT_EQ(message->style, 0xA040);
  EXPECT_TRUE(message->bounds == w->ReadoutRect(4, false));
  EXPECT_EQ(Shown(w, 4), "");
  EXPECT_FALSE(w->TracePoint().hidden);
  Key(w, 609);  // right: x one grid step on
  EXPECT_EQ(SystemValue(kXc), 0.25);
  EXPECT_EQ(SystemValue(kZc), 0.0625);
  Key(w, 606);  // up: y too
  EXPECT_EQ(SystemValue(kYc), 0.25);
  EXPECT_EQ(SystemValue(kZc), 0.0);
  for (int k = 0; k < 20; ++k) Key(w, 609);
  EXPECT_EQ(w->TracePoint().i, 24);
  EXPECT_EQ(SystemValue(kXc), 3.0);
  for (int k = 0; k < 30; ++k) Key(w, 607);
  EXPECT_EQ(w->TracePoint().j, 0);
  EXPECT_EQ(SystemValue(kYc), -3.0);
  EXPECT_EQ(SystemValue(kZc), 0.0);
  Key(w, 27);
  EXPECT_EQ(w->Mode(), Graph3DWindow::kIdle);
  EXPECT_EQ(w->Readout(1), nullptr);
  EXPECT_EQ(w->Readout(4), nullptr);
}

// Esc typed after a tap on the edit line ends Trace and z-Cal as it does
// from the picture: readouts gone, the line showing the surface again.
TEST_F(Graph3DModes, EscTypedIntoTheEditLineEndsTheMode) {
  Graph3DWindow* w = Open();
  ASSERT_TRUE(w->Shown());
  const std::string surface = w->EditText();
  const auto typed = [&](std::uint16_t key) {
    GuiGetMessageQueue()->Push(GuiMessage::Key(key, 0));
    Settle();
  };
  const auto tapTheLine = [&] {
    testkit::PushTapOnLine(w->EditLineWidget()->client);
    Settle();
  };
  for (const int mode : {static_cast<int>(Graph3DWindow::kTrace), static_cast<int>(Graph3DWindow::kZCal),
                         static_cast<int>(Graph3DWindow::kTrace)}) {
    SCOPED_TRACE(mode);
    StartMode(w, mode);
    Settle();
    ASSERT_EQ(w->Mode(), mode);
    ASSERT_NE(w->Readout(1), nullptr);
    // The cursor takes the focus, so the arrows reach it, even when the
    // line had it before the mode began.
    EXPECT_EQ(GuiGetRoot()->Focus(), &w->Area());
    tapTheLine();
    ASSERT_EQ(GuiGetRoot()->Focus(), w->EditLineWidget());
    typed(27);
    EXPECT_EQ(w->Mode(), Graph3DWindow::kIdle);
    EXPECT_EQ(w->Readout(1), nullptr);
    EXPECT_EQ(w->Readout(4), nullptr);
    EXPECT_EQ(w->EditText(), surface);
    // Idle, the line's own Esc puts back what it showed.
    w->EditLineWidget()->SetText("12");
    typed(27);
    EXPECT_EQ(w->EditText(), surface);
    EXPECT_EQ(w->Mode(), Graph3DWindow::kIdle);
    ASSERT_EQ(GuiGetRoot()->Focus(), w->EditLineWidget());
  }
}

// The readouts stand on a clear ground: no mesh pixel inside their boxes
// beyond the text, the empty message box all white.
TEST_F(Graph3DModes, ReadoutsClearTheMeshBehindThem) {
  Graph3DWindow* w = Open();
  w->Command(3008);
  for (int k = 0; k < 6; ++k) Key(w, 607);
  Settle();
  Screen* screen = GuiGetScreen();
  ASSERT_NE(screen, nullptr);
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    ValueLabel* label = w->Readout(n);
    ASSERT_NE(label, nullptr);
    const char* text = label->Text() != nullptr ? label->Text() : "";
    const int textRight = label->client.left + 1 + label->TextWidth(text, label->TextMixin::Font());
    for (int y = label->client.top; y <= label->client.bottom; ++y) {
      for (int x = std::max<int>(textRight + 1, label->client.left); x <= label->client.right; ++x) {
        ASSERT_EQ(screen->GetPixelRaw(x, y), 0) << x << "," << y;
      }
    }
  }
}

TEST_F(Graph3DModes, ATappedReadoutGoesToTheEditLine) {
  Graph3DWindow* w = Open();
  w->Command(3008);
  Key(w, 609);
  ValueLabel* label = w->Readout(3);
  ASSERT_NE(label, nullptr);
  const int x = (label->bounds.left + label->bounds.right) / 2;
  const int y = (label->bounds.top + label->bounds.bottom) / 2;
  for (std::uint16_t type : {GuiMessage::kPenDown, GuiMessage::kPenUp}) {
    GuiMessage m = GuiMessage::Point(type, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    m.target = label;
    label->Message(m);
  }
  Settle();
  EXPECT_EQ(w->EditText(), "zc=0.0625");
}

TEST_F(Graph3DModes, PolarReadoutsAndNoReadouts) {
  Graph3DWindow* w = Open();
  SysSetSetupFlag(27, 1);
  w->Command(3008);
  Key(w, 609);
  Key(w, 609);
  Key(w, 609);
  Key(w, 609);  // x = 1, y = 0
  EXPECT_EQ(Shown(w, 1), "rc=1");
  EXPECT_EQ(SystemValue("\xE4\x33"), 1.0);
  EXPECT_EQ(SystemValue("\xE4\x34"), 0.0);
  Key(w, 27);
  SysSetSetupFlag(27, 2);
  w->Command(3008);
  EXPECT_EQ(w->Mode(), Graph3DWindow::kTrace);
  EXPECT_EQ(w->Readout(1), nullptr);
}

TEST_F(Graph3DModes, ZCalThroughTheDialogFindsItsCellAndPixel) {
  Graph3DWindow* w = Open();
  ZCalAt(w, "1", "2");
  EXPECT_EQ(w->Mode(), Graph3DWindow::kZCal);
  EXPECT_EQ(Shown(w, 4), "z-Cal");
  EXPECT_EQ(SystemValue(kZc), -3.0);
  EXPECT_EQ(w->TracePoint().i, 16);
  EXPECT_EQ(w->TracePoint().j, 20);
  EXPECT_FALSE(w->TracePoint().hidden);
  // The pixel is the projection of the point itself, here a grid point.
  Graph3DTracePoint grid;
  ASSERT_EQ(Graph3DTraceAt(w->Loaded(), w->State(), 16, 20, &grid), 0);
  EXPECT_EQ(w->TracePoint().column, grid.column);
  EXPECT_EQ(w->TracePoint().row, grid.row);
}

TEST_F(Graph3DModes, ATypedDigitInTraceStartsTheValueDialogWithIt) {
  Graph3DWindow* w = Open();
  w->Command(3008);
  {
    DialogSteps steps({[](Widget* d) {
      auto* dialog = static_cast<SeqTableInputDialog*>(d);
      EXPECT_STREQ(dialog->Row(0)->Text(), "2");
      dialog->Row(1)->EditString::SetText("1");
      Signal(d, gui_id::kOk, gui_signal::kClicked);
    }});
    Key(w, '2');
  }
  EXPECT_EQ(w->Mode(), Graph3DWindow::kTrace);
  EXPECT_EQ(SystemValue(kXc), 2.0);
  EXPECT_EQ(SystemValue(kZc), 3.0);
  EXPECT_EQ(w->TracePoint().i, 20);
  EXPECT_EQ(w->TracePoint().j, 16);
}

// The value dialog of trace and z-Cal takes typing in its first row: the
// key that opened it stands there with the caret after it, the next keys
// follow it, and Enter moves on to y-value.
TEST_F(Graph3DModes, TypedValuesGoIntoTheFirstRowOfTheValueDialog) {
  auto type = [](const char* keys) {
    for (const char* k = keys; *k != '\0'; ++k) {
      GuiGetMessageQueue()->Push(GuiMessage::Key(static_cast<unsigned char>(*k), 0));
    }
  };
  auto rowsOf = [](Widget* d) {
    auto* dialog = static_cast<SeqTableInputDialog*>(d);
    return std::vector<std::string>{dialog->Row(0)->Text() != nullptr ? dialog->Row(0)->Text() : "",
                                    dialog->Row(1)->Text() != nullptr ? dialog->Row(1)->Text() : ""};
  };
  for (const int mode : {static_cast<int>(Graph3DWindow::kTrace), static_cast<int>(Graph3DWindow::kZCal)}) {
    SCOPED_TRACE(mode);
    Graph3DWindow* w = Open();
    StartMode(w, mode);
    ASSERT_EQ(w->Mode(), mode);
    std::vector<std::string> typed;
    {
      DialogSteps steps({[&](Widget*) { type(".5\r"); }, [&](Widget*) { type("1"); },
                         [&](Widget* d) {
                           typed = rowsOf(d);
                           Signal(d, gui_id::kOk, gui_signal::kClicked);
                         }});
      Key(w, '2');
      Settle();
    }
    EXPECT_EQ(typed, (std::vector<std::string>{"2.5", "1"}));
    EXPECT_EQ(SystemValue(kXc), 2.5);
    EXPECT_EQ(SystemValue(kYc), 1.0);
    EXPECT_EQ(SystemValue(kZc), 5.25);
    w->EndMode();
  }
}

// Any key that can begin a value (a letter, an operator) opens the
// value dialog during trace and z-Cal with that key typed; the keys
// that move, end, confirm or redraw do not.
TEST_F(Graph3DModes, EveryValueEntryKeyOpensTheValueDialogInTraceAndZCal) {
  struct Case {
    int mode;
    int key;
    const char* typed;  // null: no dialog opens
  };
  const Case cases[] = {
      {Graph3DWindow::kTrace, 'a', "a"},          {Graph3DWindow::kTrace, 'x', "x"},
      {Graph3DWindow::kTrace, '+', "+"},          {Graph3DWindow::kZCal, 'b', "b"},
      {Graph3DWindow::kZCal, 'y', "y"}, {Graph3DWindow::kTrace, 13, nullptr},
      {Graph3DWindow::kTrace, '=', nullptr},      {Graph3DWindow::kZCal, 8, nullptr},
      {Graph3DWindow::kTrace, 604, nullptr},      {Graph3DWindow::kZCal, 655, nullptr},
  };
  Graph3DWindow* w = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    StartMode(w, c.mode);
    ASSERT_EQ(w->Mode(), c.mode);
    std::string seen = "(no dialog)";
    {
      DialogSteps steps({[&seen](Widget* d) {
        seen = static_cast<SeqTableInputDialog*>(d)->Row(0)->Text();
        Signal(d, gui_id::kCancel, gui_signal::kClicked);
      }});
      Key(w, c.key);
      Settle();
    }
    EXPECT_EQ(seen, c.typed != nullptr ? c.typed : "(no dialog)");
    EXPECT_EQ(w->Mode(), c.mode);
    w->EndMode();
  }
}

TEST_F(Graph3DModes, ZCalFarOutsideTheViewSaturatesAndHides) {
  Graph3DWindow* w = Open();
  const struct {
    double x;
    double y;
    int i, j;
  } rows[] = {{1E50, 2, 24, 20}, {-1E99, -1E99, 0, 0}, {4, 0, 24, 12}, {0, 1E12, 12, 24}};
  for (const auto& r : rows) {
    BcdReal x{};
    BcdReal y{};
    BcdFromDouble(r.x, x);
    BcdFromDouble(r.y, y);
    ASSERT_EQ(w->ZCal(x, y), 0) << r.x;
    EXPECT_TRUE(w->TracePoint().hidden) << r.x;
    EXPECT_EQ(w->TracePoint().i, r.i) << r.x;
    EXPECT_EQ(w->TracePoint().j, r.j) << r.x;
    // Off the picture, not wrapped back onto it.
    const bool off = w->TracePoint().column < 0 || w->TracePoint().column > 155 || w->TracePoint().row < 0 ||
                     w->TracePoint().row > 176;
    EXPECT_TRUE(off || r.x == 4) << r.x << " " << w->TracePoint().column << "," << w->TracePoint().row;
  }
  EXPECT_EQ(SystemValue(kXc), 0.0);
  EXPECT_EQ(SystemValue(kZc), -1E24);
}

// The Text dialog takes 100 characters, a two-byte one counting once:
// 101 two-byte characters keep 200 bytes, 150 letters keep 100.
TEST_F(Graph3DModes, TheTextDialogTakesAHundredCharactersOfEitherWidth) {
  Graph3DWindow* w = Open();
  std::string twoByte;
  for (int i = 0; i < 101; ++i) twoByte += "\xEC\x41";
  std::size_t kept[2] = {};
  {
    DialogSteps steps({[&](Widget* d) {
      auto* dialog = static_cast<TextInputDialog*>(d);
      dialog->Field()->SetText(twoByte.c_str());
      kept[0] = std::strlen(dialog->Field()->Text());
      dialog->Field()->SetText(std::string(150, 'a').c_str());
      kept[1] = std::strlen(dialog->Field()->Text());
      Signal(d, gui_id::kCancel, gui_signal::kClicked);
    }});
    w->Command(3021);
  }
  EXPECT_EQ(kept[0], 200u);
  EXPECT_EQ(kept[1], 100u);
  EXPECT_EQ(w->Mode(), Graph3DWindow::kIdle);
}

TEST_F(Graph3DModes, TextFollowsThePointerAndLandsInThePicture) {
  Graph3DWindow* w = Open();
  {
    DialogSteps steps({[](Widget* d) {
      static_cast<TextInputDialog*>(d)->Field()->SetText("AB");
      Signal(d, gui_id::kOk, gui_signal::kClicked);
    }});
    w->Command(3021);
  }
  ASSERT_EQ(w->Mode(), Graph3DWindow::kTextTyped);
  EXPECT_EQ(Shown(w, 4), "Text");
  std::vector<std::uint8_t> before(w->Area().picture.main, w->Area().picture.main + kGraphPictureBytes);
  const Rect a = w->Area().client;
  const int x = a.left + 40;
  const int y = a.top + 30;
  GuiMessage press = GuiMessage::Point(GuiMessage::kPenDown, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  press.target = w;
  w->Message(press);
  EXPECT_EQ(w->Mode(), Graph3DWindow::kTextPlacing);
  // Moving shows the text on the screen only.
  EXPECT_EQ(std::memcmp(before.data(), w->Area().picture.main, before.size()), 0);
  GuiMessage release = GuiMessage::Point(GuiMessage::kPenUp, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
  release.target = w;
  w->Message(release);
  EXPECT_EQ(w->Mode(), Graph3DWindow::kIdle);
  // The same as the text drawn directly with its lower left at the pointer
  // (a short pane shows picture row 50 at the area's top).
  GraphPicture expected;
  std::memcpy(expected.main, before.data(), before.size());
  const int height = w->TextHeight("AB", GuiDefaultFont());
  const int shift = w->Area().tall ? 0 : 50;
  Graph3DDrawText(expected.main, 40, 30 + shift - height, "AB", GuiDefaultFont());
  EXPECT_NE(std::memcmp(before.data(), expected.main, before.size()), 0);
  EXPECT_EQ(std::memcmp(expected.main, w->Area().picture.main, before.size()), 0);
}

// A widget with the focus that offers a dragged text, as an edit line
// does while its selection is dragged.
class DragSource : public Widget {
 public:
  DragSource(const Rect& r, const char* text) : Widget(r, 0, 0), text_(text) {}
  std::uint16_t Message(GuiMessage& m) override {
    if (m.type == app_msg::kAskClip && m.Pointer<ClipHolder>() != nullptr) {
      m.Pointer<ClipHolder>()->Hold(new TextClipData(text_));
      return 0;
    }
    return Widget::Message(m);
  }

 private:
  const char* text_;
};

TEST_F(Graph3DModes, ADroppedExpressionIsDrawnAndRedrawn) {
  Graph3DWindow* w = Open();
  auto* source = new DragSource(home->client, "2*x");
  home->Add(source, 0);
  root->SetFocus(source);
  GuiMessage release = GuiMessage::Point(GuiMessage::kPenUp, 40, 100);
  release.target = w;
  w->Message(release);
  ASSERT_TRUE(w->Shown());
  EXPECT_EQ(w->EditText().substr(0, 2), "z=");
  EXPECT_EQ(w->Loaded().number, 0);
  // ReDraw recomputes the dropped expression, not the selected surface.
  const std::string shown = w->EditText();
  EXPECT_EQ(w->Command(3014), 0);
  EXPECT_EQ(w->EditText(), shown);
  // Cls goes back to the selected surface.
  EXPECT_EQ(w->Command(3101), 0);
  EXPECT_EQ(w->EditText(), "z1=x^2-y^2");
}

TEST_F(Graph3DModes, TextStaysInsideThePictureBounds) {
  GraphPicture p;
  Graph3DDrawText(p.main, 150, 170, "WWWW", GuiDefaultFont());
  Graph3DDrawText(p.main, -5000, -5000, "W", GuiDefaultFont());
  Graph3DDrawText(p.main, 1'000'000'000'000LL, 3, "W", GuiDefaultFont());
  for (int row = 0; row < kGraphPictureRows; ++row) {
    for (int column = 0; column < 160; ++column) {
      if (!p.Lit(column, row)) continue;
      EXPECT_GE(column, 150);
      EXPECT_LE(column, 155);
      EXPECT_GE(row, 170);
    }
  }
}

bool PictureNames(bool, char folder[9], char name[9]) {
  std::strcpy(folder, "main");
  std::strcpy(name, "Pic3");
  return true;
}

bool BadPictureNames(bool, char folder[9], char name[9]) {
  std::strcpy(folder, "main");
  std::strcpy(name, "Bad");
  return true;
}

TEST_F(Graph3DModes, PicturesAreStoredAndRecalledThroughTheCheckedReader) {
  Graph3DSetPictureNamer(PictureNames);
  Graph3DWindow* w = Open();
  w->Command(3087);
  std::uint8_t type = 0;
  std::uint8_t* data = nullptr;
  std::uint32_t size = 0;
  ASSERT_EQ(McsFindItem("main", "Pic3", &type, nullptr, &data, &size), 0);
  EXPECT_EQ(type, 77);
  EXPECT_EQ(size, 16u + 3540u);
  EXPECT_EQ(data[12] | data[13] | data[14] | data[15], 0);  // written 0
  std::vector<std::uint8_t> drawn(w->Area().picture.main, w->Area().picture.main + kGraphPictureBytes);
  w->Command(3054);  // View-z: another picture
  EXPECT_NE(std::memcmp(drawn.data(), w->Area().picture.main, drawn.size()), 0);
  w->Command(3088);
  // The recalled picture lies over the view-z one.
  for (std::size_t k = 0; k < drawn.size(); ++k) EXPECT_EQ(w->Area().picture.main[k] & drawn[k], drawn[k]) << k;

  // A picture claiming 160 x 1000 pixels in a 3,540-byte item: refused whole.
  std::vector<std::uint8_t> bad(16 + 3540, 0xFF);
  bad[0] = 0;
  bad[1] = 1;
  bad[2] = 160;
  bad[3] = 0;
  bad[4] = 1000 & 0xFF;
  bad[5] = 1000 >> 8;
  ASSERT_EQ(McsWriteItem("main", "Bad", 77, static_cast<std::uint32_t>(bad.size()), bad.data()), 0);
  Graph3DSetPictureNamer(BadPictureNames);
  w->Command(3054);
  std::vector<std::uint8_t> plain(w->Area().picture.main, w->Area().picture.main + kGraphPictureBytes);
  {
    DialogSteps steps({});
    w->Command(3088);
    EXPECT_EQ(steps.Closed(), 1);  // the error box
  }
  EXPECT_EQ(std::memcmp(plain.data(), w->Area().picture.main, plain.size()), 0);
  Graph3DSetPictureNamer(nullptr);
}

TEST_F(Graph3DModes, AxisNamesFollowSetupFlag29) {
  SysSetSetupFlag(28, 0);
  SysSetSetupFlag(29, 0);
  Graph3DWindow* w = Open();
  std::vector<std::uint8_t> plain(w->Area().picture.main, w->Area().picture.main + kGraphPictureBytes);
  SysSetSetupFlag(29, 1);
  w->Command(3014);
  std::vector<std::uint8_t> named(w->Area().picture.main, w->Area().picture.main + kGraphPictureBytes);
  // The names add pixels and take none away.
  bool added = false;
  for (std::size_t k = 0; k < plain.size(); ++k) {
    EXPECT_EQ(named[k] & plain[k], plain[k]);
    added = added || named[k] != plain[k];
  }
  EXPECT_TRUE(added);
  // Exactly the three letters at their positions.
  Graph3DNamePositions names;
  const Graph3DAngles angles = Graph3DMakeAngles(20, 70);
  names.at[0] = Graph3DProject(angles, 16, 2048, 0, 0);
  names.at[1] = Graph3DProject(angles, 16, 0, 2048, 0);
  names.at[2] = Graph3DProject(angles, 16, 0, 0, 2048);
  GraphPicture expected;
  std::memcpy(expected.main, plain.data(), plain.size());
  Graph3DDrawAxisNames(expected.main, names);
  EXPECT_EQ(std::memcmp(expected.main, named.data(), named.size()), 0);
}

TEST_F(Graph3DModes, ViewErrorsOfADrawLeaveAnEmptyWindow) {
  Graph3DWindow* w = Open();
  const struct {
    int slot;
    const char* value;
    int code;
  } rows[] = {{kG3XGrid, "51", 84}, {kG3Phi, "181", 48}, {kG3XMax, "-4", 81}};
  for (const auto& r : rows) {
    View3DRecord record{};
    Graph3DLoadViewWindow(record);
    const View3DRecord old = record;
    record.v[r.slot] = Real(r.value);
    Graph3DStoreViewWindow(record);
    DialogSteps steps({});
    EXPECT_EQ(w->Command(3101), r.code) << r.value;
    EXPECT_EQ(steps.Closed(), 1);
    EXPECT_FALSE(w->Shown());
    EXPECT_EQ(w->EditText(), "");
    Graph3DStoreViewWindow(old);
  }
  EXPECT_EQ(w->Command(3101), 0);
  EXPECT_TRUE(w->Shown());
  EXPECT_EQ(w->EditText(), "z1=x^2-y^2");
}

TEST_F(Graph3DModes, NothingSelectedGives49) {
  EXPECT_EQ(Graph3DStoreFunction(2, "x*y", 0, nullptr), 0);
  DialogSteps steps({});
  auto* w = static_cast<Graph3DWindow*>(AppOpenWindow(3101, nullptr, 1));
  ASSERT_NE(w, nullptr);
  Settle();
  EXPECT_FALSE(w->Shown());
  EXPECT_EQ(w->Command(3101), 49);
}

TEST_F(Graph3DModes, ProgramDrawReportsWithoutShowing) {
  EXPECT_EQ(Graph3DStoreFunction(2, "x+y", 0, nullptr), 0);
  {
    DialogSteps steps({});
    EXPECT_EQ(Graph3DDrawForProgram(), 49);
    EXPECT_EQ(steps.Closed(), 0);  // the program shows the error itself
  }
  EXPECT_EQ(Graph3DStoreFunction(2, "x+y", 1, nullptr), 0);
  EXPECT_EQ(Graph3DDrawForProgram(), 0);
  Graph3DWindow* w = nullptr;
  for (AppWorkWindow* pane : {main->MenuOwner(), main->MenuOwnerPartner()}) {
    if (auto* g = dynamic_cast<Graph3DWindow*>(pane)) w = g;
  }
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->Shown());
  EXPECT_EQ(w->EditText(), "z2=x+y");
}

TEST_F(Graph3DModes, ClearAllResetsTheViewAfterConfirmation) {
  Graph3DWindow* w = Open();
  View3DRecord record{};
  Graph3DLoadViewWindow(record);
  record.v[kG3XMin] = Real("-7");
  record.v[kG3Theta] = Real("45");
  Graph3DStoreViewWindow(record);
  {
    DialogSteps steps({[](Widget* d) { Signal(d, gui_id::kCancel, gui_signal::kClicked); }});
    w->Command(1914);
  }
  Graph3DLoadViewWindow(record);
  EXPECT_EQ(BcdToDouble(record.v[kG3XMin]), -7.0);
  EXPECT_TRUE(w->Shown());
  {
    DialogSteps steps({[](Widget* d) { Signal(d, gui_id::kOk, gui_signal::kClicked); }});
    w->Command(1914);
  }
  Graph3DLoadViewWindow(record);
  const double reset[10] = {-3, 3, 25, -3, 3, 25, -3, 3, 20, 70};
  for (int i = 0; i < 10; ++i) EXPECT_EQ(BcdToDouble(record.v[i]), reset[i]) << i;
  EXPECT_FALSE(w->Shown());
}

}  // namespace
