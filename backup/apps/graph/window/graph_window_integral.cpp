// The graph window's side of the integral commands: the stage prompts, the
// keys, the value dialog for typed bounds, and the shading with its value
// and readouts.

#include <string>

#include "backup/apps/graph/analysis/graph_integral.h"
#include "backup/apps/graph/view/graph_bcd.h"
#include "backup/apps/graph/window/graph_area.h"
#include "backup/apps/graph/window/graph_window.h"
#include "backup/apps/graph/windows/value_dialogs.h"
#include "backup/apps/graph/windows/value_widgets.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/gui_root.h"

namespace {

constexpr int kIntegralPromptLower = 747;
constexpr int kIntegralPromptUpper = 748;
constexpr int kIntegralEnterValue = 86;
constexpr int kIntegralReadoutDigits = 6;

bool IntegralChoosingLower(int command) { return command == kIntegralLower || command == kVolumeLower; }

}  // namespace

void GraphWindow::StartIntegral(int command) {
  if (const int code = GraphIntegralStart(*view_, point_, command); code != 0) {
    ShowError(code);
    EndMode(true);
    return;
  }
  mode_ = kGraphModeAnalysis;
  // The graph whose bounds are chosen: its formula with the display on.
  if ((view_->DisplayFlags() & kShowFunction) != 0) view_->ShowItemText(point_.item);
  ShowPoint();
  ShowPrompt(SysMessageText(kIntegralPromptLower));
}

void GraphWindow::IntegralKey(int key) {
  if (GraphIntegralStartsEntry(key)) {
    IntegralDialog(key);
    return;
  }
  const bool wasLower = IntegralChoosingLower(point_.command);
  const int result = GraphIntegralKey(*view_, point_, key);
  if (result == kIntegralBoundsReady) {
    RunIntegral();
    return;
  }
  if (result != 0) {
    EndMode(true);
    return;
  }
  ShowPoint();
  if (wasLower && !IntegralChoosingLower(point_.command)) ShowPrompt(SysMessageText(kIntegralPromptUpper));
}

// The typed bounds: both in the lower stage, the upper one after it. A
// bound outside the stored view window, or where the graph has no finite
// value, shows "Domain" and asks again; Cancel leaves the stage as it was.
void GraphWindow::IntegralDialog(int key) {
  const bool lower = IntegralChoosingLower(point_.command);
  int firstKey = key;
  for (;;) {
    BcdReal low = point_.lower;
    BcdReal high = point_.upper;
    DialogWindow* dialog = nullptr;
    if (lower) {
      dialog = new SeqTableInputDialog(SysMessageText(kIntegralEnterValue), SysMessageText(kIntegralPromptLower),
                                       &low, SysMessageText(kIntegralPromptUpper), &high, true, false, firstKey);
    } else {
      const std::string label = std::string(SysMessageText(kIntegralPromptUpper)) + ":";
      dialog = new SeqTableInputDialog(SysMessageText(kIntegralEnterValue), label.c_str(), &high, firstKey);
    }
    GuiGetRoot()->Add(dialog, 1);
    if (dialog->RunModalAndDestroy() != gui_id::kOk) return;
    firstKey = 0;
    int code = lower ? GraphIntegralCheckBound(*view_, point_, low) : 0;
    if (code == 0) code = GraphIntegralCheckBound(*view_, point_, high);
    if (code == 16) {
      ShowError(code);
      continue;
    }
    if (code != 0) {
      ShowError(code);
      EndMode(true);
      return;
    }
    if (lower) point_.lower = low;
    point_.upper = high;
    if (lower) point_.command = point_.command == kIntegralLower ? kIntegralUpper : kVolumeUpper;
    RunIntegral();
    return;
  }
}

// The shading, then the value in the edit line and the bounds in the
// readouts; the window leaves the mode with both on the screen. After an
// error the plotted items are cleared.
void GraphWindow::RunIntegral() {
  area_->HideCursor();
  ShowReadouts(false);
  const std::string text = view_->Item(point_.item).text;
  int code = GraphShadeIntegral(*view_, point_);
  BcdReal value{};
  std::string label;
  if (code == 0) code = GraphIntegralValue(point_, text, &value, &label);
  mode_ = kGraphModeIdle;
  if (code != 0) {
    ShowError(code);
    view_->ClearItems();
    InvalidateBounds();
    Draw();
    return;
  }
  if ((view_->DisplayFlags() & kShowCoordinates) != 0) {
    ShowReadouts(true);
    readoutX_->SetPrefixAndValue(SysMessageText(866), point_.lower,
                                 kIntegralReadoutDigits);
    readoutY_->SetPrefixAndValue(SysMessageText(867), point_.upper,
                                 kIntegralReadoutDigits);
    SetEditLine(label);
  }
  area_->DrawPicture();
}
