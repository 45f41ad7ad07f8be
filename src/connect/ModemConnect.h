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

/// True (after telling the user) when a dial string holds a byte below 0x20;
/// such a number is never dialled.
bool RefuseDialString(const QString& number);

/// Opens the configured port afresh and sets up the local modem for a call
/// the user dials by hand. False when either failed; the port is then closed.
bool PrepareManualModem();

/// Makes the local modem take over the line the user dialled ("ATX1D"),
/// waits for the call result (notices on failure) and, when the call is up,
/// logs in. True when the controller is linked and logged in. Neither
/// releases the modem nor closes the port.
bool DialManually(int baudRate, const PasswordPrompt& prompt = {});

/// The login part of the manual road on a modem link that is already up:
/// wakes the controller (5 tries), logs out, logs in.
bool ConnectManualModemToQMB(const PasswordPrompt& prompt = {});

} // namespace qmb
