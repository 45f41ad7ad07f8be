#pragma once
// The dialled-modem connect sequence: opening the serial port afresh, setting
// up the local modem and dialling, waking the controller, logging in (asking
// for the password when the empty one is refused), reading its identity and
// card set, and starting the keep-alive. A failed attempt hangs the modem up
// when it had been set up and always closes the port.
#include "link/LinkSession.h"

#include <QString>

namespace qmb
{

/// Blank commands sent to wake the controller once the modem link is up.
inline constexpr int kModemWakeTries = 5;

/// The status text before wake-up try (1-based): "Authenticating" and two
/// full stops per try.
QString AuthenticatingText(int attempt);

/// Runs the whole sequence with number exactly as typed. True when the
/// controller is linked and logged in; the port is then left open with the
/// modem on line. prompt asks for the password (LinkHooks().prompt when empty).
bool ModemConnectSequence(const QString& number, const PasswordPrompt& prompt = {});

} // namespace qmb
