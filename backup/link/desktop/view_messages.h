#pragma once
// The window messages that a desktop session delivers to the front end's
// view window (codes of our own above the window layer's user range).
//
// Points are client coordinates packed as x in the low and y in the high
// 16 bits (both signed).
#include <cstdint>

#include "platform/message.h"

namespace desktop {

constexpr std::uint32_t kViewCommand = platform::kMsgFirstUser + 0x200;    // first: command id; result 1 handled
constexpr std::uint32_t kViewChar = platform::kMsgFirstUser + 0x201;       // first: character, second: KeyState bits
constexpr std::uint32_t kViewLeftDown = platform::kMsgFirstUser + 0x202;   // first: point
constexpr std::uint32_t kViewLeftUp = platform::kMsgFirstUser + 0x203;     // first: point
constexpr std::uint32_t kViewMouseMove = platform::kMsgFirstUser + 0x204;  // first: point, second: 1 left button down
constexpr std::uint32_t kViewPaint = platform::kMsgFirstUser + 0x205;
// Sent, never posted: first points at a DropData; result a DropEffect.
constexpr std::uint32_t kViewDragEnter = platform::kMsgFirstUser + 0x206;
constexpr std::uint32_t kViewDragOver = platform::kMsgFirstUser + 0x207;
constexpr std::uint32_t kViewDrop = platform::kMsgFirstUser + 0x208;

// Keyboard state with a character.
enum KeyState : std::uint32_t {
  kKeyShift = 1,
  kKeyCtrl = 2,
  kKeyAlt = 4,
  kKeyScrollLock = 8,
  kKeyNumLock = 16,
  kKeyCapsLock = 32,
};

constexpr std::uintptr_t PackPoint(int x, int y) {
  return static_cast<std::uint16_t>(x) | (static_cast<std::uintptr_t>(static_cast<std::uint16_t>(y)) << 16);
}

}  // namespace desktop
