#pragma once
// A thread of the start, on a stack the program maps for it. The start's
// threads run beside the program's own thread while it makes the application
// object and the splash. A thread of the usual kind gives its stack's pages
// back to the system as it ends, and every other thread of the program is
// interrupted for that while it works; this one's stack is given back when
// the object goes, at the end of the start or of the program. Below its
// stack lies a guard page, as below any thread's.
#include <cstddef>
#include <functional>
#include <pthread.h>
#include <thread>

namespace qmb
{

class MappedStackThread
{
  public:
    /// Many times what the start's checks were measured to need; only the
    /// pages a thread uses are ever made.
    static constexpr std::size_t kStackBytes = std::size_t(1) << 20;

    /// Starts the work at once. A thread of the usual kind runs it when the
    /// stack or the thread cannot be had.
    explicit MappedStackThread(std::function<void()> work, std::size_t stackBytes = kStackBytes);
    /// Joins the thread and unmaps its stack.
    ~MappedStackThread();
    MappedStackThread(const MappedStackThread&) = delete;
    MappedStackThread& operator=(const MappedStackThread&) = delete;

    /// Waits for the thread to end; once.
    void join();
    bool joinable() const { return started_ || fallback_.joinable(); }

  private:
    static void* run(void* self);

    std::function<void()> work_;
    /// The mapping: the guard page, then the stack.
    void* mapping_ = nullptr;
    std::size_t mappingBytes_ = 0;
    pthread_t thread_{};
    bool started_ = false;
    std::thread fallback_;
};

} // namespace qmb
