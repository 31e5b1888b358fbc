#include "platform/net/endpoints.h"

#include "platform/base/reset.h"

namespace platform {
namespace {

struct Endpoints {
  std::string server = ZEPH_SERVER_URL_DEFAULT;
  std::string probe = ZEPH_PROBE_URL_DEFAULT;
};

Endpoints& State() {
  static Endpoints* state = [] {
    auto* s = new Endpoints;
    AddResetHook([] { State() = Endpoints{}; });
    return s;
  }();
  return *state;
}

}  // namespace

std::string ServerUrl() { return State().server; }
std::string ProbeUrl() { return State().probe; }
void SetServerUrl(const std::string& url) { State().server = url; }
void SetProbeUrl(const std::string& url) { State().probe = url; }

}  // namespace platform
