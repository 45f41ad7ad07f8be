#pragma once
// The module positions' serial port and clock settings (DEFAUX), the
// system-wide call-record print options (FILETYPE row 1, Byte4), the rule
// that a clock card's Digital In and the Internet time server exclude each
// other, and the names of the clock systems a clock card drives.
#include "core/Version.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace qmb
{

/// One module position's row; a missing row reads as these defaults.
struct ModuleRow {
    int portType = 0, baud = 2, bcdDir = 0, bcdType = 0, aClock = 0, bClock = 0;
};
ModuleRow ReadModuleRow(int module, const char* procedure);

/// The print options byte (FILETYPE row 1 Byte4).
int ReadPrintOptions(const char* procedure);

/// The print-option boxes of a screen. A box the system does not offer
/// counts as not ticked when the byte is built.
struct PrintBoxes {
    bool sysMsg = true, emergency = true, security = true, normal = true, hardware = false;
    bool operator==(const PrintBoxes&) const = default;
};
PrintBoxes PrintBoxesOf(int byte4);
int PrintOptionsByte(const PrintBoxes& boxes, bool enhanced, bool hasSecurity);
/// Every option: 31 on an enhanced system, 15 otherwise.
int AllPrintOptions(bool enhanced);

/// The port-use entries of a module's list: "0 - Not in use", the call-record
/// entry only while no other module prints call records, and on a ROM card
/// the large display.
QStringList PortUseItems(int module, int sysType, bool romCard);

/// PortType of a ROM card's port: 0, 1, or admin × 16 + 2 for the large display.
int RomPortType(int code, int adminData);

/// What the ROM card screen shows.
struct RomValues {
    int code = 0;      ///< leading number of the chosen port use
    int baud = 2;      ///< position of the chosen baud rate
    int adminData = 0; ///< item data of the chosen admin of the large display
    PrintBoxes boxes;
};
/// Stores the ROM card screen in one transaction: the module's row and, when
/// the module starts, keeps or stops printing call records, the print
/// options. False when a write failed (nothing is kept).
bool SaveRomCard(int module, const RomValues& v, bool enhanced, bool hasSecurity);

/// What the clock card screen shows; -1 = no entry chosen.
struct ClockValues {
    int dir = -1, type = -1;
    int clock1 = -1, clock2 = -1; ///< positions: clock system - 1
    int code = 0;
    int baud = 2;
    PrintBoxes boxes;
};

/// A time server is set: either address differs from "0.0.0.0" (an empty
/// one counts as none).
bool TimeServerActive();
/// Sets the time server to its off values (no servers, ports 13, no
/// correction, update at 02:45, no offset); answers the rows changed.
int DisableTimeServer();
/// Sets every module position in use to Digital Out; answers the rows changed.
int DisableDigitalIn(int sysType);
/// Storing this direction needs the user to choose between Digital In and
/// the time server.
bool DigitalInConflicts(int sysType, Single version, int dir);

enum class TimeServerChoice { UseDigitalIn, KeepServer, Cancel };
struct ClockSaveResult {
    bool stored = false;
    int dir = -1; ///< the direction stored (Digital Out after KeepServer)
};
/// Stores the clock card screen. When Digital In meets an active time server
/// ask decides: UseDigitalIn switches the server off in the same
/// transaction, KeepServer stores Digital Out, Cancel stores nothing. A
/// server that could not be switched off is told to the user and stores
/// nothing; so does a failed write.
ClockSaveResult SaveClockCard(int module, const ClockValues& v, bool enhanced, bool hasSecurity, int sysType,
                              Single version, const std::function<TimeServerChoice()>& ask);

/// Long name of clock system n (1 to 24), "" for any other number.
QString GetClockCaption(int n, int sysType);
/// Short name of clock system n, "" for any other number.
QString GetClockAbb(int n, int sysType);

} // namespace qmb
