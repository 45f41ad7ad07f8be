/*
 * Works out what a configuration permits and converts the small value formats of an event: time
 * text, group selections and typed numbers. CapsFor gathers the separate answers into one struct,
 * and CurrentScheduleCaps feeds it from the shared context. Group selections go both ways between
 * marks counted from 1 and bits packed into nine bytes. ParseTimeText reads its digits through
 * LeadingValue and so shares its lenient rules.
 */
#include "editors/schedules/EventRecord.h"

#include "core/Capabilities.h"
#include "core/EventCodes.h"
#include "core/State.h"

#include <cmath>

namespace qmb
{

EventLimits GetEventLimits(int sysType, Single version)
{
    if (SysEnhanced(sysType, version))
        return {1024, 255};
    return {256, 211};
}

ScheduleCaps CapsFor(int sysType, Single version, bool ostrelInUse)
{
    ScheduleCaps c;
    c.sysType = sysType;
    c.version = version;
    c.enhanced = SysEnhanced(sysType, version);
    c.namesAllowed = c.enhanced;
    c.relayEvents = c.enhanced && RelayEventsAllowed();
    c.priorities = SysHasEventPriority(sysType);
    c.voice = SysHasVoice(sysType);
    c.vciPhrases = SysAllowsVCIPhrases(sysType, version);
    c.raFiles = SysHasVoiceRAFiles(sysType, version);
    c.extScheds = SysHasExtScheds(sysType, version);
    c.ostrel = ostrelInUse;
    c.numGroups = c.extScheds ? SysNumAudioGroups(sysType) : 8;
    // The cap keeps the group count within the 72 bits that nine bytes can hold.
    if (c.numGroups > kMaxEventGroups)
        c.numGroups = kMaxEventGroups;
    c.numSchedules = SysNumSchedules(sysType, version);
    c.limits = GetEventLimits(sysType, version);
    return c;
}

ScheduleCaps CurrentScheduleCaps()
{
    const ConfigState& cfg = Ctx().config;
    return CapsFor(cfg.CurSystemType, cfg.CurFileVersion, cfg.OstrelInUse);
}

QString TimeText(int hour, int minute)
{
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

bool ParseTimeText(const QString& text, int& hour, int& minute)
{
    // The outputs are cleared before the length test, so a refused text leaves 0 and 0. The third
    // character is skipped unchecked: "07:05" and "07.05" both give 7 and 5.
    hour = minute = 0;
    if (text.size() < 5)
        return false;
    hour = LeadingValue(text.mid(0, 2));
    minute = LeadingValue(text.mid(3, 2));
    return true;
}

std::array<std::uint8_t, kGroupBytes> GroupBytesFromMarks(const GroupMarks& marks, int numGroups)
{
    std::array<std::uint8_t, kGroupBytes> out{};
    // Group g uses bit (g - 1) % 8 of byte (g - 1) / 8, lowest bit first; group 10 sets bit 1 of
    // byte 1.
    for (int g = 1; g <= numGroups && g <= kMaxEventGroups; ++g)
        if (marks[std::size_t(g)] == QLatin1String("X"))
            out[std::size_t((g - 1) / 8)] |= std::uint8_t(1u << ((g - 1) % 8));
    return out;
}

bool GroupBitSet(const std::array<std::uint8_t, kGroupBytes>& bytes, int group)
{
    if (group < 1 || group > kMaxEventGroups)
        return false;
    return (bytes[std::size_t((group - 1) / 8)] >> ((group - 1) % 8)) & 1u;
}

GroupMarks MarksFromGroupBytes(const std::array<std::uint8_t, kGroupBytes>& bytes, int numGroups)
{
    GroupMarks out;
    // Bits above numGroups are not turned into marks, so converting these marks back to bytes
    // drops them.
    for (int g = 1; g <= numGroups && g <= kMaxEventGroups; ++g)
        out[std::size_t(g)] = GroupBitSet(bytes, g) ? QStringLiteral("X") : QString();
    return out;
}

std::int32_t LeadingValue(const QString& text)
{
    int i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    QString num;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        num += text.at(i++);
    bool dot = false;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128)
            num += c;
        else if (c == QLatin1Char('.') && !dot) {
            dot = true;
            num += c;
        } else
            break;
        ++i;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    // Text without a digit, such as "", "-" or ".", fails the conversion and counts as 0.
    if (!ok)
        return 0;
    const double r = std::nearbyint(v); // the default rounding mode: halves to even
    // The range is tested after rounding and before the cast, because casting a double that does
    // not fit is undefined behaviour.
    if (r > 2147483647.0 || r < -2147483648.0)
        return 0;
    return std::int32_t(r);
}

} // namespace qmb
