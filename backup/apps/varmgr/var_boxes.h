#pragma once
// The boxes the Variable Manager's operations answer with: a refusal
// (a title message, the name it is about, the reason message and a button
// style, 0x22 OK alone or 0x422 OK and Cancel) and the error-code box for
// statuses it has no message for. Each runs modally and returns the id of
// the button that closed it. The runner is replaceable so that tests can
// answer the boxes without a person; null puts the screen boxes back.
#include <cstdint>

inline constexpr std::uint16_t kVarOkOnly = 0x22;
inline constexpr std::uint16_t kVarOkCancel = 0x422;

struct VarBoxRunner {
  std::uint16_t (*refusal)(int titleMessage, const char* name, int textMessage, std::uint16_t style);
  std::uint16_t (*errorCode)(std::uint32_t code);
};

std::uint16_t VarRefusal(int titleMessage, const char* name, int textMessage, std::uint16_t style);
std::uint16_t VarErrorCodeBox(std::uint32_t code);
void VarSetBoxRunner(const VarBoxRunner* runner);
