#pragma once
// Test helpers for the dialogs: a port that records what dialogs show and
// presses buttons by script, and the module's basic font installed from a
// small font file.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "backup/link/dialogs/dialog_port.h"
#include "backup/link/fonts/calc_font.h"
#include "backup/link/fonts/calc_font_pointers.h"
#include "backup/link/fonts/font_resource_format.h"
#include "platform/tests/temp_dir.h"

namespace dialogtest {

// Records every call; presses the queued buttons, one per opened dialog,
// as soon as it opens (none queued: the dialog stays open until Press).
class RecordingPort final : public linkdialogs::DialogPort {
 public:
  struct Event {
    std::string what;  // "open", "texts", "bar", "close"
    linkdialogs::DialogView view;
    int position = 0, low = 0, high = 0;
  };

  void QueuePress(int button) {
    std::lock_guard lock(mutex_);
    queued_.push_back(button);
  }
  // Presses a button of the open dialog; false when none is open.
  bool Press(int button) {
    linkdialogs::DialogPress press;
    {
      std::lock_guard lock(mutex_);
      press = press_;
    }
    if (!press) return false;
    press(button);
    return true;
  }
  // Waits (real time) until a dialog is open.
  bool WaitOpen() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [&] { return static_cast<bool>(press_); });
  }
  std::vector<Event> Events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }

  void Opened(const linkdialogs::DialogView& view, linkdialogs::DialogPress press) override {
    int button = 0;
    {
      std::lock_guard lock(mutex_);
      events_.push_back({"open", view});
      press_ = press;
      if (!queued_.empty()) {
        button = queued_.front();
        queued_.pop_front();
      }
    }
    changed_.notify_all();
    if (button) press(button);
  }
  void TextsChanged(const linkdialogs::DialogView& view) override {
    std::lock_guard lock(mutex_);
    events_.push_back({"texts", view});
  }
  void ProgressChanged(int position, int low, int high) override {
    std::lock_guard lock(mutex_);
    events_.push_back({"bar", {}, position, low, high});
  }
  void Closed() override {
    std::lock_guard lock(mutex_);
    events_.push_back({"close", {}});
    press_ = nullptr;
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Event> events_;
  std::deque<int> queued_;
  linkdialogs::DialogPress press_;
};

// Installs a port for the test's duration.
class ScopedPort {
 public:
  explicit ScopedPort(linkdialogs::DialogPort& port) : previous_(linkdialogs::SetDialogPort(&port)) {}
  ~ScopedPort() { linkdialogs::SetDialogPort(previous_); }
  ScopedPort(const ScopedPort&) = delete;
  ScopedPort& operator=(const ScopedPort&) = delete;

 private:
  linkdialogs::DialogPort* previous_;
};

inline linkfonts::GlyphBitmap LeftColumnGlyph(int width, int height) {
  linkfonts::GlyphBitmap g{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height, 0)};
  for (int y = 0; y < height; ++y) g.ink[static_cast<std::size_t>(y) * width] = 1;
  return g;
}

// The module's basic font, read from a file where 'A' is 5 wide, 'B' 6,
// '.' 1, all 8 high, and 'T' 3 wide and 16 high (taller than the message
// band); published while the object lives.
class ScopedBasicFont {
 public:
  ScopedBasicFont() {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(linkfonts::EncodeFontResources(
        {{"IDB_0X41", LeftColumnGlyph(5, 8)}, {"IDB_0X42", LeftColumnGlyph(6, 8)}, {"IDB_0X2E", LeftColumnGlyph(1, 8)},
         {"IDB_0X54", LeftColumnGlyph(3, 16)}},
        &bytes));
    const auto path = dir_.path() / "font";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    EXPECT_EQ(font_.SetLibrary(path.string()), 1);
    linkfonts::SetModuleFonts(&font_, nullptr);
  }
  ~ScopedBasicFont() { linkfonts::SetModuleFonts(nullptr, nullptr); }
  CalcFont& font() { return font_; }

 private:
  platform::testing::TempDir dir_;
  CalcFont font_;
};

}  // namespace dialogtest
