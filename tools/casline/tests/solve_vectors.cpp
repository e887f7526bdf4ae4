// The solve command checked by meaning against SymPy: every line of
// tools/oracles/solve/solve.txt (written by tools/oracles/solve_command_oracle.py)
// holds a command and the values of its solution set. The command runs
// through casline's line road inside approx(...); the printed values
// x = v must be the oracle's set, each within 1e-8 of its partner.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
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

const fs::path kSolveVectorsFile = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "solve" / "solve.txt";
const std::string kImag = "\xE2\x85\x88";   // the imaginary unit as printed
const std::string kTimes = "\xC3\x97";     // the multiplication sign
const std::string kSolveExponent = "\xE1\xB4\x87";  // the exponent mark

using Complex = std::complex<double>;

std::string TrimmedField(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool ParseReal(const std::string& text, double* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtod(text.c_str(), &end);
  return end != text.c_str() && *end == '\0';
}

// "a", "a+b×ⅈ", "a-b×ⅈ", "b×ⅈ", "ⅈ", "-ⅈ".
bool ParsePrinted(std::string text, Complex* value) {
  text = TrimmedField(text);
  for (std::size_t at; (at = text.find(kSolveExponent)) != std::string::npos;) text.replace(at, kSolveExponent.size(), "E");
  if (text.size() < kImag.size() || text.compare(text.size() - kImag.size(), kImag.size(), kImag) != 0) {
    double re = 0;
    if (!ParseReal(text, &re)) return false;
    *value = Complex(re, 0);
    return true;
  }
  std::string body = text.substr(0, text.size() - kImag.size());
  if (body.size() >= kTimes.size() && body.compare(body.size() - kTimes.size(), kTimes.size(), kTimes) == 0)
    body = body.substr(0, body.size() - kTimes.size());
  std::size_t split = std::string::npos;
  for (std::size_t i = body.size(); i-- > 1;)
    if ((body[i] == '+' || body[i] == '-') && body[i - 1] != 'E') {
      split = i;
      break;
    }
  std::string rePart = split == std::string::npos ? "0" : body.substr(0, split);
  std::string imPart = split == std::string::npos ? body : body.substr(split);
  if (imPart.empty() || imPart == "+") imPart = "1";
  if (imPart == "-") imPart = "-1";
  double re = 0;
  double im = 0;
  if (!ParseReal(rePart, &re) || !ParseReal(imPart, &im)) return false;
  *value = Complex(re, im);
  return true;
}

bool ParseOracle(const std::string& text, Complex* value) {
  const std::string t = TrimmedField(text);
  if (!t.empty() && t.front() == '[') {
    const std::size_t comma = t.find(',');
    double re = 0;
    double im = 0;
    if (comma == std::string::npos || !ParseReal(t.substr(1, comma - 1), &re) ||
        !ParseReal(t.substr(comma + 1, t.size() - comma - 2), &im))
      return false;
    *value = Complex(re, im);
    return true;
  }
  double re = 0;
  if (!ParseReal(t, &re)) return false;
  *value = Complex(re, 0);
  return true;
}

// The values of a printed set {x=v,x=w,...}, and each value's text.
bool PrintedSet(const std::string& text, std::vector<Complex>* values, std::vector<std::string>* texts) {
  if (text.size() < 2 || text.front() != '{' || text.back() != '}') return false;
  const std::string inner = text.substr(1, text.size() - 2);
  for (std::size_t at = 0; at < inner.size();) {
    if (inner.compare(at, 2, "x=") != 0) return false;
    const std::size_t next = inner.find(",x=", at + 2);
    const std::string shown = inner.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
    Complex v;
    if (!ParsePrinted(shown, &v)) return false;
    values->push_back(v);
    if (texts != nullptr) texts->push_back(shown);
    at = next == std::string::npos ? inner.size() : next + 1;
  }
  return true;
}

bool Before(const Complex& a, const Complex& b) {
  if (std::abs(a.real() - b.real()) > 1e-7) return a.real() < b.real();
  return a.imag() < b.imag();
}

TEST(SolveVectors, AnswersMeanWhatTheOracleSolves) {
  std::ifstream in(kSolveVectorsFile);
  ASSERT_TRUE(in) << "cannot read " << kSolveVectorsFile;
  casline::Options base;
  casline::Session session;
  ASSERT_TRUE(session.Start(base));
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    if (TrimmedField(line).empty() || line[0] == '#') continue;
    casline::Options options = base;
    if (line.rfind("--complex ", 0) == 0) {
      std::string error;
      casline::Options changed;
      ASSERT_TRUE(caselines::ApplyDirective("--complex", base, &changed, &error)) << error;
      options = changed;
      line = line.substr(10);
    }
    session.SetModes(options);
    const std::size_t arrow = line.find(" => ");
    ASSERT_NE(arrow, std::string::npos) << line;
    const std::string command = line.substr(0, arrow);
    std::vector<Complex> want;
    std::string rest = line.substr(arrow + 4);
    for (std::size_t at = 0; !TrimmedField(rest).empty() && at != std::string::npos;) {
      const std::size_t semi = rest.find(';', at);
      Complex v;
      ASSERT_TRUE(ParseOracle(rest.substr(at, semi == std::string::npos ? std::string::npos : semi - at), &v)) << line;
      want.push_back(v);
      at = semi == std::string::npos ? semi : semi + 1;
    }
    const casline::ShownLine shown = session.Run("approx(" + command + ")", false);
    std::vector<Complex> got;
    if (shown.ok && shown.text.size() > 2 && shown.text.front() == '{') {
      ASSERT_TRUE(PrintedSet(shown.text, &got, nullptr)) << command << " printed " << shown.text;
    } else {
      EXPECT_TRUE(want.empty()) << command << " printed " << shown.text;
    }
    std::sort(got.begin(), got.end(), Before);
    std::sort(want.begin(), want.end(), Before);
    ASSERT_EQ(got.size(), want.size()) << command << " printed " << shown.text;
    for (std::size_t i = 0; i < got.size(); ++i)
      EXPECT_LT(std::abs(got[i] - want[i]), 1e-8 * std::max(1.0, std::abs(want[i])))
          << command << " printed " << shown.text;
    session.SetModes(base);
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// A Decimal solve whose bound holds a log and cancels in its 13-digit
// steps stops with Overflow only where the bounds cannot fix the ten
// digits shown either: 1000 log 2 against 301.0299 is known to 16
// digits, yet the solve stopped. Each shown bound must be the true one
// (mpmath) to within a unit of the ninth digit.
TEST(SolveVectors, LogBoundsTheBoundsFixAreShownNotRefused) {
  const struct {
    const char* line;
    const char* relation;  // what stands between x and the value
    double truth;
  } cases[] = {
      {"solve(x+1000*log(2)-301.0299=0,x)", "=", -9.5663981197396526e-5},
      {"solve(x+1000*log(2)-301.0299<0,x)", "<", -9.5663981197396526e-5},
      {"solve(2*x+1000*log(3)-477.12=0,x)", "=", -6.2735983121637378e-4},
      {"solve(x+1000*ln(3)-1098.6=0,x)", "=", -1.2288668109691395e-2},
  };
  casline::Options options;
  options.decimalMode = 1;
  casline::Session session;
  ASSERT_TRUE(session.Start(options));
  for (const auto& c : cases) {
    const casline::ShownLine shown = session.Run(c.line, false);
    const std::string head = std::string("{x") + c.relation;
    ASSERT_TRUE(shown.ok && shown.text.rfind(head, 0) == 0 && shown.text.back() == '}')
        << c.line << " printed " << shown.text;
    Complex v;
    ASSERT_TRUE(ParsePrinted(shown.text.substr(head.size(), shown.text.size() - head.size() - 1), &v))
        << c.line << " printed " << shown.text;
    EXPECT_EQ(v.imag(), 0) << c.line;
    EXPECT_LT(std::abs(v.real() - c.truth), 1e-8 * std::abs(c.truth)) << c.line << " printed " << shown.text;
  }
}

// x^2 - 2 N log(a) x + c = 0 with c next to (N log a)^2: the sign of the
// discriminant is decided exactly, never on its 13-digit noise. Standard
// mode gave roots of a negative radicand (its integers' bounds too wide to
// tell), and Decimal mode stopped with Non-Real Result where two real
// roots exist. Roots from mpmath; none where the discriminant is below 0.
TEST(SolveVectors, QuadraticsNextToADoubleRootKeepTheSignOfTheirDiscriminant) {
  const struct {
    int decimalMode;
    const char* line;
    double low;  // the roots, or 0 and 0 for none
    double high;
  } cases[] = {
      {0, "solve(x^2-2*10*log(7)*x+71.41906972359385=0,x)", 0, 0},
      {1, "solve(x^2-2*10*log(7)*x+71.41906972359385=0,x)", 0, 0},
      {1, "solve(x^2-2*123*ln(5)*x+39188.5033705268=0,x)", 197.96085002009343, 197.96087643869527},
      {1, "solve(x^2-2*1*ln(2)*x+0.480453013918200=0,x)", 0.69314714281518273, 0.69314721830470789},
      {1, "solve(x^2-2*123*ln(7)*x+57286.96167670439=0,x)", 239.34694290144019, 239.34695376616688},
  };
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  for (const auto& c : cases) {
    casline::Options options;
    options.decimalMode = c.decimalMode;
    session.SetModes(options);
    const casline::ShownLine shown = session.Run(c.line, false);
    ASSERT_TRUE(shown.ok) << c.line << " printed " << shown.text;
    if (c.low == 0 && c.high == 0) {
      EXPECT_EQ(shown.text, "No Solution") << c.line;
      continue;
    }
    const std::size_t comma = shown.text.find(",x=");
    ASSERT_TRUE(shown.text.rfind("{x=", 0) == 0 && comma != std::string::npos && shown.text.back() == '}')
        << c.line << " printed " << shown.text;
    Complex low;
    Complex high;
    ASSERT_TRUE(ParsePrinted(shown.text.substr(3, comma - 3), &low) &&
                ParsePrinted(shown.text.substr(comma + 3, shown.text.size() - comma - 4), &high))
        << c.line << " printed " << shown.text;
    EXPECT_LT(std::abs(low - c.low), 1e-9 * c.low) << c.line << " printed " << shown.text;
    EXPECT_LT(std::abs(high - c.high), 1e-9 * c.high) << c.line << " printed " << shown.text;
  }
}

// The same next to a double root with ln and a positive discriminant, as an
// equation and as inequalities, in Decimal mode in both displays and in
// Standard: Standard dropped both roots (their radicand's 13-digit value
// was below 0) and gave No Solution for < and every x for >; the Assistant
// put 2000000 ln(3) in as 13 digits first and lost or moved the roots.
TEST(SolveVectors, NearDoubleRootsWithALogCoefficientKeepBothRoots) {
  const struct {
    const char* quadratic;  // of x
    double low;             // mpmath's roots
    double high;
  } cases[] = {
      {"x^2-2*1000000*ln(3)*x+1206948960812.5", 1098612.0023503775, 1098612.5749858419},
      {"x^2-2*1000000*ln(2)*x+480453013913.2", 693144.94417342525, 693149.41694646537},
      {"x^2-2*12345*ln(10)*x+808004102.67", 28425.285496973073, 28425.540449049915},
      {"x^2-2*10000000*ln(2)*x+48045301391820", 6931471.4281518273, 6931472.1830470789},
  };
  auto near = [](const std::string& text, double truth) {
    Complex v;
    return ParsePrinted(text, &v) && std::abs(v - truth) < 1e-9 * truth;
  };
  for (const bool assistant : {false, true}) {
    casline::Options options;
    options.decimalMode = 1;
    options.assistant = assistant;
    casline::Session session;
    ASSERT_TRUE(session.Start(options));
    for (const auto& c : cases) {
      const std::string q = c.quadratic;
      const casline::ShownLine roots = session.Run("solve(" + q + "=0,x)", false);
      const std::size_t comma = roots.text.find(",x=");
      ASSERT_TRUE(roots.text.rfind("{x=", 0) == 0 && comma != std::string::npos) << q << " printed " << roots.text;
      EXPECT_TRUE(near(roots.text.substr(3, comma - 3), c.low) &&
                  near(roots.text.substr(comma + 3, roots.text.size() - comma - 4), c.high))
          << q << " printed " << roots.text;
      const casline::ShownLine inside = session.Run("solve(" + q + "<0,x)", false);
      const std::size_t first = inside.text.find("<x<");
      ASSERT_TRUE(first != std::string::npos) << q << "<0 printed " << inside.text;
      EXPECT_TRUE(near(inside.text.substr(1, first - 1), c.low) &&
                  near(inside.text.substr(first + 3, inside.text.size() - first - 4), c.high))
          << q << "<0 printed " << inside.text;
    }
  }
  // Standard: the exact roots bound the sets; never none, never every x.
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  for (const auto& c : cases) {
    const std::string q = c.quadratic;
    const std::string inside = session.Run("solve(" + q + "<0,x)", false).text;
    EXPECT_TRUE(inside.find("<x<") != std::string::npos) << q << "<0 printed " << inside;
    const std::string outside = session.Run("solve(" + q + ">0,x)", false).text;
    EXPECT_TRUE(outside.rfind("{x<", 0) == 0 && outside.find(",") != std::string::npos) << q << ">0 printed " << outside;
  }
}

// k x + N log(a) - c against 0 with k > 1: the root, c/k + log(1/a^(N/k)),
// took the log of a power past the reals in its 13-digit steps, came out
// -inf and was dropped, and the whole line had one sign: every x, or none.
// Its bounds place it (mpmath's value, Decimal), and the exact set stands.
TEST(SolveVectors, LinearRootsPastTheRealsInTheirStepsArePlacedByTheirBounds) {
  const struct {
    const char* line;
    const char* relation;
    double truth;
  } cases[] = {
      {"solve(3*x+10000*log(3)-4771>=0,x)", "\xE2\x89\xA5", -0.070849065541457650},
      {"solve(3*x+10000*ln(3)-10986<0,x)", "<", -0.040962227032304651},
  };
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  for (const int decimal : {0, 1}) {
    casline::Options options;
    options.decimalMode = decimal;
    session.SetModes(options);
    for (const auto& c : cases) {
      const casline::ShownLine shown = session.Run(c.line, false);
      const std::string head = std::string("{x") + c.relation;
      ASSERT_TRUE(shown.ok && shown.text.rfind(head, 0) == 0 && shown.text.back() == '}')
          << c.line << " printed " << shown.text;
      if (decimal == 0) continue;
      Complex v;
      ASSERT_TRUE(ParsePrinted(shown.text.substr(head.size(), shown.text.size() - head.size() - 1), &v))
          << c.line << " printed " << shown.text;
      EXPECT_LT(std::abs(v.real() - c.truth), 1e-9 * std::abs(c.truth)) << c.line << " printed " << shown.text;
    }
  }
}

// Polynomials of degree up to 60 in Decimal mode: coefficients with π, ℯ
// or √ (x^31 - πx - 1 was left unsolved), binomials whose n radical roots
// filled the pool or the answer (x^56 + 3, x^46 + √3/7·x), clusters of
// close real roots beside complex ones (left unsolved in Complex mode),
// radical roots that kept the approximation's noise as a part
// (x^7 + πx^4 gave -1.4645918 + 9E-13·i), and typed decimals beside
// radicals whose one real root came out twice in Real mode
// (1.25x^5 + 2√5). Every line of
// tools/oracles/solve/proven_roots.txt (written by
// tools/oracles/proven_roots_volume_check.py from mpmath) holds a mode, a
// command and its distinct roots: each must be listed once, within 1e-9,
// and a part the oracle has as exactly 0 must print as 0.
TEST(SolveVectors, EveryRootOfAPolynomialIsListedOnceWithoutNoiseParts) {
  const fs::path file = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "solve" / "proven_roots.txt";
  std::ifstream in(file);
  ASSERT_TRUE(in) << "cannot read " << file;
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  int checked = 0;
  testing_support::VectorSample sample;
  for (std::string line; std::getline(in, line);) {
    if (TrimmedField(line).empty() || line[0] == '#') continue;
    if (sample.Skips()) continue;
    const std::size_t bar = line.find('|');
    const std::size_t second = line.find('|', bar + 1);
    ASSERT_TRUE(bar != std::string::npos && second != std::string::npos) << line;
    const std::string command = line.substr(bar + 1, second - bar - 1);
    std::vector<Complex> want;
    for (std::size_t at = second + 1; at < line.size();) {
      const std::size_t semi = std::min(line.find(';', at), line.size());
      const std::string pair = line.substr(at, semi - at);
      const std::size_t colon = pair.find(':');
      double re = 0;
      double im = 0;
      ASSERT_TRUE(colon != std::string::npos && ParseReal(pair.substr(0, colon), &re) &&
                  ParseReal(pair.substr(colon + 1), &im))
          << line;
      want.emplace_back(re, im);
      at = semi + 1;
    }
    // "complex standard" rows are binomials whose exact roots are too long
    // to show: the Standard answer lists them in decimals.
    const std::string mode = line.substr(0, bar);
    casline::Options options;
    options.decimalMode = mode == "complex standard" ? 0 : 1;
    options.complexMode = mode.compare(0, 7, "complex") == 0 ? 2 : 1;
    session.SetModes(options);
    const casline::ShownLine shown = session.Run(command, false);
    std::vector<Complex> got;
    std::vector<std::string> texts;
    if (want.empty()) {
      EXPECT_EQ(shown.text, "No Solution") << command;
      continue;
    }
    ASSERT_TRUE(shown.ok && PrintedSet(shown.text, &got, &texts)) << command << " printed " << shown.text;
    ASSERT_EQ(got.size(), want.size()) << command << " printed " << shown.text;
    std::vector<bool> taken(want.size(), false);
    for (std::size_t i = 0; i < got.size(); ++i) {
      std::size_t best = want.size();
      for (std::size_t j = 0; j < want.size(); ++j)
        if (!taken[j] && (best == want.size() || std::abs(got[i] - want[j]) < std::abs(got[i] - want[best]))) best = j;
      ASSERT_LT(best, want.size());
      taken[best] = true;
      const Complex w = want[best];
      EXPECT_LE(std::abs(got[i] - w), std::max(1e-9 * std::abs(w), 1e-13)) << command << ": " << texts[i];
      EXPECT_EQ(w.imag() == 0, texts[i].find(kImag) == std::string::npos) << command << ": " << texts[i];
      if (w.real() == 0) {
        EXPECT_EQ(got[i].real(), 0) << command << ": " << texts[i];
      }
    }
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

// a*x - cos(x) = c with a from 0.1 to 1000 and c to 1E12 in size, which
// only the numeric search solves: at |c| of 1E6 to 1.5E8 its Newton steps
// wandered until every start gave up, though a step had already crossed
// the root. Every line of tools/oracles/solve/linear_cosine_roots.txt
// (written by tools/oracles/exact_real_roots_volume_check.py --cosine from
// mpmath) holds a mode, a command and every real root: the answer lists
// one value, within 1e-9 of one of them.
TEST(SolveVectors, LinearMinusCosineListsOneOfItsRoots) {
  const fs::path file = fs::path(ROMWRIGHT_SOURCE_DIR) / "tools" / "oracles" / "solve" / "linear_cosine_roots.txt";
  std::ifstream in(file);
  ASSERT_TRUE(in) << "cannot read " << file;
  casline::Session session;
  ASSERT_TRUE(session.Start(casline::Options{}));
  testing_support::VectorSample sample;
  int checked = 0;
  for (std::string line; std::getline(in, line);) {
    if (TrimmedField(line).empty() || line[0] == '#' || sample.Skips()) continue;
    const std::size_t bar = line.find('|');
    const std::size_t second = line.find('|', bar + 1);
    ASSERT_TRUE(bar != std::string::npos && second != std::string::npos) << line;
    const std::string command = line.substr(bar + 1, second - bar - 1);
    std::vector<double> roots;
    for (std::size_t at = second + 1; at < line.size();) {
      const std::size_t semi = std::min(line.find(';', at), line.size());
      const std::string pair = line.substr(at, semi - at);
      double re = 0;
      ASSERT_TRUE(ParseReal(pair.substr(0, pair.find(':')), &re)) << line;
      roots.push_back(re);
      at = semi + 1;
    }
    casline::Options options;
    options.decimalMode = line.compare(0, bar, "decimal") == 0 ? 1 : 0;
    session.SetModes(options);
    const casline::ShownLine shown = session.Run(command, false);
    std::vector<Complex> got;
    ASSERT_TRUE(shown.ok && PrintedSet(shown.text, &got, nullptr)) << command << " printed " << shown.text;
    ASSERT_EQ(got.size(), 1u) << command << " printed " << shown.text;
    EXPECT_EQ(got[0].imag(), 0) << command << " printed " << shown.text;
    double nearest = std::abs(got[0].real() - roots.front());
    for (double r : roots) nearest = std::min(nearest, std::abs(got[0].real() - r));
    EXPECT_LE(nearest, 1e-9 * std::abs(got[0].real())) << command << " printed " << shown.text;
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

}  // namespace
