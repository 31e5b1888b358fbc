#pragma once
// Where the programs find the product's web server and which address the connection probe
// tries. Both come from the build; tests point them at a server on 127.0.0.1.
#include <string>

namespace platform {

// scheme://host[:port], no trailing slash.
std::string ServerUrl();
std::string ProbeUrl();
void SetServerUrl(const std::string& url);
void SetProbeUrl(const std::string& url);

}  // namespace platform
