// A small web server for trying the programs on this machine: serves a portal folder on
// 127.0.0.1 the way the product's web server lays out its pages.
#include <httplib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PORTAL_FOLDER PORT\n", argv[0]);
    return 2;
  }
  const std::filesystem::path root = argv[1];
  const int port = std::atoi(argv[2]);
  if (!std::filesystem::is_directory(root) || port <= 0 || port > 65535) {
    std::fprintf(stderr, "demo_server: bad folder or port\n");
    return 2;
  }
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
  server.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    std::printf("demo_server: %s %s -> %d\n", req.method.c_str(), req.target.c_str(), res.status);
    std::fflush(stdout);
  });
  std::printf("demo_server: serving %s on http://127.0.0.1:%d\n", root.c_str(), port);
  std::fflush(stdout);
  return server.listen("127.0.0.1", port) ? 0 : 1;
}
