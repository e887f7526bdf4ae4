// Link packets alone: building and sealing data blocks (escaping, length,
// checksum) and receiving them (checksum, unescaping, copying the data),
// in bytes of block data per second, for data with few and with many bytes
// that need escaping.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "backup/link/protocol/link_driver.h"
#include "backup/link/protocol/link_packet.h"

namespace {

constexpr std::size_t kBlockBytes = 512;
constexpr std::size_t kBlocks = 256;  // 128 KB per round

// Block data: `escapedShare` of the bytes are control bytes or the escape.
std::vector<std::uint8_t> Data(double escapedShare) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pick(0, 1);
  std::vector<std::uint8_t> data(kBlockBytes * kBlocks);
  for (auto& b : data) b = pick(rng) < escapedShare ? static_cast<std::uint8_t>(rng() % 0x20) : static_cast<std::uint8_t>(0x20 + rng() % 0x3C);
  return data;
}

// Reads from one buffer of packets, start to end, again each round.
class BufferDriver final : public LinkDriver {
 public:
  explicit BufferDriver(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  void Rewind() { at_ = 0; }
  int Open() override { return 1; }
  int Close() override { return 1; }
  int IsOpen() override { return 1; }
  void Flush() override {}
  int Settings() override { return 1; }
  int Peek(std::uint8_t& byte, std::uint32_t) override {
    if (at_ >= bytes_.size()) return 0;
    byte = bytes_[at_];
    return 1;
  }
  int Read(std::uint8_t* buffer, std::size_t count, std::uint32_t) override {
    if (bytes_.size() - at_ < count) return 0;
    std::memcpy(buffer, bytes_.data() + at_, count);
    at_ += count;
    return 1;
  }
  int Write(const std::uint8_t*, std::size_t) override { return 1; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
};

void Encode(benchmark::State& state) {
  const auto data = Data(static_cast<double>(state.range(0)) / 100);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kBlocks; ++i) {
      LinkBlockPacket block(static_cast<std::uint8_t>(i));
      block.AppendEscaped(data.data() + i * kBlockBytes, kBlockBytes);
      block.Seal();
      benchmark::DoNotOptimize(block.Bytes().data());
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

void Decode(benchmark::State& state) {
  const auto data = Data(static_cast<double>(state.range(0)) / 100);
  std::vector<std::uint8_t> wire;
  for (std::size_t i = 0; i < kBlocks; ++i) {
    LinkBlockPacket block(static_cast<std::uint8_t>(i));
    block.AppendEscaped(data.data() + i * kBlockBytes, kBlockBytes);
    block.Seal();
    wire.insert(wire.end(), block.Bytes().begin(), block.Bytes().end());
  }
  BufferDriver driver(wire);
  std::vector<std::uint8_t> out;
  out.reserve(data.size());
  for (auto _ : state) {
    driver.Rewind();
    out.clear();
    for (std::size_t i = 0; i < kBlocks; ++i) {
      LinkBlockPacket block;
      if (!block.Receive(driver, 0) || !block.ChecksumGood()) state.SkipWithError("bad packet");
      block.AppendBlockData(out);
    }
    benchmark::DoNotOptimize(out.data());
  }
  if (out != data) state.SkipWithError("data changed on the way");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * data.size()));
}

}  // namespace

// Argument: percentage of bytes that need escaping (0, 10, 100).
BENCHMARK(Encode)->Arg(0)->Arg(10)->Arg(100);
BENCHMARK(Decode)->Arg(0)->Arg(10)->Arg(100);
BENCHMARK_MAIN();
