#include "backup/algebra/kernel/decimal_math/bcd_complex_inverse_trig.h"

#include <cmath>
#include <numbers>

#include "backup/algebra/kernel/decimal/bcd_double.h"
#include "backup/algebra/kernel/decimal/bcd_sign.h"
#include "backup/algebra/kernel/decimal_math/bcd_complex_settle.h"
#include "backup/algebra/kernel/decimal_math/bcd_long_read.h"

namespace bcd_complex_inverse_trig_detail {

using Long = long double;

// Above this ratio x/A the arcsine of it is ill-conditioned and the real
// part comes from an arctangent instead.
constexpr Long kRatioCrossover = 0.6417L;
// Below this A the imaginary part comes from log1p(A - 1 + ...).
constexpr Long kModulusCrossover = 1.5L;

// The magnitudes shared by both functions for x = |re z|, y = |im z|:
// A = (|z + 1| + |z - 1|) / 2 and the pieces the formulas reuse.
struct Moduli {
  Long x = 0, y = 0, xm1 = 0;  // x - 1 exact to long double
  Long r = 0, s = 0;           // |z + 1|, |z - 1|
  Long a = 0;
};

bool Read(const BcdComplex& z, Moduli* m) {
  BcdReal x = z.re;
  BcdReal y = z.im;
  BcdAbs(x);
  BcdAbs(y);
  if (!BcdToLongDouble(x, &m->x) || !BcdToLongDouble(y, &m->y) || !BcdMinusOne(x, &m->xm1)) return false;
  m->r = std::hypot(m->x + 1, m->y);
  m->s = std::hypot(m->xm1, m->y);
  m->a = (m->r + m->s) / 2;
  return true;
}

// The real part's other side: tan of the arcsine's real part is
// x / Opposite(m), tan of the arccosine's is Opposite(m) / x.
Long Opposite(const Moduli& m) {
  const Long apx = m.a + m.x;
  if (m.x <= 1) return std::sqrt(apx / 2 * (m.y * m.y / (m.r + m.x + 1) + (m.s - m.xm1)));
  return m.y * std::sqrt((apx / (m.r + m.x + 1) + apx / (m.s + m.xm1)) / 2);
}

// |im arcsin z| = ln(A + sqrt(A^2 - 1)).
Long Imaginary(const Moduli& m) {
  if (m.a > kModulusCrossover) return std::log(m.a + std::sqrt((m.a - 1) * (m.a + 1)));
  const Long y2 = m.y * m.y;
  const Long am1 = m.x < 1 ? (y2 / (m.r + m.x + 1) + y2 / (m.s - m.xm1)) / 2 : (y2 / (m.r + m.x + 1) + (m.s + m.xm1)) / 2;
  return std::log1p(am1 + std::sqrt(am1 * (m.a + 1)));
}

template <class F> BcdStatus Apply(BcdComplex& z, F parts) {
  BcdStatus status = 0;
  if (bcd_complex_detail::Settle(z, nullptr, status)) return status;
  Moduli m;
  if (!Read(z, &m)) return BcdMakeError(BcdErrDomain, z.re);
  const bool negativeRe = BcdToDouble(z.re) < 0;
  const bool negativeIm = BcdToDouble(z.im) < 0;
  Long re = 0, im = 0;
  parts(m, negativeRe, negativeIm, &re, &im);
  BcdFromDouble(static_cast<double>(re), z.re);
  BcdFromDouble(static_cast<double>(im), z.im);
  return bcd_complex_detail::Finish(z, BcdErrorCode(z.re), BcdErrorCode(z.im));
}

}  // namespace bcd_complex_inverse_trig_detail

BcdStatus BcdComplexAsin(BcdComplex& z) {
  using namespace bcd_complex_inverse_trig_detail;
  return Apply(z, [](const Moduli& m, bool negativeRe, bool negativeIm, Long* re, Long* im) {
    const Long b = m.x / m.a;
    const Long angle = b <= kRatioCrossover ? std::asin(b) : std::atan(m.x / Opposite(m));
    const Long height = Imaginary(m);
    *re = negativeRe ? -angle : angle;
    *im = negativeIm ? -height : height;
  });
}

BcdStatus BcdComplexAcos(BcdComplex& z) {
  using namespace bcd_complex_inverse_trig_detail;
  return Apply(z, [](const Moduli& m, bool negativeRe, bool negativeIm, Long* re, Long* im) {
    const Long b = m.x / m.a;
    const Long angle = b <= kRatioCrossover ? std::acos(b) : std::atan(Opposite(m) / m.x);
    const Long height = Imaginary(m);
    *re = negativeRe ? std::numbers::pi_v<Long> - angle : angle;
    *im = negativeIm ? height : -height;
  });
}

BcdStatus BcdComplexAtanhExact(BcdComplex& z) {
  using namespace bcd_complex_inverse_trig_detail;
  return Apply(z, [](const Moduli& m, bool negativeRe, bool negativeIm, Long* re, Long* im) {
    const Long oneMinusX = -m.xm1;
    const Long y2 = m.y * m.y;
    const Long real = std::log1p(4 * m.x / (oneMinusX * oneMinusX + y2)) / 4;
    const Long angle = std::atan2(2 * m.y, oneMinusX * (1 + m.x) - y2) / 2;
    *re = negativeRe ? -real : real;
    *im = negativeIm ? -angle : angle;
  });
}
