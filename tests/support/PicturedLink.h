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
        const bool put = root_.isValid() &&
                         WriteAnnouncementLists(root_.path(), {{128, "Fire Drill"}, {129, "Lockdown"}, {140, QByteArray()}});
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
