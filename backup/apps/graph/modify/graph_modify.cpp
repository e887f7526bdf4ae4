// Modify and the Graph Controller.

#include "backup/apps/graph/modify/graph_modify.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "backup/apps/graph/analysis/graph_solve.h"
#include "backup/apps/graph/settings/graph_settings.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/sketch/graph_sketch.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/window/graph_picture_items.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/bridge/app_text_eval.h"
#include "backup/framework/bridge/expression_handle.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/store/mcs_folders.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/text/calc_string.h"
#include "backup/memstore/variables/mcs_list_items.h"
#include "backup/memstore/variables/mcs_var_numbers.h"
#include "backup/shell/shell_break.h"
#include "backup/widgets/message_window.h"

using namespace graphbcd;

namespace {

// Runs two interactive modes on a graph view, each with a start function and a key function whose
// result tells the caller to stay or end. Modify saves the picture, then for a change restores
// that copy and draws the line's formula over it as a temporary item; its end function restores
// the picture and deletes the save. The controller checks the Gcon ranges, writes the two named
// variables at their start values and steps the one a key selects, redrawing the graphs each time.
// GraphModifyState carries the choice between calls, so start comes first.
constexpr int kModifyCommand = 3007;
constexpr int kModifyLineStyle = 8;
constexpr std::uint16_t kModifyKindWord = 13;
// How often an Auto run goes through the range before it ends by itself.
constexpr int kControllerPasses = 3;

// The Graph Controller variables, system folder: start, end, step of the
// first (W) and of the second (H) variable.
constexpr const char* kGconNames[6] = {"\xE4\x26", "\xE4\x27", "\xE4\x28", "\xE4\x29", "\xE4\x2A", "\xE4\x2B"};

// A 12-byte real of folder "system"; the error value 3 when the item is
// missing or shorter.
BcdReal ModifySystemReal(const char* name) {
  // The error value is set first and stays when the read fails; GraphControllerStart relies on its
  // Finite test to catch it.
  BcdReal v = ErrorValue(3);
  GraphReadSystemReal(name, &v);
  return v;
}

bool ModifyOffered(const GraphPlotItem& item) {
  // An item qualifies with at least one flag of mask.any and none of mask.none.
  const GraphSelectionMask mask = GraphSolveMask(kModifyCommand);
  return (item.flags & mask.any) != 0 && (item.flags & mask.none) == 0;
}

std::string ModifyDisplayText(const GraphPlotItem& item) {
  CalcString display;
  TokStringFromTokenForm(display, item.text.c_str());
  return display.Text();
}

// The save of the picture; false when it could not be written.
bool ModifySavePicture(GraphView& view) {
  // A save left from an earlier run is removed before the new one is stored under the same name.
  McsDeleteItem(kModifyFolder, kModifySave);
  return GraphStorePicture(kModifyFolder, kModifySave, view.Owner().Picture()) == 0;
}

// The picture from the save (checked like every picture item), or the
// background when the save is missing or malformed. The line keeps its text.
void ModifyRestorePicture(GraphView& view) {
  GraphPicture& picture = view.Owner().Picture();
  // The recall goes into a second picture that starts with the current marker and its position.
  // The window's picture is replaced only when the recall reports success.
  GraphPicture restored;
  std::memcpy(restored.marker, picture.marker, sizeof restored.marker);
  restored.markerPosition = picture.markerPosition;
  if (GraphRecallPicture(kModifyFolder, kModifySave, restored) == 0) {
    picture = restored;
    view.Owner().ShowPicture();
  } else {
    view.RedrawBackground();
  }
}

// The formula (display text) drawn as a temporary y=f(x) item for the
// chosen list element; 0 or the error to show.
int ModifyPlot(GraphView& view, const std::string& display, int member) {
  CalcString tokens;
  int status = 0;
  TokStringToTokenForm(tokens, CalcString(display.c_str()), &status);
  // An empty formula can convert without an error, so it gets error 2 here; otherwise the status
  // of the conversion is returned.
  if (status != 0 || tokens.Text()[0] == '\0') return status != 0 ? status : 2;
  auto item = GraphPlotItem::FromText(kItemY | kItemOwnsText, tokens.Text(), 0, kModifyLineStyle);
  if (item == nullptr) return 2;
  item->kindWord = kModifyKindWord;
  item->secondText = display;
  if (view.ItemCount() >= kGraphMaxItems) return 2;
  view.PushItem(std::move(item));
  // The temporary item is the last one, and nothing returns between here and PopItem, so it is
  // taken off again after an error too.
  const int index = view.ItemCount() - 1;
  SysBusyClockStart();
  ViewWindowRecord drawing{};
  int error = view.LoadView(drawing, true);
  if (error == 0) {
    view.View() = drawing;
    // The formula may have fewer elements than the state asks for: with count 1 and member 3,
    // element 1 is drawn.
    const int count = view.Item(index).count;
    error = view.PlotY(index, member <= count ? member : 1);
  }
  view.PopItem();
  // The view used for drawing is replaced by the one loaded with false, and the pixel bounds are
  // set for the pane again.
  ViewWindowRecord pane{};
  if (view.LoadView(pane, false) == 0) view.View() = pane;
  view.SetPixelBounds(view.Owner().TallPane());
  view.Owner().ShowPicture();
  return error;
}

// Shows the error, clears the items and returns 3, so that a key or start function can pass the
// result straight on as its own.
int ModifyFail(GraphView& view, int code) {
  view.Owner().ShowError(code);
  view.ClearItems();
  return 3;
}

// The redraw after a change: the saved picture, the view, the formula.
int ModifyRedraw(GraphView& view, GraphModifyLine& line, GraphModifyState& state) {
  // Text and selection are read before the restore and set again after it, so the line comes out
  // the same whatever the redraw does to it. Without a selection the caret goes to the end.
  const std::string text = line.Text();
  int start = 0;
  int end = 0;
  const bool selected = line.Selection(&start, &end);
  ModifyRestorePicture(view);
  line.SetText(text, selected ? start : static_cast<int>(text.size()), selected ? end : static_cast<int>(text.size()));
  ViewWindowRecord check{};
  if (const int code = view.LoadView(check, false); code != 0) return ModifyFail(view, code);
  if (const int code = ModifyPlot(view, text, state.member); code != 0) return ModifyFail(view, code);
  return 0;
}

// The selected characters (the whole text without a valid selection)
// stepped by the step; empty or an error text when it does not evaluate.
std::string ModifyStepText(const std::string& selected, const BcdReal& step, bool up) {
  ExpressionHandle value = GraphEvalDisplayText(selected);
  // The break hold and the X/Y protection are undone in reverse order after Evaluate. A return
  // added in between would leave them on.
  SysHoldBreak(1);
  ExpressionHandle delta;
  delta.InitFromReal(step);
  ExpressionHandle result = up ? ExprAdd(value, delta) : ExprSubtract(value, delta);
  AppProtectXY();
  result.Evaluate();
  AppUnprotectXY();
  SysHoldBreak(0);
  return result.ToText().Text();
}

// A controller variable written again with its value: 0, or 2 after a
// refusal shown.
int ControllerStore(const std::string& name, const BcdReal& value, bool ask) {
  // Names of 1 to 8 characters pass, so the copy into the zero-filled 16-byte buffer below keeps
  // its final NUL.
  if (name.empty() || name.size() > 8) {
    AppShowError(2, 0);
    return 2;
  }
  char folder[16] = {};
  McsGetCurrentFolder(folder, nullptr, nullptr);
  if (GraphItemExists(folder, name.c_str()) != 0) {
    const std::uint8_t type = GraphItemType(folder, name.c_str());
    if (GraphRefuseLockedItem(folder, name.c_str()) != 0) return 2;
    // GraphControllerStart passes ask as true, so replacing an item of another type than 1 needs a
    // confirmation. Steps pass false and would otherwise stop at the box on each redraw.
    if (ask && type != 1) {
      const char* title = SysMessageText(450);
      const char* text = SysMessageText(515);
      auto* box = new MessageWindow(title != nullptr ? title : "", text != nullptr ? text : "", nullptr,
                                    gui_msgbox::kYes | gui_msgbox::kNo | 2, 0, nullptr, 1);
      if (box->RunModalAndDestroy() != 1006) return 2;
    }
    // The old item goes only after the lock check and the question, so a refusal leaves it as it
    // was.
    McsDeleteItem(folder, name.c_str());
  }
  char f[16] = {};
  std::memcpy(f, folder, sizeof folder);
  char n[16] = {};
  std::memcpy(n, name.data(), name.size());
  if (const int status = McsStoreReal(f, n, value.bytes); status != 0) {
    AppShowError(4, 0);
    return 2;
  }
  return 0;
}

// Sets kModeNoEcho for this one redraw. The complete mode word is put back afterwards, which also
// drops changes the redraw made to other bits.
int ControllerRedraw(GraphView& view) {
  std::uint16_t& bits = view.ModeBits();
  const std::uint16_t saved = bits;
  bits |= kModeNoEcho;
  const int result = view.Redraw(true);
  bits = saved;
  view.Owner().ShowPicture();
  return result;
}

}  // namespace

std::string GraphModifyVariableName(int index) {
  std::uint32_t size = 0;
  std::uint8_t* data = nullptr;
  int kind = 0;
  if (index < 0 ||
      McsLocateListElement("system", "Modify", static_cast<std::uint32_t>(index), &size, &data, &kind) != 0 ||
      data == nullptr) {
    return "";
  }
  // A restored element may be shorter than 12 bytes or lack its NUL.
  const std::size_t n = std::min<std::size_t>(size, 12);
  const char* text = reinterpret_cast<const char*>(data);
  // The length is bounded by the element's size as well as by 8, so a 5-byte element without a NUL
  // gives 5 characters and nothing behind it is read.
  return std::string(text, strnlen(text, std::min<std::size_t>(n, 8)));
}

// Picks the first item the mask allows, saves the picture before the formula is drawn over it,
// then fills the line and plots. Failures up to the save return 2 and keep the items; a failed
// plot clears them through ModifyFail.
int GraphModifyStart(GraphView& view, GraphModifyLine& line, GraphModifyState& state) {
  if (view.ItemCount() == 0) return 2;
  state.item = -1;
  state.member = 1;
  for (int i = 0; i < view.ItemCount() && state.item < 0; ++i) {
    if (ModifyOffered(view.Item(i))) state.item = i;
  }
  if (state.item < 0) return 2;
  view.Owner().ShowPicture();
  ViewWindowRecord check{};
  if (const int code = view.LoadView(check, false); code != 0) {
    view.Owner().ShowError(code);
    return 2;
  }
  if (!ModifySavePicture(view)) {
    view.Owner().ShowError(4);
    return 2;
  }
  const std::string text = ModifyDisplayText(view.Item(state.item));
  line.SetText(text, static_cast<int>(text.size()), static_cast<int>(text.size()));
  if (const int code = ModifyPlot(view, text, state.member); code != 0) return ModifyFail(view, code);
  return 0;
}

// Key 13 redraws the edited formula, 606 and 607 change the item, 608 and 609 subtract or add the
// step. Each of these ends in ModifyRedraw, so the new curve is drawn on the saved picture and not
// on the previous curve.
int GraphModifyKey(GraphView& view, GraphModifyLine& line, GraphModifyState& state, int key) {
  switch (key) {
    case 13:
      if (line.Text().empty()) return ModifyFail(view, 49);
      return ModifyRedraw(view, line, state);
    case 27:
      line.SetText("", 0, 0);
      return 2;
    case 606:
    case 607: {
      const int n = view.ItemCount();
      if (n == 0 || state.item < 0) return 0;
      int item = state.item;
      for (int i = 0; i < n; ++i) {
        // Adding n - 1 steps back without going negative: with 3 items, key 606 goes from 0 to (0
        // + 2) % 3 = 2. After n steps the loop is back where it began, so it ends even when no
        // other item qualifies.
        item = (item + (key == 607 ? 1 : n - 1)) % n;
        if (ModifyOffered(view.Item(item))) break;
      }
      state.item = item;
      state.member = 1;
      const std::string text = ModifyDisplayText(view.Item(item));
      line.SetText(text, static_cast<int>(text.size()), static_cast<int>(text.size()));
      return ModifyRedraw(view, line, state);
    }
    case 608:
    case 609: {
      const std::string text = line.Text();
      if (text.empty()) return ModifyFail(view, 49);
      int start = 0;
      int end = 0;
      // Without a usable selection the complete formula is the operand and is replaced by its
      // stepped value.
      if (!line.Selection(&start, &end) || start < 0 || end > static_cast<int>(text.size())) {
        start = 0;
        end = static_cast<int>(text.size());
      }
      const std::string selected = text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
      const std::string stepped = ModifyStepText(selected, ModifySystemReal(kGconNames[2]), key == 609);
      if (stepped.empty() || stepped[0] == 'E') return ModifyFail(view, 2);
      const std::string changed = text.substr(0, static_cast<std::size_t>(start)) + stepped +
                                  text.substr(static_cast<std::size_t>(end));
      // The new number stays selected so that the next key steps it again. In "x+9" with the 9
      // selected, a step of 1 that gives "10" makes "x+10" with the selection moved from [2,3) to
      // [2,4).
      line.SetText(changed, start, start + static_cast<int>(stepped.size()));
      return ModifyRedraw(view, line, state);
    }
    default:
      return 0;
  }
}

// The recall works on a second picture with the current marker, and the window's picture changes
// only when it succeeds. The save is deleted in both cases.
void GraphModifyEnd(GraphView& view) {
  if (GraphItemExists(kModifyFolder, kModifySave) == 0) return;
  GraphPicture& picture = view.Owner().Picture();
  GraphPicture restored;
  std::memcpy(restored.marker, picture.marker, sizeof restored.marker);
  restored.markerPosition = picture.markerPosition;
  if (GraphRecallPicture(kModifyFolder, kModifySave, restored) == 0) picture = restored;
  McsDeleteItem(kModifyFolder, kModifySave);
}

// Checks all six Gcon values before a variable is written, then sets both variables to their range
// starts and draws the graphs once.
int GraphControllerStart(GraphView& view, GraphModifyState& state) {
  BcdReal g[6];
  for (int i = 0; i < 6; ++i) g[i] = ModifySystemReal(kGconNames[i]);
  for (const BcdReal& v : g) {
    if (!Finite(v)) {
      view.Owner().ShowError(28);
      return 2;
    }
  }
  // Each start must lie strictly below its end and no step may be zero: a range from 1 to 1 is
  // refused with error 28.
  if (!Less(g[0], g[1]) || !Less(g[3], g[4]) || IsZero(g[2]) || IsZero(g[5])) {
    view.Owner().ShowError(28);
    return 2;
  }
  for (int step : {2, 5}) {
    // The key gives the direction, so steps are kept positive: a stored -0.5 is negated and
    // written back as 0.5.
    if (BcdValSign(g[step]) < 0) {
      g[step] = BcdValNegate(g[step]);
      GraphWriteSystemReal(kGconNames[step], g[step]);
    }
  }
  state.values[0] = g[0];
  state.values[1] = g[3];
  for (int i = 0; i < 2; ++i) {
    state.names[i] = GraphModifyVariableName(i);
    if (ControllerStore(state.names[i], state.values[i], true) != 0) return 2;
  }
  const int drawn = view.DrawGraphFunctions();
  if (state.stepped) state.stepped();
  return drawn != 0 ? 3 : 0;
}

// Makes one step per key, or in Auto mode a run of steps. Each step is stored in the variable
// before the redraw, because the graphs read it from there.
int GraphControllerKey(GraphView& view, GraphModifyState& state, int key) {
  if (key == 27) {
    view.Owner().SetEditLine("");
    return 2;
  }
  if (key < 606 || key > 609) return 0;
  // Keys 608 and 609 step variable 0 with the values at base 0, keys 606 and 607 variable 1 with
  // those at base 3; 609 and 606 go up.
  const int which = key == 608 || key == 609 ? 0 : 1;
  const bool up = key == 609 || key == 606;
  const int base = which == 0 ? 0 : 3;
  const bool autoRun = GraphGetControllerAuto() == 1;
  // The Auto run is one long computation: the break key ends it, and a
  // break seen in it does not outlive it.
  struct AutoBusyPeriod {
    explicit AutoBusyPeriod(bool on) : on_(on) {
      if (on_) SysBusyClockStart();
    }
    // Being a destructor, this stops the clock on every way out of the function, including the
    // returns inside the loop.
    ~AutoBusyPeriod() {
      if (on_) SysBusyClockStop();
    }
    bool on_;
  } busy(autoRun);
  int passes = 0;
  while (passes <= kControllerPasses) {
    // The range and step are read again on each pass, so a step uses the values stored at that
    // moment.
    const BcdReal start = ModifySystemReal(kGconNames[base]);
    const BcdReal end = ModifySystemReal(kGconNames[base + 1]);
    const BcdReal step = ModifySystemReal(kGconNames[base + 2]);
    BcdReal& value = state.values[which];
    const BcdReal before = value;
    if (up) {
      // Counting up begins at 1 so that both directions run equally long. From 1 in the range 1 to
      // 3 with step 1, up shows 2, 3, 1 three times and leaves the loop with passes at 4.
      if (passes == 0) passes = 1;
      value = Add(value, step);
      if (Less(end, value)) {
        value = start;
        ++passes;
      }
    } else {
      value = Sub(value, step);
      if (Less(value, start)) {
        // Going down from the start wraps at once, so that wrap counts as the first pass: in the
        // range 1 to 3 the run shows 3, 2, 1 three times, and the fourth wrap ends it here.
        if (passes + 1 > kControllerPasses) {
          value = start;
          return 2;
        }
        value = end;
        ++passes;
      }
    }
    // A step too small to change the value would never reach the end.
    if (autoRun && !Less(before, value) && !Less(value, before)) {
      view.Owner().ShowError(28);
      return 2;
    }
    if (ControllerStore(state.names[which], value, false) != 0) return 2;
    const int drawn = ControllerRedraw(view);
    if (state.stepped) state.stepped();
    // Without Auto the loop body runs once, so the pass count matters only for Auto runs.
    if (!autoRun) return drawn != 0 ? 3 : 0;
    if (drawn != 0) return 3;
    if (ShellPollBreak() != 0) {
      view.Owner().ShowError(1);
      return 2;
    }
  }
  return 2;
}
