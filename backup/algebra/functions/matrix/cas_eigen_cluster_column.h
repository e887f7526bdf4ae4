#pragma once
// eigVc's column of a value that another eigenvalue lies near (10^-9 to
// 10^-4 apart): there every unit vector of the pair's plane has a residual
// of about their distance, so no residual check can tell a wrong column.
// The column comes from inverse iteration at the grid's own eigenvalue in
// extended precision that the shown value stands for; beside a Jordan block
// (up to 10^-2 away, where the block's generalised eigenspace has residuals
// of the distance to the power of its size) from that iteration run until it
// settles; and for a value shown more than once from the eigenspace itself.

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "backup/algebra/functions/matrix/cas_eigen_dense.h"
#include "backup/algebra/kernel/nodes/cas_node.h"

namespace cas {

class NearValueColumns {
 public:
  // The grid's own eigenvalues, matched one to one to the shown values
  // (number trees) closest pairs first.
  NearValueColumns(const ExtendedMatrix& fine, const std::vector<const CasNode*>& lambdas);
  ~NearValueColumns();
  NearValueColumns(const NearValueColumns&) = delete;
  NearValueColumns& operator=(const NearValueColumns&) = delete;

  // A unit column (list of numbers) for value j, away from the earlier
  // columns of the same value repeated; null where no other value lies
  // near, where all that do are the same one repeated, or where the near
  // values belong to a Jordan block (their columns stand as they are).
  // Null as well where the column found so far (`current`) lies in the
  // own eigenspace of value j beside the earlier columns there, and the
  // new one does not lie nearer.
  CasNode* Column(std::size_t j, const std::vector<CasNode*>& columns, const CasNode* current);

  // The column (taken over) of value j, shown more than once, the earlier
  // values shown the same being `same`: kept where it lies in the own
  // eigenspace of one of the grid's values they stand for beside the
  // earlier columns in it, else a vector of such a space or of the space
  // at their mean, whichever lies clearly nearer, or, where they fill it
  // (a Jordan block has fewer vectors than its count), the column again.
  CasNode* RepeatColumn(std::size_t j, const std::vector<std::size_t>& same, const std::vector<CasNode*>& columns,
                        CasNode* column);

 private:
  struct State;
  // The grid's values that value j, shown more than once (or, `alike`,
  // as near as the iteration tells), stands for, at least one more than
  // its earlier columns; empty where it is shown once or the spectrum is
  // unknown.
  std::vector<ExtComplex> Cluster(std::size_t j, std::size_t earlier, bool alike) const;
  // Whether the values' own eigenspaces together have as many directions
  // as the cluster has values.
  bool FullEigenspace(const std::vector<ExtComplex>& cluster) const;
  // How far the column lies from the nearest of their own eigenspaces
  // beside the earlier columns in it; infinite where none has room for it.
  long double MemberDistance(const std::vector<ExtComplex>& cluster, const std::vector<const CasNode*>& earlier,
                             const CasNode* column) const;
  // How far the column lies from the nearest of their own eigenspaces.
  long double PlainDistance(const std::vector<ExtComplex>& cluster, const CasNode* column) const;
  // The vector of one of the values' own eigenspaces, beside the earlier
  // columns in it, that lies within 10^-6 of them and nearer than a tenth
  // of `best` (any, where it is infinite); null where none does.
  CasNode* OwnCandidate(const std::vector<ExtComplex>& cluster, const std::vector<const CasNode*>& earlier,
                        long double best) const;
  // The column (taken over), or where it lies outside the own eigenspace
  // of every value shown alike, a vector of one that has room for it.
  CasNode* OwnSpaceColumn(std::size_t j, const std::vector<CasNode*>& columns, CasNode* column);
  // The column, or a vector of the eigenspace at the cluster's mean beside
  // the earlier columns (not taking the column over).
  CasNode* SpaceColumn(const std::vector<ExtComplex>& cluster, const std::vector<const CasNode*>& earlier,
                       CasNode* column);
  const ExtendedMatrix& fine_;
  std::vector<const CasNode*> shown_;  // the values as eigVl gives them
  std::optional<std::vector<ExtComplex>> dense_;  // the grid's spectrum
  std::vector<std::optional<ExtComplex>> own_;
  std::unique_ptr<State> state_;
};

}  // namespace cas
