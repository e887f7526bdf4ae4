/*
 * Turns one calculation record into titles and label/value rows of text. StatBuildResultRows picks
 * a filler by calcType; the filler reads fixed slots of the results array and appends through
 * RowBuilder, so the order of calls is the order on screen. A type counts as built once its titles
 * are set. Labels are listed in escaped form and decoded by StatCalcText on the way into a row,
 * while numbers pass through StatResultValueText and follow the current setup flags. One-Variable
 * also reads a stored variable and can end with an error.
 */
#include "backup/apps/statistics/windows/results/stat_result_rows.h"

#include <cstring>

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"
#include "backup/apps/statistics/calc/record/stat_lists.h"
#include "backup/apps/statistics/calc/record/stat_result_vars.h"
#include "backup/core/stat_items.h"
#include "backup/memstore/messages/language.h"
#include "backup/memstore/system/busy_clock.h"
#include "backup/memstore/system/sys_setup_flags.h"

namespace statwin {

using statcalc::Real;

namespace {

constexpr uint16_t kModeStat = 0xE491;
constexpr int kValueChars = 9;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Writes straight into the caller's StatResultRows through a reference, so that object must
// outlive the builder.
class RowBuilder {
 public:
  explicit RowBuilder(StatResultRows& out) : out_(out) {}

  void Titles(int message, const char* second) {
    out_.built = true;
    out_.title1 = SysMessageText(message);
    out_.title2 = second != nullptr ? StatCalcText(second) : std::string();
  }
  // Data=List or Data=Variable under the type's name.
  void TestTitles(int message, int option) {
    out_.built = true;
    out_.title1 = SysMessageText(message);
    out_.title2 = std::string(SysMessageText(592)) + "=" + SysMessageText(option != 0 ? 594 : 593);
  }
  // Only the label is decoded here. A caller whose text holds escapes has to run it through
  // StatCalcText first, as the two-sample tests do.
  void Text(const char* label, int kind, const std::string& text) {
    out_.rows.push_back({StatCalcText(label), kind, text});
  }
  void Value(const char* label, const Real& value, int kind = 0) {
    Text(label, kind, StatResultValueText(value));
  }

 private:
  StatResultRows& out_;
};

// Returns 0 without a row when the variable does not exist or its list is empty, and 32 when it is
// neither type 1 nor type 10 or its single real cannot be read.
uint16_t AddModeRows(RowBuilder& b) {
  uint8_t type = 0;
  if (!StatSysVarFind(kModeStat, &type)) return 0;
  if (type == 1) {
    Real v;
    if (!StatSysVarGetReal(kModeStat, v.v)) return 32;
    b.Value("Mode", v);
    return 0;
  }
  if (type != 10) return 32;
  const int32_t n = statcalc::StatSysVarListLength(kModeStat);
  // From 80 elements on, one row naming ModeStat stands in for the values; 79 is the longest list
  // written out.
  if (n >= 80) {
    b.Text("Mode", 0, StatCalcText(" \\xee\\x86 ModeStat"));
    return 0;
  }
  if (n < 1) return 0;
  Real v;
  if (statcalc::StatSysVarListGetReal(kModeStat, 1, v)) b.Value("Mode", v);
  SysBusyClockStart();
  for (int i = 2; i <= n; ++i) {
    // A break leaves the rows added so far in place; code 1 reaches the window through out.error.
    // An element that cannot be read is skipped without an error, unlike the single real above.
    if (statcalc::StatPollBreak() != 0) return 1;
    if (statcalc::StatSysVarListGetReal(kModeStat, i, v)) b.Value("Mode", v);
  }
  return 0;
}

// The backslashes are doubled so that StatCalcText, not the compiler, decodes the escapes. A C++
// hex escape takes in every hex digit after it, so a code followed by a plain digit, as in the "0"
// after \x11 further down, would be read as one number.
constexpr const char* kMeanX = "\\xee\\x0c";
constexpr const char* kSampleDevX = "x\\xedx\\xec\\xfe\\xec\\xfb\\xec\\xf1";
constexpr const char* kDev1 = "x\\xec\\xf1\\xedx\\xec\\xfe\\xec\\xfb\\xec\\xf1";
constexpr const char* kDev2 = "x\\xec\\xf2\\xedx\\xec\\xfe\\xec\\xfb\\xec\\xf1";
constexpr const char* kPooledDev = "xp\\xedx\\xec\\xfe\\xec\\xfb\\xec\\xf1";
constexpr const char* kMean1 = "\\xee\\x0c\\xec\\xf1";
constexpr const char* kMean2 = "\\xee\\x0c\\xec\\xf2";
constexpr const char* kN1 = "n\\xec\\xf1";
constexpr const char* kN2 = "n\\xec\\xf2";
constexpr const char* kPHat = "\\xee\\x0e";
constexpr const char* kPHat1 = "\\xee\\x0e\\xec\\xf1";
constexpr const char* kPHat2 = "\\xee\\x0e\\xec\\xf2";
constexpr const char* kR2 = "r\\xed\\xf2";

void OneVariable(RowBuilder& b, const Real* r, StatResultRows& out) {
  b.Titles(543, nullptr);
  b.Value(kMeanX, r[1]);
  b.Value("\\xecxx", r[2]);
  b.Value("\\xecxx\\xed\\xf2", r[3]);
  b.Value("x\\xedx\\xec\\xfe", r[4]);
  b.Value(kSampleDevX, r[5]);
  b.Value("n", r[0]);
  b.Value("minX", r[6]);
  b.Value("Q\\xec\\xf1", r[7]);
  b.Value("Med", r[8]);
  b.Value("Q\\xec\\xf3", r[9]);
  b.Value("maxX", r[10]);
  // The mode rows belong between maxX and ModeN. On an error the last two rows are left out.
  out.error = AddModeRows(b);
  if (out.error != 0) return;
  b.Value("ModeN", r[11]);
  b.Value("ModeF", r[12]);
}

void TwoVariable(RowBuilder& b, const Real* r) {
  b.Titles(544, nullptr);
  const char* labels[] = {kMeanX,
                          "\\xecxx",
                          "\\xecxx\\xed\\xf2",
                          "x\\xedx\\xec\\xfe",
                          kSampleDevX,
                          "n",
                          "\\xee\\x0d",
                          "\\xecxy",
                          "\\xecxy\\xed\\xf2",
                          "y\\xedx\\xec\\xfe",
                          "y\\xedx\\xec\\xfe\\xec\\xfb\\xec\\xf1",
                          "\\xecxxy",
                          "minX",
                          "maxX",
                          "minY",
                          "maxY"};
  // Runs parallel to labels: entry i names the result slot for label i, so both arrays must change
  // together. The count sits in slot 0 but is shown sixth.
  const int slots[] = {1, 2, 3, 4, 5, 0, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  for (size_t i = 0; i < sizeof(slots) / sizeof(slots[0]); ++i) b.Value(labels[i], r[slots[i]]);
}

void Regression(RowBuilder& b, int type, const Real* r) {
  static const char* const kFormulas[] = {
      "y=a\\xee\\x92x+b",
      "y=a\\xee\\x92x+b",
      "y=a\\xee\\x92x\\xed\\xf2+b\\xee\\x92x+c",
      "y=a\\xee\\x92x\\xed\\xf3+b\\xee\\x92x\\xed\\xf2+c\\xee\\x92x+d",
      "y=a\\xee\\x92x\\xed\\xf4+b\\xee\\x92x\\xed\\xf3+c\\xee\\x92x\\xed\\xf2+d\\xee\\x92x+e",
      "y=a+b\\xee\\x92ln(x)",
      "y=a\\xee\\x92**^(b\\xee\\x92x)",
      "y=a\\xee\\x92b^x",
      "y=a\\xee\\x92x^b",
      "y=a\\xee\\x92sin(b\\xee\\x92x+c)+d",
      "y=c/(1+a\\xee\\x92**^(-b\\xee\\x92x))",
  };
  // Requires type 3..13: the table has 11 entries, indexed 0..10, and the title messages run from
  // 545 to 555. Types 3 and 4 share one formula.
  b.Titles(542 + type, kFormulas[type - 3]);
  // Coefficients a..e shown per model; r, r² and MSe per model.
  int coefficients = 2;
  // Coefficients fill slots from 0 upward, at most five of them, so r, r² and MSe keep slots 5, 6
  // and 7 whatever the model. Type 12, for example, shows a to d from slots 0..3 and then only
  // MSe.
  if (type == 5 || type == 13) coefficients = 3;
  if (type == 6 || type == 12) coefficients = 4;
  if (type == 7) coefficients = 5;
  const char* names[] = {"a", "b", "c", "d", "e"};
  for (int i = 0; i < coefficients; ++i) b.Value(names[i], r[i]);
  if (type == 4) return;
  const bool polynomial = type >= 5 && type <= 7;
  // Of the types that get this far, 3 and 8..11 show r; the polynomials 5..7 show r² without it.
  if (!polynomial && type != 12 && type != 13) b.Value("r", r[5]);
  if (type != 12 && type != 13) b.Value(kR2, r[6]);
  b.Value("MSe", r[7]);
}

// The alternatives 1..3 are used directly as prefix kinds (not equal, ">", "<"); other values fall
// back to 0, a plain "=".
int AlternativeKind(int32_t alternative) { return alternative >= 1 && alternative <= 3 ? alternative : 0; }

// Slot numbers are fixed per test: leaving out an optional row does not move the later ones. In
// case 100 the count is read from slot 5 whether or not the deviation in slot 4 is shown.
void Tests(RowBuilder& b, const statcalc::StatCalcRecord& rec) {
  const Real* r = rec.results;
  const int opt = rec.loadedOption;
  const bool list = opt == 0;
  const bool pooled = rec.loadedPooled != 0;
  const int alt = AlternativeKind(rec.loadedAlternative);
  switch (rec.calcType) {
    case 100:
      b.TestTitles(595, opt);
      b.Value("\\xedr", r[0], alt);
      b.Value("z", r[1]);
      b.Value("p", r[2]);
      b.Value(kMeanX, r[3]);
      if (list) b.Value(kSampleDevX, r[4]);
      b.Value("n", r[5]);
      return;
    case 101:
      b.TestTitles(596, opt);
      // The hypothesis row has no number: the second sample's symbol is the value text, and alt
      // supplies the relation in front of it.
      b.Text("\\xedr\\xec\\xf1", alt, StatCalcText("\\xedr\\xec\\xf2"));
      b.Value("z", r[0]);
      b.Value("p", r[1]);
      b.Value(kMean1, r[2]);
      b.Value(kMean2, r[3]);
      // The comma joins both calls into one statement, so the condition covers the two rows
      // together.
      if (list) b.Value(kDev1, r[4]), b.Value(kDev2, r[5]);
      b.Value(kN1, r[6]);
      b.Value(kN2, r[7]);
      return;
    case 102:
      b.Titles(597, nullptr);
      b.Value("Prop", r[0], alt);
      b.Value("z", r[1]);
      b.Value("p", r[2]);
      b.Value(kPHat, r[3]);
      b.Value("n", r[4]);
      return;
    case 103:
      b.Titles(598, nullptr);
      b.Text("p\\xec\\xf1", alt, StatCalcText("p\\xec\\xf2"));
      b.Value("z", r[0]);
      b.Value("p", r[1]);
      b.Value(kPHat1, r[2]);
      b.Value(kPHat2, r[3]);
      b.Value(kPHat, r[4]);
      b.Value(kN1, r[5]);
      b.Value(kN2, r[6]);
      return;
    case 104:
      b.TestTitles(599, opt);
      b.Value("\\xedr", r[0], alt);
      b.Value("t", r[1]);
      b.Value("p", r[2]);
      b.Value(kMeanX, r[3]);
      b.Value(kSampleDevX, r[4]);
      b.Value("n", r[5]);
      return;
    case 105:
      b.TestTitles(600, opt);
      b.Text("\\xedr\\xec\\xf1", alt, StatCalcText("\\xedr\\xec\\xf2"));
      b.Value("t", r[0]);
      b.Value("p", r[1]);
      b.Value("df", r[2]);
      b.Value(kMean1, r[3]);
      b.Value(kMean2, r[4]);
      b.Value(kDev1, r[5]);
      b.Value(kDev2, r[6]);
      if (pooled) b.Value(kPooledDev, r[7]);
      b.Value(kN1, r[8]);
      b.Value(kN2, r[9]);
      return;
    case 106: {
      b.Titles(601, nullptr);
      // The relation is already part of both strings, hence kind 4, which adds no prefix. An
      // alternative other than 2 or 3 shows the not-equal form.
      const char* label = alt == 2 ? "\\xedh>0 &" : alt == 3 ? "\\xedh<0 &" : "\\xedh\\xee\\x110 &";
      const char* text = alt == 2 ? "\\xedw>0" : alt == 3 ? "\\xedw<0" : "\\xedw\\xee\\x110";
      b.Text(label, 4, StatCalcText(text));
      const char* names[] = {"t", "p", "df", "a", "b", "s", "r", kR2};
      for (int i = 0; i < 8; ++i) b.Value(names[i], r[i]);
      return;
    }
    case 107:
      b.Titles(602, nullptr);
      b.Value("\\xed|\\xed\\xf2", r[0]);
      b.Value("p", r[1]);
      b.Value("df", r[2]);
      return;
    case 108:
      b.TestTitles(603, opt);
      b.Text("\\xedx\\xec\\xf1", alt, StatCalcText("\\xedx\\xec\\xf2"));
      b.Value("F", r[0]);
      b.Value("p", r[1]);
      if (list) b.Value(kMean1, r[2]), b.Value(kMean2, r[3]);
      b.Value(kDev1, r[4]);
      b.Value(kDev2, r[5]);
      b.Value(kN1, r[6]);
      b.Value(kN2, r[7]);
      return;
    case 109: {
      b.Titles(604, nullptr);
      const char* names[] = {"A df", "A MS", "A SS", "A F", "A p", "Errdf", "ErrMS", "ErrSS"};
      // The slots hold factor and error side by side (df in 0 and 1, SS in 2 and 3, MS in 4 and
      // 5), while the rows list the whole factor first, so the order is remapped here.
      const int slots[] = {0, 4, 2, 6, 7, 1, 5, 3};
      for (int i = 0; i < 8; ++i) b.Value(names[i], r[slots[i]]);
      return;
    }
    case 110:
    case 111: {
      b.Titles(605, nullptr);
      const char* factors[] = {"A", "B", "AB"};
      // Both types use the same layout in blocks: df from slot 0, SS from 4, MS from 8, with the
      // error in the fourth place of each, then F from 12 and p from 15. Factor B (f = 1) reads
      // slots 1, 9, 5, 13 and 16. Type 111 skips AB and leaves its slots unread.
      const int factorCount = rec.calcType == 110 ? 3 : 2;
      for (int f = 0; f < factorCount; ++f) {
        const std::string name = factors[f];
        // The temporary string lives until the call ends, and the row stores its own decoded copy,
        // so the pointer does not dangle.
        b.Value((name + " df").c_str(), r[f]);
        b.Value((name + " MS").c_str(), r[8 + f]);
        b.Value((name + " SS").c_str(), r[4 + f]);
        b.Value((name + " F").c_str(), r[12 + f]);
        b.Value((name + " p").c_str(), r[15 + f]);
      }
      b.Value("Errdf", r[3]);
      b.Value("ErrMS", r[11]);
      b.Value("ErrSS", r[7]);
      return;
    }
    case 112:
    case 116:
      b.TestTitles(rec.calcType == 112 ? 606 : 610, opt);
      b.Value("Left", r[0]);
      b.Value("Right", r[1]);
      b.Value(kMeanX, r[2]);
      // Type 116 shows the deviation for both data sources, type 112 only for list data.
      if (list || rec.calcType == 116) b.Value(kSampleDevX, r[3]);
      b.Value("n", r[4]);
      return;
    case 113:
      b.TestTitles(607, opt);
      b.Value("Left", r[0]);
      b.Value("Right", r[1]);
      b.Value(kMean1, r[2]);
      b.Value(kMean2, r[3]);
      if (list) b.Value(kDev1, r[4]), b.Value(kDev2, r[5]);
      b.Value(kN1, r[6]);
      b.Value(kN2, r[7]);
      return;
    case 114:
      b.Titles(608, nullptr);
      b.Value("Left", r[0]);
      b.Value("Right", r[1]);
      b.Value(kPHat, r[2]);
      b.Value("n", r[3]);
      return;
    case 115:
      b.Titles(609, nullptr);
      b.Value("Left", r[0]);
      b.Value("Right", r[1]);
      b.Value(kPHat1, r[2]);
      b.Value(kPHat2, r[3]);
      b.Value(kN1, r[4]);
      b.Value(kN2, r[5]);
      return;
    case 117:
      b.TestTitles(611, opt);
      b.Value("Left", r[0]);
      b.Value("Right", r[1]);
      b.Value("df", r[2]);
      b.Value(kMean1, r[3]);
      b.Value(kMean2, r[4]);
      b.Value(kDev1, r[5]);
      b.Value(kDev2, r[6]);
      if (pooled) b.Value(kPooledDev, r[7]);
      b.Value(kN1, r[8]);
      b.Value(kN2, r[9]);
      return;
    case 118:
    case 121:
      b.Titles(rec.calcType == 118 ? 612 : 615, nullptr);
      b.Value("p", r[0]);
      return;
    case 119:
    case 122: {
      const bool normal = rec.calcType == 119;
      b.Titles(normal ? 613 : 616, nullptr);
      b.Value("p", r[0]);
      b.Value(normal ? "zLow" : "tLow", r[1]);
      b.Value(normal ? "zUp" : "tUp", r[2]);
      return;
    }
    case 120:
      b.Titles(614, nullptr);
      b.Value("x", r[0]);
      if (opt == 0) b.Value("x", r[1]);
      return;
    default:
      // Title messages carry on from 616 of type 122: type 124 gives 617 and type 133 gives 626.
      // Type 123 gets no titles and so stays unbuilt.
      if (rec.calcType >= 124 && rec.calcType <= 133) {
        b.Titles(rec.calcType + 493, nullptr);
        b.Value("p", r[0]);
      }
      return;
  }
}

}  // namespace

std::string StatResultRow::ValueText() const {
  switch (prefixKind) {
    case 1:
      return "\xee\x11" + text;
    case 2:
      return ">" + text;
    case 3:
      return "<" + text;
    case 4:
      return text;
    default:
      return "=" + text;
  }
}

std::string StatResultValueText(const Real& value) {
  // An error value gives empty text, so its row shows just the prefix, such as a lone "=".
  if (BcdErrorCode(value.v) != 0) return std::string();
  const int format = SysGetSetupFlag(0);
  const int digits = SysGetSetupFlag(1);
  // The digits setting has two uses: in the normal format it picks Norm1 (value 1) or Norm2, and
  // it is also handed to the formatter, where Fix and Sci replace the mode chosen here.
  int mode = digits == 1 ? kTxtModeNorm1 : kTxtModeNorm2;
  if (format == 1) mode = kTxtModeFix;
  if (format == 2) mode = kTxtModeSci;
  // The extra zeroed byte ends the string even when kTxtNumberBytes characters are written.
  char buffer[kTxtNumberBytes + 1] = {};
  TxtFormatRealAs(value.v, buffer, kValueChars, mode, digits);
  return buffer;
}

StatResultRows StatBuildResultRows(const statcalc::StatCalcRecord& record) {
  StatResultRows out;
  RowBuilder b(out);
  const int type = record.calcType;
  // These ranges protect the fillers, above all the formula table in Regression. A type outside
  // them returns with built still false, which the window takes as nothing to show.
  if (type == 1) {
    OneVariable(b, record.results, out);
  } else if (type == 2) {
    TwoVariable(b, record.results);
  } else if (type >= 3 && type <= 13) {
    Regression(b, type, record.results);
  } else if (type >= 100 && type <= 133 && type != 123) {
    Tests(b, record);
  }
  return out;
}

std::string StatCalcText(const char* escaped) {
  std::string out;
  for (const char* p = escaped; *p != '\0'; ++p) {
    // The tests run left to right and stop at the terminator, so a string ending in a cut-off
    // escape is not read past its end; such an escape is copied as it stands.
    if (p[0] == '\\' && p[1] == 'x' && HexDigit(p[2]) >= 0 && HexDigit(p[3]) >= 0) {
      out.push_back(static_cast<char>(HexDigit(p[2]) * 16 + HexDigit(p[3])));
      // Skips three characters, and the loop's own step takes the fourth: "\xee" uses up four
      // characters and yields one byte.
      p += 3;
    } else {
      out.push_back(*p);
    }
  }
  return out;
}

}  // namespace statwin
