#pragma once
// One line per start-up step on standard output, so that a run of the program without a
// display shows how far it got. Off unless the program switches it on; tests stay quiet.
#include <string>

namespace trace {

void Enable();
void Line(const std::string& text);

}  // namespace trace
