#pragma once
// The least-squares pieces of the two-way analysis of variance: the
// effect-coded design row of one observation, a column norm scaled against
// overflow, Householder triangularisation of a range of columns, the
// reflections applied to the data (residual sum of squares, coefficients)
// and a stable index sort by the values of a list.
//
// The design matrix lives in memory (rows × columns of decimal reals,
// row-major); rows and columns of the interfaces are 1-based where noted,
// as the incremental use needs (columns k1..k2 after 1..k1-1 were done).
// No state; every loop polls the break.

#include <cstdint>
#include <vector>

#include "backup/apps/statistics/calc/record/stat_real.h"

namespace statcalc {

struct StatDesignMatrix {
  int rows = 0;
  int cols = 0;
  std::vector<Real> cells;  // rows × cols, row-major
  StatDesignMatrix(int r, int c) : rows(r), cols(c), cells(static_cast<size_t>(r) * static_cast<size_t>(c)) {}
  // 1-based row and column.
  Real& At(int row, int col) { return cells[static_cast<size_t>(row - 1) * static_cast<size_t>(cols) + (col - 1)]; }
  const Real& At(int row, int col) const {
    return cells[static_cast<size_t>(row - 1) * static_cast<size_t>(cols) + (col - 1)];
  }
};

// The a·b entries for level i (1..a) of factor A and j (1..b) of factor B:
// entry 0 the intercept 1; (a-1)(b-1) interaction entries from entry 1
// (A code k times B code m at 1 + m·(a-1) + k); the a-1 A codes; the b-1
// B codes. A level below the last sets its own code to 1, the last level
// sets every code of its block to -1. Always 0.
uint16_t StatAnovaDesignRow(int i, int j, int a, int b, int32_t* row);

// The Euclidean norm of `count` elements of column col (0-based) from row
// row0 (0-based) on, with the squares gathered in three ranges around
// 1E±50 so that neither overflows nor vanishes. A negative count: 9 (also
// in out).
uint16_t StatColumnNorm(const StatDesignMatrix& m, int row0, int col, int count, Real& out);

// Triangularises columns k1..k2 (1-based), given that 1..k1-1 were done by
// earlier calls: afterwards column c holds, from row c down, the unit
// Householder vector (the reflection is I - 2vvᵀ), rows above c the
// column of R, and d[c - 1] holds R[c][c]. 9 for a bad range; 53 for a
// column without norm (a design that is not of full rank); the break.
uint16_t StatHouseholderQR(StatDesignMatrix& m, std::vector<Real>& d, int k1, int k2);

// Applies reflections k1..k2 to a copy w of y; with writeBack y = w; with
// wantCoef the coefficients of columns 1..k2 by back substitution into
// coef; with wantRss the residual sum of squares of the model of columns
// 1..k2 (the squares of w beyond row k2). 9 for a bad range; an error
// value met in the back substitution; the break.
uint16_t StatLeastSquaresApply(const StatDesignMatrix& m, const std::vector<Real>& d, std::vector<Real>& y, int k1,
                               int k2, Real* rss, bool wantCoef, std::vector<Real>* coef, bool writeBack,
                               bool wantRss);

// Sorts idx (0-based element numbers of values) into ascending order of
// the values by a bottom-up merge; equal values keep their order. 0 or the
// break.
uint16_t StatMergeSortIndex(const std::vector<Real>& values, std::vector<uint32_t>& idx);

}  // namespace statcalc
