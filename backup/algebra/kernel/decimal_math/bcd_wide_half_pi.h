#pragma once
// pi/2 to about 226 bits as an unevaluated sum of two 113-bit numbers, and
// the exact sum and product of two such numbers, for the reductions and
// sums that must keep the digits a 13-digit pi loses. Internal to the
// decimal functions.

namespace bcd_wide_pi {

using Quad = __float128;

struct QuadPair {
  Quad hi;
  Quad lo;
};

// a + b exactly (Knuth's two-sum).
inline QuadPair TwoSum(Quad a, Quad b) {
  const Quad s = a + b;
  const Quad bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

// a in two halves of at most 56 bits each (Veltkamp's split).
inline void Split(Quad a, Quad* hi, Quad* lo) {
  const Quad factor = static_cast<Quad>(static_cast<unsigned long long>(1) << 57) + 1;
  const Quad t = factor * a;
  *hi = t - (t - a);
  *lo = a - *hi;
}

// a * b exactly (Dekker's product).
inline QuadPair TwoProduct(Quad a, Quad b) {
  const Quad p = a * b;
  Quad ah = 0, al = 0, bh = 0, bl = 0;
  Split(a, &ah, &al);
  Split(b, &bh, &bl);
  return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

// pi/2 from five doubles whose sum it is: the head exact in 113 bits, the
// rest far below its last bit.
inline QuadPair HalfPi() {
  const Quad head = static_cast<Quad>(1.5707963267948966) + static_cast<Quad>(6.123233995736766e-17);
  const Quad third = static_cast<Quad>(-1.4973849048591698e-33);
  const Quad sum = head + third;
  const Quad rest = (head - sum) + third;
  return {sum, rest + static_cast<Quad>(5.562271104316826e-50) + static_cast<Quad>(2.836115989820158e-66)};
}

}  // namespace bcd_wide_pi
