#include "tests/support/local_server.h"

#include <chrono>
#include <fstream>
#include <iterator>

#include "platform/net/net.h"

namespace testsupport {

LocalServer::LocalServer(std::filesystem::path folder) : folder_(std::move(folder)) {
  std::filesystem::create_directories(folder_);
  server_.Get(".*", [this](const httplib::Request& req, httplib::Response& res) { Dispatch(req, res); });
  port_ = server_.bind_to_any_port("127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

LocalServer::~LocalServer() {
  ReleaseGates();
  // stop() only takes effect once the accept loop runs.
  while (!server_.is_running()) std::this_thread::yield();
  server_.stop();
  thread_.join();
}

std::string LocalServer::Url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void LocalServer::WriteFile(const std::string& relativePath, const std::string& bytes) {
  const auto path = folder_ / relativePath;
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

void LocalServer::Handle(const std::string& path, Handler handler) {
  std::lock_guard lock(mutex_);
  handlers_.emplace_back(path, std::move(handler));
}

void LocalServer::ServeStatus(const std::string& path, int status, const std::string& body) {
  Handle(path, [status, body](const httplib::Request&, httplib::Response& res) {
    res.status = status;
    res.set_content(body, "application/octet-stream");
  });
}

void LocalServer::ServeWithoutLength(const std::string& path, const std::string& body) {
  Handle(path, [body](const httplib::Request&, httplib::Response& res) {
    res.set_chunked_content_provider("application/octet-stream", [body](std::size_t offset, httplib::DataSink& sink) {
      if (offset < body.size()) {
        sink.write(body.data() + offset, std::min<std::size_t>(body.size() - offset, 1000));
      } else {
        sink.done();
      }
      return true;
    });
  });
}

void LocalServer::ServeCut(const std::string& path, std::size_t declaredLength, const std::string& sent) {
  Handle(path, [declaredLength, sent](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(declaredLength, "application/octet-stream",
                             [sent](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset >= sent.size()) return false;  // drops the connection
                               sink.write(sent.data() + offset, sent.size() - offset);
                               return true;
                             });
  });
}

void LocalServer::ServeGated(const std::string& path, const std::string& first, const std::string& rest) {
  Handle(path, [this, first, rest](const httplib::Request&, httplib::Response& res) {
    const std::string body = first + rest;
    res.set_content_provider(body.size(), "application/octet-stream",
                             [this, first, body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                               if (offset < first.size()) {
                                 sink.write(first.data() + offset, first.size() - offset);
                                 return true;
                               }
                               std::unique_lock lock(mutex_);
                               gate_.wait(lock, [this] { return released_; });
                               lock.unlock();
                               sink.write(body.data() + offset, body.size() - offset);
                               return true;
                             });
  });
}

void LocalServer::ServeTrickle(const std::string& path, std::size_t declaredLength, int stepMs) {
  Handle(path, [this, declaredLength, stepMs](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(declaredLength, "application/octet-stream",
                             [this, stepMs](std::size_t, std::size_t, httplib::DataSink& sink) {
                               {
                                 // Ends early when the server stops.
                                 std::unique_lock lock(mutex_);
                                 if (gate_.wait_for(lock, std::chrono::milliseconds(stepMs), [this] { return released_; }))
                                   return false;
                               }
                               return sink.is_writable() && sink.write("x", 1);
                             });
  });
}

void LocalServer::ReleaseGates() {
  {
    std::lock_guard lock(mutex_);
    released_ = true;
  }
  gate_.notify_all();
}

std::vector<std::string> LocalServer::RequestedPaths() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

void LocalServer::Dispatch(const httplib::Request& req, httplib::Response& res) {
  Handler handler;
  {
    std::lock_guard lock(mutex_);
    requested_.push_back(req.path);
    for (const auto& [path, h] : handlers_)
      if (path == req.path) handler = h;
  }
  if (handler) {
    handler(req, res);
    return;
  }
  const auto file = folder_ / req.path.substr(req.path.find_first_not_of('/') == std::string::npos
                                                  ? req.path.size()
                                                  : req.path.find_first_not_of('/'));
  std::ifstream in(file, std::ios::binary);
  if (req.path.find("..") != std::string::npos || !std::filesystem::is_regular_file(file) || !in) {
    res.status = 404;
    res.set_content("not found", "text/plain");
    return;
  }
  res.set_content(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
                  "application/octet-stream");
}

void UseTrickleLimits() {
  platform::TransferLimits limits;
  limits.lowSpeedBytesPerSecond = 1024;
  limits.lowSpeedSeconds = 1;
  limits.readIntervalMs = 50;
  platform::SetTransferLimits(limits);
}

}  // namespace testsupport
