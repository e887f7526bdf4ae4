// A real read back (stored, from ans, an element of a stored list, or typed
// with the digits shown) beside the exact value it was rounded from, in
// Decimal mode: every line of tools/oracles/numeric/stored_value_differences.txt
// (written by tools/oracles/stored_value_difference_oracle.py, mpmath with
// the real taken as its 13 digits) runs through casline's line road. In
// 13-digit steps the source rounded to the real's own digits and the
// difference came out 0 (sin(7)->r, then r-sin(7)); a stored
// 3333333333.333 less its whole part showed the double's rounding,
// -0.3330001831055; (-44/7)->r, then r=-44/7, held on the fraction rounded
// to r's digits; ans of a list kept only the ten digits shown; and
// signum(3.474925986923-(pi+1/3)) was 1, the inner sum left exact while
// the real and the fraction were joined in a 13-digit step beside pi.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "testing/vector_sample.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"
#include "tools/casline/tests/moded_vector_file.h"
#include "tools/casline/tests/vector_text.h"

// Named apart: the unity build joins this file with other vector tests.
namespace stored_value_difference_vectors {
namespace {

namespace fs = std::filesystem;

const fs::path kVectorFile =
    fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "numeric" / "stored_value_differences.txt";

TEST(StoredValueDifferenceVectors, ARealReadBackIsTheValueItsDigitsSpell) {
  int checked = 0;
  testing_support::VectorSample sample;
  vectortext::RunModedVectorFile(
      kVectorFile,
      [](const vectortext::ModedLine& line, const casline::ShownLine& shown) {
        const bool word = line.second == "word";
        EXPECT_TRUE(shown.ok && (word ? shown.text == line.first
                                      : vectortext::MatchesToTheLastDigit(shown.text, line.first, line.second == "exact")))
            << "[" << line.group << "] " << line.input << "\n  printed: " << shown.text << "\n  wanted:  " << line.first
            << " (" << line.second << ")";
      },
      &checked, &sample);
  EXPECT_GT(checked, 0);
}

// ans after a list or matrix reads every digit its elements hold, as the
// same list stored under a name does.
TEST(StoredValueDifferenceVectors, AListAnswerReadsAsTheListStored) {
  casline::Options options;
  options.decimalMode = 1;
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  for (const char* list : {"{1/3,2/7,-5/9}", "[[1/3,2/7],[-5/9,4/11]]*10^10", "{sin(7),pi}-{0.6,3}"}) {
    ASSERT_TRUE(session.Run(std::string(list) + "->l", false).ok) << list;
    ASSERT_TRUE(session.Run(list, false).ok) << list;
    const casline::ShownLine fromAns = session.Run("ans-l", false);
    EXPECT_TRUE(fromAns.ok) << list;
    const bool zeros = fromAns.text == "{0,0,0}" || fromAns.text == "[[0,0],[0,0]]" || fromAns.text == "{0,0}";
    EXPECT_TRUE(zeros) << list << ": ans-l printed " << fromAns.text;
  }
}

}  // namespace
}  // namespace stored_value_difference_vectors
