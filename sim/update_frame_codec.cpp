/*
 * Turns packets into escaped frames and a raw byte stream back into packets. Encoding sums the
 * plain bytes first and escapes everything after the STX, so a bare control byte on the line is
 * never frame content. Decoding goes the other way: Push sorts out escapes and control bytes, and
 * TakeDataByte moves through the fields with the plain ones. A frame with a wrong sum is still
 * handed out, and the caller must compare the sums and apply the length rule.
 */
#include "sim/update_frame_codec.h"

namespace calcsim {

bool IsEscapedByte(std::uint8_t byte) {
  switch (byte) {
    case 0x01: case 0x02: case 0x04: case 0x05: case 0x06: case 0x10: case 0x15: case 0x18:
      return true;
    default:
      return false;
  }
}

std::uint16_t FrameSum16(std::uint8_t sequence, std::uint8_t command,
                         std::span<const std::uint8_t> data) {
  // Adds up in 32 bits and cuts to 16 at the end. A frame with sequence 1, command 0x82 and no
  // data gives 0x0083; 512 data bytes add 0x00 and 0x02 for the length.
  std::uint32_t sum = sequence + command + (data.size() & 0xFF) + ((data.size() >> 8) & 0xFF);
  for (std::uint8_t b : data) sum += b;
  return static_cast<std::uint16_t>(sum);
}

namespace {

void PutEscaped(std::vector<std::uint8_t>& out, std::uint8_t byte) {
  if (IsEscapedByte(byte)) {
    out.push_back(kDle);
    // The shifted values run from 0x21 to 0x38 and none is itself a control byte, so 0x10 becomes
    // 0x10 0x30.
    out.push_back(static_cast<std::uint8_t>(byte + 0x20));
  } else {
    out.push_back(byte);
  }
}

}  // namespace

std::vector<std::uint8_t> EncodeFrameWithSum(std::uint8_t sequence, std::uint8_t command,
                                             std::span<const std::uint8_t> data,
                                             std::uint16_t sum) {
  std::vector<std::uint8_t> out;
  out.reserve(8 + data.size() * 2);
  out.push_back(kStx);
  PutEscaped(out, sequence);
  PutEscaped(out, command);
  PutEscaped(out, static_cast<std::uint8_t>(data.size() & 0xFF));
  PutEscaped(out, static_cast<std::uint8_t>((data.size() >> 8) & 0xFF));
  for (std::uint8_t b : data) PutEscaped(out, b);
  PutEscaped(out, static_cast<std::uint8_t>(sum & 0xFF));
  PutEscaped(out, static_cast<std::uint8_t>(sum >> 8));
  return out;
}

std::vector<std::uint8_t> EncodeFrame(std::uint8_t sequence, std::uint8_t command,
                                      std::span<const std::uint8_t> data) {
  return EncodeFrameWithSum(sequence, command, data, FrameSum16(sequence, command, data));
}

bool HostCommandLengthOk(std::uint8_t command, std::size_t length) {
  switch (command) {
    case 0x01: return length <= kMaxFrameData;
    case 0x04: return length == 12;
    case 0x07: case 0x08: case 0x0A: case 0x0B: case 0x0D: case 0x0E: case 0x86: case 0x89:
      return length == 4;
    case 0x82: case 0x83: return length == 0;
    // A command not listed counts as a wrong length, which is how unknown commands are turned
    // away.
    default: return false;
  }
}

void FrameDecoder::Reset() {
  state_ = State::kIdle;
  escapePending_ = false;
}

void FrameDecoder::StartFrame() {
  state_ = State::kSequence;
  escapePending_ = false;
  sum_ = 0;
  frame_ = DecodedFrame{};
}

DecodeStep FrameDecoder::Push(std::uint8_t raw) {
  if (state_ == State::kIdle) {
    // Outside a frame bytes are taken raw: a DLE burst before a frame must
    // not swallow its STX.
    if (raw == kStx) {
      StartFrame();
      return DecodeStep::kNothing;
    }
    return DecodeStep::kOutside;
  }
  // Comes before the other checks, so the byte after a DLE is never read as a control byte: 0x10
  // 0x30 gives 0x10, and DLE STX is dropped without opening a new frame.
  if (escapePending_) {
    escapePending_ = false;
    if (raw < 0x20) return DecodeStep::kNothing;  // a pair that stands for no byte
    return TakeDataByte(static_cast<std::uint8_t>(raw - 0x20));
  }
  if (raw == kDle) {
    escapePending_ = true;
    return DecodeStep::kNothing;
  }
  if (raw == kStx) {
    StartFrame();
    return DecodeStep::kBroken;
  }
  // The partial frame stays as it is, so a stray control byte between two data bytes does no harm.
  if (IsEscapedByte(raw)) return DecodeStep::kControl;
  return TakeDataByte(raw);
}

DecodeStep FrameDecoder::TakeDataByte(std::uint8_t byte) {
  switch (state_) {
    case State::kIdle:
      return DecodeStep::kOutside;
    case State::kSequence:
      frame_.sequence = byte;
      sum_ = static_cast<std::uint16_t>(sum_ + byte);
      state_ = State::kCommand;
      return DecodeStep::kNothing;
    case State::kCommand:
      frame_.command = byte;
      sum_ = static_cast<std::uint16_t>(sum_ + byte);
      state_ = State::kLengthLow;
      return DecodeStep::kNothing;
    case State::kLengthLow:
      frame_.length = byte;
      sum_ = static_cast<std::uint16_t>(sum_ + byte);
      state_ = State::kLengthHigh;
      return DecodeStep::kNothing;
    case State::kLengthHigh:
      frame_.length = static_cast<std::uint16_t>(frame_.length | (byte << 8));
      sum_ = static_cast<std::uint16_t>(sum_ + byte);
      frame_.data.reserve(frame_.length);
      // With no data the sum comes next. The data state checks for its end only after storing a
      // byte, so it would swallow the first sum byte.
      state_ = frame_.length > 0 ? State::kData : State::kSumLow;
      return DecodeStep::kNothing;
    case State::kData:
      frame_.data.push_back(byte);
      sum_ = static_cast<std::uint16_t>(sum_ + byte);
      if (frame_.data.size() == frame_.length) state_ = State::kSumLow;
      return DecodeStep::kNothing;
    case State::kSumLow:
      frame_.receivedSum = byte;
      state_ = State::kSumHigh;
      return DecodeStep::kNothing;
    case State::kSumHigh:
      frame_.receivedSum = static_cast<std::uint16_t>(frame_.receivedSum | (byte << 8));
      frame_.computedSum = sum_;
      // Only the state goes idle; the finished frame stays readable until the next STX clears it.
      state_ = State::kIdle;
      return DecodeStep::kFrame;
  }
  return DecodeStep::kNothing;
}

}  // namespace calcsim
