// The command line a setup program passes: data folder and owner handle.
#include "wizard/wizard_command_line.h"

#include <gtest/gtest.h>

namespace {

// A single plain parameter is both first and last, so it serves as folder and owner text at once;
// "123abc" even yields handle 123. Parameters with a leading dash are skipped wherever they stand,
// so "-x" does not swallow the "12" behind it.
TEST(WizardCommandLine, FirstPlainParameterIsTheFolderLastIsTheOwner) {
  struct Case {
    std::vector<std::string> args;
    const char* folder;
    const char* owner;
    std::int64_t ownerHandle;
  };
  const Case cases[] = {
      {{}, "", "", 0},
      {{"/opt/setup data"}, "/opt/setup data", "/opt/setup data", 0},
      {{"123abc"}, "123abc", "123abc", 123},
      {{"/data", "4711"}, "/data", "4711", 4711},
      {{"/data", "0"}, "/data", "0", 0},
      {{"/data", "window"}, "/data", "window", 0},
      {{"/data", "7", "8", "99"}, "/data", "99", 99},
      {{"-s", "/data", "-x", "12"}, "/data", "12", 12},
      {{"/data", "12", "--switch"}, "/data", "12", 12},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    WizardCommandLineInfo info;
    info.Parse(c.args);
    EXPECT_EQ(info.dataFolder, c.folder);
    EXPECT_EQ(info.ownerText, c.owner);
    EXPECT_EQ(WizDecimalToInt(info.ownerText), c.ownerHandle);
  }
}

// Leading white space and one sign directly before the digits are accepted, so "- 3" gives 0.
// Numbers too large are clamped, not wrapped, and the lower limit is -INT64_MAX, one above
// INT64_MIN.
TEST(WizardCommandLine, DecimalConversionStopsAtTheFirstOtherCharacter) {
  const std::pair<const char*, std::int64_t> cases[] = {
      {"", 0},          {"  42", 42},          {"+17", 17},      {"-5", -5},
      {"12 34", 12},    {"0x1F", 0},           {"abc", 0},       {"- 3", 0},
      {"\t\n9", 9},     {"99999999999999999999999", INT64_MAX}, {"-99999999999999999999999", -INT64_MAX},
  };
  for (const auto& [text, value] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(WizDecimalToInt(text), value);
  }
}

}  // namespace
