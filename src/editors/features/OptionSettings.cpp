/*
 * Translates between stored option codes and the list positions, texts and flags an option window
 * works with. Loading starts from ReadMisc, and storing collects all fields first so that
 * WriteMisc changes them in one statement. A position of -1 means no choice and leaves its field
 * out of the write. StoreSystemInfo writes the ID as it gets it, so CompleteSystemId and then
 * CheckSystemId have to run before it. The tone lists come from the configured tone names and not
 * from the database.
 */
#include "editors/features/OptionSettings.h"

#include "core/Capabilities.h"
#include "core/State.h"
#include "core/Utility.h"
#include "editors/features/FeatureTables.h"
#include "editors/features/SampleToneNames.h"
#include "startup/VoiceChipImage.h"

#include <memory>

namespace qmb
{

// ---- Emergency -----------------------------------------------------------

std::pair<QString, QString> PageTimeoutText(int seconds)
{
    // Leftover seconds are dropped: 659 gives 0 hours and 10 minutes, and 5400 gives 1 hour and 30
    // minutes.
    int h = 0, m = 0;
    if (seconds < 3600) {
        m = seconds / 60;
    } else {
        const int minutes = seconds / 60;
        h = minutes / 60;
        m = minutes % 60;
    }
    return {LeadingZeroes(QString::number(h), 2), LeadingZeroes(QString::number(m), 2)};
}

EmergencyValues LoadEmergency(int numAdmins, int numGroups, const EmergencyValues& defaults)
{
    // Starting from the defaults means a stored value outside its range simply leaves the default
    // in place.
    EmergencyValues v = defaults;
    const MiscRow m = ReadMisc();
    if (numAdmins > 1 && m.EmerAdmin >= 0 && m.EmerAdmin < numAdmins)
        v.adminPos = m.EmerAdmin;
    // Only this one code means off; any other value counts as on. The early return leaves group
    // and time-out at their defaults, because the stored ones are just the fillers StoreEmergency
    // writes when transfer is off.
    if (m.EmerXFer2Paging == kEmerXferOff) {
        v.transfer = false;
        return v;
    }
    v.transfer = true;
    if (m.EmerXferPG >= 0 && m.EmerXferPG < numGroups)
        v.groupPos = m.EmerXferPG;
    const int t = m.EmerXFer2PageTimeOut;
    if (t == 0) {
        v.pageTimeout = false;
    } else if (t > 0) {
        v.pageTimeout = true;
        std::tie(v.hours, v.minutes) = PageTimeoutText(t);
    }
    return v;
}

std::optional<int> PageTimeoutToStore(int hours, int minutes)
{
    // Impossible clock values such as 24 hours or 60 minutes fall back to 600 seconds. A proper
    // time is kept up to 18:00, which is 64800; 18:01 gives 64860 and so no value, and
    // StoreEmergency then leaves the stored time-out as it is.
    if (hours > 23 || minutes > 59)
        return kDefaultPageTimeout;
    const std::int32_t t = hours * 3600 + minutes * 60;
    if (t <= kMaxPageTimeout)
        return t;
    return std::nullopt;
}

void StoreEmergency(int numAdmins, const EmergencyValues& v)
{
    MiscFields f;
    if (numAdmins < 2)
        f.push_back({"EmerAdmin", 0});
    else if (v.adminPos >= 0)
        f.push_back({"EmerAdmin", v.adminPos});
    if (!v.transfer) {
        f.push_back({"EmerXferPG", 0});
        f.push_back({"EmerXFer2Paging", kEmerXferOff});
        f.push_back({"EmerXFer2PageTimeOut", kDefaultPageTimeout});
    } else {
        if (v.groupPos >= 0)
            f.push_back({"EmerXferPG", v.groupPos});
        f.push_back({"EmerXFer2Paging", kEmerXferOn});
        if (!v.pageTimeout) {
            // Zero is the code for no time-out, and LoadEmergency reads it back that way.
            f.push_back({"EmerXFer2PageTimeOut", 0});
        } else if (const auto t = PageTimeoutToStore(v.hours.toInt(), v.minutes.toInt())) {
            f.push_back({"EmerXFer2PageTimeOut", *t});
        }
    }
    WriteMisc(f);
}

// ---- Queue time-out ------------------------------------------------------

int LoadQueueTimeoutPos()
{
    const int v = ReadMisc().EmerTimeOut;
    // Position 0 stands for a time-out of 1, so 99 gives position 98. A stored 0 or 100 gives -1,
    // no selection.
    return v >= 1 && v <= kQueueTimeoutMax ? v - 1 : -1;
}

void StoreQueueTimeout(int pos)
{
    if (pos >= 0)
        WriteMisc({{"EmerTimeOut", pos + 1}});
}

// ---- System information ----------------------------------------------------

QString CompleteSystemId(const QString& text, bool enhanced)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("00000000");
    // Enhanced systems get trailing spaces up to eight characters, so a four-character ID gains
    // four. On other systems a short ID stays short and CheckSystemId rejects its length.
    if (enhanced && text.size() < 8)
        return text + QString(8 - text.size(), QLatin1Char(' '));
    return text;
}

SystemIdCheck CheckSystemId(const QString& completed, bool enhanced)
{
    if (completed.size() != 8)
        return SystemIdCheck::BadLength;
    if (!enhanced && !AllDigits(completed))
        return SystemIdCheck::NotDigits;
    return SystemIdCheck::Ok;
}

bool SystemIdCharAllowed(QChar c)
{
    const char16_t u = c.unicode();
    // Accepts the printable ASCII and upper Latin-1 characters, leaving out the control codes
    // below 0x20 and from 0x7f to 0x9f.
    return (u >= 0x20 && u <= 0x7e) || (u >= 0xa0 && u <= 0xff);
}

void StoreSystemInfo(bool enhanced, int systemTypePos, const QString& id)
{
    MiscFields f;
    if (enhanced)
        f.push_back({"SystemType", 0});
    else if (systemTypePos >= 0)
        f.push_back({"SystemType", systemTypePos});
    f.push_back({"SystemID", id});
    WriteMisc(f);
}

// ---- Tone control ----------------------------------------------------------

std::vector<AlertEntry> AlertPhraseEntries(int sysType, Single version)
{
    auto phrases = std::make_unique<PhraseCatalog>();
    GetAllPhraseInfo(std::int16_t(sysType), version, *phrases);
    std::vector<AlertEntry> out;
    auto add = [&](int first, int last) {
        for (int n = first; n <= last; ++n) {
            QString text = QStringLiteral("Phrase ") + QString::number(n);
            const QString& desc = (*phrases)[std::size_t(n)].PhraseDesc;
            if (!desc.isEmpty())
                text += QStringLiteral(" - ") + desc;
            // The phrase number travels with the text, since the entry's position in the list
            // differs from it: the first entry can be phrase 24 or 128.
            out.push_back({text, n});
        }
    };
    if (SysAllowsVCIPhrases(sysType, version))
        add(24, 127);
    if (SysHasVoiceRAFiles(sysType, version))
        add(128, kMaxPhrase);
    return out;
}

void StoreToneControl(const ToneControlValues& v, bool writeAlerts)
{
    MiscFields f{{"PrivacyTone", v.privacy ? 1 : 0},
                 {"ConfTone", v.confirmation ? 1 : 0},
                 {"PreAnnounceTone", v.preAnnounce ? 1 : 0}};
    // When false, the two phrase fields are not part of the update and keep their stored values.
    if (writeAlerts) {
        f.push_back({"OneWayPhrase", v.oneWay});
        f.push_back({"HandsfreePhrase", v.handsfree});
    }
    WriteMisc(f);
}

// ---- Programmable tones ----------------------------------------------------

namespace
{

QStringList namedTones()
{
    QStringList l;
    const auto& names = Ctx().config.ToneNames;
    for (int code = 1; code <= 9; ++code) {
        QString name = names[std::size_t(code)];
        // Tones without a name are skipped, so a list position does not give the code. ToneCodeOf
        // gets it from the digits at the start of the entry instead.
        if (name.isEmpty())
            continue;
        // Removes a single leading zero, so a name that starts with 03 is listed starting with 3.
        if (name.startsWith(QLatin1Char('0')))
            name.remove(0, 1);
        l << name;
    }
    return l;
}

} // namespace

QStringList ToneListEntries(bool canDisable)
{
    QStringList l;
    if (canDisable)
        l << QStringLiteral("0 - Disabled");
    return l + namedTones();
}

int ToneCodeOf(const QString& entry)
{
    int i = 0;
    while (i < entry.size() && entry.at(i).isDigit())
        ++i;
    // Reads all leading digits, so an entry starting with 12 gives 12 and the Disabled entry gives
    // 0. Text without a leading digit gives -1.
    return i == 0 ? -1 : entry.left(i).toInt();
}

QStringList ToneTimeEntries()
{
    QStringList l;
    // Position p stands for p + 1 tenths of a second: position 0 is 0.1, position 9 is 1.0 and the
    // last, 253, is 25.4. The value 255 has a meaning of its own and is not listed.
    for (int i = 1; i <= 254; ++i)
        l << QString::number(i / 10) + QLatin1Char('.') + QString::number(i % 10);
    return l;
}

bool ToneMayBeContinuous(int code)
{
    return code == 1 || code == 2 || code == 5 || code == 6;
}

int FixedOnTimePos(int code)
{
    // Codes 3, 4, 7, 8 and 9 have a set on-time; -1 means the code has none. Among codes 1 to 9
    // the remaining four are exactly those ToneMayBeContinuous accepts, so a change to one list
    // concerns the other.
    switch (code) {
    case 3:
    case 4:
    case 7:
    case 8:
        return kShortChimePos;
    case 9:
        return kDualChimePos;
    default:
        return -1;
    }
}

// ---- Sample tones --------------------------------------------------------

QStringList SampleToneEntries()
{
    return namedTones();
}

QString SampleTonePath(const QString& appFolder, int toolSysType, int toneCode)
{
    const char* folder = SampleToneFolder(toolSysType);
    const char* file = SampleToneFile(toolSysType, toneCode);
    // Either lookup may find nothing for this system type or tone, and the caller then gets a null
    // string instead of a partial path.
    if (!folder || !file)
        return QString();
    // Nothing is put between folder and file here, so a separator has to be part of those texts.
    return FixPath(appFolder) + QLatin1String(folder) + QLatin1String(file);
}

} // namespace qmb
