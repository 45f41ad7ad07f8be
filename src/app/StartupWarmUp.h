#pragma once
// While the start-up checks its databases, threads of their own load what the
// first windows and the first database will need anyway: the SQLite driver,
// the font configuration and font database (the splash's labels measure their
// texts) and the splash's picture. All of them may be made on another thread;
// the start-up finds them ready instead of waiting for each in turn.
#include <future>
#include <thread>

class QSqlDriverPlugin;

namespace qmb
{

class StartupWarmUp
{
  public:
    /// Starts loading the SQLite driver and, for a splash with texts, the
    /// font configuration at once, while the application object is still to
    /// be made. Made on the program's main thread, for a build's system type.
    /// Connections made from then on take their driver from the loaded
    /// plugin, so the start-up's checks open their databases without waiting
    /// for the application object.
    explicit StartupWarmUp(int sysType);
    /// Waits for the loading to end.
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    /// Waits for the driver's loading; false when it could not be loaded, so
    /// that connections are made the usual way, once the application object
    /// is there. Safe on any thread.
    bool DriverLoaded() const;

    /// Starts on the splash's picture and fonts; needs the application object.
    void ApplicationMade();

  private:
    int sysType_;
    std::shared_future<QSqlDriverPlugin*> driverPlugin_;
    std::thread driver_;
    std::thread fontConfig_;
    std::thread splash_;
};

} // namespace qmb
