// The expander against files written by Debian's mscompress, and against a
// corpus of broken inputs that must end in an error, never a crash.
#include "platform/lz_expand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <stdlib.h>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Gives each test a scratch directory of its own. The process id and the test name in the path
// keep test processes that run side by side out of each other's files.
class LzExpand : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("lzexp-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier run with the same process id goes first, so that no stale
    // file can satisfy a check.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  fs::path write(const std::string& name, const Bytes& bytes) {
    fs::path path = dir_ / name;
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // file is complete before its path is handed out. A second write to the same name replaces the
    // old content.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return path;
  }
  static Bytes read(const fs::path& path) {
    // A file that cannot be opened reads as an empty vector, the same as an empty file.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }
  // Compresses with the outside tool, which writes NAME_ beside NAME.
  Bytes compressWithTool(const Bytes& plain) {
    fs::path path = write("input.bin", plain);
    fs::remove(dir_ / "input.bin_");  // the tool will not overwrite it
    // Changing into the directory lets the tool take a bare file name, and the quotes keep a
    // temporary path with blanks in one piece.
    std::string command = "cd '" + dir_.string() + "' && mscompress input.bin >/dev/null 2>&1";
    // An ASSERT cannot be used in a function that returns a value, so after a failure the helper
    // goes on and returns whatever the output file holds, or nothing.
    EXPECT_EQ(std::system(command.c_str()), 0) << "mscompress failed (installed by tools/install-deps.sh?)";
    return read(dir_ / "input.bin_");
  }

  fs::path dir_;
};

Bytes Random(std::size_t size, unsigned seed) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 gen(seed);
  Bytes out(size);
  for (auto& b : out) b = static_cast<std::uint8_t>(gen());
  return out;
}

// Text-like data with long and short repeats, and runs that overlap their
// own source in the window.
Bytes Repetitive(std::size_t size) {
  Bytes out;
  const std::string words[] = {"tesselon ", "update ", "    ", "calculator\n", "zzzzzzzzzzzzzzzzzzzzzzzzz"};
  std::mt19937 gen(7);
  while (out.size() < size) {
    const std::string& w = words[gen() % 5];
    out.insert(out.end(), w.begin(), w.end());
  }
  // The loop appends whole words and may overshoot; the cut makes the size exact, since tests
  // compare it with the returned length.
  out.resize(size);
  return out;
}

// Builds the 14 bytes before the stream: the eight signature bytes, the method, a zero byte and
// the expanded length with its low byte first. A length of 300000 (0x000493E0) is stored as E0 93
// 04 00.
Bytes Header(std::uint32_t length, std::uint8_t method = 'A') {
  Bytes h{'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, method, 0,
          static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(length >> 8),
          static_cast<std::uint8_t>(length >> 16), static_cast<std::uint8_t>(length >> 24)};
  return h;
}

// The first argument is taken by value, so a temporary header can be extended and the caller's own
// vector stays as it was.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Sends each sample through the tool and back by both routes, in memory and from file to file.
// Sizes 4095 and 4097 lie on either side of the 4096-byte window, where a wrong wrap of the
// position would show.
TEST_F(LzExpand, ExpandsWhatTheOutsideCompressorWrites) {
  struct Case {
    const char* name;
    Bytes plain;
  };
  const Case cases[] = {
      {"empty", {}},
      // The tool writes wrong data for 1 to 15 bytes, so sizes start at 16.
      {"random 16", Random(16, 9)},
      {"random 4095", Random(4095, 1)},
      {"random 4097", Random(4097, 2)},
      {"zeros 100000", Bytes(100000, 0)},
      {"blanks 5000 (the window's own fill)", Bytes(5000, ' ')},
      {"repetitive 300000", Repetitive(300000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes packed = compressWithTool(c.plain);
    // Input without the signature is copied as it stands, so without this check an unexpected tool
    // output would show up later as a puzzling difference in content.
    ASSERT_TRUE(platform::LzHasSignature(packed));
    Bytes out;
    EXPECT_EQ(platform::LzExpandBytes(packed, out), static_cast<long long>(c.plain.size()));
    EXPECT_EQ(out, c.plain);

    fs::path source = write("packed.bin_", packed);
    // All cases share this target. The 5000 blanks come after 100000 zeros, so an expander that
    // did not truncate an existing file would leave old bytes behind them.
    fs::path target = dir_ / "expanded.bin";
    EXPECT_EQ(platform::LzCopyFile(source, target), static_cast<long long>(c.plain.size()));
    EXPECT_EQ(read(target), c.plain);
    EXPECT_EQ(read(source), packed) << "the source must not change";
  }
}

// Anything without all eight signature bytes counts as plain data. The third case is 15 bytes long
// and must come back as 15; if it were taken for a compressed file, its length field would declare
// a single byte.
TEST_F(LzExpand, CopiesUncompressedFilesUnchanged) {
  const Bytes cases[] = {
      {},
      {'S', 'Z', 'D', 'D'},                                        // part of the signature only
      {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x34, 'A', 0, 1, 0, 0, 0, 9},  // last signature byte differs
      Random(70000, 3),
  };
  for (const Bytes& plain : cases) {
    SCOPED_TRACE(plain.size());
    Bytes out;
    EXPECT_EQ(platform::LzExpandBytes(plain, out), static_cast<long long>(plain.size()));
    EXPECT_EQ(out, plain);
    fs::path target = dir_ / "copy.bin";
    EXPECT_EQ(platform::LzCopyFile(write("plain.bin", plain), target), static_cast<long long>(plain.size()));
    EXPECT_EQ(read(target), plain);
  }
}

TEST_F(LzExpand, WindowStartsAsBlanksAndCopiesMayOverlapThemselves) {
  // Flags 0b010: a pair reading four bytes of the untouched window (blanks),
  // a literal 'x', then a pair at the write position minus one that repeats
  // 'x' eighteen times while it writes.
  std::uint16_t xAt = 4096 - 16 + 4;  // where 'x' lands in the window
  // A pair holds the low eight bits of the window position, then its high four bits above a
  // four-bit length less 3. So 00 01 is position 0 and length 4. Writing starts at 4080, the
  // blanks fill 4080 to 4083 and 'x' lands at 4084 (0xFF4), which gives F4 FF: position 0xFF4,
  // length 15 + 3 = 18. Flags are read from the lowest bit, a set bit meaning a literal.
  Bytes stream{0x02, 0x00, 0x01, 'x', static_cast<std::uint8_t>(xAt & 0xFF),
               static_cast<std::uint8_t>(((xAt >> 4) & 0xF0) | 0x0F)};
  Bytes out;
  ASSERT_EQ(platform::LzExpandBytes(Concat(Header(4 + 1 + 18), stream), out), 23);
  EXPECT_EQ(std::string(out.begin(), out.end()), "    " + std::string(19, 'x'));
}

TEST_F(LzExpand, StopsAtTheDeclaredLengthAndIgnoresPadding) {
  // Three literals and a pair, but only five bytes declared; bytes after the
  // stream are padding.
  Bytes stream{0x07, 'a', 'b', 'c', 0xF0, 0xF2, 0xAA, 0xBB};
  Bytes out;
  // The pair F0 F2 points at 0xFF0 (4080), where 'a' was written, and asks for 2 + 3 = 5 bytes.
  // Three literals are already out, so the declared length cuts the copy after "ab".
  ASSERT_EQ(platform::LzExpandBytes(Concat(Header(5), stream), out), 5);
  EXPECT_EQ(std::string(out.begin(), out.end()), "abcab");
}

TEST_F(LzExpand, BrokenInputsEndInTheirError) {
  struct Case {
    const char* name;
    Bytes file;
    long long error;
  };
  // The cuts below are taken from this real file: 8 bytes keep just the signature, and 12 end
  // inside the length field, which fills bytes 10 to 13.
  Bytes good = compressWithTool(Repetitive(20000));
  // Method 'B' comes with no stream and must still report the method, so the method is checked
  // ahead of the data. The length 0xFFFFFFFF must end as a truncated stream and not as a negative
  // size or a failed allocation.
  const Case cases[] = {
      {"signature only", Bytes(good.begin(), good.begin() + 8), platform::kLzBadHeader},
      {"header cut in the length", Bytes(good.begin(), good.begin() + 12), platform::kLzBadHeader},
      {"unknown method", Header(10, 'B'), platform::kLzUnknownMethod},
      {"header and no stream", Header(10), platform::kLzTruncated},
      {"flags byte only", Concat(Header(10), {0xFF}), platform::kLzTruncated},
      {"pair cut after its first byte", Concat(Header(10), {0x00, 0x12}), platform::kLzTruncated},
      {"huge length, short stream", Concat(Header(0xFFFFFFFFu), {0x01, 'q'}), platform::kLzTruncated},
      {"real stream cut in half", Bytes(good.begin(), good.begin() + good.size() / 2), platform::kLzTruncated},
      {"real stream one byte short", Bytes(good.begin(), good.end() - 1), platform::kLzTruncated},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes out;
    EXPECT_EQ(platform::LzExpandBytes(c.file, out), c.error);
    EXPECT_EQ(platform::LzCopyFile(write("broken.bin", c.file), dir_ / "out.bin"), c.error);
  }
}

TEST_F(LzExpand, ReportsFilesThatCannotBeOpened) {
  // The source has to be opened before the target is created, or a failed call would leave an
  // empty out.bin.
  EXPECT_EQ(platform::LzCopyFile(dir_ / "missing.bin", dir_ / "out.bin"), platform::kLzBadSource);
  EXPECT_FALSE(fs::exists(dir_ / "out.bin"));
  // Three bytes without a signature are a valid source, so the missing directory is the one thing
  // that can fail here.
  EXPECT_EQ(platform::LzCopyFile(write("in.bin", {1, 2, 3}), dir_ / "no-such-dir" / "out.bin"),
            platform::kLzBadDestination);
}

TEST_F(LzExpand, ReportsAFullDisk) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  // On Linux /dev/full opens normally and refuses writes with "no space left", so the error must
  // come from writing and not from opening the target. The plain copy and the expansion are both
  // tried.
  EXPECT_EQ(platform::LzCopyFile(write("in.bin", Random(200000, 4)), "/dev/full"), platform::kLzWriteFailed);
  EXPECT_EQ(platform::LzCopyFile(write("in.bin", compressWithTool(Repetitive(200000))), "/dev/full"),
            platform::kLzWriteFailed);
}

}  // namespace

namespace {

TEST_F(LzExpand, RefusesOutputBeyondTheLimit) {
  Bytes plain = Repetitive(10000);
  Bytes packed = compressWithTool(plain);
  // The limit applies to the bytes produced, whether they are copied or expanded, and is
  // inclusive: 10000 bytes pass a limit of 10000 and fail one of 9999.
  for (const Bytes* file : {&plain, &packed}) {
    SCOPED_TRACE(file == &plain ? "plain" : "compressed");
    Bytes out;
    EXPECT_EQ(platform::LzExpandBytes(*file, out, 9999), platform::kLzTooLarge);
    EXPECT_EQ(platform::LzExpandBytes(*file, out, 10000), 10000);
    EXPECT_EQ(platform::LzCopyFile(write("in.bin", *file), dir_ / "out.bin", 9999), platform::kLzTooLarge);
  }
}

// Points TMPDIR at a folder inside the scratch directory, so the temporary files a test makes can
// be found and counted.
class LzTempFile : public LzExpand {
 protected:
  void SetUp() override {
    // The base class must run first, because it creates the directory that the new folder goes
    // into.
    LzExpand::SetUp();
    const char* old = ::getenv("TMPDIR");
    // The value is copied because the pointer from getenv may no longer be valid once setenv has
    // run.
    if (old) savedTmp_ = old;
    hadTmp_ = old != nullptr;
    fs::create_directories(dir_ / "tmp");
    ::setenv("TMPDIR", (dir_ / "tmp").c_str(), 1);
  }
  void TearDown() override {
    // The variable belongs to the whole process, so it is put back before the folder goes; later
    // tests would otherwise inherit a path that no longer exists. A TMPDIR that was unset becomes
    // unset again, not empty.
    if (hadTmp_) ::setenv("TMPDIR", savedTmp_.c_str(), 1);
    else ::unsetenv("TMPDIR");
    LzExpand::TearDown();
  }
  std::size_t tempFiles() { return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir_ / "tmp"), {})); }

  std::string savedTmp_;
  bool hadTmp_ = false;
};

TEST_F(LzTempFile, ExpandsIntoANewPrivateFileWithThePrefix) {
  Bytes plain = Repetitive(30000);
  fs::path source = write("data.bin", compressWithTool(plain));
  std::string first, second;
  ASSERT_EQ(platform::LzExpandToTempFile(source, "tl", first), 30000);
  ASSERT_EQ(platform::LzExpandToTempFile(source, "tl", second), 30000);
  EXPECT_NE(first, second);
  for (const std::string& path : {first, second}) {
    EXPECT_EQ(fs::path(path).parent_path(), dir_ / "tmp");
    // Searching backwards from position 0 can match at the very start alone, which makes this a
    // test for the prefix.
    EXPECT_EQ(fs::path(path).filename().string().rfind("tl", 0), 0u);
    EXPECT_EQ(read(path), plain);
    // The mask keeps the group and other bits, all of which must be clear: the expanded data is
    // for the owner alone.
    EXPECT_EQ(fs::status(path).permissions() & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);
  }
}

TEST_F(LzTempFile, LeavesNoFileWhenItFails) {
  std::string path = "unchanged";
  EXPECT_EQ(platform::LzExpandToTempFile(dir_ / "missing.bin", "tl", path), platform::kLzBadSource);
  // The flags byte 0xFF announces eight literals and one follows, so the failure comes in the
  // middle of the stream and not at the header.
  EXPECT_EQ(platform::LzExpandToTempFile(write("cut.bin", Concat(Header(50), {0xFF, 'a'})), "tl", path),
            platform::kLzTruncated);
  EXPECT_EQ(platform::LzExpandToTempFile(write("big.bin", Bytes(100, 1)), "tl", path, 99), platform::kLzTooLarge);
  // The output string is assigned on success alone, and no failure, early or late, may leave a
  // file in the folder.
  EXPECT_EQ(path, "unchanged");
  EXPECT_EQ(tempFiles(), 0u);
}

}  // namespace

namespace {

// Feeds 3000 random streams behind a well-formed header. Both generators have fixed seeds, so the
// round number in a failure message is enough to rebuild its input.
TEST(LzExpandRobustness, RandomStreamsEndInAResultOrAnErrorWithinTheirLength) {
  std::mt19937 gen(11);
  for (int round = 0; round < 3000; ++round) {
    std::uint32_t declared = gen() % 5000;
    Bytes file = Concat(Header(declared), Random(gen() % 700, static_cast<unsigned>(round)));
    Bytes out;
    long long result = platform::LzExpandBytes(file, out);
    if (result >= 0) {
      ASSERT_EQ(result, declared) << "round " << round;
      ASSERT_EQ(out.size(), declared);
    } else {
      // Running out of data is the one error expected here: the header is valid, and a 12-bit
      // position always falls inside the 4096-byte window, so no pair can be malformed. Output
      // made before the error may remain, but never more than was declared.
      ASSERT_EQ(result, platform::kLzTruncated) << "round " << round;
      ASSERT_LE(out.size(), declared);
    }
  }
}

}  // namespace
