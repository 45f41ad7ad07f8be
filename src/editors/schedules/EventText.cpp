/*
 * Turns stored events into what the schedule grid shows, and duration text back into a number.
 * GridValuesFromRecord first unpacks a record into plain values, then BuildGridRow turns those
 * into cell texts with the help of EventActionText and GetDurationStrFromVal. BuildGridColumns
 * lays out the matching columns from the same capabilities, so a grid's rows and columns must be
 * built from equal ScheduleCaps.
 */
#include "editors/schedules/EventText.h"

#include "core/EventCodes.h"

namespace qmb
{

GridColumns BuildGridColumns(const ScheduleCaps& caps)
{
    GridColumns c;
    c.hasPriority = caps.priorities;
    c.hasRelay = caps.relayEvents;
    c.hasMessage = caps.ostrel;
    // The six extra columns are Time, Action and Duration plus the three optional ones, which are
    // counted even when they are not offered.
    c.count = caps.numGroups + 6;
    int next = 3;
    if (c.hasPriority)
        c.priority = next++;
    if (c.hasRelay)
        c.relay = next++;
    if (c.hasMessage)
        c.message = next++;
    c.firstGroup = next;
    c.lastGroup = c.firstGroup + caps.numGroups - 1;
    next = c.lastGroup + 1;
    // Columns not offered go behind the groups with width 0, so their indexes stay valid. With 8
    // groups and only relays offered, relay is 3, the groups are 4 to 11, priority is 12 and
    // message 13, making 14 columns.
    if (!c.hasPriority)
        c.priority = next++;
    if (!c.hasRelay)
        c.relay = next++;
    if (!c.hasMessage)
        c.message = next++;
    const int missing = int(!c.hasPriority) + int(!c.hasRelay) + int(!c.hasMessage);
    c.widths.assign(std::size_t(c.count), 300);
    c.headers = QStringList(QList<QString>(c.count));
    c.centred.assign(std::size_t(c.count), false);
    c.widths[0] = 700;
    // Action takes over the 400 of each column not offered, so the total width stays the same:
    // with two missing it is 2700.
    c.widths[1] = 1900 + 400 * missing;
    c.widths[2] = 1100;
    c.headers[0] = QStringLiteral("Time");
    c.headers[1] = QStringLiteral("Action");
    c.headers[2] = QStringLiteral("Duration");
    c.widths[std::size_t(c.priority)] = c.hasPriority ? 400 : 0;
    c.widths[std::size_t(c.relay)] = c.hasRelay ? 400 : 0;
    c.widths[std::size_t(c.message)] = c.hasMessage ? 400 : 0;
    if (c.hasPriority)
        c.headers[c.priority] = QStringLiteral("Prty");
    if (c.hasRelay)
        c.headers[c.relay] = QStringLiteral("Rly");
    if (c.hasMessage)
        c.headers[c.message] = QStringLiteral("Msg");
    for (int g = 1; g <= caps.numGroups; ++g) {
        const int col = c.firstGroup + g - 1;
        c.headers[col] = QString::number(g);
        c.centred[std::size_t(col)] = true;
    }
    return c;
}

QString GetPhraseDesc(const PhraseCatalog& phrases, std::int32_t number)
{
    // kMaxPhrase itself is a valid number, so the catalog needs kMaxPhrase + 1 entries.
    if (number < 0 || number > kMaxPhrase)
        return QString();
    return phrases[std::size_t(number)].PhraseDesc;
}

std::int32_t GetPhraseDuration(const PhraseCatalog& phrases, std::int32_t number)
{
    if (number < 0 || number > kMaxPhrase)
        return 0;
    return phrases[std::size_t(number)].PhraseDur;
}

QString GetDurationStrFromVal(std::int32_t code, std::int32_t duration, const ScheduleCaps& caps,
                              const PhraseCatalog& phrases)
{
    // Voice and RA events are settled before the duration is looked at: the first takes its length
    // from the catalog, and the second would otherwise read "Off" for the 0 that
    // GridValuesFromRecord gives it.
    if (IsVoiceEvent(code) && caps.voice)
        return QString::number(GetPhraseDuration(phrases, code)) + QStringLiteral(" sec");
    if (IsRAEvent(code) && caps.raFiles)
        return QString();
    if (duration == 0)
        return QStringLiteral("Off");
    if (duration == 255)
        return (IsRelayEvent(code) && caps.relayEvents) ? QStringLiteral("On") : QStringLiteral("Continuous");
    return QString::number(duration) + QStringLiteral(" sec");
}

std::int32_t GetDurationValFromStr(std::int32_t code, const QString& text, const ScheduleCaps& caps)
{
    if ((IsVoiceEvent(code) && caps.voice) || (IsRAEvent(code) && caps.raFiles))
        return 0;
    // The words must be matched before LeadingValue, which would turn "Continuous" into 0 instead
    // of 255. Other texts lose their unit there, so "12 sec" gives 12.
    if (text == QLatin1String("Off"))
        return 0;
    if (text == QLatin1String("On") || text == QLatin1String("Continuous"))
        return 255;
    return LeadingValue(text);
}

QString EventActionText(std::int32_t code, std::int32_t fileNumber, const ScheduleCaps& caps,
                        const PhraseCatalog& phrases, const std::array<QString, 13>& toneNames)
{
    QString text;
    // toneNames has 13 entries and is indexed unchecked, so this branch depends on IsToneItem
    // accepting only codes 0 to 12.
    if (IsToneItem(code))
        text = toneNames[std::size_t(code)];
    else if (IsVoiceEvent(code) && caps.voice)
        text = QString::number(code) + QStringLiteral(" - ") + GetPhraseDesc(phrases, code);
    else if (IsRAEvent(code) && caps.raFiles)
        text = QString::number(fileNumber) + QStringLiteral(" - ") + GetPhraseDesc(phrases, fileNumber);
    else if (IsRelayEvent(code) && caps.relayEvents) {
        std::int32_t card = 0;
        GetRelayEventCard(code, card);
        text = GetRelayEventString(code, card);
    }
    // A positive code that got no text, for instance because its capability is off, still shows
    // its number: 300 becomes "300 - ".
    if (text.isEmpty() && code >= 1)
        text = QString::number(code) + QStringLiteral(" - ");
    return text;
}

GridRowValues GridValuesFromRecord(const EventRecord& rec, const ScheduleCaps& caps)
{
    GridRowValues v;
    v.time = TimeText(rec.hour, rec.minute);
    v.event = rec.event;
    // For an RA event the record's duration field carries the file number, so it is moved to
    // fileNumber and the duration is cleared.
    if (IsRAEvent(rec.event) && caps.raFiles) {
        v.fileNumber = rec.duration;
        v.duration = 0;
    } else {
        v.duration = rec.duration;
    }
    v.relay = rec.relays;
    // The relays field holds a relay index or a priority, depending on the event. Both readings
    // are filled in here and BuildGridRow picks one. The priority is the low three bits, with 0
    // shown as 4.
    const int p = rec.relays & 7;
    v.priority = p == 0 ? 4 : p;
    v.msgNum = rec.msgNum;
    v.groups = MarksFromGroupBytes(rec.groups, caps.numGroups);
    return v;
}

GridRowTexts BuildGridRow(const GridRowValues& v, const ScheduleCaps& caps, const PhraseCatalog& phrases,
                          const std::array<QString, 13>& toneNames)
{
    GridRowTexts t;
    const bool relay = IsRelayEvent(v.event);
    t.time = v.time;
    t.action = EventActionText(v.event, v.fileNumber, caps, phrases, toneNames);
    t.duration = GetDurationStrFromVal(v.event, v.duration, caps, phrases);
    // A row fills either the relay or the priority cell, never both; relay index 0 is shown as 1.
    if (caps.relayEvents)
        t.relay = relay ? QString::number(v.relay + 1) : QString();
    if (caps.priorities)
        t.priority = relay ? QString() : QString::number(v.priority);
    if (caps.ostrel)
        t.message = QString::number(v.msgNum);
    t.groups.assign(std::size_t(caps.numGroups), false);
    // Marks count from 1 and the result from 0, so group 1 lands in element 0.
    for (int g = 1; g <= caps.numGroups; ++g)
        t.groups[std::size_t(g - 1)] = v.groups[std::size_t(g)] == QLatin1String("X");
    return t;
}

} // namespace qmb
