#pragma once
// What a calcsim run is told from the command line: the faults to inject,
// where to put copies of what arrived, and the protocol's waiting times.
#include <cstdint>
#include <optional>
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
  long long unplugAfterImageBytes = -1;  // the cable is pulled once this much image (or, in a data
                                         // exchange, item and file data) has crossed
  int hangUpAfterFrames = -1;      // the cable is pulled once this many frames (raw blocks count)
                                   // from the PC were taken; 0: in the handshake, before the DLEs
  int faultRuns = 0;               // faults act in the first this many runs; 0: in every run
};

// Which packet from the PC a data-exchange fault acts on: the nth command
// with a code, or the nth data block. Unset: each fault's own default.
struct ExchangeFaultTarget {
  enum class Kind { kUnset, kCommand, kBlock };
  Kind kind = Kind::kUnset;
  int code = 0;  // kCommand
  int nth = 1;
};

// Faults of the data exchange. Each acts once per run, on its target.
struct ExchangeFaults {
  int busyAnswers = 0;                 // the PC's call is answered "busy" this many times
  int naks = 0;                        // the target is refused with NAK this many times
  bool silence = false;                // from the target on, nothing is answered
  std::optional<std::uint16_t> control;   // the target is answered with this control instead of an ACK
  std::optional<std::uint16_t> status;    // flags * 256 + status answered to the target write
  bool headerMismatch = false;         // the header sent for the target read names another item or file
  ExchangeFaultTarget target;
};

struct OutputPaths {
  std::string image;    // the image as received, written when its stream ends
  std::string loader;   // the loader as received
  std::string area;     // both file-area copies after a file-area update
  std::string storage;  // the storage after a file-area update
  std::string memoryContents;   // data exchange: the memory file after every change
  std::string storageContents;  // data exchange: the storage file after every change
};

struct SessionTimings {
  int byteWaitMs = 60000;       // the longest wait for the PC inside a run
  int ackWaitMs = 3000;         // serial: wait for ACK or NAK before sending again
  int sendAttempts = 5;         // serial: tries per packet
  int quietMs = 1000;           // no new image frame for this long ends a stream whose end was not seen
  int finalSumDelayMs = 300;    // serial: the PC purges its input after the stream; answer after that
  int answerWaitMs = 30000;     // data exchange: the PC's answer inside an operation
  int packetRestWaitMs = 10000; // data exchange: the rest of a packet once it has begun
  int idleWaitMs = 3600 * 1000; // data exchange: between operations
};

struct SessionSettings {
  FaultPlan faults;
  ExchangeFaults exchangeFaults;
  OutputPaths outputs;
  SessionTimings timings;
};

}  // namespace calcsim
