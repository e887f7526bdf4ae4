#pragma once
// The Set Calculation dialog: the lists (XList, YList, Freq) of a
// calculation and, for regressions, Copy Formula and Residual Calc. OK
// runs the calculation, publishes it, remembers a regression as the
// Previous Reg graph and shows the result window; a failed run shows its
// error and no result window. Either way the dialog then ends with 1002.

#include <cstdint>
#include <memory>

#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/windows/choices/stat_choice_lists.h"
#include "backup/framework/windows/dialog_window.h"

namespace statwin {


// What the list editor asks for: the calculation type (1..13) and, back
// from the dialog, whether the frequency is the constant 1.
struct StatCalcRequest {
  std::int16_t calcType = 1;
  std::uint8_t freqIsOne = 1;
};

// Off, y1 .. y20; the position is the graph function number (0 Off).
class CopyFormulaSelector : public StatChoiceBox {
 public:
  CopyFormulaSelector(const Rect& bounds, int initialPosition);
};

class StatCalcDialog : public DialogWindow {
 public:
  static constexpr std::uint16_t kXListId = 100, kYListId = 101, kFreqId = 102;

  explicit StatCalcDialog(StatCalcRequest* request);
  ~StatCalcDialog() override;

  std::uint16_t Message(GuiMessage& message) override;
  // One run over the choices: 0 or the first error of the calculation,
  // the publishing or the residuals.
  std::uint16_t RunCalculation();

  int LastError() const { return lastError_; }
  StatListChoice* XList() const { return xList_; }
  StatListChoice* YList() const { return yList_; }
  StatListChoice* Freq() const { return freq_; }
  CopyFormulaSelector* CopyFormula() const { return copyFormula_; }
  StatOnOffChoice* ResidualCalc() const { return residual_; }

 private:
  void ReadLists(std::uint8_t clear);

  statcalc::Real oneVariable_[14];
  statcalc::Real twoVariable_[16];
  statcalc::Real regression_[14];
  StatCalcRequest* request_ = nullptr;
  CopyFormulaSelector* copyFormula_ = nullptr;
  StatOnOffChoice* residual_ = nullptr;
  std::unique_ptr<statcalc::StatCalcRecord> record_;
  int lastError_ = 18;
  char xFolder_[9] = {}, xName_[9] = {}, yFolder_[9] = {}, yName_[9] = {}, fFolder_[9] = {}, fName_[9] = {};
  StatListChoice* xList_ = nullptr;
  StatListChoice* yList_ = nullptr;
  StatListChoice* freq_ = nullptr;
};

}  // namespace statwin
