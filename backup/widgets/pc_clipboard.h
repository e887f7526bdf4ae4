#pragma once
// The PC's clipboard as the widget kit and the desktop front end see it:
// plain text (UTF-8 here). CommandPcClipboard reaches a desktop session's
// clipboard through its copy and paste commands; MemoryPcClipboard serves
// tests and headless runs.
#include <optional>
#include <string>
#include <string_view>

#include "platform/clipboard_command.h"

class PcClipboard {
 public:
  virtual ~PcClipboard() = default;
  // The text on the clipboard, or nothing when it holds no text or cannot
  // be opened.
  virtual std::optional<std::string> Text() = 0;
  // Replaces the clipboard's contents with the text: false when the
  // clipboard cannot be opened (it is then unchanged).
  virtual bool SetText(std::string_view text) = 0;
};

class MemoryPcClipboard final : public PcClipboard {
 public:
  std::optional<std::string> Text() override { return available_ ? text_ : std::nullopt; }
  bool SetText(std::string_view text) override {
    if (!available_) return false;
    text_ = std::string(text);
    return true;
  }
  // A clipboard that another program holds open: reads and writes fail.
  void SetAvailable(bool available) { available_ = available; }
  // Puts non-text data (or nothing) on the clipboard.
  void Empty() { text_.reset(); }

 private:
  bool available_ = true;
  std::optional<std::string> text_;
};

// The desktop's clipboard through two commands (for example "wl-copy" and
// "wl-paste --no-newline"); an empty command makes that direction fail.
class CommandPcClipboard final : public PcClipboard {
 public:
  CommandPcClipboard(std::string copyCommand, std::string pasteCommand)
      : copy_(std::move(copyCommand)), paste_(std::move(pasteCommand)) {}
  std::optional<std::string> Text() override { return platform::RunCommandForOutput(paste_); }
  bool SetText(std::string_view text) override { return platform::RunCommandWithInput(copy_, text); }

 private:
  std::string copy_;
  std::string paste_;
};
