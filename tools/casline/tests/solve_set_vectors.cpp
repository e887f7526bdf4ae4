// Solution sets that are unions of intervals and points, checked against
// SymPy: every line of tools/oracles/solve/solve_sets.txt (written by
// tools/oracles/solve_set_oracle.py) holds a solve command and its real
// solution set as pieces. The command runs through casline's line road
// inside approx(...); the printed entries (x = v, x < v, a ≤ x < b, x = x)
// are read back as pieces and must be the oracle's, ends within 1e-8 and
// each end open or closed alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/vector_sample.h"
#include "tools/casline/casline_options.h"
#include "tools/casline/casline_session.h"

namespace solve_set_vectors {

namespace fs = std::filesystem;

const fs::path kVectorsFile = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "solve" / "solve_sets.txt";
const fs::path kFractionPowersFile =
    fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "solve" / "fraction_powers.txt";
const fs::path kBiquadraticsFile = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "solve" / "biquadratics.txt";
const fs::path kParameterQuadraticsFile =
    fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "solve" / "parameter_quadratics.txt";
const std::string kLessEqual = "\xE2\x89\xA4";
const std::string kGreaterEqual = "\xE2\x89\xA5";
const std::string kExponent = "\xE1\xB4\x87";
constexpr double kInf = std::numeric_limits<double>::infinity();

struct Piece {
  double low = -kInf;
  bool lowClosed = false;
  double high = kInf;
  bool highClosed = false;
};

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool Number(std::string text, double* value) {
  text = Trimmed(text);
  if (text == "oo") *value = kInf;
  else if (text == "-oo") *value = -kInf;
  else {
    for (std::size_t at; (at = text.find(kExponent)) != std::string::npos;) text.replace(at, kExponent.size(), "E");
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtod(text.c_str(), &end);
    return end != text.c_str() && *end == '\0';
  }
  return true;
}

// "{v}", "(a,b]", ...
bool OraclePiece(const std::string& text, Piece* p) {
  const std::string t = Trimmed(text);
  if (t.size() < 3) return false;
  if (t.front() == '{') {
    if (!Number(t.substr(1, t.size() - 2), &p->low)) return false;
    p->high = p->low;
    p->lowClosed = p->highClosed = true;
    return true;
  }
  const std::size_t comma = t.find(',');
  if (comma == std::string::npos) return false;
  p->lowClosed = t.front() == '[';
  p->highClosed = t.back() == ']';
  return Number(t.substr(1, comma - 1), &p->low) && Number(t.substr(comma + 1, t.size() - comma - 2), &p->high);
}

// One relation sign at the front of text: <, ≤, >, ≥ or =.
bool Relation(const std::string& text, std::size_t at, std::string* sign, std::size_t* length) {
  for (const std::string& s : {kLessEqual, kGreaterEqual, std::string("<"), std::string(">"), std::string("=")})
    if (text.compare(at, s.size(), s) == 0) {
      *sign = s;
      *length = s.size();
      return true;
    }
  return false;
}

// x = v, x op v, v op x, a op x op b, x = x.
bool PrintedPiece(const std::string& entry, Piece* p) {
  if (entry == "x=x") return true;
  std::vector<std::string> parts;  // operands and signs in turn
  std::string current;
  for (std::size_t i = 0; i < entry.size();) {
    std::string sign;
    std::size_t length = 0;
    const bool leadingMinus = current.empty() && entry[i] == '-';
    if (!leadingMinus && Relation(entry, i, &sign, &length) &&
        !(i > 0 && (entry.compare(i - 1, 1, "E") == 0))) {
      parts.push_back(current);
      parts.push_back(sign);
      current.clear();
      i += length;
    } else {
      current += entry[i++];
    }
  }
  parts.push_back(current);
  auto lower = [&](const std::string& sign, double v) {  // v sign x, read as a bound below x
    p->low = v;
    p->lowClosed = sign == kLessEqual;
  };
  auto upper = [&](const std::string& sign, double v) {  // x sign v
    p->high = v;
    p->highClosed = sign == kLessEqual;
  };
  double v = 0;
  if (parts.size() == 3 && parts[0] == "x") {
    if (!Number(parts[2], &v)) return false;
    const std::string& s = parts[1];
    if (s == "=") {
      p->low = p->high = v;
      p->lowClosed = p->highClosed = true;
    } else if (s == "<" || s == kLessEqual) {
      upper(s, v);
    } else {
      p->low = v;
      p->lowClosed = s == kGreaterEqual;
    }
    return true;
  }
  if (parts.size() == 3 && parts[2] == "x") {
    if (!Number(parts[0], &v)) return false;
    const std::string& s = parts[1];
    if (s == "<" || s == kLessEqual) {
      lower(s, v);
    } else {
      p->high = v;
      p->highClosed = s == kGreaterEqual;
    }
    return true;
  }
  if (parts.size() == 5 && parts[2] == "x") {
    double a = 0;
    double b = 0;
    if (!Number(parts[0], &a) || !Number(parts[4], &b)) return false;
    if ((parts[1] != "<" && parts[1] != kLessEqual) || (parts[3] != "<" && parts[3] != kLessEqual)) return false;
    lower(parts[1], a);
    upper(parts[3], b);
    return true;
  }
  return false;
}

// Within 1e-8 of 1 or of b; with digits, within 2e-9 of b itself (ten
// digits shown), so that a small root with wrong digits fails.
bool Near(double a, double b, bool digits = false) {
  if (std::isinf(a) || std::isinf(b)) return a == b;
  if (digits) return std::abs(a - b) <= 2e-9 * std::abs(b);
  return std::abs(a - b) <= 1e-8 * std::max(1.0, std::abs(b));
}

// One vector line: the command run in approx(...) prints the line's pieces.
// In Decimal mode an equation without a real solution shows FALSE, as
// x^2 = -1 does.
void CheckLine(casline::Session& session, const std::string& line, bool decimal, bool digits) {
  const std::size_t arrow = line.find(" => ");
  ASSERT_NE(arrow, std::string::npos) << line;
  const std::string command = line.substr(0, arrow);
  std::vector<Piece> want;
  const std::string rest = line.substr(arrow + 4);
  for (std::size_t at = 0; !Trimmed(rest.substr(at)).empty();) {
    const std::size_t semi = rest.find(';', at);
    Piece p;
    ASSERT_TRUE(OraclePiece(rest.substr(at, semi == std::string::npos ? std::string::npos : semi - at), &p)) << line;
    want.push_back(p);
    if (semi == std::string::npos) break;
    at = semi + 1;
  }
  const casline::ShownLine shown = session.Run("approx(" + command + ")", false);
  if (want.empty()) {
    EXPECT_TRUE(shown.ok && (shown.text == "No Solution" || shown.text == "{}" || (decimal && shown.text == "FALSE")))
        << command << " printed " << shown.text;
    return;
  }
  ASSERT_TRUE(shown.ok && shown.text.size() > 2 && shown.text.front() == '{') << command << " printed " << shown.text;
  // A not-equal prints x≠v for each root of its equation (read as x=v), or
  // x=x when there is none.
  std::string text = shown.text;
  if (command.find("<>") != std::string::npos && text != "{x=x}") {
    const std::string notEqual = "\xE2\x89\xA0";
    EXPECT_EQ(text.find('='), std::string::npos) << command << " printed " << shown.text;
    for (std::size_t at; (at = text.find(notEqual)) != std::string::npos;) text.replace(at, notEqual.size(), "=");
  }
  std::vector<Piece> got;
  const std::string inner = text.substr(1, text.size() - 2);
  for (std::size_t at = 0; at <= inner.size();) {
    const std::size_t comma = inner.find(',', at);
    Piece p;
    ASSERT_TRUE(PrintedPiece(inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at), &p))
        << command << " printed " << shown.text;
    got.push_back(p);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  auto before = [](const Piece& a, const Piece& b) { return a.low < b.low || (a.low == b.low && a.high < b.high); };
  std::sort(got.begin(), got.end(), before);
  std::sort(want.begin(), want.end(), before);
  ASSERT_EQ(got.size(), want.size()) << command << " printed " << shown.text;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_TRUE(Near(got[i].low, want[i].low, digits) && Near(got[i].high, want[i].high, digits))
        << command << " printed " << shown.text;
    if (!std::isinf(want[i].low)) {
      EXPECT_EQ(got[i].lowClosed, want[i].lowClosed) << command << " printed " << shown.text;
    }
    if (!std::isinf(want[i].high)) {
      EXPECT_EQ(got[i].highClosed, want[i].highClosed) << command << " printed " << shown.text;
    }
  }
}

// A line "<solve> @ <y> => <roots>" of a quadratic in x - y: the answer,
// stored, keeps y, and with y put in it shows the oracle's real roots at
// that y; with none, the solve itself shows that there is no solution.
void CheckParameterLine(casline::Session& session, const std::string& line, bool decimal, bool digits) {
  const std::size_t at = line.find(" @ ");
  const std::size_t arrow = line.find(" => ");
  ASSERT_TRUE(at != std::string::npos && arrow != std::string::npos && at < arrow) << line;
  const std::string command = line.substr(0, at);
  const std::string y = Trimmed(line.substr(at + 3, arrow - at - 3));
  const casline::ShownLine solved = session.Run(command + "->pq", false);
  if (Trimmed(line.substr(arrow + 4)).empty()) {
    EXPECT_TRUE(solved.ok && (solved.text == "No Solution" || (decimal && solved.text == "FALSE")))
        << command << " printed " << solved.text;
    return;
  }
  ASSERT_TRUE(solved.ok && solved.text.front() == '{' && solved.text.find('y') != std::string::npos)
      << command << " printed " << solved.text;
  CheckLine(session, "pq|y=" + y + line.substr(arrow), decimal, digits);
}

// "re|im" of the oracle, or a printed a, a+b×ⅈ, a-b×ⅈ, b×ⅈ.
bool ComplexNumber(std::string text, double* re, double* im) {
  text = Trimmed(text);
  const std::size_t bar = text.find('|');
  if (bar != std::string::npos) return Number(text.substr(0, bar), re) && Number(text.substr(bar + 1), im);
  const std::string unit = "\xC3\x97\xE2\x85\x88";  // ×ⅈ
  *re = 0;
  *im = 0;
  if (text.size() < unit.size() || text.compare(text.size() - unit.size(), unit.size(), unit) != 0) {
    const std::string bare = "\xE2\x85\x88";  // ⅈ alone
    if (text == bare || text == "-" + bare) {
      *im = text[0] == '-' ? -1 : 1;
      return true;
    }
    return Number(text, re);
  }
  text.erase(text.size() - unit.size());
  // The sign between the two parts: the last + or - that is not the first
  // character and does not follow an exponent mark.
  std::size_t split = std::string::npos;
  for (std::size_t i = 1; i < text.size(); ++i)
    if ((text[i] == '+' || text[i] == '-') &&
        !(i >= kExponent.size() && text.compare(i - kExponent.size(), kExponent.size(), kExponent) == 0))
      split = i;
  if (split == std::string::npos) return Number(text, im);
  return Number(text.substr(0, split), re) && Number(text.substr(split), im);
}

// A Complex-mode line: the printed x = v are the oracle's complex points;
// with digits each part is within 2e-9 of its own size (a real part of 0
// is shown as none).
void CheckComplexLine(casline::Session& session, const std::string& line, bool digits) {
  const std::size_t arrow = line.find(" => ");
  ASSERT_NE(arrow, std::string::npos) << line;
  const std::string command = line.substr(0, arrow);
  using Point = std::pair<double, double>;
  std::vector<Point> want;
  const std::string rest = line.substr(arrow + 4);
  for (std::size_t at = 0; !Trimmed(rest.substr(at)).empty();) {
    const std::size_t semi = rest.find(';', at);
    const std::string piece = Trimmed(rest.substr(at, semi == std::string::npos ? std::string::npos : semi - at));
    Point p;
    ASSERT_TRUE(piece.size() > 2 && ComplexNumber(piece.substr(1, piece.size() - 2), &p.first, &p.second)) << line;
    want.push_back(p);
    if (semi == std::string::npos) break;
    at = semi + 1;
  }
  const casline::ShownLine shown = session.Run("approx(" + command + ")", false);
  if (want.empty()) {
    EXPECT_TRUE(shown.ok && (shown.text == "No Solution" || shown.text == "{}")) << command << " printed " << shown.text;
    return;
  }
  ASSERT_TRUE(shown.ok && shown.text.size() > 2 && shown.text.front() == '{') << command << " printed " << shown.text;
  std::vector<Point> got;
  const std::string inner = shown.text.substr(1, shown.text.size() - 2);
  for (std::size_t at = 0; at <= inner.size();) {
    const std::size_t comma = inner.find(',', at);
    const std::string entry = inner.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    Point p;
    ASSERT_TRUE(entry.rfind("x=", 0) == 0 && ComplexNumber(entry.substr(2), &p.first, &p.second))
        << command << " printed " << shown.text;
    got.push_back(p);
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  ASSERT_EQ(got.size(), want.size()) << command << " printed " << shown.text;
  for (const Point& w : want) {
    bool found = false;
    for (const Point& g : got) found = found || (Near(g.first, w.first, digits) && Near(g.second, w.second, digits));
    EXPECT_TRUE(found) << command << " printed " << shown.text << ", missing " << w.first << "|" << w.second;
  }
}

// Every line of one vector file; "#! decimal", "#! complex",
// "#! complex decimal" and "#! standard" start a session in that mode for
// the lines after them, "digits" after the mode asks for every shown
// digit. Returns the lines run.
int CheckVectorFile(const fs::path& file) {
  std::ifstream in(file);
  EXPECT_TRUE(in) << "cannot read " << file;
  auto session = std::make_unique<casline::Session>();
  EXPECT_TRUE(session->Start(casline::Options{}));
  int checked = 0;
  bool decimal = false;
  bool complex = false;
  bool digits = false;
  testing_support::VectorSample sample;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("#! ", 0) == 0) {
      casline::Options options;
      decimal = complex = digits = false;
      std::istringstream words(line.substr(3));
      for (std::string word; words >> word;) {
        decimal = decimal || word == "decimal";
        complex = complex || word == "complex";
        digits = digits || word == "digits";
      }
      options.decimalMode = decimal ? 1 : 0;
      options.complexMode = complex ? 2 : 1;
      session = std::make_unique<casline::Session>();
      EXPECT_TRUE(session->Start(options)) << line;
      continue;
    }
    if (Trimmed(line).empty() || line[0] == '#') continue;
    ++checked;
    if (sample.Skips()) continue;
    if (complex)
      CheckComplexLine(*session, line, digits);
    else if (line.find(" @ ") != std::string::npos)
      CheckParameterLine(*session, line, decimal, digits);
    else
      CheckLine(*session, line, decimal, digits);
  }
  return checked;
}

TEST(SolveSetVectors, IntervalAnswersAreTheOraclesSets) { EXPECT_GT(CheckVectorFile(kVectorsFile), 50); }

// Two or three powers of x with fraction powers among them: every real
// root, none that does not hold, in Standard and Decimal mode; every root
// with principal powers in Complex mode.
TEST(SolveSetVectors, FractionPowerAnswersAreTheOraclesRealRoots) {
  EXPECT_GT(CheckVectorFile(kFractionPowersFile), 50);
}

// a*x^4 + b*x^2 + c: in Complex mode all four roots when both roots in x^2
// are negative (their nested roots denest); in Real mode the real pair
// only, also when the other pair's exact form holds no ⅈ; in Complex
// Decimal mode every digit of a small imaginary pair whose exact form
// cancels (x^4 + 10^13*x^2 + 1 showed 0 for ±3.16227766E-7ⅈ).
TEST(SolveSetVectors, BiquadraticAnswersAreTheOraclesRoots) { EXPECT_GT(CheckVectorFile(kBiquadraticsFile), 40); }

// a*(x-y)^2 + b*(x-y) + c: the discriminant is the same for every y and
// decides the answer (7*(x-y)^2+3*(x-y)+5 has no real root, though its
// radicand showed as -196y^2+84y+(14y-3)^2-140), in Standard and Decimal
// mode.
TEST(SolveSetVectors, ParameterQuadraticAnswersAreTheOraclesRoots) {
  EXPECT_GT(CheckVectorFile(kParameterQuadraticsFile), 20);
}

}  // namespace solve_set_vectors
