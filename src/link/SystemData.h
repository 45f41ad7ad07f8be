#pragma once
// The controller maintenance commands of Transfer > System Data, without
// their windows: the card configuration and identity shown to the user, the
// system messages, the extended message-history commands, the change of the
// system password, and the commands that reset the controller or use its
// ROM card.
#include "core/State.h"

#include <QString>
#include <QStringList>

#include <array>

namespace qmb
{

/// Pauses of these commands, scaled by tests.
struct MaintenanceTimings {
    int romCheckPauseMs = 2000; ///< after "load from ROM", before asking whether the controller still answers
    int romLockTickMs = 60000;  ///< one minute of the lock after a save to the ROM card
    MaintenanceTimings scaled(double factor) const;
};
MaintenanceTimings& MaintTimings();

/// Minutes the send lock lasts after a save to the ROM card.
inline constexpr int kRomLockMinutes = 8;

// ---- Card configuration and identity -----------------------------------------

/// How many positions the configuration window lists for a controller:
/// the station cards alone on enhanced controllers without free modules,
/// else all 24.
int ConfigRowCount(int level, Single version);
/// The text of one position: part number, " - " and description where the
/// controller shows card numbers, else the description; "" for an unknown
/// card or one without a part number.
QString ConfigCardText(const QString& code, int level);
/// The card texts of the positions listed, position 1 first.
QStringList ConfigRows(const std::array<QString, kNumSlots>& codes, int level, Single version);
/// Reads the controller's 24 card codes with the catalogue's code width.
bool ReadControllerConfig(std::array<QString, kNumSlots>& codes);

// ---- System messages ----------------------------------------------------------

/// The count line of the message-count command (its CR at the end) as a
/// number: hexadecimal digits only. "?", an empty line or any other text
/// cannot be read.
bool ParseMessageCount(const QString& line, int& count);
/// The lines of the message list: the count line, then (for a count above
/// 0) an empty line and up to ten messages; or the single line
/// "Unable to retrieve system messages".
QStringList ReadSystemMessages();
/// Clears the controller's messages after the link check; true when the
/// controller took the command.
bool ClearSystemMessages();

/// Link check, command, echo and prompt; the receive queue is emptied
/// afterwards. True when all worked.
bool RunCheckedCommand(const QString& command);
/// The send-history command for the address typed (blanks around it
/// dropped): "18" and the address's 12 digits. ip is the address as typed.
/// False when the address is no valid host address.
bool HistoryTargetCommand(const QString& typed, QString& command, QString& ip);

// ---- System password ------------------------------------------------------------

/// Checks the two entries against the controller's rules; false with the
/// title and message to show.
bool CheckNewPassword(const QString& first, const QString& second, bool extended, QString& title, QString& message);
/// The password as sent: unchanged with extended passwords, else filled up
/// with "F" to 8 characters.
QString WirePassword(const QString& password, bool extended);
/// The whole change: the checks, the link check, the command with its echo
/// and prompt; on success the typed password becomes the one the link logs
/// in with. False with the title and message to show.
bool ChangeSystemPassword(const QString& first, const QString& second, bool extended, QString& title, QString& message);

// ---- Reset and ROM commands -------------------------------------------------------

/// Sends a command after which the controller resets (load defaults,
/// reboot); its echo is awaited but does not matter.
void SendResetCommand(const QString& command);
/// Save to the ROM card: echo and prompt.
bool SaveToROM();
/// Load from the ROM card: echo, and two seconds later the controller no
/// longer answers a blank command.
bool LoadFromROM();
/// The minutes of the send lock left after one more minute.
int NextRomLockMinutes(int minutes);

/// This computer's own IPv4 address: the first one of an interface that is
/// up and not the loopback, else the local end of the network link, else "".
QString LocalIPv4Address();

} // namespace qmb
