#pragma once
// The one door to the controller: the receive queue, the two transports and
// the forwarding operations that pick the transport by LinkType, plus the two
// procedures of the modem windows.
#include "link/CircularByteArray.h"
#include "link/clsComm.h"
#include "link/clsWinsock.h"

#include <QString>
#include <cstdint>

namespace qmb {

class IMainWindow;

/// The link's receive queue.
CircularByteArray& ReceiveQueue();
/// The serial and modem transport.
clsComm& SerialLink();
/// The network transport.
clsWinsock& NetworkLink();

namespace modWinCom {

/// Creates the queue (emptied) and both transports, closed. Runs once when
/// the main window loads; calling it again starts afresh (tests).
void Instantiate();
/// Destroys the transports (the program calls it before the application object goes).
void Shutdown();
/// The transport LinkType chooses: 3 the network, anything else the serial one.
LinkTransport& Current();

void PutString(const QString& text);
QString GetStringTillChar(std::uint8_t terminator);
QString GetStringTillCharTimed(std::uint8_t terminator, int limitMs);
/// Serial: skips lines until one holds expected (2000 ms). Network: one line only.
bool GetString(const QString& expected);
QString GetCompleteString();
void putbyte(std::uint8_t b);
std::uint8_t GetByte();
void LoadByteArray(int slot, std::uint8_t b);
void putbyteArray();

/// Sets up the local modem, dials and waits for the call result; notices on
/// failure. The port (opened by the caller) stays open. Status texts go to
/// target, the main window when null.
bool ConnectModem(IMainWindow* target, const QString& number, int baudRate);
/// Checks that a modem answers on the configured port; leaves it open on True.
bool TestConnection(IMainWindow* target, const QString& settings);

} // namespace modWinCom
} // namespace qmb
