// A whole screen of frames and menus against a reviewed golden, driven by a
// script: a titled window with a menu bar, an open submenu walked by the
// keys, and a status bar with its fields and grip.
#include <gtest/gtest.h>

#include "backup/widgets/frame_window.h"
#include "backup/widgets/gui_script.h"
#include "backup/widgets/menu.h"
#include "backup/widgets/status_bar.h"
#include "backup/widgets/tests/kit_fixture.h"
#include "testing/screen_golden.h"

namespace {

using kittest::KitTest;
using kittest::R;

const MenuShortItem kFileItems[] = {{"Check", 21, 0x8600, nullptr}, {"", 0, 0x0100, nullptr},
                                    {"Two", 23, 0x8800, nullptr},   {"One", 22, 0x9800, nullptr},
                                    {"Gone", 25, 0x0000, nullptr},  {"Open", 24, 0x8000, nullptr},
                                    {nullptr, 0, 0, nullptr}};
const MenuShortItem kBarItems[] = {{"Edit", 31, 0x8000, nullptr}, {"File", 30, 0x8000, kFileItems},
                                   {nullptr, 0, 0, nullptr}};

TEST_F(KitTest, FramesAndMenusScreenMatchesItsGolden) {
  auto* window = new FrameWindow(R(0, 0, 159, 239), 0x10 | 16);
  window->Add(new TitleBar("Demo", 0x0200 | 0x0400 | 0x0800), 0);
  auto* bar = new MenuBar(kBarItems, gui_type::kMenuBar);
  window->Add(bar, 0);
  auto* status = new StatusBar;
  window->Add(status, 0);
  root->Add(window, 1);
  status->AddField(30, 1, "Alg");
  status->AddField(30, 2, "Deg");
  status->StickToBottom();
  GuiMessage redraw(GuiMessage::kRedraw, window);
  window->Message(redraw);
  auto* file = static_cast<MenuItem*>(bar->FindItemByText("File"));
  ASSERT_NE(file, nullptr);

  GuiScript::Options options;
  options.goldenDir = ROMWRIGHT_SOURCE_DIR "/backup/widgets/tests/golden";
  options.outputDir = testsupport::GoldenMismatchFolder();
  GuiScript script(options);
  std::string error;
  const std::string tap = "tap " + std::to_string(file->bounds.left + 3) + " " + std::to_string(file->bounds.top + 3);
  // The tap opens the submenu and leaves the keys with the bar, which walk
  // it: down to its first item, down again past the disabled one.
  ASSERT_TRUE(script.Load(tap + "\nkey down\nkey down\nsnapshot frames_and_menus\n", &error)) << error;
  script.Attach();
  EXPECT_EQ(root->RunMainLoop(), GuiMessage::kExit);
  EXPECT_TRUE(script.Failures().empty()) << script.Failures()[0];
  EXPECT_EQ(script.Snapshots().size(), 1u);
}

}  // namespace
