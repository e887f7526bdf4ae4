// The calcsim program as tests and scripts use it: started as a process,
// ready line, sockets and serial lines, faults by option, stopped by its
// process id.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "sim/calc_sample.h"
#include "sim/contents_file.h"
#include "sim/tests/exchange_pc.h"
#include "sim/tests/scripted_host.h"
#include "testing/calcsim_process.h"
#include "testing/child_process.h"

using scripted::Bytes;
using scripted::Cable;
using scripted::Host;

namespace {

// calcsim as a child process through the shared runner, its standard
// output and error kept apart; not waited for, since some runs end at once.
class Calcsim {
 public:
  // Standard error gets a pipe of its own, so Errors() can be checked without ready and run lines
  // mixed in.
  explicit Calcsim(const std::vector<std::string>& args)
      : process_(testsupport::CalcsimProcess::Program(), args, {{}, false, {}, testsupport::ChildIo::Err::Pipe, {}}) {
    EXPECT_TRUE(process_.Started());
  }

  // Waits for standard output to contain part.
  bool WaitLine(const std::string& part, int ms = 5000) { return process_.WaitOutput(part, ms) != std::string::npos; }
  std::string Output() { return process_.Output(); }
  std::string Errors() { return process_.Errors(); }
  // Exit status once it has ended by itself, -1 when it has not within ms.
  int WaitExit(int ms = 5000) { return process_.WaitExit(ms); }
  void Stop() { process_.Stop(); }

 private:
  testsupport::ChildProcess process_;
};

// Gives a path and creates nothing. A leftover file of that name is removed first, so a test
// starts without old output or an old socket.
std::string TempName(const std::string& name) {
  const std::string path = testing::TempDir() + "calcsim_prog_" + std::to_string(::getpid()) + "_" + name;
  std::remove(path.c_str());
  return path;
}

// Returns a connected descriptor that the caller owns, or -1 if nobody listens. SOCK_CLOEXEC keeps
// it out of calcsim processes started later, which would otherwise hold the connection open after
// the test closes it.
int Connect(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Cuts a path that is too long for sun_path instead of writing past its end, and always ends it
  // with a zero.
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Looks at the path itself and does not follow a link, so even a link that leads nowhere counts as
// existing.
bool Exists(const std::string& path) {
  struct stat info{};
  return ::lstat(path.c_str(), &info) == 0;
}

// Direct-mode update of the whole image, as the PC drives it.
void DirectUpdate(Host& host, const Bytes& image, int batchByte) {
  host.Connect();
  host.Send(0x82, {});
  host.Expect(0x81, 16);
  host.Send(0x07, scripted::Be32(3));
  host.Send(0x08, scripted::Be32(0));
  EXPECT_EQ(host.StreamImage(image, batchByte, true), 0);
  // The calculator reports the sum of the bytes it received. The PC compares it with its own and
  // answers 0xFFFFFFFF if they agree or 0 if not, so a transfer with a wrong sum does not end as
  // accepted.
  const std::uint32_t sum = host.ExpectResult();
  host.Send(0x89, scripted::Be32(sum == scripted::ByteSum(image) ? 0xFFFFFFFF : 0));
}

TEST(CalcsimProgram, HelpAndRefusedStarts) {
  {
    Calcsim help({"--help"});
    EXPECT_TRUE(help.WaitLine("Usage: calcsim"));
    EXPECT_EQ(help.WaitExit(), 0);
  }
  struct Row {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Status 2 means the command line itself was refused. Status 1 means it was understood, but a
  // file or device it names could not be opened.
  const Row rows[] = {
      {{}, 2, "give exactly one of"},
      {{"--socket", "x", "--batch", "300"}, 2, "--batch takes a number"},
      {{"--socket", TempName("s"), "--headers", "/nonexistent/image.bin"}, 1, "cannot open /nonexistent/image.bin"},
      {{"--serial", "/nonexistent/tty"}, 1, "cannot open /nonexistent/tty"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    Calcsim program(row.args);
    EXPECT_EQ(program.WaitExit(), row.status);
    EXPECT_NE(program.Errors().find(row.message), std::string::npos);
  }
}

TEST(CalcsimProgram, SocketPathIsNeverTakenFromSomethingElse) {
  const std::string path = TempName("plain_file");
  std::ofstream(path) << "user data";
  {
    // The scope ends the program before the file is read again, so nothing can still change it.
    Calcsim program({"--socket", path});
    EXPECT_EQ(program.WaitExit(), 1);
    EXPECT_NE(program.Errors().find("is not a socket"), std::string::npos);
  }
  std::ifstream in(path);
  // The refusal alone is not enough: the file's text must be unchanged, as the start may neither
  // remove nor overwrite it.
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "user data");
  std::remove(path.c_str());

  const std::string socketPath = TempName("live.sock");
  Calcsim first({"--socket", socketPath});
  // Waiting for the ready line makes sure that the first program is listening. Started too early,
  // the second could find no socket there and take the path itself.
  ASSERT_TRUE(first.WaitLine("ready socket " + socketPath));
  Calcsim second({"--socket", socketPath});
  EXPECT_EQ(second.WaitExit(), 1);
  EXPECT_NE(second.Errors().find("in use"), std::string::npos);
  first.Stop();
  EXPECT_FALSE(Exists(socketPath)) << "stopping removes the socket";
}

TEST(CalcsimProgram, StaleSocketFileIsReplaced) {
  const std::string path = TempName("stale.sock");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
  // Binding creates the socket file, and closing the descriptor does not remove it. As listen is
  // never called, connecting to it fails, and that is how a stale file differs from the live one
  // in the previous test.
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ::close(fd);  // the file stays, nobody listens
  Calcsim program({"--socket", path});
  EXPECT_TRUE(program.WaitLine("ready socket " + path)) << program.Errors();
}

TEST(CalcsimProgram, UsbUpdateOverTheSocketKeepsTheImageAndLoader) {
  const std::string path = TempName("usb.sock");
  const std::string imageOut = TempName("image.bin");
  const std::string loaderOut = TempName("loader.bin");
  Calcsim program({"--socket", path, "--image-out", imageOut, "--loader-out", loaderOut});
  ASSERT_TRUE(program.WaitLine("ready socket " + path));

  // A presence probe: connects, sends nothing, goes.
  ::close(Connect(path));

  const Bytes loader = scripted::PatternImage(3000, 11);
  const Bytes image = scripted::PatternImage(100000, 12);
  {
    // The second argument is true for sockets; the tests on a pseudo-terminal pass false.
    Cable cable(Connect(path), true);
    Host host(cable);
    host.Connect();
    host.Send(0x82, {});
    host.Expect(0x81, 16);
    host.Send(0x07, scripted::Be32(0x20FF));
    // The announcement is 12 bytes long: the loader's size in the first four, then eight zeros.
    Bytes announce = scripted::Be32(static_cast<std::uint32_t>(loader.size()));
    announce.resize(12, 0);
    host.Send(0x04, announce);
    EXPECT_EQ(host.SendBlock(loader), 1u);
    // After the loader the image is sent with both counters back at 0; going on from the loader's
    // values would not match a count that starts afresh.
    host.tx = host.rx = 0;
    EXPECT_EQ(host.StreamImage(image, 64, true), 0);
    EXPECT_EQ(host.ExpectResult(), scripted::ByteSum(image));
    host.Send(0x89, scripted::Be32(0xFFFFFFFF));
  }
  // This is run 1 although a probe connected earlier, so a connection that sends nothing is not
  // counted. Waiting for the line also makes sure the transfer is over before the two files are
  // read.
  ASSERT_TRUE(program.WaitLine("run 1: ended: image accepted")) << program.Output();
  EXPECT_EQ(scripted::ReadFileBytes(imageOut), image);
  EXPECT_EQ(scripted::ReadFileBytes(loaderOut), loader);
  std::remove(imageOut.c_str());
  std::remove(loaderOut.c_str());
}

TEST(CalcsimProgram, DeviceOptionsShowInTheNegotiation) {
  const std::string path = TempName("dev.sock");
  Calcsim program({"--socket", path, "--batch", "4", "--header-code", "XQ12"});
  ASSERT_TRUE(program.WaitLine("ready"));
  Cable cable(Connect(path), true);
  Host host(cable);
  host.Connect();
  host.Send(0x82, {});
  // Asks for the device information first; its byte 0 tells whether there are headers, which the
  // request 0x83 then fetches.
  const Bytes info = host.Expect(0x81, 16);
  ASSERT_EQ(info.size(), 16u);
  EXPECT_EQ(info[1], 4) << "batch byte below 8 as asked";
  EXPECT_EQ(info[0] & 1, 1);
  host.Send(0x83, {});
  const Bytes a = host.Expect(0x81, 512);
  ASSERT_EQ(a.size(), 512u);
  EXPECT_EQ(std::string(a.begin() + 72, a.begin() + 76), "XQ12");
}

TEST(CalcsimProgram, SecondCalculatorAnswersOnItsOwnSocket) {
  const std::string first = TempName("one.sock");
  const std::string second = TempName("two.sock");
  Calcsim program({"--socket", first, "--second", second});
  ASSERT_TRUE(program.WaitLine("ready socket " + first + " second " + second));
  // Goes to the second socket first, which shows that it does not depend on a run on the first
  // one. Each pass closes its cable before the next opens.
  for (const std::string& path : {second, first}) {
    SCOPED_TRACE(path);
    Cable cable(Connect(path), true);
    Host host(cable);
    host.Connect();
    host.Send(0x82, {});
    host.Expect(0x81, 16);
    EXPECT_TRUE(program.WaitLine("started on " + path));
  }
}

TEST(CalcsimProgram, UnpluggedOnceThenTheNextConnectionCompletes) {
  const std::string path = TempName("replug.sock");
  // The 20000 bytes fall into the fifth step of 4096 (4 * 4096 = 16384), well inside the
  // 60000-byte image. --fault-runs 1 limits the fault to the first run, so the same program can
  // finish the second.
  Calcsim program({"--socket", path, "--unplug-after", "20000", "--fault-runs", "1"});
  ASSERT_TRUE(program.WaitLine("ready"));
  const Bytes image = scripted::PatternImage(60000, 13);
  {
    Cable cable(Connect(path), true);
    Host host(cable);
    host.Connect();
    host.Send(0x82, {});
    host.Expect(0x81, 16);
    host.Send(0x07, scripted::Be32(3));
    host.Send(0x08, scripted::Be32(0));
    // Sends without waiting for answers, since the line may go away at any block and a missing
    // answer would otherwise stop the test halfway.
    for (std::size_t at = 0; at < image.size(); at += 4096) {
      cable.Send(scripted::RawBlock(1, image, at));
    }
    int b;
    // Reads away whatever answers had already arrived until the result is negative. The value -2
    // stands for a closed line, which the check tells apart from other negative results.
    while ((b = cable.ReadByte(2000)) >= 0) {
    }
    EXPECT_EQ(b, -2) << "the cable was pulled";
  }
  // The first run has to be over before the next connection is made, so that the new one counts as
  // run 2.
  ASSERT_TRUE(program.WaitLine("run 1: ended: unplugged (fault)")) << program.Output();
  Cable cable(Connect(path), true);
  Host host(cable);
  DirectUpdate(host, image, 64);
  EXPECT_TRUE(program.WaitLine("run 2: ended: image accepted")) << program.Output();
}

// A backup-style read and a restore-style write through the program; the
// contents files are there at the ready line and follow every change.
TEST(CalcsimProgram, DataExchangeOverTheSocketKeepsItsContentsFiles) {
  const std::string socketPath = TempName("exchange.sock");
  const std::string memoryOut = TempName("memory.bin");
  const std::string flashOut = TempName("flash.bin");
  Calcsim program({"--socket", socketPath, "--os-version", "0300", "--memory-out", memoryOut, "--flash-out", flashOut});
  ASSERT_TRUE(program.WaitLine("ready socket " + socketPath)) << program.Errors();
  const calcsim::CalcContents sample = calcsim::SampleContents();
  // Compared before anything connects: both files must already exist in full when the ready line
  // appears, not only after a first change.
  EXPECT_EQ(scripted::ReadFileBytes(memoryOut), calcsim::EncodeMemoryFile(sample));
  EXPECT_EQ(scripted::ReadFileBytes(flashOut), calcsim::EncodeStorageFile(sample));

  Cable cable(Connect(socketPath), true);
  scripted::ExchangePc pc(cable);
  const auto info = pc.Handshake();
  ASSERT_TRUE(info) << program.Output();
  ASSERT_EQ(info->size(), 24u);
  // The version is the last 8 of the 24 bytes, filled up with zeros behind "0300".
  EXPECT_EQ(Bytes(info->begin() + 16, info->end()), (Bytes{'0', '3', '0', '0', 0, 0, 0, 0}));
  EXPECT_TRUE(pc.ReadItem("main", "BIG"));

  const Bytes data{1, 2, 3, 4, 5, 6, 7, 8};
  const Bytes record = scripted::ItemRecord("main", "NEW", 5, 'U', data);
  // Sends only the record's 49-byte header with the command. The 8 data bytes go in a transfer of
  // their own, once status 0 has said that the item is welcome.
  ASSERT_TRUE(pc.SendAwaitAck(pc.Command(5, Bytes(record.begin(), record.begin() + 49))));
  ASSERT_EQ(pc.ExpectStatus(), 0);
  ASSERT_TRUE(pc.SendTransfer(data));
  calcsim::CalcContents onDisk;
  std::string error;
  // Reads the file as soon as the transfer has returned, without waiting for any output. The
  // program therefore has to write it before it confirms the last of the data.
  ASSERT_TRUE(calcsim::ParseMemoryFile(scripted::ReadFileBytes(memoryOut), onDisk, error)) << error;
  ASSERT_NE(onDisk.FindItem("main", "NEW"), nullptr);
  EXPECT_EQ(onDisk.FindItem("main", "NEW")->data, data);
  pc.Send(pc.Control(4));
  cable.Close();
  // The closed cable ends the run, but the program goes on listening; stopping it is left to the
  // end of the test.
  EXPECT_TRUE(program.WaitLine("run 1: ended: the PC closed the cable")) << program.Output();
  EXPECT_NE(program.Output().find("(data exchange)"), std::string::npos);
}

TEST(CalcsimProgram, ContentsFromFilesAndDamagedOnesRefused) {
  calcsim::CalcContents contents;
  contents.AddFolder("only");
  contents.PutItem("only", calcsim::CalcItem{"X", 5, false, {9, 9, 9, 9}});
  contents.AddContainer("c.WLR");
  const std::string memoryIn = TempName("memory_in.bin");
  const std::string flashIn = TempName("flash_in.bin");
  {
    // The scope closes both streams, so all bytes are in the files before the program opens them.
    std::ofstream out(memoryIn, std::ios::binary);
    const Bytes bytes = calcsim::EncodeMemoryFile(contents);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::ofstream flash(flashIn, std::ios::binary);
    const Bytes storage = calcsim::EncodeStorageFile(contents);
    flash.write(reinterpret_cast<const char*>(storage.data()), static_cast<std::streamsize>(storage.size()));
  }
  const std::string socketPath = TempName("contents.sock");
  {
    Calcsim program({"--socket", socketPath, "--memory", memoryIn, "--flash", flashIn});
    ASSERT_TRUE(program.WaitLine("ready socket " + socketPath)) << program.Errors();
    Cable cable(Connect(socketPath), true);
    scripted::ExchangePc pc(cable);
    ASSERT_TRUE(pc.Handshake());
    const auto folders = pc.List("");
    ASSERT_TRUE(folders);
    EXPECT_EQ(folders->size(), 32u);
    const auto containers = pc.ListStorage("");
    ASSERT_TRUE(containers);
    // The entry is the name's length 5, the name filled up with zeros to nine bytes, and the same
    // 'D' that marks a container in the storage file.
    EXPECT_EQ(*containers, (Bytes{5, 'c', '.', 'W', 'L', 'R', 0, 0, 0, 0, 'D'}));
  }
  {
    // Appends to a good file, so the damage lies behind records that parse without trouble.
    std::ofstream out(memoryIn, std::ios::binary | std::ios::app);
    out << "trailing";
  }
  Calcsim damaged({"--socket", socketPath, "--memory", memoryIn});
  EXPECT_EQ(damaged.WaitExit(), 1);
  const std::string errors = damaged.Errors();
  // The offset is the end of the good part: 49 bytes for the folder record, 49 for the item's
  // header and 4 for its data make 102. The eight bytes of "trailing" are too few for another
  // header.
  EXPECT_NE(errors.find(memoryIn + ": record at offset 102: the item header is cut short"), std::string::npos) << errors;
  std::remove(memoryIn.c_str());
  std::remove(flashIn.c_str());
}

TEST(CalcsimProgram, SerialUpdateOnOneEndOfAPseudoTerminal) {
  int master = -1, slave = -1;
  char name[128];
  ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  // calcsim must not inherit the PC's end, or closing it would not end the line.
  ::fcntl(master, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave, F_SETFD, FD_CLOEXEC);
  // Raw mode turns off echo, line editing and the translation of line ends, all of which would
  // change the binary frames.
  termios raw{};
  ::tcgetattr(slave, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(slave, TCSANOW, &raw);
  const std::string imageOut = TempName("serial_image.bin");
  Calcsim program({"--serial", name, "--image-out", imageOut});
  // The test keeps its own slave descriptor until calcsim has opened the device. Otherwise there
  // would be a moment with nobody on that side, and reads on the master would fail.
  ASSERT_TRUE(program.WaitLine(std::string("ready serial ") + name)) << program.Errors();
  ::close(slave);
  const Bytes image = scripted::PatternImage(50000, 14);
  {
    Cable cable(master, false);
    Host host(cable);
    DirectUpdate(host, image, 64);
    EXPECT_TRUE(program.WaitLine("run 1: ended: image accepted")) << program.Output();
    EXPECT_EQ(scripted::ReadFileBytes(imageOut), image);
  }  // closing the line ends the program
  // Unlike a socket, which takes further connections, a serial line has one peer. When that is
  // gone the program ends by itself, with status 0.
  EXPECT_EQ(program.WaitExit(), 0);
  EXPECT_TRUE(program.WaitLine("serial line closed"));
  std::remove(imageOut.c_str());
}

TEST(CalcsimProgram, PtyModeNamesTheDeviceThePcOpens) {
  Calcsim program({"--pty"});
  ASSERT_TRUE(program.WaitLine("ready serial /dev/")) << program.Errors();
  // Waits for the end of the line as well. Output can arrive in pieces, and the device name might
  // otherwise be cut short.
  ASSERT_TRUE(program.WaitLine("\n"));
  const std::string& out = program.Output();
  // 13 is the length of "ready serial " with its closing space, so the name starts right behind it
  // and runs up to the line end.
  const std::size_t at = out.find("ready serial ") + 13;
  const std::string device = out.substr(at, out.find('\n', at) - at);
  // O_NOCTTY keeps the device from becoming the controlling terminal of the test process, whose
  // signals would then depend on this line.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << device;
  termios raw{};
  ::tcgetattr(fd, &raw);
  ::cfmakeraw(&raw);
  ::tcsetattr(fd, TCSANOW, &raw);
  Cable cable(fd, false);
  Host host(cable);
  host.Connect();
  host.Send(0x82, {});
  host.Expect(0x81, 16);
}

}  // namespace
