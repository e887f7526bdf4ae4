// Rewriting sequence sums and rSolve calls of the sequence history.

#include "backup/apps/graph/sequence/seq_history_translate.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/engine/cas_mode_flags.h"
#include "backup/algebra/kernel/number_text/txt_number_format.h"
#include "backup/apps/graph/sequence/sequence_definitions.h"
#include "backup/apps/graph/sequence/sequence_table.h"
#include "backup/apps/graph/settings/graph_store_items.h"
#include "backup/apps/graph/windows/graph_value_helpers.h"
#include "backup/framework/numbers/bcd_val.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/system/sys_setup_flags.h"
#include "backup/memstore/tokens/tok_expand.h"
#include "backup/memstore/tokens/tok_statement.h"

namespace {

constexpr unsigned kSeqSumToken = 0xE084;
constexpr unsigned kSeqRSolveToken = 0xE09F;
constexpr unsigned kSeqStoreToken = 0xE009;

// The token text as a list of codes (one byte, or two from a lead above
// 0x7F).
std::vector<unsigned> SeqTokenCodes(const std::string& tokens) {
  std::vector<unsigned> codes;
  for (std::size_t at = 0; at < tokens.size();) {
    const auto b = static_cast<unsigned char>(tokens[at]);
    if (b >= 0x80 && at + 1 < tokens.size()) {
      codes.push_back((b << 8) | static_cast<unsigned char>(tokens[at + 1]));
      at += 2;
    } else {
      codes.push_back(b);
      ++at;
    }
  }
  return codes;
}

void SeqAppendCode(std::string& out, unsigned code) {
  if (code > 0xFF) out += static_cast<char>(code >> 8);
  out += static_cast<char>(code & 0xFF);
}

bool SeqTokenise(const std::string& text, std::string* tokens) {
  std::vector<char> buffer(kTokLineBytes, '\0');
  if (TokTextToTokens(text.c_str(), buffer.data(), nullptr, nullptr) != 0) return false;
  *tokens = buffer.data();
  return true;
}

std::string SeqDisplay(const std::vector<unsigned>& codes, std::size_t from, std::size_t to) {
  std::string tokens;
  for (std::size_t i = from; i < to; ++i) SeqAppendCode(tokens, codes[i]);
  std::vector<char> text(kTokLineBytes + 1, '\0');
  if (tokens.empty() || TokTokensToText(tokens.c_str(), text.data(), nullptr) != 0) return "";
  return text.data();
}

// A sequence name: its letter (0..2) and role (0 a(n), 1 a(n+1), 2 a(n+2),
// 3 explicit); false for other codes.
bool SeqNameOf(unsigned code, int* letter, int* role) {
  for (int l = 0; l < 3; ++l) {
    const unsigned base = 0xE436u + 5u * static_cast<unsigned>(l);
    if (code >= base && code <= base + 2) {
      *letter = l;
      *role = static_cast<int>(code - base);
      return true;
    }
    if (code == 0xE455u + static_cast<unsigned>(l)) {
      *letter = l;
      *role = 3;
      return true;
    }
  }
  return false;
}

// The kind a name means under the current recursion type.
int SeqKindOfName(int role) {
  const int type = SysGetSetupFlag(30);
  switch (role) {
    case 0: return kSeqNext0 + ((type >= 0 && type <= 3) ? type : 0);
    case 1: return type == 1 ? kSeqNext1 : kSeqNext0;
    case 2: return type == 3 ? kSeqTwoTerm1 : kSeqTwoTerm0;
    default: return kSeqExplicit;
  }
}

// The end (exclusive) of an argument from `from`: a top-level comma, or
// the closing parenthesis at depth 0.
std::size_t SeqArgumentEnd(const std::vector<unsigned>& codes, std::size_t from) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = from; i < codes.size(); ++i) {
    const unsigned c = codes[i];
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) return i;
      --depth;
    }
    if (c == ',' && depth == 0) return i;
  }
  return codes.size();
}

bool SeqBound(const std::vector<unsigned>& codes, std::size_t from, std::size_t to, int* value) {
  BcdReal v{};
  if (GraphParseValueText(SeqDisplay(codes, from, to).c_str(), &v, true) != 0) return false;
  std::int32_t n = 0;
  if (BcdToInt32(v, n) != BcdStatus{}) return false;
  *value = n;
  return true;
}

// The sum construct at i (the sum token): replaced by its value.
bool SeqRewriteSum(const std::vector<unsigned>& codes, std::size_t i, std::string& out, std::size_t* next) {
  int letter = 0;
  int role = 0;
  if (i + 2 >= codes.size() || codes[i + 1] != '(' || !SeqNameOf(codes[i + 2], &letter, &role)) return false;
  const int kind = SeqKindOfName(role);
  const int sequence = role == 3 ? 4 + letter : 1 + letter;
  if (SeqQueryDefinition(letter + 1, nullptr, nullptr, kind) == 0) return false;
  std::size_t at = i + 3;
  int start = -1;
  int end = -1;
  if (at < codes.size() && codes[at] == ',') {
    const std::size_t lowerEnd = SeqArgumentEnd(codes, at + 1);
    if (lowerEnd >= codes.size() || codes[lowerEnd] != ',') return false;
    const std::size_t upperEnd = SeqArgumentEnd(codes, lowerEnd + 1);
    if (upperEnd >= codes.size() || codes[upperEnd] != ')') return false;
    if (!SeqBound(codes, at + 1, lowerEnd, &start) || !SeqBound(codes, lowerEnd + 1, upperEnd, &end)) return false;
    // Bounds the table cannot hold are left for the engine.
    if (start < 0 || end < start) return false;
    at = upperEnd;
  }
  if (at >= codes.size() || codes[at] != ')') return false;
  BcdReal sum{};
  SeqExactSum exact;
  if (SeqTableSum(sequence, &sum, start, end, kind, &exact) != 0 || BcdKindOf(sum) != BcdKind::Finite) return false;
  char text[40] = {};
  TxtFormatReal(sum, text);
  std::string value = text;
  // Standard mode reads a decimal as the fraction of its digits: 13-digit
  // additions would pass for an exact answer (1.671670833333E17 as
  // 167167083333300000). Whole terms give their exact sum; any other sum
  // stays approximate.
  if (CasGetDecimalMode() == 0) value = exact.whole ? std::to_string(exact.value) : "approx(" + value + ")";
  std::string tokens;
  if (!SeqTokenise(value, &tokens)) return false;
  // A negative value keeps its sign to itself: the sum squared, or a
  // factor before the sum, must not take the minus as an operator.
  if (BcdValSign(sum) < 0) tokens = "(" + tokens + ")";
  out += tokens;
  *next = at + 1;
  return true;
}

// A start value as "name=value" in token form; false when it is missing.
bool SeqStartText(unsigned code, std::string& out) {
  const char name[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
  BcdReal v{};
  if (GraphReadRealItem("system", name, &v) != 0) return false;
  char text[40] = {};
  TxtFormatReal(v, text);
  std::string tokens;
  if (!SeqTokenise(text, &tokens)) return false;
  SeqAppendCode(out, code);
  out += '=';
  out += tokens;
  return true;
}

enum class SeqRebuild { kRebuilt, kUnchanged, kBadFormula };

// The rSolve construct at i: rebuilt with the formulas and start values.
SeqRebuild SeqRewriteRSolve(const std::vector<unsigned>& codes, std::size_t i, std::string& out, std::size_t* next) {
  if (i + 1 >= codes.size() || codes[i + 1] != '(') return SeqRebuild::kUnchanged;
  std::string built;
  SeqAppendCode(built, kSeqRSolveToken);
  built += '(';
  std::size_t at = i + 2;
  const auto peek = [&](unsigned c) { return at < codes.size() && codes[at] == c; };
  const auto take = [&](char c) {
    if (!peek(static_cast<unsigned char>(c))) return false;
    built += c;
    ++at;
    return true;
  };
  bool expect = false;
  // After a name or start value: while another is expected a comma and the
  // next follow; otherwise a list closes with "}" and a plain call ends.
  // 1 another follows, 0 done, -1 a mismatch.
  const auto afterItem = [&](bool closesList) {
    if (expect) {
      if (!take(',')) return -1;
      expect = false;
      return 1;
    }
    if (!closesList) return 0;
    return take('}') ? 0 : -1;
  };
  const bool list = take('{');
  if (list) expect = true;
  const int type = SysGetSetupFlag(30);
  for (;;) {
    int letter = 0;
    int role = 0;
    if (at >= codes.size() || !SeqNameOf(codes[at], &letter, &role) || role == 3) return SeqRebuild::kUnchanged;
    const int written = role == 0 ? (type == 2 || type == 3 ? 2 : 1) : role;
    if (written == 2) expect = true;
    std::string formula;
    if (SeqQueryDefinition(letter + 1, &formula, nullptr, SeqKindOfName(written)) == 0) return SeqRebuild::kUnchanged;
    if (!SeqIsOneExpression(formula)) return SeqRebuild::kBadFormula;
    SeqAppendCode(built, 0xE436u + 5u * static_cast<unsigned>(letter) + static_cast<unsigned>(written));
    built += '=';
    built += formula;
    ++at;
    if (!list) break;
    const int more = afterItem(true);
    if (more < 0) return SeqRebuild::kUnchanged;
    if (more == 0) break;
  }
  if (!take(',')) return SeqRebuild::kUnchanged;
  if (list) {
    if (!take('{')) return SeqRebuild::kUnchanged;
    expect = true;
  }
  for (;;) {
    if (at >= codes.size() || codes[at] < 0xE449 || codes[at] > 0xE451) return SeqRebuild::kUnchanged;
    if (!SeqStartText(codes[at], built)) return SeqRebuild::kUnchanged;
    ++at;
    const int more = afterItem(list);
    if (more < 0) return SeqRebuild::kUnchanged;
    if (more == 0) break;
  }
  if (!take(')')) return SeqRebuild::kUnchanged;
  out += built;
  *next = at + 1;
  return SeqRebuild::kRebuilt;
}

}  // namespace

bool SeqIsOneExpression(const std::string& tokens) {
  std::vector<char> text(kTokLineBytes + 1, '\0');
  if (tokens.empty() || TokTokensToText(tokens.c_str(), text.data(), nullptr) != 0) return false;
  std::string again;
  if (!SeqTokenise(text.data(), &again)) return false;
  int depth = 0;
  bool quoted = false;
  for (unsigned c : SeqTokenCodes(again)) {
    if (c == '"') quoted = !quoted;
    if (quoted) continue;
    if (c == '(' || c == '[' || c == '{') ++depth;
    if ((c == ')' || c == ']' || c == '}') && --depth < 0) return false;
    if (depth == 0 && (c == ',' || c == ':' || c == kSeqStoreToken)) return false;
  }
  return depth == 0 && !quoted;
}

int SeqHistoryTranslate(std::string& text) {
  std::string tokens;
  if (!SeqTokenise(text, &tokens)) return 1;
  const std::vector<unsigned> codes = SeqTokenCodes(tokens);
  std::string out;
  bool replaced = false;
  for (std::size_t i = 0; i < codes.size();) {
    std::size_t next = i + 1;
    if (codes[i] == kSeqSumToken && SeqRewriteSum(codes, i, out, &next)) {
      replaced = true;
      i = next;
      continue;
    }
    if (codes[i] == kSeqRSolveToken) {
      const SeqRebuild r = SeqRewriteRSolve(codes, i, out, &next);
      if (r == SeqRebuild::kBadFormula) return 2;
      if (r == SeqRebuild::kRebuilt) {
        replaced = true;
        i = next;
        continue;
      }
    }
    SeqAppendCode(out, codes[i]);
    i = next;
  }
  if (!replaced) return 1;
  std::vector<char> display(kTokLineBytes + 1, '\0');
  if (TokTokensToText(out.c_str(), display.data(), nullptr) != 0) return 1;
  text = display.data();
  return 0;
}
