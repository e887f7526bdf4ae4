/*
 * Turns model coefficients into formula strings and hands them to a graph record. Each number goes
 * through one formatter and is joined with fixed text chosen by graph type. The normal curve also
 * writes its peak height into the record's first list, so that list's name must be set beforehand.
 */
#include "backup/apps/statistics/calc/items/stat_formula_text.h"

#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/statistics/calc/record/stat_calc_record.h"
#include "backup/apps/statistics/calc/items/stat_graph_record.h"
#include "backup/apps/statistics/calc/items/stat_list_slots.h"

namespace statcalc {

namespace {

std::string Text(const Real& value) {
  char buffer[kTxtNumberBytes];
  TxtFormatReal(value.v, buffer);
  return buffer;
}

const std::string kE = "\xee\x02";

}  // namespace

std::string StatRegFormulaText(int graphType, const Real coefficients[5]) {
  // All five entries are read whatever the type, so even a linear model needs a full array.
  const std::string a = Text(coefficients[0]);
  const std::string b = Text(coefficients[1]);
  const std::string c = Text(coefficients[2]);
  const std::string d = Text(coefficients[3]);
  const std::string e = Text(coefficients[4]);
  switch (graphType) {
    case 9:
    case 10: return a + "*x+" + b;
    case 11: return a + "*x^2+" + b + "*x+" + c;
    case 12: return a + "*x^3+" + b + "*x^2+" + c + "*x+" + d;
    case 13: return a + "*x^4+" + b + "*x^3+" + c + "*x^2+" + d + "*x+" + e;
    case 14: return a + "+" + b + "ln(x)";
    case 15: return a + kE + "^(" + b + "x)";
    case 16: return a + "*(" + b + "^x)";
    case 17: return a + "*(x^" + b + ")";
    case 18: return a + "*sin(" + b + "*x+" + c + ")+" + d;
    // Here c is the numerator and a scales the exponential: a = 4, b = 1, c = 10 give 10 / (1 + 4)
    // = 2 at x = 0.
    case 19: return c + "/(1+" + a + "*" + kE + "^(-" + b + "*x))";
    default: return "";
  }
}

int StatRegFormulaText(int graphType, const Real coefficients[5], StatGraphRecord& record) {
  record.SetFormulaText(StatRegFormulaText(graphType, coefficients));
  return 1;
}

uint16_t StatNormalCurveText(const StatCalcRecord& results, StatGraphRecord& record) {
  const Real& mean = results.results[1];
  const Real& sigma = results.results[4];
  const Real peak = Real::Int(1) / (Sqrt(Real::Of(6.28318530717960)) * sigma);
  if (!peak.IsFinite()) return 53;
  // The peak is stored before the text is set, so a failed list write leaves the old formula in
  // place. For sigma 2 the peak is about 0.1995.
  if (!StatListPutReal(record.list1Folder, record.list1Name, 1, peak)) return 4;
  const std::string m = Text(mean);
  const std::string sd = Text(sigma);
  record.SetFormulaText("(1/(\xee\x50(2*\xee\x04)*" + sd + "))*(" + kE + "^(-(((x-" + m + ")^2)/(2*" + sd + "^2))))");
  return 0;
}

}  // namespace statcalc
