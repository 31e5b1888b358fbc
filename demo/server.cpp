// A small web server for trying the programs on this machine: serves a portal folder on
// 127.0.0.1 the way the product's web server lays out its pages.
//
//   demo_server PORTAL_FOLDER PORT [--rate BYTES_PER_SECOND]
//
// The profile the main program reads first (kolt/app/wen.txt) names the server every page
// comes from; it is handed out naming this server, whatever port it listens on. With
// --rate the packages under down/ are sent no faster than that, so that a download lasts
// long enough to be watched.
#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>

namespace {

constexpr const char* kProfilePath = "/kolt/app/wen.txt";
constexpr const char* kPackagePrefix = "/down/";
constexpr std::size_t kRateChunk = 4096;

bool ReadFile(const std::filesystem::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// The profile with its url line naming `address`; every other byte (GBK text, CRLF) as stored.
std::string WithAddress(const std::string& profile, const std::string& address) {
  std::string out;
  std::size_t at = 0;
  while (at < profile.size()) {
    std::size_t end = profile.find('\n', at);
    end = end == std::string::npos ? profile.size() : end + 1;
    std::string line = profile.substr(at, end - at);
    if (line.rfind("url=", 0) == 0) {
      const std::size_t body = line.find_first_of("\r\n");
      line = "url=" + address + (body == std::string::npos ? "" : line.substr(body));
    }
    out += line;
    at = end;
  }
  return out;
}

// A file name straight under down/, nothing that climbs out of it.
bool PlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && !(argc == 5 && std::string(argv[3]) == "--rate")) {
    std::fprintf(stderr, "usage: %s PORTAL_FOLDER PORT [--rate BYTES_PER_SECOND]\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const int port = std::atoi(argv[2]);
  const long rate = argc == 5 ? std::atol(argv[4]) : 0;
  if (!std::filesystem::is_directory(root) || port <= 0 || port > 65535 || (argc == 5 && rate <= 0)) {
    std::fprintf(stderr, "demo_server: bad folder, port or rate\n");
    return 2;
  }
  const std::string address = "http://127.0.0.1:" + std::to_string(port);
  httplib::Server server;
  // Server pages end in .asp; here they are static HTML.
  server.set_file_extension_and_mimetype_mapping("asp", "text/html");
  server.set_file_extension_and_mimetype_mapping("txt", "text/plain; charset=gb2312");
  if (!server.set_mount_point("/", root.string())) {
    std::fprintf(stderr, "demo_server: cannot serve %s\n", root.c_str());
    return 1;
  }
  // Files under /attach/ are offered for saving, as a server sends a file to download.
  server.set_file_request_handler([](const httplib::Request& req, httplib::Response& res) {
    if (req.path.rfind("/attach/", 0) == 0) res.set_header("Content-Disposition", "attachment");
  });
  // Files under the mount point are answered before any route: these two come first.
  server.set_pre_routing_handler([&](const httplib::Request& req, httplib::Response& res) {
    using Result = httplib::Server::HandlerResponse;
    if (req.method != "GET") return Result::Unhandled;
    if (req.path == kProfilePath) {
      std::string profile;
      if (!ReadFile(root / "kolt/app/wen.txt", profile)) return Result::Unhandled;
      res.set_content(WithAddress(profile, address), "text/plain; charset=gb2312");
      return Result::Handled;
    }
    if (rate > 0 && req.path.rfind(kPackagePrefix, 0) == 0) {
      const std::string name = req.path.substr(std::string(kPackagePrefix).size());
      auto body = std::make_shared<std::string>();
      if (!PlainName(name) || !ReadFile(root / "down" / name, *body)) return Result::Unhandled;
      const auto start = std::chrono::steady_clock::now();
      res.set_content_provider(body->size(), "application/octet-stream",
                               [body, start, rate](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                 // Each chunk waits until the rate allows the bytes before it.
                                 const auto due =
                                     start + std::chrono::milliseconds(static_cast<long long>(offset) * 1000 / rate);
                                 std::this_thread::sleep_until(due);
                                 const std::size_t n = std::min(length, kRateChunk);
                                 return sink.write(body->data() + offset, n);
                               });
      return Result::Handled;
    }
    return Result::Unhandled;
  });
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::printf("demo_server: %s %s -> %d\n", req.method.c_str(), req.target.c_str(), res.status);
    std::fflush(stdout);
  });
  std::printf("demo_server: serving %s on %s\n", root.c_str(), address.c_str());
  std::fflush(stdout);
  return server.listen("127.0.0.1", port) ? 0 : 1;
}
