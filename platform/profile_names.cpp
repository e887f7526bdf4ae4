/*
 * Checks and normalises profile names with plain byte comparisons, keeping no state and not
 * depending on the locale.
 */
#include "platform/profile_names.h"

namespace platform {

std::optional<std::vector<std::string>> SplitProfileKey(std::string_view key) {
  // Only one backslash is dropped at each end. "\A\B\" gives A and B, while "\\A" still starts
  // with a backslash, yields an empty first part and is refused.
  if (!key.empty() && key.front() == '\\') key.remove_prefix(1);
  if (!key.empty() && key.back() == '\\') key.remove_suffix(1);
  if (key.empty()) return std::nullopt;
  std::vector<std::string> names;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = key.find('\\', start);
    const std::string_view part =
        key.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (part.empty() || part == "." || part == ".." || part.size() > 200 ||
        part.find('/') != std::string_view::npos || part.find('\0') != std::string_view::npos)
      return std::nullopt;
    names.emplace_back(part);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return names;
}

bool ValidProfileSection(std::string_view section) {
  // The explicit length 4 keeps the NUL in the set; a plain literal would end before it. An empty
  // section passes.
  return section.find_first_of(std::string_view("]\r\n\0", 4)) == std::string_view::npos;
}

bool ValidProfileValueName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find_first_of(std::string_view("=\r\n\0", 4)) != std::string_view::npos) return false;
  const char first = name.front(), last = name.back();
  return first != '[' && first != ';' && first != '#' && first != ' ' && first != '\t' &&
         last != ' ' && last != '\t';
}

std::string FoldCase(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

}  // namespace platform
