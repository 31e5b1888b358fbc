#pragma once
// Running the built programs as a user runs them, for the benchmarks: a program folder of
// their own (a copy of the build's), a local server, and each run in a PID namespace of its
// own, so that the programs' kills by image name reach nothing outside the run.
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

namespace fs = std::filesystem;

// A copy of the build's program folder (both programs and zephskin/) in a fresh temporary
// folder, removed with the object.
class ProgramFolder {
 public:
  explicit ProgramFolder(const std::string& name)
      : dir_(fs::temp_directory_path() / ("zeph-" + name + "-" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::copy(ZEPH_BENCH_PROGRAM_FOLDER, dir_, fs::copy_options::recursive);
  }
  ProgramFolder(const ProgramFolder&) = delete;
  ProgramFolder& operator=(const ProgramFolder&) = delete;
  ~ProgramFolder() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  std::string Path(const std::string& relative = "") const { return (dir_ / relative).string(); }
  void Write(const std::string& relative, const std::string& bytes) const {
    std::ofstream(dir_ / relative, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& relative) const {
    std::ifstream in(dir_ / relative, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  fs::path dir_;
};

struct Run {
  bool ok = false;        // ended by itself with status 0
  double seconds = 0;     // from start to end
  long peakKiB = 0;       // largest resident set of the run's processes
};

// Runs argv in the program folder with the extra environment, and waits for it.
inline Run RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                      const std::string& folder, bool isolated) {
  std::vector<std::string> all;
  if (isolated) all = {"unshare", "--pid", "--fork", "--mount-proc"};
  all.insert(all.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  for (auto& a : all) args.push_back(a.data());
  args.push_back(nullptr);
  std::vector<std::string> envStrings(extraEnv);
  for (char** e = environ; *e != nullptr; ++e) envStrings.emplace_back(*e);
  std::vector<char*> env;
  for (auto& e : envStrings) env.push_back(e.data());
  env.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  Run run;
  pid_t pid = 0;
  const auto start = std::chrono::steady_clock::now();
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return run;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakKiB = usage.ru_maxrss;
  return run;
}

// The product's server as the updater sees it: its update description and a package of a
// given size, which is a shell script that exits at once followed by filler, so that
// starting it does nothing.
class UpdateServer {
 public:
  explicit UpdateServer(std::uint64_t packageSize) : size_(packageSize) {
    block_.assign(kBlock, '#');
    for (std::size_t i = 127; i < block_.size(); i += 128) block_[i] = '\n';
    server_.Get("/", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server_.Get("/kolt/app/update.txt", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("[BaseInfo]\r\nVersion=2.0\r\nUpdatePack=pack.sh\r\n", "text/plain");
    });
    server_.Get("/down/pack.sh", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(size_, "application/octet-stream",
                               [this](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 return sink.write(Bytes(offset), std::min<std::size_t>(length, kBlock));
                               });
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  UpdateServer(const UpdateServer&) = delete;
  UpdateServer& operator=(const UpdateServer&) = delete;
  ~UpdateServer() {
    server_.stop();
    thread_.join();
  }

  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::string PackageUrl() const { return Url() + "/down/pack.sh"; }
  std::vector<std::string> Environment() const { return {"ZEPH_SERVER_URL=" + Url(), "ZEPH_PROBE_URL=" + Url() + "/"}; }

 private:
  static constexpr std::size_t kBlock = 1u << 20;
  static constexpr char kScript[] = "#!/bin/sh\nexit 0\n";

  // The package from offset on: the script at its start, filler after.
  const char* Bytes(std::size_t offset) {
    if (offset == 0) {
      head_ = block_;
      head_.replace(0, sizeof kScript - 1, kScript);
      return head_.data();
    }
    return block_.data();
  }

  std::uint64_t size_;
  std::string block_, head_;
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
};

// update.ini of an installed version 1.0 whose deferral ran out long ago: the next check
// offers the update at once.
inline std::string OutOfDateIni() { return "[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2000/1/1\r\nRecordUpdateDate=0\r\n"; }

}  // namespace bench
