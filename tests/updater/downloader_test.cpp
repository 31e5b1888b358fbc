/*
 * Runs Update::SFDownLoadFile against the fixture's local server and records its QueryFileInfo,
 * Loading and Complete callbacks into events. Each test then checks the event order, the target
 * file, the last HTTP status, that no internet handle is left open, and that the program folder
 * holds no extra file. A success replaces the target whole. Every failure case expects the earlier
 * target kept byte for byte. Fake windows show that blocks interleave with message dispatch, that
 * a stalled server does not freeze the loop, and that Cancel ends a transfer.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/net/net.h"
#include "platform/windows/windows.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/transfer_fixture.h"
#include "tests/support/watchdog.h"
#include "updater/SFDownLoadFile.h"

namespace {

namespace fs = std::filesystem;

using testsupport::Pattern;

class DownloaderTest : public testsupport::TransferFixture {
 protected:
  void SetUp() override {
    TransferFixture::SetUp();
    // Each callback appends one line with its byte count, so one vector comparison checks both the
    // order and the numbers of all notifications.
    d.QueryFileInfo = [this](std::int32_t n) { events.push_back("QueryFileInfo " + std::to_string(n)); };
    d.Loading = [this](std::int32_t n) { events.push_back("Loading " + std::to_string(n)); };
    d.Complete = [this] { events.push_back("Complete"); };
  }

  bool Fetch(const std::string& path, bool raiseEvents = true, const std::string& saveAs = "out.bin") {
    // Server() starts the local server on first use, and saveAs is resolved inside the program
    // folder.
    return d.DownLoadFile(Server().Url() + path, ProgramPath(saveAs).string(), false, raiseEvents);
  }

  // Nothing but the files a test put there: no scratch file is left behind.
  std::vector<std::string> ProgramFiles() const {
    std::vector<std::string> names;
    // Directory order is unspecified; the tests only compare against a single name, where order
    // cannot matter.
    for (const auto& e : fs::directory_iterator(programFolder)) names.push_back(e.path().filename().string());
    return names;
  }

  Update::SFDownLoadFile d;
  std::vector<std::string> events;
};

TEST_F(DownloaderTest, BodyArrivesInFullBlocksWithEvents) {
  const std::string body = Pattern(20000);
  Server().WriteFile("pack.exe", body);
  EXPECT_TRUE(Fetch("/pack.exe"));
  // 20000 bytes arrive as blocks of 8192, 8192 and 3616 bytes, and Loading reports the running
  // total rather than the block size.
  EXPECT_EQ(events, (std::vector<std::string>{"QueryFileInfo 20000", "Loading 8192", "Loading 16384",
                                              "Loading 20000", "Complete"}));
  EXPECT_EQ(ReadProgramFile("out.bin"), body);
  EXPECT_EQ(d.LastStatus(), 200);
  // Zero after return means every handle opened for the transfer was closed, on success as well as
  // on failure.
  EXPECT_EQ(platform::OpenInternetHandles(), 0);
  EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"out.bin"});
}

TEST_F(DownloaderTest, ExistingFileIsReplaced) {
  WriteProgramFile("out.bin", Pattern(50000));
  Server().WriteFile("small.txt", "[BaseInfo]\r\nVersion=2.0\r\n");
  // The 50000-byte target ends up holding only the short body, so the old file is replaced rather
  // than written over in place. With raiseEvents false, no callback runs.
  EXPECT_TRUE(Fetch("/small.txt", false));
  EXPECT_EQ(ReadProgramFile("out.bin"), "[BaseInfo]\r\nVersion=2.0\r\n");
  EXPECT_TRUE(events.empty());
}

// Each failure returns False, keeps a file already there as it was, and leaves nothing new.
TEST_F(DownloaderTest, FailuresLeaveTheTargetAsItWas) {
  struct Case {
    const char* name;
    std::function<void(testsupport::LocalServer&)> serve;
    std::vector<std::string> events;
    int status;
  };
  const std::string body = Pattern(20000);
  // events is what the pass with raiseEvents must record. A status of -1 skips the LastStatus
  // check.
  const std::vector<Case> cases = {
      {"404", [](auto& s) { s.ServeStatus("/x", 404, "not here"); }, {"Complete"}, 404},
      // An error page with a body is no file either, whatever its status.
      {"500", [](auto& s) { s.ServeStatus("/x", 500, "server trouble"); }, {"Complete"}, 500},
      {"403", [](auto& s) { s.ServeStatus("/x", 403, "forbidden"); }, {"Complete"}, 403},
      {"300", [](auto& s) { s.ServeStatus("/x", 300, "choose"); }, {"Complete"}, 300},
      {"empty body", [](auto& s) { s.ServeStatus("/x", 200, ""); }, {"Complete"}, 200},
      {"no length", [&](auto& s) { s.ServeWithoutLength("/x", body); }, {"Complete"}, 200},
      {"cut midway", [&](auto& s) { s.ServeCut("/x", 20000, body.substr(0, 9000)); },
       {"QueryFileInfo 20000", "Loading 8192", "Loading 9000", "Complete"}, 200},
      {"length above 2^31 - 1", [&](auto& s) { s.ServeCut("/x", 2147483648ULL, body); }, {"Complete"}, 200},
      {"length not a number",
       [&](auto& s) {
         s.Handle("/x", [](const httplib::Request&, httplib::Response& res) {
           res.set_header("Content-Length", "-5");
           res.body = "abc";
         });
       },
       {"Complete"}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    // Rewritten in each round, so every case starts from the same target whatever the case before
    // it left.
    WriteProgramFile("out.bin", "previous");
    c.serve(Server());
    EXPECT_FALSE(Fetch("/x"));
    EXPECT_EQ(events, c.events);
    if (c.status >= 0) {
      EXPECT_EQ(d.LastStatus(), c.status);
    }
    EXPECT_EQ(ReadProgramFile("out.bin"), "previous");
    EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"out.bin"});
    EXPECT_EQ(platform::OpenInternetHandles(), 0);

    events.clear();
    // A second pass without callbacks must fail the same way, so the refusal does not depend on
    // events being raised.
    EXPECT_FALSE(Fetch("/x", false));
    EXPECT_TRUE(events.empty());
  }
}

TEST_F(DownloaderTest, UnreachableServerAndMissingFolder) {
  Server().WriteFile("pack.exe", "12345");
  // Port 1 of the loopback is closed, so no response arrives: LastStatus stays 0 and only Complete
  // is raised.
  EXPECT_FALSE(d.DownLoadFile("http://127.0.0.1:1/pack.exe", ProgramPath("out.bin").string(), false, true));
  EXPECT_EQ(events, std::vector<std::string>{"Complete"});
  EXPECT_EQ(d.LastStatus(), 0);

  events.clear();
  // The response arrives (QueryFileInfo 5), but the target's folder does not exist. The downloader
  // must fail without creating that folder.
  EXPECT_FALSE(Fetch("/pack.exe", true, "no/such/folder/out.bin"));
  EXPECT_EQ(events, (std::vector<std::string>{"QueryFileInfo 5", "Complete"}));
  EXPECT_FALSE(fs::exists(ProgramPath("no")));
  EXPECT_EQ(platform::OpenInternetHandles(), 0);
}

TEST_F(DownloaderTest, NestedCallIsRefusedAndCancelStops) {
  Server().WriteFile("pack.exe", Pattern(30000));
  bool nested = true;
  // Inside the first Loading callback, a second DownLoadFile on the same object must return false.
  // Cancel then stops the outer transfer after its first 8192 bytes.
  d.Loading = [&](std::int32_t n) {
    events.push_back("Loading " + std::to_string(n));
    nested = d.DownLoadFile(Server().Url() + "/pack.exe", ProgramPath("nested.bin").string(), false, true);
    d.Cancel();
  };
  WriteProgramFile("out.bin", "previous");
  EXPECT_FALSE(Fetch("/pack.exe"));
  EXPECT_FALSE(nested);
  EXPECT_EQ(events, (std::vector<std::string>{"QueryFileInfo 30000", "Loading 8192", "Complete"}));
  EXPECT_EQ(ReadProgramFile("out.bin"), "previous");
  EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"out.bin"});

  // The next call starts afresh.
  d.Loading = nullptr;
  // With the nested call gone, the same object must succeed, so the refusal and the cancel leave
  // no state behind.
  EXPECT_TRUE(Fetch("/pack.exe"));
}

LRESULT CountingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // wParam carries the address of the test's counter.
  if (msg == WM_USER + 7) ++*reinterpret_cast<int*>(wParam);
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

TEST_F(DownloaderTest, MessagesAreDispatchedBetweenBlocks) {
  Server().WriteFile("pack.exe", Pattern(20000));
  HWND w = CreateWindowExA(0, "Probe", "", 0, 0, 0, 10, 10, nullptr, &CountingProc);
  int dispatched = 0;
  std::vector<int> seen;
  d.Loading = [&](std::int32_t) {
    seen.push_back(dispatched);
    // Each block posts one message. The next block's Loading sees the count already raised, so
    // dispatch happens between blocks. 20000 bytes make three blocks, which gives 0, 1 and 2.
    PostMessageA(w, WM_USER + 7, reinterpret_cast<WPARAM>(&dispatched), 0);
  };
  EXPECT_TRUE(Fetch("/pack.exe"));
  // Each block's message was handled before the next block was read.
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(dispatched, 3);
}

TEST_F(DownloaderTest, FailedWriteReturnsFalse) {
  Server().WriteFile("pack.exe", Pattern(40000));
  WriteProgramFile("out.bin", "previous");
  // The file-size limit makes the write fail part way (EFBIG) instead of ending the process.
  struct sigaction ignore {}, old {};
  // SIGXFSZ is ignored first; otherwise passing RLIMIT_FSIZE would end the test process. The
  // 10000-byte soft limit lets the first block be written before a later write of the 40000-byte
  // body fails.
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGXFSZ, &ignore, &old);
  rlimit saved{};
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit limited = saved;
  limited.rlim_cur = 10000;
  setrlimit(RLIMIT_FSIZE, &limited);
  const bool ok = Fetch("/pack.exe");
  // Restored straight after the fetch, so the checks below and later tests are not limited.
  setrlimit(RLIMIT_FSIZE, &saved);
  sigaction(SIGXFSZ, &old, nullptr);

  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadProgramFile("out.bin"), "previous");
  EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"out.bin"});
}

// Globals, because the window procedure has no other way to reach the downloader. The stalling
// test sets them before posting its message.
Update::SFDownLoadFile* repostTarget = nullptr;
int reposts = 0;

// Comes back at once each time it is handled: counts how often the message loop runs.
LRESULT RepostingProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 9) {
    // Cancelling only after 3000 rounds shows that the loop kept spinning while the server sent
    // nothing.
    if (++reposts > 3000) {
      repostTarget->Cancel();
    } else {
      PostMessageA(hWnd, msg, 0, 0);
    }
    return 0;
  }
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

TEST_F(DownloaderTest, AServerThatStallsDoesNotStopTheMessageLoop) {
  platform::TransferLimits limits;
  // This test sets its own 10 ms interval in place of the fixture's 10000 ms one.
  limits.readIntervalMs = 10;
  platform::SetTransferLimits(limits);
  // Only the first 100 bytes are sent; the rest is held until the gates are released. The
  // announced length is still 20000, as QueryFileInfo shows.
  Server().ServeGated("/pack.exe", Pattern(100), Pattern(20000).substr(100));
  // If the cancel never comes, the watchdog releases the held bytes after 10 s, so the fetch ends
  // and the test fails on Fired() instead of hanging.
  testsupport::Watchdog watchdog(std::chrono::seconds(10), [this] { Server().ReleaseGates(); });
  HWND w = CreateWindowExA(0, "Probe", "", 0, 0, 0, 10, 10, nullptr, &RepostingProc);
  repostTarget = &d;
  reposts = 0;
  d.Loading = [&](std::int32_t n) {
    events.push_back("Loading " + std::to_string(n));
    // The repost chain starts only once the first 100 bytes are in, that is, while the server is
    // stalled.
    if (n == 100) PostMessageA(w, WM_USER + 9, 0, 0);
  };
  WriteProgramFile("out.bin", "previous");
  // The message loop kept running while the server sent nothing, so the user's Exit
  // (here a cancel after a few thousand messages) took effect at once.
  EXPECT_FALSE(Fetch("/pack.exe"));
  EXPECT_FALSE(watchdog.Fired());
  EXPECT_EQ(events, (std::vector<std::string>{"QueryFileInfo 20000", "Loading 100", "Complete"}));
  EXPECT_EQ(ReadProgramFile("out.bin"), "previous");
  EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"out.bin"});
}

TEST_F(DownloaderTest, AServerThatTricklesEndsTheDownload) {
  testsupport::UseTrickleLimits();
  Server().ServeTrickle("/pack.exe", 100000, 100);
  testsupport::Watchdog watchdog(std::chrono::seconds(15), [this] { Server().ReleaseGates(); });
  WriteProgramFile("out.bin", "previous");
  // Must fail by itself before the 15-second watchdog fires; Fired() catches the case where only
  // the release ended it.
  EXPECT_FALSE(Fetch("/pack.exe", false));
  EXPECT_FALSE(watchdog.Fired());
  EXPECT_EQ(ReadProgramFile("out.bin"), "previous");
  EXPECT_EQ(ProgramFiles(), std::vector<std::string>{"out.bin"});
}

TEST_F(DownloaderTest, ABodyLongerThanTheCallerTakesIsRefused) {
  Server().WriteFile("update.txt", Pattern(5000));
  WriteProgramFile("out.bin", "previous");
  // The last argument caps the body size. A 5000-byte body against a cap of 4999 fails, with only
  // Complete raised, while a cap of exactly 5000 succeeds, so the cap is inclusive.
  EXPECT_FALSE(d.DownLoadFile(Server().Url() + "/update.txt", ProgramPath("out.bin").string(), true, true, 4999));
  EXPECT_EQ(events, std::vector<std::string>{"Complete"});
  EXPECT_EQ(ReadProgramFile("out.bin"), "previous");
  EXPECT_TRUE(d.DownLoadFile(Server().Url() + "/update.txt", ProgramPath("out.bin").string(), true, false, 5000));
  EXPECT_EQ(ReadProgramFile("out.bin"), Pattern(5000));
}

}  // namespace
