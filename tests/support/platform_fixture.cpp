/*
 * Each platform test runs on a fresh platform made in SetUp: the virtual clock, the recording
 * launcher, a new temporary root holding an app program folder, and server and probe addresses
 * aimed at a closed loopback port. Server() starts a LocalServer under root/www on first use and
 * points both addresses at it, so a test that never calls it stays offline. TearDown destroys the
 * server before resetting the platform and removing the root.
 */
#include "tests/support/platform_fixture.h"

#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>

#include "platform/base/clock.h"
#include "platform/base/program_folder.h"
#include "platform/base/reset.h"
#include "platform/net/endpoints.h"

namespace testsupport {

namespace {
constexpr const char* kNowhere = "http://127.0.0.1:1";

// The pid and a process-wide counter give each test its own root, both across parallel test
// processes and across tests in one process. A directory left from an earlier run under the same
// name is removed first, so each test starts with an empty root.
std::filesystem::path NewTempRoot() {
  static std::atomic<int> counter{0};
  auto root = std::filesystem::temp_directory_path() /
              ("zeph-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root);
  return root;
}
}  // namespace

void PlatformFixture::SetUp() {
  platform::ResetPlatform();
  platform::UseVirtualClock();
  launcher = platform::UseRecordingLauncher();
  root_ = NewTempRoot();
  programFolder = root_ / "app";
  std::filesystem::create_directories(programFolder);
  platform::SetProgramFolder(programFolder.string());
  // Until a test starts its server, both addresses lead nowhere: port 1 of the loopback.
  platform::SetServerUrl(kNowhere);
  platform::SetProbeUrl(std::string(kNowhere) + "/");
}

void PlatformFixture::TearDown() {
  server_.reset();
  platform::ResetPlatform();
  std::error_code ec;
  // The error_code overload stops a failed removal from throwing out of TearDown.
  std::filesystem::remove_all(root_, ec);
}

LocalServer& PlatformFixture::Server() {
  if (!server_) {
    server_ = std::make_unique<LocalServer>(root_ / "www");
    platform::SetServerUrl(server_->Url());
    platform::SetProbeUrl(server_->Url() + "/");
  }
  return *server_;
}

std::filesystem::path PlatformFixture::ProgramPath(const std::string& relative) const {
  std::string r = platform::LocalPath(relative);
  // LocalPath's result may begin with '/'. Stripping the leading slashes stops operator/ from
  // treating it as absolute and dropping programFolder, so "/sub/a.txt" becomes
  // programFolder/"sub/a.txt".
  r.erase(0, r.find_first_not_of('/'));
  return programFolder / r;
}

void PlatformFixture::WriteProgramFile(const std::string& relative, const std::string& bytes) const {
  const auto path = ProgramPath(relative);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string PlatformFixture::ReadProgramFile(const std::string& relative) const {
  std::ifstream in(ProgramPath(relative), std::ios::binary);
  // A file that cannot be opened, including a missing one, reads as an empty string rather than an
  // error.
  return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

}  // namespace testsupport
