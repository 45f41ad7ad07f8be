#include "bench/LinkBench.h"

#include "support/SimController.h"

#include "core/ErrorReport.h"
#include "core/State.h"
#include "link/ControllerCommands.h"
#include "link/SerialDevice.h"
#include "link/modQMBCommands.h"
#include "link/modQMBFileXFer.h"
#include "link/modWinCom.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

namespace qmb::bench
{

namespace
{

constexpr int kBaud = 9600;
constexpr int kFileNo = 25;

/// Payload bytes a second over the most the line can carry.
double Fraction(qint64 bytes, double seconds)
{
    const double limit = kBaud / 10.0 * 128.0 / 133.0;
    return seconds > 0 ? (double(bytes) / seconds) / limit : 0.0;
}

void Line(QTextStream& out, const char* step, qint64 bytes, double seconds)
{
    out << step << ": " << QString::number(seconds, 'f', 2) << " s, fraction "
        << QString::number(Fraction(bytes, seconds), 'f', 3) << "\n";
    out.flush();
}

QByteArray Payload(qint64 bytes)
{
    QByteArray b(static_cast<qsizetype>(bytes), '\0');
    for (qsizetype i = 0; i < b.size(); ++i)
        b[i] = static_cast<char>((i * 131 + (i >> 7) * 17 + 1) & 0xFF);
    return b;
}

} // namespace

int RunLinkBench(QTextStream& out, qint64 bytes)
{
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
    f.close();
    modQMBFileXFer::SetBlockTransferNames([](int n) { return n == kFileNo ? QStringLiteral("bench.bin") : QString(); },
                                          [](int n) { return n == kFileNo ? QStringLiteral("back.bin") : QString(); });
    const QString folder = dir.path() + QLatin1Char('/');

    OverrideComPortPath(1, path);
    Ctx().link.LinkType = 1;
    if (SerialLink().Init(1, QStringLiteral("9600,n,8,1"), 2)) {
        SerialLink().SetPolling(true);
        QElapsedTimer clock;
        bool ok = EnterCommandMode(QString()) && ProcessQMBCommand(Cmd::FileCommand(Cmd::SendFileCommand, kFileNo)) &&
                  ValidPrompt();
        clock.start();
        ok = ok && modQMBFileXFer::SendFile(folder, kFileNo);
        const double sendSeconds = clock.nsecsElapsed() / 1e9;
        if (ok && sim.liveFiles[kFileNo] == payload) {
            Line(out, "link-send", bytes, sendSeconds);
            ok = SendBlankCommand() && ProcessQMBCommand(Cmd::FileCommand(Cmd::ReceiveFileCommand, kFileNo)) &&
                 ValidPrompt();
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
    SerialLink().SetPolling(false);
    SerialLink().Destroy();
    modWinCom::Shutdown();
    OverrideComPortPath(1, QString());
    Ctx().errorObserver = nullptr;
    return status;
}

} // namespace qmb::bench
