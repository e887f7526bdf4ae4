#pragma once
// Keyboard messages of the thread that runs the calculator code. A front
// end that turns keys into window messages for that thread uses these
// codes, so that the break check can drop typed-ahead keys when Escape
// breaks a computation.
#include <cstdint>

#include "platform/message.h"

namespace shell {

constexpr std::uint32_t kKeyDownMessage = platform::kMsgFirstUser + 0x80;
constexpr std::uint32_t kKeyUpMessage = kKeyDownMessage + 1;
constexpr std::uint32_t kCharMessage = kKeyDownMessage + 2;
constexpr std::uint32_t kDeadCharMessage = kKeyDownMessage + 3;
constexpr std::uint32_t kSystemKeyDownMessage = kKeyDownMessage + 4;
constexpr std::uint32_t kSystemKeyUpMessage = kKeyDownMessage + 5;
constexpr std::uint32_t kSystemCharMessage = kKeyDownMessage + 6;
constexpr std::uint32_t kSystemDeadCharMessage = kKeyDownMessage + 7;

// The whole range, key-down to system dead character.
constexpr std::uint32_t kFirstKeyMessage = kKeyDownMessage;
constexpr std::uint32_t kLastKeyMessage = kSystemDeadCharMessage;

}  // namespace shell
