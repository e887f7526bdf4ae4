// The program's own options and its exit status.
#include "wizard/romwright_options.h"

#include <gtest/gtest.h>

namespace {

// Table-driven checks of the command line: which arguments the parser accepts, which it refuses,
// and whether the exit codes agree with the usage text. The parser returns a value that tests
// false on refusal and puts the reason in a string passed by the caller. The tests share no state,
// and each loop traces its row so that a failure names it.
TEST(RomwrightOptions, TakesItsOptionsAndLeavesTheRestToTheWizard) {
  struct Case {
    std::vector<std::string> args;
    bool yes;
    const char* usb;  // nullptr: not given
    // Zero means that no --timeout was given; an explicit 0 is refused, so the two cannot be
    // confused.
    std::uint32_t timeout;
    // Order is kept. Unknown single-dash arguments such as -s pass through, while an unknown
    // --frobnicate is refused.
    std::vector<std::string> rest;
  };
  const Case cases[] = {
      {{}, false, nullptr, 0, {}},
      {{"/data"}, false, nullptr, 0, {"/data"}},
      {{"--yes", "/data", "17"}, true, nullptr, 0, {"/data", "17"}},
      // A setup program's parameters between the folder and the owner.
      {{"/data", "between", "17"}, false, nullptr, 0, {"/data", "between", "17"}},
      {{"/data", "--usb", "sim:/tmp/c.sock", "--timeout", "90"}, false, "sim:/tmp/c.sock", 90, {"/data"}},
      {{"--usb=sim:a,sim:b", "--timeout=5", "-s", "/d"}, false, "sim:a,sim:b", 5, {"-s", "/d"}},
      {{"--usb", "usb:07cf:6101", "-x", "/d", "12"}, false, "usb:07cf:6101", 0, {"-x", "/d", "12"}},
      {{"--usb", "usb:7CF:6101@1.4, sim:s"}, false, "usb:7CF:6101@1.4, sim:s", 0, {}},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto& a : c.args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    std::string error;
    auto options = ParseRomwrightOptions(c.args, error);
    // Stops the whole test, since the checks below dereference the result.
    ASSERT_TRUE(options) << error;
    EXPECT_FALSE(options->help);
    EXPECT_EQ(options->unattended, c.yes);
    EXPECT_EQ(options->usb.has_value(), c.usb != nullptr);
    if (c.usb) {
      EXPECT_EQ(*options->usb, c.usb);
    }
    EXPECT_EQ(options->timeoutSeconds, c.timeout);
    EXPECT_EQ(options->wizardArgs, c.rest);
  }
}

TEST(RomwrightOptions, RefusesBadOptionsWithAReason) {
  // 99999999999 does not fit in 32 bits, but 40000000 does and is still refused: the accepted
  // maximum lies below the field's range.
  const std::vector<std::string> cases[] = {
      {"--usb"},           {"--usb="},          {"--timeout"},        {"--timeout", "0"},
      {"--timeout", "-3"}, {"--timeout", "1x"}, {"--timeout", "99999999999"}, {"--timeout=40000000"},
      {"--frobnicate"},    {"--yes=1"},         {"--help=me"},
      // Device texts that are neither sim:PATH nor usb:VID:PID.
      {"--usb", "calc.sock"}, {"--usb", "sim:"}, {"--usb", "usb:07cf"}, {"--usb", "usb:12345:1"},
      {"--usb", "sim:a,usb:xyz:1"}, {"--usb", ","},
  };
  for (const auto& args : cases) {
    std::string shown;
    for (const auto& a : args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    // Fresh for each row, so an earlier reason cannot satisfy the check below.
    std::string error;
    EXPECT_FALSE(ParseRomwrightOptions(args, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(RomwrightOptions, EachOutcomeHasTheExitStatusTheUsageNames) {
  const std::pair<WizardOutcome, int> cases[] = {
      {WizardOutcome::kInstalled, 0}, {WizardOutcome::kFailed, 1},     {WizardOutcome::kCancelled, 2},
      {WizardOutcome::kNoDataFile, 3}, {WizardOutcome::kTimedOut, 4},
  };
  std::string usage = RomwrightUsage();
  for (const auto& [outcome, code] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(ExitCodeFor(outcome), code);
    // Matches the code only as a table entry at a line start, for example "\n   3  ", not a digit
    // elsewhere in the text.
    EXPECT_NE(usage.find("\n   " + std::to_string(code) + "  "), std::string::npos) << "documented in --help";
  }
  for (const char* option : {"--usb LIST", "--yes", "--timeout SECONDS", "--help", "DATA_FOLDER", "OWNER_WINDOW"})
    EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
