#pragma once
// The base of tests that fetch from the local server as the downloader does: a platform
// fixture whose read interval is long, so that blocks fill whole however busy the machine
// (a test of the interval itself sets its own), and bodies to serve.
#include <cstddef>
#include <string>

#include "platform/net/net.h"
#include "tests/support/platform_fixture.h"

namespace testsupport {

// n bytes of lower-case letters in a pattern, so that a byte out of place shows.
inline std::string Pattern(std::size_t n) {
  std::string s(n, '\0');
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>('a' + (i * 7) % 26);
  return s;
}

class TransferFixture : public PlatformFixture {
 protected:
  void SetUp() override {
    PlatformFixture::SetUp();
    platform::TransferLimits limits;
    limits.readIntervalMs = 10000;
    platform::SetTransferLimits(limits);
  }
};

}  // namespace testsupport
