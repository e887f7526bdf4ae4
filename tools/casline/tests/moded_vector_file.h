#pragma once
// A vector file of "input => first second" lines run through one casline
// session: "# " lines name the group that follows, "--" lines change the
// modes as a case file's directives do, "> " lines set up the lines after
// them and must run, blank lines are passed over. Each
// line's printed answer and its two wanted fields go to the check.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/directive_line.h"
#include "tools/casline/tests/vector_text.h"
#include "testing/vector_sample.h"

namespace vectortext {

struct ModedLine {
  std::string group;
  std::string input;
  std::string first;
  std::string second;
};

using ModedCheck = std::function<void(const ModedLine& line, const casline::ShownLine& shown)>;

// Every line of the file checked; *checked counts them. With a sample, the
// lines it leaves out (in the sanitizer build) are counted but not run;
// lines that set up the lines after them ("> " lines and stores) always run.
inline void RunModedVectorFile(const std::filesystem::path& file, const ModedCheck& check, int* checked,
                               testing_support::VectorSample* sample = nullptr) {
  *checked = 0;
  std::ifstream in(file);
  ASSERT_TRUE(in) << "cannot read " << file;
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  std::string group;
  for (std::string line; std::getline(in, line);) {
    if (Trim(line).empty()) continue;
    if (line.rfind("# ", 0) == 0) {
      group = line.substr(2);
      continue;
    }
    if (line.rfind("--", 0) == 0) {
      std::string error;
      casline::Options changed;
      ASSERT_TRUE(caselines::ApplyDirective(line, casline::Options{}, &changed, &error)) << line << ": " << error;
      session.SetModes(changed);
      continue;
    }
    if (line.rfind("> ", 0) == 0) {
      // A line that sets up the lines after it (a list stored): it must
      // run, and what it prints is not compared.
      const casline::ShownLine shown = session.Run(line.substr(2), false);
      EXPECT_TRUE(shown.ok) << "[" << group << "] " << line << "\n  printed: " << shown.text;
      continue;
    }
    const std::vector<std::string> sides = Split(line, " => ");
    ASSERT_EQ(sides.size(), 2u) << line;
    const std::vector<std::string> wants = Split(Trim(sides[1]), " ");
    ASSERT_EQ(wants.size(), 2u) << line;
    ++*checked;
    // A line that stores is checked and also sets up the lines after it.
    const bool stores = sides[0].find("->") != std::string::npos || sides[0].find("\xE2\x86\x92") != std::string::npos;
    if (sample != nullptr && !stores && sample->Skips()) continue;
    check(ModedLine{group, sides[0], wants[0], wants[1]}, session.Run(sides[0], false));
  }
}

}  // namespace vectortext
