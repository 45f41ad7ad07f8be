/*
 * Turns the contact-input and forced-audio settings into list entries and table rows, and back.
 * The list builders draw on the open configuration and its capabilities, and they keep a code
 * beside a text where skipped names make position and code differ. A user's choice goes through
 * EncodeInput to an InputRow and then to WriteInputs. Both write functions only update rows that
 * already exist; they insert nothing.
 */
#include "editors/groups/InputRecords.h"

#include "core/Capabilities.h"
#include "core/Database.h"
#include "core/EventCodes.h"
#include "core/State.h"
#include "startup/VoiceChipImage.h"

#include <QSqlQuery>

#include <memory>

namespace qmb
{

// Blank names are skipped, so an entry's position can differ from its index in InputNames.
QStringList InputFunctionEntries()
{
    QStringList l;
    for (const QString& n : Ctx().config.InputNames)
        if (!n.isEmpty())
            l << n;
    return l;
}

QStringList PriorityEntries()
{
    return {QStringLiteral("1 - Aux Source Priority"), QStringLiteral("2 - Standard Page Priority"),
            QStringLiteral("3 - Standard All Call Page Priority"), QStringLiteral("4 - Time Scheduled Event Priority"),
            QStringLiteral("5 - Emergency / Override Priority")};
}

QStringList InputGroupEntries(int sysType, Single version)
{
    QStringList names;
    // One blank per index from 0 to kMaxAudioGroups lets names[g] belong to group g. When the
    // system is not enhanced the blanks stay, and the entries show bare numbers.
    for (int i = 0; i <= kMaxAudioGroups; ++i)
        names << QString();
    if (SysEnhanced(sysType, version))
        FillGroupNamesAudio(names);
    // All Call takes position 0, so position g of the finished list is group g.
    QStringList l{QStringLiteral("All Call")};
    for (int g = 1; g <= SysNumAudioGroups(sysType); ++g) {
        const QString n = g < names.size() ? names[g] : QString();
        l << (n.isEmpty() ? QString::number(g) : QString::number(g) + QStringLiteral(" - ") + n);
    }
    return l;
}

namespace
{

// The code is the index in ToneNames, not the list position: with tone 2 unnamed, tone 3 is the
// second entry but keeps code 3.
void AddTones(std::vector<CodedEntry>& l)
{
    for (int k = 1; k <= 12; ++k) {
        const QString& t = Ctx().config.ToneNames[std::size_t(k)];
        if (!t.isEmpty())
            l.push_back({t, k});
    }
}

void AddPhrases(std::vector<CodedEntry>& l, const PhraseCatalog& p, int from, int to)
{
    // The catalog size bounds the range too, so a short catalog ends the list early instead of
    // being read past its end.
    for (int c = from; c <= to && c < int(p.size()); ++c)
        l.push_back({QString::number(c) + QStringLiteral(" - ") + p[std::size_t(c)].PhraseDesc, c});
}

} // namespace

std::vector<CodedEntry> InputActionEntries(int sysType, Single version)
{
    std::vector<CodedEntry> l;
    AddTones(l);
    if (!SysHasVoice(sysType))
        return l;
    auto p = std::make_unique<PhraseCatalog>();
    GetAllPhraseInfo(std::int16_t(sysType), version, *p);
    if (SysAllowsVCIPhrases(sysType, version))
        AddPhrases(l, *p, 24, 127);
    if (SysHasVoiceRAFiles(sysType, version))
        AddPhrases(l, *p, 128, 227);
    return l;
}

// Type 255 marks an input as not used: it results from an index at or beyond numInputs, from no
// selection (-1) and from function 0. The three bytes are filled only for function 48 with pages
// on. For example, action 24, group 3 and priority -1 give {48, 24, 3, 1}, since the priority is
// never stored below 1.
InputRow EncodeInput(int index, int numInputs, bool pages, const InputChoice& c)
{
    InputRow r;
    r.type = 0;
    if (index < numInputs) {
        r.type = std::max(0, c.function);
        if (pages && r.type == 48) {
            if (c.action >= 0)
                r.byte1 = c.action;
            if (c.group >= 0)
                r.byte2 = c.group;
            r.byte3 = std::max(1, c.priority);
        }
    }
    if (r.type == 0)
        r.type = 255;
    return r;
}

std::array<InputRow, 6> ReadInputs()
{
    std::array<InputRow, 6> rows{};
    ConfigDb().forEach(QStringLiteral("SELECT InputNo, Type, Byte1, Byte2, Byte3 FROM INPUTS ORDER BY InputNo"), {},
                       [&](const QSqlQuery& q) {
                           const int i = q.value(0).toInt() - 1;
                           // Rows numbered outside 1 to 6 are ignored, which keeps the array index
                           // in range.
                           if (i < 0 || i > 5)
                               return;
                           rows[std::size_t(i)] = {q.value(1).toInt() & 0xFF, q.value(2).toInt() & 0xFF,
                                                   q.value(3).toInt() & 0xFF, q.value(4).toInt() & 0xFF};
                       });
    return rows;
}

void WriteInputs(const std::array<InputRow, 6>& rows)
{
    for (int i = 0; i < 6; ++i) {
        const InputRow& r = rows[std::size_t(i)];
        ConfigDb().exec(QStringLiteral("UPDATE INPUTS SET Type=?, Byte1=?, Byte2=?, Byte3=?, Byte4=0 WHERE InputNo=?"),
                        {r.type, r.byte1, r.byte2, r.byte3, i + 1});
    }
}

int ForcedDuration(int tone)
{
    switch (tone) {
    case 3:
    case 4:
    case 7:
    case 8:
        return 1;
    case 9:
        return 2;
    case 10:
    case 11:
    case 12:
        return 255;
    default:
        return tone >= 24 && tone <= 127 ? 0 : 3;
    }
}

// Only the texts are returned, in list order; the codes are dropped. Phrases stop at 127, the same
// upper limit ForcedDuration uses for its duration of 0.
QStringList ForceActionEntries(int sysType, Single version)
{
    std::vector<CodedEntry> l;
    AddTones(l);
    if (SysHasVoice(sysType)) {
        auto p = std::make_unique<PhraseCatalog>();
        GetAllPhraseInfo(std::int16_t(sysType), version, *p);
        if (SysAllowsVCIPhrases(sysType, version))
            AddPhrases(l, *p, 24, 127);
    }
    QStringList texts;
    for (const CodedEntry& e : l)
        texts << e.text;
    return texts;
}

std::array<int, 8> ReadForcedTones()
{
    std::array<int, 8> tones{};
    int i = 0;
    // LIMIT 8 is what keeps i inside the array.
    ConfigDb().forEach(QStringLiteral("SELECT Tone FROM DEFTONES ORDER BY ListNo LIMIT 8"), {},
                       [&](const QSqlQuery& q) { tones[std::size_t(i++)] = q.value(0).toInt(); });
    return tones;
}

void WriteForcedTones(const std::array<int, 8>& tones)
{
    // The existing keys are collected first because tones are matched to rows by order, not by
    // ListNo: with keys 1, 2 and 5, tones[2] goes to row 5. Tones without a row are not stored.
    std::vector<qlonglong> keys;
    ConfigDb().forEach(QStringLiteral("SELECT ListNo FROM DEFTONES ORDER BY ListNo LIMIT 8"), {},
                       [&](const QSqlQuery& q) { keys.push_back(q.value(0).toLongLong()); });
    for (std::size_t i = 0; i < keys.size(); ++i)
        ConfigDb().exec(QStringLiteral("UPDATE DEFTONES SET Tone=?, Duration=? WHERE ListNo=?"),
                        {tones[i], ForcedDuration(tones[i]), keys[i]});
}

} // namespace qmb
