/*
 * Turns the records arriving on a stream socket into single bytes and controls, in the order they
 * were sent. Next serves from the queue records_ and calls Fill when it is empty; Fill reads the
 * socket, feeds the decoder and queues every whole record. Losing the peer still lets queued
 * records out first, whereas Unplug drops them. Write wraps each call's bytes in one data record.
 */
#include "sim/socket_link.h"

#include <cerrno>
#include <chrono>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace calcsim {

SocketLink::SocketLink(int fd) : fd_(fd) {}

SocketLink::~SocketLink() {
  if (fd_ >= 0) ::close(fd_);
}

// True when at least one record was queued. False means the time ran out or, with peerGone_ set,
// that the link has ended; Next tells the two apart by that flag.
bool SocketLink::Fill(int timeoutMs) {
  // A fixed deadline, so a record trickling in by pieces or an interrupted poll does not extend
  // the wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (auto record = decoder_.Next()) {
      records_.push_back(std::move(*record));
      while (auto more = decoder_.Next()) records_.push_back(std::move(*more));
      return true;
    }
    if (decoder_.Failed()) {
      peerGone_ = true;
      return false;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now()).count();
    // Only below zero counts as late. The cast drops fractions, so with a timeout of 0 a deadline
    // missed by 0.4 ms still gives 0, and the socket is polled once without waiting.
    if (left < 0) return false;
    pollfd p{fd_, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(left));
    if (ready < 0) {
      if (errno == EINTR) continue;
      peerGone_ = true;
      return false;
    }
    if (ready == 0) return false;
    std::uint8_t buffer[65536];
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) {
      peerGone_ = true;
      return false;
    }
    received_ = true;
    decoder_.Append(std::span<const std::uint8_t>(buffer, static_cast<std::size_t>(n)));
  }
}

LinkEvent SocketLink::Next(int timeoutMs) {
  if (unplugged_) return LinkEvent::Closed();
  for (;;) {
    while (!records_.empty()) {
      SimRecord& front = records_.front();
      if (front.kind == kRecordControl) {
        LinkEvent event;
        event.kind = LinkEvent::Kind::kControl;
        const auto& p = front.payload;
        // The decoder rejects control records shorter than 4 bytes, so the code can be read
        // without a length check.
        event.controlCode = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        event.controlInput.assign(p.begin() + 4, p.end());
        records_.pop_front();
        return event;
      }
      if (position_ < front.payload.size()) {
        LinkEvent event;
        event.kind = LinkEvent::Kind::kByte;
        event.byte = front.payload[position_++];
        return event;
      }
      // Reached for a data record that is used up or was empty; position_ must go back to 0 for
      // the next one.
      records_.pop_front();
      position_ = 0;
    }
    // What arrived before the other side hung up is still delivered.
    if (peerGone_) return LinkEvent::Closed();
    if (!Fill(timeoutMs) && records_.empty() && !peerGone_) return LinkEvent::Timeout();
  }
}

bool SocketLink::Write(std::span<const std::uint8_t> bytes) {
  if (unplugged_ || peerGone_) return false;
  const std::vector<std::uint8_t> record = EncodeDataRecord(bytes);
  std::size_t done = 0;
  while (done < record.size()) {
    const ssize_t n = ::send(fd_, record.data() + done, record.size() - done, MSG_NOSIGNAL);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN) {
        pollfd p{fd_, POLLOUT, 0};
        ::poll(&p, 1, 100);
        continue;
      }
      peerGone_ = true;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Shuts the connection down for both directions but leaves the descriptor to the destructor, so
// its number cannot be reused while this object still holds it.
void SocketLink::Unplug() {
  if (unplugged_) return;
  unplugged_ = true;
  records_.clear();
  ::shutdown(fd_, SHUT_RDWR);
}

}  // namespace calcsim
