#pragma once
// What the 3D window keeps of its view besides the surface: the two angles
// (phi 0..359 while turning, theta -180 < theta <= 180), the zoom divisor,
// the angles of the last complete draw that View-Init goes back to, and
// the rotation that turns the view step by step until a break or for at
// most 30 seconds of the current clock.

#include <functional>

struct Graph3DViewState {
  int theta = 20;
  int phi = 70;
  int zoom = 16;
  int lastTheta = 20;
  int lastPhi = 70;

  // Zoom In: divisor - 2 while above 5; Zoom Out: + 2 while below 31.
  void ZoomIn();
  void ZoomOut();
  // View-x (3052), View-y (3053), View-z (3054); other ids change nothing.
  void LookAlong(int command);
  // The last complete draw's angles and the divisor 16.
  void ViewInit();
  // Cursor keys 606 up, 607 down (phi +/- 10), 608 left, 609 right
  // (theta +/- 10), wrapped into their ranges. False for other keys.
  bool Turn(int key);
  // After a complete draw, for View-Init.
  void RememberAngles();
  // Writes angle theta (0xE418) and angle phi (0xE419) of folder "system";
  // a phi above 180 is written as the same view with phi within 0..180.
  void StoreAngles() const;
};

// The stored form of a view: phi above 180 becomes 360 - phi, with theta
// turned by 180 into its range.
void Graph3DStoredAngles(int theta, int phi, int* storedTheta, int* storedPhi);

// Rotation 3055 (theta - 10), 3056 (theta + 10), 3057 (phi - 10) or 3058
// (phi + 10): every 50 ms of the current clock one step, drawn (draw) and
// stored, until a break or until 30 s have passed since the start. The
// number of steps taken.
int Graph3DRotate(Graph3DViewState& state, int command, const std::function<void()>& draw);
