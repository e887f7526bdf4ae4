#pragma once
// A calculator on a Unix-domain socket in the record format of the sim:
// USB backend: each record is a kind byte (0 data, 1 control), a 32-bit
// little-endian payload length, then the payload. Written from the record
// format, not with the platform's code, so that a framing fault there
// cannot cancel out. A thread accepts connections and hands every whole
// record to the handler, one connection after another or several at once;
// the handler answers through the connection.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

struct SimRecord {
  std::uint8_t kind = 0;  // 0 data, 1 control
  Bytes payload;
  bool IsData() const { return kind == 0; }
  // For a control record: its 32-bit little-endian code and its input bytes.
  std::uint32_t ControlCode() const;
  Bytes ControlInput() const;
};

class RecordSocketServer {
 public:
  // The connection a record came on, for the handler's answer.
  struct Connection {
    int id = 0;     // counts from 1 in accepting order
    bool close = false;  // set by the handler: the server closes (unplugs) it
    int fd = -1;
    // Sends one data record with the payload (nothing when empty).
    void SendData(const Bytes& payload) const;
  };
  using Handler = std::function<void(Connection&, const SimRecord&)>;
  using Closed = std::function<void(int id)>;

  // Listens on `path` (an old socket file there is removed first).
  RecordSocketServer(std::string path, Handler handler, Closed closed = {});
  ~RecordSocketServer();
  RecordSocketServer(const RecordSocketServer&) = delete;
  RecordSocketServer& operator=(const RecordSocketServer&) = delete;

  bool ok() const { return ok_; }
  int connections() const { return connections_; }
  // Closes every open connection, as if the calculator were unplugged.
  void UnplugAll() { unplug_ = true; }
  // Sends a data record on connection `id` if it is still open.
  void SendData(int id, const Bytes& payload);

 private:
  void Serve();

  std::string path_;
  Handler handler_;
  Closed closed_;
  int listen_ = -1;
  bool ok_ = false;
  std::atomic<bool> stop_{false};
  std::atomic<bool> unplug_{false};
  std::atomic<int> connections_{0};
  std::recursive_mutex sendMutex_;
  std::vector<Connection> open_;
  std::thread thread_;
};

}  // namespace testsupport
