// The graph window's pointer and key modes: panning by drag, the zoom box,
// the sketch tools (Plot, Line, Text, Circle, Vertical, Horizontal,
// Distance) with the pointer readout of the status bar, their Enter Value
// dialogs, Tangent, Normal and Inverse, Modify and the Graph Controller.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal_math/bcd_exp_log.h"
#include "backup/apps/graph/mode_status_bar.h"
#include "backup/apps/graph/modify/graph_controller_dialog.h"
#include "backup/apps/graph/sketch/graph_sketch_dialogs.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/view/graph_slopes.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/framework/editing/edit_line.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/framework/ui/text_input_dialog.h"
#include "backup/framework/windows/app_main_window.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_marks.h"
#include "backup/widgets/draw/screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/text_mixin.h"

using namespace graphbcd;

namespace {

// Message texts go straight into prompts and string concatenations, so a missing one becomes an
// empty string instead of a null pointer.
const char* SketchText(int number) {
  const char* text = SysMessageText(number);
  return text != nullptr ? text : "";
}

constexpr int kSketchLastColumn = 155;
constexpr int kSketchLastRow = kGraphPictureRows - 1;
// The typed text: a 204-byte buffer, at most 100 characters of up to two
// bytes.
constexpr int kSketchTextBufferBytes = 204;
constexpr std::uint16_t kSketchTextCharacters = 100;
constexpr int kSketchKeyEnter = 13;
constexpr int kSketchKeyEsc = 27;

// The prompt and the first state of each tool.
struct SketchTool {
  int command;
  int prompt;
  int state;
};
// A command found here ends the running mode, shows the prompt and enters the state. Text is not
// in the table because it must ask for its string before it can wait for a press.
constexpr SketchTool kSketchTools[] = {
    {3012, 1180, kGraphModePanWait},      {3035, 115, kGraphModeBoxWait},       {3015, 700, kGraphModePlotWait},
    {3019, 698, kGraphModeLineWait},      {3025, 704, kGraphModeCircleWait},    {3027, 703, kGraphModeVerticalWait},
    {3028, 695, kGraphModeHorizontalWait}, {3073, 705, kGraphModeDistanceWait},
};

// The value dialog command of a tool waiting for its first press.
int SketchValueCommandOf(int state) {
  // Panning, the zoom box and Text have no value dialog and give 0, which sends their keys on to
  // the last branch of SketchKey, where Esc alone acts.
  switch (state) {
    case kGraphModeLineWait: return 3030;
    case kGraphModePlotWait: return 3029;
    case kGraphModeCircleWait: return 3031;
    case kGraphModeVerticalWait: return 3032;
    case kGraphModeHorizontalWait: return 3033;
    case kGraphModeDistanceWait: return 3034;
    default: return 0;
  }
}

// Keys that type a character (and so open a tool's value dialog).
bool SketchTypesCharacter(int key) {
  // Enter and Esc have their own meaning in the waiting states and must not open a dialog; the
  // other codes listed here, the two ranges, zero and negative keys are refused as well.
  if (key == 8 || key == 9 || key == 13 || key == 27 || key == 61) return false;
  if ((key >= 600 && key <= 616) || (key >= 650 && key <= 661)) return false;
  return key > 0;
}

// The states that a press moves on by one, into the state where the pointer is down. Line runs 9,
// press 10, release 11, press 12, release draws; Circle does the same from 18 and Distance from
// 32. The numbering is part of the logic: HandlePointer just increments the mode, so a renumbered
// state would break the chain. Pan and box are handled apart because they keep the press position.
bool SketchPressAdvances(int state) {
  switch (state) {
    case 9: case 11: case 14: case 16: case 18: case 20: case 23: case 26: case 32: case 34: return true;
    default: return false;
  }
}

// The glyph of a character code in a font's code ranges: its strip and
// first and last strip columns; false when the font has none.
bool SketchFindGlyph(const GuiFont* font, int code, const GuiFont** range, int* first, int* last) {
  // A font is a chain of code ranges; the first one that holds the code and has both its tables is
  // used.
  for (const GuiFont* f = font; f != nullptr; f = f->next) {
    if (code < f->firstCode || code > f->lastCode || f->columns == nullptr || f->strip == nullptr) continue;
    *range = f;
    *first = f->columns[code - f->firstCode];
    *last = f->columns[code - f->firstCode + 1] - 1;
    // A glyph without width counts as not found.
    return *last >= *first;
  }
  return false;
}

// Modify's view of the window's edit line.
class GraphWindowModifyLine : public GraphModifyLine {
 public:
  // The adapter keeps a reference to the window and is made on the stack for a single start or key
  // call, so it must not be kept beyond that call.
  explicit GraphWindowModifyLine(GraphWindow& window) : window_(window) {}
  std::string Text() const override { return window_.EditText(); }
  bool Selection(int* start, int* end) const override { return window_.EditSelection(start, end); }
  void SetText(const std::string& text, int start, int end) override { window_.SetEditSelection(text, start, end); }

 private:
  GraphWindow& window_;
};

}  // namespace

void GraphWindow::OnMenuOwnerLost() {
  AppWorkWindow::OnMenuOwnerLost();
  // What changes while another window is active shows on the next activation.
  McsTestChangedFor(kType);
  const int m = mode_;
  if ((m >= 10 && m <= 12) || (m >= 19 && m <= 21) || (m >= 33 && m <= 35)) EndMode(false);
}

// Null when the status bar is of another kind, so each user tests the result before calling it.
ModeStatusBar* GraphWindow::PointerBar() { return dynamic_cast<ModeStatusBar*>(StatusBar()); }

int GraphWindow::PictureColumn(int x) const { return x - area_->client.left; }

int GraphWindow::PictureRow(int y) const {
  // A short pane shows the picture from row kGraphHalfPaneFirstRow on, so its top screen line is
  // that row and not row 0. Whatever is drawn into the picture needs this shift, while the view's
  // own row numbers go without it.
  return y - area_->client.top + (area_->tall ? 0 : kGraphHalfPaneFirstRow);
}

// The left border column is outside while the right one is inside, and a short pane also gives up
// its bottom line.
bool GraphWindow::InsideArea(int x, int y) const {
  const Rect& a = area_->client;
  const int bottom = area_->tall ? a.bottom : a.bottom - 1;
  return x > a.left && x <= a.right && y >= a.top && y <= bottom;
}

// Lines, ellipses, crosses and text into the main picture (pen 1).
void GraphWindow::PictureLine(int c0, int r0, int c1, int r1) {
  // Integer line stepping: err tells which axis to advance, and both may move in one step. From
  // (0,0) to (3,1) it starts with err = 3 - 1 = 2 and sets (0,0), (1,0), (2,1), (3,1). The end
  // test follows the Set, so equal ends still give one pixel.
  GraphPicture& p = area_->picture;
  const int dx = std::abs(c1 - c0);
  const int dy = -std::abs(r1 - r0);
  const int sx = c0 < c1 ? 1 : -1;
  const int sy = r0 < r1 ? 1 : -1;
  int err = dx + dy;
  // The bound ends the loop for far-off ends: at most 4096 pixels are set, and a longer line stops
  // there.
  for (int guard = 0; guard < 4096; ++guard) {
    p.Set(p.main, c0, r0, true);
    if (c0 == c1 && r0 == r1) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      c0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      r0 += sy;
    }
  }
}

void GraphWindow::PictureEllipse(int c, int r, int rx, int ry) {
  GraphPicture& p = area_->picture;
  const auto plot = [&](int col, int row) {
    // Clipping is done per pixel, since the half-axes may reach 32767 and most of such an ellipse
    // lies outside the picture.
    if (col >= 0 && col <= kSketchLastColumn && row >= 0 && row <= kSketchLastRow) p.Set(p.main, col, row, true);
  };
  rx = std::abs(rx);
  ry = std::abs(ry);
  // Both walks, so that steep and flat parts stay connected.
  for (int dx = -rx; dx <= rx; ++dx) {
    // A zero half-axis would divide by zero; with t = 0 the ellipse becomes a straight line of the
    // other axis's length, which the second walk fills in.
    const double t = rx == 0 ? 0.0 : static_cast<double>(dx) / rx;
    // With rx = 5 and ry = 10, dx = 3 gives t = 0.6, a root of 0.8 and so the rows r - 8 and r +
    // 8. The max keeps rounding from putting a negative number under the root.
    const int dy = static_cast<int>(std::lround(ry * std::sqrt(std::max(0.0, 1.0 - t * t))));
    plot(c + dx, r + dy);
    plot(c + dx, r - dy);
  }
  for (int dy = -ry; dy <= ry; ++dy) {
    const double t = ry == 0 ? 0.0 : static_cast<double>(dy) / ry;
    const int dx = static_cast<int>(std::lround(rx * std::sqrt(std::max(0.0, 1.0 - t * t))));
    plot(c + dx, r + dy);
    plot(c - dx, r + dy);
  }
}

void GraphWindow::PictureCross(int c, int r) {
  PictureLine(c - 2, r, c + 2, r);
  PictureLine(c, r - 2, c, r + 2);
}

// The text in font 6 with its bottom-left corner at (c, bottom): its top
// row is the font's height above that row, so the text sits on it.
void GraphWindow::PictureText(int c, int bottom, const std::string& text) {
  const GuiFont* font = GuiGetFont(6);
  if (font == nullptr) return;
  GraphPicture& p = area_->picture;
  const int top = bottom - font->lineHeight;
  int x = c;
  for (std::size_t i = 0; i < text.size(); ++i) {
    int code = static_cast<unsigned char>(text[i]);
    // Lead bytes 0xEC to 0xEE join the next byte into one two-byte code. A lead byte that ends the
    // text has no partner and is looked up alone.
    if (code >= 0xEC && code <= 0xEE && i + 1 < text.size()) code = (code << 8) | static_cast<unsigned char>(text[++i]);
    const GuiFont* range = nullptr;
    int first = 0;
    int last = -1;
    // A character without a glyph is left out and takes no width, so the next one closes up.
    if (!SketchFindGlyph(font, code, &range, &first, &last)) continue;
    for (int row = 0; row < range->lineHeight; ++row) {
      // The strip holds one bit per column, the leftmost in the top bit: column 10 is byte 1, mask
      // 0x20. Height and row size come from the range that holds the glyph, which need not be the
      // first in the chain.
      const std::uint8_t* bits = range->strip + row * range->rowBytes;
      for (int col = first; col <= last; ++col) {
        if ((bits[col / 8] & (0x80 >> (col % 8))) != 0) p.Set(p.main, x + col - first, top + row, true);
      }
    }
    x += last - first + 1;
  }
}

BcdReal GraphWindow::SketchRadius(int cx, int cy, int x, int y) const {
  // Pixel distances are scaled by the size of a dot on each axis before they are combined, as the
  // two scales can differ. With both dots 0.1, a point 30 columns and 40 rows away gives 3 and 4,
  // so a radius of 5. Being differences, the screen positions need no shift to the area's corner,
  // and squaring makes the direction of y irrelevant.
  const ViewWindowRecord& v = view_->View();
  const BcdReal dx = Mul(Int(x - cx), v.v[kViewXDot]);
  const BcdReal dy = Mul(Int(y - cy), v.v[kViewYDot]);
  BcdReal r = graphbcd::Add(Mul(dx, dx), Mul(dy, dy));
  BcdSqrt(r);
  return r;
}

void GraphWindow::RadiusPixels(const BcdReal& r, int* rx, int* ry) const {
  // The way back from SketchRadius, with one half-axis for each scale: radius 5 with dots of 0.1
  // and 0.2 gives 50 columns and 25 rows, which is why a circle is drawn as an ellipse.
  const ViewWindowRecord& v = view_->View();
  // Truncated; a radius too large for the type covers the whole picture.
  std::int32_t a = 32767;
  std::int32_t b = 32767;
  BcdToInt32(Div(r, v.v[kViewXDot]), a);
  BcdToInt32(Div(r, v.v[kViewYDot]), b);
  *rx = std::min<std::int32_t>(a, 32767);
  *ry = std::min<std::int32_t>(b, 32767);
}

// ---- commands ----

bool GraphWindow::SketchCommand(int id, const GuiMessage* message) {
  for (const SketchTool& tool : kSketchTools) {
    if (tool.command != id) continue;
    // The old mode is ended before the prompt and the new state are set, as they would otherwise
    // be undone by it. If ending fails, the error is shown and the tool does not start, yet the id
    // counts as handled.
    if (const int code = EndMode(false); code != 0) {
      ShowError(code);
      return true;
    }
    ShowPrompt(SketchText(tool.prompt));
    mode_ = tool.state;
    return true;
  }
  switch (id) {
    case 3021: {
      if (const int code = EndMode(false); code != 0) {
        ShowError(code);
        return true;
      }
      char buffer[kSketchTextBufferBytes] = {};
      auto* dialog = new TextInputDialog(SketchText(893), SketchText(893), buffer, kSketchTextBufferBytes - 1, 0,
                                         kSketchTextCharacters);
      GuiGetRoot()->Add(dialog, 1);
      // The former mode is already over at this point, so Cancel leaves the window without a tool
      // and the earlier text as it was.
      if (dialog->RunModalAndDestroy() != gui_id::kOk) return true;
      // Kept in a member because the text is drawn again with every pointer move in state 17 and
      // once more at the release.
      sketchText_ = buffer;
      ShowPrompt(SketchText(150));
      mode_ = kGraphModeTextWait;
      return true;
    }
    case 3022:
    case 3023:
      StartSketchLine(id);
      return true;
    case 3024:
      StartInverse();
      return true;
    case 3007:
      StartModify(false);
      return true;
    case 3089:
      StartModify(true);
      return true;
    case 3029: case 3030: case 3031: case 3032: case 3033: case 3034: {
      // SketchKey puts the typed character into the first two payload bytes, so that it becomes
      // the first input of the dialog. Without a message the key is 0.
      std::uint16_t key = 0;
      if (message != nullptr) std::memcpy(&key, message->payload, sizeof key);
      SketchValueCommand(id, key);
      return true;
    }
    default:
      return false;
  }
}

void GraphWindow::StartSketchLine(int command) {
  EndMode(false);
  // The trace starts on the first item that is neither a statistics graph nor a set of points.
  // When there is none, the command ends here with the old mode closed and no message.
  int item = -1;
  for (int i = 0; i < view_->ItemCount() && item < 0; ++i) {
    const std::uint32_t f = view_->Item(i).flags;
    if ((f & (kItemOwnsStat | kItemPoints)) == 0) item = i;
  }
  if (item < 0) return;
  point_ = GraphSolveState{};
  point_.command = command;
  // The cleared record has waiting at 0, which SketchKey takes as the first Enter still to come.
  sketch_ = GraphSketchRecord{};
  mode_ = kGraphModeAnalysis;
  if (const int code = TraceStart(item); code != 0) {
    ShowError(code);
    EndMode(false);
    return;
  }
  ShowPrompt(SketchText(command == 3022 ? 702 : 699));
  ShowPoint();
}

void GraphWindow::StartInverse() {
  EndMode(false);
  point_ = GraphSolveState{};
  point_.command = 3024;
  sketch_ = GraphSketchRecord{};
  mode_ = kGraphModeChoosing;
  const int started = selection_.Start(*view_, 3024);
  // A negative result is an error code with its sign turned. 1 ends the mode, 0 leaves a choice to
  // be made with the keys that SketchKey passes to the selection, and any other value means the
  // graph is settled and can be inverted at once.
  if (started < 0) {
    ShowError(-started);
    EndMode(false);
    return;
  }
  if (started == 1) {
    EndMode(false);
    return;
  }
  if (started == 0) {
    ShowChoice();
    return;
  }
  RunInverse();
}

// Runs once when the graph is chosen and again at Enter if the first run left the record waiting.
// The mode stays kGraphModeChoosing in between, and sketch_ carries the progress, so it must not
// be cleared between the two runs.
void GraphWindow::RunInverse() {
  selection_.Fill(point_);
  const int code = GraphSketchInverse(*view_, point_.item, sketch_);
  if (code != 0) {
    programDrawId_ = 0;
    view_->RedrawBackground();
  }
  if (code == 0 && sketch_.waiting != 0) {
    area_->HideCursor();
    ShowPrompt(SketchText(697));
    area_->DrawPicture();
    return;
  }
  // The equation is read before the mode ends and written back afterwards, so it stays in the edit
  // line whatever EndMode does there.
  const std::string equation = EditText();
  EndMode(false);
  SetEditLine(equation);
}

void GraphWindow::ShowControllerReadouts() {
  ShowReadouts(true);
  readoutX_->SetPrefixAndValue((modify_.names[0] + "=").c_str(), modify_.values[0], 0);
  readoutY_->SetPrefixAndValue((modify_.names[1] + "=").c_str(), modify_.values[1], 0);
  area_->DrawPicture();
}

void GraphWindow::StartModify(bool controller) {
  if (controller) {
    const int answer = GraphRunControllerDialog();
    // The running mode is untouched while the dialog is open. Cancel ends it with a redraw, any
    // other answer except Start returns with the mode as it was.
    if (answer == gui_id::kCancel) {
      EndMode(true);
      return;
    }
    if (answer != kControllerDialogStart) return;
  }
  EndMode(false);
  modify_ = GraphModifyState{};
  int result = 0;
  if (controller) {
    mode_ = kGraphModeController;
    // Set after modify_ has been replaced, which would wipe it, and before the start call that is
    // handed the state. The callback captures this window and is stored in the window's own
    // member.
    modify_.stepped = [this] { ShowControllerReadouts(); };
    result = GraphControllerStart(*view_, modify_);
  } else {
    mode_ = kGraphModeModify;
    GraphWindowModifyLine line(*this);
    result = GraphModifyStart(*view_, line, modify_);
  }
  if (result == 0) {
    ShowPrompt(SketchText(751));
    area_->DrawPicture();
    // Only Modify gives the focus to the edit line, where the number to be stepped is selected;
    // the controller shows its values in the readout boxes.
    if (!controller) GuiGetRoot()->SetFocus(editLine_);
    return;
  }
  if (result == 3) {
    programDrawId_ = 0;
    view_->RedrawBackground();
  }
  // Every result but 0 comes here and ends the mode that was set before the start. The picture is
  // redrawn on this path for the controller alone.
  EndMode(controller);
}

// ---- Enter Value ----

void GraphWindow::SketchValueCommand(int id, int key) {
  // The dialogs write through pointers into this array, which outlives them. Its meaning depends
  // on the command: x and y for a point, two pairs for Line and Distance, centre and radius for a
  // circle, and a single x or y in the first place for Vertical and Horizontal.
  BcdReal v[4]{};
  int answer = 0;
  Widget* dialog = nullptr;
  switch (id) {
    case 3029:
      dialog = new SeqTableInputDialog(SketchText(86), SketchText(157), &v[0], SketchText(158), &v[1], false, false, key);
      break;
    case 3030:
    case 3034:
      dialog = new TwoPointValueDialog(&v[0], &v[1], &v[2], &v[3], key);
      break;
    case 3031:
      dialog = new CircleValueDialog(&v[0], &v[1], &v[2], key);
      break;
    case 3032:
      dialog = new SeqTableInputDialog(SketchText(86), SketchText(157), &v[0], key);
      break;
    default:
      dialog = new SeqTableInputDialog(SketchText(86), SketchText(158), &v[0], key);
      break;
  }
  GuiGetRoot()->Add(dialog, 1);
  answer = static_cast<Window*>(dialog)->RunModalAndDestroy();
  if (answer != gui_id::kOk) return;
  // The mode ends only after OK, so a cancelled dialog leaves the tool waiting for a press or for
  // another typed value.
  EndMode(false);
  int result = 0;
  switch (id) {
    case 3029: result = SketchPointByValues(v[0], v[1], true); break;
    case 3030: result = SketchLineByValues(v[0], v[1], v[2], v[3], true); break;
    case 3031: result = SketchCircleByValues(v[0], v[1], v[2], true); break;
    case 3032: result = SketchVerticalByValues(v[0], true); break;
    case 3033: result = SketchHorizontalByValues(v[0], true); break;
    default: result = SketchDistanceByValues(v[0], v[1], v[2], v[3]); break;
  }
  if (result != 0) AppShowError(result, 0);
  if (id == 3034) ShowPrompt(SketchText(705));
}

// An element drawn from values waits for Enter to show its equation.
void GraphWindow::SketchWaitForEnter(int prompt, int state, const GraphSketchRecord& record) {
  ShowPrompt(SketchText(prompt));
  sketch_ = record;
  // Marks the record as holding graph coordinates. The records that SketchFollowUp fills after a
  // drag hold columns and rows instead and leave this mark cleared.
  sketch_.values = 1;
  mode_ = state;
}

int GraphWindow::SketchPointByValues(const BcdReal& x, const BcdReal& y, bool report) {
  int column = 0;
  int row = 0;
  if (view_->XToColumn(x, &column) != 0 || view_->YToRow(y, &row) != 0) return report ? 8 : 0;
  // YToRow counts from the top of the visible area, so on a short pane the hidden rows above it
  // are added before the pixel is set.
  const int pictureRow = row + (area_->tall ? 0 : kGraphHalfPaneFirstRow);
  area_->picture.Set(area_->picture.main, column, pictureRow, true);
  area_->DrawPicture();
  return 0;
}

int GraphWindow::SketchVerticalByValues(const BcdReal& x, bool report) {
  int column = 0;
  if (view_->XToColumn(x, &column) != 0) return report ? 8 : 0;
  // The line spans all rows of the picture, including those a short pane does not show, so it
  // needs no shift.
  PictureLine(column, 0, column, kSketchLastRow);
  area_->DrawPicture();
  // Setting 1 writes the equation at once, 2 keeps the value and waits for Enter, and with any
  // other value the drawing is all that happens. Line, Circle and Horizontal follow the same
  // scheme.
  const int setting = GraphSketchEquationSetting();
  if (setting == 1) GraphVerticalEquation(*view_, x);
  if (setting == 2) {
    GraphSketchRecord r;
    r.x = x;
    SketchWaitForEnter(703, kGraphModeVerticalWaitEnter, r);
  }
  return 0;
}

int GraphWindow::SketchHorizontalByValues(const BcdReal& y, bool report) {
  int row = 0;
  if (view_->YToRow(y, &row) != 0) return report ? 8 : 0;
  if (!area_->tall) row += kGraphHalfPaneFirstRow;
  PictureLine(0, row, kSketchLastColumn, row);
  area_->DrawPicture();
  const int setting = GraphSketchEquationSetting();
  if (setting == 1) GraphHorizontalEquation(*view_, y);
  if (setting == 2) {
    GraphSketchRecord r;
    r.y = y;
    SketchWaitForEnter(695, kGraphModeHorizontalWaitEnter, r);
  }
  return 0;
}

int GraphWindow::SketchLineByValues(const BcdReal& x1, const BcdReal& y1, const BcdReal& x2, const BcdReal& y2,
                                    bool report) {
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  // All four conversions must succeed before a pixel is set: a line with one end off the screen is
  // refused as a whole and not clipped.
  if (view_->XToColumn(x1, &c1) != 0 || view_->YToRow(y1, &r1) != 0 || view_->XToColumn(x2, &c2) != 0 ||
      view_->YToRow(y2, &r2) != 0) {
    return report ? 8 : 0;
  }
  const int shift = area_->tall ? 0 : kGraphHalfPaneFirstRow;
  PictureLine(c1, r1 + shift, c2, r2 + shift);
  area_->DrawPicture();
  const int setting = GraphSketchEquationSetting();
  if (setting == 1) GraphLineEquation(*view_, x1, y1, x2, y2);
  if (setting == 2) {
    GraphSketchRecord r;
    r.x = x1;
    r.y = y1;
    r.x2 = x2;
    r.y2 = y2;
    SketchWaitForEnter(698, kGraphModeLineWaitEnter, r);
  }
  return 0;
}

int GraphWindow::SketchDistanceByValues(const BcdReal& x1, const BcdReal& y1, const BcdReal& x2, const BcdReal& y2) {
  int c1 = 0, r1 = 0, c2 = 0, r2 = 0;
  if (view_->XToColumn(x1, &c1) != 0 || view_->YToRow(y1, &r1) != 0 || view_->XToColumn(x2, &c2) != 0 ||
      view_->YToRow(y2, &r2) != 0) {
    // Distance has no report switch, so a point off the screen gives 8 to every caller. Its result
    // is also written whatever the equation setting says, as the distance is the purpose of the
    // tool.
    return 8;
  }
  const int shift = area_->tall ? 0 : kGraphHalfPaneFirstRow;
  PictureCross(c1, r1 + shift);
  PictureCross(c2, r2 + shift);
  area_->DrawPicture();
  GraphDistanceEquation(*view_, x1, y1, x2, y2);
  return 0;
}

int GraphWindow::SketchCircleByValues(const BcdReal& x, const BcdReal& y, const BcdReal& r, bool report) {
  int column = 0;
  int row = 0;
  // Only the centre has to be on the screen. The rim may leave it, since PictureEllipse drops the
  // pixels outside.
  if (view_->XToColumn(x, &column) != 0 || view_->YToRow(y, &row) != 0 || !Positive(r)) return report ? 8 : 0;
  if (!area_->tall) row += kGraphHalfPaneFirstRow;
  int rx = 0;
  int ry = 0;
  RadiusPixels(r, &rx, &ry);
  PictureEllipse(column, row, rx, ry);
  area_->DrawPicture();
  const int setting = GraphSketchEquationSetting();
  if (setting == 1) GraphCircleEquation(*view_, x, y, r);
  if (setting == 2) {
    GraphSketchRecord record;
    record.x = x;
    record.y = y;
    record.radius = r;
    SketchWaitForEnter(704, kGraphModeCircleWaitEnter, record);
  }
  return 0;
}

// ---- pointer ----

void GraphWindow::HandlePointer(const GuiMessage& message) {
  const int x = message.X();
  const int y = message.Y();
  ModeStatusBar* bar = PointerBar();
  if (message.type == GuiMessage::kPenDown) {
    if (mode_ == kGraphModeIdle) {
      if (bar != nullptr) bar->BeginPointerReadout();
    } else if (mode_ == kGraphModePanWait || mode_ == kGraphModeBoxWait) {
      // Pan and box measure from the press, so the position is kept here. The other tools take
      // their points at the release, which lets the user correct a point while the pointer is
      // down.
      startX_ = x;
      startY_ = y;
      ++mode_;
      if (bar != nullptr) bar->BeginPointerReadout();
    } else if (SketchPressAdvances(mode_)) {
      ++mode_;
      if (bar != nullptr) bar->BeginPointerReadout();
    } else {
      // Modes that wait for no press, such as those waiting for Enter, ignore it and keep their
      // state.
      return;
    }
    // The press is handled as a first move, so band and readout appear before the pointer has
    // moved.
    SketchMove(x, y);
    return;
  }
  if (message.type == GuiMessage::kPenMove) {
    SketchMove(x, y);
    return;
  }
  if (message.type == GuiMessage::kPenUp) SketchRelease(x, y);
}

// The rubber band over the picture on the screen (inverting, so that the
// picture's own pixels stay visible), then the readout.
void GraphWindow::SketchMove(int x, int y) {
  // The states listed are those with the pointer down, plus idle, which updates the readout and
  // draws nothing. Moves in any other state are dropped.
  const int state = mode_;
  const bool drawn = state == 0 || state == 2 || state == 4 || state == 10 || state == 12 || state == 15 ||
                     state == 17 || state == 19 || state == 21 || state == 24 || state == 27 || state == 33 ||
                     state == 35;
  if (!drawn) return;
  if (state == kGraphModePanDrag) {
    secondX_ = x;
    secondY_ = y;
    // The pictures shown moved by the drag.
    GraphPicture moved;
    const GraphPicture& p = area_->picture;
    const int dx = secondX_ - startX_;
    const int dy = secondY_ - startY_;
    for (int r = 0; r < kGraphPictureRows; ++r) {
      for (int c = 0; c <= kSketchLastColumn; ++c) {
        // Each pixel is fetched from where it lay before the drag: moved 10 columns to the right,
        // column 30 shows what column 20 holds. The strip uncovered at the edge stays empty.
        if (p.Lit(c - dx, r - dy)) moved.Set(moved.main, c, r, true);
      }
    }
    // The moved copy is put in place just for this drawing and swapped out again. The next move
    // must start from the unshifted picture, or the offsets would add up.
    std::swap(area_->picture, moved);
    area_->DrawPicture();
    std::swap(area_->picture, moved);
  } else if (state != 0) {
    // Drawing the stored picture wipes the band of the previous move; the new band goes only to
    // the screen, so the stored picture is unchanged until the release.
    area_->DrawPicture();
    GraphPicture band;
    const auto line = [&](int x0, int y0, int x1, int y1) {
      // PictureLine always draws into the area's picture, so an empty one takes its place for the
      // call. The pixels are then collected in band and the real picture is put back; leaving out
      // the last step would lose the drawing.
      GraphPicture saved = area_->picture;
      area_->picture = GraphPicture{};
      PictureLine(PictureColumn(x0), PictureRow(y0), PictureColumn(x1), PictureRow(y1));
      for (int i = 0; i < kGraphPictureBytes; ++i) band.main[i] |= area_->picture.main[i];
      area_->picture = saved;
    };
    const Rect& a = area_->client;
    switch (state) {
      case 4:
        line(startX_, startY_, x, startY_);
        line(x, startY_, x, y);
        line(x, y, startX_, y);
        line(startX_, y, startX_, startY_);
        break;
      case 12:
        line(startX_, startY_, x, y);
        break;
      case 17: {
        GraphPicture saved = area_->picture;
        area_->picture = GraphPicture{};
        PictureText(PictureColumn(x), PictureRow(y), sketchText_);
        band = area_->picture;
        area_->picture = saved;
        break;
      }
      case 21: {
        // Found in the same way as at the release, so the ellipse finally drawn matches the band.
        // The cross at the centre is part of the band only.
        int rx = 0;
        int ry = 0;
        RadiusPixels(SketchRadius(startX_, startY_, x, y), &rx, &ry);
        GraphPicture saved = area_->picture;
        area_->picture = GraphPicture{};
        PictureEllipse(PictureColumn(startX_), PictureRow(startY_), rx, ry);
        PictureCross(PictureColumn(startX_), PictureRow(startY_));
        band = area_->picture;
        area_->picture = saved;
        break;
      }
      case 24:
        // The short bar marks the pointer's height on a line that runs the whole way down;
        // Horizontal does the same with the axes exchanged.
        line(x - 2, y, x + 2, y);
        line(x, a.top, x, a.bottom);
        break;
      case 27:
        line(a.left, y, a.right, y);
        line(x, y - 2, x, y + 2);
        break;
      default:
        // States 10, 15, 19, 33 and 35 place a single point and show a small cross at the pointer.
        line(x - 2, y, x + 2, y);
        line(x, y - 2, x, y + 2);
        break;
    }
    for (int r = 0; r < kGraphPictureRows; ++r) {
      for (int c = 0; c <= kSketchLastColumn; ++c) {
        // Each band pixel gets the opposite of the picture's pixel, so the band can be seen on lit
        // parts as well.
        if (band.Lit(c, r)) area_->PlotPixelDirect(c, r, !area_->picture.Lit(c, r));
      }
    }
  }
  if (ModeStatusBar* bar = PointerBar()) bar->ShowPointer(x, y, *area_, area_->tall, *view_);
}

void GraphWindow::SketchRelease(int x, int y) {
  // A release outside the area changes nothing: the state stays as it was, moves go on drawing the
  // band, and a later release inside completes the step.
  if (!InsideArea(x, y)) return;
  ModeStatusBar* bar = PointerBar();
  const int state = mode_;
  const Rect& a = area_->client;
  switch (state) {
    case kGraphModeIdle:
      if (bar != nullptr) bar->EndPointerReadout();
      return;
    case kGraphModePanDrag:
    case kGraphModeBoxDrag: {
      // The view moves against the drag horizontally: 10 columns to the right are passed as -10,
      // while 10 rows down are passed as 10. The box corners are given relative to the area's
      // corner.
      const int failed = state == kGraphModePanDrag
                             ? view_->ScrollView(startX_ - x, y - startY_, true)
                             : view_->ZoomBox(startX_ - a.left, startY_ - a.top, x - a.left, y - a.top);
      if (failed != 0) {
        programDrawId_ = 0;
        view_->RedrawBackground();
      }
      EndMode(false);
      if (bar != nullptr) bar->EndPointerReadout();
      return;
    }
    case 10:
    case 19:
      // The first point of Line or Circle is fixed here. The state goes on to 11 or 20, where the
      // next press starts the second point, and nothing enters the picture yet.
      startX_ = x;
      startY_ = y;
      mode_ = state + 1;
      return;
    case 12: case 15: case 17: case 21: case 24: case 27: case 33: case 35:
      break;
    default:
      return;
  }
  const int c = PictureColumn(x);
  const int r = PictureRow(y);
  switch (state) {
    case 12:
      PictureLine(PictureColumn(startX_), PictureRow(startY_), c, r);
      break;
    case 15:
      startX_ = x;
      startY_ = y;
      // A line from a point to itself sets exactly one pixel.
      PictureLine(c, r, c, r);
      break;
    case 17:
      PictureText(c, r, sketchText_);
      break;
    case 21: {
      int rx = 0;
      int ry = 0;
      RadiusPixels(SketchRadius(startX_, startY_, x, y), &rx, &ry);
      PictureEllipse(PictureColumn(startX_), PictureRow(startY_), rx, ry);
      break;
    }
    case 24:
      PictureLine(c, 0, c, kSketchLastRow);
      break;
    case 27:
      PictureLine(0, r, kSketchLastColumn, r);
      break;
    case 33:
      // The first point of Distance is kept for the measurement in state 35, and its cross goes
      // into the picture at once.
      startX_ = x;
      startY_ = y;
      PictureCross(c, r);
      break;
    default:
      PictureCross(c, r);
      break;
  }
  area_->DrawPicture();
  SketchFollowUp(state, x, y);
}

// What a finished element does by setup flag 26.
void GraphWindow::SketchFollowUp(int state, int x, int y) {
  const Rect& a = area_->client;
  const int setting = GraphSketchEquationSetting();
  // These are relative to the visible area, the form the view's equation functions take.
  // PictureRow would be wrong here, as it adds the hidden rows of a short pane.
  const int sc = startX_ - a.left;
  const int sr = startY_ - a.top;
  const int pc = x - a.left;
  const int pr = y - a.top;
  ModeStatusBar* bar = PointerBar();
  if (state == 33) {
    if (bar != nullptr) bar->EndPointerReadout();
    // Not finished yet: state 34 waits for the press that begins the second point.
    mode_ = 34;
    return;
  }
  if (state == 35) {
    if (bar != nullptr) bar->EndPointerReadout();
    // The mode is set directly, without EndMode, before the distance is written.
    mode_ = kGraphModeIdle;
    GraphDistanceEquationAt(*view_, sc, sr, pc, pr);
    return;
  }
  // A point and a text have no equation, so the setting is not looked at.
  if (state == 15 || state == 17) {
    EndMode(true);
    return;
  }
  BcdReal radius{};
  if (state == 21) radius = SketchRadius(startX_, startY_, x, y);
  if (setting == 1) {
    switch (state) {
      case 12: GraphLineEquationAt(*view_, sc, sr, pc, pr); break;
      case 21: GraphCircleEquationAt(*view_, sc, sr, radius); break;
      case 24: GraphVerticalEquationAt(*view_, pc); break;
      default: GraphHorizontalEquationAt(*view_, pr); break;
    }
    const std::string equation = EditText();
    EndMode(true);
    SetEditLine(equation);
    return;
  }
  EndMode(true);
  if (setting != 2) return;
  // Filled after EndMode, together with the new mode, so that ending the drag cannot undo either.
  // Positions are kept as columns and rows; the circle's radius alone is already in graph units.
  sketch_ = GraphSketchRecord{};
  int prompt = 0;
  switch (state) {
    case 12:
      prompt = 698;
      sketch_.column = sc;
      sketch_.row = sr;
      sketch_.column2 = pc;
      sketch_.row2 = pr;
      mode_ = kGraphModeLineWaitEnter;
      break;
    case 21:
      prompt = 704;
      sketch_.column = sc;
      sketch_.row = sr;
      sketch_.radius = radius;
      mode_ = kGraphModeCircleWaitEnter;
      break;
    case 24:
      prompt = 703;
      // Vertical and Horizontal never set the start position, so their record takes the place of
      // the release.
      sketch_.column = pc;
      mode_ = kGraphModeVerticalWaitEnter;
      break;
    default:
      prompt = 695;
      sketch_.row = pr;
      mode_ = kGraphModeHorizontalWaitEnter;
      break;
  }
  ShowPrompt(SketchText(prompt));
}

// ---- keys ----

bool GraphWindow::SketchKey(int key) {
  // The result tells the caller whether the key was used up. False hands it back, as with the
  // trace keys of Tangent and Normal before the first Enter.
  const int state = mode_;
  const bool sketchLine = state == kGraphModeAnalysis && (point_.command == 3022 || point_.command == 3023);
  if (sketchLine) {
    if (key == kSketchKeyEsc) {
      EndMode(true);
      return true;
    }
    if (key != kSketchKeyEnter) return sketch_.waiting != 0;  // the trace keys wait for the second Enter
    // The slope is worked out at the first Enter and kept in the record. The second Enter skips
    // this block and uses the stored values for the same point.
    if (sketch_.waiting == 0) {
      GraphSlopes slopes;
      const GraphPlotItem& item = view_->Item(point_.item);
      int code = 0;
      // The point is given by the variable the graph runs on: x for y= graphs, y for x= graphs,
      // and t for parametric and polar ones.
      if ((item.flags & kItemY) != 0) {
        code = GraphSlopeFromPoint(item, point_.x, point_.member, &slopes);
      } else if ((item.flags & kItemX) != 0) {
        code = GraphSlopeFromPoint(item, point_.y, point_.member, &slopes);
      } else if (item.IsParametric()) {
        code = GraphSlopeParametric(item, point_.t, point_.member, view_->AngleUnit(), &slopes);
      } else {
        code = GraphSlopePolar(item, point_.t, point_.member, view_->AngleUnit(), &slopes);
      }
      if (code != 0) {
        ShowError(code);
        EndMode(true);
        return true;
      }
      sketch_.dydx = slopes.dydx;
      sketch_.dxdy = slopes.dxdy;
      sketch_.dydxValue = slopes.dydxValue;
      sketch_.dydxError = slopes.dydxError;
    }
    // Called at both Enters with the same record, which tells it how far the drawing has come. On
    // failure the drawing to repeat is forgotten and the background drawn before the mode ends.
    const int result = GraphSketchLine(*view_, point_.command, point_.x, point_.y, sketch_.dydx, sketch_.dxdy,
                                       sketch_.dydxValue, sketch_.dydxError, sketch_, point_.item);
    if (result != 0) {
      programDrawId_ = 0;
      view_->RedrawBackground();
      EndMode(false);
      return true;
    }
    ShowPoint();
    return true;
  }
  if (state == kGraphModeChoosing && point_.command == 3024) {
    // Between the two steps of Inverse only Esc and Enter act. Other keys are used up here, so
    // that they cannot change the chosen graph.
    if (sketch_.waiting != 0) {
      if (key == kSketchKeyEsc) {
        SetEditLine("");
        EndMode(true);
      } else if (key == kSketchKeyEnter) {
        RunInverse();
      }
      return true;
    }
    // 2 leaves the selection and 5 takes the graph shown; after any other result the choice is
    // shown again.
    const int chosen = selection_.Key(key);
    if (chosen == 2) {
      EndMode(true);
    } else if (chosen == 5) {
      RunInverse();
    } else {
      ShowChoice();
    }
    return true;
  }
  if (state == kGraphModeConics) {
    // The conics graph window takes the keys of its analyses before this
    // handler; a plain graph window has no conic to analyse.
    EndMode(true);
    return true;
  }
  if (state == kGraphModeController || state == kGraphModeModify) {
    GraphWindowModifyLine line(*this);
    const int result = state == kGraphModeController ? GraphControllerKey(*view_, modify_, key)
                                                      : GraphModifyKey(*view_, line, modify_, key);
    // 3 ends the mode and leaves just the background, 2 ends it with a normal redraw, and any
    // other result keeps the mode running.
    if (result == 3) {
      programDrawId_ = 0;
      EndMode(false);
      view_->RedrawBackground();
    } else if (result == 2) {
      EndMode(true);
    } else if (state == kGraphModeModify && key == kSketchKeyEnter) {
      // The stepping keys come to the window through the area. The line
      // drops its selection when it loses the focus, yet the number
      // selected there is the one the keys step: it is selected again.
      int start = 0;
      int end = 0;
      // Read before the focus moves, since the move drops the selection.
      const bool selected = EditSelection(&start, &end);
      GuiGetRoot()->SetFocus(area_);
      const std::string text = EditText();
      // Offsets beyond the end of the text are not used; the cursor then goes to the end with
      // nothing selected.
      if (selected && end <= static_cast<int>(text.size())) {
        SetEditSelection(text, start, end);
      } else {
        SetEditSelection(text, static_cast<int>(text.size()), static_cast<int>(text.size()));
      }
    }
    return true;
  }
  if (const int command = SketchValueCommandOf(state); command != 0) {
    if (key == kSketchKeyEsc) {
      SetEditLine("");
      EndMode(true);
    } else if (SketchTypesCharacter(key)) {
      // The same form as a click signal: command 3030 gives type 3030 x 16 + 136 = 48616. The
      // dialog is therefore opened by SketchCommand when the message is taken, not from within
      // this key handler.
      GuiMessage m(static_cast<std::uint16_t>(command * 16 + 136), this);
      m.code = static_cast<std::uint16_t>(command);
      const auto typed = static_cast<std::uint16_t>(key);
      // Written as two bytes because SketchCommand reads two bytes back; the sizes must stay
      // equal.
      std::memcpy(m.payload, &typed, sizeof typed);
      // Ahead of keys already queued: they were typed after this one and
      // belong in the dialog it opens, not in a second dialog of their own.
      GuiGetMessageQueue()->PushFront(m);
    }
    return true;
  }
  if (state == kGraphModeLineWaitEnter || state == kGraphModeCircleWaitEnter || state == kGraphModeVerticalWaitEnter ||
      state == kGraphModeHorizontalWaitEnter) {
    if (key == kSketchKeyEnter) {
      // Needs the waiting state to know the kind of element, so it runs before EndMode resets the
      // mode.
      GraphSketchRecordEquation(*view_, sketch_, state);
      const std::string equation = EditText();
      EndMode(true);
      SetEditLine(equation);
    } else if (key == kSketchKeyEsc) {
      SetEditLine("");
      EndMode(true);
    }
    return true;
  }
  // What is left here are the pan, box and Text waits and the states during or between presses.
  // They swallow keys, so no other command can start in the middle of a sketch, and Esc gives it
  // up.
  const bool pointerState = (state >= 1 && state <= 4) || (state >= 9 && state <= 35);
  if (!pointerState) return false;
  if (key == kSketchKeyEsc) {
    SetEditLine("");
    EndMode(true);
  }
  return true;
}
