/*
 * Translates the inputs of general I/O cards between their six stored bytes and the values an
 * editor shows, and saves them together with the tables that depend on them. DecodeInput and
 * EncodeInput are counterparts, so a change to a bit position in one needs the same change in the
 * other. SaveGioInput encodes first, then checks for conflicts, then writes inside StoreEdits,
 * where stations and call input maps that referred to the old input are adjusted as well. The
 * monitor relay of a card is handled separately at the end, with its own question to the user
 * before stations are cleared.
 */
#include "editors/cards/GioInputs.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/DateTimeFields.h"
#include "core/ErrorReport.h"
#include "core/State.h"
#include "core/Stations.h"
#include "core/StoreEdits.h"
#include "core/Utility.h"
#include "editors/stations/ConfigWindowState.h"
#include "startup/CardConsistency.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmSystemConfig";

/// Station identifier of a stored station reference (bit 0 of Byte2 is bit 8).
int stationOf(int b2, int b3)
{
    // Stored references count from 0, identifiers from 1: low byte 4 with bit 0 of Byte2 set gives
    // 4 + 1 + 256 = 261.
    return (b3 & 255) + 1 + ((b2 & 1) ? 256 : 0);
}

InputRefusal archRequired(const char* focus)
{
    return {QStringLiteral("Arch number is required."), QStringLiteral("Missing Information"),
            QString::fromLatin1(focus)};
}

/// The station reference of a chosen code: bit 8 of the index and its low byte.
/// A code that names no station is refused like a missing one.
bool encodeStation(const QString& code, const char* focus, EncodedInput& out, int& bit8, int& low)
{
    // On failure the refusal is already in out, so callers just return it. On success out.station
    // holds the identifier counted from 1, which writeAda needs later.
    if (code.isEmpty()) {
        out.refusal = archRequired(focus);
        return false;
    }
    const int id = GetArchPort(code);
    if (id <= 0) {
        out.refusal = archRequired(focus);
        return false;
    }
    out.station = id;
    const int index = id - 1;
    // The reverse of stationOf: identifier 261 has index 260, stored as bit 1 and low byte 4.
    // Index 255 still fits the low byte alone.
    bit8 = index > 255 ? 1 : 0;
    low = index > 255 ? index - 256 : index;
    return true;
}

} // namespace

int InputKindOf(const InputRow& row, int sysType)
{
    // The top three bits of Byte1 hold the kind, so 96 gives 3. Voice inputs have no code there:
    // they are kind 0 with the low five bits equal to 1, and count as voice only on systems that
    // have extended inputs and voice.
    const int kind = (row.b1 & 224) >> 5;
    if (kind == 0 && SysHasExtInputs(sysType) && (row.b1 & 31) == 1)
        return SysHasVoice(sysType) ? kInputVoice : kInputNone;
    return kind;
}

GioValues DecodeInput(const InputRow& r, int kind, bool enhanced)
{
    GioValues v;
    v.kind = kind;
    // Controls the row does not name stay at their defaults.
    v.function = -1;
    v.group1 = v.priority1 = -1;
    v.adminDay2 = v.adminNight2 = v.adminDay3 = v.adminNight3 = -1;
    v.admin4 = v.priority4 = v.audio4 = -1;
    v.source5 = v.priority5 = -1;
    v.admin6 = v.priority6 = -1;
    v.plays = -1;
    v.group8 = v.priority8 = -1;
    const auto code = [&] { return GetArchNum(std::int16_t(stationOf(r.b2, r.b3))); };
    switch (kind) {
    case kInputBasic:
        v.function = r.b3;
        // Function 48 is the one basic function that uses the extension bytes, for its action,
        // group and priority.
        if (r.b3 == 48) {
            v.action = r.e1;
            v.group1 = r.e2;
            v.priority1 = r.e3 & 7;
        }
        break;
    case kInputSecurity: {
        // Byte1 below the kind bits: bit 4 is the activate flag, bits 2-3 the day value and bits
        // 0-1 the night value.
        v.activate = (r.b1 & 16) != 0;
        v.adminDay2 = (r.b1 >> 2) & 3;
        v.adminNight2 = r.b1 & 3;
        // The identifier is packed as one decimal digit per half byte: bytes 0x00 and 0x42 give
        // 0042, shown without its leading zeros.
        const QString digits = QString::number((r.b2 >> 4) & 15) + QString::number(r.b2 & 15) +
                               QString::number((r.b3 >> 4) & 15) + QString::number(r.b3 & 15);
        v.inputId = RemoveLeadingZeros(digits);
        break;
    }
    case kInputDSS:
        v.adminDay3 = (r.b2 >> 6) & 3;
        v.adminNight3 = (r.b2 >> 4) & 3;
        v.arch3 = code();
        break;
    case kInputPage:
        v.priority4 = (r.b1 >> 4) & 1;
        v.audio4 = (r.b2 >> 1) & 127;
        // Bit 3 of Byte1 set means that Byte3 holds no admin value, so the control stays
        // unselected.
        if ((r.b1 & 8) == 0)
            v.admin4 = r.b3;
        break;
    case kInputBGM:
        v.source5 = (r.b2 >> 6) & 3;
        // Bits 1-3 of Byte2 are read as a priority only on enhanced systems; bit 0 belongs to the
        // station reference.
        if (enhanced)
            v.priority5 = (r.b2 >> 1) & 7;
        v.arch5 = code();
        break;
    case kInputCall:
        if ((r.b1 & 4) == 0)
            v.admin6 = (r.b2 >> 1) & 127;
        v.priority6 = (r.b1 >> 3) & 3;
        v.arch6 = code();
        break;
    case kInputADA:
        v.arch7 = code();
        break;
    case kInputVoice: {
        v.plays = r.e1 & 127;
        // Cancel All has no phrase, and neither cancel mode has a group, priority or interval to
        // show, so decoding stops early for both.
        if (v.plays != kPlaysCancelAll)
            v.phrase = r.b2;
        if (v.plays == kPlaysCancelOne || v.plays == kPlaysCancelAll)
            break;
        v.group8 = r.b3 & 127;
        v.priority8 = (r.e2 >> 5) & 7;
        // The interval is a ten-bit number of seconds, its top two bits in ExtByte2 below the
        // priority. With those bits at 1 and ExtByte3 at 74 it is 330 seconds, shown as 05 and 30.
        const int secs = 256 * (r.e2 & 3) + r.e3;
        v.minutes = LeadingZeroes(QString::number(secs / 60), 2);
        v.seconds = LeadingZeroes(QString::number(secs % 60), 2);
        break;
    }
    default:
        break;
    }
    return v;
}

EncodedInput EncodeInput(const GioValues& v, bool enhanced)
{
    // A caller must look at out.refusal before using the row, because a refused input returns with
    // the row not filled in. Kinds without a case return the row as it was constructed.
    EncodedInput out;
    InputRow& r = out.row;
    int bit8 = 0, low = 0;
    switch (v.kind) {
    case kInputBasic:
        r.b1 = 32;
        r.b3 = v.function & 255;
        if (r.b3 == 48) {
            r.e1 = v.action.value_or(0) & 255;
            // Unselected values get a storable form: group -1 becomes 0, and a priority below 2
            // becomes 1.
            r.e2 = v.group1 < 0 ? 0 : v.group1 & 255;
            r.e3 = v.priority1 < 2 ? 1 : v.priority1 & 255;
        }
        break;
    case kInputSecurity: {
        // Padding to four digits comes first, since the four digits are then taken by index. The
        // digit check must precede digitValue, which returns -1 for anything else.
        const QString id = LeadingZeroes(v.inputId, 4);
        if (!AllDigits(id)) {
            out.refusal = InputRefusal{QStringLiteral("Invalid Input ID.  Use digits only."),
                                       QStringLiteral("Invalid Data"), QStringLiteral("txtGIO2Id")};
            return out;
        }
        const auto d = [&](int i) { return id[i].digitValue(); };
        // With activate on, day value 2 and night value 1 this is 64 + 16 + 8 + 1 = 89.
        r.b1 = 64 + (v.activate ? 16 : 0) + 4 * (v.adminDay2 & 3) + (v.adminNight2 & 3);
        r.b2 = 16 * d(0) + d(1);
        r.b3 = 16 * d(2) + d(3);
        break;
    }
    case kInputDSS:
        if (!encodeStation(v.arch3, "cboGIO3ArchNo", out, bit8, low))
            return out;
        r.b1 = 96;
        // Day value 2, night value 1 and a station above 256 give 128 + 16 + 1 = 145.
        r.b2 = 64 * (v.adminDay3 & 3) + 16 * (v.adminNight3 & 3) + bit8;
        r.b3 = low;
        break;
    case kInputPage:
        r.b1 = 128 + 16 * (v.priority4 & 1);
        r.b2 = (2 * v.audio4) & 255;
        r.b3 = v.admin4 & 255;
        break;
    case kInputBGM:
        if (!encodeStation(v.arch5, "cboGIO5ArchNo", out, bit8, low))
            return out;
        r.b1 = 160;
        r.b2 = 64 * (v.source5 & 3) + bit8;
        if (enhanced)
            r.b2 += 2 * ((v.priority5 <= 1 ? 1 : v.priority5) & 7);
        r.b3 = low;
        break;
    case kInputCall:
        if (!encodeStation(v.arch6, "cboGIO6ArchNo", out, bit8, low))
            return out;
        r.b1 = 192 + 8 * (v.priority6 & 3);
        // The mask keeps bit 0 free for the station: admin value 5 with bit8 set gives 10 + 1 =
        // 11.
        r.b2 = ((2 * v.admin6) & 254) + bit8;
        r.b3 = low;
        break;
    case kInputADA:
        if (!encodeStation(v.arch7, "cboGIO7ArchNo", out, bit8, low))
            return out;
        r.b1 = 224;
        r.b2 = bit8;
        r.b3 = low;
        break;
    case kInputVoice: {
        // The cancel modes ignore what the group, priority and interval controls hold and store
        // fixed values: group 0, priority 1 and 30 seconds. This way an interval left invalid in
        // the form cannot block a cancel input.
        const bool cancel = v.plays == kPlaysCancelOne || v.plays == kPlaysCancelAll;
        const int phrase = v.plays == kPlaysCancelAll || !v.phrase ? 24 : *v.phrase;
        const int group = cancel ? 0 : v.group8;
        const int priority = cancel ? 1 : (v.priority8 <= 1 ? 1 : v.priority8) & 7;
        int total = 30;
        if (!cancel) {
            bool valid = CheckTime(QStringLiteral("00"), v.minutes, v.seconds);
            total = valid ? 60 * v.minutes.trimmed().toInt() + v.seconds.trimmed().toInt() : 0;
            // The limit is 999 seconds: 16 minutes 39 is accepted, 16 minutes 40 is refused. The
            // text is converted only after CheckTime has accepted it, and an interval of zero is
            // refused too.
            if (!valid || total == 0 || total > 999) {
                out.refusal =
                    InputRefusal{QStringLiteral("The Interval that has been specified for this input is invalid."),
                                 QStringLiteral("Invalid Data"), QString()};
                return out;
            }
        }
        r.b1 = 1;
        r.b2 = phrase & 255;
        r.b3 = group & 255;
        r.e1 = v.plays & 255;
        // For priority 3 and 999 seconds, ExtByte2 is 96 + 3 = 99 and ExtByte3 is 231.
        r.e2 = 32 * priority + ((total / 256) & 3);
        r.e3 = total & 255;
        break;
    }
    default:
        break;
    }
    return out;
}

int GioCardNo(int slot)
{
    // Card numbers count from 1, so 0 tells the caller that the slot has no card row or that the
    // read failed.
    int card = 0;
    Attempt({kModule, "FillGIOBoxes"}, [&] {
        const QVariant v = ConfigDb().scalar(
            QStringLiteral("SELECT CardNo FROM INPUTCARDINFO WHERE CardSlot=? ORDER BY CardNo"), {slot});
        if (v.isNull())
            ReportMissingRow(kModule, "FillGIOBoxes", QStringLiteral("INPUTCARDINFO slot %1").arg(slot));
        else
            card = v.toInt();
    });
    return card;
}

InputRow ReadInputRow(int inputCardsId)
{
    InputRow r;
    Attempt({kModule, "FillGIOBoxes"}, [&] {
        QSqlQuery q = ConfigDb().exec(
            QStringLiteral(
                "SELECT Byte1, Byte2, Byte3, ExtByte1, ExtByte2, ExtByte3 FROM INPUTCARDS WHERE InputCardsId=?"),
            {inputCardsId});
        if (!q.next()) {
            ReportMissingRow(kModule, "FillGIOBoxes", QStringLiteral("INPUTCARDS %1").arg(inputCardsId));
            return;
        }
        // Masking keeps each value within 0 to 255, which the bit tests in DecodeInput and
        // InputKindOf expect. A missing row is reported and the default row returned.
        r = {q.value(0).toInt() & 255, q.value(1).toInt() & 255, q.value(2).toInt() & 255,
             q.value(3).toInt() & 255, q.value(4).toInt() & 255, q.value(5).toInt() & 255};
    });
    return r;
}

std::vector<QString> StationCodes()
{
    std::vector<QString> codes;
    Attempt({kModule, "ShowGIOScreen"}, [&] {
        ConfigDb().forEach(QStringLiteral("SELECT Arch FROM DEFINEDARCH WHERE Arch IS NOT NULL ORDER BY DArchId"), {},
                           [&](const QSqlQuery& q) { codes.push_back(q.value(0).toString()); });
    });
    return codes;
}

QString StationPlaceText(const QString& code)
{
    QString text;
    if (code.isEmpty())
        return text;
    Attempt({kModule, "cboGIO3ArchNo_Click"}, [&] {
        QSqlQuery q = ConfigDb().exec(
            QStringLiteral("SELECT Board, DArchID FROM DEFINEDARCH WHERE (Arch = ?) ORDER BY DArchID"), {code});
        // Board counts from 0 in the table, so 1 is added for display. A code that is not found
        // leaves the text empty.
        if (q.next())
            text = QStringLiteral("Card: %1  Point: %2")
                       .arg(q.value(0).toInt() + 1)
                       .arg(GetBoardPort(std::int16_t(q.value(1).toInt())));
    });
    return text;
}

namespace
{

void writeRow(int id, const InputRow& r)
{
    ConfigDb().exec(QStringLiteral("UPDATE INPUTCARDS SET Byte1=?, Byte2=?, Byte3=?, ExtByte1=?, ExtByte2=?, "
                                   "ExtByte3=? WHERE InputCardsId=?"),
                    {r.b1, r.b2, r.b3, r.e1, r.e2, r.e3, id});
}

/// The ADA input's own write: the station gets this card's output for the
/// input, its ADA mark and, on a talkback card, the emergency access levels;
/// the station the input named before loses its mark.
void writeAda(int id, int slot, int input, const EncodedInput& enc)
{
    const Db db = ConfigDb();
    const int index = enc.station - 1;
    // Stays -1 when the row was not an ADA input before, so no station loses its mark. The old
    // bytes have to be read here, before writeRow replaces them.
    int oldIndex = -1;
    {
        QSqlQuery q = db.exec(QStringLiteral("SELECT Byte1, Byte2, Byte3 FROM INPUTCARDS WHERE InputCardsId=?"), {id});
        if (q.next() && (q.value(0).toInt() & 255) == 224)
            oldIndex = (q.value(2).toInt() & 255) + ((q.value(1).toInt() & 1) ? 256 : 0);
    }
    // The input already names this station, so nothing is written; SaveGioInput still reports it
    // as stored.
    if (oldIndex == index)
        return;
    // Releases whichever station had this output. It must run before the new station is given the
    // same output below, or it would reset that one as well. Byte1 holds the slot in its upper
    // half: slot 5 is stored as 87, and 87 / 16 is 5.
    db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte1=7, Byte2=0 WHERE ((Byte1 / 16) = ?) AND (Byte2=?)"),
            {slot, input - 1});
    // 191 is a byte with every bit set except 64, so the ADA mark goes and the other bits stay.
    // DArchID counts from 1, hence the + 1, while GraphicsNo below takes the index itself.
    if (oldIndex >= 0)
        db.exec(QStringLiteral("UPDATE DEFINEDARCH SET VectoredDay1=(VectoredDay1 & 191) WHERE DArchID=?"),
                {oldIndex + 1});
    writeRow(id, enc.row);
    db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte1=?, Byte2=? WHERE GraphicsNo=?"),
            {slot * 16 + 7, input - 1, index});
    const QVariant board = db.scalar(QStringLiteral("SELECT Board FROM DEFINEDARCH WHERE DArchID=?"), {index + 1});
    // Without a DEFINEDARCH row there is no mark or access level to set, but the input and its
    // output are already written.
    if (board.isNull())
        return;
    db.exec(QStringLiteral("UPDATE DEFINEDARCH SET VectoredDay1=(VectoredDay1 | 64) WHERE DArchID=?"), {index + 1});
    const auto& letters = Ctx().config.SlotLetters;
    // Board serves directly as an index into SlotLetters, so it is checked against both ends
    // first.
    const int b = board.toInt();
    if (b >= 0 && b < int(letters.size()) && CardCatalog().IsTalkbackCard(letters[std::size_t(b)]))
        db.exec(QStringLiteral("UPDATE DEFINEDARCH SET AccessDN=85 WHERE DArchID=?"), {index + 1});
}

} // namespace

InputSaveResult SaveGioInput(int slot, int input, const GioValues& v, bool enhanced, int sysType,
                             const std::function<void(const InputRefusal&)>& refuse)
{
    const Where where{kModule, "SaveGIOInfo"};
    // Encoding needs no open edit, so a refused value returns before anything has been changed.
    const EncodedInput enc = EncodeInput(v, enhanced);
    if (enc.refusal) {
        refuse(*enc.refusal);
        return InputSaveResult::Refused;
    }
    const int card = GioCardNo(slot);
    // Rows are numbered through all cards: with 72 inputs to a card, input 5 of card 2 is row 77.
    // A card of 0 gives a meaningless id, which the check inside StoreEdits stops before any
    // write.
    const int id = (card - 1) * kGioInputsPerCard + input;
    if (v.kind == kInputADA) {
        int others = 0;
        Attempt({kModule, "SaveGIOAda"}, [&] {
            // A station can belong to one ADA input at a time. The input's own row is left out of
            // the count, so saving it again unchanged is not refused.
            others = ConfigDb()
                         .scalar(QStringLiteral("SELECT count(*) FROM INPUTCARDS WHERE (Byte1=224) AND (Byte2=?) AND "
                                                "(Byte3=?) AND (InputCardsId <> ?)"),
                                 {enc.row.b2, enc.row.b3, id})
                         .toInt();
        });
        if (others > 0) {
            refuse({QStringLiteral("The requested arch number is already in use.\r\nPlease enter a different arch "
                                   "number."),
                    QStringLiteral("Arch Number in Use"), QStringLiteral("cboGIO7ArchNo")});
            return InputSaveResult::Refused;
        }
    }
    ConfigState& cfg = Ctx().config;
    // DataChanged may be set halfway through the edit, so its earlier value is kept to be put back
    // if the store fails.
    const bool changedBefore = cfg.DataChanged;
    bool declined = false;
    const bool stored = StoreEdits(where, [&] {
        if (card <= 0)
            throw DbError(3021, QStringLiteral("No current record: INPUTCARDINFO slot %1").arg(slot));
        // Call input maps may go on naming a voice input unless it plays only while active, the
        // same rule by which OfferedCallInputs offers inputs. For every other result the maps are
        // reset first.
        const bool voiceKept = v.kind == kInputVoice && v.plays != kPlaysWhileActive;
        if (!voiceKept) {
            bool mapsChanged = false;
            if (!ResetCBInputMaps(std::int16_t(id), std::int16_t(slot), std::int16_t(input), sysType, mapsChanged)) {
                // Returning from here ends the edit normally, so stored is true and the flag is
                // needed to tell the two outcomes apart. The input's row has not been written yet
                // at this point.
                declined = true;
                return;
            }
            if (mapsChanged)
                cfg.DataChanged = true;
        }
        // Runs while INPUTCARDS still holds the previous bytes of the input. ADA inputs skip it
        // because writeAda releases the old station itself.
        if (v.kind != kInputADA)
            ResetADAStation(std::int16_t(id));
        if (v.kind == kInputADA)
            writeAda(id, slot, input, enc);
        else if (v.kind >= kInputNone && v.kind <= kInputVoice)
            writeRow(id, enc.row);
    });
    if (!stored) {
        cfg.DataChanged = changedBefore;
        return InputSaveResult::Failed;
    }
    if (declined)
        return InputSaveResult::Declined;
    cfg.DataChanged = true;
    return InputSaveResult::Stored;
}

int ReadMonitorRelay(int slot)
{
    // 255 means no relay, the same value SaveMonitorRelay stores when the box is not ticked.
    int relay = 255;
    Attempt({kModule, "FillMonitorBoxes"}, [&] {
        const QVariant v = ConfigDb().scalar(
            QStringLiteral("SELECT Relay FROM INPUTCARDINFO WHERE CardSlot=? ORDER BY CardNo"), {slot});
        if (v.isNull())
            ReportMissingRow(kModule, "FillMonitorBoxes", QStringLiteral("INPUTCARDINFO slot %1").arg(slot));
        else
            relay = v.toInt() & 255;
    });
    return relay;
}

std::vector<int> StationsOnRelay(int slot, int relay)
{
    std::vector<int> rows;
    // Byte3 has the slot in its upper half and the relay below it. Slot 5 with relay 2 is 82, and
    // the same with bit 3 set is 90; both forms count as using the relay.
    const int b = ((slot << 4) | relay) & 255;
    Attempt({kModule, "SaveGIOMonitor"}, [&] {
        ConfigDb().forEach(
            QStringLiteral("SELECT GraphicId FROM GRAPHICS WHERE (Byte3 = ?) OR (Byte3 = ?) ORDER BY GraphicId"),
            {b, b | 8}, [&](const QSqlQuery& q) { rows.push_back(q.value(0).toInt()); });
    });
    return rows;
}

InputSaveResult SaveMonitorRelay(int slot, bool ticked, int relay, const std::function<bool()>& askRemove)
{
    bool clearStations = false;
    if (ticked && !StationsOnRelay(slot, relay).empty()) {
        // The question comes before StoreEdits, so a refusal leaves the tables as they are and no
        // edit is open while the user decides.
        if (!askRemove())
            return InputSaveResult::Declined;
        clearStations = true;
    }
    ConfigState& cfg = Ctx().config;
    const bool stored = StoreEdits({kModule, "SaveGIOMonitor"}, [&] {
        const Db db = ConfigDb();
        if (clearStations) {
            // Must match the value built in StationsOnRelay, so that the rows cleared are the ones
            // the user was asked about.
            const int b = ((slot << 4) | relay) & 255;
            db.exec(QStringLiteral("UPDATE GRAPHICS SET Byte3=0 WHERE (Byte3 = ?) OR (Byte3 = ?)"), {b, b | 8});
        }
        // No row updated means the slot has no card, and the exception turns that into a failed
        // store. Unticking stores 255 and leaves the stations alone.
        if (db.execCount(QStringLiteral("UPDATE INPUTCARDINFO SET Relay=? WHERE CardSlot=?"),
                         {ticked ? relay : 255, slot}) == 0)
            throw DbError(3021, QStringLiteral("No current record: INPUTCARDINFO slot %1").arg(slot));
    });
    if (!stored)
        return InputSaveResult::Failed;
    // Set only after a successful store, so unlike SaveGioInput there is no earlier value to
    // restore.
    cfg.DataChanged = true;
    return InputSaveResult::Stored;
}

} // namespace qmb
