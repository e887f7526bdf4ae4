#pragma once
// The view chooser of the Sequence application's windows: a choice box of
// five pictures (our own 1-bit art) whose entries send the command ids of
// the view modes, 3104..3108 (terms only, differences, quotients, both,
// sums of neighbours).
class AppToolBar;
class ChoiceBox;
struct ChoiceRecord;

inline constexpr int kSeqFirstViewCommand = 3104;
inline constexpr int kSeqViewModes = 5;

// The five entries and the terminator.
const ChoiceRecord* SeqViewChoices();
// Adds a chooser of 22 x 16 pixels to page 0 of the bar, showing the view
// mode of the settings; null when it could not be made.
ChoiceBox* SeqAddViewChooser(AppToolBar* bar);
// The chooser shows the view mode of the settings (mode 0 for a value
// outside 0..4); null does nothing.
void SeqShowViewMode(ChoiceBox* chooser);
