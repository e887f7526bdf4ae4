#pragma once
// What a calcsim run is told from the command line: the faults to inject,
// where to put copies of what arrived, and the protocol's waiting times.
#include <string>

namespace calcsim {

struct FaultPlan {
  bool noAnswer = false;           // reads everything, answers nothing
  int cansBeforeDeviceInfo = 0;    // CAN bytes in a row sent before the device information
  int brokenFramesBeforeDeviceInfo = 0;  // frame starts cut short by the next STX
  bool badSumOnDeviceInfo = false; // the device information goes out once with a wrong sum
  int nakFrames = 0;               // serial: the first frames of a run are refused with NAK
  bool failFirstBatch = false;     // the first image batch is answered with 1 instead of 0
  bool wrongFinalSum = false;      // the image's byte sum is reported one too high
  long long unplugAfterImageBytes = -1;  // the cable is pulled once this much image has arrived
  int faultRuns = 0;               // faults act in the first this many runs; 0: in every run
};

struct OutputPaths {
  std::string image;    // the image as received, written when its stream ends
  std::string loader;   // the loader as received
  std::string area;     // both file-area copies after a file-area update
  std::string storage;  // the storage after a file-area update
};

struct SessionTimings {
  int byteWaitMs = 60000;       // the longest wait for the PC inside a run
  int ackWaitMs = 3000;         // serial: wait for ACK or NAK before sending again
  int sendAttempts = 5;         // serial: tries per packet
  int quietMs = 1000;           // no new image frame for this long ends a stream whose end was not seen
  int finalSumDelayMs = 300;    // serial: the PC purges its input after the stream; answer after that
};

struct SessionSettings {
  FaultPlan faults;
  OutputPaths outputs;
  SessionTimings timings;
};

}  // namespace calcsim
