#pragma once
// Shared set-up of the link tests: a clean context, shrunken timings, fresh
// transports, and a simulated controller reached over the chosen transport.
#include "support/Fakes.h"
#include "support/SimController.h"

#include "link/LinkSession.h"
#include "link/LinkTimings.h"
#include "link/SerialDevice.h"
#include "link/modWinCom.h"

#include "core/Paths.h"
#include "core/State.h"

#include <QSettings>
#include <gtest/gtest.h>

#include <algorithm>

namespace qmb::test {

/// Scale of the pauses in the fast tests (1 = the real values): a fifth.
/// The waits that an answer ends keep their whole time (LinkTimings::scaled),
/// which costs nothing where the answer comes and leaves room for the
/// stalls of a machine loaded far beyond its cores.
inline constexpr double kScale = 0.2;

/// For a test that judges a silence (a controller or modem that leaves an
/// answer out, a fault that takes one away): the waits that an answer ends
/// cut to kScale like the pauses, the tool's and, where given, the
/// simulated controller's, so that each silence costs a fifth of its real
/// time. The answers such a test does get still have 400 ms for a
/// character, the machine's stalls with them.
inline void WaitsForSilenceScaled(SimController* sim = nullptr)
{
    auto scale = [](int& v) { v = std::max(1, static_cast<int>(v * kScale)); };
    Timings() = Timings().answerWaitsScaled(kScale);
    scale(SessTimings().commitWaitMs);
    if (sim) {
        SimConfig& c = sim->config;
        for (int* v : {&c.nakRepeatMs, &c.packetTimeoutMs, &c.senderNakWaitMs, &c.senderAckWaitMs})
            scale(*v);
    }
}

/// For a test that judges what follows a silent controller or modem, not how
/// long the silence is waited out: the character wait and the serial echo
/// limit, which only an answer or the silence ends, cut to a few serial
/// polls. Two where nothing answers any more; where something still does
/// (a modem in front of the silent controller), more, so that a loaded
/// machine's stall does not make its answer miss the wait.
inline void ShortWaitsForSilence(int polls = 2)
{
    LinkTimings& t = Timings();
    t.charWaitMs = t.echoLimitMs = polls * t.serialPollMs;
}

/// The modem's fixed pauses (after a set-up command, a DTR step, dialling and
/// the hang-up) cut to one serial poll: the simulated modem needs none, and a
/// test that calls this judges what the modem is told and answers, not the
/// pauses.
inline void ShortModemPauses()
{
    LinkTimings& t = Timings();
    t.modemPauseMs = t.modemShortPauseMs = t.modemHangupPauseMs = t.modemCommandPauseMs = t.serialPollMs;
}

/// For a test of a modem that answers nothing: the waits for its answers and
/// its pauses cut short alike.
inline void ShortWaitsForASilentModem()
{
    ShortWaitsForSilence();
    ShortModemPauses();
    Timings().modemOkWaitMs = Timings().charWaitMs;
}

enum class Wire { Memory, Tcp, Pty };

inline const char* WireName(Wire w)
{
    switch (w) {
    case Wire::Memory: return "Memory";
    case Wire::Tcp: return "Tcp";
    case Wire::Pty: return "Pty";
    }
    return "?";
}

/// Simulator settings scaled like the tool's timings.
inline SimConfig ScaledSimConfig(double f = kScale)
{
    return SimConfig{}.scaled(f);
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = Timings();
        Timings() = LinkTimings{}.scaled(kScale);
        Ctx().build.ToolSysType = 4;
        // The settings keep what a send left uncommitted across starts, and
        // the tests of one program share the settings: each starts without
        // (and a program without settings is left without a file).
        {
            const QString kept = QStringLiteral("Settings/UncommittedSend");
            auto s = OpenSettings();
            s->beginGroup(kept);
            const bool any = !s->childKeys().isEmpty();
            s->endGroup();
            if (any)
                s->remove(kept);
        }
        modWinCom::Instantiate();
        sim = std::make_unique<SimController>(ScaledSimConfig());
        sim->generateFiles();
    }

    void TearDown() override
    {
        SerialLink().SetPolling(false);
        SerialLink().Destroy();
        NetworkLink().Destroy();
        modWinCom::Shutdown();
        sim.reset();
        OverrideComPortPath(1, QString());
        Timings() = saved_;
    }

    /// Opens the tool's link to the simulator over the wire; true on success.
    bool Open(Wire w)
    {
        switch (w) {
        case Wire::Tcp: {
            const quint16 port = sim->listenTcp(0);
            Ctx().link.LinkType = 3;
            return port != 0 && NetworkLink().Init(0, QStringLiteral("127.0.0.1"), port);
        }
        case Wire::Memory: {
            Ctx().link.LinkType = 1;
            SimController* s = sim.get();
            SerialLink().SetDeviceFactory([s] { return s->makeSerialDevice(); });
            break;
        }
        case Wire::Pty: {
            const QString path = sim->openPty();
            if (path.isEmpty())
                return false;
            OverrideComPortPath(1, path);
            Ctx().link.LinkType = 1;
            SerialLink().SetDeviceFactory({});
            break;
        }
        }
        if (!SerialLink().Init(1, QStringLiteral("9600,n,8,1"), 2))
            return false;
        SerialLink().SetPolling(true);
        return true;
    }

    ContextGuard guard;
    std::unique_ptr<SimController> sim;

private:
    LinkTimings saved_;
};

/// The same test over each wire.
class WireTest : public LinkTest, public ::testing::WithParamInterface<Wire> {};

} // namespace qmb::test
