// The double-interval look at a decimal reading: it may let a line skip its
// bounds only where the value is proven within a 13-digit step of the one
// the steps gave, a finer step below a power of ten; anything it cannot
// read or pin down goes on to the bounds.

#include "backup/algebra/simplify/approx/cas_reading_estimate.h"

#include <string>

#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/tests/engine_fixture.h"
#include "backup/algebra/kernel/tests/tree_text.h"

// Named apart: the unity build joins this file with other tests.
namespace reading_estimate {
namespace {

using ReadingEstimate = EngineTest;

struct Row {
  const char* reading;
  const char* stepped;  // a real atom of the tree notation
  int angleMode;        // 1 radians, 0 degrees
  bool within;
};

TEST_F(ReadingEstimate, SettlesOnlyValuesProvenWithinAStep) {
  const Row rows[] = {
      // sqrt 2 = 1.41421356237309...: its own digits, a step off, two off.
      {"(sqrt 2)", "r1.414213562373", 1, true},
      {"(sqrt 2)", "r1.414213562374", 1, true},
      {"(sqrt 2)", "r1.414213562375", 1, false},
      {"(sqrt 2)", "r-1.414213562373", 1, false},
      // Sources the bounds read, in radians.
      {"(+ r0.5 (* -1 pi))", "r-2.64159265359", 1, true},
      {"(abs (+ r0.5 (* -1 pi)))", "r2.64159265359", 1, true},
      {"(sin 7)", "r0.6569865987188", 1, true},
      {"(tan 1)", "r1.557407724655", 1, true},
      {"(atan r0.5)", "r0.4636476090008", 1, true},
      {"(ln 3)", "r1.098612288668", 1, true},
      {"(+ (^ e 8) 1/3)", "r2981.291320375", 1, true},
      {"(^ 7 1/3)", "r1.912931182772", 1, true},
      {"(* 3 (^ 7 -1))", "r0.4285714285714", 1, true},
      // A cancelling difference: the doubles cannot pin it down, nor a 0.
      {"(+ r0.6569865987188 (* -1 (sin 7)))", "r1.090960300091E-14", 1, false},
      {"(+ r0.6569865987188 (* -1 (sin 7)))", "r0", 1, false},
      // Below a power of ten the step is a decade finer: 1 - 3E-13 is
      // 0.9999999999997, three of those steps under 1.
      {"(+ 1 (* -3 (^ 10 -13)))", "r1", 1, false},
      {"(+ -1 (* 3 (^ 10 -13)))", "r-1", 1, false},
      {"(+ 1 (* -1 (^ 10 -14)))", "r1", 1, true},
      {"(+ 1 (* 3 (^ 10 -13)))", "r1", 1, true},
      // Left to the bounds: degrees, names, forms not read.
      {"(sin 7)", "r0.1218693434051", 0, false},
      {"(+ x 1)", "r2", 1, false},
      {"(asin r0.5)", "r0.5235987755983", 1, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.reading) + " near " + row.stepped);
    CasSetAngleMode(row.angleMode);
    bool within = !row.within;
    ASSERT_EQ(Raised([&] {
                CasNode* reading = treetext::Tree(row.reading);
                CasNode* stepped = treetext::Tree(row.stepped);
                BcdReal value{};
                if (stepped->opcode == kOpReal) value = stepped->u.real;
                within = CasReadingWithinAStep(reading, value);
                CasFreeTree(stepped);
                CasFreeTree(reading);
              }),
              kCasOk);
    EXPECT_EQ(within, row.within);
  }
}

}  // namespace
}  // namespace reading_estimate
