#pragma once
// The network connect sequence: checking the address fields, opening the
// socket, waking the controller, logging in (asking for the password when the
// stored one is refused), reading its identity and card set, and starting
// the keep-alive.
#include "link/LinkSession.h"

#include <QString>

namespace qmb
{

/// The checked address fields of the connect window.
struct NetInputCheck {
    enum class Field { None, IP, Port };
    bool ok = false;
    QString message; ///< shown with title "Invalid Data"
    Field field = Field::None;
    QString portText; ///< the port as decimal text (leading zeros dropped), once the port passed
    QString ip;       ///< the normalised address (when ok)
    int port = 0;
};

/// Checks port then address as the connect button does; a multicast address
/// is refused here.
NetInputCheck CheckNetInputs(const QString& ipText, const QString& portText);

/// The message for every failure to reach the controller over the network.
QString NetFailureText();

/// The name the status and connection panels show: the address and port for
/// the manual line, else the entry's name.
QString ConnectionName(const QString& entryName, const QString& ip, const QString& portText);

/// Phases B to D of the sequence on checked inputs: socket, wake-up and
/// logout, login loop, identity, keep-alive. True when connected; the socket
/// is closed again on every failure.
bool NetConnectSequence(const QString& connectionName, const QString& ip, int port, const QString& password,
                        const PasswordPrompt& prompt = {});

} // namespace qmb
