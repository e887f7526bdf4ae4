#include "backup/framework/app_main_window.h"

#include <gtest/gtest.h>

#include "backup/widgets/gui_root.h"

namespace {

class OtherWindow : public Widget {
 public:
  OtherWindow() : Widget(7) {}
};

TEST(AppMainWindow, FoundAsTheFirstTypeTwoHundredChildOfTheRoot) {
  EXPECT_EQ(AppFindMainWindow(), nullptr);  // no root
  MemoryPcClipboard clipboard;
  GuiStartRoot(&clipboard);
  OtherWindow other;
  AppMainWindow first, second;
  GuiGetRoot()->AddChild(&other);
  EXPECT_EQ(AppFindMainWindow(), nullptr);
  GuiGetRoot()->AddChild(&first);
  GuiGetRoot()->AddChild(&second);
  EXPECT_EQ(AppFindMainWindow(), &first);
  GuiGetRoot()->RemoveChild(&first);
  EXPECT_EQ(AppFindMainWindow(), &second);
  GuiStopRoot();
}

TEST(AppMainWindow, ClipDataDrivesTheGuiClipboardText) {
  MemoryPcClipboard clipboard;
  GuiStartRoot(&clipboard);
  AppMainWindow main;
  main.SetClipData(new ClipData("2+3"));
  EXPECT_STREQ(GuiGetRoot()->ClipboardText(), "2+3");
  EXPECT_EQ(*clipboard.Text(), "2+3");
  main.SetClipData(nullptr);
  EXPECT_EQ(main.Clip(), nullptr);
  EXPECT_EQ(GuiGetRoot()->ClipboardText(), nullptr);
  GuiStopRoot();
  main.SetClipData(new ClipData("x"));  // without a root only the clip data changes
  EXPECT_EQ(main.Clip()->Text(), "x");
}

}  // namespace
