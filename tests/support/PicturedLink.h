#pragma once
// What the manual's pictures of the link's windows are drawn through: a
// simulated controller of the pictured configuration's format (type 4,
// 5.08), with a password and two messages of its own, and a simulated modem
// in front of another, both answering inside the drawing program over
// in-memory serial ports, and the FTP server of a controller that keeps
// recorded announcements (three, two of them described) on 127.0.0.1. The build's drawing tool, the window gallery and
// the manual's tests use the same.
#include "app/ManualPictures.h"
#include "support/FtpServer.h"
#include "support/SimController.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace qmb::test
{

class SimulatedPicturedLink
{
  public:
    SimulatedPicturedLink()
    {
        for (SimController* s : {&controller_, &modem_}) {
            s->config.revision = QStringLiteral("R5.08");
            s->config.messages = {QStringLiteral("System started"), QStringLiteral("Card 2 fault cleared")};
        }
        link_.password = QStringLiteral("1234");
        controller_.config.password = link_.password;
        modem_.config.modem = true;
        link_.controller = [this] { return controller_.makeSerialDevice(); };
        link_.modem = [this] { return modem_.makeSerialDevice(); };
        link_.answerAs = [this](int type) { controller_.config.systemType = type; };
        QByteArray names(400, '\0'), sizes(400, '\0'), descs(1600, '\0');
        const QList<std::pair<int, QByteArray>> phrases = {{128, "Fire Drill"}, {129, "Lockdown"}, {140, QByteArray()}};
        for (const auto& [phrase, desc] : phrases) {
            const int k = phrase - 128;
            names.replace(4 * k, 3, QByteArray::number(phrase));
            sizes[4 * k] = char(0x40);
            sizes[4 * k + 1] = char(0x1F);
            descs.replace(16 * k, desc.size(), desc);
        }
        const QString audio = root_.path() + QStringLiteral("/mnt/audio/");
        bool put = root_.isValid() && QDir().mkpath(audio) && QDir().mkpath(root_.path() + QStringLiteral("/tmp"));
        for (const auto& [name, bytes] : {std::pair{"racFileNames", names}, std::pair{"racFileSizes", sizes},
                                          std::pair{"racFileDescs", descs}}) {
            QFile f(audio + QLatin1String(name));
            put = put && f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        }
        if (put && ftp_.start() != 0) {
            link_.ftpPort = ftp_.port();
            link_.ftpPassword = QString::fromLatin1(ftp_.config().password);
        }
    }
    SimulatedPicturedLink(const SimulatedPicturedLink&) = delete;
    SimulatedPicturedLink& operator=(const SimulatedPicturedLink&) = delete;

    const PicturedLink& link() const { return link_; }

  private:
    SimController controller_;
    SimController modem_;
    QTemporaryDir root_;
    FtpServer ftp_{root_.path()};
    PicturedLink link_;
};

} // namespace qmb::test
