// Opening a set changes nothing of a set the way the controller's tools
// leave it: every format and card set opens with no "Settings Changed" and
// saves back byte for byte. What an opening does change is told in the
// words of the windows, with each file, field and reason in the details.
#include "core/Capabilities.h"
#include "core/Cards.h"
#include "core/Database.h"
#include "core/State.h"
#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/files/RegisterAll.h"
#include "shell/FileSetCommands.h"
#include "startup/CardSlotSetup.h"
#include "startup/SetChangeWatch.h"
#include "startup/WorkingDb.h"
#include "support/Fakes.h"
#include "support/HexDiff.h"
#include "support/ScratchFolder.h"
#include "support/SetGenerator.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <random>

namespace qmb::test
{
namespace
{

QString Slashed(const QString& p)
{
    return p.endsWith(QLatin1Char('/')) ? p : p + QLatin1Char('/');
}

/// The set saved into the second folder holds the first's files, byte for byte.
void ExpectSameSet(const QString& first, const QString& second)
{
    const auto before = ReadSetFolder(first);
    const auto after = ReadSetFolder(second);
    EXPECT_EQ(before.size(), after.size());
    for (const auto& [name, bytes] : before) {
        const auto it = after.find(name);
        if (it == after.end()) {
            ADD_FAILURE() << name.toStdString() << " was not saved";
        } else {
            EXPECT_TRUE(SameBytes(bytes, it->second)) << name.toStdString();
        }
    }
}

/// Card types placed one after another into slots 1 to 15 (0: empty).
using CardRow = std::vector<int>;

class OpenedSetsTest : public ::testing::Test
{
  protected:
    OpenedSetsTest()
    {
        InitSysOptions(4);
        CardCatalog().InitSystemCards(4);
        RegisterAllFileHandlers();
    }
    ~OpenedSetsTest() override { CloseWorkingDatabase(); }

    /// File > New of that format with those cards, as the card-slot dialog's OK makes it.
    void startNew(Single version, const CardRow& cards)
    {
        ASSERT_TRUE(BeginNewConfiguration(4, version));
        CardSlotOkRequest r = UnchangedCardSlotRequest(true, false);
        for (std::size_t i = 0; i < 15; ++i)
            r.types[i] = i < cards.size() ? cards[i] : 0;
        ASSERT_TRUE(CardLimitMessage(r.types, 15).isEmpty()) << CardLimitMessage(r.types, 15).toStdString();
        RunCardSlotOk(r);
        NewConfigurationAccepted();
    }

    /// The open configuration saved into the folder, nothing left open.
    void saveAndClose(const QString& folder)
    {
        ASSERT_TRUE(SaveAllData2Files(folder, false));
        CloseWorkingDatabase();
        Ctx().config.DataChanged = false;
        guard.messages.asked.clear();
    }

    /// The card slots (from 1) of the open configuration whose card has no groups.
    std::vector<int> slotsWithoutGroups() const
    {
        std::vector<int> bare;
        for (int slot = 1; slot <= 15; ++slot)
            if (!CardCatalog().HasGroups(Ctx().config.SlotLetters[std::size_t(slot - 1)]))
                bare.push_back(slot);
        return bare;
    }

    /// Time group 1 of a board file: the first of its last eight rows of three bytes.
    static QByteArray timeGroup1(const QString& folder, int slot)
    {
        QFile f(folder + UsrFileName(slot + 1));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QByteArray bytes = f.readAll();
        return bytes.size() < 24 ? QByteArray() : bytes.mid(bytes.size() - 24, 3);
    }

    ContextGuard guard;
    ScratchFolder data_{"QMB_DATA_DIR"};
};

/// Every card type the controller takes in a card slot.
CardRow slotCardTypes()
{
    CardRow types;
    for (int t = 1; t <= 15; ++t) {
        const QString letter = CardCatalog().GetLetterFromType(t);
        if (!letter.isEmpty() && CardCatalog().GetIndexFromLetter(letter, kCardSlot) > 0)
            types.push_back(t);
    }
    return types;
}

TEST_F(OpenedSetsTest, EveryFormatAndCardSetOpensUnchangedAndSavesBackByteForByte)
{
    const CardRow all = slotCardTypes();
    ASSERT_GE(all.size(), 5u) << "the catalogue offers too few slot cards";
    // Every card type once, empty slots between cards, and the reverse order.
    CardRow spaced, reversed(all.rbegin(), all.rend());
    for (int t : all) {
        spaced.push_back(t);
        spaced.push_back(0);
    }
    spaced.resize(15);
    const std::vector<std::pair<const char*, CardRow>> cardSets = {
        {"every card", all}, {"cards and empty slots", spaced}, {"reversed", reversed}, {"no card", {}}};
    // Time group 1 of a slot whose card has no groups: 255 as the card-slot
    // OK of the controller's tools leaves it, 0 as a new set of a format
    // without time groups holds it.
    for (Single version : {kVer4_01, kVer5_0, kVer5_08})
        for (const auto& [cardsName, cards] : cardSets)
            for (int fill : {255, 0}) {
                SCOPED_TRACE(testing::Message()
                             << "format " << version << ", " << cardsName << ", time group 1 " << fill);
                if (fill == 0 && SysHasTimeGroups(4, version))
                    continue; // the card-slot OK fills it in every format with time groups
                QTemporaryDir made, again;
                const QString folder = Slashed(made.path());
                startNew(version, cards);
                const std::vector<int> bare = slotsWithoutGroups();
                ASSERT_FALSE(bare.empty());
                for (int slot : bare)
                    ConfigDb().exec(QStringLiteral("UPDATE EVENTDIST SET Byte1=?, Byte2=?, Byte3=? WHERE Board=? "
                                                   "AND GroupNum=1"),
                                    {fill, fill, fill, slot - 1});
                saveAndClose(folder);
                for (int slot : bare)
                    ASSERT_EQ(timeGroup1(folder, slot), QByteArray(3, char(fill))) << "slot " << slot;

                ASSERT_EQ(OpenSetAndFinalize(folder, true), OpenOutcome::Opened);
                EXPECT_FALSE(Ctx().config.DataChanged);
                EXPECT_TRUE(guard.messages.asked.empty())
                    << guard.messages.texts().join(QLatin1Char('|')).toStdString();
                ASSERT_TRUE(SaveAllData2Files(Slashed(again.path()), false));
                CloseWorkingDatabase();
                Ctx().config.DataChanged = false;
                guard.messages.asked.clear();
                ExpectSameSet(made.path(), again.path());
            }
}

/// A set as a controller or another tool may hold it, and what opening it
/// must say: the change in the user's words, and in the details the file,
/// the table and field, and the rule's reason.
struct RawSet {
    const char* rule;
    Single version;
    QString change; ///< the statement that makes the set what the rule changes
    QString told;   ///< a line of the message
    QString detail; ///< a line of the details
    QString table;  ///< the table, named in the details only
};

TEST_F(OpenedSetsTest, EachRuleThatChangesAnOpenedSetTellsItInTheUsersWordsWithItsFileFieldAndReason)
{
    const QString cards =
        QStringLiteral("Each slot keeps only the station and point settings its card can carry; an empty slot keeps "
                       "none.");
    const std::vector<RawSet> sets = {
        {"cards: time groups of an empty slot", kVer4_01,
         QStringLiteral("UPDATE EVENTDIST SET Byte1=7 WHERE Board=4 AND GroupNum=2"),
         QStringLiteral("Card slot 5 (empty): its points' time group was reset."),
         UsrFileName(6) + QStringLiteral(" (EVENTDIST: Byte1): ") + cards, QStringLiteral("EVENTDIST")},
        {"cards: audio groups of empty slots", kVer5_08,
         QStringLiteral("UPDATE GROUPS SET Byte1=15 WHERE Board IN (4, 5, 6) AND GroupNum=5"),
         QStringLiteral("Card slots 5 to 7 (empty): their points' audio groups were reset."),
         UsrFileName(6) + QStringLiteral(" to ") + UsrFileName(8) + QStringLiteral(" (GROUPS: Byte1): ") + cards,
         QStringLiteral("GROUPS")},
        // The controller keeps its own link and special list files where a
        // send leaves them out (5.08), and the message says a change is in them.
        {"cards: link routing of an empty slot", kVer5_08,
         QStringLiteral("UPDATE LINKXPT SET FirstLevel=3 WHERE BoardNo=14"),
         QStringLiteral("Card slot 15 (empty): its link routing was cleared (from the controller's own link file)."),
         QStringLiteral("qmb_lnk.usr (LINKXPT: FirstLevel): ") + cards, QStringLiteral("LINKXPT")},
        {"cards: special lists without a phone card", kVer5_08,
         QStringLiteral("UPDATE SPECIALLIST SET Arch='101' WHERE SPid=(SELECT MIN(SPid) FROM SPECIALLIST)"),
         QStringLiteral("Special lists: without a phone card the special lists are empty (from the controller's own "
                        "special list file)."),
         UsrFileName(27) + QStringLiteral(" (SPECIALLIST: Arch): Without a phone card the special lists are empty."),
         QStringLiteral("SPECIALLIST")},
        {"cards: system features", kVer5_08, QStringLiteral("UPDATE MISC SET OffhookTimeout=20"),
         QStringLiteral("System features: system features that the card set cannot carry were switched off."),
         UsrFileName(1) + QStringLiteral(" (MISC: OffhookTimeout): System features that the card set cannot carry "
                                         "were switched off."),
         QStringLiteral("MISC")},
        {"cards: LEDs of an empty slot's points", kVer5_08,
         QStringLiteral("UPDATE GRAPHICS SET Byte2=3 WHERE GraphicsNo=100"),
         QStringLiteral("Card slot 5 (empty): the LEDs and relays of its points were cleared."),
         UsrFileName(26) + QStringLiteral(" (GRAPHICS: Byte2): ") + cards, QStringLiteral("GRAPHICS")},
        {"inputs", kVer5_08, QStringLiteral("UPDATE INPUTS SET Type=11 WHERE InputNo=2"),
         QStringLiteral("CPU inputs: inputs that this controller does not have were cleared."),
         UsrFileName(1) + QStringLiteral(" (INPUTS: Type): Inputs that this controller does not have were cleared."),
         QStringLiteral("INPUTS")},
        {"enhanced settings", kVer4_01, QStringLiteral("UPDATE DEFTONES SET Tone=3, Duration=9 WHERE ListNo=3"),
         QStringLiteral(
             "Force time group audio: settings that this controller type and format do not have were reset."),
         UsrFileName(1) + QStringLiteral(" (DEFTONES: Tone, Duration): Settings that this controller type and format "
                                         "do not have were reset."),
         QStringLiteral("DEFTONES")},
        {"phrase lengths", kVer4_01, QStringLiteral("UPDATE DEFTONES SET Tone=30, Duration=5 WHERE ListNo=2"),
         QStringLiteral("Force time group audio: phrase durations were brought into line with the voice chip."),
         UsrFileName(1) +
             QStringLiteral(" (DEFTONES: Duration): Phrase durations were brought into line with the voice chip."),
         QStringLiteral("DEFTONES")},
        {"phrase lengths: schedule events, named as one run of files", kVer5_08,
         QStringLiteral("INSERT INTO EVENTS (EventNo, EHour, EMin, EEvent, EDuration) VALUES (2, 8, 0, 30, 4)"),
         QStringLiteral("Schedule events: phrase durations were brought into line with the voice chip."),
         UsrFileName(17) + QStringLiteral(" to ") + UsrFileName(48) +
             QStringLiteral(" (EVENTS: EDuration): Phrase durations were brought into line with the voice chip."),
         QStringLiteral("EVENTS")},
    };
    for (const RawSet& set : sets) {
        SCOPED_TRACE(set.rule);
        QTemporaryDir made;
        const QString folder = Slashed(made.path());
        startNew(set.version, {1});
        ConfigDb().exec(set.change);
        saveAndClose(folder);

        ASSERT_EQ(OpenSetAndFinalize(folder, true), OpenOutcome::Opened);
        EXPECT_TRUE(Ctx().config.DataChanged) << "a set the opening changed counts as changed";
        ASSERT_EQ(guard.messages.asked.size(), 1u) << guard.messages.texts().join(QLatin1Char('|')).toStdString();
        const MsgRequest& m = guard.messages.asked[0];
        EXPECT_EQ(m.title, QStringLiteral("Settings Changed"));
        const QStringList lines = m.text.split(QLatin1Char('\n'));
        EXPECT_TRUE(lines.contains(set.told)) << m.text.toStdString();
        EXPECT_TRUE(m.details.split(QLatin1Char('\n')).contains(set.detail)) << m.details.toStdString();
        // Tables and files are the details' words, not the message's.
        EXPECT_FALSE(m.text.contains(set.table)) << m.text.toStdString();
        EXPECT_FALSE(m.text.contains(QStringLiteral(".usr"))) << m.text.toStdString();
        EXPECT_FALSE(m.text.contains(QStringLiteral("card in their slot"))) << m.text.toStdString();
        // A change in a file the controller keeps is told to be no change a send makes.
        EXPECT_EQ(m.text.contains(QStringLiteral("\n\nA send never carries the controller's own files: the "
                                                 "controller keeps its own, whatever the set holds.\n\n")),
                  set.told.contains(QStringLiteral("controller's own")))
            << m.text.toStdString();
        CloseWorkingDatabase();
        Ctx().config.DataChanged = false;
        guard.messages.asked.clear();
    }
}

TEST_F(OpenedSetsTest, RulesOfOtherControllerTypesAreToldWithTheirFileFieldAndReason)
{
    // The tool opens every set as its own type, whose controller has every
    // music source and takes every phrase: these rules change sets of the
    // smaller types, run here as an opening of those types runs them.
    struct Case {
        const char* rule;
        int sysType;
        QString change;
        QString told;
        QString detail;
    };
    const std::vector<Case> cases = {
        {"music sources", 6, QStringLiteral("UPDATE AUXSOURCES SET Byte2=9 WHERE AuxSource=3 AND Board=0"),
         QStringLiteral("Music groups: music sources that this controller does not have were cleared."),
         UsrFileName(36) +
             QStringLiteral(" (AUXSOURCES: Byte2): Music sources that this controller does not have were cleared.")},
        {"phrases in use", 5, QStringLiteral("UPDATE DEFINEDARCH SET VoiceChipPhrase=30 WHERE DArchID=3"),
         QStringLiteral("Stations: uses of phrases that this controller does not have were cleared."),
         UsrFileName(2) + QStringLiteral(" (DEFINEDARCH: VoiceChipPhrase): Uses of phrases that this controller "
                                         "does not have were cleared.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        startNew(kVer5_08, {1});
        ConfigDb().exec(c.change);
        SlotLetterArray letters = Ctx().config.SlotLetters;
        {
            SetChangeWatch watch;
            RunOpeningRules(watch, c.sysType, kVer5_08, letters);
            OpenedSetRuleChanges() = watch.changes();
        }
        const OpenedSetChangesMessage m = OpenedSetChangesTold(c.sysType, kVer5_08, letters);
        OpenedSetRuleChanges().clear();
        EXPECT_TRUE(m.text.split(QLatin1Char('\n')).contains(c.told)) << m.text.toStdString();
        EXPECT_TRUE(m.details.split(QLatin1Char('\n')).contains(c.detail)) << m.details.toStdString();
        EXPECT_FALSE(m.text.contains(QStringLiteral(".usr"))) << m.text.toStdString();
        CloseWorkingDatabase();
        Ctx().config.DataChanged = false;
    }
}

TEST_F(OpenedSetsTest, OnlyAChangeInAFileTheControllerKeepsIsToldAsTheControllersOwn)
{
    startNew(kVer5_08, {1});
    const SlotLetterArray letters = Ctx().config.SlotLetters;
    SetRuleChange routing;
    routing.reason = QStringLiteral("Each slot keeps only the station and point settings its card can carry.");
    routing.kind = SetRuleKind::Cards;
    routing.table = QStringLiteral("LINKXPT");
    routing.fields = {QStringLiteral("FirstLevel")};
    routing.boards = {14};
    routing.cardSlots = {15};
    routing.rows = 1;
    // The tool's own type keeps the link file on the controller; the
    // smallest types take it with a send.
    const std::vector<std::pair<int, QString>> cases = {
        {4, QStringLiteral("Card slot 15 (empty): its link routing was cleared (from the controller's own link file).")},
        {1, QStringLiteral("Card slot 15 (empty): its link routing was cleared.")},
    };
    for (const auto& [sysType, told] : cases) {
        SCOPED_TRACE(sysType);
        ASSERT_EQ(FileIsAllowedSend(29, sysType, kVer5_08), sysType == 1);
        OpenedSetRuleChanges() = {routing};
        const OpenedSetChangesMessage m = OpenedSetChangesTold(sysType, kVer5_08, letters);
        OpenedSetRuleChanges().clear();
        EXPECT_TRUE(m.text.split(QLatin1Char('\n')).contains(told)) << m.text.toStdString();
        EXPECT_EQ(m.text.contains(QStringLiteral("A send never carries the controller's own files")), sysType == 4)
            << m.text.toStdString();
    }
}

/// One opening settles a set: whatever its files hold, the set saved after
/// it opens again with nothing said and nothing changed, and saves the same
/// bytes. Each file of a generated set of every format in turn holds random
/// bytes of its own length (its version byte kept, so that its own layout is
/// read).
class SettledByOneOpening : public OpenedSetsTest, public ::testing::WithParamInterface<int>
{
  protected:
    // What the saves hold is the concern here, not when they reach the disk.
    SettledByOneOpening() { SetSyncHook([](const QString&) { return true; }); }
    ~SettledByOneOpening() override { SetSyncHook({}); }
};

TEST_P(SettledByOneOpening, RandomBytesInAnyFileOpenSaveOpenSaveTheSame)
{
    const SetFormat& format = ToolSetFormats().at(std::size_t(GetParam()));
    guard.allowErrors(); // random bytes may be reported as they are read
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = root.path() + QStringLiteral("/base/");
    ASSERT_TRUE(QDir().mkpath(base));
    QString error;
    ASSERT_TRUE(GenerateSet(base, format, 11u + std::uint32_t(GetParam()), nullptr, &error)) << error.toStdString();
    const QStringList names = QDir(base).entryList(QDir::Files, QDir::Name);
    int opened = 0;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        SCOPED_TRACE(name.toStdString());
        const QString in = root.path() + QStringLiteral("/in%1/").arg(i);
        const QString first = root.path() + QStringLiteral("/first%1/").arg(i);
        const QString second = root.path() + QStringLiteral("/second%1/").arg(i);
        for (const QString& folder : {in, first, second})
            ASSERT_TRUE(QDir().mkpath(folder));
        for (const QString& other : names)
            ASSERT_TRUE(QFile::copy(base + other, in + other));
        QFile f(in + name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        std::mt19937 random(std::uint32_t(1000 * GetParam() + i));
        for (qsizetype at = 1; at < bytes.size(); ++at)
            bytes[at] = char(random() & 0xFF);
        ASSERT_TRUE(f.seek(0) && f.write(bytes) == bytes.size());
        f.close();

        Ctx().config.DataChanged = false;
        if (OpenSetAndFinalize(in, true) != OpenOutcome::Opened) {
            CloseWorkingDatabase();
            continue; // a set refused is the reader's concern, not this test's
        }
        ++opened;
        const std::size_t errors = guard.errors().size();
        if (!SaveAllData2Files(first, false)) {
            std::string told;
            for (std::size_t e = errors; e < guard.errors().size(); ++e)
                told += guard.errors()[e].procedure.toStdString() + ": " +
                        guard.errors()[e].description.toStdString() + "\n";
            ADD_FAILURE() << "the opened set could not be saved: " << told;
            CloseWorkingDatabase();
            continue;
        }
        CloseWorkingDatabase();
        Ctx().config.DataChanged = false;
        guard.messages.asked.clear();

        ASSERT_EQ(OpenSetAndFinalize(first, true), OpenOutcome::Opened);
        EXPECT_FALSE(Ctx().config.DataChanged) << "the second opening changed the set";
        EXPECT_TRUE(guard.messages.asked.empty())
            << guard.messages.texts().join(QLatin1Char('|')).toStdString() << "\n"
            << (guard.messages.asked.empty() ? std::string() : guard.messages.asked[0].details.toStdString());
        ASSERT_TRUE(SaveAllData2Files(second, false));
        CloseWorkingDatabase();
        Ctx().config.DataChanged = false;
        guard.messages.asked.clear();

        ExpectSameSet(first, second);
    }
    EXPECT_GT(opened, names.size() / 2) << "too few sets opened to judge";
}

INSTANTIATE_TEST_SUITE_P(EveryFormat, SettledByOneOpening, ::testing::Range(0, 3),
                         [](const ::testing::TestParamInfo<int>& p) {
                             return std::string(ToolSetFormats().at(std::size_t(p.param)).name);
                         });

} // namespace
} // namespace qmb::test
