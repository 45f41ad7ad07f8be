/*
 * Builds the entries of the configuration window's choice lists, and a few captions, from a system
 * type, a version and the open configuration's name tables. CurrentListInputs collects those
 * values into one struct, taking the phrase names from ReadPhraseNames, and BuildConfigLists turns
 * the struct into lists. Capability functions decide which entries a system gets. The lists are
 * filled in separate guarded steps, so a reported error in one group does not keep the later
 * groups from being filled.
 */
#include "editors/stations/ConfigLists.h"

#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/ErrorReport.h"
#include "core/EventCodes.h"
#include "core/State.h"
#include "core/VersionInfo.h"
#include "startup/VoiceChipImage.h"

#include <QSqlQuery>

namespace qmb
{

namespace
{
constexpr const char* kModule = "frmSystemConfig";

// Without data the item has no number, and its position or text has to identify the choice.
void add(ChoiceList& list, const QString& text, std::optional<int> data = std::nullopt)
{
    list.push_back({text, data});
}

const QStringList& bauds()
{
    static const QStringList b = {QStringLiteral("300 Baud"), QStringLiteral("600 Baud"), QStringLiteral("1200 Baud"),
                                  QStringLiteral("2400 Baud")};
    return b;
}
} // namespace

// The result is indexed by phrase code. Codes outside the permitted ranges keep an empty string,
// and so does every code if reading the catalogue throws, because names is filled after that call.
PhraseNames ReadPhraseNames(int sysType, Single version)
{
    PhraseNames names;
    Attempt({kModule, "FillListsOnLoad"}, [&] {
        // The descriptions come from the phrase catalogue; which ranges a
        // station may pick from follows what the system allows.
        PhraseCatalog catalog;
        GetAllPhraseInfo(static_cast<std::int16_t>(sysType), version, catalog);
        const bool vci = SysAllowsVCIPhrases(sysType, version);
        const bool ra = SysHasVoiceRAFiles(sysType, version);
        // Codes 0 to 23 stay unnamed on any system. With voice-chip phrases allowed but no
        // announcements, code 127 gets its description and code 128 stays empty.
        for (std::size_t i = 0; i < names.size() && i < catalog.size(); ++i)
            if ((vci && i >= 24 && i <= 127) || (ra && i >= 128 && i <= 227))
                names[i] = catalog[i].PhraseDesc;
    });
    return names;
}

QString ClockSystemName(int c, int sysType)
{
    static const char* const names[24] = {
        "Quorel Sync 12",   "STR Sync 24",       "GEN Start",        "STR IMP 59",      "Utility IMP",
        "EURO REV POL IMP", "Honeywell Faraday", "NATL Time Hourly", "NATL Time 12 HR", "Stromberg Synch",
        "STR Dual MTR 45",  "STR Dual MTR 59",   "Cincinnati D6",    "Cincinnati D3",   "Stromberg IMP",
        "S.E.T. FMT",       "S.E.T. AR2",        "S.E.T. AR3A",      "Dukane 24A",      "Dukane 240 24",
        "Dukane 240 12",    "S.E.T. GR",         "STR Digital 12",   "STR Digital 24"};
    if (c < 1 || c > 24)
        return QString();
    // Clock 1 is the one entry whose name depends on the system type: type 1 gets this text
    // instead of the table's first name.
    if (c == 1 && sysType == 1)
        return QStringLiteral("STR Sync 12");
    return QString::fromLatin1(names[c - 1]);
}

// Reads digits from the start up to the first other character: "12 - Gym" gives 12, "All Call"
// gives 0. A run of digits too large for an int also gives 0, since toInt fails.
int LeadingNumber(const QString& text)
{
    int i = 0;
    while (i < text.size() && text[i].isDigit())
        ++i;
    return i == 0 ? 0 : text.left(i).toInt();
}

// Keeps the item's number and replaces whatever followed it: "3 - Old" at position 3, with "Gym"
// as the name there, becomes "3 - Gym", or just "3" if that name is empty. The name is looked up
// by position, not by number; the two agree in the list built below, where "All Call" fills
// position 0.
QString AudioGroupItemText(const QString& current, const QStringList& names, int position)
{
    const int n = LeadingNumber(current);
    if (n <= 0)
        return current;
    QString text = QString::number(n);
    if (position >= 0 && position < names.size() && !names[position].isEmpty())
        text += QStringLiteral(" - ") + names[position];
    return text;
}

ConfigLists BuildConfigLists(const ConfigListInputs& in)
{
    ConfigLists l;
    // Entries added before a step fails stay in l, as the steps write to it directly.
    const auto step = [](auto&& fn) { Attempt({kModule, "FillListsOnLoad"}, fn); };

    step([&] {
        const QStringList levels = GetSysAccessLevels(in.sysType);
        for (int i = 0; i <= 6 && i < levels.size(); ++i) {
            const QString& e = levels[i];
            // Skipping an entry shifts the positions of those after it, so each item carries its
            // level as item number.
            if (e.isEmpty() || !e[0].isDigit())
                continue;
            add(l.accessLevels, e, LeadingNumber(e));
        }
    });

    step([&] {
        static const char* const kinds[9] = {" - Input Not Used",
                                             " - Basic Input",
                                             " - Security Input",
                                             " - Direct Station Selection",
                                             " - Page Input",
                                             " - Background Music Control",
                                             " - Call ( Station -> Admin )",
                                             " - ADA Clear",
                                             " - Control Voice Chip Phrase"};
        // Without stations the kinds offered are 0, 1, 2 and 4, so kind 4 sits at position 3. The
        // number at the front of the text still tells the kind.
        for (int k = 0; k <= 7; ++k)
            if (in.stationsExist || k == 0 || k == 1 || k == 2 || k == 4)
                add(l.inputKinds, QString::number(k) + QString::fromLatin1(kinds[k]));
        if (SysHasExtInputs(in.sysType) && SysHasVoice(in.sysType))
            add(l.inputKinds, QStringLiteral("8") + QString::fromLatin1(kinds[8]));
    });

    step([&] {
        for (const QString& name : in.inputNames)
            if (!name.isEmpty())
                add(l.inputFunctions, name);
    });

    step([&] {
        for (int a = 1; a <= in.numAdmins; ++a)
            add(l.admins, QStringLiteral("Admin %1").arg(a));
    });

    step([&] {
        // Takes position 0, which puts group g at position g.
        add(l.audioGroups, QStringLiteral("All Call"));
        const int groups = SysNumAudioGroups(in.sysType);
        for (int g = 1; g <= groups; ++g) {
            QString text = QString::number(g);
            if (in.enhanced && g < in.groupNames.size() && !in.groupNames[g].isEmpty())
                text += QStringLiteral(" - ") + in.groupNames[g];
            add(l.audioGroups, text);
        }
    });

    step([&] {
        add(l.priorities2, QStringLiteral("0 - Normal"));
        add(l.priorities2, QStringLiteral("1 - Emergency"));
        for (const char* p :
             {"1 - Aux Source Priority", "2 - Standard Page Priority", "3 - Standard All Call Page Priority",
              "4 - Time Scheduled Event Priority", "5 - Emergency / Override Priority"})
            add(l.priorities5, QString::fromLatin1(p));
    });

    step([&] {
        for (int i = 1; i <= 8; ++i)
            add(l.monitorRelays, QString::number(i));
        for (int i = 1; i <= 3; ++i)
            add(l.sources, QString::number(i));
    });

    step([&] {
        // Counts 1 to 95 are their own item numbers. The special choices follow with numbers that
        // differ from their positions: "Continuous" is at position 95 but carries 99.
        for (int i = 1; i <= 95; ++i)
            add(l.numPlays, QString::number(i), i);
        add(l.numPlays, QStringLiteral("Continuous"), 99);
        add(l.numPlays, QStringLiteral("Play while Input Active"), 98);
        add(l.numPlays, QStringLiteral("Cancel Specified Phrase"), 96);
        add(l.numPlays, QStringLiteral("Cancel All Phrases"), 97);
    });

    step([&] {
        for (const QString& b : bauds())
            add(l.romBaud, b);
        // The item number is one below the admin number, so Admin 1 carries 0.
        for (int a = 1; a <= in.numAdmins; ++a)
            add(l.romAdmins, QStringLiteral("Admin %1").arg(a), a - 1);
        if (in.enhanced)
            add(l.romAdmins, QStringLiteral("All Admins"), 15);
    });

    step([&] {
        for (const QString& b : bauds())
            add(l.smdrBaud, b);
        add(l.bcdDir, QStringLiteral("Digital In"));
        add(l.bcdDir, QStringLiteral("Digital Out"));
        for (const char* t : {"12 Hour", "24 Hour", "12 Hour Enhanced", "24 Hour Enhanced"})
            add(l.bcdType, QString::fromLatin1(t));
        for (int c = 1; c <= 24; ++c)
            add(l.clocks, QStringLiteral("%1 - %2").arg(c).arg(ClockSystemName(c, in.sysType)));
    });

    step([&] {
        add(l.voiceChip, QStringLiteral("None"), 0);
        // Tones come ahead of the phrases and carry 1 to 12, while phrase codes start at 24, so
        // the item number alone tells the two apart in gio1Action.
        for (int t = 1; t <= 12 && t < int(in.toneNames.size()); ++t)
            if (!in.toneNames[std::size_t(t)].isEmpty())
                add(l.gio1Action, in.toneNames[std::size_t(t)], t);
        if (SysHasVoice(in.sysType)) {
            // A phrase without a description is still listed, with nothing after the dash. The
            // highest code passed, 227, is the last index of phrases.
            auto addPhrases = [&](int from, int to) {
                for (int p = from; p <= to; ++p) {
                    const QString text = QStringLiteral("%1 - %2").arg(p).arg(in.phrases[std::size_t(p)]);
                    add(l.voiceChip, text, p);
                    add(l.gio1Action, text, p);
                    add(l.gio8Phrase, text, p);
                }
            };
            if (SysAllowsVCIPhrases(in.sysType, in.version)) {
                l.voiceChipLabel = QStringLiteral("Voice Chip Phrase:");
                addPhrases(24, 127);
            } else {
                l.voiceChipLabel = QStringLiteral("Audio Phrase:");
            }
            if (SysHasVoiceRAFiles(in.sysType, in.version))
                addPhrases(128, 227);
        }
    });

    step([&] {
        if (SysShowsGraphicsID(in.sysType))
            l.graphicsOutputCaption = QStringLiteral("LED &Output");
        const QString part = CardCatalog().GetPartIDFromType(10);
        // Without a part ID for this card type the default "Graphics" captions stay.
        if (!part.isEmpty()) {
            l.graphicsInputCaption = part + QStringLiteral(" &Input");
            l.graphicsRelayCaption = part + QStringLiteral(" &Relay");
            l.monitorRelayLabel = part + QStringLiteral(" Relay:");
        }
    });
    return l;
}

// The input and tone names are passed as spans, which do not own their strings: use the result
// while the configuration's tables still exist and keep their storage. Group and phrase names are
// held in the struct itself.
ConfigListInputs CurrentListInputs(int numAdmins, bool enhanced)
{
    const ConfigState& cfg = Ctx().config;
    ConfigListInputs in;
    in.sysType = cfg.CurSystemType;
    in.version = cfg.CurFileVersion;
    in.numAdmins = numAdmins;
    in.enhanced = enhanced;
    in.stationsExist = StationsExist(cfg.SlotLetters);
    in.inputNames = cfg.InputNames;
    in.toneNames = cfg.ToneNames;
    Attempt({kModule, "FillListsOnLoad"}, [&] {
        // Creates indexes 0 to 72 before the list is handed over for filling. A name left empty
        // makes its group show as a bare number.
        for (int i = 0; i <= 72; ++i)
            in.groupNames << QString();
        FillGroupNamesAudio(in.groupNames);
    });
    in.phrases = ReadPhraseNames(in.sysType, in.version);
    return in;
}

} // namespace qmb
