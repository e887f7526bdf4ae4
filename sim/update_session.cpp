/*
 * Plays the calculator's side of an update. Serve waits for the PC, and Run then resets the state
 * of a run, shakes hands on serial and enters CommandLoop, which answers requests until an image
 * stream, a file-area commit or a stop ends the run. All input passes through Pull, and commands
 * through ReceivePacket, which checks, orders and acknowledges them. A method that can't go on
 * sets stop_ and returns false or a stop code; StopText later turns stop_ into the logged outcome.
 * The device's mutex is held for whole runs, so sessions sharing a device take turns.
 */
#include "sim/update_session.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "sim/output_file.h"
#include "sim/sim_record_codec.h"

namespace calcsim {

namespace {

// Commands of the update protocol as the calculator sees them.
constexpr std::uint8_t kCmdData = 0x01;
constexpr std::uint8_t kCmdLoader = 0x04;
constexpr std::uint8_t kCmdModeWord = 0x07;
constexpr std::uint8_t kCmdDirect = 0x08;
constexpr std::uint8_t kCmdSpeed = 0x0A;
constexpr std::uint8_t kCmdAreaTable = 0x0B;
constexpr std::uint8_t kCmdFileData = 0x0D;
constexpr std::uint8_t kCmdWrittenMap = 0x0E;
constexpr std::uint8_t kCmdAnswer = 0x81;
constexpr std::uint8_t kCmdDeviceInfo = 0x82;
constexpr std::uint8_t kCmdHeaders = 0x83;
constexpr std::uint8_t kCmdReadArea = 0x86;
constexpr std::uint8_t kCmdResult = 0x89;

// First byte of a raw USB block.
constexpr std::uint8_t kRawImage = 1;
constexpr std::uint8_t kRawCancel = 15;
constexpr std::size_t kRawDataBytes = 4096;

constexpr std::size_t kFileUnitBytes = 16384;
// 32 blocks of 512 bytes are the 16384 bytes of one unit.
constexpr std::uint32_t kFileUnitBlocks = 32;
// Bounds the memory a loader can take, whatever size the PC announces.
constexpr std::size_t kMaxLoaderBytes = 16u << 20;
// Twice kRunLimit, so a burst is still recognised when a few of its bytes are lost at either end.
constexpr int kBurstBytes = 10;
constexpr int kRunLimit = 5;  // more than this many CAN or ENQ in a row mean something

constexpr std::uint32_t kVerdictEqual = 0xFFFFFFFF;
constexpr std::uint32_t kAttributeToWrite = 0x40000000;
constexpr std::uint32_t kAttributeDataWritten = 0x20000000;

// What the kind bits of the mode word ask for after the loader.
enum class Work { kFullImage, kSystemPart, kRest, kFileArea };

// The order of the tests decides when several bits are set: 0x30FF is a full image by 0x1000.
// 0x2107 has only 0x100 of the four and means the system part; 0x20FF has none and falls through
// to the full image, as does the 0 that stands when no mode word came.
Work WorkOfModeWord(std::uint32_t word) {
  if (word & 0x1000) return Work::kFullImage;
  if (word & 0x200) return Work::kFileArea;
  if (word & 0x400) return Work::kRest;
  if (word & 0x100) return Work::kSystemPart;
  return Work::kFullImage;
}

std::vector<std::uint8_t> Be32Bytes(std::uint32_t value) {
  std::vector<std::uint8_t> bytes(4);
  PutBe32(bytes.data(), value);
  return bytes;
}

}  // namespace

UpdateSession::UpdateSession(ByteLink& link, SharedDevice& device, const SessionSettings& settings,
                             EventLog& log, std::atomic<int>& runCounter, std::string cableName)
    : link_(link),
      shared_(device),
      device_(device.device),
      settings_(settings),
      log_(log),
      runCounter_(runCounter),
      cableName_(std::move(cableName)) {}

// Returns once the link is closed or gone. A USB connection carries a single run, a serial line
// one after another.
void UpdateSession::Serve() {
  if (link_.IsUsb()) {
    ServeUsb();
  } else {
    ServeSerial();
  }
}

// An event put back in pending_ comes out first and without waiting. It must be emptied here, or
// the same event would be delivered again and again.
LinkEvent UpdateSession::Pull(int timeoutMs) {
  if (pending_) {
    LinkEvent event = std::move(*pending_);
    pending_.reset();
    return event;
  }
  return link_.Next(timeoutMs);
}

void UpdateSession::ServeUsb() {
  // A presence probe connects and goes without a word: no run, no log. A
  // run begins with the first byte; driver controls before it (the reset
  // of a device being opened) change nothing yet.
  for (;;) {
    LinkEvent first = Pull(3600 * 1000);
    if (first.kind == LinkEvent::Kind::kClosed) return;
    if (first.kind != LinkEvent::Kind::kByte) continue;
    // The byte that starts the run is usually the STX of the first frame, so it is put back for
    // the decoder to see.
    pending_ = std::move(first);
    break;
  }
  {
    // Held until the run is over, so two cables never change the same device at once.
    std::lock_guard<std::mutex> lock(shared_.mutex);
    run_ = ++runCounter_;
    Run();
  }
  // Bytes that still arrive after the run are thrown away until the PC closes. The lock is already
  // released, so another cable can start a run meanwhile.
  Drain();
}

void UpdateSession::ServeSerial() {
  for (;;) {
    // Between runs only the PC's ENQ means anything.
    LinkEvent event = Pull(3600 * 1000);
    if (event.kind == LinkEvent::Kind::kClosed) return;
    // A single ENQ is enough to start; Handshake then asks for a full run of them.
    if (event.kind != LinkEvent::Kind::kByte || event.byte != kEnq) continue;
    std::lock_guard<std::mutex> lock(shared_.mutex);
    run_ = ++runCounter_;
    Run();
    // The ENQs that broke into the last run are already consumed, so the next run starts right
    // away and doesn't wait for another. After other endings, such as a cancel or a timeout, the
    // outer loop waits for a new ENQ.
    while (stop_ == Stop::kHandshake) {
      run_ = ++runCounter_;
      Run();
    }
    if (stop_ == Stop::kClosed || stop_ == Stop::kUnplugged) return;
  }
}

// Everything that belongs to one run is cleared first, because a serial session goes through here
// many times. Whichever way the run goes, it logs one "ended:" line.
void UpdateSession::Run() {
  stop_ = Stop::kNone;
  stopDetail_.clear();
  decoder_.Reset();
  txSequence_ = rxSequence_ = 0;
  canRun_ = enqRun_ = 0;
  naksLeft_ = FaultsOn() ? settings_.faults.nakFrames : 0;
  haveModeWord_ = false;
  modeWord_ = 0;
  image_.clear();
  imageSum_ = 0;
  fileUnitsWritten_ = 0;
  framesFromPc_ = 0;
  Say("started on " + cableName_);
  if (FaultsOn() && settings_.faults.noAnswer) {
    Say("not answering (fault)");
    // Keeps reading so that the PC meets silence and not a closed line, until the PC itself gives
    // up.
    Drain();
    stop_ = Stop::kClosed;
    Say("ended: " + StopText());
    return;
  }
  // A hang-up before any frame happens here on USB; on serial it waits until the PC has sent its
  // ENQs, inside Handshake.
  if (link_.IsUsb() && FaultsOn() && settings_.faults.hangUpAfterFrames == 0) {
    HangUp("at the start of the run");
    Say("ended: " + StopText());
    return;
  }
  if (!link_.IsUsb() && !Handshake()) {
    Say("ended: handshake failed, " + StopText());
    return;
  }
  Say("ended: " + CommandLoop());
}

void UpdateSession::Drain() {
  for (;;) {
    const LinkEvent event = Pull(3600 * 1000);
    if (event.kind == LinkEvent::Kind::kClosed) return;
  }
}

bool UpdateSession::Handshake() {
  // Answer the PC's ENQ with a run of ENQs; the PC answers with its own run,
  // and a run of DLEs from here completes the connection.
  const std::vector<std::uint8_t> enqs(kBurstBytes, kEnq);
  if (!link_.Write(enqs)) {
    stop_ = Stop::kClosed;
    return false;
  }
  int run = 0;
  for (;;) {
    const LinkEvent event = Pull(settings_.timings.byteWaitMs);
    if (event.kind == LinkEvent::Kind::kClosed) {
      stop_ = Stop::kClosed;
      return false;
    }
    if (event.kind == LinkEvent::Kind::kTimeout) {
      stop_ = Stop::kTimeout;
      return false;
    }
    if (event.kind != LinkEvent::Kind::kByte) continue;
    // Any other byte starts the count again, so line noise spread among ENQs doesn't complete the
    // handshake.
    run = event.byte == kEnq ? run + 1 : 0;
    if (run > kRunLimit) break;
  }
  if (FaultsOn() && settings_.faults.hangUpAfterFrames == 0) {
    HangUp("in the handshake");
    return false;
  }
  const std::vector<std::uint8_t> dles(kBurstBytes, kDle);
  if (!link_.Write(dles)) {
    stop_ = Stop::kClosed;
    return false;
  }
  // Six ENQs end the loop above, so four of a burst of ten are still to come. ReceivePacket counts
  // those from zero, and they stay under the limit that would restart the run.
  enqRun_ = 0;
  Say("connected");
  return true;
}

// Counts raw bytes, before unescaping. A 0x18 in frame data travels as DLE 0x38 and so never adds
// to a cancel. ENQs count only on serial, where they mean a new handshake.
void UpdateSession::CountControlByte(std::uint8_t raw) {
  canRun_ = raw == kCan ? canRun_ + 1 : 0;
  if (!link_.IsUsb()) enqRun_ = raw == kEnq ? enqRun_ + 1 : 0;
}

// Returns the next frame that passes all checks, with its data unescaped. A quietMs of zero or
// more lets silence between frames return kQuiet; with a negative one, silence for byteWaitMs ends
// the run. Once a frame has begun, byteWaitMs applies in both cases. Bad frames are dealt with
// here and the wait goes on, so callers see good packets, a quiet line or a stop.
UpdateSession::Rx UpdateSession::ReceivePacket(Packet& out, int quietMs) {
  decoder_.Reset();
  for (;;) {
    const bool inFrame = decoder_.InFrame();
    const bool quietCounts = !inFrame && quietMs >= 0;
    const LinkEvent event = Pull(quietCounts ? quietMs : settings_.timings.byteWaitMs);
    switch (event.kind) {
      case LinkEvent::Kind::kClosed:
        stop_ = Stop::kClosed;
        return Rx::kStopped;
      case LinkEvent::Kind::kTimeout:
        if (quietCounts) return Rx::kQuiet;
        stop_ = Stop::kTimeout;
        return Rx::kStopped;
      case LinkEvent::Kind::kControl:
        if (event.controlCode == kControlAbort) {
          stop_ = Stop::kAborted;
          return Rx::kStopped;
        }
        // A link reset drops whatever part of a frame had arrived.
        if (event.controlCode == kControlLinkReset) decoder_.Reset();
        continue;
      case LinkEvent::Kind::kByte:
        break;
    }
    // Done before the decoder sees the byte, so a cancel also works in the middle of a frame.
    CountControlByte(event.byte);
    if (canRun_ > kRunLimit) {
      stop_ = Stop::kCancelled;
      return Rx::kStopped;
    }
    if (enqRun_ > kRunLimit) {
      stop_ = Stop::kHandshake;
      return Rx::kStopped;
    }
    if (decoder_.Push(event.byte) != DecodeStep::kFrame) continue;

    const DecodedFrame& frame = decoder_.Frame();
    const bool sumOk = frame.SumOk();
    const bool lengthOk = HostCommandLengthOk(frame.command, frame.length);
    const bool inOrder = frame.sequence == rxSequence_;
    // The cast wraps the number below zero: when 0 is due, a repetition carries 255. A wrong sum
    // rules it out, since the sequence byte itself may be damaged.
    const bool repetition = sumOk && frame.sequence == static_cast<std::uint8_t>(rxSequence_ - 1);
    const bool good = sumOk && lengthOk && inOrder;
    std::string fault;
    // The first failed check gives the reason. With a wrong sum the length and sequence can't be
    // relied on, so they aren't reported.
    if (!sumOk) {
      fault = "wrong frame sum";
    } else if (!lengthOk) {
      fault = "length " + std::to_string(frame.length) + " not allowed for command " + Hex(frame.command, 2);
    } else if (!inOrder) {
      fault = "sequence " + std::to_string(frame.sequence) + " where " + std::to_string(rxSequence_) + " was due";
    }
    if (!link_.IsUsb()) {
      // Refuses good frames as well. The expected number doesn't move, so the PC's resend is taken
      // normally once the count is used up.
      if (naksLeft_ > 0) {
        --naksLeft_;
        const std::uint8_t nak = kNak;
        link_.Write(std::span<const std::uint8_t>(&nak, 1));
        Say("frame " + Hex(frame.command, 2) + " refused with NAK (fault)");
        continue;
      }
      if (!good) {
        // A repetition means the PC missed the ACK: acknowledge it again
        // without taking its data twice.
        const std::uint8_t reply = repetition ? kAck : kNak;
        link_.Write(std::span<const std::uint8_t>(&reply, 1));
        if (!repetition) Say("frame refused with NAK: " + fault);
        continue;
      }
      // The frame is acknowledged before its command is carried out, so an ACK says that it
      // arrived whole and not that the request succeeded.
      const std::uint8_t ack = kAck;
      if (!link_.Write(std::span<const std::uint8_t>(&ack, 1))) {
        stop_ = Stop::kClosed;
        return Rx::kStopped;
      }
    } else if (!good) {
      Say("frame ignored: " + fault);
      continue;
    }
    ++rxSequence_;
    // Comes after the ACK, so on serial the PC sees its frame accepted and then loses the line
    // before any answer.
    if (HungUpAfterFrame()) return Rx::kStopped;
    out.command = frame.command;
    out.data = frame.data;
    return Rx::kPacket;
  }
}

UpdateSession::Reply UpdateSession::WaitAckNak() {
  // The deadline is fixed once, so stray bytes can't stretch the wait; each pass pulls only for
  // the time left.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(settings_.timings.ackWaitMs);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left < 0) return Reply::kTimeout;
    const LinkEvent event = Pull(static_cast<int>(left));
    switch (event.kind) {
      case LinkEvent::Kind::kClosed:
        stop_ = Stop::kClosed;
        return Reply::kStopped;
      case LinkEvent::Kind::kTimeout:
        return Reply::kTimeout;
      case LinkEvent::Kind::kControl:
        continue;
      case LinkEvent::Kind::kByte:
        break;
    }
    // Uses the same counters as ReceivePacket, so a burst that begins in one and goes on in the
    // other still adds up.
    CountControlByte(event.byte);
    if (canRun_ > kRunLimit) {
      stop_ = Stop::kCancelled;
      return Reply::kStopped;
    }
    if (enqRun_ > kRunLimit) {
      stop_ = Stop::kHandshake;
      return Reply::kStopped;
    }
    if (event.byte == kAck) return Reply::kAck;
    if (event.byte == kNak) return Reply::kNak;
  }
}

// On serial a packet is sent again until the PC acknowledges it, and the number moves on only
// then, so every resend carries the same one. USB has no acknowledgement, and the number advances
// as soon as the frame is written.
bool UpdateSession::SendPacket(std::uint8_t command, std::span<const std::uint8_t> data, bool breakSumOnce) {
  const std::vector<std::uint8_t> frame = EncodeFrame(txSequence_, command, data);
  std::vector<std::uint8_t> broken;
  if (breakSumOnce) {
    broken = EncodeFrameWithSum(txSequence_, command, data,
                                static_cast<std::uint16_t>(FrameSum16(txSequence_, command, data) + 1));
    Say("frame " + Hex(command, 2) + " sent with a wrong sum (fault)");
  }
  if (link_.IsUsb()) {
    if (!link_.Write(breakSumOnce ? broken : frame)) {
      stop_ = Stop::kClosed;
      return false;
    }
    ++txSequence_;
    return true;
  }
  for (int attempt = 0; attempt < settings_.timings.sendAttempts; ++attempt) {
    // Only the first attempt carries the wrong sum. The PC's NAK, or its silence, then brings the
    // good frame.
    if (!link_.Write(attempt == 0 && breakSumOnce ? broken : frame)) {
      stop_ = Stop::kClosed;
      return false;
    }
    switch (WaitAckNak()) {
      case Reply::kAck:
        ++txSequence_;
        return true;
      case Reply::kNak:
      case Reply::kTimeout:
        continue;
      case Reply::kStopped:
        return false;
    }
  }
  stop_ = Stop::kProtocol;
  stopDetail_ = "packet " + Hex(command, 2) + " not acknowledged";
  return false;
}

bool UpdateSession::SendResult(std::uint32_t value) { return SendPacket(kCmdResult, Be32Bytes(value)); }

// Cuts the data into packets of at most 512 bytes and ends with an empty one, so 1000 bytes go out
// as 512, 488 and 0. Empty data sends just the end mark.
bool UpdateSession::SendBlock(std::span<const std::uint8_t> data) {
  for (std::size_t offset = 0; offset < data.size(); offset += kMaxFrameData) {
    if (!SendPacket(kCmdAnswer, data.subspan(offset, std::min(kMaxFrameData, data.size() - offset)))) return false;
  }
  return SendPacket(kCmdAnswer, {});
}

// Collects data packets until an empty one. False means that the run has stopped; too much data is
// a success with overflowed set, and the caller must check it.
bool UpdateSession::ReceiveBlock(std::vector<std::uint8_t>& out, std::size_t limit, bool& overflowed) {
  overflowed = false;
  for (;;) {
    Packet packet;
    if (ReceivePacket(packet) != Rx::kPacket) return false;
    if (packet.command != kCmdData) {
      stop_ = Stop::kProtocol;
      stopDetail_ = "command " + Hex(packet.command, 2) + " inside a block";
      return false;
    }
    if (packet.data.empty()) return true;
    if (overflowed || out.size() + packet.data.size() > limit) {
      // Reads on to the end mark although the rest is discarded, so the PC can finish sending and
      // gets its refusal where it expects an answer.
      overflowed = true;
      continue;
    }
    out.insert(out.end(), packet.data.begin(), packet.data.end());
  }
}

std::string UpdateSession::CommandLoop() {
  for (;;) {
    Packet packet;
    if (ReceivePacket(packet) != Rx::kPacket) return StopText();
    // The length rule has already ensured four bytes for each command that uses this value; the
    // others get 0.
    const std::uint32_t argument = packet.data.size() == 4 ? GetBe32(packet.data.data()) : 0;
    switch (packet.command) {
      case kCmdDeviceInfo:
        if (!AnswerDeviceInfo()) return StopText();
        break;
      case kCmdHeaders:
        if (!AnswerHeaders()) return StopText();
        break;
      case kCmdSpeed:
        Say("speed code " + Hex(argument, 8));
        break;
      case kCmdModeWord:
        haveModeWord_ = true;
        modeWord_ = argument;
        Say("mode word " + Hex(argument, 8));
        break;
      case kCmdDirect:
        Say("direct write, flag " + std::to_string(argument));
        return StreamImage(true);
      case kCmdLoader: {
        bool accepted = false;
        if (!TakeLoader(packet, accepted)) return StopText();
        // After a refusal the loop goes on, so the PC can announce a loader again in the same run.
        if (!accepted) break;
        switch (WorkOfModeWord(modeWord_)) {
          case Work::kFullImage: return StreamImage(true);
          case Work::kSystemPart:
          case Work::kRest: return StreamImage(false);
          case Work::kFileArea:
            // No stream follows here. The PC goes on with area, file data and map commands, which
            // this same loop serves until the map is committed.
            Say("file-area update begins");
            break;
        }
        break;
      }
      case kCmdReadArea:
        if (!AnswerAreaCopy(argument)) return StopText();
        break;
      case kCmdAreaTable:
        if (!TakeAreaTable(argument)) return StopText();
        break;
      case kCmdFileData:
        if (!TakeFileData(argument)) return StopText();
        break;
      case kCmdWrittenMap: {
        bool committed = false;
        if (!TakeWrittenMap(argument, committed)) return StopText();
        if (committed) return "file area written, " + std::to_string(fileUnitsWritten_) + " units of file data";
        break;
      }
      default:
        Say("command " + Hex(packet.command, 2) + " not expected here, ignored");
        break;
    }
  }
}

bool UpdateSession::AnswerDeviceInfo() {
  if (FaultsOn() && settings_.faults.cansBeforeDeviceInfo > 0) {
    const std::vector<std::uint8_t> cans(static_cast<std::size_t>(settings_.faults.cansBeforeDeviceInfo), kCan);
    Say(std::to_string(cans.size()) + " CAN bytes sent (fault)");
    if (!link_.Write(cans)) {
      stop_ = Stop::kClosed;
      return false;
    }
  }
  if (FaultsOn() && settings_.faults.brokenFramesBeforeDeviceInfo > 0) {
    // Each is an STX and a sequence byte, cut short by the next STX.
    const std::vector<std::uint8_t> frame = EncodeFrame(txSequence_, kCmdAnswer, device_.deviceInfo);
    // The sequence byte may take two bytes on the line: number 0 gives 02 00, number 1 gives 02 10
    // 21. Cutting after the DLE would make the next STX part of an escape pair instead of a new
    // start.
    const std::size_t prefix = frame[1] == kDle ? 3 : 2;
    Say(std::to_string(settings_.faults.brokenFramesBeforeDeviceInfo) + " broken frames sent (fault)");
    for (int i = 0; i < settings_.faults.brokenFramesBeforeDeviceInfo; ++i) {
      if (!link_.Write(std::span<const std::uint8_t>(frame.data(), prefix))) {
        stop_ = Stop::kClosed;
        return false;
      }
    }
  }
  Say("device information sent: flags " + Hex(device_.deviceInfo[0], 2) + ", batch of " +
      std::to_string(device_.deviceInfo[1]) + " blocks");
  // On serial the wrong sum costs one more attempt; on USB the broken frame is the only one sent.
  return SendPacket(kCmdAnswer, device_.deviceInfo, FaultsOn() && settings_.faults.badSumOnDeviceInfo);
}

bool UpdateSession::AnswerHeaders() {
  Say("headers sent");
  return SendPacket(kCmdAnswer, device_.headerA) && SendPacket(kCmdAnswer, device_.headerB) &&
         SendPacket(kCmdAnswer, {});
}

// Returns false only when the run has stopped. A loader of the wrong size is answered with 0 and
// leaves accepted false, and the run goes on. The reads are in bounds because the length rule lets
// this command through with exactly 12 bytes.
bool UpdateSession::TakeLoader(const Packet& announcement, bool& accepted) {
  const std::uint32_t size = GetBe32(announcement.data.data());
  const std::uint32_t address = GetBe32(announcement.data.data() + 4);
  Say("loader announced: " + std::to_string(size) + " bytes at " + Hex(address, 8));
  std::vector<std::uint8_t> loader;
  bool overflowed = false;
  // The limit is the announced size, so one byte too many already overflows, and a size above 16
  // MiB can't be met at all.
  if (!ReceiveBlock(loader, std::min<std::size_t>(size, kMaxLoaderBytes), overflowed)) return false;
  accepted = !overflowed && loader.size() == size;
  // Kept before the answer, so that whoever sees the answer finds the copy.
  if (accepted) SaveOutput(settings_.outputs.loader, loader, "loader");
  if (!SendResult(accepted ? 1 : 0)) return false;
  if (!accepted) {
    Say("loader refused: " + std::string(overflowed ? "more" : std::to_string(loader.size())) +
        " bytes arrived for " + std::to_string(size) + " announced");
    return true;
  }
  // Both sides count afresh once the loader runs.
  txSequence_ = rxSequence_ = 0;
  Say("loader " + std::to_string(loader.size()) + " bytes received");
  return true;
}

std::string UpdateSession::StreamImage(bool batchCheck) {
  Say(std::string("image stream begins, ") + (batchCheck ? "first batch answered" : "no batch answer"));
  image_.clear();
  imageSum_ = 0;
  return link_.IsUsb() ? StreamUsb(batchCheck) : StreamSerial(batchCheck);
}

// Adds bytes to the copy and to the running sum. False means that the fault has cut the link and
// stop_ is set, so the caller must end the run.
bool UpdateSession::ImageArrived(std::span<const std::uint8_t> bytes) {
  image_.insert(image_.end(), bytes.begin(), bytes.end());
  for (std::uint8_t b : bytes) imageSum_ += b;
  const long long unplugAt = settings_.faults.unplugAfterImageBytes;
  // Tested after whole pieces, so the link goes at or beyond the mark: with 5000 on USB it goes
  // after 8192 bytes. A negative mark turns the fault off.
  if (FaultsOn() && unplugAt >= 0 && static_cast<long long>(image_.size()) >= unplugAt) {
    Say("unplugged after " + std::to_string(image_.size()) + " image bytes (fault)");
    link_.Unplug();
    stop_ = Stop::kUnplugged;
    return false;
  }
  return true;
}

// Raw USB image blocks count here along with command frames, so one fault setting can cut the link
// in either phase.
bool UpdateSession::HungUpAfterFrame() {
  ++framesFromPc_;
  if (!FaultsOn() || settings_.faults.hangUpAfterFrames != framesFromPc_) return false;
  HangUp("after frame " + std::to_string(framesFromPc_));
  return true;
}

void UpdateSession::HangUp(const std::string& when) {
  Say("hung up " + when + " (fault)");
  link_.Unplug();
  stop_ = Stop::kUnplugged;
}

// Reads raw blocks, a command byte and 4096 unescaped data bytes each, until the PC resets the
// link. Only the first batch is answered, either when it is full or when the PC falls silent
// before that.
std::string UpdateSession::StreamUsb(bool batchCheck) {
  // Turns 512-byte blocks into raw blocks: 64 gives a batch of 8.
  const int perBatch = device_.deviceInfo[1] / (kRawDataBytes / kBlockBytes);
  const std::uint32_t batchResult = FaultsOn() && settings_.faults.failFirstBatch ? 1 : 0;
  int inBatch = 0;
  // Without a batch check the answer counts as already given, which switches off both the quiet
  // wait and the answer after a full batch.
  bool answered = !batchCheck;
  std::vector<std::uint8_t> block(kRawDataBytes);
  auto answer = [&]() {
    answered = true;
    Say("first batch answered with " + std::to_string(batchResult) + (batchResult ? " (fault)" : ""));
    return SendResult(batchResult);
  };
  for (;;) {
    // A first batch shorter than a whole one has no visible end: the PC
    // falls silent and waits for the answer.
    const bool quietCounts = !answered && inBatch > 0;
    const LinkEvent event = Pull(quietCounts ? settings_.timings.quietMs : settings_.timings.byteWaitMs);
    switch (event.kind) {
      case LinkEvent::Kind::kClosed:
        stop_ = Stop::kClosed;
        return StopText();
      case LinkEvent::Kind::kTimeout:
        if (!quietCounts) {
          stop_ = Stop::kTimeout;
          return StopText();
        }
        if (!answer()) return StopText();
        // Goes on reading: for a short image the next event is normally the link reset that
        // finishes it.
        continue;
      case LinkEvent::Kind::kControl:
        if (event.controlCode == kControlAbort) {
          stop_ = Stop::kAborted;
          return StopText();
        }
        // The PC resets the link once the last block is out.
        if (event.controlCode == kControlLinkReset) return FinishImage();
        continue;
      case LinkEvent::Kind::kByte:
        break;
    }
    // Checked only where a block begins, so a data byte of 15 inside a block is plain image
    // content.
    if (event.byte == kRawCancel) {
      stop_ = Stop::kCancelled;
      return StopText();
    }
    if (event.byte != kRawImage) {
      stop_ = Stop::kProtocol;
      stopDetail_ = "raw block with command " + Hex(event.byte, 2);
      return StopText();
    }
    for (std::size_t i = 0; i < kRawDataBytes; ++i) {
      const LinkEvent data = Pull(settings_.timings.byteWaitMs);
      if (data.kind == LinkEvent::Kind::kByte) {
        block[i] = data.byte;
        continue;
      }
      if (data.kind == LinkEvent::Kind::kClosed) {
        stop_ = Stop::kClosed;
      } else if (data.kind == LinkEvent::Kind::kTimeout) {
        stop_ = Stop::kTimeout;
      } else if (data.controlCode == kControlAbort) {
        stop_ = Stop::kAborted;
      } else {
        // A reset in the middle of a block means that image bytes are missing, so it ends the run
        // here and doesn't finish the image.
        stop_ = Stop::kProtocol;
        stopDetail_ = "control " + Hex(data.controlCode, 6) + " inside a raw block";
      }
      return StopText();
    }
    if (!ImageArrived(block) || HungUpAfterFrame()) return StopText();
    if (++inBatch == perBatch) {
      inBatch = 0;
      if (!answered && !answer()) return StopText();
    }
  }
}

// Each batch is a row of data packets closed by an empty one. The stream ends with a batch that
// falls short, or with silence after a whole one when the image fills its batches exactly.
std::string UpdateSession::StreamSerial(bool batchCheck) {
  const int perBatch = device_.deviceInfo[1];
  const std::uint32_t batchResult = FaultsOn() && settings_.faults.failFirstBatch ? 1 : 0;
  int inBatch = 0;
  int batches = 0;
  std::size_t lastLength = 0;
  for (;;) {
    // After a whole batch the stream may be over: the PC says nothing more.
    const bool mayBeOver = batches > 0 && inBatch == 0;
    Packet packet;
    // With -1 silence is never an end: in the middle of a batch it runs into the byte timeout and
    // stops the run.
    const Rx rx = ReceivePacket(packet, mayBeOver ? settings_.timings.quietMs : -1);
    if (rx == Rx::kQuiet) return FinishImage();
    if (rx == Rx::kStopped) return StopText();
    if (packet.command != kCmdData) {
      Say("command " + Hex(packet.command, 2) + " inside the image stream ignored");
      continue;
    }
    if (!packet.data.empty()) {
      if (!ImageArrived(packet.data)) return StopText();
      ++inBatch;
      lastLength = packet.data.size();
      continue;
    }
    ++batches;
    // Short means too few packets or a last packet under 512 bytes. With batches of two, 1543
    // bytes arrive as 512 and 512, then 512 and 7, and the 7 ends the stream. Worked out before
    // inBatch is cleared, which it depends on.
    const bool shortBatch = inBatch < perBatch || lastLength < kMaxFrameData;
    inBatch = 0;
    // Comes before the end is handled, because an image shorter than one batch gets its batch
    // answer first and the final sum after it.
    if (batches == 1 && batchCheck) {
      Say("first batch answered with " + std::to_string(batchResult) + (batchResult ? " (fault)" : ""));
      if (!SendResult(batchResult)) return StopText();
    }
    if (shortBatch) return FinishImage();
  }
}

std::string UpdateSession::FinishImage() {
  std::size_t size = image_.size();
  if (link_.IsUsb()) {
    // The last raw block is padded with zeros that cannot be told from the
    // image's own; the padding is shorter than a block. When the stream
    // opens with an OS header whose total size falls inside that padding,
    // the header knows better where the image ends.
    std::size_t dropped = 0;
    // Drops at most 4095 zeros, since padding never fills a whole block. Zeros beyond that must
    // belong to the image.
    while (size > 0 && image_[size - 1] == 0 && dropped + 1 < kRawDataBytes) {
      --size;
      ++dropped;
    }
    if (image_.size() >= kBlockBytes) {
      HeaderBlock header;
      std::copy_n(image_.begin(), kBlockBytes, header.begin());
      // Multiplied in 64 bits, because a large block count from arbitrary image bytes would wrap
      // in 32 and could look plausible.
      const std::uint64_t declared = std::uint64_t{GetBe32(header.data() + kHeaderTotalBlocks)} * kBlockBytes;
      // The header can only move the end within the zeros just trimmed. If 8192 bytes arrived and
      // 4820 remain, a declared 5120 is taken; 4608 would cut real bytes and 9216 was never
      // received, so for both the trimmed size stands.
      if (HeaderAValid(header) && declared >= size && declared <= image_.size()) size = declared;
    }
  }
  Say("image " + std::to_string(size) + " bytes arrived, byte sum " + Hex(imageSum_, 8));
  // Saved before the sum goes out, so the copy is complete by the time the PC sees the result. The
  // sum covers the dropped zeros too, which doesn't change it.
  SaveOutput(settings_.outputs.image, std::span<const std::uint8_t>(image_.data(), size), "image");
  if (!link_.IsUsb()) std::this_thread::sleep_for(std::chrono::milliseconds(settings_.timings.finalSumDelayMs));
  std::uint32_t reported = imageSum_;
  if (FaultsOn() && settings_.faults.wrongFinalSum) {
    reported += 1;
    Say("byte sum reported as " + Hex(reported, 8) + " (fault)");
  }
  if (!SendResult(reported)) return StopText();
  for (;;) {
    Packet verdict;
    // A PC that leaves without a verdict gets an outcome of its own, although the image itself has
    // arrived and been kept.
    if (ReceivePacket(verdict) != Rx::kPacket) return "no verdict from the PC: " + StopText();
    if (verdict.command != kCmdResult) {
      Say("command " + Hex(verdict.command, 2) + " while waiting for the verdict, ignored");
      continue;
    }
    const std::uint32_t value = GetBe32(verdict.data.data());
    if (value == kVerdictEqual) return "image accepted";
    return "image refused, verdict " + Hex(value, 8);
  }
}

bool UpdateSession::AnswerAreaCopy(std::uint32_t index) {
  if (index > 1) {
    Say("file-area copy " + std::to_string(index) + " asked for, there is none");
    // The PC still gets a complete, empty block and can go on; the run doesn't end over a missing
    // copy.
    return SendBlock({});
  }
  Say("file-area copy " + std::to_string(index) + " sent");
  return SendBlock(device_.areaCopies[index]);
}

// Takes the whole block before judging it, so a refusal also reaches the PC as a result after its
// end mark. The table only replaces the stored copy here; TakeWrittenMap makes it the valid one.
bool UpdateSession::TakeAreaTable(std::uint32_t index) {
  std::vector<std::uint8_t> table;
  bool overflowed = false;
  if (!ReceiveBlock(table, kAreaBytes, overflowed)) return false;
  const bool ok = !overflowed && table.size() == kAreaBytes && index <= 1;
  if (ok) {
    device_.areaCopies[index] = std::move(table);
    Say("new file-area table written into copy " + std::to_string(index));
  } else {
    Say("file-area table refused: copy " + std::to_string(index) + ", " +
        (overflowed ? std::string("too many") : std::to_string(table.size())) + " bytes");
  }
  return SendResult(ok ? 1 : 0);
}

bool UpdateSession::TakeFileData(std::uint32_t startBlock) {
  std::vector<std::uint8_t> unit;
  bool overflowed = false;
  if (!ReceiveBlock(unit, kFileUnitBytes, overflowed)) return false;
  // Added in 64 bits, so a start block near 0xFFFFFFFF can't wrap to a small end and pass the
  // limit.
  const std::uint64_t endBlock = std::uint64_t{startBlock} + kFileUnitBlocks;
  const bool ok = !overflowed && unit.size() == kFileUnitBytes && endBlock <= device_.StorageLimitBlocks();
  if (ok) {
    const std::size_t offset = std::size_t{startBlock} * kBlockBytes;
    // Storage grows only as far as it is written, and gaps read as 0xFF. A unit at block 64 starts
    // at byte 32768 and needs 49152 bytes.
    if (device_.storage.size() < offset + kFileUnitBytes) device_.storage.resize(offset + kFileUnitBytes, 0xFF);
    std::copy(unit.begin(), unit.end(), device_.storage.begin() + static_cast<std::ptrdiff_t>(offset));
    ++fileUnitsWritten_;
    Say("file data written at block " + std::to_string(startBlock));
  } else {
    Say("file data refused at block " + std::to_string(startBlock));
  }
  return SendResult(ok ? 1 : 0);
}

// Commits a file-area update. usedIndex names the copy that was valid until now, so the new table
// must already be in the other one. Nothing in the device changes unless the map and that table
// have their full sizes.
bool UpdateSession::TakeWrittenMap(std::uint32_t usedIndex, bool& committed) {
  std::vector<std::uint8_t> map;
  bool overflowed = false;
  committed = false;
  if (!ReceiveBlock(map, kWrittenMapBytes, overflowed)) return false;
  // The index is checked before the next line uses it: with 2 or more, 1 - usedIndex would wrap
  // and reach outside the two copies.
  const bool ok = !overflowed && map.size() == kWrittenMapBytes && usedIndex <= 1 &&
                  device_.areaCopies[1 - usedIndex].size() == kAreaBytes;
  if (!ok) {
    Say("written-slot map refused");
    return SendResult(0);
  }
  // The new table becomes the valid copy, its written slots lose their
  // "to be written" marks, and the copy it replaces stops being valid.
  std::vector<std::uint8_t>& fresh = device_.areaCopies[1 - usedIndex];
  int slots = 0;
  for (std::size_t slot = 0; slot < kAreaSlots; ++slot) {
    // 0xFF marks a slot as written; the other slots keep their attributes unchanged.
    if (map[slot] != 0xFF) continue;
    std::uint8_t* attributes = fresh.data() + slot * kAreaEntryBytes + 56;
    PutBe32(attributes, GetBe32(attributes) & ~(kAttributeToWrite | kAttributeDataWritten));
    ++slots;
  }
  MarkAreaValid(fresh);
  // The old copy may be absent or incomplete, and then there is nothing to mark.
  if (device_.areaCopies[usedIndex].size() == kAreaBytes) MarkAreaInvalid(device_.areaCopies[usedIndex]);
  Say("file area committed to copy " + std::to_string(1 - usedIndex) + ", " + std::to_string(slots) +
      " slots written");
  if (!settings_.outputs.area.empty()) {
    std::vector<std::uint8_t> both;
    for (const auto& copy : device_.areaCopies) {
      if (copy.size() == kAreaBytes) {
        both.insert(both.end(), copy.begin(), copy.end());
      } else {
        // A missing copy is filled with 0xFF, so the second always starts at the same offset in
        // the saved file.
        both.insert(both.end(), kAreaBytes, 0xFF);
      }
    }
    SaveOutput(settings_.outputs.area, both, "file area");
  }
  SaveOutput(settings_.outputs.storage, device_.storage, "storage");
  // Makes CommandLoop end the run as written, provided the answer below gets through; otherwise
  // the stop reason is reported.
  committed = true;
  return SendResult(1);
}

// Gives the reason for the last stop in words. The tests look for these texts in the log, so a
// changed wording has to be changed there as well.
std::string UpdateSession::StopText() const {
  const int seconds = settings_.timings.byteWaitMs / 1000;
  switch (stop_) {
    case Stop::kNone: return "stopped";
    case Stop::kClosed: return link_.IsUsb() ? "unplugged by the PC" : "the line closed";
    case Stop::kTimeout: return "nothing from the PC for " + std::to_string(seconds) + " s";
    case Stop::kCancelled: return "cancelled by the PC";
    case Stop::kAborted: return "aborted by the PC";
    case Stop::kHandshake: return "the PC started again";
    case Stop::kUnplugged: return "unplugged (fault)";
    case Stop::kProtocol: return "protocol error: " + stopDetail_;
  }
  return "stopped";
}

// The run number in front tells apart the lines of runs that share one log.
void UpdateSession::Say(const std::string& text) { log_.Line("run " + std::to_string(run_) + ": " + text); }

// An empty path means that no copy is wanted. A failed write is logged and nothing more, so the
// PC's update isn't affected by trouble with the file.
void UpdateSession::SaveOutput(const std::string& path, std::span<const std::uint8_t> bytes, const std::string& what) {
  if (path.empty()) return;
  std::string error;
  if (!WriteFileWhole(path, bytes, error)) Say("cannot keep the " + what + ": " + error);
}

// With faultRuns 0 faults apply to every run, with 1 only to run 1, so a later attempt can
// succeed. The number comes from the counter passed in and not from this session alone.
bool UpdateSession::FaultsOn() const {
  return settings_.faults.faultRuns == 0 || run_ <= settings_.faults.faultRuns;
}

}  // namespace calcsim
