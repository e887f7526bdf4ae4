#pragma once
// The pieces of fMin and fMax that the command file and the range
// restriction share.

#include <vector>

#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas::extrema {

// Outcomes of the interval filters.
inline constexpr int kKept = 1;
inline constexpr int kOutside = 0;
inline constexpr int kUndecided = -1;
inline constexpr int kSolverFailed = -2;

struct Interval {
  const CasNode* lo;
  const CasNode* hi;
};

// A point (borrowed) inside the interval: open or closed filter. Kept
// points (copies; a periodic family may give several or stay whole) are
// appended to kept.
int FilterPoint(const CasNode* point, const CasNode* variable, Interval range, bool open,
                std::vector<CasNode*>* kept);

// Real points from a solver answer (taken over): 0 success, 1 failure (the
// caller goes numeric), 2 a break in the root search.
int RealSolutionPoints(CasNode* solutions, const CasNode* variable, std::vector<CasNode*>* points);

// The periodic point p with its integer constant replaced by the scratch
// name; null when it holds several different constants.
CasNode* WithScratchIndex(const CasNode* point);

void FreeAll(std::vector<CasNode*>* trees);

}  // namespace cas::extrema
