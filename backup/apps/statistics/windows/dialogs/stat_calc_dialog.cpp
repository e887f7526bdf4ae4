/*
 * Offers the choices that fit a calculation type and, on OK, runs that calculation on them.
 * Message starts RunCalculation, which makes a fresh record, fills it through ReadLists,
 * calculates, stores the results and handles residuals and the formula copy. The results are
 * copied into the dialog's own arrays on the way, and the result window is fed from these copies.
 * ReadLists works on the record, so it can only be called once RunCalculation has made one.
 */
#include "backup/apps/statistics/windows/dialogs/stat_calc_dialog.h"

#include <new>
#include <string>

#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/windows/choices/stat_choice_lists.h"
#include "backup/apps/statistics/windows/results/stat_result_window.h"
#include "backup/framework/ui/message_boxes.h"
#include "backup/memstore/messages/language.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_message.h"
#include "backup/widgets/widget_geometry.h"

namespace statwin {

namespace {

constexpr int kTitleMessage = 656;
constexpr std::uint16_t kLabelStyle = 0x4041;
constexpr std::uint16_t kOkClicked = GuiMessage::SignalType(1002, gui_signal::kClicked);

void AddLabel(Widget& parent, const Rect& r, const char* text) {
  auto* label = new (std::nothrow) TextLabel(r, text != nullptr ? text : "", 0, kLabelStyle);
  if (label != nullptr) parent.Add(label, 0);
}

void AddButton(Widget& parent, const Rect& r, const char* text, std::uint16_t id) {
  auto* button = new (std::nothrow) TextButton(r, text != nullptr ? text : "", id, 0x8080);
  if (button != nullptr) parent.Add(button, 0);
}

}  // namespace

CopyFormulaSelector::CopyFormulaSelector(const Rect& bounds, int initialPosition) : StatChoiceBox(bounds, 0, 2) {
  // Items go in at the front, so y20 is added first and Off last. Off ends up at index 0 and yN at
  // index N, which lets the index serve as the function number.
  for (int n = 20; n >= 1; --n) {
    const std::string text = "y" + std::to_string(n);
    auto* item = new (std::nothrow) TextLabel(0, 0, text.c_str(), static_cast<std::uint16_t>(n + 1), 0xA041, nullptr);
    if (item != nullptr) Add(item, 0);
  }
  auto* off = new (std::nothrow) TextLabel(0, 0, SysMessageText(140), 1, 0xA041, nullptr);
  if (off != nullptr) Add(off, 0);
  SetScrollMode(1);
  SelectIndex(static_cast<std::uint16_t>(initialPosition));
}

StatCalcDialog::StatCalcDialog(StatCalcRequest* request)
    : DialogWindow(1, 0, SysMessageText(kTitleMessage), nullptr, 2, dialog_mode::kKeyboardHidden), request_(request) {
  const int type = request != nullptr ? request->calcType : 0;
  // A null request or a type outside 1 to 13 leaves the dialog without controls, even buttons;
  // Message checks the same range before it runs anything.
  if (type < 1 || type > 13) return;
  const Rect c = client;
  const int L = c.left, T = c.top, R = c.right, B = c.bottom;
  AddLabel(*this, geo::Make(L + 7, T + 1, R - 2, T + 12), SysMessageText(542 + type));
  AddLabel(*this, geo::Make(L + 7, T + 15, L + 100, T + 25), SysMessageText(587));
  xList_ = new (std::nothrow) StatListChoice(geo::Make(L + 50, T + 16, R - 5, B - 2), 0, false, kXListId, nullptr);
  // The type decides the rows: type 1 has no YList, types 12 and 13 have no Freq, and Copy Formula
  // and Residual Calc start at type 3. Rows left out keep a null pointer, which the later code
  // tests.
  if (type != 1) {
    AddLabel(*this, geo::Make(L + 7, T + 30, L + 100, T + 45), SysMessageText(588));
    // XList starts on position 0 (list1) and YList on position 1 (list2), so the two differ by
    // default. Freq starts on position 0, which is its "1".
    yList_ = new (std::nothrow) StatListChoice(geo::Make(L + 50, T + 31, R - 5, B - 2), 1, false, kYListId, nullptr);
    if (yList_ != nullptr) Add(yList_, 0);
  }
  if (type <= 11) {
    AddLabel(*this, geo::Make(L + 7, T + 45, L + 100, T + 60), SysMessageText(589));
    freq_ = new (std::nothrow) StatListChoice(geo::Make(L + 50, T + 46, R - 5, B - 2), 0, true, kFreqId, nullptr);
    if (freq_ != nullptr) Add(freq_, 0);
  }
  if (type >= 3) {
    AddLabel(*this, geo::Make(L + 7, T + 60, L + 100, T + 75), SysMessageText(590));
    copyFormula_ = new (std::nothrow) CopyFormulaSelector(geo::Make(L + 100, T + 61, R - 5, B - 3), 0);
    if (copyFormula_ != nullptr) Add(copyFormula_, 0);
    AddLabel(*this, geo::Make(L + 7, T + 75, L + 100, T + 90), SysMessageText(591));
    residual_ = new (std::nothrow) StatOnOffChoice(geo::Make(L + 100, T + 76, R - 5, B - 3), 2);
    if (residual_ != nullptr) Add(residual_, 0);
  }
  AddButton(*this, geo::Make(L + 30, B - 15, L + 69, B - 3), SysMessageText(93), 1002);
  AddButton(*this, geo::Make(L + 76, B - 15, L + 115, B - 3), SysMessageText(94), 1003);
  // Added last, so it is in front and an opened list covers the rows below.
  if (xList_ != nullptr) Add(xList_, 0);
}

StatCalcDialog::~StatCalcDialog() = default;

void StatCalcDialog::ReadLists(std::uint8_t clear) {
  statcalc::StatCalcRecord& r = *record_;
  // A choice that is null leaves its name buffers as they were.
  if (xList_ != nullptr) xList_->GetSelection(xFolder_, xName_);
  r.SetXList(xFolder_, xName_, clear);
  if (request_->calcType != 1) {
    if (yList_ != nullptr) yList_->GetSelection(yFolder_, yName_);
    r.SetYList(yFolder_, yName_, clear);
  }
  if (freq_ != nullptr) {
    const bool one = freq_->GetSelection(fFolder_, fName_);
    // Written back into the request so that the caller learns whether the frequency was the
    // constant 1.
    request_->freqIsOne = one ? 1 : 0;
    r.SetFreqList(fFolder_, fName_, request_->freqIsOne, clear);
  } else {
    r.SetFreqList("", "", 0, clear);
  }
}

std::uint16_t StatCalcDialog::RunCalculation() {
  record_ = std::make_unique<statcalc::StatCalcRecord>();
  record_->resultsPresent = 0;
  ReadLists(1);
  record_->SetCalcType(request_->calcType, 1);
  std::uint16_t e = record_->Calculate(1);
  // Each step runs only if the one before it returned 0, so the first error is the one reported.
  if (e == 0) e = record_->StoreResults();
  if (e == 0) {
    // Copied before the residuals are calculated, so later work on the record can't change what is
    // shown. Only the two-variable set has 16 values; the others have 14.
    for (int i = 0; i < 14; ++i) oneVariable_[i] = regression_[i] = record_->results[i];
    for (int i = 0; i < 16; ++i) twoVariable_[i] = record_->results[i];
    if (residual_ != nullptr) e = record_->CalcResiduals(residual_->IsOn() ? 1 : 0);
    if (e == 0 && copyFormula_ != nullptr) record_->CopyFormulaToGraph(copyFormula_->CurrentIndex());
  }
  // Done after a failed run as well, so the work lists are not left behind.
  record_->DeleteWorkLists();
  lastError_ = e;
  return e;
}

std::uint16_t StatCalcDialog::Message(GuiMessage& m) {
  if (m.type == kOkClicked && request_ != nullptr && request_->calcType >= 1 && request_->calcType <= 13) {
    // Comes before the run, while StatPrevRegStore follows only a successful one; after an error
    // nothing new is stored.
    statcalc::StatPrevRegOff();
    const std::uint16_t e = RunCalculation();
    if (e != 0) {
      AppShowError(e, 0);
    } else {
      // Sets the lists in the record again, this time with clear 0, before the record is handed to
      // StatPrevRegStore.
      ReadLists(0);
      statcalc::StatPrevRegStore(*record_);
      // The result window shows the dialog's copies, as the run left them.
      statcalc::StatCalcRecord shown;
      shown.calcType = request_->calcType;
      const statcalc::Real* copy = shown.calcType == 1 ? oneVariable_ : shown.calcType == 2 ? twoVariable_ : regression_;
      const int count = shown.calcType == 2 ? 16 : 14;
      for (int i = 0; i < count; ++i) shown.results[i] = copy[i];
      auto* window = new (std::nothrow) StatResultWindow(5, 0, shown, 0);
      if (window != nullptr) window->RunModalAndDestroy();
    }
  }
  // The click is passed on in either case, so the base class handles OK even after an error.
  return DialogWindow::Message(m);
}

}  // namespace statwin
