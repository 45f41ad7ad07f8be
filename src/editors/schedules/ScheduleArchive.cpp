/*
 * Turns one schedule into a compact byte archive and back, and loads such an archive over an
 * existing schedule. Saving gathers the day flags, name and event rows, encodes them in memory and
 * only then opens the target file. Loading decodes the bytes without judging their values, then
 * examines the records one by one against the open configuration and collects the accepted ones in
 * memory. The schedule itself is touched last: accepted rows go in under a staging number, the old
 * rows are deleted and the staged ones renumbered, so prompts and refusals come before the old
 * events are at stake.
 */
#include "editors/schedules/ScheduleArchive.h"

#include "core/Cards.h"
#include "core/Cp1252.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/MainServices.h"
#include "core/Messages.h"
#include "core/State.h"
#include "core/Utility.h"
#include "editors/schedules/ScheduleStore.h"
#include "fileset/Binary.h"
#include "startup/VoiceChipImage.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>

#include <algorithm>
#include <set>

namespace qmb
{

namespace
{

constexpr const char* kModule = "frmScheds";
const QString kCrLf = QStringLiteral("\r\n");

// Serves a file that will not open, bytes that do not decode and a record that is refused, so the
// user gets the same message for each of them.
void unreadable()
{
    ShowStatus(QStringLiteral("Ready"));
    MsgBox(QStringLiteral("The selected file cannot be read by this version of the tool or is corrupt."),
           MsgButtons::OK, MsgIcon::Exclamation, QStringLiteral("File Error"));
}

/// The limit prompt; true when the user chose to load what fits.
bool limitPrompt(bool total)
{
    ShowStatus(QStringLiteral("Ready"));
    QStringList lines{QStringLiteral("Loading this file completely would cause the max number")};
    if (total)
        lines << QStringLiteral("of events allowed to be exceeded.");
    else
        lines << QStringLiteral("of events allowed in a single schedule to be exceeded.");
    lines << QString() << QStringLiteral("Click OK to load as many events from the file as possible.") << QString();
    if (total)
        lines << QStringLiteral("Click CANCEL to select a different schedule to load into")
              << QStringLiteral("or to free up some events.");
    else
        lines << QStringLiteral("Click CANCEL to cancel the load.");
    const MsgAnswer a =
        MsgBox(lines.join(kCrLf), MsgButtons::OKCancel, MsgIcon::Exclamation, QStringLiteral("Too Many Events"), 1);
    // An answer other than OK counts as a cancel. The status went to Ready for the prompt, so
    // carrying on puts the loading text back.
    if (a == MsgAnswer::OK) {
        ShowStatus(QStringLiteral("Loading schedule..."));
        return true;
    }
    return false;
}

// Drop leaves out this one record and lets the load go on; Refuse rejects the whole file.
enum class RecordCheck { Accept, Drop, Refuse };

// The refusals come first and the drop last, so a relay event with an impossible duration rejects
// the file even when its card is not present here.
RecordCheck checkRecord(const EventRecord& r, const std::set<int>& minutes, const ArchiveLoadEnv& env)
{
    const ScheduleCaps& caps = env.caps;
    if (r.hour > 23 || r.minute > 59)
        return RecordCheck::Refuse;
    // The set holds accepted records as minutes since midnight: 8:05 is 485. A second record at
    // 8:05 rejects the file, but a dropped record reserves nothing, so its minute may still be
    // taken by a later one.
    if (minutes.count(r.hour * 60 + r.minute))
        return RecordCheck::Refuse;
    const std::int32_t code = r.event;
    bool known = false;
    // The tests form a chain, so a code that fits none of the groups stays unknown. A tone without
    // a name in this configuration is as unknown as a code outside the groups.
    if (IsToneItem(code))
        known = !env.toneNames[std::size_t(code)].isEmpty();
    else if (IsVoiceEvent(code))
        known = caps.voice && caps.vciPhrases;
    else if (IsRAEvent(code))
        known = caps.raFiles;
    else if (IsRelayEvent(code))
        known = caps.relayEvents;
    if (!known)
        return RecordCheck::Refuse;
    // What the duration may hold depends on the kind of event. For an RA event it is a phrase
    // number, not a length of time. For the other non-relay events the limit of 98, or the special
    // 255, applies only without voice: there 99 is refused.
    const std::int32_t d = r.duration;
    if (IsRelayEvent(code)) {
        if (d != 0 && d != 255)
            return RecordCheck::Refuse;
    } else if (IsRAEvent(code)) {
        if (!IsRAPhrase(d))
            return RecordCheck::Refuse;
    } else if (!caps.voice && !(d <= 98 || d == 255)) {
        return RecordCheck::Refuse;
    }
    if ((code == 3 || code == 4 || code == 7 || code == 8) && d != 1)
        return RecordCheck::Refuse;
    if (code == 9 && d != 2)
        return RecordCheck::Refuse;
    // Checked only where message numbers are in use; elsewhere the loader stores 0 whatever the
    // file says.
    if (caps.ostrel && r.msgNum > 99)
        return RecordCheck::Refuse;
    if (IsRelayEvent(code)) {
        std::int32_t card = 0;
        GetRelayEventCard(code, card);
        const int relays = CardCatalog().GetNumRelaysFromLetter(env.slotLetters[std::size_t(card)]);
        // Relay numbers count from 0, so with 8 relays 7 is accepted and 8 dropped. The test for 0
        // relays covers a slot whose letter stands for no relay card.
        if (relays == 0 || r.relays > relays - 1)
            return RecordCheck::Drop;
    }
    return RecordCheck::Accept;
}

} // namespace

// Six bytes hold hour, minute, event, duration, one group byte and the relay. Version 1 adds the
// message number, version 2 the other eight group bytes. The default branch stands for version 2
// alone in decoding, where higher versions are turned away beforehand.
int ArchiveRecordSize(int version)
{
    switch (version) {
    case 0:
        return 6;
    case 1:
        return 7;
    default:
        return 15;
    }
}

QByteArray EncodeScheduleArchive(const ArchiveContent& content, int sysType, Single cpuVersion)
{
    ByteWriter w;
    w.byte(content.version);
    for (bool d : content.days)
        w.byte(d ? 1 : 0);
    std::vector<EventRecord> recs = content.records;
    // The sort is stable, so events at the same minute keep the order they were given in.
    std::stable_sort(recs.begin(), recs.end(), [](const EventRecord& a, const EventRecord& b) {
        return a.hour != b.hour ? a.hour < b.hour : a.minute < b.minute;
    });
    for (const EventRecord& r : recs) {
        w.byte(r.hour);
        w.byte(r.minute);
        w.byte(r.event);
        w.byte(EnsureByteDuration(r.duration, std::int16_t(sysType), cpuVersion));
        w.byte(r.groups[0]);
        // Below version 2 only the first group byte is written, so marks for groups above 8 do not
        // reach the file.
        if (content.version >= 2)
            for (int k = 1; k < kGroupBytes; ++k)
                w.byte(r.groups[std::size_t(k)]);
        w.byte(r.relays);
        if (content.version >= 1)
            w.byte(r.msgNum);
    }
    w.byte(kArchiveEnd);
    // The cut comes after the conversion because the width counts bytes, and it keeps the padding
    // length from going negative. "Bells" is written as 5 bytes and 10 spaces.
    QByteArray name = ToCp1252(content.name).left(kArchiveNameWidth);
    name.append(QByteArray(kArchiveNameWidth - name.size(), ' '));
    w.bytes(name);
    return w.take();
}

bool DecodeScheduleArchive(const QByteArray& bytes, ArchiveContent& out)
{
    out = ArchiveContent{};
    if (bytes.isEmpty())
        return false;
    // The cast matters where char is signed: the end byte 255 would otherwise read as -1 and never
    // match.
    const auto at = [&](int i) { return std::uint8_t(bytes.at(i)); };
    out.version = at(0);
    if (out.version > 2)
        return false;
    // One version byte and eight day flags. A file of exactly 9 bytes passes and yields an empty
    // schedule without a name.
    if (bytes.size() < 9)
        return false;
    for (int d = 0; d < 8; ++d)
        out.days[std::size_t(d)] = at(1 + d) != 0;
    const int size = ArchiveRecordSize(out.version);
    int pos = 9;
    bool ended = false;
    while (pos < bytes.size()) {
        // The end byte has to be tested before the record length. In version 2 it makes 16 bytes
        // together with the name, enough to pass for another record of 15.
        if (at(pos) == kArchiveEnd) {
            ++pos;
            ended = true;
            break;
        }
        if (pos + size > bytes.size()) {
            out.shortRecord = true;
            break;
        }
        EventRecord r;
        r.hour = at(pos);
        r.minute = at(pos + 1);
        r.event = at(pos + 2);
        r.duration = at(pos + 3);
        r.groups[0] = at(pos + 4);
        if (out.version == 2) {
            for (int k = 1; k < kGroupBytes; ++k)
                r.groups[std::size_t(k)] = at(pos + 4 + k);
            r.relays = at(pos + 13);
            r.msgNum = at(pos + 14);
        } else {
            r.relays = at(pos + 5);
            r.msgNum = out.version == 1 ? at(pos + 6) : 0;
        }
        out.records.push_back(r);
        pos += size;
    }
    if (ended && pos < bytes.size()) {
        // Takes at most the name's width and ignores bytes after it. A name may be closed by a
        // zero byte as well as padded with spaces, so the text is cut at the first zero before
        // trimming.
        QByteArray raw = bytes.mid(pos, kArchiveNameWidth);
        const int zero = raw.indexOf('\0');
        if (zero >= 0)
            raw.truncate(zero);
        out.hasName = true;
        out.name = TrimSpaces(FromCp1252(raw));
    }
    return true;
}

ArchiveContent ArchiveFromSchedule(int index, const ScheduleCaps& caps)
{
    ArchiveContent c;
    c.version = caps.extScheds ? 2 : 1;
    // SCHEDULEDAYS numbers schedules from 1 while EVENTS uses the index itself, hence index + 1
    // here and plain index below. The fields are selected Holiday first to match the file's order;
    // without a row the name stays empty and the flags false.
    QSqlQuery q = ConfigDb().exec(QStringLiteral("SELECT SchedName, DHol, DSun, DMon, DTue, DWed, DThu, DFri, DSat "
                                                 "FROM SCHEDULEDAYS WHERE ScheduleNo=?"),
                                  {index + 1});
    if (q.next()) {
        c.name = q.value(0).isNull() ? QString() : q.value(0).toString();
        for (int d = 0; d < 8; ++d)
            c.days[std::size_t(d)] = AsBool(q.value(1 + d));
    }
    c.records = ReadScheduleEvents(index);
    return c;
}

bool SaveSchedFile(const QString& path, int index, const ScheduleCaps& caps)
{
    bool ok = false;
    Attempt({kModule, "SaveSchedFile"}, [&] {
        // Encoding comes before the file is opened, so a database error or a field that does not
        // fit ends the save without a file having been started.
        const QByteArray bytes = EncodeScheduleArchive(ArchiveFromSchedule(index, caps), caps.sysType, caps.version);
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error(("cannot create " + path + ": " + file.errorString()).toStdString());
        if (file.write(bytes) != bytes.size())
            throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
        // Until commit the bytes stand in a temporary file, which QSaveFile discards when an
        // exception leaves this block.
        if (!file.commit())
            throw std::runtime_error(("cannot finish " + path + ": " + file.errorString()).toStdString());
        ok = true;
    });
    return ok;
}

QString ArchiveDefaultName(const QString& nameBox, int index, bool enhanced)
{
    if (enhanced) {
        // Takes out the characters Windows does not allow in file names: "A/B: Bells" gives "AB
        // Bells.usr". A name made only of such characters falls through to the numbered form,
        // "Schedule3.usr" for index 2.
        QString n = removeSpace(nameBox);
        for (QChar c : QStringLiteral("\\/:*?<>|\""))
            n.remove(c);
        if (!n.isEmpty())
            return n + QStringLiteral(".usr");
    }
    return QStringLiteral("Schedule%1.usr").arg(index + 1);
}

ArchiveLoadOutcome LoadScheduleArchive(const QByteArray& bytes, int index, const ArchiveLoadEnv& env)
{
    const Where where{kModule, "LoadSchedFile"};
    ArchiveLoadOutcome out;
    const ScheduleCaps& caps = env.caps;
    const Db db = ConfigDb();
    // Rows left under the staging number would be counted among the others below and later be
    // renumbered into the schedule with the new ones.
    if (!Attempt(where, [&] { db.exec(QStringLiteral("DELETE FROM EVENTS WHERE EventNo=?"), {kStagingEventNo}); }))
        return out;
    int others = 0;
    // The target's own events are not counted, since the load replaces them and frees their room.
    if (!Attempt(where, [&] {
            others = db.scalar(QStringLiteral("SELECT count(*) FROM EVENTS WHERE EventNo<>?"), {index}).toInt();
        }))
        return out;
    if (others >= caps.limits.total) {
        ShowStatus(QStringLiteral("Ready"));
        MsgBox(QStringLiteral("Max of %1 events allowed in system.").arg(caps.limits.total), MsgButtons::OK,
               MsgIcon::Exclamation, QStringLiteral("Schedules Full"));
        return out;
    }
    ArchiveContent content;
    if (!DecodeScheduleArchive(bytes, content)) {
        unreadable();
        return out;
    }

    std::vector<EventRecord> staged;
    std::set<int> minutes;
    int loaded = 0;
    // A record after the last one that fits is read but never examined, so a
    // short one there spoils nothing; the limit prompts come before it.
    const std::size_t inFile = content.records.size() + (content.shortRecord ? 1 : 0);
    for (std::size_t i = 0; i < inFile; ++i) {
        // With a total limit of 500 and 498 events elsewhere, two records are taken and a third
        // brings the prompt; a file of exactly two ends the loop without one. The total is tested
        // first, so its prompt wins when both limits are reached.
        if (others + loaded >= caps.limits.total) {
            if (!limitPrompt(true))
                return out;
            break;
        }
        if (loaded >= caps.limits.perSchedule) {
            if (!limitPrompt(false))
                return out;
            break;
        }
        if (i == content.records.size()) {
            unreadable(); // the file ends inside the record to examine
            return out;
        }
        const EventRecord& r = content.records[i];
        const RecordCheck check = checkRecord(r, minutes, env);
        // Returning here leaves loaded false, though discarded may already count earlier relay
        // events; loaded alone tells whether the schedule was replaced.
        if (check == RecordCheck::Refuse) {
            unreadable();
            return out;
        }
        if (check == RecordCheck::Drop) {
            std::int32_t card = 0;
            GetRelayEventCard(r.event, card);
            ++out.discarded;
            out.discardedCards[std::size_t(card)] = true;
            continue;
        }
        EventRecord s = r;
        s.msgNum = caps.ostrel ? r.msgNum : 0;
        // The further group bytes count only when both the file and the configuration are
        // extended. A version 2 file loaded without extended schedules keeps groups 1 to 8 at
        // most.
        if (!(content.version == 2 && caps.extScheds))
            for (int k = 1; k < kGroupBytes; ++k)
                s.groups[std::size_t(k)] = 0;
        // Clears marks for groups the configuration lacks. With 12 groups, byte 0 stays whole and
        // byte 1 keeps its low four bits.
        for (int k = 0; k < kGroupBytes; ++k)
            for (int b = 0; b < 8; ++b)
                if (k * 8 + b >= caps.numGroups)
                    s.groups[std::size_t(k)] &= std::uint8_t(~(1u << b));
        staged.push_back(s);
        minutes.insert(r.hour * 60 + r.minute);
        ++loaded;
    }
    // Without a usable name this is empty and is stored as Null below, so a load also clears the
    // schedule's earlier name.
    const QString name = (caps.enhanced && content.hasName) ? content.name : QString();

    ShowStatus(QStringLiteral("Loading schedule..."));
    const bool replaced = Attempt(where, [&] {
        Transaction t(db);
        // WriteEventRow rewrites a row already standing at the same minute, so the new rows need a
        // number of their own while the old ones are still there.
        for (const EventRecord& s : staged)
            WriteEventRow(kStagingEventNo, s);
        db.exec(QStringLiteral("DELETE FROM EVENTS WHERE EventNo=?"), {index});
        db.exec(QStringLiteral("UPDATE EVENTS SET EventNo=? WHERE EventNo=?"), {index, kStagingEventNo});
        const QVariant stored = name.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(name);
        int rows = 0;
        if (caps.extScheds) {
            rows = db.execCount(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName=? WHERE ScheduleNo=?"),
                                {stored, index + 1});
        } else {
            // Each day field holds the schedule's own bit or 0: index 2 stores 4. The flags are
            // bound Holiday first, unlike in StoreScheduleMain, so the field list must keep this
            // order.
            const long long bit = 1LL << index;
            QVariantList binds{stored};
            for (bool d : content.days)
                binds << (d ? bit : 0LL);
            binds << index + 1;
            rows = db.execCount(QStringLiteral("UPDATE SCHEDULEDAYS SET SchedName=?, DHol=?, DSun=?, DMon=?, DTue=?, "
                                               "DWed=?, DThu=?, DFri=?, DSat=? WHERE ScheduleNo=?"),
                                binds);
        }
        // Thrown before the commit, so a missing schedule record also takes back the event rows
        // written above.
        if (rows == 0)
            throw DbError(3021, QStringLiteral("No schedule record %1").arg(index + 1));
        t.commit();
    });
    if (!replaced) {
        Attempt(where, [&] { db.exec(QStringLiteral("DELETE FROM EVENTS WHERE EventNo=?"), {kStagingEventNo}); });
        out.discarded = 0;
        out.discardedCards = {};
        return out;
    }
    // Reached only after the commit, when the new rows stand under their final number.
    FixVChipDurations(std::int16_t(caps.sysType));
    out.loaded = true;
    out.name = name;
    return out;
}

ArchiveLoadOutcome LoadSchedFile(const QString& path, int index, const ArchiveLoadEnv& env)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        unreadable();
        return {};
    }
    return LoadScheduleArchive(f.readAll(), index, env);
}

QString DiscardedEventsText(int count, const std::array<bool, 15>& cards, QString& title)
{
    QString text = QStringLiteral("This file refers to the following cards which are not valid in the current "
                                  "configuration:") +
                   kCrLf;
    bool any = false;
    for (int i = 0; i < 15; ++i)
        if (cards[std::size_t(i)]) {
            text += kCrLf + QStringLiteral("Card %1").arg(i + 1);
            any = true;
        }
    // Keeps the list from being empty when the count comes without a marked card. Marked cards are
    // shown counting from 1, so index 3 reads "Card 4".
    if (!any)
        text += kCrLf + QStringLiteral("Unrecognized Card Number");
    text += kCrLf + kCrLf + QString::number(count);
    if (count == 1) {
        text += QStringLiteral(" relay event was discarded.");
        title = QStringLiteral("Event Discarded");
    } else {
        text += QStringLiteral(" relay events were discarded.");
        title = QStringLiteral("Events Discarded");
    }
    return text;
}

} // namespace qmb
