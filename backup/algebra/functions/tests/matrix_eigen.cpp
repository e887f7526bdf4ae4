// Eigenvalues, eigenvectors and the numeric QR iteration, checked against
// the worked cases and against outside vectors (numpy for eigenvalues,
// pari-gp for characteristic polynomials and determinants).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "backup/algebra/functions/matrix/cas_det_inverse.h"
#include "backup/algebra/functions/matrix/cas_eigen_order.h"
#include "backup/algebra/functions/matrix/cas_eigen_qr.h"
#include "backup/algebra/functions/matrix/cas_eigen_tidy.h"
#include "backup/algebra/functions/matrix/cas_eigenvalues.h"
#include "backup/algebra/functions/matrix/cas_eigenvectors.h"
#include "backup/algebra/functions/matrix/cas_matrix.h"
#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/engine/cas_error.h"
#include "backup/algebra/kernel/eval/cas_evaluate.h"
#include "backup/algebra/kernel/nodes/cas_operands.h"
#include "backup/algebra/kernel/nodes/cas_pool.h"
#include "backup/algebra/kernel/nodes/cas_predicates.h"
#include "backup/algebra/kernel/tests/cas_symbols_fixture.h"
#include "backup/algebra/simplify/approx/cas_approximate.h"
#include "backup/algebra/simplify/cas_simplify.h"
#include "backup/algebra/simplify/expand/cas_expand.h"
#include "backup/memstore/store/mcs_items.h"

namespace {

using treetext::Text;
using treetext::Tree;

double RealOf(const CasNode* x) {
  if (x->opcode == kOpReal) return BcdToDouble(x->u.real);
  if (x->opcode == kOpInteger || x->opcode == kOpFraction) {
    const std::string shown = Text(x);
    const auto slash = shown.find('/');
    if (slash == std::string::npos) return std::stod(shown);
    return std::stod(shown.substr(0, slash)) / std::stod(shown.substr(slash + 1));
  }
  ADD_FAILURE() << "not a number: " << Text(x);
  return NAN;
}

std::complex<double> ValueOf(const CasNode* x) {
  if (x->opcode == kOpComplex) return {RealOf(x->u.links.first), RealOf(CasSecondOperand(x))};
  return {RealOf(x), 0.0};
}

std::vector<std::complex<double>> Values(const CasNode* list) {
  std::vector<std::complex<double>> out;
  if (list->opcode != kOpList) {
    ADD_FAILURE() << "not a list: " << Text(list);
    return out;
  }
  for (const CasNode* x : cas::OperandsOf(list)) out.push_back(ValueOf(x));
  return out;
}

std::string Path() { return std::string(ROMWRIGHT_SOURCE_DIR "/backup/algebra/functions/tests/data/eigen_vectors.txt"); }

struct VectorLine {
  std::string kind;
  std::string matrix;
  std::string expected;
};

std::vector<VectorLine> Vectors(const std::string& kind) {
  std::ifstream in(Path());
  EXPECT_TRUE(in.good()) << Path();
  std::vector<VectorLine> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto space = line.find(' ');
    const auto equals = line.find(" = ");
    if (line.substr(0, space) != kind) continue;
    out.push_back({kind, line.substr(space + 1, equals - space - 1), line.substr(equals + 3)});
  }
  EXPECT_FALSE(out.empty()) << kind;
  return out;
}

class MatrixEigen : public symtest::SymbolTest {
 protected:
  void SetUp() override {
    SymbolTest::SetUp();
    CasSetComplexAllowed(0);
  }
  void TearDown() override {
    CasSetComplexAllowed(0);
    CasDisableAssistMode();
    SymbolTest::TearDown();
  }
  static std::string Run(const std::function<CasNode*()>& work) { return Outcome(work); }
};

TEST_F(MatrixEigen, EigenvaluesOfLargeMatricesAgreeWithNumpy) {
  for (const VectorLine& line : Vectors("eig")) {
    SCOPED_TRACE(line.matrix);
    std::vector<std::complex<double>> expected;
    std::istringstream parts(line.expected);
    for (double re = 0, im = 0; parts >> re >> im;) expected.emplace_back(re, im);
    bool complexValues = false;
    for (const auto& z : expected) complexValues = complexValues || z.imag() != 0.0;
    std::vector<std::complex<double>> got;
    const std::string shown = Run([&] {
      CasSetComplexAllowed(complexValues ? 1 : 0);
      CasNode* values = CasEigenvalues(Tree(line.matrix), static_cast<std::uint32_t>(expected.size()));
      got = Values(values);
      return values;
    });
    ASSERT_EQ(got.size(), expected.size()) << shown;
    // Largest real part first; a conjugate pair with equal real parts,
    // a+bi first.
    for (std::size_t k = 1; k < got.size(); ++k) EXPECT_GE(got[k - 1].real(), got[k].real() - 1e-9) << shown;
    for (std::size_t k = 0; k < got.size(); ++k) {
      if (got[k].imag() >= 0) continue;
      const auto end = got.begin() + static_cast<std::ptrdiff_t>(k);
      EXPECT_NE(std::find(got.begin(), end, std::conj(got[k])), end) << shown;
    }
    std::vector<bool> used(got.size(), false);
    for (const auto& z : expected) {
      std::size_t best = got.size();
      for (std::size_t k = 0; k < got.size(); ++k)
        if (!used[k] && (best == got.size() || std::abs(got[k] - z) < std::abs(got[best] - z))) best = k;
      ASSERT_LT(best, got.size());
      used[best] = true;
      EXPECT_LT(std::abs(got[best] - z), 1e-6 * std::max(1.0, std::abs(z))) << z << ": " << shown;
    }
  }
}

TEST_F(MatrixEigen, CharacteristicPolynomialsAgreeWithPari) {
  for (const VectorLine& line : Vectors("charpoly")) {
    SCOPED_TRACE(line.matrix);
    EXPECT_EQ(Run([&] {
                CasNode* x = CasNewNameX();
                CasNode* ours = CasCharacteristicPolynomial(Tree(line.matrix), x);
                std::vector<std::string> coefficients;
                std::istringstream in(line.expected);
                for (std::string c; in >> c;) coefficients.push_back(c);
                CasNode* theirs = CasNewZero();
                for (std::size_t k = 0; k < coefficients.size(); ++k) {
                  const auto degree = static_cast<std::int16_t>(coefficients.size() - 1 - k);
                  theirs = CasMakeSum(theirs, CasMakeProduct(CasEvaluate(Tree(coefficients[k])),
                                                             CasMakePower(CasCopyTree(x), CasNewIntegerFromShort(degree))));
                }
                CasFreeTree(x);
                return CasExpand(CasMakeDifference(ours, theirs));
              }),
              "0");
  }
}

TEST_F(MatrixEigen, DeterminantsAgreeWithPari) {
  for (const VectorLine& line : Vectors("det")) {
    SCOPED_TRACE(line.matrix);
    EXPECT_EQ(Run([&] { return CasExpand(CasDeterminant(CasEvaluate(Tree(line.matrix)))); }),
              Run([&] { return CasEvaluate(Tree(line.expected)); }));
  }
}

TEST_F(MatrixEigen, EigVlWorkedCases) {
  struct Row {
    const char* input;
    const char* output;
  } rows[] = {
      {"eigVl([[2,0],[0,3]])", "(list r3 r2)"},
      {"eigVl([[1,2],[0,1]])", "(list r1 r1)"},
      {"eigVl([[4]])", "(list r4)"},
      {"eigVl([[1,2,3],[4,5,6]])", "err9"},
      {"eigVl([[x,1],[1,2]])", "err43"},
      {"eigVl({1,2})", "err43"},
      // triangular: the diagonal, without any iteration
      {"eigVl([[1,2,3,4,5,6,7],[0,2,3,4,5,6,7],[0,0,3,4,5,6,7],[0,0,0,4,5,6,7],[0,0,0,0,5,6,7],[0,0,0,0,0,6,7],"
       "[0,0,0,0,0,0,7]])",
       "(list r7 r6 r5 r4 r3 r2 r1)"},
      // a rotation block among six more rows: i and -i, not real
      {"eigVl([[0,-1,0,0,0,0,0],[1,0,0,0,0,0,0],[0,0,3,0,0,0,0],[0,0,1,4,0,0,0],[0,0,0,0,5,0,0],[0,0,0,0,1,6,0],"
       "[0,0,0,0,0,0,7]])",
       "err17"},
      // up to 6 rows the characteristic polynomial is solved
      {"eigVl([[2,1],[1,2]])", "(list r3 r1)"},
      {"eigVl([[0,-1],[1,0]])", "err17"},
      {"eigVl([[2,1,1],[0,2,0],[0,1,5]])", "(list r5 r2 r2)"},
      // a double root the solver lists once: the derivative test repeats it
      {"eigVl([[4,1,0,0],[0,4,0,0],[0,0,2,1],[0,0,1,2]])", "(list r4 r4 r3 r1)"},
      {"eigVl([[3,1,0,0,0],[0,3,0,0,0],[0,0,3,0,0],[0,0,0,1,1],[0,0,0,1,1]])", "(list r3 r3 r3 r2 r0)"},
      // values that are small, or near whole numbers, keep their digits
      {"eigVl([[1,2],[2,1]]/10000000)", "(list r3E-7 r-1E-7)"},
      {"eigVl([[3,1],[1,3]]*1.0000001)", "(list r4.0000004 r2.0000002)"},
      {"eigVl([[0.0000004,1],[1,0.0000004]])", "(list r1.0000004 r-9.999996E-1)"},
      {"eigVl([[2,1,0,0,0,0,0],[1,2,0,0,0,0,0],[0,0,3,0,0,0,0],[0,0,0,4,0,0,0],[0,0,0,0,5,0,0],[0,0,0,0,0,6,1],"
       "[0,0,0,0,0,1,6.0000002]])",
       "(list r7.0000001 r5.0000001 r5 r4 r3 r3 r1)"},
      {"eigVl([[3,-1/10000000],[1/10000000,3]])", "err17"},
      {"eigVc([[1,2],[2,1]]/10000000)",
       "(mat (mat r7.071067811866E-1 r7.071067811866E-1) (mat r7.071067811865E-1 r-7.071067811865E-1))"},
  };
  for (const Row& row : rows) EXPECT_EQ(Eval(row.input), row.output) << row.input;
  CasSetComplexMode(2);
  CasSetComplexAllowed(1);
  EXPECT_EQ(Eval("eigVl([[0,-1],[1,0]])"), "(list (c r0 r1) (c r0 r-1))");
  EXPECT_EQ(Eval("eigVl([[0,-1,0,0,0,0,0],[1,0,0,0,0,0,0],[0,0,3,0,0,0,0],[0,0,1,4,0,0,0],[0,0,0,0,5,0,0],"
                 "[0,0,0,0,1,6,0],[0,0,0,0,0,0,7]])"),
            "(list r7 r6 r5 r4 r3 (c r0 r1) (c r0 r-1))");
  // a pair 10^-7 from the real axis stays a pair
  EXPECT_EQ(Eval("eigVl([[3,-1/10000000],[1/10000000,3]])"), "(list (c r3 r1E-7) (c r3 r-1E-7))");
  EXPECT_EQ(Eval("eigVl([[1/10000000,-1],[1,1/10000000]])"), "(list (c r1E-7 r1) (c r1E-7 r-1))");
}

// Two cyclic blocks of three rows and a fixed point: the shifts from the
// trailing block cycle without progress on eigenvalues that all have
// modulus 1; the exceptional shifts every ten idle steps settle them.
TEST_F(MatrixEigen, CyclicBlocksSettleByExceptionalShifts) {
  CasSetComplexMode(2);
  CasSetComplexAllowed(1);
  std::vector<std::complex<double>> got;
  const std::string shown = Run([&] {
    CasNode* values = CasQrIterateEigenvalues(
        CasApproximate(CasEvaluate(Tree("(mat (row 0 0 1 0 0 0 0) (row 1 0 0 0 0 0 0) (row 0 1 0 0 0 0 0) "
                                        "(row 0 0 0 0 0 1 0) (row 0 0 0 1 0 0 0) (row 0 0 0 0 1 0 0) "
                                        "(row 0 0 0 0 0 0 1))"))),
        7);
    got = Values(values);
    return values;
  });
  ASSERT_EQ(got.size(), 7u) << shown;
  int ones = 0;
  for (const auto& z : got) {
    EXPECT_NEAR(std::abs(z), 1.0, 1e-6) << shown;
    EXPECT_NEAR(std::abs(std::pow(z, 3) - 1.0), 0.0, 1e-5) << shown;
    if (std::abs(z - 1.0) < 1e-5) ++ones;
  }
  EXPECT_EQ(ones, 3) << shown;
}

// All of the pool but about freeBytes held in small blocks, the free part
// at the end; the pool is reset before it is filled.
class PoolFiller {
 public:
  explicit PoolFiller(std::uint32_t freeBytes) {
    cas::RunGuarded([&] {
      for (;;) blocks_.push_back(CasAlloc(kBlockBytes));
    });
    const std::uint32_t each = cas::PoolBlockBytes(blocks_.back()) + 12;
    for (std::uint32_t freed = 0; freed < freeBytes && !blocks_.empty(); freed += each) {
      CasFree(blocks_.back());
      blocks_.pop_back();
    }
  }
  ~PoolFiller() {
    for (void* block : blocks_) CasFree(block);
  }

 private:
  static constexpr std::uint32_t kBlockBytes = 60;
  std::vector<void*> blocks_;
};

// Solving a quartic by radicals takes more nodes than finding the roots of
// the polynomial numerically; should the exact route run out of them, what
// it took stays in the pool until the command ends. It may take half of
// the free pool at most, so eigVl answers wherever the polynomial's roots
// alone would fit twice (here the exact route needs more than that half,
// and the roots come from the fallback).
TEST_F(MatrixEigen, ExactRouteOutOfNodesLeavesRoomForTheFallback) {
  CasSetComplexMode(2);
  CasSetComplexAllowed(1);
  const std::string matrix = "(mat (row 0 0 0 -1234567891) (row 1 0 0 987654321) (row 0 1 0 0) (row 0 0 1 -123456789))";
  // The trial with about freeBytes free: the list, or empty.
  const auto attempt = [&](std::uint32_t freeBytes, bool numericOnly) {
    std::vector<std::complex<double>> got;
    CasResetPool();
    CasNode* a = CasEvaluate(Tree(matrix));
    {
      PoolFiller filler(freeBytes);
      CasNode* values = nullptr;
      if (cas::RunGuarded([&] { values = numericOnly ? CasEigenvaluesNumeric(a, 4) : CasEigenvalues(a, 4); }) ==
              kCasOk &&
          values->opcode == kOpList)
        for (const CasNode* x : cas::OperandsOf(values)) got.push_back(ValueOf(x));
    }
    CasResetPool();
    return got;
  };
  std::uint32_t enough = 0;
  std::vector<std::complex<double>> roots;
  for (std::uint32_t freeBytes = 1024; freeBytes <= 64 * 1024 && roots.empty(); freeBytes += 512) {
    roots = attempt(freeBytes, true);
    enough = freeBytes;
  }
  ASSERT_EQ(roots.size(), 4u) << "the polynomial's roots did not fit in 64 KiB";
  const std::vector<std::complex<double>> got = attempt(2 * enough + 4096, false);
  ASSERT_EQ(got.size(), 4u) << "no list with " << 2 * enough + 4096 << " bytes free";
  for (std::size_t k = 0; k < 4; ++k) EXPECT_NEAR(std::abs(got[k] - roots[k]), 0.0, 1e-9 * std::abs(roots[k]));
}

TEST_F(MatrixEigen, SwitchedSettingsComeBackOnEveryExit) {
  CasEnableAssistMode();
  CasSetAssistMode(1);
  ASSERT_EQ(CasIsAssistMode(), 1);
  CasSetComplexAllowed(0);
  // The numeric method switches both while it works.
  EXPECT_EQ(Eval("eigVl([[0,-1,0,0,0,0,0],[1,0,0,0,0,0,0],[0,0,3,0,0,0,0],[0,0,1,4,0,0,0],[0,0,0,0,5,0,0],"
                 "[0,0,0,0,1,6,0],[0,0,0,0,0,0,7]])"),
            "err17");
  EXPECT_EQ(CasComplexAllowed(), 0);
  EXPECT_EQ(CasIsAssistMode(), 1);
  // The exact route solves in Complex mode and refuses non-real roots in
  // Real mode afterwards.
  EXPECT_EQ(Eval("eigVl([[0,-1],[1,0]])"), "err17");
  EXPECT_EQ(CasComplexAllowed(), 0);
  EXPECT_EQ(CasGetComplexMode(), 1);
  EXPECT_EQ(CasIsAssistMode(), 1);
}

// A computed value is shown as the whole number it lies near only where
// det(c·I - A) proves c an eigenvalue, as often as its multiplicity, and
// nearness is measured against the matrix's size: an absolute 10^-6 showed
// the eigenvalues of a matrix of size 10^-7 as 0 and 4.0000004 as 4.
TEST_F(MatrixEigen, TidyAndOrder) {
  struct Row {
    const char* matrix;
    const char* values;
    const char* tidied;
  } rows[] = {
      {"(mat (row 2 1) (row 1 2))", "(list r2.9999999999 r1.0000000001)", "(list r3 r1)"},
      {"(mat (row 2 1) (row 1 2))", "(list r-3.0000000001 5/2)", "(list r-3.0000000001 r2.5)"},
      // 3·10^-7 and -10^-7: no rounding of the computation, and det is not 0
      {"(mat (row 1/10000000 2/10000000) (row 2/10000000 1/10000000))", "(list r3.E-7 r-1.E-7)",
       "(list r3E-7 r-1E-7)"},
      {"(mat (row r3.0000003 r1.0000001) (row r1.0000001 r3.0000003))", "(list r4.0000004 r2.0000002)",
       "(list r4.0000004 r2.0000002)"},
      // 2 twice and 2.0000001 once: two of the three near values take 2
      {"(mat (row 2 0 0) (row 1 2 0) (row 0 0 r2.0000001))", "(list r2.0000000001 r2.0000001 r1.9999999999)",
       "(list r2 r2.0000001 r2)"},
      // a pair beside the real axis stays a pair; noise beside the imaginary
      // axis goes where i is proven
      {"(mat (row 3 -1/10000000) (row 1/10000000 3))", "(list (c r3 r1.E-7) (c r3 r-1.E-7))",
       "(list (c r3 r1E-7) (c r3 r-1E-7))"},
      {"(mat (row 0 -1) (row 1 0))", "(list (c r1.E-15 r1) (c r1.E-15 r-1))", "(list (c r0 r1) (c r0 r-1))"},
      // no exact polynomial: only what lies below the computation's error
      {"(mat (row (sqrt 2) (sqrt 2)) (row 1 1))", "(list r1.E-14 r2.414213562373 r1.E-8)",
       "(list r0 r2.414213562373 r1E-8)"},
      {"(mat (row (sqrt 2) (sqrt 2)) (row 1 1))", "(list (c r2.414213562373 r1.E-15) (c r1.E-15 r2))",
       "(list r2.414213562373 (c r0 r2))"},
  };
  for (const Row& row : rows)
    EXPECT_EQ(Run([&] {
                CasNode* matrix = CasEvaluate(Tree(row.matrix));
                CasNode* out = CasTidyEigenvalues(Tree(row.values), matrix);
                CasFreeTree(matrix);
                return out;
              }),
              row.tidied)
        << row.matrix << " " << row.values;
  // Largest first; a real before a complex number of the same real part;
  // of two complex numbers with one real part, the larger imaginary part.
  EXPECT_EQ(Run([] {
              CasNode* list = Tree("(list (c 0 -1) 2 (c 0 1) (c 2 1) 3 -1)");
              return CasSortByEigenvalue(list, CasCopyTree(list));
            }),
            "(list 3 2 (c 2 1) (c 0 1) (c 0 -1) -1)");
}

TEST_F(MatrixEigen, RepeatedRootsComeBackFromDerivatives) {
  // (x-2)^2 (x-5) with its roots listed once each.
  EXPECT_EQ(Run([] {
              CasNode* x = CasNewNameX();
              CasNode* c = CasEvaluate(Tree("(+ (^ x 3) (* -9 (^ x 2)) (* 24 x) -20)"));
              CasNode* out = CasRootMultiplicities(Tree("(list (= x r2) (= x r5))"), c, x, 1);
              CasFreeTree(c);
              CasFreeTree(x);
              return out;
            }),
            "(list (= x r2) (= x r2) (= x r5))");
}

TEST_F(MatrixEigen, HouseholderChoiceAndTwoByTwoBlocks) {
  CasNode* beta = nullptr;
  EXPECT_EQ(Run([&] { return CasHouseholderVector(Tree("(list 0 3 4)"), &beta); }), "(list -5 3 4)");
  EXPECT_EQ(Run([&] { return beta; }), "1/25");
  EXPECT_EQ(Run([&] { return CasHouseholderVector(Tree("(list 0 0)"), &beta); }), "(list 0 0)");
  EXPECT_EQ(Run([&] { return beta; }), "0");
  CasNode* second = nullptr;
  EXPECT_EQ(Run([&] {
              CasSetComplexAllowed(1);
              return CasEigenvalues2x2(Tree("0"), Tree("-1"), Tree("1"), Tree("0"), &second);
            }),
            "(c 0 1)");
  EXPECT_EQ(Run([&] { return second; }), "(c 0 -1)");
}

TEST_F(MatrixEigen, IterationOfADiagonalMatrixNeedsNoStep) {
  EXPECT_EQ(Run([] {
              return CasQrIterateEigenvalues(CasEvaluate(Tree("(mat (row r1 0 0) (row 0 r2 0) (row 0 0 r3))")), 3);
            }),
            "(list r1 r2 r3)");
}

TEST_F(MatrixEigen, EigenvectorsWorkedCases) {
  struct Row {
    const char* input;
    const char* output;
  } rows[] = {
      {"eigVc([[2,0],[0,3]])", "(mat (mat r0 r1) (mat r1 r0))"},
      {"eigVc([[5,0],[0,5]])", "(mat (mat r1 r0) (mat r0 r1))"},
      {"eigVc([[7]])", "(mat (mat 1))"},
      {"eigVc({1,2})", "err43"},
      {"eigVc([[1,2,3],[4,5,6]])", "err9"},
      {"eigVc([[2,1],[1,2]])",
       "(mat (mat r7.071067811865E-1 r-7.071067811865E-1) (mat r7.071067811865E-1 r7.071067811865E-1))"},
  };
  for (const Row& row : rows) EXPECT_EQ(Eval(row.input), row.output) << row.input;
}

// A·v = λ·v for every column of eigVc, and each column of length 1.
TEST_F(MatrixEigen, EigenvectorsOfLargeMatricesSatisfyTheirEquation) {
  for (const VectorLine& line : Vectors("eig")) {
    std::istringstream parts(line.expected);
    bool real = true;
    for (double re = 0, im = 0; parts >> re >> im;) real = real && im == 0.0;
    if (!real) continue;
    SCOPED_TRACE(line.matrix);
    const std::string shown = Run([&] {
      CasNode* a = CasEvaluate(Tree(line.matrix));
      const std::uint32_t n = CasMatrixRowCount(a);
      CasNode* values = CasEigenvalues(CasCopyTree(a), n);
      if (values->opcode != kOpList) return values;
      CasNode* vectors = CasEigenvectorMatrix(CasCopyTree(a), CasCopyTree(values), 1);
      for (std::uint32_t j = 1; j <= n; ++j) {
        double length = 0;
        const double lambda = RealOf(cas::OperandsOf(values)[j - 1]);
        for (std::uint32_t i = 1; i <= n; ++i) {
          double av = 0;
          for (std::uint32_t k = 1; k <= n; ++k) {
            CasNode* aik = CasMatrixGetElement(a, i, k);
            CasNode* vkj = CasMatrixGetElement(vectors, k, j);
            av += RealOf(aik) * RealOf(vkj);
            CasFreeTree(aik);
            CasFreeTree(vkj);
          }
          CasNode* vij = CasMatrixGetElement(vectors, i, j);
          EXPECT_NEAR(av, lambda * RealOf(vij), 1e-5) << "column " << j << " row " << i;
          length += RealOf(vij) * RealOf(vij);
          CasFreeTree(vij);
        }
        EXPECT_NEAR(length, 1.0, 1e-9) << "column " << j;
      }
      CasFreeTree(a);
      CasFreeTree(values);
      return vectors;
    });
    EXPECT_EQ(shown.substr(0, 4), "(mat") << shown;
  }
}

CasNode* Deigvc(const char* matrix, const char* values, const char* mode) {
  CasNode* node = CasNewUnary(kOpDEigVc, CasEvaluate(Tree(matrix)));
  if (values != nullptr) CasAppendOperand(node, Tree(values));
  if (mode != nullptr) CasAppendOperand(node, Tree(mode));
  return CasEvalDeigvc(node);
}

TEST_F(MatrixEigen, DeigvcStoresTheVectorsAndReturnsTheResidual) {
  const char* a = "(mat (row 2 1) (row 1 2))";
  EXPECT_EQ(Run([&] { return Deigvc(a, "(list 3 1)", "1"); }), "(mat (mat 0 0) (mat 0 0))");
  // The store keeps the decimal values as exact fractions.
  EXPECT_EQ(Eval("x"), "(mat (mat 1414213562373/2000000000000 -1414213562373/2000000000000) "
                       "(mat 1414213562373/2000000000000 1414213562373/2000000000000))");
  EXPECT_EQ(Run([&] { return Deigvc("(mat (row 4))", "(list 4)", "1"); }), "(mat (mat 0))");
  EXPECT_EQ(Eval("x"), "(mat (mat 1))");
  // With the matrix alone, the eigenvalues are computed first.
  EXPECT_EQ(Run([&] { return Deigvc(a, nullptr, nullptr); }), "(mat (mat 0 0) (mat 0 0))");
  EXPECT_EQ(Run([&] { return Deigvc(a, "(list 3 1)", "200"); }), "raised 4");
  EXPECT_EQ(Run([&] { return Deigvc(a, "(list 3 1)", "-1"); }), "raised 4");
  EXPECT_EQ(Run([&] { return Deigvc(a, "(list 3 1)", nullptr); }), "raised 156");
  EXPECT_EQ(Run([&] { return Deigvc(a, "(list y)", "1"); }), "raised 43");
  EXPECT_EQ(Run([&] { return Deigvc(a, "3", "1"); }), "raised 43");
  EXPECT_EQ(Run([&] { return Deigvc(a, "(list 3 1)", "r1"); }), "raised 43");
  EXPECT_EQ(Run([&] { return Deigvc("(list 1 2)", nullptr, nullptr); }), "raised 43");
}

TEST_F(MatrixEigen, DeigvcLeavesALockedXAsItWas) {
  Store("x", "5");
  ASSERT_EQ(McsLockItem("main", "x"), 0);
  EXPECT_EQ(Run([] { return Deigvc("(mat (row 2 1) (row 1 2))", "(list 3 1)", "1"); }), "err47");
  EXPECT_EQ(Eval("x"), "5");
  McsUnlockItem("main", "x");
}

}  // namespace
