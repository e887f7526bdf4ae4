/*
 * Lets the user type the histogram's start and step as expressions and keeps them in the system
 * variables HStart and HStep. The constructor fills both boxes from the stored values. OK sends
 * each box through Validate, which evaluates, checks and stores it, and the base dialog sees the
 * click only when both have passed. StatRunIntervalDialog runs the whole as one modal call whose
 * result tells the graph preparation whether to go on.
 */
#include "backup/apps/statistics/windows/graphprep/stat_interval_dialog.h"

#include <new>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal_math/bcd_complex.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/service/cas_service.h"
#include "backup/apps/statistics/windows/graphprep/stat_graph_side.h"
#include "backup/apps/statistics/windows/values/stat_value_holder.h"
#include "backup/core/stat_items.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/tokens/tok_statement.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/edit_string.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/widget_geometry.h"

namespace statwin {

namespace {

constexpr std::uint16_t kIntervalVarHStart = 0xE494, kIntervalVarHStep = 0xE495, kIntervalVarXmin = 0xE41A;
// Must carry the same id, 1002, as the OK button made in the constructor, or the boxes would not
// be checked.
constexpr std::uint16_t kIntervalOkClicked = GuiMessage::SignalType(1002, gui_signal::kClicked);

// Tries the variable itself, then the fallback variable unless its code is 0, then the plain
// number. HStart thus falls back to Xmin and then 0, while HStep goes straight to 1, a step that
// Validate accepts.
std::string ValueText(std::uint16_t code, std::uint16_t fallbackCode, int fallback) {
  statcalc::Real v;
  if (!StatSysVarGetReal(code, v.v) && (fallbackCode == 0 || !StatSysVarGetReal(fallbackCode, v.v))) {
    v = statcalc::Real::Int(fallback);
  }
  StatValueHolder holder;
  holder.SetReal(v);
  return holder.DisplayText();
}

}  // namespace

StatIntervalDialog::StatIntervalDialog(int fromProgram)
    : DialogWindow(0, 1, SysMessageText(653), nullptr, 2, dialog_mode::kKeyboardHidden), fromProgram_(fromProgram) {
  const Rect c = client;
  const int L = c.left, T = c.top, B = c.bottom;
  for (const auto& [top, message] : {std::pair{5, 654}, std::pair{20, 655}}) {
    auto* label = new (std::nothrow) TextLabel(geo::Make(L + 2, T + top, L + 50, T + top + 9), SysMessageText(message), 0, 0x4041);
    if (label != nullptr) Add(label, 0);
  }
  const std::string startText = ValueText(kIntervalVarHStart, kIntervalVarXmin, 0);
  const std::string stepText = ValueText(kIntervalVarHStep, 0, 1);
  step_ = new (std::nothrow) EditString(geo::Make(L + 50, T + 17, L + 145, T + 30), stepText.c_str(), kStepId, 0x8102, 3072, 1);
  if (step_ != nullptr) Add(step_, 0);
  auto* ok = new (std::nothrow) TextButton(geo::Make(L + 30, B - 15, L + 69, B - 3), SysMessageText(93), 1002, 0x8080);
  if (ok != nullptr) Add(ok, 0);
  auto* cancel = new (std::nothrow) TextButton(geo::Make(L + 76, B - 15, L + 115, B - 3), SysMessageText(94), 1003, 0x8080);
  if (cancel != nullptr) Add(cancel, 0);
  // HStart is added after everything else so that it stands in front and takes the focus, although
  // its box is above HStep.
  start_ = new (std::nothrow) EditString(geo::Make(L + 50, T + 2, L + 145, T + 15), startText.c_str(), kStartId, 0x8102, 3072, 1);
  if (start_ != nullptr) Add(start_, 0);
}

// Stores the value as soon as this box passes. HStart is checked first, so it may already hold its
// new value when HStep is then refused.
std::uint16_t StatIntervalDialog::Validate(int box) {
  EditString* edit = box == 1 ? start_ : step_;
  const char* text = edit != nullptr && edit->Text() != nullptr ? edit->Text() : "";
  if (text[0] == '\0') return 2;
  std::vector<char> tokens(kTokLineBytes + 1, 0);
  if (const int e = TokTextToTokens(text, tokens.data(), nullptr, nullptr)) return static_cast<std::uint16_t>(e);
  BcdComplex number{};
  std::uint8_t* stored = nullptr;
  int error = 0;
  const int kind = CasEvalText(tokens.data(), &number, &stored, &error, 1);
  // Only the number is needed here, so a stored result is released at once, before any of the
  // returns below.
  if (stored != nullptr) CasFree(stored);
  if (kind == kCasEvalError) return static_cast<std::uint16_t>(error != 0 ? error : 32);
  if (kind != kCasEvalNumber) return 32;
  // A number beyond the real range comes with its code and 0 in its place:
  // the code is shown rather than 0 stored.
  if (error != 0) return static_cast<std::uint16_t>(error);
  const std::uint8_t k = BcdComplexKind(number);
  if (k == 240) return 32;
  if (k == 2) return 17;
  const statcalc::Real value(number.re);
  // The range test answers 84 for a value the View Window cannot take; the dialog reports its own
  // 51 instead.
  if (StatGraphCheckRange(value) != 0) return 51;
  // The bin edges must move upwards: StatHistogramCount also refuses a step of zero or less with
  // 51.
  if (box == 2 && !statcalc::Greater(value, statcalc::Real::Int(0))) return 51;
  return StatSysVarSetReal(box == 1 ? kIntervalVarHStart : kIntervalVarHStep, value.v) ? 0 : 4;
}

std::uint16_t StatIntervalDialog::Message(GuiMessage& m) {
  // Ends here without the base class, so that a program's drawing gets 1167 and can tell a closed
  // dialog from a cancelled one.
  if (m.type == GuiMessage::kClose && fromProgram_ != 0) {
    Destroy(this);
    return 1167;
  }
  if (m.type == kIntervalOkClicked) {
    // Stops at the first box that fails and puts the focus there. Returning 0 keeps the click from
    // the base class, so the dialog stays open; after two passes the click falls through to
    // DialogWindow::Message.
    for (int box : {1, 2}) {
      if (const std::uint16_t e = Validate(box)) {
        AppShowError(e, 0);
        if (GuiRoot* root = GuiGetRoot()) root->SetFocus(box == 1 ? static_cast<Widget*>(start_) : step_);
        return 0;
      }
    }
  }
  // Up, Down and EXE move between the two boxes; EXE in a filled HStep
  // box leaves the boxes for the dialog itself (its buttons).
  GuiRoot* root = GuiGetRoot();
  const bool signal = GuiMessage::IsSignal(m.type) && m.type <= 16383;
  const int n = signal ? GuiMessage::SignalNumber(m.type) : -1;
  const bool moves = n == gui_signal::kSelected || n == gui_signal::kDeselected || n == gui_signal::kEnter;
  if (root != nullptr && moves && GuiMessage::SignalId(m.type) == kStartId && step_ != nullptr) {
    root->SetFocus(step_);
    return 0;
  }
  if (root != nullptr && moves && GuiMessage::SignalId(m.type) == kStepId && start_ != nullptr) {
    // Enter in an empty HStep box is used up with no change of focus, so the user stays there
    // until something is typed.
    if (n != gui_signal::kEnter) {
      root->SetFocus(start_);
    } else if (step_ != nullptr && step_->Text() != nullptr && step_->Text()[0] != '\0') {
      root->SetFocus(this);
    }
    return 0;
  }
  return DialogWindow::Message(m);
}

int StatRunIntervalDialog(int fromProgram) {
  auto* dialog = new (std::nothrow) StatIntervalDialog(fromProgram);
  // A failed allocation gives 4, which is neither 1002 nor 1167, so the graph preparation takes it
  // as a cancel.
  return dialog != nullptr ? dialog->RunModalAndDestroy() : 4;
}

}  // namespace statwin
