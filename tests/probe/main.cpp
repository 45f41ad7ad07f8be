// link-probe: drives the tool's own link code from the command line, for
// trying a controller (or the simulated one) by hand.
//
//   link-probe --tcp HOST:PORT | --serial DEVICE  [--password P]
//              [--command DIGITS] [--send N FILE] [--receive N FILE]
//   link-probe --dial DEVICE NUMBER [--password P]
//
// Connects, logs in, then runs the one action asked for: a command whose
// reply lines are printed, a file sent as file number N ("04"), or file
// number N received ("03") into FILE. With --dial it runs the dial window's
// connect sequence through the modem on DEVICE and prints the controller's
// identity. The exit status is 0 on success.
#include "connect/ModemConnect.h"
#include "core/Messages.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "link/ControllerCommands.h"
#include "link/SerialDevice.h"
#include "link/modQMBCommands.h"
#include "link/modQMBFileXFer.h"
#include "link/modWinCom.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

using namespace qmb;
using namespace qmb::modQMBCommands;

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "link-probe: %s\n", qPrintable(why));
    return 1;
}

bool openLink(const QCommandLineParser& args, QString& why)
{
    if (args.isSet("tcp")) {
        const QString target = args.value("tcp");
        const int colon = int(target.lastIndexOf(':'));
        bool ok = false;
        const int port = colon > 0 ? target.mid(colon + 1).toInt(&ok) : 0;
        if (!ok || port <= 0 || port > 65535) {
            why = QStringLiteral("--tcp wants HOST:PORT");
            return false;
        }
        Ctx().link.LinkType = 3;
        if (!NetworkLink().Init(0, target.left(colon), port)) {
            why = QStringLiteral("cannot connect to ") + target;
            return false;
        }
        return true;
    }
    if (args.isSet("serial")) {
        OverrideComPortPath(1, args.value("serial"));
        Ctx().link.LinkType = 1;
        if (!SerialLink().Init(1, Ctx().link.CommSettings, 2)) {
            why = QStringLiteral("cannot open ") + args.value("serial");
            return false;
        }
        SerialLink().SetPolling(true);
        return true;
    }
    why = QStringLiteral("give --tcp HOST:PORT or --serial DEVICE");
    return false;
}

void printErrors(const ErrorRecord& r)
{
    std::fprintf(stderr, "error %ld in %s.%s: %s\n", r.number, qPrintable(r.module), qPrintable(r.procedure),
                 qPrintable(r.description));
}

// ---- --dial: the dialled-modem road --------------------------------------

/// Prints every message; answers No to questions, so nothing loops.
class PrintedMessages : public IMessageService {
public:
    MsgAnswer ask(const MsgRequest& r) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(r.text));
        switch (r.buttons) {
        case MsgButtons::OK: return MsgAnswer::OK;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel: return MsgAnswer::No;
        default: return MsgAnswer::Cancel;
        }
    }
};

int runDial(const QCommandLineParser& args)
{
    if (args.positionalArguments().size() != 1)
        return fail(QStringLiteral("--dial wants DEVICE and one NUMBER"));
    static PrintedMessages messages;
    Ctx().messages = &messages;
    OverrideComPortPath(1, args.value("dial"));
    SerialLink().SetComport(1);
    Ctx().link.LinkType = 2;
    SerialLink().SetPolling(true);
    const QString password = args.value("password");
    bool asked = false;
    const PasswordPrompt prompt = [&](QString& typed) {
        if (asked)
            return false;
        asked = true;
        typed = password;
        return true;
    };
    const bool ok = ModemConnectSequence(args.positionalArguments().first(), prompt);
    if (ok) {
        std::printf("connected %s %s\n", qPrintable(Ctx().link.ConnectedSystemID),
                    qPrintable(Ctx().link.ConnectedVersionText));
        ExitCommandMode();
        SerialLink().ReleaseModem();
    }
    SerialLink().Destroy();
    modWinCom::Shutdown();
    return ok ? 0 : fail(QStringLiteral("dial failed"));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Drives the controller link from the command line."));
    args.addHelpOption();
    args.addOption({QStringLiteral("tcp"), QStringLiteral("Controller address."), QStringLiteral("host:port")});
    args.addOption({QStringLiteral("serial"), QStringLiteral("Serial device."), QStringLiteral("device")});
    args.addOption({QStringLiteral("password"), QStringLiteral("System password."), QStringLiteral("password")});
    args.addOption({QStringLiteral("dial"), QStringLiteral("Dial NUMBER through the modem on DEVICE."),
                    QStringLiteral("device")});
    args.addOption({QStringLiteral("command"), QStringLiteral("Command digits to run."), QStringLiteral("digits")});
    args.addOption({QStringLiteral("send"), QStringLiteral("Send FILE as file number N."), QStringLiteral("N")});
    args.addOption(
        {QStringLiteral("receive"), QStringLiteral("Receive file number N into FILE."), QStringLiteral("N")});
    args.addPositionalArgument(QStringLiteral("file"), QStringLiteral("File for --send or --receive."));
    args.process(app);

    Ctx().build.ToolSysType = 4;
    Ctx().errorObserver = printErrors;
    const QString password = args.value("password");
    RegisterSecret(password);
    modWinCom::Instantiate();
    if (args.isSet("dial"))
        return runDial(args);

    QString why;
    if (!openLink(args, why))
        return fail(why);
    if (!EnterCommandMode(password))
        return fail(QStringLiteral("login refused: ") + LastLinkFailure());

    int status = 0;
    if (args.isSet("command")) {
        if (!ProcessQMBCommand(args.value("command")))
            status = fail(QStringLiteral("command not echoed: ") + LastLinkFailure());
        else
            for (;;) {
                const QString line = modWinCom::GetCompleteString();
                if (line.isEmpty())
                    break;
                std::printf("%s\n", qPrintable(line));
            }
    } else if (args.isSet("send") || args.isSet("receive")) {
        const bool sending = args.isSet("send");
        bool ok = false;
        const int n = args.value(sending ? "send" : "receive").toInt(&ok);
        if (!ok || n < 1 || n > 99 || args.positionalArguments().size() != 1)
            return fail(QStringLiteral("--send/--receive want a file number 1 to 99 and one FILE"));
        const QFileInfo file(args.positionalArguments().first());
        const QString name = file.fileName();
        modQMBFileXFer::SetBlockTransferNames([n, name](int k) { return k == n ? name : QString(); },
                                              [n, name](int k) { return k == n ? name : QString(); });
        const QString folder = file.absolutePath() + QLatin1Char('/');
        if (sending) {
            ok = ProcessQMBCommand(Cmd::FileCommand(Cmd::SendFileCommand, n)) && ValidPrompt() &&
                 modQMBFileXFer::SendFile(folder, n);
        } else {
            ok = ProcessQMBCommand(Cmd::FileCommand(Cmd::ReceiveFileCommand, n)) && ValidPrompt() &&
                 modQMBFileXFer::SignalToReceiveFile() && modQMBFileXFer::ReceiveFile(folder, n);
        }
        if (!ok)
            status = fail(QStringLiteral("transfer failed: ") + LastLinkFailure());
        else
            std::printf("%s file %d\n", sending ? "sent" : "received", n);
    }
    ExitCommandMode();
    NetworkLink().Destroy();
    SerialLink().Destroy();
    modWinCom::Shutdown();
    return status;
}
