// What the "Settings Changed" message says of an opening's changes: the
// settings in the words of the windows that show them, the files and fields
// in its details.
#include "core/Cards.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "startup/SetChangeWatch.h"

#include <QStringList>
#include <algorithm>
#include <map>
#include <vector>

namespace qmb
{

namespace
{

/// The setting a table holds, as the window that shows it names it.
QString settingOfTable(const QString& table)
{
    static const std::map<QString, QString> kSettings = {
        {QStringLiteral("ADMIN"), QStringLiteral("Admin stations")},
        {QStringLiteral("AUDIOGROUPS"), QStringLiteral("Audio groups")},
        {QStringLiteral("AUXSOURCES"), QStringLiteral("Music groups")},
        {QStringLiteral("CARDDATA"), QStringLiteral("Cards in the slots")},
        {QStringLiteral("CARDSTATES"), QStringLiteral("Wiring fault detection")},
        {QStringLiteral("CBINPUTMAPS"), QStringLiteral("Call-button inputs")},
        {QStringLiteral("DAYNIGHTTIMES"), QStringLiteral("Day and night times")},
        {QStringLiteral("DEFAUX"), QStringLiteral("Module cards")},
        {QStringLiteral("DEFINEDARCH"), QStringLiteral("Stations")},
        {QStringLiteral("DEFTONES"), QStringLiteral("Force time group audio")},
        {QStringLiteral("EVENTDIST"), QStringLiteral("Time groups")},
        {QStringLiteral("EVENTS"), QStringLiteral("Schedule events")},
        {QStringLiteral("FILETYPE"), QStringLiteral("System features")},
        {QStringLiteral("FOLLOWGROUPS"), QStringLiteral("Relay follow groups")},
        {QStringLiteral("GRAPHICS"), QStringLiteral("LEDs and relays")},
        {QStringLiteral("GROUPS"), QStringLiteral("Audio groups")},
        {QStringLiteral("HOLIDAYLIST"), QStringLiteral("Holidays")},
        {QStringLiteral("INPUTCARDINFO"), QStringLiteral("General I/O cards")},
        {QStringLiteral("INPUTCARDS"), QStringLiteral("Inputs of the general I/O cards")},
        {QStringLiteral("INPUTS"), QStringLiteral("CPU inputs")},
        {QStringLiteral("LINKINFO"), QStringLiteral("Link cards")},
        {QStringLiteral("LINKXPT"), QStringLiteral("Link cards")},
        {QStringLiteral("MISC"), QStringLiteral("System features")},
        {QStringLiteral("MUSICGROUPS"), QStringLiteral("Music groups")},
        {QStringLiteral("OSTREL"), QStringLiteral("Message sign")},
        {QStringLiteral("PAGEGROUPS"), QStringLiteral("Page groups")},
        {QStringLiteral("PROGRAMTONERATES"), QStringLiteral("Tone rates")},
        {QStringLiteral("RAFILES"), QStringLiteral("Recorded announcements")},
        {QStringLiteral("RELAYS"), QStringLiteral("Relays")},
        {QStringLiteral("SCHEDULEDATES"), QStringLiteral("Schedule dates")},
        {QStringLiteral("SCHEDULEDAYS"), QStringLiteral("Schedule events")},
        {QStringLiteral("SCHEDULEGROUPS"), QStringLiteral("Schedule dates")},
        {QStringLiteral("SMDR"), QStringLiteral("Call records")},
        {QStringLiteral("SPECIALLIST"), QStringLiteral("Special lists")},
        {QStringLiteral("TEXTMESSAGES"), QStringLiteral("System messages")},
        {QStringLiteral("TIMECLOCKDIALING"), QStringLiteral("Time-clock dialling")},
        {QStringLiteral("TIMEGROUPS"), QStringLiteral("Time groups")},
        {QStringLiteral("TIMESERVER"), QStringLiteral("Time server")},
        {QStringLiteral("TONEMESSAGES"), QStringLiteral("Tone messages")},
        {QStringLiteral("VOICECHIP"), QStringLiteral("Voice phrases")},
        {QStringLiteral("VOICEVOLUMES"), QStringLiteral("Phrase volumes")},
    };
    const auto it = kSettings.find(table.toUpper());
    return it != kSettings.end() ? it->second : QStringLiteral("Other settings");
}

/// Where a slot's changes are told among its others: its stations first,
/// then its points' groups, its LEDs and inputs, its link, its card.
int slotPhraseRank(const QString& table)
{
    static const QStringList kOrder = {QStringLiteral("DEFINEDARCH"), QStringLiteral("GROUPS"),
                                       QStringLiteral("EVENTDIST"),   QStringLiteral("AUXSOURCES"),
                                       QStringLiteral("GRAPHICS"),    QStringLiteral("CBINPUTMAPS"),
                                       QStringLiteral("LINKXPT"),     QStringLiteral("CARDDATA")};
    const qsizetype i = kOrder.indexOf(table.toUpper());
    return i < 0 ? int(kOrder.size()) : int(i);
}

/// What a card rule did to one slot's rows of a table, said of the slot
/// ("its points' time group was reset"); empty where the table is told as
/// a setting instead. noStations: the slot holds no card with stations.
QString slotPhrase(const SetRuleChange& c, bool emptySlot, bool noStations)
{
    const QString table = c.table.toUpper();
    if (table == QLatin1String("DEFINEDARCH")) {
        if (c.fields == QStringList{QStringLiteral("DArchStn")})
            return QStringLiteral("its stations were numbered again");
        if (c.fields == QStringList{QStringLiteral("AccessDN")})
            return QStringLiteral("its stations took the \"Ignore\" access level");
        return noStations ? QStringLiteral("its stations' settings were cleared")
                          : QStringLiteral("its stations' settings that the card cannot carry were cleared");
    }
    if (table == QLatin1String("GROUPS"))
        return QStringLiteral("its points' audio groups were reset");
    if (table == QLatin1String("EVENTDIST"))
        return QStringLiteral("its points' time group was reset");
    if (table == QLatin1String("AUXSOURCES"))
        return QStringLiteral("its points' music groups were cleared");
    if (table == QLatin1String("GRAPHICS"))
        return QStringLiteral("the LEDs and relays of its points were cleared");
    if (table == QLatin1String("LINKXPT"))
        return QStringLiteral("its link routing was cleared");
    if (table == QLatin1String("CBINPUTMAPS"))
        return QStringLiteral("its call-button inputs were cleared");
    if (table == QLatin1String("CARDDATA"))
        return emptySlot ? QStringLiteral("its card's part number and stations were cleared")
                         : QStringLiteral("its card's part number and stations were set to the card's");
    return QString();
}

/// Where every file that holds a change is one the controller keeps as its
/// own (a send never carries it), which one, as the message says it; else "".
QString controllersOwnFile(const std::vector<int>& files, int sysType, Single version)
{
    static const std::map<int, QString> kOwn = {
        {27, QStringLiteral("(from the controller's own special list file)")},
        {29, QStringLiteral("(from the controller's own link file)")},
        {30, QStringLiteral("(from the controller's own page group file)")}};
    QString said;
    for (int n : files) {
        const auto own = kOwn.find(n);
        if (own == kOwn.end() || FileIsAllowedSend(n, sysType, version) || (!said.isEmpty() && said != own->second))
            return QString();
        said = own->second;
    }
    return said;
}

/// A phrase or sentence with the controller's own file it came from, before
/// its full stop: "... was cleared (from the controller's own link file)."
QString fromOwnFile(const QString& said, const QString& own)
{
    if (own.isEmpty())
        return said;
    const bool stop = said.endsWith(QLatin1Char('.'));
    return (stop ? said.chopped(1) : said) + QLatin1Char(' ') + own + (stop ? QStringLiteral(".") : QString());
}

/// A sentence as it reads after a colon: its first letter small.
QString afterColon(const QString& sentence)
{
    if (sentence.isEmpty())
        return sentence;
    return sentence.left(1).toLower() + sentence.mid(1);
}

/// Whether file b follows file a in the set's naming (qmb_ev_h.usr is
/// followed by qmb_ev_i.usr although other files are numbered between them).
bool followsInName(int a, int b)
{
    if (b == a + 1)
        return true;
    const QString x = UsrFileName(a);
    const QString y = UsrFileName(b);
    if (x.size() != y.size())
        return false;
    qsizetype differs = -1;
    for (qsizetype i = 0; i < x.size(); ++i)
        if (x[i] != y[i]) {
            if (differs >= 0)
                return false;
            differs = i;
        }
    return differs >= 0 && y[differs].unicode() == x[differs].unicode() + 1;
}

/// The files by name, runs of three or more read "first to last".
QString fileRuns(const std::vector<int>& files)
{
    QStringList names;
    for (std::size_t i = 0; i < files.size();) {
        std::size_t j = i;
        while (j + 1 < files.size() && followsInName(files[j], files[j + 1]))
            ++j;
        if (j >= i + 2)
            names << UsrFileName(files[i]) + QStringLiteral(" to ") + UsrFileName(files[j]);
        else
            for (std::size_t k = i; k <= j; ++k)
                names << UsrFileName(files[k]);
        i = j + 1;
    }
    return names.join(QStringLiteral(", "));
}

/// One card slot as the user knows it: its number and its card.
QString slotCard(int slot, const SlotLetterArray& letters, bool& empty, bool* noStations = nullptr)
{
    const clsCards& cards = CardCatalog();
    const QString letter = slot >= 1 && slot <= int(letters.size()) ? letters[std::size_t(slot - 1)] : QString();
    empty = cards.GetTypeFromLetter(letter) == 0;
    if (noStations)
        *noStations = empty || cards.GetNumStnsFromLetter(letter) <= 0;
    if (empty)
        return QStringLiteral("empty");
    const QString desc = cards.GetDescFromLetter(letter);
    return desc.isEmpty() ? letter : desc;
}

} // namespace

OpenedSetChangesMessage OpenedSetChangesTold(int sysType, Single version, const SlotLetterArray& slotLetters)
{
    // Card slots with what changed in each, in slot order; other settings
    // by reason, in the order the rules ran.
    std::map<int, std::map<int, QStringList>> bySlot; ///< by slot, then by rank
    std::vector<std::pair<QString, QStringList>> byReason;
    QStringList details;
    bool fromControllersOwn = false;
    for (const SetRuleChange& c : OpenedSetRuleChanges()) {
        const std::vector<int> files = FilesHoldingTable(c.table, c.boards, sysType, version);
        if (files.empty())
            continue;
        QStringList what = c.fields;
        if (c.rowsAdded)
            what << QStringLiteral("rows added");
        if (c.rowsRemoved)
            what << QStringLiteral("rows removed");
        details << QStringLiteral("%1 (%2: %3): %4")
                       .arg(fileRuns(files), c.table, what.join(QStringLiteral(", ")), c.reason);

        const QString own = controllersOwnFile(files, sysType, version);
        if (!own.isEmpty())
            fromControllersOwn = true;
        auto phraseOf = [&](int slot) {
            bool empty = false;
            bool noStations = false;
            slotCard(slot, slotLetters, empty, &noStations);
            const QString phrase = slotPhrase(c, empty, noStations);
            return phrase.isEmpty() ? phrase : fromOwnFile(phrase, own);
        };
        bool toldBySlot = c.kind == SetRuleKind::Cards && !c.cardSlots.empty();
        for (int slot : c.cardSlots)
            if (phraseOf(slot).isEmpty())
                toldBySlot = false;
        if (toldBySlot) {
            for (int slot : c.cardSlots) {
                QStringList& phrases = bySlot[slot][slotPhraseRank(c.table)];
                const QString phrase = phraseOf(slot);
                if (!phrases.contains(phrase))
                    phrases << phrase;
            }
            continue;
        }
        const QString setting = settingOfTable(c.table);
        const QString reason = fromOwnFile(c.reason, own);
        auto same = std::find_if(byReason.begin(), byReason.end(), [&](const auto& r) { return r.first == reason; });
        if (same == byReason.end())
            byReason.push_back({reason, {setting}});
        else if (!same->second.contains(setting))
            same->second << setting;
    }
    OpenedSetChangesMessage m;
    if (details.isEmpty())
        return m;

    QStringList lines;
    // Neighbouring slots that hold the same card and changed alike are told once.
    for (auto it = bySlot.begin(); it != bySlot.end();) {
        bool empty = false;
        const QString card = slotCard(it->first, slotLetters, empty);
        auto last = it;
        for (auto next = std::next(it); next != bySlot.end(); ++next) {
            bool nextEmpty = false;
            if (next->first != last->first + 1 || slotCard(next->first, slotLetters, nextEmpty) != card ||
                next->second != it->second)
                break;
            last = next;
        }
        QString which;
        if (last == it)
            which = QStringLiteral("Card slot %1").arg(it->first);
        else if (last->first == it->first + 1)
            which = QStringLiteral("Card slots %1 and %2").arg(it->first).arg(last->first);
        else
            which = QStringLiteral("Card slots %1 to %2").arg(it->first).arg(last->first);
        QStringList phrases;
        for (const auto& [rank, some] : it->second)
            phrases << some;
        QString what = phrases.join(QStringLiteral("; "));
        if (last != it)
            what.replace(QStringLiteral("its "), QStringLiteral("their "));
        lines << QStringLiteral("%1 (%2): %3.").arg(which, card, what);
        it = std::next(last);
    }
    for (const auto& [reason, settings] : byReason)
        lines << settings.join(QStringLiteral(", ")) + QStringLiteral(": ") + afterColon(reason);

    m.text =
        QStringLiteral("Opening the set brought these settings into line with its cards and this controller:\n\n") +
        lines.join(QLatin1Char('\n')) +
        (fromControllersOwn ? QStringLiteral("\n\nA send never carries the controller's own files: the controller "
                                             "keeps its own, whatever the set holds.")
                            : QString()) +
        QStringLiteral("\n\nSave the configuration to keep these changes. Show Details names the files and "
                       "fields that changed.");
    m.details = details.join(QLatin1Char('\n'));
    return m;
}

} // namespace qmb
