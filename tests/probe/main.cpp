// link-probe: drives the tool's own link code from the command line, for
// trying a controller (or the simulated one) by hand.
//
//   link-probe --tcp HOST:PORT | --serial DEVICE  [--password P]
//              [--command DIGITS] [--send N FILE] [--receive N FILE]
//              [--send-set FOLDER [--no-verify]] [--receive-set FOLDER]
//   link-probe --dial DEVICE NUMBER [--password P]
//   link-probe --ftp-put HOST | --ftp-get HOST  [--password P] [--ftp-mode 0|1]
//              [--ftp-port PORT] REMOTE LOCAL
//   link-probe --tcp HOST:PORT --password P --audio FOLDER [--ftp-port PORT]
//              [--ftp-mode 0|1] [--audio-receive PHRASE]... [--audio-send FILE[:PHRASE]]...
//              [--audio-describe PHRASE=TEXT]...
//
// Connects, logs in, then runs the one action asked for: a command whose
// reply lines are printed, a file sent as file number N ("04"), file number N
// received ("03") into FILE, or a whole set sent from or received into FOLDER
// by the same jobs the send and receive windows run (checks, commands, every
// file, the commit; the sent set is read back and compared with the
// folder's files before the commit, a file that differs sent again, as the
// Send window does by default; --no-verify leaves that check out).
// Questions are printed and answered Yes, as a user who
// asked for the transfer would. With --dial it runs the dial window's connect
// sequence through the modem on DEVICE and prints the controller's identity.
// With --ftp-put or --ftp-get it runs the tool's FTP client alone: LOCAL is
// put as /tmp/REMOTE, or REMOTE ("/tmp/NAME" or "/mnt/audio/NAME") is fetched
// into LOCAL, in passive (0) or active (1) mode, and the transfer log is
// printed. With --audio it connects as the program and runs the jobs of the
// Transfer Audio Files window of a controller that takes its files by FTP
// (the FTP service at HOST, port 21 unless --ftp-port says otherwise): the
// controller's announcements and the recording time left are listed, the
// announcements asked for are received into FOLDER as wave files, the
// FOLDER's wave files asked for are sent (to the announcement their name
// gives or the one after the colon), the descriptions asked for are saved as
// the descriptions window saves them (put, read back, committed), and the
// controller's list is shown again; each row's result is printed.
// --time-scale FACTOR multiplies the link's pauses (the smoke tests run it
// at 0.2, against qmbsim scaled alike); the waits an answer ends stay whole.
// The exit status is 0 on success.
#include "audio/AnnouncementTransfer.h"
#include "audio/FtpTransfers.h"
#include "audio/PhraseDescs.h"
#include "connect/FileSetTransfer.h"
#include "connect/ModemConnect.h"
#include "connect/NetConnect.h"
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/Paths.h"
#include "core/State.h"
#include "link/ControllerCommands.h"
#include "link/LinkSession.h"
#include "link/LinkTimings.h"
#include "link/SerialDevice.h"
#include "link/clsFTP.h"
#include "link/modQMBCommands.h"
#include "link/modQMBFileXFer.h"
#include "link/modWinCom.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <map>
#include <memory>

using namespace qmb;
using namespace qmb::modQMBCommands;

namespace {

int fail(const QString& why)
{
    std::fprintf(stderr, "link-probe: %s\n", qPrintable(why));
    return 1;
}

/// Prints every message; answers questions as the user who asked for the
/// transfer: Yes (or OK), and Cancel where the only other choice is a retry.
class PrintedMessages final : public IMessageService
{
  public:
    MsgAnswer ask(const MsgRequest& r) override
    {
        MsgAnswer a = MsgAnswer::OK;
        switch (r.buttons) {
        case MsgButtons::OK:
        case MsgButtons::OKCancel:
            a = MsgAnswer::OK;
            break;
        case MsgButtons::YesNo:
        case MsgButtons::YesNoCancel:
            a = MsgAnswer::Yes;
            break;
        case MsgButtons::RetryCancel:
            a = MsgAnswer::Cancel;
            break;
        case MsgButtons::AbortRetryIgnore:
            a = MsgAnswer::Abort;
            break;
        }
        QString text = r.text;
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        std::printf("[%s] %s%s\n", qPrintable(r.title), qPrintable(text),
                    r.buttons == MsgButtons::OK ? "" : (a == MsgAnswer::Yes ? " -> Yes" : " -> no"));
        std::fflush(stdout);
        return a;
    }
};

bool parseTcp(const QString& target, QString& host, int& port)
{
    const int colon = int(target.lastIndexOf(':'));
    bool ok = false;
    port = colon > 0 ? target.mid(colon + 1).toInt(&ok) : 0;
    host = colon > 0 ? target.left(colon) : QString();
    return ok && port > 0 && port <= 65535;
}

/// The bare link and a login, for single commands and files.
bool openLink(const QCommandLineParser& args, QString& why)
{
    if (args.isSet("tcp")) {
        QString host;
        int port = 0;
        if (!parseTcp(args.value("tcp"), host, port)) {
            why = QStringLiteral("--tcp wants HOST:PORT");
            return false;
        }
        Ctx().link.LinkType = 3;
        if (!NetworkLink().Init(0, host, port)) {
            why = QStringLiteral("cannot connect to ") + args.value("tcp");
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

/// The program's own connect sequence (network or direct cable), as the
/// connect windows run it: wake-up, login, identity, card set, keep-alive.
bool connectAsTheProgram(const QCommandLineParser& args, const QString& password, QString& why)
{
    // The password is offered once when the controller asks for it; a second
    // request is cancelled, as a user who has no other password would.
    auto offered = std::make_shared<bool>(false);
    const PasswordPrompt prompt = [password, offered](QString& typed) {
        if (*offered)
            return false;
        *offered = true;
        typed = password;
        return true;
    };
    LinkHooks().prompt = prompt;
    if (args.isSet("tcp")) {
        QString host;
        int port = 0;
        if (!parseTcp(args.value("tcp"), host, port)) {
            why = QStringLiteral("--tcp wants HOST:PORT");
            return false;
        }
        Ctx().link.LinkType = 3;
        if (!NetConnectSequence(args.value("tcp"), host, port, password, prompt)) {
            why = QStringLiteral("cannot connect to ") + args.value("tcp");
            return false;
        }
        return true;
    }
    if (args.isSet("serial")) {
        OverrideComPortPath(1, args.value("serial"));
        Ctx().link.LinkType = 1;
        SerialLink().SetComport(1);
        SerialLink().SetPolling(true);
        if (!DirectConnect2QMB()) {
            why = QStringLiteral("cannot connect on ") + args.value("serial");
            return false;
        }
        return true;
    }
    why = QStringLiteral("give --tcp HOST:PORT or --serial DEVICE");
    return false;
}

QString folderArgument(const QString& path)
{
    return QDir(path).absolutePath() + QLatin1Char('/');
}

int runSet(const QCommandLineParser& args, const QString& password)
{
    const bool sending = args.isSet("send-set");
    const QString folder = folderArgument(args.value(sending ? "send-set" : "receive-set"));
    if (sending && !QFileInfo(folder).isDir())
        return fail(QStringLiteral("no folder ") + folder);
    if (!sending && !QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make ") + folder);

    QString why;
    if (!connectAsTheProgram(args, password, why))
        return fail(why);
    int status = 0;
    if (sending) {
        SendFileSetJob job;
        job.Verify = !args.isSet("no-verify");
        QElapsedTimer took;
        took.start();
        const auto r = job.Send(folder);
        if (r != SendFileSetJob::Result::Sent)
            status =
                fail(QStringLiteral("set not sent (result %1) %2").arg(static_cast<int>(r)).arg(job.FailureCause()));
        else
            std::printf("sent set %s%s in %.1f s\n", qPrintable(folder),
                        job.LastCheck() == SendFileSetJob::Check::Same ? " (read back: the same)" : " (not checked)",
                        took.elapsed() / 1000.0);
    } else {
        ReceiveFileSetJob job;
        const auto r = job.Receive(folder);
        if (r != ReceiveFileSetJob::Result::Received)
            status = fail(
                QStringLiteral("set not received (result %1) %2").arg(static_cast<int>(r)).arg(job.FailureCause()));
        else
            std::printf("received set %s\n", qPrintable(folder));
    }
    ExitCommandMode();
    ClearLinkState();
    return status;
}

int runSingle(const QCommandLineParser& args, const QString& password)
{
    QString why;
    if (!openLink(args, why))
        return fail(why);
    if (!EnterCommandMode(password))
        return fail(QStringLiteral("login refused: ") + LastLinkFailure());

    int status = 0;
    if (args.isSet("command")) {
        if (!ProcessQMBCommand(args.value("command"))) {
            status = fail(QStringLiteral("command not echoed: ") + LastLinkFailure());
        } else {
            QString reply;
            for (;;) {
                const QString part = modWinCom::GetCompleteString();
                if (part.isEmpty())
                    break;
                reply += part;
            }
            std::printf("%s\n", qPrintable(reply));
            // "?" is the controller's answer to a command it does not take;
            // an answer is whole only with the prompt that ends it.
            if (reply.startsWith(QLatin1Char('?')))
                status = fail(QStringLiteral("the controller answered \"?\""));
            else if (reply.isEmpty())
                status = fail(QStringLiteral("no answer came after the echo"));
            else if (!reply.endsWith(QLatin1Char('-')) && !reply.endsWith(QLatin1Char('>')))
                status = fail(QStringLiteral("the answer ended without a prompt"));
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
            // Refused before the controller is told to expect the file.
            ok = modQMBFileXFer::FileFitsTransfer(folder, n) &&
                 ProcessQMBCommand(Cmd::FileCommand(Cmd::SendFileCommand, n)) && ValidPrompt() &&
                 modQMBFileXFer::SendFile(folder, n);
        } else {
            ok = ProcessQMBCommand(Cmd::FileCommand(Cmd::ReceiveFileCommand, n)) && ValidPrompt() &&
                 modQMBFileXFer::SignalToReceiveFile(n) && modQMBFileXFer::ReceiveFile(folder, n);
        }
        if (!ok)
            status = fail(QStringLiteral("transfer failed: ") + LastLinkFailure());
        else
            std::printf("%s file %d\n", sending ? "sent" : "received", n);
    }
    ExitCommandMode();
    return status;
}

void printErrors(const ErrorRecord& r)
{
    // The rows the link writes to the error log with number 0 are notes of
    // what it did (the modem's connect speed and the port settings): told
    // as notes, the port by the device it stands for here.
    if (r.number == 0 && r.module == QLatin1String("Not An Error")) {
        QString text = r.description;
        static const QString comport = QStringLiteral("Connect Comport = ");
        if (text.startsWith(comport)) {
            bool ok = false;
            const int port = text.mid(comport.size()).toInt(&ok);
            if (ok)
                text += QStringLiteral(" (") + ComPortDevicePath(port) + QLatin1Char(')');
        }
        std::fprintf(stderr, "note: %s\n", qPrintable(text));
        return;
    }
    std::fprintf(stderr, "error %ld in %s.%s: %s\n", r.number, qPrintable(r.module), qPrintable(r.procedure),
                 qPrintable(r.description));
}

// ---- --dial: the dialled-modem road --------------------------------------

/// Prints every message; answers No to questions, so nothing loops.
class DialMessages : public IMessageService {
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
    static DialMessages messages;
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

/// The FTP port of --ftp-port, in the settings the FTP client reads, for
/// this run only: the setting as it was comes back at the end.
class FtpPortForThisRun
{
  public:
    explicit FtpPortForThisRun(const QCommandLineParser& args) : settings_(OpenSettings())
    {
        settings_->beginGroup(QStringLiteral("Settings"));
        oldPort_ = settings_->value(QStringLiteral("FTPPort"));
        if (args.isSet("ftp-port"))
            settings_->setValue(QStringLiteral("FTPPort"), args.value("ftp-port"));
        settings_->sync();
    }
    ~FtpPortForThisRun()
    {
        if (oldPort_.isValid())
            settings_->setValue(QStringLiteral("FTPPort"), oldPort_);
        else
            settings_->remove(QStringLiteral("FTPPort"));
        settings_->sync();
    }
    FtpPortForThisRun(const FtpPortForThisRun&) = delete;
    FtpPortForThisRun& operator=(const FtpPortForThisRun&) = delete;

  private:
    std::unique_ptr<QSettings> settings_;
    QVariant oldPort_;
};

void printLog(const QString& path)
{
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        std::printf("%s", f.readAll().constData());
}

/// One FTP put or get with the tool's client; the log is printed afterwards.
int runFtp(const QCommandLineParser& args, const QString& password)
{
    const bool put = args.isSet("ftp-put");
    const QString host = args.value(put ? "ftp-put" : "ftp-get");
    const QStringList files = args.positionalArguments();
    if (files.size() != 2) {
        std::fprintf(stderr, "--ftp-put and --ftp-get need REMOTE and LOCAL\n");
        return 2;
    }
    const FtpPortForThisRun port(args);
    QTemporaryDir logDir;
    const QString log = logDir.filePath(QStringLiteral("FileTransfer.log"));
    bool ok = false;
    {
        clsFTP ftp;
        ftp.SetLogFile(log);
        if (ftp.Connect(host, password, args.value("ftp-mode").toInt())) {
            QString remote = files[0];
            if (put) {
                ok = ftp.PutFile(files[1], remote.section(QLatin1Char('/'), -1), IFtpClient::kBinary);
            } else {
                const bool audio = remote.startsWith(QStringLiteral("/mnt/audio/"));
                ok = ftp.GetFile(remote.section(QLatin1Char('/'), -1), files[1], IFtpClient::kBinary, audio);
            }
        }
        ftp.Disconnect();
    }
    printLog(log);
    std::printf("%s\n", ok ? "FTP transfer done." : "FTP transfer failed.");
    return ok ? 0 : 1;
}

// ---- --audio: the Transfer Audio Files window's jobs ---------------------------

void printAnnouncements(const AnnouncementTransfer& t)
{
    std::printf("The system's announcements (%s):\n", qPrintable(t.TimeAvailable));
    if (t.system.empty())
        std::printf("  none\n");
    for (const SystemRow& r : t.system)
        std::printf("  %d  %s  %s\n", r.phrase, qPrintable(r.length), qPrintable(r.desc));
}

void printLocalFiles(const AnnouncementTransfer& t)
{
    std::printf("Local files in %s:\n", qPrintable(t.LocalFolder));
    if (t.local.empty())
        std::printf("  none\n");
    for (const LocalRow& r : t.local)
        std::printf("  %s  %s  %s%s\n", qPrintable(r.file), qPrintable(r.length),
                    r.phrase.isEmpty() ? "no phrase" : qPrintable(QStringLiteral("phrase ") + r.phrase),
                    r.desc.isEmpty() ? "" : qPrintable(QStringLiteral("  ") + r.desc));
}

/// Prints each Status cell of the two lists as it changes, as the window
/// shows it: "  130.wav: Sending to phrase 140", "  130: Successful".
class PrintedStatus
{
  public:
    explicit PrintedStatus(AnnouncementTransfer& t) : t_(t)
    {
        t.view.rowChanged = [this](ListSide side, int i) { changed(side, i); };
        t.view.listChanged = [this](ListSide side) { shown_[int(side)].clear(); };
    }

  private:
    void changed(ListSide side, int i)
    {
        QString name, status;
        if (side == ListSide::Local && i >= 0 && i < int(t_.local.size())) {
            name = t_.local[std::size_t(i)].file;
            status = t_.local[std::size_t(i)].status;
        } else if (side == ListSide::System && i >= 0 && i < int(t_.system.size())) {
            name = QString::number(t_.system[std::size_t(i)].phrase);
            status = t_.system[std::size_t(i)].status;
        }
        QString& shown = shown_[int(side)][i];
        if (status.isEmpty() || status == shown)
            return;
        shown = status;
        std::printf("  %s: %s\n", qPrintable(name), qPrintable(status));
    }

    AnnouncementTransfer& t_;
    std::map<int, QString> shown_[2];
};

int runAudio(const QCommandLineParser& args, const QString& password)
{
    if (!args.isSet("tcp"))
        return fail(QStringLiteral("--audio works over the network: give --tcp HOST:PORT"));
    const QString folder = folderArgument(args.value("audio"));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make ") + folder);
    // What is asked for is checked before anything goes out.
    std::vector<int> receives;
    for (const QString& v : args.values("audio-receive")) {
        bool ok = false;
        const int phrase = v.toInt(&ok);
        if (!ok || !IsRAPhrase(phrase))
            return fail(QStringLiteral("--audio-receive wants an announcement 128 to 227, not ") + v);
        receives.push_back(phrase);
    }
    std::vector<std::pair<QString, QString>> sends; // file, phrase ("" for the one its name gives)
    for (const QString& v : args.values("audio-send")) {
        const qsizetype colon = v.lastIndexOf(QLatin1Char(':'));
        const QString file = colon < 0 ? v : v.left(colon);
        const QString phrase = colon < 0 ? QString() : v.mid(colon + 1).trimmed();
        QString kept;
        if (file.isEmpty() || file.contains(QLatin1Char('/')) ||
            (!phrase.isEmpty() && !AcceptLocalEdit(2, QString(), phrase, kept)))
            return fail(QStringLiteral("--audio-send wants a wave file of the folder and an announcement 128 to "
                                       "227 after a colon, not ") +
                        v);
        sends.emplace_back(file, phrase);
    }
    std::vector<std::pair<int, QString>> describes;
    for (const QString& v : args.values("audio-describe")) {
        const qsizetype eq = v.indexOf(QLatin1Char('='));
        bool ok = false;
        const int phrase = eq < 0 ? 0 : v.left(eq).toInt(&ok);
        const QString text = eq < 0 ? QString() : CleanDescription(v.mid(eq + 1));
        if (!ok || !IsRAPhrase(phrase) || text.size() > kDescMaxChars)
            return fail(QStringLiteral("--audio-describe wants PHRASE=TEXT, an announcement 128 to 227 and at most "
                                       "%1 characters, not ")
                            .arg(kDescMaxChars) +
                        v);
        describes.emplace_back(phrase, text);
    }

    const FtpPortForThisRun port(args);
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(QStringLiteral("no scratch folder"));
    // The program's FTP client, logging where this run prints it from.
    SetFtpClientMaker([] { return std::make_unique<clsFTP>(); });
    Ctx().link.TransferLogPath = scratch.filePath(QStringLiteral("FileTransfer.log"));
    QString why;
    if (!connectAsTheProgram(args, password, why))
        return fail(why);

    int status = 0;
    {
        // The window's own state and jobs, with the link's address and
        // password as the menu hands them to it.
        AnnouncementTransfer t(scratch.filePath(QStringLiteral("AudioCache")));
        t.SystemIP = NetworkLink().IPAddress;
        t.SystemPasswd = NetworkLink().Password;
        t.FTPModeSetting = args.isSet("ftp-mode") ? args.value("ftp-mode").toInt() : FtpModeSetting();
        t.ConverterInstalled = t.Audio().AudioConverterInstalled();
        t.ProcessAudio = false;
        t.LocalFolder = folder;
        t.view.wait = [](std::int32_t) {};
        t.view.statusLine = [](const QString& text) { std::printf("%s\n", qPrintable(text)); };
        const PrintedStatus printed(t);
        const auto failed = [&status](const QString& text) {
            std::printf("%s\n", qPrintable(text));
            status = 1;
        };

        std::printf("Building list of system files...\n");
        if (!t.RefreshSystemFiles())
            failed(QStringLiteral("Errors occurred while building the system file list"));
        t.FillGridLocal(folder);
        printAnnouncements(t);
        printLocalFiles(t);

        if (!receives.empty()) {
            std::vector<int> worked;
            for (int phrase : receives) {
                int row = -1;
                for (int i = 0; i < int(t.system.size()); ++i)
                    if (t.system[std::size_t(i)].phrase == phrase)
                        row = i;
                if (row < 0) {
                    failed(QStringLiteral("The system holds no announcement %1.").arg(phrase));
                    continue;
                }
                t.SetCheckSystem(row, true);
                worked.push_back(row);
            }
            if (t.AnyCheckedSystem()) {
                std::printf("Receiving %zu file(s) into %s...\n", worked.size(), qPrintable(folder));
                QString message;
                if (!t.ReceiveFilesFromSystem(message))
                    status = 1;
                if (!message.isEmpty())
                    std::printf("%s\n", qPrintable(message));
            }
        }

        if (!sends.empty()) {
            t.FillGridLocal(folder);
            std::vector<int> worked;
            for (const auto& [file, phrase] : sends) {
                int row = -1;
                for (int i = 0; i < int(t.local.size()); ++i)
                    if (t.local[std::size_t(i)].file == file)
                        row = i;
                if (row < 0) {
                    failed(QStringLiteral("No wave file %1 in %2.").arg(file, folder));
                    continue;
                }
                if (!phrase.isEmpty())
                    t.local[std::size_t(row)].phrase = QString::number(phrase.toInt());
                t.SetCheckLocal(row, true);
                worked.push_back(row);
            }
            if (t.AnyMissingPhraseID()) {
                failed(QStringLiteral("A destination phrase ID must be entered for every selected file."));
            } else if (t.AnyCheckedLocal()) {
                std::printf("Sending %zu file(s) to the system...\n", worked.size());
                QString message;
                if (!t.SendFilesToSystem(message))
                    status = 1;
                if (!message.isEmpty())
                    std::printf("%s\n", qPrintable(message));
            }
        }

        if (!describes.empty()) {
            // The descriptions window, opened on the lists the window holds
            // (only when the controller's descriptions were read).
            if (!t.DescsRead) {
                failed(QStringLiteral("The system's descriptions could not be read: they cannot be edited."));
            } else {
                PhraseDescs d;
                for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p) {
                    d.SetUsedFiles(p, t.SystemFileUsed.value(p));
                    d.SetFileSizes(p, t.SystemFileSizes.value(p));
                    d.SetFileDescs(p, t.SystemFileDescs.value(p));
                }
                d.SystemIP = t.SystemIP;
                d.SystemPasswd = t.SystemPasswd;
                d.Load();
                std::vector<std::pair<int, QString>> rows;
                for (const PhraseDescRow& r : d.Rows())
                    rows.emplace_back(r.phrase, r.description);
                for (const auto& [phrase, text] : describes) {
                    rows[std::size_t(phrase - kFirstRAPhrase)].second = text;
                    std::printf("Description of %d: %s\n", phrase, qPrintable(text));
                }
                if (!d.TakeEdits(rows)) {
                    std::printf("The descriptions are as the system holds them: nothing to save.\n");
                } else {
                    std::printf("Updating descriptions...\n");
                    QString message;
                    if (d.UpdateDescriptions(message)) {
                        RADescs now = NewRADescs();
                        for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p)
                            now[p] = d.NewDescs(p);
                        t.ApplyNewDescs(now);
                        std::printf("The descriptions were saved: read back the same and committed.\n");
                    } else {
                        failed(message.isEmpty() ? QStringLiteral("The descriptions could not be updated at this time.")
                                                 : message);
                    }
                }
            }
        }

        if (!receives.empty() || !sends.empty() || !describes.empty()) {
            std::printf("Building list of system files...\n");
            if (!t.RefreshSystemFiles())
                failed(QStringLiteral("Errors occurred while building the system file list"));
            t.FillGridLocal(folder);
            printAnnouncements(t);
            printLocalFiles(t);
        }
        t.Close();
    }
    ExitCommandMode();
    ClearLinkState();
    if (args.isSet("ftp-log")) {
        std::printf("The FTP transfer log:\n");
        printLog(Ctx().link.TransferLogPath);
    }
    SetFtpClientMaker({});
    return status;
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
    args.addOption({QStringLiteral("send-set"), QStringLiteral("Send the file set in FOLDER and commit it."),
                    QStringLiteral("folder")});
    args.addOption({QStringLiteral("verify"),
                    QStringLiteral("With --send-set: read every file back before the commit and compare it with "
                                   "the file sent (the default).")});
    args.addOption({QStringLiteral("no-verify"),
                    QStringLiteral("With --send-set: send and commit without reading the files back.")});
    args.addOption({QStringLiteral("receive-set"), QStringLiteral("Receive the controller's file set into FOLDER."),
                    QStringLiteral("folder")});
    args.addOption({QStringLiteral("ftp-put"), QStringLiteral("Put LOCAL as /tmp/REMOTE on HOST by FTP."),
                    QStringLiteral("host")});
    args.addOption({QStringLiteral("ftp-get"), QStringLiteral("Get REMOTE from HOST into LOCAL by FTP."),
                    QStringLiteral("host")});
    args.addOption({QStringLiteral("ftp-mode"), QStringLiteral("0 passive (default), 1 active."), QStringLiteral("mode")});
    args.addOption({QStringLiteral("ftp-port"), QStringLiteral("FTP port (default 21)."), QStringLiteral("port")});
    args.addOption({QStringLiteral("audio"),
                    QStringLiteral("Run Transfer Audio Files against the controller (type 5) with FOLDER as the "
                                   "local folder: list its announcements, then do what --audio-receive, "
                                   "--audio-send and --audio-describe ask."),
                    QStringLiteral("folder")});
    args.addOption({QStringLiteral("audio-receive"),
                    QStringLiteral("With --audio: receive announcement PHRASE into the folder (repeatable)."),
                    QStringLiteral("phrase")});
    args.addOption({QStringLiteral("audio-send"),
                    QStringLiteral("With --audio: send the folder's wave FILE to the announcement its name gives, or "
                                   "to PHRASE (repeatable)."),
                    QStringLiteral("file[:phrase]")});
    args.addOption({QStringLiteral("audio-describe"),
                    QStringLiteral("With --audio: save TEXT as the description of announcement PHRASE, as the "
                                   "descriptions window does (repeatable)."),
                    QStringLiteral("phrase=text")});
    args.addOption({QStringLiteral("ftp-log"), QStringLiteral("With --audio: print the FTP transfer log at the end.")});
    args.addOption({QStringLiteral("time-scale"),
                    QStringLiteral("Multiply the link's pauses by this; the waits an answer ends stay whole "
                                   "(the smoke tests: 0.2, with qmbsim's alike)."),
                    QStringLiteral("factor"), QStringLiteral("1")});
    args.addOption({QStringLiteral("answer-waits-scale"),
                    QStringLiteral("Multiply the waits that an answer ends by this too (a test that judges a "
                                   "silence)."),
                    QStringLiteral("factor")});
    args.addPositionalArgument(QStringLiteral("file"), QStringLiteral("File for --send or --receive."));
    args.process(app);
    bool scaleOk = false;
    const double scale = args.value("time-scale").toDouble(&scaleOk);
    if (!scaleOk || scale <= 0)
        return fail(QStringLiteral("not a time scale: ") + args.value("time-scale"));
    Timings() = LinkTimings{}.scaled(scale);
    if (args.isSet(QStringLiteral("answer-waits-scale"))) {
        bool answerScaleOk = false;
        const double answerScale = args.value(QStringLiteral("answer-waits-scale")).toDouble(&answerScaleOk);
        if (!answerScaleOk || answerScale <= 0)
            return fail(QStringLiteral("not a time scale: ") + args.value(QStringLiteral("answer-waits-scale")));
        Timings() = Timings().answerWaitsScaled(answerScale);
    }

    InitSysOptions();
    // The card catalogue of the tool's type, as the program's start builds it:
    // every connect reads the controller's cards through it.
    CardCatalog().InitSystemCards(static_cast<std::int16_t>(Ctx().build.ToolSysType));
    PrintedMessages messages;
    Ctx().messages = &messages;
    Ctx().errorObserver = printErrors;
    const QString password = args.value("password");
    modWinCom::Instantiate();
    if (args.isSet("dial"))
        return runDial(args);
    if (args.isSet("ftp-put") || args.isSet("ftp-get"))
        return runFtp(args, password);
    if (args.isSet("audio")) {
        const int status = runAudio(args, password);
        NetworkLink().Destroy();
        modWinCom::Shutdown();
        Ctx().reset();
        return status;
    }

    const int status =
        (args.isSet("send-set") || args.isSet("receive-set")) ? runSet(args, password) : runSingle(args, password);
    NetworkLink().Destroy();
    SerialLink().Destroy();
    modWinCom::Shutdown();
    Ctx().reset();
    return status;
}
