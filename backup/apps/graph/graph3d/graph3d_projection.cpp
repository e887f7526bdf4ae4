/*
 * Projects points in integer arithmetic, with decimal trigonometry needed only when the angles are
 * made. Graph3DMakeAngles must run first; its result serves any number of Graph3DProject calls
 * until an angle changes.
 */
#include "backup/apps/graph/graph3d/graph3d_projection.h"

#include "backup/algebra/kernel/decimal/bcd_convert.h"
#include "backup/algebra/kernel/decimal/bcd_mul.h"
#include "backup/algebra/kernel/decimal/bcd_real.h"
#include "backup/algebra/kernel/decimal/bcd_round.h"
#include "backup/algebra/kernel/decimal_math/bcd_trig.h"

namespace {

// sin or cos of whole degrees times 32768, truncated toward zero.
std::int32_t Scaled(int degrees, bool cosine) {
  BcdReal v{};
  BcdFromInt32(degrees, v);
  if (cosine) {
    BcdCos(v, BcdDegrees);
  } else {
    BcdSin(v, BcdDegrees);
  }
  BcdReal scale{};
  BcdFromInt32(32768, scale);
  BcdMul(v, scale);
  // Cuts the fraction before conversion: sin 45 degrees gives 23170.47..., stored as 23170.
  BcdIntPart(v);
  std::int32_t n = 0;
  if (BcdToInt32(v, n) != 0) return 0;
  return n;
}

}  // namespace

Graph3DAngles Graph3DMakeAngles(int theta, int phi) {
  Graph3DAngles a;
  a.sinPhi = Scaled(phi, false);
  a.cosPhi = Scaled(phi, true);
  a.sinTheta = Scaled(theta, false);
  a.cosTheta = Scaled(theta, true);
  // A product of two scaled factors carries 32768 twice, so one is divided out: 16384 * 16384 /
  // 32768 = 8192, which is 0.5 * 0.5 = 0.25 in scaled form.
  a.cosThetaCosPhi = static_cast<std::int32_t>(static_cast<std::int64_t>(a.cosTheta) * a.cosPhi / 32768);
  a.cosPhiSinTheta = static_cast<std::int32_t>(static_cast<std::int64_t>(a.cosPhi) * a.sinTheta / 32768);
  return a;
}

Graph3DScreenPoint Graph3DProject(const Graph3DAngles& a, int zoom, std::int32_t x, std::int32_t y,
                                  std::int32_t z) {
  const std::int64_t divisor = static_cast<std::int64_t>(zoom < 1 ? 1 : zoom) * 65536;
  const std::int64_t across = static_cast<std::int64_t>(y) * a.cosTheta - static_cast<std::int64_t>(x) * a.sinTheta;
  const std::int64_t up = static_cast<std::int64_t>(z) * a.sinPhi - static_cast<std::int64_t>(x) * a.cosThetaCosPhi -
                          static_cast<std::int64_t>(y) * a.cosPhiSinTheta;
  Graph3DScreenPoint p;
  p.column = across / divisor + 77;
  // Subtracting makes higher points land on smaller rows. With zoom 1, sinPhi 32768 and x and y 0,
  // z = 20 gives up / divisor = 10 and row 80.
  p.row = 90 - up / divisor;
  return p;
}
