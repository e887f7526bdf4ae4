#pragma once
// The small pop-up choice lists of the statistics dialogs: a list variable
// (the six system lists, the list editor's other lists, optionally the
// constant "1"), On/Off, and a plot mark. Each is a drop-down selection
// box of text labels; the item ids are the values chosen (mark codes,
// On 1 / Off 2, candidate numbers of the lists).

#include <cstdint>

#include "backup/framework/controls/selection_list.h"

namespace statwin {

// A drop-down choice inside a modal dialog: the list's own answer to its
// item signals (1, "an item was chosen") stays inside the list, so that it
// never reaches the dialog's modal loop as the dialog's result.
class StatChoiceBox : public DropDownSelectionBox {
 public:
  using DropDownSelectionBox::DropDownSelectionBox;
  std::uint16_t Message(GuiMessage& message) override;
};

class StatOnOffChoice : public StatChoiceBox {
 public:
  // initial: 1 On, 2 Off.
  StatOnOffChoice(const Rect& bounds, int initial);
  bool IsOn();
};

class StatMarkChoice : public StatChoiceBox {
 public:
  // initial: the mark code (1 square, 2 cross, 3 ldot, 4 dot).
  StatMarkChoice(const Rect& bounds, int initial, std::uint16_t id);
};

class StatListChoice : public StatChoiceBox {
 public:
  // Starts at `initialPosition`; folders are shown. skipped: ids ending
  // in 0, or null.
  StatListChoice(const Rect& bounds, int initialPosition, bool withOne, std::uint16_t id,
                 const std::uint16_t* skipped);
  // Selects the current list when it is a candidate (else adds it).
  StatListChoice(const Rect& bounds, const char* folder, const char* name, bool withOne, std::uint16_t id,
                 bool withFolder, const std::uint16_t* skipped);

  // Splits the chosen text into folder and name (9 bytes each; a name
  // that is a token name becomes its two-byte code); true for "1".
  bool GetSelection(char folder[9], char name[9]);
  // True when the choice names an existing list; otherwise both emptied.
  bool GetSelectedList(char folder[9], char name[9]);
  int ItemCount() const { return count_; }

 private:
  void Fill(int initialPosition, bool withOne, const std::uint16_t* skipped, const char* folder, const char* name,
            bool withFolder);

  std::int16_t count_ = 0;
};

// The display form of a list's name (token codes expanded), after the
// folder and "\" when asked. Whole characters only, within 40 bytes.
const char* StatListDisplayName(const char* folder, const char* name, bool withFolder);

}  // namespace statwin
