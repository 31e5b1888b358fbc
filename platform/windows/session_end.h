#pragma once
// The end of the session: the desktop sends SIGTERM or SIGHUP, or the display goes away.
// A program registers what it saves on its way out; the message loop runs it (never a
// signal handler: the handler only notes the signal and wakes the loop), and the program
// then ends as it would have ended without it.
#include <functional>

namespace platform {

// What runs once before the program ends that way. Null: nothing.
void SetSessionEndHandler(std::function<void()> handler);
// Catches SIGTERM and SIGHUP from now on. The programs do this as they start.
void CatchSessionEndSignals();
// Readable once a caught signal is waiting: a loop that sleeps polls it. -1 before the catch.
int SessionEndWakeFd();
// When a caught signal is waiting, ends the session for it (does not return); else nothing.
void HandleSessionEndSignal();
// Runs the handler (once), then ends the program: by the signal's own default action, or
// with status 1 for signal 0 (the display went away).
[[noreturn]] void EndSession(int signal);

}  // namespace platform
