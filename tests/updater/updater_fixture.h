#pragma once
// What the updater's tests share: a program folder and a server on 127.0.0.1 with today
// fixed, helpers for update.txt and update.ini, and a probe that acts from inside the
// message loop while the updater downloads.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/clock.h"
#include "platform/base/types.h"
#include "tests/support/platform_fixture.h"

namespace updatertest {

// Runs its steps in order from inside the message loop: the updater yields to it after
// every block it downloads. A step that returns false is tried again at the next yield.
class LoopProbe {
 public:
  explicit LoopProbe(std::vector<std::function<bool()>> steps);
  ~LoopProbe();
  LoopProbe(const LoopProbe&) = delete;
  LoopProbe& operator=(const LoopProbe&) = delete;

  bool Done() const { return next_ == steps_.size(); }
  std::size_t StepsDone() const { return next_; }

 private:
  static LRESULT Proc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void Tick();

  std::vector<std::function<bool()>> steps_;
  std::size_t next_ = 0;
  HWND window_ = nullptr;
};

class UpdaterFixture : public testsupport::PlatformFixture {
 protected:
  void SetUp() override;

  // update.txt on the server, and update.ini in the program folder (UTF-8 here, CP936 on disk).
  void PublishDescription(const std::string& text);
  void PublishPackage(const std::string& name, const std::string& bytes);
  void WriteIni(const std::string& text);
  // A key of [BaseInfo] in update.ini; "<none>" when it is missing.
  std::string Ini(const std::string& key) const;
  std::string IniBytes() const { return ReadProgramFile("update.ini"); }

  // Starts the updater as the program does: its window loads and runs the check.
  void RunUpdater();

  std::vector<std::string> Commands() const;

  static constexpr platform::Date kToday{2026, 12, 8};
};

std::string Body(std::size_t n);

}  // namespace updatertest
