#pragma once
// What the first windows need anyway, made ready while the start-up checks
// its databases: for a splash with texts, on threads of their own, the font
// configuration and font database (its labels measure their texts) and its
// picture. The start-up finds them ready instead of waiting for each in turn.
#include <cstddef>
#include <thread>

namespace qmb
{

/// Readies the program's heap for the start, first thing in main: blocks of
/// up to a few megabytes (the windows' pictures among them) come from the
/// heap, which every thread shares, freed memory stays with the program,
/// and the heap's first bytes are made by the kernel in one step rather than
/// a page at a time as the start first writes to them, which on some
/// machines costs more than the writing itself. Where the system gives huge
/// pages on request, the start's blocks come from one, made at once: the
/// processor, and a virtual machine's host, then map its two megabytes as
/// one page, where each small page's first write can cost a fault of its own
/// even after the kernel made it. Otherwise the bytes given are made ahead.
void WarmUpHeap(std::size_t bytes = std::size_t(1) << 20);

/// Whether the system gives a huge page to memory that asks for one.
bool HugePagesOnRequest();

/// Once the start is over: the heap the warm-up held back is for any block.
void EndHeapWarmUp();

class StartupWarmUp
{
  public:
    /// Starts reading the font configuration for a splash with texts, while
    /// the application object is still to be made. Made on the program's main
    /// thread, for a build's system type.
    explicit StartupWarmUp(int sysType);
    /// Waits for the threads to end.
    ~StartupWarmUp();
    StartupWarmUp(const StartupWarmUp&) = delete;
    StartupWarmUp& operator=(const StartupWarmUp&) = delete;

    /// For a splash with texts, starts on its picture and fonts; needs the
    /// application object.
    void ApplicationMade();

  private:
    int sysType_;
    std::thread fontConfig_;
    std::thread splash_;
};

} // namespace qmb
