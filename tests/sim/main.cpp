// qmbsim: a simulated controller to try the tool by hand.
//   qmbsim --tcp 10005 --listen ADDR --pty --files DIR --cards-of DIR --rev R5.08 --password 1234 --line-rate 9600
// Serves TCP on ADDR (127.0.0.1 unless given; with --tcp 0 on a free port)
// and prints "TCP ADDR:PORT"; with --pty it opens a pseudo-terminal instead,
// whose path it prints (map it to a port number with the setting
// Settings/ComPort<n>), and serves TCP beside it only when --tcp is given
// too, so that a serial simulator starts beside one that holds the port.
// With --line-rate its bytes go no faster than a serial line of that speed
// would carry them; --nak-delay sets its pause before each file it takes.
// As a type-5 controller (--type 5) it serves FTP on 127.0.0.1 too (port
// 10021 unless --ftp-port says otherwise; the line "FTP 127.0.0.1:<port>"
// tells which), user root with the system password, over a folder of its
// own (--ftp-root DIR, else a temporary one) that holds its recorded
// announcements in mnt/audio; its announcement descriptions (file 51) go by
// FTP, every other file by the block transfer.
#include "support/FtpServer.h"
#include "support/SimController.h"

#include <QAbstractSocket>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QHostAddress>
#include <QTextStream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>

using QOption = QCommandLineOption;

namespace
{

/// Why the simulator could not listen, and which option to change or what
/// to stop.
QString cannotListen(QAbstractSocket::SocketError error, const QString& port)
{
    const QString otherPort = QStringLiteral("give this one another port with --tcp PORT (--tcp 0 takes any free one)");
    switch (error) {
    case QAbstractSocket::AddressInUseError:
        return QStringLiteral("another program listens there already (a qmbsim started before and still running?). "
                              "Stop that one (Ctrl+C where it runs, or kill %1 in the shell that started it with &), or ") +
               otherPort + QLatin1Char('.');
    case QAbstractSocket::SocketAddressNotAvailableError:
        return QStringLiteral("that address is none of this machine's. Give --listen one that is (hostname -I "
                              "shows them), or 0.0.0.0 for every address.");
    case QAbstractSocket::SocketAccessError:
        return QStringLiteral("this user may not listen on port ") + port + QStringLiteral(". Run as a user who may, or ") +
               otherPort + QLatin1Char('.');
    default:
        return QStringLiteral("the system refused it. Try another address with --listen ADDR, or ") + otherPort +
               QLatin1Char('.');
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qmbsim"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Simulated controller"));
    p.addHelpOption();
    const QCommandLineOption tcp(QStringList{QStringLiteral("tcp")},
                                 QStringLiteral("TCP port (0: any free one; the line \"TCP <address>:<port>\" tells "
                                                "which; with --pty only when given)."),
                                 QStringLiteral("port"), QStringLiteral("10005"));
    const QCommandLineOption pty(QStringList{QStringLiteral("pty")},
                                 QStringLiteral("Open a pseudo-terminal (and no TCP port unless --tcp is given)."));
    const QCommandLineOption modem(QStringList{QStringLiteral("modem")},
                                   QStringLiteral("Put a Hayes modem in front of the serial side."));
    const QCommandLineOption files(QStringList{QStringLiteral("files")}, QStringLiteral("File-set folder to serve."),
                                   QStringLiteral("dir"));
    const QCommandLineOption rev(QStringList{QStringLiteral("rev")}, QStringLiteral("CPU revision text."),
                                 QStringLiteral("rev"), QStringLiteral("R5.08"));
    const QCommandLineOption id(QStringList{QStringLiteral("id")}, QStringLiteral("System ID (8 characters)."),
                                QStringLiteral("id"), QStringLiteral("SIM00001"));
    const QCommandLineOption password(QStringList{QStringLiteral("password")}, QStringLiteral("System password."),
                                      QStringLiteral("pw"));
    const QCommandLineOption type(QStringList{QStringLiteral("type")}, QStringLiteral("System type profile (1, 4, 5)."),
                                  QStringLiteral("type"), QStringLiteral("4"));
    const QCommandLineOption listen(QStringList{QStringLiteral("listen")},
                                    QStringLiteral("Address to listen on (0.0.0.0: every address)."),
                                    QStringLiteral("addr"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption lineRate(QStringList{QStringLiteral("line-rate")},
                                      QStringLiteral("Pace bytes like a serial line of this speed (0: no pacing)."),
                                      QStringLiteral("baud"), QStringLiteral("0"));
    const QCommandLineOption cardsOf(
        QStringList{QStringLiteral("cards-of")},
        QStringLiteral("Folder the sets sent to it come from: each commit takes the cards its header names as the "
                       "controller's own (and so does the start, where it holds a set)."),
        QStringLiteral("dir"));
    p.addOptions({tcp, listen, pty, modem, files, rev, id, password, type, lineRate, cardsOf});
    // The Hayes modem's script and the simulator's own end.
    const QOption outcome(QStringList{QStringLiteral("modem-outcome")},
                          QStringLiteral("Answer to every dial (\"\" for silence)."), QStringLiteral("text"));
    const QOption modemLog(QStringList{QStringLiteral("modem-log")},
                           QStringLiteral("Write what the modem received to this file when the simulator ends."),
                           QStringLiteral("file"));
    const QOption quitAfter(QStringList{QStringLiteral("quit-after")},
                            QStringLiteral("End by itself after this many seconds."), QStringLiteral("seconds"));
    const QOption timeScale(QStringList{QStringLiteral("time-scale")},
                            QStringLiteral("Multiply the controller's pauses by this; its waits for the tool's "
                                           "answers stay whole (the smoke tests: 0.2, as link-probe's)."),
                            QStringLiteral("factor"), QStringLiteral("1"));
    const QOption nakDelay(QStringList{QStringLiteral("nak-delay")},
                           QStringLiteral("Pause before the ready NAK of each file it takes, in milliseconds "
                                          "(else the controller's own, times the time scale)."),
                           QStringLiteral("ms"));
    p.addOptions({outcome, modemLog, quitAfter, timeScale, nakDelay});
    // A type-5 controller's FTP service.
    const QOption ftpPort(QStringList{QStringLiteral("ftp-port")},
                          QStringLiteral("With --type 5: the FTP port on 127.0.0.1 (0: any free one; the line \"FTP "
                                         "127.0.0.1:<port>\" tells which)."),
                          QStringLiteral("port"), QStringLiteral("10021"));
    const QOption ftpRoot(QStringList{QStringLiteral("ftp-root")},
                          QStringLiteral("With --type 5: the folder its FTP serves (tmp, mnt/audio; else a temporary "
                                         "one, removed at the end)."),
                          QStringLiteral("dir"));
    p.addOptions({ftpPort, ftpRoot});
    p.process(app);

    QTextStream out(stdout);
    const QHostAddress address(p.value(listen));
    if (address.isNull()) {
        out << "Not an address: " << p.value(listen) << "\n";
        return 2;
    }
    bool scaleOk = false;
    const double scale = p.value(timeScale).toDouble(&scaleOk);
    if (!scaleOk || scale <= 0) {
        out << "Not a time scale: " << p.value(timeScale) << "\n";
        return 2;
    }
    bool rateOk = false;
    const int rate = p.value(lineRate).toInt(&rateOk);
    if (!rateOk || rate < 0) {
        out << "Not a line rate: " << p.value(lineRate) << "\n";
        return 2;
    }

    bool nakDelayOk = true;
    const int nakDelayMs = p.isSet(nakDelay) ? p.value(nakDelay).toInt(&nakDelayOk) : -1;
    if (!nakDelayOk || (p.isSet(nakDelay) && nakDelayMs < 0)) {
        out << "Not a pause: " << p.value(nakDelay) << "\n";
        return 2;
    }

    qmb::test::SimConfig cfg;
    cfg.revision = p.value(rev);
    cfg.systemID = p.value(id);
    cfg.password = p.value(password);
    cfg.systemType = p.value(type).toInt();
    cfg.modem = p.isSet(modem);
    cfg.lineRate = rate;
    if (p.isSet(outcome))
        cfg.modemScript.defaultOutcome = p.value(outcome);
    const bool ftp = cfg.systemType == 5;
    if (!ftp && (p.isSet(ftpPort) || p.isSet(ftpRoot))) {
        out << "--ftp-port and --ftp-root serve the FTP of a type-5 controller: give --type 5 too\n";
        return 2;
    }
    bool ftpPortOk = false;
    const int ftpPortNumber = p.value(ftpPort).toInt(&ftpPortOk);
    if (!ftpPortOk || ftpPortNumber < 0 || ftpPortNumber > 65535) {
        out << "Not a port: " << p.value(ftpPort) << "\n";
        return 2;
    }
    QTemporaryDir ownRoot;
    if (ftp) {
        cfg.ftpRoot = p.isSet(ftpRoot) ? QDir(p.value(ftpRoot)).absolutePath() : ownRoot.path();
        if (cfg.ftpRoot.isEmpty() || !QDir().mkpath(cfg.ftpRoot)) {
            out << "Cannot make the FTP folder " << (p.isSet(ftpRoot) ? p.value(ftpRoot) : QString()) << "\n";
            return 1;
        }
        // The programmer moves a set by the block transfer; the announcement
        // descriptions go through the FTP folder, as the audio windows send them.
        cfg.ftpFileNumbers = {51};
        cfg.keepsAnnouncements = true;
    }
    qmb::test::SimController sim(cfg.scaled(scale));
    if (nakDelayMs >= 0)
        sim.config.nakDelayMs = nakDelayMs;
    if (p.isSet(files))
        out << "Loaded " << sim.loadFiles(p.value(files)) << " files\n";
    else
        sim.generateFiles();
    if (p.isSet(cardsOf)) {
        sim.config.cardsFolder = p.value(cardsOf);
        const QStringList cards = qmb::test::SimController::cardLinesOfSet(sim.config.cardsFolder);
        if (!cards.isEmpty())
            sim.config.cardLines = cards;
    }
    // A serial simulator leaves the network alone unless asked, so that it
    // runs beside one that serves the port.
    if (p.isSet(tcp) || !p.isSet(pty)) {
        const quint16 port = sim.listenTcp(static_cast<quint16>(p.value(tcp).toUInt()), address);
        if (port == 0) {
            out << "Cannot listen on " << address.toString() << ":" << p.value(tcp) << ": "
                << cannotListen(sim.tcpListenError(), p.value(tcp)) << "\n";
            return 1;
        }
        out << "TCP " << address.toString() << ":" << port << "\n";
    }
    std::unique_ptr<qmb::test::FtpServer> ftpServer;
    if (ftp) {
        sim.seedAnnouncements();
        ftpServer = std::make_unique<qmb::test::FtpServer>(sim.config.ftpRoot);
        qmb::test::FtpServer::Config fc;
        fc.password = cfg.password.toLatin1();
        ftpServer->setConfig(fc);
        const int port = ftpServer->start(ftpPortNumber);
        if (port == 0) {
            const int why = errno;
            out << "Cannot listen for FTP on 127.0.0.1:" << p.value(ftpPort) << ": "
                << (why == EADDRINUSE ? cannotListen(QAbstractSocket::AddressInUseError, p.value(ftpPort))
                                            .replace(QStringLiteral("--tcp"), QStringLiteral("--ftp-port"))
                                      : QString::fromLocal8Bit(std::strerror(why)) +
                                            QStringLiteral(". Give another port with --ftp-port PORT (0: any free one)."))
                << "\n";
            return 1;
        }
        out << "FTP 127.0.0.1:" << port << "\n";
    }
    if (p.isSet(pty))
        out << "Serial " << sim.openPty() << "\n";
    out.flush();
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    if (p.isSet(quitAfter))
        QTimer::singleShot(p.value(quitAfter).toInt() * 1000, &app, &QCoreApplication::quit);
    const int code = app.exec();
    if (ftpServer)
        ftpServer->stop();
    if (p.isSet(modemLog)) {
        QFile log(p.value(modemLog));
        if (log.open(QIODevice::WriteOnly))
            log.write(sim.modemReceived);
    }
    return code;
}
