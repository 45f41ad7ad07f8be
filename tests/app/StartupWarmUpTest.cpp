// The heap the start-up writes to first is made ahead, in one step.
#include "app/StartupWarmUp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qmb::test {
namespace {

/// A splash's picture: a hundred pages, each a fault when it is new.
constexpr std::size_t kPicture = 400 * 1024;

/// The address checker keeps a heap of its own, which the warm-up does not touch.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressChecker = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressChecker = true;
#else
constexpr bool kAddressChecker = false;
#endif
#else
constexpr bool kAddressChecker = false;
#endif

/// The page faults the thread takes writing a picture's size into the block.
long faultsWriting(char* block)
{
    rusage before{};
    rusage after{};
    getrusage(RUSAGE_THREAD, &before);
    std::memset(block, 1, kPicture);
    asm volatile("" : : "r"(block) : "memory"); // the writes are kept
    getrusage(RUSAGE_THREAD, &after);
    return after.ru_minflt - before.ru_minflt;
}

/// The page faults a thread takes writing a new block of a picture's size.
long faultsWritingAPicture()
{
    return faultsWriting(static_cast<char*>(std::malloc(kPicture)));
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
    if (kAddressChecker)
        GTEST_SKIP() << "the address checker keeps a heap of its own";
    for (const bool onAThreadOfItsOwn : {false, true}) {
        SCOPED_TRACE(onAThreadOfItsOwn ? "a thread of its own" : "the first thread");
        EXPECT_GT(faultsWritingAPicture(false, onAThreadOfItsOwn), 50) << "a page at a time";
        const long warmed = faultsWritingAPicture(true, onAThreadOfItsOwn);
        EXPECT_GE(warmed, 0);
        EXPECT_LT(warmed, 10);
    }
}

/// How often this system gave small pages where a huge one was asked for.
long hugePageFallbacks()
{
    std::ifstream vmstat("/proc/vmstat");
    for (std::string name, value; vmstat >> name >> value;)
        if (name == "thp_fault_fallback")
            return std::stol(value);
    return 0;
}

/// A field, in its unit, of this process's mapping that holds the address:
/// "AnonHugePages:" (its huge pages, kB), "THPeligible:" (1 when it asks for them).
long fieldOfMappingAt(const void* address, const std::string& field)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0;
        std::uintptr_t to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.rfind(field, 0) == 0)
            return std::stol(line.substr(field.size()));
    }
    return -1;
}

TEST(WarmUpHeap, TheStartsBlocksComeFromOneHugePageWhereTheSystemGivesThem)
{
    if (kAddressChecker)
        GTEST_SKIP() << "the address checker keeps a heap of its own";
    if (!HugePagesOnRequest())
        GTEST_SKIP() << "this system gives no huge pages on request";
    // A new process, as the program is at its start: its picture's block
    // lies in a huge page, written without a fault.
    const pid_t child = fork();
    if (child == 0) {
        // The heap this process was given back goes, as a new program has none.
        malloc_trim(0);
        const long fallbacks = hugePageFallbacks();
        WarmUpHeap();
        char* const block = static_cast<char*>(std::malloc(kPicture));
        const long faults = faultsWriting(block);
        const auto hugeKb = [](const char* at) { return fieldOfMappingAt(at, "AnonHugePages:"); };
        const bool huge = hugeKb(block) >= 2048 && hugeKb(block + kPicture - 1) >= 2048;
        // Asked for where the block lies, but not given: now and then the
        // kernel makes small pages there without counting a fallback.
        const bool refused = !huge && fieldOfMappingAt(block, "THPeligible:") == 1 &&
                             fieldOfMappingAt(block + kPicture - 1, "THPeligible:") == 1;
        EndHeapWarmUp();
        if (!huge && (refused || hugePageFallbacks() != fallbacks))
            _exit(2);
        _exit(huge && faults == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "the system had no huge page to give";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
} // namespace qmb::test
