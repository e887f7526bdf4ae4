// The PC clipboard layer: the command backend against small shell
// commands, and the GUI root writing CR as CR LF through it.
#include "backup/widgets/pc_clipboard.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "backup/widgets/gui_root.h"
#include "platform/tests/temp_dir.h"

namespace {

TEST(CommandPcClipboard, CopiesThroughOneCommandAndPastesThroughTheOther) {
  platform::testing::TempDir dir;
  const std::string file = (dir.path() / "clip").string();
  CommandPcClipboard clipboard("cat > '" + file + "'", "cat '" + file + "'");
  ASSERT_TRUE(clipboard.SetText("a\r\nb"));
  ASSERT_TRUE(clipboard.Text().has_value());
  EXPECT_EQ(*clipboard.Text(), "a\r\nb");
  GuiStartRoot(&clipboard);
  EXPECT_EQ(GuiGetRoot()->SetClipboardText("x\ry"), 1);
  EXPECT_EQ(*clipboard.Text(), "x\r\ny");
  GuiStopRoot();
}

TEST(CommandPcClipboard, FailingOrMissingCommandsAreFailures) {
  CommandPcClipboard failing("exit 3", "exit 1");
  EXPECT_FALSE(failing.SetText("t"));
  EXPECT_FALSE(failing.Text().has_value());
  // More than a pipe holds, to a command that never reads it: the write
  // meets a closed pipe, which must fail the copy, not end the program.
  EXPECT_FALSE(failing.SetText(std::string(1 << 20, 't')));
  CommandPcClipboard none("", "");
  EXPECT_FALSE(none.SetText("t"));
  EXPECT_FALSE(none.Text().has_value());
}

}  // namespace
