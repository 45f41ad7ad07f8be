/*
 * Runs work on a pthread whose stack is mapped here, or on a std::thread when that cannot be set
 * up. The destructor joins before it unmaps, because the thread uses that memory until it ends.
 */
#include "core/MappedStackThread.h"

#include <exception>
#include <limits.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>

namespace qmb
{

MappedStackThread::MappedStackThread(std::function<void()> work, std::size_t stackBytes) : work_(std::move(work))
{
    const auto page = std::size_t(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages: with 4096-byte pages, 10000 becomes 12288.
    const std::size_t stack = (stackBytes + page - 1) / page * page;
    if (stack >= std::size_t(PTHREAD_STACK_MIN)) {
        void* const at =
            mmap(nullptr, stack + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
        if (at != MAP_FAILED) {
            mapping_ = at;
            mappingBytes_ = stack + page;
            pthread_attr_t attr;
            // The lowest page is closed, so a stack growing down past its end faults instead of
            // overwriting other memory. A stack given through pthread_attr_setstack gets no guard
            // from the library.
            if (mprotect(at, page, PROT_NONE) == 0 && pthread_attr_init(&attr) == 0) {
                started_ = pthread_attr_setstack(&attr, static_cast<char*>(at) + page, stack) == 0 &&
                           pthread_create(&thread_, &attr, &MappedStackThread::run, this) == 0;
                pthread_attr_destroy(&attr);
            }
        }
    }
    if (!started_) {
        if (mapping_)
            munmap(std::exchange(mapping_, nullptr), mappingBytes_);
        fallback_ = std::thread(work_);
    }
}

MappedStackThread::~MappedStackThread()
{
    join();
    if (mapping_)
        munmap(mapping_, mappingBytes_);
}

void* MappedStackThread::run(void* self)
{
    // As on a thread of the usual kind, work that throws ends the program.
    try {
        static_cast<MappedStackThread*>(self)->work_();
    } catch (...) {
        std::terminate();
    }
    return nullptr;
}

void MappedStackThread::join()
{
    if (fallback_.joinable())
        fallback_.join();
    // Clearing the flag makes a second call harmless; a pthread may be joined only once.
    if (!std::exchange(started_, false))
        return;
    pthread_join(thread_, nullptr);
}

} // namespace qmb
