/*
 * Tests the program's HTTP layer, reached through WinINet-named calls and the Inet class, against
 * the local server of TransferFixture. Raw tests open a root handle with InternetOpenA and a
 * request with InternetOpenUrlA, read the body with InternetReadFile and query headers with
 * HttpQueryInfoA. Closing the root also closes its requests, and platform::OpenInternetHandles
 * counts what is still open. Inet::OpenURL fetches a whole body and keeps its status, content type
 * and failure flag for later queries. ResetPlatform takes the endpoints again from the build and
 * environment and releases open handles, while SetTransferLimits decides how long a read may wait.
 */
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/base/reset.h"
#include "platform/net/endpoints.h"
#include "platform/net/net.h"
#include "tests/support/platform_fixture.h"
#include "tests/support/transfer_fixture.h"
#include "tests/support/watchdog.h"

namespace {

using testsupport::Pattern;

// Adds helpers that read bodies and headers in the form the tests compare; Server() is the
// fixture's local server.
class NetTest : public testsupport::TransferFixture {
 protected:
  // Appends the path to the server's base URL, so every path passed here starts with a slash.
  std::string Url(const std::string& path) { return Server().Url() + path; }

  // Reads the whole body in 8192-byte blocks as the downloader does; block sizes are kept.
  struct Download {
    std::string body;
    std::vector<DWORD> blocks;
    bool lastReadFailed = false;
  };
  // Stops at the first read that succeeds with zero bytes, which is the end of the body, or at the
  // first that fails. got starts at 12345 so a failed read is seen to reset the count rather than
  // leave it. Each successful read's size goes into blocks, so tests can see whether reads fill
  // all 8192 bytes.
  Download ReadAll(HINTERNET request) {
    Download d;
    std::vector<char> buf(8192);
    for (;;) {
      DWORD got = 12345;
      const BOOL ok = InternetReadFile(request, buf.data(), 8192, &got);
      if (!ok) {
        EXPECT_EQ(got, 0u);
        d.lastReadFailed = true;
        break;
      }
      if (got == 0) break;
      d.blocks.push_back(got);
      d.body.append(buf.data(), got);
    }
    return d;
  }

  // The buffer is zeroed first, so a query that fails without writing comes back as ""; the answer
  // is read as text up to its first NUL, and ok receives the call's own result.
  std::string QueryText(HINTERNET request, DWORD level, BOOL* ok = nullptr) {
    char buf[32];
    std::memset(buf, 0, sizeof buf);
    DWORD len = sizeof buf;
    DWORD index = 0;
    const BOOL r = HttpQueryInfoA(request, level, buf, &len, &index);
    if (ok) *ok = r;
    return buf;
  }
};

// Only after Url() has gone through Server() does the probe URL connect, so the probe address
// leads to the fixture's server.
TEST_F(NetTest, ProbeConnectsToListeningServerOnly) {
  // The fixture's addresses lead nowhere until the server is started.
  EXPECT_EQ(InternetCheckConnectionA(platform::ProbeUrl().c_str(), FLAG_ICC_FORCE_CONNECTION, 0), FALSE);
  EXPECT_EQ(InternetCheckConnectionA(Url("/").c_str(), FLAG_ICC_FORCE_CONNECTION, 0), TRUE);
  EXPECT_EQ(InternetCheckConnectionA(platform::ProbeUrl().c_str(), FLAG_ICC_FORCE_CONNECTION, 0), TRUE);
  // Port 1 on the loopback has no listener: refused at once.
  EXPECT_EQ(InternetCheckConnectionA("http://127.0.0.1:1/", FLAG_ICC_FORCE_CONNECTION, 0), FALSE);
  // Only http URLs are probed; another scheme, or text that is no URL, fails as well.
  EXPECT_EQ(InternetCheckConnectionA("ftp://127.0.0.1/", FLAG_ICC_FORCE_CONNECTION, 0), FALSE);
  EXPECT_EQ(InternetCheckConnectionA("not a url", FLAG_ICC_FORCE_CONNECTION, 0), FALSE);
  // The probe only connects: it sends no request.
  EXPECT_TRUE(Server().RequestedPaths().empty());
}

TEST_F(NetTest, EndpointsFollowTheServerAndResetToTheBuild) {
  // Started first: the order in which a call's arguments are evaluated is the compiler's.
  const std::string started = Server().Url();
  EXPECT_EQ(platform::ServerUrl(), started);
  // SetServerUrl overrides the address until the next ResetPlatform, which brings back a non-empty
  // address from the build.
  platform::SetServerUrl("http://127.0.0.1:9");
  EXPECT_EQ(platform::ServerUrl(), "http://127.0.0.1:9");
  platform::ResetPlatform();
  EXPECT_NE(platform::ServerUrl(), "http://127.0.0.1:9");
  EXPECT_FALSE(platform::ServerUrl().empty());
}

TEST_F(NetTest, EnvironmentNamesTheServerForARun) {
  // ResetPlatform takes the environment again each time. A set variable replaces its address, and
  // an empty or unset one leaves the build's; the last unsetenv keeps later tests on the build's
  // addresses.
  platform::ResetPlatform();
  const std::string build = platform::ServerUrl(), buildProbe = platform::ProbeUrl();
  ::setenv("ZEPH_SERVER_URL", "http://127.0.0.1:7", 1);
  ::setenv("ZEPH_PROBE_URL", "http://127.0.0.1:7/", 1);
  platform::ResetPlatform();
  EXPECT_EQ(platform::ServerUrl(), "http://127.0.0.1:7");
  EXPECT_EQ(platform::ProbeUrl(), "http://127.0.0.1:7/");
  ::setenv("ZEPH_SERVER_URL", "", 1);  // empty: the build's
  ::unsetenv("ZEPH_PROBE_URL");
  platform::ResetPlatform();
  EXPECT_EQ(platform::ServerUrl(), build);
  EXPECT_EQ(platform::ProbeUrl(), buildProbe);
  ::unsetenv("ZEPH_SERVER_URL");
}

// OpenURL returns the body exactly as served, stray "== 1.2" line included, and StatusCode and
// Failed describe that same call.
TEST_F(NetTest, OpenUrlReturnsBodyAndStatus) {
  Server().WriteFile("kolt/app/wen.txt", "[CONFIG]\r\nurl=http://x/\r\n== 1.2\r\n");
  Inet inet;
  EXPECT_EQ(inet.OpenURL(Url("/kolt/app/wen.txt")), "[CONFIG]\r\nurl=http://x/\r\n== 1.2\r\n");
  EXPECT_EQ(inet.StatusCode(), 200);
  EXPECT_FALSE(inet.Failed());

  // An error page is still an answer.
  Server().ServeStatus("/gone", 404, "missing");
  // A 404 with a body is a completed request: its text comes back and Failed stays false.
  EXPECT_EQ(inet.OpenURL(Url("/gone")), "missing");
  EXPECT_EQ(inet.StatusCode(), 404);
  EXPECT_FALSE(inet.Failed());
}

TEST_F(NetTest, OpenUrlFailures) {
  // ServeCut's first argument is the length announced and the second the bytes actually sent, as
  // the cut test further down shows.
  Server().ServeCut("/cut", 1000, std::string(100, 'x'));
  const struct {
    std::string url;
  } cases[] = {
      {"http://127.0.0.1:1/x"},  // nobody listens
      {"ftp://127.0.0.1/x"},     // only http and https
      {"file:///etc/hostname"},
      {"127.0.0.1/x"},
      {""},
      {Url("/cut")},  // the body stops midway
  };
  // A fresh Inet for each URL, so one case's failure flag cannot carry into the next.
  for (const auto& c : cases) {
    Inet inet;
    EXPECT_EQ(inet.OpenURL(c.url), "") << c.url;
    EXPECT_TRUE(inet.Failed()) << c.url;
  }
}

// ContentType reports only the last call to OpenURL, so each call below replaces or clears what
// the one before left.
TEST_F(NetTest, OpenUrlTellsTheContentTypeOfTheAnswer) {
  Server().Handle("/list.asp", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("<title>x</title>", "text/html; charset=GB2312");
  });
  Server().Handle("/moved", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/list.asp"); });
  Server().Handle("/empty", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  Server().ServeCut("/cut", 1000, "<html>");

  Inet inet;
  inet.OpenURL(Url("/list.asp"));
  EXPECT_EQ(inet.ContentType(), "text/html; charset=GB2312");
  inet.OpenURL(Url("/moved"));
  EXPECT_EQ(inet.ContentType(), "text/html; charset=GB2312") << "the type of the answer the redirect led to";
  EXPECT_EQ(inet.OpenURL(Url("/empty")), "");
  EXPECT_EQ(inet.StatusCode(), 204);
  EXPECT_EQ(inet.ContentType(), "") << "none was sent";
  inet.OpenURL(Url("/list.asp"));
  // Called right after a typed answer, so an empty type shows that the refused call cleared it.
  inet.OpenURL("http://127.0.0.1:1/x");
  EXPECT_EQ(inet.ContentType(), "") << "no answer, no type";
  inet.OpenURL(Url("/cut"));
  EXPECT_TRUE(inet.Failed());
  EXPECT_EQ(inet.ContentType(), "application/octet-stream") << "a broken body still came with its headers";
}

TEST_F(NetTest, StatusAndLengthQueries) {
  Server().WriteFile("a.bin", Pattern(20000));
  HINTERNET root = InternetOpenA(nullptr, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  ASSERT_NE(root, nullptr);
  HINTERNET req = InternetOpenUrlA(root, Url("/a.bin").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  ASSERT_NE(req, nullptr);
  BOOL ok = FALSE;
  EXPECT_EQ(QueryText(req, HTTP_QUERY_STATUS_CODE, &ok), "200");
  EXPECT_TRUE(ok);
  EXPECT_EQ(QueryText(req, HTTP_QUERY_CONTENT_LENGTH, &ok), "20000");
  EXPECT_TRUE(ok);

  // With HTTP_QUERY_FLAG_NUMBER the call writes a DWORD and sets len to its size instead of
  // writing text.
  DWORD number = 0, len = sizeof number;
  EXPECT_TRUE(HttpQueryInfoA(req, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &len, nullptr));
  EXPECT_EQ(number, 20000u);
  EXPECT_EQ(len, sizeof number);

  // A buffer too small is refused with the size it needs.
  char small[3] = {'#', '#', '#'};
  len = sizeof small;
  // "20000" needs six bytes with its NUL, so a three-byte buffer is refused, len reports 6 and no
  // byte of the buffer is written.
  EXPECT_FALSE(HttpQueryInfoA(req, HTTP_QUERY_CONTENT_LENGTH, small, &len, nullptr));
  EXPECT_EQ(len, 6u);
  EXPECT_EQ(small[0], '#');

  EXPECT_TRUE(InternetCloseHandle(req));
  EXPECT_TRUE(InternetCloseHandle(root));
  // With both handles closed, none is left open.
  EXPECT_EQ(platform::OpenInternetHandles(), 0);
}

// 20000 bytes come back as 8192 + 8192 + 3616 with or without a Content-Length, so a read keeps
// filling its buffer across the server's chunks until the body ends.
TEST_F(NetTest, BlocksAreFilledUntilTheBodyEnds) {
  Server().WriteFile("a.bin", Pattern(20000));
  Server().ServeWithoutLength("/chunked", Pattern(20000));
  for (const std::string path : {"/a.bin", "/chunked"}) {
    HINTERNET root = InternetOpenA(nullptr, 0, nullptr, nullptr, 0);
    HINTERNET req = InternetOpenUrlA(root, Url(path).c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    ASSERT_NE(req, nullptr) << path;
    const Download d = ReadAll(req);
    EXPECT_EQ(d.body, Pattern(20000)) << path;
    EXPECT_EQ(d.blocks, (std::vector<DWORD>{8192, 8192, 3616})) << path;
    EXPECT_FALSE(d.lastReadFailed) << path;
    InternetCloseHandle(root);  // closes the request with it
  }
  EXPECT_EQ(platform::OpenInternetHandles(), 0);
}

// 3 × 1024 × 1024 is exactly 384 blocks of 8192, so the extra 5 bytes make a 385th block of 5.
// EXPECT_TRUE rather than EXPECT_EQ keeps a mismatch from printing megabytes.
TEST_F(NetTest, LargeBodyStreamsInFullBlocks) {
  const std::size_t size = 3 * 1024 * 1024 + 5;
  Server().WriteFile("big.bin", Pattern(size));
  HINTERNET root = InternetOpenA(nullptr, 0, nullptr, nullptr, 0);
  HINTERNET req = InternetOpenUrlA(root, Url("/big.bin").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  ASSERT_NE(req, nullptr);
  const Download d = ReadAll(req);
  EXPECT_TRUE(d.body == Pattern(size));
  ASSERT_EQ(d.blocks.size(), size / 8192 + 1);
  EXPECT_EQ(std::count(d.blocks.begin(), d.blocks.end(), 8192u), static_cast<long>(size / 8192));
  EXPECT_EQ(d.blocks.back(), size % 8192);
  InternetCloseHandle(root);
}

TEST_F(NetTest, MissingLengthAndErrorStatuses) {
  Server().ServeWithoutLength("/chunked", "abc");
  Server().ServeStatus("/e500", 500, "oops");
  // An error page with an empty body.
  Server().ServeStatus("/e404", 404, "");
  HINTERNET root = InternetOpenA(nullptr, 0, nullptr, nullptr, 0);

  HINTERNET req = InternetOpenUrlA(root, Url("/chunked").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  ASSERT_NE(req, nullptr);
  BOOL ok = TRUE;
  // The buffer stays as the caller left it.
  EXPECT_EQ(QueryText(req, HTTP_QUERY_CONTENT_LENGTH, &ok), "");
  EXPECT_FALSE(ok);
  InternetCloseHandle(req);

  req = InternetOpenUrlA(root, Url("/e500").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(QueryText(req, HTTP_QUERY_STATUS_CODE), "500");
  // The body of a 500 answer is read like any other.
  EXPECT_EQ(ReadAll(req).body, "oops");
  InternetCloseHandle(req);

  req = InternetOpenUrlA(root, Url("/e404").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(QueryText(req, HTTP_QUERY_STATUS_CODE), "404");
  // Even an empty error page reports a length, "0".
  EXPECT_EQ(QueryText(req, HTTP_QUERY_CONTENT_LENGTH), "0");
  InternetCloseHandle(req);
  InternetCloseHandle(root);
}

// A redirect to itself makes both Inet and InternetOpenUrlA fail; the raw open returns null and,
// as the final count shows, leaves no handle behind.
TEST_F(NetTest, RedirectsAreFollowedButALoopFails) {
  Server().WriteFile("down/pkg.bin", Pattern(100));
  const auto redirect = [](const std::string& to) {
    return [to](const httplib::Request&, httplib::Response& res) { res.set_redirect(to); };
  };
  Server().Handle("/moved", redirect("/down/pkg.bin"));
  Server().Handle("/loop", redirect("/loop"));

  Inet inet;
  EXPECT_EQ(inet.OpenURL(Url("/moved")), Pattern(100));
  EXPECT_EQ(inet.StatusCode(), 200);
  EXPECT_EQ(inet.OpenURL(Url("/loop")), "");
  EXPECT_TRUE(inet.Failed());

  HINTERNET root = InternetOpenA(nullptr, 0, nullptr, nullptr, 0);
  HINTERNET req = InternetOpenUrlA(root, Url("/moved").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(QueryText(req, HTTP_QUERY_STATUS_CODE), "200");
  EXPECT_EQ(QueryText(req, HTTP_QUERY_CONTENT_LENGTH), "100");
  EXPECT_EQ(ReadAll(req).body, Pattern(100));
  EXPECT_EQ(InternetOpenUrlA(root, Url("/loop").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0), nullptr);
  InternetCloseHandle(root);
  EXPECT_EQ(platform::OpenInternetHandles(), 0);
}

// The header promises 20000 bytes but the server sends 10000. Every byte that came is handed out,
// and the read after them fails instead of reporting a clean end.
TEST_F(NetTest, BodyCutMidwayHandsOutWhatArrivedThenFails) {
  Server().ServeCut("/cut", 20000, Pattern(10000));
  HINTERNET root = InternetOpenA(nullptr, 0, nullptr, nullptr, 0);
  HINTERNET req = InternetOpenUrlA(root, Url("/cut").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  ASSERT_NE(req, nullptr);
  EXPECT_EQ(QueryText(req, HTTP_QUERY_CONTENT_LENGTH), "20000");
  const Download d = ReadAll(req);
  EXPECT_EQ(d.body, Pattern(10000));
  EXPECT_TRUE(d.lastReadFailed);
  InternetCloseHandle(root);
}

// Whether the thread sleeps in the kernel (waits for data, for instance).
bool Sleeping(pid_t tid) {
  // The state is the field right after ")" and one space, hence text[close + 2]; 'S' is the
  // kernel's interruptible sleep, where a thread blocked waiting for data sits. Searching from the
  // end also skips any ")" inside the thread name.
  std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const auto close = text.rfind(')');  // the name in parentheses may hold blanks
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

// With the default limits a read must wait while the body is incomplete and hand back both parts
// in one call.
TEST_F(NetTest, ReadWaitsForASlowBody) {
  Server().ServeGated("/slow", "head-", "tail");
  HINTERNET root = InternetOpenA(nullptr, 0, nullptr, nullptr, 0);
  HINTERNET req = InternetOpenUrlA(root, Url("/slow").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  ASSERT_NE(req, nullptr);
  // The rest of the body is let through only once the read below is waiting for it, with
  // "head-" already there: a read that returned what it had would give "head-".
  const pid_t reader = static_cast<pid_t>(syscall(SYS_gettid));
  std::atomic<bool> reading{false};
  std::thread release([&] {
    while (!reading || !Sleeping(reader)) std::this_thread::yield();
    Server().ReleaseGates();
  });
  char buf[64] = {};
  DWORD got = 0;
  // Set just before the read, so the helper does not take an earlier sleep of this thread for the
  // read's wait.
  reading = true;
  const BOOL ok = InternetReadFile(req, buf, sizeof buf, &got);
  Server().ReleaseGates();  // lets the helper end if the read came back early
  release.join();
  ASSERT_TRUE(ok);
  EXPECT_EQ(std::string(buf, got), "head-tail");
  InternetCloseHandle(root);
}

// A chain of redirects prefix0 -> prefix1 -> ... that ends in a page after `hops` of them.
// A longer chain is cut at 100 all the same, so that a client without a limit reaches the
// page and fails the test instead of running on.
std::string ServeRedirectChain(testsupport::LocalServer& server, const std::string& prefix, int hops) {
  // Hops above 100 are cut to 100. prefix0 … prefix(end−1) each redirect to the next and
  // prefix(end) serves the page, so hops = 20 gives twenty redirects before it.
  const int end = std::min(hops, 100);
  for (int k = 0; k < end; ++k) {
    server.Handle(prefix + std::to_string(k), [next = prefix + std::to_string(k + 1)](const httplib::Request&,
                                                                                      httplib::Response& res) {
      res.set_redirect(next);
    });
  }
  server.Handle(prefix + std::to_string(end), [](const httplib::Request&, httplib::Response& res) {
    res.set_content("end of chain", "text/plain");
  });
  return server.Url() + prefix + "0";
}

// Twenty redirects still reach the page and twenty-one do not, for Inet and for a raw open alike;
// each case has its own prefix so the chains' handlers do not clash.
TEST_F(NetTest, RedirectsAreFollowedTwentyTimesAndNoMore) {
  constexpr int kLimit = 20;
  struct Case {
    int hops;
    bool reached;
  };
  for (const Case c : {Case{kLimit, true}, Case{kLimit + 1, false}, Case{1000, false}}) {
    const std::string url = ServeRedirectChain(Server(), "/chain" + std::to_string(c.hops) + "/", c.hops);
    Inet inet;
    EXPECT_EQ(inet.OpenURL(url), c.reached ? "end of chain" : "") << c.hops << " redirects";
    EXPECT_EQ(inet.Failed(), !c.reached) << c.hops << " redirects";
    HINTERNET root = InternetOpenA(nullptr, 0, nullptr, nullptr, 0);
    HINTERNET req = InternetOpenUrlA(root, url.c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
    EXPECT_EQ(req != nullptr, c.reached) << c.hops << " redirects";
    InternetCloseHandle(root);
  }
}

// Failed opens, one of them without a root handle, must leave only the root open.
TEST_F(NetTest, OpenFailsWithoutLeakingHandles) {
  HINTERNET root = InternetOpenA(nullptr, 0, nullptr, nullptr, 0);
  const char* urls[] = {"http://127.0.0.1:1/x", "ftp://127.0.0.1/x", "mailto:x@y", "", "http://"};
  for (const char* url : urls) EXPECT_EQ(InternetOpenUrlA(root, url, nullptr, 0, INTERNET_FLAG_RELOAD, 0), nullptr) << url;
  EXPECT_EQ(InternetOpenUrlA(nullptr, Url("/").c_str(), nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(platform::OpenInternetHandles(), 1);

  // Handles of the wrong kind or already closed are refused, not used.
  DWORD got = 7;
  char buf[8];
  // got was set to 7 above, so the refused read of a root handle is seen to reset it to zero.
  EXPECT_FALSE(InternetReadFile(root, buf, sizeof buf, &got));
  EXPECT_EQ(got, 0u);
  EXPECT_TRUE(InternetCloseHandle(root));
  // A second close of the same handle is refused.
  EXPECT_FALSE(InternetCloseHandle(root));
  EXPECT_EQ(platform::OpenInternetHandles(), 0);
}

// A root and its request make two open handles; ResetPlatform releases both without any close
// call.
TEST_F(NetTest, ResetReleasesOpenHandles) {
  Server().WriteFile("a.bin", "x");
  HINTERNET root = InternetOpenA(nullptr, 0, nullptr, nullptr, 0);
  ASSERT_NE(InternetOpenUrlA(root, Url("/a.bin").c_str(), nullptr, 0, 0, 0), nullptr);
  EXPECT_EQ(platform::OpenInternetHandles(), 2);
  platform::ResetPlatform();
  EXPECT_EQ(platform::OpenInternetHandles(), 0);
}

// The limit holds for the chunked answer too, which announces no length. A body of exactly the
// limit passes and a limit one byte lower fails.
TEST_F(NetTest, OpenUrlRefusesABodyPastTheCallersLimit) {
  Server().WriteFile("wen.txt", Pattern(3000));
  Server().ServeWithoutLength("/chunked", Pattern(3000));
  for (const std::string path : {"/wen.txt", "/chunked"}) {
    Inet inet;
    inet.MaxBodyBytes = 3000;
    EXPECT_EQ(inet.OpenURL(Url(path)), Pattern(3000)) << path;
    EXPECT_FALSE(inet.Failed()) << path;
    inet.MaxBodyBytes = 2999;
    EXPECT_EQ(inet.OpenURL(Url(path)), "") << path;
    EXPECT_TRUE(inet.Failed()) << path;
  }
}

// A 50 ms read interval lets a read return early; the watchdog opens the gates after ten seconds
// so a read that never returns cannot hang the test.
TEST_F(NetTest, AReadHandsBackPartOfABlockOrWaitsNoLongerThanTheInterval) {
  platform::TransferLimits limits;
  limits.readIntervalMs = 50;
  platform::SetTransferLimits(limits);
  Server().ServeGated("/slow", "head-", "tail");
  testsupport::Watchdog watchdog(std::chrono::seconds(10), [this] { Server().ReleaseGates(); });
  HINTERNET root = InternetOpenA(nullptr, 0, nullptr, nullptr, 0);
  HINTERNET req = InternetOpenUrlA(root, Url("/slow").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  ASSERT_NE(req, nullptr);
  char buf[64] = {};
  DWORD got = 0;
  // What has arrived comes back before the block is full...
  ASSERT_TRUE(InternetReadFile(req, buf, sizeof buf, &got));
  EXPECT_EQ(std::string(buf, got), "head-");
  // ...and with nothing more, the read returns without meaning the end.
  got = 7;
  // FALSE with ERROR_IO_PENDING and zero bytes means nothing has arrived yet, unlike TRUE with
  // zero bytes, which ends the body; got starts at 7 to show it is reset.
  EXPECT_FALSE(InternetReadFile(req, buf, sizeof buf, &got));
  EXPECT_EQ(GetLastError(), ERROR_IO_PENDING);
  EXPECT_EQ(got, 0u);
  // The watchdog has not fired, so the pending result came from the interval and not from the
  // gates opening.
  EXPECT_FALSE(watchdog.Fired());

  Server().ReleaseGates();
  std::string rest;
  for (;;) {
    // Pending reads are retried until the tail arrives; any other failure stops the test.
    if (!InternetReadFile(req, buf, sizeof buf, &got)) {
      ASSERT_EQ(GetLastError(), ERROR_IO_PENDING);
      continue;
    }
    if (got == 0) break;
    rest.append(buf, got);
  }
  EXPECT_EQ(rest, "tail");
  // The final, successful read leaves the error code at zero.
  EXPECT_EQ(GetLastError(), 0u);
  InternetCloseHandle(root);
}

TEST_F(NetTest, ATransferThatTricklesIsBroken) {
  testsupport::UseTrickleLimits();
  Server().ServeTrickle("/trickle", 1000000, 100);  // ten bytes a second
  testsupport::Watchdog watchdog(std::chrono::seconds(15), [this] { Server().ReleaseGates(); });

  HINTERNET root = InternetOpenA(nullptr, 0, nullptr, nullptr, 0);
  HINTERNET req = InternetOpenUrlA(root, Url("/trickle").c_str(), nullptr, 0, INTERNET_FLAG_RELOAD, 0);
  ASSERT_NE(req, nullptr);
  char buf[8192];
  DWORD got = 0;
  std::size_t received = 0;
  // Reads go on through pending waits and stop only when a read fails with another error, that is,
  // when the transfer is broken.
  while (InternetReadFile(req, buf, sizeof buf, &got) || GetLastError() == ERROR_IO_PENDING) {
    // A successful read of zero bytes with no error would mean the trickle was taken for a
    // complete body.
    ASSERT_NE(got == 0 && GetLastError() == 0, true) << "a trickle is no complete body";
    received += got;
  }
  EXPECT_FALSE(watchdog.Fired()) << "the transfer ran on until the server stopped";
  // Far less than the announced million bytes came before the limits broke the transfer.
  EXPECT_LT(received, 1000u);
  InternetCloseHandle(root);

  // Inet must give up on the same trickle as the raw reads did.
  Inet inet;
  inet.RequestTimeout = 0;  // the speed limit alone ends it
  EXPECT_EQ(inet.OpenURL(Url("/trickle")), "");
  EXPECT_TRUE(inet.Failed());
  EXPECT_FALSE(watchdog.Fired());
}

}  // namespace
