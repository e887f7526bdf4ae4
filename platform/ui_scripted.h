#pragma once
// A UI port for tests: records everything the wizard shows and lets the test
// press buttons and answer boxes. Boxes can be answered by a queue of
// answers given in advance (one per box, in order); a box with no queued
// answer stays open until the test calls Answer.
//
// Thread-safe: the wizard may run on another thread than the test.

#include <deque>
#include <mutex>
#include <optional>

#include "platform/ui_port.h"

namespace platform {

class UiScripted final : public UiPort {
 public:
  struct Snapshot {
    std::string title;
    std::vector<std::string> pages;        // names, in the order shown
    std::vector<std::string> statusTexts;  // every status text set, in order
    std::vector<int> progress;             // every position set, in order
    int progressHigh = 0;
    unsigned buttons = 0;
    bool cancelEnabled = true;
    std::vector<UiBox> boxes;              // every box shown, in order
    bool boxOpen = false;
    std::string animationFile;
    bool animationPlaying = false;
    bool closed = false;
  };

  void SetInputHandler(InputHandler handler) override;
  void SetTitle(const std::string& title) override;
  void ShowPage(const UiPageView& page) override;
  void SetWizardButtons(unsigned mask) override;
  void EnableCancel(bool enabled) override;
  void SetStatusText(const std::string& text) override;
  void SetProgress(int position, int high) override;
  void SetAnimation(const std::string& file, bool playing) override;
  void ShowBox(const UiBox& box) override;
  void Close() override;

  // Presses a button; false (and no input) when it is disabled or a box is
  // open, as with a real sheet.
  bool Press(UiButton button);
  // Answers the open box; false when none is open.
  bool Answer(UiAnswer answer);
  // Answers for boxes still to come, used in order.
  void QueueAnswer(UiAnswer answer);

  Snapshot State() const;
  std::string CurrentPage() const;
  std::string LastStatus() const;
  std::optional<UiBox> LastBox() const;

 private:
  void Deliver(const UiInput& input);

  mutable std::mutex mutex_;
  InputHandler handler_;
  Snapshot state_;
  std::deque<UiAnswer> queued_;
};

}  // namespace platform
