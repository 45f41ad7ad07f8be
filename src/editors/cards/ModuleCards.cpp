/*
 * Reads and stores a module's port and clock settings, together with two things the whole system
 * shares: the print options byte and the time server. The small functions in front turn screen
 * values into column values and back, and SaveRomCard and SaveClockCard put them to use. Both
 * saves do their writes inside one StoreEdits call and set DataChanged only once that reports
 * success. Both also read the old PortType before overwriting it, because writePrintOptions needs
 * old and new use side by side.
 */
#include "editors/cards/ModuleCards.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/StoreEdits.h"
#include "editors/stations/ConfigLists.h"
#include "editors/stations/ConfigWindowState.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmSystemConfig";
// Error number of the DbError that storedPortType throws when a module has no port use to read.
constexpr int kNoCurrentRecord = 3021;
} // namespace

// The defaults of ModuleRow stand unless a row is found, so a missing row is reported and still
// gives the caller something to show. A NULL column of a row that exists reads as 0, also for
// baud, whose default is 2.
ModuleRow ReadModuleRow(int module, const char* procedure)
{
    ModuleRow r;
    Attempt({kModule, procedure}, [&] {
        QSqlQuery q = ConfigDb().exec(
            QStringLiteral("SELECT PortType, Baud, BCDDir, BCDType, AClockType, BClockType FROM DEFAUX WHERE CardNo=?"),
            {module});
        if (!q.next()) {
            ReportMissingRow(kModule, procedure, QStringLiteral("DEFAUX %1").arg(module));
            return;
        }
        // Filled by position: the SELECT's column order and ModuleRow's member order must stay the
        // same.
        r = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
             q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()};
    });
    return r;
}

// A null value is reported as a missing row and answered with 0, which PrintBoxesOf turns into no
// box ticked. Only the low eight bits of the stored number are used.
int ReadPrintOptions(const char* procedure)
{
    int b = 0;
    Attempt({kModule, procedure}, [&] {
        const QVariant v = ConfigDb().scalar(QStringLiteral("SELECT Byte4 FROM FILETYPE WHERE FileNo=1"));
        if (v.isNull())
            ReportMissingRow(kModule, procedure, QStringLiteral("FILETYPE 1"));
        else
            b = v.toInt() & 255;
    });
    return b;
}

// The bits follow the member order of PrintBoxes, from sysMsg at 1 up to hardware at 16. For
// example 11 is 8 + 2 + 1 and ticks normal, emergency and sysMsg.
PrintBoxes PrintBoxesOf(int byte4)
{
    return {(byte4 & 1) != 0, (byte4 & 2) != 0, (byte4 & 4) != 0, (byte4 & 8) != 0, (byte4 & 16) != 0};
}

// Reverse of PrintBoxesOf, except that hardware counts only on an enhanced system and security
// only with hasSecurity. With the default boxes the result is 15, or 11 when hasSecurity is false.
int PrintOptionsByte(const PrintBoxes& b, bool enhanced, bool hasSecurity)
{
    int v = 0;
    if (enhanced && b.hardware)
        v += 16;
    if (b.normal)
        v += 8;
    if (hasSecurity && b.security)
        v += 4;
    if (b.emergency)
        v += 2;
    if (b.sysMsg)
        v += 1;
    return v;
}

int AllPrintOptions(bool enhanced)
{
    return enhanced ? 31 : 15;
}

QStringList PortUseItems(int module, int sysType, bool romCard)
{
    QStringList items{QStringLiteral("0 - Not in use")};
    // 0 means that no module has the use yet. A module that has it itself must still be offered
    // the entry, or its list could not show its own setting.
    const int p = PrintSMDRUsed(std::int16_t(sysType));
    if (p == 0 || p == module)
        items << QStringLiteral("1 - Print SMDR Information");
    if (romCard)
        items << QStringLiteral("2 - Print to Large Display");
    return items;
}

// Admin 3 with code 2 gives (3 << 4) | 2 = 50. The mask keeps one byte, so only the low four bits
// of the admin survive. A code other than 1 and 2 gives 0.
int RomPortType(int code, int adminData)
{
    switch (code) {
    case 1:
        return 1;
    case 2:
        return ((adminData << 4) | 2) & 255;
    default:
        return 0;
    }
}

namespace
{

/// The old port use of a module, read inside the store.
int storedPortType(const Db& db, int module)
{
    const QVariant old = db.scalar(QStringLiteral("SELECT PortType FROM DEFAUX WHERE CardNo=?"), {module});
    // Throwing leaves the store before the module's row is written; an UPDATE on a missing row
    // would change nothing and raise no error.
    if (old.isNull())
        throw DbError(kNoCurrentRecord, QStringLiteral("No current record: DEFAUX %1").arg(module));
    return old.toInt();
}

/// The print options after a module's port changed from old to code.
void writePrintOptions(const Db& db, int old, int code, const PrintBoxes& boxes, bool enhanced, bool hasSecurity)
{
    // -1 means leave the byte alone. Giving up printing (old 1, code 0) resets it to every option,
    // so 31 on an enhanced system; code 1 writes the boxes, whatever the old use was; old 0 with
    // code 2 writes nothing.
    int b = -1;
    if (old == 1 && code != 1)
        b = AllPrintOptions(enhanced);
    else if (code == 1)
        b = PrintOptionsByte(boxes, enhanced, hasSecurity);
    if (b >= 0)
        db.exec(QStringLiteral("UPDATE FILETYPE SET Byte4=? WHERE FileNo=1"), {b});
}

} // namespace

bool SaveRomCard(int module, const RomValues& v, bool enhanced, bool hasSecurity)
{
    const bool stored = StoreEdits({kModule, "SaveROMInfo"}, [&] {
        const Db db = ConfigDb();
        const int old = storedPortType(db, module);
        // The chosen baud rate counts only for call-record printing; the other uses store position
        // 2.
        const int baud = v.code == 1 ? v.baud : 2;
        db.exec(QStringLiteral("UPDATE DEFAUX SET PortType=?, Baud=? WHERE CardNo=?"),
                {RomPortType(v.code, v.adminData), baud, module});
        // The code can stand in for the new PortType here, since RomPortType gives 1 for code 1
        // and for no other.
        writePrintOptions(db, old, v.code, v.boxes, enhanced, hasSecurity);
    });
    if (stored)
        Ctx().config.DataChanged = true;
    return stored;
}

// Only the first row by rowid is looked at; without a row the answer is false.
bool TimeServerActive()
{
    bool active = false;
    Attempt({kModule, "SaveSERInfo"}, [&] {
        QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT ServerIP1, ServerIP2 FROM TIMESERVER ORDER BY rowid"));
        if (!q.next())
            return;
        const auto set = [&](int i) {
            const QString ip = q.value(i).toString();
            return !q.value(i).isNull() && !ip.isEmpty() && ip != QLatin1String("0.0.0.0");
        };
        active = set(0) || set(1);
    });
    return active;
}

// Has no WHERE, so it changes every row, and a result of 0 means there was none. Errors are left
// to the caller, which lets SaveClockCard run it inside its own store.
int DisableTimeServer()
{
    return ConfigDb().execCount(
        QStringLiteral("UPDATE TIMESERVER SET AutoCorrect=0, DSTCorrect=0, AutoHour=?, AutoMin=?, OffsetHour=0, "
                       "OffsetMin=0, ServerIP1=?, ServerPort1=?, ServerIP2=?, ServerPort2=?"),
        {2, 45, QStringLiteral("0.0.0.0"), 13, QStringLiteral("0.0.0.0"), 13});
}

// Rows already at 1 are left out, so the count covers real changes only.
int DisableDigitalIn(int sysType)
{
    return ConfigDb().execCount(QStringLiteral("UPDATE DEFAUX SET BCDDir=1 WHERE (CardNo <= ?) AND (BCDDir <> 1)"),
                                {SysNumModulesUsed(sysType)});
}

// Only direction 0, Digital In, can conflict. The tests run from left to right, so for other
// directions the time server is not read.
bool DigitalInConflicts(int sysType, Single version, int dir)
{
    return dir == 0 && SysTimeServerAllowed(sysType, version) && TimeServerActive();
}

ClockSaveResult SaveClockCard(int module, const ClockValues& v, bool enhanced, bool hasSecurity, int sysType,
                              Single version, const std::function<TimeServerChoice()>& ask)
{
    // Every early return hands back this untouched result: not stored, direction -1.
    ClockSaveResult result;
    // The direction exists on enhanced systems only.
    int dir = enhanced ? v.dir : -1;
    bool resetServer = false;
    if (DigitalInConflicts(sysType, version, dir)) {
        // The user is asked before the store begins, so no transaction waits on the answer.
        switch (ask()) {
        case TimeServerChoice::UseDigitalIn:
            resetServer = true;
            break;
        case TimeServerChoice::KeepServer:
            dir = 1;
            break;
        case TimeServerChoice::Cancel:
            return result;
        }
    }
    bool serverKept = false;
    const bool stored = StoreEdits({kModule, "SaveSERInfo"}, [&] {
        const Db db = ConfigDb();
        // Runs first, so that nothing of the card is written when no time server row could be
        // changed. The body then returns normally, and only serverKept tells this case from a
        // finished store.
        if (resetServer && DisableTimeServer() == 0) {
            serverKept = true;
            return;
        }
        const int old = storedPortType(db, module);
        const int code = v.code == 1 ? 1 : 0;
        if (enhanced) {
            // -1 means no entry was chosen and leaves the stored column as it is.
            if (dir >= 0)
                db.exec(QStringLiteral("UPDATE DEFAUX SET BCDDir=? WHERE CardNo=?"), {dir, module});
            if (v.type >= 0)
                db.exec(QStringLiteral("UPDATE DEFAUX SET BCDType=? WHERE CardNo=?"), {v.type, module});
        }
        // List positions count from 0 and clock systems from 1: position 4 is stored as 5, and no
        // choice (-1) as 0.
        db.exec(QStringLiteral("UPDATE DEFAUX SET AClockType=?, BClockType=?, PortType=?, Baud=? WHERE CardNo=?"),
                {v.clock1 + 1, v.clock2 + 1, code, code == 1 ? v.baud : 2, module});
        writePrintOptions(db, old, code, v.boxes, enhanced, hasSecurity);
    });
    if (serverKept) {
        MsgBox(QStringLiteral("The Internet Time Server could not be disabled."), MsgButtons::OK, MsgIcon::Exclamation,
               QStringLiteral("Data Error"));
        return result;
    }
    if (!stored)
        return result;
    Ctx().config.DataChanged = true;
    result.stored = true;
    result.dir = dir;
    return result;
}

QString GetClockCaption(int n, int sysType)
{
    static const char* const names[24] = {
        "Quorel Sync-Wired 12-hour",
        "Simplex Sync - Wired or Electronic Clocks (24 - Hour Correction)",
        "Generator start",
        "Simplex 59th Minute 3 Wire Impulse Hourly Correction or 2 Wire Impulse.",
        "Utility Impulse",
        "European Reverse Polarity Impulse",
        "Honeywell, Faraday (1300 Series), Cincinnati (D Synchronous)",
        "National Time (Hourly)",
        "National Time (12 - Hour Correction)",
        "Stromberg (Synchronous, 56th Minute Reference Electronic)",
        "Simplex (Dual Motor, 45th Minute Reference)",
        "Simplex (Dual Motor, 59th Minute Reference)",
        "Cincinnati D6 (Impulse, 12 - Hour Correction)",
        "Cincinnati D3 (Impulse, 59th Minute Reference)",
        "Stromberg (Impulse, 58th Minute Reference)",
        "Standard Electric Time (FMT - Dual Motor), Couch (C452014 Thru C452019, C452133 Thru C452145)",
        "Standard Electric Time (AR2 - Impulse, 59th Minute Reference)",
        "Standard Electric Time (AR3A - Impulse, 60th Minute Reference)",
        "Dukane 24A Series Sync - Wired Clocks (24 Hour Correction)",
        "Dukane 240 Series Sync - Wired Clocks (24 - Hour Correction)",
        "Dukane 240 Series Sync - Wired Clocks (12 - Hour Correction)",
        "Standard Electric GR Series Sync - Wired Clocks (12 Hour Correction)",
        "Digital Clock (12 Hour Correction)",
        "Digital Clock (24 Hour Correction)"};
    // Keeps n - 1 within the table; n = 3 reads names[2], "Generator start".
    if (n < 1 || n > 24)
        return QString();
    if (n == 1 && sysType == 1)
        return QStringLiteral("Simplex Sync - Wired or Electronic Clocks (12 - Hour Correction)");
    return QString::fromLatin1(names[n - 1]);
}

QString GetClockAbb(int n, int sysType)
{
    return ClockSystemName(n, sysType);
}

} // namespace qmb
