/*
 * Checks that the main window is found among the root's children and that its clip data reaches
 * both the root's clipboard text and the PC clipboard behind it. Each test starts a root on a
 * memory clipboard and stops it before that clipboard goes out of scope.
 */
#include "backup/framework/app_main_window.h"

#include <gtest/gtest.h>

#include "backup/widgets/gui_root.h"
#include "backup/widgets/pc_clipboard.h"

namespace {

TEST(AppMainWindow, FoundAsTheFrontMostTypeTwoHundredChildOfTheRoot) {
  EXPECT_EQ(AppFindMainWindow(), nullptr);  // no root
  MemoryPcClipboard clipboard;
  GuiStartRoot(&clipboard);
  auto* other = new Window(0);  // the root owns what it holds
  auto* first = new AppMainWindow;
  auto* second = new AppMainWindow;
  GuiGetRoot()->Add(other, 0);
  EXPECT_EQ(AppFindMainWindow(), nullptr);
  GuiGetRoot()->Add(second, 0);
  // Added after second at the same position 0, first must be the one in front.
  GuiGetRoot()->Add(first, 0);
  EXPECT_EQ(AppFindMainWindow(), first);
  GuiGetRoot()->Remove(first, 0);
  EXPECT_EQ(AppFindMainWindow(), second);
  // Once removed, first no longer belongs to the root, so the test frees it.
  delete first;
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
