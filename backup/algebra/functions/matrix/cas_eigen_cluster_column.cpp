#include "backup/algebra/functions/matrix/cas_eigen_cluster_column.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "backup/algebra/functions/matrix/cas_eigen_null_space.h"
#include "backup/algebra/functions/matrix/cas_eigen_space_column.h"
#include "backup/algebra/kernel/nodes/cas_order.h"

namespace {

// Eigenvalues this near (relative above 1) have vectors a residual check
// cannot tell apart.
constexpr long double kNearValue = 1e-4L;

// Values this near (relative above 1) are one value repeated.
constexpr long double kRepeat = 1e-12L;

// A column this far outside its value's eigenspace (relative to its
// length) is no eigenvector to the digits shown.
constexpr long double kOffSpace = 1e-6L;

// How far the mean of the values one repeated value stands for may lie
// from the true one (relative above 1).
constexpr long double kMeanError = 1e-13L;

// A value's own eigenspace is taken with pivots this small (relative to
// the largest entry) counting as zero: above the rounding of an exact
// repeat, below the split of a neighbour 10^-12 away.
constexpr long double kMemberSpread = 1e-16L;

// A value's own eigenspace, taken from the grid, is known to about
// precision over its distance from the next value (10^-6 at a split of
// 10^-11); a column this far off every such space is off beyond doubt.
constexpr long double kClearlyOff = 1e-4L;

// The grid's own eigenvalues in extended precision, matched one to one to
// the shown values, closest pairs first: a value shown Tidy-rounded midway
// between a near pair must not take its neighbour's.
std::vector<std::optional<cas::ExtComplex>> MatchedEigenvalues(
    const cas::ExtGrid& a, const std::optional<std::vector<cas::ExtComplex>>& dense,
    const std::vector<const CasNode*>& lambdas) {
  std::vector<std::optional<cas::ExtComplex>> out(lambdas.size());
  std::vector<bool> realShown(lambdas.size(), false);
  if (a.empty() || a.size() != lambdas.size()) return out;
  if (!dense || dense->size() != lambdas.size()) return out;
  struct Pair {
    long double distance;
    std::size_t shown;
    std::size_t own;
  };
  std::vector<Pair> pairs;
  for (std::size_t j = 0; j < lambdas.size(); ++j) {
    const std::optional<cas::ExtComplex> value = CasEigenvalueNumber(lambdas[j]);
    if (!value) return out;
    realShown[j] = value->imag() == 0;
    for (std::size_t i = 0; i < dense->size(); ++i) pairs.push_back({std::abs(*value - (*dense)[i]), j, i});
  }
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.distance < y.distance; });
  std::vector<bool> taken(dense->size(), false);
  for (const Pair& pair : pairs) {
    if (out[pair.shown] || taken[pair.own]) continue;
    out[pair.shown] = (*dense)[pair.own];
    taken[pair.own] = true;
  }
  // A real matrix's value shown real takes a real column: the iteration's
  // imaginary part of 10^-20 is noise, one as large as a near pair's
  // distance leaves the value unknown (a real pair may be a split conjugate
  // one), and its column stands.
  bool real = true;
  for (const auto& row : a)
    for (const cas::ExtComplex& x : row) real = real && x.imag() == 0;
  for (std::size_t j = 0; j < out.size(); ++j) {
    if (!real || !realShown[j] || !out[j]) continue;
    const long double scale = std::max(1.0L, std::abs(*out[j]));
    if (std::fabs(out[j]->imag()) > 1e-15L * scale)
      out[j].reset();
    else
      out[j] = cas::ExtComplex(out[j]->real(), 0);
  }
  return out;
}

// The shaken spectra of the grid, made when first asked for.
class Shaking {
 public:
  explicit Shaking(const cas::ExtendedMatrix& a) : a_(a) {}
  // How far the shaken entries move the value z; infinite when the
  // iteration does not settle.
  long double ErrorOf(cas::ExtComplex z) {
    if (!tried_) {
      tried_ = true;
      shaken_ = cas::CasShakenEigenvalues(a_);
    }
    if (!shaken_) return std::numeric_limits<long double>::infinity();
    return cas::CasValueError(a_, *shaken_, z);
  }

 private:
  const cas::ExtendedMatrix& a_;
  bool tried_ = false;
  std::optional<cas::ShakenSpectra> shaken_;
};

// The column of value j where another eigenvalue lies so near that a
// residual cannot tell their vectors apart (a pair 10^-7 apart: every unit
// vector of their plane has a residual of 10^-7): inverse iteration at the
// grid's own eigenvalue, away from the columns of the same eigenvalue
// repeated. Null where no other value lies near, where all that do are
// the same one repeated (the elimination's columns stand), or where the
// near values belong to a Jordan block: a value repeated with fewer
// eigenvectors than its count, or values the shaken entries move as far
// as they lie apart (rounding's split of a block).
CasNode* ClusterColumn(const cas::ExtendedMatrix& fine, Shaking& shaking,
                       const std::vector<std::optional<cas::ExtComplex>>& own, std::size_t j,
                       const std::vector<CasNode*>& columns) {
  if (!own[j]) return nullptr;
  const cas::ExtGrid& a = fine.grid;
  const cas::ExtComplex t = *own[j];
  const long double scale = std::max(1.0L, std::abs(t));
  const long double repeat = kRepeat * scale;
  // The near values, an exact repeat counted once with its multiplicity.
  std::vector<cas::ExtComplex> members;
  std::vector<cas::ExtComplex> groups;
  std::vector<std::size_t> counts;
  for (std::size_t k = 0; k < own.size(); ++k) {
    if (!own[k] || std::abs(*own[k] - t) > kNearValue * scale) continue;
    members.push_back(*own[k]);
    std::size_t g = 0;
    while (g < groups.size() && std::abs(*own[k] - groups[g]) > repeat) ++g;
    if (g == groups.size()) {
      groups.push_back(*own[k]);
      counts.push_back(0);
    }
    ++counts[g];
  }
  if (groups.size() < 2) return nullptr;
  for (std::size_t g = 0; g < groups.size(); ++g)
    if (counts[g] > 1 && cas::CasClusterEigenvectorCount(a, groups[g], repeat) < counts[g]) return nullptr;
  long double closest = std::numeric_limits<long double>::infinity();
  for (std::size_t x = 0; x < groups.size(); ++x)
    for (std::size_t y = x + 1; y < groups.size(); ++y) closest = std::min(closest, std::abs(groups[x] - groups[y]));
  for (const cas::ExtComplex& z : members)
    if (!(shaking.ErrorOf(z) < closest / 2)) return nullptr;
  // Rounding splits a Jordan block of m values up to about the m-th root of
  // the entries' precision apart; m values that near t, where A - centre·I
  // keeps fewer eigenvectors than they are, are such a split (a block of
  // exact integers the shaking hardly moves).
  long double size = 1;
  for (const auto& row : a)
    for (const cas::ExtComplex& x : row) size = std::max(size, std::abs(x));
  for (std::size_t m = 2; m <= own.size(); ++m) {
    const long double radius = 10 * std::pow(LDBL_EPSILON * size, 1.0L / static_cast<long double>(m));
    std::vector<cas::ExtComplex> split;
    for (const std::optional<cas::ExtComplex>& z : own)
      if (z && std::abs(*z - t) <= radius) split.push_back(*z);
    if (split.size() < m) continue;
    cas::ExtComplex centre = 0;
    for (const cas::ExtComplex& z : split) centre += z;
    centre /= static_cast<long double>(split.size());
    long double spread = 0;
    for (const cas::ExtComplex& z : split) spread = std::max(spread, std::abs(z - centre));
    if (cas::CasClusterEigenvectorCount(a, centre, spread) < split.size()) return nullptr;
  }
  std::vector<const CasNode*> same;
  for (std::size_t k = 0; k < j; ++k)
    if (own[k] && std::abs(*own[k] - t) <= repeat) same.push_back(columns[k]);
  if (same.empty()) return CasInverseIterationAt(a, t, same);
  // A further column of a value repeated with a full eigenspace: from the
  // eigenspace itself, beside the value's earlier columns.
  cas::ExtComplex centre = 0;
  std::size_t count = 0;
  for (const std::optional<cas::ExtComplex>& z : own)
    if (z && std::abs(*z - t) <= repeat) {
      centre += *z;
      ++count;
    }
  centre /= static_cast<long double>(count);
  long double spread = 0;
  for (const std::optional<cas::ExtComplex>& z : own)
    if (z && std::abs(*z - t) <= repeat) spread = std::max(spread, std::abs(*z - centre));
  return cas::CasEigenspaceColumn(a, centre, spread, same);
}

// Values this near a Jordan block (relative above 1) have a vector that a
// residual at 10 digits cannot tell from the block's: the block's whole
// generalised eigenspace has a residual of about the distance to the power
// of its size.
constexpr long double kNearBlock = 1e-2L;

// The column of a simple value j beside a Jordan block: inverse iteration
// at the grid's own value until it settles. Null where j is no simple
// value, no block lies near, the value is not known well enough apart from
// the block's, or the iteration does not settle (the block's values so
// near that its vectors grow as fast as the value's own).
CasNode* BlockNeighbourColumn(const cas::ExtendedMatrix& fine, Shaking& shaking,
                              const std::optional<std::vector<cas::ExtComplex>>& dense,
                              const std::vector<std::optional<cas::ExtComplex>>& own, std::size_t j) {
  if (!own[j] || !dense) return nullptr;
  const cas::ExtGrid& a = fine.grid;
  const cas::ExtComplex t = *own[j];
  const long double scale = std::max(1.0L, std::abs(t));
  // The rest of the spectrum near t, the split block's values complex as
  // they come (a real matrix's value j may have lost a noise imaginary
  // part, so the one value nearest it is its own).
  std::size_t self = 0;
  for (std::size_t k = 1; k < dense->size(); ++k)
    if (std::abs((*dense)[k] - t) < std::abs((*dense)[self] - t)) self = k;
  std::vector<cas::ExtComplex> near;
  long double closest = std::numeric_limits<long double>::infinity();
  for (std::size_t k = 0; k < dense->size(); ++k) {
    const long double apart = std::abs((*dense)[k] - t);
    if (k == self || apart > kNearBlock * scale) continue;
    near.push_back((*dense)[k]);
    closest = std::min(closest, apart);
  }
  if (near.empty() || !(closest > kRepeat * scale)) return nullptr;
  bool block = false;
  for (std::size_t x = 0; x < near.size() && !block; ++x) {
    // The values about near[x], nearer to it than to t: rounding's split of
    // a block when A - centre·I keeps fewer eigenvectors than they are.
    const long double radius = std::abs(near[x] - t) / 2;
    std::vector<cas::ExtComplex> split;
    for (const cas::ExtComplex& z : near)
      if (std::abs(z - near[x]) <= radius) split.push_back(z);
    if (split.size() < 2) continue;
    cas::ExtComplex centre = 0;
    for (const cas::ExtComplex& z : split) centre += z;
    centre /= static_cast<long double>(split.size());
    long double spread = 0;
    for (const cas::ExtComplex& z : split) spread = std::max(spread, std::abs(z - centre));
    block = cas::CasClusterEigenvectorCount(a, centre, spread) < split.size();
  }
  if (!block || !(shaking.ErrorOf(t) < closest / 4)) return nullptr;
  return CasSettledInverseIterationAt(a, t);
}

}  // namespace

namespace cas {

struct NearValueColumns::State {
  explicit State(const ExtendedMatrix& a) : shaking(a) {}
  Shaking shaking;
};

NearValueColumns::NearValueColumns(const ExtendedMatrix& fine, const std::vector<const CasNode*>& lambdas)
    : fine_(fine),
      shown_(lambdas),
      dense_(fine.grid.empty() ? std::nullopt : cas::CasDenseEigenvalues(fine.grid)),
      own_(MatchedEigenvalues(fine.grid, dense_, lambdas)),
      state_(std::make_unique<State>(fine)) {}

NearValueColumns::~NearValueColumns() = default;

CasNode* NearValueColumns::Column(std::size_t j, const std::vector<CasNode*>& columns, const CasNode* current) {
  if (j >= own_.size()) return nullptr;
  if (CasNode* column = BlockNeighbourColumn(fine_, state_->shaking, dense_, own_, j)) return column;
  CasNode* found = ClusterColumn(fine_, state_->shaking, own_, j, columns);
  if (found == nullptr || current == nullptr || !own_[j] || !dense_) return found;
  // The space ClusterColumn takes for a repeated value's further column is
  // as wide as the repeat's spread, and may hold a neighbour 10^-10 away;
  // the value's own eigenspace (the repeat's values, each at its own
  // precision) judges the column found so far against it.
  const long double repeat = kRepeat * std::max(1.0L, std::abs(*own_[j]));
  std::vector<ExtComplex> group;
  for (const ExtComplex& z : *dense_)
    if (std::abs(z - *own_[j]) <= repeat) group.push_back(z);
  std::vector<const CasNode*> earlier;
  for (std::size_t k = 0; k < j && k < columns.size(); ++k) earlier.push_back(columns[k]);
  const long double before = MemberDistance(group, earlier, current);
  const long double after = MemberDistance(group, earlier, found);
  if (before <= kOffSpace && !(after < before)) {
    CasFreeTree(found);
    return nullptr;
  }
  // A repeated value's further column off its own eigenspace: a vector of
  // that space, taken at the values' own precision, where one lies clearly
  // nearer.
  if (group.size() > 1 && after > kOffSpace)
    if (CasNode* own = OwnCandidate(group, earlier, after)) {
      CasFreeTree(found);
      return own;
    }
  return found;
}

std::vector<ExtComplex> NearValueColumns::Cluster(std::size_t j, std::size_t earlier, bool alike) const {
  if (j >= own_.size() || !dense_ || dense_->size() != own_.size() || fine_.coarse) return {};
  // The grid's values the repeated one stands for: as many as it is shown
  // in all, the nearest to it (a split block's values may be complex, and
  // only the mean of them all is known well).
  const std::optional<ExtComplex> shown = CasEigenvalueNumber(shown_[j]);
  if (!shown) return {};
  std::size_t count = 0;
  for (const CasNode* other : shown_)
    count += (alike ? CasEigenvaluesAgree(other, shown_[j]) : CasTreesEqual(other, shown_[j])) ? 1 : 0;
  if (count < 2) return {};
  std::vector<ExtComplex> cluster(*dense_);
  std::sort(cluster.begin(), cluster.end(), [&](const ExtComplex& x, const ExtComplex& y) {
    return std::abs(x - *shown) < std::abs(y - *shown);
  });
  cluster.resize(std::min(cluster.size(), std::max(count, earlier + 1)));
  return cluster;
}

bool NearValueColumns::FullEigenspace(const std::vector<ExtComplex>& cluster) const {
  return CasEigenspacesRank(fine_.grid, cluster, kMemberSpread) >= cluster.size();
}

long double NearValueColumns::MemberDistance(const std::vector<ExtComplex>& cluster,
                                             const std::vector<const CasNode*>& earlier, const CasNode* column) const {
  long double best = std::numeric_limits<long double>::infinity();
  for (const ExtComplex& z : cluster)
    best = std::min(best, CasEigenspaceDistanceBeside(fine_.grid, z, kMemberSpread, column, earlier));
  return best;
}

long double NearValueColumns::PlainDistance(const std::vector<ExtComplex>& cluster, const CasNode* column) const {
  long double best = std::numeric_limits<long double>::infinity();
  for (const ExtComplex& z : cluster) best = std::min(best, CasEigenspaceDistance(fine_.grid, z, kMemberSpread, column));
  return best;
}

CasNode* NearValueColumns::RepeatColumn(std::size_t j, const std::vector<std::size_t>& same,
                                        const std::vector<CasNode*>& columns, CasNode* column) {
  const std::vector<ExtComplex> cluster = Cluster(j, same.size(), false);
  if (!cluster.empty()) {
    std::vector<const CasNode*> earlier;
    for (const std::size_t k : same) earlier.push_back(columns[k]);
    CasNode* found = SpaceColumn(cluster, earlier, column);
    // The space at the cluster's mean may hold a neighbour 10^-10 away:
    // its vector replaces a column only where it lies no further from the
    // values' own eigenspaces, and never one that lies in such a space
    // beside the earlier columns there.
    if (found != column && (MemberDistance(cluster, earlier, column) <= kOffSpace ||
                            PlainDistance(cluster, found) > PlainDistance(cluster, column))) {
      CasFreeTree(found);
      found = column;
    }
    if (found != column) CasFreeTree(column);
    column = found;
  }
  return OwnSpaceColumn(j, columns, column);
}

CasNode* NearValueColumns::OwnSpaceColumn(std::size_t j, const std::vector<CasNode*>& columns, CasNode* column) {
  // The values shown alike, a double beside a value 10^-12 away among
  // them: a column outside each one's own eigenspace, taken at its own
  // precision beside the earlier columns in it, gives way to a vector of
  // such a space. A Jordan block's split values have no spaces of their
  // own to judge by.
  std::vector<const CasNode*> earlier;
  for (std::size_t k = 0; k < j && k < columns.size(); ++k)
    if (CasEigenvaluesAgree(shown_[k], shown_[j])) earlier.push_back(columns[k]);
  const std::vector<ExtComplex> cluster = Cluster(j, earlier.size(), true);
  if (cluster.empty() || !FullEigenspace(cluster)) return column;
  long double best = MemberDistance(cluster, earlier, column);
  if (best <= kClearlyOff) return column;
  CasNode* chosen = OwnCandidate(cluster, earlier, best);
  if (chosen == nullptr) return column;
  CasFreeTree(column);
  return chosen;
}

CasNode* NearValueColumns::OwnCandidate(const std::vector<ExtComplex>& cluster,
                                        const std::vector<const CasNode*>& earlier, long double best) const {
  CasNode* chosen = nullptr;
  for (const ExtComplex& z : cluster) {
    std::vector<const CasNode*> inside;
    for (const CasNode* other : earlier)
      if (CasEigenspaceDistance(fine_.grid, z, kMemberSpread, other) <= kOffSpace) inside.push_back(other);
    CasNode* own = CasEigenspaceColumn(fine_.grid, z, kMemberSpread, inside);
    if (own == nullptr) continue;
    const long double distance = MemberDistance(cluster, earlier, own);
    if (distance <= kOffSpace && (!std::isfinite(best) || distance < best / 10)) {
      if (chosen != nullptr) CasFreeTree(chosen);
      chosen = own;
      best = distance;
    } else {
      CasFreeTree(own);
    }
  }
  return chosen;
}

CasNode* NearValueColumns::SpaceColumn(const std::vector<ExtComplex>& cluster,
                                       const std::vector<const CasNode*>& earlier, CasNode* column) {
  if (!CasColumnValues(column, fine_.grid.size())) return column;
  ExtComplex centre = 0;
  for (const ExtComplex& z : cluster) centre += z;
  centre /= static_cast<long double>(cluster.size());
  // The mean of a split block is known far better than its values lie
  // apart; a space taken as wide as their spread would hold the vectors of
  // a value 10^-4 away.
  long double spread = 0;
  for (const ExtComplex& z : cluster) spread = std::max(spread, std::abs(z - centre));
  // Values further apart than rounding splits a block of their count are
  // distinct ones that only look the same in 10 digits (-1 and -1.0000005):
  // each has a column of its own.
  long double size = 1;
  for (const auto& row : fine_.grid)
    for (const ExtComplex& x : row) size = std::max(size, std::abs(x));
  if (spread > 10 * std::pow(LDBL_EPSILON * size, 1.0L / static_cast<long double>(cluster.size()))) return column;
  // The cluster is one value repeated, or one Jordan block's split, which
  // the shaken entries move as far as its values lie apart. A group of it
  // (an exact repeat counted once) that they move less than half its
  // distance from the rest is a value of its own (a double -4 beside
  // -4.000000003, or beside a block of -4), and one eigenspace would not
  // hold the cluster's vectors.
  const long double scale = std::max(1.0L, std::abs(centre));
  std::vector<ExtComplex> groups;
  for (const ExtComplex& z : cluster) {
    bool known = false;
    for (const ExtComplex& g : groups) known = known || std::abs(z - g) <= kRepeat * scale;
    if (!known) groups.push_back(z);
  }
  for (std::size_t x = 0; x < groups.size() && groups.size() > 1; ++x) {
    long double closest = std::numeric_limits<long double>::infinity();
    for (std::size_t y = 0; y < groups.size(); ++y)
      if (y != x) closest = std::min(closest, std::abs(groups[x] - groups[y]));
    if (state_->shaking.ErrorOf(groups[x]) < closest / 2) return column;
  }
  // A value's first column may be the vector of another member of the
  // cluster (a value repeated with a full eigenspace beside a block of the
  // same value): it is replaced only when no member of the cluster has it.
  if (earlier.empty() && CasEigenspaceDistance(fine_.grid, centre, spread, column) <= kOffSpace) return column;
  spread = std::min(spread, kMeanError * scale);
  if (CasEigenspaceDistance(fine_.grid, centre, spread, column) <= kOffSpace) return column;
  CasNode* found = CasEigenspaceColumn(fine_.grid, centre, spread, earlier);
  if (found == nullptr) found = CasEigenspaceColumn(fine_.grid, centre, spread, {});
  return found == nullptr ? column : found;
}

}  // namespace cas
