// qmbsim: a simulated controller to try the tool by hand.
//   qmbsim --tcp 10005 --pty --files DIR --rev R5.08 --password 1234
// Serves TCP on 127.0.0.1 and, with --pty, a pseudo-terminal whose path it
// prints (map it to a port number with the setting Settings/ComPort<n>).
#include "support/SimController.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

#include <QFile>
#include <QTimer>

#include <csignal>

using QOption = QCommandLineOption;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qmbsim"));
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Simulated controller"));
    p.addHelpOption();
    const QCommandLineOption tcp(QStringList{QStringLiteral("tcp")}, QStringLiteral("TCP port on 127.0.0.1."),
                                 QStringLiteral("port"), QStringLiteral("10005"));
    const QCommandLineOption pty(QStringList{QStringLiteral("pty")}, QStringLiteral("Open a pseudo-terminal."));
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
    p.addOptions({tcp, pty, modem, files, rev, id, password, type});
    // The Hayes modem's script and the simulator's own end.
    const QOption outcome(QStringList{QStringLiteral("modem-outcome")},
                          QStringLiteral("Answer to every dial (\"\" for silence)."), QStringLiteral("text"));
    const QOption modemLog(QStringList{QStringLiteral("modem-log")},
                           QStringLiteral("Write what the modem received to this file when the simulator ends."),
                           QStringLiteral("file"));
    const QOption quitAfter(QStringList{QStringLiteral("quit-after")},
                            QStringLiteral("End by itself after this many seconds."), QStringLiteral("seconds"));
    p.addOptions({outcome, modemLog, quitAfter});
    p.process(app);

    qmb::test::SimConfig cfg;
    cfg.revision = p.value(rev);
    cfg.systemID = p.value(id);
    cfg.password = p.value(password);
    cfg.systemType = p.value(type).toInt();
    cfg.modem = p.isSet(modem);
    if (p.isSet(outcome))
        cfg.modemScript.defaultOutcome = p.value(outcome);
    qmb::test::SimController sim(cfg);
    QTextStream out(stdout);
    if (p.isSet(files))
        out << "Loaded " << sim.loadFiles(p.value(files)) << " files\n";
    else
        sim.generateFiles();
    const quint16 port = sim.listenTcp(static_cast<quint16>(p.value(tcp).toUInt()));
    if (port == 0) {
        out << "Cannot listen on 127.0.0.1:" << p.value(tcp) << "\n";
        return 1;
    }
    out << "TCP 127.0.0.1:" << port << "\n";
    if (p.isSet(pty))
        out << "Serial " << sim.openPty() << "\n";
    out.flush();
    std::signal(SIGINT, [](int) { QCoreApplication::quit(); });
    std::signal(SIGTERM, [](int) { QCoreApplication::quit(); });
    if (p.isSet(quitAfter))
        QTimer::singleShot(p.value(quitAfter).toInt() * 1000, &app, &QCoreApplication::quit);
    const int code = app.exec();
    if (p.isSet(modemLog)) {
        QFile log(p.value(modemLog));
        if (log.open(QIODevice::WriteOnly))
            log.write(sim.modemReceived);
    }
    return code;
}
