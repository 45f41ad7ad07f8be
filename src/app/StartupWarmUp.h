#pragma once
// While the start-up checks its databases, threads of their own load what the
// first windows and the first database will need anyway: the SQLite driver,
// the font database (the splash's labels measure their texts) and the
// splash's picture. All three may be made on another thread; the start-up
// finds them ready instead of waiting for each in turn.
#include <thread>

namespace qmb
{

class StartupWarmUp
{
  public:
    /// Starts loading; needs the application object and the build's system type.
    explicit StartupWarmUp(int sysType);
    /// Waits for the loading to end.
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

  private:
    std::thread driver_;
    std::thread splash_;
};

} // namespace qmb
