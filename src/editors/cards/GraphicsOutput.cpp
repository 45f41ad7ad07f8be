/*
 * Reads and writes a station's LED output and relay in its GRAPHICS row, whose number is the
 * station identifier less one. OutputUsed and IsMonitorRelay tell a caller what a store would
 * displace; StoreLedOutput and StoreRelay then clear that old use and write the new one in a
 * single transaction. StoreRelay also calls AssignGIOOutput inside its transaction, so relay and
 * LED are stored together or not at all.
 */
#include "editors/cards/GraphicsOutput.h"

#include "core/Database.h"
#include "core/ErrorReport.h"
#include "editors/cards/LedOutputs.h"

#include <QSqlQuery>

namespace qmb
{

// A missing row leaves the defaults of LedOutput, which are also what a cleared Byte1 of 7 unpacks
// to: slot 0, ring 1, connect 3. A Byte1 of 39 gives slot 2 with the same rates.
LedOutput ReadLedOutput(int stationId)
{
    LedOutput o;
    Attempt({"frmGraphicsOut", "FillBoxes"}, [&] {
        QSqlQuery q =
            ConfigDb().exec(QStringLiteral("SELECT Byte1, Byte2 FROM GRAPHICS WHERE GraphicsNo=?"), {stationId - 1});
        if (!q.next())
            return;
        const int b1 = q.value(0).toInt();
        o.slot = (b1 / 16) & 15;
        o.led = q.value(1).toInt();
        o.ring = (b1 / 4) & 3;
        o.connect = b1 & 3;
    });
    return o;
}

// Leaves out the station's own row, so storing its present LED again finds no holder.
int OutputUsed(int slot, int led, int stationId)
{
    int holder = 0;
    Attempt({"frmGraphicsOut", "OutputUsed"}, [&] {
        holder = ConfigDb()
                     .scalar(QStringLiteral("SELECT GraphicsNo + 1 FROM GRAPHICS WHERE Byte2=? AND (Byte1 / 16)=? "
                                            "AND GraphicsNo<>? ORDER BY GraphicsNo LIMIT 1"),
                             {led, slot, stationId - 1})
                     .toInt();
    });
    return holder;
}

bool StoreLedOutput(int stationId, const LedOutput& out, int holder)
{
    return Attempt({"frmGraphicsOut", "SaveData"}, [&] {
        const Db db = ConfigDb();
        Transaction t(db);
        // Frees the LED before it is given away, so it has one holder when the transaction
        // commits.
        if (holder > 0)
            db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte1=7, Byte2=0 WHERE GraphicsNo=?"), {holder - 1});
        if (out.slot == 0)
            db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte1=7, Byte2=0 WHERE GraphicsNo=?"), {stationId - 1});
        else
            db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte1=?, Byte2=? WHERE GraphicsNo=?"),
                    {LedByte1(out), out.led, stationId - 1});
        t.commit();
    });
}

} // namespace qmb

namespace qmb
{

bool IsMonitorRelay(int slot, int relay)
{
    bool used = false;
    Attempt({"frmGraphicsRelay", "SaveData"}, [&] {
        used = ConfigDb()
                   .scalar(QStringLiteral("SELECT COUNT(*) FROM INPUTCARDINFO WHERE (CardSlot=?) AND (Relay=?)"),
                           {slot, relay})
                   .toInt() > 0;
    });
    return used;
}

void AssignGIOOutput(int stationId, int slot)
{
    if (slot < 1 || slot > 15)
        return;
    const Db db = ConfigDb();
    const int b1 = db.scalar(QStringLiteral("SELECT Byte1 FROM GRAPHICS WHERE GraphicsNo=?"), {stationId - 1}).toInt();
    // The upper four bits hold the card slot; a station with an output on any card keeps it.
    if ((b1 & 240) != 0)
        return;
    // When all 72 LEDs are held, the loop ends and the row stays unchanged.
    for (int led = 71; led >= 0; --led) {
        const bool held = db.scalar(QStringLiteral("SELECT COUNT(*) FROM GRAPHICS WHERE Byte2=? AND (Byte1 / 16)=? "
                                                   "AND GraphicsNo<>?"),
                                    {led, slot, stationId - 1})
                              .toInt() > 0;
        if (!held) {
            db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte1=?, Byte2=? WHERE GraphicsNo=?"),
                    {AutoLedByte1(slot), led, stationId - 1});
            return;
        }
    }
}

bool StoreRelay(int stationId, int slot, int relay, bool activate, bool clearMonitor)
{
    return Attempt({"frmGraphicsRelay", "SaveData"}, [&] {
        const Db db = ConfigDb();
        Transaction t(db);
        if (clearMonitor)
            db.exec(QStringLiteral("UPDATE INPUTCARDINFO SET Relay=255 WHERE (CardSlot=?) AND (Relay=?)"),
                    {slot, relay});
        const int byte3 = RelayByte3(slot, relay, activate);
        db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte3=? WHERE GraphicsNo=?"), {byte3, stationId - 1});
        // Any slot from 1 to 15 makes the byte at least 16, so 0 means no card to take an LED
        // from. Slot 3, relay 5 and activation give 48 + 8 + 5 = 61.
        if (byte3 != 0)
            AssignGIOOutput(stationId, slot);
        t.commit();
    });
}

} // namespace qmb
