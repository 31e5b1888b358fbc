#include "platform/net/endpoints.h"

#include <cstdlib>

#include "platform/base/reset.h"

namespace platform {
namespace {

// The build's addresses, unless the environment names others (ZEPH_SERVER_URL,
// ZEPH_PROBE_URL): a built program can then be run against a server on any port.
std::string FromEnvironment(const char* name, const char* fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

struct Endpoints {
  std::string server = FromEnvironment("ZEPH_SERVER_URL", ZEPH_SERVER_URL_DEFAULT);
  std::string probe = FromEnvironment("ZEPH_PROBE_URL", ZEPH_PROBE_URL_DEFAULT);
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
