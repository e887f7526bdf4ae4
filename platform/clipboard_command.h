#pragma once
// The desktop's clipboard reached through two commands, as the desktop
// front end needs it: a copy command that takes the text on its standard
// input (such as "wl-copy" or "xclip -selection clipboard") and a paste
// command that writes the clipboard's text to its standard output (such as
// "wl-paste --no-newline"). The commands come from the caller; nothing is
// guessed. Any thread; each call runs its command to the end.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Runs the command with the text on its standard input: true when it ran
// and exited with status 0.
bool RunCommandWithInput(const std::string& command, std::string_view input);

// Runs the command and answers what it wrote, when it exited with status 0.
std::optional<std::string> RunCommandForOutput(const std::string& command);

}  // namespace platform
