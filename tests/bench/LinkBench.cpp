/*
 * Times file transfers between the program's own link code and a simulated controller, and writes
 * the results as text lines. RunLinkBench sends one generated file over a pseudo-terminal,
 * receives it back and compares the bytes after each direction. RunLinkSetBench receives a whole
 * generated set, in turn over a pseudo-terminal and over TCP, and reports the median times. Both
 * go through shared state, Ctx(), the serial and network links and the path set for port 1, so
 * they cannot run at the same time, and connecting, transferring and closing have to keep their
 * order.
 */
#include "bench/LinkBench.h"

#include "bench/Median.h"
#include "support/SetGenerator.h"
#include "support/SimController.h"

#include "connect/FileSetTransfer.h"
#include "connect/NetConnect.h"
#include "core/Messages.h"
#include "fileset/FileCatalog.h"
#include "link/LinkSession.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "link/ControllerCommands.h"
#include "link/SerialDevice.h"
#include "link/modQMBCommands.h"
#include "link/modQMBFileXFer.h"
#include "link/modWinCom.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <vector>

namespace qmb::bench
{

namespace
{

// Used both as the simulator's line rate and as the base of the fraction. The settings string
// given to Init() repeats the number, so change them together.
constexpr int kBaud = 9600;
constexpr int kFileNo = 25;

/// Payload bytes a second over the most the line can carry.
double Fraction(qint64 bytes, double seconds)
{
    // A byte takes 10 bits on the line with its start and stop bit, so 9600 baud carries 960 bytes
    // a second. Of every 133 bytes sent 128 are payload, which leaves a limit of about 924.
    const double limit = kBaud / 10.0 * 128.0 / 133.0;
    // A time of zero gives 0 and no division.
    return seconds > 0 ? (double(bytes) / seconds) / limit : 0.0;
}

void Line(QTextStream& out, const char* step, qint64 bytes, double seconds)
{
    out << step << ": " << QString::number(seconds, 'f', 2) << " s, fraction "
        << QString::number(Fraction(bytes, seconds), 'f', 3) << "\n";
    // Written out at once, so the send figure is there even if the receive hangs or fails.
    out.flush();
}

// Builds the same bytes on every run, so results can be compared. The i >> 7 term changes with
// each 128-byte block; without it every second block would be identical, and a lost or repeated
// pair could go unseen. With it blocks start with 1, 146 and so on, and repeat only after 256
// blocks.
QByteArray Payload(qint64 bytes)
{
    QByteArray b(static_cast<qsizetype>(bytes), '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>((i * 131 + (i >> 7) * 17 + 1) & 0xFF);
    return b;
}

/// Answers every question as the user who asked for the receive: Yes, or OK.
class YesAnswers final : public IMessageService
{
  public:
    // A question left to a real window would stop the run, so each one is answered at once.
    MsgAnswer ask(const MsgRequest& r) override
    {
        return r.buttons == MsgButtons::YesNo || r.buttons == MsgButtons::YesNoCancel ? MsgAnswer::Yes
                                                                                       : MsgAnswer::OK;
    }
};

enum class SetRoad { Pty, Tcp };

/// Connects over the road as the connect windows do; true when logged in.
bool ConnectSetRoad(test::SimController& sim, SetRoad road)
{
    if (road == SetRoad::Tcp) {
        const quint16 port = sim.listenTcp(0);
        Ctx().link.LinkType = 3;
        // The port to dial is the one listenTcp() gives back; a 0 from it ends the attempt before
        // any connection is made.
        return port != 0 &&
               NetConnectSequence(QStringLiteral("Bench"), QStringLiteral("127.0.0.1"), port, QString(), {});
    }
    const QString path = sim.openPty();
    if (path.isEmpty())
        return false;
    // Port 1 is pointed at the pseudo-terminal before the serial link is told to use it, so the
    // usual connect code runs unchanged.
    OverrideComPortPath(1, path);
    Ctx().link.LinkType = 1;
    SerialLink().SetComport(1);
    SerialLink().SetPolling(true);
    return DirectConnect2QMB();
}

// Serves both roads, and a connection that failed halfway, so it closes both links whichever was
// used. Command mode is left first, while there is still a link to leave it over, and the path of
// port 1 is cleared because the next simulator brings its own.
void CloseSetRoad()
{
    modQMBCommands::ExitCommandMode();
    ClearLinkState();
    SerialLink().SetPolling(false);
    SerialLink().Destroy();
    NetworkLink().Destroy();
    OverrideComPortPath(1, QString());
}

} // namespace

int RunLinkBench(QTextStream& out, qint64 bytes)
{
    // The transfer moves 128-byte blocks and the files are compared byte for byte, so a size such
    // as 1000, 7.8 blocks, is refused.
    if (bytes < 128 || bytes > modQMBFileXFer::kMaxFileBytes || bytes % 128 != 0) {
        out << "link: the file must be whole 128-byte blocks, at most " << modQMBFileXFer::kMaxFileBytes
            << " bytes\n";
        return 1;
    }
    using namespace modQMBCommands;
    Ctx().build.ToolSysType = 4;
    Ctx().errorObserver = [&out](const ErrorRecord& r) {
        out << "error in " << r.module << "." << r.procedure << ": " << r.description << "\n";
    };
    modWinCom::Instantiate();
    test::SimConfig cfg;
    cfg.lineRate = kBaud;
    test::SimController sim(cfg);
    sim.generateFiles();

    // Stays 1 until the received file has been compared, so every failure on the way is reported
    // without setting it.
    int status = 1;
    QTemporaryDir dir;
    const QString path = sim.openPty();
    const QByteArray payload = Payload(bytes);
    QFile f(dir.filePath(QStringLiteral("bench.bin")));
    if (!dir.isValid() || path.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(payload) != payload.size()) {
        out << "link: no pseudo-terminal or scratch folder\n";
        modWinCom::Shutdown();
        return 1;
    }
    // Closed before sending, so that all buffered bytes are on disk when the transfer reads the
    // file by name.
    f.close();
    // The file is sent from one name and received under another, so the copy cannot overwrite its
    // source. Any other file number gets an empty name.
    modQMBFileXFer::SetBlockTransferNames([](int n) { return n == kFileNo ? QStringLiteral("bench.bin") : QString(); },
                                          [](int n) { return n == kFileNo ? QStringLiteral("back.bin") : QString(); });
    // Ends in a slash because file names are simply appended to it.
    const QString folder = dir.path() + QLatin1Char('/');

    OverrideComPortPath(1, path);
    Ctx().link.LinkType = 1;
    if (SerialLink().Init(1, QStringLiteral("9600,n,8,1"), 2)) {
        SerialLink().SetPolling(true);
        QElapsedTimer clock;
        // The send command and its prompt come before the clock starts, so only the transfer is
        // timed. The chain stops at the first step that fails.
        bool ok = EnterCommandMode(QString()) && ProcessQMBCommand(Cmd::FileCommand(Cmd::SendFileCommand, kFileNo)) &&
                  ValidPrompt();
        clock.start();
        ok = ok && modQMBFileXFer::SendFile(folder, kFileNo);
        // Read before the comparison, which is not part of the transfer.
        const double sendSeconds = clock.nsecsElapsed() / 1e9;
        // A reported success is not enough: the simulator must hold exactly the bytes that were
        // sent.
        if (ok && sim.liveFiles[kFileNo] == payload) {
            Line(out, "link-send", bytes, sendSeconds);
            // Asks for the same file number back, so this makes sense only after the send was
            // checked.
            ok = SendBlankCommand() && ProcessQMBCommand(Cmd::FileCommand(Cmd::ReceiveFileCommand, kFileNo)) &&
                 ValidPrompt();
            // Starts from zero again; the signal to begin is part of the receive time.
            clock.restart();
            ok = ok && modQMBFileXFer::SignalToReceiveFile() && modQMBFileXFer::ReceiveFile(folder, kFileNo);
            const double receiveSeconds = clock.nsecsElapsed() / 1e9;
            QFile back(folder + QStringLiteral("back.bin"));
            if (ok && back.open(QIODevice::ReadOnly) && back.readAll() == payload) {
                Line(out, "link-receive", bytes, receiveSeconds);
                status = 0;
            } else {
                out << "link-receive: failed " << LastLinkFailure() << "\n";
            }
        } else {
            out << "link-send: failed " << LastLinkFailure() << "\n";
        }
        ExitCommandMode();
    } else {
        out << "link: the pseudo-terminal did not open\n";
    }
    // Reached on success and on failure alike; polling stops before the link it works on is
    // destroyed.
    SerialLink().SetPolling(false);
    SerialLink().Destroy();
    modWinCom::Shutdown();
    OverrideComPortPath(1, QString());
    Ctx().errorObserver = nullptr;
    return status;
}

int RunLinkSetBench(QTextStream& out, int runs)
{
    QTemporaryDir dir;
    const QString setFolder = dir.path() + QStringLiteral("/controller");
    QString why;
    if (!dir.isValid() || !QDir().mkpath(setFolder) ||
        !test::GenerateSet(setFolder, test::ToolSetFormats().back(), 1, nullptr, &why)) {
        out << "link-set: cannot generate the set " << why << "\n";
        return 1;
    }
    Ctx().build.ToolSysType = 4;
    YesAnswers answers;
    IMessageService* savedMessages = Ctx().messages;
    // The service is a local, so the earlier one is put back before returning. From here on every
    // failure leaves by way of status and not by a return.
    Ctx().messages = &answers;
    modWinCom::Instantiate();
    int status = 0;
    int serial = 0;
    std::map<SetRoad, std::vector<double>> seconds;
    qint64 blocks = 0;
    // The roads take turns, so a machine's changing load falls on both alike.
    for (int run = 0; run < runs && status == 0; ++run) {
        for (const SetRoad road : {SetRoad::Pty, SetRoad::Tcp}) {
            test::SimConfig cfg;
            // Only the serial road has a line rate, which is why only its result is given as a
            // fraction.
            cfg.lineRate = road == SetRoad::Pty ? kBaud : 0;
            test::SimController sim(cfg);
            // Too few files loaded would make the time meaningless, so the run ends here.
            if (sim.loadFiles(setFolder) < 40) {
                out << "link-set: the simulated controller did not take the set\n";
                status = 1;
                // Leaves only the loop over the roads; status ends the loop over the runs.
                break;
            }
            // A new folder for each receive, so files from an earlier one cannot be counted below.
            const QString folder = dir.path() + QStringLiteral("/received%1/").arg(++serial);
            QDir().mkpath(folder);
            if (!ConnectSetRoad(sim, road)) {
                out << "link-set: no connection " << modQMBCommands::LastLinkFailure() << "\n";
                CloseSetRoad();
                status = 1;
                break;
            }
            QElapsedTimer clock;
            clock.start();
            ReceiveFileSetJob job;
            const bool received = job.Receive(folder) == ReceiveFileSetJob::Result::Received;
            // Taken before the connection is closed. A failed receive is added too, but then no
            // median is printed.
            seconds[road].push_back(clock.nsecsElapsed() / 1e9);
            CloseSetRoad();
            if (!received) {
                out << "link-set: receive failed " << job.FailureCause() << "\n";
                status = 1;
                break;
            }
            // Counted afresh each time, so the figure belongs to the last receive. Only files that
            // arrived count, each rounded up to whole blocks: 300 bytes give (300 + 127) / 128 =
            // 3.
            blocks = 0;
            for (const int n : sim.usedFiles())
                if (QFileInfo::exists(folder + UsrFileName(n)))
                    blocks += (sim.liveFiles[n].size() + 127) / 128;
        }
    }
    if (status == 0) {
        const double pty = Median(seconds[SetRoad::Pty]);
        // Uses whole blocks and not file sizes, because the line also carries the filling of each
        // last block.
        out << "link-set-pty: " << QString::number(pty, 'f', 2) << " s for " << blocks << " blocks, fraction "
            << QString::number(Fraction(blocks * 128, pty), 'f', 3) << "\n";
        out << "link-set-tcp: " << QString::number(Median(seconds[SetRoad::Tcp]), 'f', 2) << " s\n";
        out.flush();
    }
    modWinCom::Shutdown();
    Ctx().messages = savedMessages;
    return status;
}

} // namespace qmb::bench
