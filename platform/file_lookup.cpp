/*
 * Matches file names without regard to ASCII case. FindFileNoCase probes the exact spelling first
 * and scans the folder only when that fails, judging each entry with NamesEqualNoCase.
 */
#include "platform/file_lookup.h"

#include <string>

namespace platform {
namespace fs = std::filesystem;

bool NamesEqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x + 32);
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::optional<fs::path> FindFileNoCase(const fs::path& folder, std::string_view name) {
  // The name must denote one entry of the folder itself; an embedded NUL would cut the path short
  // at the system call.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    return std::nullopt;
  std::error_code ec;
  const fs::path exact = folder / std::string(name);
  // The link itself is examined, not its target, so a dangling symbolic link still counts as an
  // entry.
  if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec) return exact;

  std::optional<std::string> best;
  fs::directory_iterator it(folder, ec);
  if (ec) return std::nullopt;
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    std::string candidate = it->path().filename().string();
    // Asked for readme with README and Readme on disk, this settles on README, as E sorts before
    // e.
    if (NamesEqualNoCase(candidate, name) && (!best || candidate < *best)) best = candidate;
  }
  if (!best) return std::nullopt;
  return folder / *best;
}

}  // namespace platform
