#pragma once
// The program output window: the text screen of a running program. Print
// lines stack 10 pixels apart (30 at most; the 31st scrolls the others up
// and drops the first), Locate texts sit where they are placed. Its
// content is kept in @APLWORK\PrgWinWk when the window goes and rebuilt
// from there when a new one is made, so the text screen survives closing.
#include <cstdint>

#include "backup/framework/windows/app_work_window.h"

class TextLabel;

struct Point16 {
  std::int16_t x;
  std::int16_t y;
};

// What the output window's Variable Manager button opens: the Variable
// Manager installs it; without one the button does nothing.
using PrgVariableManagerOpener = void (*)(AppMainWindow* main);
void PrgSetVariableManagerOpener(PrgVariableManagerOpener opener);
// The Variable Manager button of the Program application's windows, added
// to a window's tool bar; and what a click on it does.
void PrgAddVariableManagerButton(AppWorkWindow* window);
void PrgOpenVariableManager(AppMainWindow* main);

class PrgOutputWindow : public AppWorkWindow {
 public:
  static constexpr std::uint8_t kTypeCode = 215;
  static constexpr std::uint8_t kPrintLabel = 17;
  static constexpr std::uint8_t kLocateLabel = 81;
  static constexpr std::uint8_t kScrollMode = 0x05;  // both bars

  static constexpr std::uint16_t kVariableManagerId = 1904;
  static constexpr std::uint16_t kClearAllId = 2600;

  PrgOutputWindow(const Rect& bounds, AppMainWindow* main);
  ~PrgOutputWindow() override;

  std::uint16_t Message(GuiMessage& message) override;
  const MenuFullItem* MenuPart() override;
  // The bar gets the Variable Manager button once the menu bar is built.
  void AfterCreateChildren() override;

  void PrintLine(const char* text);
  void LocateText(int x, int y, const char* text);
  void ClearText();

  // The top of the last Print line (-9 when there is none).
  std::int32_t LineY() const { return lineY_; }

  // Writes the labels into PrgWinWk; rebuilds them from it.
  void Save();
  void Restore();

 private:
  TextLabel* AddLabel(int left, int top, int right, const char* text, std::uint8_t type, std::uint16_t fontStyle,
                      bool atEnd);
  void Refresh();
  Point16 ContentOrigin();
  // The blank line a window starts with, at the content's top-left.
  static bool IsAnchor(Widget* w, Point16 origin);

  std::int32_t lineY_ = -9;
};
