#pragma once
// The menu and keypad commands that become one widget kit message each:
// which message a command identifier stands for. Pure; no queue.
#include <cstdint>
#include <optional>

#include "backup/widgets/gui_message.h"

namespace desktop {

// Command identifiers with a role of their own.
constexpr unsigned kCmdResetImage = 32834;
constexpr unsigned kCmdNewImage = 32835;
constexpr unsigned kCmdOpenImage = 32836;
constexpr unsigned kCmdSaveImage = 32837;
constexpr unsigned kCmdSaveImageAs = 32838;
constexpr unsigned kCmdNewFlash = 32841;
constexpr unsigned kCmdOpenFlash = 32842;
constexpr unsigned kCmdSaveFlash = 32843;
constexpr unsigned kCmdSaveFlashAs = 32844;
constexpr unsigned kCmdUpdateSave = 32847;
constexpr unsigned kCmdUpdateSaveFlash = 32848;
constexpr unsigned kCmdPaste = 32832;
constexpr unsigned kCmdQuitCalculator = 32787;
constexpr unsigned kCmdEscape = 32822;
constexpr unsigned kCmdCaptureScreen = 32821;
constexpr unsigned kCmdEditCut = 57635;
constexpr unsigned kCmdEditCopy = 57634;
constexpr unsigned kCmdEditPaste = 57637;
constexpr unsigned kCmdEditUndo = 57643;

struct CommandMessage {
  GuiMessage message;
  bool whilePumpingOnly = true;  // else pushed whether or not the pump waits
};

// The message of a command that is nothing but a push, or nothing for
// other identifiers (the file commands, paste from the PC clipboard, the
// quit command).
std::optional<CommandMessage> CommandToMessage(unsigned id);

}  // namespace desktop
