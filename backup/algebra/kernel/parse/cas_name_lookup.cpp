// The two lookups that turn a typed built-in name into an opcode.

#include <cstring>

#include "backup/algebra/kernel/nodes/cas_node.h"
#include "backup/algebra/kernel/engine/cas_text.h"

namespace {

// One name with its opcode. Both lookups return 0 for no match, so no row may use that opcode, and
// the byte type limits opcodes to 255.
struct NameRow {
  // A hex escape takes in every hex digit after it, so following text must start with another
  // character, as the l of list does after \x78.
  const char* text;
  std::uint8_t opcode;
};

// Compared with case, so TRUE gives 212 while True gives 0.
constexpr NameRow kConstantNames[] = {
    {"ans", 43},       {"\xEE\x01", 10},   {"\xEE\x05", 11}, {"\xEE\x04", 8},   {"\xEE\x02", 9},
    {"Undefined", 85}, {"Identity", 82},   {"FALSE", 211},   {"TRUE", 212},     {"done", 220},
};

// Rows grouped by the lower-case first letter; the group's order is the
// search order.
struct NameGroup {
  char letter;  // 0 for the last group
  const NameRow* rows;
  // Taken by sizeof from the array itself, so a new row is counted without further edits; a new
  // group also needs an entry in kGroups.
  std::size_t count;
};

// Variadic because the commas inside the braced rows split the macro arguments, which __VA_ARGS__
// joins again.
#define ROWS(name, ...) constexpr NameRow name[] = {__VA_ARGS__};
// A row is found only through its group, so it must sit under its own first letter, folded to
// lower case: LU belongs with l.
ROWS(kA, {"abs", 16}, {"absExpand", 49}, {"andConnect", 50}, {"apply", 179}, {"approx", 56},
     {"arcLen", 38}, {"arg", 17}, {"arrange", 51}, {"augment", 133}, {"angle", 165})
ROWS(kC, {"cExpand", 81}, {"collect", 57}, {"conjg", 106}, {"cos", 22}, {"cuml", 107}, {"cosh", 28},
     {"cosh\xED\xFC", 31}, {"cos\xED\xFC", 25}, {"colDim", 141}, {"colNorm", 157}, {"combine", 60},
     {"completeSqr", 218}, {"compToPol", 169}, {"compToTrig", 170}, {"conicsForm", 168}, {"const", 97},
     {"constn", 98}, {"crossP", 139}, {"cursor", 216})
ROWS(kD, {"diff", 34}, {"denominator", 45}, {"det", 130}, {"diag", 147}, {"dim", 132}, {"dms", 189},
     {"dotP", 140}, {"dSolve", 96})
ROWS(kE, {"eigVl", 160}, {"eigVc", 161}, {"element", 166}, {"eliminate", 54}, {"exchange", 46},
     {"exp", 18}, {"expand", 61}, {"expToTrig", 68})
ROWS(kF, {"factor", 62}, {"factorOut", 201}, {"fill", 135}, {"fMax", 200}, {"fMin", 199}, {"frac", 183},
     {"fRound", 204})
ROWS(kG, {"gcd", 59}, {"getLeft", 47}, {"getRight", 48})
ROWS(kI, {"ident", 134}, {"im", 172}, {"insert", 217}, {"int", 181}, {"intg", 182}, {"invert", 114})
ROWS(kJ, {"judge", 202})
ROWS(kL, {"lcm", 167}, {"lim", 36}, {"listToMat", 137}, {"ln", 19}, {"log", 20}, {"LU", 162})
ROWS(kM, {"max", 99}, {"min", 102}, {"mean", 100}, {"median", 101}, {"matToList", 136}, {"mRow", 148},
     {"mRowAdd", 149}, {"mod", 115}, {"mode", 178}, {"move", 215})
ROWS(kN, {"nCr", 104}, {"nPr", 105}, {"not", 77}, {"norm", 156}, {"normal", 196}, {"numerator", 44})
ROWS(kP, {"percent", 103}, {"piecewise", 206}, {"plotTest", 207}, {"prod", 109}, {"polyEval", 146},
     {"propFrac", 191}, {"pxlTest", 208})
ROWS(kQ, {"Q\xEC\xF1", 175}, {"Q\xEC\xF3", 176}, {"QR", 163})
ROWS(kR, {"randList", 221}, {"rand", 209}, {"rangeAppoint", 214}, {"ref", 151}, {"replace", 52},
     {"rewrite", 53}, {"re", 171}, {"rFactor", 80}, {"rotate", 144}, {"rowAdd", 150}, {"rowDim", 142},
     {"rowNorm", 158}, {"rref", 152}, {"rSolve", 197})
ROWS(kS, {"select", 180}, {"sequence", 41}, {"shift", 145}, {"signum", 15}, {"simplify", 65},
     {"sin", 21}, {"sinh", 27}, {"sin\xED\xFC", 24}, {"sinh\xED\xFC", 30}, {"solve", 66}, {"sRound", 205},
     {"stdDev", 153}, {"strToExp", 210}, {"subMat", 155}, {"seq", 113}, {"sortA", 111}, {"sortD", 112},
     {"subList", 164}, {"sum", 108}, {"sumSeq", 42}, {"swap", 143})
ROWS(kT, {"tan", 23}, {"tanLine", 67}, {"taylor", 37}, {"tanh", 29}, {"trn", 131}, {"tanh\xED\xFC", 32},
     {"tan\xED\xFC", 26}, {"toCyl", 192}, {"toDMS", 190}, {"toFrac", 203}, {"toPol", 193}, {"toRect", 194},
     {"toSph", 195}, {"tCollect", 63}, {"tExpand", 64}, {"trigToExp", 69})
ROWS(kU, {"unitV", 159})
ROWS(kV, {"variance", 154})
ROWS(kLast, {"\xEE\x0B", 188}, {"\xEE\x53", 35}, {"\xEE\x51", 40}, {"\xEE\x52", 39}, {"\xEE\x78list", 110})
#undef ROWS

#define GROUP(letter, rows) {letter, rows, sizeof(rows) / sizeof(rows[0])}
constexpr NameGroup kGroups[] = {
    GROUP('a', kA), GROUP('c', kC), GROUP('d', kD), GROUP('e', kE), GROUP('f', kF), GROUP('g', kG),
    GROUP('i', kI), GROUP('j', kJ), GROUP('l', kL), GROUP('m', kM), GROUP('n', kN), GROUP('p', kP),
    GROUP('q', kQ), GROUP('r', kR), GROUP('s', kS), GROUP('t', kT), GROUP('u', kU), GROUP('v', kV),
    GROUP(0, kLast),
};
#undef GROUP

// Picks the one group to search from the first character. Only A to Z are folded, so S (0x53)
// becomes s (0x73); other bytes pass unchanged.
const NameGroup& GroupFor(char first) {
  const auto byte = static_cast<unsigned char>(first);
  const char letter = (byte >= 'A' && byte <= 'Z') ? static_cast<char>(byte + ('a' - 'A')) : first;
  for (const NameGroup& group : kGroups)
    if (group.letter == letter) return group;
  // Reached for a first byte that no group claims, such as 0xEE or h, so kLast must stay at the
  // end of kGroups. For h its rows are compared in vain and the lookup gives 0.
  return kGroups[sizeof kGroups / sizeof kGroups[0] - 1];
}

}  // namespace

// An empty name needs no test of its own here, because no row's text is empty.
std::uint8_t CasLookupConstantName(const char* text) {
  if (text == nullptr) return 0;
  for (const NameRow& row : kConstantNames)
    if (std::strcmp(row.text, text) == 0) return row.opcode;
  return 0;
}

std::uint8_t CasLookupFunctionName(const char* text) {
  // An empty name would otherwise select the last group, whose letter 0 equals the terminator.
  if (text == nullptr || text[0] == '\0') return 0;
  const NameGroup& group = GroupFor(text[0]);
  // For example, SIN selects the s group and matches its sixth row, giving 21. Whole names are
  // compared, so the sin row does not catch sinh.
  for (std::size_t i = 0; i < group.count; ++i)
    if (CasTextEqualNoCase(group.rows[i].text, text)) return group.rows[i].opcode;
  return 0;
}
