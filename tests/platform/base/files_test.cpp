/*
 * Tests the file helpers against a fresh temporary folder per test. ReplaceFileContents and
 * FileReplacement write to a scratch file in the target's folder. The observer shows the order:
 * sync the scratch, rename it over the target, then sync the folder. Failed writes, or a
 * FileReplacement never committed, leave the old file and no scratch. RemoveStaleScratchFiles
 * deletes leftover scratch files, and OpenRegularFile and ReadRegularFile refuse anything but a
 * regular file.
 */
#include "platform/base/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/base/reset.h"
#include "tests/support/write_limit.h"

namespace fs = std::filesystem;

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::ResetPlatform();
    // The process id and test name keep runs and tests apart. Removing first clears anything a
    // previous run with the same id left behind.
    dir_ = fs::temp_directory_path() / ("zeph-files-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    platform::ResetPlatform();
    fs::remove_all(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The temporary stream is flushed and closed at the end of the statement, so the file is
  // complete before the next line.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified, so names are sorted before whole lists are compared.
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
};

// The folder holding only a.ini afterwards shows that the scratch file was renamed away, not left
// beside the target.
TEST_F(FilesTest, ReplaceWritesTheWholeFileAndLeavesNoScratch) {
  Write("a.ini", "old");
  ASSERT_TRUE(platform::ReplaceFileContents(Path("a.ini"), "new contents"));
  EXPECT_EQ(Read("a.ini"), "new contents");
  EXPECT_EQ(Names(), std::vector<std::string>{"a.ini"});
  // A file that did not exist is created.
  ASSERT_TRUE(platform::ReplaceFileContents(Path("b.ini"), ""));
  EXPECT_TRUE(fs::exists(dir_ / "b.ini"));
  EXPECT_EQ(Read("b.ini"), "");
}

// The observer sees each step with its path. Exactly three steps are expected, in the order sync
// scratch, rename target, then sync folder.
TEST_F(FilesTest, DataReachesTheDiskBeforeTheRenameAndTheFolderAfterIt) {
  std::vector<std::string> steps;
  platform::SetFileReplaceObserver([&](std::string_view step, const std::string& path) {
    steps.push_back(std::string(step) + " " + fs::path(path).filename().string());
  });
  ASSERT_TRUE(platform::ReplaceFileContents(Path("zeph.ini"), "x"));
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_TRUE(steps[0].starts_with("sync .zeph-scratch.")) << steps[0];
  EXPECT_EQ(steps[1], "rename zeph.ini");
  EXPECT_EQ(steps[2], "sync-folder " + dir_.filename().string());
}

// Under WriteLimit(1000), a 5000-byte replacement fails. The 3000-byte old file must come through
// unchanged and with no scratch beside it.
TEST_F(FilesTest, AFailedWriteLeavesTheOldFileWhole) {
  const std::string old(3000, 'o');
  Write("update.ini", old);
  {
    testsupport::WriteLimit limit(1000);
    EXPECT_FALSE(platform::ReplaceFileContents(Path("update.ini"), std::string(5000, 'n')));
  }
  EXPECT_EQ(Read("update.ini"), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"update.ini"});
}

// A download writes a file of many megabytes in small pieces: the pieces are gathered into
// large writes and the file handed to the disk as it grows, and what arrives is exactly
// what was written, in order, whatever the sizes of the pieces.
TEST_F(FilesTest, ManyPiecesOfAnySizeMakeExactlyTheirFile) {
  // The pieces include sizes 0, 1, 8191 and 1 MiB, repeated until at least 20 MiB are written.
  // Each non-empty piece begins with its round number, so a piece written out of place changes the
  // file. Comparing with == inside EXPECT_TRUE keeps a failure from printing both 20 MiB strings.
  std::string expected;
  {
    platform::FileReplacement file(Path("pack.bin"));
    ASSERT_TRUE(file.Open());
    const std::size_t sizes[] = {8192, 1, 300000, 0, 8191, 1 << 20, 262144, 5};
    for (int round = 0; expected.size() < (std::size_t{20} << 20); ++round) {
      for (std::size_t size : sizes) {
        std::string piece(size, static_cast<char>('a' + (round + size) % 26));
        if (!piece.empty()) piece.front() = static_cast<char>(round);
        expected += piece;
        ASSERT_TRUE(file.Write(piece));
      }
    }
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_TRUE(Read("pack.bin") == expected) << "the file differs from what was written";
  EXPECT_EQ(Names(), std::vector<std::string>{"pack.bin"});
}

// A failure of the file system may show only when gathered pieces are written: the
// commit then fails and the old file stays whole.
TEST_F(FilesTest, AFailureOfGatheredPiecesShowsByTheCommit) {
  const std::string old(3000, 'o');
  Write("update.ini", old);
  {
    testsupport::WriteLimit limit(1000);
    platform::FileReplacement file(Path("update.ini"));
    ASSERT_TRUE(file.Open());
    bool written = true;
    // Write is called before the && so that every piece is written even after an earlier false.
    // That makes 50 * 100 = 5000 bytes against the 1000-byte limit.
    for (int i = 0; i < 50; ++i) written = file.Write(std::string(100, 'n')) && written;
    EXPECT_TRUE(written) << "small pieces are gathered, not written one by one";
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(Read("update.ini"), old);
  EXPECT_EQ(Names(), std::vector<std::string>{"update.ini"});
}

// Leaving scope without Commit must discard the scratch file and keep "old" in the target.
TEST_F(FilesTest, AnUncommittedReplacementLeavesTheTarget) {
  Write("list.xml", "old");
  {
    platform::FileReplacement file(Path("list.xml"));
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("half"));
  }
  EXPECT_EQ(Read("list.xml"), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"list.xml"});
}

// Replacing through a symlink writes the file it points to: the link stays a link and the real
// file keeps mode 0640.
TEST_F(FilesTest, ReplaceKeepsTheModeAndALinkedTarget) {
  Write("real.ini", "old");
  ::chmod(Path("real.ini").c_str(), 0640);
  fs::create_symlink("real.ini", dir_ / "link.ini");
  ASSERT_TRUE(platform::ReplaceFileContents(Path("link.ini"), "new"));
  EXPECT_TRUE(fs::is_symlink(dir_ / "link.ini"));
  EXPECT_EQ(Read("real.ini"), "new");
  struct stat info {};
  ASSERT_EQ(::stat(Path("real.ini").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// A scratch name is ".zeph-scratch.", two dot-separated runs of digits, a dot, and then any name,
// even an empty one. A missing or non-digit run fails.
TEST_F(FilesTest, ScratchNamesAreRecognised) {
  const struct {
    const char* name;
    bool scratch;
  } cases[] = {
      {".zeph-scratch.12.3.zeph.ini", true},
      {".zeph-scratch.1.1.", true},
      {".zeph-scratch.12.zeph.ini", false},
      {".zeph-scratch..3.x", false},
      {".zeph-scratch.a.3.x", false},
      {"zeph.ini.new", false},
      {"list.xml.saving", false},
      {".download-12-3", false},
      {"zeph-scratch.1.2.x", false},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::IsScratchFileName(c.name), c.scratch) << c.name;
}

// busy.Open already swept the killed run's file, so the explicit sweep counts 0. Open scratch
// files such as busy's are not removed. Names outside the scratch pattern, like notes.new and
// .zeph-scratch.x, are never touched.
TEST_F(FilesTest, StaleScratchFilesGoAtTheNextSaveButOneInUseStays) {
  Write(".zeph-scratch.99999999.1.Update.exe", std::string(1000, 'x'));  // left by a killed run
  Write("notes.new", "a user's file");
  Write(".zeph-scratch.x", "not ours either");
  platform::FileReplacement busy(Path("other.xml"));
  // The first replacement in the folder sweeps it; the scratch file of this open one is
  // created after the sweep, so sweep once more by hand while it is open.
  ASSERT_TRUE(busy.Open());
  ASSERT_TRUE(busy.Write("in progress"));
  EXPECT_EQ(platform::RemoveStaleScratchFiles(dir_.string()), 0u);
  EXPECT_TRUE(fs::exists(busy.scratchPath()));
  EXPECT_FALSE(fs::exists(dir_ / ".zeph-scratch.99999999.1.Update.exe"));
  EXPECT_TRUE(fs::exists(dir_ / "notes.new"));
  EXPECT_TRUE(fs::exists(dir_ / ".zeph-scratch.x"));
  ASSERT_TRUE(busy.Commit());
  EXPECT_EQ(Read("other.xml"), "in progress");
}

TEST_F(FilesTest, AStartUpSweepRemovesWhatAKilledRunLeft) {
  Write(".zeph-scratch.42.7.zeph.ini", "cut");
  Write(".zeph-scratch.43.8.playlist.xml", "cut");
  EXPECT_EQ(platform::RemoveStaleScratchFiles(dir_.string()), 2u);
  EXPECT_TRUE(Names().empty());
}

// Scratch names of earlier builds are ".download-<digits>-<digits>", "zeph.ini.new" and
// "zephplaylist.xml.saving". They are removed only once older than an hour, which is why they are
// backdated two hours before the second sweep counts 3.
TEST_F(FilesTest, ScratchFilesOfEarlierBuildsGoOnceTheyAreAnHourOld) {
  const char* earlier[] = {".download-4242-1", "zeph.ini.new", "zephplaylist.xml.saving"};
  for (const char* name : earlier) {
    EXPECT_TRUE(platform::IsEarlierScratchFileName(name)) << name;
    Write(name, "left by a killed run");
  }
  for (const char* name : {".download-x-1", ".download-12", "other.ini.new", "list.xml.saving"}) {
    EXPECT_FALSE(platform::IsEarlierScratchFileName(name)) << name;
  }
  // Fresh: an earlier build may still be writing them.
  EXPECT_EQ(platform::RemoveStaleScratchFiles(dir_.string()), 0u);
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(2);
  for (const char* name : earlier) fs::last_write_time(dir_ / name, old);
  Write("zeph.ini", "kept");
  EXPECT_EQ(platform::RemoveStaleScratchFiles(dir_.string()), 3u);
  EXPECT_EQ(Names(), std::vector<std::string>{"zeph.ini"});
}

// OpenRegularFile returns -1 for a FIFO, a directory, a device or a missing path. For a regular
// file it returns a descriptor in blocking mode.
TEST_F(FilesTest, OnlyRegularFilesAreOpenedForReading) {
  ASSERT_EQ(::mkfifo(Path("Config.ini").c_str(), 0666), 0);
  fs::create_directory(dir_ / "folder.xml");
  Write("plain.ini", "abc");
  // A FIFO without a writer would block a plain open for ever.
  EXPECT_EQ(platform::OpenRegularFile(Path("Config.ini")), -1);
  EXPECT_EQ(platform::OpenRegularFile(Path("folder.xml")), -1);
  EXPECT_EQ(platform::OpenRegularFile("/dev/zero"), -1);
  EXPECT_EQ(platform::OpenRegularFile(Path("missing")), -1);
  const int fd = platform::OpenRegularFile(Path("plain.ini"));
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
  ::close(fd);

  // On refusal ReadRegularFile leaves the caller's string as it was. Its optional limit is
  // inclusive: a 3-byte file is refused at 2 and read at 3.
  std::string bytes = "unchanged";
  EXPECT_FALSE(platform::ReadRegularFile(Path("Config.ini"), bytes));
  EXPECT_FALSE(platform::ReadRegularFile("/dev/zero", bytes));
  EXPECT_EQ(bytes, "unchanged");
  EXPECT_TRUE(platform::ReadRegularFile(Path("plain.ini"), bytes));
  EXPECT_EQ(bytes, "abc");
  // Larger than the caller accepts: refused, not cut.
  EXPECT_FALSE(platform::ReadRegularFile(Path("plain.ini"), bytes, 2));
  EXPECT_TRUE(platform::ReadRegularFile(Path("plain.ini"), bytes, 3));
}

}  // namespace
