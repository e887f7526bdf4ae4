// libFuzzer target: the link packet reader and the protocol that reads the
// calculator's bytes. The first input byte picks the mode:
//   even: the rest is a stream of packets read one after another with the
//         receive form of each class in turn; every accessor is called,
//         with offsets taken from the input;
//   odd:  the rest is everything the calculator sends during a connect, a
//         folder list, a storage list, an item read and a file read (the
//         PC's own writes go nowhere).
// Waits never pass real time: the clock jumps to each deadline.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <vector>

#include "backup/link/protocol/link_host.h"
#include "backup/link/protocol/link_packet.h"
#include "backup/link/protocol/link_protocol.h"
#include "backup/link/protocol/link_state.h"
#include "platform/clock.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

class BytesDriver final : public LinkDriver {
 public:
  BytesDriver(const uint8_t* data, size_t n) : queue_(data, data + n) {}
  int Open() override { return open_ = 1; }
  int Close() override {
    open_ = 0;
    return 1;
  }
  int IsOpen() override { return open_; }
  void Flush() override { queue_.clear(); }
  int Settings() override { return 1; }
  int Peek(uint8_t& byte, uint32_t) override {
    if (queue_.empty()) return 0;
    byte = queue_.front();
    return 1;
  }
  int Read(uint8_t* buffer, size_t count, uint32_t) override {
    if (queue_.size() < count) return 0;
    std::copy_n(queue_.begin(), count, buffer);
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(count));
    return 1;
  }
  int Write(const uint8_t*, size_t) override { return open_; }

 private:
  std::deque<uint8_t> queue_;
  int open_ = 0;
};

// Every wait ends at once at its deadline.
class JumpingClock final : public platform::Clock {
 public:
  uint64_t NowMs() const override { return now_; }
  int64_t UtcMs() const override { return static_cast<int64_t>(now_); }
  void SleepMs(uint32_t ms) override { now_ += ms; }
  bool WaitUntil(std::unique_lock<std::mutex>&, std::condition_variable&, uint64_t deadlineMs,
                 const std::function<bool()>& ready) override {
    if (ready()) return true;
    if (deadlineMs != platform::kNoDeadline) now_ = std::max(now_, deadlineMs);
    return ready();
  }

 private:
  uint64_t now_ = 0;
};

// Converts with the store's conversion, says nothing, asks nothing.
class QuietHost final : public linkproto::ConsoleLinkHost {
 public:
  void MemoryError(linkproto::LinkProgress*, int) override {}
  void ErrorBox(const std::string&, const std::string&) override {}
  void InfoBox(const std::string&, const std::string&) override {}
  void ClosingNotice(const std::string&, const std::string&, uint32_t) override {}
  void ItemSkipped(const std::string&, const std::string&, const std::string&) override {}
};

void ReadPackets(const uint8_t* data, size_t size) {
  BytesDriver driver(data, size);
  driver.Open();
  size_t offset = size ? data[0] : 0;
  for (int kind = 0;; kind = (kind + 1) % 5) {
    std::unique_ptr<LinkPacket> packet;
    switch (kind) {
      case 0: packet = std::make_unique<LinkCommandPacket>(); break;
      case 1: packet = std::make_unique<LinkBlockPacket>(); break;
      case 2: packet = std::make_unique<LinkAckPacket>(); break;
      case 3: packet = std::make_unique<LinkControlPacket>(); break;
      default: packet = std::make_unique<LinkTypedPacket>(); break;
    }
    if (!packet->Receive(driver, 0)) {
      uint8_t skip;
      if (!driver.Read(&skip, 1, 0)) return;
      continue;
    }
    const int sequence = packet->Sequence();
    const int word = packet->HeaderWord();
    const int code = packet->Code();
    Require(sequence >= -1 && sequence <= 0xFF);
    Require(word >= -1 && word <= 0xFFFF);
    Require(code >= -1 && code <= 0xFFFF);
    const size_t dataSize = packet->DataSize();
    std::vector<uint8_t> copy(dataSize + 8);
    const bool copied = packet->CopyParameters(offset % (dataSize + 3), copy.data(), offset % 9);
    Require(copied == (offset % (dataSize + 3) + offset % 9 <= dataSize));
    std::vector<uint8_t> block;
    packet->CopyBlockData(block);
    Require(block.size() <= packet->Size());
    offset = offset * 31 + 7;
  }
}

void RunSession(const uint8_t* data, size_t size) {
  linkproto::LinkState() = linkproto::LinkSessionState{};
  QuietHost host;
  CalculatorConnection connection(std::make_unique<BytesDriver>(data, size), host);
  TransferRecord connect;
  if (!connection.Connect(connect)) return;
  int entries = 0;
  TransferRecord folders;
  folders.onEntry = [&](const LinkListEntry&) { ++entries; };
  connection.List(folders);
  TransferRecord files;
  files.folder = "main.WLR";
  files.onEntry = [&](const LinkListEntry&) { ++entries; };
  connection.ListStorage(files);
  std::vector<uint8_t> item;
  TransferRecord read;
  read.folder = "main";
  read.item = "A";
  read.data = &item;
  if (connection.ReadItem(read)) Require(item.size() >= 49);
  std::vector<uint8_t> file;
  TransferRecord readFile;
  readFile.folder = "main.WLR";
  readFile.item = "doc";
  readFile.data = &file;
  if (connection.ReadStorageFile(readFile)) Require(file.size() >= 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static JumpingClock clock;
  static platform::ScopedClock installed(clock);
  if (data[0] % 2 == 0)
    ReadPackets(data + 1, size - 1);
  else
    RunSession(data + 1, size - 1);
  return 0;
}
