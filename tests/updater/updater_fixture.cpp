/*
 * Implements the shared updater fixture and the loop probe. The probe owns a hidden window with a
 * timer. Each tick, delivered whenever the updater pumps messages during a download, runs pending
 * steps in order until one returns false, and the timer is killed once all have run. The window
 * procedure reaches the probe only through g_probe, so just one probe can be live at a time.
 */
#include "tests/updater/updater_fixture.h"

#include <gtest/gtest.h>

#include "platform/base/text.h"
#include "platform/forms/form.h"
#include "platform/forms/runtime.h"
#include "platform/ini/ini.h"
#include "platform/windows/windows.h"
#include "updater/Form1.h"

namespace updatertest {
namespace {

LoopProbe* g_probe = nullptr;
constexpr UINT_PTR kProbeTimer = 1;
// The shortest period a window timer has.
constexpr UINT kProbePeriod = 10;

}  // namespace

LoopProbe::LoopProbe(std::vector<std::function<bool()>> steps) : steps_(std::move(steps)) {
  g_probe = this;
  window_ = CreateWindowExA(0, "UpdaterTestProbe", "", 0, 0, 0, 1, 1, nullptr, &LoopProbe::Proc);
  SetTimer(window_, kProbeTimer, kProbePeriod);
  // Advancing the virtual clock at once makes the first tick due at the updater's first yield.
  platform::AdvanceVirtualClock(kProbePeriod);
}

LoopProbe::~LoopProbe() {
  if (IsWindow(window_)) DestroyWindow(window_);
  g_probe = nullptr;
}

LRESULT LoopProbe::Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER && g_probe) g_probe->Tick();
  return DefWindowProcA(hWnd, msg, wParam, lParam);
}

void LoopProbe::Tick() {
  // Due again at the next yield, not within this one.
  platform::AdvanceVirtualClock(kProbePeriod);
  while (next_ < steps_.size() && steps_[next_]()) ++next_;
  if (Done()) KillTimer(window_, kProbeTimer);
}

std::string Body(std::size_t n) {
  std::string s(n, '\0');
  // A repeating but varied byte pattern, so a truncated or shifted copy never compares equal to
  // the original.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 31) >> 2);
  return s;
}

void UpdaterFixture::SetUp() {
  PlatformFixture::SetUp();
  platform::SetToday(kToday);
  // Called only for its side effect: the server exists before any test body publishes to it.
  Server();
}

void UpdaterFixture::PublishDescription(const std::string& text) {
  Server().WriteFile("kolt/app/update.txt", platform::Utf8ToAnsi(text));
}

void UpdaterFixture::PublishPackage(const std::string& name, const std::string& bytes) {
  Server().WriteFile("down/" + name, bytes);
}

void UpdaterFixture::WriteIni(const std::string& text) { WriteProgramFile("update.ini", platform::Utf8ToAnsi(text)); }

std::string UpdaterFixture::Ini(const std::string& key) const {
  std::string buffer(1024, '\0');
  GetPrivateProfileStringA("BaseInfo", key, "<none>", buffer, 1024, ProgramPath("update.ini").string());
  return buffer.substr(0, buffer.find('\0'));
}

void UpdaterFixture::RunUpdater() {
  // Loading Form1 runs the whole check, and the form unloads itself before the handler returns,
  // which the next line asserts.
  forms::RunHandler([] { forms::Get<Update::Form1>(); });
  EXPECT_FALSE(forms::IsLoaded<Update::Form1>()) << "the window unloads at the end of its load";
}

std::vector<std::string> UpdaterFixture::Commands() const {
  std::vector<std::string> out;
  for (const auto& l : launcher->launches) out.push_back(std::to_string(l.windowStyle) + " " + l.commandLine);
  return out;
}

}  // namespace updatertest
