#pragma once
// What the first windows and the first database need anyway, made ready while
// the start-up checks its databases: the SQLite driver's plugin object (the
// driver is linked with the program), and, for a splash with texts, on threads
// of their own, the font configuration and font database (its labels measure
// their texts) and its picture. The start-up finds them ready instead of
// waiting for each in turn.
#include <cstddef>
#include <thread>

class QSqlDriverPlugin;

namespace qmb
{

/// Readies the program's heap for the start, first thing in main: blocks of
/// up to a few megabytes (the windows' pictures among them) come from the
/// heap, which every thread shares, freed memory stays with the program,
/// and the heap's first bytes are made by the kernel in one step rather than
/// a page at a time as the start first writes to them, which on some
/// machines costs more than the writing itself.
void WarmUpHeap(std::size_t bytes = std::size_t(1) << 20);

class StartupWarmUp
{
  public:
    /// Takes the linked SQLite driver's plugin object and starts reading the
    /// font configuration for a splash with texts, while the application
    /// object is still to be made. Made on the program's main thread, for a
    /// build's system type. Connections made from then on take their driver
    /// from the plugin object, so the start-up's checks open their databases
    /// without waiting for the application object.
    explicit StartupWarmUp(int sysType);
    /// Waits for the threads to end.
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    /// False when the program has no linked driver, so that connections are
    /// made the usual way, once the application object is there. Safe on any
    /// thread.
    bool DriverLoaded() const;

    /// For a splash with texts, starts on its picture and fonts; needs the
    /// application object.
    void ApplicationMade();

  private:
    int sysType_;
    QSqlDriverPlugin* driverPlugin_ = nullptr;
    std::thread fontConfig_;
    std::thread splash_;
};

} // namespace qmb
