// Polynomial roots: exact cases with multiplicities and their order, the
// pari-gp vectors of tools/oracles/poly_roots_oracle.py, and the cleanup of
// every item on failure.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>

#include "backup/algebra/kernel/numeric/num_roots.h"
#include "backup/algebra/kernel/tests/num_fixture.h"

using namespace numtest;

namespace {

// A search works on three lists that the caller creates beforehand. After success the coefficients
// are still there; after a failure the caller's lists and the search's two work items must all be
// gone. Run and ExpectNoItems cover the two ends of that contract.
class RootsTest : public NumTest {
 protected:
  // Creates the caller's three items for the coefficients and runs the
  // search.
  int Run(const std::vector<BcdComplex>& coef) {
    // Coefficients run from the highest power down, one more than the degree: 1, -3, 2 is x^2-3x+2
    // with n = 2.
    const int n = static_cast<int>(coef.size()) - 1;
    MakeList("pol_coef", coef);
    // Both result lists get n slots, enough for the case that all roots differ. A value slot holds
    // 24 bytes, two packed reals of 12 bytes each. These checks are EXPECT because the function
    // returns an int.
    EXPECT_EQ(McsCreateList(kWork, "pol_rslt", 24, static_cast<uint32_t>(n), 2), 0);
    EXPECT_EQ(McsCreateList(kWork, "pol_mult", 4, static_cast<uint32_t>(n), 6), 0);
    return NumPolyRoots(n, kWork, "pol_coef", "pol_rslt", "pol_mult");
  }
  int Mult(uint32_t index) {
    // Starts at -1, which is neither a multiplicity nor the 0 of an unused slot.
    int16_t m = -1;
    EXPECT_EQ(McsGetShortListElement(kWork, "pol_mult", index, m), 0);
    return m;
  }
  // A failed search also deletes the caller's own coefficients, so nothing may be read back after
  // a nonzero status.
  void ExpectNoItems() {
    for (const char* name : {"pol_coef", "pol_rslt", "pol_mult", kNumRootsWorkPoly, kNumRootsSortBuffer}) {
      EXPECT_FALSE(Exists(name)) << name;
    }
  }
};

// The roots and mult vectors run in parallel, and the multiplicities add up to the degree:
// (x-1)^2(x+2) lists -2 once and 1 twice, which makes 3.
struct ExactCase {
  const char* what;
  std::vector<BcdComplex> coef;
  std::vector<BcdComplex> roots;  // distinct, in the reported order
  std::vector<int> mult;
  double tolerance = 0;  // 0: the digits must match exactly
};

TEST_F(RootsTest, ExactRootsComeSortedMergedAndSimplified) {
  // The expected order puts real roots first, ascending, and the others after them: x^4-1 gives
  // -1, 1, -i, i. Sorting by the real part alone would place the imaginary pair between -1 and 1.
  // Within a conjugate pair the negative imaginary part comes first.
  const std::vector<ExactCase> cases = {
      {"x^2-3x+2", {C("1"), C("-3"), C("2")}, {C("1"), C("2")}, {1, 1}},
      {"(x-1)^2(x+2)", {C("1"), C("0"), C("-3"), C("2")}, {C("-2"), C("1")}, {1, 2}},
      {"x^2+1", {C("1"), C("0"), C("1")}, {C("0", "-1"), C("0", "1")}, {1, 1}},
      // No simpler candidate fits better: the roots keep their digits,
      // 1/sqrt(3) to 13 digits once refined on the given polynomial.
      {"3x^2-1", {C("3"), C("0"), C("-1")}, {C("-0.5773502691896"), C("0.5773502691896")}, {1, 1}},
      {"2x-1", {C("2"), C("-1")}, {C("0.5")}, {1}},
      {"(x-1)^2", {C("1"), C("-2"), C("1")}, {C("1")}, {2}},
      {"x^3", {C("1"), C("0"), C("0"), C("0")}, {C("0")}, {3}},
      {"(x-i)(x+2)", {C("1"), C("2", "-1"), C("0", "-2")}, {C("-2"), C("0", "1")}, {1, 1}},
      {"3x-1 gives the small fraction 1/3", {C("3"), C("-1")}, {C("0.3333333333333")}, {1}},
      {"x^4-1", {C("1"), C("0"), C("0"), C("0"), C("-1")}, {C("-1"), C("1"), C("0", "-1"), C("0", "1")}, {1, 1, 1, 1}},
      {"(x-2)^3", {C("1"), C("-6"), C("12"), C("-8")}, {C("2")}, {3}},
  };
  for (const ExactCase& c : cases) {
    SCOPED_TRACE(c.what);
    // gtest sets the fixture up once per test, not per case. Since a successful search keeps the
    // caller's lists, the store is rebuilt here so that the next Run can create them under the
    // same names.
    TearDown();
    SetUp();
    ASSERT_EQ(Run(c.coef), 0);
    const uint32_t n = static_cast<uint32_t>(c.coef.size() - 1);
    // Walks all n slots, not just the distinct roots, because merging leaves slots over at the
    // end. For (x-2)^3 slot 0 holds 2 with multiplicity 3, and slots 1 and 2 must hold value 0
    // with multiplicity 0.
    for (uint32_t i = 0; i < n; ++i) {
      const BcdComplex got = ListElement("pol_rslt", i);
      if (i < c.roots.size() && c.tolerance > 0) {
        EXPECT_NEAR(BcdToDouble(got.re), BcdToDouble(c.roots[i].re), c.tolerance) << "root " << i;
        EXPECT_TRUE(SameBytes(got.im, c.roots[i].im)) << "root " << i;
        EXPECT_EQ(Mult(i), c.mult[i]) << "root " << i;
      } else if (i < c.roots.size()) {
        EXPECT_TRUE(SameBytes(got.re, c.roots[i].re) && SameBytes(got.im, c.roots[i].im))
            << "root " << i << ": " << numtest::Text(got) << " expected " << numtest::Text(c.roots[i]);
        EXPECT_EQ(Mult(i), c.mult[i]) << "root " << i;
      } else {
        EXPECT_EQ(numtest::Text(got), numtest::Text(C("0"))) << "slot " << i;
        EXPECT_EQ(Mult(i), 0) << "slot " << i;
      }
    }
    // Success removes only the search's own work items; the coefficients stay with the caller.
    EXPECT_FALSE(Exists(kNumRootsWorkPoly));
    EXPECT_FALSE(Exists(kNumRootsSortBuffer));
    EXPECT_TRUE(Exists("pol_coef"));
  }
}

// Reads pairs of real and imaginary part up to a bar or the end of the line. The bar is consumed,
// so the caller's next read gets the label of the following section.
std::vector<std::complex<double>> Numbers(std::istringstream& in) {
  std::vector<std::complex<double>> v;
  std::string re, im;
  while (in >> re && re != "|") {
    in >> im;
    v.emplace_back(std::stod(re), std::stod(im));
  }
  return v;
}

TEST_F(RootsTest, AgreesWithPariGpOnSimpleRoots) {
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/poly_roots_vectors.txt");
  ASSERT_TRUE(file.is_open());
  std::string line;
  int rows = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    SCOPED_TRACE(line);
    std::istringstream in(line);
    std::string word;
    in >> word;  // coef
    const std::vector<std::complex<double>> coef = Numbers(in);
    in >> word;  // root
    const std::vector<std::complex<double>> expected = Numbers(in);
    std::vector<BcdComplex> c;
    for (const auto& v : coef) c.push_back(FromDoubles(v.real(), v.imag()));
    TearDown();
    SetUp();
    ASSERT_EQ(Run(c), 0);
    std::vector<std::complex<double>> got;
    // There are as many slots as expected roots. Each value is repeated by its multiplicity, so a
    // merged double root counts as two; unused slots have multiplicity 0 and add nothing.
    for (uint32_t i = 0; i < expected.size(); ++i) {
      const BcdComplex z = ListElement("pol_rslt", i);
      const int m = Mult(i);
      for (int k = 0; k < m; ++k) got.emplace_back(BcdToDouble(z.re), BcdToDouble(z.im));
    }
    // The matching below relies on this: with equal counts there is an unused found root left for
    // each expected one.
    ASSERT_EQ(got.size(), expected.size());
    std::vector<bool> used(got.size());
    for (const auto& e : expected) {
      // Pairs each expected root with the nearest found root not yet taken, because the file's
      // order need not be the sorted one. Marking it as used keeps one found root from answering
      // for two expected ones.
      double bestError = INFINITY;
      size_t best = 0;
      for (size_t k = 0; k < got.size(); ++k) {
        if (!used[k] && std::abs(got[k] - e) < bestError) {
          bestError = std::abs(got[k] - e);
          best = k;
        }
      }
      used[best] = true;
      // Roots of the deflated polynomials carry the rounding of the earlier
      // ones: about nine digits survive a degree-12 polynomial.
      EXPECT_LE(bestError, 1e-8 * std::max(1.0, std::abs(e))) << "root " << e;
    }
    ++rows;
  }
  // Fails if the vector file has lost most of its rows, which the loop alone would not notice.
  EXPECT_GT(rows, 30);
}

// Every root shown is right in all 13 digits, also at degree 20 and beyond
// and for the two roots of a conjugate pair: each root found on a deflated
// polynomial is taken back to the given one. Roots from mpmath at 60
// digits, tools/oracles/poly_roots_digits_oracle.py.
TEST_F(RootsTest, EveryDigitOfEveryRootIsRight) {
  std::ifstream file(ROMWRIGHT_SOURCE_DIR "/backup/algebra/kernel/tests/data/poly_roots_digits.txt");
  ASSERT_TRUE(file.is_open());
  std::string line;
  int rows = 0;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The trace shows just the start of the row, since high-degree rows with all their digits are
    // very long.
    SCOPED_TRACE(line.substr(0, 120));
    std::istringstream in(line);
    std::string word, re, im;
    in >> word;  // coef
    std::vector<BcdComplex> coef;
    while (in >> re && re != "|") {
      in >> im;
      // The parts stay text up to this call instead of passing through a double, because the
      // comparison below is byte for byte and a binary rounding could change the last digit.
      coef.push_back(C(re, im));
    }
    in >> word;  // root
    std::vector<BcdComplex> expected;
    while (in >> re >> im) expected.push_back(C(re, im));
    TearDown();
    SetUp();
    ASSERT_EQ(Run(coef), 0);
    std::vector<BcdComplex> got;
    for (uint32_t i = 0; i < expected.size(); ++i) {
      const BcdComplex z = ListElement("pol_rslt", i);
      for (int k = 0; k < Mult(i); ++k) got.push_back(z);
    }
    ASSERT_EQ(got.size(), expected.size());
    std::vector<bool> used(got.size());
    for (const BcdComplex& e : expected) {
      bool found = false;
      for (std::size_t k = 0; k < got.size() && !found; ++k) {
        // Both parts must match in all their bytes. Taking the first free match is enough, since
        // equal entries are interchangeable, and marking it makes a double root need two entries.
        if (used[k] || !SameBytes(got[k].re, e.re) || !SameBytes(got[k].im, e.im)) continue;
        used[k] = true;
        found = true;
      }
      EXPECT_TRUE(found) << "root " << numtest::Text(e) << " not among the roots found";
    }
    // Stops at the first bad row and lists what was found there, so that the wrong digits can be
    // set beside the missing root.
    if (HasFailure()) {
      for (const BcdComplex& z : got) ADD_FAILURE() << "found " << numtest::Text(z);
      break;
    }
    ++rows;
  }
  EXPECT_GT(rows, 0);
}

// Random integer polynomials of degree 25 and 28 on which a search on a
// deflated polynomial stalled off every root: the stalled point was shown
// rounded, and a real root (0.8918... in the first) was never reached.
// Every root must come back. Roots: mpmath.polyroots at 60 digits
// (tools/oracles/high_degree_roots_volume_check.py found the cases).
TEST_F(RootsTest, StalledSearchOnADeflatedPolynomialIsSoughtAgain) {
  // As in Run, the coefficients start with the highest power: the first case has 29 of them for
  // degree 28, the second 26 for degree 25.
  const struct {
    std::vector<int> coef;
    std::vector<std::complex<double>> roots;
  } cases[] = {
      {{1,5,6,2,3,-4,-9,3,9,9,1,-5,3,8,-8,4,8,0,7,-2,8,1,-6,0,-5,2,6,-1,-9},
       {{-3.2405274746522079, 0.0}, {-1.6660648327474697, 0.0}, {-1.320119247350341, 0.0}, {0.89181196169671258, 0.0}, {-1.0192628042857138, 0.13358944818904218}, {-1.0192628042857138, -0.13358944818904218}, {1.0153341630529786, -0.27093791231413106}, {1.0153341630529786, 0.27093791231413106}, {-0.68809345874147767, 0.47813355388525505}, {-0.68809345874147767, -0.47813355388525505}, {0.87243980030098882, -0.48087820710622097}, {0.87243980030098882, 0.48087820710622097}, {0.75139118018610497, 0.50808974874025208}, {0.75139118018610497, -0.50808974874025208}, {-0.95104686458531584, 0.62220347130827434}, {-0.95104686458531584, -0.62220347130827434}, {0.57800801387361079, 0.78020035360273344}, {0.57800801387361079, -0.78020035360273344}, {-0.49911304334083524, 0.86270283138221464}, {-0.49911304334083524, -0.86270283138221464}, {-0.040272944334198122, 0.93569874380262019}, {-0.040272944334198122, -0.93569874380262019}, {0.31508684787137296, -0.94165464511315236}, {0.31508684787137296, 0.94165464511315236}, {-0.36574133870558715, -1.0172039343392998}, {-0.36574133870558715, 1.0172039343392998}, {0.19872024523472477, 1.3007556390970643}, {0.19872024523472477, -1.3007556390970643}}},
      {{1,9,-9,5,3,-2,-9,7,-5,-8,-7,6,0,7,-8,9,-2,-5,-9,-3,-3,5,1,2,-5,-6},
       {{-9.9517060625010444, 0.0}, {-0.67653677373564678, 0.0}, {1.1552211790703877, 0.0}, {0.95366684275242054, -0.25455390185769714}, {0.95366684275242054, 0.25455390185769714}, {-0.96739532838120063, 0.28835858559758338}, {-0.96739532838120063, -0.28835858559758338}, {0.79173218806561209, -0.41444215037941162}, {0.79173218806561209, 0.41444215037941162}, {-0.8074052167092414, -0.43231092987209232}, {-0.8074052167092414, 0.43231092987209232}, {-0.75433768139922562, 0.71266331076658241}, {-0.75433768139922562, -0.71266331076658241}, {-0.44278403647841902, 0.7812980944815302}, {-0.44278403647841902, -0.7812980944815302}, {0.82686474155616435, 0.80817613203513177}, {0.82686474155616435, -0.80817613203513177}, {0.096448448114307689, 0.89238571714822725}, {0.096448448114307689, -0.89238571714822725}, {-0.2616591671399323, -0.89675404998035506}, {-0.2616591671399323, 0.89675404998035506}, {0.52725021081554346, 0.90416018372605924}, {0.52725021081554346, -0.90416018372605924}, {0.2741298273871226, 1.1054526626758432}, {0.2741298273871226, -1.1054526626758432}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coef.size() - 1);
    std::vector<BcdComplex> coef;
    for (int v : c.coef) coef.push_back(FromDoubles(v, 0));
    TearDown();
    SetUp();
    ASSERT_EQ(Run(coef), 0);
    std::vector<std::complex<double>> got;
    for (uint32_t i = 0; i < c.roots.size(); ++i) {
      const int m = Mult(i);
      // Used slots come first, so the first multiplicity of 0 ends the list. A root that was never
      // reached then shows up as a wrong count below.
      if (m <= 0) break;
      const BcdComplex z = ListElement("pol_rslt", i);
      for (int k = 0; k < m; ++k) got.emplace_back(BcdToDouble(z.re), BcdToDouble(z.im));
    }
    ASSERT_EQ(got.size(), c.roots.size());
    std::vector<bool> used(got.size());
    for (const auto& e : c.roots) {
      size_t best = 0;
      double bestError = INFINITY;
      for (size_t k = 0; k < got.size(); ++k) {
        if (!used[k] && std::abs(got[k] - e) < bestError) {
          bestError = std::abs(got[k] - e);
          best = k;
        }
      }
      used[best] = true;
      // A hundred times tighter than the bound of the pari-gp test, so a stalled point that merely
      // lies near a root does not pass.
      EXPECT_LE(bestError, 1e-10 * std::max(1.0, std::abs(e))) << "root " << e;
    }
  }
}

// Two roots 1e-7 or 1.4e-11 apart: every point between them leaves p below
// its rounding, but not p'', so the search may not settle all roots there.
// Every root must be listed (mpmath.polyroots, 60 digits; the 1e-11 pair
// only to its spacing), or the search must fail.
TEST_F(RootsTest, ClosePairDoesNotHideTheOtherRoots) {
  // The last three coefficients are a perfect square: -800x^2+80x-2 is -2(20x-1)^2, a double root
  // at 0.05 that the x^9 term splits. There x^9 is about 1.95e-12, so 20x-1 is about ±9.9e-7 and
  // the roots lie 4.9e-8 to either side. The second case does the same with -2(10x-1)^2 and x^20,
  // which moves the roots only 7.07e-12 away from 0.1.
  const struct {
    std::vector<int> coef;
    std::vector<std::complex<double>> roots;
  } cases[] = {
      {{1, 0, 0, 0, 0, 0, 0, -800, 80, -2},
       {{0.04999995058963128, 0.0}, {0.05000004941080817, 0.0}, {2.5840603703826615, 0.0}, {-2.3553201354482187, 1.127532338943003}, {-2.3553201354482187, -1.127532338943003}, {1.6057597207076932, 2.0317514491161193}, {1.6057597207076932, -2.0317514491161193}, {-0.592469770451025, -2.5335466292406656}, {-0.592469770451025, 2.5335466292406656}}},
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -200, 40, -2},
       {{-1.3529322050740555, 0.0}, {0.09999999999292893, 0.0}, {0.10000000000707107, 0.0}, {1.3306538376271726, 0.0}, {-1.2720064112493497, 0.45921913946795356}, {-1.2720064112493497, -0.45921913946795356}, {1.2497413647438618, -0.4592553348725768}, {1.2497413647438618, 0.4592553348725768}, {-1.038991436502238, -0.8630546009499518}, {-1.038991436502238, 0.8630546009499518}, {1.0167598095432433, -0.8631096909436263}, {1.0167598095432433, 0.8631096909436263}, {-0.6819965651202887, -1.1628010645846756}, {-0.6819965651202887, 1.1628010645846756}, {0.6598024122612408, -1.1628491517723578}, {0.6598024122612408, 1.1628491517723578}, {-0.24408623796230147, -1.322304774936643}, {-0.24408623796230147, 1.322304774936643}, {0.22191624800927318, 1.3223236751533909}, {0.22191624800927318, -1.3223236751533909}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.coef.size() - 1);
    std::vector<BcdComplex> coef;
    for (int v : c.coef) coef.push_back(FromDoubles(v, 0));
    TearDown();
    SetUp();
    const int status = Run(coef);
    // Giving up is an accepted outcome here, but only with code 27 and all items removed. A status
    // of 0 commits the search to the full list checked below.
    if (status != 0) {
      EXPECT_EQ(status, 27);
      ExpectNoItems();
      continue;
    }
    std::vector<std::complex<double>> got;
    for (uint32_t i = 0; i < c.roots.size(); ++i) {
      const int m = Mult(i);
      if (m <= 0) break;
      const BcdComplex z = ListElement("pol_rslt", i);
      for (int k = 0; k < m; ++k) got.emplace_back(BcdToDouble(z.re), BcdToDouble(z.im));
    }
    ASSERT_EQ(got.size(), c.roots.size());
    for (const auto& e : c.roots) {
      double bestError = INFINITY;
      // Found roots are not marked as used, unlike in the other tests. A double root reported at
      // 0.1 lies 7.07e-12 from both roots of the close pair and may answer for both within the
      // 1e-11 allowed. The pair near 0.05 is about 1e-7 apart, so there each root needs its own
      // match. The count check above still demands the full number.
      for (const auto& g : got) bestError = std::min(bestError, std::abs(g - e));
      EXPECT_LE(bestError, 1e-11 * std::max(1.0, std::abs(e))) << "root " << e;
    }
  }
}

TEST_F(RootsTest, ZeroLeadingCoefficientLeavesNoItems) {
  // Three coefficients announce degree 2, but the x^2 term is 0. The search refuses this instead
  // of lowering the degree to solve x+2.
  EXPECT_EQ(Run({C("0"), C("1"), C("2")}), 8);
  ExpectNoItems();
}

TEST_F(RootsTest, CoefficientThatOverflowsOnDivisionIsRefused) {
  // Dividing 1E200 by the leading 1E-200 would give 1E400. The status is the same 8 as for a zero
  // leading coefficient.
  EXPECT_EQ(Run({C("1E-200"), C("1E200"), C("1")}), 8);
  ExpectNoItems();
}

TEST_F(RootsTest, BreakDuringSearchReturnsItsCodeAndCleansUp) {
  // The poll asks for a break from its first call on. The polynomial x^2+1 is solved in the exact
  // cases above, so the status 1 here comes from the break alone.
  engine_.breakPoll = [] { return true; };
  EXPECT_EQ(Run({C("1"), C("0"), C("1")}), 1);
  ExpectNoItems();
}

TEST_F(RootsTest, MissingResultItemGivesStoreFailure) {
  // The polynomial x-1 is valid and only pol_rslt is left out, so the status 4 comes from the
  // absent list. The two lists that do exist must still be deleted.
  MakeList("pol_coef", {C("1"), C("-1")});
  ASSERT_EQ(McsCreateList(kWork, "pol_mult", 4, 1, 6), 0);
  EXPECT_EQ(NumPolyRoots(1, kWork, "pol_coef", "pol_rslt", "pol_mult"), 4);
  ExpectNoItems();
}

TEST_F(RootsTest, DegreeBelowOneIsRefused) {
  MakeList("pol_coef", {C("1")});
  // Neither result list exists here, yet the status is 8 and not the 4 of a missing item: the
  // degree is judged before that absence counts. The coefficient list is deleted all the same.
  EXPECT_EQ(NumPolyRoots(0, kWork, "pol_coef", "pol_rslt", "pol_mult"), 8);
  ExpectNoItems();
}

}  // namespace
