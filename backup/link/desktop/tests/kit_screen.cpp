// The view shows the widget kit's own screen: a keypad command pressed on
// the PC reaches the focused widget, and the change is read back from the
// screen the view shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backup/link/desktop/tests/desktop_fixture.h"
#include "backup/widgets/buttons.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/widget_geometry.h"
#include "backup/widgets/window.h"

namespace desktop_test {
namespace {

constexpr unsigned kCmdExe = 32815;  // the keypad's EXE: the Enter key

class KitScreenTest : public DesktopTest {
 protected:
  // The pixels of the area as the view shows them, through its PNG.
  std::vector<std::uint8_t> Shown(const Rect& area) {
    std::string error;
    const std::string path = (dir.path() / "shown.png").string();
    EXPECT_TRUE(view->SaveScreenPng(path, &error)) << error;
    std::vector<std::uint8_t> pixels;
    int w = 0, h = 0;
    EXPECT_TRUE(GuiScript::ReadIndexPng(path, &pixels, &w, &h, &error)) << error;
    std::vector<std::uint8_t> out;
    for (int y = area.top; y <= area.bottom; ++y) {
      for (int x = area.left; x <= area.right; ++x) out.push_back(pixels[static_cast<std::size_t>(y * w + x)]);
    }
    return out;
  }
};

TEST_F(KitScreenTest, TheExeKeyOfTheKeypadTicksTheFocusedCheckBoxOnTheShownScreen) {
  GuiRoot* root = GuiGetRoot();
  auto* window = new Window(geo::Make(0, 0, 159, 239), 0);
  root->Add(window, 1);
  auto* check = new CheckBox(20, 30, "Grid", 1200, gui_button::kEnabled);
  window->Add(check, 1);
  // Buttons take no focus of their own; this one is made to, so that keys
  // reach it.
  check->AddStatus(gui_status::kSelectable);
  root->SetFocus(check);
  ASSERT_EQ(root->Focus(), check);
  GuiGetMessageQueue()->DispatchPending();
  const int mid = (check->bounds.top + check->bounds.bottom) / 2;
  const Rect mark = geo::Make(20, mid - 3, 27, mid + 3);
  const std::vector<std::uint8_t> before = Shown(mark);
  // The unchecked mark: a box (FE 82 82 82 82 82 FE).
  EXPECT_EQ(before[1 * 8 + 0], 1);
  EXPECT_EQ(before[3 * 8 + 3], 0);

  Command(true, kCmdExe);
  GuiGetMessageQueue()->DispatchPending();
  EXPECT_TRUE(check->IsChecked());
  const std::vector<std::uint8_t> after = Shown(mark);
  // The checked mark: FD 83 A6 BC 9A 82 FE, row 3 is 1011 1100.
  const std::vector<std::uint8_t> row3(after.begin() + 3 * 8, after.begin() + 4 * 8);
  EXPECT_EQ(row3, (std::vector<std::uint8_t>{1, 0, 1, 1, 1, 1, 0, 0}));
  EXPECT_NE(before, after);
}

}  // namespace
}  // namespace desktop_test
