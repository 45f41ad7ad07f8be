// The system-feature sections (the "System Features" option) and the
// message-sign sections. Several consecutive sections share a page: which
// of them writes the page header and which the section end is fixed per
// section, and kept here exactly.
#include "report/Report.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/Utility.h"

#include "report/ReportRows.h"

#include <QSqlRecord>

namespace qmb
{

namespace
{

// The module half of each Where in the feature and sign sections; PrintAdmin also passes it
// straight to ReportError.
constexpr const char* kModule = "frmPrint";

using report::Rows;
/// The first row of a query; throws when there is none.
QSqlRecord FirstRow(const QString& sql, const QVariantList& binds = {})
{
    // The record holds its own field values, so it remains usable after the local query is gone.
    QSqlQuery q = ConfigDb().exec(sql, binds);
    // The throw is meant for an Attempt around the call: the variable being filled keeps its
    // earlier value and printing goes on.
    if (!q.next())
        throw std::runtime_error("No current record");
    return q.record();
}

/// The number of a field; a Null fails the statement.
int Int(const QSqlRecord& row, const char* name)
{
    // A missing field gives an invalid variant, which also counts as Null. So reading from the
    // empty record left by a failed FirstRow fails here too, and does not pass as 0.
    const QVariant v = row.value(QLatin1String(name));
    if (v.isNull())
        throw std::runtime_error("Invalid use of Null");
    return v.toInt();
}

// Follows the same Null rule as Int, for fields that may hold a fraction.
double Real(const QSqlRecord& row, const char* name)
{
    const QVariant v = row.value(QLatin1String(name));
    if (v.isNull())
        throw std::runtime_error("Invalid use of Null");
    return v.toDouble();
}

// Does not throw: a Null, a missing field and an empty record give an empty text. It can therefore
// be called outside an Attempt, unlike Int, Real and Flag.
QString Text(const QSqlRecord& row, const char* name)
{
    const QVariant v = row.value(QLatin1String(name));
    return v.isNull() ? QString() : v.toString();
}

/// A stored Boolean: anything but 0 is true; a Null fails.
bool Flag(const QSqlRecord& row, const char* name)
{
    return Int(row, name) != 0;
}

using report::Digits;
using report::Two;
using report::Three;

/// A phrase or tone code as an action text: the tone's name, or the number
/// and the phrase's description.
QString ActionText(const ReportContext& c, int code)
{
    QString text;
    // Tone codes are tested first and need no voice hardware. A phrase is looked up only on a
    // system with voice.
    if (IsToneItem(code))
        text = NameAt(c.toneNames, code);
    else if (SysHasVoice(c.sysType) && (IsVoicePhrase(code) || IsRAPhrase(code))) {
        const QString desc = PhraseDesc(code);
        if (!desc.isEmpty())
            text = Digits(code) + QStringLiteral(" - ") + desc;
    }
    // A code that is neither kind, or whose name or description is empty, still shows its number,
    // so the action is not left blank.
    return text.isEmpty() ? Digits(code) : text;
}

// Declared early because PrintModules calls it, while the definition stands further down beside
// PrintSMDR.
void PrintSMDROps(ReportRun& r);

// ---- Schedule initialisation -------------------------------------------------

void PrintInitTime(ReportRun& r)
{
    const Where where{kModule, "PrintInitTime"};
    ReportWriter& w = r.w;
    // The table may hold more schedules than this system type and version supports; the query
    // stops at this number.
    const int n = SysNumSchedules(r.ctx.sysType, r.ctx.version);
    std::vector<QSqlRecord> rows;
    Attempt(where, [&] {
        rows = Rows(QStringLiteral("SELECT * FROM SCHEDULEDAYS WHERE ScheduleNo <= ? ORDER BY ScheduleNo"), {n});
    });
    // Leaves before the header, so neither a missing table nor an empty result produces a page
    // with headings only.
    if (rows.empty())
        return;
    r.PrintHeader();
    w.text(QStringLiteral("Initialize Time Schedules")).endLine();
    w.emptyLine();
    w.text(QStringLiteral("Time Schedule")).col(23).text(QStringLiteral("Days")).endLine();
    w.text(QString(32, QLatin1Char('-')) + QLatin1Char(' ')).endLine();
    // The two arrays run in parallel, from Sunday to Saturday and then the holiday.
    static const char* const kFields[] = {"DSun", "DMon", "DTue", "DWed", "DThu", "DFri", "DSat", "DHol"};
    static const char* const kDays[] = {"S ", "M ", "T ", "W ", "T ", "F ", "S ", "H "};
    for (const QSqlRecord& row : rows) {
        QString days;
        // Each day takes two characters. A schedule for Sunday and Tuesday alone gives "S - T - -
        // - - - ".
        for (int i = 0; i < 8; ++i)
            Attempt(where, [&] { days += Int(row, kFields[i]) == 0 ? QStringLiteral("- ") : QLatin1String(kDays[i]); });
        QString number;
        Attempt(where, [&] { number = Digits(Int(row, "ScheduleNo")); });
        w.blanks(3).text(number).col(18).text(days).endLine();
    }
    w.sectionEnd();
}

// ---- Modules, input functions, forced time groups, modem port ------------------

void PrintModules(ReportRun& r)
{
    const Where where{kModule, "PrintModules"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    // The header comes before the test for modules because PrintInputFuncs, PrintForceGroup and
    // PrintModemPort continue on this page. Leaving first would take the header away from them.
    r.PrintHeader();
    if (c.numModules < 1 || c.fixedModules)
        return;
    std::vector<QSqlRecord> rows;
    // Rows are matched to modules by position, so the order by CardNo matters: the first row
    // belongs to module 1.
    Attempt(where, [&] { rows = Rows(QStringLiteral("SELECT * FROM DEFAUX ORDER BY CardNo")); });
    w.text(QStringLiteral("Initialize CPU Modules")).endLine();
    w.emptyLine();
    w.text(QStringLiteral("Module Type"))
        .col(15)
        .text(QStringLiteral("Baud Rate"))
        .col(31)
        .text(QStringLiteral("Serial Port"));
    if (c.enhancedSys)
        w.col(55)
            .text(QStringLiteral("Dir"))
            .col(60)
            .text(QStringLiteral("Type"))
            .col(67)
            .text(QStringLiteral("Clock Type"));
    else
        w.col(55).text(QStringLiteral("Clock Type"));
    w.endLine();
    w.text(QString(c.enhancedSys ? 76 : 64, QLatin1Char('-')) + QLatin1Char(' ')).endLine();
    // Set when a module's port prints SMDR information. The options are then written once, after
    // the table is complete, and not between its lines.
    bool smdr = false;
    // Only four module slots exist, whatever numModules says. Module n is slot 20 + n, so its
    // letter is at index 20 + n - 1.
    for (int n = 1; n <= c.numModules && n <= 4; ++n) {
        QString type = QStringLiteral("---"), baud = QStringLiteral("----"), port = QStringLiteral("-----"),
                dir = QStringLiteral("---"), kind = QStringLiteral("-"), clockA = QStringLiteral("--"),
                clockB = QStringLiteral("--");
        Attempt(where, [&] {
            const int cardType = CardCatalog().GetTypeFromLetter(c.slotLetters[std::size_t(20 + n - 1)]);
            // Only ROM and clock cards have settings to show. Another card, or an empty slot,
            // keeps the dashes.
            if (cardType != kCardROM && cardType != kCardClock)
                return;
            if (std::size_t(n - 1) >= rows.size())
                throw std::runtime_error("No current record");
            const QSqlRecord& row = rows[std::size_t(n - 1)];
            if (cardType == kCardROM) {
                type = QStringLiteral("ROM");
            } else {
                // The type is set before the fields are read, so a Null in one of them still
                // leaves the card's type visible. Fields read before the failure keep their values
                // as well.
                type = QStringLiteral("Clock");
                dir = Int(row, "BCDDir") == 0 ? QStringLiteral("IN") : QStringLiteral("OUT");
                kind = Digits(Int(row, "BCDType"));
                clockA = Two(Int(row, "AClockType"));
                clockB = Two(Int(row, "BClockType"));
            }
            // The stored number is a code and not the rate itself. An unknown code keeps "----".
            switch (Int(row, "Baud")) {
            case 0:
                baud = QStringLiteral(" 300");
                break;
            case 1:
                baud = QStringLiteral(" 600");
                break;
            case 2:
                baud = QStringLiteral("1200");
                break;
            case 3:
                baud = QStringLiteral("2400");
                break;
            default:
                break;
            }
            const int portType = Int(row, "PortType");
            if (portType == 0) {
                port = QStringLiteral("Not in use");
            } else if (portType == 1) {
                port = QStringLiteral("Print SMDR information");
                smdr = true;
            } else {
                // For values other than 0 and 1 the high four bits select the display. A stored 32
                // gives 2 and prints "Remote Display Admin 3", and 240 gives 15, which stands for
                // all admins. Results from 4 to 14 keep the dashes.
                const int admin = ShiftRight(portType, 4);
                if (admin >= 0 && admin <= 3)
                    port = QStringLiteral("Remote Display Admin ") + Digits(admin + 1);
                else if (admin == 15)
                    port = QStringLiteral("Remote Display All Admins");
            }
        });
        w.blanks(2).number(qint64(n)).col(8).text(type).col(17).text(baud).col(27).text(port);
        // These columns must agree with the headings above, which differ for enhanced systems in
        // the same way.
        if (c.enhancedSys)
            w.col(55).text(dir).col(61).text(kind).col(69).text(clockA).col(73).text(clockB);
        else
            w.col(57).text(clockA).col(61).text(clockB);
        w.endLine();
    }
    w.emptyLines(3);
    // The SMDR options belong here only when a module prints them. PrintSMDR writes them for
    // enhanced systems without changeable modules.
    if (smdr)
        PrintSMDROps(r);
}

// Lists each input with its function, and three further lines for function 48. It writes neither
// header nor section end, as it stands in the middle of the page that PrintModules opens and
// PrintModemPort ends.
void PrintInputFuncs(ReportRun& r)
{
    const Where where{kModule, "PrintInputFuncs"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    std::vector<QSqlRecord> rows;
    Attempt(where, [&] {
        rows =
            Rows(QStringLiteral("SELECT * FROM INPUTS WHERE InputNo <= ? ORDER BY InputNo"), {SysNumInputs(c.sysType)});
    });
    if (rows.empty())
        return;
    w.text(QStringLiteral("Initialize Input Functions")).endLine();
    w.emptyLine();
    for (const QSqlRecord& row : rows) {
        // Each value is read in its own Attempt and keeps 0 after a failure, so one bad field
        // costs only its own part of the entry.
        int code = 0, b1 = 0, b2 = 0, b3 = 0;
        QString number;
        Attempt(where, [&] { number = Digits(Int(row, "InputNo")); });
        Attempt(where, [&] {
            code = Int(row, "Type");
            // An input stored as 255 is shown like one with function 0.
            if (code == 255)
                code = 0;
        });
        // Keeps the low byte only, so a byte stored as a signed number reads correctly: -1 becomes
        // 255.
        Attempt(where, [&] { b1 = Int(row, "Byte1") & 255; });
        Attempt(where, [&] { b2 = Int(row, "Byte2") & 255; });
        Attempt(where, [&] { b3 = Int(row, "Byte3") & 255; });
        // A code without a name falls back to the name of function 0.
        QString name = NameAt(c.inputNames, code);
        if (name.isEmpty())
            name = NameAt(c.inputNames, 0);
        // The function number is taken from the leading digits of the name and not from the stored
        // code, so the names in inputNames must begin with their number. A name without digits
        // gives 0 and no further lines.
        int digits = 0;
        while (digits < name.size() && name[digits].isDigit())
            ++digits;
        const int function = name.left(digits).toInt();
        w.text(QStringLiteral("Input ") + number).col(9).text(QStringLiteral(": ") + name).endLine();
        // Only this function uses the three bytes: the action code, the audio group with 0 as All
        // Call, and the priority in the low three bits. A third byte of 13 gives priority 5.
        if (function == 48) {
            w.col(11).text(QStringLiteral("Action")).col(20).text(QStringLiteral(": ") + ActionText(c, b1)).endLine();
            w.col(11)
                .text(QStringLiteral("Group"))
                .col(20)
                .text(QStringLiteral(": ") + (b2 == 0 ? QStringLiteral("All Call") : Digits(b2)))
                .endLine();
            w.col(11)
                .text(QStringLiteral("Priority"))
                .col(20)
                .text(QStringLiteral(": ") + GetPriorityString(std::int16_t(b3 & 7)))
                .endLine();
        }
        w.emptyLine();
    }
    w.emptyLines(3);
}

// Prints one line for each of the eight time groups, in the order of ListNo. The section adds to
// the open page and is left out on systems without time groups.
void PrintForceGroup(ReportRun& r)
{
    const Where where{kModule, "PrintForceGroup"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    if (!SysHasTimeGroups(c.sysType, c.version))
        return;
    std::vector<QSqlRecord> rows;
    Attempt(where, [&] { rows = Rows(QStringLiteral("SELECT * FROM DEFTONES ORDER BY ListNo")); });
    w.text(QStringLiteral("Force Time Group Audio Settings")).endLine();
    w.emptyLine();
    w.text(QStringLiteral("Group")).col(10).text(QStringLiteral("Action")).endLine();
    w.text(QString(35, QLatin1Char('-'))).endLine();
    // The loop runs over groups and not over rows, so a missing row or a Null tone still prints
    // the group with an empty action.
    for (int g = 1; g <= 8; ++g) {
        QString action;
        Attempt(where, [&] {
            if (std::size_t(g - 1) >= rows.size())
                throw std::runtime_error("No current record");
            const int tone = Int(rows[std::size_t(g - 1)], "Tone");
            if (tone <= 0)
                return;
            // A tone name is used as it stands, without the number in front.
            if (IsToneItem(tone)) {
                action = NameAt(c.toneNames, tone);
                return;
            }
            // Unlike ActionText, this writes the number and the dash even when no phrase
            // description follows.
            action = Digits(tone) + QStringLiteral(" - ");
            if (SysHasVoice(c.sysType) && (IsVoicePhrase(tone) || IsRAPhrase(tone)))
                action += PhraseDesc(tone);
        });
        w.col(3).text(Digits(g)).col(10).text(action).endLine();
    }
    w.emptyLines(3);
}

// Ends the page shared with the modules, input functions and time groups. The section end stands
// outside the test because network-only systems have no modem lines but still need the page
// closed.
void PrintModemPort(ReportRun& r)
{
    ReportWriter& w = r.w;
    if (!SysUsesNetworkOnly(r.ctx.sysType)) {
        w.text(QStringLiteral("Modem Port")).endLine();
        w.emptyLine();
        w.text(QStringLiteral("Baud Rate : ")).number(qint64(std::int16_t(r.ctx.commBaudRate))).endLine();
    }
    w.sectionEnd();
}

// ---- Phrase volumes --------------------------------------------------------------

void PrintVoiceVolumes(ReportRun& r)
{
    const Where where{kModule, "PrintVoiceVolumes"};
    ReportWriter& w = r.w;
    // Tested before any output, so a system without phrase volumes gets neither the heading nor
    // the section end.
    if (!SysHasVoiceVolumes(r.ctx.sysType, r.ctx.version))
        return;
    w.text(QStringLiteral("Phrase Volumes")).endLine();
    w.text(QString(14, QLatin1Char('-'))).endLine();
    w.emptyLine();
    Attempt(where, [&] {
        QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT SpeakerVolume, PhoneVolume FROM MISC ORDER BY rowid"));
        // Without a row in MISC the two volume lines are left out, and the offsets below are still
        // printed.
        if (!q.next())
            return;
        const QSqlRecord row = q.record();
        w.text(QStringLiteral("Phrases To Speakers : "));
        // The inner Attempt covers only the value. A Null leaves the line with its label, and
        // endLine still finishes it.
        Attempt(where, [&] { w.text(Digits(Int(row, "SpeakerVolume"))); });
        w.endLine();
        w.text(QStringLiteral("Phrases To Phones   : "));
        Attempt(where, [&] { w.text(Digits(Int(row, "PhoneVolume"))); });
        w.endLine();
        w.emptyLines(2);
    });
    std::vector<QSqlRecord> rows;
    Attempt(where, [&] {
        // The inner join drops phrases that have no entry in VOICEVOLUMES.
        rows =
            Rows(QStringLiteral("SELECT VOICECHIP.PhraseID AS PhraseID, PhraseDesc, Offset FROM VOICECHIP INNER JOIN "
                                "VOICEVOLUMES ON VOICECHIP.PhraseID = VOICEVOLUMES.PhraseID ORDER BY "
                                "VOICECHIP.PhraseID"));
    });
    if (!rows.empty()) {
        w.text(QStringLiteral("Phrase")).col(27).text(QStringLiteral("Offset")).endLine();
        w.text(QString(32, QLatin1Char('-'))).endLine();
        for (const QSqlRecord& row : rows) {
            int id = 0, offset = 0;
            Attempt(where, [&] { id = Int(row, "PhraseID"); });
            // A phrase number that is missing, 0 or negative is skipped, since the line could not
            // say which phrase it means.
            if (id <= 0)
                continue;
            Attempt(where, [&] { offset = Int(row, "Offset") & 255; });
            QString phrase = Three(id) + QStringLiteral(" - ") + Text(row, "PhraseDesc");
            // The offset byte is signed: 0 stays "0", 5 gives "+5" and 251 gives 251 - 256 = "-5".
            // The plus sign has to be added by hand.
            const QString off = offset == 0     ? QStringLiteral("0")
                                : offset <= 127 ? QLatin1Char('+') + Digits(offset)
                                                : Digits(offset - 256);
            w.text(phrase).col(27).text(off).endLine();
        }
    }
    w.sectionEnd();
}

} // namespace

// ---- Message signs ---------------------------------------------------------------

void PrintOstrel(ReportRun& r)
{
    // Writes the server address, the tone messages and the text messages as three blocks on one
    // page. It is not in the FeatureWriters list and depends on its own selection.
    if (!r.sel.ostrel.on())
        return;
    ReportWriter& w = r.w;
    {
        // Each block has its own Where, so an error is reported under the name of that part and
        // not under PrintOstrel.
        const Where where{kModule, "PrintServerIP"};
        QVariant ip;
        Attempt(where, [&] { ip = FirstRow(QStringLiteral("SELECT ServerIP FROM Ostrel ORDER BY rowid")).value(0); });
        r.PrintHeader();
        w.text(QStringLiteral("Ostrel Server IP Address:  ")).field(ip).endLine();
        w.emptyLines(2);
    }
    {
        const Where where{kModule, "PrintToneMsgs"};
        std::vector<QSqlRecord> rows;
        // The rows carry no names, so the order by ToneNum has to match the order of kTones below.
        Attempt(where, [&] { rows = Rows(QStringLiteral("SELECT * FROM TONEMESSAGES ORDER BY ToneNum")); });
        w.text(QStringLiteral("Ostrel Tone Messages")).endLine();
        w.emptyLine();
        w.text(QStringLiteral("Tone")).col(24).text(QStringLiteral("Msg")).endLine();
        w.text(QString(26, QLatin1Char('-'))).endLine();
        static const char* const kTones[] = {"Tornado", "Fire Alarm", "Emergency Time Tone", "All Clear Tone",
                                             "Stop Emergency Tones"};
        for (int i = 0; i < 5; ++i)
            Attempt(where, [&] {
                if (std::size_t(i) >= rows.size())
                    throw std::runtime_error("No current record");
                // The number is read before anything is written, so a missing row or a Null drops
                // the whole line and leaves no half line behind.
                const int msg = Int(rows[std::size_t(i)], "MsgNum");
                w.text(QLatin1String(kTones[i])).col(24).text(Digits(msg)).endLine();
            });
        w.emptyLines(2);
    }
    {
        const Where where{kModule, "PrintMessages"};
        std::vector<QSqlRecord> rows;
        Attempt(where, [&] {
            rows = Rows(QStringLiteral("SELECT MsgNum, MsgText FROM TEXTMESSAGES WHERE MsgText IS NOT NULL ORDER BY "
                                       "MsgNum"));
        });
        // Headings appear only when there is a message. The section end below is outside this
        // test, because the page was opened by the first block.
        if (!rows.empty()) {
            w.text(QStringLiteral("Ostrel Messages")).endLine();
            w.emptyLine();
            w.text(QStringLiteral("Number")).col(10).text(QStringLiteral("Message")).endLine();
            w.text(QString(39, QLatin1Char('-'))).endLine();
            for (const QSqlRecord& row : rows)
                w.col(3).text(Digits(row.value(0).toInt())).col(10).text(Text(row, "MsgText")).endLine();
        }
        w.sectionEnd();
    }
}

namespace
{

/// A line end, the next print zone, a line end and the end of the line:
/// an empty line, a line of 14 blanks and an empty line after a finished line.
void ClosingLines(ReportWriter& w)
{
    // PrintTimeServer, PrintDaySave and PrintDayNight finish with these lines in place of a
    // section end, as another section follows on the same page.
    w.crlf().zone().crlf();
    w.endLine();
}

/// A byte in two's complement as a signed text: "+5", "0", "-5".
QString SignedByte(int b)
{
    // Expects 0 to 255; the offset reader in PrintTimeServer replaces other values by 0 first.
    // Here 251 gives 251 - 256 = -5, and 128 gives -128.
    const int v = b <= 127 ? b : b - 256;
    return v > 0 ? QLatin1Char('+') + Digits(v) : Digits(v);
}

/// The date-list writer: "Jan 01" and three blanks, seven to a line.
struct DateList {
    // The writer is borrowed and must outlive the list. add() does not finish the last line, so
    // the user has to end it after the last date.
    ReportWriter& w;
    // The number of dates on the current line, from 0 to 7.
    int count = 0;
    void add(int dateNum)
    {
        std::int16_t month = 0, day = 0;
        GetDateFromNum(std::int16_t(dateNum), month, day);
        // A month or day of 0 marks a number that is no date. It is skipped without being counted,
        // so the line stays full.
        if (month == 0 || day == 0)
            return;
        // The line is broken before the eighth date and not after the seventh, so a list of
        // exactly seven does not end in an extra empty line.
        if (count == 7) {
            w.endLine();
            count = 0;
        }
        w.text(GetMonthName(month, true) + QLatin1Char(' ') + Two(day) + QStringLiteral("   "));
        ++count;
    }
};

// ---- Time services ------------------------------------------------------------

void PrintTimeServer(ReportRun& r)
{
    const Where where{kModule, "PrintTimeServer"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    // Nothing is written on systems without a time server, and PrintDaySave then continues the
    // page directly.
    if (!SysTimeServerAllowed(c.sysType, c.version))
        return;
    const int kind = SysTimeServerType(c.sysType, c.version);
    w.text(QStringLiteral("Internet Time Server")).endLine();
    w.emptyLine();
    QSqlRecord row;
    // If this fails the record stays empty and the lines below show their defaults: updates
    // disabled, no addresses, no ports and offsets of 0.
    Attempt(where, [&] { row = FirstRow(QStringLiteral("SELECT * FROM TIMESERVER ORDER BY rowid")); });
    bool autoOn = false;
    // Only the value 1 switches the updates on. A Null or another number shows "Disabled".
    Attempt(where, [&] { autoOn = Int(row, "AutoCorrect") == 1; });
    QString autoTime;
    w.text(QStringLiteral("Automatic Time Updates")).col(29);
    if (autoOn) {
        w.text(QStringLiteral(": Enabled"));
        // Hour and minute are joined in one statement, so a Null in either leaves the time blank
        // and never half filled.
        Attempt(where, [&] { autoTime = Two(Int(row, "AutoHour")) + QLatin1Char(':') + Two(Int(row, "AutoMin")); });
    } else {
        w.text(QStringLiteral(": Disabled"));
    }
    w.endLine();
    w.text(QStringLiteral("Auto Update Time")).col(29).text(QStringLiteral(": ") + autoTime).endLine();
    auto server = [&](const char* ipLabel, const char* ipField, const char* portLabel, const char* portField) {
        w.text(QLatin1String(ipLabel)).col(29).text(QStringLiteral(": "));
        const QString ip = Text(row, ipField);
        if (ip != QStringLiteral("0.0.0.0"))
            w.text(ip);
        w.endLine();
        // Type 3 gets no port line. For the others the port is read before writing, so a Null
        // leaves out the line and not just the number.
        if (kind != 3)
            Attempt(where, [&] {
                const QString port = Digits(Int(row, portField));
                w.text(QLatin1String(portLabel)).col(29).text(QStringLiteral(": ") + port).endLine();
            });
    };
    server("Primary Server IP Address", "ServerIP1", "Primary Server Port", "ServerPort1");
    server("Alternate Server IP Address", "ServerIP2", "Alternate Server Port", "ServerPort2");
    // The offsets are stored as a byte in two's complement: 5 prints "+5" and 251 prints "-5". A
    // Null or a value outside 0 to 255 counts as 0.
    auto offset = [&](const char* label, const char* field) {
        int b = 0;
        Attempt(where, [&] {
            const int v = Int(row, field);
            if (v >= 0 && v <= 255)
                b = v;
        });
        w.text(QLatin1String(label)).col(29).text(QStringLiteral(": ") + SignedByte(b)).endLine();
    };
    offset("Hours Offset From UTC", "OffsetHour");
    offset("Additional Minutes Offset", "OffsetMin");
    ClosingLines(w);
}

// Decides which source governs the clock change and prints one state line, or a table of the two
// dates. The time server setting is tested first; only after that are the fields of MISC used.
// Both ways out finish with ClosingLines, since PrintHolidays goes on with the page.
void PrintDaySave(ReportRun& r)
{
    const Where where{kModule, "PrintDaySave"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    w.text(QStringLiteral("Daylight Saving Time")).endLine();
    w.emptyLine();
    const int kind = SysTimeServerType(c.sysType, c.version);
    // These stay 0 and false unless the time server is of type 2, so other systems go straight to
    // the settings in MISC.
    int serverFlag = 0;
    bool autoServer = false;
    if (SysTimeServerAllowed(c.sysType, c.version) && kind == 2) {
        Attempt(where, [&] { autoServer = AutoCorrectTimeServer(); });
        Attempt(where, [&] {
            serverFlag =
                Int(FirstRow(QStringLiteral("SELECT DSTCorrect FROM TIMESERVER ORDER BY rowid")), "DSTCorrect");
        });
    }
    const QString state = QStringLiteral("Automatic DST Correction: ");
    // The time server handles the change itself here, so MISC is not read. An active BCD input
    // overrides it and is shown as disabled.
    if (serverFlag == 1) {
        bool bcdIn = false;
        Attempt(where, [&] { bcdIn = BCDInActive(std::int16_t(c.sysType)); });
        w.text(state + (bcdIn ? QStringLiteral("Disabled") : QStringLiteral("Enabled Using Internet Time Server")))
            .endLine();
        ClosingLines(w);
        return;
    }
    QSqlRecord misc;
    Attempt(where, [&] { misc = FirstRow(QStringLiteral("SELECT * FROM MISC ORDER BY rowid")); });
    // These two fields have a double use. Month 0 means off, and month 255 means a built-in rule
    // that the day field selects; otherwise they are the month and day when spring time starts.
    int month = 0, rule = 0;
    Attempt(where, [&] { month = Int(misc, "DSTSPMonth"); });
    Attempt(where, [&] { rule = Int(misc, "DSTSPDay"); });
    if (month == 0) {
        w.text(state + QStringLiteral("Disabled")).endLine();
    } else if (SysAllowsCPUBasedDST(c.sysType, c.version) && month == 255) {
        // Stays "Unknown" when the time server corrects the clock, when the rule is neither 0 nor
        // 1, or when the system does not offer that rule.
        QString method = QStringLiteral("Unknown");
        if (!autoServer) {
            if (rule == 0 && SysAllowsDST1987(c.sysType, c.version))
                method = QStringLiteral("1987 Based");
            else if (rule == 1 && SysAllowsDST2007(c.sysType, c.version))
                method = QStringLiteral("2007 Based");
        }
        w.text(state + QStringLiteral("Enabled Using ") + method + QStringLiteral(" Method")).endLine();
    } else if (autoServer) {
        // With automatic server correction on, the stored dates are not shown, as the server flag
        // was not 1 and they may not be what governs the change.
        w.text(state + QStringLiteral("Enabled Using Unknown Method")).endLine();
    } else {
        // Entries 0 to 2 are month, day and hour for spring, and 3 to 5 the same for fall. The
        // index lists below depend on this layout.
        int v[6] = {0, 0, 0, 0, 0, 0};
        static const char* const kFields[] = {"DSTSPMonth", "DSTSPDay", "DSTSPHour",
                                              "DSTFMonth",  "DSTFDay",  "DSTFHour"};
        for (int i = 0; i < 6; ++i)
            Attempt(where, [&] { v[i] = Int(misc, kFields[i]); });
        // Values too large for a date are replaced before printing. A month of 255 on a system
        // without built-in rules arrives here and prints as 01.
        for (int i : {0, 3})
            if (v[i] > 12)
                v[i] = 1;
        for (int i : {1, 4})
            if (v[i] > 31)
                v[i] = 1;
        // Hours run from 0 to 23, so 24 and above become 0, while months and days fall back to 1.
        for (int i : {2, 5})
            if (v[i] > 23)
                v[i] = 0;
        w.text(QStringLiteral("Season  Date   Hour")).endLine();
        w.text(QString(19, QLatin1Char('-'))).endLine();
        // A change on 1 April at 2 o'clock prints as "Spring  04/01  02".
        w.text(QStringLiteral("Spring  ") + Two(v[0]) + QLatin1Char('/') + Two(v[1]) + QStringLiteral("  ") + Two(v[2]))
            .endLine();
        w.text(QStringLiteral("Fall    ") + Two(v[3]) + QLatin1Char('/') + Two(v[4]) + QStringLiteral("  ") + Two(v[5]))
            .endLine();
    }
    ClosingLines(w);
}

// Closes the page that PrintAdmin opened and PrintDayNight continued. That is why the section end
// is also written when the system does not dial a time clock and nothing else is printed.
void PrintTimeClock(ReportRun& r)
{
    const Where where{kModule, "PrintTimeClock"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    if (SysTimeServerType(c.sysType, c.version) != 1) {
        w.sectionEnd();
        return;
    }
    QSqlRecord row;
    Attempt(where, [&] { row = FirstRow(QStringLiteral("SELECT * FROM TIMECLOCKDIALING ORDER BY rowid")); });
    const QString n = Text(row, "Number");
    // Splits the digits into groups of 1, 3, 3 and 4: "12345678901" becomes "1-234-567-8901". A
    // shorter number keeps all three hyphens with empty groups, as mid() past the end gives an
    // empty text.
    const QString number =
        n.mid(0, 1) + QLatin1Char('-') + n.mid(1, 3) + QLatin1Char('-') + n.mid(4, 3) + QLatin1Char('-') + n.mid(7, 4);
    QString time, attempts, dst, offset, days;
    Attempt(where, [&] { time = Two(Int(row, "TimeHr")) + QLatin1Char(':') + Two(Int(row, "TimeMin")); });
    Attempt(where, [&] { attempts = Digits(Int(row, "Attempts")); });
    Attempt(where, [&] {
        // One byte holds the daylight saving flag in bit 6, the sign in bit 7 and the hours in the
        // low four bits. This is sign and magnitude, not two's complement: 197 (0xC5) gives "Yes"
        // and -5.
        const int f = Int(row, "Format") & 255;
        dst = (f & 0x40) ? QStringLiteral("Yes") : QStringLiteral("No");
        offset = Digits((f & 0x80) ? -(f & 0x0F) : (f & 0x0F));
    });
    Attempt(where, [&] {
        // Bits 1 to 7 are the days 1 to 7, and bit 0 is shown last as day 8. A mask of 67 has bits
        // 0, 1 and 6 set and prints "1 - - - - 6 - 8".
        const int d = Int(row, "DayMask") & 255;
        for (int i = 1; i <= 7; ++i)
            days += (d & (1 << i)) ? Digits(i) + QLatin1Char(' ') : QStringLiteral("- ");
        days += (d & 1) ? QStringLiteral("8") : QStringLiteral("-");
    });
    w.text(QStringLiteral("Time Clock Synchronization")).endLine();
    w.emptyLine();
    w.text(QStringLiteral("Trunk Access Code   : ") + Text(row, "TrunkAccess")).endLine();
    w.text(QStringLiteral("Number to be Dialed : ") + number).endLine();
    w.text(QStringLiteral("Time to Dial        : ") + time).endLine();
    w.text(QStringLiteral("Number of Attempts  : ") + attempts).endLine();
    w.text(QStringLiteral("Use DST             : ") + dst).endLine();
    w.text(QStringLiteral("Offset from UTC     : ") + offset).endLine();
    w.text(QStringLiteral("Days to Call        : ") + days).endLine();
    w.sectionEnd();
}

// ---- Calendar ---------------------------------------------------------------------

void PrintHolidays(ReportRun& r)
{
    const Where where{kModule, "PrintHolidays"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    // Systems with extended schedules keep holidays as marked dates in SCHEDULEDATES, the others
    // in a table of their own. The two forms are printed differently, and both must end the page
    // that PrintInitTones opened.
    if (SysHasExtScheds(c.sysType, c.version)) {
        std::vector<QSqlRecord> rows;
        Attempt(where, [&] {
            rows = Rows(QStringLiteral("SELECT DateNum FROM SCHEDULEDATES WHERE IsHoliday <> 0 ORDER BY DateNum"));
        });
        if (!rows.empty()) {
            w.text(QStringLiteral("Holidays")).endLine();
            w.text(QString(8, QLatin1Char('-'))).endLine();
            w.emptyLine();
            DateList list{w};
            for (const QSqlRecord& row : rows)
                Attempt(where, [&] { list.add(Int(row, "DateNum")); });
            // DateList leaves its last line open, so it has to be finished before the section end.
            w.endLine();
        }
        // Written even without a holiday, because the sections before this one on the page rely on
        // it.
        w.sectionEnd();
        return;
    }
    std::vector<QSqlRecord> rows;
    Attempt(where, [&] {
        // Entries with month 0 are unused. Leaving them out moves the used ones up to the first
        // numbers of the form.
        rows = Rows(QStringLiteral("SELECT HMonth, HDay FROM HOLIDAYLIST WHERE HMonth <> 0 ORDER BY HMonth, HDay"));
    });
    w.text(QStringLiteral("Assign Holidays")).endLine();
    w.emptyLine();
    w.text(QStringLiteral("Holiday   Date")).endLine();
    w.text(QString(14, QLatin1Char('-'))).endLine();
    // The form has 15 numbered lines whatever the table holds. Numbers without a row show an empty
    // date, and rows after the fifteenth are not printed.
    for (int i = 1; i <= 15; ++i) {
        QString date = QStringLiteral("  /  ");
        if (std::size_t(i - 1) < rows.size()) {
            int month = 0, day = 0;
            // Month and day are read separately, so a Null in one shows as 00 beside the valid
            // other.
            Attempt(where, [&] { month = Int(rows[std::size_t(i - 1)], "HMonth"); });
            Attempt(where, [&] { day = Int(rows[std::size_t(i - 1)], "HDay"); });
            date = Two(month) + QLatin1Char('/') + Two(day);
        }
        w.blanks(2).text(Digits(i)).col(10).text(date).endLine();
    }
    w.sectionEnd();
}

// Writes the schedules that run on the dates of one group, below the date list of
// PrintScheduleDates. Two bytes hold one bit for each schedule from 1 to 16.
void PrintSchedGroup(ReportRun& r, int group)
{
    const Where where{kModule, "PrintSchedGroup"};
    ReportWriter& w = r.w;
    int byte1 = 0, byte2 = 0;
    // A group of 0 or less has no row to look up. Like a group without a row, it keeps both bytes
    // 0 and shows only dashes.
    if (group > 0)
        Attempt(where, [&] {
            QSqlQuery q =
                ConfigDb().exec(QStringLiteral("SELECT Byte1, Byte2 FROM SCHEDULEGROUPS WHERE GroupNum=?"), {group});
            if (q.next()) {
                byte1 = q.value(0).toInt() & 255;
                byte2 = q.value(1).toInt() & 255;
            }
        });
    // The first line break finishes the date line that DateList left open, and the second gives an
    // empty line.
    w.crlf().crlf().text(QStringLiteral("Schedules : "));
    const int count = SysNumSchedules(r.ctx.sysType, r.ctx.version);
    for (int s = 1; s <= count; ++s) {
        // Schedule 11 has mask 1 << (10 % 8) = 4 and is looked up in the second byte. Numbers
        // above 16 have no bit and show dashes.
        const int mask = 1 << ((s - 1) % 8);
        const bool runs = (s <= 8 && (byte1 & mask)) || (s >= 9 && s <= 16 && (byte2 & mask));
        // Running and idle schedules both take three characters, so the entries line up from group
        // to group.
        w.text(runs ? Two(s) + QLatin1Char(' ') : QStringLiteral("-- "));
    }
    w.endLine();
    w.text(QString(60, QLatin1Char('-'))).endLine();
}

// Prints each date group once, with its dates and its schedules. The outer rows are ordered by
// date, so the groups appear in the order of their earliest date and not of their numbers.
void PrintScheduleDates(ReportRun& r)
{
    const Where where{kModule, "PrintScheduleDates"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    if (!SysHasExtScheds(c.sysType, c.version))
        return;
    std::vector<QSqlRecord> rows;
    Attempt(where, [&] {
        rows = Rows(QStringLiteral(
            "SELECT DateNum, GroupNum FROM SCHEDULEDATES WHERE IsHoliday = 0 AND GroupNum > 0 ORDER BY DateNum"));
    });
    // Tested before the header, so that no page is started when no date has a group.
    if (rows.empty())
        return;
    r.PrintHeader();
    if (SysHasSchedGrouping(c.sysType, c.version)) {
        w.text(QStringLiteral("Schedule Date Groups and Assignments")).endLine();
        w.text(QString(36, QLatin1Char('-'))).endLine();
    } else {
        w.text(QStringLiteral("Schedule Dates and Assignments")).endLine();
        w.text(QString(30, QLatin1Char('-'))).endLine();
    }
    // Indexed by group number from 1 to 366; entry 0 is not used.
    std::vector<bool> printed(367, false);
    bool first = true;
    for (const QSqlRecord& row : rows)
        Attempt(where, [&] {
            const int g = Int(row, "GroupNum");
            // The range is tested before printed is read, so a number outside it cannot index past
            // the vector. Later dates of a group already printed stop here as well.
            if (g < 1 || g > 366 || printed[std::size_t(g)])
                return;
            // Fetches the full list of dates for this group, since the outer row stands for only
            // one of them.
            const auto dates = Rows(
                QStringLiteral("SELECT DateNum FROM SCHEDULEDATES WHERE IsHoliday = 0 AND GroupNum=? ORDER BY DateNum"),
                {g});
            if (dates.empty())
                return;
            // The first group is set off by one empty line from the heading, later ones by a wider
            // gap from the group before.
            if (first) {
                w.emptyLine();
                first = false;
            } else {
                w.crlf().crlf();
                w.endLine();
            }
            w.text(QString(60, QLatin1Char('-'))).endLine();
            // Marked before the dates are written, so a failure further on does not print the same
            // group again at its next date. A failed query above leaves it unmarked, and the next
            // date tries again.
            printed[std::size_t(g)] = true;
            DateList list{w};
            for (const QSqlRecord& d : dates)
                Attempt(where, [&] { list.add(Int(d, "DateNum")); });
            PrintSchedGroup(r, g);
        });
    w.sectionEnd();
    r.PrintHeader();
}

// Prints a table with one line for day and one for night, under eight headings. It continues the
// page of PrintAdmin and leaves the end to PrintTimeClock.
void PrintDayNight(ReportRun& r)
{
    const Where where{kModule, "PrintDayNight"};
    ReportWriter& w = r.w;
    // Gives the column and heading for each day. The same columns place the times below, and the
    // order must match kDesc, which holds the texts used to find the rows.
    static const std::pair<int, const char*> kColumns[] = {{8, "Sunday"},     {16, "Monday"},   {24, "Tuesday"},
                                                           {33, "Wednesday"}, {44, "Thursday"}, {54, "Friday"},
                                                           {62, "Saturday"},  {72, "Holiday"}};
    static const char* const kDesc[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Holiday"};
    w.text(QStringLiteral("Day / Night Timing")).endLine();
    w.emptyLine();
    for (const auto& [column, heading] : kColumns)
        w.col(column).text(QLatin1String(heading));
    w.endLine();
    w.col(8).text(QString(71, QLatin1Char('-'))).endLine();
    QString time; // a cell that cannot be read shows the cell before it
    for (const bool day : {true, false}) {
        w.text(day ? QStringLiteral("Day") : QStringLiteral("Night"));
        for (int i = 0; i < 8; ++i) {
            Attempt(where, [&] {
                const QSqlRecord row =
                    FirstRow(day ? QStringLiteral("SELECT Hour, Minute FROM DAYNIGHTTIMES WHERE Day <> 0 AND Desc = ?")
                                 : QStringLiteral("SELECT Hour, Minute FROM DAYNIGHTTIMES WHERE Day = 0 AND Desc = ?"),
                             {QLatin1String(kDesc[i])});
                // Assigned only after both numbers have been read, so a cell does not mix an old
                // hour with a new minute. Declared outside both loops, the text also carries over
                // from the day line into the night line.
                time = Two(Int(row, "Hour")) + QLatin1Char(':') + Two(Int(row, "Minute"));
            });
            w.col(kColumns[i].first).text(time);
        }
        w.endLine();
    }
    ClosingLines(w);
}

} // namespace

namespace
{

/// A run time in seconds as hh:mm:ss.
QString RunTime(int s)
{
    QString text;
    // Each step takes off the larger unit: 3725 gives "01:", leaves 125, which gives "02:", leaves
    // 5, and the result is "01:02:05". Hours are not limited to a day, so 90000 gives "25:00:00".
    if (s >= 3600) {
        text = Two(s / 3600) + QLatin1Char(':');
        s %= 3600;
    } else {
        text = QStringLiteral("00:");
    }
    if (s >= 60) {
        text += Two(s / 60) + QLatin1Char(':');
        s %= 60;
    } else {
        text += QStringLiteral("00:");
    }
    return text + Two(s);
}

// Prints a status line for each relay and then the details of its mode. A mode that the system
// does not support is first turned into 0, and both the text and the details follow from the
// result.
void PrintRelays(ReportRun& r)
{
    const Where where{kModule, "PrintRelays"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    const bool names = SysHasRelayCommands(c.sysType, c.version);
    const int schedules = SysNumSchedules(c.sysType, c.version);
    const int groups = SysNumAudioGroups(c.sysType);
    const int relays = SysNumRelays(c.sysType);
    const int admins = SysNumAdminsUsed(c.sysType);
    std::vector<QSqlRecord> rows;
    Attempt(where,
            [&] { rows = Rows(QStringLiteral("SELECT * FROM RELAYS WHERE RelayNo <= ? ORDER BY RelayNo"), {relays}); });
    // The header and title are written even when no relay was read. The section has a page of its
    // own and also ends it.
    r.PrintHeader();
    w.text(QStringLiteral("Relay Status")).endLine();
    w.emptyLine();
    for (const QSqlRecord& row : rows) {
        int number = 0, mode = 0;
        QString msg = QStringLiteral("0"), name;
        // Used in the heading and again as the key for FOLLOWGROUPS in mode 12.
        Attempt(where, [&] { number = std::int16_t(Int(row, "RelayNo")); });
        Attempt(where, [&] { mode = Int(row, "State"); });
        Attempt(where, [&] { msg = Digits(Int(row, "MsgNum")); });
        if (names)
            name = Text(row, "RelayName");
        const QString suffix = name.isEmpty() ? QString() : QStringLiteral(" : ") + name;
        // Starts as true, so a check that throws leaves the stored mode as it is.
        bool kept = true;
        Attempt(where, [&] {
            switch (mode) {
            case 0:
            case 1:
            case 2:
            case 5:
                break;
            case 3:
                kept = SysHasTimeGroups(c.sysType, c.version);
                break;
            case 4:
                kept = SysHasSecurity(c.sysType);
                break;
            case 6:
                kept = ADAStnsAllowed();
                break;
            case 7:
                kept = WiringRelayAllowed();
                break;
            case 10:
                kept = SysHasClockRelay(c.sysType);
                break;
            case 11:
                kept = c.enhancedSys;
                break;
            case 12:
                kept = SysHasFollowGroups(c.sysType, c.version);
                break;
            // Numbers without a case, such as 8 and 9, are not kept and show as manual control.
            default:
                kept = false;
            }
        });
        // Has to come before both switches below, or an unsupported mode would still print its
        // name or its details.
        if (!kept)
            mode = 0;
        QString literal;
        switch (mode) {
        case 0:
            literal = QStringLiteral(" - Manual Control");
            break;
        case 1:
            literal = QStringLiteral(" - Cycling");
            break;
        case 2:
            literal = QStringLiteral(" - Follow Time Schedule");
            break;
        case 3:
            literal = QStringLiteral(" - Follow Time Group");
            break;
        case 4:
            literal = QStringLiteral(" - Security");
            break;
        case 5:
            // The wording depends on whether the system uses more than one admin.
            literal = admins >= 2 ? QStringLiteral(" - Emergency") : QStringLiteral(" - Emergency Overhead Page");
            break;
        case 6:
            literal = QStringLiteral(" - ADA Relay");
            break;
        case 7:
            literal = QStringLiteral(" - Wiring Fault Detection");
            break;
        case 10:
            literal = QStringLiteral(" - Clock Control");
            break;
        case 11:
            literal = QStringLiteral(" - Card Fault Detection");
            break;
        case 12:
            literal = QStringLiteral(" - Follow Audio Groups");
            break;
        default:
            break;
        }
        w.text(QStringLiteral("Relay ") + Digits(number) + QStringLiteral("  : ") + Digits(mode) + literal + suffix)
            .endLine();
        w.emptyLine();
        // The message line does not depend on the mode and appears only when the signs are in use.
        // A message number that cannot be read shows as 0.
        if (c.ostrelInUse) {
            w.col(12).text(QStringLiteral("Message : ") + msg).endLine();
            w.emptyLine();
        }
        switch (mode) {
        case 1: {
            // The three fields are joined in one statement, so a Null in one leaves the whole time
            // blank.
            auto clock = [&](const char* h, const char* m, const char* s) {
                QString t;
                Attempt(where, [&] {
                    t = Two(Int(row, h)) + QLatin1Char(':') + Two(Int(row, m)) + QLatin1Char(':') + Two(Int(row, s));
                });
                return t;
            };
            QString onRun, offRun, days;
            Attempt(where, [&] { onRun = RunTime(Int(row, "OnSeconds")); });
            Attempt(where, [&] { offRun = RunTime(Int(row, "OffSeconds")); });
            Attempt(where, [&] {
                // Bit 0 is the holiday and bits 1 to 7 are Sunday to Saturday, so the order
                // differs from the schedule table. A value of 124 has bits 2 to 6 set and prints
                // "- - Mon Tue Wed Thu Fri -".
                static const char* const kDays[] = {"Hol ", "Sun ", "Mon ", "Tue ", "Wed ", "Thu ", "Fri ", "Sat "};
                const int d = Int(row, "SchedDays") & 255;
                for (int bit = 0; bit < 8; ++bit)
                    days += (d & (1 << bit)) ? QLatin1String(kDays[bit]) : QStringLiteral("- ");
                days = days.trimmed();
            });
            w.col(12)
                .text(QStringLiteral("Time On      : ") + clock("SchedOnTimeHr", "SchedOnTimeMin", "SchedOnTimeSec"))
                .endLine();
            w.col(12)
                .text(QStringLiteral("Time Off     : ") + clock("SchedOffTimeHr", "SchedOffTimeMin", "SchedOffTimeSec"))
                .endLine();
            w.col(12).text(QStringLiteral("Duration On  : ") + onRun).endLine();
            w.col(12).text(QStringLiteral("Duration Off : ") + offRun).endLine();
            w.col(12).text(QStringLiteral("Days         : ") + days).endLine();
            w.emptyLine();
            break;
        }
        case 2:
            Attempt(where, [&] {
                for (int k = 0; k < schedules && k < 16; ++k) {
                    // In this mode SchedDays is not a day mask but the second schedule byte.
                    // GroupVal holds schedules 1 to 8 and SchedDays 9 to 16.
                    const int byte = (k < 8 ? Int(row, "GroupVal") : Int(row, "SchedDays")) & 255;
                    // The byte has to hold exactly one bit. With GroupVal 0 and SchedDays 4 the
                    // match comes at k = 10 and prints schedule 11. No bit or several bits print
                    // no line.
                    if (byte == (1 << (k % 8))) {
                        w.col(12).text(QStringLiteral("Time Schedule : ") + Digits(k + 1)).endLine();
                        w.emptyLine();
                        break;
                    }
                }
            });
            break;
        case 3:
            Attempt(where, [&] {
                // The time group is stored as a single bit too: 8 is 1 << 3 and prints group 4.
                // Other values print nothing.
                const int byte = Int(row, "GroupVal");
                for (int k = 0; k < 8; ++k)
                    if (byte == (1 << k)) {
                        w.col(12).text(QStringLiteral("Time Group : ") + Digits(k + 1)).endLine();
                        w.emptyLine();
                        break;
                    }
            });
            break;
        case 10: {
            static const char* const kClocks[] = {"Clock Type 1",           "Clock Type 1 generator", "Clock Type 2",
                                                  "Clock Type 2 generator", "Clock Type 23",          "Clock Type 24",
                                                  "Clock Type 4 K1",        "Clock Type 4 K2"};
            QString clock;
            Attempt(where, [&] {
                // Here GroupVal is a plain index into the clock names. Outside 0 to 7 the line
                // appears without a name.
                const int v = Int(row, "GroupVal");
                if (v >= 0 && v <= 7)
                    clock = QLatin1String(kClocks[v]);
            });
            w.col(12).text(QStringLiteral("Clock Type : ") + clock).endLine();
            w.emptyLine();
            break;
        }
        case 12: {
            w.col(12)
                .text(QStringLiteral("Group"))
                .col(23)
                .text(QStringLiteral("Event"))
                .col(31)
                .text(QStringLiteral("Normal"))
                .col(40)
                .text(QStringLiteral("Emerg"))
                .endLine();
            w.col(12).text(QString(33, QLatin1Char('-'))).endLine();
            w.emptyLine();
            // Counts the table lines across the rows below, starting with 0 for All Call. It
            // continues after the loop to fill the rest of the table.
            int group = 0;
            auto mark = [](bool set) { return set ? QStringLiteral("X") : QStringLiteral("-"); };
            // Bit 0 stands for events, bit 1 for normal and bit 2 for emergency announcements. All
            // Call has no event setting and shows a dash there whatever bit 0 holds.
            auto tableRow = [&](int g, int bits) {
                w.col(12).text(g == 0 ? QStringLiteral("All Call") : Digits(g));
                w.col(25).text(g == 0 ? QStringLiteral("-") : mark(bits & 1));
                w.col(33).text(mark(bits & 2)).col(41).text(mark(bits & 4)).endLine();
            };
            std::vector<QSqlRecord> follow;
            Attempt(where, [&] {
                follow = Rows(QStringLiteral("SELECT * FROM FOLLOWGROUPS WHERE RelayNo=? ORDER BY ByteNum"), {number});
            });
            for (const QSqlRecord& f : follow) {
                // Further rows belong to groups that this system does not have.
                if (group > groups)
                    break;
                int byteNum = 0, value = 0;
                Attempt(where, [&] {
                    byteNum = Int(f, "ByteNum");
                    value = Int(f, "ByteVal") & 255;
                });
                // Byte 1 holds All Call alone in its low half, and the bytes after it hold two
                // groups each. Byte 2 is therefore groups 1 and 2, and byte 3 is groups 3 and 4.
                // The numbering counts the rows as they come, so it relies on their order.
                const int count = byteNum == 1 ? 1 : 2;
                for (int i = 0; i < count; ++i) {
                    // The low half belongs to the first group. Byte 2 with the value 82 (0x52)
                    // gives 2, normal for group 1, and 5, event and emergency for group 2.
                    const int bits = i == 0 ? (value & 15) : (ShiftRight(value, 4) & 15);
                    if (group <= groups)
                        tableRow(group, bits);
                    ++group;
                }
            }
            // Groups without a stored row still get a line, with nothing marked.
            for (; group <= groups; ++group)
                tableRow(group, 0);
            w.emptyLine();
            break;
        }
        default:
            break;
        }
    }
    w.sectionEnd();
}

} // namespace

namespace
{

/// Tenths as a decimal text with the locale's separator: 14 gives "1.4", 20 gives "2".
QString Tenths(const QLocale& locale, int tenths)
{
    const QString whole = Digits(tenths / 10);
    // Whole numbers get no decimals here; ToneTime adds them again where columns have to line up.
    return tenths % 10 == 0 ? whole : whole + locale.decimalPoint() + Digits(std::abs(tenths % 10));
}

// Collects the values as texts first and writes them afterwards, so the output below contains no
// database access. Each read keeps its own default when it fails. The page stays open for
// PrintSystemInfo, which ends it.
void PrintSystemFeatures(ReportRun& r)
{
    const Where where{kModule, "PrintSystemFeatures"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    // Limits both the marks and the number of lines under the auxiliary sources.
    const int aux = SysNumAuxUsed(c.sysType);
    bool phones = false, speaker = false, music = false;
    Attempt(where, [&] {
        phones = PhonesExist(c.slotLetters);
        speaker = PhoneSpeakerExist(c.slotLetters);
    });
    // Without modules the clock output is a system feature and is shown here; otherwise
    // PrintModules lists the clock settings.
    const bool digitalClock = c.numModules == 0;
    const bool util = SysHasAdminUtilCmds(c.sysType, c.version);
    Attempt(where, [&] { music = MusicGroupsAvailable(std::int16_t(c.sysType), c.version); });

    QString hook, password, initDelay, interDelay, ringThrough, offhook, firstDigit, normAll, emergAll, xpoint;
    QString wait, busy, ringXfer, busyTimeout, ringback, clock, timing;
    std::array<QString, 3> mark, name;
    QSqlRecord misc;
    Attempt(where, [&] { misc = FirstRow(QStringLiteral("SELECT * FROM MISC ORDER BY rowid")); });
    // A stored 0 means enabled. If the value cannot be read the text stays empty, and the next
    // statement makes it "Disabled".
    Attempt(where,
            [&] { hook = Int(misc, "AdminHookswitch") == 0 ? QStringLiteral("Enabled") : QStringLiteral("Disabled"); });
    if (hook.isEmpty())
        hook = QStringLiteral("Disabled");
    password = Text(misc, "FeaturePassword");
    Attempt(where, [&] {
        // The field counts in steps of 0.2 seconds, so doubling it gives tenths: 7 becomes 14 and
        // prints "1.4 sec".
        initDelay =
            Tenths(w.locale(), int(std::lround(Real(misc, "VoiceAnnounceInitDelay") * 2))) + QStringLiteral(" sec");
    });
    Attempt(where, [&] {
        static const char* const kDelays[] = {"0 ms", "40 ms", "80 ms", "120 ms", "200 ms", "400 ms", "800 ms"};
        // The field is an index into the delays. A value outside 0 to 6 leaves the text blank.
        const int v = Int(misc, "VoiceAnnounceInterDelay");
        if (v >= 0 && v <= 6)
            interDelay = QLatin1String(kDelays[v]);
    });
    ringThrough = QStringLiteral("No");
    Attempt(where, [&] { ringThrough = Flag(misc, "SLRingThrough") ? QStringLiteral("Yes") : QStringLiteral("No"); });
    offhook = QStringLiteral("---");
    // "---" says that the system has no phones. With phones the text is cleared first, so a failed
    // read shows blank and is not taken for missing hardware.
    if (phones) {
        offhook.clear();
        Attempt(where, [&] { offhook = Digits(Int(misc, "OffhookTimeout")) + QStringLiteral(" sec"); });
    }
    firstDigit = QStringLiteral("---");
    if (speaker) {
        firstDigit = QStringLiteral("Ring Phone");
        Attempt(where, [&] {
            firstDigit = Flag(misc, "FirstDigitStar") ? QStringLiteral("Handsfree") : QStringLiteral("Ring Phone");
        });
    }
    if (util) {
        auto allowed = [&](const char* field) {
            const QVariant v = misc.value(QLatin1String(field));
            return AsBool(v) ? QStringLiteral("Enabled") : QStringLiteral("Disabled");
        };
        normAll = allowed("AllowNormAllCall");
        emergAll = allowed("AllowEmergAllCall");
        xpoint = allowed("AllowCrossPointReset");
    }
    Attempt(where, [&] {
        const QSqlRecord row = FirstRow(QStringLiteral("SELECT * FROM FILETYPE WHERE FileNo = 2"));
        const QVariant b1 = row.value(QStringLiteral("Byte1"));
        const QVariant b4 = row.value(QStringLiteral("Byte4"));
        // Only a stored 0 gives "N" and "Queue Call". A Null counts as the other choice in both
        // lines, while a missing row leaves them blank.
        wait = !b1.isNull() && b1.toInt() == 0 ? QStringLiteral("N") : QStringLiteral("Y");
        busy = !b4.isNull() && b4.toInt() == 0 ? QStringLiteral("Queue Call") : QStringLiteral("Receive Busy");
        const int b3 = row.value(QStringLiteral("Byte3")).toInt();
        // Bit k belongs to source k + 1. With three sources a value of 5 gives Y, N, Y. Sources
        // beyond the number in use show N even if their bit is set.
        for (int k = 0; k < 3; ++k)
            mark[std::size_t(k)] = k < aux && (b3 & (1 << k)) ? QStringLiteral("Y") : QStringLiteral("N");
    });
    if (music)
        Attempt(where, [&] {
            for (const QSqlRecord& row : Rows(QStringLiteral("SELECT * FROM MUSICGROUPS ORDER BY GroupNum"))) {
                // Group numbers start at 1 and only three names fit. Rows outside that range, or
                // without a name, are passed over.
                const int index = row.value(QStringLiteral("GroupNum")).toInt() - 1;
                const QString n = Text(row, "GroupName");
                if (!n.isEmpty() && index >= 0 && index <= 2)
                    name[std::size_t(index)] = QStringLiteral(" : ") + n;
            }
        });
    // As with the offhook timeout, the dashes stand for a system without phones and are cleared
    // when there are some.
    ringXfer = busyTimeout = ringback = QStringLiteral("---");
    if (phones) {
        ringXfer = busyTimeout = ringback = QString();
        Attempt(where, [&] {
            const QSqlRecord row = FirstRow(QStringLiteral("SELECT * FROM FILETYPE WHERE FileNo = 1"));
            Attempt(where, [&] {
                // The admin is counted from 0 and 255 means no transfer, so a stored 0 prints
                // "Yes,   to Admin : 1".
                const int b = Int(row, "Byte1");
                ringXfer = b == 255 ? QStringLiteral("No") : QStringLiteral("Yes,   to Admin : ") + Digits(b + 1);
            });
            // Values below 5 and the value 255 count as no timeout; 30 prints "Yes,   Value : 30
            // sec". The inner Attempt lets one timeout fail without losing the other.
            auto timeout = [&](const char* field, QString& out) {
                Attempt(where, [&] {
                    const int b = Int(row, field);
                    out = b == 255 || b < 5 ? QStringLiteral("No")
                                            : QStringLiteral("Yes,   Value : ") + Digits(b) + QStringLiteral(" sec");
                });
            };
            timeout("Byte2", busyTimeout);
            timeout("Byte3", ringback);
        });
    }
    if (digitalClock) {
        clock = QStringLiteral("Disabled");
        Attempt(where, [&] {
            QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT * FROM DEFAUX WHERE CardNo=4"));
            if (!q.next())
                return;
            const QSqlRecord row = q.record();
            // Only direction 1, which PrintModules shows as "OUT", enables the correction.
            // Otherwise the text stays "Disabled" and no timing is set.
            if (row.value(QStringLiteral("BCDDir")).isNull() || row.value(QStringLiteral("BCDDir")).toInt() != 1)
                return;
            clock = QStringLiteral("Enabled");
            int seconds = 0;
            // The two clock type fields together hold the interval in seconds, high byte first: 7
            // and 8 give 7 * 256 + 8 = 1800, shown as "30 minutes". If either is Null the interval
            // stays 0.
            Attempt(where, [&] { seconds = Int(row, "AClockType") * 256 + Int(row, "BClockType"); });
            switch (seconds) {
            case 1:
                timing = QStringLiteral("1 second");
                break;
            case 60:
                timing = QStringLiteral("1 minute");
                break;
            case 600:
                timing = QStringLiteral("10 minutes");
                break;
            case 1800:
                timing = QStringLiteral("30 minutes");
                break;
            case 3600:
                timing = QStringLiteral("1 hour");
                break;
            default:
                timing = Digits(seconds) + QStringLiteral(" seconds");
            }
        });
    }

    // The header is written only now, after the reads, and there is no matching section end in
    // this function.
    r.PrintHeader();
    w.text(QStringLiteral("System Features")).endLine();
    w.emptyLines(2);
    if (SysHasAdminHookswitch(c.sysType)) {
        w.text(QStringLiteral("Admin Hookswitch : ") + hook).endLine();
        w.emptyLines(2);
    }
    // Enhanced systems do not get these lines, nor the station phone and timed release lines
    // below, although the values were read.
    if (!c.enhancedSys) {
        w.text(QStringLiteral("Feature Access Password : ") + password).endLine();
        w.emptyLine();
        w.text(QStringLiteral("Admin Phones - Auto Message Wait   : ") + wait).endLine();
        w.text(QStringLiteral("Admin/Sta. Phone calls busy Admin  : ") + busy).endLine();
        w.emptyLines(2);
    }
    if (util) {
        w.text(QStringLiteral("Normal All Call Paging     : ") + normAll).endLine();
        w.text(QStringLiteral("Emergency All Call Paging  : ") + emergAll).endLine();
        w.text(QStringLiteral("Periodic Crosspoints Reset : ") + xpoint).endLine();
        w.emptyLines(2);
    }
    w.text(QStringLiteral("Voice Announce")).endLine();
    w.emptyLine();
    w.text(QStringLiteral("Initial Delay    : ") + initDelay).endLine();
    w.text(QStringLiteral("Interdigit Delay : ") + interDelay).endLine();
    w.emptyLines(2);
    if (!c.enhancedSys) {
        w.text(QStringLiteral("Station Phones")).endLine();
        w.emptyLine();
        w.text(QStringLiteral("Offhook Timeout      : ") + offhook).endLine();
        w.text(QStringLiteral("Ring Timeout Xfer    : ") + ringXfer).endLine();
        w.text(QStringLiteral("Ring Through Speaker : ") + ringThrough).endLine();
        w.text(QStringLiteral("First Digit [*]      : ") + firstDigit).endLine();
        w.emptyLines(2);
        w.text(QStringLiteral("CO Port Timed Release Data")).endLine();
        w.emptyLine();
        w.text(QStringLiteral("Busy/Reorder Timeout : ") + busyTimeout).endLine();
        w.text(QStringLiteral("Ringback Timeout     : ") + ringback).endLine();
        w.emptyLines(2);
    }
    if (aux > 0) {
        w.text(QStringLiteral("Aux Sources Available")).endLine();
        w.emptyLine();
        // The arrays hold three entries, so the loop stops at 3 even if the system reports more
        // sources.
        for (int n = 1; n <= aux && n <= 3; ++n)
            w.text(Digits(n) + QStringLiteral(" : ") + mark[std::size_t(n - 1)] + name[std::size_t(n - 1)]).endLine();
        w.emptyLines(2);
    }
    if (digitalClock) {
        w.text(QStringLiteral("Digital Clock Correction : ") + clock).endLine();
        // The timing is empty unless the correction is enabled, so a disabled clock gets no second
        // line.
        if (!timing.isEmpty())
            w.blanks(4).text(QStringLiteral("Update Timing : ") + timing).endLine();
        w.emptyLines(3);
    }
}

/// A programmable tone's on or off time: "----", or tenths as " 0.5", "12.5", " 2.0".
QString ToneTime(const QLocale& locale, int tenths)
{
    // 255 means that no time is set; it is tested before the number would print as 25.5.
    if (tenths == 255)
        return QStringLiteral("----");
    // For 20 tenths the text is "2", becomes "2.0" and then " 2.0". For 125 it is "12.5" and
    // already has its four characters. The separator is taken from the locale, so the test looks
    // for that one and not for a fixed point.
    QString text = Tenths(locale, tenths);
    if (!text.contains(locale.decimalPoint()))
        text += locale.decimalPoint() + QStringLiteral("0");
    if (text.size() < 4)
        text.prepend(QLatin1Char(' '));
    return text;
}

// Prints the number, on time and off time of six fixed tones. It also opens the page on which
// PrintTimeServer, PrintDaySave and PrintHolidays continue.
void PrintInitTones(ReportRun& r)
{
    const Where where{kModule, "PrintInitTones"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    std::vector<QSqlRecord> rows;
    // The table rows are matched to kNames by position, so the order by ID decides which tone a
    // row describes.
    Attempt(where, [&] { rows = Rows(QStringLiteral("SELECT * FROM PROGRAMTONERATES ORDER BY ProgramToneRatesId")); });
    r.PrintHeader();
    w.text(QStringLiteral("Initialize Tones")).endLine();
    w.emptyLine();
    w.text(QStringLiteral("Tone Name"))
        .col(15)
        .text(QStringLiteral("Tone Number"))
        .col(36)
        .text(QStringLiteral("Time On"))
        .col(45)
        .text(QStringLiteral("Time Off"))
        .endLine();
    w.text(QString(52, QLatin1Char('-')) + QLatin1Char(' ')).endLine();
    static const char* const kNames[] = {"Tornado", "Fire", "Night Ring", "Time", "Door", "All Clear"};
    for (int i = 0; i < 6; ++i) {
        QString tone, on, off;
        // The outer Attempt deals with a missing row, the inner ones with single columns. The line
        // is printed in each case, with blanks for what could not be read.
        Attempt(where, [&] {
            if (std::size_t(i) >= rows.size())
                throw std::runtime_error("No current record");
            const QSqlRecord& row = rows[std::size_t(i)];
            Attempt(where, [&] {
                const int type = Int(row, "Type");
                // 255 means disabled, which is named only on systems that can disable tones;
                // elsewhere the number stays blank.
                if (type == 255) {
                    if (SysHasDisableTones(c.sysType, c.version))
                        tone = QStringLiteral("00 - Disabled");
                } else if (IsToneItem(type)) {
                    tone = NameAt(c.toneNames, type);
                }
                // Removes one leading zero, so "00 - Disabled" prints as "0 - Disabled".
                if (tone.startsWith(QLatin1Char('0')))
                    tone.remove(0, 1);
            });
            Attempt(where, [&] { on = ToneTime(w.locale(), Int(row, "OnTime")); });
            Attempt(where, [&] { off = ToneTime(w.locale(), Int(row, "OffTime")); });
        });
        w.text(QLatin1String(kNames[i])).col(13).text(tone).col(37).text(on).col(47).text(off).endLine();
    }
    w.emptyLines(3);
}

// Prints the three tone switches and, on systems with voice, what announces a call. Like
// PrintEmergency and PrintSMDR it writes no section end; PrintQueueTime does that for them.
void PrintTones(ReportRun& r)
{
    const Where where{kModule, "PrintTones"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    QSqlRecord misc;
    Attempt(where, [&] { misc = FirstRow(QStringLiteral("SELECT * FROM MISC ORDER BY rowid")); });
    auto yn = [&](const char* field) {
        return AsBool(misc.value(QLatin1String(field))) ? QStringLiteral("Y") : QStringLiteral("N");
    };
    w.text(QStringLiteral("Tone Programming")).endLine();
    w.emptyLine();
    w.text(QStringLiteral("Privacy Tone      : ") + yn("PrivacyTone")).endLine();
    w.text(QStringLiteral("Confirmation Tone : ") + yn("ConfTone")).endLine();
    w.text(QStringLiteral("Pre-Announce Tone : ") + yn("PreAnnounceTone")).endLine();
    if (SysHasVoice(c.sysType)) {
        // 255 is disabled and 0 is the built-in chime, whose name the caller supplies. Another
        // code is a phrase, shown with its description when there is one.
        auto phrase = [&](const char* field, const QString& chime) {
            const int code = misc.value(QLatin1String(field)).toInt() & 255; // Null counts as 0
            if (code == 255)
                return QStringLiteral("Disabled");
            if (code == 0)
                return chime;
            QString desc;
            Attempt(where, [&] { desc = PhraseDesc(code); });
            return QStringLiteral("Phrase ") + Digits(code) +
                   (desc.isEmpty() ? QString() : QStringLiteral(" - ") + desc);
        };
        w.col(5)
            .text(QStringLiteral("One-Way"))
            .col(19)
            .text(QStringLiteral(": ") + phrase("OneWayPhrase", QStringLiteral("Single Chime")))
            .endLine();
        w.col(5)
            .text(QStringLiteral("Handsfree"))
            .col(19)
            .text(QStringLiteral(": ") + phrase("HandsfreePhrase", QStringLiteral("Dual Chime")))
            .endLine();
    }
    w.emptyLines(2);
}

// Works out the five texts first and then writes them. When no transfer is set the dependent lines
// show a dash, so the form keeps its layout.
void PrintEmergency(ReportRun& r)
{
    const Where where{kModule, "PrintEmergency"};
    ReportWriter& w = r.w;
    QSqlRecord misc;
    Attempt(where, [&] { misc = FirstRow(QStringLiteral("SELECT * FROM MISC ORDER BY rowid")); });
    QString admin, transfer, group, timeout, value;
    // Admins are stored from 0 and printed from 1.
    Attempt(where, [&] { admin = Digits(Int(misc, "EmerAdmin") + 1); });
    Attempt(where, [&] {
        // The value 3 means no transfer to overhead paging. The return leaves only this Attempt,
        // and the lines below are still written.
        if (Int(misc, "EmerXFer2Paging") == 3) {
            transfer = QStringLiteral("N");
            group = timeout = value = QStringLiteral("-");
            return;
        }
        transfer = QStringLiteral("Y");
        Attempt(where, [&] { group = Digits(Int(misc, "EmerXferPG") + 1); });
        // The timeout is stored in seconds and shown as hours and minutes. 90 gives "00:01", as
        // seconds are cut off, and 5400 gives 90 minutes and so "01:30". 0 means no timeout.
        const int s = misc.value(QStringLiteral("EmerXFer2PageTimeOut")).toInt(); // Null counts as 0
        if (s == 0) {
            timeout = QStringLiteral("N");
            value = QStringLiteral("-");
        } else if (s < 3600) {
            timeout = QStringLiteral("Y");
            value = QStringLiteral("00:") + Two(s / 60);
        } else {
            timeout = QStringLiteral("Y");
            const int m = s / 60;
            value = Two(m / 60) + QLatin1Char(':') + Two(m % 60);
        }
    });
    w.text(QStringLiteral("Emergency Programming")).endLine();
    w.emptyLine();
    // With a single admin there is no secondary one to name.
    if (SysNumAdminsUsed(r.ctx.sysType) > 1)
        w.text(QStringLiteral("Emergency Secondary Admin : ") + admin).endLine();
    w.text(QStringLiteral("Transfer to Overhead Page : ") + transfer).endLine();
    w.text(QStringLiteral("Audio Group               : ") + group).endLine();
    w.text(QStringLiteral("Overhead Page Timeout     : ") + timeout).endLine();
    w.text(QStringLiteral("Timeout Value             : ") + value).endLine();
    w.emptyLines(2);
}

// Closes the page for PrintEmergency, PrintTones and PrintSMDR. The section end is outside the
// Attempt so that a failed read costs only the value line.
void PrintQueueTime(ReportRun& r)
{
    const Where where{kModule, "PrintQueueTime"};
    ReportWriter& w = r.w;
    w.text(QStringLiteral("Queue Timeout")).endLine();
    w.emptyLine();
    Attempt(where, [&] {
        const QSqlRecord misc = FirstRow(QStringLiteral("SELECT EmerTimeOut FROM MISC ORDER BY rowid"));
        // Read before the label is written, so that a Null leaves no label without a value.
        const QString value = Digits(Int(misc, "EmerTimeOut"));
        w.text(QStringLiteral("Timeout Value : ") + value).endLine();
    });
    w.sectionEnd();
}

// Ends the page that PrintSystemFeatures left open. Enhanced systems have no system type to show
// but still need the section end.
void PrintSystemInfo(ReportRun& r)
{
    const Where where{kModule, "PrintSystemInfo"};
    ReportWriter& w = r.w;
    if (!r.ctx.enhancedSys)
        Attempt(where, [&] {
            const QSqlRecord misc = FirstRow(QStringLiteral("SELECT SystemType FROM MISC ORDER BY rowid"));
            const QVariant type = misc.value(0);
            w.text(QStringLiteral("System Information")).endLine();
            w.emptyLine();
            // Only a stored 0 is "Standard"; a Null and any other number show "Airport".
            w.text(!type.isNull() && type.toInt() == 0 ? QStringLiteral("System Type : Standard")
                                                       : QStringLiteral("System Type : Airport"))
                .endLine();
        });
    w.sectionEnd();
}

// Writes the yes and no options for SMDR printing. It is called by PrintModules when a module
// prints SMDR, and by PrintSMDR on enhanced systems without changeable modules.
void PrintSMDROps(ReportRun& r)
{
    const Where where{kModule, "PrintSMDROps"};
    ReportWriter& w = r.w;
    // Stays 0 if the row is missing or Null, and each option then shows N.
    int options = 0;
    Attempt(where,
            [&] { options = Int(FirstRow(QStringLiteral("SELECT Byte4 FROM FILETYPE WHERE FileNo=1")), "Byte4"); });
    w.text(QStringLiteral("Print SMDR Options")).endLine();
    w.emptyLine();
    auto line = [&](const char* label, int mask) {
        w.text(QLatin1String(label))
            .col(25)
            .text((options & mask) ? QStringLiteral(": Y") : QStringLiteral(": N"))
            .endLine();
    };
    // The lines follow the layout of the form and not the order of the bits. A value of 9 has bits
    // 8 and 1 set and gives Y for normal calls and system messages.
    line("Print Normal Calls", 8);
    line("Print System Messages", 1);
    line("Print Emergency Calls", 2);
    // Options that the system cannot use are left out, not shown as N.
    if (SysHasSecurity(r.ctx.sysType))
        line("Print Security Calls", 4);
    if (r.ctx.enhancedSys)
        line("Print Hardware Messages", 16);
    w.emptyLines(3);
}

// Prints the network destinations for SMDR and exists for enhanced systems only. The section adds
// to an open page and leaves its end to PrintQueueTime.
void PrintSMDR(ReportRun& r)
{
    const Where where{kModule, "PrintSMDR"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    if (!c.enhancedSys)
        return;
    QSqlRecord row;
    Attempt(where, [&] { row = FirstRow(QStringLiteral("SELECT * FROM SMDR ORDER BY rowid")); });
    w.text(QStringLiteral("SMDR Options")).endLine();
    w.emptyLine();
    // The value is read first, so a Null drops the line together with the empty line after it.
    Attempt(where, [&] {
        const QString ttl = Digits(Int(row, "TTL"));
        w.text(QStringLiteral("Time To Live")).col(23).text(QStringLiteral(": ") + ttl).endLine();
        w.emptyLine();
    });
    // Writes the switch and the address of one destination. The address is shown even when sending
    // is disabled.
    auto destination = [&](const char* sendLabel, const char* sendField, const char* addrLabel, const char* addrField) {
        w.text(QLatin1String(sendLabel))
            .col(23)
            .text(QStringLiteral(": ") + (AsBool(row.value(QLatin1String(sendField))) ? QStringLiteral("Enabled")
                                                                                      : QStringLiteral("Disabled")))
            .endLine();
        w.text(QLatin1String(addrLabel)).col(23).text(QStringLiteral(": "));
        const QVariant address = row.value(QLatin1String(addrField));
        if (address.isNull() || address.toString() != QStringLiteral("0.0.0.0"))
            w.field(address.isNull() ? QVariant() : QVariant(address.toString()));
        w.endLine();
    };
    destination("Primary UDP SMDR", "SendPriUDP", "Primary UDP Address", "PriUDPAddress");
    w.emptyLine();
    destination("Secondary UDP SMDR", "SendSecUDP", "Secondary UDP Address", "SecUDPAddress");
    w.emptyLine();
    destination("Multicast SMDR", "SendMulticast", "Multicast Address", "MulticastAddress");
    w.emptyLines(2);
    // With changeable modules the options belong to PrintModules, which prints them if a module's
    // port needs them. Returning here keeps them from appearing twice.
    if (c.numModules > 0 && !c.fixedModules)
        return;
    PrintSMDROps(r);
}

// Prints one line for each admin, with columns that depend on the system type. It opens the page
// that PrintDayNight continues and PrintTimeClock ends.
void PrintAdmin(ReportRun& r)
{
    const Where where{kModule, "PrintAdmin"};
    const ReportContext& c = r.ctx;
    ReportWriter& w = r.w;
    const int n = SysNumAdminsUsed(c.sysType);
    const int hunt = SysHuntGroupStyle(c.sysType);
    const bool enhanced = c.enhancedSys;
    const bool voice = SysHasVoice(c.sysType);
    const bool ering = SysHasAdminEmergRing(c.sysType);
    // openLoop has one bit for each admin and huntBits two. Both stay 0 when their row cannot be
    // read, which shows as N or 0.
    int openLoop = 0, huntBits = 0;
    Attempt(where,
            [&] { openLoop = Int(FirstRow(QStringLiteral("SELECT * FROM FILETYPE WHERE FileNo=2")), "Byte2") & 255; });
    if (hunt != 0)
        Attempt(where, [&] {
            huntBits = Int(FirstRow(QStringLiteral("SELECT * FROM FILETYPE WHERE FileNo=3")), "Byte1") & 255;
        });
    std::vector<QSqlRecord> rows;
    Attempt(where, [&] { rows = Rows(QStringLiteral("SELECT * FROM ADMIN ORDER BY AdminID")); });
    r.PrintHeader();
    w.text(QStringLiteral("Administrative Station Programming")).endLine();
    w.emptyLine();
    // Without hunt groups the heading is empty, but the columns after it keep their places.
    const QString huntHeading = hunt != 0 ? QStringLiteral("Hunt") : QString();
    w.col(5).text(QStringLiteral("Arch")).col(13).text(QStringLiteral("Sec")).col(19).text(QStringLiteral("Access"));
    // Column 45 holds the hunt group on enhanced systems and the open loop setting on the others,
    // which have the hunt group at 57. The second heading line and the data lines follow the same
    // split.
    w.col(28).text(QStringLiteral("Auto")).col(36).text(QStringLiteral("Voice")).col(45);
    if (enhanced)
        w.text(huntHeading);
    else
        w.text(QStringLiteral("Open Loop")).col(57).text(huntHeading);
    w.endLine();
    w.col(4).text(QStringLiteral("Number")).col(12).text(QStringLiteral("Admin")).col(19).text(QStringLiteral("Level"));
    w.col(27).text(QStringLiteral("Answer")).col(35).text(QStringLiteral("Announce")).col(45);
    const QString group = hunt != 0 ? QStringLiteral("Group") : QString();
    if (enhanced) {
        w.text(group).col(55).text(QStringLiteral("Caller ID"));
        if (voice)
            w.col(69).text(QStringLiteral("Phrase"));
        if (ering)
            w.col(voice ? 77 : 69).text(QStringLiteral("ERing"));
    } else {
        w.text(QStringLiteral("Disconnect")).col(57).text(group);
    }
    w.endLine();
    // The rule grows with the optional columns: 63 characters, 8 more for the phrase and 7 more
    // for the emergency ring, so 78 with both. Change it together with the columns.
    w.col(4).text(QString(enhanced ? 63 + (voice ? 8 : 0) + (ering ? 7 : 0) : 58, QLatin1Char('-'))).endLine();
    for (int i = 0; i < n; ++i) {
        const bool have = std::size_t(i) < rows.size();
        // Reported directly and not thrown, so the line for this admin is still printed from an
        // empty record.
        if (!have)
            ReportError(3021, QStringLiteral("No current record"), Ctx().ProgramName, kModule, "PrintAdmin");
        const QSqlRecord row = have ? rows[std::size_t(i)] : QSqlRecord();
        QString aa = QStringLiteral("N"), va = QStringLiteral("N");
        const QVariant aava = row.value(QStringLiteral("aa_va"));
        if (!aava.isNull()) {
            // One number holds both settings: 0 is voice announce only, 1 is both and 2 is auto
            // answer only. A Null or another value leaves both at N.
            switch (aava.toInt()) {
            case 0:
                va = QStringLiteral("Y");
                break;
            case 1:
                aa = va = QStringLiteral("Y");
                break;
            case 2:
                aa = QStringLiteral("Y");
                break;
            default:
                break;
            }
        }
        QString access;
        const QVariant priority = row.value(QStringLiteral("Priority"));
        if (priority.isNull()) {
            // The access level cannot be shown, and with it the auto answer of the same line.
            aa.clear();
            // A missing row has already been reported above, and its empty record would otherwise
            // be reported a second time here.
            if (have)
                ReportError(94, QStringLiteral("Invalid use of Null"), Ctx().ProgramName, kModule, "PrintAdmin");
        } else {
            access = Digits(priority.toInt());
        }
        const QString loop = (openLoop & (1 << i)) ? QStringLiteral("Y") : QStringLiteral("N");
        const QString eRing = row.value(QStringLiteral("EB3")).toInt() > 0 ? QStringLiteral("Y") : QStringLiteral("N");
        QString huntText;
        if (hunt != 0) {
            // Each admin has two bits, the first admin the lowest. A value of 36 gives 0, 1 and 2
            // for the first three. Style 1 only shows whether a group is set, other styles show
            // the number.
            const int h = ShiftRight(huntBits, 2 * i) & 3;
            huntText = hunt == 1 ? (h > 0 ? QStringLiteral("Y") : QStringLiteral("N")) : Digits(h);
        }
        QString secondary;
        Attempt(where, [&] {
            // The index counts from 0. With two admins the column only says whether the other one
            // is the secondary, so the admin's own index or one out of range gives N. Otherwise
            // the number is printed from 1. A Null leaves the column blank.
            const int cf = std::int16_t(Int(row, "cf_index"));
            if (n == 2)
                secondary = cf == i || cf < 0 || cf > n - 1 ? QStringLiteral("N") : QStringLiteral("Y");
            else
                secondary = Digits(cf + 1);
        });
        const QString caller = Text(row, "CallerID");
        const QVariant phraseValue = row.value(QStringLiteral("VoiceChipPhrase"));
        const QString phrase = phraseValue.isNull() ? QStringLiteral("0") : Digits(phraseValue.toInt());
        w.text(Digits(i + 1)).col(5).field(row.value(QStringLiteral("archno"))).col(14).text(secondary);
        w.col(21).text(access).col(29).text(aa).col(38).text(va);
        if (enhanced) {
            w.col(47).text(huntText).col(52).text(caller);
            if (voice)
                w.col(71).text(phrase);
            // Moves left to the phrase column when the system has no voice, as its heading does.
            if (ering)
                w.col(voice ? 79 : 71).text(eRing);
        } else {
            w.col(49).text(loop).col(59).text(huntText);
        }
        w.endLine();
    }
    w.emptyLines(3);
}

} // namespace

// The order of this list is the print order, and the page layout depends on it. Some writers only
// open a page, some only add to it and some only end it, so moving or inserting one can separate a
// section from its header or its end. The list is built on the first call, and the reference stays
// valid afterwards.
const std::vector<FeatureWriter>& FeatureWriters()
{
    static const std::vector<FeatureWriter> writers{
        PrintInitTime,       PrintModules,    PrintInputFuncs,  PrintForceGroup,    PrintModemPort, PrintInitTones,
        PrintTimeServer,     PrintDaySave,    PrintHolidays,    PrintScheduleDates, PrintRelays,    PrintEmergency,
        PrintTones,          PrintSMDR,       PrintQueueTime,   PrintAdmin,         PrintDayNight,  PrintTimeClock,
        PrintSystemFeatures, PrintSystemInfo, PrintVoiceVolumes};
    return writers;
}

} // namespace qmb
