/*
 * Greedy LZ compressor: at each position it takes the longest earlier match it finds, or else
 * emits one literal. LzCompress looks for candidates through hash chains, with head holding the
 * newest position for a hash and previous linking back to older ones, and TokenWriter packs the
 * tokens into the output behind the header.
 */
#include "tools/osdatagen/lz_compress.h"

#include <stdexcept>

namespace osdatagen {
namespace {

constexpr std::size_t kWindowBytes = 4096;
// Match positions are window indices, not distances, and input byte 0 sits at index 4080. A
// three-byte match on input 0 therefore gives 0xFF0 and is stored as 0xF0 0xF0: the low eight
// bits, then the high four bits beside length minus 3.
constexpr std::size_t kWindowStart = kWindowBytes - 16;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 18;
constexpr std::size_t kMaxDistance = kWindowBytes - 1;
constexpr int kMaxChainSteps = 96;
constexpr std::size_t kHashBits = 14;

std::size_t Hash3(const std::uint8_t* p) {
  std::uint32_t v = static_cast<std::uint32_t>(p[0]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

// Groups of eight tokens behind one flag byte; bit set = literal.
class TokenWriter {
 public:
  explicit TokenWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void literal(std::uint8_t byte) {
    open();
    out_[flagAt_] |= static_cast<std::uint8_t>(1u << count_);
    out_.push_back(byte);
    ++count_;
  }
  void match(std::size_t windowPos, std::size_t length) {
    open();
    out_.push_back(static_cast<std::uint8_t>(windowPos & 0xFF));
    out_.push_back(static_cast<std::uint8_t>(((windowPos >> 4) & 0xF0) | (length - kMinMatch)));
    ++count_;
  }

 private:
  // Starts a group before the first token and after every eighth. The flag byte is kept as an
  // index because growing the vector may move its storage.
  void open() {
    if (count_ < 8 && flagAt_ != kNone) return;
    flagAt_ = out_.size();
    out_.push_back(0);
    count_ = 0;
  }
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::vector<std::uint8_t>& out_;
  std::size_t flagAt_ = kNone;
  int count_ = 0;
};

}  // namespace

std::vector<std::uint8_t> LzCompress(std::span<const std::uint8_t> plain) {
  if (plain.size() > 0xFFFFFFFFull) throw std::length_error("input too large for the format");
  std::vector<std::uint8_t> out{'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 0};
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(plain.size() >> (8 * i)));
  out.reserve(out.size() + plain.size() + plain.size() / 8 + 16);

  TokenWriter tokens(out);
  std::vector<std::int64_t> head(std::size_t{1} << kHashBits, -1);
  std::vector<std::int64_t> previous(plain.size(), -1);
  const std::size_t n = plain.size();
  auto insert = [&](std::size_t at) {
    if (at + kMinMatch > n) return;
    std::size_t h = Hash3(&plain[at]);
    previous[at] = head[h];
    head[h] = static_cast<std::int64_t>(at);
  };

  std::size_t at = 0;
  while (at < n) {
    std::size_t bestLength = 0, bestFrom = 0;
    if (at + kMinMatch <= n) {
      std::size_t limit = std::min(kMaxMatch, n - at);
      std::int64_t candidate = head[Hash3(&plain[at])];
      for (int steps = 0; candidate >= 0 && steps < kMaxChainSteps; ++steps) {
        std::size_t from = static_cast<std::size_t>(candidate);
        // Chains run from new to old, so every later candidate would be farther still.
        if (at - from > kMaxDistance) break;
        // A match may run past at into bytes it is itself producing: "aaaaaa" becomes one literal
        // and a match of length 5 at distance 1.
        std::size_t length = 0;
        while (length < limit && plain[from + length] == plain[at + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestFrom = from;
          if (length == limit) break;
        }
        candidate = previous[from];
      }
    }
    if (bestLength >= kMinMatch) {
      tokens.match((kWindowStart + bestFrom) % kWindowBytes, bestLength);
      // Covered positions are inserted too, so later matches can start inside this one.
      for (std::size_t k = 0; k < bestLength; ++k) insert(at + k);
      at += bestLength;
    } else {
      tokens.literal(plain[at]);
      insert(at);
      ++at;
    }
  }
  return out;
}

}  // namespace osdatagen
