#include "platform/clipboard_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace platform {

namespace {

bool ExitedCleanly(int status) { return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

}  // namespace

bool RunCommandWithInput(const std::string& command, std::string_view input) {
  if (command.empty()) return false;
  std::FILE* pipe = ::popen(command.c_str(), "w");
  if (pipe == nullptr) return false;
  const bool written = std::fwrite(input.data(), 1, input.size(), pipe) == input.size();
  const int status = ::pclose(pipe);
  return written && ExitedCleanly(status);
}

std::optional<std::string> RunCommandForOutput(const std::string& command) {
  if (command.empty()) return std::nullopt;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  const int status = ::pclose(pipe);
  if (!ExitedCleanly(status)) return std::nullopt;
  return out;
}

}  // namespace platform
