/*
 * Copies the system into named matrix items of one work folder, runs the engine's solver on those
 * names and copies the answer back into the caller's vector. The names are fixed, so one call has
 * to finish before the next begins. Each way out deletes the items, and x is first written after
 * the solver has returned 0.
 */
#include "backup/apps/statistics/calc/regression/stat_linear_solve.h"

#include <cstring>

#include "backup/algebra/kernel/numeric/lin_solve.h"
#include "backup/memstore/store/mcs_items.h"
#include "backup/memstore/variables/mcs_list_items.h"

namespace statcalc {

namespace {

constexpr char kFolder[] = "@APLWORK";
constexpr char kMatA[] = "sim_mata";
constexpr char kMatB[] = "sim_matb";
constexpr char kResult[] = "sim_rslt";

// A rows×columns matrix item of 12-byte reals holding `values` row-major.
bool MakeMatrix(const char* name, uint32_t rows, uint32_t columns, const std::vector<Real>& values) {
  // An item of this name may remain from earlier work and has to go before the create; having
  // nothing to delete is no failure, so the result is ignored.
  McsDeleteItem(kFolder, name);
  if (McsCreateMatrix(kFolder, name, 12, rows, columns, 1) != 0) return false;
  std::vector<uint8_t> bytes(12 * values.size());
  // Value i starts at byte 12·i: in a 3×3 matrix, row 1, column 2 (from 0) is value 5, at byte 60.
  for (size_t i = 0; i < values.size(); ++i) std::memcpy(bytes.data() + 12 * i, values[i].v.bytes, 12);
  return McsWriteMatrixElements(kFolder, name, 12, 1, bytes.data(), static_cast<uint32_t>(values.size())) == 0;
}

void DeleteWork() {
  for (const char* name : {kMatA, kMatB, kResult}) McsDeleteItem(kFolder, name);
}

}  // namespace

uint16_t StatSolveLinear(const std::vector<std::vector<Real>>& a, const std::vector<Real>& b, std::vector<Real>& x) {
  const uint32_t k = static_cast<uint32_t>(b.size());
  std::vector<Real> flat;
  flat.reserve(k * k);
  for (const std::vector<Real>& row : a) flat.insert(flat.end(), row.begin(), row.end());
  // The first failure skips the remaining creates; the cleanup then goes through all three names,
  // made or not.
  if (!MakeMatrix(kMatA, k, k, flat) || !MakeMatrix(kMatB, k, 1, b) ||
      !MakeMatrix(kResult, k, 1, std::vector<Real>(k, Real::Int(0)))) {
    DeleteWork();
    return 4;
  }
  const uint16_t e = NumSolveLinearSystem(static_cast<int>(k), kFolder, kMatA, kMatB, kResult);
  McsDeleteItem(kFolder, kMatA);
  McsDeleteItem(kFolder, kMatB);
  if (e != 0) {
    DeleteWork();
    return (e == 8 || e == 18 || e == 27) ? 53 : e;
  }
  x.assign(k, Real{});
  for (uint32_t i = 0; i < k; ++i) {
    uint32_t size = 0;
    uint8_t* data = nullptr;
    int kind = 0;
    // The size has to be exactly 12 before that many bytes are copied into the Real. A failure
    // here leaves x only partly filled.
    if (McsLocateMatrixElement(kFolder, kResult, i, 0, &size, &data, &kind) != 0 || size != 12) {
      DeleteWork();
      return 4;
    }
    std::memcpy(x[i].v.bytes, data, 12);
    if (!x[i].IsFinite()) {
      DeleteWork();
      return 53;
    }
  }
  DeleteWork();
  return 0;
}

}  // namespace statcalc
