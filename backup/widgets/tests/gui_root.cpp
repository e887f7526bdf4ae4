#include "backup/widgets/gui_root.h"

#include <gtest/gtest.h>

#include <cstring>

#include "backup/shell/shell_pump.h"

namespace {

class GuiRootTest : public testing::Test {
 protected:
  void SetUp() override { GuiStartRoot(&clipboard); }
  void TearDown() override {
    GuiStopRoot();
    ShellSetPumpEnabled(1);
  }
  MemoryPcClipboard clipboard;
};

TEST_F(GuiRootTest, ClipboardTextIsCopiedAndPutOnThePcClipboardAsPcText) {
  GuiRoot* root = GuiGetRoot();
  ASSERT_NE(root, nullptr);
  char text[] = "x\xEC\xC1+1";  // a two-byte calculator character in the middle
  EXPECT_EQ(root->SetClipboardText(text), 1);
  text[0] = 'y';  // the root keeps its own copy
  ASSERT_NE(root->ClipboardText(), nullptr);
  EXPECT_STREQ(root->ClipboardText(), "x\xEC\xC1+1");
  ASSERT_TRUE(clipboard.Text().has_value());
  EXPECT_EQ(clipboard.Text()->front(), 'x');
  EXPECT_NE(*clipboard.Text(), std::string("x\xEC\xC1+1"));  // converted, not raw bytes
}

TEST_F(GuiRootTest, NullClearsEmptyIsRefusedAndABusyPcClipboardKeepsTheGuiCopy) {
  GuiRoot* root = GuiGetRoot();
  ASSERT_EQ(root->SetClipboardText("a"), 1);
  EXPECT_EQ(root->SetClipboardText(nullptr), 1);
  EXPECT_EQ(root->ClipboardText(), nullptr);
  EXPECT_EQ(root->SetClipboardText(""), 0);
  EXPECT_EQ(root->ClipboardText(), nullptr);
  clipboard.SetAvailable(false);
  EXPECT_EQ(root->SetClipboardText("b"), 0);
  EXPECT_STREQ(root->ClipboardText(), "b");
  clipboard.SetAvailable(true);
  EXPECT_EQ(*clipboard.Text(), "a");
}

TEST_F(GuiRootTest, PumpQuitPathReachesTheQueueOnceAndNotAfterShutDown) {
  ShellQuit();
  ShellQuit();
  MessageQueue* queue = GuiGetMessageQueue();
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->PendingCount(), 1u);
  EXPECT_EQ(queue->Take()->type, GuiMessage::kQuit);
  GuiStopRoot();
  EXPECT_EQ(GuiGetMessageQueue(), nullptr);
  EXPECT_EQ(GuiGetRoot(), nullptr);
  ShellSetPumpEnabled(1);
  ShellQuit();  // no queue: dropped, no crash
}

}  // namespace
