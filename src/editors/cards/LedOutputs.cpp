/*
 * Programs LED outputs for many stations at once and gathers what the screens around them show:
 * the slots with graphics cards, the list caption and the stations still without an LED. Clearing
 * and assigning each run in one transaction, so a failed write leaves the table as it was. Station
 * identifiers start at 1 while GRAPHICS rows and slot letters are indexed from 0, hence the shifts
 * by one.
 */
#include "editors/cards/LedOutputs.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/StationPicks.h"
#include "core/Stations.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{
constexpr int kGraphicsIOCardType = 10;
constexpr int kLastLed = 71;

// Needs a slot of 1 or more, since slot 1 is element 0.
QString slotLetter(int slot)
{
    return Ctx().config.SlotLetters[std::size_t(slot - 1)];
}
} // namespace

std::vector<int> GraphicsCardSlots(int sysType)
{
    std::vector<int> out;
    const int numSlots = std::min(SysNumStnCardsUsed(sysType), kNumSlots);
    for (int slot = 1; slot <= numSlots; ++slot)
        if (CardCatalog().IsGraphicsCard(slotLetter(slot)))
            out.push_back(slot);
    return out;
}

// An empty part number falls back to the general caption, even on a system that shows the number.
QString GraphicsCardCaption(int sysType)
{
    const QString part = CardCatalog().GetPartIDFromType(kGraphicsIOCardType);
    if (SysShowsGraphicsID(sysType) && !part.isEmpty())
        return part + QStringLiteral(" Card:");
    return QStringLiteral("Graphics Card:");
}

// Byte1 7 is card slot 0 with ring rate 1 and connect rate 3, so the slot bits alone mark a
// station as having no output.
bool ClearLedOutputs(const std::vector<int>& stationIds)
{
    return Attempt({"frmLEDSeq", "ClearOutputs"}, [&] {
        const Db db = ConfigDb();
        Transaction t(db);
        for (int id : stationIds)
            db.exec(QStringLiteral("UPDATE Graphics SET Byte1=7, Byte2=0 WHERE GraphicsNo=?"), {id - 1});
        t.commit();
    });
}

// Counts in a local and hands it over only on success, so programmed stays 0 when the transaction
// is undone.
bool AssignLedOutputs(const std::vector<int>& stationIds, int slot, int firstLed, int& programmed)
{
    programmed = 0;
    int done = 0;
    const bool ok = Attempt({"frmLEDSeq", "AssignOutputs"}, [&] {
        const Db db = ConfigDb();
        Transaction t(db);
        const int byte1 = AutoLedByte1(slot);
        int led = firstLed;
        // Stops at whichever runs out first: five stations from LED 70 on fill LEDs 70 and 71, and
        // programmed becomes 2.
        for (std::size_t i = 0; i < stationIds.size() && led <= kLastLed; ++i, ++led) {
            // Clears the old holder before the station's own write; in the other order this
            // statement would wipe the output just given.
            db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte1=7, Byte2=0 WHERE ((Byte2=?) AND ((Byte1 / 16) = ?))"),
                    {led, slot});
            db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte1=?, Byte2=? WHERE GraphicsNo=?"),
                    {byte1, led, stationIds[i] - 1});
            ++done;
        }
        t.commit();
    });
    if (ok)
        programmed = done;
    return ok;
}

QStringList UnassignedLedLines(int sysType)
{
    QStringList lines;
    std::vector<std::int16_t> numbers;
    const bool haveNumbers = GetDArchStnNumbers(numbers);
    const int numSlots = std::min(SysNumStnCardsUsed(sysType), kNumSlots);
    for (int slot = 1; slot <= numSlots; ++slot) {
        const QString letter = slotLetter(slot);
        if (!CardCatalog().IsStationCard(letter))
            continue;
        Attempt({"frmUnassignLEDS", "FillList"}, [&] {
            const int n = CardCatalog().GetNumStnsFromLetter(letter);
            // Each slot owns 24 consecutive rows, so slot 2 covers GraphicsNo 24 to 47.
            const int base = (slot - 1) * 24;
            ConfigDb().forEach(QStringLiteral("SELECT GraphicsNo, Byte1 FROM Graphics WHERE (GraphicsNo >= ?) AND "
                                              "(GraphicsNo <= ?) ORDER BY GraphicsNo"),
                               {base, base + 23}, [&](const QSqlQuery& q) {
                                   const int no = q.value(0).toInt();
                                   const int point = GetBoardPort(std::int16_t(no + 1));
                                   // Skips points beyond the card's station count, as well as
                                   // stations whose slot bits show an output.
                                   if (point > n || q.value(1).toInt() / 16 != 0)
                                       return;
                                   const int number = haveNumbers && no >= 0 && no < int(numbers.size())
                                                          ? numbers[std::size_t(no)]
                                                          : 0;
                                   lines << StationReportLine(
                                       number > 0 ? QString::number(number) : QStringLiteral("---"), slot, point);
                               });
        });
    }
    return lines;
}

} // namespace qmb
