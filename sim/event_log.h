#pragma once
// The simulator's running commentary, one line per event, for people and for
// tests that wait for a line. Lines from several connections never mix.
#include <functional>
#include <mutex>
#include <string>

namespace calcsim {

class EventLog {
 public:
  explicit EventLog(std::function<void(const std::string&)> sink) : sink_(std::move(sink)) {}
  // Writes "calcsim: " + text as one line.
  void Line(const std::string& text);

 private:
  std::mutex mutex_;
  std::function<void(const std::string&)> sink_;
};

// Hex of a value with a fixed number of digits, "0x" first.
std::string Hex(std::uint32_t value, int digits);

}  // namespace calcsim
