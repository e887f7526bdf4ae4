/*
 * Picks the folder and owner text out of the arguments in one pass, and separately turns decimal
 * text into a signed number.
 */
#include "wizard/wizard_command_line.h"

#include <cctype>
#include <limits>

namespace {

// An empty argument counts as plain, so it can fill either field.
bool IsPlain(const std::string& arg) { return arg.empty() || arg[0] != '-'; }

}  // namespace

// With no plain argument, both fields keep their earlier values.
void WizardCommandLineInfo::Parse(const std::vector<std::string>& args) {
  bool first = true;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (!IsPlain(args[i])) continue;
    if (first) {
      dataFolder = args[i];
      first = false;
    }
    // Also runs for the first one: {"a"} sets both fields to "a", while {"a", "-x", "b"} gives "a"
    // and "b".
    ownerText = args[i];  // the last plain parameter wins
  }
}

std::int64_t WizDecimalToInt(const std::string& text) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  // Takes one sign at most, so "+-5" stops at the '-' and gives 0.
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  std::uint64_t value = 0;
  constexpr std::uint64_t kLimit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])); ++at) {
    value = value * 10 + static_cast<unsigned>(text[at] - '0');
    if (value > kLimit) {
      value = kLimit;
      while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) ++at;
      break;
    }
  }
  return negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value);
}
