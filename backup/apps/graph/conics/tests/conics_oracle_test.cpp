// The conic analyses against the conics oracle
// (tools/oracles/conics_analysis_oracle.py, SymPy's diagonalisation of the
// quadratic form): for every conic the drawn kind's family, and the set of
// points, the value or the set of lines of each analysis, to 10 digits,
// in radians and in degrees.
// Lines are compared by meaning: two points of each line the analysis
// gives must lie on one of the oracle's lines a x + b y = c (to the ten
// digits the line's printed equation carries).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "backup/apps/graph/conics/tests/conics_fixture.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace {

using conicstest::ConicsTest;

struct ConicsOracleCase {
  std::string equation;
  std::string family;
  std::string command;
  std::string answer;
};

std::vector<std::string> SplitOn(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

std::vector<ConicsOracleCase> ReadCases() {
  std::ifstream in(std::string(ROMWRIGHT_SOURCE_DIR) + "/backup/apps/graph/conics/tests/data/conics_analysis.txt");
  std::vector<ConicsOracleCase> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    const auto fields = SplitOn(line, '|');
    if (fields.size() == 4) cases.push_back({fields[0], fields[1], fields[2], fields[3]});
  }
  return cases;
}

std::vector<std::vector<double>> Numbers(const std::string& answer) {
  std::vector<std::vector<double>> rows;
  for (const std::string& group : SplitOn(answer, ';')) {
    std::vector<double> row;
    for (const std::string& n : SplitOn(group, ',')) row.push_back(std::stod(n));
    rows.push_back(row);
  }
  return rows;
}

// A line's equation is the engine's printed answer, which carries ten
// significant digits; points and values are compared as numbers.
constexpr double kLineTolerance = 1e-9;

bool Close(double a, double b) { return std::fabs(a - b) <= 1e-10 * std::max(1.0, std::fabs(b)); }

int CommandOf(const std::string& name) {
  static const std::map<std::string, int> commands = {
      {"focus", kConicsFocus},         {"vertex", kConicsVertex},       {"center", kConicsCenter},
      {"radius", kConicsRadius},       {"eccentricity", kConicsEccentricity}, {"latus", kConicsLatusRectum},
      {"directrix", kConicsDirectrix}, {"symmetry", kConicsSymmetry},   {"asymptotes", kConicsAsymptotes}};
  const auto found = commands.find(name);
  return found != commands.end() ? found->second : 0;
}

bool KindInFamily(int kind, const std::string& family) {
  if (family == "parabola") return kind >= 2 && kind <= 6;
  if (family == "circle") return kind == 7 || kind == 8;
  if (family == "ellipse") return kind == 9 || kind == 10;
  return kind >= 11 && kind <= 13;
}

// Two points of a line "y=f(x)" or "x=c".
bool LinePoints(const std::string& line, double points[2][2]) {
  if (line.size() < 3) return false;
  int code = 0;
  if (line[0] == 'x') {
    const double c = graphtest::D(ConicsEvaluate("approx(" + line.substr(2) + ")", ConicsProtect::kNone, &code).ToReal());
    points[0][0] = points[1][0] = c;
    points[0][1] = 0;
    points[1][1] = 1;
    return code == 0;
  }
  for (int i = 0; i < 2; ++i) {
    points[i][0] = i;
    points[i][1] = graphtest::D(
        ConicsEvaluate("approx((" + line.substr(2) + ")|x=" + std::to_string(i) + ")", ConicsProtect::kNone, &code)
            .ToReal());
    if (code != 0) return false;
  }
  return true;
}

// The answers do not depend on the angle unit: a conic with equal squares
// is turned by a quarter turn in Degree mode as well.
TEST_F(ConicsTest, AnalysesMatchTheOracle) {
  for (const int radians : {1, 0}) {
    SysSetSetupFlag(2, radians);
    SCOPED_TRACE(radians != 0 ? "radians" : "degrees");
    const std::vector<ConicsOracleCase> cases = ReadCases();
    ASSERT_GT(cases.size(), 80u);
    std::string drawn;
    for (const ConicsOracleCase& c : cases) {
      SCOPED_TRACE(c.equation + " " + c.command);
      if (drawn != c.equation) {
        ASSERT_EQ(DrawEquation(c.equation), 0);
        drawn = c.equation;
        ASSERT_TRUE(KindInFamily(view->Item(0).number, c.family)) << view->Item(0).number;
      }
      const int command = CommandOf(c.command);
      ASSERT_NE(command, 0);
      ASSERT_EQ(view->ConicsSolve(command, 0), 0);
      const auto expected = Numbers(c.answer);
      switch (State().result) {
        case ConicsResult::kValue:
          ASSERT_EQ(expected.size(), 1u);
          EXPECT_TRUE(Close(graphtest::D(State().x), expected[0][0])) << graphtest::D(State().x);
          break;
        case ConicsResult::kPoint: {
          const auto points = Points();
          ASSERT_EQ(points.size(), expected.size());
          for (const auto& e : expected) {
            bool found = false;
            for (const auto& p : points) found = found || (Close(p.first, e[0]) && Close(p.second, e[1]));
            EXPECT_TRUE(found) << e[0] << "," << e[1];
          }
          break;
        }
        case ConicsResult::kLines: {
          const auto lines = SplitOn(State().text, ',');
          ASSERT_EQ(lines.size(), expected.size()) << State().text;
          for (const std::string& line : lines) {
            double p[2][2];
            ASSERT_TRUE(LinePoints(line, p)) << line;
            bool found = false;
            for (const auto& e : expected) {
              bool on = true;
              for (const auto& q : p) on = on && std::fabs(e[0] * q[0] + e[1] * q[1] - e[2]) <= kLineTolerance * std::max(1.0, std::fabs(e[2]));
              found = found || on;
            }
            EXPECT_TRUE(found) << line;
          }
          break;
        }
      }
    }
  }
}

}  // namespace
