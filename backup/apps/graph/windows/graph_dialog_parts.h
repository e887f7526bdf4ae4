#pragma once
// Pieces the graph dialogs share: message texts that are never null, a
// value in the standard display form, the row of framed buttons along the
// bottom of a dialog, and the panel that holds a dialog's value rows and
// hands their signals on to the dialog.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>

#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/widgets/window.h"

class DialogWindow;

const char* GraphMessageText(int number);
std::string GraphDisplayReal(const BcdReal& value);

// Buttons 39 x 12 (style 0x8080) from client left + firstX, 15 rows above
// the client bottom, 46 pixels apart: (caption message, id) pairs. They
// never take the focus.
void GraphAddDialogButtons(DialogWindow* dialog, int firstX,
                           std::initializer_list<std::pair<int, std::uint16_t>> buttons);

// A plain window whose children's signals go on to its parent, so that a
// dialog handles the rows in its panel as its own.
class GraphRowsPanel : public Window {
 public:
  explicit GraphRowsPanel(const Rect& bounds);
  std::uint16_t Message(GuiMessage& message) override;
  // Scrolls the rows so that child lies inside the panel.
  void ShowChild(Widget* child);
};

// The Store Data (title message 89) or Recall Data (87) dialog naming an
// item (folder and name) of an item type, from the current folder: 1002
// with folder and name, or 0 when the user cancelled.
inline constexpr int kGraphStoreDataTitle = 89;
inline constexpr int kGraphRecallDataTitle = 87;
int GraphSelectData(int titleMessage, int itemType, std::string* folder, std::string* name);
