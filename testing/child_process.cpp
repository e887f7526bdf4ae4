/*
 * Forks and executes a program with its standard streams redirected, then lets the parent poll
 * what it writes. The constructor prepares arguments, environment and descriptors before the fork
 * and afterwards keeps just the parent's pipe ends. The waiting methods build on one another:
 * WaitLine calls WaitOutput, which calls Drain to grow output_, while Running reaps the child and
 * stores its exit code for WaitExit and Stop. Nothing here locks, so one thread at a time may use
 * an object.
 */
#include "testing/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace testsupport {
namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because poll takes a negative timeout as wait for ever.
int LeftMs(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// The name keeps its equals sign, so PATH= does not match PATHX=. A string without one gives npos
// + 1, which wraps to 0, and so an empty name.
std::string_view NamePart(std::string_view pair) { return pair.substr(0, pair.find('=') + 1); }

void ReadAvailable(int fd, std::string& into, bool& ended) {
  char buffer[4096];
  const ssize_t n = ::read(fd, buffer, sizeof buffer);
  // Zero bytes means that the write end is closed everywhere; a read error is treated as the end
  // too.
  if (n <= 0) {
    ended = true;
    return;
  }
  into.append(buffer, static_cast<std::size_t>(n));
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args, ChildIo io)
    : io_(std::move(io)) {
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    const std::string_view entry(*e);
    bool replaced = false;
    for (const std::string& pair : io_.environment) replaced = replaced || NamePart(entry) == NamePart(pair);
    if (!replaced) envp.push_back(*e);
  }
  for (const std::string& pair : io_.environment) envp.push_back(const_cast<char*>(pair.c_str()));
  envp.push_back(nullptr);

  // Close-on-exec keeps the parent's ends out of the started program, which otherwise would hold
  // the write end of its own input and never see it end. The dup2 copies on 0, 1 and 2 do not
  // inherit the flag.
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  bool ok = true;
  if (io_.keys) {
    ok = ok && ::pipe2(in, O_CLOEXEC) == 0;
  } else {
    in[0] = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    ok = ok && in[0] >= 0;
  }
  if (io_.outFile.empty()) {
    ok = ok && ::pipe2(out, O_CLOEXEC) == 0;
  } else {
    out[1] = ::open(io_.outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ok = ok && out[1] >= 0;
  }
  if (io_.err == ChildIo::Err::Pipe) {
    ok = ok && ::pipe2(err, O_CLOEXEC) == 0;
  } else if (io_.err == ChildIo::Err::File) {
    err[1] = ::open(io_.errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    ok = ok && err[1] >= 0;
  }
  if (ok) {
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      if (io_.err == ChildIo::Err::WithOut) ::dup2(out[1], 2);
      if (err[1] >= 0) ::dup2(err[1], 2);
      ::execve(program.c_str(), argv.data(), envp.data());
      ::_exit(127);
    }
  }
  // Once the parent drops its copies of the write ends, reading a pipe reports the end when the
  // child's side closes.
  for (int fd : {in[0], out[1], err[1]})
    if (fd >= 0) ::close(fd);
  keys_ = in[1];
  out_ = out[0];
  err_ = err[0];
  if (pid_ <= 0) {
    for (int* fd : {&keys_, &out_, &err_})
      if (*fd >= 0) ::close(*fd), *fd = -1;
  }
}

ChildProcess::~ChildProcess() {
  if (keys_ >= 0) ::close(keys_);
  Stop(SIGTERM);
  if (out_ >= 0) ::close(out_);
  if (err_ >= 0) ::close(err_);
}

std::string ChildProcess::ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void ChildProcess::Drain(int waitMs) {
  if (!io_.outFile.empty()) {
    output_ = ReadFile(io_.outFile);
    if (waitMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(std::min(waitMs, 10)));
    return;
  }
  if (out_ < 0 || outEnded_) return;
  pollfd p{out_, POLLIN, 0};
  // Just the first poll may wait; after data has come, the rest is taken without waiting.
  while (!outEnded_ && ::poll(&p, 1, waitMs) > 0) {
    ReadAvailable(out_, output_, outEnded_);
    waitMs = 0;
  }
}

std::string ChildProcess::Output() {
  Drain(0);
  if (io_.err == ChildIo::Err::WithOut && !io_.outFile.empty()) return ReadFile(io_.outFile);
  return output_;
}

std::string ChildProcess::Errors() {
  if (io_.err == ChildIo::Err::File) return ReadFile(io_.errFile);
  if (err_ >= 0) {
    bool ended = false;
    pollfd p{err_, POLLIN, 0};
    while (!ended && ::poll(&p, 1, 0) > 0) ReadAvailable(err_, errors_, ended);
  }
  return errors_;
}

std::size_t ChildProcess::WaitOutput(const std::string& text, int timeoutMs, std::size_t from) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    Drain(0);
    if (output_.size() > from) {
      const std::size_t at = output_.find(text, from);
      if (at != std::string::npos) return at;
    }
    // A pipe reports its own end, a regular file does not, so there the child's exit counts. One
    // more Drain follows, as the child may have written between the last read and its exit.
    const bool ended = io_.outFile.empty() ? (out_ < 0 || outEnded_) : !Running();
    if (ended) {
      Drain(0);
      const std::size_t at = output_.size() > from ? output_.find(text, from) : std::string::npos;
      return at;
    }
    const int left = LeftMs(until);
    if (left <= 0) return std::string::npos;
    Drain(std::min(left, 20));
  }
}

bool ChildProcess::WaitLine(const std::string& text, int timeoutMs, std::size_t* from, std::string* line) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::size_t start = from ? *from : 0;
  for (;;) {
    const std::size_t at = WaitOutput(text, LeftMs(until), start);
    if (at == std::string::npos) return false;
    const std::size_t end = WaitOutput("\n", LeftMs(until), at);
    if (end == std::string::npos) return false;
    // With output "ready a ready", newline, "ready b", newline and start 3, the text is found at 8
    // in a line that begins at 0, before start. The search resumes at 14, returns "ready b" and
    // sets *from to 22.
    const std::size_t begin = output_.rfind('\n', at) == std::string::npos ? 0 : output_.rfind('\n', at) + 1;
    if (begin < start) {
      // The text began in a line already consumed: look at the next lines.
      start = end + 1;
      continue;
    }
    if (line) *line = output_.substr(begin, end - begin);
    if (from) *from = end + 1;
    return true;
  }
}

bool ChildProcess::Type(std::string_view keys) {
  return keys_ >= 0 && ::write(keys_, keys.data(), keys.size()) == static_cast<ssize_t>(keys.size());
}

bool ChildProcess::Running() {
  // A reaped child must not be waited for or signalled again, since its process id may be reused;
  // a stored exit code stops both.
  if (pid_ <= 0 || exit_ >= 0) return false;
  int status = 0;
  if (::waitpid(pid_, &status, WNOHANG) == pid_) {
    exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return false;
  }
  return true;
}

int ChildProcess::WaitExit(int timeoutMs) {
  const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Running() && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return Running() ? -1 : exit_;
}

void ChildProcess::Stop(int signal) {
  if (!Running()) return;
  ::kill(pid_, signal);
  int status = 0;
  if (::waitpid(pid_, &status, 0) == pid_) exit_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace testsupport
