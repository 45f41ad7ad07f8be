#pragma once
// Command framing (echo, prompt, login, logout, login time-out) and the
// procedures that issue single controller commands and read their replies.
#include "core/State.h"

#include <QString>
#include <array>
#include <cstdint>

namespace qmb::modQMBCommands {

/// Restarts the heartbeat, empties the queue, sends text & CR and waits for
/// its echo. A text holding a byte below 0x20 (or a character without a
/// single-byte code) is refused without sending anything.
bool ProcessQMBCommand(const QString& command);
/// The next received byte as a one-character text, or "" after the wait.
QString GetPrompt();
/// True when the prompt is "-" (command mode) or ">" (logged out).
bool ValidPrompt();
/// A lone CR with echo and prompt.
bool SendBlankCommand();
/// Logs in with the login codes of the build's system type; True when the
/// controller answered with the command-mode prompt.
bool EnterCommandMode(const QString& password);
/// Sends the logout command when the link can carry it; nothing is read.
void ExitCommandMode();
/// Asks the controller to drop an idle login ("42"), up to 3 times.
bool EnableCPUTimeout();

/// Reads the 24 card codes ("05"), width characters each; all empty on failure.
bool GetConfig(std::array<QString, kNumSlots>& codes, int width);
/// Reads the controller's identity ("06"); outputs are written only on True.
bool GetCPUInfo(QString& systemID, QString& description, QString& revisionText, Single& revision);
/// The 8-character system identifier, or "".
QString GetSystemID();
/// The 13-character clock text ("11"), or "".
QString GetDateTimeString();
bool GetMusicStates(std::array<std::uint8_t, 3>& states);
bool SetMusicStates(const std::array<std::uint8_t, 3>& states);
bool SetRelaysAuto(bool automatic);
/// Commits the sent files ("23").
bool SendSaveToEEProm();
bool SendAudioFileCommand(long timeoutMs, long operation, long kind, long phrase, long size, const QString& name,
                          QString& status, long& firstSeconds, long& secondSeconds);
bool GetAudioTimeAvailable(long& seconds);
bool DeleteRAFileFromSystem(long phrase);
/// The 4-digit status of the firmware command, "0001" when none was read.
QString SendProgramFirmware(long timeoutMs);

/// Why the last command or transfer failed, in words for the user
/// (never holds a password). Empty after a success.
QString LastLinkFailure();
void SetLastLinkFailure(const QString& cause);
/// The block transfer of the named file ended as far as the tool saw; until
/// a command is echoed again, a command that gets no echo (nothing, or only
/// bytes of a transfer in its place) is told as the controller still being
/// in that file's transfer.
void NoteTransferEnded(const QString& name);

} // namespace qmb::modQMBCommands
