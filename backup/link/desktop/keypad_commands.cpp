/*
 * Translates command identifiers into single widget kit messages without touching a queue.
 * CommandToMessage first tries the commands with a case of their own, then falls back on the key
 * codes of KeypadCode; an identifier found in neither yields nothing. Each result also carries
 * whether its push depends on the pump.
 */
#include "backup/link/desktop/keypad_commands.h"

namespace desktop {

namespace {

// Key codes of the keypad commands from 32782 on; 0xED.. and 0xEE.. are
// two-byte calculator characters.
std::optional<std::uint16_t> KeypadCode(unsigned id) {
  // 32797 - 32749 is 48, the character '0', and 32806 gives 57, the character '9'.
  if (id >= 32797 && id <= 32806) return static_cast<std::uint16_t>(id - 32749);  // digits 0 to 9
  switch (id) {
    // Code 0 is still a value: the caller tests whether the optional is set, so this command does
    // yield a message.
    case 32782: return 0;
    case 32783: return 606;
    case 32784: return 607;
    case 32785: return 608;
    case 32786: return 609;
    case 32788: return 8;
    case 32790: return 61;
    case 32791: return 0xEDB8;
    case 32792: return 0xEDB9;
    case 32793: return 0xEDBA;
    case 32794: return 94;
    case 32795: return 47;
    case 32796: return 40;
    case 32807: return 0xEE10;
    case 32808: return 41;
    case 32809: return 45;
    case 32810: return 44;
    case 32811: return 43;
    case 32812: return 45;
    case 32813: return 46;
    case 32814: return 0xEE03;
    case 32815: return 13;
    case 32863: return 600;
    default: return std::nullopt;
  }
}

CommandMessage Typed(std::uint16_t type, bool whilePumpingOnly = true) {
  CommandMessage out;
  out.message.type = type;
  out.whilePumpingOnly = whilePumpingOnly;
  return out;
}

}  // namespace

std::optional<CommandMessage> CommandToMessage(unsigned id) {
  switch (id) {
    case 32816: return Typed(41);
    case 32817:
    case 32818: return Typed(GuiMessage::kQuit);
    case 32819: return Typed(42);
    case 32820: return Typed(43);
    case kCmdEscape: {
      // The false lets this key through while the calculator side is computing, when the other
      // keypad keys up to 32822 are dropped.
      CommandMessage out{GuiMessage::Key(27, 149), false};
      return out;
    }
    case 32781: return Typed(46);
    case 32789: return Typed(47);
    case kCmdEditCut: return Typed(GuiMessage::kCut);
    case kCmdEditCopy: return Typed(GuiMessage::kCopy);
    case kCmdEditPaste: return Typed(GuiMessage::kPaste);
    case kCmdEditUndo: return Typed(GuiMessage::kUndo);
    default: break;
  }
  // The keypad and menu commands up to 32822 wait for the pump; the one
  // beyond that range does not.
  if (const auto code = KeypadCode(id)) return CommandMessage{GuiMessage::Key(*code, 0), id <= kCmdEscape};
  return std::nullopt;
}

}  // namespace desktop
