// Sets sent and received while the line damages one chosen byte of a block
// transfer (lost, a bit flipped, late, the line closed) or the sender repeats
// a block, over TCP and a pseudo-terminal. A run moves the files up to the
// one the fault is aimed at and the one after it (the link must be sound
// again for the next file), then stops as the user's Cancel would; a few rows
// move the whole set, for its byte comparison and for the checks of a whole
// received set. Every run must end with the right files byte for byte, or
// with a failure that says why while both the folder and the controller keep
// their old set whole: never a success with other bytes. A send reads its
// files back before the commit: a file the controller stored otherwise goes
// again, and nothing that differs is ever committed. A receive reads a file
// that fails its check again, and ends whole where the line spoilt one read.
#include "TwoSetsFixture.h"

#include "connect/FileSetTransfer.h"

#include "fileset/FileCatalog.h"

#include <QRegularExpression>
#include <QTimer>

#include <iostream>

using namespace qmb;
using namespace qmb::test;

namespace
{

using FaultKind = LineFault::Kind;

/// The transfers a case concerns.
enum class FaultWay { Both, ReceiveOnly, SendOnly };
/// How much of the set a run moves: up to the file after the aimed one, the
/// whole set, or the whole set on a send only (where only the read-back of
/// the committed set can show the fault).
enum class FaultReach { UpToOneAfter, WholeSet, WholeSend };

/// One fault: on the data the sender sends (else on the receiver's
/// answers), in the transfer of fileNo, at a byte of that stream.
struct LineFaultCase {
    const char* name;
    bool onData;
    int fileNo;
    int at;
    FaultKind kind;
    int bit = 0;
    bool repeatBlock = false; ///< the sender repeats block 2 of file 1 instead
    FaultWay way = FaultWay::Both;
    FaultReach reach = FaultReach::UpToOneAfter;
    /// On a send the controller takes the file as ended at the fault, so no
    /// later block of it is ever answered.
    bool sendEndsAtTheFault = false;
    /// No byte of a transfer: the prompt that answers the commit ("23")
    /// reaches the tool as "?" once, though the controller committed.
    bool commitPromptGarbled = false;
    /// A send mends what the fault leaves by sending the file again: it
    /// must end with the right set, never with a failure.
    bool sendEndsWhole = false;
};

// A generated 5.08 set: qmb_admn.usr (1) is 3 blocks, qmb_bd01.usr (2) 8,
// qmb_graf.usr (26) 9. A packet is 132 bytes; an answer stream begins with
// the ready NAK, so the answer to block k is its byte k.
constexpr int kPacketLength = 132;
const LineFaultCase kFaults[] = {
    // The start byte of block 4 lost: its number 4 reads as EOT.
    {"LostStartOfBlock4", true, 2, 3 * kPacketLength, FaultKind::Drop, 0, false, FaultWay::Both,
     FaultReach::UpToOneAfter, true},
    // One bit turns the last block's number into the one before.
    {"LastBlockNumberOneLess", true, 1, 2 * kPacketLength + 1, FaultKind::FlipBit, 0},
    {"LastGraphicsBlockNumberOneLess", true, 26, 8 * kPacketLength + 1, FaultKind::FlipBit, 0},
    {"DataBitFlipped", true, 2, kPacketLength + 60, FaultKind::FlipBit, 5, false, FaultWay::Both, FaultReach::WholeSet},
    {"DataByteLost", true, 2, kPacketLength + 60, FaultKind::Drop},
    {"EndOfFileLost", true, 1, 3 * kPacketLength, FaultKind::Drop},
    {"EndOfFileBitFlipped", true, 1, 3 * kPacketLength, FaultKind::FlipBit, 0},
    {"BlockStalled", true, 2, kPacketLength + 40, FaultKind::Stall},
    {"ClosedMidFile", true, 2, 2 * kPacketLength + 10, FaultKind::Close},
    {"BlockRepeated", true, 1, 0, FaultKind::None, 0, true},
    {"AnswerLost", false, 2, 2, FaultKind::Drop},
    {"AnswerBitFlipped", false, 2, 2, FaultKind::FlipBit, 1},
    {"AnswerStalled", false, 2, 2, FaultKind::Stall},
    {"LastAnswerStalled", false, 1, 3, FaultKind::Stall},
    {"ClosedAtAnAnswer", false, 2, 4, FaultKind::Close},
    // The last block taken for a repeat of the one before, or its refusal
    // read as acceptance: the receiver ends the file a block short, which on
    // a send only the read-back of the controller's set shows (a send moves
    // the whole set, and must send the file again before its commit) and on
    // a receive the received set's check (the refusal's runs move the whole
    // set both ways). qmb_rly.usr (25) is 4 blocks.
    {"LastBlockTakenForARepeat", true, 1, 2 * kPacketLength + 1, FaultKind::PreviousNumber, 0, false, FaultWay::Both, FaultReach::WholeSend},
    {"LastRelayBlockTakenForARepeat", true, 25, 3 * kPacketLength + 1, FaultKind::PreviousNumber, 0, false, FaultWay::Both, FaultReach::WholeSend},
    {"LastBlockRefusalReadAsAck", true, 1, 2 * kPacketLength + 60, FaultKind::NakReadAsAck, 3, false, FaultWay::Both, FaultReach::WholeSet},
    {"LastRelayBlockRefusalReadAsAck", true, 25, 3 * kPacketLength + 60, FaultKind::NakReadAsAck, 3, false, FaultWay::Both, FaultReach::WholeSet},
    // The only block of a one-block file refused and the refusal read as
    // acceptance: the controller holds qmb_ev_a.usr (17) empty, and on a
    // send its read-back is a lone end of file, which goes again as any file
    // that differs; on a receive the empty file fails its check and is read again.
    {"OnlyBlockRefusalReadAsAck", true, 17, 60, FaultKind::NakReadAsAck, 3, false, FaultWay::Both, FaultReach::WholeSet,
     false, false, true},
    // The commit's prompt garbled: a lost answer, sent again, not a refusal.
    {"CommitPromptGarbled", true, 0, 0, FaultKind::None, 0, false, FaultWay::SendOnly, FaultReach::WholeSend, false, true,
     true},
    // The version byte of qmb_admn.usr (7) read as 15, its block's checksum
    // mended to match: only the received set's check can see it.
    {"VersionByteFlipped", true, 1, 3, FaultKind::FlipBitSumKept, 3, false, FaultWay::ReceiveOnly, FaultReach::WholeSet},
};

enum class FaultRoad { Tcp, Pty };

struct FaultRun {
    FaultRoad road;
    bool receive;
    LineFaultCase fault;
};

std::vector<FaultRun> AllFaultRuns()
{
    std::vector<FaultRun> runs;
    for (const FaultRoad road : {FaultRoad::Tcp, FaultRoad::Pty})
        for (const bool receive : {true, false})
            for (const LineFaultCase& f : kFaults)
                if (f.way == FaultWay::Both || (f.way == FaultWay::ReceiveOnly) == receive)
                    runs.push_back({road, receive, f});
    return runs;
}

/// The files the controller was told to send ("03nn") or take ("04nn"), in order.
QList<int> FilesCommanded(const SimController& sim)
{
    static const QRegularExpression fileCommand(QStringLiteral("^0[34](\\d\\d)$"));
    QList<int> files;
    for (const QString& line : sim.lines()) {
        const auto m = fileCommand.match(line);
        if (m.hasMatch())
            files << m.captured(1).toInt();
    }
    return files;
}

class LineFaultTest : public TwoSetsTest, public ::testing::WithParamInterface<FaultRun>
{
  protected:
    void SetUp() override
    {
        TwoSetsTest::SetUp();
        MakeSets(21, 22);
    }

    bool ConnectPty()
    {
        const QString pty = sim->openPty();
        if (pty.isEmpty())
            return false;
        OverrideComPortPath(1, pty);
        SerialLink().SetComport(1);
        SerialLink().SetDeviceFactory({});
        SerialLink().SetPolling(true);
        Ctx().link.LinkType = 1;
        return DirectConnect2QMB();
    }

    void Arm(const FaultRun& run)
    {
        const LineFaultCase& f = run.fault;
        if (f.commitPromptGarbled) {
            sim->setFault(QStringLiteral("23"), CommandFault{.wrongPrompt = QByteArray("?")});
            return;
        }
        if (f.repeatBlock) {
            // The sender sends block 2 again: the controller repeats it
            // after its ACK, or the tool does when the controller's ACK is lost.
            if (run.receive)
                sim->blockFaults.repeatAfterAck = {2};
            else
                sim->blockFaults.loseAck = {2};
            return;
        }
        LineFault& l = sim->lineFault;
        l.kind = f.kind;
        l.fromController = run.receive == f.onData;
        l.fileNo = f.fileNo;
        l.at = f.at;
        l.bit = f.bit;
        // Later than every wait of either side for one byte or answer.
        l.stallMs = 3 * std::max({Timings().charWaitMs, Timings().blockStallMs, sim->config.senderAckWaitMs,
                                  sim->config.packetTimeoutMs}) / 2;
    }
};

QString SaidInFaultRun(const TextAnswers& answers)
{
    return answers.texts().join(QLatin1Char('|'));
}

} // namespace

TEST_P(LineFaultTest, EndsWithTheRightSetOrAToldFailureAndBothOldSetsWhole)
{
    WaitsForSilenceScaled(sim.get());
    const FaultRun& run = GetParam();
    if (run.road == FaultRoad::Tcp) {
        ASSERT_TRUE(ConnectTcp());
    } else {
        ASSERT_TRUE(ConnectPty()) << SaidInFaultRun(answers).toStdString();
    }
    answers.asked.clear();
    const FolderFiles folderBefore = FolderSnapshot(folder);
    const std::map<int, QByteArray> ctrlBefore = sim->committedFiles;
    Arm(run);

    bool verifyFailed = false;
    int resent = 0;
    // A run short of the whole set stops as the next file after the one
    // after the aimed one begins; the received twins are taken as they
    // stand then, before the stop removes them.
    FolderFiles twins;
    const auto stopAfterTheNextFile = [&](FileSetTransferJob& job) {
        if (run.fault.reach == FaultReach::WholeSet || (run.fault.reach == FaultReach::WholeSend && !run.receive))
            return;
        QObject::connect(&job, &FileSetTransferJob::progressChanged, &job, [&] {
            const QList<int> files = FilesCommanded(*sim);
            if (job.CancelRequested() || files.isEmpty() || files.last() <= run.fault.fileNo)
                return;
            twins = FolderSnapshot(folder);
            job.Cancel();
        });
    };
    // A serial line closed is dead for good, and a controller that took the
    // file being sent as ended answers none of its later blocks: what is
    // left to see is how the tool gives up. Its waits for an answer then
    // need not run their full length.
    QTimer deadLine;
    QObject::connect(&deadLine, &QTimer::timeout, &deadLine, [&] {
        const bool endedAtTheFault = !run.receive && run.fault.sendEndsAtTheFault && sim->lineFaultFired &&
                                     !sim->transferActive();
        if (!sim->lineDead && !endedAtTheFault)
            return;
        deadLine.stop();
        LinkTimings& t = Timings();
        t.charWaitMs = t.idlePeriodMs = t.nakRetryMs = t.blockStallMs = t.echoLimitMs = 10;
    });
    deadLine.start(1);
    enum class Outcome { Whole, Stopped, Failed } outcome = Outcome::Failed;
    QString cause;
    if (run.receive) {
        ReceiveFileSetJob job;
        stopAfterTheNextFile(job);
        const auto r = job.Receive(folder);
        outcome = r == ReceiveFileSetJob::Result::Received    ? Outcome::Whole
                  : r == ReceiveFileSetJob::Result::Cancelled ? Outcome::Stopped
                                                              : Outcome::Failed;
        cause = job.FailureCause();
    } else {
        SendFileSetJob job;
        job.Verify = true;
        stopAfterTheNextFile(job);
        const auto r = job.Send(folder);
        outcome = r == SendFileSetJob::Result::Sent        ? Outcome::Whole
                  : r == SendFileSetJob::Result::Cancelled ? Outcome::Stopped
                                                           : Outcome::Failed;
        verifyFailed = r == SendFileSetJob::Result::VerifyFailed;
        resent = job.FilesResent();
        cause = job.FailureCause();
    }
    const QList<int> moved = FilesCommanded(*sim);
    const bool fired = sim->lineFaultFired || run.fault.repeatBlock ||
                       (run.fault.commitPromptGarbled && sim->lines().count(QStringLiteral("23")) > 0);
    std::cout << "outcome " << (run.road == FaultRoad::Tcp ? "tcp " : "pty ") << (run.receive ? "receive " : "send ")
              << run.fault.name << ": "
              << (outcome == Outcome::Whole     ? "right set"
                  : outcome == Outcome::Stopped ? "right files"
                                                : "failure told")
              << " (" << moved.size() << " files)" << (fired ? "" : " (not fired)") << (cause.isEmpty() ? "" : " - ")
              << cause.toStdString() << "\n";
    EXPECT_TRUE(fired) << "the fault never met the transfer";
    if (!run.receive && run.fault.sendEndsWhole) {
        EXPECT_EQ(outcome, Outcome::Whole) << "a fault a resend mends failed the send: " << cause.toStdString();
    }
    // A file that came otherwise than the controller holds it, where no
    // block check could see it, fails its own check and is read again: the
    // controller serves it as before, so the receive goes on.
    const FaultKind kind = run.fault.kind;
    if (run.receive && (kind == FaultKind::NakReadAsAck || kind == FaultKind::FlipBitSumKept)) {
        EXPECT_EQ(outcome, Outcome::Whole) << "one read the line spoilt failed the receive: " << cause.toStdString();
        EXPECT_EQ(moved.count(run.fault.fileNo), 2) << "the file spoilt was not read again, or read again more than once";
    }

    if (outcome == Outcome::Stopped) {
        EXPECT_NE(run.fault.reach, FaultReach::WholeSet) << "a whole-set run stopped";
        EXPECT_TRUE(moved.contains(run.fault.fileNo));
        for (const int n : moved) {
            const QString usr = UsrFileName(n);
            if (run.receive) {
                const auto twin = twins.find(TmpFileName(n));
                ASSERT_NE(twin, twins.end()) << TmpFileName(n).toStdString();
                EXPECT_EQ(twin->second, Padded(sim->liveFiles[n])) << usr.toStdString();
            } else {
                const auto sent = folderBefore.find(usr);
                ASSERT_NE(sent, folderBefore.end()) << usr.toStdString();
                EXPECT_EQ(sim->liveFiles[n], Padded(sent->second)) << usr.toStdString();
            }
        }
        EXPECT_EQ(FolderSnapshot(folder), folderBefore) << "the folder's set was touched";
        EXPECT_EQ(sim->committedFiles, ctrlBefore) << "the controller's stored set was touched";
        return;
    }
    if (outcome == Outcome::Whole) {
        const auto files = NumberedFiles(folder);
        if (run.receive) {
            for (const int n : sim->usedFiles()) {
                const auto got = files.find(UsrFileName(n).toLower());
                ASSERT_NE(got, files.end()) << UsrFileName(n).toStdString();
                EXPECT_EQ(got->second, Padded(sim->liveFiles[n])) << UsrFileName(n).toStdString();
            }
            for (const auto& [name, bytes] : files)
                EXPECT_FALSE(name.endsWith(QStringLiteral(".tmp"))) << name.toStdString();
        } else {
            for (const int n : sim->usedFiles()) {
                if (n == 27 || n == 29 || n == 30)
                    continue; // never sent to an enhanced controller
                const auto sent = files.find(UsrFileName(n).toLower());
                ASSERT_NE(sent, files.end()) << UsrFileName(n).toStdString();
                EXPECT_EQ(sim->committedFiles[n], Padded(sent->second)) << UsrFileName(n).toStdString();
            }
            EXPECT_TRUE(answers.saw(QStringLiteral("Files sent successfully.")));
            EXPECT_TRUE(answers.saw(QStringLiteral("Every file was sent and checked")));
            // A file the controller stored a block short went again, read
            // back, before the one commit.
            if ((run.fault.reach == FaultReach::WholeSend && !run.fault.commitPromptGarbled) ||
                run.fault.kind == FaultKind::NakReadAsAck) {
                EXPECT_EQ(resent, 1);
                EXPECT_EQ(sim->lines().count(QStringLiteral("04%1").arg(run.fault.fileNo, 2, 10, QLatin1Char('0'))),
                          2);
            }
            const QStringList lines = sim->lines();
            // A garbled answer to the commit is a lost one: the commit goes again.
            EXPECT_EQ(lines.count(QStringLiteral("23")), run.fault.commitPromptGarbled ? 2 : 1);
            EXPECT_LT(lines.lastIndexOf(QRegularExpression(QStringLiteral("^0[34]\\d\\d$"))),
                      lines.indexOf(QStringLiteral("23")))
                << "files sent or read back after the commit";
        }
        return;
    }
    // A failure: told, with its cause, and nothing replaced on either side.
    EXPECT_FALSE(cause.isEmpty()) << SaidInFaultRun(answers).toStdString();
    EXPECT_TRUE(!cause.isEmpty() && answers.saw(cause))
        << "a failure not told with its cause: " << SaidInFaultRun(answers).toStdString();
    EXPECT_EQ(FolderSnapshot(folder), folderBefore) << "the folder's set was touched";
    if (verifyFailed) {
        // The read-back names the file the controller holds otherwise than sent.
        EXPECT_TRUE(cause.contains(UsrFileName(run.fault.fileNo))) << cause.toStdString();
        EXPECT_TRUE(answers.saw(QStringLiteral("the set the system has committed is still the earlier one")));
    }
    EXPECT_FALSE(sim->lines().contains(QStringLiteral("23"))) << "a set not read back whole was committed";
    EXPECT_EQ(sim->committedFiles, ctrlBefore) << "the controller's stored set was touched";
}

INSTANTIATE_TEST_SUITE_P(Faults, LineFaultTest, ::testing::ValuesIn(AllFaultRuns()),
                         [](const ::testing::TestParamInfo<FaultRun>& info) {
                             const FaultRun& r = info.param;
                             return std::string(r.road == FaultRoad::Tcp ? "Tcp" : "Pty") +
                                    (r.receive ? "Receive" : "Send") + r.fault.name;
                         });
