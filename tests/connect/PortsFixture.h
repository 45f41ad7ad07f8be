#pragma once
// Serial ports 1 to 16 for the port tests: each is mapped either to the
// pseudo-terminal of a simulated device or to a path that does not exist
// (and for which no lock file is made), so a search of every port stays
// short.
#include "MainWindowFixture.h"

#include "link/SerialDevice.h"
#include "support/AbsentPort.h"

#include <QMap>
#include <QTimer>

#include <functional>

namespace qmb::test
{

/// Maps every port: those in devices to their paths, the rest to absent paths.
inline void MapPorts(const QMap<int, QString>& devices)
{
    for (int port = 1; port <= 16; ++port)
        OverrideComPortPath(port, devices.value(port, AbsentPortPath(QStringLiteral("qmb-tty%1").arg(port))));
}

/// Acts on a modal window from its own event loop rather than from the
/// driver's tick, so that windows the act opens in turn can be driven too.
inline std::function<void(QWidget*)> Later(std::function<void(QWidget*)> act)
{
    return [act](QWidget* w) { QTimer::singleShot(0, w, [act, w] { act(w); }); };
}

inline void UnmapPorts()
{
    for (int port = 1; port <= 16; ++port)
        OverrideComPortPath(port, QString());
}

/// The main window with the real serial port code (no in-memory pipe) and
/// every port absent until a test maps its devices.
class PortsTest : public MainWindowConnectTest
{
  protected:
    void SetUp() override
    {
        MainWindowConnectTest::SetUp();
        SerialLink().SetDeviceFactory({});
        MapPorts({});
    }
    void TearDown() override
    {
        UnmapPorts();
        MainWindowConnectTest::TearDown();
    }
    /// Puts the simulator on a pseudo-terminal at port; false when none could be opened.
    bool simOn(int port, SimController& s)
    {
        const QString path = s.openPty();
        if (path.isEmpty())
            return false;
        devices_[port] = path;
        MapPorts(devices_);
        return true;
    }

  private:
    QMap<int, QString> devices_;
};

} // namespace qmb::test
