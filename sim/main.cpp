// calcsim: the simulated calculator program. See calcsim --help.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "sim/calcsim_options.h"
#include "sim/contents_file.h"
#include "sim/output_file.h"
#include "sim/serial_link.h"
#include "sim/socket_link.h"
#include "sim/socket_server.h"
#include "sim/update_session.h"
#include "sim/usb_connection.h"

namespace {

// Socket files to remove when the program is told to stop; written before
// any signal can arrive, read only by the handler.
char gSocketPaths[2][128];

// Keeps to unlink and _exit because both may be called from a signal handler. No destructors run
// and stdio is not flushed, which loses no log line since PrintLine flushes each one. An empty
// slot means no socket was bound for it.
extern "C" void StopOnSignal(int) {
  for (const char* path : gSocketPaths) {
    if (path[0] != '\0') ::unlink(path);
  }
  ::_exit(0);
}

// Flushes each line because stdout is block-buffered on a pipe, where a program waiting for the
// ready line would otherwise not see it.
void PrintLine(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Hands the status back so that main can report and leave in one statement. 2 marks a usage error
// and adds the hint; 1 marks a failure while setting up.
int Fail(const std::string& message, int status) {
  std::fprintf(stderr, "calcsim: %s\n", message.c_str());
  if (status == 2) std::fprintf(stderr, "Try calcsim --help.\n");
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace calcsim;
  CalcsimOptions options;
  std::string error;
  if (!ParseCalcsimOptions(std::vector<std::string>(argv + 1, argv + argc), options, error)) return Fail(error, 2);
  if (options.help) {
    std::fputs(CalcsimHelpText().c_str(), stdout);
    return 0;
  }
  CalcDevice device;
  if (!BuildCalcDevice(options, device, error)) return Fail(error, 1);
  CalcContents contents;
  if (!BuildCalcContents(options, contents, error)) return Fail(error, 1);
  const OutputPaths& outputs = options.settings.outputs;
  if (!outputs.memoryContents.empty() && !WriteFileWhole(outputs.memoryContents, EncodeMemoryFile(contents), error)) {
    return Fail(error, 1);
  }
  if (!outputs.storageContents.empty() && !WriteFileWhole(outputs.storageContents, EncodeStorageFile(contents), error)) {
    return Fail(error, 1);
  }

  // A write to a pipe whose reader has gone now fails with EPIPE instead of ending the process.
  std::signal(SIGPIPE, SIG_IGN);
  EventLog log(PrintLine);
  std::atomic<int> runCounter{0};

  if (!options.socketPath.empty()) {
    std::vector<std::string> paths{options.socketPath};
    if (!options.secondSocketPath.empty()) paths.push_back(options.secondSocketPath);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      // The comparison leaves room for the terminating NUL: 127 characters fit a 128-byte slot,
      // 128 do not. All paths are checked before the first socket is made.
      if (paths[i].size() >= sizeof gSocketPaths[i]) return Fail("socket path too long: " + paths[i], 2);
    }
    // Each socket is a calculator of its own, alike at the start.
    std::vector<std::unique_ptr<SharedDevice>> devices;
    SocketServer server;
    for (const std::string& path : paths) {
      if (!server.Listen(path, error)) return Fail(error, 1);
      // Copied only once Listen has succeeded, so the handler never unlinks a path this program
      // did not bind. devices.size() is still this path's index here, 0 for the first and 1 for
      // the second.
      std::memcpy(gSocketPaths[devices.size()], path.c_str(), path.size() + 1);
      devices.push_back(std::make_unique<SharedDevice>());
      devices.back()->device = device;
      devices.back()->contents = contents;
    }
    std::signal(SIGTERM, StopOnSignal);
    std::signal(SIGINT, StopOnSignal);
    std::string ready = "ready socket " + paths[0];
    if (paths.size() > 1) ready += " second " + paths[1];
    log.Line(ready);
    // Serve never returns, so the locals captured by reference outlive the detached threads that
    // run this callback. The index follows the order of the Listen calls and therefore fits both
    // devices and paths.
    server.Serve([&](int fd, std::size_t index) {
      SocketLink link(fd);
      ServeUsbConnection(link, *devices[index], options.settings, log, runCounter, paths[index]);
      if (!link.Error().empty()) log.Line("connection to " + paths[index] + " dropped: " + link.Error());
    });
  }

  std::unique_ptr<SerialLink> line;
  std::string linePath = options.serialPath;
  if (options.makePty) {
    // linePath is an output here and receives the name of the far end; in the other branch it is
    // the input.
    line = SerialLink::OpenPseudoTerminal(linePath, error);
  } else {
    line = SerialLink::Open(linePath, error);
  }
  if (!line) return Fail(error, 1);
  SharedDevice shared;
  shared.device = device;
  std::signal(SIGTERM, StopOnSignal);
  std::signal(SIGINT, StopOnSignal);
  log.Line("ready serial " + linePath);
  UpdateSession session(*line, shared, options.settings, log, runCounter, linePath);
  session.Serve();
  log.Line("serial line closed");
  return 0;
}
