#pragma once
// Running the built programs as a user runs them, for the benchmarks: a program folder of
// their own (a copy of the build's), a local server, and each run in a PID namespace of its
// own, so that the programs' kills by image name reach nothing outside the run, and ending
// the run ends everything it started. The programs run without a display unless a benchmark
// asks for one.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The environment a run gets: ours with extra in front, without a display unless display.
inline std::vector<std::string> RunEnvironment(const std::vector<std::string>& extra, bool display) {
  std::vector<std::string> env(extra);
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry(*e);
    if (!display && (entry.starts_with("DISPLAY=") || entry.starts_with("WAYLAND_DISPLAY="))) continue;
    env.push_back(entry);
  }
  return env;
}

// Starts argv in folder, its standard output to outputPath (or /dev/null); isolated, in a
// PID namespace of its own whose processes all end when the returned process ends. 0 when it
// cannot start.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& folder,
                   bool isolated, const std::string& outputPath = "/dev/null") {
  std::vector<std::string> all;
  if (isolated) all = {"unshare", "--pid", "--fork", "--kill-child", "--mount-proc"};
  all.insert(all.end(), argv.begin(), argv.end());
  std::vector<char*> args;
  for (auto& a : all) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  pid_t pid = 0;
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : 0;
}

// Runs argv in the program folder with the extra environment, without a display, and waits
// for it.
inline Run RunProgram(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv,
                      const std::string& folder, bool isolated) {
  Run run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = Spawn(argv, RunEnvironment(extraEnv, false), folder, isolated);
  if (pid == 0) return run;
  int status = 0;
  rusage usage{};
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  run.peakKiB = usage.ru_maxrss;
  return run;
}

// ---- processes seen through /proc ----

// The processes descending from root, root included.
inline std::vector<pid_t> ProcessTree(pid_t root) {
  std::vector<std::pair<pid_t, pid_t>> parents;  // (pid, parent)
  for (const auto& entry : fs::directory_iterator("/proc", fs::directory_options::skip_permission_denied)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream in(entry.path() / "stat");
    std::string line;
    if (!std::getline(in, line)) continue;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent) parents.emplace_back(std::stoi(name), parent);
  }
  std::vector<pid_t> tree{root};
  for (std::size_t i = 0; i < tree.size(); ++i)
    for (const auto& [pid, parent] : parents)
      if (parent == tree[i]) tree.push_back(pid);
  return tree;
}

// A "Name:   value kB" field of a /proc file of pid, in KiB; -1 when absent.
inline long ProcField(pid_t pid, const std::string& file, const std::string& field) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.starts_with(field + ":")) return std::strtol(line.c_str() + field.size() + 1, nullptr, 10);
  }
  return -1;
}

inline std::string ProcName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

// The first process of root's tree with that name, or 0.
inline pid_t FindInTree(pid_t root, const std::string& name) {
  for (pid_t pid : ProcessTree(root))
    if (ProcName(pid) == name) return pid;
  return 0;
}

// The proportional set size of root's whole tree: shared pages count once over the sharers.
inline long TreePssKiB(pid_t root) {
  long total = 0;
  for (pid_t pid : ProcessTree(root)) total += std::max(0L, ProcField(pid, "smaps_rollup", "Pss"));
  return total;
}

// Ends a process started by Spawn (and, isolated, everything in its namespace) and reaps it.
inline void EndProcess(pid_t pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Polls read every 100 ms until it gives the same value for settleMs, at most timeoutMs;
// the last value read.
template <class F>
long Settled(F&& read, int settleMs, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  long last = read();
  auto since = Clock::now();
  while (Clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const long now = read();
    if (now != last) {
      last = now;
      since = Clock::now();
    } else if (Clock::now() - since >= std::chrono::milliseconds(settleMs)) {
      break;
    }
  }
  return last;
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

// The demo portal (demo/portal) served by the built demo server on a free port of
// 127.0.0.1, from a copy whose pages name that port. The server logs each request.
class DemoPortal {
 public:
  DemoPortal() : dir_(fs::temp_directory_path() / ("zeph-demo-" + std::to_string(getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    fs::copy(ZEPH_BENCH_DEMO_PORTAL, dir_ / "portal", fs::copy_options::recursive);
    port_ = FreePort();
    const std::string from = "127.0.0.1:8642", to = "127.0.0.1:" + std::to_string(port_);
    for (const auto& entry : fs::recursive_directory_iterator(dir_ / "portal")) {
      if (!entry.is_regular_file()) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      in.close();
      for (std::size_t at = bytes.find(from); at != std::string::npos; at = bytes.find(from, at + to.size()))
        bytes.replace(at, from.size(), to);
      std::ofstream(entry.path(), std::ios::binary | std::ios::trunc) << bytes;
    }
    pid_ = Spawn({ZEPH_BENCH_DEMO_SERVER, (dir_ / "portal").string(), std::to_string(port_)}, RunEnvironment({}, false),
                 dir_.string(), false, (dir_ / "server.log").string());
    for (int i = 0; i < 100 && Requests("") < 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  DemoPortal(const DemoPortal&) = delete;
  DemoPortal& operator=(const DemoPortal&) = delete;
  ~DemoPortal() {
    EndProcess(pid_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  bool Serving() const { return pid_ > 0 && Requests("") >= 0; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<std::string> Environment() const { return {"ZEPH_SERVER_URL=" + Url(), "ZEPH_PROBE_URL=" + Url() + "/"}; }

  // How many requests so far began with target (a path, with a trailing space for the
  // whole path); -1 until the server says it serves.
  int Requests(const std::string& target) const {
    std::ifstream in(dir_ / "server.log");
    std::string line;
    int count = -1;
    while (std::getline(in, line)) {
      if (line.find("demo_server: serving") != std::string::npos) count = std::max(count, 0);
      if (count >= 0 && !target.empty() && line.find("GET " + target) != std::string::npos) ++count;
    }
    return count;
  }
  // How often each target was requested so far.
  std::vector<int> Requests(const std::vector<std::string>& targets) const {
    std::vector<int> counts;
    for (const auto& target : targets) counts.push_back(Requests(target));
    return counts;
  }
  // Polls the log until each target was requested more often than `before` says for it (as
  // Requests counted them earlier), at most timeoutMs.
  bool WaitForRequests(const std::vector<std::string>& targets, const std::vector<int>& before, int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      const std::vector<int> now = Requests(targets);
      bool all = now.size() == before.size();
      for (std::size_t i = 0; all && i < now.size(); ++i) all = now[i] > before[i];
      if (all) return true;
      if (std::chrono::steady_clock::now() >= end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }

 private:
  // A port of 127.0.0.1 that nothing listens on now.
  static int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      port = ntohs(address.sin_port);
    if (fd >= 0) ::close(fd);
    return port;
  }

  fs::path dir_;
  int port_ = 0;
  pid_t pid_ = 0;
};

// update.ini of an installed version 1.0 whose deferral ran out long ago: the next check
// offers the update at once.
inline std::string OutOfDateIni() { return "[BaseInfo]\r\nVersion=1.0\r\nUpdateDate=2000/1/1\r\nRecordUpdateDate=0\r\n"; }

}  // namespace bench
