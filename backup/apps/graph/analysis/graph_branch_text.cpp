// A display text's break calls replaced by the branch each takes at a point.

#include "backup/apps/graph/analysis/graph_branch_text.h"

#include <cstddef>

namespace {

constexpr const char* kNames[] = {"abs(", "signum(", "max(", "min("};

struct Call {
  std::size_t begin = std::string::npos;  // the name's first character
  std::size_t end = 0;                    // one past the closing bracket
  std::string name;                       // with its opening bracket
  std::vector<std::string> arguments;
};

// The call that starts last in the text: no other starts inside it, so it
// is an innermost one. false where its brackets do not close.
bool LastCall(const std::string& text, Call* call) {
  for (const char* name : kNames) {
    const std::size_t at = text.rfind(name);
    if (at != std::string::npos && (call->begin == std::string::npos || at > call->begin)) {
      call->begin = at;
      call->name = name;
    }
  }
  if (call->begin == std::string::npos) return true;
  int depth = 0;
  std::size_t from = call->begin + call->name.size();
  for (std::size_t i = from; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '(') ++depth;
    if (c == ')' && depth-- == 0) {
      call->arguments.push_back(text.substr(from, i - from));
      call->end = i + 1;
      return true;
    }
    if (c == ',' && depth == 0) {
      call->arguments.push_back(text.substr(from, i - from));
      from = i + 1;
    }
  }
  return false;
}

std::string Bracketed(const std::string& t) { return "(" + t + ")"; }

}  // namespace

std::optional<std::string> GraphTakeBranches(const std::string& text, const GraphBranchSign& sign) {
  std::string out = text;
  for (;;) {
    Call call;
    if (!LastCall(out, &call)) return std::nullopt;
    if (call.begin == std::string::npos) return out;
    const std::vector<std::string>& a = call.arguments;
    const bool pair = call.name == "max(" || call.name == "min(";
    if (a.size() != (pair ? 2u : 1u)) return std::nullopt;
    const std::string u = pair ? Bracketed(a[0]) + "-" + Bracketed(a[1]) : a[0];
    const int s = sign(u, a);
    if (s == 0) return std::nullopt;
    std::string branch;
    if (call.name == "abs(") branch = s > 0 ? Bracketed(u) : "(0-" + Bracketed(u) + ")";
    if (call.name == "signum(") branch = s > 0 ? "(1)" : "(0-1)";
    if (call.name == "max(") branch = Bracketed(s > 0 ? a[0] : a[1]);
    if (call.name == "min(") branch = Bracketed(s > 0 ? a[1] : a[0]);
    out.replace(call.begin, call.end - call.begin, branch);
  }
}
