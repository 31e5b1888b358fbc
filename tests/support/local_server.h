#pragma once
// An HTTP server on 127.0.0.1 with an ephemeral port for tests. It serves the files under
// its folder by their relative path; a handler set for a path takes precedence.
#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class LocalServer {
 public:
  using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;

  explicit LocalServer(std::filesystem::path folder);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  int Port() const { return port_; }
  // "http://127.0.0.1:PORT", no trailing slash.
  std::string Url() const;

  // Writes a file that the server then serves at "/" + relativePath.
  void WriteFile(const std::string& relativePath, const std::string& bytes);

  void Handle(const std::string& path, Handler handler);
  // Canned answers.
  void ServeStatus(const std::string& path, int status, const std::string& body);
  // A body sent in chunks, so the answer has no Content-Length.
  void ServeWithoutLength(const std::string& path, const std::string& body);
  // Announces declaredLength bytes, sends sent and then drops the connection.
  void ServeCut(const std::string& path, std::size_t declaredLength, const std::string& sent);
  // Sends first, then holds the rest back until ReleaseGates (or the server stops).
  void ServeGated(const std::string& path, const std::string& first, const std::string& rest);
  void ReleaseGates();
  // Announces declaredLength bytes and sends one every stepMs until the client gives up.
  void ServeTrickle(const std::string& path, std::size_t declaredLength, int stepMs);

  // Paths requested so far, in order.
  std::vector<std::string> RequestedPaths() const;

 private:
  std::filesystem::path folder_;
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable gate_;
  bool released_ = false;
  std::vector<std::pair<std::string, Handler>> handlers_;
  std::vector<std::string> requested_;

  void Dispatch(const httplib::Request& req, httplib::Response& res);
};

// Transfer limits under which a client gives up on a ServeTrickle path within about a
// second: under 1024 bytes a second for one second is too slow, read every 50 ms.
void UseTrickleLimits();

}  // namespace testsupport
