#pragma once
// The widget kit's input and control message, and the message types that
// the desktop front end and the quit path push.
//
// The record keeps the kit's field order. The three pointer fields are
// native pointers, so on a 64-bit host the record is 40 bytes rather than
// the 24 of a 32-bit build; nothing stores or exchanges it as bytes.
#include <cstdint>
#include <cstring>

class Widget;
struct GuiMessage;

struct GuiMessage {
  std::uint16_t type = 0;
  std::uint16_t code = 0;
  Widget* target = nullptr;
  const char* source = nullptr;  // the GUI clipboard text in a paste message
  GuiMessage* link = nullptr;    // the queue's own chain; cleared when stored
  std::uint8_t payload[8] = {};  // point: i16 x, i16 y; key: u32 modifier mask

  static GuiMessage Point(std::uint16_t type, std::int16_t x, std::int16_t y) {
    GuiMessage m;
    m.type = type;
    std::memcpy(m.payload, &x, 2);
    std::memcpy(m.payload + 2, &y, 2);
    return m;
  }
  static GuiMessage Key(std::uint16_t code, std::uint32_t modifiers) {
    GuiMessage m;
    m.type = kKey;
    m.code = code;
    std::memcpy(m.payload, &modifiers, 4);
    return m;
  }
  std::int16_t X() const {
    std::int16_t v;
    std::memcpy(&v, payload, 2);
    return v;
  }
  std::int16_t Y() const {
    std::int16_t v;
    std::memcpy(&v, payload + 2, 2);
    return v;
  }
  std::uint32_t Modifiers() const {
    std::uint32_t v;
    std::memcpy(&v, payload, 4);
    return v;
  }

  // Message types with a known role.
  static constexpr std::uint16_t kPenMove = 9;
  static constexpr std::uint16_t kPenDown = 10;
  static constexpr std::uint16_t kPenUp = 11;
  static constexpr std::uint16_t kRedraw = 14;
  static constexpr std::uint16_t kKey = 31;
  static constexpr std::uint16_t kCut = 33;
  static constexpr std::uint16_t kCopy = 34;
  static constexpr std::uint16_t kPaste = 35;
  static constexpr std::uint16_t kQuit = 44;
  static constexpr std::uint16_t kCornerPress = 48;
  static constexpr std::uint16_t kUndo = 3846;
};
