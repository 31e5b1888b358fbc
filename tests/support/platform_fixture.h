#pragma once
// The base of tests that drive the platform: a fresh platform per test on the virtual
// clock, the recording launcher, a temporary program folder (removed afterwards), and on
// demand an HTTP server on 127.0.0.1 that the server and probe addresses point at. Before
// the server is started, both addresses point at a closed port of 127.0.0.1 (offline).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/process/process.h"
#include "tests/support/local_server.h"

namespace testsupport {

class PlatformFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Started on first use; platform::ServerUrl() and platform::ProbeUrl() then point at it.
  LocalServer& Server();

  // Paths inside the program folder; "\" and "/" both separate.
  std::filesystem::path ProgramPath(const std::string& relative) const;
  void WriteProgramFile(const std::string& relative, const std::string& bytes) const;
  // The file's bytes, or "" when it does not exist.
  std::string ReadProgramFile(const std::string& relative) const;

  std::filesystem::path programFolder;
  std::shared_ptr<platform::RecordingLauncher> launcher;

 private:
  std::filesystem::path root_;
  std::unique_ptr<LocalServer> server_;
};

}  // namespace testsupport
