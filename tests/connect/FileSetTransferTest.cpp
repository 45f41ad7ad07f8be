// Whole sets to and from the simulated controller over TCP: what the
// controller stores must be the folder's files, what comes back must be the
// controller's, and failures, refusals and Cancel must never pass for success.
#include "TwoSetsFixture.h"

#include "connect/FileSetTransfer.h"

#include "audio/PhraseDescs.h"

#include "fileset/FileCatalog.h"
#include "fileset/FileSet.h"
#include "fileset/recovery/SaveNames.h"
#include "fileset/SetChoice.h"
#include "link/LinkSession.h"
#include "link/clsFTP.h"
#include "support/CommitCuts.h"
#include "support/DbTools.h"
#include "support/FileBytes.h"
#include "support/ForeignFolderLock.h"
#include "support/ReadOnlyFolder.h"
#include "support/SetGenerator.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

using namespace qmb;
using namespace qmb::test;

namespace
{

class TransferTest : public ConnectTest
{
  protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        // A fatal failure during set-up keeps googletest from running the test body, so the tests
        // can rely on the folders, the set and the connection.
        ASSERT_TRUE(source.isValid() && target.isValid());
        // Ends in a slash because file names are appended to it directly throughout.
        folder = source.path() + QLatin1Char('/');
        // The seed is fixed, so the tests start from the same set each time. Tests that need a
        // second, different set use other seeds.
        ASSERT_TRUE(GenerateSet(source.path(), ToolSetFormat(5.08f), 11));
        sim->config.password = QStringLiteral("1234");
        ASSERT_TRUE(ConnectTcp(QStringLiteral("1234")));
        // Connecting may have asked something already. Clearing the record here lets tests count
        // only the messages of their own job. The one rule confirms a send; other questions take
        // their default button until a test adds a rule.
        answers.asked.clear();
        answers.rules = {{QStringLiteral("Are you sure you want to send"), MsgAnswer::Yes}};
        // Tests in which nothing may be committed compare the controller with this copy at their
        // end.
        before = sim->committedFiles;
    }

    // Compares whole lines, so 23 does not match a line that only contains it, such as 0323.
    bool sawCommand(const QString& line) const { return sim->lines().contains(line); }

    ScratchDatabases dbs;
    QTemporaryDir source;
    QTemporaryDir target;
    QString folder;
    std::map<int, QByteArray> before;
};

} // namespace

TEST_F(TransferTest, ASavedSetIsStoredByTheControllerExactlyAndComesBackTheSame)
{
    SendFileSetJob send;
    QList<int> progress;
    QObject::connect(&send, &SendFileSetJob::progressChanged, [&](int p) { progress << p; });
    ASSERT_EQ(send.Send(folder), SendFileSetJob::Result::Sent) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(answers.saw(QStringLiteral("Files sent successfully.\r\n\r\nThe files were sent; not checked")));
    // Checked before the receive below, which reads the files with the same commands and would add
    // this line.
    EXPECT_FALSE(sim->lines().contains(QStringLiteral("0301"))) << "without the check nothing is read back";
    EXPECT_TRUE(sim->schedulesCleared);
    EXPECT_TRUE(sim->relaysAutomatic);
    EXPECT_TRUE(sim->musicHistory.isEmpty()) << "sources that are off are left alone";
    EXPECT_EQ(Ctx().config.CurDataDir, folder);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.first(), 0);
    EXPECT_EQ(progress.last(), 100);
    // The progress may repeat a value but must not go back.
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));

    const auto files = NumberedFiles(folder);
    int compared = 0;
    // Goes through the file numbers and skips those the set has no file for. The three numbers
    // singled out must still hold what the controller had before the send.
    for (int n = 1; n <= kMaxFileNo; ++n) {
        const auto f = files.find(UsrFileName(n).toLower());
        if (f == files.end())
            continue;
        if (n == 27 || n == 29 || n == 30) {
            EXPECT_EQ(sim->committedFiles[n], before[n]) << "an enhanced controller never gets file " << n;
            continue;
        }
        // Files travel in blocks of 128 bytes, so the controller holds whole blocks. A file of 401
        // bytes is compared as 512, filled up at its end.
        EXPECT_EQ(sim->committedFiles[n], Padded(f->second)) << UsrFileName(n).toStdString();
        ++compared;
    }
    // Without a lower limit a set with hardly any files would pass the loop unnoticed.
    EXPECT_GE(compared, 40);

    // And back into an empty folder.
    const QString back = target.path() + QLatin1Char('/');
    ReceiveFileSetJob receive;
    ASSERT_EQ(receive.Receive(back), ReceiveFileSetJob::Result::Received)
        << answers.texts().join(QLatin1Char('|')).toStdString();
    const auto received = NumberedFiles(back);
    // The controller's own list decides which files must come back. They are compared with what it
    // holds now, and also with the folder, except for the three numbers that were not sent.
    for (int n : sim->usedFiles()) {
        const auto r = received.find(UsrFileName(n).toLower());
        ASSERT_NE(r, received.end()) << UsrFileName(n).toStdString();
        EXPECT_EQ(r->second, Padded(sim->liveFiles[n])) << UsrFileName(n).toStdString();
        if (n != 27 && n != 29 && n != 30) {
            EXPECT_EQ(r->second, Padded(files.at(UsrFileName(n).toLower()))) << UsrFileName(n).toStdString();
        }
    }
    for (const auto& [name, bytes] : received)
        EXPECT_FALSE(name.endsWith(QStringLiteral(".tmp"))) << name.toStdString();
    int type = 0;
    QString revision;
    Single version = 0;
    ASSERT_TRUE(GetDATFileInfo(back, type, revision, version));
    EXPECT_EQ(type, 4);
    EXPECT_FLOAT_EQ(version, 5.08f);
    QFile header(back + kHeaderFile);
    ASSERT_TRUE(header.open(QIODevice::ReadOnly));
    const QStringList lines = SplitHeaderLines(header.readAll());
    // The line at index 27 is read below, so the header needs at least 28 lines.
    ASSERT_GE(lines.size(), 28);
    EXPECT_EQ(lines[0], QStringLiteral("SIM00001"));
    EXPECT_EQ(lines[27], QStringLiteral("1")) << "a received set says so";
}

TEST_F(TransferTest, ASetTheControllerServesComesBackWithItsCardsAndFiles)
{
    // A set with a relay card in slot 3, served as the controller's own.
    const QString relay = CardCatalog().GetLetterFromType(kCardGraphIO);
    GeneratedSet made;
    bool found = false;
    // Each try writes a new set into the source folder and the loop ends at the first match, so
    // the folder holds the matching set afterwards. Index 2 is slot 3.
    for (std::uint32_t seed = 1; seed <= 200 && !found; ++seed) {
        ASSERT_TRUE(GenerateSet(source.path(), ToolSetFormat(5.08f), seed, &made));
        found = made.slotLetters[2] == relay;
    }
    ASSERT_TRUE(found) << "no generated set has a relay card in slot 3";
    // Puts the folder's files into the simulator directly, without a send, so the test depends on
    // the receive alone.
    ASSERT_GT(sim->loadFiles(source.path()), 40);

    const QString back = target.path() + QLatin1Char('/');
    ReceiveFileSetJob receive;
    ASSERT_EQ(receive.Receive(back), ReceiveFileSetJob::Result::Received)
        << answers.texts().join(QLatin1Char('|')).toStdString();

    // The header names the same cards (slots, LCD and module positions) and
    // the same input card slots; its other lines say when, from where and
    // that it was received.
    const auto headerLines = [](const QString& folder) {
        // A header that cannot be opened gives an empty list, which the check for 35 lines below
        // turns into a failure before any line is picked out.
        QFile header(folder + kHeaderFile);
        return header.open(QIODevice::ReadOnly) ? SplitHeaderLines(header.readAll()) : QStringList();
    };
    const QStringList served = headerLines(folder);
    const QStringList received = headerLines(back);
    ASSERT_EQ(served.size(), 35);
    ASSERT_EQ(received.size(), served.size());
    const auto lines = [](const QStringList& all, int from, int count) {
        return all.mid(from, count).join(QLatin1Char(' ')).toStdString();
    };
    // Indexes 4 to 26 are compared here and 28 to 32 next. Index 27 lies between them and is left
    // out because it marks a received set, so it may differ.
    EXPECT_EQ(lines(received, 4, 23), lines(served, 4, 23)) << "cards";
    EXPECT_EQ(lines(received, 28, 5), lines(served, 28, 5)) << "input card slots";
    SlotLetterArray letters;
    ASSERT_TRUE(GetConfigFromDatFile(back, 4, letters));
    EXPECT_EQ(letters[2].toStdString(), relay.toStdString());

    // Every file comes back as the set holds it (filled up to whole blocks).
    const auto files = NumberedFiles(folder);
    const auto got = NumberedFiles(back);
    // The loop below goes over what came back, so the count is what keeps a nearly empty receive
    // from passing.
    EXPECT_GE(got.size(), 40u);
    for (const auto& [name, bytes] : got) {
        const auto f = files.find(name);
        ASSERT_NE(f, files.end()) << name.toStdString();
        EXPECT_EQ(bytes, Padded(f->second)) << name.toStdString();
    }
}

TEST_F(TransferTest, MusicSourcesAreSwitchedOffAndRestored)
{
    // The second source is on, with a value the tool may switch. The history must show exactly two
    // settings: all off for the transfer, then the values from before, so a source that was off is
    // not turned on.
    sim->config.music = {0, 1, 0};
    SendFileSetJob send;
    ASSERT_EQ(send.Send(folder), SendFileSetJob::Result::Sent);
    ASSERT_EQ(sim->musicHistory.size(), 2);
    EXPECT_EQ(sim->musicHistory[0], (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(sim->musicHistory[1], (std::array<int, 3>{0, 1, 0}));
}

TEST_F(TransferTest, ASourceTheToolMayNotSwitchAsksAndNoSendsNothing)
{
    // A 2 marks a source that the tool leaves for the user to turn off, unlike the 1 in the test
    // before. Answering No ends the send before the first file command, and no setting of the
    // sources is sent.
    sim->config.music = {2, 0, 0};
    answers.rules.push_back({QStringLiteral("Please ensure that all music sources are off"), MsgAnswer::No});
    SendFileSetJob send;
    EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::Declined);
    EXPECT_TRUE(sim->musicHistory.isEmpty());
    EXPECT_FALSE(sawCommand(QStringLiteral("0401")));
}

TEST_F(TransferTest, AFailedCommitIsReportedAsAnIncompleteSend)
{
    CommandFault f;
    f.answerQuestion = true;
    // The fault holds for every try, so repeating the commit cannot get past it. This is a commit
    // the controller answers and refuses, which is told in other words than one whose answer was
    // lost.
    f.always = true;
    sim->setFault(QStringLiteral("23"), f);
    SendFileSetJob send;
    EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::CommitFailed);
    EXPECT_TRUE(answers.saw(QStringLiteral("Incomplete send.  Unable to commit changes to the system.")));
    EXPECT_FALSE(answers.saw(QStringLiteral("Files sent successfully.")));
    EXPECT_EQ(sim->committedFiles, before);
}

TEST(ReadBackDifference, ComparesLengthsOnlyWhereTheyDifferAndElseNamesTheFirstByte)
{
    // 401 bytes need four blocks of 128, which makes 512, so 111 zero bytes fill the last block.
    const QByteArray sent(401, 'a');
    QByteArray padded = sent + QByteArray(111, '\0');
    QByteArray otherByte = padded;
    // Index 200 is byte 201 in the message, which counts from one.
    otherByte[200] = 'b';
    QByteArray otherPadding = padded;
    // Index 450 lies past the 401 bytes sent, so only the padding differs and the message says so.
    otherPadding[450] = 'c';
    // The lengths are told when fewer bytes came back than were sent with padding. 384 is three
    // blocks of the four. With equal lengths the first differing byte decides between a fault in
    // the file and one in its padding.
    const struct {
        QByteArray got;
        QString said;
    } cases[] = {
        {{}, "read back empty where 401 bytes were sent"},
        {padded.left(384), "384 bytes read back where 401 were sent, 512 with the padding of the last block"},
        {otherByte, "401 bytes sent; read back, byte 201 is the first that differs"},
        {otherPadding, "the 401 bytes sent read back as sent, but the padding of the last block otherwise"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HowReadBackDiffers(c.got, padded, sent.size()), c.said);
    // Over FTP nothing is padded.
    EXPECT_EQ(HowReadBackDiffers(sent.left(300), sent, sent.size()), QStringLiteral("300 bytes read back where 401 were sent"));
}

TEST_F(TransferTest, AControllerKeepingTheCardsOfTheSetItIsSentGivesTheSetBackWithThem)
{
    const QStringList ownCards = sim->config.cardLines;
    const QStringList setCards = SimController::cardLinesOfSet(folder);
    ASSERT_FALSE(setCards.isEmpty());
    // If the cards were the same beforehand, the comparison after the send would prove nothing.
    ASSERT_NE(setCards, ownCards) << "the set's cards must differ from the controller's own";
    // From here on the simulator takes its cards from the set it is sent, in place of its own card
    // lines.
    sim->config.cardsFolder = folder;
    SendFileSetJob send;
    send.Verify = true;
    ASSERT_EQ(send.Send(folder), SendFileSetJob::Result::Sent) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(send.LastCheck(), SendFileSetJob::Check::Same);
    EXPECT_EQ(sim->config.cardLines, setCards);

    const QString back = target.path() + QLatin1Char('/');
    ReceiveFileSetJob receive;
    ASSERT_EQ(receive.Receive(back), ReceiveFileSetJob::Result::Received)
        << answers.texts().join(QLatin1Char('|')).toStdString();
    SlotLetterArray sent;
    SlotLetterArray got;
    ASSERT_TRUE(GetConfigFromDatFile(folder, 4, sent));
    ASSERT_TRUE(GetConfigFromDatFile(back, 4, got));
    // The header of a received set is built from what the controller reports, so equal slots show
    // that the cards went there and came back.
    for (std::size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(got[i], sent[i]) << "slot " << i + 1;
}

namespace
{

/// The commit's answer lost on the line once or at every try: its echo, or
/// the command itself on its way in (the controller then stores nothing).
struct LostCommitCase {
    // Becomes the end of the test's name, so googletest needs it to be unique and made of letters
    // and digits.
    const char* name;
    CommandFault fault;
    // True where no try gets a confirming answer. The send must then end as a failed commit, even
    // if the controller did store the set.
    bool everyTry;
    /// How many times the commit goes: again after each lost answer, never
    /// over a connection the controller closed.
    int commits;
};

// The members not named keep their defaults. A loss that happens once takes two commits, a lasting
// one uses up the allowed tries, and a closed connection ends it after one.
const LostCommitCase kLostCommits[] = {
    {"EchoLostOnce", {.dropEcho = true}, false, 2},
    {"CommandLostOnce", {.lostOnTheWay = true}, false, 2},
    {"EchoLostAtEveryTry", {.dropEcho = true, .always = true}, true, SendFileSetJob::kCommitTries},
    {"CommandLostAtEveryTry", {.lostOnTheWay = true, .always = true}, true, SendFileSetJob::kCommitTries},
    {"ConnectionClosedAtTheCommit", {.dropEcho = true, .closeSocketAfter = true}, true, 1},
    // The controller stores the set and the link closes before its prompt.
    {"ConnectionClosedAfterTheEcho", {.dropPrompt = true, .closeSocketAfter = true}, true, 1},
    // The prompt garbled into the logged-out one: a blank command finds the
    // controller logged in, so the commit goes again rather than failing.
    {"PromptGarbledIntoTheLoggedOutOne", {.wrongPrompt = QByteArray(">")}, false, 2},
};

// Runs the whole set-up of the transfer tests for each case, so a case starts with a new set,
// connection and simulator.
class LostCommitTest : public TransferTest, public ::testing::WithParamInterface<LostCommitCase>
{
};

/// Every file of the folder as the controller's committed set must hold it.
bool CommittedAsSent(const SimController& sim, const QString& folder)
{
    const auto files = NumberedFiles(folder);
    // Goes over the files the controller uses. One that is missing from the folder or from the
    // committed set makes the answer false, just like a difference in its bytes.
    for (const int n : sim.usedFiles()) {
        if (n == 27 || n == 29 || n == 30)
            continue; // never sent to an enhanced controller
        const auto f = files.find(UsrFileName(n).toLower());
        const auto c = sim.committedFiles.find(n);
        if (f == files.end() || c == sim.committedFiles.end() || c->second != Padded(f->second))
            return false;
    }
    return true;
}

} // namespace

TEST_P(LostCommitTest, IsSentAgainAndToldAsTheControllerAnswered)
{
    WaitsForSilenceScaled(sim.get());
    const LostCommitCase& c = GetParam();
    sim->setFault(QStringLiteral("23"), c.fault);
    SendFileSetJob send;
    send.Verify = true;
    // From the commit's first try to the end of the send.
    QElapsedTimer committing;
    // Starts the clock when the send announces its commit. If the send ends before that, the clock
    // stays invalid and the time below is -1, which fails the check for a closed link.
    QObject::connect(&send, &SendFileSetJob::phaseChanged, [&](const QString& p) {
        if (p == QStringLiteral("Committing the files"))
            committing.start();
    });
    const auto result = send.Send(folder);
    const qint64 commitToEnd = committing.isValid() ? committing.elapsed() : -1;
    const QString said = answers.texts().join(QLatin1Char('|'));
    const QStringList lines = sim->lines();
    // The last read must come before the first commit. If no commit went out, the search for it
    // gives -1 and this check fails too.
    EXPECT_LT(lines.lastIndexOf(QRegularExpression(QStringLiteral("^03\\d\\d$"))), lines.indexOf(QStringLiteral("23")))
        << "read back after the commit";
    // A closed link ends the wait for the commit's answer: it never runs out.
    if (c.fault.closeSocketAfter) {
        // Ending in less than half of the commit wait shows that the close itself ended the
        // waiting. Were the wait to run out, the time would be at least twice as long.
        EXPECT_GE(commitToEnd, 0);
        EXPECT_LT(commitToEnd, SessTimings().commitWaitMs / 2);
    }
    // A commit that may have been lost is never taken for a failed one, nor
    // the read-back for a proof of it.
    EXPECT_FALSE(answers.saw(QStringLiteral("Unable to commit"))) << said.toStdString();
    EXPECT_FALSE(answers.saw(QStringLiteral("holds every file"))) << said.toStdString();
    EXPECT_EQ(lines.count(QStringLiteral("23")), c.commits);
    // A confirmed commit is followed by one more command, while an unconfirmed one stays the last
    // line. Either way no 03 command comes after it.
    EXPECT_EQ(lines.last(), c.everyTry ? QStringLiteral("23") : QStringLiteral("06")) << "nothing read back after the commit";
    // Here the second try was answered, so the send must look like an ordinary success, and the
    // repeated commit must have left the right files.
    if (!c.everyTry) {
        EXPECT_EQ(result, SendFileSetJob::Result::Sent) << said.toStdString();
        EXPECT_TRUE(answers.saw(QStringLiteral("Files sent successfully."))) << said.toStdString();
        EXPECT_TRUE(CommittedAsSent(*sim, folder));
        return;
    }
    EXPECT_EQ(result, SendFileSetJob::Result::CommitFailed);
    EXPECT_FALSE(answers.saw(QStringLiteral("Files sent successfully."))) << said.toStdString();
    // The text counts the tries: once for a closed connection, and the number of times where each
    // allowed try was used up.
    EXPECT_TRUE(answers.saw(QStringLiteral("The files are in the system and were checked, but their commit could not "
                                           "be confirmed: no answer came to the commit command (sent %1).")
                                .arg(c.commits == 1 ? QStringLiteral("once") : QStringLiteral("%1 times").arg(c.commits))))
        << said.toStdString();
    if (c.fault.closeSocketAfter) {
        EXPECT_TRUE(answers.saw(QStringLiteral("The connection to the controller was closed."))) << said.toStdString();
    }
    // What the controller committed is its own doing: all of it where only
    // its answers were lost, nothing where the commands never reached it.
    if (c.fault.lostOnTheWay) {
        // The result of the send is the same in both branches, a commit that could not be
        // confirmed. Only the simulator knows which of the two happened, which is why the message
        // must not claim either.
        EXPECT_EQ(sim->committedFiles, before);
    } else {
        EXPECT_TRUE(CommittedAsSent(*sim, folder));
    }
    // The read-back wrote nothing into the folder that was sent.
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        EXPECT_FALSE(name.endsWith(QStringLiteral(".tmp"), Qt::CaseInsensitive)) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Commit, LostCommitTest, ::testing::ValuesIn(kLostCommits),
                         [](const ::testing::TestParamInfo<LostCommitCase>& info) { return info.param.name; });

namespace
{

/// Aims a fault at the number of the last block of file n as the tool
/// sends it: the controller takes the block for a repeat of the one before
/// and stores the file a block short, in that many sends of the file.
void ShortenEverySend(SimController& sim, const QString& folder, int n, int sends)
{
    const qint64 size = QFileInfo(folder + UsrFileName(n)).size();
    // Rounds up to whole blocks: 401 bytes give (401 + 127) / 128 = 4.
    const int blocks = static_cast<int>((size + 127) / 128);
    // The last block has to follow another one, or there would be no earlier number for it to
    // repeat.
    ASSERT_GE(blocks, 2) << UsrFileName(n).toStdString();
    sim.lineFault.kind = LineFault::Kind::PreviousNumber;
    // Changes the bytes going to the controller, not its answers.
    sim.lineFault.fromController = false;
    sim.lineFault.fileNo = n;
    // An XMODEM block with a checksum is 132 bytes long: a start byte, the number, its complement,
    // 128 of data and the checksum. The number is thus at offset 1 of a block. For four blocks
    // that is 3 * 132 + 1 = 397, and the controller then keeps three blocks, or 384 bytes.
    sim.lineFault.at = (blocks - 1) * 132 + 1;
    sim.lineFault.transfers = sends;
}

} // namespace

TEST_F(TransferTest, AFileTheControllerStoredShortGoesAgainAndTheRightSetIsCommittedOnce)
{
    // The fault strikes only the first send of file 25, so the second one arrives whole.
    ShortenEverySend(*sim, folder, 25, 1);
    SendFileSetJob send;
    send.Verify = true;
    QStringList phases;
    QObject::connect(&send, &SendFileSetJob::phaseChanged, [&](const QString& p) { phases << p; });
    ASSERT_EQ(send.Send(folder), SendFileSetJob::Result::Sent) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sim->lineFaultFirings, 1);
    EXPECT_EQ(send.FilesResent(), 1);
    EXPECT_EQ(send.LastCheck(), SendFileSetJob::Check::Same);
    const QStringList lines = sim->lines();
    // File 25 goes out twice and is read back twice, but the commit waits until the repeat has
    // proved right and goes once.
    EXPECT_EQ(lines.count(QStringLiteral("0425")), 2);
    EXPECT_EQ(lines.count(QStringLiteral("0325")), 2);
    EXPECT_EQ(lines.count(QStringLiteral("23")), 1);
    // Every file went and came back before the one commit.
    EXPECT_LT(lines.lastIndexOf(QRegularExpression(QStringLiteral("^0[34]\\d\\d$"))), lines.indexOf(QStringLiteral("23")));
    EXPECT_TRUE(CommittedAsSent(*sim, folder));
    EXPECT_TRUE(answers.saw(QStringLiteral("Files sent successfully.\r\n\r\nEvery file was sent and checked")));
    // The end names the file sent again.
    EXPECT_TRUE(answers.saw(QStringLiteral("each was as it was sent.  qmb_rly.usr read back otherwise than sent at "
                                           "first and was sent again.")))
        << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Ctx().link.UncommittedSend.isEmpty()) << "a confirmed commit leaves nothing uncommitted";
    // The steps as the progress shows them, each with its file.
    ASSERT_FALSE(phases.isEmpty());
    // The total in the first step is not known beforehand, so it is captured and used to build the
    // texts expected for the last file.
    static const QRegularExpression first(QStringLiteral("^Sending file 1 of (\\d+): qmb_admn.usr$"));
    const auto m = first.match(phases.first());
    ASSERT_TRUE(m.hasMatch()) << phases.first().toStdString();
    const int count = m.captured(1).toInt();
    EXPECT_GE(count, 40);
    // The repeated send has a text of its own and does not count here, while the repeated reading
    // back does, which gives one more than the total below.
    EXPECT_EQ(phases.filter(QStringLiteral("Sending file %1 of %1: ").arg(count)).size(), 1);
    EXPECT_TRUE(phases.contains(QStringLiteral("Sending qmb_rly.usr again (2 of 3 sends)")));
    EXPECT_EQ(phases.filter(QStringLiteral("Reading back file ")).size(), count + 1) << "one read again";
    EXPECT_EQ(phases.filter(QStringLiteral("Reading back file %1 of %1: ").arg(count)).size(), 1);
    // An empty text at the end clears the step from the progress display.
    EXPECT_EQ(phases.last(), QString()) << "no step shown after the send";
    EXPECT_TRUE(phases.contains(QStringLiteral("Committing the files")));
}

TEST_F(TransferTest, AFileTheControllerKeepsStoringShortIsNeverCommittedAndNamed)
{
    // Every send the job allows itself for one file is shortened, so the repeats run out and the
    // check fails for good.
    ShortenEverySend(*sim, folder, 25, SendFileSetJob::kSendsOfAFile);
    SendFileSetJob send;
    send.Verify = true;
    EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::VerifyFailed);
    EXPECT_EQ(send.LastCheck(), SendFileSetJob::Check::Differs);
    const QStringList lines = sim->lines();
    EXPECT_EQ(lines.count(QStringLiteral("0425")), SendFileSetJob::kSendsOfAFile);
    // The commit would make the short file lasting. Leaving it out keeps the earlier set as the
    // committed one.
    EXPECT_FALSE(lines.contains(QStringLiteral("23")));
    EXPECT_EQ(sim->committedFiles, before) << "the earlier set stays committed";
    const QString said = answers.texts().join(QLatin1Char('|'));
    EXPECT_TRUE(answers.saw(QStringLiteral("The system did not store the files as they were sent."))) << said.toStdString();
    EXPECT_TRUE(answers.saw(QStringLiteral("qmb_rly.usr as the system holds it differs from the file sent")));
    EXPECT_TRUE(answers.saw(QStringLiteral("after it was sent 3 times.")));
    // The lengths compared are the lengths read back and sent, padding told apart.
    EXPECT_TRUE(answers.saw(QStringLiteral("(384 bytes read back where 401 were sent, 512 with the padding of the "
                                           "last block)")))
        << said.toStdString();
    // A later commit on this connection would make those files lasting.
    EXPECT_EQ(Ctx().link.UncommittedSend,
              QStringLiteral("the files sent to it now, its relays set to automatic and its schedules cleared"));
    EXPECT_TRUE(answers.saw(QStringLiteral("Nothing was committed: the set the system has committed is still the "
                                           "earlier one.  Until files are committed, the system keeps the files sent "
                                           "to it now, its relays set to automatic and its schedules cleared.")))
        << said.toStdString();
    EXPECT_FALSE(answers.saw(QStringLiteral("Files sent successfully.")));
}

TEST_F(TransferTest, WhatASendCutByAClosedLinkLeftIsToldOnTheNextConnectionAndAfterANewStartUntilAWholeSendEndsIt)
{
    const QString kept =
        QStringLiteral("the files sent to it now, its relays set to automatic and its schedules cleared");
    const QString firstId = sim->config.systemID;
    // The first round forgets only the state of the link, the second the whole link record, as a
    // program just started would have it. Both must learn of the uncommitted files again from what
    // was stored.
    for (const bool newStart : {false, true}) {
        SCOPED_TRACE(newStart ? "after a new start" : "on the next connection");
        // What the program forgets as the link goes, and as it ends and
        // starts again: all of the last run but its settings.
        const auto forget = [&] {
            ClearLinkState();
            if (newStart)
                Ctx().link.reset();
        };
        // As the menu's Disconnect, then a connection to the controller of
        // that system ID; it takes a new connection once it has seen the
        // last one close.
        const auto connectAgain = [&](const QString& systemID) {
            DisconnectLink();
            forget();
            // Waiting this way keeps the event loop running, which the simulator needs in order to
            // notice the close.
            ASSERT_TRUE(QTest::qWaitFor([&] { return !sim->clientConnected(); }, 60000));
            sim->config.systemID = systemID;
            ASSERT_TRUE(ConnectTcp(QStringLiteral("1234")));
        };
        // The link closes in the middle of the relay file.
        sim->lineFault.kind = LineFault::Kind::Close;
        sim->lineFault.fromController = false;
        sim->lineFault.fileNo = 25;
        // The first block takes offsets 0 to 131, so 140 falls inside the second one and the file
        // is cut after its transfer has begun.
        sim->lineFault.at = 140;
        // Put back to their starting values because both rounds use the same simulator.
        sim->lineFaultFired = false;
        sim->lineFaultFirings = 0;
        // Taken anew in each round: the second one starts from the set that the first round's
        // whole send committed.
        const auto committed = sim->committedFiles;
        // The simulator's lines run on through the whole test and hold the commit of an earlier
        // round. Only those after this count belong to the step being checked.
        qsizetype linesBefore = sim->lines().size();
        SendFileSetJob cut;
        EXPECT_EQ(cut.Send(folder), SendFileSetJob::Result::Failed);
        ASSERT_FALSE(sim->lines().mid(linesBefore).contains(QStringLiteral("23")));
        forget();
        // Shows that the memory really is empty, so the text found after connecting can only come
        // from the store kept under the system ID.
        EXPECT_TRUE(Ctx().link.UncommittedSend.isEmpty());
        ASSERT_TRUE(ConnectTcp(QStringLiteral("1234")));
        EXPECT_EQ(Ctx().link.UncommittedSend, kept);
        EXPECT_EQ(StoredUncommitted(firstId), kept);

        // The descriptions' commit would make those files lasting: it asks
        // first, and declined, commits nothing.
        linesBefore = sim->lines().size();
        answers.asked.clear();
        answers.rules.push_back({QStringLiteral("Do you want to commit them with the descriptions?"), MsgAnswer::No});
        QString message;
        // The upload gives false when its question is declined, and the lines and committed files
        // below show that it sent no commit.
        EXPECT_FALSE(UploadRAFileDescs(QStringLiteral("127.0.0.1"), QStringLiteral("1234"), NewRADescs(), message));
        EXPECT_TRUE(
            answers.saw(QStringLiteral("The last send to the system was not committed: the system keeps ") + kept))
            << answers.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(sim->lines().mid(linesBefore).contains(QStringLiteral("23")));
        EXPECT_EQ(sim->committedFiles, committed);

        // Another controller is not told of it; the first one still is.
        connectAgain(QStringLiteral("SIM00002"));
        // A failed ASSERT inside the lambda leaves only the lambda. Without this check the test
        // would go on with no connection.
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(Ctx().link.UncommittedSend.isEmpty());
        connectAgain(firstId);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(Ctx().link.UncommittedSend, kept);

        // A whole send ends it, on later connections and starts too.
        SendFileSetJob whole;
        // The commit of a whole send removes both the text in memory and the stored one, and the
        // connection after it shows that nothing brings it back.
        ASSERT_EQ(whole.Send(folder), SendFileSetJob::Result::Sent)
            << answers.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(Ctx().link.UncommittedSend.isEmpty());
        EXPECT_TRUE(StoredUncommitted(firstId).isEmpty());
        connectAgain(firstId);
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(Ctx().link.UncommittedSend.isEmpty());
    }
}

TEST_F(TransferTest, ACommitSlowerThanAPromptWaitIsStillConfirmed)
{
    WaitsForSilenceScaled(sim.get());
    // The answer takes three times as long as the wait for an ordinary character, so a commit that
    // used that wait would be given up as lost.
    sim->config.commitDelayMs = Timings().charWaitMs * 3;
    SendFileSetJob send;
    EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::Sent);
    EXPECT_TRUE(answers.saw(QStringLiteral("Files sent successfully.")));
    EXPECT_NE(sim->committedFiles, before);
}

TEST_F(TransferTest, CancelDuringTheFilesStopsBeforeTheNextFileWithoutAMessage)
{
    SendFileSetJob send;
    // The handler runs inside Send, in the middle of the transfer. Progress may pass 30 more than
    // once before the send stops, which is why the cancel signals are counted as at least one
    // while the end is told exactly once.
    QObject::connect(&send, &SendFileSetJob::progressChanged, [&](int p) {
        if (p >= 30)
            send.Cancel();
    });
    int cancelSignals = 0;
    QList<int> results;
    QObject::connect(&send, &SendFileSetJob::cancelRequested, [&] { ++cancelSignals; });
    QObject::connect(&send, &SendFileSetJob::finished, [&](int r) { results << r; });
    EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::Cancelled);
    EXPECT_GE(cancelSignals, 1);
    EXPECT_EQ(results, QList<int>{static_cast<int>(SendFileSetJob::Result::Cancelled)});
    EXPECT_FALSE(sawCommand(QStringLiteral("23")));
    // File 1 had gone out and file 49 had not, so the send stopped between files. The one message
    // is the question asked at the start.
    EXPECT_FALSE(sawCommand(QStringLiteral("0449")));
    EXPECT_TRUE(sawCommand(QStringLiteral("0401")));
    EXPECT_EQ(answers.asked.size(), 1u) << answers.texts().join(QLatin1Char('|')).toStdString();
    // Both flags are down again after the end.
    EXPECT_FALSE(send.Busy());
    EXPECT_FALSE(send.CancelRequested());
}

TEST_F(TransferTest, ASetOfAnOlderFormatIsRefusedWithTheConversionHint)
{
    QTemporaryDir old;
    ASSERT_TRUE(GenerateSet(old.path(), ToolSetFormat(4.01f), 3));
    SendFileSetJob send;
    EXPECT_EQ(send.Send(old.path() + QLatin1Char('/')), SendFileSetJob::Result::Refused);
    EXPECT_TRUE(answers.saw(QStringLiteral("The selected files are not of the proper version for the currently "
                                           "connected system.  A file conversion might be required before the files "
                                           "can be sent.")));
    // The format is checked before the user is asked to confirm, so a set that cannot go is
    // refused without that question.
    EXPECT_FALSE(answers.saw(QStringLiteral("Are you sure")));
    EXPECT_FALSE(sawCommand(QStringLiteral("0401")));
}

TEST_F(TransferTest, AFolderWithoutHeaderOrWithoutARequiredFileIsRefused)
{
    QFile::remove(folder + UsrFileName(26));
    SendFileSetJob send;
    EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::Refused);
    EXPECT_TRUE(answers.saw(QStringLiteral("The selected directory does not contain all of the required files.")));
    // File 26 is still missing here, yet the message is now about the header. This shows that the
    // header is looked at before the list of files.
    QFile::remove(folder + kHeaderFile);
    EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::Refused);
    EXPECT_TRUE(answers.saw(QStringLiteral("System files are missing or corrupt.")));
    EXPECT_FALSE(sawCommand(QStringLiteral("0401")));
}

TEST_F(TransferTest, ALostLinkIsReportedBeforeAnythingIsSent)
{
    // Refusing comes before closing, or the tool could get a new connection at once. The short
    // wait then lets the close be noticed before the send starts.
    sim->refuseConnections = true;
    sim->closeClient();
    LinkWait(50);
    SendFileSetJob send;
    EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::LinkLost);
    EXPECT_TRUE(answers.saw(LostCommsText()));
}

TEST_F(TransferTest, ARefusedFileEndsTheSendWithItsMessage)
{
    WaitsForSilenceScaled(sim.get());
    // In XMODEM the receiver starts the transfer with a NAK. Without one the first file does not
    // begin, and the send ends as failed with no commit.
    sim->blockFaults.neverStartNak = true;
    SendFileSetJob send;
    EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::Failed);
    EXPECT_TRUE(answers.saw(QStringLiteral("Unable to send files to the ")));
    EXPECT_FALSE(sawCommand(QStringLiteral("23")));
}

TEST_F(TransferTest, TheFtpClientIsNeverUsedForTheToolsType)
{
    int made = 0;
    // Counts the requests for a client and gives none. The address is set on both jobs, so a
    // missing address cannot be the reason why the count stays at zero.
    SetFtpClientMaker([&]() -> std::unique_ptr<IFtpClient> {
        ++made;
        return nullptr;
    });
    SendFileSetJob send;
    send.SystemIP = QStringLiteral("127.0.0.1");
    ASSERT_EQ(send.Send(folder), SendFileSetJob::Result::Sent);
    ReceiveFileSetJob receive;
    receive.SystemIP = QStringLiteral("127.0.0.1");
    ASSERT_EQ(receive.Receive(target.path() + QLatin1Char('/')), ReceiveFileSetJob::Result::Received);
    EXPECT_EQ(made, 0);
}

TEST_F(TransferTest, CancelDuringAReceiveRemovesTheTwinsAndKeepsTheOldSet)
{
    const auto old = NumberedFiles(folder);
    answers.rules.push_back({QStringLiteral("Files already exist."), MsgAnswer::Yes});
    ReceiveFileSetJob receive;
    QObject::connect(&receive, &ReceiveFileSetJob::progressChanged, [&](int p) {
        if (p >= 40)
            receive.Cancel();
    });
    EXPECT_EQ(receive.Receive(folder), ReceiveFileSetJob::Result::Cancelled);
    // The file list takes in everything but the header, so a twin left behind would show up as
    // well as a changed file.
    EXPECT_EQ(NumberedFiles(folder), old);
    EXPECT_TRUE(answers.saw(QStringLiteral("Files already exist.")));
    // The user stopped the receive, so it must not be told as a failure.
    EXPECT_FALSE(answers.saw(QStringLiteral("Unable to Receive Files.")));
}

TEST_F(TransferTest, TheReceivesOverwriteQuestionNamesTheFolderAndTheSetItHoldsAndNoKeepsIt)
{
    const auto old = NumberedFiles(folder);
    const QStringList header =
        QString::fromLatin1(FileBytes(folder + QStringLiteral("QMB_FILE.DAT"))).split(QStringLiteral("\r\n"));
    ASSERT_GE(header.size(), 3);
    ReceiveFileSetJob receive;
    // No rule answers this question, so the default button does, and it must be the one that keeps
    // the folder's set.
    EXPECT_EQ(receive.Receive(folder), ReceiveFileSetJob::Result::Declined) << "No is the default";
    // Points into the list of recorded questions. That is good only as long as nothing more is
    // asked, and no job runs after this.
    const MsgRequest* asked = nullptr;
    for (const MsgRequest& r : answers.asked)
        if (r.title == QStringLiteral("Files Exist"))
            asked = &r;
    ASSERT_NE(asked, nullptr) << answers.texts().join('|').toStdString();
    EXPECT_TRUE(asked->text.startsWith(QStringLiteral("Files already exist.  Do you want to overwrite files?\n\n")));
    EXPECT_TRUE(asked->text.contains(QDir::toNativeSeparators(folder))) << asked->text.toStdString();
    // The question takes the system, the date line and the time line from the first three lines of
    // the folder's header, so the user sees which set would be lost.
    EXPECT_TRUE(asked->text.contains(QStringLiteral("system ") + header[0])) << asked->text.toStdString();
    EXPECT_TRUE(asked->text.contains(header[1] + QStringLiteral(" at ") + header[2])) << asked->text.toStdString();
    EXPECT_EQ(asked->defaultButton, 1);
    EXPECT_EQ(NumberedFiles(folder), old);
    EXPECT_FALSE(sawCommand(QStringLiteral("0301")));
}

namespace
{

/// A Save As into an empty folder cut off after its journal was in place:
/// every file of the set in folder lies in target as its twin, and the
/// commit stopped dead there. The next recovery finishes it.
bool CutOffSaveAsInto(const QString& folder, const QString& target, Single version)
{
    for (const QString& name : QDir(folder).entryList(QDir::Files))
        if (!QFile::copy(folder + name, target + TwinOf(name)))
            return false;
    // The commit is stopped in a process of its own, so that it ends as abruptly as a killed
    // program would and the test itself goes on.
    const pid_t child = fork();
    if (child == 0) {
        SetCommitStepHook([](int step) {
            // Step 1 comes once the journal is in place. The process leaves with _exit, which runs
            // no destructors or exit handlers, so nothing tidies up after the cut.
            if (step == 1)
                _exit(0);
        });
        CopyTmpFile2usr(target, 4, version, false);
        // Reached only if the commit ran past the step, which the parent sees as a failure by the
        // code 1.
        _exit(1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
           QFileInfo::exists(target + QStringLiteral("qmb_save.jnl"));
}

} // namespace

TEST_F(TransferTest, ASetLeftByAFinishedCutOffSaveIsAskedAboutBeforeItIsReplaced)
{
    const QString into = target.path() + QLatin1Char('/');
    // The folder holds only twins and a journal at this point, and no set under its usual names.
    // The receive has to finish the save first, or it would find nothing to ask about and write
    // over the only copy.
    ASSERT_TRUE(CutOffSaveAsInto(folder, into, 5.08f));
    answers.rules.push_back({QStringLiteral("Files already exist."), MsgAnswer::No});
    ReceiveFileSetJob receive;
    EXPECT_EQ(receive.Receive(into), ReceiveFileSetJob::Result::Declined) << answers.texts().join('|').toStdString();
    EXPECT_TRUE(answers.saw(QStringLiteral("interrupted"))) << "the recovery is told";
    // The whole saved set lies there under its usual names, so the recovery was done before the
    // question, and declining did not undo it.
    EXPECT_EQ(NumberedFiles(into), NumberedFiles(folder)) << "the saved set stays";
    EXPECT_FALSE(sawCommand(QStringLiteral("0301")));
}

TEST_F(TransferTest, AFolderAnotherCopyIsSavingIntoIsLeftAlone)
{
    // Shortens the wait for the lock. The value -1 afterwards takes the setting back, so that
    // later tests do not run with 100 ms.
    SetSetFolderLockWait(100);
    ForeignFolderLock other(folder);
    ASSERT_TRUE(other.holding());
    const auto old = NumberedFiles(folder);
    ReceiveFileSetJob receive;
    EXPECT_EQ(receive.Receive(folder), ReceiveFileSetJob::Result::Failed);
    SetSetFolderLockWait(-1);
    EXPECT_EQ(NumberedFiles(folder), old);
    // The one message is the refusal: the lock is tried before the overwrite question, so the user
    // is not asked about a folder that cannot be had.
    ASSERT_EQ(answers.asked.size(), 1u) << answers.texts().join('|').toStdString();
    EXPECT_EQ(answers.asked.front().title, QStringLiteral("Folder in Use"));
    EXPECT_FALSE(sawCommand(QStringLiteral("0301")));
}

TEST_F(TransferTest, AnOverwriteAnsweredNoLeavesTheFolderAlone)
{
    const auto old = NumberedFiles(folder);
    answers.rules.push_back({QStringLiteral("Files already exist."), MsgAnswer::No});
    ReceiveFileSetJob receive;
    // Gives the same result as the default button, here by an explicit answer, and no file has
    // been asked of the controller yet.
    EXPECT_EQ(receive.Receive(folder), ReceiveFileSetJob::Result::Declined);
    EXPECT_EQ(NumberedFiles(folder), old);
    EXPECT_FALSE(sawCommand(QStringLiteral("0301")));
}

namespace
{

/// An FTP client that records its calls and refuses or accepts the login.
class FakeFtp : public IFtpClient
{
  public:
    // The list belongs to the test and not to the client, since the job owns the client and may
    // destroy it before the calls are looked at.
    explicit FakeFtp(QStringList* calls, bool connects) : calls_(calls), connects_(connects) {}
    void SetLogFile(const QString&) override { *calls_ << QStringLiteral("log"); }
    bool Connect(const QString& host, const QString& password, int mode) override
    {
        *calls_ << QStringLiteral("connect %1 %2 %3").arg(host, password).arg(mode);
        return connects_;
    }
    bool PutFile(const QString&, const QString& remote, int) override
    {
        *calls_ << QStringLiteral("put ") + remote;
        return true;
    }
    bool GetFile(const QString& remote, const QString&, int) override
    {
        *calls_ << QStringLiteral("get ") + remote;
        // Getting a file fails each time, so a receive through this client cannot end in success.
        return false;
    }
    void CancelCommand() override { *calls_ << QStringLiteral("cancel"); }
    void Disconnect() override {}

  private:
    QStringList* calls_;
    bool connects_;
};

} // namespace

TEST_F(TransferTest, AControllerTypeWithFtpTransfersReachesTheClientThroughItsInterface)
{
    // A login level whose controllers take their files over FTP.
    Ctx().link.ConnectedSystemLevel = 5;
    ASSERT_TRUE(SysUsesFTPTransfers(5));
    QStringList calls;
    bool connects = false;
    // The flag is captured by reference and stays false, so the login is refused and the receive
    // goes no further than connecting.
    SetFtpClientMaker([&]() -> std::unique_ptr<IFtpClient> { return std::make_unique<FakeFtp>(&calls, connects); });

    ReceiveFileSetJob receive;
    // An address of all zeros counts as none. The receive must fail before it uses a client at
    // all.
    receive.SystemIP = QStringLiteral("0.0.0.0");
    EXPECT_EQ(receive.Receive(target.path() + QLatin1Char('/')), ReceiveFileSetJob::Result::Failed);
    EXPECT_TRUE(calls.isEmpty()) << "no address, no client";
    EXPECT_TRUE(answers.saw(QStringLiteral("Unable to establish system data connection")));

    receive.SystemIP = QStringLiteral("10.0.0.5");
    receive.SystemPasswd = QStringLiteral("1234");
    EXPECT_EQ(receive.Receive(target.path() + QLatin1Char('/')), ReceiveFileSetJob::Result::Failed);
    ASSERT_GE(calls.size(), 2);
    // The login is the second call recorded. Its text holds the host, the password and the mode,
    // so this shows that the job's address and password reached the client unchanged.
    EXPECT_EQ(calls[1], QStringLiteral("connect 10.0.0.5 1234 0"));
    // A failed login must not make the receive fall back on reading the files over the link.
    EXPECT_FALSE(sawCommand(QStringLiteral("0301")));
}

TEST_F(TransferTest, AnFtpClientWithoutItsLibraryNamesTheLibraryAndItsPackage)
{
    // The real client, its library missing: the receive (as the send, which
    // shares its connecting) says which library is missing and the Debian
    // package that brings it.
    Ctx().link.ConnectedSystemLevel = 5;
    ASSERT_TRUE(SysUsesFTPTransfers(5));
    clsFTP::LoadLibraryInPlaceForTests(QStringLiteral("qmb-no-such-curl"));
    // Puts the usual library back in its destructor, which also runs when an ASSERT leaves the
    // test early. Otherwise later tests would go on looking for the missing one.
    struct Restore {
        ~Restore() { clsFTP::LoadLibraryInPlaceForTests(QString()); }
    } restore;
    SetFtpClientMaker([] { return std::make_unique<clsFTP>(); });
    // Ends just before the loader's own reason, which differs between systems, so the texts below
    // are searched for this part and not compared whole.
    const QString told = QStringLiteral("Unable to establish system data connection\n\nThe FTP transfers need the "
                                        "library libqmb-no-such-curl.so.4 (Debian package libcurl4), which could not "
                                        "be loaded: ");

    ReceiveFileSetJob receive;
    receive.SystemIP = QStringLiteral("127.0.0.1");
    EXPECT_EQ(receive.Receive(target.path() + QLatin1Char('/')), ReceiveFileSetJob::Result::Failed);
    const QStringList texts = answers.texts();
    EXPECT_EQ(texts.filter(told).size(), 1) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(sawCommand(QStringLiteral("0301")));
}

TEST_F(TransferTest, FilesNamedInAnotherCaseAreFoundAndSent)
{
    const QString upper = folder + UsrFileName(26).toUpper();
    // On a file system that tells case apart, the usual name no longer exists after this, and the
    // send must find the file by comparing names without case.
    ASSERT_TRUE(QFile::rename(folder + UsrFileName(26), upper));
    QFile f(upper);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    SendFileSetJob send;
    ASSERT_EQ(send.Send(folder), SendFileSetJob::Result::Sent) << answers.texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(sim->committedFiles[26], Padded(bytes));
}

namespace
{

/// The files of a set (as NumberedFiles reads them) that the controller's
/// store does not hold as sent, and how many were compared. Files an
/// enhanced controller never gets are left out.
struct SentCheck {
    QStringList differ;
    int compared = 0;
};

SentCheck ControllerHolds(const SimController& sim, const std::map<QString, QByteArray>& set)
{
    SentCheck check;
    // Goes over the files of the set, so one the controller lacks counts as differing. Numbers the
    // set has no file for are passed over, and the callers check how many were compared so that an
    // empty set cannot pass.
    for (int n = 1; n <= kMaxFileNo; ++n) {
        if (n == 27 || n == 29 || n == 30 || n == 51)
            continue;
        const auto f = set.find(UsrFileName(n).toLower());
        if (f == set.end())
            continue;
        ++check.compared;
        const auto c = sim.committedFiles.find(n);
        if (c == sim.committedFiles.end() || c->second != Padded(f->second))
            check.differ << UsrFileName(n);
    }
    return check;
}

/// Lays every file of the set in from into folder as its twin, as a save
/// writes them before its commit.
bool PutTwins(const QString& from, const QString& folder)
{
    for (const QString& name : QDir(from).entryList(QDir::Files))
        if (!QFile::copy(from + name, folder + TwinOf(name)))
            return false;
    return true;
}

/// Another copy of the program saving the set in from into folder, as its
/// save does: in a process of its own, under the folder's lock, which it
/// does not wait for, every file written as its twin and then committed.
/// True when it got the folder and committed.
bool SaveByAnotherCopy(const QString& from, const QString& folder)
{
    // The lock has to be contested by another process to be a real test, and the fork gives the
    // child the same program and settings.
    const pid_t child = fork();
    if (child == 0) {
        SetSetFolderLockWait(0);
        bool saved = false;
        {
            // The inner block releases the lock before _exit, which would not run its destructor.
            // The condition stops at the first failure, so without the lock nothing is written.
            const SetFolderLock lock(folder);
            saved = lock.held() && PutTwins(from, folder) && CopyTmpFile2usr(folder, 4, 5.08f, false);
        }
        // The child's memory is its own, so the exit code is the only result the parent gets.
        _exit(saved ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// The names on which two sets (as NumberedFiles reads them) differ.
QString Differences(const std::map<QString, QByteArray>& a, const std::map<QString, QByteArray>& b)
{
    QStringList names;
    // Takes names missing from the second set or with other bytes there. The second loop adds
    // those found only in the second set, so no name is listed twice.
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes)
            names << name;
    for (const auto& [name, bytes] : b)
        if (!a.count(name))
            names << name;
    return names.join(QLatin1Char(' '));
}

/// Writes a whole file; true when it holds the bytes.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Each part runs only if the one before it succeeded, so a short write or a failed flush gives
    // false.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() && f.flush();
}

/// The number of file commands ("04nn") the controller has seen.
int FileCommandsSeen(const SimController& sim)
{
    int seen = 0;
    // A line such as 0425 counts, and 23 does not. The count covers the whole connection, so
    // callers take it before and after a job and compare.
    for (const QString& line : sim.lines())
        if (line.size() == 4 && line.startsWith(QStringLiteral("04")))
            ++seen;
    return seen;
}

} // namespace

TEST_F(TransferTest, ASendBesideAnotherCopysSaveSendsTheWholeSetItRead)
{
    QTemporaryDir newer;
    ASSERT_TRUE(newer.isValid());
    const QString from = newer.path() + QLatin1Char('/');
    ASSERT_TRUE(GenerateSet(newer.path(), ToolSetFormat(5.08f), 12));
    const auto oldSet = NumberedFiles(folder);
    const auto newSet = NumberedFiles(from);
    int differing = 0;
    // Counts the files that both sets have with different bytes. With 20 or more, a send that
    // mixed the two sets would show in the comparison at the end.
    for (const auto& [name, bytes] : oldSet)
        differing += newSet.count(name) && newSet.at(name) != bytes;
    ASSERT_GE(differing, 20) << "the two sets must tell apart";

    // The other copy saves as soon as the controller has the first file.
    bool saved = false;
    int savedBeforeFile = 0;
    SendFileSetJob send;
    QObject::connect(&send, &SendFileSetJob::progressChanged, [&](int) {
        // Acts at the first progress report after the controller has received a file. The number
        // is stored before the save starts, and being above zero it keeps later reports from
        // saving a second time.
        if (savedBeforeFile == 0 && sim->lastReceivedFileNo > 0) {
            savedBeforeFile = sim->lastReceivedFileNo;
            saved = SaveByAnotherCopy(from, folder);
        }
    });
    ASSERT_EQ(send.Send(folder), SendFileSetJob::Result::Sent) << answers.texts().join('|').toStdString();
    ASSERT_GT(savedBeforeFile, 0) << "the other copy saved during the send";
    EXPECT_TRUE(saved) << "the folder is free while the files go";
    // The folder now holds the new set while the controller must hold the old one. Both can be
    // true only if the send read all of its files before it let the folder go.
    EXPECT_EQ(Differences(NumberedFiles(folder), newSet).toStdString(), "") << "the other copy's save is whole";
    EXPECT_TRUE(answers.saw(QStringLiteral("Files sent successfully.")));

    const SentCheck check = ControllerHolds(*sim, oldSet);
    EXPECT_GE(check.compared, 40);
    EXPECT_TRUE(check.differ.isEmpty()) << "files of the other set: " << check.differ.join(' ').toStdString();
}

TEST_F(TransferTest, AFolderAnotherCopyHoldsIsWaitedForThenRefusedAndNothingSent)
{
    struct Holder {
        const char* what;
        // Gives a pointer that keeps the folder taken for as long as it lives, or null when the
        // folder could not be taken.
        std::function<std::shared_ptr<void>(const QString& folder)> hold;
    };
    const std::vector<Holder> holders = {
        {"another copy of the program on this computer",
         [](const QString& f) -> std::shared_ptr<void> {
             auto other = std::make_shared<ForeignFolderLock>(f);
             return other->holding() ? other : nullptr;
         }},
        {"a copy on another computer sharing the folder",
         [](const QString& f) -> std::shared_ptr<void> {
             // A lock as the other computer's copy wrote it; only that
             // computer can tell whether its holder still runs.
             const QString path = f + kSetFolderLockFile;
             if (!Write(path, "4242\nqmbtool\nanother-computer.invalid\n"))
                 return nullptr;
             // The deleter removes the lock file, so this holder lets go in the same way as the
             // other one when the pointer ends.
             return std::shared_ptr<QString>(new QString(path), [](QString* p) {
                 QFile::remove(*p);
                 delete p;
             });
         }},
    };
    constexpr int kWaitMs = 300;
    // The files the controller holds uncommitted are compared too, since a send that began and
    // then stopped would change them without any commit.
    const auto live = sim->liveFiles;
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.what);
        SetSetFolderLockWait(kWaitMs);
        const std::shared_ptr<void> holding = h.hold(folder);
        ASSERT_TRUE(holding);
        answers.asked.clear();
        const int commandsBefore = FileCommandsSeen(*sim);
        QElapsedTimer clock;
        clock.start();
        SendFileSetJob send;
        EXPECT_EQ(send.Send(folder), SendFileSetJob::Result::Refused);
        const qint64 waited = clock.elapsed();
        // Restored before the checks, so that a failing check cannot leave the short wait in
        // force.
        SetSetFolderLockWait(-1);
        // A refusal that came sooner would mean that the lock was tried once and not waited for.
        EXPECT_GE(waited, kWaitMs) << "the lock is waited for";
        QStringList titles;
        for (const MsgRequest& r : answers.asked)
            titles << r.title;
        EXPECT_EQ(titles.join('|').toStdString(), "Folder in Use") << answers.texts().join('|').toStdString();
        EXPECT_EQ(FileCommandsSeen(*sim), commandsBefore) << "no file was sent";
        // Compared inside EXPECT_TRUE, so a failure prints no long dump of file contents.
        EXPECT_TRUE(sim->liveFiles == live);
        EXPECT_TRUE(sim->committedFiles == before);
    }
}

namespace
{

/// A save of a newer generated set over the folder's, as another copy makes
/// it, recorded step by step in a scratch folder of its own (CommitCuts).
struct SaveOverTheFolder {
    // The order of the members matters: the root comes from the scratch folder, and the other
    // paths and the recorder are built from the root.
    QTemporaryDir scratch;
    QString root = scratch.path() + QLatin1Char('/');
    QString newer = root + QStringLiteral("newer/");
    QString work = root + QStringLiteral("work/");
    CommitCuts cuts{root + QStringLiteral("cuts")};

    /// wanted: the steps kept (every step without it).
    bool record(const QString& folder, std::uint32_t seed, const std::function<bool(int)>& wanted = {})
    {
        if (!scratch.isValid() || !QDir().mkpath(newer) || !QDir().mkpath(work) ||
            !GenerateSet(newer, ToolSetFormat(5.08f), seed))
            return false;
        // The save runs over a copy, so the folder given is only read and the test can still use
        // its files as the old set.
        for (const QString& name : QDir(folder).entryList(QDir::Files))
            if (!QFile::copy(folder + name, work + name))
                return false;
        // The twins have to be there before the commit is recorded, since the commit turns them
        // into the set's files. A step not wanted is not kept for restoring.
        return PutTwins(newer, work) &&
               cuts.record(work, [&] { return CopyTmpFile2usr(work, 4, 5.08f, false); }, wanted);
    }
};

} // namespace

TEST_F(TransferTest, AFolderWithACutOffSaveIsRecoveredAndWhatTheRecoveryLeftIsSent)
{
    // A save of the newer set over the old one, stopped after its journal
    // was in place and again with half of the old files set aside.
    SaveOverTheFolder save;
    const QStringList oldNames = QDir(folder).entryList(QDir::Files);
    // Step 1 is the journal, and the steps after it set the old files aside one by one. With 50
    // files, step 26 has 25 of them aside.
    const int halfAside = 1 + int(oldNames.size()) / 2;
    ASSERT_TRUE(save.record(folder, 12, [&](int step) { return step == 1 || step == halfAside; })) << save.cuts.why();
    const QString& root = save.root;
    const CommitCuts& cuts = save.cuts;
    const auto oldSet = NumberedFiles(folder);
    const auto newSet = NumberedFiles(save.newer);

    struct Case {
        const char* what;
        std::function<bool(const QString& into)> make;
        // The set that the recovery must leave in the folder and the send must then deliver.
        const std::map<QString, QByteArray>* sent; ///< null: nothing is sent
    };
    // With its journal and twins whole, a save is carried forward to the new set, even with old
    // files already aside. A damaged twin makes that impossible, so the old set is brought back.
    // In the last case the journal cannot be read and file 26 has two hidden copies, so the send
    // is refused.
    const std::vector<Case> cases = {
        {"a save stopped once its journal was in place", [&](const QString& into) { return cuts.restore(1, into); },
         &newSet},
        {"a save stopped with half of the old files set aside",
         [&](const QString& into) { return cuts.restore(halfAside, into); }, &newSet},
        {"a save stopped once its journal was in place, a twin cut short",
         [&](const QString& into) { return cuts.restore(1, into) && Write(into + TmpFileName(26), QByteArray("cut")); },
         &oldSet},
        {"a save into an empty folder stopped once its journal was in place",
         [&](const QString& into) {
             // The folder is emptied first because this case is a save into an empty one. Here the
             // set being saved is the folder's own, so finishing it gives the old set.
             return QDir(into).removeRecursively() && QDir().mkpath(into) && CutOffSaveAsInto(folder, into, 5.08f);
         },
         &oldSet},
        {"a damaged journal beside two hidden copies of one file",
         [&](const QString& into) {
             bool made = QDir(into).removeRecursively() && QDir().mkpath(into);
             for (const QString& name : oldNames)
                 made = made && QFile::copy(folder + name, into + name);
             const QString name = UsrFileName(26);
             return made && Write(into + kSaveJournalFile, QByteArray("not a journal")) &&
                    QFile::copy(folder + name, into + AsideName(name, 1)) &&
                    QFile::copy(folder + name, into + AsideName(name, 2));
         },
         nullptr},
    };
    // The damaged journal is logged as an error; any other error still fails.
    guard.allowErrors();
    const QString into = root + QStringLiteral("into/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make(into));
        // The stopped commit's own lock is no matter of these cases: its
        // process number could be running another test by now.
        QFile::remove(into + kSetFolderLockFile);
        // An earlier case may have committed its set, and the comparison for a refused send needs
        // the state from before.
        sim->committedFiles = before;
        answers.asked.clear();
        const int commandsBefore = FileCommandsSeen(*sim);
        SendFileSetJob send;
        const SendFileSetJob::Result result = send.Send(into);
        const QStringList told = answers.texts();
        ASSERT_FALSE(answers.asked.empty());
        // The recovery must be told before anything else, since the send that follows may deliver
        // another set than the one last seen in the folder.
        EXPECT_EQ(answers.asked.front().title, QStringLiteral("Interrupted Save"))
            << "the recovery is told first: " << told.join('|').toStdString();
        EXPECT_FALSE(answers.saw(QStringLiteral("does not contain all of the required files")));
        if (!c.sent) {
            EXPECT_EQ(result, SendFileSetJob::Result::Refused) << told.join('|').toStdString();
            // The message about the recovery is also the refusal, and no confirmation is asked for
            // a folder that could not be recovered.
            EXPECT_EQ(answers.asked.size(), 1u) << told.join('|').toStdString();
            EXPECT_EQ(FileCommandsSeen(*sim), commandsBefore) << "no file was sent";
            EXPECT_TRUE(sim->committedFiles == before);
            continue;
        }
        EXPECT_EQ(result, SendFileSetJob::Result::Sent) << told.join('|').toStdString();
        EXPECT_TRUE(answers.saw(QStringLiteral("Files sent successfully.")));
        // A twin cut short is no copy of anything the journal names: the
        // undoing leaves it where it lies, beside the old set.
        std::map<QString, QByteArray> left = NumberedFiles(into);
        // Only the cut twin with exactly these bytes is taken out. Any other twin left lying would
        // still count as a difference.
        if (c.sent == &oldSet && left.count(TmpFileName(26)) && left.at(TmpFileName(26)) == "cut")
            left.erase(TmpFileName(26));
        EXPECT_EQ(Differences(left, *c.sent).toStdString(), "") << "the recovery left one whole set";
        const SentCheck check = ControllerHolds(*sim, *c.sent);
        EXPECT_GE(check.compared, 40);
        EXPECT_TRUE(check.differ.isEmpty()) << "not as recovered: " << check.differ.join(' ').toStdString();
    }
    // Errors were allowed for the whole test, so they are looked at here: one from another
    // procedure than the recovery is a failure.
    for (const ErrorRecord& e : guard.errors())
        EXPECT_EQ(e.procedure, QStringLiteral("RecoverCutOffSave")) << e.description.toStdString();
}

TEST_F(TransferTest, AFolderThisUserMayNotWriteIsSentPastALockItsOwnerLeft)
{
    {
        // The lock object is gone at the end of this block, before the send starts, and the send
        // has to get past what it leaves in the folder.
        ForeignFolderLock dead(folder, QString(), true);
        ASSERT_TRUE(dead.holding());
    }
    const auto oldSet = NumberedFiles(folder);
    // The result numbers the step that went wrong, from 1 to 3, and 0 means that all was well. The
    // same numbers pick the text for the failure message below.
    const int verdict = RunWithFolderReadOnly(folder, [&](const std::function<void()>&) {
        SendFileSetJob send;
        if (send.Send(folder) != SendFileSetJob::Result::Sent)
            return 1;
        if (!answers.saw(QStringLiteral("Files sent successfully.")))
            return 2;
        const SentCheck check = ControllerHolds(*sim, oldSet);
        return check.compared >= 40 && check.differ.isEmpty() ? 0 : 3;
    });
    if (verdict == kNoReadOnlyFolder)
        GTEST_SKIP() << "this machine makes no read-only folder for a process (no mount namespace, and root's powers over files cannot be given up)";
    const char* faults[] = {"", "the send was refused or failed", "the send was not told as done",
                            "the controller holds other files than the folder's"};
    // The text is looked up only for 1 to 3, the valid places in the list. Another number did not
    // come from the steps above.
    EXPECT_EQ(verdict, 0) << (verdict > 0 && verdict < 4 ? faults[verdict] : "the child died");
}

TEST_F(TransferTest, AReceiveLeavesTheFolderFreeWhileTheOverwriteQuestionWaits)
{
    std::vector<bool> otherHeld;
    // The question is passed to this handler before its answer is given, which is the moment at
    // which the folder must be free. The other lock ends with the handler, so the receive can take
    // the folder afterwards.
    answers.onAsk = [&](const MsgRequest& r) {
        if (!r.text.contains(QStringLiteral("Files already exist.")))
            return;
        ForeignFolderLock other(folder);
        otherHeld.push_back(other.holding());
    };
    answers.rules.push_back({QStringLiteral("Files already exist."), MsgAnswer::Yes});
    ReceiveFileSetJob receive;
    EXPECT_EQ(receive.Receive(folder), ReceiveFileSetJob::Result::Received) << answers.texts().join('|').toStdString();
    // The handler refers to variables of this test, while the fixture's answers live longer, so it
    // is taken off before they go.
    answers.onAsk = {};
    // A single true also shows that the question was asked exactly once.
    EXPECT_EQ(otherHeld, std::vector<bool>{true}) << "another copy was refused while the question waited";
}

TEST_F(TransferTest, AReceiveRecoversASaveCutOffInTheFolderWhileTheOverwriteQuestionWaited)
{
    // Another copy's save of a newer set over the folder's, stopped dead
    // half way through its commit.
    SaveOverTheFolder save;
    // All steps are kept this time, because the one in the middle is known only after the save has
    // run to its end.
    ASSERT_TRUE(save.record(folder, 13)) << save.cuts.why();
    const CommitCuts& cuts = save.cuts;
    const int halfWay = cuts.lastStep() / 2;
    // Step 1 is the journal alone, so a later one is needed for the commit to be stopped among its
    // files.
    ASSERT_GT(halfWay, 1);

    bool cut = false;
    answers.onAsk = [&](const MsgRequest& r) {
        if (!r.text.contains(QStringLiteral("Files already exist.")))
            return;
        // Replaces the folder's contents while the question waits. The receive has looked at the
        // folder before asking, so it must look again after the answer or it would write into a
        // half-finished save.
        cut = cuts.restore(halfWay, folder) && QFileInfo::exists(folder + kSaveJournalFile);
        QFile::remove(folder + kSetFolderLockFile);
    };
    answers.rules.push_back({QStringLiteral("Files already exist."), MsgAnswer::Yes});
    ReceiveFileSetJob receive;
    EXPECT_EQ(receive.Receive(folder), ReceiveFileSetJob::Result::Received) << answers.texts().join('|').toStdString();
    answers.onAsk = {};
    // Without this the test could pass although the cut-off save was not in the folder.
    ASSERT_TRUE(cut);
    QStringList titles;
    for (const MsgRequest& m : answers.asked)
        titles << m.title;
    EXPECT_TRUE(titles.contains(QStringLiteral("Interrupted Save")))
        << "the cut-off save is recovered, and told, before the received set is written: "
        << answers.texts().join('|').toStdString();
    // Hidden files are listed too, since the old files set aside have names that begin with a dot.
    // Neither those, nor twins, nor the journal may be left.
    for (const QString& e : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        EXPECT_TRUE(!e.startsWith(QLatin1Char('.')) && !e.endsWith(QStringLiteral(".tmp"), Qt::CaseInsensitive) &&
                    e != kSaveJournalFile)
            << e.toStdString();
}

TEST_F(TransferTest, AReceiveMovesWhatAnInterruptedSaveLeftIntoAFolderOfItsOwnAndWritesOverNoneOfIt)
{
    // A twin an interrupted save left beside the set, with no journal to
    // say whose it is: the only copy of what that save was writing.
    const QString twin = TmpFileName(1);
    const QByteArray left("what the interrupted save had written");
    {
        QFile f(folder + twin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(left);
    }
    answers.rules.push_back({QStringLiteral("Files already exist."), MsgAnswer::Yes});
    ReceiveFileSetJob receive;
    EXPECT_EQ(receive.Receive(folder), ReceiveFileSetJob::Result::Received) << answers.texts().join('|').toStdString();
    const QStringList aside =
        QDir(folder).entryList({QStringLiteral("Interrupted save *")}, QDir::Dirs | QDir::NoDotAndDotDot);
    // Exactly one folder is made for what was left, and the bytes in it are compared below under
    // the name the leftover was given there.
    ASSERT_EQ(aside.size(), 1) << answers.texts().join('|').toStdString();
    QFile kept(folder + aside.first() + QLatin1Char('/') + LeftoverName(twin));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << kept.fileName().toStdString();
    EXPECT_EQ(kept.readAll(), left);
    EXPECT_FALSE(QFileInfo::exists(folder + twin)) << "the received set's own twins are gone after its commit";
}
