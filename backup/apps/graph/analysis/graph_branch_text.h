#pragma once
// A display text's abs, signum, max and min replaced by the branch each
// takes at a point. Away from its switch such a call is one smooth
// expression there, which the engine can differentiate (it has no rule for
// signum, max or min), and whose slope no large constant beside it hides.
// Pure text work: the caller judges the signs.

#include <functional>
#include <optional>
#include <string>
#include <vector>

// sign(u, parts): the sign of the display text u at the point, +1 or -1, or
// 0 where it is not plain (u within the noise of the parts' values, or no
// real number). parts are the texts u compares (a and b of max(a,b); u
// itself for abs and signum).
using GraphBranchSign = std::function<int(const std::string& u, const std::vector<std::string>& parts)>;

// The text with each abs(u), signum(u), max(a,b) and min(a,b) replaced by
// its branch, the innermost first: abs(u) -> (u) or (0-(u)), signum(u) ->
// (1) or (0-1), max(a,b) -> (a) or (b) by the sign of (a)-(b), min the
// other way. None where a sign is not plain, a call has other arguments
// or its brackets do not close; the text itself where it has no such call.
std::optional<std::string> GraphTakeBranches(const std::string& text, const GraphBranchSign& sign);
