// The engine's command-line cases: every backup/algebra/tests/cases/*.txt
// run through casline's own line road (Session::Run), so a case file
// expects exactly what casline prints. Format (one line per case):
//
//   # heading           a comment; it names the group of the lines below
//   --decimal           casline options set the modes for the lines below
//   2^10 => 1024        input, " => ", the printed result
//   ( => error Invalid Syntax
//                       the line must fail with this message
//
// Each file starts a fresh core in the default modes (radians, Real,
// Standard, Algebra display); variables and ans live from line to line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/directive_line.h"
#include "testing/vector_sample.h"

namespace {

namespace fs = std::filesystem;

const fs::path kCaseFolder = fs::path(ROMWRIGHT_SOURCE_DIR) / "backup" / "algebra" / "tests" / "cases";
constexpr char kArrow[] = " => ";
constexpr char kErrorWord[] = "error ";
constexpr char kErrorPrefix[] = "ERROR :";

std::vector<std::string> CaseFiles() {
  std::vector<std::string> names;
  if (fs::is_directory(kCaseFolder))
    for (const fs::directory_entry& entry : fs::directory_iterator(kCaseFolder))
      if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

class CaseFile : public ::testing::TestWithParam<std::string> {};

// Whether a case's input leaves something a later case may read: a store,
// a definition, a variable command, a command that stores its results
// (LU, QR) or the random generator's state.
bool LeavesState(const std::string& input) {
  for (const char* writes : {"->", "\xE2\x86\x92", ":=", "efine", "elVar", "Local", "LU", "QR", "rand", "Rand"})
    if (input.find(writes) != std::string::npos) return true;
  return false;
}

// The inputs of a file's cases, in order.
std::vector<std::string> CaseInputs(const fs::path& path) {
  std::vector<std::string> inputs;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#' || line.compare(first, 2, "--") == 0) continue;
    const std::size_t arrow = line.find(kArrow);
    if (arrow != std::string::npos) inputs.push_back(line.substr(0, arrow));
  }
  return inputs;
}

// In the sanitizer build's sample a case may be left out unless a later
// case reads what it leaves: a case that stores or defines always runs,
// and so does the case before one that reads ans.
std::vector<bool> CasesThatMustRun(const std::vector<std::string>& inputs) {
  std::vector<bool> must(inputs.size(), false);
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (LeavesState(inputs[i])) must[i] = true;
    if (i + 1 < inputs.size() && inputs[i + 1].find("ans") != std::string::npos) must[i] = true;
  }
  return must;
}

TEST_P(CaseFile, EveryLinePrintsWhatItExpects) {
  const fs::path path = kCaseFolder / (GetParam() + ".txt");
  std::ifstream in(path);
  ASSERT_TRUE(in) << "cannot read " << path;
  casline::Options options;
  casline::Session session;
  ASSERT_TRUE(session.Start(options)) << "the calculator core did not start";
  std::string group = "(no heading)";
  int number = 0;
  int cases = 0;
  testing_support::VectorSample sample;
  const std::vector<bool> mustRun = CasesThatMustRun(CaseInputs(path));
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string where = path.filename().string() + ":" + std::to_string(number);
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos) continue;
    if (line[first] == '#') {
      group = line.substr(line.find_first_not_of("# \t", first) == std::string::npos
                              ? line.size()
                              : line.find_first_not_of("# \t", first));
      continue;
    }
    if (line.compare(first, 2, "--") == 0) {
      casline::Options changed;
      std::string error;
      if (!caselines::ApplyDirective(line, options, &changed, &error) || !changed.lines.empty()) {
        ADD_FAILURE() << where << ": bad directive \"" << line << "\": " << error;
        continue;
      }
      options = changed;
      session.SetModes(options);
      continue;
    }
    const std::size_t arrow = line.find(kArrow);
    if (arrow == std::string::npos) {
      ADD_FAILURE() << where << ": no \"" << kArrow << "\" between input and expected result: " << line;
      continue;
    }
    const std::string input = line.substr(0, arrow);
    std::string expected = line.substr(arrow + std::char_traits<char>::length(kArrow));
    const bool expectError = expected.rfind(kErrorWord, 0) == 0;
    if (expectError) expected = kErrorPrefix + expected.substr(std::char_traits<char>::length(kErrorWord));
    const bool skipped = sample.Skips() && !mustRun.at(static_cast<std::size_t>(cases));
    ++cases;
    if (skipped) continue;
    const casline::ShownLine shown = session.Run(input, options.raw);
    const char* kind = shown.ok ? "result" : "error";
    EXPECT_TRUE(shown.evaluated && shown.ok != expectError && shown.text == expected)
        << where << " [" << group << "]\n  line:     " << line << "\n  expected: " << (expectError ? "error " : "result ")
        << expected << "\n  got:      " << kind << " " << shown.text;
  }
  EXPECT_GT(cases, 0) << path << " holds no case";
}

INSTANTIATE_TEST_SUITE_P(Algebra, CaseFile, ::testing::ValuesIn(CaseFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

TEST(CaseFiles, FolderHoldsSome) { EXPECT_FALSE(CaseFiles().empty()) << kCaseFolder; }

}  // namespace
