/*
 * Runs work on threads whose stack size the caller picks, and checks where the work ran, how large
 * its stack was, that both join and the destructor wait for it, and that writing below the stack
 * ends the process. The work reports back through captured locals, which the tests read once the
 * thread has finished.
 */
#include "core/MappedStackThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <pthread.h>
#include <thread>
#include <utility>

using namespace qmb;

namespace
{

/// The stack the calling thread runs on, as the thread library knows it.
std::pair<char*, std::size_t> ownStack()
{
    pthread_attr_t attr;
    void* at = nullptr;
    std::size_t bytes = 0;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &at, &bytes);
        pthread_attr_destroy(&attr);
    }
    return {static_cast<char*>(at), bytes};
}

} // namespace

TEST(MappedStackThread, RunsTheWorkOnAThreadOfItsOwnWithTheStackAsked)
{
    // 100000 is no multiple of 4096: rounded up to whole pages it is 25 * 4096 = 102400, which
    // lies within the bounds below, from 100000 up to but not including 104096.
    for (const std::size_t bytes : {MappedStackThread::kStackBytes, std::size_t(100000)}) {
        std::thread::id ranOn;
        std::size_t stackBytes = 0;
        MappedStackThread t(
            [&] {
                ranOn = std::this_thread::get_id();
                stackBytes = ownStack().second;
            },
            bytes);
        EXPECT_TRUE(t.joinable());
        t.join();
        EXPECT_FALSE(t.joinable());
        EXPECT_NE(ranOn, std::this_thread::get_id());
        EXPECT_GE(stackBytes, bytes) << "whole pages";
        EXPECT_LT(stackBytes, bytes + 4096);
        t.join(); // a second join does nothing
    }
}

TEST(MappedStackThread, GoingWaitsForTheWork)
{
    std::atomic<bool> done = false;
    {
        // No join here: the closing brace destroys the thread object, and that must block through
        // the 20 ms sleep, or done would still be false.
        MappedStackThread t([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            done = true;
        });
    }
    EXPECT_TRUE(done);
}

TEST(MappedStackThread, AStackTooSmallForAThreadGetsAThreadOfTheUsualKind)
{
    std::thread::id ranOn;
    // 64 bytes cannot hold a thread's stack, yet the work must still run, and not on the caller.
    MappedStackThread t([&] { ranOn = std::this_thread::get_id(); }, 64);
    t.join();
    EXPECT_NE(ranOn, std::thread::id());
    EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(MappedStackThreadDeathTest, AThreadThatRunsPastTheEndOfItsStackMeetsTheGuardPage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A fault, whether the system or an address checker reports it.
    EXPECT_DEATH(
        {
            MappedStackThread t([] { std::memset(ownStack().first - 16, 0, 16); });
            t.join();
        },
        "");
}
