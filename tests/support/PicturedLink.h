#pragma once
// What the manual's pictures of the link's windows are drawn through: a
// simulated controller of the pictured configuration's format (type 4,
// 5.08), with a password and two messages of its own, and a simulated modem
// in front of another, both answering inside the drawing program over
// in-memory serial ports. The build's drawing tool, the window gallery and
// the manual's tests use the same.
#include "app/ManualPictures.h"
#include "support/SimController.h"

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
    }
    SimulatedPicturedLink(const SimulatedPicturedLink&) = delete;
    SimulatedPicturedLink& operator=(const SimulatedPicturedLink&) = delete;

    const PicturedLink& link() const { return link_; }

  private:
    SimController controller_;
    SimController modem_;
    PicturedLink link_;
};

} // namespace qmb::test
