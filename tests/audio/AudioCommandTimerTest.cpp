// The command timer of the audio transfer window: it waits while another
// audio window holds the shared busy flag, runs the command once the flag is
// free, gives up on the 50th busy tick, and frees the flag for command 6.
#include "audio/AudioCommandTimer.h"
#include "support/Fakes.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>

using namespace qmb;

namespace
{

class CommandTimer : public ::testing::Test
{
  protected:
    CommandTimer()
        : timer([this](int c, QString& m) { return run(c, m); },
                [this](const QString& m) {
                    finished = true;
                    result = m;
                })
    {
        CommandBusyFlag() = false;
    }
    ~CommandTimer() override { CommandBusyFlag() = false; }

    bool run(int command, QString& message)
    {
        ran << command;
        busyWhileRunning = CommandBusyFlag();
        message = ownMessage;
        return answer;
    }
    /// Lets events run until done() holds; false when it still does not
    /// after a minute (far beyond any loaded machine's delay).
    template <class Done> bool waitUntil(Done done)
    {
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }
    /// Lets events run until the timer finished.
    bool waitFinished()
    {
        return waitUntil([this] { return finished; });
    }

    test::ContextGuard guard;
    AudioCommandTimer timer;
    QList<int> ran;
    bool busyWhileRunning = false;
    bool answer = true;
    QString ownMessage;
    bool finished = false;
    QString result;
};

} // namespace

TEST_F(CommandTimer, RunsUnderTheBusyFlagAndFreesItAfter)
{
    timer.StartNewCommand(kCmdRefresh);
    EXPECT_EQ(timer.TimerCommand.interval(), 10);
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(ran, QList<int>{kCmdRefresh});
    EXPECT_TRUE(busyWhileRunning);
    EXPECT_FALSE(CommandBusyFlag());
    EXPECT_EQ(result, QString());
    EXPECT_FALSE(timer.TimerCommand.isActive());
}

TEST_F(CommandTimer, CommandSixRunsWithTheFlagFree)
{
    timer.StartNewCommand(kCmdEditDescs);
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(ran, QList<int>{kCmdEditDescs});
    EXPECT_FALSE(busyWhileRunning);
    EXPECT_FALSE(CommandBusyFlag());
}

TEST_F(CommandTimer, AFailureEndsWithItsOwnTextOrTheCommandsText)
{
    answer = false;
    timer.PreviewPhrase = 150;
    timer.StartNewCommand(kCmdPreview);
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(result, QStringLiteral("Unable to generate preview for Phrase 150"));

    finished = false;
    ownMessage = QStringLiteral("Unable to connect to system for file transfers");
    timer.StartNewCommand(kCmdSend);
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(result, ownMessage);
}

TEST_F(CommandTimer, WaitsWhileBusyAndRunsOnceFreed)
{
    CommandBusyFlag() = true;
    timer.StartNewCommand(kCmdDelete);
    ASSERT_TRUE(waitUntil([this] { return timer.BusyRetries >= 2; }));
    EXPECT_TRUE(ran.isEmpty()) << "nothing runs while the flag is held";
    EXPECT_FALSE(finished);
    CommandBusyFlag() = false;
    ASSERT_TRUE(waitFinished());
    EXPECT_EQ(ran, QList<int>{kCmdDelete});
    EXPECT_GE(timer.BusyRetries, 2);
}

TEST_F(CommandTimer, GivesUpOnTheFiftiethBusyTickWithoutRunning)
{
    CommandBusyFlag() = true;
    timer.StartNewCommand(kCmdReceive);
    // Tick by hand: 49 busy ticks keep waiting, the 50th gives up.
    for (int i = 1; i < AudioCommandTimer::kBusyTicks; ++i) {
        timer.TimerCommand_Timer();
        ASSERT_FALSE(finished) << i;
        EXPECT_EQ(timer.TimerCommand.interval(), 100);
        EXPECT_TRUE(timer.TimerCommand.isActive());
    }
    timer.TimerCommand_Timer();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_EQ(result, QStringLiteral("Unable to receive all selected files from the system"));
    EXPECT_TRUE(CommandBusyFlag());
}
