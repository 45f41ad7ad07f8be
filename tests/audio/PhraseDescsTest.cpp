// The announcement descriptions upload and its command timer, against the
// tests' FTP server and the simulated controller's type-5 replies.
#include "audio/PhraseDescs.h"
#include "audio/FtpLinkFixture.h"
#include "audio/ui/frmPhraseDescs.h"
#include "link/IFtpClient.h"
#include "link/LinkFixture.h"
#include "link/LinkSession.h"
#include "link/clsFTP.h"
#include "link/modQMBCommands.h"
#include "startup/Settings.h"
#include "support/FtpServer.h"
#include "support/ModalDriver.h"
#include "support/ScratchFolder.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace qmb;
using namespace qmb::test;

namespace
{

/// The real client, watched: where each put came from, how many controller
/// commands had gone out by then, and a step run right after the put.
class WatchedFtp : public IFtpClient
{
  public:
    // The record lives outside the client because each client is made and destroyed by the code
    // under test. The fixture owns one Watch and can read it after the clients are gone.
    struct Watch {
        QStringList putFrom;
        QList<qsizetype> linesAtPut;
        bool existedBefore = false;
        // Runs after the put whether it succeeded or not, and before the caller sees the result,
        // so a test can damage the stored file or arm a fault between the put and the next
        // controller command.
        std::function<void()> afterPut;
        std::function<qsizetype()> lineCount;
    };
    explicit WatchedFtp(Watch& w) : watch_(w) {}
    void SetLogFile(const QString& path) override { real_.SetLogFile(path); }
    bool Connect(const QString& host, const QString& password, int mode) override
    {
        return real_.Connect(host, password, mode);
    }
    // The path and the command count are taken before the transfer starts, which is what lets a
    // test prove that no list command went out ahead of the put.
    bool PutFile(const QString& localPath, const QString& remoteName, int type) override
    {
        watch_.putFrom << localPath;
        // Called without a check, so lineCount has to be set before any client puts a file; the
        // fixture's SetUp does that first.
        watch_.linesAtPut << watch_.lineCount();
        const bool ok = real_.PutFile(localPath, remoteName, type);
        if (watch_.afterPut)
            watch_.afterPut();
        return ok;
    }
    bool GetFile(const QString& r, const QString& l, int t) override { return real_.GetFile(r, l, t); }
    void CancelCommand() override { real_.CancelCommand(); }
    void Disconnect() override { real_.Disconnect(); }

  private:
    // Held by reference, so the Watch must outlive every client made from it.
    Watch& watch_;
    clsFTP real_;
};

class PhraseDescsTest : public FtpLinkTest
{
  protected:
    void SetUp() override
    {
        // Set before the base SetUp, which starts the FTP site and asks for the client maker. The
        // lambda looks at sim only when called, so it does not matter that sim may not exist yet.
        watch.lineCount = [this] { return sim->lines().size(); };
        FtpLinkTest::SetUp();
        if (HasFatalFailure())
            return;
        sim->log.clear();
        // The controller takes the list from its FTP service's /tmp at
        // "0451" and gives its own back there at "0351".
        sim->config.ftpRoot = root.path();
        // Gives every phrase from 128 to 227 a distinct text. At ten characters each they fit the
        // 16-byte slots, so a slot written to the wrong place shows up.
        for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p)
            descs.SetFileDescs(p, QStringLiteral("Phrase %1").arg(p));
        descs.SystemIP = QStringLiteral("127.0.0.1");
        descs.SystemPasswd = QStringLiteral("1234");
        descs.Load();
    }
    FtpClientMaker ftpClientMaker() override
    {
        // Each call makes a fresh client, but all of them write to the same watch, so the puts of
        // a repeated upload add up in one list.
        return [this] { return std::make_unique<WatchedFtp>(watch); };
    }
    /// Every row as it came in, with phrase 130 changed.
    std::vector<std::pair<int, QString>> editedRows(const QString& desc130 = QStringLiteral("Fire Drill"))
    {
        std::vector<std::pair<int, QString>> rows;
        for (const PhraseDescRow& r : descs.Rows())
            rows.emplace_back(r.phrase, r.phrase == 130 ? desc130 : r.description);
        return rows;
    }
    /// The list the controller takes from its /tmp damaged, as a put the
    /// line spoilt would leave it.
    void DamagePut()
    {
        QFile f(root.filePath(QStringLiteral("tmp/racFileDescs")));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray b = f.readAll();
        ASSERT_FALSE(b.isEmpty());
        // Byte 40 is the ninth byte of slot 2, phrase 130. For "Fire Drill" it is an 'l', 0x6C,
        // which becomes 0x7C. The length stays 1600, so only a comparison of the contents can find
        // the damage.
        b[40] = static_cast<char>(b[40] ^ 0x10);
        // readAll left the position at the end; without the seek the write would append a second
        // list instead of replacing the first.
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(b), b.size());
    }
    QStringList scratchLeft() const
    {
        return QDir(data.path()).entryList({QStringLiteral("racFileDescs*")}, QDir::Files);
    }
    // The user types "Recess" as phrase 130's description in the dialog
    // (typing in the grid opens the editor with that character) and presses OK.
    static void describePhrase130AsRecess(QWidget* w)
    {
        auto* dlg = static_cast<frmPhraseDescs*>(w);
        // Row 0 is the heading, so a phrase sits in row phrase - 128 + 1, which is 3 for phrase
        // 130.
        dlg->grdDesc->setCurrentCell(3, frmPhraseDescs::kColDesc);
        dlg->grdDesc->setFocus();
        QTest::keyClick(dlg->grdDesc, 'R');
        // The first letter went to the grid and opened the editor; the rest must go to the editor
        // itself, and Return there ends the edit before OK is pressed.
        QTest::keyClicks(dlg->txtDesc, "ecess");
        QTest::keyClick(dlg->txtDesc, Qt::Key_Return);
        dlg->cmdOK_Click();
    }

    WatchedFtp::Watch watch;
    PhraseDescs descs;
};

} // namespace

TEST_F(PhraseDescsTest, TheListIsPutThenTakenAndCommitted)
{
    ASSERT_TRUE(descs.TakeEdits(editedRows()));
    QString message;
    ASSERT_TRUE(descs.UpdateDescriptions(message)) << message.toStdString();
    EXPECT_TRUE(message.isEmpty());

    const QByteArray put = FileBytes(root.filePath(QStringLiteral("tmp/racFileDescs")));
    ASSERT_EQ(put.size(), 1600);
    // A phrase's slot starts at (phrase - 128) * 16 and is filled up with zero bytes: phrase 130
    // at byte 32, phrase 227 at byte 1584, the last slot of the 1600.
    EXPECT_EQ(put.mid(2 * 16, 16), QByteArray("Fire Drill").leftJustified(16, '\0'));
    EXPECT_EQ(put.mid(99 * 16, 16), QByteArray("Phrase 227").leftJustified(16, '\0'));
    // Image type moves the bytes unchanged; a text transfer could rewrite line-end bytes and shift
    // the fixed slots.
    EXPECT_TRUE(server.commands().contains(QStringLiteral("TYPE I")));

    // The link check, then the put, then blank, "0451", its read-back
    // (blank, "0351"), blank, "23".
    ASSERT_EQ(watch.linesAtPut.size(), 1);
    EXPECT_EQ(watch.linesAtPut[0], 1);
    EXPECT_EQ(sim->lines(), (QStringList{"", "", "0451", "", "0351", "", "23"}));
    // What was committed has to be the very bytes that were put, not merely a list of the right
    // size.
    EXPECT_EQ(sim->committedFiles[51], put);

    // The scratch file was made in the per-user folder, and is gone.
    ASSERT_EQ(watch.putFrom.size(), 1);
    EXPECT_TRUE(watch.putFrom[0].startsWith(QDir(data.path()).absolutePath()));
    EXPECT_FALSE(QFile::exists(watch.putFrom[0]));
    EXPECT_TRUE(scratchLeft().isEmpty());

    EXPECT_TRUE(descs.DescChanged());
    EXPECT_EQ(descs.NewDescs(130), QStringLiteral("Fire Drill"));
    EXPECT_EQ(descs.NewDescs(227), QStringLiteral("Phrase 227")); // every phrase, changed or not
    EXPECT_EQ(descs.FileDescs(130), QStringLiteral("Fire Drill"));
}

TEST_F(PhraseDescsTest, EachFailingStepHasItsTextAndChangesNothing)
{
    WaitsForSilenceScaled(sim.get());
    const QString talk = QStringLiteral("Update Failed : Unable to communicate properly with the system");
    struct Case {
        const char* name;
        QString ip;
        std::function<void()> arrange;
        std::function<void()> afterPut;
        QString text;
        QStringList lines; ///< what the controller got
        bool put;
    };
    FtpServer::Config refused;
    refused.refuseLogin = true;
    FtpServer::Config dropped;
    dropped.dropAfterBytes = 100;
    // A fault without .always is used up by one command, while one with it lasts until
    // clearFaults. The cases choose between them to tell a step that gives up at once from one
    // that tries again.
    const auto dropEcho = [this](const QString& cmd) { sim->setFault(cmd, CommandFault{.dropEcho = true}); };
    // The expected lines show how far each failure gets and how often a step is repeated. A
    // refused commit is sent twice and an unanswered one three times; an unanswered read-back is
    // asked for three times; a list stored wrongly is put and read back three times. "23" appears
    // only after a read-back that matched.
    const std::vector<Case> cases = {
        {"no address", "", {}, {}, "Update Failed : System IP address is not properly defined", {}, false},
        {"address 0.0.0.0", "0.0.0.0", {}, {}, "Update Failed : System IP address is not properly defined", {}, false},
        {"link check", "127.0.0.1", [&] { dropEcho(""); }, {}, talk, {""}, false},
        {"login refused",
         "127.0.0.1",
         [&] { server.setConfig(refused); },
         {},
         "Update Failed : Unable to connect to the system for data transfer",
         {""},
         false},
        {"put dropped",
         "127.0.0.1",
         [&] { server.setConfig(dropped); },
         {},
         "Update Failed: Unable to transfer data to the system",
         {""},
         true},
        {"blank after the put", "127.0.0.1", {}, [&] { dropEcho(""); }, talk, {"", ""}, true},
        {"0451 refused",
         "127.0.0.1",
         [&] { sim->setFault("0451", CommandFault{.answerQuestion = true}); },
         {},
         talk,
         {"", "", "0451"},
         true},
        {"no prompt after 0451",
         "127.0.0.1",
         [&] { sim->setFault("0451", CommandFault{.dropPrompt = true}); },
         {},
         talk,
         {"", "", "0451"},
         true},
        {"commit refused",
         "127.0.0.1",
         [&] { sim->setFault("23", CommandFault{.answerQuestion = true, .always = true}); },
         {},
         "Update Failed : Unable to commit changes to the system",
         {"", "", "0451", "", "0351", "", "23", "", "23"},
         true},
        {"commit unanswered",
         "127.0.0.1",
         [&] { sim->setFault("23", CommandFault{.dropEcho = true, .always = true}); },
         {},
         "Update Failed : The commit of the descriptions could not be confirmed: no answer came to the commit "
         "command (sent 3 times)",
         {"", "", "0451", "", "0351", "", "23", "", "23", "", "23"},
         true},
        {"read back unanswered",
         "127.0.0.1",
         [&] { sim->setFault("0351", CommandFault{.dropEcho = true, .always = true}); },
         {},
         "Update Failed : The descriptions could not be read back from the system to check them; nothing was "
         "committed",
         {"", "", "0451", "", "0351", "", "0351", "", "0351"},
         true},
        {"stored otherwise at every put",
         "127.0.0.1",
         {},
         [&] { DamagePut(); },
         "Update Failed : The system did not store the descriptions as they were sent; nothing was committed",
         {"", "", "0451", "", "0351", "", "0451", "", "0351", "", "0451", "", "0351"},
         true},
    };
    // All cases share one fixture, so faults, server settings, logs and the watch are put back
    // first. A fault marked .always or a refused login would otherwise spoil the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->log.clear();
        sim->clearFaults();
        server.setConfig({});
        server.clearCommands();
        watch.putFrom.clear();
        // Assigned even when the case has no step, because an empty function is what removes the
        // step of the case before.
        watch.afterPut = c.afterPut;
        // Most cases that only act after the put leave this empty, and calling an empty
        // std::function throws.
        if (c.arrange)
            c.arrange();
        const std::map<int, QByteArray> committedBefore = sim->committedFiles;
        descs.SystemIP = c.ip;
        // Must be true in every round, although the working copy already holds "Fire Drill" from
        // the round before: the edit still differs from FileDescs, which a failed upload leaves at
        // "Phrase 130".
        ASSERT_TRUE(descs.TakeEdits(editedRows()));
        QString message;
        EXPECT_FALSE(descs.UpdateDescriptions(message));
        EXPECT_EQ(message, c.text);
        EXPECT_FALSE(descs.DescChanged());
        EXPECT_TRUE(descs.NewDescs(130).isEmpty());
        EXPECT_EQ(descs.FileDescs(130), QStringLiteral("Phrase 130"));
        EXPECT_EQ(descs.Working().at(130), QStringLiteral("Fire Drill")); // the edits are kept
        EXPECT_EQ(sim->lines(), c.lines);
        EXPECT_EQ(server.commands().contains(QStringLiteral("STOR /tmp/racFileDescs")), c.put);
        // Cases that reach "23" are left out here; for the others the simulator's committed files
        // must be exactly those from before the upload.
        if (!c.lines.contains(QStringLiteral("23"))) {
            EXPECT_EQ(sim->committedFiles, committedBefore) << "committed without a confirmed read-back";
        }
        EXPECT_TRUE(scratchLeft().isEmpty()) << scratchLeft().join(',').toStdString();
        for (const QString& p : watch.putFrom)
            EXPECT_FALSE(QFile::exists(p));
        // A link that lost its way is made good again for the next case.
        if (!modQMBCommands::SendBlankCommand())
            modQMBCommands::SendBlankCommand();
        // The blanks sent to recover the link are not part of any case's expected lines.
        sim->log.clear();
    }
}

TEST_F(PhraseDescsTest, AListTheControllerStoredOtherwiseIsPutAgainAndOnlyTheListReadBackWholeIsCommitted)
{
    int puts = 0;
    watch.afterPut = [&] {
        // Only the first put is damaged, so the second round can succeed and shows that the upload
        // starts again from the put, not just from the read-back.
        if (++puts == 1)
            DamagePut();
    };
    ASSERT_TRUE(descs.TakeEdits(editedRows()));
    QString message;
    ASSERT_TRUE(descs.UpdateDescriptions(message)) << message.toStdString();
    EXPECT_EQ(puts, 2);
    // The first read-back differs, so "0451" and "0351" are run once more after the second put,
    // and the single "23" comes only when that read-back matches.
    EXPECT_EQ(sim->lines(), (QStringList{"", "", "0451", "", "0351", "", "0451", "", "0351", "", "23"}));
    EXPECT_EQ(watch.putFrom.size(), 2);
    ASSERT_EQ(sim->committedFiles[51].size(), 1600);
    EXPECT_EQ(sim->committedFiles[51].mid(2 * 16, 16), QByteArray("Fire Drill").leftJustified(16, '\0'));
    EXPECT_EQ(sim->committedFiles[51], sim->liveFiles[51]);
}

namespace
{
/// Answers every question with one answer and keeps their texts.
class OneAnswer : public IMessageService
{
  public:
    explicit OneAnswer(MsgAnswer a) : answer_(a) {}
    MsgAnswer ask(const MsgRequest& r) override
    {
        // The number of texts tells whether a question was asked at all, and the texts themselves
        // what the user was told.
        texts << r.text;
        return answer_;
    }
    QStringList texts;

  private:
    MsgAnswer answer_;
};
} // namespace

TEST_F(PhraseDescsTest, FilesASendLeftUncommittedAreToldAndCommittedOnlyWhenTheUserAgrees)
{
    const QString kept = QStringLiteral("the files sent to it now, its relays set to automatic and its schedules cleared");
    // Declining comes first, and must leave both the controller and the note of the uncommitted
    // files as they were. Each round uses its own description, so there is always an edit to send.
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "agreed" : "declined");
        sim->log.clear();
        server.clearCommands();
        Ctx().link.UncommittedSend = kept;
        OneAnswer user(agree ? MsgAnswer::Yes : MsgAnswer::No);
        IMessageService* const saved = Ctx().messages;
        Ctx().messages = &user;
        ASSERT_TRUE(descs.TakeEdits(editedRows(agree ? QStringLiteral("Agreed") : QStringLiteral("Declined"))));
        QString message;
        const bool done = descs.UpdateDescriptions(message);
        // The service points to an object on this stack frame. It is put back before the first
        // ASSERT, since a failing one would return and leave the context pointing to a dead
        // object.
        Ctx().messages = saved;
        ASSERT_EQ(user.texts.size(), 1);
        EXPECT_TRUE(user.texts[0].startsWith(QStringLiteral("The last send to the system was not committed: the "
                                                            "system keeps ") +
                                             kept))
            << user.texts[0].toStdString();
        EXPECT_EQ(done, agree) << message.toStdString();
        if (!agree) {
            EXPECT_EQ(message, QStringLiteral("Update Failed : Nothing was sent; the system keeps the files of the "
                                              "last send uncommitted"));
            // The one blank is the link check; after the refusal neither a file nor a command may
            // follow.
            EXPECT_EQ(sim->lines(), QStringList{""});
            EXPECT_FALSE(server.commands().contains(QStringLiteral("STOR /tmp/racFileDescs")));
            EXPECT_EQ(Ctx().link.UncommittedSend, kept);
        } else {
            EXPECT_EQ(sim->lines(), (QStringList{"", "", "0451", "", "0351", "", "23"}));
            // The commit makes everything waiting on the controller lasting, the earlier files
            // included, so the note about them has to go.
            EXPECT_TRUE(Ctx().link.UncommittedSend.isEmpty());
        }
    }
    // Nothing left uncommitted: nothing asked.
    OneAnswer user(MsgAnswer::No);
    IMessageService* const saved = Ctx().messages;
    Ctx().messages = &user;
    ASSERT_TRUE(descs.TakeEdits(editedRows(QStringLiteral("Again"))));
    QString message;
    EXPECT_TRUE(descs.UpdateDescriptions(message)) << message.toStdString();
    Ctx().messages = saved;
    EXPECT_TRUE(user.texts.isEmpty());
}

TEST_F(PhraseDescsTest, FilesASendOfAnEarlierRunLeftUncommittedAreAskedForAndTheCommitEndsTheirRecord)
{
    const QString kept = QStringLiteral("the files sent to it now, its relays set to automatic and its schedules cleared");
    const QString id = QStringLiteral("SIM00001");
    // The program ends and starts again, and connects to the same
    // controller (the link's kind is set again as it connects).
    const auto newStart = [&] {
        // reset() clears the whole link state, so the kind of link is saved across it; the
        // controller's ID is set before the recall because the record is kept by ID.
        const int linkType = Ctx().link.LinkType;
        Ctx().link.reset();
        Ctx().link.LinkType = linkType;
        Ctx().link.ConnectedSystemID = id;
        Ctx().link.recallUncommitted();
    };
    Ctx().link.ConnectedSystemID = id;
    Ctx().link.uncommittedLeft(kept);
    newStart();
    // The in-memory note was wiped by the reset, so this text can only have come from the stored
    // record.
    ASSERT_EQ(Ctx().link.UncommittedSend, kept);

    OneAnswer user(MsgAnswer::Yes);
    IMessageService* const saved = Ctx().messages;
    Ctx().messages = &user;
    ASSERT_TRUE(descs.TakeEdits(editedRows()));
    QString message;
    const bool done = descs.UpdateDescriptions(message);
    Ctx().messages = saved;
    ASSERT_EQ(user.texts.size(), 1) << message.toStdString();
    EXPECT_TRUE(user.texts[0].startsWith(QStringLiteral("The last send to the system was not committed: the system "
                                                        "keeps ") +
                                         kept))
        << user.texts[0].toStdString();
    EXPECT_TRUE(done) << message.toStdString();
    EXPECT_TRUE(sim->lines().contains(QStringLiteral("23")));
    // The commit made them lasting: no later start is told of them.
    EXPECT_TRUE(StoredUncommitted(id).isEmpty());
    // A second start checks that the recall itself finds nothing, beyond the stored text being
    // empty.
    newStart();
    EXPECT_TRUE(Ctx().link.UncommittedSend.isEmpty());
}

TEST_F(PhraseDescsTest, DescriptionsNeverCarryBytesThatCannotTravel)
{
    // A carriage return inside a text is dropped and its neighbours close up, giving "Lunch0201".
    // In the second text the character outside the code page and the DEL byte go, then the outer
    // spaces, while the é stays.
    descs.SetFileDescs(131, QStringLiteral("Lunch\r0201"));
    descs.SetFileDescs(132, QString::fromUtf8("  Caf\u00e9 \u65e5\x7f  "));
    const std::vector<PhraseDescRow> rows = descs.Rows();
    EXPECT_EQ(rows[3].description, QStringLiteral("Lunch0201"));
    EXPECT_EQ(rows[4].description, QString::fromUtf8("Caf\u00e9"));
    EXPECT_EQ(rows.size(), 100u);
    EXPECT_EQ(rows.front().phrase, 128);
    EXPECT_EQ(rows.back().phrase, 227);

    // Unchanged rows: nothing to send, however the raw text looked.
    std::vector<std::pair<int, QString>> same;
    // The rows are handed back in their cleaned form while phrase 131 still holds its raw carriage
    // return. TakeEdits must compare cleaned texts, or opening and closing the list would count as
    // an edit.
    for (const PhraseDescRow& r : rows)
        same.emplace_back(r.phrase, r.description);
    EXPECT_FALSE(descs.TakeEdits(same));
    // Letter case alone is a change.
    EXPECT_TRUE(descs.TakeEdits(editedRows(QStringLiteral("phrase 130"))));

    auto raw = editedRows();
    // Entry 5 is phrase 133, slot 5 of the file. Here the bad byte comes in through an edit
    // instead of the loaded list, so the cleaning must cover that path too.
    raw[5].second = QStringLiteral("Bell\rRing");
    ASSERT_TRUE(descs.TakeEdits(raw));
    QString message;
    ASSERT_TRUE(descs.UpdateDescriptions(message)) << message.toStdString();
    const QByteArray put = FileBytes(root.filePath(QStringLiteral("tmp/racFileDescs")));
    EXPECT_EQ(put.mid(5 * 16, 16), QByteArray("BellRing").leftJustified(16, '\0'));
    EXPECT_FALSE(put.contains('\r'));
}

TEST_F(PhraseDescsTest, TheCommandTimerWaitsForTheLinkAndGivesUpOnThe50thBusyTick)
{
    BusyCommandTicker ticker;
    int runs = 0;
    const auto command = [&] {
        ++runs;
        EXPECT_TRUE(Ctx().link.CommandBusy); // held while it runs
        return true;
    };
    // Stands for another command holding the link. The nine ticks that follow must neither run the
    // command nor use up the ticker's patience.
    Ctx().link.CommandBusy = true;
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(ticker.Tick(command), BusyCommandTicker::Outcome::Again);
    Ctx().link.CommandBusy = false;
    EXPECT_EQ(ticker.Tick(command), BusyCommandTicker::Outcome::Done);
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(Ctx().link.CommandBusy);
    // A command that runs and reports failure ends the timer at once, and the flag taken for it is
    // released just as after a success.
    EXPECT_EQ(ticker.Tick([] { return false; }), BusyCommandTicker::Outcome::GaveUp);
    EXPECT_FALSE(Ctx().link.CommandBusy);

    // Starts the count of busy ticks afresh: the loop makes 49 that ask to be called again, and
    // the tick after it is the 50th, which gives up.
    ticker.Reset();
    Ctx().link.CommandBusy = true;
    for (int i = 1; i < 50; ++i)
        ASSERT_EQ(ticker.Tick(command), BusyCommandTicker::Outcome::Again) << i;
    EXPECT_EQ(ticker.Tick(command), BusyCommandTicker::Outcome::GaveUp);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(sim->lines().isEmpty()); // no controller traffic while waiting
    EXPECT_TRUE(Ctx().link.CommandBusy); // someone else's flag is left alone
}

TEST(PhraseDescsLists, IndexesOutsideTheListsReadEmptyAndAreNotWritten)
{
    ContextGuard guard;
    PhraseDescs d;
    // 228 is one past the last phrase, 227. Writing outside the lists is ignored and reading there
    // gives an empty text, zero or false, so callers need no range check of their own.
    for (int p : {-1, 228, 1000}) {
        d.SetFileDescs(p, QStringLiteral("x"));
        d.SetFileSizes(p, 5);
        d.SetUsedFiles(p, true);
        EXPECT_EQ(d.FileDescs(p), QString());
        EXPECT_EQ(d.FileSizes(p), 0);
        EXPECT_FALSE(d.UsedFiles(p));
        EXPECT_EQ(d.NewDescs(p), QString());
    }
    d.SetUsedFiles(128, true);
    d.SetFileSizes(128, 8000 * 75);
    d.SetFileDescs(128, QStringLiteral("Hello"));
    const PhraseDescRow r = d.Rows().front();
    EXPECT_TRUE(r.active);
    EXPECT_FALSE(r.length.isEmpty());
    EXPECT_TRUE(d.Rows()[1].length.isEmpty()); // no size, no length
    // After Unload even a valid phrase number reads as empty, so late reads are harmless.
    d.Unload();
    EXPECT_EQ(d.FileDescs(128), QString());
    EXPECT_FALSE(d.UsedFiles(128));
}

TEST_F(PhraseDescsTest, TheDialogUploadsAnEditAndHandsTheNewListBack)
{
    RAFlags used = NewRAFlags();
    RASizes sizes = NewRASizes();
    RADescs lists = NewRADescs();
    for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p)
        lists[p] = QStringLiteral("Phrase %1").arg(p);
    used[130] = true;
    sizes[130] = 16000;
    // The dialog call below does not return until the dialog closes, so the steps to play in it
    // must be queued and started beforehand.
    ModalDriver driver;
    driver.then(QStringLiteral("frmPhraseDescs"), describePhrase130AsRecess);
    driver.start();
    const PhraseDescsOutcome out =
        EditPhraseDescriptions(nullptr, used, sizes, lists, QStringLiteral("127.0.0.1"), QStringLiteral("1234"));
    EXPECT_TRUE(driver.done());
    ASSERT_TRUE(out.DescChanged);
    EXPECT_EQ(out.NewDescs[130], QStringLiteral("Recess"));
    // The list handed back covers every phrase, not only the edited one, so the caller can take it
    // over whole.
    EXPECT_EQ(out.NewDescs[131], QStringLiteral("Phrase 131"));
    EXPECT_EQ(sim->lines(), (QStringList{"", "", "0451", "", "0351", "", "23"}));
    EXPECT_EQ(FileBytes(root.filePath(QStringLiteral("tmp/racFileDescs"))).mid(2 * 16, 16),
              QByteArray("Recess").leftJustified(16, '\0'));
    // The upload holds the busy flag while it runs; left set, it would keep later timed commands
    // waiting until they gave up.
    EXPECT_FALSE(Ctx().link.CommandBusy);
    EXPECT_TRUE(scratchLeft().isEmpty());
}

TEST_F(PhraseDescsTest, TheDialogCommitsOnlyAListReadBackAsItWasPut)
{
    WaitsForSilenceScaled(sim.get());
    // The read-back's faults: the list stored damaged once, or the answer
    // to the read-back command lost once.
    struct Case {
        const char* name;
        bool damageFirstPut;
        QStringList lines;
    };
    // The two faults need different repeats. A damaged list has to be put and taken again, so
    // "0451" appears twice; a lost answer says nothing against the stored list, so only "0351" is
    // sent again.
    const Case cases[] = {
        {"stored damaged once", true, {"", "", "0451", "", "0351", "", "0451", "", "0351", "", "23"}},
        {"read-back answer lost once", false, {"", "", "0451", "", "0351", "", "0351", "", "23"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim->log.clear();
        sim->clearFaults();
        // Without this the second case could pass on the list the first one committed.
        sim->committedFiles.erase(51);
        int puts = 0;
        // Captures this round's counter and case by reference, so it is assigned anew in every
        // round.
        watch.afterPut = [&] {
            if (++puts == 1 && c.damageFirstPut)
                DamagePut();
        };
        if (!c.damageFirstPut)
            sim->setFault(QStringLiteral("0351"), CommandFault{.dropEcho = true});
        RAFlags used = NewRAFlags();
        RASizes sizes = NewRASizes();
        RADescs lists = NewRADescs();
        for (int p = kFirstRAPhrase; p <= kLastRAPhrase; ++p)
            lists[p] = QStringLiteral("Phrase %1").arg(p);
        ModalDriver driver;
        driver.then(QStringLiteral("frmPhraseDescs"), describePhrase130AsRecess);
        driver.start();
        const PhraseDescsOutcome out =
            EditPhraseDescriptions(nullptr, used, sizes, lists, QStringLiteral("127.0.0.1"), QStringLiteral("1234"));
        EXPECT_TRUE(driver.done());
        EXPECT_TRUE(out.DescChanged);
        EXPECT_EQ(sim->lines(), c.lines);
        ASSERT_EQ(sim->committedFiles[51].size(), 1600);
        EXPECT_EQ(sim->committedFiles[51].mid(2 * 16, 16), QByteArray("Recess").leftJustified(16, '\0'));
        EXPECT_TRUE(scratchLeft().isEmpty());
    }
}

TEST_F(PhraseDescsTest, EditingOneDescriptionKeepsTheCodePageTextsOfTheOthers)
{
    // The controller's list, with texts only the code page spells: ’ € … and
    // the unassigned bytes, which must reach the controller again unchanged.
    QByteArray controller = EncodeRAFileDescs(NewRADescs());
    // Code page bytes beside the characters they stand for: 0x92 is ’, 0x80 is € and 0x85 is ….
    // The unassigned bytes map to the code points of the same number, 0x81 to U+0081, so they can
    // be turned back without loss.
    const struct {
        int phrase;
        QByteArray bytes;
        QString text;
    } kept[] = {
        {131, "Today\x92s news", QString::fromUtf8("Today\u2019s news")},
        {132, "\x80 5 \x85", QString::fromUtf8("\u20ac 5 \u2026")},
        {133, "x\x81\x8d\x8f\x90\x9dy", QStringLiteral("x\u0081\u008d\u008f\u0090\u009dy")},
    };
    // Each replacement has the same length as the bytes it covers, so the file stays at 1600 bytes
    // and the slots do not move. Phrase 131 goes to byte 48.
    for (const auto& k : kept)
        controller.replace((k.phrase - kFirstRAPhrase) * 16, k.bytes.size(), k.bytes);
    RADescs lists = NewRADescs();
    DecodeRAFileDescs(controller, lists);
    for (const auto& k : kept)
        EXPECT_EQ(lists[k.phrase], k.text) << k.phrase;

    ModalDriver driver;
    driver.then(QStringLiteral("frmPhraseDescs"), [&](QWidget* w) {
        auto* dlg = static_cast<frmPhraseDescs*>(w);
        for (const auto& k : kept) // shown as the characters they are
            EXPECT_EQ(dlg->grdDesc->item(k.phrase - kFirstRAPhrase + 1, frmPhraseDescs::kColDesc)->text(), k.text);
        dlg->grdDesc->setCurrentCell(3, frmPhraseDescs::kColDesc);
        dlg->grdDesc->setFocus();
        TypeText(dlg->grdDesc, QString::fromUtf8("\u65e5")); // refused: no edit opens
        EXPECT_FALSE(dlg->txtDesc->isVisible());
        QTest::keyClick(dlg->grdDesc, 'O');
        TypeText(dlg->txtDesc, QString::fromUtf8("\u2019Brien \u65e5\u2603")); // the last two are refused
        EXPECT_EQ(dlg->txtDesc->text(), QString::fromUtf8("O\u2019Brien "));
        QTest::keyClick(dlg->txtDesc, Qt::Key_Return);
        dlg->cmdOK_Click();
    });
    driver.start();
    const PhraseDescsOutcome out = EditPhraseDescriptions(nullptr, NewRAFlags(), NewRASizes(), lists,
                                                          QStringLiteral("127.0.0.1"), QStringLiteral("1234"));
    EXPECT_TRUE(driver.done());
    ASSERT_TRUE(out.DescChanged);
    // Starting from the controller's own bytes and changing only slot 2 makes the comparison cover
    // all the other slots, the unassigned bytes among them.
    QByteArray expected = controller;
    // \222 is octal for 0x92, the code page's ’; a hexadecimal escape would swallow the B after it
    // as another digit. The space typed at the end of the text is trimmed before it is stored.
    expected.replace(2 * 16, 16, QByteArray("O\222Brien").leftJustified(16, '\0'));
    EXPECT_EQ(FileBytes(root.filePath(QStringLiteral("tmp/racFileDescs"))), expected);
}
