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
  CasNode* Column(std::size_t j, const std::vector<CasNode*>& columns);

  // The column (taken over) of value j, shown more than once, the earlier
  // values shown the same being `same`: kept where it lies in the eigenspace of the grid's
  // values they stand for, else a vector of that space beside their
  // columns, or, where they fill it (a Jordan block has fewer vectors than
  // its count), the space's own vector again.
  CasNode* RepeatColumn(std::size_t j, const std::vector<std::size_t>& same, const std::vector<CasNode*>& columns,
                        CasNode* column);

 private:
  struct State;
  const ExtendedMatrix& fine_;
  std::vector<const CasNode*> shown_;  // the values as eigVl gives them
  std::optional<std::vector<ExtComplex>> dense_;  // the grid's spectrum
  std::vector<std::optional<ExtComplex>> own_;
  std::unique_ptr<State> state_;
};

}  // namespace cas
