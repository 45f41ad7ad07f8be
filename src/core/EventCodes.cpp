/*
 * Sorts event codes and phrase numbers by range, tests which cards a configuration holds, and does
 * small reads and updates on the configuration database. The card tests compare a table of slot
 * letters with the card catalogue. The database look-ups run inside Attempt, so after a failure is
 * reported the caller still gets the preset result, such as 0 or false. ModifyDSTForTimeServer is
 * the one function here that writes to the database, and it picks its updates by the kind of time
 * server.
 */
#include "core/EventCodes.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/Messages.h"
#include "core/RowChecks.h"

#include <QSqlQuery>

namespace qmb {

namespace {

constexpr const char* kModule = "modNetQMBUtility";
// Indexes count from 0: cards sit at 0 to 14 (slots 1 to 15), modules at 20 to 23 (positions 21 to
// 24).
constexpr int kLastCardSlotIndex = 14;
constexpr int kFirstModuleIndex = 20;
constexpr int kLastModuleIndex = 23;

// True when any slot index first..last holds a letter passing the test.
template <class Test>
bool anySlot(std::span<const QString> letters, int first, int last, Test test)
{
    // The size test allows a table shorter than the range; positions past its end count as not
    // passing. The first index must not be negative.
    for (int i = first; i <= last && std::size_t(i) < letters.size(); ++i)
        if (test(letters[std::size_t(i)]))
            return true;
    return false;
}

// True when the catalogue knows the card type and a slot in range holds it.
bool typeInSlots(std::span<const QString> letters, std::int32_t type, int first, int last)
{
    const QString letter = CardCatalog().GetLetterFromType(type);
    // Without this return, a type the catalogue does not know would match every slot whose letter
    // is empty.
    if (letter.isEmpty())
        return false;
    return anySlot(letters, first, last, [&](const QString& l) { return l == letter; });
}

// Overwrites names in place and never resizes the list, so the caller must size it first. With 5
// entries, numbers 1 to 4 can be stored; entry 0 is never written. If the read fails halfway, the
// names stored so far remain.
void fillNames(const char* procedure, const QString& sql, QStringList& names)
{
    Attempt({kModule, procedure}, [&] {
        ConfigDb().forEach(sql, {}, [&](const QSqlQuery& q) {
            const int n = q.value(0).toInt();
            const QString name = q.value(1).toString();
            if (n > 0 && n < names.size() && !name.isEmpty())
                names[n] = name;
        });
    });
}

} // namespace

// The caller must know whether a number is an event or a phrase, since 130 passes both
// IsRelayEvent and IsRAPhrase. Codes 13 to 23 pass none of these tests.
bool IsToneItem(std::int32_t code) { return code >= 1 && code <= 12; }
bool IsVoiceEvent(std::int32_t code) { return code >= 24 && code <= 127; }
bool IsVoicePhrase(std::int32_t code) { return code >= 24 && code <= 127; }
bool IsRelayEvent(std::int32_t code) { return code >= 128 && code <= 142; }
bool IsRAEvent(std::int32_t code) { return code == kRAEvent; }
bool IsRAPhrase(std::int32_t code) { return code >= 128 && code <= 227; }

// Subtracts the first relay code, so 130 gives slot index 2, which is card 3. GetRelayEventNum is
// the reverse.
bool GetRelayEventCard(std::int32_t code, std::int32_t& slotIndex)
{
    slotIndex = 0;
    if (!IsRelayEvent(code))
        return false;
    slotIndex = code - kFirstRelayEvent;
    // The relay range ends at 142, which gives 14, so this holds back nothing today. It keeps the
    // index within the card slots should the range of IsRelayEvent be widened.
    if (slotIndex < 0 || slotIndex > kLastCardSlotIndex) {
        slotIndex = 0;
        return false;
    }
    return true;
}

bool GetRelayEventNum(std::int32_t slotIndex, std::int32_t& code)
{
    code = 0;
    if (slotIndex < 0 || slotIndex > kLastCardSlotIndex)
        return false;
    code = slotIndex + kFirstRelayEvent;
    // Guards the other direction in the same way: index 14 gives 142, the last code that
    // IsRelayEvent accepts.
    if (!IsRelayEvent(code)) {
        code = 0;
        return false;
    }
    return true;
}

// The code and the slot index are not compared with each other, so the caller must pass a pair
// that belongs together.
QString GetRelayEventString(std::int32_t code, std::int32_t slotIndex)
{
    QString s = QString::number(code) + QStringLiteral(" - ");
    if (slotIndex >= 0)
        s += QStringLiteral("Card ") + QString::number(slotIndex + 1) + QStringLiteral(" Relay");
    return s;
}

QString GetPriorityString(std::int16_t priority)
{
    switch (priority) {
    case 1:
        return QStringLiteral("1 - Aux Source Priority");
    case 2:
        return QStringLiteral("2 - Standard Page Priority");
    case 3:
        return QStringLiteral("3 - Standard All Call Page Priority");
    case 4:
        return QStringLiteral("4 - Time Scheduled Event Priority");
    case 5:
        return QStringLiteral("5 - Emergency / Override Priority");
    default:
        return QString::number(priority);
    }
}

// Like the other card tests up to PhoneSpeakerExist, this looks at the card slots only and ignores
// the module positions.
bool StationsExist(std::span<const QString> slotLetters)
{
    return anySlot(slotLetters, 0, kLastCardSlotIndex, [](const QString& l) { return CardCatalog().IsStationCard(l); });
}

bool SuperStationsExist(std::span<const QString> slotLetters)
{
    return anySlot(slotLetters, 0, kLastCardSlotIndex,
                   [](const QString& l) { return CardCatalog().IsSuperWiringCard(l); });
}

bool GraphicsExist(std::span<const QString> slotLetters)
{
    return anySlot(slotLetters, 0, kLastCardSlotIndex, [](const QString& l) { return CardCatalog().IsGraphicsCard(l); });
}

bool PhonesExist(std::span<const QString> slotLetters)
{
    return anySlot(slotLetters, 0, kLastCardSlotIndex, [](const QString& l) { return CardCatalog().IsPhoneCard(l); });
}

bool GraphicsIOExist(std::span<const QString> slotLetters)
{
    return typeInSlots(slotLetters, kCardGraphIO, 0, kLastCardSlotIndex);
}

bool PhoneSpeakerExist(std::span<const QString> slotLetters)
{
    return typeInSlots(slotLetters, kCardPhoneSpkr, 0, kLastCardSlotIndex);
}

// Looks at the module positions only, so a table of 20 entries or fewer gives false.
bool ClockCardsExist(std::span<const QString> slotLetters)
{
    return typeInSlots(slotLetters, kCardClock, kFirstModuleIndex, kLastModuleIndex);
}

// This and the next two tests ask whether the catalogue has a part for the card type, not whether
// the configuration holds such a card.
bool ADAStnsAllowed()
{
    return !CardCatalog().GetPartIDFromType(kCardGraphIO).isEmpty();
}

bool RelayEventsAllowed()
{
    return !CardCatalog().GetPartIDFromType(kCardGraphIO).isEmpty();
}

bool WiringRelayAllowed()
{
    return !CardCatalog().GetPartIDFromType(kCardSuper24).isEmpty() ||
           !CardCatalog().GetPartIDFromType(kCardSuper12).isEmpty();
}

bool MusicGroupsAvailable(std::int16_t sysType, Single version)
{
    bool out = false;
    Attempt({kModule, "MusicGroupsAvailable"}, [&] {
        // The table is read only when the system type uses auxiliary sources and has them
        // separate; otherwise the answer stays false whatever AUXSOURCES holds.
        if (SysNumAuxUsed(sysType) > 0 && SysHasAuxSeparate(sysType, version))
            out = ConfigDb().scalar(QStringLiteral("SELECT count(*) FROM AUXSOURCES")).toInt() > 0;
    });
    return out;
}

bool BCDInActive(std::int16_t sysType)
{
    bool out = false;
    Attempt({kModule, "BCDInActive"}, [&] {
        const int n = SysNumModulesUsed(sysType);
        // Only positions up to the number in use count, so a row kept for a higher CardNo has no
        // effect.
        if (n > 0)
            out = ConfigDb()
                      .scalar(QStringLiteral("SELECT count(*) FROM DEFAUX WHERE (BCDDir=0) AND (CardNo <= ?)"), {n})
                      .toInt() > 0;
    });
    return out;
}

std::int16_t PrintSMDRUsed(std::int16_t sysType)
{
    std::int16_t out = 0;
    Attempt({kModule, "PrintSMDRUsed"}, [&] {
        const int n = SysNumModulesUsed(sysType);
        if (n <= 0)
            return;
        // Sorting by CardNo makes the lowest matching position the answer.
        const QVariant v = ConfigDb().scalar(
            QStringLiteral("SELECT CardNo FROM DEFAUX WHERE (PortType=1) AND (CardNo <= ?) ORDER BY CardNo"), {n});
        if (!v.isNull())
            out = std::int16_t(v.toInt());
    });
    return out;
}

std::int16_t OutputUsed(std::uint8_t cardNum, std::uint8_t outputNum, std::int16_t ignoreStation)
{
    std::int16_t out = 0;
    Attempt({kModule, "OutputUsed"}, [&] {
        // Byte1's high four bits name the graphics card's slot.
        const QVariant v = ConfigDb().scalar(
            QStringLiteral("SELECT GraphicId FROM GRAPHICS WHERE Byte2=? AND (Byte1 / 16)=? AND GraphicId<>? "
                           "ORDER BY GraphicId"),
            {int(outputNum), int(cardNum), int(ignoreStation)});
        if (!v.isNull())
            out = std::int16_t(v.toInt());
    });
    return out;
}

std::int16_t GetNumEvents()
{
    std::int16_t out = 0;
    Attempt({kModule, "GetNumEvents"},
            [&] { out = std::int16_t(ConfigDb().scalar(QStringLiteral("SELECT count(*) FROM EVENTS")).toInt()); });
    return out;
}

std::int16_t GetNumSchedEvents(std::int16_t scheduleNo)
{
    std::int16_t out = 0;
    Attempt({kModule, "GetNumSchedEvents"}, [&] {
        out = std::int16_t(
            ConfigDb().scalar(QStringLiteral("SELECT count(*) FROM EVENTS WHERE EventNo=?"), {scheduleNo}).toInt());
    });
    return out;
}

void FillGroupNamesAudio(QStringList& names)
{
    fillNames("FillGroupNamesAudio",
              QStringLiteral("SELECT GroupNum, GroupName FROM AUDIOGROUPS WHERE (GroupName IS NOT NULL) ORDER BY GroupNum"),
              names);
}

void FillGroupNamesTime(QStringList& names)
{
    fillNames("FillGroupNamesTime",
              QStringLiteral("SELECT GroupNum, GroupName FROM TIMEGROUPS WHERE (GroupName IS NOT NULL) ORDER BY GroupNum"),
              names);
}

void FillSchedNames(QStringList& names)
{
    fillNames("FillSchedNames",
              QStringLiteral(
                  "SELECT ScheduleNo, SchedName FROM SCHEDULEDAYS WHERE (SchedName IS NOT NULL) ORDER BY ScheduleNo"),
              names);
}

bool AutoCorrectTimeServer()
{
    bool out = false;
    Attempt({kModule, "AutoCorrectTimeServer"}, [&] {
        // The first row by rowid decides. No row, a null or a value other than 1 reads as false.
        const QVariant v = ConfigDb().scalar(QStringLiteral("SELECT AutoCorrect FROM TIMESERVER ORDER BY rowid"));
        out = !v.isNull() && v.toInt() == 1;
    });
    return out;
}

// Kind 2 and kind 3 each have their own updates; for other kinds nothing is written and the result
// is true. A failed statement makes the result false but does not undo the earlier ones.
bool ModifyDSTForTimeServer(std::int16_t sysType, Single version, bool& changed)
{
    changed = false;
    bool result = true;
    const Db db = ConfigDb();
    // Each statement reports its own failure and the next one still runs.
    auto run = [&](const QString& sql) {
        // Stays 0 when the statement fails, so a failure is never taken for a change.
        int n = 0;
        if (!Attempt({kModule, "ModifyDSTForTimeServer"}, [&] { n = db.execCount(sql); }))
            result = false;
        return n;
    };
    const int kind = SysTimeServerType(sysType, version);
    if (kind == 2) {
        // The server corrects for daylight saving itself: the controller's own dates go.
        if (AutoCorrectTimeServer()) {
            // The WHERE part picks only rows with a date field that is not yet 0, so the count
            // shows a real change and a second run finds nothing to do.
            const int n = run(QStringLiteral(
                "UPDATE MISC SET DSTSPMonth=0, DSTSPDay=0, DSTSPHour=0, DSTFMonth=0, DSTFDay=0, DSTFHour=0 "
                "WHERE (DSTSPMonth <> 0) OR (DSTSPDay <> 0) OR (DSTSPHour <> 0) OR "
                "(DSTFMonth <> 0) OR (DSTFDay <> 0) OR (DSTFHour <> 0)"));
            if (n > 0) {
                changed = true;
                // Runs only when dates were cleared just now; if they were 0 already, DSTCorrect
                // is left alone.
                run(QStringLiteral("UPDATE TIMESERVER SET DSTCorrect=1 WHERE (DSTCorrect <> 1)"));
            }
        }
    } else if (kind == 3) {
        // The controller keeps daylight saving itself; its servers answer on port 13.
        // A statement runs only where a row may need it (the ports' change
        // leaves DSTCorrect as it is).
        bool portsMay = false;
        bool dstMay = false;
        // The callback only takes notes and answers false for each row, so a false result cannot
        // come from a match. In that case both updates are run, as the flags may be incomplete.
        if (!NoRowMeets("SELECT ServerPort1, ServerPort2, DSTCorrect FROM TIMESERVER", [&](sqlite3_stmt* row) {
                const Meets ports = AnyOf({Differs(row, 0, 13), Differs(row, 1, 13)});
                const Meets dst = Differs(row, 2, 0);
                // A comparison without an answer counts as a possible need. That costs little,
                // since the WHERE part of the update tests the row again.
                portsMay = portsMay || !ports || *ports;
                dstMay = dstMay || !dst || *dst;
                return Meets(false);
            }))
            portsMay = dstMay = true;
        if (portsMay && run(QStringLiteral("UPDATE TIMESERVER SET ServerPort1=13, ServerPort2=13 "
                                           "WHERE (ServerPort1 <> 13) OR (ServerPort2 <> 13)")) > 0)
            changed = true;
        if (dstMay && run(QStringLiteral("UPDATE TIMESERVER SET DSTCorrect=0 WHERE (DSTCorrect <> 0)")) > 0) {
            changed = true;
            // Tied to a change of DSTCorrect in this call. The new dates go in only where all six
            // fields are 0, so dates already entered stay.
            if (SysAllowsDST2007(sysType, version))
                run(QStringLiteral("UPDATE MISC SET DSTSPMonth=255, DSTSPDay=1, DSTSPHour=0, DSTFMonth=0, "
                                   "DSTFDay=0, DSTFHour=0 WHERE (DSTSPMonth=0) AND (DSTSPDay=0) AND (DSTSPHour=0) "
                                   "AND (DSTFMonth=0) AND (DSTFDay=0) AND (DSTFHour=0)"));
        }
    }
    return result;
}

bool ShowFileUpgradeMsg()
{
    const QString crlf = QStringLiteral("\r\n");
    const QString text =
        QStringLiteral("The selected files were created with an older tool and will be upgraded to ") +
        QStringLiteral("a new format.  Once the files are saved, they will not be compatible with older ") +
        QStringLiteral("tools or system CPUs.") + crlf + crlf + QStringLiteral("(Note:  The 'Save As' command can be ") +
        QStringLiteral("used to save the files to a different location and preserve the current files.") + crlf +
        crlf + QStringLiteral("Do you want to continue to open the selected files?");
    // Any answer other than Yes counts as a refusal.
    return MsgBox(text, MsgButtons::YesNo, MsgIcon::Information, QStringLiteral("Old Files Detected")) ==
           MsgAnswer::Yes;
}

} // namespace qmb
