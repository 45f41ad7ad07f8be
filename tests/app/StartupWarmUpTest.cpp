// The heap the start-up writes to first is made ahead, in one step.
#include "app/StartupWarmUp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qmb::test {
namespace {

/// A splash's picture: a hundred pages, each a fault when it is new.
constexpr std::size_t kPicture = 400 * 1024;

/// The page faults a thread takes writing a new block of a picture's size.
long faultsWritingAPicture()
{
    char* const block = static_cast<char*>(std::malloc(kPicture));
    rusage before{};
    rusage after{};
    getrusage(RUSAGE_THREAD, &before);
    std::memset(block, 1, kPicture);
    asm volatile("" : : "r"(block) : "memory"); // the writes are kept
    getrusage(RUSAGE_THREAD, &after);
    return after.ru_minflt - before.ru_minflt;
}

/// The faults a new process (a child of this one, so that this one's heap
/// counts for nothing) takes writing a picture, after warming its heap up or
/// not, on its first thread or on one of its own.
long faultsWritingAPicture(bool warmedUp, bool onAThreadOfItsOwn)
{
    const pid_t child = fork();
    if (child == 0) {
        if (warmedUp)
            WarmUpHeap(std::size_t(1) << 20);
        long faults = 0;
        if (onAThreadOfItsOwn)
            std::thread([&faults] { faults = faultsWritingAPicture(); }).join();
        else
            faults = faultsWritingAPicture();
        _exit(int(std::min<long>(faults, 250)));
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(WarmUpHeap, TheFirstBlocksOfTheStartAreWrittenWithoutFaults)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address checker keeps a heap of its own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the address checker keeps a heap of its own";
#endif
#endif
    for (const bool onAThreadOfItsOwn : {false, true}) {
        SCOPED_TRACE(onAThreadOfItsOwn ? "a thread of its own" : "the first thread");
        EXPECT_GT(faultsWritingAPicture(false, onAThreadOfItsOwn), 50) << "a page at a time";
        const long warmed = faultsWritingAPicture(true, onAThreadOfItsOwn);
        EXPECT_GE(warmed, 0);
        EXPECT_LT(warmed, 10);
    }
}

} // namespace
} // namespace qmb::test
