#pragma once
// The Set StatGraphs dialog: the nine statistics graph settings
// (StatGraph1..9), one tab each, shown by one page window. Changes go to
// the dialog's copies; Set stores all nine into STATSYS, Cancel stores
// nothing.

#include <array>
#include <cstdint>

#include "backup/apps/statistics/calc/items/stat_graph_setting.h"
#include "backup/apps/statistics/windows/choices/stat_choice_lists.h"
#include "backup/framework/windows/dialog_window.h"

class RadioButton;
class TabSelector;
class TextLabel;

namespace statwin {

class StatGraphSettingPage : public Window {
 public:
  static constexpr std::uint16_t kTypeId = 100, kXListId = 101, kYListId = 102, kFreqId = 103, kMarkId = 104;
  static constexpr std::uint16_t kOnId = 1000, kOffId = 1001;

  StatGraphSettingPage(const Rect& bounds, statcalc::StatGraphSetting* setting);
  std::uint16_t Message(GuiMessage& message) override;
  void ShowSetting(statcalc::StatGraphSetting* setting);
  // Places the YList, Freq and Mark rows for the graph type.
  void Layout(int graphType);

  bool HasYList() const { return yList_ != nullptr; }
  bool HasFreq() const { return freq_ != nullptr; }
  bool HasMark() const { return mark_ != nullptr; }
  // Row position (4..6) of each row, 0 when it is not shown.
  int YListRow() const { return yRow_; }
  int FreqRow() const { return freqRow_; }
  int MarkRow() const { return markRow_; }
  Widget* TypeBox() const;

 private:
  void SetRow(int which, int position);
  void MakeXList();

  statcalc::StatGraphSetting* setting_;
  RadioButton* on_ = nullptr;
  RadioButton* off_ = nullptr;
  StatChoiceBox* type_ = nullptr;
  StatListChoice* xList_ = nullptr;
  TextLabel* yLabel_ = nullptr;
  TextLabel* freqLabel_ = nullptr;
  TextLabel* markLabel_ = nullptr;
  StatListChoice* yList_ = nullptr;
  StatListChoice* freq_ = nullptr;
  StatMarkChoice* mark_ = nullptr;
  int yRow_ = 0, freqRow_ = 0, markRow_ = 0;
};

class StatGraphSetDialog : public DialogWindow {
 public:
  static constexpr std::uint16_t kTabsId = 100;

  StatGraphSetDialog();
  std::uint16_t Message(GuiMessage& message) override;
  // The page's Type choice: the dialog opens with the focus there.
  Widget* DefaultFocusChild() override;

  // Shows the copy of tab 0..8 in the page (as the tab signal does).
  void ShowTab(int tab);
  statcalc::StatGraphSetting& Copy(int graph) { return settings_[static_cast<size_t>(graph - 1)]; }
  StatGraphSettingPage* Page() const { return page_; }

 private:
  std::array<statcalc::StatGraphSetting, 9> settings_;
  TabSelector* tabs_ = nullptr;
  StatGraphSettingPage* page_ = nullptr;
  int tab_ = 0;
};

}  // namespace statwin
