#pragma once
// A started widget kit, a main document over an in-memory profile and a
// scripted file chooser, and the view window on the test's thread; input
// is delivered inside the calculator side's pump or outside it.
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup/link/desktop/tesselon_document.h"
#include "backup/link/desktop/tesselon_view.h"
#include "backup/link/desktop/view_messages.h"
#include "backup/link/image/image_message_box.h"
#include "backup/shell/shell_pump.h"
#include "backup/widgets/calc_screen.h"
#include "backup/widgets/gui_root.h"
#include "backup/widgets/message_queue.h"
#include "backup/widgets/pc_clipboard.h"
#include "platform/tests/temp_dir.h"
#include "platform/window.h"

namespace desktop_test {

class ScriptedChooser : public link_image::FileChooser {
 public:
  std::optional<std::string> Choose(const link_image::FileChooserRequest& request, unsigned long* errorCode) override {
    requests.push_back(request);
    if (errorCode != nullptr) *errorCode = 0;
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
  }
  std::deque<std::optional<std::string>> answers;
  std::vector<link_image::FileChooserRequest> requests;
};

class DesktopTest : public testing::Test {
 protected:
  void SetUp() override {
    previousBox = link_image::SetMessageBoxHandler([this](const std::string& text) { boxes.push_back(text); });
    GuiStartRoot(&clipboard);
    desktop::DesktopPorts ports;
    ports.profile = &profile;
    ports.chooser = &chooser;
    ports.askYesNo = [this](const std::string& question) {
      questions.push_back(question);
      return yes;
    };
    ports.clipboard = &clipboard;
    document = std::make_unique<VQTesselonDocument>(ports, mcsDocument, flashDocument);
    view = std::make_unique<VQTesselonView>(document.get());
  }
  void TearDown() override {
    if (helper_ != platform::kNoWindow) platform::RemoveWindow(helper_);
    view.reset();
    document.reset();
    GuiStopRoot();
    ShellSetPumpEnabled(1);
    link_image::SetMessageBoxHandler(previousBox);
  }

  // Delivers a window message to the view: posted and run by the
  // calculator side's pump, or sent while the calculator side is busy.
  std::intptr_t Deliver(bool pumping, std::uint32_t code, std::uintptr_t first = 0, std::intptr_t second = 0) {
    if (!pumping) return platform::SendToWindow(view->Window(), code, first, second);
    EXPECT_TRUE(platform::PostToWindow(view->Window(), code, first, second));
    EXPECT_EQ(ShellPumpOnce(), 1);
    return 0;
  }
  std::intptr_t Command(bool pumping, unsigned id) {
    if (!pumping) return Deliver(false, desktop::kViewCommand, id);
    // The command's result is seen through a direct call inside the pump.
    std::intptr_t result = 0;
    platform::SetWindowProc(helper(), [&](const platform::Message& m) {
      if (m.code == desktop::kViewCommand) result = platform::SendToWindow(view->Window(), desktop::kViewCommand, id);
      return std::intptr_t{0};
    });
    platform::PostToWindow(helper(), desktop::kViewCommand);
    EXPECT_EQ(ShellPumpOnce(), 1);
    // The procedure refers to this call's locals: give the window a
    // harmless one again before they go.
    platform::SetWindowProc(helper(), [](const platform::Message&) { return std::intptr_t{0}; });
    return result;
  }

  // Every message on the kit's queue, taken off it.
  std::vector<GuiMessage> Drain() {
    std::vector<GuiMessage> out;
    MessageQueue* queue = GuiGetMessageQueue();
    if (queue == nullptr) return out;
    GuiMessage m;
    while (queue->TryPop(&m)) out.push_back(m);
    return out;
  }

  std::string ProfileValue(const char* name) {
    return profile.ReadString(desktop::kBackupProfileKey, desktop::kSettingsSection, name).value_or("<none>");
  }

  platform::WindowHandle helper() {
    if (helper_ == platform::kNoWindow) helper_ = platform::OpenWindow([](const platform::Message&) { return 0; });
    return helper_;
  }

  platform::testing::TempDir dir;
  platform::MemoryProfileStore profile;
  ScriptedChooser chooser;
  MemoryPcClipboard clipboard;
  bool yes = false;
  std::vector<std::string> questions;
  std::vector<std::string> boxes;
  link_image::MessageBoxHandler previousBox;
  desktop::Document* mcsDocument = nullptr;
  desktop::Document* flashDocument = nullptr;
  std::unique_ptr<VQTesselonDocument> document;
  std::unique_ptr<VQTesselonView> view;
  platform::WindowHandle helper_ = platform::kNoWindow;
};

}  // namespace desktop_test
