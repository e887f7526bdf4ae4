#pragma once
// The projection of cube coordinates onto the 3D picture: the two view
// angles turned once per drawing into sines and cosines scaled by 32768,
// then integer work per point. The sums are formed in 64 bits, so that
// saturated coordinates of points far outside the cube cannot overflow.

#include <cstdint>

struct Graph3DAngles {
  std::int32_t sinPhi = 0, cosPhi = 0, sinTheta = 0, cosTheta = 0;
  std::int32_t cosThetaCosPhi = 0;  // cos theta * cos phi / 32768, truncated
  std::int32_t cosPhiSinTheta = 0;  // cos phi * sin theta / 32768, truncated
};

// theta and phi in degrees.
Graph3DAngles Graph3DMakeAngles(int theta, int phi);

struct Graph3DScreenPoint {
  std::int64_t column = 0;
  std::int64_t row = 0;
};

// column = (Y cos theta - X sin theta) / (zoom * 65536) + 77,
// row = 90 - (Z sin phi - X cosThetaCosPhi - Y cosPhiSinTheta) / (zoom * 65536),
// divisions truncating toward zero. zoom is at least 1.
Graph3DScreenPoint Graph3DProject(const Graph3DAngles& angles, int zoom, std::int32_t x, std::int32_t y,
                                  std::int32_t z);
