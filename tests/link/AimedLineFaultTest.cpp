// One file received while the line damages the one byte that used to end it
// early with success: the lost start byte of block 4 (its number 4 reads as
// EOT), a bit that turns the last block's number into the one before, and a
// stray 4 alone on the line while the controller waits for the answer that
// the line lost. The receive must end with the whole file, or fail; never
// succeed short.
#include "LinkFixture.h"

#include "link/ControllerCommands.h"
#include "link/modQMBCommands.h"
#include "link/modQMBFileXFer.h"
#include "support/FileBytes.h"

#include <QFile>
#include <QTemporaryDir>

using namespace qmb;
using namespace qmb::test;
using namespace qmb::modQMBCommands;
using namespace qmb::modQMBFileXFer;

namespace {

struct AimedFault {
    const char* name;
    int size; ///< of the controller's file
    int at;   ///< byte of the controller's packets, or of the tool's answers
    LineFault::Kind kind;
    bool onAnswers = false;
};

// Packets are 132 bytes: block k starts at 132 (k - 1), its number follows.
// The answers begin with the ready NAK: the answer to block k is byte k.
const AimedFault kAimed[] = {
    {"LostStartOfBlock4", 1024, 3 * 132, LineFault::Kind::Drop},
    {"LastOfThreeNumberedTwo", 384, 2 * 132 + 1, LineFault::Kind::FlipBit},
    {"LastOfNineNumberedEight", 1152, 8 * 132 + 1, LineFault::Kind::FlipBit},
    {"StrayEndForTheAnswerToBlock2", 1024, 2, LineFault::Kind::StrayEndOfFile, true},
};

struct AimedRun {
    Wire wire;
    int lineRate; ///< the controller's pace on the wire, 0 for none
    AimedFault fault;
};

std::vector<AimedRun> AimedRuns()
{
    std::vector<AimedRun> runs;
    for (const auto& [wire, rate] : {std::pair{Wire::Memory, 0}, std::pair{Wire::Tcp, 0}, std::pair{Wire::Pty, 0},
                                     std::pair{Wire::Pty, 9600}})
        for (const AimedFault& f : kAimed)
            runs.push_back({wire, rate, f});
    return runs;
}

class AimedLineFaultTest : public LinkTest, public ::testing::WithParamInterface<AimedRun> {};

} // namespace

TEST_P(AimedLineFaultTest, TheFileComesWholeOrTheReceiveFails)
{
    const AimedRun& run = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    SetBlockTransferNames([](int n) { return QStringLiteral("f%1.usr").arg(n); },
                          [](int n) { return QStringLiteral("f%1.tmp").arg(n); });
    QByteArray data(run.fault.size, '\0');
    for (int i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 29 + (i >> 7)) & 0xFF);
    sim->liveFiles[5] = data;
    sim->lineFault.kind = run.fault.kind;
    sim->lineFault.fileNo = 5;
    sim->lineFault.at = run.fault.at;
    sim->lineFault.fromController = !run.fault.onAnswers;
    sim->config.lineRate = run.lineRate;
    ASSERT_TRUE(Open(run.wire));
    ASSERT_TRUE(EnterCommandMode(QString()));

    const bool received = ProcessQMBCommand(Cmd::FileCommand(Cmd::ReceiveFileCommand, 5)) && ValidPrompt() &&
                          SignalToReceiveFile() && ReceiveFile(folder, 5);
    EXPECT_TRUE(sim->lineFaultFired);
    if (received) {
        EXPECT_EQ(FileBytes(folder + QStringLiteral("f5.tmp")), Padded(data)) << "a short file taken for a whole one";
    } else {
        EXPECT_FALSE(LastLinkFailure().isEmpty());
    }
    SetBlockTransferNames({}, {});
}

INSTANTIATE_TEST_SUITE_P(Aimed, AimedLineFaultTest, ::testing::ValuesIn(AimedRuns()),
                         [](const ::testing::TestParamInfo<AimedRun>& info) {
                             const AimedRun& r = info.param;
                             return std::string(WireName(r.wire)) + (r.lineRate ? std::to_string(r.lineRate) : "") +
                                    r.fault.name;
                         });
